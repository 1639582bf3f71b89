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

namespace app {

using gui::px;
using gui::rems;

namespace catalog_panel_detail {

struct Section {
    core::CatalogKind kind;
    std::string_view heading;
};
constexpr std::array<Section, 4> sections{{{core::CatalogKind::Template, "Templates"},
                                           {core::CatalogKind::CaptionStyle, "Caption styles"},
                                           {core::CatalogKind::Stickers, "Sticker packs"},
                                           {core::CatalogKind::Music, "Music packs"}}};

gui::Div heading(std::string_view text) {
    return gui::div().m_t(rems(0.5f)).text_size(px(11)).font_weight(600).text_color(kit::DIM).child(
        gui::text(std::string(text)));
}

gui::Div item_row(const Vexel& v, const core::CatalogItem& item) {
    gui::Div row = gui::div()
                       .flex_row()
                       .items_center()
                       .justify_between()
                       .gap(rems(0.5f))
                       .p_x(rems(0.5f))
                       .p_y(px(6))
                       .rounded(7)
                       .bg(kit::PANEL)
                       .child(gui::div()
                                  .flex_1()
                                  .min_w(px(0))
                                  .text_size(px(13))
                                  .whitespace_nowrap()
                                  .overflow_hidden()
                                  .text_ellipsis()
                                  .child(gui::text(kit::shown_name(catalog_row_label(item)))));
    const std::string_view state = catalog_item_button(v, item);
    if (state == "Get") {
        row.child(kit::button_owned("content-get-" + item.id, std::nullopt, "Get")
                      .on_click(vexel_click(v, [id = item.id](Vexel& x) { get_catalog_item(x, id); })));
    } else {
        row.child(gui::div().text_size(px(12)).text_color(kit::MUTED).child(gui::text(std::string(state))));
    }
    return row;
}

}  // namespace catalog_panel_detail

std::string catalog_row_label(const core::CatalogItem& item) {
    switch (item.kind) {
        case core::CatalogKind::Stickers: return fmt::format("{} \u00B7 {} stickers", item.name, item.files.size());
        case core::CatalogKind::Music: return fmt::format("{} \u00B7 {} songs", item.name, item.files.size());
        default: return item.name;
    }
}

std::optional<gui::AnyElement> render_catalog_panel(Vexel& v) {
    using namespace catalog_panel_detail;
    const TemplatesState& s = v.templates;
    if (!s.catalog_panel_open) return std::nullopt;

    gui::Div header = gui::div()
                          .flex_row()
                          .items_center()
                          .justify_between()
                          .p_x(rems(1.25f))
                          .p_y(rems(1.0f))
                          .border_b(1)
                          .border_color(kit::HAIRLINE)
                          .child(gui::div().font_weight(600).child(gui::text("Library: what's new")))
                          .child(kit::icon_button("content-x", "x", true).on_click(vexel_click(v, close_catalog_panel)));

    gui::Div list = qa_probe(gui::div().id("content-list"), "content-list");
    list.flex_col().gap(rems(0.5f)).p(rems(1.25f)).min_h(px(0)).overflow_y_scroll();
    list.child(gui::div().text_size(px(12.5f)).text_color(kit::MUTED).child(gui::text(std::string(content_texts::intro))));
    list.child(heading("Add-ons"));
    list.child(gui::div()
                   .flex_row()
                   .flex_wrap()
                   .gap(rems(0.5f))
                   .child(kit::button("addon-install", "plus", "Add an add-on file\u2026")
                              .on_click(vexel_click(v, [](Vexel& x) { choose_addon_paths(x, false); })))
                   .child(kit::button("addon-install-folder", "folder", "Add a sticker pack (a folder)\u2026")
                              .on_click(vexel_click(v, [](Vexel& x) { choose_addon_paths(x, true); })))
                   .child(kit::quiet_button("addon-folder", "folder", "Open the add-ons folder")
                              .on_click(vexel_click(v, open_addons_folder))));

    if (s.catalog_loading) {
        list.child(qa_probe(gui::div().id("content-loading"), "content-loading")
                       .text_size(px(12.5f))
                       .text_color(kit::MUTED)
                       .child(gui::text(std::string(catalog_texts::loading))));
    } else if (s.catalog_failed) {
        list.child(qa_probe(gui::div().id("content-failed"), "content-failed")
                       .text_size(px(12.5f))
                       .text_color(kit::MUTED)
                       .child(gui::text(std::string(catalog_texts::failed))));
        list.child(gui::div().flex_row().child(kit::button("content-retry", "redo", "Check again")
                                                  .on_click(vexel_click(v, retry_catalog))));
    }
    if (s.catalog_items) {
        if (s.catalog_items->empty())
            list.child(gui::div().text_size(px(12.5f)).text_color(kit::MUTED).child(gui::text(std::string(catalog_texts::empty))));
        for (const Section& section : sections) {
            bool any = false;
            for (const core::CatalogItem& item : *s.catalog_items) {
                if (item.kind != section.kind) continue;
                if (!any) list.child(heading(section.heading));
                any = true;
                list.child(item_row(v, item));
            }
        }
    }

    gui::Div card = qa_probe(gui::div().id("content-window"), "content-window");
    card.flex_col()
        .w(px(560))
        .max_h(px(640))
        .rounded(14)
        .border(1)
        .border_color(kit::HAIRLINE)
        .bg(kit::DEEP)
        .text_color(kit::TEXT)
        .child(std::move(header))
        .child(std::move(list));
    return gui::AnyElement(qa_probe(kit::closing_scrim("content-scrim",
                                                       [weak = v.services.self](gui::App& app) {
                                                           (void)with_vexel(app, weak, close_catalog_panel);
                                                       })
                                        .child(kit::press_guard(std::move(card))),
                                    "content-scrim"));
}

}  // namespace app
