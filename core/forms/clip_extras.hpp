#pragma once
// Typed reading of a clip's open keys (its extras) and the keyframe list helpers built on them.
//
// Readers: one per key, each reading afresh from the clip (nothing is cached) and answering "no value"
// for anything it cannot read: an absent key, a value of the wrong kind, or one bad field (never a
// partial record). None changes the clip.
//
// Keyframe helpers: whole-track writes (replace_keyframes), in-place editing of one track
// (keyframes_entry), the tools' working copy of a track (keyframe_points), thinning of dense tracking
// output, and the further masks of a clip prepared with their own keyframe tracks (MaskTrack).

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/bubble.hpp"
#include "core/clip.hpp"
#include "core/forms/clip_effect.hpp"
#include "core/forms/grade.hpp"
#include "core/forms/look.hpp"
#include "core/forms/mask.hpp"
#include "core/motion/key_point.hpp"

namespace core {

// ----- typed extras -----

[[nodiscard]] std::optional<ClipEffect> clip_effect(const Clip& clip);        // "effect"
[[nodiscard]] std::optional<ClipEffect> clip_range_effect(const Clip& clip);  // "rangeEffect"
[[nodiscard]] std::optional<Grade> clip_read_grade(const Clip& clip);         // "grade"
[[nodiscard]] std::optional<ChromaKey> clip_chroma_key(const Clip& clip);     // "chromaKey"
// "curves"; none also when the curves are the identity.
[[nodiscard]] std::optional<Curves> clip_curves(const Clip& clip);
// "lut" when it is a JSON string (an empty string gives an empty text).
[[nodiscard]] std::optional<std::string> clip_lut(const Clip& clip);
// The picture's fade-out in seconds, held to 0..duration. A media clip keeps it in a typed field apart
// from its sound's; other kinds keep it under the extra "fadeOut" (a number; anything else is 0). A
// value that is not a number is 0.
[[nodiscard]] double clip_fade_out_len(const Clip& clip);
// Media and text clips: true only when "pinned" holds the literal true. Other kinds: false.
[[nodiscard]] bool clip_pinned(const Clip& clip);

// ----- camera bubble names read from a value -----
// A name string, or a one-member object whose value is null; other kinds fail naming what was found
// and "string or map".
[[nodiscard]] FormResult<Bubble::Size> bubble_size_from_value(const JsonValue& v);
[[nodiscard]] FormResult<Bubble::Corner> bubble_corner_from_value(const JsonValue& v);
[[nodiscard]] FormResult<Bubble::Shape> bubble_shape_from_value(const JsonValue& v);

// ----- keyframe lists -----

// Stores the points as the property's whole track, each key with the extra "linear": true (the
// points' own flag is not consulted), in the given order. An empty list removes the track, and the
// keyframes map when it becomes empty; on a clip without keyframes it changes nothing.
void clip_replace_keyframes(ClipCommon& clip, std::string_view name, const std::vector<KeyPoint>& points);
// The property's stored track for editing in place, created (with the map) when missing.
[[nodiscard]] KeyframeList& clip_keyframes_entry(MediaClip& clip, std::string_view name);
// A copy of a media or text clip's track as points (linear on), sorted stably by time in the total
// order (-0 before +0). Other kinds, no map or no track: empty.
[[nodiscard]] std::vector<KeyPoint> clip_keyframe_points(const Clip& clip, std::string_view name);
// Keeps the first and the last key and every key at least 1/16 s after the last key kept. The input is
// taken in its order (assumed sorted); a time difference that is not a number keeps nothing.
[[nodiscard]] std::vector<KeyPoint> thin_keyframes(std::vector<KeyPoint> keys);

// One further mask with its own placement tracks, shared by the layers that draw it.
struct MaskTrack {
    Mask mask;
    std::vector<KeyPoint> x_keys;
    std::vector<KeyPoint> y_keys;
    std::vector<KeyPoint> scale_keys;
};
// Element `index` (from 0) of the clip's "moreMasks", with the tracks "maskX<n>", "maskY<n>" and
// "maskScale<n>", n = index + 1. None when the value does not read as a mask.
[[nodiscard]] std::shared_ptr<const MaskTrack> extra_mask_track(const Clip& clip, std::size_t index,
                                                                const JsonValue& value);
// Every readable element of "moreMasks", in order (unreadable ones skipped; numbering keeps positions).
[[nodiscard]] std::vector<std::shared_ptr<const MaskTrack>> clip_extra_mask_tracks(const Clip& clip);

}  // namespace core
