#pragma once
// Key contexts, key bindings and the binding table with its precedence rules.
//
// An element may declare a key context: one or more identifiers separated by blanks ("Editor",
// "TextInput TextArea"). A binding names the context it needs ("TextInput"), or none. When a key is
// pressed, the contexts along the way from the root to the focused element form the context path;
// a binding applies where its context is declared on that path. Precedence:
//   1. the binding whose context sits deepest on the path (nearest the focused element) wins;
//      bindings without a context come last;
//   2. among bindings at the same depth, the one registered later wins.
// A winning binding to the no-op action ends the search: the key fires nothing, and what it types
// still reaches the focused text field.

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gui/action.hpp"
#include "gui/keystroke.hpp"

namespace gui {

// The identifiers an element declares ("TextInput TextArea" declares two).
class KeyContext {
public:
    KeyContext() = default;
    static KeyContext parse(std::string_view text);
    bool contains(std::string_view identifier) const;
    bool empty() const { return ids_.empty(); }
    const std::vector<std::string>& identifiers() const { return ids_; }
    friend bool operator==(const KeyContext&, const KeyContext&) = default;

private:
    std::vector<std::string> ids_;
};

// One binding: a sequence of keystrokes (usually one) that fires an action where a context applies.
struct KeyBinding {
    std::vector<Keystroke> keystrokes;
    std::unique_ptr<Action> action;
    // Identifiers that must all be declared by one element on the context path; none: anywhere.
    std::optional<KeyContext> context;
    // The key text as given ("secondary-shift-z").
    std::string source;

    // Parses `keys` (one keystroke, or several separated by blanks). "secondary-" reads as Ctrl.
    [[nodiscard]] static std::expected<KeyBinding, std::string> make(std::string_view keys,
                                                                     std::unique_ptr<Action> action,
                                                                     std::optional<std::string_view> context = {});

    KeyBinding() = default;
    KeyBinding(const KeyBinding& o);
    KeyBinding& operator=(const KeyBinding& o);
    KeyBinding(KeyBinding&&) noexcept = default;
    KeyBinding& operator=(KeyBinding&&) noexcept = default;

    // The deepest index on `path` (root first) whose context this binding's context applies to; -1
    // for a binding without a context; none when its context is not on the path.
    std::optional<int> depth_on(std::span<const KeyContext> path) const;
};

// What a typed key sequence resolves to.
struct KeyMatch {
    enum class Kind { None, Pending, Fire, Blocked } kind = Kind::None;
    const KeyBinding* binding = nullptr;  // Fire and Blocked: the winning binding
};

// The application's key bindings, in registration order.
class Keymap {
public:
    void add(KeyBinding binding);
    void add(std::vector<KeyBinding> bindings);
    void clear();
    const std::vector<KeyBinding>& bindings() const { return bindings_; }
    // Changes every time bindings are added or cleared.
    uint64_t version() const { return version_; }

    // Resolves the keystrokes typed so far (`typed`: a pending prefix, then the newest press) against
    // the context path (root first). Pending: a longer binding could still complete; wait for the
    // next press.
    KeyMatch match(std::span<const Keystroke> typed, std::span<const KeyContext> path) const;

    // The bindings of `action` (same type) whose context applies on `path`, in registration order.
    // With no path given, every binding of the action.
    std::vector<const KeyBinding*> bindings_for_action(const Action& action,
                                                       std::optional<std::span<const KeyContext>> path = {}) const;

private:
    std::vector<KeyBinding> bindings_;
    uint64_t version_ = 0;
};

}  // namespace gui
