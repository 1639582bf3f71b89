/*
 * Builds the sheet of the project's files that floats over the stage, or an empty element while it
 * is not to be shown. Which files and which rectangle come from the workspace state, read afresh
 * on each call; nothing is kept here between frames. The sheet closes by its Done button or by
 * Escape, and both change that state rather than the element.
 */
#include "app/ui/media_sheet.hpp"

#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/qa/qa.hpp"
#include "app/ui/drawer/media_drawer.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/widgets.hpp"
#include "app/ui/view_events.hpp"
#include "app/vexel/workspace/media_sheet.hpp"
#include "gui/tab_focus.hpp"

namespace app {

using gui::px;

gui::AnyElement render_media_sheet(const Vexel& v) {
    if (!media_sheet_shown(v)) return {};
    const std::vector<const core::Asset*> assets = media_sheet_assets(v);
    // Distances from the four edges of the containing element, so the size follows from them: in
    // an 800 high window a top of 50 and a bottom of 200 leave 550.
    const MediaSheetPlace place = media_sheet_place(v);

    // The empty flex_1 child between the count and the button takes the spare width and so pushes
    // Done to the right end.
    gui::Div header =
        gui::div()
            .flex_row()
            .items_center()
            .gap(px(8))
            .child(gui::div().text_size(px(16)).font_weight(600).child(gui::text("Your files")))
            .child(gui::div().text_size(px(12)).text_color(kit::DIM).child(gui::text(fmt::format("{}", assets.size()))))
            .child(gui::div().flex_1())
            .child(
                kit::primary_button("media-close", std::nullopt, "Done").on_click(vexel_click(v, close_media_sheet)));

    // The tiles wrap to the sheet's width and may grow taller than it. The list around them has a
    // minimum height of 0, so it shrinks to the room left and scrolls instead of stretching past
    // the sheet.
    gui::Div tiles = gui::div().w_full().flex_row().flex_wrap().gap(px(12));
    // Without files the loop adds nothing, and the sheet still shows its header with a count of 0
    // and the hint.
    for (std::size_t i = 0; i < assets.size(); ++i) tiles.child(render_asset_row(v, *assets[i], i, TileSize::Large));

    // Escape goes through dismiss_media_sheet, whose result is dropped, while Done calls
    // close_media_sheet.
    gui::Div sheet = qa_probe(gui::div()
                                  .id("media-sheet")
                                  .with(gui::tab_scope())
                                  .with(escape_closes(v, [](Vexel& x) { (void)dismiss_media_sheet(x); })),
                              "media-sheet");
    // A layer above the drawer and the stage: presses on it never reach what it covers.
    return std::move(sheet)
        .absolute()
        .occlude()
        .top(px(place.top))
        .left(px(place.left))
        .right(px(place.right))
        .bottom(px(place.bottom))
        .flex_col()
        .gap(px(12))
        .p(px(16))
        .rounded(10)
        .bg(kit::DEEP)
        .border(1)
        .border_color(kit::LINE)
        .shadow(kit::large_shadow())
        .text_color(kit::TEXT)
        // Presses on the sheet are its own; the stage under it must not take them.
        .on_mouse_down(gui::MouseButton::Left,
                       [](const gui::MouseDownEvent&, gui::Window& w, gui::App&) { w.stop_propagation(); })
        .child(std::move(header))
        .child(gui::div()
                   .text_size(px(12))
                   .text_color(kit::MUTED)
                   .child(gui::text("Click + to add one at the playhead, or drag it onto the timeline.")))
        .child(gui::div()
                   .id("media-sheet-list")
                   .flex_1()
                   .min_h(px(0))
                   .overflow_y_scroll()
                   .flex_col()
                   .child(std::move(tiles)));
}

}  // namespace app
