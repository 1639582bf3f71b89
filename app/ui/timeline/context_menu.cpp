/*
 * Draws the open context menu from the ContextMenu held in the timeline state: context_menu_place
 * measures and places it, and render_context_menu lays a window-wide catcher with the list above
 * it. Escape or a press on the catcher resets that state, so the next draw returns nothing. A
 * click on an enabled row hands the entry's action to run_menu_action.
 */
#include "app/ui/timeline/context_menu.hpp"

#include <algorithm>
#include <memory>

#include "app/qa/qa.hpp"
#include "app/ui/kit/tips.hpp"
#include "app/ui/view_events.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "gui/color.hpp"
#include "gui/tab_focus.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"

namespace app {

namespace context_menu_detail {

std::size_t chars(std::string_view s) {
    // Characters, not bytes: count the bytes that start a UTF-8 sequence.
    return static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace context_menu_detail

// Estimates the size from character counts, without laying out text, then keeps the menu inside
// the window. Five rows and one divider make 10 + 5 * 30 + 9 = 169 high; opened at y 700 in a
// window 800 high, the top moves up to 800 - 169 - 8 = 623.
MenuPlace context_menu_place(const ContextMenu& menu, float window_width, float window_height) {
    using context_menu_detail::chars;
    float w = 240.0f;
    float height = 10.0f;
    for (const MenuEntry& e : menu.entries) {
        if (!e.label) {
            height += 9.0f;
            continue;
        }
        // The 30 here and the 9 for a divider repeat the heights set in render_context_menu, and
        // the starting 10 covers the list's padding and border, 4 + 1 on each side. Change them
        // together.
        height += 30.0f;
        // Measures the hint in words because that is the form drawn, and it can be longer than the
        // symbols.
        const std::string hint = kit::key_symbols_to_words(e.key_hint);
        // A label of 30 characters with a hint of 6 needs 48 + 216 + 45 = 309; a short one stays
        // at the minimum of 240.
        w = std::max(w, 48.0f + 7.2f * static_cast<float>(chars(*e.label)) + 7.5f * static_cast<float>(chars(hint)));
    }
    // The window limit comes last, so a narrow window can push the width below 240.
    w = std::min(std::min(w, 440.0f), window_width - 16.0f);
    MenuPlace p;
    p.width = w;
    // The outer max wins when the menu does not fit, so its left and top edges stay at least 4
    // inside the window and the overflow goes to the right or the bottom.
    p.left = std::max(std::min(menu.origin.x, window_width - w - 8.0f), 4.0f);
    p.top = std::max(std::min(menu.origin.y, window_height - height - 8.0f), 4.0f);
    return p;
}

std::optional<gui::AnyElement> render_context_menu(const Vexel& v) {
    // Holding a shared pointer keeps the entries alive for the whole draw, whatever happens to the
    // state's own pointer.
    const std::shared_ptr<const ContextMenu> menu = timeline_of(v).context_menu;
    if (!menu) return std::nullopt;
    const gui::WeakEntity<Vexel> weak = services_of(v).self;
    const MenuPlace place = context_menu_place(*menu, timeline_of(v).window_width, timeline_of(v).window_height);
    const auto close = [weak](const gui::MouseDownEvent&, gui::Window& w, gui::App& app) {
        (void)with_vexel(app, weak, [](Vexel& x) { timeline_of(x).context_menu.reset(); });
        w.stop_propagation();
    };
    // The list blocks the pointer and stops left presses, so pressing its padding, a divider or a
    // disabled row does not reach the catcher and close the menu.
    gui::Div list = gui::div()
                        .id("context-menu")
                        .with(gui::tab_scope())
                        .with(gui::arrow_walk())
                        .with(escape_closes(v, [](Vexel& x) { timeline_of(x).context_menu.reset(); }))
                        .absolute()
                        .left(gui::px(place.left))
                        .top(gui::px(place.top))
                        .w(gui::px(place.width))
                        .p(gui::px(4))
                        .rounded(10)
                        .border(1)
                        .border_color(gui::rgb(0x3A3F4B))
                        .bg(gui::rgb(0x1C1F25))
                        .flex_col()
                        .occlude()
                        .on_mouse_down(gui::MouseButton::Left, [](const gui::MouseDownEvent&, gui::Window& w,
                                                                  gui::App&) { w.stop_propagation(); });
    for (const MenuEntry& e : menu->entries) {
        if (!e.label || !e.action) {
            list = std::move(list).child(gui::div()
                                             .h(gui::px(9))
                                             .flex()
                                             .items_center()
                                             .child(gui::div().w_full().h(gui::px(1)).bg(gui::rgb(0x2A2E37))));
            continue;
        }
        // Disabled is tested before danger, so a destructive entry that cannot be used is grey and
        // not red.
        const gui::Rgba color = !e.enabled ? gui::rgb(0x8D94A3) : e.danger ? gui::rgb(0xFF4D5E) : gui::rgb(0xECEEF3);
        const std::string row_id = menu_row_id(*e.label);
        gui::Div row = gui::div()
                           .id(gui::ElementId(row_id))
                           .h(gui::px(30))
                           .p_x(gui::px(10))
                           .rounded(6)
                           .flex_row()
                           .items_center()
                           .justify_between()
                           .text_size(gui::px(13))
                           .text_color(color)
                           .whitespace_nowrap()
                           .child(gui::text(*e.label));
        if (!e.key_hint.empty())
            row = std::move(row).child(gui::div()
                                           .text_size(gui::px(11.5f))
                                           .text_color(gui::rgb(0x8D94A3))
                                           .child(gui::text(kit::key_symbols_to_words(e.key_hint))));
        // A disabled row gets no pointer cursor, hover or click handler; it is drawn but does
        // nothing.
        if (e.enabled) {
            row = std::move(row)
                      .cursor(gui::Cursor::PointingHand)
                      .hover([](gui::StyleRefinement& r) { r.background = gui::Fill{gui::rgb(0x252932)}; })
                      .on_click([weak, action = *e.action](const gui::ClickEvent&, gui::Window&, gui::App& app) {
                          (void)with_vexel(app, weak, [&](Vexel& x) { run_menu_action(x, action); });
                      });
        }
        list = std::move(list).child(qa_probe(std::move(row), row_id));
    }
    // A press outside the menu closes it and reaches nothing under it.
    gui::Div catcher = gui::div()
                           .id("menu-catcher")
                           .absolute()
                           .inset(gui::px(0))
                           .occlude()
                           .on_mouse_down(gui::MouseButton::Left, close)
                           .on_mouse_down(gui::MouseButton::Right, close);
    // The order of the children matters: the list comes after the catcher and so lies on top of
    // it. The other way round, the catcher would cover the rows and take their clicks.
    return gui::AnyElement(gui::div()
                               .absolute()
                               .inset(gui::px(0))
                               .child(qa_probe(std::move(catcher), "menu-catcher"))
                               .child(qa_probe(std::move(list), "context-menu")));
}

}  // namespace app
