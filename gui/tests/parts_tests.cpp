// A part of a window drawn again alone (Window::redraw_part): the rest of the last frame stands, not
// built, laid out or painted again, and the window shows what a whole redraw would; a whole redraw
// due by then makes the request moot, and a window without the part refuses it.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "gui/frame.hpp"
#include "gui/tests/app_fixture.hpp"
#include "gui/tests/fixed_text.hpp"
#include "gui/window.hpp"
#include "gui/tests/probes.hpp"

// A named namespace: unity builds merge the test files.
namespace parts_test {
namespace {

using namespace gui;
using guitest::pixel;

// A page with a picture that changes alone, as a stage during playback, and much that stays: rows of
// text, a bordered panel, a hover style and a listener.
struct Page {
    int builds = 0;
    int picture = 0;
    std::string title = "row";  // shown outside the part
    float line = 40;            // where the picture's marker line stands
    std::vector<std::string> log;

    Image image() const {
        std::vector<uint8_t> bytes(size_t{32} * 24 * 4);
        for (size_t i = 0; i < bytes.size(); i += 4) {
            bytes[i] = static_cast<uint8_t>(picture * 40);
            bytes[i + 1] = static_cast<uint8_t>(255 - picture * 30);
            bytes[i + 2] = static_cast<uint8_t>((i / 4) % 32 * 8);
            bytes[i + 3] = 255;
        }
        return Image::from_bgra({32, 24, bytes});
    }

    AnyElement part() const {
        return div()
            .absolute()
            .inset(px(0))
            .with(redrawn_alone("picture"))
            .child(img(image()).absolute().left(px(10)).top(px(10)).w(px(64)).h(px(48)))
            .child(div().id("line").absolute().left(px(line)).top(px(0)).w(px(2)).h(px(80)).bg(rgb(0xFF2040)));
    }

    AnyElement build() {
        ++builds;
        Div rows = div().flex_col().gap(px(4)).p(px(6)).rounded(6).border(1).border_color(rgb(0x556677));
        for (int i = 0; i < 6; ++i) rows = std::move(rows).child(div().child(text(title + " " + std::to_string(i))));
        return div()
            .size_full()
            .flex_col()
            .bg(rgb(0x202428))
            .text_color(rgb(0xDDDDDD))
            .child(div().id("stage").relative().h(px(80)).w(px(120)).bg(rgb(0x000000)).child(part()))
            .child(std::move(rows))
            .child(div()
                       .id("button")
                       .w(px(40))
                       .h(px(20))
                       .bg(rgb(0x0000FF))
                       .hover([](StyleRefinement& r) { r.background = Fill{rgb(0xFF0000)}; })
                       .on_click([this](const ClickEvent&, Window&, App&) { log.push_back("button"); }));
    }
};

TEST(WindowParts, APartDrawnAloneShowsWhatAWholeRedrawShowsWithoutBuildingTheRest) {
    TestApp t({.check_kept = false});  // which would build the window again to compare
    Page p;
    guitest::open(t, {200, 260}, [&] { return p.build(); });
    Window& w = t.main_window();
    ASSERT_EQ(p.builds, 1);
    ASSERT_TRUE(w.has_part("picture"));

    for (int step = 1; step <= 4; ++step) {
        p.picture = step;
        p.line = 40.0f + static_cast<float>(step) * 7.0f;
        ASSERT_TRUE(w.redraw_part("picture", [&] { return p.part(); }));
        EXPECT_TRUE(w.needs_draw());
        t.run_until_parked();
        EXPECT_EQ(p.builds, 1) << "the window was built again for a new picture (step " << step << ")";
        EXPECT_EQ(guitest::bounds(t, "line").origin.x, p.line);
        // Only the part's pixels were painted, and they are a whole frame's.
        const BgraImage shown = t.snapshot();
        EXPECT_EQ(shown.bytes, w.snapshot_painted_whole().bytes) << "step " << step;
        ASSERT_FALSE(w.surface().last_damage().empty());
        for (const PixelBox& d : w.surface().last_damage()) EXPECT_LE(d.y1, 82) << "painted outside the stage";
    }
    // The rest of the window still takes input as before.
    const Bounds button = guitest::bounds(t, "button");
    const Point at = button.origin + Point{button.size.width / 2, button.size.height / 2};
    t.mouse_move(at);
    t.click(at);
    EXPECT_EQ(p.log, std::vector<std::string>{"button"});
    EXPECT_EQ(pixel(t.snapshot(), at.x, at.y), 0xFFFF0000u);
}

TEST(WindowParts, AWholeRedrawDueMakesThePartMootAndAnUnknownPartIsRefused) {
    TestApp t;
    Page p;
    guitest::open(t, {200, 260}, [&] { return p.build(); });
    Window& w = t.main_window();
    EXPECT_FALSE(w.redraw_part("no-such-part", [&] { return p.part(); }));
    EXPECT_FALSE(w.needs_draw());

    int part_builds = 0;
    p.picture = 3;
    ASSERT_TRUE(w.redraw_part("picture", [&] {
        ++part_builds;
        return p.part();
    }));
    w.refresh();
    t.run_until_parked();
    EXPECT_EQ(part_builds, 0) << "the whole frame built the part itself";
    EXPECT_EQ(p.builds, 2);
    EXPECT_EQ(t.snapshot().bytes, w.snapshot_painted_whole().bytes);
}

// A change outside the part that its caller did not tell (as a playback that missed what else the
// picture changes) stops a test run, which builds the whole window to compare.
TEST(WindowParts, AChangeOutsideThePartStopsATestRun) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            TestApp t;
            Page p;
            guitest::open(t, {200, 260}, [&] { return p.build(); });
            p.picture = 1;
            ASSERT_TRUE(t.main_window().redraw_part("picture", [&] { return p.part(); }));
            t.run_until_parked();  // unchanged outside: passes the check
            p.title = "other";
            ASSERT_TRUE(t.main_window().redraw_part("picture", [&] { return p.part(); }));
            t.run_until_parked();
        },
        "a part drawn alone left the window otherwise than a whole redraw");
}

