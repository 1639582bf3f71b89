// The Colour, Speed and Sound tabs.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/ui/inspector/graphs.hpp"
#include "app/ui/inspector/parts.hpp"
#include "app/ui/kit/tips.hpp"
#include "app/ui/tools_panel.hpp"
#include "app/vexel/clips/clip_settings.hpp"
#include "app/vexel/inspector/inspector.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/templates/addon_actions.hpp"
#include "app/vexel/voice/loudness.hpp"
#include "app/vexel/voice/noise.hpp"
#include "app/vexel/voice/voice_state.hpp"
#include "core/forms/clip_extras.hpp"
#include "core/forms/look.hpp"
#include "core/ops/queries.hpp"
#include "media/compose/clip_look.hpp"
#include "media/export/job_builder.hpp"
#include "media/kernels/looks.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/services.hpp"

namespace app {

// Exact, case-sensitive match against the short list shown before "More…" is pressed. An id listed
// here that has no preset adds no chip, since the chips are made from the presets and this only
// filters them.
bool featured_look(std::string_view id) {
    static constexpr std::string_view featured[] = {"cinematic", "warm",     "cool",   "vintage", "bw",    "vibrant",
                                                    "fade",      "dramatic", "sunset", "moody",   "bright"};
    return std::ranges::find(featured, id) != std::end(featured);
}

}  // namespace app

