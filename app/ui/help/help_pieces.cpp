/*
 * Turns constant tables and the current help state into element trees for the help overlay:
 * question cards, credit rows, a check box row, rating stars and the support tab. Rendering only
 * reads the state. Changes happen later, in click and hover handlers that hold a weak handle to
 * the view and reach the live Vexel through with_vexel. Pieces are wrapped in qa_probe under their
 * own id, so renaming an id in a table or a call renames the probe too. The credits list hangs on
 * one flag, credits_open, which its button flips and the next render reads.
 */
#include "app/ui/help/help_pieces.hpp"

#include <array>
#include <string>

#include "app/qa/qa.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/widgets.hpp"
#include "app/vexel/help/feedback_form.hpp"
#include "app/vexel/help/show_me.hpp"
#include "app/vexel/help/support.hpp"
#include "app/shell/support_report.hpp"
#include "app/shell/update_feed.hpp"
#include "gui/keys_layer.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "gui/app.hpp"

namespace app {

namespace help_pieces_detail {

using gui::px;
using gui::rems;

constexpr gui::Rgba kHowToLink = gui::rgb(0x9178FF);

// Fields in order: card id, link id, question, answer, target. The link id is written out in full
// because both are string views and nothing joins them at run time, so the two must be changed
// together. The zoom entry has target 255 and so gets no link. The array size must match the rows:
// a row too few would leave a default entry, drawn as a card with no text.
constexpr std::array<HowToEntry, 5> howtos{{
    {"howto-short", "howto-short-show", "How do I make a Short?",
     "On Home, click Turn a video into a Short and pick a video. It becomes vertical, with captions.", 0},
    {"howto-youtube", "howto-youtube-show", "How do I make a YouTube video?",
     "On Home, click Blank project and choose YouTube video. Add clips, then Export.", 0},
    {"howto-captions", "howto-captions-show", "How do I add captions?",
     "Open Captions on the left and click Make captions.", 2},
    {"howto-zoom", "howto-zoom-show", "How do I zoom in slowly?", "Click a clip, then Zoom, then Slow zoom in.", 255},
    {"howto-export", "howto-export-show", "How do I export?",
     "Click Export at the top right and choose where you will post it.", 9},
}};

// Fields in order: name, authors, licence. The rows are shown in this order, and the size must
// follow when one is added or removed, since a missing row would show as an empty credit.
constexpr std::array<CreditEntry, 11> credits{{
    {"Whisper (speech recognition)", "OpenAI", "MIT"},
    {"whisper.cpp (runs Whisper on your computer)", "Georgi Gerganov and contributors", "MIT"},
    {"Silero VAD (finds speech and pauses)", "Silero Team", "MIT"},
    {"whisper-hindi-small, whisper-tamil-small, whisper-telugu-small, whisper-kannada-small, whisper-gujarati-small",
     "Vasista Sai Lodagala and SPRING Lab, IIT Madras", "Apache-2.0"},
    {"Whisper-small-Malayalam", "vrclc", "Apache-2.0"},
    {"tugstugi_bengaliai-asr_whisper-medium (Bengali)", "bengaliAI", "Apache-2.0"},
    {"DeepFilterNet (Clean up voice)", "Hendrik Schr\u00f6ter and contributors", "MIT or Apache-2.0"},
    {"Kokoro-82M (Text to voice) and its pronunciation dictionaries (misaki)",
     "hexgrad; ONNX version by onnx-community", "Apache-2.0"},
    {"ONNX Runtime (runs the voice model)", "Microsoft", "MIT"},
    {"FFmpeg (video and audio)", "The FFmpeg developers", "LGPL"},
    {"Noto fonts", "Google and the Noto project", "SIL Open Font Licence"},
}};

// The size is in pixels, unlike the gaps and paddings of the cards, which are in rems. The text is
// taken by value and moved on, so a caller can hand over a temporary string without a further
// copy.
gui::Text help_label(std::string text, float size, gui::Rgba colour) {
    return std::move(gui::text(std::move(text)).text_size(px(size))).text_color(colour);
}

// Wraps a step on the Vexel as a click handler. The handler owns its copy of `f` and holds the
// view weakly, so an element left in a tree does not keep the view alive. `f` is passed on and not
// moved out, because the same element can be clicked more than once. Steps that also need the app,
// such as copying to the clipboard, write their own handler.
template <class F>
auto help_on_view(const gui::WeakEntity<Vexel>& view, F f) {
    return [view, f = std::move(f)](const gui::ClickEvent&, gui::Window&, gui::App& app) {
        (void)with_vexel(app, view, f);
    };
}

// The paragraph names the buttons by their labels and tells people what each one sends. Renaming a
// button in render_support_tab, or changing what a report or an email holds, means changing this
// text as well.
constexpr std::string_view kSupportParagraph =
    "Rate Korvane and Report a problem send your message straight to us from here (no email app needed, and a "
    "report shows you exactly what it includes first). Contact support opens your email app instead, with a few "
    "details about this computer already filled in (no file names, no account details). You see it all before "
    "anything is sent. No email app? Use Copy details.";

// Sets a border on a quiet button and gives the button back, so that the caller can still attach
// its click.
gui::Div bordered(gui::Div button) { return std::move(button).border(1).border_color(kit::HAIRLINE); }

// A plain support button with its hairline border; `step` runs on the view.
template <class F>
gui::Div support_button(std::string_view id, std::string_view text, const gui::WeakEntity<Vexel>& view, F step) {
    return bordered(kit::quiet_button(id, std::nullopt, text)).on_click(help_on_view(view, std::move(step)));
}

}  // namespace help_pieces_detail

using namespace help_pieces_detail;

// Both spans point at constexpr arrays of static duration, so callers may keep them, and the
// string views inside, for as long as the program runs.
std::span<const HowToEntry> howto_entries() { return howtos; }
std::span<const CreditEntry> credit_entries() { return credits; }

// Builds the card with its question and answer first and adds the link last, so a card without a
// target simply ends after the answer. The accent colour serves both the border and, at alpha
// 0x24, the fill.
gui::AnyElement render_howto_card(const HowToEntry& entry, const gui::WeakEntity<Vexel>& view) {
    gui::Div card = gui::div()
                        .w(px(288))
                        .flex_col()
                        .gap(rems(0.25f))
                        .p(rems(0.75f))
                        .border(1)
                        .border_color(kit::ACCENT)
                        .rounded(10)
                        .bg(gui::with_alpha(kit::ACCENT, 0x24))
                        .child(help_label(std::string(entry.question), 13.5f, kit::TEXT).font_weight(600))
                        .child(help_label(std::string(entry.answer), 12.5f, kit::MUTED));
    // 255 is the "no link" mark, not a place to go, so it must not reach show_me. Target 0 is a
    // real one, which is why the test is not for zero.
    if (entry.target != 255) {
        // Copied out so that the handler captures a plain number and not a reference to `entry`,
        // which may be gone by the time of the click. For the captions card this captures 2, and
        // the click calls show_me(v, 2).
        const std::uint8_t target = entry.target;
        card =
            std::move(card).child(qa_probe(gui::div()
                                               .id(entry.link_id)
                                               .m_t(rems(0.25f))
                                               .cursor(gui::Cursor::PointingHand)
                                               .on_click(help_on_view(view, [target](Vexel& v) { show_me(v, target); }))
                                               .child(help_label("Show me \u2192", 12, kHowToLink)),
                                           entry.link_id));
    }
    return qa_probe(std::move(card), entry.id);
}

// Two lines: the name in bold, then authors and licence joined by a middle dot, as in "OpenAI ·
// MIT" for the first entry.
gui::AnyElement render_credit_row(const CreditEntry& entry) {
    std::string line = std::string(entry.authors) + " \u00b7 " + std::string(entry.licence);
    return gui::div()
        .flex_col()
        .child(help_label(std::string(entry.name), 13, kit::TEXT).font_weight(600))
        .child(help_label(std::move(line), 12, kit::MUTED));
}

// Draws the state it is given and keeps none itself: the caller passes `ticked` afresh at each
// render. It returns a Div and not an AnyElement so that the caller can still chain its click. The
// box has a fixed 18 px size and does not shrink, so a long label cannot squeeze it.
gui::Div checkbox_row(std::string_view id, bool ticked, std::string_view label) {
    gui::Div box = gui::div()
                       .size(gui::px(18))
                       .flex_none()
                       .border(1)
                       .rounded(4)
                       .flex()
                       .items_center()
                       .justify_center()
                       .border_color(ticked ? kit::ACCENT : gui::rgb(0x3A3F4B))
                       .bg(ticked ? kit::ACCENT : gui::rgb(0x1C1F25));
    // The check is a child added just for the ticked state. The box size is fixed, so ticking does
    // not shift the label.
    if (ticked) box = std::move(box).child(kit::glyph("check", 14, gui::rgb(0xFFFFFF)));
    return qa_probe(gui::div()
                        .id(id)
                        .flex_row()
                        .items_center()
                        .gap(gui::rems(0.5f))
                        .cursor(gui::Cursor::PointingHand)
                        .child(std::move(box))
                        .child(std::move(gui::text(std::string(label)).text_size(gui::px(13)))),
                    id);
}

// Returns five separate elements for the caller to place in its own row. With `shown` at 3, stars
// 1 to 3 are filled and 4 and 5 are outlines; 0 leaves all five as outlines. The caller decides
// whether `shown` is the hovered or the chosen rating.
std::vector<gui::AnyElement> rating_stars(std::uint8_t shown, const gui::WeakEntity<Vexel>& view) {
    std::vector<gui::AnyElement> stars;
    for (std::uint8_t n = 1; n <= 5; ++n) {
        const std::string id = "rate-star-" + std::to_string(n);
        const bool filled = n <= shown;
        stars.emplace_back(qa_probe(
            gui::div()
                .id(id)
                .p(gui::rems(0.25f))
                .cursor(gui::Cursor::PointingHand)
                .on_hover([view, n](bool hovered, gui::Window&, gui::App& app) {
                    (void)with_vexel(app, view, [&](Vexel& v) {
                        // Entering a star reports its number and leaving reports nothing, which
                        // lets the dialog drop the preview. `n` is captured by value because the
                        // loop goes on changing it after this handler is made.
                        hover_rating_star(v, hovered ? std::optional<std::uint8_t>(n) : std::nullopt);
                    });
                })
                .on_click([view, n](const gui::ClickEvent&, gui::Window&, gui::App& app) {
                    (void)with_vexel(app, view, [&](Vexel& v) { click_rating_star(v, n); });
                })
                .child(kit::glyph(filled ? "star-fill" : "star", 32, filled ? kit::ACCENT : gui::rgb(0x3A3F4B))),
            id));
    }
    return stars;
}

// `v` is read for this render alone, while each button goes through `view` at click time, so the
// handlers do not capture `v`. The buttons wrap onto further lines when the tab is narrow.
gui::AnyElement render_support_tab(const Vexel& v, const gui::WeakEntity<Vexel>& view) {
    gui::Div buttons =
        gui::div()
            .flex_row()
            .flex_wrap()
            .gap(px(8))
            .child(kit::primary_button("support-rate", std::nullopt, "Rate Korvane")
                       .on_click(help_on_view(view, [](Vexel& x) { open_rating_dialog(x); })))
            .child(kit::primary_button("support-report", std::nullopt, "Report a problem")
                       .on_click(help_on_view(view, [](Vexel& x) { open_problem_report(x, ""); })))
            .child(support_button("support-contact", "Contact support", view, [](Vexel& x) { email_support(x); }))
            .child(bordered(kit::quiet_button("support-copy", std::nullopt, "Copy details"))
                       .on_click([view](const gui::ClickEvent&, gui::Window&, gui::App& app) {
                           (void)with_vexel(app, view, [&](Vexel& x) {
                               // The clipboard is looked up from the app at the time of the click.
                               // This is why the button has its own handler: a help_on_view step
                               // is given the Vexel and no app.
                               copy_support_details(x, gui::Keyboard::of(app).clipboard());
                           });
                       }))
            .child(support_button("support-update", "Check for updates", view,
                                  [](Vexel& x) { check_for_updates_now(x); }));
    const std::string version_line = "Korvane " + std::string(kRunningVersion) +
                                     ". Questions, problems or ideas? Write to " + std::string(kSupportAddress) +
                                     ". We read every email.";
    // The credits button takes its label from the same flag that its click flips, so the label and
    // the list below agree after each render.
    gui::Div tab =
        gui::div()
            .flex_col()
            .max_w(px(640))
            .gap(px(16))
            .child(help_label(version_line, 12.5f, kit::MUTED))
            .child(std::move(buttons))
            .child(help_label(std::string(kSupportParagraph), 12.5f, kit::MUTED))
            .child(gui::div().flex_row().child(support_button(
                "support-credits", help_of(v).credits_open ? "Hide licences and credits" : "Licences and credits", view,
                [](Vexel& x) { help_of(x).credits_open = !help_of(x).credits_open; })));
    // The rows are built while the list is open and left out of the tree otherwise. The list comes
    // after the button, so opening it does not move the button.
    if (help_of(v).credits_open) {
        gui::Div list = gui::div()
                            .flex_col()
                            .gap(px(8))
                            .p(px(12))
                            .rounded(10)
                            .border(1)
                            .border_color(kit::HAIRLINE)
                            .bg(kit::PANEL)
                            .child(help_label("Korvane is built on this open work. Thank you to everyone behind it.",
                                              12.5f, kit::MUTED));
        for (const CreditEntry& c : credits) list = std::move(list).child(render_credit_row(c));
        tab = std::move(tab).child(qa_probe(std::move(list), "credits"));
    }
    return qa_probe(std::move(tab), "support-panel");
}

}  // namespace app
