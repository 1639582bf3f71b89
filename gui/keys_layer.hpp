#pragma once
// The application's keyboard side, plugged into the App as its keyboard layer: key bindings,
// app-wide action handlers, the menus, the clipboard, and per window the focus, the key path of
// the last frame and the focused text field's input handler.
//
// Alt pressed and let go with no other key or press between reaches the listeners and bindings
// when it is let go, as a press of "alt" without modifiers (menus open on it); its own press
// carries the Alt modifier as every other key held with it does.
//
//   auto& keys = Keyboard::of(app);
//   keys.bind_keys({*KeyBinding::make("secondary-s", std::make_unique<vexel::SaveProject>())});
//   div().with(key_context("Editor")).with(track_focus(handle)).with(on_action<vexel::Split>(f))
//
// UI thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "gui/action.hpp"
#include "gui/clipboard.hpp"
#include "gui/element.hpp"
#include "gui/focus.hpp"
#include "gui/input.hpp"
#include "gui/keys.hpp"
#include "gui/keys_dispatch.hpp"
#include "gui/menu.hpp"
#include "gui/window.hpp"

namespace gui {

// A platform that has a system clipboard offers it through this (the SDL back end does).
class ClipboardSource {
public:
    virtual ~ClipboardSource() = default;
    virtual std::shared_ptr<Clipboard> system_clipboard() = 0;
};

// A platform window that can show the input method's candidate window at the text being typed.
class TextInputClient {
public:
    virtual ~TextInputClient() = default;
    // Some(area): a text field has the focus at `area` (window coordinates); none: no field has it.
    virtual void set_text_input_area(std::optional<Bounds> area) = 0;
};

class Keyboard final : public KeyboardLayer {
public:
    // The application's keyboard layer, installed on first use. The clipboard is the platform's
    // when it has one, else an in-memory one.
    static Keyboard& of(App& app);

    // ---- key bindings (the application's; every window resolves against them)
    void bind_keys(std::vector<KeyBinding> bindings) { keymap_.add(std::move(bindings)); }
    void clear_key_bindings() { keymap_.clear(); }
    const Keymap& keymap() const { return keymap_; }

    // ---- application-wide action handlers (they run after every element of the path)
    template <class A, class F>
    void on_action(F&& f) {
        app_handlers_.on_action<A>(std::forward<F>(f));
    }
    AppActionHandlers& app_action_handlers() { return app_handlers_; }

    // ---- menus and clipboard
    void set_menus(std::vector<Menu> menus) { menus_.set(std::move(menus)); }
    const std::vector<Menu>& menus() const { return menus_.menus(); }
    Clipboard& clipboard() { return *clipboard_; }

    // ---- KeyboardLayer
    bool key(Window& window, const KeyInput& key) override;
    void text(Window& window, const TextInput& text) override;
    void ime(Window& window, const ImeComposition& composition) override;
    void frame_drawn(Window& window) override;
    void activation_changed(Window& window, bool active) override;
    void pointer_pressed(Window& window) override;

private:
    explicit Keyboard(App& app);
    App* app_;
    Keymap keymap_;
    AppActionHandlers app_handlers_;
    MenuStore menus_;
    std::shared_ptr<Clipboard> clipboard_;
};

// ---- per window

// The window's focus (made on first use).
FocusState& focus_state(Window& window);
inline std::optional<FocusHandle> focused(Window& window) { return focus_state(window).focused(); }
void focus(Window& window, const FocusHandle& handle);
void blur(Window& window);
// `f` runs once each time `handle` loses the window's focus (to another handle or to nothing).
[[nodiscard]] FocusSubscription on_focus_out(Window& window, const FocusHandle& handle, std::function<void()> f);
[[nodiscard]] FocusSubscription on_focus_in(Window& window, const FocusHandle& handle, std::function<void()> f);

// Fires `action` in `window` exactly as its key binding would: from the focused element (the root
// when nothing is focused) up, then the app-wide handlers. True when a handler ran.
bool dispatch_action(Window& window, const Action& action);
// The key bindings of `action` whose key context applies in the window now, in registration order.
std::vector<const KeyBinding*> bindings_for_action(Window& window, const Action& action);
// The key contexts from the root to the focused element in the last frame, root first.
std::vector<KeyContext> context_path(Window& window);

// Registers, for this frame, the text field that tracks `handle`: typed text and input-method
// traffic go to `handler` while `handle` has the focus. Call it from the field's prepaint step (for
// the window being drawn, Window::current()), which runs every frame even where nothing is
// repainted; a field not registered in a frame stops receiving. Of several fields registered in
// one frame, the focused one keeps the registration.
void handle_input(Window& window, const FocusHandle& handle, std::shared_ptr<InputHandler> handler, Bounds bounds);

// ---- element setters, for Styled::with(): div().with(key_context("Editor"))

// The key context the element declares: one or more identifiers separated by blanks.
inline auto key_context(std::string_view context) {
    return [c = KeyContext::parse(context)](auto& builder) {
        builder.node().template extension<ElementKeys>().context = c;
    };
}
// The element holds the keyboard focus while `handle` does; the key path runs through it.
inline auto track_focus(FocusHandle handle) {
    return [h = std::move(handle)](auto& builder) { builder.node().template extension<ElementKeys>().focus = h; };
}
// Every key press that reaches the element (from the focused element up), before key bindings.
inline auto on_key_down(KeyDownListener f) {
    return [f = std::move(f)](auto& builder) mutable {
        builder.node().template extension<ElementKeys>().key_down.push_back(std::move(f));
    };
}
// A handler of action A on the element: f(const A&, KeyDispatchContext&).
template <class A, class F>
auto on_action(F f) {
    return [f = std::move(f)](auto& builder) mutable {
        builder.node().template extension<ElementKeys>().template on_action<A>(std::move(f));
    };
}

}  // namespace gui
