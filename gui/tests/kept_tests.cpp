// A kept part of a window: the last frame's tree moved into the next while its version stays, built
// anew for a new version or after a frame that left it out, laid out anew when it moves; hover styles
// and listeners work on it as on a part built every frame; and a version that misses a change stops a
// test run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/tests/app_fixture.hpp"
#include "gui/window.hpp"

// A named namespace: unity builds merge the test files.
namespace kept_test {
namespace {

using namespace gui;
using guitest::pixel;

constexpr uint32_t kBlue = 0xFF0000FF;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;

struct Page {
    uint64_t version = 1;
    int builds = 0;
    Rgba color = rgb(0x0000FF);
    bool shown = true;
    float above = 0;  // room above the part
    std::vector<std::string> log;

    AnyElement build() {
        Div page = div().id("page").relative().size_full().child(div().h(px(above)));
        if (!shown) return page;
        return std::move(page).child(kept("part", version, [this] {
            ++builds;
            return AnyElement(div().id("part").size(px(100)).child(
                div()
                    .id("inner")
                    .size(px(50))
                    .bg(color)
                    .hover([](StyleRefinement& r) { r.background = Fill{rgb(0xFF0000)}; })
                    .on_click([this](const ClickEvent&, Window&, App&) { log.push_back("inner"); })));
        }));
    }
};

const ElementNode* inner(TestApp& t) { return t.main_window().frame()->find("inner"); }

void redraw(TestApp& t) {
    t.main_window().refresh();
    t.run_until_parked();
}

TEST(KeptParts, TheLastFramesTreeStaysWhileTheVersionDoesAndHoverAndClicksStillWork) {
    TestApp t({.check_kept = false});  // which would build it every frame as well
    Page p;
    guitest::open(t, {200, 200}, [&] { return p.build(); });
    const ElementNode* first = inner(t);
    ASSERT_NE(first, nullptr);
    redraw(t);
    EXPECT_EQ(inner(t), first);
    EXPECT_EQ(p.builds, 1) << "built again at the same version";

    // In and out twice: the hover style is laid over each frame and taken off again, never kept.
    for (int i = 0; i < 2; ++i) {
        t.mouse_move({25, 25});
        EXPECT_EQ(pixel(t.snapshot(), 25, 25), kRed);
        t.mouse_move({150, 150});
        EXPECT_EQ(pixel(t.snapshot(), 25, 25), kBlue) << "the hover style stuck to the kept part";
    }
    EXPECT_EQ(inner(t), first);
    EXPECT_EQ(p.builds, 1);
    t.click({25, 25});
    EXPECT_EQ(p.log, std::vector<std::string>{"inner"});

    // A new version builds it again, and shows what changed.
    p.version = 2;
    p.color = rgb(0x00FF00);
    t.mouse_move({150, 150});
    redraw(t);
    EXPECT_EQ(p.builds, 2);
    EXPECT_EQ(pixel(t.snapshot(), 25, 25), kGreen);

    // Left out of a frame, it is not kept: coming back at the same version builds it again.
    p.shown = false;
    redraw(t);
    EXPECT_EQ(inner(t), nullptr);
    p.shown = true;
    redraw(t);
    EXPECT_EQ(p.builds, 3);
    ASSERT_NE(inner(t), nullptr);
    EXPECT_EQ(pixel(t.snapshot(), 25, 25), kGreen);

    // Moved by what stands above it, it is laid out in its new place.
    p.above = 60;
    redraw(t);
    EXPECT_EQ(p.builds, 3);
    EXPECT_EQ(guitest::bounds(t, "inner").origin.y, 60.0f);
    EXPECT_EQ(pixel(t.snapshot(), 25, 85), kGreen);
    EXPECT_NE(pixel(t.snapshot(), 25, 25), kGreen);

    // Outside a window's drawing it just builds.
    int built = 0;
    const AnyElement alone = kept("part", 2, [&] {
        ++built;
        return AnyElement(div());
    });
    EXPECT_EQ(built, 1);
    EXPECT_FALSE(alone.empty());
}

TEST(KeptPartsDeathTest, AVersionThatMissesAChangeStopsATestRun) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            TestApp t;
            Page p;
            guitest::open(t, {200, 200}, [&] { return p.build(); });
            p.color = rgb(0x00FF00);  // shown, but the version stays
            redraw(t);
        },
        "the kept part \"part\" is not what its builder makes now at version 1: /#part/#inner: another style");
}

}  // namespace
}  // namespace kept_test
