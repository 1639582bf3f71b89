/*
 * Draws the rating and problem-report dialogs and carries their typed text, clicks and closing
 * back to the view. Both go through render_feedback, which makes the text inputs on the first
 * render of an opening and then picks a form or a result pane by the dialog's phase;
 * feedback_window puts either into the same frame. The inputs copy each change into the dialog's
 * strings, found again through the identity of their FeedbackFields. Box order is shared by the
 * placeholders, the initial texts, the string tables and the form bodies, so those must change
 * together.
 */
#include "app/ui/help/feedback_dialogs.hpp"

#include <array>
#include <string>
#include <utility>

#include "app/qa/qa.hpp"
#include "app/ui/help/help_pieces.hpp"
#include "app/ui/kit/text_fields.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/widgets.hpp"
#include "app/vexel/help/feedback_form.hpp"
#include "app/vexel/help/support.hpp"
#include "app/vexel/kit/text_input.hpp"
#include "gui/keys_layer.hpp"
#include "gui/view.hpp"
#include "gui/tab_focus.hpp"
#include "gui/escape_layers.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/window_links.hpp"

namespace app {

// The dialog's text boxes in the order of its form; the typed text is copied into the dialog's own
// strings on every change, which is what the checks and the send read.
struct FeedbackFields {
    // A position means the same box throughout: for a rating 0 is the title, 1 the message, 2 the
    // name and 3 the email; for a report 0 is what went wrong, 1 what was being done and 2 the
    // email.
    std::vector<gui::Entity<kit::TextInput>> inputs;
    // One per input, held here so that they last as long as the inputs they listen to.
    std::vector<gui::Subscription> subscriptions;
};

namespace feedback_dialogs_detail {

using gui::px;
using gui::rems;

// The number of entries also decides how many inputs are made, so a new box starts here and then
// needs its string in feedback_field_text.
constexpr std::array<std::string_view, 4> rate_field_placeholders = {
    "Title (optional)", "What do you like, what could be better?", "Your name",
    "Email, if you'd like a reply (optional)"};
constexpr std::array<std::string_view, 3> report_field_placeholders = {
    "What went wrong?", "What were you doing? (optional)", "Email, so we can reply (optional)"};

constexpr gui::Rgba kFeedbackError = gui::rgb(0xFF4D5E);

gui::Text feedback_label(std::string text, float size, gui::Rgba colour) {
    return std::move(gui::text(std::move(text)).text_size(px(size))).text_color(colour);
}

// Wraps a step on the view as a click handler. It holds only a weak handle, so an element left
// over from an old render does not keep the view alive.
template <class F>
auto feedback_click(const gui::WeakEntity<Vexel>& view, F f) {
    return [view, f = std::move(f)](const gui::ClickEvent&, gui::Window&, gui::App& app) {
        (void)with_vexel(app, view, f);
    };
}

// The string a dialog's box `index` writes into; none when that dialog (or that opening) is gone.
std::string* feedback_field_text(Vexel& v, bool is_report, std::size_t index, const FeedbackFields* fields) {
    if (is_report) {
        // Comparing the pointers ties a box to its own opening: after a dialog is closed and
        // opened again, a late report from an old box finds other fields and gets null. `fields`
        // is only compared here, never read through.
        if (!help_of(v).report || help_of(v).report->fields.get() != fields) return nullptr;
        ProblemReport& r = *help_of(v).report;
        // The order must be that of report_field_placeholders. The pointer given out leads into
        // the open dialog, so it is for immediate use and not for keeping.
        std::string* texts[] = {&r.wrong, &r.doing, &r.email};
        return index < 3 ? texts[index] : nullptr;
    }
    if (!help_of(v).rating || help_of(v).rating->fields.get() != fields) return nullptr;
    RatingDialog& d = *help_of(v).rating;
    // Same rule as for the report, with the order of rate_field_placeholders.
    std::string* texts[] = {&d.title, &d.message, &d.name, &d.email};
    return index < 4 ? texts[index] : nullptr;
}

// The boxes of one opening, each starting with the dialog's text; the keyboard goes to `focused`.
std::shared_ptr<FeedbackFields> make_feedback_fields(Vexel& v, gui::Window& window, bool is_report,
                                                     std::span<const std::string_view> placeholders,
                                                     std::span<const std::string> initial, std::size_t focused) {
    // Needs an application; render_feedback returns before this point when there is none.
    gui::App& app = *services_of(v).app;
    auto fields = std::make_shared<FeedbackFields>();
    for (std::size_t i = 0; i < placeholders.size(); ++i) {
        // A box without an entry in `initial` starts empty, so that list may be shorter than the
        // placeholders.
        auto input = kit::new_table_field(app, placeholders[i], i < initial.size() ? initial[i] : std::string());
        // A plain pointer, since the handler needs only the identity. A shared one captured there
        // would let the handler keep the very fields alive that hold its subscription.
        const FeedbackFields* owner = fields.get();
        fields->subscriptions.push_back(app.subscribe<kit::TextInputEvent>(
            input.id(), [view = services_of(v).self, field = input.downgrade(), is_report, i, owner](
                            const kit::TextInputEvent& e, gui::App& a) {
                auto held = field.upgrade();
                if (!held) return;
                // Only changes and cancelling matter here. A submit is ignored, so pressing Enter
                // in a box does not send the form.
                if (e == kit::TextInputEvent::Changed) {
                    std::string typed = held->read(a).str();
                    (void)with_vexel(a, view, [&](Vexel& x) {
                        // Null means that this box's opening is gone, and the text is dropped
                        // instead of landing in a newer dialog.
                        if (std::string* text = feedback_field_text(x, is_report, i, owner)) *text = std::move(typed);
                    });
                } else if (e == kit::TextInputEvent::Cancelled) {
                    (void)with_vexel(a, view, [](Vexel& x) { close_feedback_dialogs(x); });
                }
            }));
        fields->inputs.push_back(std::move(input));
    }
    // Done after the loop, when all inputs exist. An index past the end leaves the focus where it
    // was.
    if (focused < fields->inputs.size()) gui::focus(window, fields->inputs[focused].read(app).focus_handle);
    return fields;
}

gui::AnyElement feedback_field_box(const FeedbackFields& fields, std::size_t index, std::string_view probe) {
    // The index is not checked, so it must be below the number of placeholders the fields were
    // made from.
    return qa_probe(gui::div().id(probe).w_full().child(gui::view(fields.inputs[index])), probe);
}

gui::AnyElement feedback_error_line(const std::optional<std::string>& hint, std::string_view probe) {
    // With no hint an empty element takes the place, so callers can add the line without a test.
    if (!hint) return gui::AnyElement();
    return qa_probe(gui::div().child(feedback_label(*hint, 12.5f, kFeedbackError)), probe);
}

gui::AnyElement rate_form_body(const RatingDialog& d, const gui::WeakEntity<Vexel>& view) {
    // A star under the pointer previews its rating: with 2 chosen and the pointer on 4, the stars
    // and the word show 4 until the pointer leaves.
    const std::uint8_t shown = d.hover.value_or(d.rating);
    gui::Div body = gui::div().flex_col().gap(rems(0.75f));
    body.child(feedback_label(std::string(feedback_texts::rating_question), 13, kit::MUTED));
    body.child(
        gui::div()
            .flex_row()
            .items_center()
            .gap(rems(0.25f))
            .children(rating_stars(shown, view))
            .child(qa_probe(
                gui::div().m_l(rems(0.5f)).child(feedback_label(std::string(rating_label(shown)), 14, kit::MUTED)),
                "rate-word")));
    body.child(feedback_field_box(*d.fields, 0, "rate-title"));
    body.child(feedback_field_box(*d.fields, 1, "rate-message"));
    // Follows the chosen rating, not the hovered one, so moving across the stars does not make
    // this block come and go. A rating of 0 stays outside the range, as do 4 and above.
    if (d.rating >= 1 && d.rating <= 3) {
        body.child(
            qa_probe(gui::div()
                         .flex_row()
                         .flex_wrap()
                         .items_center()
                         .gap(rems(0.5f))
                         .p(rems(0.75f))
                         .rounded(10)
                         .bg(gui::with_alpha(kit::ACCENT, 0x24))
                         .child(gui::div().flex_1().min_w(px(180)).child(
                             feedback_label(std::string(feedback_texts::sorry), 12.5f, kit::TEXT)))
                         .child(kit::quiet_button("rate-report-instead", std::nullopt, "Report a problem instead?")
                                    .border(1)
                                    .border_color(kit::HAIRLINE)
                                    .on_click(feedback_click(view, [](Vexel& x) { report_instead_of_rating(x); }))),
                     "rate-sorry"));
    }
    body.child(
        checkbox_row("rate-share", d.share, feedback_texts::share_label).on_click(feedback_click(view, [](Vexel& x) {
            toggle_rating_share(x);
        })));
    // The name matters only for a shared review. Its input stays in the fields while hidden, so
    // switching the box off and on shows the same input again.
    if (d.share) {
        body.child(feedback_field_box(*d.fields, 2, "rate-name"));
        body.child(
            feedback_label("Only your first name and the first letter of your last name are shown. Leave it empty to "
                           "show \"Korvane user\". We read every review before it goes up.",
                           11.5f, kit::DIM));
    }
    // The email is box 3 whether or not the name is drawn, because indices follow the form and not
    // what is visible.
    body.child(feedback_field_box(*d.fields, 3, "rate-email-input"));
    body.child(feedback_error_line(d.hint, "rate-error"));
    return body;
}

gui::AnyElement rate_form_footer(const gui::WeakEntity<Vexel>& view) {
    return gui::div()
        .flex_row()
        .items_center()
        .gap(rems(0.5f))
        .child(gui::div().flex_1().child(
            feedback_label("Goes to Tessivar. Never your videos or projects.", 11.5f, kit::DIM)))
        .child(kit::quiet_button("rate-notnow", std::nullopt, "Not now")
                   .on_click(feedback_click(view, [](Vexel& x) { close_feedback_dialogs(x); })))
        .child(kit::primary_button("rate-send", std::nullopt, "Send").on_click(feedback_click(view, [](Vexel& x) {
            send_rating(x);
        })));
}

gui::AnyElement report_form_body(const ProblemReport& r, const gui::WeakEntity<Vexel>& view) {
    gui::Div body = gui::div().flex_col().gap(rems(0.75f));
    body.child(
        feedback_label("Sorry something went wrong. Tell us what happened and we'll look into it.", 13, kit::MUTED));
    body.child(feedback_field_box(*r.fields, 0, "report-wrong"));
    body.child(feedback_field_box(*r.fields, 1, "report-doing"));
    body.child(feedback_field_box(*r.fields, 2, "report-email-input"));
    body.child(checkbox_row("report-include", r.include, feedback_texts::include_label)
                   .on_click(feedback_click(view, [](Vexel& x) { toggle_report_include(x); })));
    gui::Div see = gui::div().flex_col().items_start().gap(rems(0.5f));
    // The label and the block below read the same flag, so the button names what its next click
    // does.
    see.child(
        kit::quiet_button("report-see", std::nullopt, r.show_details ? "Hide what's included" : "See what's included")
            .border(1)
            .border_color(kit::HAIRLINE)
            .on_click(feedback_click(view, [](Vexel& x) { toggle_report_details(x); })));
    if (r.show_details) {
        // The details can be looked at even when they are switched off; then this text says that
        // they are not sent, and they are drawn dimmer below.
        const char* explain =
            r.include ? "This is exactly what is sent with your message, nothing else. No videos, projects or file "
                        "names; your home folder shows as ~."
                      : "Turned off: none of this is sent. Only your message, your email, the app version and your "
                        "system's name and version are.";
        // The text scrolls within 200 pixels, so a long report does not stretch the form by its
        // full length.
        see.child(
            qa_probe(gui::div()
                         .flex_col()
                         .w_full()
                         .gap(rems(0.25f))
                         .child(feedback_label(explain, 11.5f, kit::MUTED))
                         .child(qa_probe(gui::div()
                                             .id("report-details-text")
                                             .w_full()
                                             .max_h(px(200))
                                             .overflow_y_scroll()
                                             .p(rems(0.5f))
                                             .rounded(8)
                                             .border(1)
                                             .border_color(kit::HAIRLINE)
                                             .bg(kit::PANEL)
                                             // The embedded DejaVu Sans Mono answers to this name.
                                             .font_family("Consolas")
                                             .child(feedback_label(r.details, 11, r.include ? kit::MUTED : kit::DIM)),
                                         "report-details-text")),
                     "report-details"));
    }
    body.child(std::move(see));
    body.child(feedback_error_line(r.hint, "report-error"));
    return body;
}

gui::AnyElement report_form_footer(const gui::WeakEntity<Vexel>& view) {
    // The empty growing element in the middle pushes "Cancel" and "Send" to the far end and leaves
    // the email button at the start.
    return gui::div()
        .flex_row()
        .flex_wrap()
        .items_center()
        .gap(rems(0.5f))
        .child(kit::quiet_button("report-email", std::nullopt, "Email it instead")
                   .on_click(feedback_click(view, [](Vexel& x) { email_feedback_instead(x); })))
        .child(gui::div().flex_1())
        .child(kit::quiet_button("report-cancel", std::nullopt, "Cancel")
                   .on_click(feedback_click(view, [](Vexel& x) { close_feedback_dialogs(x); })))
        .child(kit::primary_button("report-send", std::nullopt, "Send").on_click(feedback_click(view, [](Vexel& x) {
            send_problem_report(x);
        })));
}

gui::AnyElement feedback_check_badge() {
    return gui::div()
        .size(px(40))
        .rounded_full()
        .bg(gui::with_alpha(kit::ACCENT, 0x24))
        .flex()
        .items_center()
        .justify_center()
        .child(kit::glyph("check", 20, kit::ACCENT_LIGHT));
}

// Gives the last part of the result pane's probe id, as in "rate-thanks" or "report-failed", so
// these words are identifiers and not text for the user.
std::string_view feedback_phase_word(FeedbackState::Kind kind) {
    switch (kind) {
    case FeedbackState::Kind::Form: return "form";
    case FeedbackState::Kind::Sending: return "sending";
    case FeedbackState::Kind::Thanks: return "thanks";
    case FeedbackState::Kind::Saved: return "saved";
    case FeedbackState::Kind::Waiting: return "waiting";
    // Leaves the switch for the return below, which also catches a value outside the enum.
    case FeedbackState::Kind::Failed: break;
    }
    return "failed";
}

}  // namespace feedback_dialogs_detail

using namespace feedback_dialogs_detail;

// The frame shared by both dialogs: a title bar with a close button, a scrolling body and, when
// given, a footer. It knows nothing about which dialog it holds; the ids and the contents come
// from the caller.
gui::AnyElement feedback_window(std::string_view id, std::string_view title, std::string_view close_id,
                                gui::AnyElement body, std::optional<gui::AnyElement> footer,
                                const gui::WeakEntity<Vexel>& view) {
    // The base for the other ids: "rate-window" also gives "rate-window-body" and
    // "rate-window-scrim", so two windows with different ids do not collide.
    const std::string panel_id(id);
    gui::Div panel = gui::div()
                         .id(panel_id)
                         .with(gui::tab_scope())
                         // While a form is being sent, both stay and the key is taken.
                         .with(gui::closes_on_escape([view](gui::Window&, gui::App& app) {
                             (void)with_vexel(app, view, [](Vexel& x) { (void)dismiss_feedback_dialogs(x); });
                         }))
                         .w(px(480))
                         .max_w(gui::relative(0.94f))
                         .max_h(gui::relative(0.92f))
                         .flex_col()
                         .rounded(14)
                         .border(1)
                         .border_color(kit::HAIRLINE)
                         .bg(kit::DEEP)
                         .shadow(kit::large_shadow());
    panel.child(gui::div()
                    .flex_row()
                    .items_center()
                    .p_y(rems(0.75f))
                    .p_x(rems(1.25f))
                    .border_b(1)
                    .border_color(kit::HAIRLINE)
                    .child(gui::div().flex_1().font_weight(600).child(gui::text(std::string(title))))
                    .child(kit::icon_button(close_id, "x", true).on_click(feedback_click(view, [](Vexel& x) {
                        close_feedback_dialogs(x);
                    }))));
    // Only this part scrolls. The title bar and the footer are its siblings, so they stay in view
    // when the form is taller than the window allows.
    panel.child(gui::div()
                    .id(panel_id + "-body")
                    // Its own height until the panel's limit, then it scrolls.
                    .grow(1)
                    .shrink(1)
                    .min_h(px(0))
                    .overflow_y_scroll()
                    .p(rems(1.25f))
                    .child(std::move(body)));
    // Result panes pass no footer, because their buttons are part of the body.
    if (footer)
        panel.child(gui::div()
                        .flex_none()
                        .p_y(rems(0.75f))
                        .p_x(rems(1.25f))
                        .border_t(1)
                        .border_color(kit::HAIRLINE)
                        .child(std::move(*footer)));
    // A press on the scrim takes the same path as the close button, whereas Escape goes through
    // dismiss_feedback_dialogs.
    return kit::closing_scrim(panel_id + "-scrim",
                              [view](gui::App& app) { (void)with_vexel(app, view, close_feedback_dialogs); })
        .child(qa_probe(kit::press_guard(std::move(panel)), panel_id));
}

// Draws every phase after the form, for both dialogs. The wording and the buttons come from
// feedback_status_pane; this function decides the layout and what each button does.
gui::AnyElement render_feedback_result(const FeedbackState& state, bool is_report, const gui::WeakEntity<Vexel>& view) {
    const std::string probe =
        std::string(is_report ? "report-" : "rate-") + std::string(feedback_phase_word(state.kind));
    gui::Div col = gui::div().flex_col().items_center().gap(rems(0.75f)).p_y(rems(1)).text_center();
    const std::optional<StatusPane> pane = feedback_status_pane(state, is_report);
    // A state without a pane gives an empty element, so the window would stand with its title bar
    // only.
    if (!pane) return gui::AnyElement();
    // Returns early with the headline alone: no badge, no second line and no buttons, even if the
    // pane carried some.
    if (state.kind == FeedbackState::Kind::Sending) {
        col.child(feedback_label(pane->headline, 14, kit::MUTED));
        return qa_probe(std::move(col), probe);
    }
    // Saved and waiting get the check mark as well as thanks; only a failure goes without it.
    if (state.kind != FeedbackState::Kind::Failed) col.child(feedback_check_badge());
    col.child(feedback_label(pane->headline, state.kind == FeedbackState::Kind::Thanks ? 18 : 14, kit::TEXT)
                  .font_weight(600));
    if (pane->second) col.child(feedback_label(*pane->second, 13, kit::MUTED));
    gui::Div row = gui::div().flex_row().items_center().gap(rems(0.5f));
    for (const StatusButton& b : pane->buttons) {
        // The action is chosen by the visible label, so rewording "Done" or "Back" in
        // feedback_status_pane would turn that button into the email one, which is the fallback
        // for any other label.
        if (b.label == "Done") {
            row.child(kit::primary_button(b.id, std::nullopt, b.label).on_click(feedback_click(view, [](Vexel& x) {
                close_feedback_dialogs(x);
            })));
        } else if (b.label == "Back") {
            row.child(kit::quiet_button(b.id, std::nullopt, b.label).on_click(feedback_click(view, [](Vexel& x) {
                // Called with both values of the flag, since this click does not carry which
                // dialog it came from.
                feedback_back(x, false);
                feedback_back(x, true);
            })));
        } else {
            row.child(kit::quiet_button(b.id, std::nullopt, b.label).on_click(feedback_click(view, [](Vexel& x) {
                email_feedback_instead(x);
            })));
        }
    }
    col.child(std::move(row));
    return qa_probe(std::move(col), probe);
}

// Called on each render, also with nothing open, because that is when a closing is noticed and the
// keyboard given back.
std::vector<gui::AnyElement> render_feedback(Vexel& v, gui::Window& window) {
    const gui::WeakEntity<Vexel> view = services_of(v).self;
    const bool open = help_of(v).rating || help_of(v).report;
    // Acts only on the step from open to closed, so later renders do not take the focus from
    // whatever has it. The stored flag must be read here before the next line overwrites it.
    if (!open && help_of(v).feedback_was_open) gui::focus(window, links_of(v).focus_handle);
    help_of(v).feedback_was_open = open;
    std::vector<gui::AnyElement> out;
    // The boxes need the application; a view without one (tests of the operations) draws nothing.
    if (!open || services_of(v).app == nullptr) return out;
    if (help_of(v).rating) {
        RatingDialog& d = *help_of(v).rating;
        // Missing fields mark the first render of an opening. Later renders keep the same inputs,
        // and with them the typed text and the focus.
        if (!d.fields) {
            // The starting texts come from the dialog's strings, so text already in the dialog
            // appears in newly made boxes.
            const std::array<std::string, 4> initial = {d.title, d.message, d.name, d.email};
            // The last argument puts the keyboard into box 1, the message, because the title
            // before it is optional.
            d.fields = make_feedback_fields(v, window, false, rate_field_placeholders, initial, 1);
        }
        // Decides body and footer together: the form comes with its own buttons below, and any
        // other phase brings them inside the result pane.
        const bool form = d.state.kind == FeedbackState::Kind::Form;
        out.push_back(feedback_window("rate-window", "Rate Korvane", "rate-x",
                                      form ? rate_form_body(d, view) : render_feedback_result(d.state, false, view),
                                      form ? std::optional(rate_form_footer(view)) : std::nullopt, view));
    }
    // Tested on its own and not as an alternative, so if both dialogs were set, both windows would
    // be given, the rating first.
    if (help_of(v).report) {
        ProblemReport& r = *help_of(v).report;
        if (!r.fields) {
            const std::array<std::string, 3> initial = {r.wrong, r.doing, r.email};
            // Here the keyboard starts in box 0, the question about what went wrong.
            r.fields = make_feedback_fields(v, window, true, report_field_placeholders, initial, 0);
        }
        const bool form = r.state.kind == FeedbackState::Kind::Form;
        out.push_back(feedback_window("report-window", "Report a problem", "report-x",
                                      form ? report_form_body(r, view) : render_feedback_result(r.state, true, view),
                                      form ? std::optional(report_form_footer(view)) : std::nullopt, view));
    }
    return out;
}

}  // namespace app