// A text engine that notes each text it measures.
struct NotingText : guitest::FixedText {
    mutable std::vector<std::string> measured;
    Size measure(std::string_view text, const TextStyle& style, std::optional<float> wrap_width) const override {
        measured.emplace_back(text);
        return FixedText::measure(text, style, wrap_width);
    }
};

// Each frame that draws a part alone records the whole window's paint to find what changed; the rest
// of the tree stands as it was laid out, so only the part's new texts are measured for it (as a
// playing clock, every picture), and the record still equals that of the same tree laid out whole.
TEST(WindowParts, ARecordMeasuresOnlyTheTextsOfThePartDrawnAgain) {
    const auto clock = [](int n) {
        return AnyElement(div().with(redrawn_alone("clock")).child(text("clock 0:0" + std::to_string(n))));
    };
    const auto page = [&](int n) {
        Div rows = div().flex_col().gap(px(4)).p(px(6));
        for (int i = 0; i < 8; ++i) rows = std::move(rows).child(div().child(text("row " + std::to_string(i))));
        return AnyElement(div().size_full().flex_col().child(clock(n)).child(std::move(rows)));
    };
    NotingText engine;
    LayoutOptions options;
    options.text = &engine;
    const PixelBox window{0, 0, 200, 260};
    Frame frame = Frame::lay_out(page(0), {200, 260}, options);
    (void)frame.record(1, window, 0);
    engine.measured.clear();
    (void)frame.record(1, window, 0);
    EXPECT_EQ(engine.measured, std::vector<std::string>{}) << "an unchanged frame measured its texts again";
    for (int n = 1; n <= 3; ++n) {
        ASSERT_TRUE(frame.replace_part("clock", clock(n).release()));
        engine.measured.clear();
        const PaintRecord kept = frame.record(1, window, 0);
        for (const std::string& t : engine.measured) EXPECT_EQ(t.rfind("clock", 0), 0u) << t << " measured again";
        Frame whole = Frame::lay_out(page(n), {200, 260}, options);
        EXPECT_EQ(first_paint_difference(kept, whole.record(1, window, 0)), std::nullopt) << "clock " << n;
    }
}

