// The clip commands in a headless window: their keys reach them only in the editor, the clipboard and
// delete actions leave a focused text field alone, and an asset dragged over the timeline shows the
// drop ghost until it leaves, then drops as one undo entry.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>
#include <vector>

#include "app/tests/kit_fixture.hpp"
#include "app/ui/clip_actions.hpp"
#include "app/ui/drop_ghost.hpp"
#include "app/vexel/clips/clip_commands.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/kit/text_input.hpp"
#include "app/vexel/shortcuts/actions.hpp"
#include "app/vexel/shortcuts/keymap.hpp"
#include "app/vexel/timeline/selection.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/tests/ops_support.hpp"
#include "gui/keys_layer.hpp"
#include "gui/test_keys.hpp"
#include "app/ui/kit/theme.hpp"
#include "gui/tests/probes.hpp"
#include "app/vexel/view/clip_command_state.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/fakes.hpp"
#include "gui/app.hpp"
#include "app/vexel/vexel.hpp"
#include "app/tests/view_entity.hpp"

namespace clip_keys_test {
namespace {

using namespace opstest;
using opstest::media;

// Track order matters here: "main" is index 1, which the drop test expects as the ghost's track.
// Its two clips touch, 0 to 2 s and 2 to 4 s, so a playhead past 4 s leaves free room for a paste.
core::Project project() {
    core::Project p = empty_project();
    p.tracks = {track("ov", TrackKind::Video), track("main", TrackKind::Video), track("a1", TrackKind::Audio)};
    p.assets.emplace("v", asset("v", AssetKind::Video, 20.0, true, "Beach.mp4"));
    p.assets.emplace("snd", asset("snd", AssetKind::Audio, 3.0, true, "Song.mp3"));
    put(p, media("c1", "main", 0.0, 2.0));
    put(p, media("c2", "main", 2.0, 2.0));
    return p;
}

// A window whose root carries the editor's context and the clip command handlers while `editor` is
// set, a text field, a media tile that drags an asset, and a timeline body at (0, 300).
struct Scene {
    // Declared first, so it is destroyed last: the view, the field and the subscription below go
    // away while the app they belong to still exists.
    kittest::KitApp k;
    app::Keymap keymap;
    gui::Entity<app::Vexel> view;
    gui::Entity<app::kit::TextInput> field;
    // Read by build() on each draw. Setting it redraws nothing by itself, so a test follows it
    // with change(), whose update refreshes the window and lets the new value take effect.
    bool editor = true;
    // Shared by the view's timeline state and the div drawn in build(), so that the pointer
    // positions the drop handler works with and the painted box agree.
    const gui::Bounds body{{0, 300}, {1000, 300}};

    // The view, its timeline numbers and the field are all set before the window opens, because
    // build() reads them. The callbacks capture this, so a Scene has to stay where it was
    // constructed.
    Scene() {
        gui::App& a = k.t.app();
        app::register_key_bindings(a, keymap);
        view = app::new_test_vexel(a, project(), {});
        (void)vexeltest::update_view(a, view, [&](app::Vexel& v, gui::Context<app::Vexel>&) {
            // No real timeline is laid out in this scene, so its geometry is given by hand. At
            // zoom 100 one second is 100 px wide.
            timeline_of(v).bounds = body;
            timeline_of(v).timeline_zoom = 100.0f;
            timeline_of(v).window_height = 900.0f;
        });
        field = app::kit::TextInput::create(a, "Name", "", false);
        k.open({1000, 700}, [this] { return build(); });
        // The root draws from the view: any change of it redraws the window.
        redraw = a.observe(view.id(), [this](gui::App&) { k.t.main_window().refresh(); });
    }
    // Declared last and so destroyed first, before the window and the view that its callback
    // refers to.
    gui::Subscription redraw;

