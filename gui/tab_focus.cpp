#include "gui/tab_focus.hpp"

#include <algorithm>
#include <charconv>
#include <functional>
#include <utility>

#include "gui/keys_layer.hpp"
#include "gui/window.hpp"

namespace gui {

namespace tab_focus_detail {

// What the window remembers between frames.
struct TabState : WindowExtension {
    std::string scope_key;  // the scope the tab focus was last given in
    std::string focus_key;  // the control that has it
    std::size_t index = 0;  // its place among the scope's controls, for when it goes away
};

TabState& state(Window& w) { return w.extension<TabState>(); }

// The same keys the window gives its elements (see Window::prepare_elements).
void append_segment(std::string& key, const ElementNode& n, std::size_t index) {
    key += '/';
    if (n.id) {
        key += '#';
        key += n.id->text();
        return;
    }
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, index);
    key.append(digits, end);
}

bool seen(const ElementNode& n) { return !n.layout.bounds.intersect(n.layout.content_mask).empty(); }

bool takes_press(const ElementNode& n) {
    const Interactivity* in = n.interactivity.get();
    if (!in) return false;
    if (!in->click.empty()) return true;
    return std::ranges::any_of(in->mouse_down, [](const auto& e) { return e.first == MouseButton::Left; });
}

const ElementKeys* keys_of(const ElementNode& n) { return n.find_extension<ElementKeys>(); }

struct Control {
    const ElementNode* node;
    std::string key;
    std::vector<ScrollHandle> scrollers;  // the scrolling boxes around it inside the scope, innermost last
};

struct Found {
    const ElementNode* scope = nullptr;
    std::string scope_key;
    std::vector<Control> controls;
    bool capturing = false;  // something in it takes every key
};

// The controls inside `scope`, in drawing order: those seen, and those a scrolling box of the scope
// has moved out of view (moving to one scrolls it back in).
void collect_controls(const ElementNode& n, std::string& key, Found& out, bool is_scope,
                      std::vector<ScrollHandle>& scrollers) {
    if (n.style.display == Display::None || n.style.opacity <= 0) return;
    if (n.find_extension<KeyCaptureMark>()) out.capturing = true;
    if (!is_scope) {
        const ElementKeys* k = keys_of(n);
        const bool field = k && k->focus;
        if ((field || takes_press(n)) && (seen(n) || !scrollers.empty()))
            out.controls.push_back(Control{&n, key, scrollers});
    }
    const bool scrolls = n.scroll && (n.style.overflow_x == Overflow::Scroll || n.style.overflow_y == Overflow::Scroll);
    if (scrolls) scrollers.push_back(*n.scroll);
    const std::size_t length = key.size();
    for (std::size_t i = 0; i < n.children.size(); ++i) {
        append_segment(key, *n.children[i], i);
        collect_controls(*n.children[i], key, out, false, scrollers);
        key.resize(length);
    }
    if (scrolls) scrollers.pop_back();
}

// The scope painted last (the one in front).
void find_scope(const ElementNode& n, std::string& key, Found& out) {
    if (n.style.display == Display::None) return;
    if (n.find_extension<TabScopeMark>() && seen(n) &&
        (!out.scope || n.layout.paint_order >= out.scope->layout.paint_order)) {
        out.scope = &n;
        out.scope_key = key;
    }
    const std::size_t length = key.size();
    for (std::size_t i = 0; i < n.children.size(); ++i) {
        append_segment(key, *n.children[i], i);
        find_scope(*n.children[i], key, out);
        key.resize(length);
    }
}

Found find(Window& w) {
    Found out;
    const Frame* f = w.frame();
    if (!f || f->root().children.empty()) return out;
    const ElementNode& page = *f->root().children.front();
    std::string key;
    append_segment(key, page, 0);
    find_scope(page, key, out);
    if (!out.scope) return out;
    key = out.scope_key;
    std::vector<ScrollHandle> scrollers;
    collect_controls(*out.scope, key, out, true, scrollers);
    return out;
}

std::optional<std::size_t> index_of(const Found& found, std::string_view key) {
    for (std::size_t i = 0; i < found.controls.size(); ++i)
        if (found.controls[i].key == key) return i;
    return std::nullopt;
}

// The control whose text field holds the keyboard focus, if one does.
std::optional<std::size_t> focused_field(Window& w, const Found& found) {
    const std::optional<FocusHandle> focused = gui::focused(w);
    if (!focused) return std::nullopt;
    for (std::size_t i = 0; i < found.controls.size(); ++i) {
        const ElementKeys* k = keys_of(*found.controls[i].node);
        if (k && k->focus && *k->focus == *focused) return i;
    }
    return std::nullopt;
}

bool is_field(const ElementNode& n) {
    const ElementKeys* k = keys_of(n);
    return k && k->focus;
}

// Gives control `i` the tab focus; a text field also gets the keyboard focus, and a field of the
// scope that had it gives it up for a button.
void move_to(Window& w, const Found& found, std::size_t i) {
    TabState& s = state(w);
    s.scope_key = found.scope_key;
    s.focus_key = found.controls[i].key;
    s.index = i;
    // Brought into view in every scrolling box around it, the innermost first.
    Bounds target = found.controls[i].node->layout.bounds;
    for (auto it = found.controls[i].scrollers.rbegin(); it != found.controls[i].scrollers.rend(); ++it) {
        ScrollHandle handle = *it;
        const Point before = handle.offset();
        handle.scroll_into_view(target);
        target = target.translated(handle.offset() - before);
    }
    const ElementNode& n = *found.controls[i].node;
    if (const ElementKeys* k = keys_of(n); k && k->focus) focus(w, *k->focus);
    else if (focused_field(w, found)) blur(w);
    w.set_focus_ring(s.focus_key);
}

// Presses a control as a click in its middle would, its own listeners only.
void press(Window& w, const ElementNode& n) {
    // Held: a listener that redraws the window replaces the frame the node belongs to.
    const std::shared_ptr<Interactivity> in = n.interactivity;
    if (!in) return;
    const Bounds b = n.layout.bounds;
    const Point middle{b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2};
    App& app = w.app();
    ClickEvent click;
    click.down = MouseDownEvent{MouseButton::Left, middle, {}, 1};
    click.up = MouseUpEvent{MouseButton::Left, middle, {}, 1};
    click.keyboard = true;
    if (!in->click.empty()) {
        const std::vector<Interactivity::ClickFn> listeners = in->click;
        for (const auto& f : listeners) f(click, w, app);
    } else {
        const auto listeners = in->mouse_down;
        for (const auto& [button, f] : listeners)
            if (button == MouseButton::Left) f(click.down, w, app);
    }
    w.refresh();
}

bool plain(const KeyDownEvent& e) { return !e.keystroke.modifiers.any(); }

bool is_tab(const KeyDownEvent& e) {
    const Modifiers& m = e.keystroke.modifiers;
    return e.keystroke.key == "tab" && !m.ctrl && !m.alt && !m.platform && !m.function;
}

// Enter: the main control, or else the focused one.
bool press_main(Window& w, const Found& found) {
    for (const Control& c : found.controls)
        if (c.node->find_extension<MainControlMark>()) {
            press(w, *c.node);
            return true;
        }
    const std::optional<std::size_t> at = index_of(found, state(w).focus_key);
    if (!at || is_field(*found.controls[*at].node)) return false;
    press(w, *found.controls[*at].node);
    return true;
}

}  // namespace tab_focus_detail

