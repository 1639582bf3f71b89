// Every edit of the window's key table and of the clip's menu on a large magnetic project is worked out
// beside the window: the call leaves the project as it was, the result lands with the same project and
// undo list as the edit made in the call, and the keys pressed meanwhile act after it in their order.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/tests/timeline_support.hpp"
#include "app/ui/root_view.hpp"
#include "app/vexel/clips/clip_menu.hpp"
#include "app/vexel/clips/clip_settings.hpp"
#include "app/vexel/clips/clipboard.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/inspector/inspector.hpp"
#include "app/vexel/look/speed_ramp.hpp"
#include "app/vexel/shortcuts/shortcut_commands.hpp"
#include "app/vexel/timeline/clip_drag.hpp"
#include "app/vexel/timeline/track_menu.hpp"
#include "core/ids.hpp"
#include "core/motion/retime.hpp"
#include "core/ops/queries.hpp"
#include "gui/keys_layer.hpp"
#include "gui/test_app.hpp"
#include "gui/tests/app_fixture.hpp"
#include "gui/view.hpp"

namespace edits_beside_test {
namespace {

using namespace tltest;
using tltest::media;

// A window whose root carries the window's own key handlers, with the window's hook that ends what is
// under way before an edit that comes another way. c10 (20..22 s) and c11 are selected, the playhead
// is inside c10 and the clipboard holds both.
struct KeyWindow {
    // The ids the edits make, the same in either view.
    core::ScopedIdSeed seed{11};
    gui::TestApp t;
    gui::Entity<app::Vexel> view;