namespace app::inspector_ui {

using gui::px;

namespace {

// Builds the look chips and the colour sliders from the clip as it is now. Clicks do not touch
// this clip: they call edits on the view, and the section shows the result when it is built again.
Section colour_section(Vexel& v, gui::Window& window, const core::MediaClip& clip) {
    const gui::WeakEntity<Vexel> view = services_of(v).self;
    // Slider rows and read_clip_look take the general clip type, so the media clip is wrapped once
    // and shared by the calls below.
    const core::Clip c(clip);
    const core::ClipLook look = media::read_clip_look(c);
    Section s = look_section(look_field(look_key::look));
    std::vector<gui::AnyElement> save;
    save.emplace_back(kit::with_tip(inspector_chip("insp-look-save", "Save this look", false)
                                        .on_click(on_view_click(view, [](Vexel& x) { (void)save_look_as_addon(x); })),
                                    kit::tip_text(addon_texts::save_look_tip)));
    s.children.push_back(chip_row(std::move(save)));
    std::vector<gui::AnyElement> chips;
    chips.emplace_back(
        inspector_chip("insp-filter-none", "None", !look.filter).on_click(on_view_click(view, [](Vexel& x) {
            edit_with_undo_clear_filter(x);
        })));
    const bool all = inspector_of(v).show_all_filters;
    for (const media::LookPreset& preset : media::look_presets()) {
        const bool chosen = look.filter == preset.id;
        // A preset is skipped only when the list is short, it is not featured and it is not the
        // clip's own filter. The last condition keeps the current choice visible, so a clip with
        // an unfeatured filter still shows one lit chip.
        if (!all && !featured_look(preset.id) && !chosen) continue;
        // The preset id is copied into the handler, which therefore does not depend on the loop
        // variable.
        chips.emplace_back(
            inspector_chip("insp-filter-" + preset.id, preset.label, chosen)
                .on_click(on_view_click(view, [id = preset.id](Vexel& x) { edit_with_undo_look_filter(x, id); })));
    }
    // Flips a flag of the inspector's state rather than the project, so it goes through none of
    // the undo edits the other chips use. The label names what a press will do: "Fewer" while all
    // are shown.
    chips.emplace_back(kit::hover_bright_text(
        gui::div()
            .id("insp-filter-more")
            .p_y(px(6))
            .text_size(px(12))
            .text_color(kit::MUTED)
            .cursor(gui::Cursor::PointingHand)
            .on_click(on_view_click(
                view, [](Vexel& x) { inspector_of(x).show_all_filters = !inspector_of(x).show_all_filters; }))
            .child(gui::text(all ? "Fewer" : "More…"))));
    s.children.push_back(chip_row(std::move(chips)));
    for (SliderKind k :
         {SliderKind::Exposure, SliderKind::Contrast, SliderKind::Highlights, SliderKind::Shadows,
          SliderKind::Saturation, SliderKind::Temperature, SliderKind::Tint, SliderKind::Fade, SliderKind::Vignette})
        s.children.push_back(slider_row(v, window, k, c));
    // Below the other sliders: a row that comes and goes with the filter must not move the slider the
    // pointer rests on.
    if (look.filter) s.children.push_back(slider_row(v, window, SliderKind::FilterStrength, c));
    std::vector<gui::AnyElement> reset;
    reset.emplace_back(
        inspector_chip("insp-colour-reset", "Reset colour", false).on_click(on_view_click(view, [](Vexel& x) {
            edit_with_undo_reset_look(x);
        })));
    s.children.push_back(chip_row(std::move(reset)));
    return s;
}

Section film_section(Vexel& v, gui::Window& window, const core::MediaClip& clip) {
    const gui::WeakEntity<Vexel> view = services_of(v).self;
    const core::Clip c(clip);
    constexpr const LookField& cinematic = look_field(look_key::cinematic);
    Section s = look_section(cinematic);
    std::vector<gui::AnyElement> on;
    // The lit state is read from the clip's extra data under the same field key that gives the
    // section its heading, so the two cannot drift apart.
    on.emplace_back(
        kit::with_tip(inspector_chip("insp-cinematic", "Cinematic mode", core::json_flag_on(clip.extra, cinematic.key))
                          .on_click(on_view_click(view, [](Vexel& x) { edit_with_undo_cinematic(x); })),
                      kit::tip_text("One click: the background behind the person goes softly out of focus, "
                                    "with a film grade, glow and grain.")));
    s.children.push_back(chip_row(std::move(on)));
    static constexpr std::pair<core::FilmLookPreset, std::string_view> stocks[] = {
        {core::FilmLookPreset::WarmPrint, "Warm Print"},
        {core::FilmLookPreset::SoftFilm, "Soft Film"},
        {core::FilmLookPreset::TealOrange, "Teal & Orange"},
        {core::FilmLookPreset::ClassicBw, "Classic B&W"}};
    // The current stock is asked of the view, not of the clip passed in. With no stock set the
    // optional is empty and equals none of the presets, so no chip is lit.
    const std::optional<core::FilmLookPreset> current = primary_film_look(v);
    std::vector<gui::AnyElement> chips;
    for (const auto& [preset, label] : stocks) {
        const bool chosen = current == preset;
        chips.emplace_back(inspector_chip("insp-cinematic-look-" + std::string(core::film_look_name(preset)),
                                          std::string(label), chosen)
                               .on_click(on_view_click(view, [preset, chosen](Vexel& x) {
                                   // A press on the lit chip clears the stock and a press on
                                   // another one replaces it. With Soft Film lit, pressing Soft
                                   // Film sends an empty optional, while pressing Warm Print sends
                                   // WarmPrint.
                                   edit_with_undo_film_look(x, chosen ? std::nullopt : std::optional(preset));
                               })));
    }
    s.children.push_back(chip_row(std::move(chips)));
    s.children.push_back(slider_row(v, window, SliderKind::Grain, c));
    s.children.push_back(slider_row(v, window, SliderKind::Glow, c));
    return s;
}

// The key chips are there from the start. Strength and softness have nothing to act on until the
// clip has a chroma key, so their sliders come and go with it.
Section green_screen_section(Vexel& v, gui::Window& window, const core::MediaClip& clip) {
    const core::Clip c(clip);
    Section s = look_section(look_field(look_key::chroma_key));
    s.children.push_back(key_chip_row(v));
    if (core::clip_chroma_key(c)) {
        s.children.push_back(slider_row(v, window, SliderKind::KeyStrength, c));
        s.children.push_back(slider_row(v, window, SliderKind::KeySoft, c));
    }
    return s;
}

// Makes the changing part of a speed chip's id. %g drops trailing zeros, so 0.25 gives "0.25" and
// 1.0 gives "1", which makes the id insp-speed-1 for the chip labelled "Normal".
std::string speed_suffix(double x) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", x);
    return buf;
}

}  // namespace

