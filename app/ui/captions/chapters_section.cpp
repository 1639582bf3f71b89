/*
 * Builds the chapters block as one column, drawn afresh from the edit state at each call. The
 * chapter text held there is what ties the parts together: the field mirrors it, Copy reads it,
 * and the whole lower half appears only while it is non-empty. Typing goes from the field through
 * a subscription into set_chapter_text, and a text changed by anything else is pushed into the
 * field at the next render. The buttons change nothing themselves but pass the click to commands
 * on the Vexel.
 */
#include "app/ui/captions/chapters_section.hpp"

#include <string>
#include <utility>
#include <vector>

#include "app/qa/qa.hpp"
#include "app/ui/kit/text_fields.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/widgets.hpp"
#include "app/ui/view_events.hpp"
#include "app/vexel/captions/caption_edits.hpp"
#include "app/vexel/captions/captions_state.hpp"
#include "app/vexel/captions/chapters_panel.hpp"
#include "app/vexel/edit/edit_commands.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "core/ops/chapter_words.hpp"
#include "gui/keys_layer.hpp"
#include "gui/view.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

using gui::px;

namespace chapters_section_detail {

gui::Div line(std::string text, float size, gui::Rgba color) {
    return gui::div().text_size(px(size)).text_color(color).child(gui::text(std::move(text)));
}

gui::Div row_button(std::string_view id, std::string_view label) {
    return kit::quiet_button(id, std::nullopt, label).border(1).border_color(kit::HAIRLINE);
}

// The field that shows the list: made the first time there is a list, kept in step with it both ways.
void keep_editor(Vexel& v) {
    // Without an App no field can be made or read. The section still draws then, because the
    // caller tests the editor before it shows it.
    if (services_of(v).app == nullptr) return;
    gui::App& app = *services_of(v).app;
    ChaptersUiState& ui = captions_of(v).chapters;
    // The field lives in the captions state and is made once. A new one at each render would throw
    // away the cursor and the subscription along with it.
    if (!ui.editor) {
        auto input = kit::new_table_field(app, "0:00 Intro", edit_of(v).chapter_text);
        // The subscription is stored beside the field so that it lasts as long as the state does.
        // Its callback holds the field by a downgraded handle, so the callback does not keep the
        // field alive, and it gives up quietly when the field is gone.
        ui.editor_changes = app.subscribe<kit::TextInputEvent>(
            input.id(),
            [view = services_of(v).self, box = input.downgrade()](const kit::TextInputEvent& e, gui::App& a) {
                if (e != kit::TextInputEvent::Changed) return;
                auto held = box.upgrade();
                if (!held) return;
                const std::string typed = held->read(a).str();
                (void)with_vexel(a, view, [&](Vexel& x) { set_chapter_text(x, typed); });
            });
        ui.editor = std::move(input);
        // The new field was just built from the chapter text, so there is nothing to bring into
        // step on this pass.
        return;
    }
    // Compared first so that a render with equal texts leaves the field alone. Without the test
    // every render would set the text again, even in the middle of typing.
    if (ui.editor->read(app).str() != edit_of(v).chapter_text) {
        ui.editor->update(app,
                          [&](kit::TextInput& t, kit::TextInput::Cx& cx) { t.set_text(edit_of(v).chapter_text, cx); });
    }
}

}  // namespace chapters_section_detail

gui::AnyElement render_chapters_section(Vexel& v) {
    namespace d = chapters_section_detail;
    // An empty text counts as no list at all. It switches the make button's label and hides the
    // note, the buttons, the field and the problems together.
    const bool have = !edit_of(v).chapter_text.empty();
    // The account is asked about only once there is a list, since titles can be improved only for
    // sections that exist.
    const bool account = have && ai_account_ready(v);
    const bool words = !core::chapter_words(project_of(v)).empty();
    gui::Div col = qa_probe(gui::div().id("chapters"), "chapters");
    col.flex_col().gap(px(8));
    col.child(d::line("YOUTUBE CHAPTERS", 11, kit::DIM).font_weight(600));
    col.child(
        d::line("Topic sections from your captions, on this computer. Times are on the edited video.", 12, kit::MUTED));
    gui::Div make =
        kit::primary_button("make-chapters", std::nullopt, have ? "Make chapters again" : "Make YouTube chapters")
            .w_full();
    // Without caption words the button is still drawn, but faded and with no click handler, and
    // the line under it says what has to come first.
    if (words) {
        col.child(std::move(make).on_click(vexel_click(v, [](Vexel& x) { find_chapters(x); })));
    } else {
        col.child(std::move(make).opacity(0.4f).cursor(gui::Cursor::NotAllowed));
        col.child(qa_probe(d::line("Make captions first (Captions \u2192 Make captions)", 12, kit::MUTED),
                           "chapters-no-captions"));
    }
    // Its error stands above the drawer's scrolling content (the captions drawer's band).
    if (edit_of(v).chapter_note && have)
        col.child(qa_probe(d::line(*edit_of(v).chapter_note, 12, kit::MUTED), "chapters-note"));
    if (have) {
        gui::Div buttons = gui::div().flex_row().flex_wrap().gap(px(6));
        buttons.child(d::row_button("chapters-copy", edit_of(v).chapters_copied ? "Copied" : "Copy")
                          .on_click([weak = services_of(v).self](const gui::ClickEvent&, gui::Window&, gui::App& app) {
                              (void)with_vexel(app, weak, [&](Vexel& x) {
                                  // The text is read at the click and not captured at the drawing,
                                  // so the clipboard gets the list as it stands at that moment.
                                  gui::Keyboard::of(app).clipboard().write_text(edit_of(x).chapter_text);
                                  mark_chapters_copied(x);
                              });
                          }));
        buttons.child(d::row_button("chapters-markers",
                                    edit_of(v).chapters_placed ? "Markers added" : "Add markers to the timeline")
                          .on_click(vexel_click(v, [](Vexel& x) { (void)edit_with_undo_chapters(x); })));
        if (account)
            buttons.child(d::row_button("chapters-ai",
                                        captions_of(v).chapters.busy ? "Writing titles\u2026" : "Better titles with AI")
                              .on_click(vexel_click(v, [](Vexel& x) { start_chapter_titles(x); })));
        col.child(std::move(buttons));
        // Has to run before the block below is built: it creates the field on the first pass, and
        // on later ones gives it the current text before it is drawn.
        d::keep_editor(v);
        gui::Div block = qa_probe(gui::div().id("chapters-text"), "chapters-text");
        block.flex_col().gap(px(4));
        if (captions_of(v).chapters.editor) block.child(gui::view(*captions_of(v).chapters.editor));
        for (std::string& problem : chapter_problems(v))
            block.child(qa_probe(d::line(std::move(problem), 12, kit::DANGER), "chapters-problem"));
        col.child(std::move(block));
        if (account)
            col.child(
                d::line("Better titles sends only the words of each section to your AI account, no video or "
                        "sound.",
                        11.5f, kit::DIM));
    }
    return col;
}

}  // namespace app
