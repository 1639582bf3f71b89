#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/shell/project_files.hpp"
#include "app/shell/store.hpp"
#include "app/tests/main_frame_support.hpp"
#include "app/tests/workspace_support.hpp"
#include "app/vexel/assistant/assistant_state.hpp"
#include "app/vexel/assistant/chat_state.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/export/export.hpp"
#include "app/vexel/inspector/inspector_state.hpp"
#include "app/vexel/look/previews_state.hpp"
#include "app/vexel/project/autosave.hpp"
#include "app/vexel/project/projects.hpp"
#include "app/vexel/shortcuts/actions.hpp"
#include "app/vexel/shortcuts/shortcuts_state.hpp"
#include "app/vexel/stage/stage_state.hpp"
#include "app/vexel/timeline/clip_labels.hpp"
#include "app/vexel/timeline/timeline_geometry.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "app/vexel/workspace/frame.hpp"
#include "app/vexel/workspace/menu_bar_state.hpp"
#include "app/vexel/workspace/workspace_state.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "app/vexel/project/save_state.hpp"
#include "core/forms/settings_docs.hpp"
#include "gui/keys_focus.hpp"
#include "gui/keys_layer.hpp"
#include "gui/tab_focus.hpp"
#include "gui/test_keys.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/home_state.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/project_revision.hpp"