// Appends to out without clearing it, and the order of these calls is the order on screen. The
// tool sections receive the list itself because they add their own entries.
void build_colour_tab(Vexel& v, gui::Window& window, const core::MediaClip& clip, Sections& out) {
    out.push_back(colour_section(v, window, clip));
    out.push_back(film_section(v, window, clip));
    out.push_back(green_screen_section(v, window, clip));
    add_colour_tool_sections(v, window, clip, out);
}

void build_speed_tab(Vexel& v, gui::Window& window, const core::MediaClip& clip, Sections& out) {
    const gui::WeakEntity<Vexel> view = services_of(v).self;
    static constexpr std::pair<double, std::string_view> presets[] = {{0.25, "0.25×"}, {0.5, "0.5×"},   {0.75, "0.75×"},
                                                                      {1.0, "Normal"}, {1.25, "1.25×"}, {1.5, "1.5×"},
                                                                      {2.0, "2×"},     {3.0, "3×"}};
    Section s{"Speed", {}};
    std::vector<gui::AnyElement> chips;
    // Compared with a small tolerance because the stored speed is a double that may come from
    // arithmetic. A speed of 1.0000001 still lights "Normal", while 1.1 lights no chip and shows
    // only on the slider below.
    for (const auto& [value, label] : presets) {
        chips.emplace_back(inspector_chip("insp-speed-" + speed_suffix(value), std::string(label),
                                          std::abs(clip.speed - value) < 0.000001)
                               .on_click(on_view_click(view, [value](Vexel& x) { edit_with_undo_speed(x, value); })));
    }
    s.children.push_back(chip_row(std::move(chips)));
    s.children.push_back(slider_row(v, window, SliderKind::Speed, core::Clip(clip)));
    std::vector<gui::AnyElement> pitch;
    // The chip is the opposite of the stored flag: it is lit while "pitchShift" is off. A clip
    // without that flag therefore shows the pitch as kept.
    pitch.emplace_back(kit::with_tip(
        inspector_chip("insp-keep-pitch", "Keep the voice's pitch", !core::json_flag_on(clip.extra, "pitchShift"))
            .on_click(on_view_click(view, [](Vexel& x) { edit_with_undo_keep_pitch(x); })),
        kit::tip_text(
            "On: faster or slower sound keeps the same voice (for speeds from 0.5x to 2x). Off: it goes higher "
            "when faster and deeper when slower, like a tape.")));
    s.children.push_back(chip_row(std::move(pitch)));
    out.push_back(std::move(s));
    out.push_back(speed_ramp_section(v, clip));
}

