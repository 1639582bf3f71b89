#include "gui/keys_layer.hpp"

#include <utility>
#include <vector>

#include "gui/app.hpp"
#include "gui/keys_focus.hpp"
#include "gui/tab_focus.hpp"

namespace gui {

namespace keys_layer_detail {

// Per-window keyboard state.
struct WindowKeyboard : WindowExtension {
    FocusState focus;
    KeyDispatcher dispatcher;
    bool input_registered = false;                    // a field registered during the frame being drawn
    std::optional<std::optional<Bounds>> shown_area;  // what the platform was last told
    std::optional<FocusHandle> revealed;              // the focused handle last brought into view
    bool alt_alone = false;                           // Alt is down and nothing else came since
};

WindowKeyboard& state(Window& w) { return w.extension<WindowKeyboard>(); }

bool find_chain(const ElementNode& n, const FocusHandle& h, std::vector<const ElementNode*>& chain) {
    chain.push_back(&n);
    if (const ElementKeys* k = n.find_extension<ElementKeys>(); k && k->focus && *k->focus == h) return true;
    for (const auto& c : n.children)
        if (find_chain(*c, h, chain)) return true;
    chain.pop_back();
    return false;
}

// The key path of the last frame; holds the elements' keyboard data for as long as it lives, so a
// handler that redraws the window does not pull it away mid-dispatch.
struct HeldPath {
    std::vector<std::shared_ptr<ElementKeys>> owners;
    KeyPath path;
};

HeldPath key_path(Window& w) {
    HeldPath out;
    const Frame* f = w.frame();
    if (!f) return out;
    std::vector<const ElementNode*> chain;
    const std::optional<FocusHandle> focused = state(w).focus.focused();
    if (!focused || !find_chain(f->root(), *focused, chain)) {
        // Nothing focused (or the focused element is not shown): the root receives.
        chain = {&f->root()};
        if (!f->root().children.empty()) chain.push_back(f->root().children.front().get());
    }
    std::vector<const ElementKeys*> root_to_focused;
    for (const ElementNode* n : chain)
        for (const auto& e : n->extensions)
            if (auto k = std::dynamic_pointer_cast<ElementKeys>(e)) {
                root_to_focused.push_back(k.get());
                out.owners.push_back(std::move(k));
            }
    out.path = key_path_from(root_to_focused);
    return out;
}

// An element that takes the focus is brought into view once, in every scrolling box around it (the
// innermost first), as soon as a frame shows it: a field focused by a command (a title just added)
// may lie where its panel was scrolled away from. True when a box moved.
bool reveal_focused(WindowKeyboard& s, const Frame& f) {
    const std::optional<FocusHandle> focused = s.focus.focused();
    if (!focused) {
        s.revealed.reset();
        return false;
    }
    if (s.revealed && *s.revealed == *focused) return false;
    std::vector<const ElementNode*> chain;
    if (!find_chain(f.root(), *focused, chain)) return false;  // not shown yet: the next frame tries again
    s.revealed = focused;
    Bounds target = chain.back()->layout.bounds;
    bool moved = false;
    for (auto it = chain.rbegin() + 1; it != chain.rend(); ++it) {
        const ElementNode& box = **it;
        if (!box.scroll || (box.style.overflow_x != Overflow::Scroll && box.style.overflow_y != Overflow::Scroll))
            continue;
        ScrollHandle handle = *box.scroll;
        const Point before = handle.offset();
        handle.scroll_into_view(target);
        const Point by = handle.offset() - before;
        if (by.x == 0.f && by.y == 0.f) continue;
        // The boxes further out see the element where this one moved it.
        target = target.translated(by);
        moved = true;
    }
    return moved;
}

}  // namespace keys_layer_detail

using keys_layer_detail::state;

Keyboard::Keyboard(App& app) : app_(&app) {
    if (auto* source = dynamic_cast<ClipboardSource*>(&app.platform())) clipboard_ = source->system_clipboard();
    if (!clipboard_) clipboard_ = std::make_shared<MemoryClipboard>();
}

Keyboard& Keyboard::of(App& app) {
    if (auto* k = dynamic_cast<Keyboard*>(app.keyboard_layer())) return *k;
    std::shared_ptr<Keyboard> k(new Keyboard(app));
    Keyboard& ref = *k;
    app.set_keyboard_layer(std::move(k));
    return ref;
}

bool Keyboard::key(Window& window, const KeyInput& input) {
    auto& s = state(window);
    KeyDownEvent e;
    e.keystroke.key = input.key;
    if (!input.down) {
        s.dispatcher.key_up();
        if (input.key != "alt" || !std::exchange(s.alt_alone, false)) return false;
        // Alt on its own, let go: its press.
    } else {
        if (input.key == "alt") {
            const Modifiers& m = input.modifiers;
            if (!input.is_held) s.alt_alone = !m.ctrl && !m.shift && !m.platform && !m.function;
        } else {
            s.alt_alone = false;
        }
        e.keystroke.key_char = input.key_char;
        e.keystroke.modifiers = input.modifiers;
        e.is_held = input.is_held;
    }
    // A dialog's own keys (Tab, Space, Enter) come before the bindings of the window behind it.
    if (tab_key_first(window, e)) return true;
    const keys_layer_detail::HeldPath held = keys_layer_detail::key_path(window);
    if (state(window).dispatcher.key_down(e, held.path, keymap_, app_handlers_, &window, app_).handled) return true;
    return tab_key_unhandled(window, e);
}

void Keyboard::text(Window& window, const TextInput& t) {
    auto& s = state(window);
    s.dispatcher.text_input(t.text, s.focus);
}

void Keyboard::ime(Window& window, const ImeComposition& c) {
    auto& s = state(window);
    s.dispatcher.ime_composition(c.text, c.selected_bytes, s.focus);
}

void Keyboard::frame_drawn(Window& window) {
    auto& s = state(window);
    if (const Frame* f = window.frame(); f && keys_layer_detail::reveal_focused(s, *f)) window.refresh();
    (void)tab_frame_drawn(window);
    if (!s.input_registered) s.dispatcher.clear_input_handler();
    s.input_registered = false;
    std::optional<Bounds> area;
    if (s.dispatcher.input_handler(s.focus)) area = s.dispatcher.input_bounds();
    if (!s.shown_area || *s.shown_area != area) {
        s.shown_area = area;
        if (auto* client = dynamic_cast<TextInputClient*>(&window.platform_window())) client->set_text_input_area(area);
    }
}

void Keyboard::activation_changed(Window& window, bool) { state(window).alt_alone = false; }

void Keyboard::pointer_pressed(Window& window) {
    state(window).alt_alone = false;
    tab_pointer_pressed(window);
}

FocusState& focus_state(Window& window) { return state(window).focus; }

void focus(Window& window, const FocusHandle& handle) {
    state(window).focus.focus(handle);
    window.refresh();
}

void blur(Window& window) {
    state(window).focus.blur();
    window.refresh();
}

FocusSubscription on_focus_out(Window& window, const FocusHandle& handle, std::function<void()> f) {
    return state(window).focus.on_focus_out(handle, std::move(f));
}

FocusSubscription on_focus_in(Window& window, const FocusHandle& handle, std::function<void()> f) {
    return state(window).focus.on_focus_in(handle, std::move(f));
}

bool dispatch_action(Window& window, const Action& action) {
    Keyboard& k = Keyboard::of(window.app());
    const keys_layer_detail::HeldPath held = keys_layer_detail::key_path(window);
    return state(window).dispatcher.dispatch_action(action, held.path, k.app_action_handlers(), &window, &window.app());
}

std::vector<KeyContext> context_path(Window& window) {
    return KeyDispatcher::context_path(keys_layer_detail::key_path(window).path);
}

bool focus_shown(Window& window) {
    const Frame* f = window.frame();
    const std::optional<FocusHandle> focused = keys_layer_detail::state(window).focus.focused();
    std::vector<const ElementNode*> chain;
    return f && focused && keys_layer_detail::find_chain(f->root(), *focused, chain);
}

std::vector<const KeyBinding*> bindings_for_action(Window& window, const Action& action) {
    const std::vector<KeyContext> path = context_path(window);
    return Keyboard::of(window.app()).keymap().bindings_for_action(action, std::span<const KeyContext>(path));
}

void handle_input(Window& window, const FocusHandle& handle, std::shared_ptr<InputHandler> handler, Bounds bounds) {
    auto& s = state(window);
    // Several fields may paint in one frame; text goes to the focused one, so a field without the
    // focus never displaces it.
    if (s.input_registered && !s.focus.is_focused(handle)) return;
    s.dispatcher.set_input_handler(handle, std::move(handler), bounds);
    s.input_registered = true;
}

}  // namespace gui
