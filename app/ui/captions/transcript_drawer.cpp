/*
 * Draws the transcript as clickable words beside the tools that cut the video by them. Each render
 * takes the timeline's words, works out the selected range and the word under the playhead, then
 * stacks the tools, any open cut review, the listening progress and the paragraphs. Words and
 * review entries are known by their index in the current lists, and the handlers send that index
 * back to commands on the Vexel. A selection is built by a press, a drag and a release on the
 * words, and Bleep and Cut appear only while it is valid. The two blocks for review and progress
 * read optional state without a test, so the render checks for it before calling them.
 */
#include "app/ui/captions/transcript_drawer.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "app/qa/qa.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/tips.hpp"
#include "app/ui/kit/widgets.hpp"
#include "app/ui/view_events.hpp"
#include "app/vexel/captions/captions_state.hpp"
#include "app/vexel/captions/listening.hpp"
#include "app/vexel/captions/transcript_edit.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/stage/playback.hpp"
#include "app/vexel/stage/stage.hpp"
#include "app/vexel/shorts/find_moments.hpp"
#include "core/ops/transcript.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/vexel.hpp"

namespace app {

using gui::px;

namespace transcript_drawer_detail {

gui::Div line(std::string text, float size, gui::Rgba color) {
    return gui::div().text_size(px(size)).text_color(color).child(gui::text(std::move(text)));
}

// "01:05": whole minutes and the rounded remaining seconds of the time (negative counts as 0).
std::string minute_text(double t) {
    // A time that is not finite is treated as 0 before rounding. Rounding the whole time first
    // lets the seconds carry: 59.6 becomes 60 and reads "01:00", not "00:60". Hours are not split
    // off, so 3725 seconds read "62:05".
    const long s = std::lround(std::isfinite(t) ? std::max(t, 0.0) : 0.0);
    return fmt::format("{:02}:{:02}", s / 60, s % 60);
}

// An inactive button only looks it: it is faded and has a plain arrow cursor. The caller must
// leave off the click handler as well, as the drawer below does.
gui::Div tool_button(std::string_view id, std::string_view icon, std::string label, bool active, std::string_view tip) {
    gui::Div b =
        kit::with_tip(kit::button_owned(id, icon, std::move(label)).text_color(kit::MUTED), kit::tip_text(tip));
    if (active) return kit::hover_raised(std::move(b));
    return std::move(b).opacity(0.4f).cursor(gui::Cursor::Arrow);
}

gui::Div progress_block(const Vexel& v) {
    // Requires a listening phase to be set, since the optional is read without a test. The drawer
    // calls this only when it has one.
    const ListenPhase& phase = *captions_of(v).listening.phase;
    // Getting ready reads as the stage's busy line says it; listening tells its parts and time left.
    std::string text =
        phase.kind == ListenPhaseKind::Listening ? listening_status_text(v) : listening_progress_text(phase);
    // Its own height always: a drawer short of room shrank it away.
    gui::Div track = gui::div().w_full().h(px(8)).flex_none().rounded_full().bg(kit::RAISED).overflow_hidden();
    // The fraction is clamped before it becomes a width, so a value such as 1.2 fills the track
    // exactly.
    track.child(gui::div()
                    .h_full()
                    .w(gui::relative(static_cast<float>(std::clamp(phase.fraction, 0.0, 1.0))))
                    .rounded_full()
                    .bg(kit::ACCENT));
    return qa_probe(gui::div(), "transcript-progress")
        .flex_col()
        .gap(px(6))
        .child(line(std::move(text), 12, kit::MUTED))
        .child(std::move(track))
        .child(kit::quiet_button("listening-stop", std::nullopt, "Stop (keep what's heard)")
                   .border(1)
                   .border_color(kit::HAIRLINE)
                   .on_click(vexel_click(v, [](Vexel& x) { stop_listening(x); })));
}

// Lists what a search for pauses or filler words found, each entry with its own tick, above
// nothing being cut yet. Requires edit state with a cut review in it; the drawer asks
// review_current before calling.
gui::Div review_block(const Vexel& v) {
    const CutReview& review = *edit_of(v).cut_review;
    const bool pauses = review.kind == ReviewKind::Pauses;
    std::string kind = pauses ? "pauses" : "filler words";
    const std::size_t n = review.entries.size();
    // Makes the singular by dropping every trailing "s": "pauses" becomes "pause" and "filler
    // words" becomes "filler word". With no entries the plural stays, for "No pauses found."
    if (n == 1) {
        while (!kind.empty() && kind.back() == 's') kind.pop_back();
    }
    gui::Div box = qa_probe(gui::div().id("review"), "review");
    box.flex_col().gap(px(6)).p(px(8)).rounded(8).bg(kit::PANEL).border(1).border_color(kit::HAIRLINE);
    box.child(line(n == 0 ? fmt::format("No {} found.", kind)
                          : fmt::format("Found {} {}. Untick any to keep; click one to hear it.", n, kind),
                   12, kit::MUTED));
    // The length choices matter only for pauses, so a filler review goes straight to its buttons.
    if (pauses) {
        gui::Div chips = gui::div().flex_row().gap(px(6));
        for (std::size_t i = 0; i < review_pauses.size(); ++i) {
            // The chosen length is stored as an index into review_pauses, the same index that the
            // click sends to set_pause_length.
            const bool selected = captions_of(v).drawer.pause_length == i;
            const std::string id = fmt::format("pause-length-{}", i);
            chips.child(qa_probe(gui::div().id(id), id)
                            .p_x(px(8))
                            .p_y(px(3))
                            .rounded(6)
                            .border(1)
                            .border_color(selected ? kit::ACCENT : kit::HAIRLINE)
                            .bg(selected ? gui::with_alpha(kit::ACCENT, 0x24) : kit::DEEP)
                            .text_size(px(11.5f))
                            .cursor(gui::Cursor::PointingHand)
                            .child(gui::text(std::string(review_pauses[i].name)))
                            .on_click(vexel_click(v, [i](Vexel& x) { set_pause_length(x, i); })));
        }
        box.child(std::move(chips));
    }
    // Only ticked entries count towards the button. Two ticked gaps, 10.0 to 10.8 and 20.0 to
    // 21.5, with a third unticked, give "2 · 2.3s". The sums are worked out at each render, so
    // they follow the ticks.
    std::size_t ticked = 0;
    double seconds = 0.0;
    for (const CutReviewEntry& e : review.entries) {
        if (!e.chosen) continue;
        ++ticked;
        seconds += e.end - e.start;
    }
    gui::Div remove = kit::primary_button("review-apply", "scissors", "Remove");
    // Fading is only a look here: the click handler is attached below whatever the count is.
    if (ticked == 0) remove.opacity(0.5f);
    else
        remove.child(
            gui::div().text_size(px(11.5f)).child(gui::text(fmt::format("{} \u00b7 {:.1f}s", ticked, seconds))));
    box.child(
        gui::div()
            .flex_row()
            .gap(px(6))
            .child(std::move(remove).on_click(vexel_click(v, [](Vexel& x) { apply_review(x); })))
            .child(kit::quiet_button("review-cancel", std::nullopt, "Cancel").on_click(vexel_click(v, [](Vexel& x) {
                cancel_review(x);
            }))));
    // The handlers carry the position i and not the entry, so a click acts on whatever entry holds
    // that position in the review at that time.
    for (std::size_t i = 0; i < n; ++i) {
        const CutReviewEntry& e = review.entries[i];
        const std::string tick_id = fmt::format("review-tick-{}", i);
        gui::Div tick = qa_probe(gui::div().id(tick_id), tick_id);
        tick.size(px(16)).flex_none().rounded(4).border(1).flex_row().items_center().justify_center();
        if (e.chosen) tick.border_color(kit::ACCENT).bg(kit::ACCENT).child(kit::glyph("check", 12, kit::WHITE));
        else tick.border_color(kit::LINE);
        // The tick's click does not reach the row (which would play from there).
        tick.on_click([weak = services_of(v).self, i](const gui::ClickEvent&, gui::Window& w, gui::App& app) {
            w.stop_propagation();
            (void)with_vexel(app, weak, [i](Vexel& x) { toggle_review_tick(x, i); });
        });
        const std::string row_id = fmt::format("review-{}", i);
        gui::Div row = qa_probe(gui::div().id(row_id), row_id);
        box.child(kit::hover_raised(std::move(row))
                      .flex_row()
                      .items_center()
                      .gap(px(8))
                      .p_x(px(4))
                      .p_y(px(3))
                      .rounded(6)
                      .cursor(gui::Cursor::PointingHand)
                      .child(std::move(tick))
                      .child(gui::div().flex_1().text_size(px(12)).child(gui::text(e.label)))
                      .child(kit::mono_text(minute_text(e.start)).text_size(px(11)).text_color(kit::DIM))
                      .on_click(vexel_click(v, [i](Vexel& x) { play_review_item(x, i); })));
    }
    return box;
}

// One word as an element, with the mouse handlers that make up a selection: the press starts or,
// with Shift passed on, adjusts it, moves drag its far end, and the release ends the drag. The
// index must be the word's place in the full word list, because the selection is stored in those
// numbers.
gui::Div word_element(const Vexel& v, const core::TimelineWord& w, std::size_t index, bool selected, bool current) {
    const std::string id = fmt::format("word-{}", index);
    gui::Div e = qa_probe(gui::div().id(id), id);
    e.p_x(px(2)).rounded(3).cursor(gui::Cursor::PointingHand);
    // Selection wins over the playhead: a word that is both gets the selection background and not
    // the lighter text.
    if (selected) e.bg(gui::with_alpha(kit::ACCENT, 0x6E));
    else if (current) e.text_color(kit::ACCENT_LIGHT);
    const gui::WeakEntity<Vexel> weak = services_of(v).self;
    return std::move(e)
        .child(gui::text(w.text))
        .on_mouse_down(gui::MouseButton::Left,
                       [weak, index](const gui::MouseDownEvent& m, gui::Window&, gui::App& app) {
                           (void)with_vexel(app, weak, [&](Vexel& x) { press_word(x, index, m.modifiers.shift); });
                       })
        .on_mouse_move([weak, index](const gui::MouseMoveEvent& m, gui::Window&, gui::App& app) {
            // Moves without the left button held are plain hovering and must not change the
            // selection.
            if (m.pressed_button != gui::MouseButton::Left) return;
            (void)weak.update(app, [&](Vexel& x, gui::Context<Vexel>& cx) {
                // The button may have been pressed somewhere other than on a word, so a drag
                // counts only if a press on a word started it and there is a selection to extend.
                if (!captions_of(x).drawer.dragging_words || !edit_of(x).word_selection) return;
                // The mouse sends many moves inside one word. When the selection already ends at
                // this word there is nothing to change, and leaving here saves a redraw for each
                // of them.
                if (edit_of(x).word_selection->last == index && word_selection_valid(x)) return;
                drag_over_word(x, index);
                // The change was made through a bare update of the entity, so the redraw is
                // requested here, after the selection has really been moved.
                cx.notify();
            });
        })
        .on_mouse_up(gui::MouseButton::Left, [weak](const gui::MouseUpEvent&, gui::Window&, gui::App& app) {
            (void)weak.update(app, [](Vexel& x, gui::Context<Vexel>&) { release_words(x); });
        });
}

}  // namespace transcript_drawer_detail

gui::AnyElement render_transcript_drawer(Vexel& v) {
    namespace d = transcript_drawer_detail;
    // The words and whether there is sound to hear come from the same call, so the buttons and the
    // paragraphs below are based on one reading.
    const DrawnWords drawn = drawn_timeline_words(v);
    const std::vector<core::TimelineWord>& words = *drawn.words;
    const bool valid = word_selection_valid(v);
    // A selection dragged backwards has its first index above its last, so the two are put in
    // order: first 9 and last 4 give lo 4 and hi 9. Without a valid selection both are 0, which
    // would also mean the first word, so each use has to test valid as well.
    const std::size_t lo = valid ? std::min(edit_of(v).word_selection->first, edit_of(v).word_selection->last) : 0;
    const std::size_t hi = valid ? std::max(edit_of(v).word_selection->first, edit_of(v).word_selection->last) : 0;
    const double playhead = playhead_of(v);
    // Only with words on show does this drawing depend on the playhead, through the highlighted
    // word.
    if (!words.empty()) note_playhead_shown_outside(v);
    std::optional<std::size_t> current;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // The start belongs to a word and the end does not. With words at 1.0 to 1.4 and 1.4 to
        // 1.9, a playhead at 1.4 lights the second one. In a gap between words none is lit, and
        // where words overlap the earlier in the list wins.
        if (words[i].start <= playhead && playhead < words[i].end) {
            current = i;
            break;
        }
    }
    const bool sound = drawn.heard;
    const bool have_words = !words.empty();
    const bool phase = captions_of(v).listening.phase.has_value();

