/*
 * Builds the question from the conflict kept in the save state and keeps nothing itself. Each draw
 * reads that state again; the buttons hand their answer to save_mine_as_copy, open_theirs or
 * replace_theirs, and Escape goes to put_file_conflict_aside. Nothing here clears the conflict:
 * closing the question is left to those operations.
 */
#include "app/ui/project/file_conflict_question.hpp"

#include "app/qa/qa.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/widgets.hpp"
#include "app/ui/view_events.hpp"
#include "app/vexel/project/changed_files.hpp"
#include "app/vexel/project/save_state.hpp"
#include "app/shell/file_guard.hpp"

namespace app {

using gui::px;

std::optional<gui::AnyElement> render_file_conflict_question(const Vexel& v) {
    // Both tests are needed: a conflict can be present with shown false, and then nothing is
    // drawn. The order matters too, as shown can be read only once the conflict is known to exist.
    if (!save_of(v).conflict || !save_of(v).conflict->shown) return std::nullopt;
    namespace texts = changed_files_texts;
    // The answer that loses nothing comes first, where the tab focus starts, and is the one Enter presses.
    gui::Div buttons = gui::div().flex_row().gap(px(8));
    buttons.child(kit::primary_button("file-changed-copy", std::nullopt, texts::save_copy)
                      .on_click(vexel_click(v, save_mine_as_copy)));
    buttons.child(kit::quiet_button("file-changed-theirs", std::nullopt, texts::open_theirs)
                      .on_click(vexel_click(v, open_theirs)));
    // An empty stretching spacer: it takes the spare width, which sets Replace apart at the far
    // end from the two answers before it.
    buttons.child(gui::div().flex_1());
    buttons.child(kit::danger_button("file-changed-replace", std::nullopt, texts::replace)
                      .on_click(vexel_click(v, replace_theirs)));
    gui::Div card = kit::dialog_card(qa_probe(gui::div().id("file-changed"), "file-changed"))
                        .with(escape_closes(v, put_file_conflict_aside));
    // In a container 500 px wide the 94% limit gives 470 px; from about 596 px up the full 560
    // applies.
    card.w(px(560))
        .max_w(gui::relative(0.94f))
        .gap(px(12))
        .text_color(kit::TEXT)
        .child(gui::div().text_size(px(17)).font_weight(600).child(gui::text(file_conflict_title(v))))
        .child(gui::div().text_size(px(13)).text_color(kit::MUTED).child(gui::text(file_conflict_text(v))))
        .child(gui::div().text_size(px(12)).text_color(kit::MUTED).child(gui::text(texts::open_theirs_note)))
        .child(std::move(buttons));
    // The dimmed part takes presses so nothing under it acts, and answers none of them.
    return gui::AnyElement(
        qa_probe(kit::scrim("file-changed-scrim")
                     .on_mouse_down(gui::MouseButton::Left,
                                    [](const gui::MouseDownEvent&, gui::Window& w, gui::App&) { w.stop_propagation(); })
                     .on_click([](const gui::ClickEvent&, gui::Window& w, gui::App&) { w.stop_propagation(); })
                     .child(std::move(card)),
                 "file-changed-scrim"));
}

}  // namespace app
