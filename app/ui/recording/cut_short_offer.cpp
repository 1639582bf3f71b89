/*
 * Builds the card for the takes held in screen_rec_of(v).cut_short, or nothing when that list is
 * empty. The list alone decides whether the card exists: the row buttons pass a position in it to
 * leave_cut_short or put_back_cut_short, and "Not now" empties it. No state is kept here between
 * calls, so a change shows once the view is rendered again.
 */
#include "app/ui/recording/cut_short_offer.hpp"

#include <fmt/format.h>

#include "app/qa/qa.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/widgets.hpp"
#include "app/ui/view_events.hpp"
#include "app/vexel/recording/cut_short.hpp"
#include "app/vexel/recording/screen_recording_state.hpp"

namespace app {

using gui::px;

std::optional<gui::AnyElement> render_cut_short_offer(const Vexel& v) {
    const std::vector<CutShortTake>& offered = screen_rec_of(v).cut_short;
    if (offered.empty()) return std::nullopt;
    const bool one = offered.size() == 1;
    gui::Div card = qa_probe(gui::div().id("cut-short-offer"), "cut-short-offer");
    // A click on the card never reaches Home or the editor under it.
    card.occlude()
        .flex_col()
        .gap(px(10))
        .w(px(560))
        .p(px(16))
        .rounded(12)
        .bg(kit::RAISED)
        .border(1)
        .border_color(kit::LINE)
        .shadow(kit::large_shadow())
        .text_size(px(13))
        .text_color(kit::TEXT)
        .child(gui::div().text_size(px(15)).font_weight(600).child(gui::text(
            one ? "Korvane closed before a recording was put on its timeline"
                : fmt::format("Korvane closed before {} recordings were put on their timelines", offered.size()))))
        .child(gui::div()
                   .text_color(kit::MUTED)
                   .child(gui::text(std::string(
                       one ? "What was recorded is kept. Put it back where it was recorded, or leave it in the "
                             "Recordings folder."
                           : "What was recorded is kept. Put each back where it was recorded, or leave it in the "
                             "Recordings folder."))));
    // Each row's id and both its handlers are built from the take's position, so with two takes
    // the second row is "cut-short-1" and its buttons pass 1. The handlers capture that number by
    // value and no reference to the take, so a position means something only against the list as
    // it was drawn.
    for (std::size_t i = 0; i < offered.size(); ++i) {
        const std::string row = fmt::format("cut-short-{}", i);
        card.child(qa_probe(gui::div().id(row), row)
                       .flex_row()
                       .items_center()
                       .gap(px(8))
                       .child(gui::div().flex_1().min_w(px(0)).child(gui::text(cut_short_take_text(offered[i]))))
                       .child(kit::quiet_button(fmt::format("cut-short-leave-{}", i), std::nullopt, "Leave it")
                                  .on_click(vexel_click(v, [i](Vexel& x) { leave_cut_short(x, i); })))
                       .child(kit::primary_button(fmt::format("cut-short-put-back-{}", i), std::nullopt, "Put it back")
                                  .on_click(vexel_click(v, [i](Vexel& x) { put_back_cut_short(x, i); }))));
    }
    card.child(gui::div().flex_row().justify_end().child(
        kit::quiet_button("cut-short-later", std::nullopt, "Not now").on_click(vexel_click(v, [](Vexel& x) {
            // Emptying the list is enough to hide the card, as the next render takes the early
            // return above.
            screen_rec_of(x).cut_short.clear();
        }))));
    // A full-width strip centres the card 72 px from the top. Only the card is set to occlude, not
    // the strip.
    return gui::AnyElement(
        gui::div().absolute().top(px(72)).left(px(0)).w_full().flex_row().justify_center().child(std::move(card)));
}

}  // namespace app
