/*
 * Draws the progress card of a running short from the rows short_card_rows works out of the view,
 * so it holds no state of its own. Each draw rebuilds the card, and a click on Cancel goes back to
 * the view through vexel_click and cancel_short.
 */
#include "app/ui/stage/short_box.hpp"

#include <string>
#include <utility>

#include "app/qa/qa.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/widgets.hpp"
#include "app/ui/view_events.hpp"
#include "app/vexel/shorts/short_card.hpp"

namespace app {

namespace short_box_detail {

using gui::px;

gui::Div step_row(const ShortStepRow& row) {
    // Done is tested before active, so a row with both flags shows the green dot. A row with
    // neither is still to come: line-coloured dot, dim text.
    const gui::Rgba dot = row.done ? gui::rgb(0x34C759) : row.active ? kit::ACCENT : kit::LINE;
    return gui::div()
        .flex_row()
        .items_center()
        .gap(px(8))
        .text_size(px(12.5f))
        .text_color(row.done || row.active ? kit::TEXT : kit::DIM)
        .child(gui::div().flex_none().w(px(8)).h(px(8)).rounded_full().bg(dot))
        .child(gui::div().child(gui::text(row.text)));
}

}  // namespace short_box_detail

std::optional<gui::AnyElement> render_short_card(const Vexel& v) {
    using gui::px;
    const auto rows = short_card_rows(v);
    // No value means no card at all; a present but empty list would still draw the heading and
    // Cancel.
    if (!rows) return std::nullopt;
    gui::Div card = qa_probe(gui::div().id(std::string("short-card")), "short-card");
    card.absolute()
        .top(px(16))
        .right(px(16))
        .w(px(270))
        .p(px(16))
        .flex_col()
        .gap(px(8))
        .rounded(12)
        .border(1)
        .border_color(kit::HAIRLINE)
        .bg(kit::DEEP)
        .shadow(kit::large_shadow())
        .text_color(kit::TEXT)
        .child(gui::div().font_weight(600).child(gui::text(std::string(short_card_heading))));
    // Rows are added in place, in list order, before Cancel, which keeps the button under the last
    // step.
    for (const ShortStepRow& row : *rows) card.child(short_box_detail::step_row(row));
    card.child(kit::with_hover(kit::button("short-cancel", std::nullopt, "Cancel")
                                   .text_color(kit::MUTED)
                                   .border(1)
                                   .border_color(kit::HAIRLINE),
                               kit::hover_styles::raised())
                   .on_click(vexel_click(v, cancel_short)));
    return gui::AnyElement(std::move(card));
}

}  // namespace app
