/*
 * Builds the panel of the open tool. render_tools_panel copies the selected clip and lets one
 * section function fill a wrapping row with chips, and it returns nothing when there is no usable
 * clip or no section for the tool. Sections read state and draw; changes happen later, in handlers
 * that are given the view at the click and hold copied values, not references to the clip. Several
 * sections share one flag, show_all_filters: the fold buttons flip it, Escape clears it, and
 * Advanced mode shows the extra choices whatever it says.
 */
#include "app/ui/tools_panel.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <cmath>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "app/qa/qa.hpp"
#include "app/ui/clip_tools.hpp"
#include "app/ui/inspector/graphs.hpp"
#include "app/ui/inspector/inspector.hpp"
#include "app/ui/effect_kinds.hpp"
#include "app/vexel/clips/transition_kinds.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/tips.hpp"
#include "app/ui/kit/widgets.hpp"
#include "app/ui/timeline/zoom_tool.hpp"
#include "app/ui/view_events.hpp"
#include "app/vexel/clips/clip_commands.hpp"
#include "app/vexel/clips/clip_settings.hpp"
#include "app/vexel/edit/edit_commands.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/inspector/inspector_state.hpp"
#include "app/vexel/look/clip_tools_state.hpp"
#include "app/vexel/look/masking.hpp"
#include "app/vexel/look/filter_thumbnails.hpp"
#include "app/vexel/look/green_screen.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/look/effects_browser.hpp"
#include "app/vexel/look/previews.hpp"
#include "app/vexel/look/previews_state.hpp"
#include "app/vexel/look/reframe.hpp"
#include "app/vexel/timeline/beats.hpp"
#include "app/vexel/timeline/focus_zooms.hpp"
#include "app/vexel/timeline/selection.hpp"
#include "app/vexel/stage/playback_tick.hpp"
#include "app/vexel/workspace/framing_offer.hpp"
#include "app/vexel/workspace/tool_edits.hpp"
#include "app/vexel/voice/loudness.hpp"
#include "app/vexel/voice/noise.hpp"
#include "app/vexel/templates/addon_actions.hpp"
#include "app/vexel/workspace/tool_gate.hpp"
#include "app/vexel/workspace/workspace.hpp"
#include "core/bubble.hpp"
#include "core/chat.hpp"
#include "core/cursor.hpp"
#include "core/forms/clip_extras.hpp"
#include "core/forms/layer_steps.hpp"
#include "core/look_keys.hpp"
#include "core/ops/queries.hpp"
#include "core/passes/markers.hpp"
#include "media/compose/clip_look.hpp"
#include "media/effects/effects.hpp"
#include "media/kernels/looks.hpp"
#include "core/motion/keyframes.hpp"
#include "core/motion/presets.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/project_revision.hpp"

