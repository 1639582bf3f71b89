/*
 * Draws a modal card over a scrim while the listening state holds an unanswered language question,
 * and nothing otherwise. The heard language code drives it all: it picks the chips, names the
 * guess in the title and marks the guessed chip. A chip passes its code to
 * answer_language_question, while Not now and Escape both go to dismiss_language_question.
 */
#include "app/ui/captions/language_question.hpp"

#include <string>

#include <fmt/format.h>

#include "app/qa/qa.hpp"
#include "app/ui/captions/caption_chips.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/widgets.hpp"
#include "app/ui/view_events.hpp"
#include "app/vexel/captions/caption_settings.hpp"
#include "app/vexel/captions/captions_state.hpp"
#include "app/vexel/captions/listening.hpp"
#include "gui/tab_focus.hpp"

namespace app {

using gui::px;

std::optional<gui::AnyElement> render_language_question(const Vexel& v) {
    const auto& heard = captions_of(v).listening.language_question;
    if (!heard) return std::nullopt;
    gui::Div chips = gui::div().flex_row().flex_wrap().gap(px(6));
    // Each handler keeps its own copy of the code, because the loop variable is gone by the time
    // of a click. The guessed language is drawn as selected but still has to be clicked to be the
    // answer.
    for (const std::string& code : language_question_choices(*heard))
        chips.child(caption_chip("heard-" + code, language_name(code), code == *heard)
                        .on_click(vexel_click(v, [code](Vexel& x) { answer_language_question(x, code); })));
    // The tab scope belongs to the card, and Escape is bound to the same dismissal as Not now, so
    // the question can be left from the keyboard.
    gui::Div card =
        qa_probe(gui::div().id("language-ask").with(gui::tab_scope()).with(escape_closes(v, dismiss_language_question)),
                 "language-ask");
    card.flex_col()
        .gap(px(12))
        .w(px(420))
        .max_w(gui::relative(0.94f))
        .p(px(20))
        .rounded(14)
        .bg(kit::DEEP)
        .border(1)
        .border_color(kit::HAIRLINE)
        .shadow(kit::large_shadow())
        .text_color(kit::TEXT)
        .on_click([](const gui::ClickEvent&, gui::Window& w, gui::App&) { w.stop_propagation(); })
        .child(gui::div().font_weight(600).child(
            gui::text(fmt::format("Sounds like {}. Which language is it?", heard_language_name(*heard)))))
        .child(gui::div()
                   .text_size(px(12))
                   .text_color(kit::MUTED)
                   .child(gui::text(
                       "Indian languages sound alike, so a wrong guess gives captions in the wrong letters. Pick "
                       "one and it's remembered for next time.")))
        .child(std::move(chips))
        .child(gui::div()
                   .flex_row()
                   .child(gui::div().flex_1())
                   .child(kit::quiet_button("language-ask-no", std::nullopt, "Not now")
                              .on_click(vexel_click(v, [](Vexel& x) { dismiss_language_question(x); }))));
    // Clicks on the scrim are stopped here and do nothing more, so a click beside the card neither
    // dismisses the question nor passes on to a parent element's handler. The card stops its own
    // clicks in the same way.
    return gui::AnyElement(
        qa_probe(kit::scrim("language-ask-scrim")
                     .on_click([](const gui::ClickEvent&, gui::Window& w, gui::App&) { w.stop_propagation(); })
                     .child(std::move(card)),
                 "language-ask-scrim"));
}

}  // namespace app
