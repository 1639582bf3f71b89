/*
 * Draws the text-to-voice drawer as one scrolling column and starts voice work solely through
 * clicks. The script box is created on the first render and then kept in the voice state, while
 * the rest of the column is rebuilt from that state. Missing voice files add the download section
 * at the top, and a running job swaps the make button for its progress and a cancel button. The
 * chips write the chosen voice, speed and pause straight into the state, and the next render marks
 * them as chosen.
 */
#include "app/ui/voice/voice_drawer.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/qa/qa.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/widgets.hpp"
#include "app/ui/view_events.hpp"
#include "app/vexel/captions/caption_ops.hpp"
#include "app/vexel/voice/narration.hpp"
#include "app/vexel/voice/text_to_voice.hpp"
#include "app/vexel/voice/voice_state.hpp"
#include "gui/keys_layer.hpp"
#include "gui/view.hpp"
#include "app/vexel/kit/text_input.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/window_links.hpp"

namespace app {

using gui::px;
using gui::rems;

namespace voice_drawer_detail {

gui::Div line(std::string text, float size, gui::Rgba color) {
    return gui::div().text_size(px(size)).text_color(color).child(gui::text(std::move(text)));
}

gui::Div chip_row() { return gui::div().w_full().flex_row().flex_wrap().gap(px(6)); }

// Three outcomes: a pack that can't be checked gives one sentence and no button; otherwise the
// section offers the download, or shows its progress with a cancel button while one is running. An
// error from a download is added under either of the last two, so it can stand beside the button
// that tries again.
gui::Div download_section(const Vexel& v) {
    gui::Div s = qa_probe(gui::div().id("voice-pack"), "voice-pack").w_full().flex_col().gap(px(6));
    // A pack this version can never check is not offered: the sentence says so before any press.
    if (voice_pack_uncheckable(v)) {
        s.child(qa_probe(line(std::string(voices_unchecked_text), 12, kit::TEXT).id("voice-pack-unchecked"),
                         "voice-pack-unchecked"));
        return s;
    }
    s.child(line("The voices have to be downloaded once.", 12, kit::TEXT));
    s.child(line(fmt::format("About {} MB. After that, Text to voice works without the internet.", voice_pack_mb), 11,
                 kit::MUTED));
    if (!voice_of(v).download) {
        s.child(kit::primary_button_owned("voice-download", std::nullopt,
                                          fmt::format("Download the voices ({} MB)", voice_pack_mb))
                    .on_click(vexel_click(v, [](Vexel& x) { start_voice_download(x); })));
    } else {
        // Clamped so the fill can't run past its track. A share of 0.25 gives a fill of 69 px out
        // of 276 and the text "25%".
        const double share = std::clamp(voice_download_progress(v), 0.0, 1.0);
        // The drawer's 300 px less its 12 px of padding on both sides. Change it together with the
        // column's width or padding below, or the bar no longer fits the drawer.
        const float track_w = 276.0f;
        s.child(qa_probe(gui::div().id("voice-download-bar"), "voice-download-bar")
                    .w(px(track_w))
                    .h(px(4))
                    .rounded(2)
                    .bg(kit::HAIRLINE)
                    .child(gui::div().h_full().rounded(2).bg(kit::ACCENT).w(px(track_w * static_cast<float>(share)))));
        s.child(line(fmt::format("Downloading the voices\u2026 {}%", std::lround(share * 100.0)), 12, kit::TEXT));
        s.child(
            kit::quiet_button("voice-download-cancel", std::nullopt, "Cancel").on_click(vexel_click(v, [](Vexel& x) {
                cancel_voice_download(x);
            })));
    }
    if (voice_of(v).download_error)
        s.child(
            qa_probe(line(*voice_of(v).download_error, 12, kit::DANGER).id("voice-pack-error"), "voice-pack-error"));
    return s;
}

}  // namespace voice_drawer_detail

gui::AnyElement render_voice_drawer(Vexel& v) {
    // Has to be read before `voice_script_input` runs, since afterwards the box exists. It marks
    // the one render that creates the box, so the Escape listener is added once and not again on
    // every redraw.
    const bool box_is_new = !voice_of(v).script_box;
    voice_script_input(v);
    // Escape in the script box gives the keys back to the editor, so Ctrl+Z undoes edits again.
    if (box_is_new && voice_of(v).script_box && services_of(v).app != nullptr) {
        if (gui::Window* window = gui::Window::current()) {
            // The listener outlives this render, so it keeps the window's handle, not the pointer,
            // and looks the window up again when the event comes. A window that has closed by then
            // gives null and nothing is focused. The subscription is stored with the view's links
            // so that it stays in force.
            links_of(v).subscriptions.push_back(services_of(v).app->subscribe<kit::TextInputEvent>(
                voice_of(v).script_box->id(), [handle = window->handle(), focus = links_of(v).focus_handle](
                                                  const kit::TextInputEvent& e, gui::App& app) {
                    if (e != kit::TextInputEvent::Cancelled) return;
                    if (gui::Window* w = app.window(handle)) gui::focus(*w, focus);
                }));
        }
    }
    const VoiceState& s = voice_of(v);
    const bool advanced = panels_of(v).mode == EditorMode::Advanced;
    const bool download_needed = voice_files_missing(v);
    // Asked only once the voice files are present. While they are missing, the download section is
    // the one message about setup.
    const std::optional<std::string> problem = download_needed ? std::nullopt : voice_setup_problem(v);
    // A script of nothing but spaces, tabs and line breaks counts as empty: " \n" finds no other
    // character and gives npos.
    const bool script_empty = voice_script_text(v).find_first_not_of(" \t\r\n") == std::string::npos;
    const std::vector<NarrationEntry> narrations = narration_texts(v);

    gui::Div col = qa_probe(gui::div().id("voice-drawer"), "voice-drawer");
    col.w(px(300)).h_full().flex_col().gap(px(10)).p(px(12)).overflow_y_scroll();
    col.child(gui::div().font_weight(600).child(gui::text("Text to voice")));
    col.child(voice_drawer_detail::line(
        "Type what the voice should say. It is made on your computer and added at the playhead.", 12, kit::MUTED));
    // The missing-voices sentence stays out: the download section covers that case.
    if (problem && *problem == no_engine_text)
        col.child(qa_probe(voice_drawer_detail::line(*problem, 12, kit::DANGER).id("voice-problem"), "voice-problem"));
    if (download_needed) col.child(voice_drawer_detail::download_section(v));

    if (s.script_box)
        col.child(qa_probe(qa_probe(gui::div().id("voice-script-box"), "voice-script-box"), "voice-script")
                      .w_full()
                      .text_size(px(13))
                      .child(gui::view(*s.script_box)));

    // The presence of a job decides which buttons stand here, so a second narration can't be
    // started from this drawer while one is being made.
    if (!s.job) {
        gui::Div make =
            kit::primary_button("voice-generate", std::nullopt, "Make the voice").on_click(vexel_click(v, [](Vexel& x) {
                make_voice(x);
            }));
        // Still pressable while empty: the press says what is missing.
        if (script_empty) make.opacity(0.5f);
        col.child(std::move(make));
    } else {
        // The status line is optional and may be absent for a moment; the cancel button below is
        // drawn regardless.
        if (auto status = narration_status(v))
            col.child(qa_probe(voice_drawer_detail::line(*status, 12, kit::TEXT), "voice-progress"));
        col.child(kit::quiet_button("voice-cancel", std::nullopt, "Cancel")
                      .text_color(kit::MUTED)
                      .on_click(vexel_click(v, [](Vexel& x) { cancel_narration(x); })));
    }
    if (s.error) col.child(qa_probe(voice_drawer_detail::line(*s.error, 12, kit::DANGER), "voice-error"));

    col.child(voice_drawer_detail::line("Voice", 11, kit::MUTED));
    gui::Div voices = voice_drawer_detail::chip_row();
    for (const VoiceChoice& c : voice_choices) {
        // Simple mode lists the featured voices plus the chosen one. A voice picked in Advanced
        // that isn't featured therefore stays visible, and marked as chosen, after a switch to
        // Simple.
        if (!advanced && !c.featured && c.id != s.voice) continue;
        // The click keeps its own string copy of the id, as it runs after this loop has ended.
        voices.child(
            kit::chip(fmt::format("voice-{}", c.id), fmt::format("{} \u00b7 {}", c.name, c.accent), c.id == s.voice)
                .on_click(vexel_click(v, [id = std::string(c.id)](Vexel& x) { voice_of(x).voice = id; })));
    }
    col.child(std::move(voices));

    col.child(voice_drawer_detail::line("Speed", 11, kit::MUTED));
    gui::Div speeds = voice_drawer_detail::chip_row();
    // Speeds are floats, so the chosen chip is found with a tolerance of 0.001 instead of an exact
    // match. Factors closer together than that would both be marked.
    for (const SpeedChoice& c : speed_choices)
        speeds.child(kit::chip(fmt::format("voice-speed-{}", c.label), std::string(c.label),
                               std::fabs(c.factor - s.speed) < 0.001f)
                         .on_click(vexel_click(v, [f = c.factor](Vexel& x) { voice_of(x).speed = f; })));
    col.child(std::move(speeds));

    // Simple mode hides this row but doesn't reset the pause, so a value chosen in Advanced is
    // still in the state there.
    if (advanced) {
        col.child(voice_drawer_detail::line("Pause between sentences", 11, kit::MUTED));
        gui::Div pauses = voice_drawer_detail::chip_row();
        for (const PauseChoice& c : pause_choices)
            pauses.child(kit::chip(fmt::format("voice-pause-{}", c.label), std::string(c.label), c.pause == s.pause)
                             .on_click(vexel_click(v, [p = c.pause](Vexel& x) { voice_of(x).pause = p; })));
        col.child(std::move(pauses));
    }

    if (!s.guessed_words.empty()) {
        std::string joined;
        // The separator goes in front of every word but the first: "Aoife" and "Nguyen" become
        // "Aoife, Nguyen".
        for (const std::string& w : s.guessed_words) joined += (joined.empty() ? "" : ", ") + w;
        col.child(qa_probe(
            voice_drawer_detail::line(fmt::format("I wasn't sure how to say: {}. I guessed.", joined), 12, kit::MUTED)
                .id("voice-unknown"),
            "voice-unknown"));
    }

    if (!narrations.empty()) {
        col.child(voice_drawer_detail::line("In this video", 11, kit::MUTED));
        for (const NarrationEntry& n : narrations) {
            // Built from the asset's id, so two narrations with the same script still get
            // different element ids.
            const std::string id = "narration-" + n.asset_id;
            // The row shows a shortened script, but the click holds a copy of the full one and
            // puts that back in the script box. It changes the text to be spoken, not the
            // narration already in the video.
            col.child(qa_probe(gui::div().id(id), id)
                          .w_full()
                          .p_x(rems(0.5f))
                          .p_y(rems(0.375f))
                          .rounded(7)
                          .border(1)
                          .border_color(kit::HAIRLINE)
                          .bg(kit::PANEL)
                          .text_size(px(12))
                          .cursor(gui::Cursor::PointingHand)
                          .child(gui::text(shorten_script(n.script)))
                          .on_click(vexel_click(v, [script = n.script](Vexel& x) { set_voice_script(x, script); })));
        }
        // Inside the same condition as the list, so captions from the voice are offered only when
        // the video has at least one narration.
        col.child(kit::quiet_button("voice-captions", std::nullopt, "Add captions from the voice")
                      .text_color(kit::MUTED)
                      .on_click(vexel_click(v, [](Vexel& x) { make_captions_from_words_beside(x); })));
    }
    return col;
}

}  // namespace app