// Drawing a part again finds only the parts inside it again: a part inside the one drawn goes with
// the old tree and comes back where the new tree has it, the places of the others stand, and every
// frame records what the same tree laid out whole records (each part keeps its box, as parts do).
TEST(WindowParts, PartsInsideAPartDrawnAgainAreFoundInTheNewTreeAndTheOthersStand) {
    struct Look {
        int outer = 0, inner = 0, side = 0;
        bool with_inner = true;
    };
    const auto inner = [](const Look& l) {
        return AnyElement(div()
                              .with(redrawn_alone("inner"))
                              .h(px(10))
                              .bg(rgb(0x203040 + l.inner))
                              .child(text("inner " + std::to_string(l.inner))));
    };
    const auto outer = [&](const Look& l) {
        Div d = div().with(redrawn_alone("outer")).flex_col().h(px(40)).p(px(2)).bg(rgb(0x101010 + l.outer));
        if (l.with_inner) d = std::move(d).child(inner(l));
        return AnyElement(std::move(d).child(text("outer " + std::to_string(l.outer))));
    };
    const auto side = [](const Look& l) {
        return AnyElement(div().with(redrawn_alone("side")).child(text("side " + std::to_string(l.side))));
    };
    const auto page = [&](const Look& l) {
        return AnyElement(div().size_full().flex_col().child(div().h(px(120)).child(outer(l))).child(side(l)));
    };
    guitest::FixedText engine;
    LayoutOptions options;
    options.text = &engine;
    const PixelBox window{0, 0, 200, 260};
    Look look;
    Frame frame = Frame::lay_out(page(look), {200, 260}, options);
    struct Step {
        const char* part;
        Look look;
    };
    const std::vector<Step> steps{{"inner", {0, 1, 0}},        {"outer", {1, 4, 0}},      {"inner", {1, 5, 0}},
                                  {"side", {1, 5, 2}},         {"outer", {2, 6, 2}},      {"side", {2, 6, 3}},
                                  {"outer", {3, 6, 3, false}}, {"side", {3, 6, 4, false}}};
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.part) + " " + std::to_string(step.look.outer));
        const std::string_view key = step.part;
        AnyElement part = key == "inner" ? inner(step.look) : key == "outer" ? outer(step.look) : side(step.look);
        ASSERT_TRUE(frame.replace_part(key, part.release()));
        EXPECT_TRUE(frame.has_part("outer"));
        EXPECT_TRUE(frame.has_part("side"));
        EXPECT_EQ(frame.has_part("inner"), step.look.with_inner);
        Frame whole = Frame::lay_out(page(step.look), {200, 260}, options);
        EXPECT_EQ(first_paint_difference(frame.record(1, window, 0), whole.record(1, window, 0)), std::nullopt);
    }
    EXPECT_FALSE(frame.replace_part("inner", inner(look).release())) << "the inner part left with its old tree";
}

// What ran in a frame: paint reports and canvases that only report, by name, in order.
std::vector<std::string> reported;
void report_name(const PaintReport& r, const PaintInfo&) { reported.push_back(r.name); }

