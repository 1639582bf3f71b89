#pragma once
// Keyboard dispatch for one window: key-down listeners, key bindings, action bubbling, app-wide
// action handlers, and typed text / input-method traffic for the focused text field.
//
// A key press runs, in this order:
//   1. the key-down listeners along the focus path, from the focused element up to the root; one
//      that stops propagation ends the press;
//   2. the key bindings (see keys.hpp for the precedence); a winning binding's action is
//      dispatched from the focused element up to the root, then to the app-wide handlers. On one
//      element the handlers of an action run in attachment order; the first to run ends the
//      dispatch unless it passes the action on (propagate()).
// A press that ran an action or was stopped swallows the text it types; a press blocked by the
// no-op action, or whose action found no handler, lets its text reach the focused text field.
// UI thread only.

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gui/action.hpp"
#include "gui/element.hpp"
#include "gui/focus.hpp"
#include "gui/input.hpp"
#include "gui/keys.hpp"
#include "gui/keystroke.hpp"

namespace gui {

class App;
class Window;

// Handed to key-down and action listeners while they run.
class KeyDispatchContext {
public:
    KeyDispatchContext(Window* window, App* app) : window_(window), app_(app) {}
    // Key-down listeners: nothing further out sees this press (and no binding fires).
    void stop_propagation() { stopped_ = true; }
    // Action handlers: pass the action on to the next handler instead of ending the dispatch.
    void propagate() { propagate_ = true; }
    bool stopped() const { return stopped_; }
    // The window and application the dispatch runs for; null when dispatched without a window.
    Window* window() const { return window_; }
    App* app() const { return app_; }

private:
    friend class KeyDispatcher;
    Window* window_;
    App* app_;
    bool stopped_ = false;
    bool propagate_ = false;
};

using KeyDownListener = std::function<void(const KeyDownEvent&, KeyDispatchContext&)>;
using ActionListener = std::function<void(const Action&, KeyDispatchContext&)>;

// What one element contributes to keyboard dispatch.
struct ElementKeys : ElementExtension {
    KeyContext context;
    std::optional<FocusHandle> focus;  // the handle the element tracks
    std::vector<KeyDownListener> key_down;
    struct ActionEntry {
        ActionTypeId type;
        ActionListener listener;
    };
    std::vector<ActionEntry> actions;
    // Handlers an owner builds once and hands to the element every frame (building them anew
    // allocates each one); they run after `actions`.
    std::shared_ptr<const std::vector<ActionEntry>> action_table;

    void add_action(ActionTypeId type, ActionListener f) { actions.push_back({type, std::move(f)}); }
    template <class A, class F>
    void on_action(F&& f) {
        add_action(action_type_id<A>(), [f = std::forward<F>(f)](const Action& a, KeyDispatchContext& cx) {
            f(static_cast<const A&>(a), cx);
        });
    }
    bool empty() const {
        return context.empty() && !focus && key_down.empty() && actions.empty() &&
               (!action_table || action_table->empty());
    }
};

// Application-wide action handlers (app::Quit): they run after every element on the path.
class AppActionHandlers {
public:
    void add(ActionTypeId type, ActionListener f) { entries_.push_back({type, std::move(f)}); }
    template <class A, class F>
    void on_action(F&& f) {
        add(action_type_id<A>(),
            [f = std::forward<F>(f)](const Action& a, KeyDispatchContext& cx) { f(static_cast<const A&>(a), cx); });
    }
    void clear() { entries_.clear(); }
    const std::vector<ElementKeys::ActionEntry>& entries() const { return entries_; }

private:
    std::vector<ElementKeys::ActionEntry> entries_;
};

// The path from the root to the focused element: each element on it that carries keyboard data,
// root first. The last entry is the focused element when it was found in the tree.
using KeyPath = std::vector<const ElementKeys*>;

class KeyDispatcher {
public:
    struct Outcome {
        bool handled = false;  // an action handler ran, a listener stopped the press, or a sequence waits
        // The binding that won, if any (also a no-op one); null when a handler changed the bindings.
        const KeyBinding* binding = nullptr;
    };

    // One key press. `keymap` and `app_handlers` belong to the application; `path` to the window.
    Outcome key_down(const KeyDownEvent& event, const KeyPath& path, const Keymap& keymap,
                     const AppActionHandlers& app_handlers, Window* window = nullptr, App* app = nullptr);

    // A key was released: whatever text its press typed has arrived by now.
    void key_up() { swallow_text_ = false; }

    // Fires `action` from the focused element (as a menu entry does). True when a handler ran.
    bool dispatch_action(const Action& action, const KeyPath& path, const AppActionHandlers& app_handlers,
                         Window* window = nullptr, App* app = nullptr);

    // The key contexts along the path, root first (what bindings are resolved against).
    static std::vector<KeyContext> context_path(const KeyPath& path);

    // Text-input registration for this frame: the handler of the field that tracks `focus`, painted
    // at `bounds`. The window clears it before each paint.
    void clear_input_handler() { input_.reset(); }
    void set_input_handler(const FocusHandle& focus, std::shared_ptr<InputHandler> handler, Bounds bounds);
    // The registered handler when its handle holds the focus.
    std::shared_ptr<InputHandler> input_handler(const FocusState& focus) const;
    std::optional<Bounds> input_bounds() const { return input_ ? std::optional(input_->bounds) : std::nullopt; }

    // Typed or committed text; dropped when the key press that typed it was handled. True when a
    // focused text field took it.
    bool text_input(std::string_view text, const FocusState& focus);
    // An input method's composition in progress (empty text ends it); the selection counts UTF-8
    // bytes within `text`.
    bool ime_composition(std::string_view text, std::optional<std::pair<size_t, size_t>> selected_bytes,
                         const FocusState& focus);

private:
    struct InputRegistration {
        FocusHandle focus;
        std::shared_ptr<InputHandler> handler;
        Bounds bounds;
    };
    bool run_handlers(const Action& action, const KeyPath& path, const AppActionHandlers& app_handlers, Window* window,
                      App* app);

    std::vector<Keystroke> pending_;
    uint64_t pending_keymap_version_ = 0;
    bool swallow_text_ = false;
    std::optional<InputRegistration> input_;
};

// The key path from the keyboard data of every element from the root down to the focused one
// (null or empty entries are left out).
KeyPath key_path_from(std::span<const ElementKeys* const> root_to_focused);

}  // namespace gui
