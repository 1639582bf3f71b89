/*
 * Draws the Ask tab and turns its clicks and keys into calls on the chat. Elements are built
 * afresh from the ChatState in assistant_of(v).chat, while the text boxes, scroll position and
 * subscription live in that state and so last from one render to the next. render_chat makes the
 * input box, reports ended jobs, moves focus if asked, then lists the open panels, the entries and
 * the status rows between a header and the input row. Enter and the Send button both go through
 * send_ask_text, while suggestions call submit_chat_request directly. Click handlers look state up
 * again from the Vexel they receive instead of holding references from the render.
 */
#include "app/ui/assistant/ask_tab.hpp"

#include <cmath>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "app/qa/qa.hpp"
#include "app/ui/assistant/agent_section.hpp"
#include "app/ui/kit/text_fields.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/widgets.hpp"
#include "app/ui/root_view.hpp"
#include "app/ui/view_events.hpp"
#include "app/vexel/assistant/ask_job.hpp"
#include "app/vexel/assistant/assistant_state.hpp"
#include "app/vexel/assistant/chat_jobs.hpp"
#include "app/vexel/assistant/chat_server.hpp"
#include "app/vexel/assistant/chat.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/export/export_state.hpp"
#include "app/vexel/shortcuts/keymap.hpp"
#include "base/unicode.hpp"
#include "core/chat.hpp"
#include "gui/keys_layer.hpp"
#include "gui/view.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/home_state.hpp"
#include "app/vexel/view/window_links.hpp"
#include "app/vexel/vexel.hpp"
#include "app/vexel/view/project_revision.hpp"

