// Every edit of the window's key table, of the clip's, the track's, the gap's and the media items'
// menus, and every drop from the media drawer, on a large magnetic project is worked out beside the
// window: the call leaves the project as it was, the result lands with the same project and undo list as
// the edit made in the call, and the keys pressed meanwhile act after it in their order.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "app/tests/shell_support.hpp"
#include "app/tests/timeline_support.hpp"
#include "app/ui/root_view.hpp"
#include "app/vexel/captions/caption_ops.hpp"
#include "app/vexel/captions/captions_state.hpp"
#include "app/vexel/captions/transcript_edit.hpp"
#include "app/vexel/clips/clip_commands.hpp"
#include "app/vexel/clips/clip_menu.hpp"
#include "app/vexel/clips/clip_settings.hpp"
#include "app/vexel/clips/clipboard.hpp"
#include "app/vexel/edit/edit_beside.hpp"
#include "app/vexel/edit/edit_commands.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/look/paste_look.hpp"
#include "app/vexel/look/transitions.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "core/graphics/search_and_times.hpp"
#include "app/vexel/workspace/framing_offer.hpp"
#include "app/vexel/workspace/frame.hpp"
#include "app/vexel/graphics/graphics.hpp"
#include "app/vexel/graphics/arrange.hpp"
#include "app/vexel/export/export.hpp"
#include "app/vexel/inspector/inspector.hpp"
#include "app/vexel/look/speed_ramp.hpp"
#include "app/vexel/media/asset_menu.hpp"
#include "app/vexel/media/window_helpers.hpp"
#include "app/vexel/shortcuts/shortcut_commands.hpp"
#include "app/vexel/timeline/drop.hpp"
#include "app/vexel/timeline/timeline_geometry.hpp"
#include "app/vexel/timeline/toolbar_ops.hpp"
#include "app/vexel/media/media.hpp"
#include "app/vexel/recording/screen_recording.hpp"
#include "app/vexel/recording/voiceover.hpp"
#include "app/vexel/captions/lyrics.hpp"
#include "app/vexel/voice/text_to_voice.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/templates/templates.hpp"
#include "app/vexel/timeline/beats.hpp"
#include "core/ops/beats.hpp"
#include "tests/support/media_fixtures.hpp"
#include "app/vexel/timeline/track_menu.hpp"
#include "app/vexel/workspace/tool_edits.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/ids.hpp"
#include "core/ops/add_clips.hpp"
#include "core/motion/retime.hpp"
#include "core/ops/queries.hpp"
#include "core/ops/transcript.hpp"
#include "gui/keys_layer.hpp"
#include "gui/test_app.hpp"
#include "gui/tests/app_fixture.hpp"
#include "gui/view.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/clip_command_state.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"
#include "gui/app.hpp"
#include "app/vexel/vexel.hpp"
#include "app/vexel/view/project_revision.hpp"
#include "app/tests/view_entity.hpp"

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
                app::attach_action_handlers(root, vexeltest::read_view(t.app(), view), view.downgrade());
                return gui::AnyElement(std::move(root));
            });
        });
        update([](app::Vexel& v) {
            edit_of(v).commit_pending_drags = app::end_what_is_under_way;
            lay_out(v);
            app::select_only(v, "c10");
            app::toggle_clip_selection(v, "c11");
            ASSERT_TRUE(app::copy_clips(v));
            playhead_of(v) = 21.0;
        });
        t.run_until_parked();
    }
    void update(const std::function<void(app::Vexel&)>& f) {
        vexeltest::update_view(t.app(), view, [&](app::Vexel& v, gui::Context<app::Vexel>&) { f(v); });
    }
    const app::Vexel& vexel() { return vexeltest::read_view(t.app(), view); }
    // The key's action fired as its binding fires it; nothing it sent away has landed yet.
    void press(const app::ShortcutCommand& row) {
        const std::unique_ptr<gui::Action> action = row.build_action();
        ASSERT_TRUE(action) << row.id;
        (void)gui::dispatch_action(t.main_window(), *action);
    }
    // What `act` sent away made on the UI thread at once, as the window's hook makes it.
    void at_once(const std::function<void(KeyWindow&)>& act) {
        act(*this);
        // An edit that goes on from what the one before left sends its own beside the window as it lands.
        update([](app::Vexel& v) {
            while (edit_of(v).edit_beside) {
                app::finish_edit_beside(v);
                app::run_edits_after_drag(v);
            }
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
// `ready` sets up what the person chose in both views first (the words chosen, a review open).
bool lands_as_in_the_call(const core::Project& project, const std::function<void(KeyWindow&)>& act,
                          const std::function<void(app::Vexel&)>& ready = {}) {
    const app::ShortcutCommand* undo = app::find_shortcut_command("undo");
    const auto press_undo = [undo](KeyWindow& w) { w.press(*undo); };
    KeyWindow here(project);
    if (ready) here.update(ready);
    here.at_once(act);
    if (history_of(here.vexel()).undo.empty()) return false;
    here.at_once(act);
    here.at_once(press_undo);
    here.t.run_until_parked();

    KeyWindow window(project);
    if (ready) window.update(ready);
    act(window);
    EXPECT_TRUE(project_of(window.vexel()) == project) << "made in the call, on the window's thread";
    EXPECT_TRUE(history_of(window.vexel()).undo.empty());
    act(window);
    press_undo(window);
    window.t.run_until_parked();
    EXPECT_TRUE(project_of(window.vexel()) == project_of(here.vexel()));
    EXPECT_EQ(history_of(window.vexel()).undo.size(), history_of(here.vexel()).undo.size());
    EXPECT_EQ(history_of(window.vexel()).redo.size(), history_of(here.vexel()).redo.size());
    EXPECT_EQ(selection_of(window.vexel()).selected_clip, selection_of(here.vexel()).selected_clip);
    EXPECT_EQ(status_of(window.vexel()).text, status_of(here.vexel()).text);
    // The same entries: stepped back to the start and forward again, both views pass the same projects.
    for (KeyWindow* w : {&here, &window}) {
        w->update([](app::Vexel& v) {
            while (!history_of(v).undo.empty()) app::undo(v);
        });
    }
    EXPECT_TRUE(project_of(window.vexel()) == project);
    EXPECT_TRUE(project_of(here.vexel()) == project);
    for (KeyWindow* w : {&here, &window}) {
        w->update([](app::Vexel& v) {
            while (!history_of(v).redo.empty()) app::redo(v);
        });
    }
    EXPECT_TRUE(project_of(window.vexel()) == project_of(here.vexel()));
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

// Every enabled entry of `entries` whose run changes the project must land as in the call; the labels of
// those that changed it.
std::vector<std::string> entries_landing(const core::Project& project, const std::vector<app::MenuEntry>& entries) {
    std::vector<std::string> edits;
    for (const app::MenuEntry& entry : entries) {
        if (!entry.label || !entry.action || !entry.enabled) continue;
        SCOPED_TRACE(*entry.label);
        const app::MenuAction action = *entry.action;
        if (lands_as_in_the_call(
                project, [action](KeyWindow& w) { w.update([&](app::Vexel& v) { app::run_menu_action(v, action); }); }))
            edits.push_back(*entry.label);
    }
    return edits;
}

// The same for every entry of the clip's menu (its long form), as a click on the entry runs it.
TEST(EditsBeside, EveryEditOfTheClipMenuLandsAsInTheCallAndTheKeysPressedMeanwhileFollowIt) {
    const core::Project project = long_magnetic();
    std::vector<app::MenuEntry> entries;
    {
        KeyWindow w(project);
        entries = app::clip_menu_entries(w.vexel(), true);
    }
    const std::vector<std::string> edits = entries_landing(project, entries);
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

// The large project with the video's speech heard: four words in each 2 s of it, so every cut shows
// them; c10's are words 40..43.
core::Project with_words() {
    core::Project p = long_magnetic();
    std::vector<core::TranscriptWord> heard;
    for (int i = 0; i < 4; ++i) heard.push_back({"word" + std::to_string(i), 0.1 + i * 0.5, 0.4 + i * 0.5});
    core::words_to_json(p, "v", heard, "en");
    return p;
}

// The edits of the panels that move every later clip, as their controls run them: the transcript's
// cut and bleep of the chosen words (Delete on the Words page and the drawer's buttons), the review's
// cut, and the tools panel's backwards-playing tools. Each is made beside the window, with what it reads
// of the project read there; a second press made before it lands acts on what it leaves.
TEST(EditsBeside, ThePanelsEditsThatMoveLaterClipsLandAsInTheCallAndAPressMeanwhileFollowsThem) {
    const core::Project project = with_words();
    const auto words_chosen = [](app::Vexel& v) {
        panels_of(v).panel = "words";
        edit_of(v).word_selection = app::WordSelection{41, 42, project_revision_of(v)};
    };
    const auto review_open = [](app::Vexel& v) {
        app::CutReview review;
        review.revision = project_revision_of(v);
        review.entries = {{"pause", 20.5, 21.0, true}, {"pause", 30.5, 31.0, false}, {"pause", 40.5, 41.5, true}};
        edit_of(v).cut_review = std::move(review);
    };
    const app::ShortcutCommand* del = app::find_shortcut_command("delete");
    ASSERT_NE(del, nullptr);
    struct Row {
        std::string name;
        std::function<void(KeyWindow&)> act;
        std::function<void(app::Vexel&)> ready;
    };
    const auto click = [](void (*f)(app::Vexel&)) {
        return [f](KeyWindow& w) { w.update([f](app::Vexel& v) { f(v); }); };
    };
    const std::vector<Row> rows{
        {"Delete on the chosen words", [del](KeyWindow& w) { w.press(*del); }, words_chosen},
        {"the drawer's Cut", click(app::cut_words_clicked), words_chosen},
        {"the drawer's Bleep", click(app::bleep_words_clicked), words_chosen},
        {"the review's Cut", click(app::apply_review), review_open},
        {"Play it backwards", click(app::edit_with_undo_reverse), {}},
        {"Rewind", click(app::edit_with_undo_rewind), {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(lands_as_in_the_call(project, row.act, row.ready)) << "changed nothing";
    }
}

// The inspector's speed on the same project, as its chips set it: worked out beside the window too.
TEST(EditsBeside, TheInspectorsSpeedIsWorkedOutBesideTheWindow) {
    const core::Project project = long_magnetic();
    const auto speed = [](app::Vexel& v) { app::edit_with_undo_speed(v, 2.0); };
    KeyWindow here(project);
    here.at_once([&](KeyWindow& w) { w.update(speed); });
    here.t.run_until_parked();
    ASSERT_EQ(history_of(here.vexel()).undo.size(), 1u);

    KeyWindow window(project);
    window.update(speed);
    EXPECT_TRUE(project_of(window.vexel()) == project) << "the speed was set in the call, on the window's thread";
    window.t.run_until_parked();
    EXPECT_TRUE(project_of(window.vexel()) == project_of(here.vexel()));
    EXPECT_EQ(history_of(window.vexel()).undo.size(), 1u);
    EXPECT_NEAR(core::duration(project_of(window.vexel())), core::duration(project) - 2.0,
                1e-6);  // c10 and c11 take half their time
}

// The panels' edits of what a clip's sound says (which places the words captions follow), as their
// buttons run them: each is made beside the window, and a second press meanwhile follows it.
TEST(EditsBeside, ThePanelsEditsOfTheSoundLandAsInTheCallAndAPressMeanwhileFollowsThem) {
    const core::Project project = long_magnetic();
    const std::vector<std::pair<std::string, std::function<void(app::Vexel&)>>> rows{
        {"mute", [](app::Vexel& v) { app::edit_with_undo_mute(v, false, 1.0); }},
        {"unmute at half", [](app::Vexel& v) { app::edit_with_undo_mute(v, true, 0.5); }},
        {"toggle mute", [](app::Vexel& v) { app::edit_with_undo_toggle_mute(v); }},
        {"set muted", [](app::Vexel& v) { app::edit_with_undo_set_muted(v, true); }},
        {"sound fade in", [](app::Vexel& v) { app::edit_with_undo_sound_fade(v, true); }},
        {"sound fade out", [](app::Vexel& v) { app::edit_with_undo_sound_fade(v, false); }},
    };
    for (const auto& [name, press] : rows) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(lands_as_in_the_call(project, [&](KeyWindow& w) { w.update(press); })) << "changed nothing";
    }
}

// The drags that retime the selected cut, as the inspector's speed slider and each point of the ramp
// graph are pressed, moved far and back and let go of: while the drag lasts the call retimes c10 and
// its sound alone (the cuts after them stay where they were); the end puts the press-time project back
// and makes the whole retime beside the window, which lands as the same drag makes it in a view that
// retimes everything at every move, in the call; a key pressed meanwhile follows it, and the undo list
// is the same.
TEST(EditsBeside, TheDragsThatRetimeACutLandAsTheWholeRetimeMadeInTheCall) {
    core::Project project = long_magnetic();
    // What a retime holds to the new length.
    project.clips.at("c10").get_if<core::MediaClip>()->fade_out = 1.5;
    project.clips.at("s10").get_if<core::MediaClip>()->fade_in = 1.0;
    struct Row {
        std::string name;
        std::function<void(app::Vexel&)> press;
        std::vector<std::function<void(app::Vexel&)>> moves;
        std::function<void(app::Vexel&)> let_go;
    };
    const auto slider_x = [](double speed) { return static_cast<float>(100.0 + 390.0 * (speed - 0.1) / 3.9); };
    std::vector<Row> rows;
    {
        Row r{"the speed slider", nullptr, {}, [](app::Vexel& v) { app::end_slider_drag(v); }};
        r.press = [slider_x](app::Vexel& v) {
            app::note_slider_track(v, app::SliderKind::Speed, 100.0f, 390.0f);
            app::begin_slider_drag(v, app::SliderKind::Speed, slider_x(1.5));
        };
        for (double s : {4.0, 0.1, 2.5})
            r.moves.emplace_back([slider_x, s](app::Vexel& v) { app::drag_slider_to(v, slider_x(s)); });
        rows.push_back(std::move(r));
    }
    for (int point = 0; point < 5; ++point) {
        Row r{"point " + std::to_string(point) + " of the ramp graph", nullptr, {}, [](app::Vexel& v) {
                  (void)app::finish_ramp_drag(v);
              }};
        r.press = [point](app::Vexel& v) {
            app::note_ramp_graph(v, {100.0f, 100.0f, 200.0f, 100.0f});
            app::ramp_graph_press(v, 100.0f + 50.0f * static_cast<float>(point), 130.0f, 1);
        };
        for (float y : {100.0f, 200.0f, 170.0f})
            r.moves.emplace_back([y](app::Vexel& v) { app::ramp_graph_drag(v, y); });
        rows.push_back(std::move(r));
    }
    const app::ShortcutCommand* nudge = app::find_shortcut_command("nudge-right");
    ASSERT_NE(nudge, nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The drag on a view that makes the whole retime at every move, then the key.
        app::TestView plain = app::TestView(project);
        lay_out(plain);
        app::select_only(plain, "c10");
        row.press(plain);
        for (const auto& move : row.moves) move(plain);
        row.let_go(plain);
        ASSERT_EQ(history_of(plain).undo.size(), 1u);
        const core::Project retimed = project_of(plain);
        ASSERT_FALSE(retimed.clips.at("c11").start() == project.clips.at("c11").start()) << "nothing moved";

        KeyWindow window(project);
        window.update([&](app::Vexel& v) {
            app::select_only(v, "c10");
            row.press(v);
            for (const auto& move : row.moves) move(v);
            // The cut and its sound retimed alone: the cut after it has not moved.
            EXPECT_EQ(project_of(v).clips.at("c10").duration(), retimed.clips.at("c10").duration());
            EXPECT_EQ(project_of(v).clips.at("s10").duration(), retimed.clips.at("s10").duration());
            EXPECT_EQ(project_of(v).clips.at("c11").start(), project.clips.at("c11").start());
            row.let_go(v);
            EXPECT_TRUE(project_of(v) == project) << "the whole retime was made in the call";
            EXPECT_TRUE(history_of(v).undo.empty());
        });
        window.press(*nudge);
        window.t.run_until_parked();
        app::nudge_selected_clips(plain, 1);
        EXPECT_TRUE(project_of(window.vexel()) == project_of(plain));
        EXPECT_EQ(history_of(window.vexel()).undo.size(), 2u);
        window.update([](app::Vexel& v) {
            app::undo(v);
            app::undo(v);
        });
        EXPECT_TRUE(project_of(window.vexel()) == project);
    }
}

// The large project with what the timeline's and the media drawer's menus act on: a gap on the sound
// track where s100 was (200..202 s), and a picture and a sound in the drawer besides the video.
core::Project with_gap_and_items() {
    core::Project p = long_magnetic();
    p.clips.erase("s100");
    p.assets.emplace("pic", asset("pic", AssetKind::Image, 0.0, false));
    p.assets.emplace("snd", asset("snd", AssetKind::Audio, 30.0));
    return p;
}
constexpr double in_the_gap = 201.0;

// The entries of the menu `open` leaves open in the window.
std::vector<app::MenuEntry> opened_entries(const core::Project& project, const std::function<void(app::Vexel&)>& open) {
    KeyWindow w(project);
    std::vector<app::MenuEntry> entries;
    w.update([&](app::Vexel& v) {
        open(v);
        if (timeline_of(v).context_menu) entries = timeline_of(v).context_menu->entries;
        timeline_of(v).context_menu.reset();
    });
    return entries;
}

// The track an entry names, empty for one that names none.
std::string named_track(const app::MenuAction& action) {
    return std::visit(
        [](const auto& a) -> std::string {
            if constexpr (requires { a.track_id; }) return a.track_id;
            else return {};
        },
        action);
}

void expect_edits(const std::vector<std::string>& edits, std::initializer_list<const char*> labels) {
    for (const char* label : labels)
        EXPECT_NE(std::find(edits.begin(), edits.end(), label), edits.end()) << label << " changed nothing here";
}

// The track menu as a right press opens it on every row, in the gap of the sound track and on the main
// track's clip beside it, and below the rows: each entry once (one that names a track once per track);
// and the toolbar's menu that adds a track.
TEST(EditsBeside, EveryEditOfTheTrackAndGapMenusLandsAsInTheCallAndTheKeysPressedMeanwhileFollowIt) {
    const core::Project project = with_gap_and_items();
    std::vector<app::MenuEntry> entries;
    std::vector<std::string> seen;
    std::size_t rows = 0;
    {
        KeyWindow w(project);
        rows = app::timeline_geometry(w.vexel()).rows.size();
    }
    for (std::size_t row = 0; row <= rows; ++row) {
        for (app::MenuEntry& entry : opened_entries(project, [row](app::Vexel& v) {
                 const app::TimelineGeometry g = app::timeline_geometry(v);
                 const float y =
                     row < g.rows.size() ? g.rows[row].top + 10.0f : g.bounds.origin.y + g.bounds.size.height - 4.0f;
                 app::open_track_menu(v, g.window_x(in_the_gap), y);
             })) {
            if (!entry.label || !entry.action) continue;
            std::string key = *entry.label + "|" + named_track(*entry.action);
            if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
            seen.push_back(std::move(key));
            entries.push_back(std::move(entry));
        }
    }
    // The toolbar's menu that adds a track.
    for (app::MenuEntry& entry : opened_entries(project, [](app::Vexel& v) {
             app::open_add_track_menu(v, gui::Point{100.0f, 100.0f});
         }))
        entries.push_back(std::move(entry));
    const std::vector<std::string> edits = entries_landing(project, entries);
    expect_edits(edits,
                 {"Video track (videos, photos, stickers)", "Text track (titles)",
                  "Audio track (music, voice, sound effects)", "Adjustment layer (colour for everything under it)",
                  "Close gap (2.0 s)", "Paste here", "Bleep here", "Mute track", "Hide track", "Lock track",
                  "Delete track", "Add adjustment layer (colour for everything under it)", "Add video track",
                  "Add audio track", "Add text track"});
    // The gap's other way to close (its button makes the same edit): Delete with the gap selected.
    SCOPED_TRACE("Delete with the gap selected");
    const app::ShortcutCommand* del = app::find_shortcut_command("delete");
    ASSERT_NE(del, nullptr);
    EXPECT_TRUE(lands_as_in_the_call(project, [del](KeyWindow& w) {
        w.update([](app::Vexel& v) { edit_of(v).selected_gap = app::SelectedGap{"a1", 200.0, 202.0}; });
        w.press(*del);
    }));
}

// Every entry of each media item's menu, and each item dropped on every row, above the rows and below
// them, and added at the playhead as a layer.
TEST(EditsBeside, EveryEditOfTheMediaMenusAndDropsLandsAsInTheCallAndTheKeysPressedMeanwhileFollowIt) {
    const core::Project project = with_gap_and_items();
    std::vector<std::string> edits;
    for (const auto& [id, asset] : project.assets) {
        SCOPED_TRACE(id);
        for (std::string& label : entries_landing(project, opened_entries(project, [id](app::Vexel& v) {
                                                      app::open_asset_menu(v, id, 100.0f, 100.0f);
                                                  })))
            edits.push_back(std::move(label));
    }
    expect_edits(edits, {"Add at playhead", "Insert at the playhead (push the rest later)", "Add to the end",
                         "Add only its sound", "Put on top of the video", "Replace the selected clip",
                         "Smooth preview: Off", "Smooth preview: On", "Remove from project"});
    {
        // An item clips use is removed with them once the person says yes.
        SCOPED_TRACE("the video removed with its clips");
        EXPECT_TRUE(lands_as_in_the_call(
            project, [](KeyWindow& w) { w.update([](app::Vexel& v) { app::remove_asset(v, "v"); }); }));
    }

    // The points of the drops, as the person sees the rows: on every row, then above the rows (where a
    // picture becomes a layer), then below them (where a sound makes its own track).
    std::vector<gui::Point> points;
    {
        KeyWindow w(project);
        const app::TimelineGeometry g = app::timeline_geometry(w.vexel());
        const float x = g.window_x(in_the_gap);
        for (const app::TimelineRow& row : g.rows) points.push_back({x, row.top + 10.0f});
        points.push_back({x, g.bounds.origin.y + 2.0f});
        points.push_back({x, g.bounds.origin.y + g.bounds.size.height - 4.0f});
    }
    for (const auto& [id, asset] : project.assets) {
        const app::DraggedAsset dragged{id, asset.name};
        for (std::size_t place = 0; place < points.size(); ++place) {
            SCOPED_TRACE(id + " dropped at place " + std::to_string(place));
            EXPECT_TRUE(lands_as_in_the_call(project, [dragged, at = points[place]](KeyWindow& w) {
                w.update([&](app::Vexel& v) { app::drop_asset(v, dragged, at.x, at.y); });
            }));
        }
        SCOPED_TRACE(id + " as a layer at the playhead");
        (void)lands_as_in_the_call(
            project, [id](KeyWindow& w) { w.update([&](app::Vexel& v) { app::add_asset_at_playhead(v, id); }); });
    }
}

// The edits the window made in the call that walk or change the whole project, as their buttons run them:
// every shape of the frame the format button offers, the frame matched to the video, the export's Make
// tall, the headline layout, every diagram and graphic of the shapes drawer, the graphics' stagger and the captions
// turned off. Each is made beside the window and lands as made in the call, with what it selects and says; a second
// press made before it lands acts on what it leaves.
TEST(EditsBeside, TheEditsOfTheWholeProjectThatButtonsMadeInTheCallLandAsInTheCall) {
    core::Project project = long_magnetic();
    // A landscape video at 25 frames a second, which the frame can be matched to.
    core::Asset& video = project.assets.at("v");
    video.width = 1920;
    video.height = 1080;
    video.extra.insert("fps", core::JsonValue(25.0));
    // The same with the words heard in c10 captioned.
    core::Project captioned = project;
    {
        std::vector<core::TranscriptWord> heard{{"hello", 0.1, 0.4}, {"there", 0.5, 0.9}};
        core::words_to_json(captioned, "v", heard, "en");
        core::Track text;
        text.id = "t1";
        text.kind = core::TrackKind::Text;
        captioned.tracks.insert(captioned.tracks.begin(), text);
        core::CaptionClip c;
        c.id = "spoken";
        c.track_id = "t1";
        c.start = 20.0;
        c.duration = 1.0;
        c.words.push_back(core::CaptionWord{.text = "hello", .start = 0.0, .end = 0.3});
        captioned.clips["spoken"] = core::Clip(c);
    }
    // The same in the square frame, for the presses that make it tall.
    core::Project square = project;
    square.settings.aspect = core::FrameFormat::Square;
    const auto tall_hook = [](app::Vexel& v) {
        exporting_of(v).make_tall = [](app::Vexel& x) { app::set_frame_format(x, core::FrameFormat::Portrait); };
    };
    struct Row {
        std::string name;
        std::function<void(app::Vexel&)> press;
        const core::Project* on;
    };
    std::vector<Row> rows;
    for (const core::FrameFormat format : {core::FrameFormat::Square, core::FrameFormat::Feed,
                                           core::FrameFormat::Landscape, core::FrameFormat::Portrait})
        rows.push_back({"the frame " + std::string(format.label()),
                        [format](app::Vexel& v) { app::set_frame_format(v, format); },
                        format == core::FrameFormat::Portrait ? &square : &project});
    rows.push_back({"the frame matched to the video", [](app::Vexel& v) { app::match_frame_to_video(v); }, &project});
    rows.push_back({"Make tall", [](app::Vexel& v) { app::on_make_tall_click(v); }, &square});
    rows.push_back({"the headline layout", [](app::Vexel& v) { app::edit_with_undo_headline_layout(v); }, &project});
    for (std::uint8_t kind = 0; kind < core::diagram_layout_labels.size(); ++kind)
        rows.push_back({"the diagram " + std::string(core::diagram_layout_labels[kind]),
                        [kind](app::Vexel& v) { app::add_diagram(v, kind); }, &project});
    for (const core::GraphicCatalogEntry& entry : core::graphic_catalog)
        if (!entry.soon)
            rows.push_back(
                {"the graphic " + std::string(entry.name),
                 [name = std::string(entry.name)](app::Vexel& v) { app::add_graphic(v, name, std::nullopt); },
                 &project});
    rows.push_back({"the stagger", [](app::Vexel& v) { app::stagger_graphics(v); }, &project});
    rows.push_back(
        {"a transition on every cut",
         [](app::Vexel& v) { app::edit_with_undo_transition_in(v, core::TransitionKind::Dissolve, 0.5, true); },
         &project});
    rows.push_back({"the captions turned off", [](app::Vexel& v) { app::turn_captions_off(v); }, &captioned});
    // The captions made from the words heard (the voice drawer's button), and the make-captions button with
    // the recording on the disk: its words make the captions, or, with another language chosen than the one
    // they were heard in, go to be heard again.
    rows.push_back({"the captions made from the words heard",
                    [](app::Vexel& v) { app::make_captions_from_words_beside(v); }, &captioned});
    shell_test::TempDir dir;
    core::Project on_disk = captioned;
    on_disk.assets.at("v").src = (dir.path / "v.mp4").string();
    on_disk.assets.at("v").has_audio = true;
    std::ofstream(on_disk.assets.at("v").src).put('\0');
    rows.push_back({"the make-captions button", [](app::Vexel& v) { app::make_captions(v); }, &on_disk});
    rows.push_back({"the make-captions button, another language chosen",
                    [](app::Vexel& v) {
                        captions_of(v).settings.language = 1;
                        app::make_captions(v);
                    },
                    &on_disk});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(lands_as_in_the_call(
            *row.on, [&](KeyWindow& w) { w.update(row.press); }, tall_hook))
            << "changed nothing";
    }
}

// The edits of what the selected cuts' sound plays that the window made in the call, which place the spoken
// words again through the whole project: every tool's Reset (on c10 and c11 with their work on: the sound
// at half with fades, played backwards), the look pasted with every part ticked (c10's onto c11), the
// graphics' layer order, and every slider of the inspector dragged and let go of at either end. Each lands
// as made in the call.
TEST(EditsBeside, TheEditsOfTheSoundAndTheLayersMadeInTheCallLandAsInTheCall) {
    core::Project project = long_magnetic();
    for (const char* id : {"c10", "c11", "s10", "s11"}) {
        auto& m = *project.clips.at(id).get_if<core::MediaClip>();
        m.volume = 0.5;
        m.fade_in = 0.3;
        if (id[0] == 'c') m.reversed = true;
    }
    project.clips.at("c11").get_if<core::MediaClip>()->volume = 0.8;
    // Two titles over c10, one above the other, for the layer order.
    std::vector<std::string> titles;
    for (const char* text : {"Under", "Over"})
        if (const core::AddResult added = core::add_text_clip(project, text, 20.0, 2.0)) titles.push_back(*added);
    ASSERT_EQ(titles.size(), 2u);
    const auto choose = [](std::string id) { return [id](app::Vexel& v) { app::select_only(v, id); }; };
    struct Row {
        std::string name;
        std::function<void(app::Vexel&)> press;
        bool changes = false;  // known to change this project
        std::function<void(app::Vexel&)> ready = {};
    };
    std::vector<Row> rows;
    for (std::uint8_t k = 0; k <= static_cast<std::uint8_t>(app::Tool::Effects); ++k) {
        const auto tool = static_cast<app::Tool>(k);
        rows.push_back({"the Reset of tool " + std::to_string(k), [tool](app::Vexel& v) { app::reset_tool(v, tool); },
                        tool == app::Tool::Volume || tool == app::Tool::Rewind});
    }
    rows.push_back({"the look pasted with every part",
                    [](app::Vexel& v) {
                        ASSERT_TRUE(app::copy_look(v));
                        clip_commands_of(v).paste_parts.fill(true);
                        app::apply_paste_look(v);
                    },
                    true});
    rows.push_back({"the lower title to the front", [](app::Vexel& v) { app::arrange_graphics(v, true); }, true,
                    choose(titles[0])});
    rows.push_back({"the upper title to the back", [](app::Vexel& v) { app::arrange_graphics(v, false); }, true,
                    choose(titles[1])});
    for (std::uint8_t k = 0; k < static_cast<std::uint8_t>(app::SliderKind::Count); ++k) {
        const auto kind = static_cast<app::SliderKind>(k);
        if (kind == app::SliderKind::Speed) continue;  // the retime drags' own test
        for (const float end : {100.0f, 300.0f})
            rows.push_back({"the slider " + std::string(app::slider_info(kind).label) + " (" + std::to_string(k) +
                                ") let go at " + std::to_string(static_cast<int>(end)),
                            [kind, end](app::Vexel& v) {
                                app::note_slider_track(v, kind, 100.0f, 200.0f);
                                app::begin_slider_drag(v, kind, 200.0f);
                                app::drag_slider_to(v, end);
                                app::end_slider_drag(v);
                            },
                            kind == app::SliderKind::Volume});
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const bool changed = lands_as_in_the_call(
            project, [&](KeyWindow& w) { w.update(row.press); }, row.ready);
        if (row.changes) {
            EXPECT_TRUE(changed) << "changed nothing";
        }
    }
}

// The edits that landed in the call though they move every later clip or rebuild the video, as their
// buttons and the jobs that end in them make them: the beat chips' cut, a template applied and put in at
// every place, a library item of every kind placed from its finished download, and a screen recording
// put on the timeline once it has stopped. Each is made beside the window and lands as made in the call.
TEST(EditsBeside, TheTemplatesTheBeatsAndTheResultsThatLandedInTheCallLandAsInTheCall) {
    const core::Project project = long_magnetic();
    core::Project beats = project;
    std::vector<double> beat_times;
    for (int i = 0; i < 40; ++i) beat_times.push_back(0.5 + i * 1.5);
    core::set_beat_markers(beats, beat_times);
    struct Row {
        std::string name;
        std::function<void(app::Vexel&)> press;
        const core::Project* on;
    };
    std::vector<Row> rows;
    for (const std::size_t every : {1u, 2u})
        rows.push_back({"the cut to every " + std::to_string(every) + " beats",
                        [every](app::Vexel& v) { app::cut_to_beats_clicked(v, every); }, &beats});
    const std::vector<core::Template> templates = app::all_templates();
    ASSERT_FALSE(templates.empty());
    const std::string key = templates.front().key;
    rows.push_back({"the template applied", [key](app::Vexel& v) { app::apply_template(v, key, {"v"}); }, &project});
    for (const app::TemplatePlace place :
         {app::TemplatePlace::Start, app::TemplatePlace::NearPlayhead, app::TemplatePlace::End})
        rows.push_back({"the template put in at place " + std::to_string(static_cast<int>(place)),
                        [key, place](app::Vexel& v) { app::insert_template(v, key, {"v"}, place); }, &project});
    for (const app::LibraryItemKind kind :
         {app::LibraryItemKind::Music, app::LibraryItemKind::Sound, app::LibraryItemKind::Sticker})
        rows.push_back({"the library item of kind " + std::to_string(static_cast<int>(kind)) + " placed",
                        [kind](app::Vexel& v) {
                            media::MediaInfo info;
                            info.kind = kind == app::LibraryItemKind::Sticker ? 2 : 1;
                            info.duration = kind == app::LibraryItemKind::Sticker ? 0.0 : 30.0;
                            info.has_audio = kind != app::LibraryItemKind::Sticker;
                            info.width = info.height = kind == app::LibraryItemKind::Sticker ? 256 : 0;
                            app::add_imported_media(
                                v, {{"/home/me/Library/item", info, std::nullopt}},
                                {std::nullopt, app::PlacementRequest{"Item", playhead_of(v), kind, 1}});
                        },
                        &project});
    const std::filesystem::path screen = testsupport::make_media(
        "beside-screen.mp4", {"-f", "lavfi", "-i", "testsrc2=s=64x48:r=10:d=1", "-c:v", "mpeg4"});
    const std::filesystem::path voice =
        testsupport::make_media("beside-voice.wav", {"-f", "lavfi", "-i", "sine=d=1:r=48000", "-c:a", "pcm_s16le"});
    rows.push_back({"the screen recording put on the timeline",
                    [screen, voice](app::Vexel& v) {
                        app::RecordingFiles files;
                        files.screen = screen;
                        files.voice = std::pair{voice, 0.0};
                        app::add_recording_to_project(v, files);
                    },
                    &project});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(lands_as_in_the_call(*row.on, [&](KeyWindow& w) { w.update(row.press); })) << "changed nothing";
    }
}

// The jobs' and the imports' results that land on the window and push or look through every clip of a
// track: a voice-over take (over another take, which it shortens, and told so), a voice made from text, the
// song's lyrics, and the selected cut's media replaced. Each is made beside the window and lands as made in
// the call, with the status line it tells.
TEST(EditsBeside, TheTakesTheVoicesTheLyricsAndAReplacedCutLandAsInTheCall) {
    const core::Project project = long_magnetic();
    const std::filesystem::path take =
        testsupport::make_media("beside-take.wav", {"-f", "lavfi", "-i", "sine=d=3:r=48000", "-c:a", "pcm_s16le"});
    struct Row {
        std::string name;
        std::function<void(app::Vexel&)> press;
        std::string told;  // what the status line says once the second has landed
    };
    std::vector<Row> rows;
    rows.push_back({"the voice-over take at the playhead",
                    [take](app::Vexel& v) { ASSERT_TRUE(app::add_voiceover(v, take, playhead_of(v))); },
                    std::string(app::voiceover_shortened_text)});
    rows.push_back({"the voice-over take told what its saving said",
                    [take](app::Vexel& v) {
                        ASSERT_TRUE(app::add_voiceover(v, take, 3.0, 0.0,
                                                       [](app::Vexel& x) { app::set_status_str(x, "Saved so far."); }));
                    },
                    "Saved so far."});
    rows.push_back({"the voice made from text",
                    [take](app::Vexel& v) {
                        ASSERT_TRUE(app::add_narration(v, take, {{"hello", 0.1, 0.4}}, "hello", "voice", 1.0f,
                                                       app::PauseLength::Normal, playhead_of(v),
                                                       [](app::Vexel& x, bool placed) {
                                                           if (placed) app::set_status_str(x, app::voice_added_text);
                                                       }));
                    },
                    std::string(app::voice_added_text)});
    rows.push_back({"the song's lyrics",
                    [](app::Vexel& v) {
                        const double at = playhead_of(v);
                        app::apply_lyric_lines(v, {{"la la la", at, at + 2.0}, {"la la", at + 2.0, at + 4.0}});
                    },
                    "Lyrics added: 2 lines. Undo takes them away."});
    rows.push_back({"the selected cut's media replaced",
                    [](app::Vexel& v) {
                        media::MediaInfo info;
                        info.codec = "h264";
                        info.duration = 10.0;
                        info.fps = 30.0;
                        info.width = 1080;
                        info.height = 1920;
                        info.has_audio = true;
                        app::add_imported_media(v, {{"/home/me/Videos/other.mp4", info, std::nullopt}},
                                                {selection_of(v).selected_clip, std::nullopt});
                    },
                    ""});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(lands_as_in_the_call(project, [&](KeyWindow& w) { w.update(row.press); })) << "changed nothing";
        if (row.told.empty()) continue;
        KeyWindow w(project);
        w.update(row.press);
        w.update(row.press);
        w.t.run_until_parked();
        EXPECT_EQ(status_of(w.vexel()).text, row.told);
    }
}

}  // namespace
}  // namespace edits_beside_test
