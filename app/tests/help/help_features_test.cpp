// The help overlay's catalogue and search headless: the seven groups and their 113 cards, the cards
// with a "Show me →", the slugs, the search by words in any order; and where each "Show me →"
// target goes, with and without an open project.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/tests/shell_support.hpp"
#include "app/vexel/export/export_state.hpp"
#include "app/vexel/help/help_features.hpp"
#include "app/vexel/help/show_me.hpp"
#include "app/vexel/library/drawer_state.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/shortcuts/shortcuts_state.hpp"
#include "app/vexel/templates/templates_state.hpp"
#include "app/vexel/workspace/workspace_state.hpp"
#include "gui/test_app.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/home_state.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/vexel/view/open_project.hpp"
#include "gui/app.hpp"
#include "app/tests/view_entity.hpp"

namespace help_features_test {
namespace {

using Names = std::vector<std::string_view>;

// Checks the help catalogue as plain data and then the jumps its cards offer. The first tests need
// no app: they read the groups, the slugs and the names a search returns, and hold them against
// fixed tables, so a card that is added, moved or renamed has to be entered here too. The ShowMe
// tests build a view, call show_me with the target number a card carries, and read where the view
// ended up. Those numbers link the halves: the catalogue table says which card has which target,
// the later tables what the target does.
TEST(HelpFeatures, SevenGroupsHold113CardsAnd34ShowMeTargets) {
    // A vector and not a map, so the order of the groups is checked along with their sizes. The
    // sizes add up to the 113 cards: 8 + 69 + 3 + 5 + 3 + 23 + 2.
    std::vector<std::pair<std::string_view, std::size_t>> groups;
    std::set<std::string> slugs;
    std::map<std::string_view, int> targets;
    for (const app::FeatureGroup& g : app::feature_groups()) {
        groups.emplace_back(g.name, g.features.size());
        for (const app::HelpFeature& f : g.features) {
            EXPECT_FALSE(f.place.empty()) << f.name;
            EXPECT_FALSE(f.description.empty()) << f.name;
            // Keys are stored as symbols; the cards turn them into words.
            EXPECT_EQ(std::string(f.place).find("Ctrl"), std::string::npos) << f.name;
            // insert gives false for a slug that is already there. Two names that differ only in
            // punctuation or ASCII case would meet here, and the message names the second of them.
            EXPECT_TRUE(slugs.insert(app::feature_slug(f.name)).second) << f.name;
            // Target 0 is a real one, used by "Project files", so a card without a link is told
            // apart by no_show_me and not by zero.
            if (f.show_me != app::no_show_me) targets[f.name] = f.show_me;
        }
    }
    EXPECT_EQ(groups, (std::vector<std::pair<std::string_view, std::size_t>>{{"Start", 8},
                                                                             {"Add and arrange", 69},
                                                                             {"On the preview", 3},
                                                                             {"Words and captions", 5},
                                                                             {"Text", 3},
                                                                             {"Look and sound", 23},
                                                                             {"Share", 2}}));
    EXPECT_EQ(slugs.size(), 113u);
    // Keyed by card name, so the order of the rows is free. Several cards may share a target, as
    // the caption cards do with 2.
    const std::map<std::string_view, int> expected{{"Make a Short from a video", 15},
                                                   {"Templates", 10},
                                                   {"Preview a template", 10},
                                                   {"Add a template inside a video", 1},
                                                   {"Blank project and formats", 14},
                                                   {"Record your screen", 1},
                                                   {"Simple and Advanced", 8},
                                                   {"Add videos, photos and music", 1},
                                                   {"Put clips on the timeline", 1},
                                                   {"Picture in picture", 1},
                                                   {"Free music", 5},
                                                   {"Sound effects", 5},
                                                   {"Stickers", 6},
                                                   {"In and Out points", 9},
                                                   {"Project files", 0},
                                                   {"Word-by-word captions", 2},
                                                   {"More templates, styles and stickers", 10},
                                                   {"Automatic captions", 2},
                                                   {"Edit by words", 4},
                                                   {"Remove pauses", 4},
                                                   {"Remove filler words", 4},
                                                   {"Save captions as .srt", 2},
                                                   {"Titles", 3},
                                                   {"Text styles", 3},
                                                   {"Brand kit", 11},
                                                   {"Keyframes", 8},
                                                   {"Export", 9},
                                                   {"Projects save themselves", 0},
                                                   {"Infographics", 7},
                                                   {"Transition length", 13},
                                                   {"Transition direction", 13},
                                                   {"Zoom in slowly, or on a spot", 12},
                                                   {"Transitions", 13},
                                                   {"Soft, Normal or Bold transitions", 13}};
    EXPECT_EQ(targets, expected);
}

// A run of other characters becomes a single dash: ": " in the podcast name and " ." before "srt"
// each give one. A run at the end gives none, so "Shorts)" ends in "shorts". Only ASCII letters
// are lowered, which is why the capital É keeps its case.
TEST(HelpFeatures, SlugsKeepLettersAndDigitsAndJoinTheRestWithOneDash) {
    const std::vector<std::pair<std::string_view, std::string_view>> cases{
        {"Make a Short from a video", "make-a-short-from-a-video"},
        {"Best moments (long video into Shorts)", "best-moments-long-video-into-shorts"},
        {"Podcast: edit videos from 2+ cameras", "podcast-edit-videos-from-2-cameras"},
        {"Save captions as .srt", "save-captions-as-srt"},
        {"Fit, Fill and rotate", "fit-fill-and-rotate"},
        {"Caf\u00c9 \u00e9t\u00e9", "caf\u00c9-\u00e9t\u00e9"},  // other letters stay as they are
    };
    for (const auto& [name, slug] : cases) EXPECT_EQ(app::feature_slug(name), slug) << name;
}

TEST(HelpFeatures, SearchFindsCardsHoldingEveryWordInAnyOrder) {
    // An empty search returns the whole catalogue in its own order. The list is kept as the
    // reference for the blank search and for the order check at the end.
    const Names all = app::search_features("");
    EXPECT_EQ(all.size(), 113u);
    EXPECT_EQ(app::search_features("   \t "), all);
    EXPECT_EQ(app::search_features("MUSIC"), app::search_features("music"));
    // Both words, anywhere and in any order.
    const Names both = app::search_features("music free");
    // Case, extra spaces and the order of the words make no difference, so both searches must give
    // the same list and not just the same cards.
    EXPECT_EQ(both, app::search_features("  FREE   music "));
    EXPECT_NE(std::find(both.begin(), both.end(), "Free music"), both.end());
    for (std::string_view name : both) {
        // Each hit of the two-word search must also be a hit for either word alone. Together with
        // the smaller count checked after the loop, this shows that a second word narrows the
        // result and never widens it.
        const Names music = app::search_features("music"), free = app::search_features("free");
        EXPECT_NE(std::find(music.begin(), music.end(), name), music.end());
        EXPECT_NE(std::find(free.begin(), free.end(), name), free.end());
    }
    EXPECT_LT(both.size(), app::search_features("music").size());
    // The search reads the stored key symbols, not the words the cards show.
    EXPECT_TRUE(app::search_features("ctrl").empty());
    // The stored shortcut is matched as a word of the search, so typing the symbol and the letter
    // finds the card.
    const Names go_to = app::search_features("\u2318J");
    EXPECT_NE(std::find(go_to.begin(), go_to.end(), "Go to a time"), go_to.end());
    EXPECT_TRUE(app::search_features("zebra").empty());
    // Catalogue order is kept.
    const Names captions = app::search_features("captions");
    // Turns each hit into its position in the full list. Positions that rise show that the search
    // filters the catalogue without sorting it by how well a card matches.
    std::vector<std::size_t> at;
    for (std::string_view name : captions)
        at.push_back(static_cast<std::size_t>(std::find(all.begin(), all.end(), name) - all.begin()));
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end()));
}

