// The editor's actions and the built-in table of keyboard commands.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/vexel/shortcuts/actions.hpp"
#include "app/vexel/shortcuts/shortcut_commands.hpp"
#include "gui/keys.hpp"

namespace {

// The registry also holds actions of other namespaces, so the names are filtered by prefix before
// anything is built or counted.
TEST(EditorActions, EveryNameOfTheRegistryBuildsItsOwnAction) {
    std::set<std::string> editor_names;
    for (std::string_view name : gui::action_registry().names()) {
        if (!name.starts_with("vexel::")) continue;
        auto action = gui::action_registry().build(name);
        ASSERT_NE(action, nullptr) << name;
        EXPECT_EQ(action->name(), name);
        editor_names.insert(std::string(name));
    }
    // An exact count: adding or removing a vexel:: action means changing this number too.
    EXPECT_EQ(editor_names.size(), 70u);
    EXPECT_TRUE(editor_names.contains("vexel::ShowProjectsFolder"));
    EXPECT_TRUE(gui::action_registry().build("vexel::PlayPause")->eq(vexel::PlayPause()));
}

// Walks the whole built-in table, so a new row is checked here without a test of its own, but the
// row count below has to follow it.
TEST(ShortcutCommands, RowsHaveUniqueIdsKeysThatParseAndActionsThatBuild) {
    const auto rows = app::shortcut_commands();
    ASSERT_EQ(rows.size(), 62u);
    std::set<std::string_view> ids;
    std::set<std::string_view> groups{"Playback", "Editing", "Clipboard", "Timeline", "Project"};
    for (const app::ShortcutCommand& row : rows) {
        // The insert reports false when the id is already in the set, which is how a duplicate
        // shows.
        EXPECT_TRUE(ids.insert(row.id).second) << row.id;
        EXPECT_TRUE(groups.contains(row.group)) << row.id;
        ASSERT_FALSE(row.default_keys.empty()) << row.id;
        for (std::string_view keys : row.default_keys) {
            // A global row is bound without a context, any other row in the "Editor" context, and
            // the keys have to parse in that form.
            auto binding = gui::KeyBinding::make(keys, row.build_action(),
                                                 row.global ? std::nullopt : std::optional<std::string_view>("Editor"));
            EXPECT_TRUE(binding.has_value()) << row.id << " " << keys << ": " << (binding ? "" : binding.error());
        }
        ASSERT_NE(row.build_action(), nullptr) << row.id;
    }
    std::set<std::string_view> global;
    // The whole set is compared, so making a row global, or no longer global, fails here until the
    // list below is changed.
    for (const auto& row : rows)
        if (row.global) global.insert(row.id);
    // "?" opens the help on Home as in the editor.
    EXPECT_EQ(global, (std::set<std::string_view>{"dismiss", "shortcuts", "new", "open", "save", "save-as", "import",
                                                  "export"}));
    // The table's order counts as well: a new row goes before "ask", which stays last.
    EXPECT_EQ(rows.back().id, "ask");
    EXPECT_EQ(rows.back().group, "Editing");
}

TEST(ShortcutCommands, OverridesKeepOnlyKnownIdsThatDifferFromTheDefaults) {
    // This step drops entries by id: "Play" and "no-such" go, "play" and "undo" stay.
    const auto kept = app::keep_known_shortcut_overrides(
        {{"play", {"p"}}, {"Play", {"p"}}, {"no-such", {"x"}}, {"undo", {"ctrl-z"}}});
    std::set<std::string> kept_ids;
    for (const auto& [id, keys] : kept) kept_ids.insert(id);
    EXPECT_EQ(kept_ids, (std::set<std::string>{"play", "undo"})) << "ids are case-sensitive";

    // Pruning compares the key lists as written, in text and in order. An empty list has to
    // survive, since without its entry split would get its default keys back. The redo pair equals
    // the defaults in both respects and goes, so three of the six entries remain.
    app::ShortcutOverrides overrides{
        {"play", {"space"}},                  // the defaults: pruned
        {"delete", {"delete", "backspace"}},  // the defaults in another order: kept
        {"split", {}},                        // no keys at all: kept
        {"undo", {"ctrl-z"}},                 // the same key spelled otherwise: kept
        {"gone", {"g"}},                      // unknown: pruned
        {"redo", {"secondary-shift-z", "ctrl-y"}},
    };
    // Changes the map in place.
    app::prune_shortcut_overrides(overrides);
    std::set<std::string> left;
    for (const auto& [id, keys] : overrides) left.insert(id);
    EXPECT_EQ(left, (std::set<std::string>{"delete", "split", "undo"}));
}

}  // namespace
