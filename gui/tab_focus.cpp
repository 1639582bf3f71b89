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
    // The window's own walk, kept while a scope stands in front so that its ring comes back.
    bool window_walking = false;  // a control of the window has the tab focus
    std::string window_key;
    std::size_t window_index = 0;
    bool pointer_last = false;  // the last input was a press of the pointer, not a key
    // The window's control the front scope was opened from by keys. The walk may go on over another
    // page meanwhile (a template's preview stands in for the gallery): the scope that closes onto
    // the opener's page gives the ring back to it.
    std::string opener_key, opener_scope;
    std::string front_scope;  // the scope in front in the last frame, empty for the window
    // Where the last search found the front scope (its places from the page; none found: the
    // window's walk), and the frame's tree it searched.
    struct ScopeMemo {
        uint64_t serial = 0, edits = 0;
        bool scope = false;
        std::vector<std::size_t> at;
    };
    std::optional<ScopeMemo> scope_memo;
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

// A button: it listens for clicks, or for a left press where it shows the pointing hand. A handle
// that shows a resize cursor (a divider, an edge) and a surface that takes a press only to start a
// drag (a slider, the timeline's background) are no buttons.
bool takes_press(const ElementNode& n) {
    const Interactivity* in = n.interactivity.get();
    if (!in) return false;
    const std::optional<Cursor> cursor = n.style.cursor;
    if (cursor == Cursor::ResizeLeftRight || cursor == Cursor::ResizeUpDown || cursor == Cursor::ResizeRow)
        return false;
    if (!in->click.empty()) return true;
    return cursor == Cursor::PointingHand &&
           std::ranges::any_of(in->mouse_down, [](const auto& e) { return e.first == MouseButton::Left; });
}

const ElementKeys* keys_of(const ElementNode& n) { return n.find_extension<ElementKeys>(); }

constexpr std::size_t no_region = static_cast<std::size_t>(-1);

struct Control {
    const ElementNode* node;
    std::string key;
    std::vector<ScrollHandle> scrollers;  // the scrolling boxes around it inside the scope, innermost last
    std::size_t region = no_region;       // the window's region it lies in
};

struct Found {
    const ElementNode* scope = nullptr;  // the front-most scope, or the page for the window's own walk
    std::string scope_key;
    std::vector<Control> controls;
    bool capturing = false;  // something in it takes every key
    bool window = false;     // no scope is drawn: the window's own walk
    bool arrows = false;     // the scope is a list that Up and Down walk
};

struct Walk {
    Window& window;
    Found& out;
    std::vector<ScrollHandle> scrollers;
    std::size_t region = no_region;
    std::size_t regions = 0;
};

// The middle of what is seen of the element: a press there reaches it unless something covers it.
Point seen_middle(const ElementNode& n) {
    const Bounds b = n.layout.bounds.intersect(n.layout.content_mask);
    return {b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2};
}

// The controls inside `scope`, in drawing order: those seen, and those a scrolling box of the scope
// has moved out of view (moving to one scrolls it back in). Over the whole window only those a press
// reaches count: a control under a card or a notice is not there for the person.
void collect_controls(const ElementNode& n, std::string& key, Walk& walk, bool is_scope) {
    if (n.style.display == Display::None || n.style.opacity <= 0) return;
    Found& out = walk.out;
    if (n.find_extension<KeyCaptureMark>()) out.capturing = true;
    const std::size_t outer_region = walk.region;
    if (out.window && n.find_extension<TabRegionMark>()) walk.region = walk.regions++;
    if (!is_scope) {
        const ElementKeys* k = keys_of(n);
        if ((k && k->focus) || takes_press(n)) {
            const bool shown = seen(n) && (!out.window || walk.window.press_reaches_key(seen_middle(n), key));
            if (shown || (!seen(n) && !walk.scrollers.empty()))
                out.controls.push_back(Control{&n, key, walk.scrollers, walk.region});
        }
    }
    const bool scrolls = n.scroll && (n.style.overflow_x == Overflow::Scroll || n.style.overflow_y == Overflow::Scroll);
    if (scrolls) walk.scrollers.push_back(*n.scroll);
    const std::size_t length = key.size();
    for (std::size_t i = 0; i < n.children.size(); ++i) {
        append_segment(key, *n.children[i], i);
        collect_controls(*n.children[i], key, walk, false);
        key.resize(length);
    }
    if (scrolls) walk.scrollers.pop_back();
    walk.region = outer_region;
}