    explicit KeyWindow(const core::Project& project) {
        view = app::new_test_vexel(t.app(), project, {});
        t.open_window({.size = {1400, 1000}}, [this](gui::Window&, gui::App&) {
            return guitest::fn_view([this] {
                gui::Div root = gui::div().size_full();
                app::attach_action_handlers(root, view.read(t.app()), view.downgrade());
                return gui::AnyElement(std::move(root));
            });
        });
        update([](app::Vexel& v) {
            v.edit->commit_pending_drags = [](app::Vexel& x) {
                (void)app::finish_clip_drag(x);
                app::finish_edit_beside(x);
                app::run_edits_after_drag(x);
            };
            lay_out(v);
            app::select_only(v, "c10");
            app::toggle_clip_selection(v, "c11");
            ASSERT_TRUE(app::copy_clips(v));
            v.playback.playhead = 21.0;
        });
        t.run_until_parked();
    }
    void update(const std::function<void(app::Vexel&)>& f) {
        view.update(t.app(), [&](app::Vexel& v, gui::Context<app::Vexel>&) { f(v); });
    }
    const app::Vexel& vexel() { return view.read(t.app()); }
    // The key's action fired as its binding fires it; nothing it sent away has landed yet.
    void press(const app::ShortcutCommand& row) {
        const std::unique_ptr<gui::Action> action = row.build_action();
        ASSERT_TRUE(action) << row.id;
        (void)gui::dispatch_action(t.main_window(), *action);
    }
    // What `act` sent away made on the UI thread at once, as the window's hook makes it.
    void at_once(const std::function<void(KeyWindow&)>& act) {
        act(*this);
        update([](app::Vexel& v) {
            app::finish_edit_beside(v);
            app::run_edits_after_drag(v);
        });
    }
};

// The rows a person edits the timeline with: the editor's editing, clipboard and timeline keys.
std::vector<const app::ShortcutCommand*> editor_rows() {
    std::vector<const app::ShortcutCommand*> rows;
    for (const app::ShortcutCommand& row : app::shortcut_commands())
        if (!row.global && (row.group == "Editing" || row.group == "Clipboard" || row.group == "Timeline"))
            rows.push_back(&row);
    return rows;
}

// `act` twice, then the Undo key: in one view each made at once before the next, in the other as the
// window makes them. The first must leave the project as it was in the call, and both views must come
// to the same project and the same undo list. False when `act` changes nothing on this project.
bool lands_as_in_the_call(const core::Project& project, const std::function<void(KeyWindow&)>& act) {
    const app::ShortcutCommand* undo = app::find_shortcut_command("undo");
    const auto press_undo = [undo](KeyWindow& w) { w.press(*undo); };
    KeyWindow here(project);
    here.at_once(act);
    if (here.vexel().history.undo.empty()) return false;
    here.at_once(act);
    here.at_once(press_undo);
    here.t.run_until_parked();

    KeyWindow window(project);
    act(window);
    EXPECT_TRUE(window.vexel().project == project) << "made in the call, on the window's thread";
    EXPECT_TRUE(window.vexel().history.undo.empty());
    act(window);
    press_undo(window);
    window.t.run_until_parked();
    EXPECT_TRUE(window.vexel().project == here.vexel().project);
    EXPECT_EQ(window.vexel().history.undo.size(), here.vexel().history.undo.size());
    EXPECT_EQ(window.vexel().history.redo.size(), here.vexel().history.redo.size());
    EXPECT_EQ(window.vexel().selection.selected_clip, here.vexel().selection.selected_clip);
    EXPECT_EQ(window.vexel().status.text, here.vexel().status.text);
    // The same entries: stepped back to the start and forward again, both views pass the same projects.
    for (KeyWindow* w : {&here, &window}) {
        w->update([](app::Vexel& v) {
            while (!v.history.undo.empty()) app::undo(v);
        });
    }
    EXPECT_TRUE(window.vexel().project == project);
    EXPECT_TRUE(here.vexel().project == project);
    for (KeyWindow* w : {&here, &window}) {
        w->update([](app::Vexel& v) {
            while (!v.history.redo.empty()) app::redo(v);
        });
    }
    EXPECT_TRUE(window.vexel().project == here.vexel().project);
    return true;
}

TEST(EditsBeside, EveryEditOfTheKeyTableLandsAsInTheCallAndTheKeysPressedMeanwhileFollowIt) {
    const core::Project project = long_magnetic();
    ASSERT_GE(project.clips.size(), app::edit_beside_from);
    std::vector<std::string> edits;
    for (const app::ShortcutCommand* row : editor_rows()) {
        if (row->id == "undo" || row->id == "redo") continue;  // stepped beside the window: StepsBeside
        SCOPED_TRACE(std::string(row->id));
        // A row that changes nothing on this project (or only the view) is not an edit here.
        if (lands_as_in_the_call(project, [row](KeyWindow& w) { w.press(*row); })) edits.emplace_back(row->id);
    }
    // What the fixture makes edits of, at the least: every row a person cuts, trims, moves and pastes with.
    for (const char* id :
         {"split", "delete", "ripple-delete", "trim-start", "trim-end", "nudge-left", "nudge-right", "slip-right",
          "cut", "paste", "duplicate", "transition", "disable", "group", "compound", "marker", "mark-in"})
        EXPECT_NE(std::find(edits.begin(), edits.end(), id), edits.end()) << id << " changed nothing here";
}

// The same for every entry of the clip's menu (its long form), as a click on the entry runs it.
TEST(EditsBeside, EveryEditOfTheClipMenuLandsAsInTheCallAndTheKeysPressedMeanwhileFollowIt) {
    const core::Project project = long_magnetic();
    std::vector<app::MenuEntry> entries;
    {
        KeyWindow w(project);
        entries = app::clip_menu_entries(w.vexel(), true);
    }
    std::vector<std::string> edits;
    for (const app::MenuEntry& entry : entries) {
        if (!entry.label || !entry.action || !entry.enabled) continue;
        SCOPED_TRACE(*entry.label);
        const app::MenuAction action = *entry.action;
        if (lands_as_in_the_call(
                project, [action](KeyWindow& w) { w.update([&](app::Vexel& v) { app::run_menu_action(v, action); }); }))
            edits.push_back(*entry.label);
    }
    for (const char* label : {"Split at playhead", "Cut", "Duplicate", "Bleep here", "Extract audio",
                              "Freeze frame (2 s)", "Play backwards", "Delete 2 clips", "Ripple delete"})
        EXPECT_NE(std::find(edits.begin(), edits.end(), label), edits.end()) << label << " changed nothing here";
}

// The inspector's edits that move later clips or look through the whole project, as their clicks run
// them: each is made beside the window, and a second click, made before it lands, acts on what it
// leaves (a new part effect's layer, which it selects).
TEST(EditsBeside, TheInspectorsEditsLandAsInTheCallAndAClickMeanwhileFollowsThem) {
    const core::Project project = long_magnetic();
    core::ClipEffect glitch;
    glitch.kind = core::ClipEffectKind::Glitch;
    struct Row {
        std::string name;
        std::function<void(app::Vexel&)> click;
    };
    std::vector<Row> rows{{"an effect on a part of the clip", [glitch](app::Vexel& v) {
                               app::sync_effect_scope(v);
                               app::apply_effect_choice(v, glitch);
                           }}};
    for (const core::RampPreset& preset : core::ramp_presets())
        rows.push_back({"the speed ramp " + std::string(preset.id),
                        [id = std::string(preset.id)](app::Vexel& v) { app::apply_ramp_preset(v, id); }});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(lands_as_in_the_call(project, [&](KeyWindow& w) { w.update(row.click); })) << "changed nothing";
    }
}

// The inspector's speed on the same project, as its chips set it: worked out beside the window too.
TEST(EditsBeside, TheInspectorsSpeedIsWorkedOutBesideTheWindow) {
    const core::Project project = long_magnetic();
    const auto speed = [](app::Vexel& v) { app::edit_with_undo_speed(v, 2.0); };
    KeyWindow here(project);
    here.at_once([&](KeyWindow& w) { w.update(speed); });
    here.t.run_until_parked();
    ASSERT_EQ(here.vexel().history.undo.size(), 1u);

    KeyWindow window(project);
    window.update(speed);
    EXPECT_TRUE(window.vexel().project == project) << "the speed was set in the call, on the window's thread";
    window.t.run_until_parked();
    EXPECT_TRUE(window.vexel().project == here.vexel().project);
    EXPECT_EQ(window.vexel().history.undo.size(), 1u);
    EXPECT_NEAR(core::duration(window.vexel().project), core::duration(project) - 2.0,
                1e-6);  // c10 and c11 take half their time
}

}  // namespace
}  // namespace edits_beside_test
