// Every dialog of the real editor can be worked from the keyboard, under a private X server at
// 1440×900: opened, it has the tab focus on its first control; each press of Tab moves it to the next
// control, drawn with the focus ring on the screen, until every control was reached and it comes
// back to the first; Shift+Tab goes back; Space presses the focused control and Enter runs the
// dialog's main action.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/tests/e2e_fixture.hpp"
#include "app/tests/keys_e2e_support.hpp"

namespace dialog_keys_e2e_test {
namespace {

using e2e::member;
using e2e::number;

// One way into a dialog: probes to click in turn, or keys to press ("key:ctrl+e").
struct Dialog {
    const char* name;
    std::vector<std::string> open;
    const char* box;  // the probe of the dialog's own box
};

// The dialogs the editor opens over a project.
const std::vector<Dialog>& editor_dialogs() {
    static const std::vector<Dialog> all{
        {"export", {"key:ctrl+e"}, "export-window"},
        {"posts", {"posts-open"}, "posts-window"},
        {"help", {"key:question"}, "shortcuts-window"},
        {"settings", {"menu-file", "menu-item-settings-"}, "settings-window"},
        {"rating", {"menu-help", "menu-item-rate-korvane-"}, "rate-window"},
        {"report", {"menu-help", "menu-item-report-a-problem-"}, "report-window"},
    };
    return all;
}

// The dialogs of Home.
const std::vector<Dialog>& home_dialogs() {
    static const std::vector<Dialog> all{
        {"brand kit", {"nav-brand"}, "brand-window"},
        {"template gallery", {"nav-templates"}, "template-count"},
        {"format chooser", {"start-blank"}, "format-chooser"},
    };
    return all;
}

using keys_e2e::read_tabs;
using keys_e2e::Stop;
using keys_e2e::Tabs;

struct Walker {
    testsupport::EditorWindow& editor;

    bool click(const std::string& probe) { return e2e::click_probe(editor, probe); }
    bool key(const std::string& keys) { return editor.xdotool({"key", keys}); }

    bool open(const Dialog& d) {
        for (const std::string& step : d.open)
            if (!(step.starts_with("key:") ? key(step.substr(4)) : click(step))) return false;
        return editor
            .wait_for(
                "map", [&](const core::JsonValue& m) { return e2e::probe(m, d.box).has_value(); },
                std::chrono::seconds(20))
            .has_value();
    }

    // The tab state once the stop `want` (or, without one, any) has the focus.
    std::optional<Tabs> tabs_where(std::optional<std::size_t> want) {
        std::optional<Tabs> seen;
        (void)editor.wait_for(
            "tabs",
            [&](const core::JsonValue& reply) {
                seen = read_tabs(reply);
                return seen && !seen->stops.empty() && seen->focused && (!want || *seen->focused == *want);
            },
            std::chrono::seconds(10));
        if (seen && seen->focused && (!want || *seen->focused == *want)) return seen;
        return std::nullopt;
    }

    bool ring_drawn(const Stop& stop, int& sides) { return keys_e2e::Keys{editor}.ring_drawn(stop, sides); }