    // Builds the whole tree again from the view's present state, which is how a ghost set by the
    // drag handlers gets onto the screen or leaves it.
    gui::AnyElement build() {
        const app::Vexel& v = vexeltest::read_view(k.t.app(), view);
        auto root = gui::div().id("root").size_full().relative();
        // The key context and the command handlers come and go together, as on a screen that is
        // not the editor: without them a key press finds neither a matching context nor a handler.
        if (editor) {
            root = std::move(root).with(gui::key_context("Editor")).with(app::clip_command_actions(view.downgrade()));
        }
        return std::move(root)
            .child(gui::div()
                       .id("field")
                       .absolute()
                       .left(gui::px(10))
                       .top(gui::px(10))
                       .w(gui::px(300))
                       .child(gui::view(field)))
            .child(gui::div()
                       .id("tile")
                       .absolute()
                       .left(gui::px(400))
                       .top(gui::px(10))
                       .size(gui::px(60))
                       .bg(app::kit::RAISED)
                       .on_drag<app::DraggedAsset>(app::DraggedAsset{"v", "Beach.mp4"},
                                                   [](const app::DraggedAsset& a, gui::Point, gui::Window&, gui::App&) {
                                                       // Draws what follows the pointer during the drag;
                                                       // the drop test finds it under the id
                                                       // "dragged-asset".
                                                       return app::render_dragged_asset(a);
                                                   }))
            .child(gui::div()
                       .id("timeline")
                       .absolute()
                       .left(gui::px(body.left()))
                       .top(gui::px(body.top()))
                       .w(gui::px(body.size.width))
                       .h(gui::px(body.size.height))
                       .bg(app::kit::PANEL)
                       .with(app::timeline_asset_drop(view.downgrade()))
                       .child(app::render_drop_ghost(v, app::timeline_geometry(v))));
    }