// Works with two clips. Mute, the volume keyframe, ducking and the noise choice are read from
// sound, the clip that carries the audio. The slider rows get the clip passed in, because
// slider_row finds the owner of the setting by itself. Mixing them up would show the state of a
// silent picture clip.
void build_sound_tab(Vexel& v, gui::Window& window, const core::MediaClip& clip, Sections& out) {
    const gui::WeakEntity<Vexel> view = services_of(v).self;
    // This is a reference and not a copy, and it is read until the noise section is done, so the
    // clip behind it must stay in place during the build.
    const core::MediaClip& sound = sound_clip_of(project_of(v), clip);
    const core::Clip c(clip);
    Section s{"Sound", {}};
    std::vector<gui::AnyElement> mute;
    const bool muted = sound.audio_muted;
    // The handler asks for the opposite of the state that was drawn instead of flipping whatever
    // is stored. Two presses before a redraw therefore both ask for the same value.
    mute.emplace_back(inspector_chip("insp-mute", "Mute", muted).on_click(on_view_click(view, [muted](Vexel& x) {
        edit_with_undo_set_muted(x, !muted);
    })));
    s.children.push_back(chip_row(std::move(mute)));
    s.children.push_back(slider_row(v, window, SliderKind::Volume, c));
    s.children.push_back(render_volume_keyframe_button(v, sound));
    std::vector<gui::AnyElement> duck;
    duck.emplace_back(
        kit::with_tip(inspector_chip("insp-duck", "Lower under voices", core::json_flag_on(sound.extra, "duck"))
                          .on_click(on_view_click(view, [](Vexel& x) { edit_with_undo_duck(x); })),
                      kit::tip_text("The music goes quieter while someone is talking, and comes back after. "
                                    "Works while you play and in the exported video.")));
    s.children.push_back(chip_row(std::move(duck)));
    s.children.push_back(slider_row(v, window, SliderKind::FadeIn, c));
    s.children.push_back(slider_row(v, window, SliderKind::FadeOut, c));
    std::vector<gui::AnyElement> level;
    // A running measurement changes only the label. The chip never lights and its handler stays
    // attached, so even_out_loudness is also called for presses made during a run.
    level.emplace_back(kit::with_tip(
        inspector_chip("insp-volume-level", voice_of(v).loudness_running ? "Measuring\u2026" : "Even out loudness",
                       false)
            .on_click(on_view_click(view, [](Vexel& x) { even_out_loudness(x); })),
        kit::tip_text(
            "Set the sound to \u221214 LUFS, the loudness YouTube, TikTok and Instagram play at. Select several "
            "clips to make them all equally loud.")));
    s.children.push_back(chip_row(std::move(level)));
    out.push_back(std::move(s));

    Section noise{"Background noise", {}};
    std::vector<gui::AnyElement> choice;
    // noise_chips needs the general clip type, so the sound clip is looked up again by id. If it
    // is not found, the row simply has no chips.
    if (const auto whole = project_of(v).clips.find(sound.id); whole != project_of(v).clips.end()) {
        for (const NoiseChip& n : noise_chips(v, whole->second)) {
            // A chip without an amount is the one that turns the reduction off, so it sends on =
            // false. A chip with an amount sends true, unless it is already chosen: then the press
            // turns the reduction off. The amount falls back to 0 only so that a plain float can
            // be captured.
            const bool on = n.amount.has_value() && !n.chosen;
            const float amount = n.amount.value_or(0.0f);
            choice.emplace_back(
                inspector_chip(n.id, n.label, n.chosen).on_click(on_view_click(view, [on, amount](Vexel& x) {
                    set_noise_reduction(x, on, amount, false);
                })));
        }
    }
    noise.children.push_back(chip_row(std::move(choice)));
    // The plain filter: a stored amount that is not the voice clean-up's.
    const core::JsonValue* denoise = sound.extra.find("denoise");
    // The checks must keep this order, since as_object is reached only once denoise is present and
    // known to be an object. In every other case amount stays null.
    const core::JsonValue* amount =
        denoise != nullptr && denoise->is_object() ? denoise->as_object().find("amount") : nullptr;
    const bool clean_up = media::voice_clean_amount(sound).has_value();
    // Lit only for a numeric amount that the voice clean-up does not claim, so this chip and the
    // clean-up strength slider below never show together.
    const bool classic = amount != nullptr && amount->is_number() && !clean_up;
    std::vector<gui::AnyElement> plain;
    // The last argument is true here and false for the voice chips above, which is how
    // set_noise_reduction tells the two apart. The 0.5 is passed along even when the press turns
    // the filter off.
    plain.emplace_back(
        inspector_chip("noise-classic", "Steady hum & hiss only", classic)
            .text_size(px(12))
            .on_click(on_view_click(view, [classic](Vexel& x) { set_noise_reduction(x, !classic, 0.5f, true); })));
    noise.children.push_back(chip_row(std::move(plain)));
    if (clean_up) noise.children.push_back(slider_row(v, window, SliderKind::NoiseStrength, c));
    out.push_back(std::move(noise));
    // The panel may come back empty. Checking first avoids a "Beats" heading with nothing under
    // it.
    if (auto beats = render_tools_panel(v, static_cast<std::uint8_t>(Tool::Beats), window)) {
        Section b{"Beats", {}};
        b.children.push_back(std::move(*beats));
        out.push_back(std::move(b));
    }
}

}  // namespace app::inspector_ui
