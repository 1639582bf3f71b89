#include <algorithm>

#include <fmt/format.h>

#include "app/qa/qa.hpp"
#include "app/ui/drawer/media_drawer.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/widgets.hpp"
#include "app/vexel/text/text_tool.hpp"
#include "media/text/raster.hpp"

namespace app {

namespace titles_drawer_detail {

using gui::px;
using gui::rems;

gui::Rgba colour_of(std::string_view hex) {
    const media::Rgb c = media::parse_hex_color(hex);
    return gui::rgb((std::uint32_t(c.r) << 16) | (std::uint32_t(c.g) << 8) | c.b);
}

gui::Div small_hint(std::string text) {
    return gui::div().text_size(px(11.5f)).text_color(kit::DIM).child(gui::text(std::move(text)));
}

}  // namespace titles_drawer_detail

gui::Div render_title_style_card(std::string_view label, const core::TextStyle& style,
                                 const std::optional<core::TextStyle>& selected) {
    using namespace titles_drawer_detail;
    const bool lit = selected && *selected == style;
    std::string id = fmt::format("title-style-{}", label);
    std::replace(id.begin(), id.end(), ' ', '-');
    gui::Div card = qa_probe(gui::div().id(id), id);
    card.flex_none()
        .w(px(84))
        .h(px(52))
        .rounded(8)
        .border(1)
        .border_color(lit ? kit::ACCENT : kit::HAIRLINE)
        .bg(style.background ? colour_of(*style.background) : kit::PANEL)
        .flex_row()
        .items_center()
        .justify_center()
        .p_x(px(4))
        .cursor(gui::Cursor::PointingHand)
        .text_size(px(12))
        .font_weight(700)
        .text_color(colour_of(style.color))
        .whitespace_nowrap()
        .text_ellipsis()
        .overflow_hidden()
        .child(gui::text(style.uppercase ? [&] {
            std::string up(label);
            for (char& c : up) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
            return up;
        }()
                                         : std::string(label)));
    return card;
}

gui::Div render_titles_drawer(const Vexel& v, const core::BrandKit& kit) {
    using namespace titles_drawer_detail;
    const gui::WeakEntity<Vexel> self = v.services.self;
    const std::optional<core::TextStyle> selected = selected_title_style(v);
    gui::Div col = drawer_column("text-drawer");
    col.child(kit::primary_button("add-title", "plus", selected ? "Add another title" : "Add a title")
                  .w_full()
                  .on_click([self](const gui::ClickEvent&, gui::Window& w, gui::App& app) {
                      (void)with_vexel(app, self, [&](Vexel& x) {
                          (void)add_title(x, core::TextStyle::default_style(), new_title_text, &w);
                      });
                  }));
    col.child(gui::div().font_weight(600).child(
        gui::text(selected ? "Title styles for the selected title" : "Title styles")));
    col.child(small_hint(selected ? "Click a style to try it on the selected title. Keep clicking until you like one: "
                                    "nothing new is added."
                                  : "Click a style to add a title."));
    gui::Div grid = qa_probe(gui::div().id("text-templates"), "text-templates")
                        .flex_row()
                        .flex_wrap()
                        .gap(rems(0.375f))
                        .overflow_y_scroll()
                        .min_h(px(0))
                        .shrink(1);
    for (const core::CaptionStylePreset& row : shown_title_styles(v, kit)) {
        const core::TextStyle style = row.style;
        const std::string text = title_tile_text(row.label, kit.name);
        grid.child(render_title_style_card(row.label, row.style, selected)
                       .on_click([self, style, text](const gui::ClickEvent&, gui::Window& w, gui::App& app) {
                           (void)with_vexel(app, self, [&](Vexel& x) { apply_title_style(x, style, text, &w); });
                       }));
    }
    col.child(std::move(grid));
    if (v.panels.mode != EditorMode::Advanced) {
        const bool open = v.imports.titles_expanded;
        col.child(kit::quiet_button("titles-more", std::nullopt, open ? "Fewer" : "More…")
                      .on_click([self](const gui::ClickEvent&, gui::Window&, gui::App& app) {
                          (void)with_vexel(app, self,
                                           [](Vexel& x) { x.imports.titles_expanded = !x.imports.titles_expanded; });
                      }));
    }
    if (!brand_kit_is_set(kit)) {
        col.child(small_hint("Want titles in your own font and colours? Set them in Brand kit on Home, and a \"My "
                             "brand\" style shows up here."));
    }
    col.child(small_hint("Titles appear at the playhead for 3 seconds. Type to change the words; drag the ends on the "
                         "timeline to change how long they show."));
    col.child(gui::div().font_weight(600).child(gui::text("Infographics")));
    col.child(small_hint("Shapes, arrows, numbers and ready-made layouts are under Stickers → Shapes & diagrams."));
    col.child(kit::button("text-to-infographic", "diagram", "Open Shapes & diagrams")
                  .text_color(kit::MUTED)
                  .border(1)
                  .border_color(kit::HAIRLINE)
                  .on_click([self](const gui::ClickEvent&, gui::Window&, gui::App& app) {
                      (void)with_vexel(app, self, [](Vexel& x) { x.panels.panel = "infographic"; });
                  }));
    return col;
}

}  // namespace app