    const app::Vexel& v() { return vexeltest::read_view(k.t.app(), view); }
    // Runs an edit on the view, then lets the pending work finish, so the redraw and any observers
    // are done before the test looks at the result.
    template <class F>
    void change(F f) {
        (void)vexeltest::change_view(k.t.app(), view, [&](app::Vexel& x) { f(x); });
        k.t.run_until_parked();
    }
    // Takes one or more keystrokes separated by spaces. A failed ASSERT here returns from this
    // helper alone; the calling test is marked failed but carries on.
    void keys(std::string_view s) { ASSERT_TRUE(gui::simulate_keystrokes(k.t, s).has_value()) << s; }
};

// Walks nudge, copy, paste and select all through real key presses, then repeats edit keys without
// the editor context. The second half has a selected clip, so a key that still got through would
// have something to change.
TEST(ClipKeys, KeysReachTheCommandsOnlyInTheEditor) {
    Scene s;
    s.change([](app::Vexel& v) { app::select_only(v, "c2"); });
    s.keys(".");
    // One frame is 1/30 s, so c2 goes from 2.0 to about 2.0333 s.
    EXPECT_NEAR(project_of(s.v()).clips.at("c2").start(), 2.0 + 1.0 / 30.0, 1e-9);
    EXPECT_EQ(history_of(s.v()).undo.size(), 1u);
    s.keys("secondary-c");
    EXPECT_EQ(clip_commands_of(s.v()).clipboard.clips.size(), 1u);
    // Past the end of c2 at about 4.03 s, so the paste lands on empty track and the count goes
    // from 2 to 3.
    s.change([](app::Vexel& v) { playhead_of(v) = 10.0; });
    s.keys("secondary-v");
    EXPECT_EQ(project_of(s.v()).clips.size(), 3u);
    s.keys("secondary-a");
    EXPECT_EQ(app::selected_clip_ids(s.v()).size(), 3u);

    // Home: no editor context, so the same keys do nothing.
    s.editor = false;
    // Selects a clip for the keys to act on, and also causes the redraw that takes the handlers
    // off the root.
    s.change([](app::Vexel& v) { app::select_only(v, "c1"); });
    const std::size_t entries = history_of(s.v()).undo.size();
    for (const char* key : {".", "delete", "secondary-d", "secondary-t", "q"}) s.keys(key);
    EXPECT_EQ(history_of(s.v()).undo.size(), entries);
    EXPECT_DOUBLE_EQ(project_of(s.v()).clips.at("c1").start(), 0.0);
}

// Checks the focus rule on both routes to a command, dispatched actions and typed keys, and then
// shows that the same Delete key works once the focus is gone.
TEST(ClipKeys, ClipboardAndDeleteLeaveAFocusedTextFieldAlone) {
    Scene s;
    s.change([](app::Vexel& v) { app::select_only(v, "c1"); });
    const gui::Bounds f = guitest::bounds(s.k.t, "field");
    s.k.t.click(f.center());
    gui::Window& w = s.k.t.main_window();
    // Without this the checks below could pass for the wrong reason, since they rest on the field
    // really holding the focus.
    ASSERT_TRUE(gui::focused(w));
    // Fired from a menu, and typed: neither reaches the clips while the field holds the focus.
    for (const gui::Action* a : std::initializer_list<const gui::Action*>{
             new vexel::CopyClips, new vexel::CutClips, new vexel::PasteClips, new vexel::DeleteSelection,
             new vexel::RippleDelete, new vexel::SelectAll}) {
        (void)gui::dispatch_action(w, *a);
        // The list holds raw pointers made with new, so each action is freed once it has been
        // dispatched.
        delete a;
    }
    s.k.t.run_until_parked();
    s.keys("secondary-c secondary-x delete");
    EXPECT_TRUE(clip_commands_of(s.v()).clipboard.clips.empty());
    EXPECT_EQ(project_of(s.v()).clips.size(), 2u);
    // Still c1 alone: had SelectAll reached the clips, c2 would be here too.
    EXPECT_EQ(app::selected_clip_ids(s.v()), std::vector<std::string>{"c1"});

    gui::blur(w);
    s.keys("delete");
    EXPECT_FALSE(project_of(s.v()).clips.contains("c1"));
    // Exactly one entry, from the Delete after the blur, so nothing sent while the field had the
    // focus left an entry behind.
    EXPECT_EQ(history_of(s.v()).undo.size(), 1u);
}

TEST(ClipKeys, AnAssetDraggedOverTheTimelineShowsTheGhostAndDropsOnce) {
    Scene s;
    gui::TestApp& t = s.k.t;
    // The tile covers 400 to 460 across and 10 to 70 down, so this is its centre.
    t.mouse_move({430, 40});
    t.mouse_down({430, 40});
    t.mouse_move({500, 100}, gui::MouseButton::Left);  // dragging, not yet over the timeline
    ASSERT_NE(gui::TestProbe::active_drag<app::DraggedAsset>(t.main_window()), nullptr);
    EXPECT_FALSE(clip_commands_of(s.v()).drop_ghost);
    EXPECT_TRUE(t.main_window().bounds_of("dragged-asset").has_value());

    // Over the main track's row (rows from y 324: ov 324..390, main 390..456), at 5 s.
    t.mouse_move({612, 420}, gui::MouseButton::Left);
    ASSERT_TRUE(clip_commands_of(s.v()).drop_ghost);
    // Second 0 lies at x 112, so x 612 gives (612 - 112) / 100 = 5 s, and y 420 falls in the row
    // 390 to 456.
    EXPECT_EQ(clip_commands_of(s.v()).drop_ghost->track_index, 1u);
    EXPECT_DOUBLE_EQ(clip_commands_of(s.v()).drop_ghost->start, 5.0);
    const auto ghost = t.main_window().bounds_of("drop-ghost");
    ASSERT_TRUE(ghost.has_value());
    EXPECT_FLOAT_EQ(ghost->left(), 612.0f);
    // The ghost sits 6 px below the top of its row at 390.
    EXPECT_FLOAT_EQ(ghost->top(), 396.0f);
    // The asset lasts 20 s, and 20 x 100 px is 2000. That is wider than the window, so the
    // reported bounds are not cut to the visible part.
    EXPECT_FLOAT_EQ(ghost->size.width, 2000.0f);

    // y 200 is above the body's top edge at 300. Leaving must clear the ghost without touching the
    // history, while the drag itself goes on.
    t.mouse_move({612, 200}, gui::MouseButton::Left);  // left the timeline
    EXPECT_FALSE(clip_commands_of(s.v()).drop_ghost);
    EXPECT_FALSE(t.main_window().bounds_of("drop-ghost").has_value());
    EXPECT_EQ(history_of(s.v()).undo.size(), 0u);

    // Comes back over the row before the release, since the ghost was cleared on leaving; the
    // release then places the clip where the ghost stood.
    t.mouse_move({612, 420}, gui::MouseButton::Left);
    t.mouse_up({612, 420});
    EXPECT_FALSE(clip_commands_of(s.v()).drop_ghost);
    EXPECT_EQ(history_of(s.v()).undo.size(), 1u);
    const auto ids = app::selected_clip_ids(s.v());
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(project_of(s.v()).clips.at(ids[0]).track_id(), "main");
    EXPECT_DOUBLE_EQ(project_of(s.v()).clips.at(ids[0]).start(), 5.0);
}

// The editor window's own root view carries the same handlers while a project is open.
TEST(ClipKeys, TheEditorWindowsRootRunsThem) {
    kittest::KitApp k;
    gui::App& a = k.t.app();
    app::Keymap keymap;
    app::register_key_bindings(a, keymap);
    // The process id in the name keeps test runs going on at the same time out of one another's
    // folder.
    const std::filesystem::path store =
        std::filesystem::path(testing::TempDir()) / ("clip-keys-" + std::to_string(::getpid()));
    app::VexelFakes fakes;
    fakes.store_dir = store / "Projects";
    gui::Entity<app::Vexel> view = app::new_test_vexel(a, project(), std::move(fakes));
    (void)k.t.open_window({.size = {1000, 700}}, [&](gui::Window&, gui::App&) { return vexeltest::window_view(view); });
    auto change = [&](auto f) {
        (void)vexeltest::change_view(a, view, [&](app::Vexel& v) { f(v); });
        k.t.run_until_parked();
    };
    change([](app::Vexel& v) { app::select_only(v, "c1"); });
    ASSERT_TRUE(gui::simulate_keystrokes(k.t, ". secondary-c").has_value());
    EXPECT_NEAR(project_of(vexeltest::read_view(a, view)).clips.at("c1").start(), 1.0 / 30.0, 1e-9);
    EXPECT_EQ(clip_commands_of(vexeltest::read_view(a, view)).clipboard.clips.size(), 1u);
    // Clears the selection so that the one read after the paste can come only from the paste, and
    // moves the playhead past both clips.
    change([](app::Vexel& v) {
        playhead_of(v) = 9.0;
        app::clear_selection(v);
    });
    ASSERT_TRUE(gui::simulate_keystrokes(k.t, "secondary-v secondary-t").has_value());
    EXPECT_EQ(project_of(vexeltest::read_view(a, view)).clips.size(), 3u);
    // The three entries are the nudge, the paste and the transition; the copy adds none.
    EXPECT_EQ(history_of(vexeltest::read_view(a, view)).undo.size(), 3u);
    // The pasted clip is selected, so the transition goes into it.
    const std::string pasted = *selection_of(vexeltest::read_view(a, view)).selected_clip;
    EXPECT_TRUE(project_of(vexeltest::read_view(a, view)).clips.at(pasted).get_if<core::MediaClip>()->transition_in);
    // The pasted clip covers 9 to 11 s, so at 20 s there is no clip under the playhead and none
    // selected.
    change([](app::Vexel& v) {
        app::clear_selection(v);
        playhead_of(v) = 20.0;
    });
    ASSERT_TRUE(gui::simulate_keystrokes(k.t, "secondary-t").has_value());  // on a gap now: the sentence
    EXPECT_EQ(status_of(vexeltest::read_view(a, view)).text, std::string(app::transition_needs_clip_text));

    // B bleeps half a second at the playhead when nothing is marked, and selects the bleep.
    change([](app::Vexel& v) { playhead_of(v) = 1.0; });
    const std::size_t entries = history_of(vexeltest::read_view(a, view)).undo.size();
    ASSERT_TRUE(gui::simulate_keystrokes(k.t, "b").has_value());
    EXPECT_EQ(history_of(vexeltest::read_view(a, view)).undo.size(), entries + 1);
    const std::optional<std::string> bleep = selection_of(vexeltest::read_view(a, view)).selected_clip;
    // Stops the test before the optional is dereferenced below.
    ASSERT_TRUE(bleep);
    const core::Clip& made = project_of(vexeltest::read_view(a, view)).clips.at(*bleep);
    EXPECT_TRUE(made.is<core::BleepClip>());
    EXPECT_NEAR(made.start(), 1.0, 1e-9);
    EXPECT_NEAR(made.common().duration, 0.5, 1e-9);
    std::filesystem::remove_all(store);
}

}  // namespace
}  // namespace clip_keys_test
