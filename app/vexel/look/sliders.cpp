// Slider values and fades on the selected clips, and keeping a filling or fitted picture so after a
// turn or a crop.
#include <algorithm>
#include <array>
#include <cmath>

#include "app/vexel/edit/undo.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/look/appearance_detail.hpp"
#include "core/forms/clip_extras.hpp"
#include "core/forms/layer_steps.hpp"
#include "core/look_keys.hpp"
#include "core/motion/keyframes.hpp"
#include "media/compose/clip_look.hpp"
#include "app/vexel/view/frame_state.hpp"

namespace app {

// An empty active tool is given as no_tool, so callers compare plain numbers.
std::uint8_t open_tool_number(const Vexel& v) { return frame_of(v).active_tool.value_or(no_tool); }
const core::MediaClip* selected_media_clip(const Vexel& v) { return appearance_detail::primary_media(v); }

namespace sliders_detail {

using namespace appearance_detail;

// Indexed by the number of the SliderKind, so the order here has to match the enum. Too many
// entries won't compile, but too few leave empty ids at the end without an error.
constexpr std::array<std::string_view, static_cast<std::size_t>(SliderKind::Count)> slider_ids{
    "slider-x",
    "slider-y",
    "slider-zoom",
    "slider-opacity",
    "slider-volume",
    "slider-fade-in",
    "slider-fade-out",
    "slider-text-y",
    "slider-rotation",
    "slider-crop-left",
    "slider-crop-right",
    "slider-crop-top",
    "slider-crop-bottom",
    "slider-speed",
    "slider-filter-strength",
    "slider-exposure",
    "slider-contrast",
    "slider-highlights",
    "slider-shadows",
    "slider-saturation",
    "slider-temperature",
    "slider-tint",
    "slider-fade",
    "slider-vignette",
    "slider-key-strength",
    "slider-key-soft",
    "slider-mask-x",
    "slider-mask-y",
    "slider-mask-w",
    "slider-mask-h",
    "slider-mask-soft",
    "slider-mask-amount",
    "slider-grade-shadows",
    "slider-grade-mids",
    "slider-grade-highlights",
    "slider-grain",
    "slider-glow",
    "slider-effect-strength",
    "slider-noise-strength"};

// Limits the angle to half a turn either way, then snaps to a close quarter turn or else to a
// whole degree: 88 gives 90, -178.5 gives -180 and 47.6 gives 48.
double turned_rotation(double value) {
    const double v = std::clamp(value, -180.0, 180.0);
    const double quarter = std::round(v / 90.0) * 90.0;
    // The pull towards a quarter turn reaches less than 3 degrees: 93 stays 93.
    return std::abs(v - quarter) < 3.0 ? quarter : std::round(v);
}

// `lo` is -1 for sliders that go both ways and 0 for those that only add. Values close to the
// middle become exactly zero, so 0.02 is stored as 0 while 0.04 stays.
float look_slider(double value, double lo) {
    const double v = std::clamp(value, lo, 1.0);
    return std::abs(v) < 0.03 ? 0.0f : static_cast<float>(v);
}

// Reads the whole look, changes one field and writes it all back. A kind that isn't part of the
// look returns before the write, leaving the clip untouched; set_slider_value relies on this by
// sending its leftover kinds here.
void set_look_slider(core::Clip& c, SliderKind kind, double value) {
    core::ClipLook look = media::read_clip_look(c);
    core::Look& a = look.adjust;
    switch (kind) {
    case SliderKind::FilterStrength: look.strength = static_cast<float>(std::clamp(value, 0.0, 1.0)); break;
    case SliderKind::Exposure: a.exposure = look_slider(value, -1.0); break;
    case SliderKind::Contrast: a.contrast = look_slider(value, -1.0); break;
    case SliderKind::Highlights: a.highlights = look_slider(value, -1.0); break;
    case SliderKind::Shadows: a.shadows = look_slider(value, -1.0); break;
    case SliderKind::Saturation: a.saturation = look_slider(value, -1.0); break;
    case SliderKind::Temperature: a.temperature = look_slider(value, -1.0); break;
    case SliderKind::Tint: a.tint = look_slider(value, -1.0); break;
    case SliderKind::Fade: a.fade = look_slider(value, 0.0); break;
    case SliderKind::Vignette: a.vignette = look_slider(value, 0.0); break;
    default: return;
    }
    media::write_clip_look(c, look);
}

// `t` is seconds from the clip's start and matters only for a keyed centre. Every mask kind ends
// in store_masks; other kinds leave before it.
void set_mask_slider(core::MediaClip& m, SliderKind kind, double value, double t) {
    core::Mask mask;  // a clip without a readable mask starts from the default one
    if (const core::JsonValue* stored = m.extra.find(core::look_key::mask)) {
        if (auto read = core::Mask::from_value(*stored)) mask = *read;
    }
    const auto f = [](double x, double lo, double hi) { return static_cast<float>(std::clamp(x, lo, hi)); };
    switch (kind) {
    case SliderKind::MaskX:
    case SliderKind::MaskY: {
        const char* lane = kind == SliderKind::MaskX ? "maskX" : "maskY";
        const double x = std::clamp(value, 0.0, 1.0);
        // A keyed centre takes the key; the mask itself is stored all the same, so a clip without
        // one gets the default mask its keys move.
        if (core::has_keyframes(m, lane)) core::set_keyframe(m, lane, t, x);
        else (kind == SliderKind::MaskX ? mask.x : mask.y) = static_cast<float>(x);
        break;
    }
    // The lower bound keeps the mask from shrinking to nothing: width and height never go below
    // 0.02.
    case SliderKind::MaskW: mask.w = f(value, 0.02, 1.0); break;
    case SliderKind::MaskH: mask.h = f(value, 0.02, 1.0); break;
    case SliderKind::MaskSoft: mask.feather = f(value, 0.0, 1.0); break;
    case SliderKind::MaskAmount: mask.amount = f(value, 0.0, 1.0); break;
    default: return;
    }
    store_masks(m, mask);
}

void set_grade_slider(core::Clip& c, SliderKind kind, double value) {
    // A clip without a grade starts from the zero grade, so moving one slider leaves the other
    // parts neutral.
    core::Grade g = media::read_clip_grade(c).value_or(media::zero_grade());
    const float level = static_cast<float>(std::clamp(value, -1.0, 1.0));
    const float unit = static_cast<float>(std::clamp(value, 0.0, 1.0));
    switch (kind) {
    case SliderKind::GradeShadows: g.shadows.level = level; break;
    case SliderKind::GradeMids: g.mids.level = level; break;
    case SliderKind::GradeHighlights: g.highlights.level = level; break;
    case SliderKind::Grain: g.grain = unit; break;
    case SliderKind::Glow: g.glow = unit; break;
    default: return;
    }
    media::set_clip_grade(c, g);
}

}  // namespace sliders_detail

using namespace sliders_detail;

std::string_view slider_id(SliderKind kind) {
    const auto i = static_cast<std::size_t>(kind);
    // Count, or a number past it, gives an empty id instead of reading beyond the array.
    return i < slider_ids.size() ? slider_ids[i] : std::string_view{};
}

// `s`, `fill` and `fit` describe the clip before the turn, while `clip` is already turned. The old
// numbers tell whether the picture filled the frame or was fitted into it; the new scale is then
// worked out from the turned clip. Any other scale was chosen by hand and is kept.
void refit_scale_after_turn(const core::Project& p, core::MediaClip& clip, double s, double fill, double fit) {
    const bool blur_fill = core::json_flag_on(clip.extra, core::look_key::blur_fill);
    const bool fills = core::json_flag_on(clip.extra, core::look_key::fills_frame);
    double next = s;
    // A scale within 0.1 % of filling counts as filling. When `fill` is about 1 the scale alone
    // can't tell a filling picture from one at plain size, so the fills-frame flag has to say so.
    // A clip with blur fill is never taken as filling here.
    if (s >= 0.999 * fill && !blur_fill && (fill > 1.001 || fills)) next = core::fill_frame_scale(p, clip);
    else if (std::abs(s - fit) < 0.001) next = core::quarter_turn_fit_scale(p, clip);
    else return;
    if (next == clip.transform.scale) return;
    // Keys are scaled by the same ratio so that a zoom keeps its shape: going from 1 to 1.78, keys
    // of 1 and 1.2 become 1.78 and 2.136. The floor avoids dividing by a zero scale.
    const double factor = next / std::max(s, 1e-6);
    clip.transform.scale = next;
    if (clip.keyframes) {
        if (auto lane = clip.keyframes->find("scale"); lane != clip.keyframes->end())
            for (core::Keyframe& k : lane->second) k.v *= factor;
    }
    // The scale kept under motionRest needs the same factor, or it would disagree with the clip's
    // new scale. A missing or non-numeric one is left alone.
    if (core::JsonValue* rest = clip.extra.find("motionRest"); rest != nullptr && rest->is_object()) {
        if (const core::JsonValue* sc = rest->as_object().find("scale"); sc != nullptr && sc->is_number())
            rest->as_object().insert("scale", core::JsonValue(sc->as_double() * factor));
    }
}

// Changes one clip in place, with no undo entry and no refit; edit_with_undo_slider_value adds
// those. `t` is seconds from the clip's start.
void set_slider_value(SliderKind kind, core::Clip& clip, double value, double t) {
    // std::clamp passes NaN through, so it has to be stopped before the limits below.
    if (!std::isfinite(value)) return;
    if (kind == SliderKind::TextY) {
        const double y = std::clamp(value, 0.05, 0.95);
        if (auto* tc = clip.get_if<core::TextClip>()) tc->transform.y = y;
        else if (auto* cc = clip.get_if<core::CaptionClip>()) cc->transform.y = y;
        return;
    }
    auto* m = clip.get_if<core::MediaClip>();
    if (m == nullptr) return;
    switch (kind) {
    case SliderKind::X: core::set_property_at(*m, "x", t, std::clamp(value, 0.0, 1.0)); break;
    case SliderKind::Y: core::set_property_at(*m, "y", t, std::clamp(value, 0.0, 1.0)); break;
    case SliderKind::Opacity: core::set_property_at(*m, "opacity", t, std::clamp(value, 0.0, 1.0)); break;
    case SliderKind::Zoom: core::set_property_at(*m, "scale", t, std::clamp(value, 0.25, 4.0)); break;
    case SliderKind::Rotation: core::set_property_at(*m, "rotation", t, turned_rotation(value)); break;
    case SliderKind::Volume:
        // Moving the volume also lifts the mute, whatever level is set.
        core::set_volume_at(*m, t, std::clamp(value, 0.0, 2.0));
        m->audio_muted = false;
        break;
    case SliderKind::FadeIn:
    case SliderKind::FadeOut: {
        // Each fade gets at most half the clip, so the two can't overlap, and never over 3
        // seconds: a 4 second clip allows 2, a 10 second clip 3. The outer max keeps the clamp's
        // bounds in order if the duration is negative.
        const double top = std::max(0.0, std::min(3.0, m->duration * 0.5));
        (kind == SliderKind::FadeIn ? m->fade_in : m->fade_out) = std::clamp(value, 0.0, top);
        break;
    }
    // With each side held to 0.45, opposite crops together still leave a tenth of the picture.
    case SliderKind::CropLeft: m->crop.left = std::clamp(value, 0.0, 0.45); break;
    case SliderKind::CropRight: m->crop.right = std::clamp(value, 0.0, 0.45); break;
    case SliderKind::CropTop: m->crop.top = std::clamp(value, 0.0, 0.45); break;
    case SliderKind::CropBottom: m->crop.bottom = std::clamp(value, 0.0, 0.45); break;
    case SliderKind::KeyStrength:
    case SliderKind::KeySoft:
        // These sliders only tune a key the clip already has; without one nothing is created.
        if (auto key = core::clip_chroma_key(clip)) {
            const float x = static_cast<float>(std::clamp(value, 0.0, 1.0));
            (kind == SliderKind::KeyStrength ? key->strength : key->soft) = x;
            m->extra.insert(core::look_key::chroma_key, key->to_value());
        }
        break;
    case SliderKind::MaskX:
    case SliderKind::MaskY:
    case SliderKind::MaskW:
    case SliderKind::MaskH:
    case SliderKind::MaskSoft:
    case SliderKind::MaskAmount: set_mask_slider(*m, kind, value, t); break;
    case SliderKind::GradeShadows:
    case SliderKind::GradeMids:
    case SliderKind::GradeHighlights:
    case SliderKind::Grain:
    case SliderKind::Glow: set_grade_slider(clip, kind, value); break;
    case SliderKind::EffectStrength: {
        // An adjustment layer keeps its effect under another name than an ordinary clip, so the
        // same choice is made for reading and for writing. A clip without an effect is left as it
        // is.
        const bool layer = core::is_adjustment_layer(clip);
        auto effect = layer ? core::clip_range_effect(clip) : core::clip_effect(clip);
        if (!effect) break;
        effect->strength = static_cast<float>(std::clamp(value, 0.0, 1.0));
        core::JsonValue out = effect->to_value();
        if (out.is_object()) m->extra.insert(layer ? "rangeEffect" : core::look_key::effect, std::move(out));
        break;
    }
    case SliderKind::NoiseStrength: {
        // Only the built-in clean-up has a strength; its settings are written afresh, amount first.
        const core::JsonValue* d = m->extra.find("denoise");
        if (d == nullptr || !d->is_object()) break;
        const core::JsonValue* engine = d->as_object().find("engine");
        if (engine == nullptr || !engine->is_string() || engine->as_string() != "vexel") break;
        core::JsonObject fresh;
        fresh.insert("amount", core::JsonValue(std::clamp(value, 0.0, 0.99)));
        fresh.insert("engine", core::JsonValue("vexel"));
        m->extra.insert("denoise", core::JsonValue(std::move(fresh)));
        break;
    }
    // The field alone: keeping the clip's length in step is the caller's (set_clip_speed).
    case SliderKind::Speed: m->speed = std::clamp(value, 0.1, 4.0); break;
    default: set_look_slider(clip, kind, value); break;
    }
}

// `text` chooses the clips that take part: text and caption clips when true, media clips when
// false. In a mixed selection the others are passed over.
void edit_with_undo_slider_value(Vexel& v, bool text, double playhead, SliderKind kind, double value) {
    if (!finite_all({playhead, value})) return;
    edit_targets_with_undo(v, [&](core::Project& p, const std::string& id) {
        core::Clip* c = clip_by_id(p, id);
        if (c == nullptr) return;
        const bool texty = c->is<core::TextClip>() || c->is<core::CaptionClip>();
        if (text ? !texty : !c->is<core::MediaClip>()) return;
        // Speed changes the clip's length too, so it goes through the speed command only.
        if (kind == SliderKind::Speed) return;
        // The playhead is on the project's timeline and keys count from the clip's start: playhead
        // 12 on a clip starting at 10 gives 2.
        const double t = playhead - c->start();
        std::optional<core::MediaClip> before;
        // This range test relies on the four crop kinds standing together in the enum, from
        // CropLeft to CropBottom.
        const bool crop = kind >= SliderKind::CropLeft && kind <= SliderKind::CropBottom;
        if (auto* m = c->get_if<core::MediaClip>()) {
            // With keys on the rotation the slider works on a moment of a moving turn, so the
            // scale of the whole clip isn't refitted.
            const bool turn = kind == SliderKind::Rotation && !core::has_keyframes(*m, "rotation");
            // The copy has to be taken before the value is set, since both refits compare with the
            // old picture; other sliders skip the cost.
            if (turn || crop) before = *m;
        }
        set_slider_value(kind, *c, value, t);
        if (before && crop) {
            core::refit_scale_after_crop(p, *c->get_if<core::MediaClip>(), *before);
        } else if (before) {
            // Both scales are measured on the copy, as the edited clip already has its new angle
            // and would give the wrong ones to compare with.
            const double fill = core::fill_frame_scale(p, *before);
            const double fit = core::quarter_turn_fit_scale(p, *before);
            refit_scale_after_turn(p, *c->get_if<core::MediaClip>(), before->transform.scale, fill, fit);
        }
        if (kind == SliderKind::TextY && c->is<core::CaptionClip>()) {
            // Captions move together, on every track.
            p.clips.edit_of_kind(core::ClipKind::Caption, [value](core::Clip& other) {
                other.get_if<core::CaptionClip>()->transform.y = value;
            });
        }
    });
}

void edit_with_undo_selected_fades(Vexel& v, double length, bool fade_in) {
    if (!std::isfinite(length)) return;
    edit_targets_with_undo(v, [&](core::Project& p, const std::string& id) {
        core::MediaClip* m = media_by_id(p, id);
        if (m == nullptr) return;
        const double d = m->duration * 0.5;
        // Half the clip is the ceiling, without the slider's 3 second limit: 5 seconds asked on a
        // 6 second clip gives 3, on a 20 second clip 5. A NaN half would fail the comparison and
        // be stored, so it is tested by itself and the asked length is used.
        const double len = (length < d || std::isnan(d)) ? length : d;
        if (fade_in) {
            m->fade_in = len;
        } else {
            m->fade_out = len;
            m->picture_fade_out = len;
        }
    });
}

}  // namespace app
