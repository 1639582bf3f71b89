/*
 * Draws the menus as a strip of wide tabs or a compact button, and the open menu's list over the
 * window, from the one MenuBarState that menus_of gives. Handlers never alter elements: they
 * change that state, and a notify has the window rebuilt from it. A menu is known by its index in
 * app_menus(), so tabs, state and list must use the same order. Wide tabs also report their left
 * edge to the state during prepaint, and menu_list_origin gives the list its place from that
 * state. Clicking an entry closes the menu first and runs the action after.
 */
#include "app/ui/menu_bar.hpp"

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/qa/qa.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/tips.hpp"
#include "app/vexel/workspace/menus.hpp"
#include "gui/escape_layers.hpp"
#include "gui/keys_layer.hpp"
#include "gui/tab_focus.hpp"
#include "app/vexel/view/window_links.hpp"
#include "app/vexel/vexel.hpp"

namespace app {

namespace {

// Makes the probe names from menu titles: "File" gives "file", as 'F' - 'A' + 'a' is 'f'. Bytes
// outside A to Z, such as those of a UTF-8 letter, pass through unchanged, and the locale plays no
// part.
std::string lower_ascii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Runs `f` on the menu state and redraws only when it reports a change.
template <class F>
void change_menus(gui::App& app, const gui::WeakEntity<Vexel>& view, F&& f) {
    (void)view.update(app, [&](Vexel& v, gui::Context<Vexel>& cx) {
        // The callback's result is the redraw switch. Click handlers return true outright; the
        // hover and the edge measurement pass on what the state call reports, as they run so often
        // that an unconditional notify would keep the window redrawing.
        if (f(menus_of(v))) cx.notify();
    });
}

std::vector<gui::BoxShadow> large_drop_shadow() {
    return {{gui::rgba(0x0000001A), {0, 10}, 15, -3}, {gui::rgba(0x0000001A), {0, 4}, 6, -4}};
}

}  // namespace

gui::AnyElement menu_tab_wide(const gui::WeakEntity<Vexel>& view, std::size_t index, std::string_view title,
                              std::optional<std::size_t> open_menu) {
    // An empty optional never equals an index, so with no menu open no tab is drawn as open.
    const bool open = open_menu == index;
    // The tab's painted left edge places the list under it.
    gui::Canvas edge = gui::canvas(
        [view, index](const gui::PrepaintInfo& info) -> std::any {
            // This runs during prepaint, after the frame's list has already been built. A changed
            // edge therefore shows in the list one frame later, by the redraw asked for here.
            // Notifying on an unchanged edge would make one frame call for the next without end.
            // With no current window the measurement is skipped.
            gui::Window* w = gui::Window::current();
            if (w)
                change_menus(w->app(), view,
                             [&](MenuBarState& m) { return record_menu_tab_x(m, index, info.bounds.origin.x); });
            return {};
        },
        [](const gui::PaintInfo&, std::any&, gui::Painter&) {});
    // Laid over the whole tab without taking room in its row, so the canvas's left edge is the
    // tab's own, padding included. The tab has to stay relative for that.
    edge.absolute().top(gui::px(0)).left(gui::px(0)).size_full().paints_nothing();
    auto tab = gui::div()
                   .id(gui::ElementId("menu", static_cast<int64_t>(index)))
                   .relative()
                   .flex_row()
                   .items_center()
                   .h(gui::px(24))
                   .p_x(gui::rems(0.625f))
                   .rounded(5)
                   .cursor(gui::Cursor::PointingHand)
                   .when(open, [](gui::Div& d) { d.bg(kit::RAISED); })
                   .on_click([view, index](const gui::ClickEvent&, gui::Window&, gui::App& app) {
                       // The final argument is true for a wide tab and false for a narrow one,
                       // which lets the state tell the two apart. The redraw is asked for whatever
                       // the click did.
                       change_menus(app, view, [&](MenuBarState& m) {
                           click_menu_tab(m, index, true);
                           return true;
                       });
                   })
                   .on_mouse_move([view, index](const gui::MouseMoveEvent&, gui::Window&, gui::App& app) {
                       // Mouse moves arrive in a stream, so the redraw depends on hover_menu_tab's
                       // answer.
                       change_menus(app, view, [&](MenuBarState& m) { return hover_menu_tab(m, index); });
                   })
                   .child(gui::text(std::string(title)))
                   .child(std::move(edge));
    // The title "Edit" gives the probe "menu-edit", while the element's id is built from the index
    // and does not depend on the wording.
    return qa_probe(kit::hover_panel(std::move(tab)), "menu-" + lower_ascii(title));
}

gui::AnyElement menu_tab_narrow(const gui::WeakEntity<Vexel>& view, std::size_t index, std::string_view title,
                                std::optional<std::size_t> open_menu) {
    const bool open = open_menu == index;
    // Differs from the wide tab in more than size: it does not measure its edge, since it sits
    // inside the list and does not place it, and it has no mouse move handler, so switching menus
    // here takes a click. Its id prefix is its own, but its probe name is the same as the wide
    // tab's.
    auto tab = gui::div()
                   .id(gui::ElementId("menu-tab", static_cast<int64_t>(index)))
                   .relative()
                   .p_y(gui::px(4))
                   .p_x(gui::rems(0.5f))
                   .text_size(gui::px(12.5f))
                   .rounded(6)
                   .cursor(gui::Cursor::PointingHand)
                   .when(open, [](gui::Div& d) { d.bg(kit::RAISED).font_weight(600); })
                   .on_click([view, index](const gui::ClickEvent&, gui::Window&, gui::App& app) {
                       change_menus(app, view, [&](MenuBarState& m) {
                           click_menu_tab(m, index, false);
                           return true;
                       });
                   })
                   .child(gui::text(std::string(title)));
    return qa_probe(kit::hover_raised(std::move(tab)), "menu-" + lower_ascii(title));
}

gui::AnyElement menu_list_entry(const gui::WeakEntity<Vexel>& view, gui::Window& window, std::size_t index,
                                const gui::MenuItem& item, bool first) {
    // An item without an action is drawn as a separator too, whatever its label. It gets no id and
    // no handler, and the code below can rely on item.action being set.
    if (item.separator || !item.action) {
        return gui::div().h(gui::px(1)).m_y(gui::rems(0.25f)).bg(kit::HAIRLINE);
    }
    std::optional<std::string> keys = menu_shortcut_text(gui::bindings_for_action(window, *item.action));
    // The click comes long after this call, so the handler owns a clone instead of pointing into
    // `item`. A shared pointer keeps the handler copyable, and its copies share the one clone.
    std::shared_ptr<const gui::Action> action(item.action->boxed_clone());
    auto row = gui::div()
                   .id(gui::ElementId("menu-item", static_cast<int64_t>(index)))
                   .relative()
                   .flex_row()
                   .items_center()
                   .justify_between()
                   .gap(gui::rems(1.5f))
                   .p_y(gui::px(6))
                   .p_x(gui::rems(0.75f))
                   .rounded(6)
                   .cursor(gui::Cursor::PointingHand)
                   .on_click([view, action](const gui::ClickEvent&, gui::Window& w, gui::App& app) {
                       // The view is released before the action runs: its handlers update the view too.
                       auto focus = view.update(app, [](Vexel& v, gui::Context<Vexel>& cx) {
                           // Closing comes before the dispatch, so an action that opens something
                           // of its own does not find the menu still open.
                           menus_of(v).open_menu.reset();
                           cx.notify();
                           return links_of(v).focus_handle;
                       });
                       // When the update gives nothing back, the click ends here, with no focus
                       // moved and no action run.
                       if (!focus) return;
                       // Focus goes to the window's stored handle before the dispatch, so the
                       // action sets out from there and not from the row, which the redraw is
                       // about to remove.
                       gui::focus(w, *focus);
                       (void)gui::dispatch_action(w, *action);
                   })
                   .child(gui::text(item.label));
    // Opened from the keyboard, the list starts at its first entry, past the menus' own tabs.
    if (first) row.with(gui::starts_focus());
    // An action with no shortcut text shows its label alone, still at the left end of the row.
    if (keys) row.child(gui::div().text_size(gui::px(12)).text_color(kit::DIM).child(gui::text(*keys)));
    return qa_probe(kit::hover_accent_tint(std::move(row)), menu_entry_probe_name(item.label));
}

std::optional<gui::AnyElement> render_menu_strip(const Vexel& v, const gui::WeakEntity<Vexel>& view) {
    // Strip and button each ask the state whether they are shown; neither looks at the window's
    // height itself.
    if (!menu_strip_shown(menus_of(v))) return std::nullopt;
    const std::vector<gui::Menu>& menus = app_menus();
    auto strip = gui::div()
                     .id("menu-bar")
                     .with(gui::tab_region())
                     .relative()
                     .flex_none()
                     .h(gui::px(menu_strip_height))
                     .p_x(gui::px(4))
                     .flex_row()
                     .items_center()
                     .bg(kit::DEEP)
                     .border_b(1)
                     .border_color(kit::HAIRLINE)
                     .text_size(gui::px(13));
    // The loop index becomes the menu's identity in the click and hover handlers, and
    // render_menu_dropdown later looks up the same index.
    for (std::size_t i = 0; i < menus.size(); ++i)
        strip.child(menu_tab_wide(view, i, menus[i].name, menus_of(v).open_menu));
    return qa_probe(std::move(strip), "menu-bar");
}

std::optional<gui::AnyElement> render_menu_burger(const Vexel& v, const gui::WeakEntity<Vexel>& view) {
    if (!menu_button_shown(menus_of(v))) return std::nullopt;
    // Any open menu lights the button, whichever index it has.
    const bool open = menus_of(v).open_menu.has_value();
    auto button = gui::div()
                      .id("menu-burger")
                      .relative()
                      .flex_none()
                      .size(gui::px(34))
                      .flex_row()
                      .items_center()
                      .justify_center()
                      .rounded(6)
                      .text_size(gui::px(18))
                      .cursor(gui::Cursor::PointingHand)
                      .text_color(open ? kit::TEXT : kit::MUTED)
                      .when(open, [](gui::Div& d) { d.bg(kit::RAISED); })
                      .on_click([view](const gui::ClickEvent&, gui::Window&, gui::App& app) {
                          // The button names no index; which menu opens, or whether the open one
                          // closes, is left to click_menu_button.
                          change_menus(app, view, [](MenuBarState& m) {
                              click_menu_button(m);
                              return true;
                          });
                      })
                      .child(gui::text("\u2630"));
    return qa_probe(kit::with_tip(kit::hover_raised_bright(std::move(button)),
                                  kit::tip_text("Menu: File, Edit, View, Playback, Help")),
                    "menu-burger");
}

std::optional<gui::AnyElement> render_menu_dropdown(const Vexel& v, const gui::WeakEntity<Vexel>& view,
                                                    gui::Window& window) {
    if (!menus_of(v).open_menu) return std::nullopt;
    const std::vector<gui::Menu>& menus = app_menus();
    const std::size_t open = *menus_of(v).open_menu;
    // Keeps menus[open] below in range: with 5 menus, a stored index of 5 draws nothing. The state
    // itself is left as it is.
    if (open >= menus.size()) return std::nullopt;
    const gui::Point at = menu_list_origin(menus_of(v), open);

    // A press outside the list closes the menu and goes no further: the timeline under it never takes
    // it. The strip of wide tabs stays out of the catcher, so that a click on the open tab closes it,
    // a click on another one switches in one go and moving along the tabs switches too; a press on the
    // menu button closes the menu here, as the button itself would.
    const float top = menu_strip_shown(menus_of(v)) ? menu_strip_height : 0.0f;
    // Comes before the list among the layer's children, so the list is drawn over it. While the
    // strip is shown it begins at menu_strip_height, otherwise at 0, and then it covers the menu
    // button as well.
    auto scrim =
        gui::div()
            .id("menu-scrim")
            .absolute()
            .top(gui::px(top))
            .left(gui::px(0))
            .right(gui::px(0))
            .bottom(gui::px(0))
            .occlude()
            .on_mouse_down(gui::MouseButton::Left, [view](const gui::MouseDownEvent&, gui::Window&, gui::App& app) {
                change_menus(app, view, [](MenuBarState& m) {
                    m.open_menu.reset();
                    return true;
                });
            });

    // Holds the keyboard side of the menu: its own tab scope, the arrow keys walking the entries,
    // and Escape, which clears open_menu just as a press on the backdrop does.
    auto list = gui::div()
                    .id("menu-list")
                    .with(gui::tab_scope())
                    .with(gui::arrow_walk())
                    .with(gui::closes_on_escape([view](gui::Window&, gui::App& app) {
                        change_menus(app, view, [](MenuBarState& m) {
                            m.open_menu.reset();
                            return true;
                        });
                    }))
                    .absolute()
                    .left(gui::px(at.x))
                    .top(gui::px(at.y))
                    .min_w(gui::px(250))
                    .p(gui::px(4))
                    .flex_col()
                    .rounded(8)
                    .bg(kit::PANEL)
                    .border(1)
                    .border_color(kit::LINE)
                    .shadow(large_drop_shadow())
                    .text_size(gui::px(13))
                    // Presses on the list never reach the backdrop behind it.
                    .occlude();
    // Without the strip there are no tabs to switch by, so the list carries its own row of them
    // above the entries.
    if (menu_button_shown(menus_of(v))) {
        auto tabs = gui::div().flex_row().gap(gui::px(4)).p_b(gui::px(4));
        for (std::size_t i = 0; i < menus.size(); ++i)
            tabs.child(menu_tab_narrow(view, i, menus[i].name, menus_of(v).open_menu));
        list.child(std::move(tabs));
    }
    const std::vector<gui::MenuItem>& items = menus[open].items;
    bool first = true;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The same test as in menu_list_entry, turned round. The two have to agree, or the
        // starting focus could be spent on a separator line.
        const bool entry = !items[i].separator && items[i].action;
        // For a separator followed by two entries, the flags passed are false, true, false: the
        // separator leaves `first` set, the first real entry uses it up, and the second no longer
        // gets it. A menu of separators alone gives no starting focus.
        list.child(menu_list_entry(view, window, i, items[i], first && entry));
        if (entry) first = false;
    }

    // The layer spans the whole window so that the backdrop's edges and the list's origin are both
    // measured from the window's top left corner.
    return gui::div()
        .id("menu-layer")
        .absolute()
        .top(gui::px(0))
        .left(gui::px(0))
        .size_full()
        .child(std::move(scrim))
        .child(qa_probe(std::move(list), "menu-list"));
}

}  // namespace app