using namespace tab_focus_detail;

TabStops tab_stops(Window& window) {
    const Found found = find(window);
    TabStops out;
    if (!found.scope) return out;
    out.scope_key = found.scope_key;
    out.scope_id = found.scope->id ? found.scope->id->text() : std::string();
    for (const Control& c : found.controls)
        out.stops.push_back(TabStop{c.key, c.node->id ? c.node->id->text() : std::string(), c.node->layout.bounds,
                                    is_field(*c.node), c.node->find_extension<MainControlMark>() != nullptr});
    if (state(window).scope_key == found.scope_key) out.focused = index_of(found, state(window).focus_key);
    return out;
}

bool tab_key_first(Window& window, const KeyDownEvent& event) {
    const std::string& key = event.keystroke.key;
    if (key != "tab" && key != "space" && key != "enter") return false;
    const Found found = find(window);
    if (!found.scope || found.capturing) return false;
    if (is_tab(event)) {
        if (found.controls.empty()) return true;
        const std::size_t n = found.controls.size();
        const std::optional<std::size_t> at =
            state(window).scope_key == found.scope_key ? index_of(found, state(window).focus_key) : std::nullopt;
        const bool back = event.keystroke.modifiers.shift;
        std::size_t next = 0;
        if (at) next = back ? (*at + n - 1) % n : (*at + 1) % n;
        else next = back ? n - 1 : 0;
        move_to(window, found, next);
        return true;
    }
    if (!plain(event) || focused_field(window, found)) return false;
    if (key == "space") {
        const std::optional<std::size_t> at = index_of(found, state(window).focus_key);
        if (at) press(window, *found.controls[*at].node);
        return true;
    }
    return press_main(window, found);
}

bool tab_key_unhandled(Window& window, const KeyDownEvent& event) {
    if (event.keystroke.key != "enter" || !plain(event)) return false;
    const Found found = find(window);
    if (!found.scope || !focused_field(window, found)) return false;
    return press_main(window, found);
}

bool tab_frame_drawn(Window& window) {
    const Found found = find(window);
    TabState& s = state(window);
    const std::string before = window.focus_ring();
    if (!found.scope || found.controls.empty()) {
        s = TabState{};
        window.set_focus_ring({});
        return !before.empty();
    }
    if (const std::optional<std::size_t> field = focused_field(window, found)) {
        // A field clicked into (or focused by its dialog) has the tab focus too.
        s.scope_key = found.scope_key;
        s.focus_key = found.controls[*field].key;
        s.index = *field;
    } else if (s.scope_key != found.scope_key) {
        // A scope just shown starts at its first control.
        s.scope_key = found.scope_key;
        s.focus_key = found.controls.front().key;
        s.index = 0;
    } else if (!index_of(found, s.focus_key)) {
        // The control went away: the one that took its place.
        s.index = std::min(s.index, found.controls.size() - 1);
        s.focus_key = found.controls[s.index].key;
    }
    window.set_focus_ring(s.focus_key);
    return window.focus_ring() != before;
}

}  // namespace gui
