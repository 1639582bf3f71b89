// The left panel's two-part switch drawn in a headless window: which pair shows for each tab, the
// lit segment, equal widths whatever the labels, and a click choosing the tab.
#include <gtest/gtest.h>

#include <string>

#include "app/qa/qa.hpp"
#include "app/tests/kit_fixture.hpp"
#include "app/ui/left_panel_segment.hpp"
#include "app/vexel/workspace/workspace.hpp"
#include "app/vexel/workspace/workspace_state.hpp"
#include "core/tests/ops_support.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "gui/app.hpp"
#include "app/vexel/vexel.hpp"
#include "app/tests/view_entity.hpp"

namespace left_panel_segment_test {
namespace {

// Draws the segment header alone over an empty body in a 320 by 400 window, for one starting tab.
// The member order matters: view is built from k's app, so k must be declared first.
struct SwitchWindow {
    kittest::KitApp k;
    gui::Entity<app::Vexel> view;

    explicit SwitchWindow(std::string panel) : view(app::new_test_vexel(k.t.app(), opstest::empty_project(), {})) {
        vexeltest::update_view(k.t.app(), view,
                               [&](app::Vexel& v, gui::Context<app::Vexel>&) { panels_of(v).panel = panel; });
        // The probe calls take no window, so names recorded by an earlier case's window are
        // dropped before this one draws.
        app::qa_clear_probes();
        // The render callback keeps this pointer and runs again on later frames, so a SwitchWindow
        // has to stay where it was built.
        k.open({320, 400}, [this] {
            gui::Window* w = gui::Window::current();
            w->note_rendered_entity(view.id());
            return k.t.app().update(view, [&](app::Vexel& v, gui::Context<app::Vexel>&) {
                // Recording starts before the header is built, and the closing element is the
                // column's last child, so the header's probes fall between the two.
                app::qa_frame_begin();
                gui::AnyElement header = app::render_segment_header(static_cast<std::uint8_t>(app::drawer_page(v)),
                                                                    gui::div().size_full().id("body"), v);
                return gui::AnyElement(
                    gui::div().size_full().flex_col().child(std::move(header)).child(app::qa_frame_end_element()));
            });
        });
        // Lets the first frame finish, since the tests read probes and pixels as soon as the
        // constructor returns.
        k.t.run_until_parked();
    }
    const app::Vexel& v() { return vexeltest::read_view(k.t.app(), view); }
    bool shows(const std::string& probe) { return app::qa_probe_snapshot().contains(probe); }
    // A missing name fails the test but gives an empty box, so the caller carries on instead of
    // at() throwing.
    gui::Bounds probe(const std::string& name) {
        const auto probes = app::qa_probe_snapshot();
        EXPECT_TRUE(probes.contains(name)) << name;
        return probes.contains(name) ? probes.at(name).full : gui::Bounds{};
    }
    // Samples three pixels in from the left edge at half height, to read the background rather
    // than the label: a box at left 10, top 4, height 30 is read at (13, 19). The mask drops the
    // top byte so the result compares with six-digit colours.
    uint32_t centre_pixel_left_edge(const std::string& name) {
        const gui::Bounds b = probe(name);
        return guitest::pixel(k.t.snapshot(), b.left() + 3, b.top() + b.size.height / 2) & 0xFFFFFF;
    }
};

TEST(LeftPanelSegment, EachTabShowsItsPairWithTheRightSegmentLit) {
    constexpr uint32_t lit = 0x252932, unlit = 0x1C1F25;
    struct Case {
        std::string panel;
        std::string first, second;
        uint32_t first_bg, second_bg;
    };
    for (const Case& c : {Case{"captions", "seg-captions", "seg-transcript", lit, unlit},
                          Case{"words", "seg-captions", "seg-transcript", unlit, lit},
                          Case{"stickers", "seg-stickers", "seg-diagrams", lit, unlit},
                          Case{"infographic", "seg-stickers", "seg-diagrams", unlit, lit},
                          // Any other tab shows the captions pair with nothing lit.
                          Case{"media", "seg-captions", "seg-transcript", unlit, unlit},
                          Case{"audio", "seg-captions", "seg-transcript", unlit, unlit}}) {
        SwitchWindow s(c.panel);
        ASSERT_TRUE(s.shows(c.first) && s.shows(c.second)) << c.panel;
        // Catches both pairs being drawn at once: for "words" the stickers segment must be absent,
        // not merely joined by the captions one.
        EXPECT_EQ(s.shows("seg-stickers"), c.first == "seg-stickers") << c.panel;
        const gui::Bounds a = s.probe(c.first), b = s.probe(c.second);
        // Equal shares whatever the labels ("Stickers" against "Shapes & diagrams").
        EXPECT_NEAR(a.size.width, b.size.width, 0.5) << c.panel;
        // The segments may touch but not overlap by half a pixel: with b starting at 160, a may
        // end at 160 but not at 160.5.
        EXPECT_LT(a.right(), b.left() + 0.5f) << c.panel;
        EXPECT_EQ(s.centre_pixel_left_edge(c.first), c.first_bg) << c.panel;
        EXPECT_EQ(s.centre_pixel_left_edge(c.second), c.second_bg) << c.panel;
        // The body sits under the switch.
        EXPECT_GE(guitest::bounds(s.k.t, "body").top(), b.bottom()) << c.panel;
    }
}

TEST(LeftPanelSegment, AClickSelectsTheTabAndAsksForTheProperties) {
    struct Case {
        std::string panel, click, after;
    };
    for (const Case& c : {Case{"captions", "seg-transcript", "words"}, Case{"words", "seg-captions", "captions"},
                          Case{"stickers", "seg-diagrams", "infographic"},
                          // The lit part stays lit when clicked again.
                          Case{"infographic", "seg-diagrams", "infographic"}}) {
        SwitchWindow s(c.panel);
        const gui::Bounds b = s.probe(c.click);
        s.k.t.click({b.left() + b.size.width / 2, b.top() + b.size.height / 2});
        s.k.t.run_until_parked();
        // Probe names and tab names differ: clicking "seg-transcript" selects "words", and
        // "seg-diagrams" selects "infographic".
        EXPECT_EQ(panels_of(s.v()).panel, c.after) << c.click;
        // The fixture never sets drawer_open, so each case also checks it after a click on the
        // part already lit.
        EXPECT_TRUE(workspace_of(s.v()).drawer_open) << c.click;
        const std::string lit_probe = c.click;
        // The pointer still rests on the clicked segment, so the lit colour has to hold under it
        // too.
        EXPECT_EQ(s.centre_pixel_left_edge(lit_probe), 0x252932u) << c.click;
    }
}

}  // namespace
}  // namespace left_panel_segment_test