namespace main_frame_editor_test {
namespace {

using namespace frame_test;

// ----- breakpoints -----

TEST(MenuStrip, BreakpointIsByWindowHeight) {
    struct Case {
        float height;
        float work;
    };
    for (const Case& c : {Case{790, 760}, Case{789, 789}, Case{0, -30}, Case{1100, 1070}}) {
        app::MenuBarState menus;
        menus.menu_bar_on = true;
        menus.window_height = c.height;
        EXPECT_FLOAT_EQ(app::work_height_for(menus), c.work) << c.height;
    }

    // In a window: the strip above everything, or the menu button in the top bar and in Home's header.
    for (bool editor : {false, true}) {
        for (float height : {790.f, 789.f}) {
            MainFrame f({1440, height}, editor, project_with_media(), nullptr, /*menu_bar=*/true);
            const bool strip = height >= 790;
            const std::string at = std::to_string(int(height)) + (editor ? " editor" : " home");
            EXPECT_EQ(f.probe("menu-bar"), strip) << at;
            EXPECT_EQ(f.probe("menu-burger"), !strip) << at;
            EXPECT_FLOAT_EQ(frame_of(f.vexel()).work_height, strip ? height - 30 : height) << at;
            if (editor) {
                EXPECT_FLOAT_EQ(f.bounds("top-bar")->top(), strip ? 30 : 0) << at;
            } else if (!strip) {
                EXPECT_LT(f.bounds("menu-burger")->left(), 232) << at;  // in Home's left column
            }
        }
    }
}

TEST(TopBar, CompactsByWidthAndTakesTheFormatGroupInAShortWindow) {
    struct Case {
        float width;
        float height;
        bool find_label;  // "Find a tool" with its label
        bool find_icon;   // the icon form of it
        bool ask_label;
        const char* post;
        bool format_group;
    };
    const Case cases[] = {
        {1600, 1200, true, false, true, "Write post", false}, {1400, 1200, false, true, true, "Post", false},
        {1250, 1200, false, false, true, "Post", false},      {1100, 1200, false, false, false, "Post", false},
        {1600, 1110, true, false, true, "Write post", false},  // work height 1080
        {1600, 1100, true, false, true, "Write post", true},   // work height 1070
    };
    for (const Case& c : cases) {
        MainFrame f({c.width, c.height}, /*editor=*/true, project_with_media(), nullptr, /*menu_bar=*/true);
        const std::string at = std::to_string(int(c.width)) + "x" + std::to_string(int(c.height));
        EXPECT_EQ(f.shows("Find a tool"), c.find_label) << at;
        EXPECT_EQ(f.probe("shortcuts"), c.find_label || c.find_icon) << at;
        EXPECT_EQ(f.shows("Ask"), c.ask_label) << at;
        EXPECT_TRUE(f.probe("topbar-ask")) << at;
        EXPECT_TRUE(f.shows(c.post)) << at;
        EXPECT_EQ(f.probe("format-button"), c.format_group) << at;
        EXPECT_EQ(f.probe("record"), c.format_group) << at;
        for (const char* id : {"back", "project-name", "save-status", "mode-simple", "mode-advanced", "undo", "redo",
                               "posts-open", "export"})
            EXPECT_TRUE(f.probe(id)) << at << " " << id;
        EXPECT_FLOAT_EQ(f.bounds("top-bar")->size.height, 52);
    }
}

TEST(TopBar, AVeryLongProjectNameIsCutBeforeItIsShaped) {
    // A 100,000-character name took seconds to shape on every frame although the label shows a few words.
    MainFrame f({1440, 900}, /*editor=*/true);
    f.update([](app::Vexel& v) { project_of(v).name = std::string(100000, 'n'); });
    std::size_t longest = 0;
    for (const std::string& text : f.texts()) longest = std::max(longest, text.size());
    EXPECT_LE(longest, 1000u);
    EXPECT_TRUE(f.shows(std::string(200, 'n') + "\u2026"));
    EXPECT_EQ(project_of(f.vexel()).name.size(), 100000u);  // only what is drawn is cut
}

TEST(TopBar, ModeSwitchAskDotAndFormatMenu) {
    MainFrame f({1600, 1000}, /*editor=*/true);
    f.update([](app::Vexel& v) { frame_of(v).active_tool = 3; });
    f.click("mode-simple");  // already selected: the tool stays
    EXPECT_EQ(frame_of(f.vexel()).active_tool, std::optional<std::uint8_t>(3));
    f.click("mode-advanced");
    EXPECT_EQ(panels_of(f.vexel()).mode, app::EditorMode::Advanced);
    EXPECT_FALSE(frame_of(f.vexel()).active_tool);

    EXPECT_TRUE(f.probe("topbar-ask-new"));
    f.click("topbar-ask");
    EXPECT_FALSE(f.probe("topbar-ask-new"));
    EXPECT_EQ(frame_of(f.vexel()).right_panel_tab, 1);
    EXPECT_TRUE(fs::exists(f.dir.path / "ask-seen"));  // beside the projects folder: gone after a restart too

    // The format menu drops down from the top bar and a row sets the format as one edit.
    f.click("format-button");
    const auto button = *f.bounds("format-button");
    const auto menu = *f.bounds("format-menu");
    EXPECT_NEAR(menu.top(), button.top() + 38, 0.5);
    EXPECT_NEAR(menu.left() + menu.size.width, button.left() + button.size.width, 0.5);
    f.click("format-16:9");
    EXPECT_EQ(project_of(f.vexel()).settings.aspect, core::FrameFormat::Landscape);
    EXPECT_FALSE(frame_of(f.vexel()).format_menu_open);
    EXPECT_EQ(history_of(f.vexel()).undo.size(), 1u);
    EXPECT_TRUE(f.shows("YouTube video"));
}

// ----- actions -----

TEST(RootActions, EditorKeysWaitWhileTheExportPanelOrATextFieldHoldsThem) {
    MainFrame f({1440, 900}, /*editor=*/true);
    f.update([](app::Vexel& v) { app::edit_with_undo(v, [](core::Project& p) { p.name = "edited"; }); });
    EXPECT_TRUE(f.probe("undo"));

    f.update([](app::Vexel& v) { app::open_export_panel(v); });
    EXPECT_FALSE(f.dispatch(vexel::Undo{}));
    EXPECT_FALSE(f.dispatch(vexel::ToggleBigPreview{}));
    EXPECT_EQ(project_of(f.vexel()).name, "edited");
    EXPECT_FALSE(frame_of(f.vexel()).big_preview);
    EXPECT_TRUE(f.dispatch(vexel::ShowShortcuts{}));  // the application group still answers
    EXPECT_TRUE(shortcuts_of(f.vexel()).help_open);
    // Escape closes the help drawn over the export window first, then the export window (no export runs).
    EXPECT_TRUE(f.dispatch(vexel::Dismiss{}));
    EXPECT_FALSE(shortcuts_of(f.vexel()).help_open);
    EXPECT_TRUE(exporting_of(f.vexel()).panel);
    EXPECT_TRUE(f.dispatch(vexel::Dismiss{}));
    EXPECT_FALSE(exporting_of(f.vexel()).panel);

    EXPECT_TRUE(f.dispatch(vexel::Undo{}));
    EXPECT_NE(project_of(f.vexel()).name, "edited");
    EXPECT_TRUE(f.dispatch(vexel::Undo{}));  // an empty undo list: handled, nothing changes
    EXPECT_TRUE(history_of(f.vexel()).undo.empty());

    // Delete is the text field's while one has the focus: the Ask tab's box here.
    f.click("tab-ask");
    f.update([](app::Vexel& v) {
        assistant_of(v).chat.model_use = app::ChatModelUse::Off;
        frame_of(v).ask_focus_pending = true;
        edit_of(v).selected_gap = app::SelectedGap{"no-track", 1.0, 2.0};
    });
    ASSERT_TRUE(gui::focus_shown(f.window())) << "the Ask box has the focus";
    f.dispatch(vexel::DeleteSelection{});
    EXPECT_TRUE(edit_of(f.vexel()).selected_gap);
    gui::blur(f.window());
    f.dispatch(vexel::DeleteSelection{});
    EXPECT_FALSE(edit_of(f.vexel()).selected_gap);
}

// The rename boxes, drawn on a text field: Enter renames, Escape keeps the name, leaving the field
// renames only a changed, non-blank name; a blank name changes nothing.
TEST(RenameBoxes, TheProjectAndTrackNamesAreTypedInTheirBoxes) {
    MainFrame f({1440, 900}, /*editor=*/true);
    f.update([](app::Vexel& v) { project_of(v).tracks.push_back(core::Track{.id = "tr", .name = "Main"}); });
    const auto rename_project = [&](std::string_view typed, std::string_view key) {
        f.click("project-name");
        f.click("project-rename");
        EXPECT_TRUE(f.probe("rename-project"));
        gui::simulate_typing(f.kit.t, typed);
        if (!key.empty()) {
            ASSERT_TRUE(gui::simulate_keystrokes(f.kit.t, key).has_value());
        }
        f.kit.t.run_until_parked();
    };
    rename_project("Road trip", "enter");
    EXPECT_EQ(project_of(f.vexel()).name, "Road trip");
    EXPECT_FALSE(f.probe("rename-project"));
    rename_project("Other", "escape");
    EXPECT_EQ(project_of(f.vexel()).name, "Road trip");
    rename_project("   ", "enter");
    EXPECT_EQ(project_of(f.vexel()).name, "Road trip");
    EXPECT_FALSE(edit_of(f.vexel()).pending_rename);

    // A track: typed, then a click elsewhere leaves the field and renames it once.
    const std::size_t undo_before = history_of(f.vexel()).undo.size();
    f.update([](app::Vexel& v) { edit_of(v).pending_track_rename = "tr"; });
    EXPECT_TRUE(f.probe("rename-track"));
    gui::simulate_typing(f.kit.t, "Voice");
    f.kit.t.click({1400, 880});  // the timeline's empty end, beside the box
    f.kit.t.run_until_parked();
    EXPECT_EQ(project_of(f.vexel()).track_by_id("tr")->name, "Voice");
    EXPECT_EQ(history_of(f.vexel()).undo.size(), undo_before + 1);
    EXPECT_FALSE(f.probe("rename-track"));
    // The same name again, left by a click: nothing changes, no undo entry.
    f.update([](app::Vexel& v) { edit_of(v).pending_track_rename = "tr"; });
    f.kit.t.click({1400, 880});
    EXPECT_EQ(history_of(f.vexel()).undo.size(), undo_before + 1);
    EXPECT_FALSE(edit_of(f.vexel()).pending_track_rename);
}

TEST(RootActions, EscapeChainAndToggles) {
    MainFrame f({1440, 900}, /*editor=*/true, workspace_test::every_kind_project());
    f.dispatch(vexel::ToggleBigPreview{});
    EXPECT_TRUE(frame_of(f.vexel()).big_preview);
    EXPECT_TRUE(f.probe("top-bar"));
    f.update([](app::Vexel& v) {
        shortcuts_of(v).help_open = true;
        selection_of(v).selected_clip = "video";
    });
    f.dispatch(vexel::Dismiss{});  // the help drawn over full screen first
    EXPECT_FALSE(shortcuts_of(f.vexel()).help_open);
    EXPECT_TRUE(frame_of(f.vexel()).big_preview);
    f.dispatch(vexel::Dismiss{});  // then full screen
    EXPECT_FALSE(frame_of(f.vexel()).big_preview);
    f.dispatch(vexel::Dismiss{});  // then the selection
    EXPECT_FALSE(selection_of(f.vexel()).selected_clip);

    // The open tool's unfolded "More…" choices fold first and keep the selection; a title panel's
    // Motion list closes and keeps its title selected; then the selection goes.
    f.update([](app::Vexel& v) {
        selection_of(v).selected_clip = "video";
        frame_of(v).active_tool = 3;  // Speed
        inspector_of(v).show_all_filters = true;
        previews_of(v).hovered_transition = {1, 0};
    });
    f.dispatch(vexel::Dismiss{});
    EXPECT_FALSE(inspector_of(f.vexel()).show_all_filters);
    EXPECT_EQ(previews_of(f.vexel()).hovered_transition.kind, 255);
    EXPECT_EQ(selection_of(f.vexel()).selected_clip, "video");
    f.update([](app::Vexel& v) {
        selection_of(v).selected_clip = "title";
        workspace_of(v).title_more_open = true;
        workspace_of(v).motion_popup_open = true;
    });
    f.dispatch(vexel::Dismiss{});
    EXPECT_FALSE(workspace_of(f.vexel()).motion_popup_open);
    EXPECT_EQ(selection_of(f.vexel()).selected_clip, "title");
    f.dispatch(vexel::Dismiss{});
    EXPECT_FALSE(selection_of(f.vexel()).selected_clip);

    f.dispatch(vexel::ToggleLoop{});
    EXPECT_EQ(status_of(f.vexel()).text, "Loop on: playback repeats (the In–Out part, if marked).");
    f.dispatch(vexel::ToggleLoop{});
    EXPECT_EQ(status_of(f.vexel()).text, "Loop off.");
    f.update([](app::Vexel& v) { app::dismiss_status(v); });
    f.dispatch(vexel::ClearInOut{});  // nothing marked: no status
    EXPECT_TRUE(status_of(f.vexel()).text.empty());

    f.dispatch(vexel::GoHome{});
    EXPECT_FALSE(home_of(f.vexel()).editor_open);
    EXPECT_FALSE(f.dispatch(vexel::ToggleBigPreview{}));  // no editor keys on Home
    f.dispatch(vexel::NewProject{});
    EXPECT_TRUE(home_of(f.vexel()).editor_open);
    EXPECT_TRUE(project_of(f.vexel()).extra.contains("formatUndecided"));
}

// A notice hides the editor behind it from the pointer, but only its buttons are stops of the keys:
// a stop that a press reaches and that does nothing would be a dead control in the walk.
TEST(StatusNotice, TakesItsOwnClicksAndOnlyItsButtonsAreStops) {
    MainFrame f({1440, 900}, /*editor=*/true, workspace_test::every_kind_project());
    f.update([](app::Vexel& v) {
        selection_of(v).selected_clip = "video";
        app::set_status(v, "Couldn't show the folder: no file manager.");
    });
    const std::optional<gui::Bounds> holder = f.bounds("notice-holder");
    ASSERT_TRUE(holder);
    std::vector<std::string> in_notice;
    for (const gui::TabStop& s : gui::tab_stops(f.window()).stops)
        if (s.key.find("#notice-holder") != std::string::npos) in_notice.push_back(s.id.empty() ? s.key : s.id);
    EXPECT_EQ(in_notice, std::vector<std::string>{"notice-close"});

    f.kit.t.click(holder->center());  // on the notice's words, over the stage
    EXPECT_EQ(selection_of(f.vexel()).selected_clip, std::optional<std::string>("video"));
    EXPECT_EQ(status_of(f.vexel()).text, "Couldn't show the folder: no file manager.");
}

TEST(Readers, InOutAndSelection) {
    MainFrame f({800, 800}, /*editor=*/true);
    f.update([](app::Vexel& v) {
        project_of(v).extra.set("markIn", core::JsonValue("3"));
        project_of(v).extra.set("markOut", core::JsonValue(std::uint64_t{7}));
        selection_of(v).selected_clip = "a";
        selection_of(v).also_selected = {"b"};
    });
    EXPECT_FALSE(app::mark_in(f.vexel()));
    EXPECT_EQ(app::mark_out(f.vexel()), 7.0);
    EXPECT_TRUE(app::is_clip_selected(f.vexel(), "a"));
    EXPECT_TRUE(app::is_clip_selected(f.vexel(), "b"));
    EXPECT_FALSE(app::is_clip_selected(f.vexel(), "c"));
    EXPECT_TRUE(frame_of(f.vexel()).selection_changed);
    EXPECT_EQ(frame_of(f.vexel()).selection_seen, std::optional<std::string>("a"));
}

// ----- autosave as the window shows it, with the real store -----

struct AutosaveWindow : ::testing::Test {
    MainFrame f{{1600, 1200}, /*editor=*/true};
    fs::path stored() { return f.store_dir / (project_of(f.vexel()).id + ".json"); }
    std::string stored_name() {
        auto text = core::read_file_bytes(stored());
        return text ? core::project_from_json(*text).value_or(core::Project{}).name : std::string("<none>");
    }
    void edit(std::string name) {
        f.update([&](app::Vexel& v) {
            project_of(v).name = name;
            ++project_revision_of(v);
        });
    }
    std::string label() {
        for (const auto& s : f.texts())
            if (s.starts_with("Sav") || s.starts_with("All") || s.starts_with("⚠")) return s;
        return {};
    }
};

TEST_F(AutosaveWindow, TwoQuickEditsGiveOneWrite) {
    EXPECT_EQ(label(), "All changes saved ✓");
    edit("one");
    EXPECT_EQ(label(), "Saving…");
    f.wait(300ms);
    edit("two");
    f.wait(299ms);
    EXPECT_FALSE(fs::exists(stored()));
    f.wait(1ms);
    EXPECT_EQ(stored_name(), "two");  // one write took both edits
    // The second edit came while the write was pending, so one more autosave follows it.
    EXPECT_EQ(label(), "Saving…");
    f.wait(600ms);
    EXPECT_EQ(label(), "Saved 09:05 ✓");
    const auto written = fs::last_write_time(stored());
    f.wait(2s);
    EXPECT_EQ(fs::last_write_time(stored()), written);  // nothing changed since: no further write
}

TEST_F(AutosaveWindow, AnEmptyProjectIsNeverWritten) {
    f.click("back");
    f.click("start-blank");
    f.click("fmt-youtube");
    f.update([](app::Vexel& v) { ++project_revision_of(v); });
    f.wait(2s);
    EXPECT_TRUE(fs::is_empty(f.store_dir));
    EXPECT_EQ(save_of(f.vexel()).saved_revision, project_revision_of(f.vexel()));
    EXPECT_EQ(label(), "All changes saved ✓");
}

TEST_F(AutosaveWindow, AFailedSaveIsReportedOnceOffersRetryAndHomeWritesTheNewerState) {
    // The store cannot take the file: its temporary name is taken by a folder.
    const fs::path blocker = app::store_temp_path(store_of(f.vexel()), project_of(f.vexel()).id);
    fs::create_directory(blocker);
    edit("first");
    f.wait(600ms);
    EXPECT_EQ(label(), "⚠ Couldn't save · Retry");
    EXPECT_EQ(status_of(f.vexel()).text, app::autosave_failed_text);
    EXPECT_TRUE(f.probe("notice"));
    f.click("notice-close");
    edit("second");
    f.wait(600ms);
    EXPECT_TRUE(status_of(f.vexel()).text.empty());  // once per run of failures
    EXPECT_EQ(label(), "⚠ Couldn't save · Retry");

    f.click("save-status");  // the retry, failing again
    EXPECT_EQ(status_of(f.vexel()).text, "Couldn't save the draft. Check there is space on the disk.");

    fs::remove(blocker);
    f.click("back");
    EXPECT_EQ(stored_name(), "second");
    EXPECT_FALSE(save_of(f.vexel()).save_failed);
}

}  // namespace
}  // namespace main_frame_editor_test