// The scope painted last (the one in front), and the places among their parents' children that lead
// to it from `n` (`at`: those that lead to `n`). Its key is made for it alone, after the walk: a frame
// of playback walks the whole tree for it, and most elements are no scope.
void find_scope(const ElementNode& n, std::vector<std::size_t>& at, Found& out, std::vector<std::size_t>& scope_at) {
    if (n.style.display == Display::None) return;
    if (n.find_extension<TabScopeMark>() && seen(n) &&
        (!out.scope || n.layout.paint_order >= out.scope->layout.paint_order)) {
        out.scope = &n;
        scope_at = at;
    }
    for (std::size_t i = 0; i < n.children.size(); ++i) {
        at.push_back(i);
        find_scope(*n.children[i], at, out, scope_at);
        at.pop_back();
    }
}

bool holds_scope(const ElementNode& n) {
    return n.find_extension<TabScopeMark>() ||
           std::ranges::any_of(n.children, [](const auto& c) { return holds_scope(*c); });
}

// The front scope that find_scope finds in `f`. A frame whose parts were drawn again since the last
// search keeps what the rest of its tree held: its scope stands unless a part put in holds a scope
// or took the place of the one found, so a frame of playback walks only its parts.
void front_scope(Window& w, const Frame& f, const ElementNode& page, Found& out, std::vector<std::size_t>& scope_at) {
    std::optional<TabState::ScopeMemo>& memo = state(w).scope_memo;
    if (memo && memo->serial == f.serial()) {
        const std::optional<std::vector<const ElementNode*>> replaced = f.replaced_since(memo->edits);
        const auto put_in = [&](const ElementNode* n) { return std::ranges::find(*replaced, n) != replaced->end(); };
        bool stands = replaced && !put_in(&f.root()) &&
                      std::ranges::none_of(*replaced, [](const ElementNode* n) { return holds_scope(*n); });
        // The way to the scope found leads through no part put in.
        const ElementNode* n = &page;
        for (std::size_t k = 0; stands; ++k) {
            stands = !put_in(n);
            if (k == memo->at.size()) break;
            n = n->children[memo->at[k]].get();
        }
        if (stands) {
            memo->edits = f.edits();
            if (memo->scope) {
                out.scope = n;
                scope_at = memo->at;
            }
            return;
        }
    }
    std::vector<std::size_t> at;
    find_scope(page, at, out, scope_at);
    memo = TabState::ScopeMemo{f.serial(), f.edits(), out.scope != nullptr, scope_at};
}

// Where the control stands for reading order: what is seen of it, or where a scrolling box has moved it.
Bounds place_of(const Control& c) {
    const Bounds seen_part = c.node->layout.bounds.intersect(c.node->layout.content_mask);
    return seen_part.empty() ? c.node->layout.bounds : seen_part;
}

// Where a control stands among those `depth` scrolling boxes in: the box it lies in at that depth,
// whose controls are read together where the box stands; inside its innermost box, where it is laid
// out, which scrolling moves with the rest of the box. So no scrolling changes the order (a control
// scrolled out above a panel's list still comes after the panel's header).
Bounds place_at(const Control& c, std::size_t depth) {
    if (depth < c.scrollers.size()) return c.scrollers[depth].viewport();
    return c.scrollers.empty() ? place_of(c) : c.node->layout.bounds;
}

bool in_one_box(const Control& a, const Control& b, std::size_t depth) {
    return depth < a.scrollers.size() && depth < b.scrollers.size() &&
           &a.scrollers[depth].state() == &b.scrollers[depth].state();
}

// Line by line from the top (a control whose middle lies within a line's height is on it), each line
// from the left; then the controls of each box at this depth among themselves.
void read_lines(std::vector<Control>::iterator first, std::vector<Control>::iterator last, std::size_t depth) {
    std::stable_sort(first, last, [depth](const Control& a, const Control& b) {
        return place_at(a, depth).origin.y < place_at(b, depth).origin.y;
    });
    for (auto line = first; line != last;) {
        const Bounds head = place_at(*line, depth);
        auto end = line + 1;
        while (end != last) {
            const Bounds b = place_at(*end, depth);
            if (b.origin.y + b.size.height / 2 >= head.origin.y + head.size.height) break;
            ++end;
        }
        std::stable_sort(line, end, [depth](const Control& a, const Control& b) {
            return place_at(a, depth).origin.x < place_at(b, depth).origin.x;
        });
        line = end;
    }
    for (auto run = first; run != last;) {
        auto end = run + 1;
        while (end != last && in_one_box(*run, *end, depth)) ++end;
        if (end - run > 1 && depth < run->scrollers.size()) read_lines(run, end, depth + 1);
        run = end;
    }
}

