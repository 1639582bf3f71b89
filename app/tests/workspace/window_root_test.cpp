// The main window's root view on the headless back end: the menu bar and its list, keys through
// the real bindings, Escape's order, the shortcut editor's key capture and the QA "state" reply.
#include <gtest/gtest.h>

extern "C" {
#include <libavutil/error.h>
}

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/qa/qa.hpp"
#include "app/qa/qa_port.hpp"
#include "app/qa/qa_state.hpp"
#include "app/tests/kit_fixture.hpp"
#include "app/tests/shell_support.hpp"
#include "app/ui/menu_bar.hpp"
#include "app/vexel/edit/change_project.hpp"
#include "app/vexel/export/export_state.hpp"
#include "app/vexel/shortcuts/actions.hpp"
#include "app/vexel/shortcuts/keymap.hpp"
#include "app/vexel/shortcuts/shortcuts_state.hpp"
#include "app/vexel/stage/stage.hpp"
#include "app/vexel/stage/stage_state.hpp"
#include "app/vexel/templates/templates_state.hpp"
#include "app/vexel/text/titles.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/json.hpp"
#include "core/ops/clip_index.hpp"
#include "gui/keys_focus.hpp"
#include "gui/test_keys.hpp"
#include "gui/view.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/home_state.hpp"
#include "app/vexel/view/import_state.hpp"
#include "app/vexel/view/playback_state.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/open_project.hpp"
#include "gui/app.hpp"
#include "app/tests/view_entity.hpp"

namespace window_root_test {
namespace {

// A root view in a window of `size`, the editor open (or Home), with the editor's key bindings.
struct RootRig {
    // Declared first, so it is destroyed last: members go in reverse order, and the window, the
    // view and the app are gone before the folder their project store lives in.
    shell_test::TempDir store;
    // Owns the app that the three members below belong to, so it has to stand above them and
    // outlive them.
    kittest::KitApp kit;
    gui::Entity<app::Vexel> view;
    gui::WindowHandle window;
    // Held as a member so that the frame count taken by qa_take_perf covers the window for the
    // whole life of the rig.
    gui::Subscription frame_watch;

    // The order matters: bindings first, then the view, then its flags, then the window, so the
    // first frame is already drawn with the menu bar switched on and the right screen, Editor or
    // Home. The default height of 900 is above the 790 the menu bar needs.
    explicit RootRig(gui::Size size = {1440, 900}, bool editor = true) {
        gui::App& a = kit.t.app();
        // The keymap is shared by the whole process while the app belongs to this rig. The
        // callback passes later changes, such as a captured key or a preset, on to this app, and
        // it holds a reference to it, so it must not outlive the rig.
        app::keymap().on_bindings_changed = [&a] { app::register_key_bindings(a, app::keymap()); };
        // The callback answers later changes only, so the bindings that stand at the start are
        // registered by hand.
        app::register_key_bindings(a, app::keymap());
        view = app::new_test_vexel(a, core::new_project("Root test"), {.store_dir = store.path / "Projects"});
        // The flags are written straight into the view's state, which spares the tests a walk
        // through Home to reach the editor.
        vexeltest::update_view(a, view, [&](app::Vexel& v, gui::Context<app::Vexel>&) {
            menus_of(v).menu_bar_on = true;
            home_of(v).editor_open = editor;
        });
        // The builder reads the view member through this, so the view has to exist before the
        // window is opened.
        window =
            kit.t.open_window({.size = size}, [this](gui::Window&, gui::App&) { return vexeltest::window_view(view); });
        frame_watch = app::watch_frames(a, window);  // as the QA port counts the window's frames
    }
    // Puts the shared keymap back for the next test, also when a failed assertion left in the
    // middle of a capture. The callback is cleared last: the body runs before any member is
    // destroyed, so the two calls above it still find a living app, and nothing refers to the app
    // afterwards.
    ~RootRig() {
        app::keymap().set_capturing(false);
        app::keymap().apply_preset(0);
        app::keymap().on_bindings_changed = nullptr;
    }