// Paint reports, canvases that only report and canvases that cannot say what they paint run in every
// frame wherever they stand, though a part frame repaints only the part: those outside it, deep in
// subtrees that hold nothing else, and those the part's new tree brings or takes away.
TEST(WindowParts, EveryReportAndUnkeyedCanvasRunsInAPartFrameAsInAWholeOne) {
    TestApp t({.check_kept = false});
    struct Look {
        int picture = 0;
        bool report_in_part = false;
        bool canvas_in_part = false;
    } look;
    int unkeyed = 0;
    const auto reporting = [](Div e, const char* name) {
        return AnyElement(std::move(e).report_painted(&report_name, name));
    };
    const auto only_reports = [](const char* name) {
        return AnyElement(canvas([](const PrepaintInfo&) { return std::any(); },
                                 [name](const PaintInfo&, std::any&, Painter&) { reported.push_back(name); })
                              .paints_nothing()
                              .w(px(1))
                              .h(px(1)));
    };
    const auto part = [&] {
        Div d = div().absolute().inset(px(0)).with(redrawn_alone("picture")).bg(rgb(0x100000 + look.picture * 8));
        if (look.report_in_part) d = std::move(d).child(reporting(div().w(px(4)).h(px(4)), "in the part"));
        if (look.canvas_in_part) d = std::move(d).child(only_reports("canvas in the part"));
        return AnyElement(std::move(d));
    };
    const auto deep = [&](AnyElement leaf) {
        for (int i = 0; i < 4; ++i) leaf = AnyElement(div().p(px(1)).child(std::move(leaf)));
        return leaf;
    };
    guitest::open(t, {200, 200}, [&] {
        Div rows = div().flex_col();
        for (int i = 0; i < 8; ++i) rows = std::move(rows).child(deep(div().h(px(4)).bg(rgb(0x303030 + i))));
        return AnyElement(div()
                              .size_full()
                              .flex_col()
                              .child(reporting(div().relative().w(px(60)).h(px(40)).child(part()), "stage"))
                              .child(std::move(rows))
                              .child(deep(reporting(div().w(px(4)).h(px(4)), "deep")))
                              .child(deep(only_reports("canvas outside")))
                              // Clipped, or it could paint anywhere and every frame would be whole.
                              .child(deep(AnyElement(div().w(px(8)).h(px(8)).overflow_hidden().child(
                                  canvas([](const PrepaintInfo&) { return std::any(); },
                                         [&](const PaintInfo&, std::any&, Painter&) { ++unkeyed; })
                                      .w(px(8))
                                      .h(px(8)))))));
    });
    Window& w = t.main_window();
    // What a whole paint of the same frame runs, in its order.
    const auto whole_paint = [&] {
        reported.clear();
        (void)w.snapshot_painted_whole();
        return reported;
    };
    const std::vector<Look> steps{
        {1, false, false}, {2, true, false}, {3, true, true}, {4, false, true}, {5, false, false}};
    for (const Look& step : steps) {
        look = step;
        SCOPED_TRACE("picture " + std::to_string(look.picture));
        reported.clear();
        const int unkeyed_before = unkeyed;
        ASSERT_TRUE(w.redraw_part("picture", part));
        t.run_until_parked();
        const std::vector<std::string> in_part_frame = reported;
        EXPECT_GE(unkeyed, unkeyed_before + 1) << "the canvas that cannot say what it paints did not run";
        EXPECT_LT(w.surface().last_damage().size(), 3u) << "more than the part and the canvas were painted";
        EXPECT_EQ(in_part_frame, whole_paint());
        EXPECT_EQ(std::ranges::count(in_part_frame, std::string("in the part")), look.report_in_part ? 1 : 0);
    }
}

// A part frame prepaints the part's new build, as a whole frame would (seen or not as what stands
// around it lets it be, and not at all under a box that is not displayed); the paint of its canvas
// draws what its prepaint handed over.
TEST(WindowParts, APartsNewBuildIsPrepaintedAsAWholeFrameWouldPrepaintIt) {
    struct Case {
        const char* name;
        float opacity;  // of the box round the part
        bool displayed;
    };
    for (const Case c : {Case{"shown", 1, true}, Case{"see-through", 0, true}, Case{"not displayed", 1, false}}) {
        SCOPED_TRACE(c.name);
        TestApp t({.check_kept = false});
        uint32_t colour = 0x2060A0;
        std::vector<std::pair<uint32_t, bool>> prepainted;  // the colour each prepaint saw, and `shown`
        const auto part = [&] {
            const uint32_t now = colour;
            return AnyElement(div()
                                  .absolute()
                                  .inset(px(0))
                                  .with(redrawn_alone("picture"))
                                  .child(canvas(
                                             [&prepainted, now](const PrepaintInfo& info) {
                                                 prepainted.emplace_back(now, info.shown);
                                                 return std::any(now);
                                             },
                                             [](const PaintInfo& info, std::any& handed, Painter& p) {
                                                 p.quad({info.bounds, {}, Fill{rgb(std::any_cast<uint32_t>(handed))}});
                                             })
                                             .size_full()));
        };
        guitest::open(t, {120, 80}, [&] {
            Div around = div().relative().w(px(60)).h(px(40)).opacity(c.opacity).child(part());
            if (!c.displayed) around = std::move(around).hidden();
            return AnyElement(div().size_full().bg(rgb(0x000000)).child(std::move(around)));
        });
        Window& w = t.main_window();
        const auto whole_frame_saw = prepainted;
        for (const uint32_t next : {0x40C020u, 0xE0A010u}) {
            colour = next;
            prepainted.clear();
            ASSERT_TRUE(w.redraw_part("picture", part));
            t.run_until_parked();
            std::vector<std::pair<uint32_t, bool>> want;
            for (const auto& [seen, shown] : whole_frame_saw) want.emplace_back(next, shown);
            EXPECT_EQ(prepainted, want);
            EXPECT_EQ(pixel(t.snapshot(), 30, 20), c.opacity > 0 && c.displayed ? 0xFF000000u | next : 0xFF000000u);
        }
    }
}

