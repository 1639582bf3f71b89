#pragma once
// Application menus: titles with entries (an action with its label, or a separator). The window
// draws its own menu bar from them; entries fire their action exactly as a key binding would, and
// the shortcut shown beside an entry is looked up from the key bindings when it is drawn.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/action.hpp"

namespace gui {

// The system's standard editing commands that an entry may stand for.
enum class OsAction : unsigned char { Undo, Redo, Cut, Copy, Paste, SelectAll };

struct MenuItem {
    bool separator = false;
    std::string label;
    std::unique_ptr<Action> action;
    std::optional<OsAction> os_action;

    static MenuItem separator_item() {
        MenuItem m;
        m.separator = true;
        return m;
    }
    static MenuItem action_item(std::string label, std::unique_ptr<Action> action,
                                std::optional<OsAction> os_action = std::nullopt) {
        MenuItem m;
        m.label = std::move(label);
        m.action = std::move(action);
        m.os_action = os_action;
        return m;
    }
    template <class A>
    static MenuItem action_item(std::string label, std::optional<OsAction> os_action = std::nullopt) {
        return action_item(std::move(label), std::make_unique<A>(), os_action);
    }

    MenuItem() = default;
    MenuItem(const MenuItem& o)
        : separator(o.separator),
          label(o.label),
          action(o.action ? o.action->boxed_clone() : nullptr),
          os_action(o.os_action) {}
    MenuItem& operator=(const MenuItem& o) {
        if (this != &o) *this = MenuItem(o);
        return *this;
    }
    MenuItem(MenuItem&&) noexcept = default;
    MenuItem& operator=(MenuItem&&) noexcept = default;
};

struct Menu {
    std::string name;
    std::vector<MenuItem> items;
};

// The application's menus. No native menu bar exists here, so this only keeps them for the window
// to draw.
class MenuStore {
public:
    void set(std::vector<Menu> menus) { menus_ = std::move(menus); }
    const std::vector<Menu>& menus() const { return menus_; }

private:
    std::vector<Menu> menus_;
};

}  // namespace gui
