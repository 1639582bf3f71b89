/*
 * Decides which support notice, if any, lies over the editor, and builds it. Both render functions
 * read the state afresh each time and return nothing when their notice has no place, so hiding one
 * is a matter of changing state. The buttons do not touch the elements: they pass the answer to an
 * answer_ function or open a page, through a weak view handle.
 */
#include "app/ui/help/notices.hpp"

#include <string>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "app/qa/qa.hpp"
#include "app/shell/app_log.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/widgets.hpp"
#include "app/vexel/export/export_state.hpp"
#include "app/vexel/help/feedback_form.hpp"
#include "app/vexel/help/support.hpp"
#include "app/shell/settings_files.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"

namespace app {

namespace notices_detail {

using gui::px;
using gui::rems;

// Makes a click handler that owns `f` and holds the view weakly, so a notice still in the tree
// does not keep the view alive.
template <class F>
auto notice_click(const gui::WeakEntity<Vexel>& view, F f) {
    return [view, f = std::move(f)](const gui::ClickEvent&, gui::Window&, gui::App& app) {
        (void)with_vexel(app, view, f);
    };
}

// The sentence starts from a zero basis and takes the room that the buttons leave. Its minimum of
// 200 px makes the strip wrap its buttons in a narrow window before the text becomes a thin
// column.
gui::Div notice_sentence(std::string text) {
    return gui::div().grow(1).shrink(1).basis(px(0)).min_w(px(200)).child(gui::text(std::move(text)));
}

// An open panel is not enough: it must be on its running screen. The panel is tested first because
// it may be empty.
bool notice_export_running(const Vexel& v) {
    return exporting_of(v).panel && std::holds_alternative<ExportRunning>(exporting_of(v).panel->screen);
}

}  // namespace notices_detail

using namespace notices_detail;

// Returns the strip with no content; callers add the sentence first and then the buttons, in
// reading order. It keeps its height in a crowded column.
gui::Div notice_bar(std::string_view id) {
    return qa_probe(gui::div()
                        .id(std::string(id))
                        .flex_row()
                        .flex_wrap()
                        .items_center()
                        .gap(px(8))
                        .w_full()
                        .flex_none()
                        .p_y(px(6))
                        .p_x(px(16))
                        .bg(gui::with_alpha(kit::ACCENT, 0x24))
                        .border_b(1)
                        .border_color(kit::HAIRLINE)
                        .text_size(px(13)),
                    id);
}

// Version 1.2 with the notes "Faster export" gives "Korvane 1.2 is ready — Faster export"; with
// empty notes it gives "Korvane 1.2 is ready."
std::string update_notice_text(const UpdateNotice& offer) {
    if (offer.notes.empty()) return fmt::format("Korvane {} is ready.", offer.version);
    return fmt::format("Korvane {} is ready \u2014 {}", offer.version, offer.notes);
}

std::optional<gui::AnyElement> render_support_notice(const Vexel& v) {
    const gui::WeakEntity<Vexel> view = services_of(v).self;
    // The crash notice comes first and returns at once, so an update waits until the crash has
    // been answered. It also shows during an export, unlike the update.
    if (help_of(v).crash_notice) {
        return gui::AnyElement(
            notice_bar("crash-notice")
                .child(
                    notice_sentence("Korvane ran into a problem last time. Send a report so we can fix it? You'll see "
                                    "what is sent first."))
                .child(kit::primary_button("crash-send", std::nullopt, "Review and send")
                           .on_click(notice_click(view, [](Vexel& x) { answer_crash_notice(x, true); })))
                .child(kit::quiet_button("crash-no", std::nullopt, "No thanks")
                           .on_click(notice_click(view, [](Vexel& x) { answer_crash_notice(x, false); }))));
    }
    // A new version waits while an export runs: the person is busy with something else.
    if (!help_of(v).update_notice || notice_export_running(v)) return std::nullopt;
    // This reference serves the build of the strip. The handlers capture nothing and look the
    // offer up again through the view, as it may have changed by then.
    const UpdateNotice& offer = *help_of(v).update_notice;
    gui::Div bar = notice_bar("update-notice").child(notice_sentence(update_notice_text(offer)));
    // Without a page there is nothing to open, so just Later and Skip are offered.
    if (offer.page)
        bar.child(
            kit::primary_button("update-download", std::nullopt, "Download").on_click(notice_click(view, [](Vexel& x) {
                open_update_page(x);
            })));
    bar.child(kit::quiet_button("update-later", std::nullopt, "Later").on_click(notice_click(view, [](Vexel& x) {
        // The flag tells the two refusals apart: false for Later, true for Skip this version.
        answer_update_notice(x, false);
    })));
    bar.child(
        kit::quiet_button("update-skip", std::nullopt, "Skip this version").on_click(notice_click(view, [](Vexel& x) {
            answer_update_notice(x, true);
        })));
    return gui::AnyElement(std::move(bar));
}

std::optional<gui::AnyElement> render_review_card(const Vexel& v) {
    // Any one of these hides the card without clearing review_card_shown, so it can come back once
    // the obstacle is gone. A finished export still blocks it while its panel is open.
    if (!help_of(v).review_card_shown || exporting_of(v).panel || tour_of(v).welcome_step || help_of(v).rating ||
        help_of(v).report || crash_happened.load())
        return std::nullopt;
    const gui::WeakEntity<Vexel> view = services_of(v).self;
    // Answers go out as numbers that must match answer_review_card: 0 to rate, 1 for not now, 2
    // for don't ask again. The close button sends 1, the same as "Not now".
    gui::Div card =
        gui::div()
            .id("review-card")
            .w(px(300))
            .flex_col()
            .gap(px(8))
            .p(px(16))
            .rounded(12)
            .border(1)
            .border_color(kit::LINE)
            .bg(kit::DEEP)
            .shadow(kit::large_shadow())
            .child(gui::div()
                       .flex_row()
                       .items_center()
                       .child(gui::div().grow(1).shrink(1).basis(px(0)).font_weight(600).child(
                           gui::text("Enjoying Korvane?")))
                       .child(kit::icon_button("review-x", "x", true)
                                  .on_click(notice_click(view, [](Vexel& x) { answer_review_card(x, 1); }))))
            .child(gui::div()
                       .text_size(px(12))
                       .text_color(kit::MUTED)
                       .child(gui::text(std::string(support_texts::review_card))))
            .child(gui::div()
                       .flex_row()
                       .flex_wrap()
                       .gap(px(8))
                       .child(kit::primary_button("review-yes", std::nullopt, "Rate Korvane")
                                  .on_click(notice_click(view, [](Vexel& x) { answer_review_card(x, 0); })))
                       .child(kit::quiet_button("review-no", std::nullopt, "Not now")
                                  .on_click(notice_click(view, [](Vexel& x) { answer_review_card(x, 1); })))
                       .child(kit::quiet_button("review-never", std::nullopt, "Don't ask again")
                                  .on_click(notice_click(view, [](Vexel& x) { answer_review_card(x, 2); }))));
    // The outer element carries the position, 24 px from the bottom and right edges, and the card
    // inside carries the look and the probe.
    return gui::AnyElement(
        gui::div().absolute().bottom(px(24)).right(px(24)).child(qa_probe(std::move(card), "review-card")));
}

}  // namespace app