// Where each target goes: the page of the side panel, the mode, the panels and Home's windows.
struct Place {
    // The defaults describe Home with nothing open, so a table row below names just the fields
    // that differ. Designated initialisers have to follow the order of declaration.
    bool editor_open = false;
    std::string panel;
    bool drawer_open = false;
    bool advanced = false;
    bool export_panel = false;
    bool gallery = false;
    bool brand_kit = false;
    bool notice = false;
    // Compares each member, so a new one joins the comparison by itself. It still has to be added
    // to the printing below and to the list that show() fills.
    friend bool operator==(const Place&, const Place&) = default;
};

// gtest finds this operator through the type's namespace and prints both places when they differ.
// Without it a failure would show raw bytes.
std::ostream& operator<<(std::ostream& os, const Place& p) {
    return os << "{editor " << p.editor_open << ", panel " << p.panel << ", drawer " << p.drawer_open << ", advanced "
              << p.advanced << ", export " << p.export_panel << ", gallery " << p.gallery << ", brand " << p.brand_kit
              << ", notice " << p.notice << "}";
}

// Holds one view with a new project for the whole test. The project exists even when show() is
// asked for the case without one: what decides that is the editor_open flag, not the project.
struct ShowMe : ::testing::Test {
    shell_test::TempDir dir;
    gui::TestApp test_app;
    gui::Entity<app::Vexel> view;
    ShowMe() {
        app::VexelFakes f;
        f.store_dir = dir.path / "Projects";
        view = app::new_test_vexel(test_app.app(), core::new_project("Trip"), std::move(f));
    }
    // Puts the view in a known state, jumps, and reads the place within the same update, before
    // any pending work runs. The page starts as "voice" with the drawer shut, so "voice" in a
    // result means the target left the side panel alone.
    Place show(std::uint8_t target, bool with_project) {
        Place p;
        vexeltest::update_view(test_app.app(), view, [&](app::Vexel& v, gui::Context<app::Vexel>&) {
            home_of(v).editor_open = with_project;
            shortcuts_of(v).help_open = true;
            panels_of(v).panel = "voice";
            workspace_of(v).drawer_open = false;
            // Clears the notice of an earlier call, which would otherwise be taken for one from
            // this target.
            status_of(v).text.clear();
            app::show_me(v, target);
            EXPECT_FALSE(shortcuts_of(v).help_open) << int(target);
            // Filled by position, so the order here must match the members of Place; most of them
            // are bool, and a swap would compile.
            p = {home_of(v).editor_open,
                 panels_of(v).panel,
                 workspace_of(v).drawer_open,
                 panels_of(v).mode == app::EditorMode::Advanced,
                 exporting_of(v).panel.has_value(),
                 templates_of(v).gallery_open,
                 frame_of(v).brand_kit_open,
                 status_of(v).text == "Open a project first (or start a new one), then use Show me again."};
            // Back to a plain editor for the next case.
            panels_of(v).mode = app::EditorMode::Simple;
            // These are cleared after the reading, while the editor flag, the page and the drawer
            // are set at the start of the next call. Anything left open here would show up in the
            // next row.
            exporting_of(v).panel.reset();
            templates_of(v).gallery_open = false;
            frame_of(v).brand_kit_open = false;
        });
        // Lets work that the jump started finish before the next target is tried.
        test_app.run_until_parked();
        return p;
    }
};

