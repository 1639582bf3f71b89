// The application menus and the texts of the menu bar.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/vexel/shortcuts/actions.hpp"
#include "app/vexel/shortcuts/keymap.hpp"
#include "app/vexel/workspace/menus.hpp"

namespace {

// Walks what build_app_menus returns: the names in their order, then the action of each entry that
// is not a separator. The null check is an ASSERT because the next line dereferences the action.
TEST(AppMenus, FiveMenusWhoseEntriesFireRegisteredActions) {
    const auto menus = app::build_app_menus();
    std::vector<std::string> names;
    for (const auto& m : menus) names.push_back(m.name);
    EXPECT_EQ(names, (std::vector<std::string>{"File", "Edit", "View", "Playback", "Help"}));
    for (const auto& m : menus) {
        for (const auto& item : m.items) {
            if (item.separator) continue;
            ASSERT_NE(item.action, nullptr) << item.label;
            EXPECT_TRUE(gui::action_registry().contains(item.action->name())) << item.label;
        }
    }
    EXPECT_EQ(menus[0].items.back().action->name(), "app::Quit");
    EXPECT_EQ(menus[1].items.front().os_action, gui::OsAction::Undo);
}

// Takes the path from the app's key list through gui::Keymap to the text, so a changed default key
// breaks this test too.
TEST(AppMenus, ShortcutTextsFollowTheCurrentKeys) {
    app::Keymap km;
    const auto bindings = km.build_key_bindings();
    gui::Keymap map;
    map.add(bindings);
    const auto text = [&](const gui::Action& action) {
        return app::menu_shortcut_text(map.bindings_for_action(action));
    };
    EXPECT_EQ(text(vexel::Redo()), "Ctrl+Shift+Z");
    EXPECT_EQ(text(vexel::ZoomIn()), "Ctrl++");
    EXPECT_EQ(text(vexel::Split()), "S");
    EXPECT_EQ(text(vexel::PlayPause()), "Space");
    EXPECT_EQ(text(vexel::StepBack()), "left");
    EXPECT_EQ(text(vexel::DeleteSelection()), "Backspace");
    EXPECT_EQ(text(vexel::Dismiss()), "Esc");
    EXPECT_EQ(text(vexel::GoHome()), std::nullopt) << "no key";

    // The new key needs a second gui::Keymap, because map was filled from the bindings as they
    // were before the change.
    km.rebind_command("redo", {"alt-secondary-y"});
    gui::Keymap changed;
    changed.add(km.build_key_bindings());
    EXPECT_EQ(app::menu_shortcut_text(changed.bindings_for_action(vexel::Redo())), "Ctrl+Alt+Y");

    // Only single keystrokes are shown.
    auto chord = gui::KeyBinding::make("ctrl-k ctrl-s", std::make_unique<vexel::GoHome>());
    ASSERT_TRUE(chord.has_value());
    const gui::KeyBinding* only_chord[] = {&*chord};
    EXPECT_EQ(app::menu_shortcut_text(only_chord), std::nullopt);
}

TEST(AppMenus, EntryIdsAndProbeNames) {
    // A run of spaces and signs becomes one dash and none is left at the end, so " / " gives "-".
    // Only ASCII letters are lowered: "ÄNDERN" becomes "Ändern".
    const std::pair<const char*, const char*> ids[] = {
        {"Open Project…", "menu-open-project"},
        {"Play / Pause", "menu-play-pause"},
        {"", "menu-"},
        {"  --  ", "menu-"},
        {"Größe ÄNDERN 2", "menu-größe-Ändern-2"},
    };
    for (auto [label, id] : ids) EXPECT_EQ(app::menu_item_id(label), id) << label;
    // Unlike the ids above, each character gets its own dash: " / " gives three, and the closing
    // "…" gives one although it is three bytes in UTF-8.
    EXPECT_EQ(app::menu_entry_probe_name("Open Project…"), "menu-item-open-project-");
    EXPECT_EQ(app::menu_entry_probe_name("Play / Pause"), "menu-item-play---pause");
}

}  // namespace
