/*
 * Reads typed values out of a clip's extras and edits its keyframe tracks. Most record readers go
 * through read_extra, which folds an absent key and a failed read into the same empty answer. The
 * keyframe functions work on an optional map from property name to track, where a missing map and
 * a missing track both mean no points. Further masks join the two: their shapes come from the
 * extras, their movement from tracks numbered by list position.
 */
#include "core/forms/clip_extras.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "core/graphics/clip_geometry.hpp"
#include "core/look_keys.hpp"
#include "core/motion/keyframes.hpp"

namespace core {

namespace extras_detail {

// R needs a static from_value whose result tests false on failure; the error itself is dropped, so
// callers cannot learn why nothing came back.
template <class R>
std::optional<R> read_extra(const Clip& clip, std::string_view key) {
    const JsonValue* v = clip.extra().find(key);
    if (!v) return std::nullopt;
    auto r = R::from_value(*v);  // reads a copy; the clip is never changed
    if (!r) return std::nullopt;
    return std::move(*r);
}

// With a duration of 2, a value of 3 gives 2 and a value of -1 gives 0.
double held_fade(double value, double duration) {
    if (std::isnan(value)) return 0.0;
    return std::min(duration, std::max(0.0, value));
}

}  // namespace extras_detail

std::optional<ClipEffect> clip_effect(const Clip& clip) {
    return extras_detail::read_extra<ClipEffect>(clip, core::look_key::effect);
}
// The same record type under a second key, so a clip can carry both effects, each read on its own.
std::optional<ClipEffect> clip_range_effect(const Clip& clip) {
    return extras_detail::read_extra<ClipEffect>(clip, "rangeEffect");
}
std::optional<Grade> clip_read_grade(const Clip& clip) {
    return extras_detail::read_extra<Grade>(clip, core::look_key::grade);
}
std::optional<ChromaKey> clip_chroma_key(const Clip& clip) {
    return extras_detail::read_extra<ChromaKey>(clip, core::look_key::chroma_key);
}

std::optional<Curves> clip_curves(const Clip& clip) {
    auto c = extras_detail::read_extra<Curves>(clip, core::look_key::curves);
    // The empty test must come first, since is_identity is called through the optional.
    if (!c || c->is_identity()) return std::nullopt;
    return c;
}

std::optional<std::string> clip_lut(const Clip& clip) {
    const JsonValue* v = clip.extra().find(core::look_key::lut);
    if (!v || !v->is_string()) return std::nullopt;
    return v->as_string();
}

double clip_fade_out_len(const Clip& clip) {
    // Returns before the extras are looked at, so a "fadeOut" extra on a media clip has no effect
    // here. A picture fade of 10 on an 8-second clip gives 8.
    if (const MediaClip* m = clip.get_if<MediaClip>())
        return extras_detail::held_fade(m->picture_fade_out, m->duration);
    const JsonValue* v = clip.extra().find("fadeOut");
    auto d = v ? v->if_double() : std::nullopt;
    return extras_detail::held_fade(d ? *d : 0.0, clip.duration());
}

bool clip_pinned(const Clip& clip) {
    if (!clip.is<MediaClip>() && !clip.is<TextClip>()) return false;
    const JsonValue* v = clip.extra().find("pinned");
    // The number 1 or the string "true" does not count as pinned.
    return v && v->is_bool() && v->as_bool();
}

namespace extras_detail {

constexpr std::array<std::string_view, 3> size_names{"S", "M", "L"};
constexpr std::array<std::string_view, 4> corner_names{"top-left", "top-right", "bottom-left", "bottom-right"};
constexpr std::array<std::string_view, 3> shape_names{"circle", "rounded", "off"};

// The kind is checked before form_enum_as runs, so a number or a list gets the "string or map"
// error from here.
template <class E, std::size_t N>
FormResult<E> bubble_enum(const JsonValue& v, const std::array<std::string_view, N>& names) {
    if (!v.is_string() && !v.is_object()) return std::unexpected(json_invalid_type(v, "string or map"));
    return form_enum_as<E>(v, names);
}

}  // namespace extras_detail

FormResult<Bubble::Size> bubble_size_from_value(const JsonValue& v) {
    return extras_detail::bubble_enum<Bubble::Size>(v, extras_detail::size_names);
}
FormResult<Bubble::Corner> bubble_corner_from_value(const JsonValue& v) {
    return extras_detail::bubble_enum<Bubble::Corner>(v, extras_detail::corner_names);
}
FormResult<Bubble::Shape> bubble_shape_from_value(const JsonValue& v) {
    return extras_detail::bubble_enum<Bubble::Shape>(v, extras_detail::shape_names);
}

void clip_replace_keyframes(ClipCommon& clip, std::string_view name, const std::vector<KeyPoint>& points) {
    if (points.empty()) {
        if (!clip.keyframes) return;
        auto it = clip.keyframes->find(std::string(name));
        // Erasing the end iterator is undefined, hence the test for a track that was never there.
        if (it != clip.keyframes->end()) clip.keyframes->erase(it);
        // Dropping the emptied map leaves the clip in the same state as one that never had
        // keyframes.
        if (clip.keyframes->empty()) clip.keyframes.reset();
        return;
    }
    if (!clip.keyframes) clip.keyframes.emplace();
    (*clip.keyframes)[std::string(name)] = keyframes_from_points(points);
}

// The reference points into the clip's map, so it dies when that track is removed, for example by
// clip_replace_keyframes with no points. Merely calling this leaves an empty track behind if no
// keys are added.
KeyframeList& clip_keyframes_entry(MediaClip& clip, std::string_view name) {
    if (!clip.keyframes) clip.keyframes.emplace();
    return (*clip.keyframes)[std::string(name)];
}

std::vector<KeyPoint> clip_keyframe_points(const Clip& clip, std::string_view name) {
    if (!clip.is<MediaClip>() && !clip.is<TextClip>()) return {};
    const auto& map = clip.common().keyframes;
    if (!map) return {};
    auto it = map->find(std::string(name));
    if (it == map->end()) return {};
    std::vector<KeyPoint> out;
    out.reserve(it->second.size());
    for (const Keyframe& k : it->second) out.push_back(KeyPoint{k.t, k.v, true});
    // The stored order is not relied on; consumers such as thin_keyframes need the points sorted
    // by time.
    sort_key_points(out);
    return out;
}

std::vector<KeyPoint> thin_keyframes(std::vector<KeyPoint> keys) {
    std::vector<KeyPoint> out;
    out.reserve(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // Gaps are measured from the last key kept, not from the previous key. Times 0, 0.03,
        // 0.07, 0.1, 0.12 keep 0, 0.07 and 0.12, the last only because it ends the list, so the
        // final gap can be under 1/16 s. The empty test comes first because out.back() needs an
        // element.
        const bool keep = out.empty() || i + 1 == keys.size() || keys[i].t - out.back().t >= 0.0625;
        if (keep) out.push_back(keys[i]);
    }
    return out;
}

std::shared_ptr<const MaskTrack> extra_mask_track(const Clip& clip, std::size_t index, const JsonValue& value) {
    auto mask = Mask::from_value(value);
    if (!mask) return nullptr;
    // Track names count from 1: index 0 reads "maskX1", index 2 reads "maskX3".
    const std::size_t n = index + 1;
    auto track = std::make_shared<MaskTrack>();
    track->mask = *mask;
    track->x_keys = keyframes_for(clip.common(), fmt::format("maskX{}", n));
    track->y_keys = keyframes_for(clip.common(), fmt::format("maskY{}", n));
    track->scale_keys = keyframes_for(clip.common(), fmt::format("maskScale{}", n));
    return track;
}

std::vector<std::shared_ptr<const MaskTrack>> clip_extra_mask_tracks(const Clip& clip) {
    std::vector<std::shared_ptr<const MaskTrack>> out;
    const JsonValue* v = clip.extra().find(core::look_key::more_masks);
    if (!v || !v->is_array()) return out;
    const JsonArray& list = v->as_array();
    // The index advances past unreadable elements too. If the second of three fails, the result
    // holds two tracks, and the latter still uses "maskX3"; a position in the result is therefore
    // not the mask's number.
    for (std::size_t i = 0; i < list.size(); ++i)
        if (auto track = extra_mask_track(clip, i, list[i])) out.push_back(std::move(track));
    return out;
}

}  // namespace core