    gui::Div col = qa_probe(gui::div().id("transcript-drawer"), "transcript-drawer");
    col.w(px(300))
        .h_full()
        .flex_none()
        .flex_col()
        .gap(px(10))
        .p(px(12))
        .overflow_y_scroll()
        .bg(kit::DEEP)
        .border(1)
        .border_color(kit::HAIRLINE);
    col.child(gui::div().font_weight(600).child(gui::text("Transcript")));
    col.child(
        d::line("Edit the video by editing its words: select words and press Delete to cut them out.", 12, kit::MUTED));
    // Offered only while there is neither a transcript nor a listening under way, so a running one
    // cannot be started again from here.
    if (!have_words && !phase) {
        gui::Div get = kit::primary_button("get-transcript", "sparkle", "Get transcript").w_full();
        if (!sound) get.opacity(0.5f);
        col.child(std::move(get).on_click(vexel_click(v, [](Vexel& x) { start_transcript(x); })));
    }

    gui::Div tools = gui::div().flex_row().flex_wrap().gap(px(6));
    gui::Div moments = d::tool_button("moments-open", "sparkle", "Best moments", have_words,
                                      have_words ? "Finds the parts of a long video that would make good Shorts, and "
                                                   "makes each one a captioned Short."
                                                 : "Needs the transcript");
    // The handler is attached under the same condition that made the button active, since the
    // faded look alone would not stop a click.
    if (have_words) moments.on_click(vexel_click(v, [](Vexel& x) { open_moments_window(x); }));
    tools.child(std::move(moments));
    std::string pauses_label = "Remove pauses";
    // Pauses are counted only when there are both words and sound. Otherwise the plain label stays
    // and the button is inactive. Three pauses of 4.2 seconds together read "Remove 3 pauses (4.2
    // s)".
    if (have_words && sound) {
        const auto [count, total] = pause_count(v);
        pauses_label = count == 0   ? std::string("No pauses to remove")
                       : count == 1 ? fmt::format("Remove 1 pause ({:.1f} s)", total)
                                    : fmt::format("Remove {} pauses ({:.1f} s)", count, total);
    }
    gui::Div pauses = d::tool_button(
        "remove-pauses", "scissors", std::move(pauses_label), have_words && sound,
        have_words ? "Finds the silent gaps; you check the list before anything is cut." : "Needs the transcript");
    if (have_words && sound) pauses.on_click(vexel_click(v, [](Vexel& x) { open_review(x, ReviewKind::Pauses); }));
    tools.child(std::move(pauses));
    // Filler words need only the transcript and not the sound, so unlike the pauses button this
    // one is left out when there are no words and is otherwise active.
    if (have_words)
        tools.child(d::tool_button("remove-fillers", "wand", "Remove filler words", true,
                                   "Finds um, uh and the like in English, Hindi, Spanish, French and Portuguese; you "
                                   "check the list before anything is cut")
                        .on_click(vexel_click(v, [](Vexel& x) { open_review(x, ReviewKind::Fillers); })));
    col.child(std::move(tools));
    if (!have_words && !phase)
        col.child(qa_probe(d::line("Needs the transcript", 11.5f, kit::DIM), "words-needs-transcript"));
    // This check also protects review_block, which reads the review without testing that there is
    // one.
    if (review_current(v)) col.child(d::review_block(v));
    if (phase) col.child(d::progress_block(v));
    if (captions_of(v).listening.message) col.child(d::line(*captions_of(v).listening.message, 12, kit::DANGER));
    if (valid) {
        // Both ends belong to the selection, hence the added 1: lo 4 and hi 9 are 6 words. The
        // subtraction cannot wrap, because lo is never above hi.
        const std::size_t n = hi - lo + 1;
        col.child(gui::div()
                      .flex_row()
                      .items_center()
                      .gap(px(6))
                      .p(px(6))
                      .rounded(8)
                      .bg(gui::with_alpha(kit::ACCENT, 0x24))
                      .child(gui::div().flex_1().text_size(px(12)).child(
                          gui::text(fmt::format("{} word{} selected", n, n == 1 ? "" : "s"))))
                      .child(kit::with_tip(kit::quiet_button("bleep-words", "volume", "Bleep"),
                                           kit::tip_text("Hides the selected words with a beep. The words stay in the "
                                                         "video; only the sound is covered."))
                                 .on_click(vexel_click(v, [](Vexel& x) { bleep_words_clicked(x); })))
                      .child(kit::primary_button("cut-words", "scissors", "Cut").on_click(vexel_click(v, [](Vexel& x) {
                          cut_words_clicked(x);
                      }))));
    }
    // Paragraphs hold indices into words and not the words themselves, so each element keeps the
    // numbering that the selection and the playhead search use.
    for (const std::vector<std::size_t>& para : core::word_paragraphs(words)) {
        // The time above a paragraph is taken from its first word, and front() on an empty one
        // would be undefined.
        if (para.empty()) continue;
        gui::Div row = gui::div().flex_row().flex_wrap().gap(px(2)).text_size(px(13));
        // The range test runs only for a valid selection, or word 0 would show as selected when
        // nothing is. An empty current equals no index, so no word is lit then.
        for (const std::size_t i : para)
            row.child(d::word_element(v, words[i], i, valid && lo <= i && i <= hi, current == i));
        col.child(gui::div()
                      .flex_col()
                      .gap(px(2))
                      .child(kit::mono_text(kit::minutes_seconds_down(words[para.front()].start))
                                 .text_size(px(10.5f))
                                 .text_color(kit::DIM))
                      .child(std::move(row)));
    }
    return col;
}

}  // namespace app
