// The help overlay in the main window on the headless back end: one overlay with three tabs and every
// way out of it, the features tab's search, no-match line, cards and their gradual reveal on the
// virtual clock, "Show me →" from a card, the shortcuts tab's editor, and the support tab's buttons and
// credits, with reference pictures of the tabs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/tests/help_support.hpp"
#include "app/tests/main_frame_support.hpp"
#include "app/vexel/export/export_state.hpp"
#include "app/vexel/help/help_features.hpp"
#include "app/vexel/help/help_state.hpp"
#include "app/vexel/shortcuts/actions.hpp"
#include "app/vexel/shortcuts/shortcuts_state.hpp"
#include "app/vexel/workspace/workspace_state.hpp"
#include "app/shell/settings_files.hpp"
#include "app/vexel/view/home_state.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/vexel/view/interactive.hpp"

namespace help_overlay_ui_test {
namespace {

using namespace frame_test;

// How many elements of the last frame have an id that starts with `prefix`.
std::size_t count_ids(const gui::ElementNode& n, std::string_view prefix) {
    std::size_t found = n.id && n.id->text().starts_with(prefix) ? 1 : 0;
    for (const auto& c : n.children) found += count_ids(*c, prefix);
    return found;
}

struct HelpFrame : MainFrame {
    using MainFrame::MainFrame;
    std::size_t count(std::string_view prefix) { return count_ids(window().frame()->root(), prefix); }
    void type(const std::string& text) {
        kit.t.inject(gui::TextInput{text});
        kit.t.run_until_parked();
    }
    void key(const std::string& name, gui::Modifiers mods = {}) {
        kit.t.inject(gui::KeyInput{name, std::nullopt, mods, true, false});
        kit.t.inject(gui::KeyInput{name, std::nullopt, mods, false, false});
        kit.t.run_until_parked();
    }
    void open_help() {
        update([](app::Vexel& v) { shortcuts_of(v).help_open = true; });
    }
    std::uint8_t tab() { return help_of(vexel()).help_tab; }
    bool open() { return shortcuts_of(vexel()).help_open; }
    // The help window alone, so that what the dimmed page behind it shows never matters.
    void expect_window_picture(const std::string& name) {
        const gui::BgraImage all = kit.t.snapshot();
        const gui::Bounds b = *bounds("shortcuts-window");
        const auto left = static_cast<std::uint32_t>(b.left()), top = static_cast<std::uint32_t>(b.top());
        gui::BgraImage crop;
        crop.width = std::min(static_cast<std::uint32_t>(b.size.width), all.width - left);
        crop.height = std::min(static_cast<std::uint32_t>(b.size.height), all.height - top);
        for (std::uint32_t y = 0; y < crop.height; ++y) {
            const auto row = all.bytes.begin() + static_cast<std::ptrdiff_t>(((top + y) * all.width + left) * 4);
            crop.bytes.insert(crop.bytes.end(), row, row + static_cast<std::ptrdiff_t>(crop.width * 4));
        }
        kittest::expect_reference_picture(crop, name);
    }
};

TEST(HelpOverlay, OneOverlayWithThreeTabsClosesByTheDimmedAreaTheCloseButtonAndEscape) {
    HelpFrame f({1440, 900});
    f.click("nav-help");
    ASSERT_TRUE(f.open());
    for (const char* id : {"shortcuts-scrim", "shortcuts-window", "help-features", "help-shortcuts", "help-support",
                           "help-search", "shortcuts-x", "help-body", "help-tour", "help-contact", "help-version"})
        EXPECT_TRUE(f.probe(id)) << id;
    EXPECT_FALSE(f.probe("help-overlay"));  // the bare overlay is gone
    EXPECT_TRUE(f.shows("Korvane 1.3.1"));
    const gui::Bounds card = *f.bounds("shortcuts-window");
    EXPECT_NEAR(card.size.width, 980, 0.5);
    EXPECT_NEAR(card.size.height, 900 * 0.86f, 1);

    // A press inside the window, not on a control, leaves it open; one on the dimmed area closes it.
    f.click("help-version");
    EXPECT_TRUE(f.open());
    f.kit.t.click({20, 450});
    EXPECT_FALSE(f.open());
    EXPECT_FALSE(f.probe("shortcuts-window"));

    // The tab is kept between openings; the search field shows only on the features tab.
    f.open_help();
    f.click("help-shortcuts");
    EXPECT_EQ(f.tab(), 1);
    EXPECT_FALSE(f.probe("help-search"));
    f.click("key-split-0");
    EXPECT_TRUE(shortcuts_of(f.vexel()).capture.running());
    f.click("shortcuts-x");
    EXPECT_FALSE(f.open());
    EXPECT_FALSE(shortcuts_of(f.vexel()).capture.running());  // closing ends the capture unchanged

    f.open_help();
    EXPECT_EQ(f.tab(), 1);
    EXPECT_TRUE(f.dispatch(vexel::Dismiss{}));
    EXPECT_FALSE(f.open());
    // The keyboard's way in.
    EXPECT_TRUE(f.dispatch(vexel::ShowShortcuts{}));
    EXPECT_TRUE(f.open());
}

TEST(HelpOverlay, EveryCardIsDrawnAtOnceWithoutAPersonAndTwelveThenEighteenATickWithOne) {
    HelpFrame f({1440, 900});
    f.open_help();
    EXPECT_EQ(f.count("feature-"), 113u);
    EXPECT_EQ(f.count("show-"), 34u);  // every card whose place the window can point at
    for (const char* id : {"howto-short", "howto-youtube", "howto-captions", "howto-zoom", "howto-export"})
        EXPECT_TRUE(f.probe(id)) << id;
    EXPECT_EQ(f.count("howto-"), 4u);  // the "Show me →" links: the slow-zoom card has none
    EXPECT_TRUE(f.shows("HOW DO I\u2026"));
    EXPECT_TRUE(f.shows("EVERY FEATURE"));
    EXPECT_TRUE(f.probe("feature-make-a-short-from-a-video"));
    EXPECT_TRUE(f.probe("show-make-a-short-from-a-video"));
    // Key symbols are shown as words, each where its symbol stood.
    EXPECT_TRUE(f.shows("Alt+Ctrl+ + drag a clip, or Alt+ + drag a cut"));

    f.update([](app::Vexel& v) {
        shortcuts_of(v).help_open = false;
        interactive_of(v) = true;
    });
    f.open_help();
    EXPECT_EQ(f.count("feature-"), 12u);
    std::vector<std::size_t> steps;
    for (int i = 0; i < 8; ++i) {
        f.wait(std::chrono::milliseconds(16));
        steps.push_back(f.count("feature-"));
    }
    EXPECT_EQ(steps, (std::vector<std::size_t>{30, 48, 66, 84, 102, 113, 113, 113}));

    // Closed while cards are still coming: the waiting step changes nothing, the next opening starts at 12.
    f.update([](app::Vexel& v) { shortcuts_of(v).help_open = false; });
    f.open_help();
    EXPECT_EQ(f.count("feature-"), 12u);
    f.update([](app::Vexel& v) { shortcuts_of(v).help_open = false; });
    f.wait(std::chrono::milliseconds(16));
    EXPECT_EQ(help_of(f.vexel()).help_reveal, 0u);
    f.open_help();
    EXPECT_EQ(f.count("feature-"), 12u);
}

TEST(HelpOverlay, SearchKeepsMatchingCardsShowsTheNoMatchLineAndEscapeInItCloses) {
    HelpFrame f({1280, 800});
    f.open_help();
    f.click("help-search");
    f.type("music free");
    EXPECT_FALSE(f.shows("HOW DO I\u2026"));
    EXPECT_EQ(f.count("feature-"), app::search_features("music free").size());
    EXPECT_TRUE(f.probe("feature-free-music"));
    EXPECT_TRUE(f.shows("ADD AND ARRANGE"));
    EXPECT_FALSE(f.shows("ON THE PREVIEW"));  // a group with no match is left out

    f.key("a", gui::Modifiers{.ctrl = true});
    f.type("  Zebra ");
    EXPECT_EQ(f.count("feature-"), 0u);
    EXPECT_TRUE(
        f.shows("Nothing about \u201cZebra\u201d yet. Try another word, like \u201cmusic\u201d or \u201ccut\u201d."));
    EXPECT_FALSE(f.shows("HOW DO I\u2026"));

    // Switching tabs keeps the query; so do closing and opening again.
    f.click("help-support");
    f.click("help-features");
    EXPECT_EQ(f.count("feature-"), 0u);
    f.click("help-search");
    f.key("escape");
    EXPECT_FALSE(f.open());
    f.open_help();
    EXPECT_TRUE(
        f.shows("Nothing about \u201cZebra\u201d yet. Try another word, like \u201cmusic\u201d or \u201ccut\u201d."));

    f.click("help-search");
    f.key("a", gui::Modifiers{.ctrl = true});
    f.type("captions");
    f.expect_window_picture("help_overlay_features_search");
}

TEST(HelpOverlay, ShowMeFromACardGoesThereOrAsksForAProject) {
    HelpFrame f({1280, 800}, true);
    f.open_help();
    f.click("help-search");
    f.type("automatic captions");
    f.click("show-automatic-captions");
    EXPECT_FALSE(f.open());
    EXPECT_EQ(panels_of(f.vexel()).panel, "captions");

    f.update([](app::Vexel& v) { home_of(v).editor_open = false; });
    f.open_help();
    f.click("help-search");
    f.key("a", gui::Modifiers{.ctrl = true});
    f.type("export button");
    f.click("show-export");
    EXPECT_FALSE(f.open());
    EXPECT_FALSE(exporting_of(f.vexel()).panel);
    EXPECT_EQ(status_of(f.vexel()).text, "Open a project first (or start a new one), then use Show me again.");
    EXPECT_TRUE(f.shows("Open a project first (or start a new one), then use Show me again."));
}

TEST(HelpOverlay, ShortcutsTabListsGroupsInTwoColumnsAndItsChipsEditKeys) {
    HelpFrame f({1440, 900});
    f.open_help();
    f.click("help-shortcuts");
    for (const char* title : {"PLAYBACK", "EDITING", "CLIPBOARD", "TIMELINE", "PROJECT", "MOUSE"})
        EXPECT_TRUE(f.shows(title)) << title;
    // Playback, Editing and Clipboard on the left; Timeline, Project and Mouse on the right.
    EXPECT_LT(f.bounds("key-play-0")->left(), f.bounds("key-zoom-in-0")->left());
    EXPECT_NEAR(f.bounds("key-play-0")->left(), f.bounds("key-copy-0")->left(), 0.5);
    EXPECT_TRUE(f.shows("Shift+ or Ctrl+ + click"));
    EXPECT_TRUE(f.probe("keys-preset-0"));
    EXPECT_FALSE(f.shows("Your own set"));
    f.expect_window_picture("help_overlay_shortcuts");
    f.click("key-split-add");
    EXPECT_TRUE(shortcuts_of(f.vexel()).capture.waits_on_add("split"));
    // Another tab keeps the capture waiting.
    f.click("help-support");
    EXPECT_TRUE(shortcuts_of(f.vexel()).capture.running());
    f.click("help-shortcuts");
    f.click("keys-preset-0");
    EXPECT_FALSE(shortcuts_of(f.vexel()).capture.running());
}

TEST(HelpOverlay, SupportTabButtonsReachTheirStepsAndTheCreditsStayOpen) {
    shell_test::TempDir empty;
    shell_test::EnvGuard env{{"VEXEL_UPDATE_FEED", help_test::closed_address()}, {"PATH", empty.path.string()}};
    HelpFrame f({1440, 900});
    f.open_help();
    f.click("help-support");
    for (const char* id : {"support-panel", "support-rate", "support-report", "support-contact", "support-copy",
                           "support-update", "support-credits"})
        EXPECT_TRUE(f.probe(id)) << id;
    EXPECT_TRUE(
        f.shows("Korvane 1.3.1. Questions, problems or ideas? Write to support@korvane.app. We read every email."));
    EXPECT_FALSE(f.probe("credits"));
    f.click("support-credits");
    EXPECT_TRUE(f.probe("credits"));
    EXPECT_TRUE(f.shows("Hide licences and credits"));
    EXPECT_TRUE(f.shows("FFmpeg (video and audio)"));
    EXPECT_TRUE(f.shows("The FFmpeg developers \u00b7 LGPL"));
    f.expect_window_picture("help_overlay_support_credits");
    f.click("shortcuts-x");
    f.open_help();
    EXPECT_EQ(f.tab(), 2);
    EXPECT_TRUE(f.probe("credits"));

    // Contact support leaves the overlay open; with no mail program the details go on the clipboard.
    f.click("support-contact");
    EXPECT_TRUE(f.open());
    ASSERT_FALSE(help_of(f.vexel()).opened_links.empty());
    EXPECT_TRUE(help_of(f.vexel()).opened_links.back().starts_with("mailto:support@korvane.app?subject="));
    ASSERT_TRUE(kittest::pump_until(f.kit.t,
                                    [&] { return status_of(f.vexel()).text.starts_with("Couldn't open a mail app"); }));

    f.click("support-update");
    ASSERT_TRUE(kittest::pump_until(f.kit.t, [&] { return !help_of(f.vexel()).update_check_running; }));
    EXPECT_EQ(status_of(f.vexel()).text,
              "Couldn't check for updates just now. Check your internet connection and try again.");

    f.click("support-report");
    EXPECT_FALSE(f.open());
    ASSERT_TRUE(help_of(f.vexel()).report);
    EXPECT_EQ(help_of(f.vexel()).report->wrong, "");
    // The report dialog stands over the help: it is closed before the help opens again.
    f.update([](app::Vexel& v) { help_of(v).report.reset(); });
    f.open_help();
    f.click("support-rate");
    EXPECT_FALSE(f.open());
    EXPECT_TRUE(help_of(f.vexel()).rating);
    EXPECT_FALSE(help_of(f.vexel()).report);
}

TEST(HelpOverlay, ShowTheTourAgainStartsAProjectFromHomeAndTheHelpMenuToo) {
    HelpFrame f({1440, 900});
    f.open_help();
    f.click("help-tour");
    EXPECT_FALSE(f.open());
    EXPECT_TRUE(home_of(f.vexel()).editor_open);
    EXPECT_EQ(tour_of(f.vexel()).tour_step, 0u);
    EXPECT_EQ(panels_of(f.vexel()).panel, "media");
    EXPECT_TRUE(workspace_of(f.vexel()).drawer_open);
    // The Help menu's "Show the Tour Again" takes the same road.
    f.update([](app::Vexel& v) {
        tour_of(v).tour_step.reset();
        panels_of(v).panel = "voice";
    });
    EXPECT_TRUE(f.dispatch(vexel::ShowTour{}));
    EXPECT_EQ(tour_of(f.vexel()).tour_step, 0u);
    EXPECT_EQ(panels_of(f.vexel()).panel, "media");
}

}  // namespace
}  // namespace help_overlay_ui_test
