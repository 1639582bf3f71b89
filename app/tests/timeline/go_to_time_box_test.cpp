// The go-to-time box in a headless window: it opens focused in the middle of the window, Enter
// moves the playhead to the typed time, bad text explains, Escape and a click elsewhere close it.
#include <gtest/gtest.h>

#include <string>

#include "app/qa/qa.hpp"
#include "app/tests/kit_fixture.hpp"
#include "app/ui/go_to_time_box.hpp"
#include "app/vexel/timeline/go_to_time.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "app/vexel/workspace/menu_bar_state.hpp"
#include "core/tests/ops_support.hpp"
#include "gui/keys_layer.hpp"
#include "gui/test_keys.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/vexel/view/window_links.hpp"
#include "gui/app.hpp"
#include "app/vexel/vexel.hpp"
#include "app/tests/view_entity.hpp"

namespace go_to_time_box_test {
namespace {

using namespace opstest;
using opstest::media;

// Holds a headless 800 by 600 window whose frame draws only the box over an empty root. The
// declaration order matters: view is built from k's app, so k must come first. The frame callback
// captures this, so the object has to stay at one address while the window lives.
struct BoxWindow {
    kittest::KitApp k;
    gui::Entity<app::Vexel> view;
    gui::FocusHandle elsewhere;

    BoxWindow() : view(app::new_test_vexel(k.t.app(), project(), {})) {
        // Probes live outside this object, so those left by an earlier test would break the check
        // that the box is absent before it opens.
        app::qa_clear_probes();
        k.open({800, 600}, [this] {
            gui::Window* w = gui::Window::current();
            w->note_rendered_entity(view.id());
            return k.t.app().update(view, [&](app::Vexel& v, gui::Context<app::Vexel>&) {
                app::qa_frame_begin();
                menus_of(v).window_width = w->size().width;
                menus_of(v).window_height = w->size().height;
                gui::Div root = gui::div().id("elsewhere").relative().size_full().with(gui::track_focus(elsewhere));
                // A closed box renders as an empty optional and adds no child, which leaves no
                // "go-to-time" probe for that frame.
                if (auto box = app::render_go_to_time_box(v, *w)) root.child(std::move(*box));
                return gui::AnyElement(std::move(root).child(app::qa_frame_end_element()));
            });
        });
        k.t.run_until_parked();
    }
    static core::Project project() {
        core::Project p = empty_project();
        p.tracks = {track("main")};
        put(p, media("c1", "main", 0.0, 100.0));
        return p;
    }
    // Runs the app until it is idle, so the box has been drawn and can take typing before the
    // caller goes on.
    void open() {
        vexeltest::change_view(k.t.app(), view, [](app::Vexel& v) { app::open_go_to_time(v); });
        k.t.run_until_parked();
    }
    const app::Vexel& v() { return vexeltest::read_view(k.t.app(), view); }
    bool is_open() { return timeline_of(v()).go_to_time.has_value(); }
    // A failed ASSERT returns from this helper only; the calling test carries on to its next line.
    void keys(std::string_view s) { ASSERT_TRUE(gui::simulate_keystrokes(k.t, s).has_value()) << s; }
};

TEST(GoToTimeBox, OpensFocusedInTheMiddleAndEnterMovesThePlayhead) {
    BoxWindow w;
    EXPECT_FALSE(app::qa_probe_snapshot().contains("go-to-time"));
    w.open();
    const gui::Bounds b = guitest::bounds(w.k.t, "go-to-time");
    // The expected left edge is 400 - 120 = 280, half of the 240 width back from the centre. The
    // top is 300 - 40 = 260.
    EXPECT_NEAR(b.left(), 800 / 2 - 120, 0.5);
    EXPECT_NEAR(b.top(), 600 / 2 - 40, 0.5);
    EXPECT_NEAR(b.size.width, 240, 0.5);
    gui::simulate_typing(w.k.t, "1:02:15");  // the field has the focus without a click
    w.keys("enter");
    EXPECT_FALSE(w.is_open());
    // One minute, two seconds and 15 frames give 60 + 2 + 0.5, so a frame counts here as 1/30
    // second.
    EXPECT_NEAR(playhead_of(w.v()), 62.5, 1e-9);
    EXPECT_TRUE(status_of(w.v()).text.empty());
    // The keys go back to the editor.
    EXPECT_TRUE(gui::focus_state(w.k.t.main_window()).is_focused(links_of(w.v()).focus_handle));
}

TEST(GoToTimeBox, BadTextExplainsAndEscapeOrAClickElsewhereCloses) {
    BoxWindow w;
    struct Case {
        const char* typed;
        const char* finish;  // a key, or "" for a click outside the box
        bool explains;
    };
    // One window serves all the cases. "30" is a valid time, so a playhead still at 0 shows that
    // closing this way drops the typed text.
    for (const Case c : {Case{"abc", "enter", true}, Case{"-3", "enter", true}, Case{"", "enter", true},
                         Case{"1:0:0:0:1", "enter", true}, Case{"30", "escape", false}, Case{"30", "", false}}) {
        // Help text left by the previous case would fail the cases that expect an empty status.
        vexeltest::update_view(w.k.t.app(), w.view,
                               [](app::Vexel& v, gui::Context<app::Vexel>&) { status_of(v).text.clear(); });
        w.open();
        // Opening again while open starts over with an empty field.
        w.open();
        gui::simulate_typing(w.k.t, c.typed);
        // The point (20, 20) lies outside the box, which starts at (280, 260).
        if (c.finish[0] != 0) w.keys(c.finish);
        else w.k.t.click({20, 20});
        // Enter closes the box even when the text is rejected; the explanation goes to the status
        // text.
        EXPECT_FALSE(w.is_open()) << c.typed << c.finish;
        EXPECT_EQ(playhead_of(w.v()), 0.0) << c.typed << c.finish;
        EXPECT_EQ(status_of(w.v()).text, c.explains ? std::string(app::go_to_time_help_text) : std::string())
            << c.typed << c.finish;
    }
}

}  // namespace
}  // namespace go_to_time_box_test
