#pragma once
// Animated clip properties: reading a clip's keys ("x", "y", "scale", "rotation", "opacity", "volume" and
// any other track stored in its keyframes map), their value at a time, and the edits behind the key
// buttons and the inspector.
//
// Readers are pure and may run on render threads over an unchanging clip; edits need the only reference
// to the clip (the UI thread, inside one edit with undo). Nothing here fails: an absent map or property
// reads as no keys, and every edit that empties the map removes it.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/clip.hpp"
#include "core/motion/key_point.hpp"

namespace core {

// How the five transform properties join their keys, stored as "motionBetween" ("steady", "hold");
// the older "motionSteady": true also reads as steady.
enum class BetweenMode : std::uint8_t { Smooth = 0, Steady = 1, Hold = 2 };

// The five transform property names in their fixed order.
inline constexpr std::string_view transform_properties[5] = {"x", "y", "scale", "rotation", "opacity"};
[[nodiscard]] bool is_transform_property(std::string_view name);

// Swap-remove from a clip's open keys: the last key takes the removed key's place.
inline std::optional<JsonValue> json_map_remove(JsonObject& extras, std::string_view key) { return extras.remove(key); }
// Insert-or-replace in place; a new key goes last. Gives the replaced value.
inline std::optional<JsonValue> json_map_insert(JsonObject& extras, std::string key, JsonValue value) {
    return extras.insert(std::move(key), std::move(value));
}

// ----- readers -----

// A sorted copy of the property's keys ("linear" read as the JSON value true); empty when absent.
[[nodiscard]] std::vector<KeyPoint> keyframes_of(const ClipCommon& clip, std::string_view name);
[[nodiscard]] BetweenMode between_mode(const ClipCommon& clip);
// The sorted keys with the between mode applied to the transform names (hold adds a key 0.1 ms before
// each next key); other names unchanged.
[[nodiscard]] std::vector<KeyPoint> keyframes_for(const ClipCommon& clip, std::string_view name);
[[nodiscard]] bool has_keyframes(const ClipCommon& clip, std::string_view name);
[[nodiscard]] bool has_transform_keyframes(const ClipCommon& clip);
[[nodiscard]] bool has_keyframe_at(const ClipCommon& clip, std::string_view name, double t);
// The next (forward) or previous key time more than one key tolerance away from t.
[[nodiscard]] std::optional<double> adjacent_keyframe_time(const ClipCommon& clip, std::string_view name, double t,
                                                           bool forward);
// All key times of the transform properties and "volume", sorted, closer ones merged.
[[nodiscard]] std::vector<double> keyframe_times(const ClipCommon& clip);

// The value a property has when it has no keys: the transform field, the volume, and the opacity for
// any other name.
[[nodiscard]] double base_value(const MediaClip& clip, std::string_view name);
[[nodiscard]] double value_at(const MediaClip& clip, std::string_view name, double t);
[[nodiscard]] double volume_at(const MediaClip& clip, double t);
[[nodiscard]] Transform transform_at(const MediaClip& clip, double t);
// Any clip kind: the kind's own transform as the base (defaults for a bleep).
[[nodiscard]] Transform transform_at(const Clip& clip, double t);

// ----- edits -----

// Inserts the key at max(t, 0) (a time that is not finite becomes 0), replacing keys within the key
// tolerance of t. A value that is not finite is never stored: the call then changes nothing.
void set_keyframe(ClipCommon& clip, std::string_view name, double t, double v);
// Replaces the property's whole list (in the given order); an empty list removes the property. Keys
// whose time or value is not finite are left out. Always clears the motion presets.
void set_keyframes(ClipCommon& clip, std::string_view name, const std::vector<KeyPoint>& keys);
// Stored keys of (t, v, linear) triples, in order: {t, v}, with "linear": true only for linear ones.
[[nodiscard]] KeyframeList keyframes_from_triples(std::span<const KeyPoint> triples);
// Removes the keys at t; when the last key goes, the value shown at t becomes the base value.
void remove_keyframe(MediaClip& clip, std::string_view name, double t);
void toggle_keyframe(MediaClip& clip, std::string_view name, double t);
void toggle_volume_keyframe(MediaClip& clip, double t);
void toggle_transform_keyframe(MediaClip& clip, double t);
// Edits a transform property where the person changes it: a key when keyed, else the base value.
void set_property_at(MediaClip& clip, std::string_view name, double t, double v);
void set_volume_at(MediaClip& clip, double t, double v);
void set_between_mode(ClipCommon& clip, BetweenMode mode);
void set_steady(ClipCommon& clip, bool on);
// Drops the motion-preset keys ("motionPreset", "motionOutPreset", "motionRest", "motionFollow",
// "motionZoom", in that order); the keys they generated stay as the clip's own.
void clear_motion_presets(ClipCommon& clip);

}  // namespace core