// A custom element that counts how often a record asks it what it paints.
struct AskedWhatItPaints final : CustomElement {
    int* asked;
    explicit AskedWhatItPaints(int* a) : asked(a) {}
    LayoutRequest request_layout(const LayoutScope&) override {
        Style s;
        s.width = px(12);
        s.height = px(12);
        return {s, {}};
    }
    void paint(const PaintInfo&, std::any&, Painter&) override {}
    std::optional<uint64_t> paint_key() const override {
        ++*asked;
        return 7;
    }
};

// The place of each value among the others: records that paint in the same order, whatever the
// numbers.
std::vector<size_t> ranks(const std::vector<uint32_t>& v) {
    std::vector<size_t> at(v.size());
    std::iota(at.begin(), at.end(), size_t{0});
    std::ranges::stable_sort(at, [&](size_t a, size_t b) { return v[a] < v[b]; });
    std::vector<size_t> out(v.size());
    for (size_t i = 0; i < at.size(); ++i) out[at[i]] = i;
    return out;
}

// Where a record and its nodes' layout differ from another's, the painting orders compared by rank;
// empty when they do not.
std::string record_difference(const PaintRecord& a, const PaintRecord& b) {
    if (a.parts.size() != b.parts.size()) return "another number of parts";
    if (a.moving.size() != b.moving.size()) return "another number of moving boxes";
    std::vector<uint32_t> oa, ob;
    for (size_t i = 0; i < a.parts.size(); ++i) {
        const PaintedPart &x = a.parts[i], &y = b.parts[i];
        if (x.key != y.key || x.look != y.look || x.area != y.area || x.every_frame != y.every_frame ||
            x.whole_only != y.whole_only || x.moving != y.moving || x.flat != y.flat || x.cover != y.cover)
            return "part " + std::to_string(i) + (x.look != y.look ? " look" : "") + (x.area != y.area ? " area" : "");
        oa.push_back(x.order);
        ob.push_back(y.order);
    }
    for (size_t i = 0; i < a.moving.size(); ++i) {
        const MovingBox &x = a.moving[i], &y = b.moving[i];
        if (x.key != y.key || x.look != y.look || x.clip != y.clip || x.dx != y.dx || x.dy != y.dy)
            return "moving box " + std::to_string(i);
        oa.push_back(x.first);
        ob.push_back(y.first);
    }
    return ranks(oa) == ranks(ob) ? "" : "the painting order";
}

std::string layout_difference(const ElementNode& a, const ElementNode& b, std::vector<uint32_t>& oa,
                              std::vector<uint32_t>& ob, const std::string& at = "") {
    if (a.children.size() != b.children.size()) return at + ": another tree";
    if (a.style.display != Display::None) {
        if (a.layout.painted != b.layout.painted) return at + ": painted";
        if (a.layout.steps_below != b.layout.steps_below || a.layout.reports_below != b.layout.reports_below)
            return at + ": steps or reports below";
        oa.push_back(a.layout.paint_order);
        ob.push_back(b.layout.paint_order);
    }
    for (size_t i = 0; i < a.children.size(); ++i)
        if (std::string d = layout_difference(*a.children[i], *b.children[i], oa, ob, at + "/" + std::to_string(i));
            !d.empty())
            return d;
    return "";
}

