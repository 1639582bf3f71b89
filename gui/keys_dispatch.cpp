/*
 * Routes a key press through listeners, then through the keymap to action handlers, and decides
 * whether the text it types may reach the focused field. Two pieces of state link the calls: the
 * keystrokes of an unfinished sequence, and a flag that a press sets and the next text consumes,
 * so a press must be delivered before its text. Path entries are raw pointers, so the caller keeps
 * the elements' keyboard data alive for the whole dispatch.
 */
#include "gui/keys_dispatch.hpp"

#include <algorithm>
#include <utility>

namespace gui {

// Elements without a context are left out, so a binding's depth indexes this list and not `path`:
// with contexts on the first and third of three elements, the third has depth 1.
std::vector<KeyContext> KeyDispatcher::context_path(const KeyPath& path) {
    std::vector<KeyContext> out;
    out.reserve(path.size());
    for (const ElementKeys* k : path)
        if (k && !k->context.empty()) out.push_back(k->context);
    return out;
}

KeyPath key_path_from(std::span<const ElementKeys* const> root_to_focused) {
    KeyPath out;
    for (const ElementKeys* k : root_to_focused)
        if (k && !k->empty()) out.push_back(k);
    return out;
}

bool KeyDispatcher::run_handlers(const Action& action, const KeyPath& path, const AppActionHandlers& app_handlers,
                                 Window* window, App* app) {
    const ActionTypeId type = action.type_id();
    // Stays true when every handler that ran passed the action on, so the press still counts as
    // handled.
    bool ran = false;
    auto run = [&](const ActionListener& f) {
        KeyDispatchContext cx(window, app);
        f(action, cx);
        ran = true;
        return !cx.propagate_;  // true: the dispatch ends here
    };
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        if (!*it) continue;
        // Copy: a handler may rebuild listeners (a re-render) while we run.
        const std::vector<ElementKeys::ActionEntry> entries = (*it)->actions;
        for (const auto& e : entries)
            if (e.type == type && run(e.listener)) return true;
        // Held here: the table stays alive even when a handler's re-render replaces it.
        if (const std::shared_ptr<const std::vector<ElementKeys::ActionEntry>> table = (*it)->action_table)
            for (const auto& e : *table)
                if (e.type == type && run(e.listener)) return true;
    }
    // Copied because a handler may add or clear app-wide handlers while this loop runs.
    const std::vector<ElementKeys::ActionEntry> app_entries = app_handlers.entries();
    for (const auto& e : app_entries)
        if (e.type == type && run(e.listener)) return true;
    return ran;
}

KeyDispatcher::Outcome KeyDispatcher::key_down(const KeyDownEvent& event, const KeyPath& path, const Keymap& keymap,
                                               const AppActionHandlers& app_handlers, Window* window, App* app) {
    swallow_text_ = false;
    Outcome out;
    // 1. Key-down listeners, focused element first.
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        if (!*it) continue;
        const std::vector<KeyDownListener> listeners = (*it)->key_down;
        for (const KeyDownListener& f : listeners) {
            KeyDispatchContext cx(window, app);
            f(event, cx);
            if (cx.stopped_) {
                pending_.clear();
                out.handled = true;
                swallow_text_ = true;
                return out;
            }
        }
    }

    // 2. Bindings, with a pending prefix of a longer sequence when there is one.
    const std::vector<KeyContext> contexts = context_path(path);
    // A prefix typed against other bindings is dropped, since it may no longer begin any of them.
    if (pending_keymap_version_ != keymap.version()) pending_.clear();
    pending_keymap_version_ = keymap.version();
    std::vector<Keystroke> typed = pending_;
    typed.push_back(event.keystroke);
    KeyMatch m = keymap.match(typed, contexts);
    // With ctrl-k waiting and x pressed, "ctrl-k x" is tried first; if nothing matches, x can
    // still fire its own binding.
    if (m.kind == KeyMatch::Kind::None && !pending_.empty()) {
        // The sequence broke off: try the newest press alone.
        typed.assign(1, event.keystroke);
        m = keymap.match(typed, contexts);
    }
    // Emptied before any handler runs; only the Pending case stores a prefix again.
    pending_.clear();
    switch (m.kind) {
    case KeyMatch::Kind::None: break;
    case KeyMatch::Kind::Pending:
        pending_ = std::move(typed);
        out.handled = true;
        swallow_text_ = true;
        break;
    case KeyMatch::Kind::Blocked: out.binding = m.binding; break;
    case KeyMatch::Kind::Fire: {
        out.binding = m.binding;
        // Keep the action alive even if a handler replaces the bindings.
        const std::unique_ptr<Action> action = m.binding->action->boxed_clone();
        const uint64_t version = keymap.version();
        out.handled = run_handlers(*action, path, app_handlers, window, app);
        if (keymap.version() != version) out.binding = nullptr;  // it no longer exists
        swallow_text_ = out.handled;
        break;
    }
    }
    return out;
}

// Leaves a waiting sequence and the swallow flag alone, since no key press is involved.
bool KeyDispatcher::dispatch_action(const Action& action, const KeyPath& path, const AppActionHandlers& app_handlers,
                                    Window* window, App* app) {
    if (is_no_action(action)) return false;
    return run_handlers(action, path, app_handlers, window, app);
}

void KeyDispatcher::set_input_handler(const FocusHandle& focus, std::shared_ptr<InputHandler> handler, Bounds bounds) {
    input_ = InputRegistration{focus, std::move(handler), bounds};
}

// The caller gets shared ownership, so the handler survives a registration that is replaced or
// cleared during its own call.
std::shared_ptr<InputHandler> KeyDispatcher::input_handler(const FocusState& focus) const {
    if (!input_ || !input_->handler || !focus.is_focused(input_->focus)) return nullptr;
    return input_->handler;
}

bool KeyDispatcher::text_input(std::string_view text, const FocusState& focus) {
    // Reading the flag resets it, so a handled press drops at most one text. This comes before the
    // empty check, so empty text uses the flag up too.
    if (std::exchange(swallow_text_, false)) return false;
    if (text.empty()) return false;
    const std::shared_ptr<InputHandler> h = input_handler(focus);
    if (!h) return false;
    h->replace_text_in_range(std::nullopt, text);
    return true;
}

bool KeyDispatcher::ime_composition(std::string_view text, std::optional<std::pair<size_t, size_t>> selected_bytes,
                                    const FocusState& focus) {
    swallow_text_ = false;  // input-method traffic is never the text of a handled press
    const std::shared_ptr<InputHandler> h = input_handler(focus);
    if (!h) return false;
    if (text.empty()) {
        // The composition was dropped: take the marked text out again.
        if (h->marked_text_range()) h->replace_and_mark_text_in_range(std::nullopt, "", std::nullopt);
        return true;
    }
    std::optional<Utf16Range> sel;
    if (selected_bytes) {
        // Both ends are clamped to the text and the end is never below the start, so the range is
        // always valid. For "aé" (3 bytes), 1 to 9 becomes 1 to 3, which is 1 to 2 in UTF-16.
        const size_t a = std::min(selected_bytes->first, text.size());
        const size_t b = std::min(std::max(selected_bytes->second, a), text.size());
        sel = Utf16Range{utf8_to_utf16_offset(text, a), utf8_to_utf16_offset(text, b)};
    }
    h->replace_and_mark_text_in_range(std::nullopt, text, sel);
    return true;
}

}  // namespace gui
