/*
 * Draws the floating browser of effects or transitions, and the small card that previews a
 * transition hovered in its own tool. render_effects_browser lets keep_browser_open decide whether
 * there is anything to draw, then asks the browser state for the mode, the current choice, the
 * previewed choice and the matching items, and passes these to the builders in effects_browser_ui.
 * Those builders only read the view; changes go through handlers that hold a weak handle and enter
 * the view with with_vexel. Hovering a card reports it for the preview, clicking applies it and
 * gives the focus back to the editor.
 */
#include "app/ui/look/effects_browser.hpp"

#include <string>
#include <utility>

#include <fmt/format.h>

#include "app/qa/qa.hpp"
#include "app/ui/drawer/browser_chips.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/view_events.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/look/appearance_state.hpp"
#include "app/vexel/look/browser_state.hpp"
#include "app/vexel/look/clip_tools_state.hpp"
#include "app/vexel/look/effects_browser.hpp"
#include "app/vexel/look/previews.hpp"
#include "app/vexel/look/previews_state.hpp"
#include "app/vexel/workspace/frame.hpp"
#include "app/vexel/workspace/menu_bar_state.hpp"
#include "app/vexel/workspace/tool_gate.hpp"
#include "gui/keys_layer.hpp"
#include "gui/view.hpp"
#include "gui/tab_focus.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/window_links.hpp"

