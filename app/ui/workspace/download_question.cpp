/*
 * Turns a waiting download question into a modal card on a dimmed layer, and gives nothing when no
 * question waits. Rendering only reads the view; the answer comes later, when a handler gets a
 * mutable Vexel and calls confirm_pending_download or decline_pending_download.
 */
#include "app/ui/workspace/download_question.hpp"

#include <utility>

#include "app/qa/qa.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/widgets.hpp"
#include "app/ui/view_events.hpp"
#include "app/vexel/posts/posts.hpp"
#include "gui/tab_focus.hpp"

namespace app {

using gui::px;

std::optional<gui::AnyElement> render_download_question(const Vexel& v) {
    // A reference into the view's own state, read only while this call builds the elements. The
    // handlers capture nothing from it and pass on just the view they are given.
    const std::optional<PendingDownload>& question = writing_of(v).pending_download;
    if (!question) return std::nullopt;

    gui::Div buttons = gui::div().flex_row().gap(px(8));
    // The empty stretching child takes the spare width, which pushes both buttons to the right
    // edge.
    buttons.child(gui::div().flex_1());
    buttons.child(
        kit::hover_bright_text(kit::quiet_button("download-no", std::nullopt, "Not now").text_color(kit::MUTED))
            .on_click(vexel_click(v, [](Vexel& x) { decline_pending_download(x); })));
    buttons.child(
        kit::primary_button("download-yes", std::nullopt, "Download now").on_click(vexel_click(v, [](Vexel& x) {
            confirm_pending_download(x);
        })));

    // The tab scope holds the keyboard on the card while it shows, and Escape runs the same
    // decline as "Not now".
    gui::Div card =
        qa_probe(gui::div().id("download-ask").with(gui::tab_scope()).with(escape_closes(v, decline_pending_download)),
                 "download-ask");
    // The width gives way in a narrow parent: at 400 px wide, the 94% limit makes the card 376 px.
    card.w(px(400))
        .max_w(gui::relative(0.94f))
        .flex_col()
        .gap(px(12))
        .p(px(16))
        .rounded(14)
        .border(1)
        .border_color(kit::HAIRLINE)
        .bg(kit::DEEP)
        .shadow(kit::large_shadow())
        .text_color(kit::TEXT)
        .on_click([](const gui::ClickEvent&, gui::Window& w, gui::App&) { w.stop_propagation(); })
        .child(gui::div().font_weight(600).child(gui::text("Download now?")))
        .child(gui::div().text_size(px(12)).text_color(kit::MUTED).child(gui::text(download_question_text(*question))))
        .child(std::move(buttons));

    // The dimmed part takes presses so nothing under it acts, and answers none of them.
    return gui::AnyElement(
        qa_probe(kit::scrim("download-ask-scrim")
                     .occlude()
                     .on_mouse_down(gui::MouseButton::Left,
                                    [](const gui::MouseDownEvent&, gui::Window& w, gui::App&) { w.stop_propagation(); })
                     .on_click([](const gui::ClickEvent&, gui::Window& w, gui::App&) { w.stop_propagation(); })
                     .child(std::move(card)),
                 "download-ask-scrim"));
}

}  // namespace app