// Playback replaces the stage's picture and the playhead every frame: the record after such a
// replacement is what a whole record of the same tree gives (the parts, their painting order, each
// node's painted area and what runs below it), while the rest of the tree is not asked again. Parts
// of random builds, one inside a box whose content stands moved and clipped, with pictures, round
// boxes, reports, canvases that only report, hidden boxes and opacity groups, in a box that clips
// them or one they reach past; one build far larger than the first, and the scales of plain and
// dense screens.
TEST(WindowParts, ARecordAfterPartsWereReplacedIsAWholeRecordAndAsksNothingOfTheRest) {
    struct Look {
        int stage = 30, playhead = 40, seed = 0;
        bool large = false;
        bool clipped = true;
    };
    const Image dot = Image::from_bgra({2, 2, std::vector<uint8_t>(16, 255)});
    const auto stage = [&dot](const Look& l) {
        std::mt19937 rng(static_cast<uint32_t>(l.seed));
        Div d = div().absolute().inset(px(0)).with(redrawn_alone("stage")).flex_row().flex_wrap();
        for (int i = 0; i < (l.large ? 300 : l.stage); ++i) {
            const uint32_t kind = rng() % 7;
            const float side = static_cast<float>(4 + rng() % 20);
            Div c = div().w(px(side)).h(px(side)).bg(rgb(0x102030 + (rng() % 200)));
            if (kind == 0) c = std::move(c).rounded(static_cast<float>(rng() % 6));
            if (kind == 1) c = std::move(c).child(img(dot));
            if (kind == 2) c = std::move(c).report_painted(&report_name, "in the stage");
            if (kind == 3) c = std::move(c).hidden();
            if (kind == 4) c = std::move(c).opacity(0.5f).child(div().w(px(2)).h(px(2)).bg(rgb(0xFFFFFF)));
            if (kind == 5)
                c = std::move(c).child(
                    canvas([](const PrepaintInfo&) { return std::any(); }, [](const PaintInfo&, std::any&, Painter&) {})
                        .paints_nothing()
                        .w(px(1))
                        .h(px(1)));
            d = std::move(d).child(std::move(c));
        }
        return AnyElement(std::move(d));
    };
    const auto playhead = [](const Look& l) {
        return AnyElement(div()
                              .absolute()
                              .inset(px(0))
                              .with(redrawn_alone("playhead"))
                              .child(div()
                                         .absolute()
                                         .left(px(static_cast<float>(l.playhead)))
                                         .top(px(0))
                                         .w(px(2))
                                         .h(px(30))
                                         .bg(rgb(0xFF2040))));
    };
    int asked = 0;
    const auto page = [&](const Look& l) {
        Div strip = div()
                        .relative()
                        .h(px(40))
                        .overflow_hidden()
                        .bg(rgb(0x181818))
                        .with(content_moved_by({-7, 0}))
                        .child(div().absolute().left(px(0)).top(px(4)).w(px(300)).h(px(20)).bg(rgb(0x405060)))
                        .child(playhead(l));
        return AnyElement(div()
                              .size_full()
                              .flex_col()
                              .bg(rgb(0x0E0F13))
                              // A box that clips, as the stage's, or one the part's builds reach past.
                              .child(l.clipped ? div()
                                                     .relative()
                                                     .w(px(160))
                                                     .h(px(120))
                                                     .rounded(10)
                                                     .overflow_hidden()
                                                     .bg(rgb(0x000000))
                                                     .child(stage(l))
                                               : div().relative().w(px(160)).h(px(40)).child(stage(l)))
                              .child(custom(std::make_shared<AskedWhatItPaints>(&asked)))
                              .child(div().report_painted(&report_name, "outside").child(text("time")))
                              .child(std::move(strip)));
    };
    guitest::FixedText engine;
    LayoutOptions options;
    options.text = &engine;
    const PixelBox window{0, 0, 400, 300};
    for (const auto& [scale, clipped] : {std::pair{1.0f, true}, {1.5f, true}, {1.0f, false}, {1.25f, false}}) {
        SCOPED_TRACE("scale " + std::to_string(scale) + (clipped ? ", clipped" : ""));
        std::mt19937 rng(11);
        Look look;
        look.clipped = clipped;
        Frame frame = Frame::lay_out(page(look), {400, 300}, options);
        (void)frame.record(scale, window, 0);
        for (int step = 0; step < 40; ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            const bool both = rng() % 3 == 0, the_stage = both || rng() % 2 == 0;
            if (the_stage) {
                look.seed = static_cast<int>(rng());
                look.stage = static_cast<int>(rng() % 31);
                look.large = step == 30;
                ASSERT_TRUE(frame.replace_part("stage", stage(look).release()));
            }
            if (both || !the_stage) {
                look.playhead = static_cast<int>(rng() % 300);
                ASSERT_TRUE(frame.replace_part("playhead", playhead(look).release()));
            }
            const int asked_before = asked;
            const PaintRecord now = frame.record(scale, window, 0);
            // The large build outgrows what the stage's first build left it: the whole tree is recorded.
            if (step != 30) {
                EXPECT_EQ(asked, asked_before) << "the rest of the tree was recorded again";
            }
            Frame whole = Frame::lay_out(page(look), {400, 300}, options);
            EXPECT_EQ(record_difference(now, whole.record(scale, window, 0)), "");
            std::vector<uint32_t> oa, ob;
            EXPECT_EQ(layout_difference(frame.root(), whole.root(), oa, ob), "");
            EXPECT_EQ(ranks(oa), ranks(ob)) << "nodes painted in another order";
        }
    }
}