namespace app {

namespace effects_browser_ui {

using gui::px;

// Returns the Div itself so that callers can go on styling it, as the preview does for its bold
// title and the no-match line for its padding.
gui::Div text_line(std::string text, float size, gui::Rgba colour) {
    return gui::div().text_size(px(size)).text_color(colour).child(gui::text(std::move(text)));
}

// A press that goes no further than the element it lands on.
void stop_here(const gui::MouseDownEvent&, gui::Window& w, gui::App&) { w.stop_propagation(); }

// Closes the browser and hands the keys back to the editor.
gui::Interactivity::ClickFn close_click(const Vexel& v) {
    // toggle_browser serves as "close" here because the button is drawn only while the browser is
    // open. The weak handle is captured in place of `v`, a reference that is not meant to outlast
    // the render call.
    return [weak = services_of(v).self](const gui::ClickEvent&, gui::Window& w, gui::App& app) {
        (void)with_vexel(app, weak, [&](Vexel& x) {
            toggle_browser(x);
            gui::focus(w, links_of(x).focus_handle);
        });
    };
}

gui::Div header(const Vexel& v, bool transitions) {
    // The slot is added even when there is no search input, because its growing width is what
    // keeps the close button at the right end of the row.
    gui::Div search_slot = gui::div().grow(1).shrink(1).basis(px(0)).min_w(px(0));
    if (browser_of(v).search.input)
        search_slot = std::move(search_slot)
                          .child(qa_probe(gui::div().id(std::string("browse-search")), "browse-search")
                                     .w_full()
                                     .p_x(px(8))
                                     .p_y(px(4))
                                     .rounded(6)
                                     .bg(kit::PANEL)
                                     .child(gui::view(*browser_of(v).search.input)));
    gui::Div close = kit::hover_panel_bright(qa_probe(gui::div().id(std::string("browse-close")), "browse-close")
                                                 .p_y(px(4))
                                                 .p_x(px(8))
                                                 .rounded(6)
                                                 .text_color(kit::MUTED)
                                                 .cursor(gui::Cursor::PointingHand)
                                                 .child(gui::text("\u2715")))
                         .on_click(close_click(v));
    return gui::div()
        .flex_row()
        .items_center()
        .gap(px(12))
        .child(gui::div().text_size(px(14)).font_weight(600).child(
            gui::text(transitions ? "All transitions" : "All effects")))
        .child(std::move(search_slot))
        .child(std::move(close));
}

gui::Div group_chips(const Vexel& v, bool transitions) {
    // One callback serves all the chips, and an empty group stands for "All". The lit chip follows
    // browser_of(v).group, so "All" is lit exactly when no group is set.
    const ChooseGroup choose = [weak = services_of(v).self](const std::optional<std::string>& group, gui::Window&,
                                                            gui::App& app) {
        (void)with_vexel(app, weak, [&](Vexel& x) { choose_browser_group(x, group); });
    };
    gui::Div row = gui::div().flex_row().flex_wrap().gap(px(6));
    row =
        std::move(row).child(browse_group_chip("browse-group-all", "All", !browser_of(v).group, std::nullopt, choose));
    const auto add = [&](std::string_view group) {
        row = std::move(row).child(browse_group_chip(browse_group_chip_id(group), group, browser_of(v).group == group,
                                                     std::string(group), choose));
    };
    if (transitions)
        for (std::string_view g : transition_groups) add(g);
    else
        for (std::string_view g : effect_groups) add(g);
    return row;
}

// One choice in the grid. `item` is taken by value and copied into both handlers, so they do not
// depend on the list the card was built from, which is gone once the render returns.
gui::Div card(const Vexel& v, core::BrowseItem item, bool current) {
    const std::string id = core::browse_item_id(item);
    gui::Div c = qa_probe(gui::div().id(id), id);
    c = std::move(c)
            .flex_none()
            .flex_row()
            .justify_center()
            .w(px(104))
            .p_y(px(7))
            .p_x(px(4))
            .rounded(7)
            .border(1)
            .border_color(current ? kit::ACCENT : kit::HAIRLINE)
            .bg(current ? gui::with_alpha(kit::ACCENT, 0x24) : kit::PANEL)
            .text_size(px(12.5f))
            .text_center()
            .cursor(gui::Cursor::PointingHand)
            .child(gui::div()
                       .font_weight(static_cast<std::uint16_t>(current ? 500 : 400))
                       .child(gui::text(std::string(core::browse_item_name(item)))));
    if (!current) c = std::move(c).hover([](gui::StyleRefinement& r) { r.border_color = kit::LINE; });
    const gui::WeakEntity<Vexel> weak = services_of(v).self;
    // The hover handler reports leaving as well as entering, with the item both times, so
    // hover_browser_choice can tell which card the pointer has left.
    return std::move(c)
        .on_hover([weak, item](bool entered, gui::Window&, gui::App& app) {
            (void)with_vexel(app, weak, [&](Vexel& x) { hover_browser_choice(x, item, entered); });
        })
        .on_click([weak, item](const gui::ClickEvent&, gui::Window& w, gui::App& app) {
            (void)with_vexel(app, weak, [&](Vexel& x) {
                // After the choice the focus goes to the editor's own handle; otherwise a search
                // box that held it would go on taking the keys.
                apply_browser_choice(x, item);
                gui::focus(w, links_of(x).focus_handle);
            });
        });
}

// The box and the column have the same size whether or not anything is shown, so the grid beside
// them keeps its width as the pointer moves on and off the cards.
gui::Div preview_column(const Vexel& v, std::optional<core::BrowseItem> shown) {
    gui::Div box = qa_probe(gui::div().id(std::string("browser-preview")), "browser-preview");
    box = std::move(box)
              .flex_none()
              .w(px(192))
              .h(px(108))
              .rounded(6)
              .overflow_hidden()
              .bg(kit::PANEL)
              .border(1)
              .border_color(kit::HAIRLINE);
    // The box stays a plain panel in two cases: nothing is previewed, or preview_picture_now has
    // no picture. In the second case the name and description below are still shown.
    if (shown)
        if (auto picture = preview_picture_now(v, core::browse_preview_key(*shown)))
            box = std::move(box).child(gui::img(*picture).w_full().h_full());
    gui::Div col = gui::div().flex_none().w(px(214)).flex_col().gap(px(8)).child(std::move(box));
    if (!shown) return std::move(col).child(text_line(std::string(browser_idle_text), 12, kit::MUTED));
    const core::BrowseTexts texts = core::browse_item_texts(*shown);
    return std::move(col).child(
        gui::div()
            .flex_col()
            .gap(px(4))
            .child(text_line(std::string(core::browse_item_name(*shown)), 14, kit::TEXT).font_weight(600))
            .child(text_line(std::string(texts.description), 12, kit::MUTED))
            .child(text_line(fmt::format("{} \u00b7 click to use", texts.category), 11, kit::DIM)));
}

}  // namespace effects_browser_ui

std::optional<gui::AnyElement> render_effects_browser(Vexel& v) {
    namespace ui = effects_browser_ui;
    using gui::px;
    // This has to come first: the next line dereferences browser_lists_transitions without a test
    // and so relies on the browser being open.
    if (!keep_browser_open(v)) return std::nullopt;
    const bool transitions = *browser_lists_transitions(v);
    const std::optional<core::BrowseItem> current = browser_current_choice(v, transitions);
    // `current` is the choice marked in the grid and `shown` the one in the preview column. They
    // are asked for separately, and either may be empty.
    const std::optional<core::BrowseItem> shown = browser_previewed_choice(v, transitions);
    // Asked on every render: a preview not made yet (or emptied out of the cache) is made again.
    if (shown) request_preview(v, shown->effect, shown->kind);

    gui::Div grid = gui::div().flex_row().flex_wrap().content_align(gui::AlignContent::Start).gap(px(6)).p_b(px(8));
    const std::vector<core::BrowseItem> items = browser_choices(v, transitions);
    // `current` is an optional, so when it is empty the comparison is false for each item and no
    // card is marked.
    for (const core::BrowseItem& item : items) grid = std::move(grid).child(ui::card(v, item, current == item));
    // The chips sit inside the scrolling column ahead of the cards, and they are there even when
    // nothing matches, so another group can still be chosen.
    gui::Div scroll = gui::div()
                          .id(std::string("browse-scroll"))
                          .grow(1)
                          .shrink(1)
                          .basis(px(0))
                          .min_w(px(0))
                          .h_full()
                          .overflow_y_scroll()
                          .flex_col()
                          .gap(px(8))
                          .child(ui::group_chips(v, transitions));
    if (items.empty()) {
        scroll = std::move(scroll).child(
            qa_probe(ui::text_line(std::string(browser_no_match_text), 12.5f, kit::MUTED).p(px(8)), "browse-none"));
    } else {
        scroll = std::move(scroll).child(std::move(grid));
    }

    // The place and size are worked out on every render from the window, the work area, the
    // timeline and the right panel, so the browser follows when one of them is resized.
    const BrowserBox at = browser_box(menus_of(v).window_width, frame_of(v).work_height,
                                      frame_of(v).timeline_panel_height, right_panel_room(v));
    gui::Div panel = qa_probe(gui::div().id(std::string("browser-panel")), "browser-panel");
    // A press inside the panel is stopped at the panel. Without that it would go on to the
    // backdrop, its parent, which closes the browser on mouse down, before the click on a card was
    // complete.
    panel = std::move(panel)
                .absolute()
                .left(px(at.left))
                .bottom(px(at.bottom))
                .w(px(at.width))
                .h(px(at.height))
                .overflow_hidden()
                .flex_col()
                .gap(px(8))
                .p(px(12))
                .rounded(10)
                .bg(kit::RAISED)
                .border(1)
                .border_color(kit::LINE)
                .shadow(kit::large_shadow())
                .text_color(kit::TEXT)
                .on_mouse_down(gui::MouseButton::Left, ui::stop_here)
                .with(gui::tab_scope())
                .with(escape_closes(v, [](Vexel& x) { (void)dismiss_effects_browser(x); }))
                .child(ui::header(v, transitions))
                .child(gui::div()
                           .flex_row()
                           .gap(px(12))
                           .grow(1)
                           .shrink(1)
                           .basis(px(0))
                           .min_h(px(0))
                           .child(std::move(scroll))
                           .child(ui::preview_column(v, shown)));
    // The backdrop fills its parent so that a press beside the panel lands on it. Like the close
    // button, it toggles the open browser and gives the focus back to the editor.
    const gui::WeakEntity<Vexel> weak = services_of(v).self;
    return gui::AnyElement(gui::div()
                               .id(std::string("browser-backdrop"))
                               .absolute()
                               .top(px(0))
                               .left(px(0))
                               .size_full()
                               .on_mouse_down(gui::MouseButton::Left,
                                              [weak](const gui::MouseDownEvent&, gui::Window& w, gui::App& app) {
                                                  (void)with_vexel(app, weak, [&](Vexel& x) {
                                                      toggle_browser(x);
                                                      gui::focus(w, links_of(x).focus_handle);
                                                  });
                                              })
                               .child(std::move(panel)));
}

std::optional<gui::AnyElement> render_transition_hover_card(const Vexel& v) {
    // The hovered transition alone is not enough: the Transition tool must be the open one and the
    // browser must be closed, since the browser has a preview column of its own.
    if (previews_of(v).picker_open || open_tool_number(v) != static_cast<std::uint8_t>(Tool::Transition))
        return std::nullopt;
    const HoveredTransition h = previews_of(v).hovered_transition;
    // The upper bound guards the lookup in transition_labels at the end, and kind 0 draws no card.
    // Nor does a hover without a direction, or any hover while inspector_direction is set.
    if (h.kind == 0 || h.kind >= transition_labels.size() || h.direction == no_tool ||
        previews_of(v).inspector_direction)
        return std::nullopt;
    gui::Div picture =
        gui::div().flex_none().w(gui::px(192)).h(gui::px(108)).rounded(4).overflow_hidden().bg(kit::PANEL);
    // Without a picture the card still appears, as an empty box over the label. Unlike the
    // browser, this function makes no request_preview call.
    if (auto shown = preview_picture_now(v, transition_preview_key(h.kind, h.direction)))
        picture = std::move(picture).child(gui::img(*shown).w_full().h_full());
    gui::Div card = qa_probe(gui::div().id(std::string("transition-preview")), "transition-preview");
    // The card keeps 12 px clear of the right panel: if the panel takes 300 px, the card's right
    // edge lies 312 px in.
    return gui::AnyElement(
        std::move(card)
            .absolute()
            .top(gui::px(120))
            .right(gui::px(right_panel_room(v) + 12.0f))
            .w(gui::px(208))
            .flex_col()
            .gap(gui::px(4))
            .p(gui::px(8))
            .rounded(8)
            .bg(kit::RAISED)
            .border(1)
            .border_color(kit::LINE)
            .shadow(kit::large_shadow())
            .child(std::move(picture))
            .child(effects_browser_ui::text_line(std::string(transition_labels[h.kind]), 11, kit::MUTED)));
}

}  // namespace app
