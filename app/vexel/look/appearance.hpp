#pragma once
// The editor's clip appearance commands, each one edit through edit_with_undo (one undo entry at most):
// text styles, clip effects, looks and film looks, grades and curves, slider values and fades, masks,
// the cinematic look, green screen and framing, cursor effects and the camera bubble. Numbers from
// sliders and chips that are not finite are refused before anything changes.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/shell/addons.hpp"
#include "app/vexel/look/tool_numbers.hpp"
#include "core/bubble.hpp"
#include "core/project.hpp"
#include "core/cursor.hpp"
#include "core/forms/clip_effect.hpp"
#include "core/forms/grade.hpp"
#include "core/forms/look.hpp"
#include "core/forms/mask.hpp"
#include "core/forms/text_style.hpp"
#include "core/forms/transition.hpp"

namespace app {

struct Vexel;

// ----- text styles -----

using StylePatch = std::function<void(core::TextStyle&)>;

// The edit targets that are text clips whose merged style has a graphic.
[[nodiscard]] std::vector<std::string> selected_graphics(const Vexel& v);
// A caption as primary restyles every caption; a title restyles itself; a graphic among two or more
// selected graphics restyles those graphics only. Locked tracks are not looked at.
void restyle_text(Vexel& v, const StylePatch& patch);
void restyle_selected_graphics(Vexel& v, const StylePatch& patch);
// The titles among `ids` (captions and other clips left alone), as one edit.
void restyle_titles(Vexel& v, std::span<const std::string> ids, const StylePatch& patch);
// The size a title or caption shows: its own style keys over its kind's base style; none for other kinds.
[[nodiscard]] std::optional<float> shown_text_size(const core::Clip& clip);

// The font after `font` in the font table; "inter" after a font the table lacks.
[[nodiscard]] std::string next_font_id(std::string_view font);
// The assistant's style words: "box", "shadow", "no-shadow", "outline", "no-outline", "uppercase",
// "normal-case"; any other word takes the box away.
void apply_style_word(core::TextStyle& style, std::string_view word);

void edit_with_undo_text_accent(Vexel& v, core::Accent accent);
void edit_with_undo_text_motion(Vexel& v, core::Loop motion);
void edit_with_undo_text_animation(Vexel& v, bool in_side, core::Anim anim);
void edit_with_undo_text_animation_in(Vexel& v, core::Anim anim);
void edit_with_undo_text_animation_out(Vexel& v, core::Anim anim);
void edit_with_undo_text_smaller(Vexel& v);
void edit_with_undo_text_bigger(Vexel& v);
void edit_with_undo_text_colour(Vexel& v, std::string_view colour);
void edit_with_undo_text_slot_colour(Vexel& v, std::string_view slot, std::string_view colour);
void edit_with_undo_text_toggle_box(Vexel& v);
void edit_with_undo_text_toggle_outline(Vexel& v);
void edit_with_undo_text_toggle_shadow(Vexel& v);
void edit_with_undo_text_toggle_caps(Vexel& v);
void edit_with_undo_text_set_font(Vexel& v, std::string_view font_id);
void edit_with_undo_text_style_word(Vexel& v, std::string_view word);
void edit_with_undo_text_font(Vexel& v);
void edit_with_undo_graphic_text_bigger(Vexel& v);

// ----- clip effects -----

// The parameters the effect chips set.
enum class EffectParam : std::uint8_t { Speed, Amount, Size, Mix, Ease };

// Changes the primary adjustment layer's range effect, or else the effect of every picture clip among
// the edit targets on unlocked tracks. Never adds or removes an effect.
void edit_effect(Vexel& v, const std::function<void(core::ClipEffect&)>& change);
void edit_with_undo_effect_param(Vexel& v, EffectParam param, float value);
void edit_with_undo_effect_speed(Vexel& v, float value);
void edit_with_undo_effect_angle(Vexel& v, float degrees);
void edit_with_undo_effect_clear_angle(Vexel& v);
void edit_with_undo_effect_centre(Vexel& v, float x, float y);
void edit_with_undo_effect_clear_centre(Vexel& v);
void edit_with_undo_effect_colour(Vexel& v, std::uint8_t r, std::uint8_t g, std::uint8_t b);
void edit_with_undo_effect_clear_colour(Vexel& v);
void edit_with_undo_effect_reroll(Vexel& v);
void edit_with_undo_effect_reset(Vexel& v);

// ----- looks -----

inline constexpr std::string_view pick_filter_first_text = "Pick a filter first, then choose how strong it is.";

void edit_with_undo_look_filter(Vexel& v, std::string_view filter);
void edit_with_undo_clear_filter(Vexel& v);
void edit_with_undo_look_strength(Vexel& v, float strength);
void edit_with_undo_reset_look(Vexel& v);
void edit_with_undo_vintage_look(Vexel& v);
// The look tool's strength buttons: the status line asks for a filter when the primary clip has none.
void look_strength_button(Vexel& v, float strength);

void edit_with_undo_film_look(Vexel& v, std::optional<core::FilmLookPreset> preset);
void edit_with_undo_log_profile(Vexel& v, std::optional<core::LogProfile> profile);
void edit_with_undo_film_strength(Vexel& v, float strength);
void edit_with_undo_bars_ratio(Vexel& v, core::FilmBarRatio ratio);
void edit_with_undo_bars_position(Vexel& v, float offset);
// Reads the primary clip's file for a flat camera profile and applies the one it names.
std::optional<core::LogProfile> detect_log_profile(Vexel& v);
[[nodiscard]] std::optional<core::FilmLookPreset> primary_film_look(const Vexel& v);

// Sets "cinematic" true when a background blur, the cinematic filter, glow, grain or bars is on;
// removes it otherwise.
void refresh_cinematic_flag(core::Clip& clip);

// ----- grade and curves -----

void edit_with_undo_grain_gauge(Vexel& v, core::GrainGauge gauge);
void edit_with_undo_toggle_halation(Vexel& v);
// Puts the wheels, grain size, gauge and halation back to zero; grain and glow are kept.
void edit_with_undo_grade(Vexel& v);
void edit_with_undo_reset_curves(Vexel& v);
// Stores the curves on a media clip, or removes "curves" when they are the identity.
void set_clip_curves(core::Project& p, std::string_view clip_id, const core::Curves& curves);

enum class CurveChannel : std::uint8_t { Master, Red, Green, Blue };
// Pointer pressed on the curves graph at (input, output): grabs the point near it or adds one.
void start_curves_drag(Vexel& v, CurveChannel channel, float input, float output);
void move_curves_drag(Vexel& v, float input, float output);
// One undo entry for the whole drag when it changed the project.
void commit_curves_drag(Vexel& v);

// ----- sliders and fades -----

// Slider kinds by number, named after their slider ids ("slider-x" is 0 … "slider-noise-strength" 38).
enum class SliderKind : std::uint8_t {
    X,
    Y,
    Zoom,
    Opacity,
    Volume,
    FadeIn,
    FadeOut,
    TextY,
    Rotation,
    CropLeft,
    CropRight,
    CropTop,
    CropBottom,
    Speed,
    FilterStrength,
    Exposure,
    Contrast,
    Highlights,
    Shadows,
    Saturation,
    Temperature,
    Tint,
    Fade,
    Vignette,
    KeyStrength,
    KeySoft,
    MaskX,
    MaskY,
    MaskW,
    MaskH,
    MaskSoft,
    MaskAmount,
    GradeShadows,
    GradeMids,
    GradeHighlights,
    Grain,
    Glow,
    EffectStrength,
    NoiseStrength,
    Count
};
[[nodiscard]] std::string_view slider_id(SliderKind kind);
// Holds the value to the kind's range and sets it on the clip at the clip-local time.
void set_slider_value(SliderKind kind, core::Clip& clip, double value, double t);
// After a turn or crop: a clip that filled the frame (scale s, fill scale, fit scale from before) fills it
// again, one that sat at the fit scale fits again; scale keys and the motion rest scale follow.
void refit_scale_after_turn(const core::Project& p, core::MediaClip& clip, double s, double fill, double fit);
void edit_with_undo_slider_value(Vexel& v, bool text, double playhead, SliderKind kind, double value);
// The assistant's fade of the selected media clips, held to half of each: a fade in is the sound's; a
// fade out is the whole clip's, its picture's fade to black and its sound's.
void edit_with_undo_selected_fades(Vexel& v, double length, bool fade_in);

// ----- masks -----

[[nodiscard]] core::Mask background_blur_mask(float amount = 0.6f);
[[nodiscard]] core::Mask background_removal_mask();
[[nodiscard]] bool is_background_blur(const core::Mask& mask);
// A mask replaces "mask"; none removes "mask", "moreMasks" and the mask keyframe lanes.
void store_masks(core::MediaClip& clip, const std::optional<core::Mask>& mask);
// The mask keyframe lanes off the clip.
void drop_mask_lanes(core::MediaClip& clip);
void edit_with_undo_set_mask(Vexel& v, const std::optional<core::Mask>& mask);
void set_mask_shape(Vexel& v, core::MaskShape shape);
void set_mask_effect(Vexel& v, core::MaskEffect effect);
void toggle_mask_invert(Vexel& v);
void add_manual_face_blur(Vexel& v);

// ----- cinematic -----

inline constexpr std::string_view cinematic_kept_mask_text =
    "Cinematic kept the mask you made, so the background blur wasn't added. Remove your mask first if you want it.";
inline constexpr std::string_view blur_refused_mask_text =
    "This clip has a mask you made, so the background blur wasn't added. Remove your mask first if you want it.";

enum class CinematicPart : std::uint8_t { Colour = 0, Glow = 1, Grain = 2, Bars = 3 };
[[nodiscard]] bool cinematic_part_on(const core::Clip& clip, CinematicPart part);
void edit_with_undo_cinematic(Vexel& v);
void edit_with_undo_cinematic_part(Vexel& v, CinematicPart part);
void edit_with_undo_background_blur(Vexel& v, bool on, float strength);

// ----- green screen, framing, saved looks, switches -----

// The key goes on `clip_id` alone, or on every selected clip when it is one of them; locked clips and
// clips that are not pictures are skipped. None removes the key.
void edit_with_undo_chroma_key(Vexel& v, std::string_view clip_id, const std::optional<core::ChromaKey>& key);
void edit_with_undo_toggle_disabled(Vexel& v);
void edit_with_undo_set_framing(Vexel& v, std::span<const std::string> clip_ids, bool fill);
using SavedLook = AddonLook;
void edit_with_undo_apply_saved_look(Vexel& v, std::span<const SavedLook> looks, std::string_view name);
// The same with the looks of the add-ons folder.
void edit_with_undo_apply_saved_look(Vexel& v, std::string_view name);
void edit_with_undo_shutter_angle(Vexel& v, double angle);
void edit_with_undo_toggle_motion_blur(Vexel& v);

// ----- cursor effects -----

struct CursorTarget {
    std::string clip_id;
    core::CursorFx fx;
};
// The primary media clip with a recorded cursor track beside its file, and its cursor settings.
[[nodiscard]] std::optional<CursorTarget> selected_cursor_fx(const Vexel& v);
void edit_with_undo_toggle_cursor_smooth(Vexel& v);
void edit_with_undo_cursor_size(Vexel& v, core::CursorSize size);
void edit_with_undo_cursor_click(Vexel& v, core::ClickFx click);
void edit_with_undo_toggle_cursor_highlight(Vexel& v);
void edit_with_undo_toggle_cursor_hide_still(Vexel& v);
void edit_with_undo_toggle_cursor_effects(Vexel& v);

// ----- camera bubble -----

struct BubbleTarget {
    std::string clip_id;
    core::Bubble bubble;
};
[[nodiscard]] std::optional<BubbleTarget> selected_bubble(const Vexel& v);
void edit_with_undo_bubble_shape(Vexel& v, core::Bubble::Shape shape);
void edit_with_undo_bubble_size(Vexel& v, core::Bubble::Size size);
void edit_with_undo_bubble_corner(Vexel& v, core::Bubble::Corner corner);
void edit_with_undo_bubble_zoom(Vexel& v, double step);
void edit_with_undo_bubble_pan(Vexel& v, double dx, double dy);
void edit_with_undo_bubble_reset_framing(Vexel& v);

// ----- keyframes, motion presets, speed ramps -----

struct KeyframeTarget {
    std::string clip_id;
    double local_time = 0.0;  // the playhead in the clip, held to 0..duration
};
[[nodiscard]] std::optional<KeyframeTarget> playhead_in_selected_clip(const Vexel& v);
void edit_with_undo_toggle_transform_keyframe(Vexel& v);
void edit_with_undo_toggle_property_keyframe(Vexel& v, std::string_view property);
void edit_with_undo_toggle_volume_keyframe(Vexel& v);
void edit_with_undo_set_steady(Vexel& v, bool on);
void edit_with_undo_motion_in_preset(Vexel& v, std::uint8_t preset);
void edit_with_undo_motion_out_preset(Vexel& v, std::uint8_t preset);
// None: back to one even speed.
void edit_with_undo_speed_ramp(Vexel& v, const std::optional<std::vector<double>>& points);
// The preset's five speed points ("hero", "slow-fast", ...); none for an unknown id.
[[nodiscard]] std::optional<std::vector<double>> speed_ramp_preset(std::string_view id);

// ----- tool reset -----

// The open tool's number, or no_tool when none is open.
[[nodiscard]] std::uint8_t open_tool_number(const Vexel& v);
// The primary selected clip when it is a media clip (the clip the tools work on).
[[nodiscard]] const core::MediaClip* selected_media_clip(const Vexel& v);
// Takes the open tool's work off the selected clips.
void reset_tool(Vexel& v, Tool tool);
// Crops of the selected pictures back to none, the scale refitted.
void edit_with_undo_reset_crop(Vexel& v);
// The zoom tool's Remove zoom: focus zooms off the selected media clips, and a zoom-in or zoom-out motion.
void edit_with_undo_remove_zooms(Vexel& v);
// The effect on the selected pictures (not adjustment layers); none removes it.
void edit_with_undo_effect(Vexel& v, const std::optional<core::ClipEffect>& effect);
// Off: the selected clips back to scale 1 without "fillsFrame"; on: made to fill the frame.
void edit_with_undo_fill_frame(Vexel& v, bool fill);
// The selected media clips turned a quarter turn clockwise; a clip that filled or fitted the frame
// keeps doing so.
void edit_with_undo_quarter_turn(Vexel& v);
// The Transition tool's Reset: the selected clips lose their incoming transitions and their pictures'
// fade out at the end.
void edit_with_undo_remove_transitions(Vexel& v);
// The incoming transition of that kind and length on the selected media clips, or with `every_cut`
// on each clip of the primary clip's track that follows another without a gap; kind none removes
// it. The primary clip's direction and strength carry over to kinds that have them.
void edit_with_undo_transition_in(Vexel& v, core::TransitionKind kind, double duration, bool every_cut);
// Whether a kind of transition has a direction, and a strength.
[[nodiscard]] bool transition_keeps_direction(core::TransitionKind kind);
[[nodiscard]] bool transition_keeps_strength(core::TransitionKind kind);

// ----- infographics -----

inline constexpr std::string_view infographic_added_text =
    "Infographic added. Change its words and colours in the panel on the left; drag its ends on the timeline to "
    "change how long it shows.";
[[nodiscard]] std::string_view diagram_kind_label(std::uint8_t kind);
void edit_with_undo_add_infographic(Vexel& v, std::uint8_t kind);
void edit_with_undo_infographic_kind(Vexel& v, std::uint8_t kind);
void edit_with_undo_infographic_palette(Vexel& v, std::uint64_t palette);
void edit_with_undo_infographic_on_paper(Vexel& v);
void edit_with_undo_infographic_over_video(Vexel& v);
void edit_with_undo_infographic_texts(Vexel& v, std::span<const std::string> texts);

}  // namespace app