TEST_F(ShowMe, EveryTargetGoesToItsPlaceAndTheEditorOnesAskForAProjectFirst) {
    const Place home{.panel = "voice"};
    // With the editor open at the start, 0, 14 and 15 must leave it, and so must 10 and 11, whose
    // windows belong to Home. An unknown number such as 200 ends at Home as well. Targets 12 and
    // 13, which the zoom and transition cards use, are absent because they need a clip; the next
    // test covers the tools.
    const std::vector<std::pair<std::uint8_t, Place>> with_project{
        {0, home},
        {1, {.editor_open = true, .panel = "media", .drawer_open = true}},
        {2, {.editor_open = true, .panel = "captions", .drawer_open = true}},
        {3, {.editor_open = true, .panel = "text", .drawer_open = true}},
        {4, {.editor_open = true, .panel = "words", .drawer_open = true}},
        {5, {.editor_open = true, .panel = "audio", .drawer_open = true}},
        {6, {.editor_open = true, .panel = "stickers", .drawer_open = true}},
        {7, {.editor_open = true, .panel = "infographic", .drawer_open = true}},
        {8, {.editor_open = true, .panel = "voice", .advanced = true}},
        {9, {.editor_open = true, .panel = "voice", .export_panel = true}},
        {10, {.panel = "voice", .gallery = true}},
        {11, {.panel = "voice", .brand_kit = true}},
        {14, home},
        {15, home},
        {200, home},
    };
    // The target is cast for the message because a uint8_t would be printed as a character.
    for (const auto& [target, place] : with_project) EXPECT_EQ(show(target, true), place) << int(target);

    // Without a project the editor targets change nothing but the status line: the page stays
    // "voice", and neither the Advanced mode nor the export panel is opened.
    for (std::uint8_t target = 1; target <= 9; ++target)
        EXPECT_EQ(show(target, false), (Place{.panel = "voice", .notice = true})) << int(target);
    // The Home targets work without a project and must not show the notice.
    EXPECT_EQ(show(0, false), home);
    EXPECT_EQ(show(10, false), (Place{.panel = "voice", .gallery = true}));
    EXPECT_EQ(show(11, false), (Place{.panel = "voice", .brand_kit = true}));
}