// Which of the elements named a press at each point of a grid reaches.
std::vector<std::string> presses_reach(const Window& w, const std::vector<std::string>& ids) {
    std::vector<std::string> out;
    for (float y = 1; y < 200; y += 3)
        for (float x = 1; x < 200; x += 3)
            for (const std::string& id : ids)
                if (w.press_reaches({x, y}, id))
                    out.push_back(id + " at " + std::to_string(x) + "," + std::to_string(y));
    return out;
}

// A part frame takes the pointer where a whole frame would: the new builds' listeners and cursors, in
// front of and behind the rest as painted, and the rest's as they stood. Two parts drawn alone of
// random builds (one inside a strip moved and clipped), each frame one of them or both.
TEST(WindowParts, APartFrameTakesThePointerAsAWholeFrameWould) {
    TestApp t({.check_kept = false});
    struct Look {
        int seed = 1, playhead = 40;
    } look;
    std::vector<std::string> ids{"under", "over", "handle", "strip"};
    for (int i = 0; i < 12; ++i) ids.push_back("b" + std::to_string(i));
    const auto stage = [&] {
        std::mt19937 rng(static_cast<uint32_t>(look.seed));
        Div d = div().absolute().inset(px(0)).with(redrawn_alone("stage"));
        for (int i = 0, n = static_cast<int>(rng() % 13); i < n; ++i) {
            Div b = div()
                        .id("b" + std::to_string(i))
                        .absolute()
                        .left(px(static_cast<float>(rng() % 90)))
                        .top(px(static_cast<float>(rng() % 60)))
                        .w(px(static_cast<float>(8 + rng() % 40)))
                        .h(px(static_cast<float>(8 + rng() % 40)));
            if (rng() % 2) b = std::move(b).on_click([](const ClickEvent&, Window&, App&) {});
            else b = std::move(b).cursor(Cursor::PointingHand);
            d = std::move(d).child(std::move(b));
        }
        return AnyElement(std::move(d));
    };
    const auto playhead = [&] {
        return AnyElement(div()
                              .absolute()
                              .inset(px(0))
                              .with(redrawn_alone("playhead"))
                              .child(div()
                                         .id("handle")
                                         .absolute()
                                         .left(px(static_cast<float>(look.playhead)))
                                         .top(px(0))
                                         .w(px(6))
                                         .h(px(30))
                                         .cursor(Cursor::ResizeLeftRight)));
    };
    guitest::open(t, {200, 200}, [&] {
        return AnyElement(div()
                              .size_full()
                              .flex_col()
                              .child(div().id("under").absolute().left(px(0)).top(px(0)).w(px(200)).h(px(200)).on_click(
                                  [](const ClickEvent&, Window&, App&) {}))
                              .child(div().relative().w(px(120)).h(px(90)).overflow_hidden().child(stage()))
                              .child(div().id("over").absolute().left(px(60)).top(px(40)).w(px(30)).h(px(30)).on_click(
                                  [](const ClickEvent&, Window&, App&) {}))
                              .child(div()
                                         .id("strip")
                                         .relative()
                                         .w(px(180))
                                         .h(px(40))
                                         .overflow_hidden()
                                         .with(content_moved_by({-5, 0}))
                                         .cursor(Cursor::Arrow)
                                         .child(playhead())));
    });
    Window& w = t.main_window();
    std::mt19937 rng(5);
    for (int step = 0; step < 24; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        const uint32_t which = rng() % 3;
        if (which != 1) {
            look.seed = static_cast<int>(rng());
            ASSERT_TRUE(w.redraw_part("stage", stage));
        }
        if (which != 0) {
            look.playhead = static_cast<int>(rng() % 170);
            ASSERT_TRUE(w.redraw_part("playhead", playhead));
        }
        const uint64_t built = gui::TestProbe::frames_built(w);
        t.run_until_parked();
        ASSERT_EQ(gui::TestProbe::frames_built(w), built) << "not a part frame";
        const std::vector<std::string> in_part_frame = presses_reach(w, ids);
        w.refresh();
        t.run_until_parked();
        EXPECT_EQ(in_part_frame, presses_reach(w, ids));
    }
}

}  // namespace
}  // namespace parts_test