namespace app {

namespace tools_panel_detail {

using gui::px;
using gui::rems;

// A full-width line of text.
gui::AnyElement note_line(std::string text, float size, gui::Rgba colour, bool centred = false) {
    auto line = gui::div().w_full().text_size(px(size)).text_color(colour);
    if (centred) line.flex().justify_center();
    return line.child(gui::text(std::move(text)));
}

gui::AnyElement section_label(std::string text) {
    return gui::div().text_size(px(12)).text_color(kit::MUTED).child(gui::text(std::move(text)));
}

// Separates groups of chips on one line.
gui::AnyElement divider() { return gui::div().w(px(1)).h(px(24)).bg(kit::HAIRLINE).m_x(rems(0.25f)); }

// Starts a new line of chips.
gui::AnyElement line_rule() { return gui::div().w_full().h(px(1)).bg(kit::HAIRLINE); }

// A chip that runs `step` on the view.
template <class F>
gui::AnyElement chip(const Vexel& v, std::string id, std::string label, bool chosen, F step) {
    // option_chip uses the id for both the element and its probe, so renaming a chip's id renames
    // its probe too. The step is moved into the handler and runs on the view it is given at the
    // click, not on v.
    return option_chip(std::move(id), std::move(label), chosen).on_click(vexel_click(v, std::move(step)));
}
// The kit's plain chip, which the cursor and bubble choices use.
template <class F>
gui::AnyElement kit_chip(const Vexel& v, std::string id, std::string label, bool chosen, F step) {
    return kit::chip(std::move(id), std::move(label), chosen).on_click(vexel_click(v, std::move(step)));
}
template <class F>
gui::AnyElement tipped_chip(const Vexel& v, std::string id, std::string label, bool chosen, std::string_view tip,
                            F step) {
    return kit::with_tip(option_chip(std::move(id), std::move(label), chosen).on_click(vexel_click(v, std::move(step))),
                         kit::tip_text(tip));
}

// The "More…" / "Fewer" button of the folded sections.
gui::AnyElement more_button(const Vexel& v) {
    // show_all_filters is one flag for the whole inspector state, not one per tool: unfolding
    // Filters leaves Mask, Speed, Animate and Cinematic unfolded as well. The click flips the
    // value it finds at that moment, so it does not depend on the one read here for the label.
    const bool open = inspector_of(v).show_all_filters;
    gui::Div b = qa_probe(gui::div().id(std::string("tool-more")), "tool-more");
    b.p_x(rems(0.75f))
        .p_y(px(6))
        .rounded(8)
        .border(1)
        .border_color(kit::LINE)
        .text_size(px(12.5f))
        .text_color(kit::MUTED)
        .cursor(gui::Cursor::PointingHand)
        .child(gui::text(open ? "Fewer" : "More…"));
    return kit::hover_border_muted_bright_text(std::move(b)).on_click(vexel_click(v, [](Vexel& view) {
        inspector_of(view).show_all_filters = !inspector_of(view).show_all_filters;
    }));
}

bool advanced(const Vexel& v) { return panels_of(v).mode == EditorMode::Advanced; }

using Body = gui::Div;

// ----- Speed -----

struct ToolSpeedChoice {
    // Speed as a multiple, 1.0 being normal. It is both what the click applies and what the clip's
    // speed is compared with.
    double value;
    std::string_view label;
    // Shown in the folded Simple panel too. The others need Advanced mode, the unfolded panel, or
    // to be the clip's present speed.
    bool common;
};
constexpr std::array<ToolSpeedChoice, 8> tool_speed_choices{{{0.25, "0.25×", false},
                                                             {0.5, "0.5×", true},
                                                             {0.75, "0.75×", false},
                                                             {1.0, "Normal", true},
                                                             {1.25, "1.25×", false},
                                                             {1.5, "1.5×", true},
                                                             {2.0, "2×", true},
                                                             {3.0, "3×", false}}};

// A group's heading: a thin line and the label in capitals, with the probe "group-" + the label.
gui::AnyElement tool_group_label(std::string_view label) {
    // Heading and id both come from one label: Ramp draws RAMP and gets the id group-ramp. The
    // cast to unsigned char is needed because toupper and tolower are undefined for negative
    // values, which a plain char can hold. Both work byte by byte, so this suits ASCII labels.
    std::string upper;
    std::string lower;
    for (char c : label) {
        upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return gui::div()
        .flex()
        .items_center()
        .gap(rems(0.5f))
        .child(divider())
        .child(qa_probe(gui::div().id("group-" + lower), "group-" + lower)
                   .text_size(px(10.5f))
                   .font_weight(600)
                   .text_color(kit::DIM)
                   .child(gui::text(std::move(upper))));
}
void section_heading(Body& body, std::string_view text) { body.child(tool_group_label(text)); }

// A full-width block, so a section's wide part starts a line of its own.
gui::AnyElement full_width(std::vector<gui::AnyElement> children) {
    return gui::div().w_full().flex_row().flex_wrap().items_center().gap(rems(0.5f)).children(std::move(children));
}

void speed_section(Body& body, Vexel& v, const core::MediaClip& clip) {
    const bool all = advanced(v) || inspector_of(v).show_all_filters;
    for (const ToolSpeedChoice& s : tool_speed_choices) {
        // Compares with a small tolerance because both sides are doubles. A clip at 0.75 in a
        // folded Simple panel shows five chips: the four common ones and its own 0.75×, lit. A
        // clip at 1.1 shows just the four, none lit.
        const bool current = std::abs(clip.speed - s.value) < 1e-6;
        if (!s.common && !all && !current) continue;
        const double value = s.value;
        body.child(chip(v, "speed-" + chip_number(value), std::string(s.label), current,
                        [value](Vexel& view) { edit_with_undo_speed(view, value); }));
    }
    if (all) {
        section_heading(body, "Ramp");
        body.child(full_width(inspector_ui::render_speed_ramp_section(v, clip)));
    }
    // This button carries the same id, tool-more, as more_button and flips the same flag; only the
    // wording while folded differs. Advanced mode already shows everything, so there it has
    // nothing to fold.
    if (!advanced(v))
        body.child(
            chip(v, "tool-more", inspector_of(v).show_all_filters ? "Fewer" : "Speed ramps…", false,
                 [](Vexel& view) { inspector_of(view).show_all_filters = !inspector_of(view).show_all_filters; }));
}

// ----- Volume -----

struct VolumePreset {
    double value;
    std::string_view label;
};
constexpr std::array<VolumePreset, 4> volume_presets{{{0.5, "50%"}, {1.0, "100%"}, {1.5, "150%"}, {2.0, "200%"}}};

void volume_section(Body& body, Vexel& v, const core::MediaClip& frame_clip) {
    // Mute, level and fade are read from the clip sound_clip_of picks for frame_clip, not from
    // frame_clip directly. The handlers get just the view, so which clip they act on is settled in
    // the operations they call.
    const core::MediaClip& clip = sound_clip_of(project_of(v), frame_clip);
    body.child(chip(v, "volume-mute", "Mute", clip.audio_muted, [](Vexel& view) { edit_with_undo_toggle_mute(view); }));
    for (const VolumePreset& p : volume_presets) {
        const double value = p.value;
        // A muted clip lights Mute and no level, even though its volume is still stored: muted at
        // 1.0 shows 100% unlit. With the sound on, a volume of 1.2 matches no preset, so no level
        // is lit.
        const bool chosen = !clip.audio_muted && std::abs(clip.volume - value) < 1e-6;
        body.child(chip(v, "volume-" + chip_number(value), std::string(p.label), chosen,
                        [value](Vexel& view) { edit_with_undo_mute(view, true, value); }));
    }
    body.child(divider());
    body.child(
        chip(v, "fade-in", "Fade in", clip.fade_in > 0.0, [](Vexel& view) { edit_with_undo_sound_fade(view, true); }));
    body.child(chip(v, "fade-out", "Fade out", clip.fade_out > 0.0,
                    [](Vexel& view) { edit_with_undo_sound_fade(view, false); }));
    body.child(divider());
    body.child(render_volume_keyframe_button(v, clip));
    body.child(tipped_chip(v, "even-loudness", "Even out loudness", false,
                           "Sets the selected clips to −14 LUFS, the loudness YouTube, TikTok and Instagram play at.",
                           [](Vexel& view) { even_out_loudness(view); }));
    // noise_chips is given the project's own clip entry, so the sound clip is looked up again by
    // id. If the id is not in the project, the noise chips and their divider are left out.
    if (const auto whole = project_of(v).clips.find(clip.id); whole != project_of(v).clips.end()) {
        body.child(divider());
        for (const NoiseChip& c : noise_chips(v, whole->second)) {
            // An unlit noise chip turns its amount on, and a lit one turns it off. An amount of
            // 0.5 sends true and 0.5 when unlit, false and 0.5 when lit. A chip with no amount
            // sends false and 0, which makes it the off choice.
            const bool on = c.amount.has_value() && !c.chosen;
            const float amount = c.amount.value_or(0.0f);
            body.child(chip(v, c.id, c.label, c.chosen,
                            [on, amount](Vexel& view) { set_noise_reduction(view, on, amount, false); }));
        }
    }
    // The flag counts as on just when it is stored as a boolean true. A missing entry or a value
    // of another type reads as off.
    const core::JsonValue* duck = clip.extra.find("duck");
    body.child(tipped_chip(v, "duck-under-voices", "Lower under voices", duck && duck->is_bool() && duck->as_bool(),
                           "The music goes quieter while someone is talking, and comes back after. Works while you "
                           "play and in the exported video.",
                           [](Vexel& view) { edit_with_undo_duck(view); }));
    body.child(tipped_chip(v, "bleep-here", "Bleep", false,
                           "Covers the marked part (I and O), or half a second at the playhead, with a beep. B does "
                           "the same.",
                           [](Vexel& view) { (void)bleep_here(view); }));
}

// ----- Fit & Fill -----

struct BlurStrength {
    std::string_view name;
    std::string_view id;
    float amount;
};
// These amounts are what a click stores and also what decides the lit chip. If one is changed
// here, clips saved with the earlier amount keep their blur but match no chip.
constexpr std::array<BlurStrength, 3> blur_strengths{{{"Light", "blur-amount-light", 0.012f},
                                                      {"Medium", "blur-amount-medium", 0.022f},
                                                      {"Strong", "blur-amount-strong", 0.04f}}};

void fit_fill_section(Body& body, Vexel& v, const core::MediaClip& clip) {
    const auto asset = project_of(v).assets.find(clip.asset_id);
    const double scale = clip.transform.scale;
    const bool scaled = std::abs(scale - 1.0) >= 0.001;
    // Following means keyframes on x together with a scale other than 1. A clip that pans at its
    // normal size is not counted.
    const bool following = core::has_keyframes(clip, "x") && scaled;
    // Needs scaled as well, so a clip whose shape already matches the frame does not light both
    // fit and fill. With a fill scale of 1.0 and a clip scale of 1.0, scaled is false and, with
    // blur off, the fit chip is lit. With both at 1.78 the fill chip is lit.
    const bool at_fill = scaled && std::abs(scale - core::fill_frame_scale(project_of(v), clip)) < 0.001;
    const core::JsonValue* blur_flag = clip.extra.find(core::look_key::blur_fill);
    const bool blur = blur_flag && blur_flag->is_bool() && blur_flag->as_bool();

    // Face following is offered for video assets; a photo gets the other fits but not this chip.
    if (asset != project_of(v).assets.end() && asset->second.kind == core::AssetKind::Video) {
        std::string label = "Follow the face";
        if (clip_tools_of(v).reframe_job)
            label = fmt::format("Finding the face… {:.0f}%", clip_tools_of(v).reframe_job->progress * 100.0);
        // The handler keeps a copy of the id, so it reframes the clip this chip was drawn for,
        // whatever is selected by then. start_reframe takes a list of ids, hence the array of one.
        const std::string id = clip.id;
        body.child(chip(v, "framing-follow", std::move(label), following, [id](Vexel& view) {
            const std::string ids[] = {id};
            start_reframe(view, ids);
        }));
    }
    body.child(chip(v, "framing-fit", "Show everything (black bars)", !blur && !scaled,
                    [](Vexel& view) { edit_with_undo_fill_frame(view, false); }));
    body.child(tipped_chip(v, "framing-layout", "Headline layout", has_headline_layout(project_of(v)),
                           "One click: the whole video in the middle with a blurred copy behind it, a headline above "
                           "and a call to action below (captions use the space below if you have them). Best for wide "
                           "videos and screen recordings in a tall frame. Click again to take it off.",
                           [](Vexel& view) { edit_with_undo_headline_layout(view); }));
    body.child(tipped_chip(v, "framing-blur", "Blurred background", blur,
                           "The whole picture stays visible, and the empty space around it is filled with a soft, "
                           "enlarged copy of it instead of black. Good for wide videos and screen recordings in a "
                           "tall frame.",
                           [](Vexel& view) { edit_with_undo_blurred_background(view); }));
    body.child(chip(v, "framing-fill", "Fill the frame (crops the sides)", at_fill,
                    [](Vexel& view) { edit_with_undo_fill_frame(view, true); }));
    body.child(divider());
    body.child(chip(v, "framing-rotate", fmt::format("Rotate 90° · now {:.0f}°", clip.transform.rotation), false,
                    [](Vexel& view) { edit_with_undo_quarter_turn(view); }));
    if (blur) {
        // The lit strength comes from the view's selected clip. With none, current is 0, which
        // matches none of the strengths.
        const core::MediaClip* primary = selected_media_clip(v);
        const float current = primary ? core::blur_fill_amount(*primary) : 0.0f;
        auto row = gui::div().w_full().flex_row().items_center().justify_center().gap(rems(0.5f));
        row.child(section_label("Blur"));
        for (const BlurStrength& s : blur_strengths) {
            const float amount = s.amount;
            row.child(chip(v, std::string(s.id), std::string(s.name), std::abs(current - amount) < 0.0001f,
                           [amount](Vexel& view) {
                               // Reads the selection at the click, so the amount goes to the clips
                               // selected then, not just to the one drawn here.
                               const std::vector<std::string> ids = selected_clip_ids(view);
                               edit_with_undo_blur_fill(view, ids, amount);
                           }));
        }
        body.child(std::move(row));
    }
    // The note belongs to one clip at one project revision. Once the revision moves on or another
    // clip is shown, the stored pair no longer matches and the note goes away without being
    // cleared. A miss stored at revision 12 is not shown at 13.
    const auto& no_face = clip_tools_of(v).reframe_no_face;
    if (no_face && no_face->first == clip.id && no_face->second == project_revision_of(v) && !following)
        body.child(note_line("No face found in this clip. Pick another fit, or drag the picture to place it.", 12.0f,
                             kit::MUTED, true));
}

// ----- Crop, Zoom, Mask & blur -----

void crop_section(Body& body, Vexel& v, gui::Window& window, const core::MediaClip& clip) {
    // slider_row takes a core::Clip, so the media clip is wrapped once and shared by the four
    // sliders. A full-width box puts each slider on a line of its own.
    const core::Clip c(clip);
    for (SliderKind k : {SliderKind::CropLeft, SliderKind::CropRight, SliderKind::CropTop, SliderKind::CropBottom})
        body.child(gui::div().w_full().child(slider_row(v, window, k, c)));
    body.child(chip(v, "crop-reset", "Reset", false, [](Vexel& view) { edit_with_undo_reset_crop(view); }));
}

void zoom_section(Body& body, Vexel& v, const core::MediaClip& clip) {
    // The tool returns loose elements, which are moved one by one into the wrapping row. The
    // wrapped clip is a temporary, so what render_zoom_tool returns must not refer to it.
    for (gui::AnyElement& e : render_zoom_tool(v, core::Clip(clip))) body.child(std::move(e));
}

// Animate: the in and out motions; in Advanced mode or unfolded also following, steadying and the
// automatic zooms on recorded clicks, which a folded Simple panel keeps only for a recording with clicks.
void animate_section(Body& body, Vexel& v, const core::MediaClip& clip) {
    const core::Clip c(clip);
    const bool all = advanced(v) || inspector_of(v).show_all_filters;
    section_heading(body, "In");
    // The last argument is true while folded, the inverse of all, for both the In and the Out
    // chips.
    body.child(full_width(inspector_ui::render_in_preset_chips(v, core::motion_in_preset(clip), !all)));
    section_heading(body, "Out");
    body.child(full_width(inspector_ui::render_out_preset_chips(v, core::motion_out_preset(clip), !all)));
    if (all) {
        body.child(divider());
        body.child(gui::div().w_full().child(render_follow_controls(v)));
        section_heading(body, "Steady");
        body.child(full_width(render_steady_control(v)));
    }
    if (all || clip_has_cursor_clicks(v, c)) {
        body.child(divider());
        body.child(full_width(render_focus_zoom_section(v, c)));
    }
    if (!advanced(v)) body.child(more_button(v));
}

// Cut to the beat: while the finder listens only a note; otherwise find (again), and with beats marked
// the cut steps and clearing them.
void beats_section(Body& body, Vexel& v) {
    // Returning here keeps the find and cut buttons off the panel while a search runs, so a second
    // one can't be started from it.
    if (beat_job_running(v)) {
        body.child(qa_probe(gui::div()
                                .w_full()
                                .text_size(px(12.5f))
                                .text_color(kit::MUTED)
                                .child(gui::text(std::string(beats_listening_text))),
                            "beats-working"));
        return;
    }
    const bool marked = !core::beat_times(project_of(v)).empty();
    body.child(chip(v, "find-beats", marked ? "Find again" : "Find the beats", false, [](Vexel& x) { find_beats(x); }));
    if (!marked) return;
    body.child(divider());
    body.child(section_label("Cut clips to:"));
    // Only the first pair spells out its type; the loop's list takes its element type from it and
    // the other entries convert to it. The number goes into both the id and the step: the second
    // chip is beats-every-2 and passes 2.
    for (const auto& [every, label] :
         {std::pair<std::size_t, const char*>{1, "Every beat"}, {2, "Every 2 beats"}, {4, "Every 4 beats"}}) {
        body.child(chip(v, "beats-every-" + std::to_string(every), label, false,
                        [every](Vexel& x) { cut_to_beats_clicked(x, every); }));
    }
    body.child(chip(v, "beats-clear", "Clear beats", false, [](Vexel& x) { edit_with_undo_clear_beat_markers(x); }));
}

void mask_section(Body& body, Vexel& v) {
    const bool compact = !advanced(v) && !inspector_of(v).show_all_filters;
    for (gui::AnyElement& e : render_mask_section(v, compact)) body.child(std::move(e));
    if (!advanced(v)) body.child(more_button(v));
}

// ----- Cursor -----

void cursor_section(Body& body, Vexel& v, const core::MediaClip& clip) {
    // Without a cursor target the section adds nothing, rather than showing chips with no settings
    // behind them.
    const std::optional<CursorTarget> target = selected_cursor_fx(v);
    if (!target) return;
    // fx refers into the local target, so it is good only while this function runs. The handlers
    // below capture a size or a click kind by value, never fx.
    const core::CursorFx& fx = target->fx;
    const auto asset = project_of(v).assets.find(clip.asset_id);
    // The flag sits on the asset, not the clip. If the asset or the flag is missing, or the flag
    // is not a boolean, the recording is treated as one with its own pointer.
    const core::JsonValue* hidden_flag =
        asset != project_of(v).assets.end() ? asset->second.extra.find("pointerHidden") : nullptr;
    const bool pointer_hidden = hidden_flag && hidden_flag->is_bool() && hidden_flag->as_bool();
    body.child(kit_chip(v, "cursor-smooth", "Smooth cursor", fx.smooth,
                        [](Vexel& view) { edit_with_undo_toggle_cursor_smooth(view); }));
    body.child(divider());
    body.child(section_label("Size"));
    constexpr std::array<std::pair<core::CursorSize, std::string_view>, 3> sizes{
        {{core::CursorSize::Normal, "Normal"},
         {core::CursorSize::Large, "Large"},
         {core::CursorSize::Huge, "Extra large"}}};
    for (const auto& [size, label] : sizes)
        body.child(kit_chip(v, "cursor-size-" + std::string(core::cursor_size_name(size)), std::string(label),
                            fx.size == size, [size](Vexel& view) { edit_with_undo_cursor_size(view, size); }));
    body.child(divider());
    body.child(section_label("Click"));
    constexpr std::array<std::pair<core::ClickFx, std::string_view>, 3> clicks{
        {{core::ClickFx::None, "None"}, {core::ClickFx::Ripple, "Ripple"}, {core::ClickFx::Spotlight, "Spotlight"}}};
    for (const auto& [click, label] : clicks)
        body.child(kit_chip(v, "cursor-click-" + std::string(core::click_fx_name(click)), std::string(label),
                            fx.click == click, [click](Vexel& view) { edit_with_undo_cursor_click(view, click); }));
    body.child(divider());
    body.child(kit_chip(v, "cursor-highlight", "Highlight", fx.highlight,
                        [](Vexel& view) { edit_with_undo_toggle_cursor_highlight(view); }));
    body.child(kit_chip(v, "cursor-hide-still", "Hide when still", fx.hide_still,
                        [](Vexel& view) { edit_with_undo_toggle_cursor_hide_still(view); }));
    body.child(divider());
    // Size and Hide when still don't count here: a clip with an extra large cursor and nothing
    // else on still offers Smooth cursor + Ripple. The id changes along with the label, while both
    // forms run the same toggle.
    const bool all_off = !fx.smooth && !fx.highlight && fx.click == core::ClickFx::None;
    body.child(kit_chip(v, all_off ? "cursor-on" : "cursor-off", all_off ? "Smooth cursor + Ripple" : "Turn all off",
                        false, [](Vexel& view) { edit_with_undo_toggle_cursor_effects(view); }));
    // Three outcomes: a recording without a pointer gets its note whether or not smoothing is on,
    // one with a pointer gets a note just while smoothing is on, and otherwise there is none.
    if (pointer_hidden)
        body.child(
            note_line("This recording was made without the pointer, so the cursor only shows while Smooth "
                      "cursor is on.",
                      11.5f, kit::DIM));
    else if (fx.smooth)
        body.child(
            note_line("This recording has its own pointer too; the smooth one is drawn over it.", 11.5f, kit::DIM));
}

// ----- Camera bubble -----

void bubble_section(Body& body, Vexel& v) {
    const std::optional<BubbleTarget> target = selected_bubble(v);
    if (!target) return;
    // b refers into the local target, so handlers must not capture it. They take the chosen value
    // or a step, and leave finding the bubble to the operation they call.
    const core::Bubble& b = target->bubble;
    using Shape = core::Bubble::Shape;
    using Size = core::Bubble::Size;
    using Corner = core::Bubble::Corner;
    body.child(section_label("Shape"));
    constexpr std::array<std::tuple<Shape, std::string_view, std::string_view>, 3> shapes{
        {{Shape::Circle, "circle", "Circle"},
         {Shape::Rounded, "rounded", "Rounded square"},
         {Shape::Off, "off", "Off (full frame)"}}};
    for (const auto& [shape, name, label] : shapes)
        body.child(kit_chip(v, "bubble-shape-" + std::string(name), std::string(label), b.shape == shape,
                            [shape](Vexel& view) { edit_with_undo_bubble_shape(view, shape); }));
    // With the camera at full frame there is no bubble to size or place, so the remaining groups
    // are left out. Picking one of the other shapes brings them back at the next drawing.
    if (b.shape == Shape::Off) return;
    body.child(divider());
    body.child(section_label("Size"));
    constexpr std::array<std::pair<Size, std::string_view>, 3> sizes{{{Size::S, "S"}, {Size::M, "M"}, {Size::L, "L"}}};
    for (const auto& [size, label] : sizes)
        body.child(kit_chip(v, "bubble-size-" + std::string(label), std::string(label), b.size == size,
                            [size](Vexel& view) { edit_with_undo_bubble_size(view, size); }));
    body.child(divider());
    body.child(section_label("Corner"));
    constexpr std::array<std::tuple<Corner, std::string_view, std::string_view>, 4> corners{
        {{Corner::TopLeft, "topleft", "Top left"},
         {Corner::TopRight, "topright", "Top right"},
         {Corner::BottomLeft, "bottomleft", "Bottom left"},
         {Corner::BottomRight, "bottomright", "Bottom right"}}};
    // No corner is lit while b.at is set, even if the stored corner matches the chip.
    for (const auto& [corner, name, label] : corners)
        body.child(kit_chip(v, "bubble-corner-" + std::string(name), std::string(label), b.corner == corner && !b.at,
                            [corner](Vexel& view) { edit_with_undo_bubble_corner(view, corner); }));
    body.child(divider());
    body.child(section_label("Picture"));
    // Both zoom buttons send a change, 0.1 down or up, not the new zoom. The text between them is
    // the present zoom to one decimal.
    body.child(kit_chip(v, "bubble-zoom-out", "−", false, [](Vexel& view) { edit_with_undo_bubble_zoom(view, -0.1); }));
    body.child(gui::div().text_size(px(12)).child(gui::text(fmt::format("{:.1f}×", b.zoom))));
    body.child(kit_chip(v, "bubble-zoom-in", "+", false, [](Vexel& view) { edit_with_undo_bubble_zoom(view, 0.1); }));
    constexpr std::array<std::tuple<std::string_view, std::string_view, double, double>, 4> pans{
        {{"left", "←", -1.0, 0.0}, {"right", "→", 1.0, 0.0}, {"up", "↑", 0.0, -1.0}, {"down", "↓", 0.0, 1.0}}};
    for (const auto& [name, arrow, dx, dy] : pans) {
        // Turns a unit direction into a quarter step: the up arrow sends 0 and −0.25, the right
        // arrow 0.25 and 0. Positive y is down.
        const double x = dx * 0.25;
        const double y = dy * 0.25;
        body.child(kit_chip(v, "bubble-pan-" + std::string(name), std::string(arrow), false,
                            [x, y](Vexel& view) { edit_with_undo_bubble_pan(view, x, y); }));
    }
    body.child(kit_chip(v, "bubble-frame-reset", "Reset", false,
                        [](Vexel& view) { edit_with_undo_bubble_reset_framing(view); }));
    body.child(gui::div().text_size(px(11.5f)).text_color(kit::DIM).child(gui::text("or drag it on the preview")));
}

// ----- Rewind -----

void rewind_section(Body& body, Vexel& v, const core::MediaClip& clip) {
    body.child(
        note_line("Cut the clip and pick the piece, or mark a part: put the playhead where it starts and press "
                  "Start here, then where it ends and press End here.",
                  12.5f, kit::MUTED));
    body.child(qa_probe(gui::div().w_full().text_size(px(13)).text_color(kit::TEXT), "rewind-range")
                   .child(gui::text(rewind_range_text(v, clip))));
    body.child(chip(v, "rewind-start", "Start here", false, [](Vexel& view) { rewind_mark_start(view); }));
    body.child(chip(v, "rewind-end", "End here", false, [](Vexel& view) { rewind_mark_end(view); }));
    // One mark is enough to offer this, so a half-marked range can be dropped too.
    if (edit_of(v).rewind_start || edit_of(v).rewind_end)
        body.child(chip(v, "rewind-whole", "Whole clip", false, [](Vexel& view) { rewind_clear_marks(view); }));
    body.child(line_rule());
    body.child(
        chip(v, "rewind-reverse", "Play it backwards", false, [](Vexel& view) { edit_with_undo_reverse(view); }));
    body.child(chip(v, "rewind-rewind", "Rewind it (play, then back)", false,
                    [](Vexel& view) { edit_with_undo_rewind(view); }));
    // The tape look and the speed further down are choices kept in the edit state. Their clicks
    // just set a field and run no undoable operation, unlike the two reverse and rewind actions
    // above.
    body.child(chip(v, "rewind-tape", "Tape look", edit_of(v).tape_look,
                    [](Vexel& view) { edit_of(view).tape_look = !edit_of(view).tape_look; }));
    body.child(section_label("Rewind speed"));
    for (double speed : {1.0, 2.0, 4.0}) {
        body.child(chip(v, "rewind-speed-" + chip_number(speed), chip_number(speed) + "x",
                        std::abs(edit_of(v).rewind_speed - speed) < 0.000001,
                        [speed](Vexel& view) { edit_of(view).rewind_speed = speed; }));
    }
}

// ----- Filters, LUT and saved looks -----

constexpr std::array<std::pair<std::string_view, float>, 4> look_strengths{
    {{"25%", 0.25f}, {"50%", 0.5f}, {"75%", 0.75f}, {"100%", 1.0f}}};

void filters_section(Body& body, Vexel& v, const core::MediaClip& clip) {
    const core::Clip c(clip);
    const core::ClipLook look = media::read_clip_look(c);
    // Asks for this clip's pictures before the tiles below read them. A tile that gets no picture
    // is still drawn and can be clicked; thumb_tile then shows its plain face.
    request_filter_thumbnails(v, clip);
    const auto picture = [&](std::string_view id) { return filter_thumbnail(v, id); };
    body.child(
        thumb_tile("filter-none", "None", !look.filter, picture("none")).on_click(vexel_click(v, [](Vexel& view) {
            edit_with_undo_clear_filter(view);
        })));
    const bool all = advanced(v) || inspector_of(v).show_all_filters;
    for (const media::LookPreset& preset : media::look_presets()) {
        // An empty look.filter equals no preset, so without a filter the presets are unlit and
        // None is lit. A chosen preset that is not a featured one stays on show while folded;
        // otherwise the panel would hide what is applied.
        const bool chosen = look.filter == preset.id;
        if (!all && !chosen && !featured_look(preset.id)) continue;
        body.child(
            thumb_tile("filter-" + preset.id, preset.label, chosen, picture(preset.id))
                .on_click(vexel_click(v, [id = preset.id](Vexel& view) { edit_with_undo_look_filter(view, id); })));
    }
    if (!advanced(v)) body.child(more_button(v));
    const auto& made = clip_tools_of(v).filter_thumbnails;
    // A thumbnail problem is shown just when it was made for the key this clip has now. A failure
    // left from another key stays hidden, even though it is still stored.
    const auto wanted = filter_thumbnail_key(v, clip);
    if (made && !made->problem.empty() && wanted && wanted->first == made->key)
        body.child(qa_probe(gui::div().w_full().text_size(px(11.5f)).text_color(kit::MUTED), "filter-pictures-problem")
                       .child(gui::text(made->problem)));
    body.child(divider());
    body.child(gui::div().text_size(px(11.5f)).text_color(kit::MUTED).child(gui::text("Intensity")));
    for (const auto& [label, value] : look_strengths) {
        // The reach of 0.125 is half the 0.25 step, so at most one chip is lit: 0.6 lights 50%,
        // while 0.625 lies exactly between two and lights neither. With no filter nothing is lit
        // and the chips fade to 40%, though their clicks still call look_strength_button.
        const bool chosen = look.filter && std::abs(look.strength - value) < 0.125f;
        gui::Div c_ = option_chip("look-str-" + std::string(label), std::string(label), chosen);
        if (!look.filter) c_.opacity(0.4f);
        body.child(std::move(c_).on_click(vexel_click(v, [value](Vexel& view) { look_strength_button(view, value); })));
    }
    body.child(gui::div().w(px(1)).h(px(40)).bg(kit::HAIRLINE).m_x(rems(0.25f)));
    const bool keyed = core::clip_chroma_key(c).has_value();
    body.child(chip(v, "green-screen", keyed ? "Green screen: on" : "Green screen", keyed,
                    [](Vexel& view) { toggle_green_screen(view); }));

    // A LUT file and the add-ons folder's LUTs and saved looks.
    const std::optional<std::string> lut = core::clip_lut(c);
    // An empty path means the same as no LUT. The lines below dereference lut only behind this
    // test, so it has to stay in front of them.
    const bool has_lut = lut && !lut->empty();
    std::string lut_label = "LUT…";
    if (has_lut) {
        // Shows the file's name without its folder: looks/warm.cube gives LUT: warm.cube. A path
        // that ends in a slash has no file name, so the label stays LUT….
        const std::string name = std::filesystem::path(*lut).filename().string();
        if (!name.empty()) lut_label = "LUT: " + name;
    }
    body.child(
        tipped_chip(v, "lut", std::move(lut_label), has_lut, lut_tip, [](Vexel& view) { choose_lut_file(view); }));
    if (has_lut)
        body.child(chip(v, "lut-remove", "✕ Remove LUT", false, [](Vexel& view) { set_clip_lut(view, std::nullopt); }));
    if (has_lut) {
        // A LUT with a problem stays set on the clip. The panel gives the reason, and the remove
        // chip above is still there to clear it.
        if (auto problem = clip_lut_problem(*lut))
            body.child(qa_probe(gui::div().w_full().text_size(px(11.5f)).text_color(kit::MUTED), "lut-problem")
                           .child(gui::text(*problem + " The picture is shown without it.")));
    }
    for (const AddonLut& a : list_addon_luts()) {
        // Compares tidied paths, so luts/./a.cube and luts/a.cube are the same file. The tidying
        // works on the text alone and follows no links, so two routes to one file through a link
        // don't match.
        const bool chosen = has_lut && std::filesystem::path(*lut).lexically_normal() == a.path.lexically_normal();
        body.child(chip(v, "lut-" + a.name, "LUT: " + a.name, chosen,
                        [path = a.path.string()](Vexel& view) { set_clip_lut(view, path); }));
    }
    body.child(divider());
    for (const AddonLook& saved : list_addon_looks()) {
        // Builds the id from the name, with hyphens for spaces and ASCII letters lowered: Late
        // Summer becomes saved-look-late-summer. The click applies the look by a copy of the name
        // itself, not by this id.
        std::string id = "saved-look-";
        for (char ch : saved.name)
            id += ch == ' ' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        body.child(chip(v, std::move(id), saved.name, false,
                        [name = saved.name](Vexel& view) { edit_with_undo_apply_saved_look(view, name); }));
    }
    body.child(tipped_chip(v, "look-save", "Save this look", false, addon_texts::save_look_tip,
                           [](Vexel& view) { (void)save_look_as_addon(view); }));
}

// ----- Transition -----

// A kind picked in the Transition or Effects tool: the same as a card of the browser.
void pick_kind(Vexel& v, bool effect, std::uint8_t kind) {
    // The first number tells the browser's two lists apart, 1 for effects and 0 for transitions.
    // kind is the enum's number within that list, so it means nothing without the matching effect
    // flag.
    apply_browser_choice(v, core::BrowseItem{static_cast<std::uint8_t>(effect ? 1 : 0), kind});
}

// Decides which kinds are on show, not their order, which follows transition_rows. A kind left out
// can still be picked in the browser, and it shows here once the clip uses it.
constexpr std::array<core::TransitionKind, 12> common_transitions{
    core::TransitionKind::None,  core::TransitionKind::Fade,   core::TransitionKind::Dissolve,
    core::TransitionKind::Slide, core::TransitionKind::Wipe,   core::TransitionKind::Zoom,
    core::TransitionKind::Blur,  core::TransitionKind::Flash,  core::TransitionKind::Whip,
    core::TransitionKind::Spin,  core::TransitionKind::Glitch, core::TransitionKind::Rewind};

// The "More…" of the Transition and Effects tools: the browser of every kind, with its search.
gui::AnyElement browse_all_button(const Vexel& v) {
    // Shares the id tool-more with more_button but opens or closes the browser instead of flipping
    // the fold flag, so a section uses one or the other, not both.
    gui::Div b = qa_probe(gui::div().id(std::string("tool-more")), "tool-more");
    b.p_x(rems(0.75f))
        .p_y(px(6))
        .rounded(8)
        .border(1)
        .border_color(kit::LINE)
        .text_size(px(12.5f))
        .text_color(kit::MUTED)
        .cursor(gui::Cursor::PointingHand)
        .child(gui::text("More…"));
    return kit::hover_border_muted_bright_text(std::move(b)).on_click(vexel_click(v, [](Vexel& view) {
        toggle_browser(view);
    }));
}

void transition_section(Body& body, Vexel& v, const core::MediaClip& clip) {
    const core::TransitionIn t = core::media_clip_transition(clip);
    // transition_rows is indexed by the kind's number, so its rows must keep the order of the
    // enum. A stored number past the end falls back to row 0, which keeps the lookup below in
    // range.
    const auto k = static_cast<std::size_t>(t.kind) < transition_rows.size() ? static_cast<std::size_t>(t.kind) : 0;
    const TransitionRow& row = transition_rows[k];
    const double length = t.duration;
    for (std::size_t i = 0; i < transition_rows.size(); ++i) {
        const auto kind = static_cast<core::TransitionKind>(i);
        // The clip's own kind is kept even when it is not a common one, so the lit chip is on
        // show.
        if (i != k && std::ranges::find(common_transitions, kind) == common_transitions.end()) continue;
        // Resting on a kind plays its sample in the hover card beside the panel.
        const auto number = static_cast<std::uint8_t>(kind);
        // The hover handler runs after this drawing is over, so it keeps the services' self handle
        // and reaches the view through with_vexel instead of holding on to v.
        body.child(option_chip("transition-" + transition_slug(transition_rows[i].label),
                               std::string(transition_rows[i].label), i == k)
                       .on_hover([weak = services_of(v).self, number](bool entered, gui::Window&, gui::App& app) {
                           (void)with_vexel(app, weak, [&](Vexel& view) {
                               // Leaving a kind after the pointer entered the next keeps the newer one.
                               if (!entered && previews_of(view).hovered_transition.kind != number) return;
                               // Say the pointer goes from kind 1 to kind 2 and the enter event
                               // comes first: hovered is 2 when the leave of kind 1 arrives, so
                               // that leave is dropped above. A leave with hovered still at 1 gets
                               // here and passes no_tool, which ends the hover.
                               hover_transition(view, entered ? number : no_tool, default_preview_direction(number));
                           });
                       })
                       .on_click(vexel_click(v, [number](Vexel& view) { pick_kind(view, false, number); })));
    }
    body.child(browse_all_button(v));
    if (const std::optional<std::string> alone = transition_from_nothing_text(v, core::Clip(clip)))
        body.child(qa_probe(gui::div().id("transition-from-nothing"), "transition-from-nothing")
                       .w_full()
                       .text_size(px(11.5f))
                       .text_color(kit::DIM)
                       .child(gui::text(*alone)));
    // Direction, strength and length belong to a transition, so with None picked the panel goes
    // straight on to the fade at the end.
    if (t.kind != core::TransitionKind::None) {
        if (row.direction) {
            body.child(divider());
            using D = core::TransitionDirection;
            static constexpr std::pair<D, std::string_view> dirs[] = {
                {D::Left, "← Left"}, {D::Right, "→ Right"}, {D::Up, "↑ Up"}, {D::Down, "↓ Down"}};
            // row.direction is both the sign that this kind can be steered and its default: a clip
            // that stores no direction of its own lights the row's.
            const D chosen = t.direction.value_or(*row.direction);
            for (const auto& [d, label] : dirs)
                body.child(tipped_chip(v, "transition-" + std::string(core::transition_direction_name(d)),
                                       std::string(label), d == chosen, "Which way it moves across the picture.",
                                       [d](Vexel& view) { edit_with_undo_transition_direction(view, d); }));
        }
        if (!row.strengths.empty()) {
            body.child(divider());
            using S = core::TransitionStrength;
            // The letters match those in row.strengths, which lists what a kind offers: a row
            // holding s and b shows Soft and Bold and skips Normal. With no letters the whole
            // group is left out, divider included.
            static constexpr std::tuple<char, S, std::string_view> strengths[] = {
                {'s', S::Soft, "Soft"}, {'n', S::Normal, "Normal"}, {'b', S::Bold, "Bold"}};
            const S chosen = t.strength.value_or(S::Normal);
            for (const auto& [letter, strength, label] : strengths) {
                if (row.strengths.find(letter) == std::string_view::npos) continue;
                body.child(tipped_chip(
                    v, "transition-strength-" + std::string(core::transition_strength_name(strength)),
                    std::string(label), strength == chosen, "How strong its look is: the blur, colour split or wobble.",
                    [strength](Vexel& view) { edit_with_undo_transition_strength(view, strength); }));
            }
        }
        body.child(divider());
        // Copied because the handlers run after t is gone. A length chip keeps the kind and sends
        // its own length with false as the last argument. Use on every cut sends the present kind
        // and length with true.
        const core::TransitionKind kind = t.kind;
        for (double len : {0.25, 0.5, 1.0, 1.5, 2.0})
            body.child(chip(v, "transition-len-" + chip_number(len), chip_number(len) + "s",
                            std::abs(length - len) < 0.000001,
                            [kind, len](Vexel& view) { edit_with_undo_transition_in(view, kind, len, false); }));
        body.child(chip(v, "transition-all", "Use on every cut", false,
                        [kind, length](Vexel& view) { edit_with_undo_transition_in(view, kind, length, true); }));
    }
    body.child(divider());
    const bool fading = core::clip_fade_out_len(core::Clip(clip)) > 0.0;
    // The click works as a switch, and the length to send is settled here. A clip already fading
    // sends 0. Otherwise the transition's length is reused: 1.0 gives a fade of 1.0, and a clip
    // with no transition length gets 0.5.
    const double fade = fading ? 0.0 : (length > 0.0 ? length : 0.5);
    body.child(tipped_chip(v, "transition-fade-out", "Fade out at the end", fading,
                           "The picture fades to black over the clip's last moments (for the end of a video, or "
                           "before a gap).",
                           [fade](Vexel& view) { edit_with_undo_fade_out_at_end(view, fade); }));
}

// ----- Cinematic -----

gui::AnyElement small_label(std::string text) {
    return gui::div().text_size(px(11.5f)).text_color(kit::MUTED).child(gui::text(std::move(text)));
}

// The background's blur behind the person, with the note when no person finder is here.
void cinematic_background_rows(Body& body, Vexel& v, const std::optional<core::Mask>& mask) {
    body.child(small_label("Background"));
    // Another kind of mask is not a background blur, so a clip with one shows Sharp as lit. mask
    // is dereferenced further down only where blurred is true, which implies that there is a mask.
    const bool blurred = mask && is_background_blur(*mask);
    body.child(chip(v, "cinematic-blur-off", "Sharp", !blurred,
                    [](Vexel& view) { edit_with_undo_background_blur(view, false, 0.6f); }));
    static constexpr std::tuple<std::string_view, std::string_view, float> levels[] = {
        {"soft", "Soft", 0.35f}, {"medium", "Medium", 0.6f}, {"strong", "Strong", 0.9f}};
    // A blur of 0.5 is outside the 0.01 reach of the three levels, so no chip in the group is lit,
    // Sharp included.
    for (const auto& [name, label, amount] : levels)
        body.child(tipped_chip(v, "cinematic-blur-" + std::string(name), std::string(label),
                               blurred && std::abs(mask->amount - amount) < 0.01f,
                               "How far out of focus the background behind the person goes (the person is found "
                               "automatically).",
                               [amount](Vexel& view) { edit_with_undo_background_blur(view, true, amount); }));
    if (blurred && person_mask_without_finder(*mask))
        body.child(qa_probe(gui::div().id("cinematic-no-person-finder"), "cinematic-no-person-finder")
                       .w_full()
                       .text_size(px(11.5f))
                       .text_color(kit::DIM)
                       .child(gui::text(std::string(person_finder_missing_text))));
}

// The parts of the look one by one, then the film looks.
void cinematic_part_rows(Body& body, Vexel& v, const core::Clip& c) {
    // Each part is tested and switched by itself, so several can be lit together. The film looks
    // below are one choice, with at most one lit.
    static constexpr std::tuple<CinematicPart, std::string_view, std::string_view, std::string_view> parts[] = {
        {CinematicPart::Colour, "colour", "Film colour",
         "Teal shadows, warm highlights, softer contrast and darker corners."},
        {CinematicPart::Glow, "glow", "Glow", "Bright parts bloom softly."},
        {CinematicPart::Grain, "grain", "Grain", "Moving film texture."},
        {CinematicPart::Bars, "bars", "Film bars", "Black bars along the top and bottom, like a widescreen film."}};
    for (const auto& [part, name, label, tip] : parts)
        body.child(tipped_chip(v, "cinematic-" + std::string(name), std::string(label), cinematic_part_on(c, part), tip,
                               [part](Vexel& view) { edit_with_undo_cinematic_part(view, part); }));

    body.child(divider());
    body.child(small_label("Look"));
    using F = core::FilmLookPreset;
    static constexpr std::pair<F, std::string_view> films[] = {{F::WarmPrint, "Warm Print"},
                                                               {F::SoftFilm, "Soft Film"},
                                                               {F::TealOrange, "Teal & Orange"},
                                                               {F::ClassicBw, "Classic B&W"}};
    const std::optional<F> film = primary_film_look(v);
    for (const auto& [preset, label] : films) {
        // An empty film matches no preset. The handler keeps the state that was drawn: clicking
        // the lit preset sends nullopt, which takes the look off, and clicking another sends that
        // preset.
        const bool chosen = film == preset;
        body.child(
            tipped_chip(v, "cinematic-look-" + std::string(core::film_look_name(preset)), std::string(label), chosen,
                        "Apply " + std::string(label) + " tone curve with highlight roll-off and skin tone protection.",
                        [preset, chosen](Vexel& view) {
                            edit_with_undo_film_look(view, chosen ? std::nullopt : std::optional(preset));
                        }));
    }
}

// The film's strength, grain size and glow round lights, and the bars' ratio and position.
void cinematic_film_rows(Body& body, Vexel& v, const core::ClipLook& look, const std::optional<core::Grade>& grade) {
    body.child(small_label("Strength"));
    // The reach of 0.08 is under half the smallest gap, 0.2, so two chips can't be lit together:
    // 0.75 lights 80%, and 0.65 lights nothing.
    for (float s : {0.5f, 0.8f, 1.0f}) {
        // Rounds instead of cutting off, since a float times 100 need not land on a whole number.
        // Cutting a product just under 80 would put 79 in both the label and the id.
        const auto percent = static_cast<int>(std::lround(s * 100.0f));
        body.child(chip(v, fmt::format("cinematic-strength-{}", percent), fmt::format("{}%", percent),
                        std::abs(look.adjust.film_strength - s) < 0.08f,
                        [s](Vexel& view) { edit_with_undo_film_strength(view, s); }));
    }

    body.child(divider());
    body.child(small_label("Grain size"));
    using G = core::GrainGauge;
    static constexpr std::tuple<G, std::string_view, std::string_view> gauges[] = {{G::Classic, "classic", "Classic"},
                                                                                   {G::Gauge35mm, "35mm", "35mm Fine"},
                                                                                   {G::Gauge16mm, "16mm", "16mm Indie"},
                                                                                   {G::Gauge8mm, "8mm", "8mm Vintage"}};
    // A clip without a grade shows Classic as its grain size, and the glow chip below reads it as
    // off.
    const G gauge = grade ? grade->grain_gauge : G::Classic;
    for (const auto& [g, name, label] : gauges)
        body.child(chip(v, "cinematic-grain-" + std::string(name), std::string(label), gauge == g,
                        [g](Vexel& view) { edit_with_undo_grain_gauge(view, g); }));
    body.child(tipped_chip(v, "cinematic-halation", "Glow round lights", grade && grade->halation > 0.001f,
                           "Warm red-orange edge glow around specular highlights.",
                           [](Vexel& view) { edit_with_undo_toggle_halation(view); }));

    body.child(divider());
    body.child(small_label("Bars"));
    using R = core::FilmBarRatio;
    static constexpr std::tuple<R, std::string_view, std::string_view> ratios[] = {{R::Scope239, "239", "2.39:1"},
                                                                                   {R::Univisium200, "200", "2.00:1"},
                                                                                   {R::Flat185, "185", "1.85:1"},
                                                                                   {R::Academy43, "43", "4:3"}};
    for (const auto& [r, name, label] : ratios)
        body.child(chip(v, "cinematic-ratio-" + std::string(name), std::string(label), look.adjust.bars_ratio == r,
                        [r](Vexel& view) { edit_with_undo_bars_ratio(view, r); }));
    body.child(small_label("Bars position"));
    // Negative is up. The reach of 0.15 leaves gaps between the three places: −0.3 lights Up,
    // while −0.2 is 0.2 away from both Up and Middle and lights nothing.
    static constexpr std::tuple<std::string_view, std::string_view, float> places[] = {
        {"up", "Up", -0.4f}, {"center", "Middle", 0.0f}, {"down", "Down", 0.4f}};
    for (const auto& [name, label, y] : places)
        body.child(chip(v, "cinematic-reframe-" + std::string(name), std::string(label),
                        std::abs(look.adjust.bars_y_offset - y) < 0.15f,
                        [y](Vexel& view) { edit_with_undo_bars_position(view, y); }));
}

// Motion blur with its shutter angle, and flat camera footage.
void cinematic_motion_rows(Body& body, Vexel& v, const core::MediaClip& clip, const core::ClipLook& look) {
    body.child(tipped_chip(v, "cinematic-motion-blur", "Motion blur",
                           core::json_flag_on(clip.extra, core::look_key::motion_blur),
                           "Natural shutter motion blur on animations, keyframes and speed ramps. Shows fully when "
                           "paused and in the export.",
                           [](Vexel& view) { edit_with_undo_toggle_motion_blur(view); }));
    // A missing angle, or one that is not a number, reads as 180, so a clip that was never given
    // one shows 180° lit. That holds with motion blur off as well, as the angle chips don't look
    // at its flag.
    const core::JsonValue* angle_value = clip.extra.find(core::look_key::shutter_angle);
    const double angle = angle_value && angle_value->is_number() ? angle_value->as_double() : 180.0;
    for (double a : {90.0, 180.0, 360.0})
        body.child(chip(v, "cinematic-shutter-" + chip_number(a), chip_number(a) + "°", std::abs(angle - a) < 1.0,
                        [a](Vexel& view) { edit_with_undo_shutter_angle(view, a); }));
    body.child(small_label("Shows fully when paused and in the export"));

    body.child(divider());
    body.child(small_label("Flat camera footage (Log)"));
    body.child(tipped_chip(v, "cinematic-log-auto", "Auto detect", false,
                           "Auto-detect Apple Log, Sony S-Log3, or Canon C-Log3 from camera metadata.",
                           [](Vexel& view) { edit_with_undo_auto_log(view); }));
    using L = core::LogProfile;
    static constexpr std::tuple<L, std::string_view, std::string_view> logs[] = {
        {L::AppleLog, "apple-log", "Apple Log"},
        {L::SonySLog3, "sony-slog3", "Sony S-Log3"},
        {L::CanonCLog3, "canon-clog3", "Canon C-Log3"}};
    for (const auto& [profile, name, label] : logs) {
        // Works as a switch: a click on the lit profile sends nullopt, and a click on another
        // sends that profile.
        const bool chosen = look.adjust.log_profile == profile;
        body.child(
            chip(v, "cinematic-log-" + std::string(name), std::string(label), chosen, [profile, chosen](Vexel& view) {
                edit_with_undo_log_profile(view, chosen ? std::nullopt : std::optional(profile));
            }));
    }
}

void cinematic_section(Body& body, Vexel& v, const core::MediaClip& clip) {
    const core::Clip c(clip);
    const core::ClipLook look = media::read_clip_look(c);
    // Grade and mask may both be absent. They are passed on as optionals, and the row functions
    // test them before reading a field.
    const std::optional<core::Grade> grade = core::clip_read_grade(c);
    const std::optional<core::Mask> mask = core::clip_mask(c);
    const bool on = core::json_flag_on(clip.extra, core::look_key::cinematic);
    body.child(tipped_chip(v, "cinematic-on", on ? "On" : "Turn on", on,
                           "Everything at once: the background behind the person goes softly out of focus, with film "
                           "colour, glow, grain and film bars. Click again to take it all off, or switch the parts on "
                           "and off one by one.",
                           [](Vexel& view) { edit_with_undo_cinematic(view); }));

    body.child(divider());
    cinematic_background_rows(body, v, mask);

    body.child(divider());
    cinematic_part_rows(body, v, c);
    // The button goes in before the early return, so it stays within reach while folded. A folded
    // Simple panel ends here, with the main switch, the background and the parts. Advanced mode
    // has no button and goes on to the film and motion rows.
    if (!advanced(v)) {
        body.child(more_button(v));
        if (!inspector_of(v).show_all_filters) return;
    }

    body.child(divider());
    cinematic_film_rows(body, v, look, grade);

    body.child(divider());
    cinematic_motion_rows(body, v, clip, look);
}

// ----- Effects -----

using EK = core::ClipEffectKind;
// Kinds shown without opening the browser. Their order on the panel comes from
// effect_display_order, so a kind has to be in that list as well to be drawn.
constexpr std::array<EK, 8> common_effects{EK::Glitch,  EK::Vhs,      EK::CameraShake, EK::LightLeak,
                                           EK::OldFilm, EK::ZoomBlur, EK::Sparkle,     EK::Rewind};

void effects_section(Body& body, Vexel& v, const core::MediaClip& clip) {
    const std::optional<core::ClipEffect> effect = core::clip_effect(core::Clip(clip));
    body.child(chip(v, "effect-none", "None", !effect, [](Vexel& view) { edit_with_undo_effect(view, std::nullopt); }));
    for (EK kind : effect_display_order) {
        const bool chosen = effect && effect->kind == kind;
        if (!chosen && std::ranges::find(common_effects, kind) == common_effects.end()) continue;
        body.child(chip(v, "effect-" + std::string(core::clip_effect_kind_name(kind)),
                        std::string(core::effect_kind_label(kind)), chosen,
                        [kind](Vexel& view) { pick_kind(view, true, static_cast<std::uint8_t>(kind)); }));
    }
    body.child(browse_all_button(v));

    // False with no effect, so the strength and speed rows are both drawn faded on a clip without
    // one. With an effect, the answer depends on whether its kind has that setting.
    const auto kind_has = [&](media::EffectSlot slot) {
        return effect &&
               media::effect_kind_has_param(static_cast<std::uint8_t>(effect->kind), static_cast<std::uint8_t>(slot));
    };
    body.child(divider());
    body.child(small_label("Strength"));
    const bool live = kind_has(media::EffectSlot::Strength);
    // Without an effect the strength stands at 1.0, but live is false then, so 100% is not lit.
    const float strength = effect ? effect->strength : 1.0f;
    for (float s : {0.25f, 0.5f, 0.75f, 1.0f}) {
        const std::string label = fmt::format("{}%", std::lround(s * 100.0f));
        gui::Div c = option_chip("effect-str-" + label, label, live && std::abs(strength - s) < 0.125f);
        if (!live) c.opacity(0.4f);
        // Faded or not, this click goes through to edit_with_undo_effect_strength. The speed chips
        // below differ: a faded one does nothing.
        body.child(
            std::move(c).on_click(vexel_click(v, [s](Vexel& view) { edit_with_undo_effect_strength(view, s); })));
    }
    body.child(divider());
    body.child(small_label("Speed"));
    const bool has_speed = kind_has(media::EffectSlot::Speed);
    // The top speed depends on the kind, and the small margin in the test below keeps a chip
    // usable when the cap equals its value. With a cap of 1.5, Slow, Normal and Fast work, while
    // Faster is faded. Without an effect has_speed is false, so the 2.0 here makes nothing usable.
    const float top = effect ? media::effect_speed_cap(effect->kind) : 2.0f;
    const float speed = effect ? effect->speed : 1.0f;
    static constexpr std::pair<std::string_view, float> speeds[] = {
        {"Slow", 0.5f}, {"Normal", 1.0f}, {"Fast", 1.5f}, {"Faster", 2.0f}};
    for (const auto& [label, value] : speeds) {
        const bool usable = has_speed && value <= top + 0.000001f;
        std::string id = "effectctl-speed-" + transition_slug(label);
        gui::Div c = option_chip(std::move(id), std::string(label), usable && std::abs(speed - value) < 0.01f);
        if (!usable) c.opacity(0.4f);
        const float val = value;
        body.child(std::move(c).on_click(vexel_click(v, [usable, val](Vexel& view) {
            if (usable) edit_with_undo_effect_speed(view, val);
        })));
    }
}

}  // namespace tools_panel_detail

using namespace tools_panel_detail;

// Speed, volume, length and shutter chips take their number text from here, for ids and in several
// cases for labels too. A change of format therefore renames the chips' ids and probes.
std::string chip_number(double x) { return core::format_step_number(x); }

gui::Div thumb_tile(std::string id, std::string label, bool chosen, std::optional<gui::Image> picture) {
    // The tile is returned without a click handler, which the caller adds. An unchosen tile has
    // the same 2-pixel border in a fully clear colour, so choosing one changes its colour and not
    // its size.
    auto face = gui::div()
                    .w(px(52))
                    .h(px(52))
                    .rounded(8)
                    .overflow_hidden()
                    .border(2)
                    .border_color(chosen ? kit::ACCENT : gui::with_alpha(kit::ACCENT, 0))
                    .bg(kit::RAISED);
    if (picture) face = std::move(face).child(gui::img(std::move(*picture)).size_full());
    gui::Div tile = qa_probe(gui::div().id(id), id);
    tile.w(px(60))
        .flex_col()
        .items_center()
        .gap(rems(0.25f))
        .cursor(gui::Cursor::PointingHand)
        .child(kit::hover_border_line(std::move(face)))
        .child(gui::div()
                   .text_size(px(11))
                   .text_color(chosen ? kit::TEXT : kit::MUTED)
                   .child(gui::text(std::move(label))));
    return tile;
}

gui::Div option_chip(std::string id, std::string label, bool chosen) {
    // The id is needed twice, so neither use may move from it. The label is used once and is
    // moved.
    gui::Div c = qa_probe(gui::div().id(id), id);
    c.p_y(px(7))
        .p_x(rems(0.75f))
        .rounded(8)
        .border(1)
        .border_color(chosen ? kit::ACCENT : kit::HAIRLINE)
        .bg(chosen ? gui::with_alpha(kit::ACCENT, 0x24) : kit::PANEL)
        .text_size(px(12.5f))
        .cursor(gui::Cursor::PointingHand)
        .child(gui::text(std::move(label)));
    if (chosen) c.font_weight(500);
    // Hover styling goes on last, and the result is still a Div, so callers can add a click, a tip
    // or a lower opacity to it.
    return kit::hover_border_line(std::move(c));
}

// Returns nothing when no media clip is selected, when its asset is not in the project, or when
// the tool has no section in the switch. The caller has to handle that case; the result is not an
// empty panel.
std::optional<gui::AnyElement> render_tools_panel(Vexel& v, std::uint8_t tool, gui::Window& window) {
    const core::MediaClip* selected = selected_media_clip(v);
    if (selected == nullptr || !project_of(v).assets.contains(selected->asset_id)) return std::nullopt;
    // The sections read a copy: their clicks change the project, which this redraw must not see move.
    const core::MediaClip clip = *selected;
    Body body = gui::div();
    body.w_full().flex_row().flex_wrap().items_center().gap(rems(0.5f));
    switch (static_cast<Tool>(tool)) {
    case Tool::Speed: speed_section(body, v, clip); break;
    case Tool::Volume: volume_section(body, v, clip); break;
    case Tool::FitFill: fit_fill_section(body, v, clip); break;
    case Tool::Crop: crop_section(body, v, window, clip); break;
    case Tool::Zoom: zoom_section(body, v, clip); break;
    case Tool::Mask: mask_section(body, v); break;
    // Beats, like Mask and Bubble, is not passed the clip, yet it stands behind the same guard
    // above and so shows nothing until a media clip is selected.
    case Tool::Beats: beats_section(body, v); break;
    case Tool::Cursor: cursor_section(body, v, clip); break;
    case Tool::Bubble: bubble_section(body, v); break;
    case Tool::Rewind: rewind_section(body, v, clip); break;
    case Tool::Filters: filters_section(body, v, clip); break;
    case Tool::Transition: transition_section(body, v, clip); break;
    case Tool::Cinematic: cinematic_section(body, v, clip); break;
    case Tool::Effects: effects_section(body, v, clip); break;
    case Tool::Animate: animate_section(body, v, clip); break;
    // The other tools' choices are not part of this editor yet.
    default: return std::nullopt;
    }
    gui::Div panel = qa_probe(gui::div().id(std::string("tool-panel")), "tool-panel");
    // Its "More…" choices fold on Escape; the selection stays for the next one.
    if (inspector_of(v).show_all_filters)
        panel.with(escape_closes(v, [](Vexel& x) {
            // The handler is attached just while the flag is up, so a folded panel adds none. It
            // also resets the hovered transition, which would otherwise stay set.
            inspector_of(x).show_all_filters = false;
            previews_of(x).hovered_transition = {};
        }));
    return gui::AnyElement(std::move(panel).w_full().flex_none().child(qa_probe(std::move(body), "edit-body")));
}

}  // namespace app
