// The clip's pop-up menu on headless views: its rows and enable rules by clip kind and selection, the
// short menu and "More…", each row's command run once through the undo wrapper, and the row ids.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/tests/timeline_support.hpp"
#include "app/vexel/clips/clip_menu.hpp"
#include "app/vexel/clips/clipboard.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/timeline/selection.hpp"
#include "app/vexel/timeline/track_menu.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "app/vexel/workspace/menus.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/forms/compound.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/clip_command_state.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/interactive.hpp"

namespace clip_menu_test {
namespace {

using namespace tltest;
using tltest::media;

// Tracks t1 (text), v2 and v1 (video), a1 (audio). On v1: "c1" 0..4 and "c2" 4..8 of a 20 s video
// with sound; on t1 the title "t" 1..3; on a1 the sound "s" 0..5; on v2 the compound clip "k" 0..4.
core::Project fixture() {
    core::Project p = empty_project();
    p.tracks = {track("t1", TrackKind::Text), track("v2", TrackKind::Video), track("v1", TrackKind::Video),
                track("a1", TrackKind::Audio)};
    p.assets.emplace("v", asset("v", AssetKind::Video, 20.0));
    // The sound asset is 30 s long, while the clip "s" made from it takes 5 s.
    p.assets.emplace("m", asset("m", AssetKind::Audio, 30.0));
    // The id joins three things: this asset, the clip "k" that uses it, and the inner timeline
    // stored below under "K1". They have to match for the compound rows to find their contents.
    p.assets.emplace("compound:K1", asset("compound:K1", AssetKind::Video, 4.0, false));
    put(p, media("c1", "v1", 0.0, 4.0));
    put(p, media("c2", "v1", 4.0, 4.0));
    put(p, text("t", "t1", 1.0, 2.0));
    put(p, media("s", "a1", 0.0, 5.0, "m"));
    put(p, media("k", "v2", 0.0, 4.0, "compound:K1"));
    // The inner timeline has its own track and clip ids, apart from the outer ones, and runs 0 to
    // 4 s, the same length as "k".
    core::CompoundTimeline inner;
    inner.name = "Intro";
    inner.tracks = {track("v9", TrackKind::Video)};
    inner.clips = {media("i1", "v9", 0.0, 4.0)};
    core::store_project_compound(p, "K1", inner);
    return p;
}

// Gives a laid-out view that owns its copy of the project, in Advanced mode unless told otherwise,
// so a test gets the full menu by default.
app::TestView view(core::Project p = fixture(), app::EditorMode mode = app::EditorMode::Advanced) {
    app::TestView v = laid_out_view(std::move(p));
    panels_of(v).mode = mode;
    interactive_of(v) = true;
    return v;
}

// The open menu's rows: labels, "-" for separators, "!" before danger rows, "~" before disabled ones.
std::vector<std::string> lines(const app::Vexel& v) {
    std::vector<std::string> out;
    // With no menu open the result is an empty list, where disabled() below needs an open menu.
    if (!timeline_of(v).context_menu) return out;
    for (const app::MenuEntry& e : timeline_of(v).context_menu->entries) {
        // A row without a label is a separator. The danger mark comes before the disabled one, so
        // a disabled danger row would read "!~Delete".
        if (!e.label) out.push_back("-");
        else out.push_back(std::string(e.danger ? "!" : "") + (e.enabled ? "" : "~") + *e.label);
    }
    return out;
}

// The labels of the disabled rows only.
std::vector<std::string> disabled(const app::Vexel& v) {
    // The menu must be open, as the optional is dereferenced unchecked. Labels come out in row
    // order, so the expected lists have to follow the menu from top to bottom.
    std::vector<std::string> out;
    for (const app::MenuEntry& e : timeline_of(v).context_menu->entries)
        if (e.label && !e.enabled) out.push_back(*e.label);
    return out;
}

// Writes the selection state directly: the first id becomes the main clip and the rest follow in
// order, replacing what was there. The list must not be empty, since front() and begin() + 1 need
// an element.
void select(app::Vexel& v, std::vector<std::string> ids) {
    selection_of(v).selected_clip = ids.front();
    selection_of(v).also_selected.assign(ids.begin() + 1, ids.end());
}

// Pins the order of all 24 entries, separators included. Other tests here address rows by index,
// such as 19 for hide or show, 20 for replace and 22 for delete, so a row added or moved shifts
// those too.
TEST(ClipMenu, FullMenuOfAVideoClip) {
    app::TestView v = view();
    // Inside c1, which runs from 0 to 4 s, so both the split and the freeze frame have something
    // to work on.
    playhead_of(v) = 2.0;
    app::open_clip_menu(v, "c1", 300.0f, 200.0f);
    const std::vector<std::string> expected{"Split at playhead",
                                            "-",
                                            "Cut",
                                            "Copy",
                                            "~Paste",
                                            "Duplicate",
                                            "-",
                                            "Copy look",
                                            "~Paste look…",
                                            "-",
                                            "Bleep here",
                                            "Extract audio",
                                            "~Group (move together)",
                                            "Make a compound clip",
                                            "~Open the compound clip",
                                            "~Break the compound clip apart",
                                            "~Unlink / ungroup",
                                            "Freeze frame (2 s)",
                                            "Play backwards",
                                            "Hide this clip (keeps it)",
                                            "Replace with…",
                                            "-",
                                            "!Delete",
                                            "!Ripple delete"};
    EXPECT_EQ(lines(v), expected);
    EXPECT_EQ(timeline_of(v).context_menu->origin, (gui::Point{300.0f, 200.0f}));
    // Nothing was selected before, so the selection comes from opening the menu.
    EXPECT_EQ(selection_of(v).selected_clip, "c1");
    // The key hints are stored in the Mac symbols, the way the row drawer expects them.
    std::vector<std::string> hints;
    for (const auto& e : timeline_of(v).context_menu->entries)
        if (e.label && !e.key_hint.empty()) hints.push_back(e.key_hint);
    // Disabled rows keep their hints: Paste is greyed out here and its key is still listed.
    EXPECT_EQ(hints, (std::vector<std::string>{"S", "⌘X", "⌘C", "⌘V", "⌘D", "⌥⌘C", "⌥⌘V", "B", "⌥G", "⇧E", "⌫", "⇧⌫"}));
    // Entry 20 is "Replace with…". std::get throws if the row carries another kind of action,
    // which fails the test.
    const auto& replace = timeline_of(v).context_menu->entries[20];
    EXPECT_EQ(std::get<app::menu_action::ReplaceWith>(*replace.action).clip_id, "c1");
}

TEST(ClipMenu, EnableRulesByKindSelectionAndPlayhead) {
    // An empty selection means the right press itself selects the clicked clip. The optional
    // change edits the project before the view is made from it.
    struct Case {
        const char* name;
        std::vector<std::string> selection;
        std::string clicked;
        double playhead;
        std::vector<std::string> disabled;
        std::function<void(core::Project&)> change = nullptr;
    };
    // What a title cannot do. Split, Bleep here and "Make a compound clip" are absent from the
    // list, so they stay enabled for it, with the playhead at 2 s inside its 1 to 3 s.
    const std::vector<std::string> not_media{"Paste",
                                             "Copy look",
                                             "Paste look…",
                                             "Extract audio",
                                             "Group (move together)",
                                             "Open the compound clip",
                                             "Break the compound clip apart",
                                             "Unlink / ungroup",
                                             "Freeze frame (2 s)",
                                             "Play backwards",
                                             "Hide this clip (keeps it)",
                                             "Replace with…"};
    // Paste and "Paste look…" appear in each list because every case starts with an empty
    // clipboard and no copied look.
    const Case cases[] = {
        {"title", {}, "t", 2.0, not_media},
        {"sound",
         {},
         "s",
         2.0,
         {"Paste", "Paste look…", "Extract audio", "Group (move together)", "Open the compound clip",
          "Break the compound clip apart", "Unlink / ungroup", "Freeze frame (2 s)"}},
        {"compound",
         {},
         "k",
         2.0,
         {"Paste", "Paste look…", "Extract audio", "Group (move together)", "Make a compound clip",
          "Unlink / ungroup"}},
        // Exactly at the start: no split, but a frame to freeze; exactly at the end: neither.
        {"playhead at the start",
         {},
         "c2",
         4.0,
         {"Split at playhead", "Paste", "Paste look…", "Group (move together)", "Open the compound clip",
          "Break the compound clip apart", "Unlink / ungroup"}},
        {"playhead at the end",
         {},
         "c2",
         8.0,
         {"Split at playhead", "Paste", "Paste look…", "Group (move together)", "Open the compound clip",
          "Break the compound clip apart", "Unlink / ungroup", "Freeze frame (2 s)"}},
        // A right press inside a selection of three keeps it: grouping, not replacing.
        {"three clips",
         {"c1", "c2", "t"},
         "c2",
         2.0,
         {"Paste", "Paste look…", "Open the compound clip", "Break the compound clip apart", "Unlink / ungroup",
          "Replace with…"}},
        {"two with the compound first",
         {"k", "c1"},
         "k",
         2.0,
         {"Paste", "Paste look…", "Make a compound clip", "Open the compound clip", "Break the compound clip apart",
          "Unlink / ungroup", "Replace with…"}},
        // A locked track disables nothing: the commands themselves leave such clips alone and say so.
        {"locked track",
         {},
         "c1",
         2.0,
         {"Paste", "Paste look…", "Group (move together)", "Open the compound clip", "Break the compound clip apart",
          "Unlink / ungroup"},
         [](core::Project& p) { p.track_by_id("v1")->locked = true; }},
        {"muted sound, linked",
         {},
         "c1",
         2.0,
         {"Paste", "Paste look…", "Extract audio", "Group (move together)", "Open the compound clip",
          "Break the compound clip apart"},
         [](core::Project& p) {
             auto* c1 = p.clips.at("c1").get_if<core::MediaClip>();
             // Sound that is already muted turns "Extract audio" off.
             c1->audio_muted = true;
             // The link is what enables "Unlink / ungroup", which is why that row is missing from
             // this case's list.
             c1->link_id = "L";
         }},
    };
    for (const Case& c : cases) {
        core::Project p = fixture();
        if (c.change) c.change(p);
        app::TestView v = view(p);
        // Has to come before the menu opens, because opening looks at whether the clicked clip is
        // part of the selection.
        if (!c.selection.empty()) select(v, c.selection);
        playhead_of(v) = c.playhead;
        app::open_clip_menu(v, c.clicked, 10.0f, 10.0f);
        EXPECT_EQ(disabled(v), c.disabled) << c.name;
        // An empty selection counts as one, since the press selects the clicked clip. Three clips
        // make the label "Delete 3 clips", and one leaves plain "Delete".
        const std::size_t n = std::max<std::size_t>(c.selection.size(), 1);
        EXPECT_EQ(timeline_of(v).context_menu->entries[22].label,
                  n < 2 ? "Delete" : "Delete " + std::to_string(n) + " clips")
            << c.name;
    }
}

// Covers both branches of a right press: "t" lies outside the selection and replaces it, then c2
// lies inside and the selection stays whole and in its order.
TEST(ClipMenu, ClickOutsideTheSelectionSelectsThatClipAlone) {
    app::TestView v = view();
    select(v, {"c1", "c2"});
    app::open_clip_menu(v, "t", 0.0f, 0.0f);
    EXPECT_EQ(app::selected_clip_ids(v), (std::vector<std::string>{"t"}));
    // The first press left "t" alone selected, so the pair is set again.
    select(v, {"c1", "c2"});
    app::open_clip_menu(v, "c2", 0.0f, 0.0f);
    EXPECT_EQ(app::selected_clip_ids(v), (std::vector<std::string>{"c1", "c2"}));
}

TEST(ClipMenu, HideOrShowFollowsEverySelectedMediaClip) {
    core::Project p = fixture();
    // Hiding is stored as a "disabled" flag among the clip's extra values, not as a field of its
    // own.
    p.clips.at("c1").extra().insert("disabled", core::JsonValue(true));
    p.clips.at("c2").extra().insert("disabled", core::JsonValue(true));
    // Reads index 19, the twentieth row, whose label switches between hiding and showing.
    const auto label20 = [](app::Vexel& v) { return *timeline_of(v).context_menu->entries[19].label; };
    app::TestView v = view(p);
    // The sound clip is a media clip and is not hidden, so one visible clip among the three keeps
    // the row on "Hide".
    select(v, {"c1", "c2", "s"});
    app::open_clip_menu(v, "c1", 0.0f, 0.0f);
    EXPECT_EQ(label20(v), "Hide this clip (keeps it)");
    select(v, {"c1", "c2", "t"});  // the title is no media clip: it does not count
    app::open_clip_menu(v, "c1", 0.0f, 0.0f);
    EXPECT_EQ(label20(v), "Show this clip again");
}

// Follows the short menu through "More…" to the full one and back, and checks that switching menus
// is no edit.
TEST(ClipMenu, SimpleModeShortMenuAndMore) {
    app::TestView v = view(fixture(), app::EditorMode::Simple);
    playhead_of(v) = 2.0;
    app::open_clip_menu(v, "c1", 120.0f, 80.0f);
    const std::vector<std::string> short_menu{"Split at playhead", "-", "Cut",     "Copy", "~Paste",
                                              "Duplicate",         "-", "!Delete", "-",    "More…"};
    EXPECT_EQ(lines(v), short_menu);
    // "More…" is the last row. Running it leaves a menu open, unlike the command rows, and swaps
    // in the 24 entries at the same origin.
    app::run_menu_action(v, *timeline_of(v).context_menu->entries.back().action);
    ASSERT_TRUE(timeline_of(v).context_menu);
    EXPECT_EQ(timeline_of(v).context_menu->entries.size(), 24u);
    EXPECT_EQ(timeline_of(v).context_menu->origin, (gui::Point{120.0f, 80.0f}));
    EXPECT_TRUE(history_of(v).undo.empty());
    // Opening again gives the short menu, so "More…" holds for that one opening and does not
    // change the mode.
    app::open_clip_menu(v, "c1", 0.0f, 0.0f);
    EXPECT_EQ(lines(v), short_menu);
    // "More…" with no menu open does nothing.
    timeline_of(v).context_menu.reset();
    app::run_menu_action(v, app::menu_action::More{});
    EXPECT_FALSE(timeline_of(v).context_menu);
}

// Each row's command, chosen from the open menu, changes the project once (one undo entry) or, for
// the rows that are no edit, leaves the history alone and does its own thing.
TEST(ClipMenu, EachRowRunsItsCommandOnceThroughTheUndoWrapper) {
    // The before step runs on the finished view, after the selection is set and before the menu
    // opens, so a row that needs a clipboard or a link is already enabled when the menu is built.
    struct Case {
        std::string row;
        std::vector<std::string> selection;
        std::size_t undo_entries;
        std::function<bool(const app::Vexel&)> done;
        std::function<void(app::Vexel&)> before = nullptr;
    };
    // The id is captured by value because the returned check is called long after this call has
    // ended.
    const auto gone = [](std::string id) {
        return [id](const app::Vexel& v) { return !project_of(v).clips.contains(id); };
    };
    const auto count = [](std::size_t n) {
        return [n](const app::Vexel& v) { return project_of(v).clips.size() == n; };
    };
    // The fixture has 5 clips, so a split, a paste or a duplicate is expected to leave 6.
    const std::size_t n = fixture().clips.size();
    const Case cases[] = {
        {"Split at playhead", {"c1"}, 1, count(n + 1)},
        {"Cut",
         {"c1"},
         1,
         [](const app::Vexel& v) {
             // Cut has to do both halves: take the clip out of the project and leave it on the
             // clipboard.
             return !project_of(v).clips.contains("c1") && clip_commands_of(v).clipboard.clips.size() == 1;
         }},
        {"Copy", {"c1"}, 0, [](const app::Vexel& v) { return clip_commands_of(v).clipboard.clips.size() == 1; }},
        {"Paste", {"c1"}, 1, count(n + 1), [](app::Vexel& v) { (void)app::copy_clips(v); }},
        {"Duplicate", {"c1"}, 1, count(n + 1)},
        {"Delete", {"c1"}, 1, gone("c1")},
        {"Ripple delete",
         {"c1"},
         1,
         [](const app::Vexel& v) {
             // c2 starts at 4 s; removing the 4 s of c1 and closing the gap brings it to 0. Plain
             // Delete is checked for the removal alone.
             return !project_of(v).clips.contains("c1") && start_of(project_of(v), "c2") == 0.0;
         }},
        {"Extract audio", {"c1"}, 1, [](const app::Vexel& v) { return media_of(project_of(v), "c1").audio_muted; }},
        {"Group (move together)",
         {"c1", "c2"},
         1,
         [](const app::Vexel& v) {
             // The first half is needed because two clips without a link would also compare equal.
             return project_of(v).clips.at("c1").link_id() &&
                    project_of(v).clips.at("c1").link_id() == project_of(v).clips.at("c2").link_id();
         }},
        {"Unlink / ungroup",
         {"c1"},
         1,
         [](const app::Vexel& v) { return !project_of(v).clips.at("c2").link_id(); },
         [](app::Vexel& v) {
             // Set straight in the project, which adds no undo entry, so the one expected entry is
             // the unlinking. The check looks at c2 although c1 is the selected clip: the partner
             // has to lose its link as well.
             project_of(v).clips.at("c1").common().link_id = "L";
             project_of(v).clips.at("c2").common().link_id = "L";
         }},
        {"Freeze frame (2 s)", {"c1"}, 1, [](const app::Vexel& v) { return project_of(v).clips.size() > 5; }},
        {"Play backwards", {"c1"}, 1, [](const app::Vexel& v) { return !(project_of(v) == fixture()); }},
        {"Hide this clip (keeps it)",
         {"c1"},
         1,
         [](const app::Vexel& v) { return core::json_flag_on(project_of(v).clips.at("c1").extra(), "disabled"); }},
        {"Bleep here",
         {"c1"},
         1,
         [](const app::Vexel& v) {
             // The word template is required because kv has a deduced type, and without it the <
             // would be read as a comparison.
             return std::ranges::any_of(project_of(v).clips,
                                        [](const auto& kv) { return kv.second.template is<core::BleepClip>(); });
         }},
        {"Break the compound clip apart", {"k"}, 1, gone("k")},
        {"Open the compound clip", {"k"}, 0, [](const app::Vexel& v) { return edit_of(v).open_compounds.size() == 1; }},
        {"Copy look",
         {"c1"},
         0,
         [](const app::Vexel& v) {
             return clip_commands_of(v).copied_look && clip_commands_of(v).copied_look->id() == "c1";
         }},
        {"Paste look…",
         {"c2"},
         0,
         [](const app::Vexel& v) { return clip_commands_of(v).paste_look_open; },
         [](app::Vexel& v) { clip_commands_of(v).copied_look = project_of(v).clips.at("c1"); }},
    };
    for (const Case& c : cases) {
        // A fresh view for each case, so the undo counts start at zero and no clipboard or look
        // carries over.
        app::TestView v = view();
        playhead_of(v) = 2.0;
        select(v, c.selection);
        if (c.before) c.before(v);
        // The press is on the first selected clip, so it falls inside the selection and keeps it;
        // Group needs both clips to stay selected.
        app::open_clip_menu(v, c.selection.front(), 50.0f, 60.0f);
        const auto& entries = timeline_of(v).context_menu->entries;
        // A separator has an empty label, which never equals a string, so it is passed over
        // without a check of its own.
        const auto row = std::ranges::find_if(entries, [&](const app::MenuEntry& e) { return e.label == c.row; });
        ASSERT_NE(row, entries.end()) << c.row;
        // Running the action directly would not notice a greyed-out row, so the enabled state is
        // checked first.
        ASSERT_TRUE(row->enabled) << c.row;
        // Copied out, because the entries belong to the open menu and that menu is gone once the
        // action has run.
        const app::MenuAction action = *row->action;
        app::run_menu_action(v, action);
        EXPECT_FALSE(timeline_of(v).context_menu) << c.row;
        EXPECT_EQ(history_of(v).undo.size(), c.undo_entries) << c.row;
        EXPECT_TRUE(c.done(v)) << c.row;
    }
}

// Copies the title, then opens the track menu at 5.5 s, away from the clip's own start at 1 s, so
// the new start can come only from the place of the press.
TEST(ClipMenu, PasteHereFromTheTrackMenuPastesAtThatTime) {
    app::TestView v = view();
    select(v, {"t"});
    (void)app::copy_clips(v);
    app::open_track_menu(v, x_at(5.5), rows_y + 500.0f);
    const auto& entries = timeline_of(v).context_menu->entries;
    ASSERT_EQ(entries.front().label, "Paste here");
    ASSERT_TRUE(entries.front().enabled);
    app::run_menu_action(v, *entries.front().action);
    // The copy is no edit, so the single entry is the paste.
    EXPECT_EQ(history_of(v).undo.size(), 1u);
    ASSERT_TRUE(selection_of(v).selected_clip);
    EXPECT_NE(*selection_of(v).selected_clip, "t");
    // The time went through a pixel position and back, hence a tolerance instead of an exact
    // match.
    EXPECT_NEAR(start_of(project_of(v), *selection_of(v).selected_clip), 5.5, 1e-6);
}

// Row ids are made from labels, so two labels could end up the same or match an id the window
// already uses. The test first pins how a label is turned into an id, then checks real menus for
// both kinds of clash.
TEST(ClipMenu, RowIdsAreSlugsThatCollideWithNoFixedId) {
    struct Case {
        const char* label;
        const char* id;
    };
    // Letters are lowered and a run of other characters becomes one dash, with none left at the
    // ends: "Unlink / ungroup" turns three characters into a single dash, "(1.5 s)" gives "1-5-s",
    // and the leading tick is dropped.
    const Case cases[] = {
        {"Split at playhead", "menu-split-at-playhead"},    {"Paste look…", "menu-paste-look"},
        {"Unlink / ungroup", "menu-unlink-ungroup"},        {"Close gap (1.5 s)", "menu-close-gap-1-5-s"},
        {"✓ Smooth preview: On", "menu-smooth-preview-on"}, {"Delete 3 clips", "menu-delete-3-clips"}};
    for (const Case& c : cases) EXPECT_EQ(app::menu_row_id(c.label), c.id);

    // The ids the window's own menus and the menu layers use.
    std::set<std::string> fixed{"menu-bar", "menu-burger", "menu-scrim", "menu-list", "menu-layer", "menu-catcher"};
    for (const gui::Menu& m : app::build_app_menus()) {
        std::string name = m.name;
        // The unsigned char parameter matters: std::tolower is undefined for negative values,
        // which a plain char can hold.
        std::ranges::transform(name, name.begin(),
                               [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
        fixed.insert("menu-" + name);
    }
    // Shows that the menu names really went into the set; with an empty list of app menus the
    // clash check below would prove less than it seems.
    ASSERT_TRUE(fixed.contains("menu-file"));
    // The set of seen ids starts empty for each menu, so a label may appear in two different menus
    // but not twice in the same one.
    const auto check = [&](const app::Vexel& v, const char* which) {
        std::set<std::string> seen;
        for (const app::MenuEntry& e : timeline_of(v).context_menu->entries) {
            if (!e.label) continue;
            const std::string id = app::menu_row_id(*e.label);
            EXPECT_FALSE(fixed.contains(id)) << which << ": " << id;
            // insert reports false in second when the id is already there, which catches a
            // duplicate.
            EXPECT_TRUE(seen.insert(id).second) << which << ": " << id;
        }
    };
    app::TestView v = view();
    app::open_clip_menu(v, "c1", 0.0f, 0.0f);
    check(v, "clip menu");
    panels_of(v).mode = app::EditorMode::Simple;
    app::open_clip_menu(v, "c1", 0.0f, 0.0f);
    check(v, "short clip menu");
    // 9 s is past the end of the last fixture clip, which is c2 at 8 s, so the press is on empty
    // track.
    app::open_track_menu(v, x_at(9.0), rows_y + 10.0f);
    check(v, "track menu");
}

}  // namespace
}  // namespace clip_menu_test
