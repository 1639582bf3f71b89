/*
 * Builds bindings from key and context text and finds the one that a typed sequence resolves to.
 * Each binding yields a depth on the context path, and matching compares these depths in one pass
 * over the table in registration order. Results point into that table, so adding or clearing
 * bindings can leave them dangling; the version count lets a caller notice.
 */
#include "gui/keys.hpp"

#include <algorithm>

namespace gui {

// Only spaces separate identifiers. Repeats are dropped and first-seen order is kept, so "A B A"
// gives A, B.
KeyContext KeyContext::parse(std::string_view text) {
    KeyContext c;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        size_t j = i;
        while (j < text.size() && text[j] != ' ') ++j;
        if (j > i) {
            std::string id(text.substr(i, j - i));
            if (std::find(c.ids_.begin(), c.ids_.end(), id) == c.ids_.end()) c.ids_.push_back(std::move(id));
        }
        i = j;
    }
    return c;
}

bool KeyContext::contains(std::string_view identifier) const {
    return std::find(ids_.begin(), ids_.end(), identifier) != ids_.end();
}

std::expected<KeyBinding, std::string> KeyBinding::make(std::string_view keys, std::unique_ptr<Action> action,
                                                        std::optional<std::string_view> context) {
    if (!action) return std::unexpected(std::string("A key binding needs an action."));
    auto strokes = parse_keystrokes(keys);
    if (!strokes) return std::unexpected(strokes.error());
    KeyBinding b;
    b.keystrokes = std::move(*strokes);
    b.action = std::move(action);
    if (context) {
        KeyContext c = KeyContext::parse(*context);
        // Blank context text is stored as no context. An empty context kept here would have no
        // identifier to miss and so would match the deepest element instead of ranking last.
        if (!c.empty()) b.context = std::move(c);
    }
    b.source = std::string(keys);
    return b;
}

KeyBinding::KeyBinding(const KeyBinding& o)
    : keystrokes(o.keystrokes),
      action(o.action ? o.action->boxed_clone() : nullptr),
      context(o.context),
      source(o.source) {}

KeyBinding& KeyBinding::operator=(const KeyBinding& o) {
    // The copy is made first and then moved in, so a copy that throws leaves this binding as it
    // was.
    if (this != &o) *this = KeyBinding(o);
    return *this;
}

std::optional<int> KeyBinding::depth_on(std::span<const KeyContext> path) const {
    if (!context) return -1;
    // Walks from the focused end outward, so the first full match is the deepest.
    for (int i = static_cast<int>(path.size()) - 1; i >= 0; --i) {
        const KeyContext& on = path[static_cast<size_t>(i)];
        bool all = true;
        for (const std::string& id : context->identifiers())
            if (!on.contains(id)) {
                all = false;
                break;
            }
        if (all) return i;
    }
    return std::nullopt;
}

void Keymap::add(KeyBinding binding) {
    bindings_.push_back(std::move(binding));
    ++version_;
}

void Keymap::add(std::vector<KeyBinding> bindings) {
    for (KeyBinding& b : bindings) bindings_.push_back(std::move(b));
    ++version_;
}

void Keymap::clear() {
    bindings_.clear();
    ++version_;
}

KeyMatch Keymap::match(std::span<const Keystroke> typed, std::span<const KeyContext> path) const {
    const KeyBinding* best = nullptr;
    // -2 lies below every real depth, even the -1 of a binding without a context, and means
    // nothing was found.
    int best_depth = -2;
    int pending_depth = -2;
    for (const KeyBinding& b : bindings_) {
        if (b.keystrokes.size() < typed.size() || !b.action) continue;
        bool prefix = true;
        for (size_t i = 0; i < typed.size() && prefix; ++i) prefix = typed[i].matches(b.keystrokes[i]);
        if (!prefix) continue;
        const std::optional<int> depth = b.depth_on(path);
        if (!depth) continue;
        if (b.keystrokes.size() == typed.size()) {
            // Later registration wins among equals, hence >=.
            if (*depth >= best_depth) {
                best = &b;
                best_depth = *depth;
            }
        } else {
            // With a complete binding at depth 1, a longer one at depth 0 does not delay it, while
            // one at depth 1 or 2 makes it wait.
            pending_depth = std::max(pending_depth, *depth);
        }
    }
    // A longer binding at least as deep as the best complete one waits for the next press.
    if (pending_depth > -2 && pending_depth >= best_depth) return {KeyMatch::Kind::Pending, nullptr};
    if (!best) return {};
    return {is_no_action(*best->action) ? KeyMatch::Kind::Blocked : KeyMatch::Kind::Fire, best};
}

std::vector<const KeyBinding*> Keymap::bindings_for_action(const Action& action,
                                                           std::optional<std::span<const KeyContext>> path) const {
    std::vector<const KeyBinding*> out;
    for (const KeyBinding& b : bindings_) {
        if (!b.action || !b.action->eq(action)) continue;
        // Tests only that the context applies; a listed binding may still lose to another one on
        // the same keys.
        if (path && !b.depth_on(*path)) continue;
        out.push_back(&b);
    }
    return out;
}

}  // namespace gui