namespace main_frame_follow_test {

// Every render keeps the timeline's view: a seek far away brings the playhead into sight, and a
// project adopted into the window opens fitted from its start rather than where the last one was
// scrolled to.
TEST(TimelineView, EachRenderKeepsThePlayheadInSightAndANewProjectOpensFitted) {
    core::Project long_one = frame_test::project_with_media();
    ASSERT_FALSE(long_one.tracks.empty());
    long_one.assets.at("clipA").kind = core::AssetKind::Audio;
    long_one.assets.at("clipA").duration = 60.0;
    core::Track sound;
    sound.id = "sound";
    sound.kind = core::TrackKind::Audio;
    long_one.tracks.push_back(sound);
    core::MediaClip clip;
    clip.id = "long";
    clip.track_id = "sound";
    clip.asset_id = "clipA";
    clip.duration = 60.0;
    long_one.clips.emplace("long", core::Clip(clip));
    frame_test::MainFrame f({1600, 1000}, /*editor=*/true, long_one);
    f.update([](app::Vexel& v) { timeline_of(v).timeline_zoom = 400.0f; });
    f.update([](app::Vexel& v) { (void)app::seek_to(v, 30.0); });
    ASSERT_NEAR(playhead_of(f.vexel()), 30.0, 1e-9);
    const auto& tl = timeline_of(f.vexel());
    const float view = app::timeline_geometry(f.vexel()).view_width;
    ASSERT_GT(view, 100.0f);
    EXPECT_NEAR(30.0f * 400.0f - tl.timeline_scroll_x, 0.2f * view, 1.0f) << "the seek's playhead lands a fifth in";

    f.update([](app::Vexel& v) { app::adopt_project(v, frame_test::project_with_media()); });
    EXPECT_EQ(timeline_of(f.vexel()).timeline_scroll_x, 0.0f);
    EXPECT_FALSE(timeline_of(f.vexel()).pending_fit);
    EXPECT_LT(timeline_of(f.vexel()).timeline_zoom, 400.0f) << "the new project is fitted";
}

// A timeline scrolled by whole pixels (as it follows the playhead) moves what the lanes and the
// ruler painted instead of painting it again: only what came into view, the pictures the edges cut
// and what stands over them (the playhead) are painted, and the window still equals one painted
// whole; a scroll by part of a pixel is painted as before.
TEST(TimelineView, ScrollingByWholePixelsMovesWhatTheLanesPainted) {
    core::Project p = frame_test::project_with_song();
    p.assets.at("vid").duration = 60.0;
    std::get<core::MediaClip>(p.clips.at("c1").variant()).duration = 60.0;
    frame_test::MainFrame f({1600, 1000}, /*editor=*/true, p);
    gui::Window& w = f.window();
    f.update([](app::Vexel& v) {
        timeline_of(v).timeline_zoom = 100.0f;
        // Pictures on the filmstrip, as the thumbnail thread would make them.
        std::vector<uint8_t> px(32 * 18 * 4);
        for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(i % 4 == 3 ? 255 : (i * 37) % 251);
        timeline_of(v).thumbnails.insert_or_assign("vid", gui::Image::from_bgra({32, 18, px}));
        for (int k = 0; k < 48; ++k) {
            for (size_t i = 0; i < px.size(); i += 4) px[i] = static_cast<uint8_t>(k * 5 + i % 97);
            timeline_of(v).thumbnails.insert_or_assign("strip:vid:" + std::to_string(k),
                                                       gui::Image::from_bgra({32, 18, px}));
        }
    });
    f.update([](app::Vexel& v) { (void)app::seek_to(v, 20.0); });
    f.update([](app::Vexel& v) { timeline_of(v).timeline_scroll_x = std::round(timeline_of(v).timeline_scroll_x); });
    const auto painted_whole = [&] { return w.snapshot().bytes == w.snapshot_painted_whole().bytes; };
    const auto device = [](const gui::Bounds& b, float inset_bottom = 0) {
        return gui::PixelBox{static_cast<int32_t>(b.left()), static_cast<int32_t>(b.top()),
                             static_cast<int32_t>(b.right()), static_cast<int32_t>(b.bottom() - inset_bottom)};
    };
    ASSERT_TRUE(f.probe("filmstrip-c1"));
    ASSERT_TRUE(f.bounds("tl-lane-0") && f.bounds("tl-ruler") && f.bounds("timeline"));
    const gui::PixelBox body = device(*f.bounds("timeline"));
    for (int step = 0; step < 6; ++step) {
        f.update([](app::Vexel& v) { timeline_of(v).timeline_scroll_x += 3.0f; });
        ASSERT_TRUE(painted_whole()) << "step " << step;
        // The boxes whose pixels moved are listed as they are; the rest is what was painted.
        std::vector<gui::PixelBox> moved;
        for (int lane = 0; f.bounds("tl-lane-" + std::to_string(lane)); ++lane)
            moved.push_back(device(*f.bounds("tl-lane-" + std::to_string(lane))));
        moved.push_back(device(*f.bounds("tl-ruler"), 1));
        const auto& damage = w.surface().last_damage();
        // The video lane and the ruler; the other lanes hold nothing in view here, so nothing moves.
        EXPECT_EQ(std::ranges::count_if(
                      moved, [&](const gui::PixelBox& m) { return std::ranges::find(damage, m) != damage.end(); }),
                  2)
            << "the video lane and the ruler moved, step " << step;
        int64_t painted = 0;
        for (const gui::PixelBox& d : damage)
            if (std::ranges::find(moved, d) == moved.end()) painted += d.intersect(body).area();
        EXPECT_LT(painted, body.area() / 5) << "step " << step;
    }
    f.update([](app::Vexel& v) { timeline_of(v).timeline_scroll_x += 0.5f; });
    EXPECT_TRUE(painted_whole());
}

}  // namespace main_frame_follow_test

