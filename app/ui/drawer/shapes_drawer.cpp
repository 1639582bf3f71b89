// The shapes and diagrams drawer ("infographic-drawer"): the graphic catalogue and the diagram
// layouts as small pictures, by category or by search; a click adds one at the playhead, a shape
// dragged onto the preview lands where it is dropped.
#include <algorithm>
#include <array>
#include <memory>

#include <fmt/format.h>

#include "app/qa/qa.hpp"
#include "app/ui/drawer/media_drawer.hpp"
#include "app/ui/graphics/infographic_editor.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/tips.hpp"
#include "app/ui/kit/widgets.hpp"
#include "app/ui/view_events.hpp"
#include "app/vexel/graphics/graphics.hpp"
#include "app/vexel/library/drawer_state.hpp"
#include "app/vexel/look/appearance.hpp"
#include "core/graphics/search_and_times.hpp"

namespace app {

namespace shapes_drawer_detail {

using gui::px;
using gui::rems;

// One line of help per tab, indexed by the category number: entry 0 goes with the "shapes" tab,
// entry 4 with "templates". A new category needs an entry here and in `gallery_tab_suffixes`, at
// the same place in both.
constexpr std::array<std::string_view, 5> blurbs{
    "Boxes and badges for labels and steps.",
    "Arrows that point at things. Drag the end dots to aim them, and the middle dot to bend them.",
    "Draw attention to part of your video.",
    "Numbers count up from zero when they appear. Double-click one to type your own number.",
    "Ready-made layouts. Every piece lands as its own element, so you can still change each one.",
};

// Ending of each tab's element id, so group 0 becomes "gfx-tab-shapes". The order has to follow
// `core::graphic_group_labels`, because `gallery_tab` reads both with the same index.
constexpr std::array<std::string_view, 5> gallery_tab_suffixes{"shapes", "lines", "callouts", "numbers", "templates"};

// One tab of the strip: every tab takes an equal share of its width.
gui::Div gallery_tab(const Vexel& v, std::uint8_t group, std::uint8_t selected) {
    const std::string id = fmt::format("gfx-tab-{}", gallery_tab_suffixes[group]);
    gui::Div tab = qa_probe(gui::div().id(id), id);
    tab.flex_1()
        .p_y(px(5))
        .rounded(6)
        .text_center()
        .text_size(px(11))
        .cursor(gui::Cursor::PointingHand)
        .child(gui::text(std::string(core::graphic_group_labels[group])));
    // The selected tab gets the raised ground and full text colour; the others stay muted and
    // brighten under the pointer.
    if (group == selected) tab.bg(kit::RAISED).text_color(kit::TEXT);
    else tab = kit::hover_bright_text(std::move(tab).text_color(kit::MUTED));
    // The click stores nothing but the group number. `render_shapes_drawer` reads it when it next
    // builds the column and picks tab, help line and tiles from it.
    return std::move(tab).on_click(vexel_click(v, [group](Vexel& x) { drawers_of(x).graphics_category = group; }));
}

// Small dim text, `size` in pixels. The view is copied into a string, so the element does not
// depend on the caller's buffer.
gui::Div note(std::string_view text, float size) {
    return gui::div().text_size(px(size)).text_color(kit::DIM).child(gui::text(std::string(text)));
}

// The pill under the pointer while a shape is dragged.
class DraggedGraphicView final : public gui::View {
public:
    // Takes the payload by value and keeps it, so the pill can still draw once the tile it came
    // from has been rebuilt.
    explicit DraggedGraphicView(DraggedGraphic graphic) : graphic_(std::move(graphic)) {}
    gui::AnyElement render() override {
        return gui::div()
            .id("dragged-graphic")
            .p_y(rems(0.375f))
            .p_x(rems(0.75f))
            .rounded(8)
            .bg(kit::ACCENT)
            .shadow({{gui::rgba(0x0000001A), {0, 10}, 15, -3}, {gui::rgba(0x0000001A), {0, 4}, 6, -4}})
            .text_color(kit::TEXT)
            .text_size(px(12))
            .font_weight(500)
            .whitespace_nowrap()
            .child(gui::text(graphic_.title));
    }

private:
    DraggedGraphic graphic_;
};

// Handed to `on_drag` by `render_shape_tile`; each call makes a new view with its own copy of the
// payload.
gui::AnyView render_dragged_graphic(const DraggedGraphic& g) {
    return gui::AnyView(std::make_shared<DraggedGraphicView>(g));
}

}  // namespace shapes_drawer_detail

bool graphic_matches(const core::GraphicCatalogEntry& entry, std::string_view query) {
    return core::catalog_entry_matches(entry, query);
}

// Builds a tile in layers: a fixed 84 x 58 box, the picture if there is one, the "Soon" badge if
// the entry asks for it, then the title below. The element id comes from the entry's name, so
// names have to be unique within the catalogue.
gui::Div render_shape_tile(const Vexel& v, const core::GraphicCatalogEntry& entry) {
    using namespace shapes_drawer_detail;
    // An owned string, because the click handler and the drag payload keep the name after this
    // function has returned.
    const std::string name(entry.name);
    const std::string id = "gfx-add-" + name;
    gui::Div box = gui::div()
                       .w(px(84))
                       .h(px(58))
                       .rounded(8)
                       .overflow_hidden()
                       .border(1)
                       .border_color(kit::HAIRLINE)
                       .bg(kit::PANEL)
                       .flex_row()
                       .items_center()
                       .justify_center();
    const auto& pictures = drawers_of(v).shape_thumbnails.pictures;
    // An entry with no picture in the cache keeps its empty box at full size, so the grid does not
    // shift when the picture arrives.
    if (const auto it = pictures.find(entry.name); it != pictures.end())
        box.child(gui::img(it->second).w(px(84)).h(px(58)));
    if (entry.soon)
        box.child(gui::div()
                      .absolute()
                      .p_x(rems(0.5f))
                      .p_y(rems(0.25f))
                      .rounded(8)
                      .bg(kit::DIM)
                      .text_size(px(10))
                      .text_color(kit::DEEP)
                      .child(gui::text("Soon")));
    gui::Div tile = qa_probe(gui::div().id(id), id);
    // The box is made `relative` here so that the absolutely placed "Soon" badge is positioned
    // against it and not against some outer element.
    tile.flex_none()
        .w(px(84))
        .flex_col()
        .gap(rems(0.25f))
        .child(std::move(box).relative())
        .child(gui::div()
                   .text_size(px(11))
                   .text_color(kit::MUTED)
                   .text_center()
                   .child(gui::text(std::string(entry.title))));
    tile.on_click(vexel_click(v, [name](Vexel& x) { add_graphic(x, name, std::nullopt); }));
    // An entry marked `soon` is faded and gets neither the hand cursor nor a drag payload. The
    // click handler above is set for both kinds.
    if (entry.soon) {
        tile.opacity(0.55f);
    } else {
        tile.cursor(gui::Cursor::PointingHand);
        tile.on_drag<DraggedGraphic>(
            DraggedGraphic{name, std::string(entry.title)},
            [](const DraggedGraphic& g, gui::Point, gui::Window&, gui::App&) { return render_dragged_graphic(g); });
    }
    return kit::with_tip(std::move(tile), kit::tip_text(entry.about));
}

// `kind` indexes `core::diagram_layout_labels` without a check, so callers must pass a number
// below that array's size. It is also the key of the picture cache.
gui::Div render_diagram_tile(const Vexel& v, std::uint8_t kind) {
    using namespace shapes_drawer_detail;
    const std::string id = "gfx-template-" + std::string(diagram_id_suffix(kind));
    const auto& pictures = drawers_of(v).diagram_thumbnails.pictures;
    // While the cache has not yet settled on a shape, `tall` is unset and counts as true: the
    // frame is 128 x 128. A value of false gives 128 x 72.
    const bool tall = drawers_of(v).diagram_thumbnails.tall.value_or(true);
    const float height = tall ? 128.0f : 72.0f;
    gui::Div frame = gui::div()
                         .w(px(128))
                         .h(px(height))
                         .flex_row()
                         .justify_center()
                         .rounded(8)
                         .overflow_hidden()
                         .border(1)
                         .border_color(kit::HAIRLINE)
                         .bg(kit::PANEL);
    if (const auto it = pictures.find(kind); it != pictures.end()) {
        // The picture at the box's full height, its own shape kept.
        const float aspect =
            static_cast<float>(it->second.width()) / std::max(1.0f, static_cast<float>(it->second.height()));
        // A 1080 x 1920 picture has aspect 0.5625, so in the 128 px frame it is 72 px wide and
        // centred; a 1920 x 1080 one in the 72 px frame fills all 128 px. The lower bound of 1 on
        // the divisor avoids dividing by zero for a picture without height.
        frame.child(gui::img(it->second).w(px(height * aspect)).h(px(height)));
    }
    gui::Div tile = qa_probe(gui::div().id(id), id);
    tile.flex_none()
        .w(px(128))
        .flex_col()
        .gap(rems(0.25f))
        .cursor(gui::Cursor::PointingHand)
        .child(std::move(frame))
        .child(gui::div()
                   .text_size(px(11))
                   .text_color(kit::MUTED)
                   .child(gui::text(std::string(core::diagram_layout_labels[kind]))));
    tile.on_click(vexel_click(v, [kind](Vexel& x) { add_diagram(x, kind); }));
    return kit::with_tip(std::move(tile),
                         kit::tip_text("Add this layout as separate boxes and arrows you can change one "
                                       "by one. They come in one after another."));
}

gui::Div render_shapes_drawer(Vexel& v) {
    using namespace shapes_drawer_detail;
    // An open editor takes the drawer's whole place; returning here also skips the thumbnail
    // refresh.
    if (auto editor = render_infographic_editor(v)) return std::move(*editor);
    // Has to run before any tile is built, since the tiles only read the picture caches through a
    // const `Vexel`.
    refresh_graphic_thumbnails(v);
    gui::Div col = drawer_column("infographic-drawer");
    col.child(gui::div().font_weight(600).child(gui::text("Shapes & diagrams")));
    col.child(note("Click anything to add it to your video, or drag it onto the preview.", 11.5f));
    col.child(
        render_search_field(v, drawers_of(v).graphics_search, "gfx-search", "Search: arrow, number, circle\u2026"));

    const std::string& query = drawers_of(v).graphics_search.text;
    // Blanks alone do not count as a search: for "  " nothing is found and the categories stay.
    // The matchers still get the text as typed, untrimmed.
    const bool searching = query.find_first_not_of(" \t\r\n\f\v") != std::string::npos;
    // Keeps the index inside the five-entry tables: a stored 9 becomes 4. The template argument is
    // needed because the literal 4 is an int and `std::min` wants both of one type.
    const std::uint8_t category = std::min<std::uint8_t>(drawers_of(v).graphics_category, 4);
    // Shared by search and categories. Three shape tiles in a row take 3 * 84 + 2 * 6 = 264 px,
    // two layouts 2 * 128 + 6 = 262 px.
    gui::Div grid =
        qa_probe(gui::div().id("graphics-cards"), "graphics-cards").w_full().flex_row().flex_wrap().gap(px(6));
    // A search runs over all groups whatever tab was chosen, and the tab strip is left out. The
    // stored category is untouched, so clearing the field brings the same tab back.
    if (searching) {
        // Matches are gathered before any tile is made, so the "nothing" message can be decided on
        // both lists together. The pointers refer to entries of the catalogue itself, hence the
        // loop by reference.
        std::vector<const core::GraphicCatalogEntry*> shapes;
        for (const auto& entry : core::graphic_catalog)
            if (graphic_matches(entry, query)) shapes.push_back(&entry);
        std::vector<std::uint8_t> layouts;
        // Each layout is tested with its own label, but with the group label and search words that
        // all layouts share.
        for (std::uint8_t k = 0; k < core::diagram_layout_labels.size(); ++k) {
            if (core::catalog_entry_matches(core::diagram_layout_labels[k],
                                            core::graphic_group_label(core::GraphicGroup::Templates),
                                            core::diagram_layout_search_words, query))
                layouts.push_back(k);
        }
        if (shapes.empty() && layouts.empty())
            col.child(qa_probe(gui::div().id("gfx-nothing"), "gfx-nothing")
                          .text_size(px(12))
                          .text_color(kit::DIM)
                          .child(gui::text("Nothing matches that. Try \"arrow\", \"number\" or \"circle\".")));
        for (const auto* entry : shapes) grid.child(render_shape_tile(v, *entry));
        for (const std::uint8_t k : layouts) grid.child(render_diagram_tile(v, k));
    } else {
        gui::Div chips = gui::div()
                             .w_full()
                             .flex_row()
                             .gap(px(4))
                             .p(px(4))
                             .rounded(8)
                             .bg(kit::PANEL)
                             .border(1)
                             .border_color(kit::HAIRLINE);
        for (std::uint8_t c = 0; c < 5; ++c) chips.child(gallery_tab(v, c, category));
        col.child(std::move(chips));
        col.child(note(blurbs[category], 11.5f));
        // Layouts are not drawn from the graphic catalogue: this tab counts through the diagram
        // kinds, the others filter the catalogue by group.
        if (category == 4) {
            for (std::uint8_t k = 0; k < 7; ++k) grid.child(render_diagram_tile(v, k));
        } else {
            // The cast ties the order of `core::GraphicGroup` to the order of the tabs; reordering
            // one alone would show shapes under the wrong tab.
            for (const auto& entry : core::graphic_catalog)
                if (static_cast<std::uint8_t>(entry.group) == category) grid.child(render_shape_tile(v, entry));
        }
    }
    // The zero minimum height lets this part shrink below its content and scroll. Without it a
    // long grid would push the tip below out of the column.
    col.child(qa_probe(gui::div().id("gfx-grid"), "gfx-grid")
                  .flex_1()
                  .min_h(px(0))
                  .overflow_y_scroll()
                  .flex_col()
                  .child(std::move(grid)));
    col.child(note("Tip: double-click a shape on the preview to type inside it.", 11.5f));
    return col;
}

}  // namespace app