// The tool targets pick the clip the card talks about and open its tool; every target with a button
// of its own rings it until the ring's time is up; a drawer target closes an open tool, whose panel
// would otherwise stand where the drawer's page shows.
TEST_F(ShowMe, ToolTargetsOpenTheirToolOnAClipAndEveryPlacePointsAtItsButton) {
    // The jumps run one after another in a single update, so each starts from what the one before
    // left behind. The order is part of the test.
    vexeltest::update_view(test_app.app(), view, [&](app::Vexel& v, gui::Context<app::Vexel>&) {
        home_of(v).editor_open = true;
        // The project has no clips yet, so the jump asks for one and opens no tool.
        app::show_me(v, app::show_me_zoom_tool);
        EXPECT_EQ(status_of(v).text, app::show_me_needs_clip_text);
        EXPECT_FALSE(frame_of(v).active_tool);

        core::Asset a;
        a.id = "vid";
        a.name = "a.mp4";
        a.src = "local:a.mp4";
        a.kind = core::AssetKind::Video;
        a.duration = 20.0;
        project_of(v).assets.emplace(a.id, a);
        // Two clips of four seconds that touch: the first covers 0 to 4 and the second 4 to 8.
        // That gives one cut, at 4, which the transition jump needs. Both fit in the 20 seconds of
        // the asset.
        for (const auto& [id, start] : {std::pair{"first", 0.0}, std::pair{"second", 4.0}}) {
            core::MediaClip c;
            c.id = id;
            c.track_id = project_of(v).tracks[1].id;
            c.start = start;
            c.duration = 4.0;
            c.asset_id = "vid";
            project_of(v).clips.insert_or_assign(c.id, core::Clip(c));
        }
        // One second is inside the first clip, so the zoom jump picks that one.
        playhead_of(v) = 1.0;
        app::show_me(v, app::show_me_zoom_tool);
        EXPECT_EQ(selection_of(v).selected_clip, std::optional<std::string>("first"));
        EXPECT_EQ(frame_of(v).active_tool, static_cast<std::uint8_t>(app::Tool::Zoom));
        EXPECT_EQ(shortcuts_of(v).show_me_point, std::optional<std::string>("ctx-zoom"));
        // A transition needs a cut before the clip: the second clip, though the playhead is on the first.
        app::show_me(v, app::show_me_transition_tool);
        EXPECT_EQ(selection_of(v).selected_clip, std::optional<std::string>("second"));
        EXPECT_EQ(frame_of(v).active_tool, static_cast<std::uint8_t>(app::Tool::Transition));
        EXPECT_EQ(shortcuts_of(v).show_me_point, std::optional<std::string>("ctx-transition"));

        // The transition tool is still open from the jump before, which is what lets the next line
        // show that a drawer target closes it.
        app::show_me(v, 3);
        EXPECT_FALSE(frame_of(v).active_tool);
        EXPECT_EQ(panels_of(v).panel, "text");
        EXPECT_EQ(shortcuts_of(v).show_me_point, std::optional<std::string>("rail-text"));
        app::show_me(v, 8);
        EXPECT_EQ(shortcuts_of(v).show_me_point, std::optional<std::string>("mode-advanced"));
        // Starting a blank project happens on Home, so the jump leaves the editor and points at
        // the button there.
        app::show_me(v, app::show_me_blank);
        EXPECT_FALSE(home_of(v).editor_open);
        EXPECT_EQ(shortcuts_of(v).show_me_point, std::optional<std::string>("start-blank"));
        // The ring on "start-blank" must be taken away and not left beside a jump that has no
        // button.
        app::show_me(v, 0);  // Home as such has no one button
        EXPECT_FALSE(shortcuts_of(v).show_me_point);
        // The last jump sets a ring again, so that there is one to time out below.
        app::show_me(v, app::show_me_short);
        EXPECT_EQ(shortcuts_of(v).show_me_point, std::optional<std::string>("start-short"));
    });
    // Stops 100 ms short of the lifetime, where the ring must still be there. The 200 ms that
    // follow end 100 ms past it. After each step the pending work has to run, or a timer that is
    // due would not have fired yet.
    test_app.advance_clock(app::show_me_point_lifetime - std::chrono::milliseconds(100));
    test_app.run_until_parked();
    EXPECT_TRUE(shortcuts_of(vexeltest::read_view(test_app.app(), view)).show_me_point);
    test_app.advance_clock(std::chrono::milliseconds(200));
    test_app.run_until_parked();
    EXPECT_FALSE(shortcuts_of(vexeltest::read_view(test_app.app(), view)).show_me_point);
}