namespace main_frame_timeline_redraw_test {

bool meets(const std::vector<gui::PixelBox>& damage, const gui::Bounds& b) {
    const gui::PixelBox box{static_cast<int32_t>(b.left()), static_cast<int32_t>(b.top()),
                            static_cast<int32_t>(b.right()), static_cast<int32_t>(b.bottom())};
    return std::ranges::any_of(damage, [&](const gui::PixelBox& d) { return d.meets(box); });
}

// The timeline asks for another render only when what it shows changed (a new size, a pending fit),
// and an unchanged timeline is not painted again when the rest of the window is; a pending fit is
// made for the size the timeline is laid out at in that frame, even when the window changed size in
// the same turn.
TEST(TimelineView, RedrawsOnlyWhenWhatItShowsChanged) {
    frame_test::MainFrame f({1600, 1000}, /*editor=*/false, frame_test::project_with_song());
    gui::Window& w = f.window();
    int frames = 0;
    const gui::Subscription counting = f.kit.t.app().on_frame_presented([&](gui::WindowHandle) { ++frames; });
    const auto fitted = [&] { return app::fit_pixels_per_second(f.vexel()); };
    const auto laid_out = [&] {
        const auto body = f.bounds("timeline");
        return body && timeline_of(f.vexel()).bounds.size == body->size &&
               timeline_of(f.vexel()).bounds.origin == body->origin;
    };
    const auto painted_whole = [&] { return w.snapshot().bytes == w.snapshot_painted_whole().bytes; };
    const auto timeline_painted = [&] { return meets(w.surface().last_damage(), *f.bounds("tl-panel")); };

    // The first layout, with a fit pending: fitted to the width it was laid out at, the clips shown.
    f.update([](app::Vexel& v) {
        home_of(v).editor_open = true;
        timeline_of(v).pending_fit = true;
    });
    ASSERT_TRUE(laid_out());
    EXPECT_FALSE(timeline_of(f.vexel()).pending_fit);
    EXPECT_FLOAT_EQ(timeline_of(f.vexel()).timeline_zoom, fitted());
    ASSERT_TRUE(f.bounds("clip-c1") && f.bounds("clip-m1"));
    EXPECT_FLOAT_EQ(f.bounds("clip-c1")->origin.x, app::timeline_geometry(f.vexel()).window_x(0.0));
    EXPECT_TRUE(painted_whole());

    // Zoomed in so far that a scroll bar shows, whose length is the lanes' width.
    f.update([](app::Vexel& v) { timeline_of(v).timeline_zoom = 400.0f; });
    const auto scroll_track_fits = [&] {
        const auto track = f.bounds("tl-hscroll");
        return track && track->size.width == app::timeline_geometry(f.vexel()).view_width;
    };
    ASSERT_TRUE(scroll_track_fits());

    // Something else in the window changes: one render, and the timeline's pixels are left alone.
    frames = 0;
    f.update([](app::Vexel& v) { project_of(v).name = "Trip to the sea"; });
    EXPECT_EQ(frames, 1);
    EXPECT_FALSE(timeline_painted());
    EXPECT_TRUE(painted_whole());

    // A new size: the timeline's geometry follows it, the zoom stays (no fit was asked for).
    f.kit.t.inject(gui::WindowResized{{1300, 900}});
    EXPECT_TRUE(laid_out());
    EXPECT_TRUE(scroll_track_fits());
    EXPECT_FLOAT_EQ(timeline_of(f.vexel()).timeline_zoom, 400.0f);
    EXPECT_TRUE(painted_whole());

    // A new revision of the project: painted again, the bar where the clip now starts.
    f.update([](app::Vexel& v) {
        std::get<core::MediaClip>(project_of(v).clips.at("c1").variant()).start = 1.0;
        ++project_revision_of(v);
    });
    EXPECT_TRUE(timeline_painted());
    EXPECT_FLOAT_EQ(f.bounds("clip-c1")->origin.x, app::timeline_geometry(f.vexel()).window_x(1.0));

    // A pending fit: made at the next layout, once, and shown by that frame (built again before it
    // is painted), not by one more.
    frames = 0;
    f.update([](app::Vexel& v) { timeline_of(v).pending_fit = true; });
    EXPECT_EQ(frames, 1);
    EXPECT_FALSE(timeline_of(f.vexel()).pending_fit);
    EXPECT_FLOAT_EQ(timeline_of(f.vexel()).timeline_zoom, fitted());
    EXPECT_TRUE(timeline_painted());
    EXPECT_TRUE(scroll_track_fits());
    EXPECT_TRUE(painted_whole());

    // A fit asked for in the turn the window changes size is made for the new size.
    f.update([](app::Vexel& v) { timeline_of(v).timeline_zoom = 400.0f; });
    w.handle_input(gui::WindowResized{{1000, 800}});
    f.update([](app::Vexel& v) { timeline_of(v).pending_fit = true; });
    EXPECT_TRUE(laid_out());
    EXPECT_FALSE(timeline_of(f.vexel()).pending_fit);
    EXPECT_FLOAT_EQ(timeline_of(f.vexel()).timeline_zoom, fitted());
    EXPECT_TRUE(painted_whole());

    // Idle again: a render for something else, no further one.
    frames = 0;
    f.update([](app::Vexel& v) { project_of(v).name = "Trip"; });
    EXPECT_EQ(frames, 1);
    EXPECT_FALSE(timeline_painted());
}

// A new window size is shown in one frame: the stage is measured as the frame is laid out, so the
// preview box that frame shows already has the stage's new size.
TEST(StageView, ANewWindowSizeIsShownInOneFrameAtTheStagesNewSize) {
    frame_test::MainFrame f({1600, 1000}, /*editor=*/false, frame_test::project_with_song());
    f.update([](app::Vexel& v) { home_of(v).editor_open = true; });
    std::vector<gui::Bounds> shown;  // the preview box of each frame presented
    const gui::Subscription counting = f.kit.t.app().on_frame_presented([&](gui::WindowHandle) {
        if (const auto box = f.window().bounds_of("preview")) shown.push_back(*box);
    });
    for (const gui::Size size : {gui::Size{1300, 900}, gui::Size{1000, 640}}) {
        SCOPED_TRACE(size.width);
        shown.clear();
        f.kit.t.inject(gui::WindowResized{size});
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.size(), 1u) << "a frame was shown at the stage's old size first";
        EXPECT_EQ(shown.front(), shown.back());
    }
}

