/*
 * Keeps a clip's colour settings in its extras: one value for the look, one for the grade. Both
 * writers remove their key when the value counts as empty or neutral, so a clip switched back to
 * nothing carries no leftover entry. The film-part functions sit on top: switching a part reads
 * both values, changes a few fields and writes both back, while the query reads the value that
 * decides the part. The clip holds all the state.
 */
#include "media/compose/clip_look.hpp"
#include "core/look_keys.hpp"

#include <utility>

namespace media {
namespace clip_look_detail {

constexpr core::Wheel kCinematicShadows{0.22f, -0.18f, -0.05f};
constexpr core::Wheel kCinematicHighlights{-0.2f, 0.12f, 0.0f};

}  // namespace clip_look_detail

core::ClipLook read_clip_look(const core::Clip& clip) {
    core::ClipLook fallback;
    fallback.strength = 1.0f;
    const core::JsonValue* v = clip.extra().find(core::look_key::look);
    // Another kind of value, such as a number or a string, is treated like a missing key.
    if (!v || !(v->is_object() || v->is_array())) return fallback;
    auto look = core::ClipLook::from_value(*v);
    return look ? std::move(*look) : fallback;
}

bool clip_look_is_empty(const core::ClipLook& look) {
    const core::Look& a = look.adjust;
    const float sliders[] = {a.exposure,    a.brightness, a.contrast, a.highlights, a.shadows, a.saturation,
                             a.temperature, a.tint,       a.fade,     a.vignette,   a.bars,    a.split};
    // The test is for exactly 0, so a tiny slider value, a negative one or a NaN makes the look
    // non-empty and keeps it stored.
    for (float s : sliders)
        if (s != 0.0f) return false;
    return !look.filter && !a.film_look && a.bars_y_offset == 0.0f && !a.log_profile;
}

void write_clip_look(core::Clip& clip, const core::ClipLook& look) {
    if (clip_look_is_empty(look)) {
        clip.extra().remove(core::look_key::look);
        return;
    }
    clip.extra().insert(core::look_key::look, look.to_value());
}

std::optional<core::Grade> read_clip_grade(const core::Clip& clip) {
    const core::JsonValue* v = clip.extra().find(core::look_key::grade);
    if (!v) return std::nullopt;
    auto grade = core::Grade::from_value(*v);
    if (!grade) return std::nullopt;
    return *grade;
}

core::Grade zero_grade() {
    core::Grade g;
    g.grain_size = 0.0f;
    g.halation_threshold = 0.0f;
    return g;
}

void set_clip_grade(core::Clip& clip, const core::Grade& grade) {
    if (grade.is_neutral()) {
        clip.extra().remove(core::look_key::grade);
        return;
    }
    clip.extra().insert(core::look_key::grade, grade.to_value());
}

// An unreadable look or grade is read as its starting value and then written back, so switching
// any part replaces or removes it, even when that part uses only the other value.
void set_film_part(core::Clip& clip, FilmPart part, bool on) {
    using namespace clip_look_detail;
    core::ClipLook look = read_clip_look(clip);
    core::Grade grade = read_clip_grade(clip).value_or(zero_grade());
    switch (part) {
    case FilmPart::Cinematic:
        if (on) {
            look.filter = "cinematic";
            look.strength = 0.7f;
            grade.shadows = kCinematicShadows;
            grade.highlights = kCinematicHighlights;
        } else {
            // Another filter, and the strength chosen for it, stay as they are when the cinematic
            // part is switched off.
            if (look.filter && *look.filter == "cinematic") {
                look.filter.reset();
                look.strength = 1.0f;
            }
            // A wheel is cleared only while it still equals the preset; one adjusted afterwards is
            // kept. Switching on, in contrast, overwrites both wheels.
            if (grade.shadows == kCinematicShadows) grade.shadows = {};
            if (grade.highlights == kCinematicHighlights) grade.highlights = {};
        }
        break;
    case FilmPart::Glow: grade.glow = on ? 0.25f : 0.0f; break;
    case FilmPart::Grain:
        if (on) {
            grade.grain = 0.28f;
            // A gauge other than Classic is kept, and switching grain off leaves the gauge alone.
            if (grade.grain_gauge == core::GrainGauge::Classic) grade.grain_gauge = core::GrainGauge::Gauge35mm;
        } else {
            grade.grain = 0.0f;
        }
        break;
    case FilmPart::Bars: look.adjust.bars = on ? 1.0f : 0.0f; break;
    }
    write_clip_look(clip, look);
    set_clip_grade(clip, grade);
}

bool film_part_on(const core::Clip& clip, FilmPart part) {
    switch (part) {
    case FilmPart::Cinematic: {
        const core::ClipLook look = read_clip_look(clip);
        // The two wheels are not consulted, so changing them does not switch the part off.
        return look.filter && *look.filter == "cinematic";
    }
    case FilmPart::Glow: {
        const auto grade = read_clip_grade(clip);
        return grade && grade->glow > 0.001f;
    }
    case FilmPart::Grain: {
        const auto grade = read_clip_grade(clip);
        return grade && grade->grain > 0.001f;
    }
    case FilmPart::Bars: return read_clip_look(clip).adjust.bars > 0.0f;
    }
    return false;
}

}  // namespace media