// Over the window the controls go region by region as drawn, and in each in reading order. The
// tree's order is not always that: a lane's header is drawn after its clips.
void in_reading_order(std::vector<Control>& controls) {
    std::size_t from = 0;
    while (from < controls.size()) {
        std::size_t to = from + 1;
        while (to < controls.size() && controls[to].region == controls[from].region) ++to;
        read_lines(controls.begin() + static_cast<std::ptrdiff_t>(from),
                   controls.begin() + static_cast<std::ptrdiff_t>(to), 0);
        from = to;
    }
}

// `controls`: false when only the scope is wanted (after every frame, while nothing walks the window).
Found find(Window& w, bool controls = true) {
    Found out;
    const Frame* f = w.frame();
    if (!f || f->root().children.empty()) return out;
    const ElementNode& page = *f->root().children.front();
    std::string key;
    append_segment(key, page, 0);
    std::vector<std::size_t> scope_at;
    front_scope(w, *f, page, out, scope_at);
    if (out.scope) {
        const ElementNode* n = &page;
        for (const std::size_t i : scope_at) {
            n = n->children[i].get();
            append_segment(key, *n, i);
        }
        out.scope_key = key;
    } else {
        out.scope = &page;
        out.scope_key = key;
        out.window = true;
    }
    out.arrows = out.scope->find_extension<ArrowWalkMark>() != nullptr;
    if (!controls) return out;
    key = out.scope_key;
    Walk walk{w, out, {}, no_region, 0};
    collect_controls(*out.scope, key, walk, true);
    if (out.window) in_reading_order(out.controls);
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
    if (found.window) {
        s.window_walking = true;
        s.window_key = found.controls[i].key;
        s.window_index = i;
    } else {
        s.scope_key = found.scope_key;
        s.focus_key = found.controls[i].key;
        s.index = i;
    }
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
    w.set_focus_ring(found.controls[i].key);
}

// Presses a control as a click in its middle would: a button's click listeners alone; a control that
// takes only the press gets the press and the release through the window, as from the pointer, so
// nothing it starts on the press (a clip's drag) is left waiting for a release.
void press(Window& w, const ElementNode& n) {
    // Held: a listener that redraws the window replaces the frame the node belongs to.
    const std::shared_ptr<Interactivity> in = n.interactivity;
    if (!in) return;
    const Bounds b = n.layout.bounds;
    const Point middle{b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2};
    App& app = w.app();
    if (in->click.empty()) {
        w.click_for_key(seen_middle(n));
        w.refresh();
        return;
    }
    ClickEvent click;
    click.down = MouseDownEvent{MouseButton::Left, middle, {}, 1};
    click.up = MouseUpEvent{MouseButton::Left, middle, {}, 1};
    click.keyboard = true;
    const std::vector<Interactivity::ClickFn> listeners = in->click;
    for (const auto& f : listeners) f(click, w, app);
    w.refresh();
}

bool plain(const KeyDownEvent& e) { return !e.keystroke.modifiers.any(); }

bool is_tab(const KeyDownEvent& e) {
    const Modifiers& m = e.keystroke.modifiers;
    return e.keystroke.key == "tab" && !m.ctrl && !m.alt && !m.platform && !m.function;
}

// The control with the tab focus: the field that holds the keyboard focus, else the one the ring
// is on (over the window, only while its walk goes on).
std::optional<std::size_t> focused_control(Window& w, const Found& found) {
    if (const std::optional<std::size_t> field = focused_field(w, found)) return field;
    const TabState& s = state(w);
    if (found.window) return s.window_walking ? index_of(found, s.window_key) : std::nullopt;
    return s.scope_key == found.scope_key ? index_of(found, s.focus_key) : std::nullopt;
}

// Enter: the main control, or else the focused one.
bool press_main(Window& w, const Found& found) {
    for (const Control& c : found.controls)
        if (c.node->find_extension<MainControlMark>()) {
            press(w, *c.node);
            return true;
        }
    const std::optional<std::size_t> at = focused_control(w, found);
    if (!at || is_field(*found.controls[*at].node)) return false;
    press(w, *found.controls[*at].node);
    return true;
}

// Tab's step from the control with the tab focus, or from either end without one.
bool step(Window& w, const Found& found, bool back) {
    if (found.controls.empty()) return false;
    const std::size_t n = found.controls.size();
    const std::optional<std::size_t> at = focused_control(w, found);
    std::size_t next = 0;
    if (at) next = back ? (*at + n - 1) % n : (*at + 1) % n;
    else next = back ? n - 1 : 0;
    move_to(w, found, next);
    return true;
}