// The pointer over the picture shows the selected clip's handles: coming or going over it asks for a
// frame only when the handles come or go with it, and not when nothing is selected (the pointer
// resting there as a project opens).
TEST(StageView, ThePointerOverThePictureDrawsAFrameOnlyWhenTheHandlesFollowIt) {
    struct Case {
        const char* selected;
        bool handles;
    };
    for (const Case c : {Case{nullptr, false}, Case{"c1", true}}) {
        SCOPED_TRACE(c.selected ? c.selected : "nothing selected");
        frame_test::MainFrame f({1440, 900}, /*editor=*/true, frame_test::project_with_song());
        f.update([&](app::Vexel& v) {
            selection_of(v).selected_clip = c.selected ? std::optional<std::string>(c.selected) : std::nullopt;
        });
        const gui::Point over = f.centre("preview");
        std::size_t presented = 0;
        const gui::Subscription counting = f.kit.t.app().on_frame_presented([&](gui::WindowHandle) { ++presented; });
        f.kit.t.inject(gui::MouseMoveEvent{over});
        ASSERT_TRUE(stage_of(f.vexel()).pointer_over_stage);
        EXPECT_EQ(presented, c.handles ? 1u : 0u);
        EXPECT_EQ(f.probe("canvas-selection"), c.handles);
        presented = 0;
        f.kit.t.inject(gui::MouseMoveEvent{{over.x, 2}});
        ASSERT_FALSE(stage_of(f.vexel()).pointer_over_stage);
        EXPECT_EQ(presented, c.handles ? 1u : 0u);
        EXPECT_FALSE(f.probe("canvas-selection"));
    }
}

}  // namespace main_frame_timeline_redraw_test