namespace app {

namespace ask_tab_detail {

using gui::px;
using gui::rems;

// Each string is both the label of a button and the request sent when it is pressed, so rewording
// one also changes what the chat is asked.
constexpr std::array<std::string_view, 5> suggestions{"Add captions", "Make it vertical", "Cut the silent pauses",
                                                      "Make this clip 2x faster", "How do I add a sticker?"};

// Uses one string as both element id and probe name, so the two can't drift apart. It is a
// template so that the caller gets its own element type back and can go on chaining style calls.
template <class D>
D named(D element, const std::string& name) {
    return qa_probe(std::move(element).id(name), name);
}

gui::Div line(std::string text, float size, gui::Rgba color) {
    return gui::div().text_size(px(size)).text_color(color).child(gui::text(std::move(text)));
}

// Returns a full-width row with the bubble inside it. The row is what lets a person's text sit at
// the right edge, since the bubble itself is only as wide as its text needs, up to 240 or 260
// pixels.
gui::Div bubble(std::string name, std::string text, bool person) {
    auto b = named(gui::div(), name)
                 .p_y(px(7))
                 .p_x(rems(0.75f))
                 .rounded(10)
                 .text_size(px(12))
                 .max_w(px(person ? 240 : 260))
                 .bg(person ? kit::PRIMARY : kit::PANEL)
                 .text_color(person ? kit::WHITE : kit::TEXT)
                 .child(gui::text(std::move(text)));
    auto row = gui::div().flex_row().w_full();
    if (person) row.justify_end();
    return std::move(row).child(std::move(b));
}

// Callers that want no visible frame set the border colour to that of the background behind the
// button. The border still takes its pixel, so such a button lines up with its framed neighbours.
gui::Div quiet_bordered(std::string id, std::string label) {
    return named(gui::div(), id)
        .p_y(px(4))
        .p_x(px(10))
        .rounded(6)
        .border(1)
        .border_color(kit::HAIRLINE)
        .text_size(px(12))
        .text_color(kit::MUTED)
        .cursor(gui::Cursor::PointingHand)
        .hover([](gui::StyleRefinement& r) {
            r.background = gui::Fill{kit::RAISED};
            r.text_color = kit::TEXT;
        })
        .child(gui::text(std::move(label)));
}

gui::Div primary(std::string id, std::string label) {
    return named(kit::primary_button_owned(id, std::nullopt, std::move(label)), id);
}

// Here lit affects the text colour alone; hovering gives the bright text in either state.
gui::Div pill(std::string id, std::string label, bool lit) {
    return named(gui::div(), id)
        .p_x(rems(0.375f))
        .p_y(rems(0.125f))
        .rounded(5)
        .text_size(px(11))
        .text_color(lit ? kit::TEXT : kit::MUTED)
        .cursor(gui::Cursor::PointingHand)
        .hover([](gui::StyleRefinement& r) {
            r.background = gui::Fill{kit::RAISED};
            r.text_color = kit::TEXT;
        })
        .child(gui::text(std::move(label)));
}

// A card of the chat: the plan and the question.
gui::Div framed_card(std::string name, float gap_rems) {
    return named(gui::div(), std::move(name))
        .flex_col()
        .gap(rems(gap_rems))
        .p_y(px(7))
        .p_x(rems(0.75f))
        .rounded(10)
        .bg(kit::PANEL)
        .border(1)
        .border_color(kit::HAIRLINE)
        .text_size(px(12))
        .text_color(kit::TEXT);
}

// Shows the steps of a plan, then either its buttons or one line saying how it ended. The buttons
// exist only in the Waiting state, so a plan that was applied, cancelled or overtaken by a change
// can't be pressed again from its card.
gui::AnyElement plan_card(const Vexel& v, std::size_t i, const ChatEntry& e) {
    auto card = framed_card(fmt::format("ask-plan-{}", i), 0.25f);
    card.child(gui::div().font_weight(600).child(gui::text("Here's what I'll do")));
    // One scoped step is enough to show what the plan acts on; a plan with none gets no such line.
    if (std::ranges::any_of(e.steps, [](const core::ChatStep& s) { return is_scoped_action(s.a); }))
        card.child(line("on " + plan_scope_text(v, e), 11, kit::DIM));
    for (const core::ChatStep& s : e.steps) card.child(line("\u2022 " + core::chat_step_plan_text(s), 12, kit::MUTED));
    switch (e.plan_state) {
    case PlanState::Waiting: {
        auto row = gui::div().flex_row().gap(rems(0.5f)).m_t(rems(0.25f));
        // apply_plan and cancel_waiting_plans get no entry index, and these button ids carry none
        // either, unlike the card's own id. Both calls find the waiting plan in the chat state
        // themselves.
        row.child(primary("ask-apply", "Apply").on_click(vexel_click(v, [](Vexel& x) { apply_plan(x); })));
        // The border takes the card's own colour, so Cancel looks like plain text beside Apply.
        row.child(quiet_bordered("ask-cancel", "Cancel").border_color(kit::PANEL).on_click(vexel_click(v, [](Vexel& x) {
            cancel_waiting_plans(x);
        })));
        card.child(std::move(row));
        break;
    }
    case PlanState::Applied: card.child(line("Applied", 12, kit::DIM)); break;
    case PlanState::Cancelled: card.child(line("Cancelled", 12, kit::DIM)); break;
    case PlanState::OutOfDate:
        card.child(line("The project changed, so this wasn't applied. Ask again.", 12, kit::DIM));
        break;
    }
    return card;
}

// Lists what happened, with a tick for each line that worked and a dash for the others. The newest
// flag comes from render_chat and serves only to decide on the Undo button.
gui::AnyElement results_card(const Vexel& v, std::size_t i, const ChatEntry& e, bool newest) {
    auto card = named(gui::div(), fmt::format("ask-result-{}", i))
                    .flex_col()
                    .gap(rems(0.25f))
                    .p_y(px(7))
                    .p_x(rems(0.75f))
                    .rounded(10)
                    .bg(kit::PANEL)
                    .text_size(px(12))
                    .text_color(kit::TEXT);
    for (const ResultLine& r : e.outcomes) {
        auto row = gui::div().flex_row().gap(rems(0.25f));
        row.child(line(r.ok ? "\u2713" : "\u2013", 12, r.ok ? kit::ACCENT_LIGHT : kit::DIM));
        // A zero minimum width lets the flex item shrink below its text's natural width, so a long
        // result wraps inside the card instead of pushing past its edge.
        row.child(line(r.text, 12, r.ok ? kit::TEXT : kit::MUTED).flex_1().min_w(px(0)));
        card.child(std::move(row));
    }
    if (e.note) card.child(line("on " + *e.note, 11, kit::DIM));
    // Undo is offered on the newest results entry only, and only if it edited and changed the
    // project, at least one line worked, and the project is still at the revision the entry
    // recorded. If the entry holds revision 12 and a later edit moves the project to 13, the
    // button goes, because undoing then would take back that later edit instead. An entry already
    // undone shows the word and no button.
    const bool some_ok = std::ranges::any_of(e.outcomes, [](const ResultLine& r) { return r.ok; });
    if (e.undone) {
        card.child(line("Undone", 12, kit::DIM));
    } else if (newest && e.changed && e.made_edit && e.revision == project_revision_of(v) && some_ok) {
        card.child(gui::div()
                       .m_t(rems(0.25f))
                       .flex_row()
                       .child(quiet_bordered("ask-undo", "Undo").on_click(vexel_click(v, [](Vexel& x) {
                           (void)undo_assistant_edit(x);
                       }))));
    }
    return card;
}

gui::AnyElement question_card(const Vexel& v, std::size_t i, const ChatEntry& e) {
    // Entry and choice indices are mere positions, so the generation seen at drawing time is
    // captured with them. The click hands all of them back, which ties it to the conversation it
    // was drawn for.
    const std::uint64_t generation = assistant_of(v).chat.generation;
    switch (e.question_state) {
    case QuestionState::Answered: {
        // An answered question's result line says when its button did nothing: then no tick.
        const bool did_nothing = !e.outcomes.empty() && std::ranges::none_of(e.outcomes, &ResultLine::ok);
        const std::string mark = did_nothing ? "\u2013 " : "\u2713 ";
        // The bounds check covers a chosen index that matches no choice: the mark is then shown
        // without a label.
        return line(e.chosen < e.choices.size() ? mark + e.choices[e.chosen].label : mark, 11, kit::DIM);
    }
    // The wording hangs on the exact text of close_label. Changing the word Cancel where the
    // question is made, without changing it here, would turn the closed line into the other
    // phrase.
    case QuestionState::Closed: return line(e.close_label == "Cancel" ? "Cancelled" : "Not what I meant", 11, kit::DIM);
    case QuestionState::OutOfDate:
        return line("The project changed, so those buttons don't apply any more.", 11, kit::DIM);
    case QuestionState::Waiting: break;
    }
    // Only a waiting question gets this far, since the other states returned a single line above.
    auto card = framed_card(fmt::format("ask-choices-{}", i), 0.375f);
    card.child(gui::div().font_weight(600).child(gui::text(e.text)));
    // A single long label stacks the whole group: 18 code points still fit the wrapping row, 19
    // switch every button to a column. Counting code points rather than bytes keeps accented
    // letters from counting double.
    const bool stacked =
        std::ranges::any_of(e.choices, [](const QuestionChoice& c) { return base::code_point_count(c.label) > 18; });
    auto buttons = gui::div().gap(rems(0.375f));
    if (stacked) buttons.flex_col();
    else buttons.flex_row().flex_wrap();
    for (std::size_t j = 0; j < e.choices.size(); ++j) {
        // The id joins entry and choice, so the first choice of entry 3 is ask-choice-3-0. That
        // first choice also gets the accent border.
        buttons.child(
            named(gui::div(), fmt::format("ask-choice-{}-{}", i, j))
                .p_y(px(7))
                .p_x(rems(0.625f))
                .rounded(8)
                .bg(kit::DEEP)
                .border(1)
                .border_color(j == 0 ? kit::ACCENT : kit::HAIRLINE)
                .text_size(px(12))
                .text_color(kit::TEXT)
                .cursor(gui::Cursor::PointingHand)
                .hover([](gui::StyleRefinement& r) { r.background = gui::Fill{kit::RAISED}; })
                .child(gui::text(e.choices[j].label))
                .on_click(vexel_click(v, [i, j, generation](Vexel& x) { pick_choice(x, i, j, generation); })));
    }
    card.child(std::move(buttons));
    // The way out of the question without picking a choice. Its label comes from the entry, and
    // the same label later decides how the closed question reads.
    card.child(named(gui::div(), fmt::format("ask-choice-none-{}", i))
                   .m_t(rems(0.125f))
                   .text_size(px(11))
                   .text_color(kit::MUTED)
                   .cursor(gui::Cursor::PointingHand)
                   .hover([](gui::StyleRefinement& r) { r.text_color = kit::TEXT; })
                   .child(gui::text(e.close_label))
                   .on_click(vexel_click(v, [i, generation](Vexel& x) { close_question(x, i, generation); })));
    return card;
}

// Paints the state it is given and holds none; the caller attaches the click that flips the
// setting.
gui::Div on_off_button(std::string id, std::string_view label, bool on) {
    return named(gui::div(), id)
        .w_full()
        .flex_row()
        .justify_center()
        .p_y(px(5))
        .rounded(6)
        .border(1)
        .border_color(on ? kit::PRIMARY : kit::HAIRLINE)
        .text_size(px(12))
        .text_color(kit::MUTED)
        .cursor(gui::Cursor::PointingHand)
        .hover([](gui::StyleRefinement& r) {
            r.background = gui::Fill{kit::RAISED};
            r.text_color = kit::TEXT;
        })
        .child(gui::text(std::string(label) + ": " + (on ? "On" : "Off")));
}

// The zero minimum width and hidden overflow keep a long address or key from widening the card.
gui::Div server_field_box(std::string id, const gui::Entity<kit::TextInput>& input) {
    return named(gui::div(), id)
        .w_full()
        .min_w(px(0))
        .overflow_hidden()
        .p_y(rems(0.25f))
        .p_x(rems(0.5f))
        .rounded(6)
        .bg(kit::DEEP)
        .child(gui::view(input));
}

// Gives an empty string when the field was never made or there is no app to read it through, so
// callers can't tell those cases from a field left blank.
std::string typed_text(const Vexel& v, const std::optional<gui::Entity<kit::TextInput>>& input) {
    return input && services_of(v).app ? input->read(*services_of(v).app).str() : std::string();
}

// Takes a mutable Vexel because the first drawing creates the two text fields and stores them in
// the panel state.
gui::AnyElement server_card(Vexel& v) {
    ChatServerPanel& p = assistant_of(v).chat.server;
    if (services_of(v).app != nullptr) {
        // Made once and then kept, so typing survives the next render. Without an app neither
        // field can be made; the checks further down then leave them out and the rest of the card
        // still draws.
        if (!p.address_input) p.address_input = kit::new_table_field(*services_of(v).app, "https://\u2026", p.url);
        if (!p.key_input)
            p.key_input = kit::new_text_field(*services_of(v).app, kit::server_key_placeholder(p.key_saved),
                                              kit::FieldShape::Single);
    }
    auto card = named(gui::div(), "server-card")
                    .flex_col()
                    .flex_none()
                    .w_full()
                    .p(rems(0.5f))
                    .gap(rems(0.5f))
                    .rounded(8)
                    .bg(kit::PANEL)
                    .border(1)
                    .border_color(kit::HAIRLINE)
                    .overflow_hidden();
    card.child(line("Assistant server", 12, kit::TEXT));
    // This text tells people what leaves their computer, so it has to follow send_footage and be
    // kept in step with what is really sent.
    card.child(
        line(p.send_footage
                 ? "A model on a server can answer when the words are unusual. It gets what you type and the words "
                   "spoken in your video (never the video itself). If it can't be reached, the assistant on this "
                   "computer answers."
                 : "A model on a server can answer when the words are unusual. It only gets what you type, never "
                   "your video. If it can't be reached, the assistant on this computer answers.",
             11, kit::MUTED));
    if (p.address_input) card.child(server_field_box("server-url", *p.address_input));
    if (p.key_input) card.child(server_field_box("server-key", *p.key_input));
    auto buttons = gui::div().flex_row().gap(rems(0.5f));
    // The fields are read at the moment of the click, through the panel found from x. Capturing p
    // instead would tie the handler to a reference taken during an earlier render.
    buttons.child(primary("server-save", "Save").on_click(vexel_click(v, [](Vexel& x) {
        ChatServerPanel& q = assistant_of(x).chat.server;
        save_chat_server(x, typed_text(x, q.address_input), typed_text(x, q.key_input));
    })));
    // Test passes on what is typed in the fields now, just as Save does, not the address held in
    // the panel. The click stays attached while the label reads Testing, so test_chat_server also
    // receives presses made during a running test.
    buttons.child(
        quiet_bordered("server-test", p.test ? "Testing\u2026" : "Test").on_click(vexel_click(v, [](Vexel& x) {
            ChatServerPanel& q = assistant_of(x).chat.server;
            test_chat_server(x, typed_text(x, q.address_input), typed_text(x, q.key_input));
        })));
    if (p.key_saved)
        buttons.child(quiet_bordered("server-forget", "Remove key")
                          .border_color(kit::PANEL)
                          .on_click(vexel_click(v, [](Vexel& x) { forget_chat_server_key(x); })));
    card.child(std::move(buttons));
    // The new value is worked out from the setting at click time, not from the one drawn, so the
    // press flips whatever is current.
    card.child(on_off_button("server-on", "Use the server", p.enabled).on_click(vexel_click(v, [](Vexel& x) {
        set_chat_server_enabled(x, !assistant_of(x).chat.server.enabled);
    })));
    card.child(on_off_button("server-footage", "Send what is said in the video", p.send_footage)
                   .on_click(vexel_click(
                       v, [](Vexel& x) { set_chat_server_footage(x, !assistant_of(x).chat.server.send_footage); })));
    if (p.send_footage)
        card.child(
            line("The words in your video (from its captions) are sent with each request so \u201ccut the part about "
                 "money\u201d works. Leave this off to keep them on this computer.",
                 11, kit::MUTED));
    if (p.message) card.child(named(line(*p.message, 11, kit::MUTED), "server-note"));
    return card;
}

// Called on every render but does its work once: it returns early if the box exists or there is no
// app yet, in which case a later render tries again.
void make_ask_box(Vexel& v, gui::Window& window) {
    ChatState& chat = assistant_of(v).chat;
    if (chat.input || services_of(v).app == nullptr) return;
    gui::App& app = *services_of(v).app;
    auto input = kit::new_table_field(app, "Ask Korvane\u2026");
    // Escape gives the keys back to the editor, so its shortcuts work again.
    chat.input_events = app.subscribe<kit::TextInputEvent>(
        input.id(), [view = services_of(v).self, handle = window.handle(), focus = links_of(v).focus_handle](
                        const kit::TextInputEvent& e, gui::App& a) {
            // A submit sends the text and then leaves at the next line, so focus stays in the box
            // for a follow-up request. Other events, apart from Cancelled, leave there too.
            if (e == kit::TextInputEvent::Submitted) send_ask_text(a, view);
            if (e != kit::TextInputEvent::Cancelled) return;
            // The window is looked up by handle when the event arrives, as it may have closed
            // since the subscription was made.
            if (gui::Window* w = a.window(handle)) gui::focus(*w, focus);
        });
    // Stored last because the subscription above still needs the id of the local handle; after the
    // move that local must not be used.
    chat.input = std::move(input);
}

// Ctrl+Z and its redo keys in the Ask box step the box's own typing first; with none left (a sent
// request empties the box and its history) they step the editor's, so the request just run can be
// taken back without leaving the box.
template <class A>
auto editor_history_key(const Vexel& v, bool back) {
    return gui::on_action<A>([view = services_of(v).self, back](const A&, gui::KeyDispatchContext& k) {
        if (!k.app()) return;
        (void)view.update(*k.app(), [&](Vexel& x, gui::Context<Vexel>& cx) {
            // The editor's history is left alone when no editor is open, the export panel is up or
            // an overlay holds the keys. The conditions are checked at key time, not when the
            // handler is attached.
            if (!home_of(x).editor_open || exporting_of(x).panel || keys_held_by_overlay(x)) return;
            if (back) undo(x);
            else redo(x);
            cx.notify();
        });
    });
}

}  // namespace ask_tab_detail

using namespace ask_tab_detail;

// Shared by Enter and the Send button. The request is submitted inside with_vexel, but the box is
// emptied only after that call has returned, through the handle copied into box. If box stays
// empty, nothing was taken and the typed text is left as it is.
void send_ask_text(gui::App& app, const gui::WeakEntity<Vexel>& view) {
    std::optional<gui::Entity<kit::TextInput>> box;
    (void)with_vexel(app, view, [&](Vexel& v) {
        const ChatState& chat = assistant_of(v).chat;
        // While a request is running this does nothing, so text typed meanwhile stays in the box
        // until it is sent again.
        if (!chat.input || chat.busy) return;
        const std::string typed = chat.input->read(app).str();
        // The entry count shows whether the chat took the request: 4 before and 5 after clears the
        // box, 4 and 4 leaves it. submit_chat_request must therefore go on adding an entry for
        // each request it accepts.
        const std::size_t before = chat.entries.size();
        submit_chat_request(v, typed);
        // Only a request the chat took empties the box; a blank one keeps what is there.
        if (assistant_of(v).chat.entries.size() != before) box = assistant_of(v).chat.input;
    });
    if (box) box->update(app, [](kit::TextInput& t, kit::TextInput::Cx& cx) { t.set_text({}, cx); });
}

// The index goes into the element ids and into the calls made by question buttons, so it has to be
// the entry's real position in chat.entries. The newest_results flag matters to results entries
// alone.
gui::AnyElement render_chat_entry(const Vexel& v, std::size_t i, const ChatEntry& e, bool newest_results) {
    switch (e.kind) {
    case ChatEntryKind::PersonText: return bubble(fmt::format("ask-you-{}", i), e.text, true);
    case ChatEntryKind::AssistantText: return bubble(fmt::format("ask-say-{}", i), e.text, false);
    case ChatEntryKind::GoTo: return bubble(fmt::format("ask-go-{}", i), e.text, false);
    case ChatEntryKind::Plan: return plan_card(v, i, e);
    case ChatEntryKind::Results: return results_card(v, i, e, newest_results);
    case ChatEntryKind::Question: return question_card(v, i, e);
    }
    // Reached only if kind holds none of the listed values; the entry then takes an empty row.
    return gui::div();
}

// What an empty conversation shows: what the tab does, its shortcut and requests to try.
void add_chat_intro(Vexel& v, gui::Div& list) {
    list.child(named(gui::div(), "ask-intro")
                   .text_size(px(12))
                   .text_color(kit::MUTED)
                   .child(gui::text("Tell me what to do with your video and I'll do it. Undo takes it back.")));
    list.child(named(gui::div(), "ask-shortcut")
                   .text_size(px(11))
                   .text_color(kit::DIM)
                   .child(gui::text("Shortcut: " + key_string_label("secondary-shift-k"))));
    // The handler owns a copy of the text and submits it directly. The input box is not involved,
    // so anything half typed there is kept.
    for (std::size_t k = 0; k < suggestions.size(); ++k) {
        const std::string text(suggestions[k]);
        list.child(gui::div().flex_row().child(
            named(gui::div(), fmt::format("ask-suggest-{}", k))
                .p_y(px(7))
                .p_x(rems(0.75f))
                .rounded(8)
                .bg(kit::PANEL)
                .border(1)
                .border_color(kit::HAIRLINE)
                .text_size(px(12))
                .text_color(kit::TEXT)
                .cursor(gui::Cursor::PointingHand)
                .hover([](gui::StyleRefinement& r) { r.background = gui::Fill{kit::RAISED}; })
                .child(gui::text(text))
                .on_click(vexel_click(v, [text](Vexel& x) { submit_chat_request(x, text); }))));
    }
}

// The rows under the conversation while the writer works, warms up or its model downloads.
void add_chat_status(Vexel& v, gui::Div& list) {
    // The busy, warming and download rows are tested separately, so a download can show under a
    // running request. Warming is the exception: it gives way to the busy row.
    const ChatState& chat = assistant_of(v).chat;
    if (chat.busy) {
        list.child(gui::div()
                       .flex_row()
                       .items_center()
                       .gap(rems(0.5f))
                       .child(named(gui::div(), "ask-thinking")
                                  .text_size(px(12))
                                  .text_color(kit::DIM)
                                  .child(gui::text("Working on it\u2026")))
                       .child(quiet_bordered("ask-stop", "Stop").on_click(vexel_click(v, [](Vexel& x) {
                           stop_assistant_request(x);
                       }))));
    }
    if (chat.warming && !chat.busy)
        list.child(named(gui::div(), "ask-warming")
                       .text_size(px(11))
                       .text_color(kit::DIM)
                       .child(gui::text("Getting the assistant ready\u2026 plain requests work right away.")));
    // Declining replaces the whole download record with a fresh one, so no progress or stage from
    // the offer is left behind.
    if (chat.download.stage == ModelDownload::Stage::OfferMade) {
        list.child(gui::div()
                       .flex_row()
                       .gap(rems(0.5f))
                       .child(primary("ask-download", "Download (2.4 GB)")
                                  .on_click(vexel_click(v, [](Vexel& x) { download_assistant_model(x); })))
                       .child(quiet_bordered("ask-download-no", "Not now")
                                  .border_color(kit::DEEP)
                                  .on_click(vexel_click(v, [](Vexel& x) { assistant_of(x).chat.download = {}; }))));
    }
    if (chat.download.stage == ModelDownload::Stage::Downloading) {
        list.child(named(gui::div(), "ask-downloading")
                       .flex_row()
                       .items_center()
                       .gap(rems(0.5f))
                       .child(gui::div()
                                  .text_size(px(12))
                                  .text_color(kit::MUTED)
                                  .child(gui::text(assistant_download_text(chat.download.progress))))
                       .child(quiet_bordered("ask-download-cancel", "Cancel").on_click(vexel_click(v, [](Vexel& x) {
                           cancel_assistant_model_download(x);
                       }))));
    }
}

gui::Div chat_header(Vexel& v) {
    const ChatState& chat = assistant_of(v).chat;
    auto header = gui::div().flex_row().items_center().justify_between().p_x(rems(0.75f)).p_t(rems(0.5f));
    header.child(line("Ask Korvane", 11, kit::DIM));
    header.child(pill("ask-server", "Server", chat.server.open).on_click(vexel_click(v, [](Vexel& x) {
        toggle_chat_server_panel(x);
    })));
    // Stays lit while the agent server is on even if the section is closed, so outside access is
    // visible from the header.
    header.child(pill("ask-agents", "AI assistants", assistant_of(v).agent.section_open || assistant_of(v).agent.server)
                     .on_click(vexel_click(v, [](Vexel& x) {
                         // The message is dropped on closing as well as on opening, so an old
                         // failure doesn't greet the next visit.
                         assistant_of(x).agent.section_open = !assistant_of(x).agent.section_open;
                         assistant_of(x).agent.status_message.reset();
                     })));
    if (!chat.entries.empty())
        header.child(pill("ask-clear", "Clear", false).on_click(vexel_click(v, [](Vexel& x) { clear_chat(x); })));

    return header;
}

gui::Div ask_input_row(Vexel& v) {
    const ChatState& chat = assistant_of(v).chat;
    auto input_row = gui::div()
                         .flex_row()
                         .flex_none()
                         .items_center()
                         .p(rems(0.5f))
                         .gap(rems(0.5f))
                         .border_t(1)
                         .border_color(kit::HAIRLINE);
    auto box =
        named(gui::div(), "ask-input").flex_1().min_w(px(0)).p_y(rems(0.25f)).p_x(rems(0.5f)).rounded(6).bg(kit::PANEL);
    if (chat.input) box.child(gui::view(*chat.input));
    input_row.child(std::move(box));
    // Unlike the other buttons this one keeps the weak view itself, because send_ask_text needs
    // the app as well and makes its own way into the Vexel.
    auto send = primary("ask-send", "Send")
                    .on_click([view = services_of(v).self](const gui::ClickEvent&, gui::Window&, gui::App& a) {
                        send_ask_text(a, view);
                    });
    // Fading is only a sign; the click still arrives, and the busy check in send_ask_text is what
    // turns it away.
    if (chat.busy) send.opacity(0.5f);
    input_row.child(std::move(send));

    return input_row;
}

// The order of the first steps matters. The box must exist before focus can move to it, and ended
// jobs are reported before the entries are read, so whatever that changes in the chat is drawn in
// this same frame.
gui::AnyElement render_chat(Vexel& v, gui::Window& window) {
    make_ask_box(v, window);
    report_ended_chat_jobs(v);
    ChatState& chat = assistant_of(v).chat;
    // The exchange clears the request as it reads it, so focus moves once. Leaving the flag set
    // would pull focus back to the box on every render.
    if (std::exchange(frame_of(v).ask_focus_pending, false) && chat.input && services_of(v).app)
        gui::focus(window, chat.input->read(*services_of(v).app).focus_handle);

    // With a zero basis and zero minimum height the list takes just the height left between header
    // and input row and scrolls within it. Without them a long conversation could push the input
    // row out of the panel.
    auto list = named(gui::div(), "ask-scroll")
                    .flex_col()
                    .flex_1()
                    .basis(px(0))
                    .min_h(px(0))
                    .overflow_y_scroll()
                    .track_scroll(chat.scroll)
                    .p(rems(0.75f))
                    .gap(rems(0.5f));
    if (chat.server.open) list.child(server_card(v));
    if (assistant_of(v).agent.section_open) list.child(gui::div().flex_none().w_full().child(render_agent_section(v)));
    if (chat.entries.empty()) add_chat_intro(v, list);
    // Stays empty when no entry holds results, and an empty optional equals no index, so no entry
    // is then marked newest. With results at 2 and 5, only entry 5 is.
    std::optional<std::size_t> newest_results;
    for (std::size_t i = 0; i < chat.entries.size(); ++i)
        if (chat.entries[i].kind == ChatEntryKind::Results) newest_results = i;
    // Items keep their own height: the list scrolls rather than squeezing them.
    for (std::size_t i = 0; i < chat.entries.size(); ++i)
        list.child(
            gui::div().flex_none().w_full().child(render_chat_entry(v, i, chat.entries[i], newest_results == i)));
    add_chat_status(v, list);
    // Cleared as soon as it is used, so the list jumps once and the person can then scroll up
    // undisturbed.
    if (chat.scroll_to_end) {
        chat.scroll_to_end = false;
        // Not set_offset: that holds the offset to the last layout's bottom, above the entry just
        // added. This frame's layout holds it to the new bottom, so the newest reply is in view.
        chat.scroll.state().offset.y = -1.0e9f;
    }

    // The undo and redo actions sit on the panel around the box, which gives the box first call on
    // those keys before the editor's history is stepped.
    return named(gui::div(), "ask-panel")
        .with(editor_history_key<::text_input::Undo>(v, true))
        .with(editor_history_key<::text_input::Redo>(v, false))
        .flex_col()
        .flex_1()
        .min_h(px(0))
        .w_full()
        .bg(kit::DEEP)
        .child(chat_header(v))
        .child(std::move(list))
        .child(ask_input_row(v));
}

}  // namespace app