// F6: the first control of the next region (Shift+F6: of the previous one). Only the regions are
// its stops: a card or a notice drawn outside them is reached by Tab, so F6 goes round the same
// controls while one comes and goes. From such a control F6 goes on from the region before it.
bool next_region(Window& w, const Found& found, bool back) {
    const std::size_t n = found.controls.size();
    if (n == 0) return false;
    const auto starts = [&](std::size_t i) {
        return found.controls[i].region != no_region &&
               (i == 0 || found.controls[i].region != found.controls[i - 1].region);
    };
    std::vector<std::size_t> firsts;
    for (std::size_t i = 0; i < n; ++i)
        if (starts(i)) firsts.push_back(i);
    // A window that marks no region is one.
    if (firsts.empty()) firsts.push_back(0);
    const std::optional<std::size_t> at = focused_control(w, found);
    if (!at) {
        move_to(w, found, back ? firsts.back() : firsts.front());
        return true;
    }
    // The region the focus is in or after: the last start at or before it.
    const auto after = std::ranges::upper_bound(firsts, *at);
    const std::size_t count = firsts.size();
    if (after == firsts.begin()) {
        // Before every region.
        move_to(w, found, back ? firsts.back() : firsts.front());
        return true;
    }
    const std::size_t here = static_cast<std::size_t>(after - firsts.begin()) - 1;
    const bool inside = found.controls[*at].region == found.controls[firsts[here]].region;
    const std::size_t to = !back ? (here + 1) % count : inside ? (here + count - 1) % count : here;
    move_to(w, found, firsts[to]);
    return true;
}

bool is_arrow(std::string_view key) { return key == "up" || key == "down" || key == "left" || key == "right"; }

}  // namespace tab_focus_detail

using namespace tab_focus_detail;

TabStops tab_stops(Window& window) {
    const Found found = find(window);
    TabStops out;
    if (!found.scope) return out;
    out.scope_bounds = found.scope->layout.bounds;
    out.capturing = found.capturing;
    if (!found.window) {
        out.scope_key = found.scope_key;
        out.scope_id = found.scope->id ? found.scope->id->text() : std::string();
    }
    for (const Control& c : found.controls)
        out.stops.push_back(TabStop{c.key, c.node->id ? c.node->id->text() : std::string(), c.node->layout.bounds,
                                    c.node->layout.bounds.intersect(c.node->layout.content_mask), is_field(*c.node),
                                    c.node->find_extension<MainControlMark>() != nullptr});
    out.focused = focused_control(window, found);
    return out;
}

bool let_go_of_window_walk(Window& window) {
    TabState& s = state(window);
    const Found found = find(window);
    if (!found.window || !s.window_walking) return false;
    s.window_walking = false;
    window.set_focus_ring({});
    return true;
}

void start_scope_over(Window& window) { state(window).scope_key.clear(); }

bool tab_key_first(Window& window, const KeyDownEvent& event) {
    state(window).pointer_last = false;
    const std::string& key = event.keystroke.key;
    const bool walk_key = key == "tab" || key == "space" || key == "enter" || key == "f6";
    if (!walk_key && !is_arrow(key)) return false;
    const Found found = find(window);
    if (!found.scope || found.capturing) return false;
    if (is_tab(event)) return step(window, found, event.keystroke.modifiers.shift) || true;
    const Modifiers& m = event.keystroke.modifiers;
    if (key == "f6") {
        if (!found.window || m.ctrl || m.alt || m.platform) return false;
        return next_region(window, found, m.shift) || true;
    }
    if (is_arrow(key)) {
        // A menu's list: Up and Down walk it before any binding sees them.
        if (!found.arrows || !plain(event) || (key != "up" && key != "down")) return false;
        return step(window, found, key == "up") || true;
    }
    if (!plain(event) || focused_field(window, found)) return false;
    if (found.window) {
        // Until Tab gives a control the tab focus, Space and Enter are the bindings' (Space plays).
        const std::optional<std::size_t> at = focused_control(window, found);
        if (!at) return false;
        press(window, *found.controls[*at].node);
        return true;
    }
    if (key == "space") {
        const std::optional<std::size_t> at = focused_control(window, found);
        if (at) press(window, *found.controls[*at].node);
        return true;
    }
    return press_main(window, found);
}

