/*
 * Builds the library sheet from the templates state, or nothing while that state says it is
 * closed. render_catalog_panel puts a header over a scrolling body, which holds the add-on
 * buttons, the loading or failure line and the catalog's items grouped by kind. The small builders
 * above it keep no state: their buttons call actions on the view, and the outcome is seen when the
 * sheet is next drawn. The card sits in a scrim that stops clicks from reaching the editor below.
 */
#include "app/ui/library/catalog_panel.hpp"

#include <fmt/format.h>

#include <array>
#include <utility>

#include "app/qa/qa.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/widgets.hpp"
#include "app/ui/view_events.hpp"
#include "app/vexel/library/content.hpp"
#include "app/vexel/templates/addon_actions.hpp"
#include "app/vexel/templates/catalog.hpp"
#include "app/vexel/templates/templates_state.hpp"
#include "app/vexel/workspace/menu_bar_state.hpp"
#include "gui/tab_focus.hpp"

namespace app {

using gui::px;
using gui::rems;

namespace catalog_panel_detail {

// Ties a catalog kind to the heading its rows stand under.
struct Section {
    core::CatalogKind kind;
    std::string_view heading;
};
// The order here is the order of the sections on the sheet. An item whose kind has no entry is not
// drawn, so a new kind needs a line here as well.
constexpr std::array<Section, 4> sections{{{core::CatalogKind::Template, "Templates"},
                                           {core::CatalogKind::CaptionStyle, "Caption styles"},
                                           {core::CatalogKind::Stickers, "Sticker packs"},
                                           {core::CatalogKind::Music, "Music packs"}}};

gui::Div heading(std::string_view text) {
    return gui::div().m_t(px(4)).text_size(px(13)).font_weight(600).child(gui::text(std::string(text)));
}

gui::Div line(std::string_view text) {
    return gui::div().text_size(px(13)).text_color(kit::MUTED).child(gui::text(std::string(text)));
}

// The sheet's ordinary button: muted label, hairline border, brighter under the pointer.
gui::Div plain_button(std::string_view id, std::string_view label) {
    return kit::hover_raised_bright(kit::button(id, std::nullopt, label).text_color(kit::MUTED))
        .border(1)
        .border_color(kit::HAIRLINE);
}

// The count is printed even when it is zero: 0 gives " · 0 songs", 1 gives " · 1 song" and 2 gives
// " · 2 songs".
std::string count_suffix(core::CatalogKind kind, std::size_t n) {
    switch (kind) {
    case core::CatalogKind::Stickers: return fmt::format(" \u00B7 {} sticker{}", n, n == 1 ? "" : "s");
    case core::CatalogKind::Music: return fmt::format(" \u00B7 {} song{}", n, n == 1 ? "" : "s");
    default: return "";
    }
}

gui::Div get_control(const Vexel& v, const core::CatalogItem& item) {
    const std::string id = "content-get-" + item.id;
    const std::string_view state = catalog_item_button(v, item);
    gui::Div get = qa_probe(gui::div().id(id), id).flex_none().p_x(px(12)).p_y(px(5)).rounded(7).text_size(px(12));
    // The wording from catalog_item_button doubles as the state: only the exact text "Get" yields
    // a button, and anything else becomes plain text without a handler. If that word changed there
    // and not here, no row could be clicked.
    if (state != "Get")
        return std::move(get)
            .text_color(state == "Getting\u2026" ? kit::MUTED : kit::DIM)
            .child(gui::text(std::string(state)));
    // The handler keeps a copy of the id and not a reference to the item, since it runs after this
    // render, when the list may have been replaced.
    return std::move(get)
        .bg(kit::ACCENT)
        .text_color(kit::WHITE)
        .cursor(gui::Cursor::PointingHand)
        .on_click(vexel_click(v, [id = item.id](Vexel& x) { get_catalog_item(x, id); }))
        .child(gui::text("Get"));
}

gui::Div item_row(const Vexel& v, const core::CatalogItem& item) {
    const std::string count = catalog_row_detail(item);
    // The name column takes the free width and, with a minimum of 0, may become narrower than its
    // text, so a long name does not push the control out of the row.
    return gui::div()
        .flex_row()
        .items_center()
        .gap(px(12))
        .p_x(px(12))
        .p_y(px(8))
        .rounded(8)
        .bg(kit::PANEL)
        .child(gui::div().flex_1().min_w(px(0)).flex_col().child(
            gui::div().text_size(px(13)).child(gui::text(kit::shown_name(item.name) + count))))
        .child(get_control(v, item));
}

// The flag given to choose_addon_paths is what separates the first two buttons: false asks for
// files, true for a folder.
gui::Div addons_card(const Vexel& v) {
    return gui::div()
        .flex_col()
        .gap(px(8))
        .p(px(12))
        .rounded(10)
        .border(1)
        .border_color(kit::HAIRLINE)
        .bg(kit::PANEL)
        .child(gui::div().text_size(px(13)).font_weight(600).child(gui::text("Add-ons")))
        // Counted again on every render, so the card follows the folder.
        .child(gui::div()
                   .text_size(px(12))
                   .text_color(kit::MUTED)
                   .child(gui::text(addons_card_text(list_addon_looks().size(), list_addon_luts().size()))))
        .child(gui::div()
                   .flex_row()
                   .flex_wrap()
                   .gap(px(8))
                   .child(plain_button("addon-install", "Add an add-on file\u2026")
                              .on_click(vexel_click(v, [](Vexel& x) { choose_addon_paths(x, false); })))
                   .child(plain_button("addon-install-folder", "Add a sticker pack (a folder)\u2026")
                              .on_click(vexel_click(v, [](Vexel& x) { choose_addon_paths(x, true); })))
                   .child(plain_button("addon-folder", "Open the add-ons folder")
                              .on_click(vexel_click(v, open_addons_folder))));
}

}  // namespace catalog_panel_detail

// The number is that of the files the item lists, so each file counts as one sticker or one song.
std::string catalog_row_detail(const core::CatalogItem& item) {
    // The item's description travels with it but is not shown.
    return catalog_panel_detail::count_suffix(item.kind, item.files.size());
}

std::optional<gui::AnyElement> render_catalog_panel(Vexel& v) {
    using namespace catalog_panel_detail;
    const TemplatesState& s = templates_of(v);
    if (!s.catalog_panel_open) return std::nullopt;

    gui::Div header =
        gui::div()
            .flex_row()
            .items_center()
            .justify_between()
            .p_x(px(20))
            .p_y(px(16))
            .border_b(1)
            .border_color(kit::HAIRLINE)
            .child(gui::div().font_weight(600).child(gui::text("Library: what's new")))
            .child(kit::icon_button("content-x", "x", true).on_click(vexel_click(v, close_catalog_panel)));

    gui::Div body = gui::div().flex_col().gap(px(12)).p(px(20));
    body.child(
        gui::div().text_size(px(12.5f)).text_color(kit::MUTED).child(gui::text(std::string(content_texts::intro))));
    body.child(addons_card(v));
    // If both flags are set, loading wins, so "Check again" is not offered while a check is
    // running.
    if (s.catalog_loading) {
        body.child(qa_probe(line(catalog_texts::loading), "content-loading"));
    } else if (s.catalog_failed) {
        body.child(qa_probe(line(catalog_texts::failed), "content-failed"));
        body.child(gui::div().flex_row().child(
            plain_button("content-retry", "Check again").on_click(vexel_click(v, retry_catalog))));
    }
    // Tested apart from the two flags, so a list already held stays visible while a new check runs
    // or after one fails. No list at all adds nothing here, while a list without items gets its
    // own line.
    if (s.catalog_items) {
        for (const Section& section : sections) {
            bool any = false;
            for (const core::CatalogItem& item : *s.catalog_items) {
                if (item.kind != section.kind) continue;
                // The heading is added with the first match, so a kind without items leaves no
                // empty section. Items in the order Music, Template, Music give Templates over one
                // row, then Music packs over two.
                if (!any) body.child(heading(section.heading));
                any = true;
                body.child(item_row(v, item));
            }
        }
        if (s.catalog_items->empty()) body.child(line(catalog_texts::empty));
    }

    gui::Div list = qa_probe(gui::div().id("content-list"), "content-list");
    // Content height up to the window's greatest, then it scrolls.
    list.grow().shrink().min_h(px(0)).overflow_y_scroll().child(std::move(body));

    gui::Div card =
        qa_probe(gui::div().id("content-window").with(gui::tab_scope()).with(escape_closes(v, close_catalog_panel)),
                 "content-window");
    // The greatest height follows the window's height. The header is a sibling of the scrolling
    // list, so the title and the close button do not scroll away with the body.
    card.flex_col()
        .w(px(560))
        .max_h(px(content_sheet_max_height(menus_of(v).window_height)))
        .rounded(14)
        .border(1)
        .border_color(kit::HAIRLINE)
        .bg(kit::DEEP)
        .shadow(kit::large_shadow())
        .text_color(kit::TEXT)
        .on_click([](const gui::ClickEvent&, gui::Window& w, gui::App&) { w.stop_propagation(); })
        .child(std::move(header))
        .child(std::move(list));
    // A press on the dimmed part neither closes the sheet nor reaches what lies under it.
    return gui::AnyElement(
        qa_probe(kit::scrim("content-scrim")
                     .on_mouse_down(gui::MouseButton::Left,
                                    [](const gui::MouseDownEvent&, gui::Window& w, gui::App&) { w.stop_propagation(); })
                     .on_click([](const gui::ClickEvent&, gui::Window& w, gui::App&) { w.stop_propagation(); })
                     .child(kit::press_guard(std::move(card))),
                 "content-scrim"));
}

}  // namespace app