    // Tab through the whole dialog and back once with Shift+Tab.
    void walk(const Dialog& d) {
        SCOPED_TRACE(d.name);
        ASSERT_TRUE(open(d)) << d.box << " never showed";
        const std::optional<Tabs> first = tabs_where(std::nullopt);
        ASSERT_TRUE(first) << "no control of " << d.name << " has the tab focus";
        // The first control, or the text field the dialog put the keys in.
        const std::size_t start = *first->focused;
        EXPECT_TRUE(start == 0 || first->stops[start].field) << "the focus starts on " << first->stops[start].element;
        std::set<std::string> reached;
        std::size_t at = *first->focused;
        std::size_t count = first->stops.size();
        Tabs now = *first;
        for (std::size_t n = 0; n <= count; ++n) {
            const Stop& stop = now.stops[at];
            reached.insert(stop.element);
            int sides = 0;
            EXPECT_TRUE(ring_drawn(stop, sides))
                << stop.element << " has the tab focus but no ring around it (" << sides << " sides drawn)";
            if (n == count) break;
            ASSERT_TRUE(key("Tab"));
            const std::size_t next = (at + 1) % count;
            const std::optional<Tabs> moved = tabs_where(next);
            ASSERT_TRUE(moved) << "Tab from " << stop.element << " (" << at << " of " << count
                               << ") did not move the focus to the next control";
            now = *moved;
            at = next;
            count = now.stops.size();
        }
        EXPECT_EQ(at, start) << "Tab did not come back round to where it started";
        for (const Stop& s : now.stops) EXPECT_TRUE(reached.contains(s.element)) << s.element << " never reached";
        ASSERT_TRUE(key("shift+Tab"));
        EXPECT_TRUE(tabs_where((at + count - 1) % count)) << "Shift+Tab did not go back one control";
        ASSERT_TRUE(key("Escape"));
        EXPECT_TRUE(editor.wait_for("map", [&](const core::JsonValue& m) { return !e2e::probe(m, d.box); }))
            << d.name << " stayed open after Escape";
    }
};

testsupport::EditorLaunch at_1440(testsupport::EditorLaunch launch) {
    launch.env.emplace_back("VEXEL_WINDOW", "1440x900");
    return launch;
}

TEST(DialogKeysE2E, EveryDialogOverAProjectIsWalkedByTab) {
    const auto folder = testsupport::own_test_folder("dialog_keys_editor");
    testsupport::EditorWindow editor(at_1440(e2e::fixture_launch(e2e::fixture_project(folder))));
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();
    Walker walker{editor};
    for (const Dialog& d : editor_dialogs()) walker.walk(d);
}

TEST(DialogKeysE2E, EveryDialogOfHomeIsWalkedByTab) {
    testsupport::EditorWindow editor(at_1440({.program = KORVANE_EXE}));
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();
    Walker walker{editor};
    for (const Dialog& d : home_dialogs()) walker.walk(d);
}

// The export dialog alone from the keyboard: Space presses the focused button (the close button
// closes it) and Enter starts the export.
TEST(DialogKeysE2E, TheExportDialogClosesOnSpaceAndExportsOnEnter) {
    const auto folder = testsupport::own_test_folder("dialog_keys_export");
    const auto out = folder / "keys.mp4";
    testsupport::EditorLaunch launch = at_1440(e2e::fixture_launch(e2e::fixture_project(folder)));
    launch.env.emplace_back("PATH", e2e::path_with_chooser(folder, out));
    testsupport::EditorWindow editor(std::move(launch));
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();
    Walker walker{editor};
    const Dialog& d = editor_dialogs().front();

    ASSERT_TRUE(walker.open(d));
    std::optional<Tabs> tabs = walker.tabs_where(std::nullopt);
    ASSERT_TRUE(tabs);
    std::size_t close = tabs->stops.size();
    for (std::size_t i = 0; i < tabs->stops.size(); ++i)
        if (tabs->stops[i].element == "export-x") close = i;
    ASSERT_LT(close, tabs->stops.size()) << "the close button is not among the dialog's controls";
    for (std::size_t i = *tabs->focused; i != close; i = (i + 1) % tabs->stops.size()) {
        ASSERT_TRUE(walker.key("Tab"));
        ASSERT_TRUE(walker.tabs_where((i + 1) % tabs->stops.size()));
    }
    ASSERT_TRUE(walker.key("space"));
    ASSERT_TRUE(editor.wait_for("map", [&](const core::JsonValue& m) { return !e2e::probe(m, d.box); }))
        << "Space on the close button left the dialog open";

    ASSERT_TRUE(walker.open(d));
    ASSERT_TRUE(walker.tabs_where(std::nullopt));
    ASSERT_TRUE(walker.key("Return"));
    const auto started = editor.wait_for(
        "state",
        [](const core::JsonValue& s) {
            const core::JsonValue* e = member(s, "export");
            const std::string phase = e ? e2e::text(member(*e, "phase")) : std::string();
            return phase == "rendering" || phase == "done";
        },
        std::chrono::seconds(20));
    EXPECT_TRUE(started) << "Enter did not start the export";
}

}  // namespace
}  // namespace dialog_keys_e2e_test