bool tab_key_unhandled(Window& window, const KeyDownEvent& event) {
    const std::string& key = event.keystroke.key;
    if (!plain(event)) return false;
    if (is_arrow(key)) {
        // Where no binding takes the arrows (Home), they walk the window as Tab does.
        const Found found = find(window);
        if (!found.window || found.capturing || focused_field(window, found)) return false;
        return step(window, found, key == "up" || key == "left");
    }
    if (key != "enter") return false;
    const Found found = find(window);
    if (!found.scope || !focused_field(window, found)) return false;
    return press_main(window, found);
}

bool tab_frame_drawn(Window& window) {
    TabState& s = state(window);
    // The window's controls are looked for only while its walk goes on or a field of it has the
    // keys: a frame of playback costs no search.
    Found front = find(window, false);
    const std::optional<FocusHandle> keys = focused(window);
    const ElementKeys* page = front.scope ? keys_of(*front.scope) : nullptr;
    const bool own_keys = !keys || (page && page->focus && *page->focus == *keys);
    const bool reopens = front.window && !s.front_scope.empty() && s.front_scope == s.opener_scope;
    const bool needed = !front.window || s.window_walking || !own_keys || reopens;
    const Found found = needed ? find(window) : std::move(front);
    const std::string before = window.focus_ring();
    const std::optional<std::size_t> field = found.scope ? focused_field(window, found) : std::nullopt;
    std::string ring;
    if (!found.scope || found.controls.empty()) {
        s.scope_key.clear();
        if (!found.scope) s.window_walking = false;
    } else if (found.window) {
        // Over the window the ring shows only while its walk goes on; a field clicked into is where
        // Tab goes on from.
        s.scope_key.clear();
        if (field) {
            s.window_key = found.controls[*field].key;
            s.window_index = *field;
        } else if (const std::optional<std::size_t> opener = reopens ? index_of(found, s.opener_key) : std::nullopt) {
            s.window_walking = true;
            s.window_key = s.opener_key;
            s.window_index = *opener;
            s.opener_key.clear();
            s.opener_scope.clear();
        } else if (s.window_walking && !index_of(found, s.window_key)) {
            // The control went away (a dialog it opened closed): the one that took its place.
            s.window_index = std::min(s.window_index, found.controls.size() - 1);
            s.window_key = found.controls[s.window_index].key;
        }
        if (s.window_walking) ring = s.window_key;
    } else {
        if (field) {
            // A field clicked into (or focused by its dialog) has the tab focus too.
            s.scope_key = found.scope_key;
            s.focus_key = found.controls[*field].key;
            s.index = *field;
        } else if (s.scope_key != found.scope_key && found.arrows && s.pointer_last) {
            // A menu the pointer opened has no entry picked: a key it gets is no press of its first.
            s.scope_key = found.scope_key;
            s.focus_key.clear();
            s.index = 0;
        } else if (s.scope_key != found.scope_key) {
            // A scope just shown starts at its marked control, else at its first.
            s.scope_key = found.scope_key;
            s.index = 0;
            for (std::size_t i = 0; i < found.controls.size(); ++i)
                if (found.controls[i].node->find_extension<StartFocusMark>()) {
                    s.index = i;
                    break;
                }
            s.focus_key = found.controls[s.index].key;
        } else if (!s.focus_key.empty() && !index_of(found, s.focus_key)) {
            // The control went away: the one that took its place.
            s.index = std::min(s.index, found.controls.size() - 1);
            s.focus_key = found.controls[s.index].key;
        }
        ring = s.focus_key;
    }
    const std::string front_scope = found.scope && !found.window ? found.scope_key : std::string();
    if (s.front_scope.empty() && !front_scope.empty()) {
        // A scope came in front of the window: opened by keys from the control the walk is on.
        if (s.window_walking) {
            s.opener_key = s.window_key;
            s.opener_scope = front_scope;
        } else if (s.opener_scope != front_scope) {
            s.opener_key.clear();
            s.opener_scope.clear();
        }
    }
    s.front_scope = front_scope;
    window.set_focus_ring(ring);
    return window.focus_ring() != before;
}

void tab_pointer_pressed(Window& window) {
    TabState& s = state(window);
    s.pointer_last = true;
    s.opener_key.clear();
    s.opener_scope.clear();
    if (!s.window_walking) return;
    // Only the window's own walk ends: a dialog keeps its ring, as its controls are all there is.
    if (!find(window, false).window) return;
    s.window_walking = false;
    window.set_focus_ring({});
}

}  // namespace gui
