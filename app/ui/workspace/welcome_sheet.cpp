/*
 * Shows the first-start pages one at a time, driven by welcome_step in the tour state: unset means
 * closed, a number picks the page. "Next" raises that number, and the other buttons, Escape and
 * the scrim go through dismiss_welcome. The last page swaps "Next" for three starting points,
 * which dismiss the sheet before they open anything.
 */
#include "app/ui/workspace/welcome_sheet.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "app/qa/qa.hpp"
#include "app/shell/settings_files.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/widgets.hpp"
#include "app/ui/view_events.hpp"
#include "app/vexel/project/projects.hpp"
#include "app/vexel/templates/templates.hpp"
#include "app/vexel/workspace/frame.hpp"
#include "app/vexel/shorts/make_short.hpp"
#include "app/vexel/workspace/menu_bar_state.hpp"
#include "app/vexel/workspace/workspace_state.hpp"
#include "app/shell/store.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"

namespace app {

using gui::px;

namespace welcome_detail {

struct Page {
    std::string_view title;
    std::string_view body;
};

// The page count drives the dots, the clamp and the test for the last page, so a page can be added
// by changing this array and its size. The starting buttons appear on whichever page stands last.
constexpr std::array<Page, 3> pages{{
    {"Welcome to Korvane",
     "Turn long videos into captioned Shorts, Reels and TikToks. Cut the pauses, add captions and pick the best "
     "moments, all in one place."},
    {"Your work stays on this computer",
     "Your videos, projects and captions never leave this computer. Nothing is uploaded, and the speech tools work "
     "without the internet."},
    {"Where to start",
     "Pick a video and we make a Short for you, start from a template, or use Best moments to cut a long video into "
     "several Shorts."},
}};

gui::Div dots(std::size_t shown) {
    gui::Div row = gui::div().flex_row().gap(px(4));
    for (std::size_t i = 0; i < pages.size(); ++i)
        row.child(gui::div().w(px(6)).h(px(6)).rounded_full().bg(gui::rgb(i == shown ? 0x7C5CFF : 0x3A3F4B)));
    return row;
}

}  // namespace welcome_detail

// Passes the tour state and the store's folder to the overload that does the work, so callers here
// need only the view.
void dismiss_welcome(Vexel& v) { dismiss_welcome(tour_of(v), store_of(v).dir); }

std::optional<gui::AnyElement> render_welcome_sheet(const Vexel& v) {
    using namespace welcome_detail;
    if (!tour_of(v).welcome_step) return std::nullopt;
    // The clamp keeps the index inside the array whatever the stored step is: a step of 5 shows
    // page 2, the last one.
    const std::size_t page = std::min<std::size_t>(*tour_of(v).welcome_step, pages.size() - 1);

    // The last page's four buttons keep one row: its dots stand on a row of their own above them.
    const bool last = page + 1 >= pages.size();
    gui::Div buttons = gui::div().flex_row().items_center().gap(px(8));
    if (!last) buttons.child(dots(page));
    buttons.child(gui::div().flex_1());
    buttons.child(kit::quiet_button("welcome-skip", std::nullopt, "Skip").on_click(vexel_click(v, [](Vexel& x) {
        dismiss_welcome(x);
    })));
    if (page + 1 < pages.size()) {
        buttons.child(kit::primary_button("welcome-next", std::nullopt, "Next").on_click(vexel_click(v, [](Vexel& x) {
            // The step is tested again because the click comes after this render, and the sheet
            // may have closed by then; raising an unset optional would be undefined.
            if (tour_of(x).welcome_step) ++*tour_of(x).welcome_step;
        })));
    } else {
        buttons.child(
            kit::quiet_button("welcome-templates", std::nullopt, "Templates").on_click(vexel_click(v, [](Vexel& x) {
                // The sheet is dismissed first, so it is no longer in the way when the gallery
                // opens; the two buttons below keep the same order.
                dismiss_welcome(x);
                open_template_gallery(x, std::nullopt);
            })));
        buttons.child(
            kit::quiet_button("welcome-moments", std::nullopt, "Best moments").on_click(vexel_click(v, [](Vexel& x) {
                dismiss_welcome(x);
                start_short_from_home(x, start_kind::best_moments);
            })));
        buttons.child(
            kit::primary_button("welcome-short", std::nullopt, "Make a Short").on_click(vexel_click(v, [](Vexel& x) {
                dismiss_welcome(x);
                start_short_from_home(x, start_kind::make_short);
            })));
    }

    // Escape counts as a dismissal, the same as "Skip", and not as a step back to the page before.
    gui::Div card = kit::dialog_card(qa_probe(gui::div().id("welcome"), "welcome")).with(escape_closes(v, [](Vexel& x) {
        dismiss_welcome(x);
    }));
    // The last page is 60 px wider to fit its four buttons in one row. In a narrow parent the 94%
    // limit wins: 500 px wide gives 470.
    card.w(px(last ? 500 : 440))
        .max_w(gui::relative(0.94f))
        .gap(px(12))
        .child(gui::div().text_size(px(18)).font_weight(600).child(gui::text(std::string(pages[page].title))))
        .child(gui::div().text_size(px(13)).text_color(kit::MUTED).child(gui::text(std::string(pages[page].body))));
    if (last) card.child(dots(page));
    card.child(std::move(buttons));

    // The card is a child of the scrim that dismisses the sheet, hence the press guard around it:
    // a press on the card must not count as one on the scrim. The callback holds the view weakly,
    // so a sheet on screen doesn't keep the view alive.
    return gui::AnyElement(kit::closing_scrim("welcome-scrim",
                                              [weak = services_of(v).self](gui::App& app) {
                                                  (void)with_vexel(app, weak, [](Vexel& x) { dismiss_welcome(x); });
                                              })
                               .occlude()
                               .child(kit::press_guard(std::move(card))));
}

}  // namespace app
