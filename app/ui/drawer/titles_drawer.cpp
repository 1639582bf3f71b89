/*
 * Builds the titles drawer as one column from top to bottom: the add button, the style tiles,
 * hints and a way over to the diagrams. Whether a title is selected is asked once at the start,
 * and that answer sets the wording and is passed to each style tile. Nothing is changed while
 * rendering; the click handlers reach the `Vexel` later through a weak handle and `with_vexel`.
 * What they change shows when the column is next built.
 */
#include "app/qa/qa.hpp"
#include "app/ui/drawer/media_drawer.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/widgets.hpp"
#include "app/ui/text/text_tool_panel.hpp"
#include "app/vexel/text/text_tool.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/import_state.hpp"

namespace app {

namespace titles_drawer_detail {

using gui::px;
using gui::rems;

// A short drawer shrinks the style grid to this and no further: two rows of tiles (72 px each, 6 px
// apart), so a look can be told from the next; the drawer scrolls for the rest.
constexpr float title_style_rows_height = 2 * 72.0f + 6.0f;

gui::Div small_hint(std::string text) {
    return gui::div().text_size(px(11.5f)).text_color(kit::DIM).child(gui::text(std::move(text)));
}

}  // namespace titles_drawer_detail

gui::Div render_titles_drawer(const Vexel& v, const core::BrandKit& kit) {
    using namespace titles_drawer_detail;
    // The handlers outlive this call, so they capture a weak handle and not the reference `v`; it
    // does not keep the `Vexel` alive.
    const gui::WeakEntity<Vexel> self = services_of(v).self;
    // Empty when there is no selected title style to report, which switches the texts below to
    // their "add" wording.
    const std::optional<core::TextStyle> selected = selected_title_style(v);
    gui::Div col = drawer_column("text-drawer");
    // Adds a new title in the default style even while another is selected; only the label
    // differs.
    col.child(kit::primary_button("add-title", "plus", selected ? "Add another title" : "Add a title")
                  .w_full()
                  .flex_none()  // the style grid below shrinks, never the button
                  .on_click([self](const gui::ClickEvent&, gui::Window& w, gui::App& app) {
                      (void)with_vexel(app, self, [&](Vexel& x) {
                          (void)add_title(x, core::TextStyle::default_style(), new_title_text, &w);
                      });
                  }));
    col.child(gui::div().font_weight(600).child(
        gui::text(selected ? "Title styles for the selected title" : "Title styles")));
    col.child(qa_probe(small_hint(selected ? "Click a style to try it on the selected title. Keep clicking until you "
                                             "like one: nothing new is added."
                                           : "Click a style to add a title."),
                       "text-looks-hint"));
    // The grid gives way when the drawer is short, but not below 2 * 72 + 6 = 150 px; past that
    // point its tiles scroll inside it.
    gui::Div grid = qa_probe(gui::div().id("text-templates"), "text-templates")
                        .flex_row()
                        .flex_wrap()
                        .gap(rems(0.375f))
                        .overflow_y_scroll()
                        .min_h(px(title_style_rows_height))
                        .shrink(1);
    const std::vector<core::CaptionStylePreset> templates = shown_title_styles(v, kit);
    // The tile gets its place in the shown list as well as the preset, so the index counts only
    // the styles shown now.
    for (std::size_t i = 0; i < templates.size(); ++i) grid.child(text_template_tile(v, i, templates[i], selected));
    col.child(std::move(grid));
    // Advanced mode has no "More…" button. In the other modes the label follows `titles_expanded`.
    if (panels_of(v).mode != EditorMode::Advanced) {
        const bool open = imports_of(v).titles_expanded;
        col.child(kit::quiet_button("titles-more", std::nullopt, open ? "Fewer" : "More…")
                      .on_click([self](const gui::ClickEvent&, gui::Window&, gui::App& app) {
                          (void)with_vexel(app, self, [](Vexel& x) {
                              // Flips the value found at click time, not the `open` read during
                              // rendering, so two clicks before a new render cancel out.
                              imports_of(x).titles_expanded = !imports_of(x).titles_expanded;
                          });
                      }));
    }
    // The hint and the "My brand" tile never show together.
    if (!brand_kit_is_set(kit)) {
        col.child(qa_probe(small_hint("Want titles in your own font and colours? Set them in Brand kit on Home, and a "
                                      "\"My brand\" style shows up here.")
                               .id("text-brand-hint"),
                           "text-brand-hint"));
    }
    col.child(
        small_hint("Titles appear at the playhead for 3 seconds. Type to change the words; drag the ends on the "
                   "timeline to change how long they show."));
    col.child(gui::div().font_weight(600).child(gui::text("Infographics")));
    col.child(small_hint("Shapes, arrows, numbers and ready-made layouts are under Stickers → Shapes & diagrams."));
    // Only switches the open panel to "infographic"; no graphic is added and the selected title is
    // not touched.
    col.child(kit::button("text-to-infographic", "diagram", "Open Shapes & diagrams")
                  .text_color(kit::MUTED)
                  .border(1)
                  .border_color(kit::HAIRLINE)
                  .flex_none()
                  .on_click([self](const gui::ClickEvent&, gui::Window&, gui::App& app) {
                      (void)with_vexel(app, self, [](Vexel& x) { panels_of(x).panel = "infographic"; });
                  }));
    return col;
}

}  // namespace app
