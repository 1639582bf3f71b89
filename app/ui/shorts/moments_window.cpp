// The best-moments window over the editor: the moment cards, the buttons, progress and messages.
#include "app/ui/shorts/moments_window.hpp"

#include <string>
#include <utility>

#include <fmt/format.h>

#include "app/qa/qa.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/tips.hpp"
#include "app/ui/kit/widgets.hpp"
#include "app/ui/view_events.hpp"
#include "app/vexel/posts/posts.hpp"
#include "app/vexel/writer/writer_models.hpp"
#include "app/vexel/shorts/find_moments.hpp"
#include "app/vexel/shorts/moments.hpp"
#include "app/vexel/shorts/shorts_export.hpp"
#include "gui/tab_focus.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"

namespace app {

using gui::px;
using gui::rems;

namespace moments_window_detail {

// Only the picture of a tick: the box has no click handler, so a click on it is the surrounding
// card's. Size and border width are set before the state is looked at, so ticking does not shift
// the text beside it.
gui::Div tick_box(bool ticked) {
    gui::Div box = gui::div()
                       .w(px(18))
                       .h(px(18))
                       .flex_none()
                       .m_t(px(2))
                       .rounded(5)
                       .border(1)
                       .flex()
                       .items_center()
                       .justify_center();
    if (!ticked) return std::move(box).border_color(kit::LINE).bg(kit::DEEP);
    return std::move(box)
        .border_color(kit::ACCENT)
        .bg(kit::ACCENT)
        .child(gui::div().text_size(px(12)).text_color(kit::WHITE).child(gui::text("✓")));
}

// `i` must be a valid position in the moments, as the loop in moment_cards ensures. It also names
// the card (`moment-0` for the first), and both handlers keep this number, not the reference `m`,
// which serves only while the card is built.
gui::Div card(const Vexel& v, std::size_t i) {
    const Moment& m = moments_of(v).moments[i];
    // The list of ticks may be shorter than the list of moments; a moment without an entry counts
    // as not ticked. With three moments and two entries, card 2 fails the size test and
    // `chosen[2]` is not read.
    const bool ticked = i < moments_of(v).chosen.size() && moments_of(v).chosen[i];
    const std::string id = fmt::format("moment-{}", i);
    gui::Div preview = kit::with_tip_text(
        kit::quiet_button_indexed("moment-show", static_cast<std::int64_t>(i), std::nullopt, "Preview")
            .flex_none()
            .border(1)
            .border_color(kit::HAIRLINE)
            // The card behind it keeps its tick.
            .on_mouse_down(gui::MouseButton::Left,
                           [](const gui::MouseDownEvent&, gui::Window& w, gui::App&) { w.stop_propagation(); })
            .on_click([weak = services_of(v).self, i](const gui::ClickEvent&, gui::Window& w, gui::App& app) {
                // The click is an event of its own besides the press stopped above; let through,
                // it would go on to the card's handler and flip the tick.
                w.stop_propagation();
                (void)with_vexel(app, weak, [i](Vexel& view) { preview_moment(view, i); });
            }),
        kit::tip_text("Jump to this moment in the video (behind this window)."));
    // The minimum width of 0 lets this column become narrower than its longest line, so a long
    // title gives way instead of pushing the Preview button out of the card.
    gui::Div text =
        gui::div()
            .flex_1()
            .min_w(px(0))
            .flex_col()
            .gap(rems(0.25f))
            .child(gui::div().font_weight(600).child(gui::text(kit::shown_name(m.title))))
            .child(gui::div().text_size(px(11.5f)).text_color(kit::MUTED).child(gui::text(core::moment_meta_line(m))))
            .child(gui::div().text_size(px(12)).text_color(kit::DIM).child(gui::text(core::moment_quote(m.text))));
    gui::Div c = gui::div()
                     .id(id)
                     .flex_row()
                     .p(rems(0.75f))
                     .gap(rems(0.75f))
                     .rounded(10)
                     .border(1)
                     .border_color(ticked ? kit::ACCENT : kit::HAIRLINE)
                     .bg(ticked ? gui::rgba(0x7C5CFF24) : kit::PANEL)
                     .cursor(gui::Cursor::PointingHand)
                     .on_click(vexel_click(v, [i](Vexel& view) { toggle_moment(view, i); }))
                     .child(tick_box(ticked))
                     .child(std::move(text))
                     .child(std::move(preview));
    return qa_probe(std::move(c), id);
}

// The dialogs' ordinary button: muted label, hairline border, brighter under the pointer.
gui::Div plain_button(std::string_view id, kit::Icon icon, std::string label) {
    return kit::hover_raised_bright(kit::button_owned(id, icon, std::move(label)).text_color(kit::MUTED))
        .border(1)
        .border_color(kit::HAIRLINE);
}

// Needs `look.status` to hold a value, as it is dereferenced below without a test;
// render_moments_window calls this only then. The bar is optional: without a fraction the text
// stands alone.
gui::Div status_block(const MomentsSheetLook& look) {
    gui::Div block = gui::div().flex_col().gap(px(8));
    // The fraction is the filled share of the track's width, so 0.25 fills a quarter. The track
    // clips its content, which keeps the fill within the rounded ends.
    if (look.fraction)
        block.child(gui::div()
                        .h(px(8))
                        .w_full()
                        .rounded_full()
                        .bg(kit::RAISED)
                        .overflow_hidden()
                        .child(gui::div()
                                   .h_full()
                                   .w(gui::relative(static_cast<float>(*look.fraction)))
                                   .rounded_full()
                                   .bg(kit::ACCENT)));
    block.child(qa_probe(gui::div().text_size(px(12.5f)).text_color(kit::MUTED).child(gui::text(*look.status)),
                         "moments-status"));
    return block;
}

gui::Div button_row(const Vexel& v, const MomentsSheetLook& look) {
    const MomentsState& m = moments_of(v);
    gui::Div row = gui::div().flex_row().flex_wrap().items_center().gap(px(8));
    // While a job runs, Stop takes the place of both the search button and the Quick look switch,
    // so this row cannot start a second search or change the way of looking meanwhile.
    if (look.working) {
        row.child(plain_button("moments-stop", std::nullopt, "Stop").on_click(vexel_click(v, [](Vexel& x) {
            stop_moments(x);
        })));
    } else {
        // Both forms share one id and one handler. Once there are moments the search steps back to
        // an ordinary button, which leaves Make as the row's only primary one.
        gui::Div find = m.moments.empty() ? kit::primary_button("moments-find", std::nullopt, "Find the best moments")
                                          : plain_button("moments-find", std::nullopt, "Look again");
        row.child(std::move(find).on_click(vexel_click(v, [](Vexel& x) { find_moments(x); })));
        // A click only flips the flag; it starts no search. The footer note in
        // render_moments_window reads the same flag.
        row.child(kit::with_tip_text(
            plain_button("moments-quick", std::nullopt, m.quick_look ? "Quick look ✓" : "Quick look")
                .border_color(m.quick_look ? kit::ACCENT : kit::HAIRLINE)
                .on_click(vexel_click(v, [](Vexel& x) { moments_of(x).quick_look = !moments_of(x).quick_look; })),
            kit::tip_text(
                "Pick moments by a simple score, without the extra download: instant, but rougher, and the titles "
                "are just the first words.")));
    }
    row.child(gui::div().flex_1());
    gui::Div make = kit::primary_button_owned("moments-make", std::nullopt, look.make_label).opacity(look.make_opacity);
    // When `make_clicks` is false the button gets no handler at all, yet it stays in the row and
    // keeps its tip.
    if (look.make_clicks) make.on_click(vexel_click(v, [](Vexel& x) { make_moment_shorts(x); }));
    else make.cursor(gui::Cursor::Arrow);
    row.child(kit::with_tip_text(std::move(make), kit::tip_text_owned(look.make_tip)));
    if (look.offer_export)
        row.child(
            plain_button("moments-export", "export", "Make and export them all…").on_click(vexel_click(v, [](Vexel& x) {
                choose_shorts_folder(x);
            })));
    return row;
}

}  // namespace moments_window_detail

// The position in the list is what toggle_moment and preview_moment receive, so a card left out or
// moved here must not change the index the others carry.
std::vector<gui::AnyElement> moment_cards(const Vexel& v) {
    std::vector<gui::AnyElement> cards;
    for (std::size_t i = 0; i < moments_of(v).moments.size(); ++i)
        cards.emplace_back(moments_window_detail::card(v, i));
    return cards;
}

std::optional<gui::AnyElement> render_moments_window(const Vexel& v) {
    using namespace moments_window_detail;
    const MomentsState& m = moments_of(v);
    if (!m.window_open) return std::nullopt;
    // Worked out once per build and handed to both the status block and the button row, so the two
    // cannot disagree about whether a job runs.
    const MomentsSheetLook look = moments_sheet_look(m);

    gui::Div body = gui::div().id("moments-body").flex_col().gap(px(12)).p(px(20)).min_h(px(0));
    if (!look.working && m.moments.empty())
        body.child(gui::div()
                       .text_size(px(13))
                       .text_color(kit::MUTED)
                       .child(gui::text("Works best on a long video with talking: a podcast, an interview, a stream, a "
                                        "talk. Each moment you tick becomes "
                                        "its own Short, with the pauses cut and captions added.")));
    // The window's height is capped, and with a minimum height of 0 here and on the body it is
    // this list that shrinks and scrolls, while the header and the buttons stay in sight.
    body.child(qa_probe(
        gui::div().id("moments-list").flex_col().gap(px(12)).min_h(px(0)).overflow_y_scroll().children(moment_cards(v)),
        "moments-list"));
    if (look.status) body.child(status_block(look));
    if (m.message)
        body.child(gui::div().flex_col().items_start().gap(px(8)).child(qa_probe(
            gui::div().text_size(px(12.5f)).text_color(kit::DANGER).child(gui::text(*m.message)), "moments-error")));
    // With a count of 3 the line begins "3 Shorts exported to" if there is an export folder, else
    // "3 Shorts made." A count of zero shows nothing, and while a job runs the line is held back.
    if (!look.working && m.saved_count > 0) {
        const std::string made =
            m.export_folder
                ? fmt::format("{} Shorts exported to {}. Each is also a project on the Home screen, to fine-tune.",
                              m.saved_count, m.export_folder->string())
                : fmt::format("{} Shorts made. They're on the Home screen, ready to open, fine-tune and export.",
                              m.saved_count);
        body.child(qa_probe(gui::div().text_size(px(12.5f)).text_color(gui::rgb(0x34C759)).child(gui::text(made)),
                            "moments-made"));
    }
    body.child(button_row(v, look));
    // The model follows the quality chosen for posts; the window has no such setting of its own.
    const WriterModel& model = posts_writer_model(posts_of(v).quality);
    // With Quick look on, the second argument is false even for a downloaded model, since `&&`
    // stops before asking.
    body.child(gui::div().text_size(px(11.5f)).text_color(kit::DIM).child(
        gui::text(moments_footer_note(m.quick_look, !m.quick_look && model.is_downloaded(), model.size_mb))));

    gui::Div header = gui::div()
                          .flex_row()
                          .items_center()
                          .p_x(px(20))
                          .p_y(px(12))
                          .border_b(1)
                          .border_color(kit::HAIRLINE)
                          .child(gui::div().font_weight(600).child(gui::text("Best moments")))
                          .child(gui::div()
                                     .m_l(px(12))
                                     .text_size(px(12))
                                     .text_color(kit::MUTED)
                                     .child(gui::text("The parts of this video that would make good Shorts.")))
                          .child(gui::div().flex_1())
                          .child(kit::icon_button("moments-x", "x", true).on_click(vexel_click(v, [](Vexel& x) {
                              close_moments_window(x);
                          })));
    // Tab stays among this window's controls. A click inside ends here; otherwise it would go on
    // to the scrim, the window's parent, and close it.
    gui::Div window = kit::press_guard(qa_probe(gui::div().id("moments-window"), "moments-window"))
                          .flex_col()
                          .with(gui::tab_scope())
                          // Closing it leaves its job running.
                          .with(escape_closes(v, [](Vexel& x) { close_moments_window(x); }))
                          .w(px(760))
                          .max_w(gui::relative(0.94f))
                          .max_h(gui::relative(0.9f))
                          .rounded(14)
                          .border(1)
                          .border_color(kit::HAIRLINE)
                          .bg(kit::DEEP)
                          .shadow(kit::large_shadow())
                          .text_color(kit::TEXT)
                          .on_click([](const gui::ClickEvent&, gui::Window& w, gui::App&) { w.stop_propagation(); })
                          .child(std::move(header))
                          .child(std::move(body));
    // The third way to close, after the x and Escape; all three call close_moments_window. The
    // scrim hands its callback only the app, so the view is reached through the weak handle.
    return gui::AnyElement(qa_probe(kit::closing_scrim("moments-scrim",
                                                       [weak = services_of(v).self](gui::App& app) {
                                                           (void)with_vexel(app, weak,
                                                                            [](Vexel& x) { close_moments_window(x); });
                                                       }),
                                    "moments-scrim")
                               .child(std::move(window)));
}

}  // namespace app