    // Reads the view afresh on each call, so an expectation written after an input sees the state
    // which that input left.
    const app::Vexel& v() { return vexeltest::read_view(kit.t.app(), view); }
    gui::Bounds at(const std::string& id) { return guitest::bounds(kit.t, id); }
    gui::Point centre(const std::string& id) {
        // The middle is the origin plus half the size: a tab at x 100 that is 60 wide gives 130.
        // The place comes from what the window has laid out, so an element has to be drawn before
        // it can be clicked.
        const gui::Bounds b = at(id);
        return {b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2};
    }
    // An element counts as shown when the window knows bounds for its id. This asks without
    // failing the test, so it also serves for elements expected to be absent.
    bool shown(const std::string& id) { return kit.t.main_window().bounds_of(id).has_value(); }
    // Takes one or more presses separated by spaces, so "secondary-= m" is two. The assertion ends
    // this helper and not the calling test: a keystroke that can't be simulated is reported and
    // the test runs on.
    void keys(std::string_view k) { ASSERT_TRUE(gui::simulate_keystrokes(kit.t, k).has_value()) << k; }
};

TEST(RootMenuBar, TabsOpenSwitchAndCloseAndAnEntryFiresOnce) {
    RootRig rig;
    EXPECT_TRUE(rig.shown("menu-bar"));
    EXPECT_FALSE(rig.shown("menu-burger"));

    // Hovering over the tabs with no menu open opens nothing.
    rig.kit.t.mouse_move(rig.centre("menu-0"));
    // The second move goes from tab to tab, the same motion that switches menus further down once
    // one is open.
    rig.kit.t.mouse_move(rig.centre("menu-1"));
    EXPECT_FALSE(menus_of(rig.v()).open_menu);

    rig.kit.t.click(rig.centre("menu-1"));
    // Indexes count from zero, so this is the second tab. It is an assertion because the list's
    // bounds are read next, and without an open menu there is no list to measure.
    ASSERT_EQ(menus_of(rig.v()).open_menu, 1u);
    // The list stands under the tab's painted left edge.
    EXPECT_FLOAT_EQ(rig.at("menu-list").origin.x, rig.at("menu-1").origin.x);
    EXPECT_FLOAT_EQ(rig.at("menu-list").origin.y, 28);

    rig.kit.t.mouse_move(rig.centre("menu-2"));
    EXPECT_EQ(menus_of(rig.v()).open_menu, 2u) << "hovering switches while a menu is open";
    EXPECT_FLOAT_EQ(rig.at("menu-list").origin.x, rig.at("menu-2").origin.x);
    rig.kit.t.click(rig.centre("menu-2"));
    EXPECT_EQ(menus_of(rig.v()).open_menu, 2u) << "the click that ends the move does not close what the move opened";
    // This click has no move from another tab before it, so it counts as a click on the open tab
    // and closes the menu. The one before it ended the move that had opened the menu.
    rig.kit.t.click(rig.centre("menu-2"));
    EXPECT_FALSE(menus_of(rig.v()).open_menu) << "a click on the open tab closes it";

    // Clicking another tab while one is open switches in one click.
    rig.kit.t.click(rig.centre("menu-0"));
    rig.kit.t.click(rig.centre("menu-2"));
    ASSERT_EQ(menus_of(rig.v()).open_menu, 2u);

    // View > Zoom In: the menu closes and the action runs exactly once.
    const float zoom = timeline_of(rig.v()).timeline_zoom;
    rig.kit.t.click(rig.centre("menu-item-2"));
    EXPECT_FALSE(menus_of(rig.v()).open_menu);
    // The exact product shows that the action ran and that it ran once: a second run would leave
    // zoom * 2.25.
    EXPECT_FLOAT_EQ(timeline_of(rig.v()).timeline_zoom, zoom * 1.5f);

    // A press outside the list closes the menu and runs nothing.
    rig.kit.t.click(rig.centre("menu-1"));
    // A point away from both the tabs and the list. The zoom checked afterwards is still the
    // product of the single run above.
    rig.kit.t.click({900, 600});
    EXPECT_FALSE(menus_of(rig.v()).open_menu);
    EXPECT_FLOAT_EQ(timeline_of(rig.v()).timeline_zoom, zoom * 1.5f);
}

// Entries can be found in two ways: by their running number, which shifts when an entry or
// separator is put in before them, and by a probe name made of words, which does not depend on the
// position.
TEST(RootMenuBar, ShortcutTextsAndSeparatorsInTheRunningIndex) {
    RootRig rig;
    rig.kit.t.click(rig.centre("menu-0"));
    // "Save" is entry 3: the separator before it counts.
    EXPECT_TRUE(rig.shown("menu-item-3"));
    app::qa_take_perf();
    const auto probes = app::qa_probe_snapshot();
    // The lookup is exact, so the trailing hyphen of "menu-item-open-project-" is part of the
    // name, as are the three hyphens in a row in the name looked up below.
    for (const char* name : {"menu-item-new-project", "menu-item-open-project-", "menu-item-save", "menu-item-exit"})
        EXPECT_TRUE(probes.contains(name)) << name;
    rig.kit.t.click(rig.centre("menu-3"));
    // The snapshot is taken again because probes is a copy from the time when the first menu was
    // open and can't show the entries of this one.
    EXPECT_TRUE(app::qa_probe_snapshot().contains("menu-item-play---pause"));
}

TEST(RootMenuBar, AnIdleWindowDrawsNoMoreFrames) {
    RootRig rig;
    rig.kit.t.click(rig.centre("menu-1"));
    // Lets the frames that opening the menu asked for be drawn first. The count is then taken and
    // dropped, so the one read at the end covers the idle time alone.
    rig.kit.t.run_until_parked();
    (void)app::qa_take_perf();
    // Two seconds of test clock give a timer or a repeating frame request the chance to show
    // itself. No input arrives in that time, so a single frame is already a failure.
    rig.kit.t.advance_clock(std::chrono::seconds(2));
    rig.kit.t.run_until_parked();
    EXPECT_EQ(app::qa_take_perf().frames, 0u) << "recording the tabs' places must not ask for frames forever";
}

// The switch lies between 789 and 790 points of height. The rig turns menu_bar_on on for all three
// windows and their width is the same, so the height alone decides which form appears.
TEST(RootMenuBar, ShortWindowsShowTheMenuButtonAndATabRow) {
    // Runs once in the editor and once on Home, each with a rig of its own, so that no open menu
    // is carried over.
    for (const bool editor : {true, false}) {
        RootRig rig({1280, 789}, editor);
        EXPECT_FALSE(rig.shown("menu-bar"));
        rig.kit.t.click(rig.centre("menu-burger"));
        // The button names no menu of its own, so it starts with the first one. The tab row then
        // switches between them.
        ASSERT_EQ(menus_of(rig.v()).open_menu, 0u);
        EXPECT_FLOAT_EQ(rig.at("menu-list").origin.x, 8);
        EXPECT_FLOAT_EQ(rig.at("menu-list").origin.y, 50);
        rig.kit.t.click(rig.centre("menu-tab-3"));
        EXPECT_EQ(menus_of(rig.v()).open_menu, 3u);
        // This differs from the wide bar, where a click on the open tab closes the menu. In this
        // form the tab row only chooses, and it is the button that closes.
        rig.kit.t.click(rig.centre("menu-tab-3"));
        EXPECT_EQ(menus_of(rig.v()).open_menu, 3u) << "a second click on a narrow tab keeps it open";
        rig.kit.t.click(rig.centre("menu-burger"));
        EXPECT_FALSE(menus_of(rig.v()).open_menu);
    }
    // One point taller than the windows in the loop, which pins the limit itself: 790 already gets
    // the full bar.
    RootRig exact({1280, 790});
    EXPECT_TRUE(exact.shown("menu-bar"));
    EXPECT_FALSE(exact.shown("menu-burger"));
}

TEST(RootKeys, EditorKeysOnlyInTheEditorAndEscapeInItsOrder) {
    RootRig rig({1440, 900}, false);
    const float zoom = timeline_of(rig.v()).timeline_zoom;
    // Two presses that would each leave a trace in the editor, a larger zoom and a marker. Both
    // traces are looked for, so one binding slipping through is enough to fail.
    rig.keys("secondary-= m");
    EXPECT_FLOAT_EQ(timeline_of(rig.v()).timeline_zoom, zoom) << "no editor keys on Home";
    EXPECT_TRUE(project_of(rig.v()).markers.empty());

    rig.keys("secondary-n");
    ASSERT_TRUE(home_of(rig.v()).editor_open) << "Ctrl+N works on Home";
    rig.keys("secondary-=");
    EXPECT_GT(timeline_of(rig.v()).timeline_zoom, zoom);
    rig.keys("m");
    EXPECT_EQ(project_of(rig.v()).markers.size(), 1u);
    // One press makes one undo step. The zoom just before it left none, as zooming is not an edit
    // of the project, and so a single undo takes the marker away again.
    EXPECT_EQ(history_of(rig.v()).undo.size(), 1u);
    rig.keys("secondary-z");
    EXPECT_TRUE(project_of(rig.v()).markers.empty());

    // Escape: the menu first, then the overlay, then the selection.
    vexeltest::change_view(rig.kit.t.app(), rig.view, [](app::Vexel& v) { selection_of(v).selected_clip = "c1"; });
    rig.keys("shift-/");
    ASSERT_TRUE(shortcuts_of(rig.v()).help_open);
    vexeltest::change_view(rig.kit.t.app(), rig.view, [](app::Vexel& v) { menus_of(v).open_menu = 1; });
    rig.kit.t.run_until_parked();  // Escape closes what the window shows on top
    rig.keys("escape");
    EXPECT_FALSE(menus_of(rig.v()).open_menu);
    // One press takes away one layer. After it, the layer below is checked to be still there,
    // which catches an Escape that is handled twice.
    EXPECT_TRUE(shortcuts_of(rig.v()).help_open);
    rig.keys("escape");
    EXPECT_FALSE(shortcuts_of(rig.v()).help_open);
    EXPECT_TRUE(selection_of(rig.v()).selected_clip);
    rig.keys("escape");
    EXPECT_FALSE(selection_of(rig.v()).selected_clip);
}

// A title added for typing, then another clip selected: the title's words field is gone but kept the
// focus, so the keys start at the root, where the editor's bindings wait. The File menu opened by a
// click holds them back all the same and stays open.
TEST(RootKeys, AnOpenMenuHoldsTheKeysWhenTheFocusedFieldIsGone) {
    RootRig rig;
    gui::Window& w = rig.kit.t.main_window();
    std::optional<std::string> other;
    vexeltest::change_view(rig.kit.t.app(), rig.view, [&](app::Vexel& v) {
        // Both titles are added with the playhead at the same place. The first call gets no window
        // and the second does, and it is the second whose words field takes the focus.
        playback_of(v).playhead = 1.0;
        other = app::add_title(v, {}, "Other");
        (void)app::add_title(v, {}, "Hello", &w);  // its words field takes the focus
    });
    rig.kit.t.run_until_parked();
    // The id is dereferenced below, so an add_title that gave nothing has to stop the test here.
    ASSERT_TRUE(other);
    ASSERT_TRUE(gui::focus_shown(w)) << "the new title's words field has the focus";
    // The selection is changed in the state and not by a click, because a click could move the
    // focus and the case under test would be lost.
    vexeltest::change_view(rig.kit.t.app(), rig.view, [&](app::Vexel& v) { selection_of(v).selected_clip = *other; });
    rig.kit.t.run_until_parked();
    // Both conditions are needed: something holds the focus, yet it is not in the drawn frame. If
    // either failed, the keys would start from somewhere else and the rest would test a different
    // case.
    ASSERT_TRUE(gui::focused(w));
    ASSERT_FALSE(gui::focus_shown(w)) << "the field that held the focus is no longer drawn";

    rig.kit.t.click(rig.centre("menu-0"));
    ASSERT_EQ(menus_of(rig.v()).open_menu, 0u);
    // Counts to compare with rather than fixed numbers, since adding the titles has already
    // changed the project.
    const std::size_t edits = history_of(rig.v()).undo.size();
    const std::size_t clips = project_of(rig.v()).clips.size();
    // The presses are sent one at a time, so each is handled in the state that the one before it
    // left.
    for (const char* k : {"s", "m", "s", "w", "delete"}) rig.keys(k);
    EXPECT_EQ(history_of(rig.v()).undo.size(), edits) << "keys behind the open menu edited the project";
    EXPECT_EQ(project_of(rig.v()).clips.size(), clips);
    EXPECT_TRUE(project_of(rig.v()).markers.empty());
    EXPECT_EQ(menus_of(rig.v()).open_menu, 0u) << "the menu stays open";
    rig.keys("escape");
    EXPECT_FALSE(menus_of(rig.v()).open_menu);
    // With the menu closed the keys edit again, Delete too: no field takes it.
    rig.keys("delete");
    // Exactly one clip goes, and the next check shows that it is the selected title and not the
    // one whose field held the focus.
    EXPECT_EQ(project_of(rig.v()).clips.size(), clips - 1) << "Delete reaches the selected clip";
    EXPECT_FALSE(project_of(rig.v()).clips.contains(*other));
}

// The root's handlers are kept between frames: the same table while nothing that chooses them
// changes, another one (with other keys) when something does, the first again when it changes back.
TEST(RootKeys, TheKeptHandlerTableFollowsWhatChoosesTheHandlers) {
    RootRig rig;
    // Gives the address of the handler table in the last drawn frame, or null when the root or its
    // keys are missing. The addresses are only compared and never followed.
    auto table = [&] {
        const gui::ElementNode* root = rig.kit.t.main_window().frame()->find("root");
        const auto* keys = root ? root->find_extension<gui::ElementKeys>() : nullptr;
        return keys ? keys->action_table.get() : nullptr;
    };
    // Changes the state and waits until the window has nothing left to draw, because table() reads
    // the frame and not the view.
    auto redraw = [&](const std::function<void(app::Vexel&)>& f) {
        vexeltest::change_view(rig.kit.t.app(), rig.view, [&](app::Vexel& v) { f(v); });
        rig.kit.t.run_until_parked();
    };
    const auto* editor = table();
    ASSERT_NE(editor, nullptr);
    // Moving the playhead changes what is drawn but not which handlers apply. It also sets the
    // place for the first marker, at 1.0.
    redraw([](app::Vexel& v) { playback_of(v).playhead = 1.0; });
    EXPECT_EQ(table(), editor) << "an unchanged state keeps its table";
    rig.keys("m");
    EXPECT_EQ(project_of(rig.v()).markers.size(), 1u);

    // Big preview keeps every editor key, and the same table.
    redraw([](app::Vexel& v) {
        frame_of(v).big_preview = true;
        // The playhead moves to 3.0 so that the next marker does not fall on the one at 1.0.
        playback_of(v).playhead = 3.0;
    });
    EXPECT_EQ(table(), editor);
    rig.keys("m");
    EXPECT_EQ(project_of(rig.v()).markers.size(), 2u);
    // Leaves the big preview through its key, which shows that the kept table works here and is
    // not merely the same object.
    rig.keys("f");
    EXPECT_FALSE(frame_of(rig.v()).big_preview);

    // An open overlay holds every key but Escape.
    rig.keys("shift-/");
    ASSERT_TRUE(shortcuts_of(rig.v()).help_open);
    EXPECT_NE(table(), editor);
    rig.keys("m");
    // The count stays at two, so the other table really holds the key back and is not just a fresh
    // copy of the editor's.
    EXPECT_EQ(project_of(rig.v()).markers.size(), 2u);
    rig.keys("escape");
    EXPECT_FALSE(shortcuts_of(rig.v()).help_open);
    EXPECT_EQ(table(), editor) << "back to the editor's own table";
    redraw([](app::Vexel& v) { playback_of(v).playhead = 2.0; });  // a marker more, not on the others
    // Equal addresses alone would not prove that the keys work again. This marker, at 2.0 between
    // those at 1.0 and 3.0, does.
    rig.keys("m");
    EXPECT_EQ(project_of(rig.v()).markers.size(), 3u);
}

TEST(RootKeys, CaptureTakesEveryPressThenGivesTheBindingsBack) {
    RootRig rig;
    // Two keymaps take part: the one in the toolkit's keyboard holds the bindings registered for
    // this app, and app::keymap() holds the keys chosen for each command.
    gui::Keyboard& keyboard = gui::Keyboard::of(rig.kit.t.app());
    // Counted before any capture, as the number that has to be back once the capture ends.
    const std::size_t all = keyboard.keymap().bindings().size();
    rig.keys("shift-/");
    rig.kit.t.click(rig.centre("help-shortcuts"));
    // The shortcut editor's buttons must be drawn before the next line can look up the place of
    // one of them.
    rig.kit.t.run_until_parked();
    rig.kit.t.click(rig.centre("key-loop-add"));
    EXPECT_TRUE(shortcuts_of(rig.v()).capture.waits_on_add("loop"));
    // With no binding registered a press can't start a command, so it is left for the capture to
    // take.
    EXPECT_TRUE(keyboard.keymap().bindings().empty());

    // Escape ends the capture and changes nothing; the overlay stays.
    rig.keys("escape");
    EXPECT_FALSE(shortcuts_of(rig.v()).capture.running());
    EXPECT_TRUE(shortcuts_of(rig.v()).help_open);
    EXPECT_EQ(keyboard.keymap().bindings().size(), all);

    // Space is captured, not played, and leaves the command that had it.
    rig.kit.t.click(rig.centre("key-loop-add"));
    rig.keys("space");
    EXPECT_FALSE(playback_of(rig.v()).playing);
    // Adding appends: Loop keeps its first key and the new one comes second.
    EXPECT_EQ(app::keymap().current_keys("loop"), (std::vector<std::string>{"secondary-l", "space"}));
    // A key belongs to one command at a time. Space was the only key Play had, so taking it leaves
    // Play with an empty list and not with a fallback.
    EXPECT_TRUE(app::keymap().current_keys("play").empty());
    // Ctrl+S replaces a chip's key instead of saving.
    rig.kit.t.click(rig.centre("key-loop-0"));
    rig.keys("secondary-s");
    // The chip's number is the position in the list. Chip 0 is replaced where it stands, and space
    // stays second.
    EXPECT_EQ(app::keymap().current_keys("loop"), (std::vector<std::string>{"secondary-s", "space"}));
    // Keys changed by hand match no preset, so none is reported as active until a preset chip is
    // pressed.
    EXPECT_FALSE(app::keymap().active_preset());

    // A preset chip replaces every change.
    rig.kit.t.click(rig.centre("keys-preset-1"));
    EXPECT_EQ(app::keymap().active_preset(), 1u);
    rig.kit.t.click(rig.centre("keys-preset-0"));
    EXPECT_EQ(app::keymap().active_preset(), 0u);
}

TEST(RootQaState, AllKeysInTheirOrder) {
    RootRig rig;
    // The command handler is called directly with the view and the window, so no connection is
    // needed to read the reply.
    const std::string reply = app::handle_qa_command(rig.v(), rig.kit.t.main_window(), "state");
    auto parsed = core::json_from_str(reply);
    ASSERT_TRUE(parsed && parsed->is_object()) << reply;
    const std::vector<std::string> expected = {"screen",
                                               "opening",
                                               "mode",
                                               "tool",
                                               "toolMore",
                                               "panel",
                                               "playing",
                                               "playhead",
                                               "duration",
                                               "selection",
                                               "alsoSelected",
                                               "notice",
                                               "bigPreview",
                                               "undo",
                                               "redo",
                                               "importing",
                                               "chatThinking",
                                               "chatModel",
                                               "chatTab",
                                               "chatSaid",
                                               "copying",
                                               "pictures",
                                               "unreadable",
                                               "stageExact",
                                               "recents",
                                               "zoom",
                                               "timelineFitting",
                                               "fileWindowOpen",
                                               "timeX0",
                                               "scrollX",
                                               "laneWidth",
                                               "playheadAt",
                                               "mainClips",
                                               "captionsPending",
                                               "captionsError",
                                               "transcriptError",
                                               "posts",
                                               "postsError",
                                               "moments",
                                               "momentsError",
                                               "momentsJudged",
                                               "export",
                                               "saved",
                                               "exportSide",
                                               "exportFps",
                                               "exportFormat",
                                               "exportLevel",
                                               "templatePreview",
                                               "templatePreviewComing",
                                               "templatePicker",
                                               "templateCategory",
                                               "templatePlace",
                                               "templateSamples",
                                               "previewSound",
                                               "name",
                                               "aspect",
                                               "transcribing",
                                               "busy",
                                               "framingOffer",
                                               "formatUndecided",
                                               "tourStep",
                                               "sampleBar",
                                               "podcastWindow",
                                               "captionsOptions",
                                               "recordSystem",
                                               "recordMic",
                                               "recordCursorFx",
                                               "cameraNames",
                                               "cameraLooking",
                                               "cameraPick",
                                               "cameraProblem",
                                               "recordingsDir",
                                               "reportDetails",
                                               "chaptersText",
                                               "chaptersNote",
                                               "chaptersError",
                                               "cameraLook",
                                               "recording",
                                               "cutShortLooked",
                                               "recordingStart",
                                               "recordingMicSeconds",
                                               "recordingSoundSeconds",
                                               "countdown",
                                               "bar",
                                               "zoomBoxArmed",
                                               "feedbackStage",
                                               "helpOpen",
                                               "helpTab",
                                               "postPlatform",
                                               "postsWriting",
                                               "voiceover",
                                               "voiceoverSeconds",
                                               "jobThreads",
                                               "saveStatus",
                                               "exportSize",
                                               "postsStatus",
                                               "postsCopied"};
    // Guards the list above: a name added or dropped there has to be matched by a change of this
    // number.
    ASSERT_EQ(expected.size(), 97u);
    std::vector<std::string> keys;
    // The keys are gathered in the order in which the parsed object gives them, so comparing the
    // two vectors catches a moved key as well as a missing or an extra one.
    for (const auto& [k, value] : parsed->as_object()) keys.push_back(k);
    EXPECT_EQ(keys, expected);
    const core::JsonObject& s = parsed->as_object();
    // The screen and the name follow from the rig: it opens the editor, and it names its project
    // "Root test".
    EXPECT_EQ(s.find("screen")->as_string(), "Editor");
    EXPECT_EQ(s.find("name")->as_string(), "Root test");
    EXPECT_EQ(s.find("aspect")->as_string(), "Portrait");
    EXPECT_TRUE(s.find("export")->is_null());
    // The recordings folder lies beside the "Projects" folder given to the view, not inside it.
    EXPECT_EQ(s.find("recordingsDir")->as_string(), (rig.store.path / "Recordings").string());
    // An unknown command still gets valid JSON, an empty object, so whoever reads the reply can
    // parse it in the same way.
    EXPECT_EQ(app::handle_qa_command(rig.v(), rig.kit.t.main_window(), "nonsense"), "{}");
}

// The keys that follow a live field: imports under way, the first preview copy's progress, and the
// export panel's phase and choices, which are all null while the panel is closed.
TEST(RootQaState, LiveKeysFollowTheirFields) {
    RootRig rig;
    // Runs the command anew on each call and returns the object by value. What find gives points
    // into that object, so it has to be used in the same statement unless the object is kept, as s
    // is below.
    const auto state = [&] {
        auto parsed = core::json_from_str(app::handle_qa_command(rig.v(), rig.kit.t.main_window(), "state"));
        EXPECT_TRUE(parsed && parsed->is_object());
        return parsed->as_object();
    };
    for (const char* key :
         {"export", "exportSide", "exportFps", "exportFormat", "exportLevel", "exportSize", "copying"})
        EXPECT_TRUE(state().find(key)->is_null()) << key;
    // Unlike the keys above, this one is a plain yes or no and is false, not null, when nothing
    // waits.
    EXPECT_FALSE(state().find("zoomBoxArmed")->as_bool());

    // Changes fields without waiting for a frame. The replies below have to come from the state as
    // it now stands.
    const auto set = [&](const std::function<void(app::Vexel&)>& f) {
        vexeltest::update_view(rig.kit.t.app(), rig.view, [&](app::Vexel& v, gui::Context<app::Vexel>&) { f(v); });
    };
    set([](app::Vexel& v) {
        imports_of(v).pending_imports = 2;
        timeline_of(v).focus.zoom_box.mode = app::ZoomBoxState::Mode::New;  // "Zoom on a spot" waits for a box
        stage_of(v).preview_copy_progress = {{"a.mp4", 0.25}, {"b.mp4", 0.75}};
        exporting_of(v).panel.emplace();
        exporting_of(v).panel->quality = {720, 59940, core::QualityLevel::High, core::ExportFormat::Hevc};
    });
    core::JsonObject s = state();
    EXPECT_EQ(s.find("importing")->as_double(), 2.0);
    // Two copies are under way, at 0.25 and 0.75. The reply gives the first one's progress,
    // neither the sum of 1.0 nor the mean of 0.5.
    EXPECT_EQ(s.find("copying")->as_double(), 0.25);
    EXPECT_TRUE(s.find("zoomBoxArmed")->as_bool());
    EXPECT_EQ(core::json_to_string(*s.find("export"), core::JsonStyle::compact), R"({"phase":"choose"})");
    EXPECT_EQ(s.find("exportSide")->as_double(), 720.0);
    // The rate is passed on in the unit in which the panel stores it, with no conversion.
    EXPECT_EQ(s.find("exportFps")->as_double(), 59940.0);
    EXPECT_EQ(s.find("exportFormat")->as_string(), "Hevc");
    EXPECT_EQ(s.find("exportLevel")->as_string(), "High");
    // The project has no clips, so its length reads 00:00. Only the start of the text is compared,
    // and what follows the dot is left open.
    EXPECT_TRUE(s.find("exportSize")->as_string().starts_with("00:00 long · ")) << s.find("exportSize")->as_string();

    set([](app::Vexel& v) {
        exporting_of(v).panel->screen = app::ExportRunning{.output = "/tmp/out.mp4", .progress = 0.5};
    });
    EXPECT_EQ(core::json_to_string(*state().find("export"), core::JsonStyle::compact),
              R"({"phase":"rendering","progress":0.5,"path":"/tmp/out.mp4"})");
    set([](app::Vexel& v) { exporting_of(v).panel->screen = app::ExportFailed{"The disk is full.", AVERROR(ENOSPC)}; });
    // The failed phase carries two texts: why repeats the stored message as it is, and sentence is
    // advice for the user that fits the disk-full error code given with it.
    EXPECT_EQ(core::json_to_string(*state().find("export"), core::JsonStyle::compact),
              R"({"phase":"failed","why":"The disk is full.","sentence":"There isn't enough free space on that drive. )"
              R"(Free some up, or save somewhere else, and try again."})");
    set([](app::Vexel& v) { exporting_of(v).panel->screen = app::ExportDone{"/tmp/out.mp4"}; });
    EXPECT_EQ(core::json_to_string(*state().find("export"), core::JsonStyle::compact),
              R"({"phase":"done","path":"/tmp/out.mp4"})");
    set([](app::Vexel& v) { exporting_of(v).panel->notice = "clip.mp4 couldn't be read cleanly from 0:09 to 0:16."; });
    // The notice is kept apart from the screen, so it joins the phase's own keys instead of
    // replacing them. While it is empty the note key is left out, as the earlier replies show.
    EXPECT_EQ(
        core::json_to_string(*state().find("export"), core::JsonStyle::compact),
        R"({"phase":"done","path":"/tmp/out.mp4","note":"clip.mp4 couldn't be read cleanly from 0:09 to 0:16."})");

    // The samples bar counts only while nothing was done or undone since it came.
    EXPECT_FALSE(state().find("sampleBar")->as_bool());
    set([](app::Vexel& v) {
        // Stores how long the undo list is at this moment. The bar counts as long as the list
        // keeps that length and the redo list is empty.
        templates_of(v).sample_apply = app::SampleApply{"t", 0, history_of(v).undo.size(), std::nullopt};
    });
    EXPECT_TRUE(state().find("sampleBar")->as_bool());
    set([](app::Vexel& v) { history_of(v).redo.resize(1); });
    // The undo list still has the stored length, so it is the single redo entry, such as an undo
    // leaves behind, that hides the bar.
    EXPECT_FALSE(state().find("sampleBar")->as_bool());
    set([](app::Vexel& v) {
        // The redo entry was a placeholder with no real edit in it, so it is taken out again, and
        // the panel closed, before the rig is torn down.
        history_of(v).redo.clear();
        exporting_of(v).panel.reset();
    });
}

// A large project's main-track clips come off its clip index: the same ones in the same order (by
// start, equal starts in id order) as the walk of every clip gives, before and after an edit.
TEST(RootQaState, TheMainClipsOfALargeProjectAreTheWalksInItsOrder) {
    RootRig rig;
    const auto main_clips = [&] {
        auto parsed = core::json_from_str(app::handle_qa_command(rig.v(), rig.kit.t.main_window(), "state"));
        std::vector<std::string> ids;
        for (const core::JsonValue& id : parsed->as_object().find("mainClips")->as_array())
            ids.push_back(id.as_string());
        return ids;
    };
    // The plain way to the same answer, used as the reference: go through all clips, keep those on
    // the main track and sort them. It does not touch the clip index, so an error there can't hide
    // in both lists.
    const auto walked = [&] {
        const core::Project& p = project_of(rig.v());
        std::vector<std::pair<double, std::string>> found;
        for (const auto& [id, clip] : p.clips)
            if (clip.track_id() == p.tracks[1].id) found.emplace_back(clip.start(), id);
        // Sorts by start alone and leaves ties to the stable sort, which keeps the order of the
        // walk. The clips made for i = 4 and i = 5 both start at 2.0 and have the ids c1676 and
        // c595; as text c1676 comes first, and it must stay first.
        std::ranges::stable_sort(found, {}, [](const auto& e) { return e.first; });
        std::vector<std::string> ids;
        for (const auto& [start, id] : found) ids.push_back(id);
        return ids;
    };
    vexeltest::update_view(rig.kit.t.app(), rig.view, [](app::Vexel& v, gui::Context<app::Vexel>&) {
        // The whole test takes track 1 to be the main video track. If a new project were laid out
        // differently, the comparison would be about the wrong clips.
        ASSERT_EQ(project_of(v).tracks[1].kind, core::TrackKind::Video);
        // Ids out of time order, starts given twice, and clips of the sound track among them.
        for (int i = 0; i < 3000; ++i) {
            core::MediaClip c;
            // 7919 shares no factor with 3000, so the remainders run through 0 to 2999 once each
            // and no clip overwrites another. The order is scattered: i = 1 gives c1919 and i = 2
            // gives c838.
            c.id = "c" + std::to_string((i * 7919) % 3000);
            // Every third clip goes to track 2, 1000 of them, which leaves 2000 on the main track.
            c.track_id = project_of(v).tracks[i % 3 == 0 ? 2 : 1].id;
            // The division is between integers, so neighbours share a start: 4 and 5 both give
            // 2.0.
            c.start = double(i / 2);
            c.duration = 0.5;
            project_of(v).clips[c.id] = core::Clip(c);
        }
        // The clips were written straight into the map and not through change_project, so the
        // edits are closed here, before the index is built from the project.
        core::end_edits(project_of(v));
        app::keep_clip_index(v, std::make_shared<const core::ClipIndex>(project_of(v)));
    });
    // Without a current index the reply could only come from a walk, and the comparison would set
    // one walk against another.
    ASSERT_NE(app::current_clip_index(rig.v()), nullptr);
    EXPECT_EQ(main_clips(), walked());
    EXPECT_EQ(main_clips().size(), 2000u);
    vexeltest::update_view(rig.kit.t.app(), rig.view, [](app::Vexel& v, gui::Context<app::Vexel>&) {
        // c1 was made for i = 1679, so it is on the main track and started at 839. Moved to 0.0 it
        // ties with c1919, and by id it comes first. An index left over from before the edit would
        // still have it far down the list.
        app::change_project(v, [](core::Project& p) { p.clips.at("c1").common().start = 0.0; });
        (void)app::clip_index(v);
    });
    // The edit made the old index out of date, and asking for the index afterwards has to leave a
    // current one. This makes sure that the last two checks test the index again.
    ASSERT_NE(app::current_clip_index(rig.v()), nullptr);
    EXPECT_EQ(main_clips().front(), "c1");
    EXPECT_EQ(main_clips(), walked());
}

}  // namespace
}  // namespace window_root_test
