/*
 * Draws the notice from the opening state alone: a name there means a project is being opened, and
 * without one the next draw leaves the notice out. Cancel only calls cancel_opening; nothing here
 * changes the state itself.
 */
#include "app/ui/project/opening_notice.hpp"

#include <fmt/format.h>

#include "app/qa/qa.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/widgets.hpp"
#include "app/ui/view_events.hpp"
#include "app/vexel/project/opening.hpp"
#include "app/vexel/project/project_state.hpp"

namespace app {

using gui::px;

std::optional<gui::AnyElement> render_opening_notice(const Vexel& v) {
    if (!opening_of(v).name) return std::nullopt;
    // The name is shortened before it is shaped: a huge one would hold the frame up.
    const std::string text = fmt::format("Opening \u201C{}\u201D\u2026", kit::shown_name(*opening_of(v).name, 80));
    gui::Div card = qa_probe(gui::div().id("opening-notice"), "opening-notice");
    // The text may shrink below its natural width and ends in an ellipsis, so a long name gives
    // way before Cancel is pushed out of the 560 px card.
    card.flex_row()
        .items_center()
        .gap(px(12))
        .max_w(px(560))
        .p_x(px(16))
        .p_y(px(10))
        .rounded(10)
        .bg(kit::RAISED)
        .border(1)
        .border_color(kit::LINE)
        .shadow(kit::large_shadow())
        .text_size(px(13))
        .text_color(kit::TEXT)
        .child(qa_probe(gui::div().id("opening-text"), "opening-text")
                   .shrink(1)
                   .min_w(px(0))
                   .whitespace_nowrap()
                   .overflow_hidden()
                   .text_ellipsis()
                   .child(gui::text(text)))
        .child(kit::button("opening-cancel", std::nullopt, "Cancel").on_click(vexel_click(v, cancel_opening)));
    // This full-width strip is there to centre the card; it sets no scrim or click handler.
    return gui::AnyElement(
        gui::div().absolute().top(px(72)).left(px(0)).w_full().flex_row().justify_center().child(std::move(card)));
}

}  // namespace app