TEST_F(ShowMe, MusicKeepsALibrarySoundStickersEndItAndAdvancedFromSimpleClosesTheTool) {
    vexeltest::update_view(test_app.app(), view, [&](app::Vexel& v, gui::Context<app::Vexel>&) {
        home_of(v).editor_open = true;
        // A library sound is playing. Target 5 opens the audio page and keeps it, while target 6
        // moves to the stickers and ends it.
        drawers_of(v).preview_sound = app::ListeningItem{"song.mp3", std::nullopt};
        app::show_me(v, 5);
        EXPECT_TRUE(drawers_of(v).preview_sound);
        app::show_me(v, 6);
        EXPECT_FALSE(drawers_of(v).preview_sound);
        frame_of(v).active_tool = 3;
        // The view is still in Simple mode here, so this jump really changes the mode, and the
        // change closes the open tool.
        app::show_me(v, 8);
        EXPECT_FALSE(frame_of(v).active_tool);
        // The jump before closed the tool, so it is set again. The mode is Advanced by now, which
        // makes the same target a jump without a change of mode.
        frame_of(v).active_tool = 3;
        app::show_me(v, 8);  // already Advanced: the tool stays open
        EXPECT_EQ(frame_of(v).active_tool, 3);
    });
}

}  // namespace
}  // namespace help_features_test
