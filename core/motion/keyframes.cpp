/*
 * Reads and edits the keyframe lists a clip stores by property name. Reading runs from the stored
 * list through keyframes_of, which converts and sorts a copy, and keyframes_for, which reshapes
 * transform keys by the clip's between mode, to keyframes_value_at; a clip without keys for the
 * name falls back to its plain field. Writing single keys goes through set_keyframe and
 * remove_keyframe, and the toggles choose between them by whether a key lies near the time. The
 * between mode and the preset entries live in the clip's extra map, so edits here may touch that
 * map as well as the keys.
 */
#include "core/motion/keyframes.hpp"

#include <algorithm>
#include <cmath>
#include <compare>

#include "core/passes/key_lists.hpp"

namespace core {

namespace keyframes_detail {

// Seconds a held value takes to jump to the next one.
constexpr double hold_step = 0.0001;

// A total order over doubles, NaN included, so sorting stays well defined for odd key times.
bool total_less(double a, double b) { return std::strong_order(a, b) < 0; }

void sort_keyframe_list(KeyframeList& list) {
    std::stable_sort(list.begin(), list.end(),
                     [](const Keyframe& a, const Keyframe& b) { return total_less(a.t, b.t); });
}

// Gives nullptr both for a clip without a keyframe map and for a name not in it. The pointer
// refers into the clip's map, so it must not be used after that entry is erased.
const KeyframeList* list_of(const ClipCommon& clip, std::string_view name) {
    if (!clip.keyframes) return nullptr;
    const auto it = clip.keyframes->find(std::string(name));
    return it == clip.keyframes->end() ? nullptr : &it->second;
}

// A clip without keys has no map at all, rather than an empty one.
void drop_empty_map(ClipCommon& clip) {
    if (clip.keyframes && clip.keyframes->empty()) clip.keyframes.reset();
}

// A name not listed ends at the opacity, as it does in transform_field, so reading and writing
// such a name meet the same field.
void set_base(MediaClip& clip, std::string_view name, double v) {
    if (name == "volume") clip.volume = v;
    else if (name == "x") clip.transform.x = v;
    else if (name == "y") clip.transform.y = v;
    else if (name == "scale") clip.transform.scale = v;
    else if (name == "rotation") clip.transform.rotation = v;
    else clip.transform.opacity = v;
}

// set_property_at knows only the transform names: "volume" goes to the opacity like any other name.
void set_transform_base(MediaClip& clip, std::string_view name, double v) {
    if (name == "volume") clip.transform.opacity = v;
    else set_base(clip, name, v);
}

double transform_field(const Transform& tr, std::string_view name) {
    if (name == "x") return tr.x;
    if (name == "y") return tr.y;
    if (name == "scale") return tr.scale;
    if (name == "rotation") return tr.rotation;
    return tr.opacity;
}

// The base counts only when there are no keys; a single key gives its value at every time.
double value_over(const ClipCommon& clip, std::string_view name, double t, double base) {
    const std::vector<KeyPoint> keys = keyframes_for(clip, name);
    return keyframes_value_at(keys, t).value_or(base);
}

Transform transform_over(const ClipCommon& clip, const Transform& base, double t) {
    Transform out;
    out.x = value_over(clip, "x", t, base.x);
    out.y = value_over(clip, "y", t, base.y);
    out.scale = value_over(clip, "scale", t, base.scale);
    out.rotation = value_over(clip, "rotation", t, base.rotation);
    out.opacity = value_over(clip, "opacity", t, base.opacity);
    return out;
}

}  // namespace keyframes_detail

bool is_transform_property(std::string_view name) {
    return std::find(std::begin(transform_properties), std::end(transform_properties), name) !=
           std::end(transform_properties);
}

// Returns a sorted copy, so callers can rely on time order even when the stored list is out of
// order.
std::vector<KeyPoint> keyframes_of(const ClipCommon& clip, std::string_view name) {
    const KeyframeList* list = keyframes_detail::list_of(clip, name);
    if (list == nullptr) return {};
    std::vector<KeyPoint> out = keyframes_to_points(*list);
    sort_key_points(out);
    return out;
}

// "motionBetween" is asked first. A value other than "hold" or "steady" falls through to the
// "motionSteady" switch, and with neither entry usable the mode is Smooth.
BetweenMode between_mode(const ClipCommon& clip) {
    if (const JsonValue* v = clip.extra.find("motionBetween"); v != nullptr && v->is_string()) {
        if (v->as_string() == "hold") return BetweenMode::Hold;
        if (v->as_string() == "steady") return BetweenMode::Steady;
    }
    if (const JsonValue* v = clip.extra.find("motionSteady"); v != nullptr && v->is_bool()) {
        return v->as_bool() ? BetweenMode::Steady : BetweenMode::Smooth;
    }
    return BetweenMode::Smooth;
}

std::vector<KeyPoint> keyframes_for(const ClipCommon& clip, std::string_view name) {
    std::vector<KeyPoint> keys = keyframes_of(clip, name);
    // The between mode shapes transform properties alone; volume keys keep their own linear flags.
    if (!is_transform_property(name)) return keys;
    switch (between_mode(clip)) {
    case BetweenMode::Smooth: return keys;
    case BetweenMode::Steady:
        for (KeyPoint& k : keys) k.linear = true;
        return keys;
    case BetweenMode::Hold: break;
    }
    // Hold is built from straight segments: a flat one up to just before the next key, then a very
    // short jump. Keys of 0 at 1 s and 5 at 2 s become 0 at 1, 0 at 1.9999 and 5 at 2.
    std::vector<KeyPoint> held;
    held.reserve(keys.size() * 2);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        held.push_back({keys[i].t, keys[i].v, true});
        if (i + 1 < keys.size()) {
            // The maximum stops the extra point from landing before its own key when two keys are
            // closer than the step, which would break the time order.
            held.push_back({std::max(keys[i + 1].t - keyframes_detail::hold_step, keys[i].t), keys[i].v, true});
        }
    }
    return held;
}

bool has_keyframes(const ClipCommon& clip, std::string_view name) {
    const KeyframeList* list = keyframes_detail::list_of(clip, name);
    return list != nullptr && !list->empty();
}

bool has_transform_keyframes(const ClipCommon& clip) {
    return std::any_of(std::begin(transform_properties), std::end(transform_properties),
                       [&](std::string_view name) { return has_keyframes(clip, name); });
}

bool has_keyframe_at(const ClipCommon& clip, std::string_view name, double t) {
    const KeyframeList* list = keyframes_detail::list_of(clip, name);
    if (list == nullptr) return false;
    return std::any_of(list->begin(), list->end(),
                       [t](const Keyframe& k) { return std::fabs(k.t - t) < key_tolerance; });
}

std::optional<double> adjacent_keyframe_time(const ClipCommon& clip, std::string_view name, double t, bool forward) {
    const std::vector<KeyPoint> keys = keyframes_of(clip, name);
    if (forward) {
        for (const KeyPoint& k : keys) {
            if (k.t > t + key_tolerance) return k.t;
        }
        return std::nullopt;
    }
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
        if (it->t < t - key_tolerance) return it->t;
    }
    return std::nullopt;
}

std::vector<double> keyframe_times(const ClipCommon& clip) {
    std::vector<double> times = key_times_of_clip(clip);
    sort_stable_f64(times);
    std::vector<double> merged;
    for (const double t : times) {
        // Each time is compared with the last one kept, not with its direct predecessor: 0, 0.01
        // and 0.02 give 0 and 0.02. This needs the sort above.
        if (merged.empty() || t - merged.back() >= key_tolerance) merged.push_back(t);
    }
    return merged;
}

double base_value(const MediaClip& clip, std::string_view name) {
    if (name == "volume") return clip.volume;
    return keyframes_detail::transform_field(clip.transform, name);
}

double value_at(const MediaClip& clip, std::string_view name, double t) {
    if (name == "volume") return volume_at(clip, t);
    return keyframes_detail::value_over(clip, name, t, base_value(clip, name));
}

double volume_at(const MediaClip& clip, double t) {
    const std::vector<KeyPoint> keys = keyframes_of(clip, "volume");
    return keyframes_value_at(keys, t).value_or(clip.volume);
}

Transform transform_at(const MediaClip& clip, double t) {
    return keyframes_detail::transform_over(clip, clip.transform, t);
}

Transform transform_at(const Clip& clip, double t) {
    return std::visit(
        [t](const auto& c) -> Transform {
            // Clip kinds without a transform of their own start from a default Transform, so their
            // keyframes still apply.
            if constexpr (requires { c.transform; }) return keyframes_detail::transform_over(c, c.transform, t);
            else return keyframes_detail::transform_over(c, Transform{}, t);
        },
        clip.variant());
}

void set_keyframe(ClipCommon& clip, std::string_view name, double t, double v) {
    // A non-finite value would be written as null and could not be read back: keep it out.
    if (!std::isfinite(v)) return;
    if (!clip.keyframes) clip.keyframes.emplace();
    KeyframeList& list = (*clip.keyframes)[std::string(name)];
    // Keys near t are cleared first, so setting a key at 1.01 replaces one at 1.00 instead of
    // sitting beside it. The new key is built afresh, so the old one's extra entries, such as
    // "linear", go with it.
    std::erase_if(list, [t](const Keyframe& k) { return std::fabs(k.t - t) < key_tolerance; });
    Keyframe key;
    // A negative or non-finite time becomes 0, the clip's beginning.
    key.t = std::isfinite(t) ? std::max(t, 0.0) : 0.0;
    key.v = v;
    list.push_back(std::move(key));
    keyframes_detail::sort_keyframe_list(list);
}

// Replaces the whole list for the name. Keys with a non-finite time or value are left out, and if
// none remain the name is removed. The order is taken as given, since keyframes_of sorts on
// reading.
void set_keyframes(ClipCommon& clip, std::string_view name, const std::vector<KeyPoint>& keys) {
    if (!clip.keyframes) clip.keyframes.emplace();
    std::vector<KeyPoint> finite;
    finite.reserve(keys.size());
    for (const KeyPoint& p : keys) {
        if (std::isfinite(p.t) && std::isfinite(p.v)) finite.push_back(p);
    }
    KeyframeList list = keyframes_from_triples(finite);
    if (list.empty()) clip.keyframes->erase(std::string(name));
    else (*clip.keyframes)[std::string(name)] = std::move(list);
    keyframes_detail::drop_empty_map(clip);
    clear_motion_presets(clip);
}

KeyframeList keyframes_from_triples(std::span<const KeyPoint> triples) {
    KeyframeList list;
    list.reserve(triples.size());
    for (const KeyPoint& p : triples) {
        Keyframe k;
        k.t = p.t;
        k.v = p.v;
        // The flag is written only when set; a key without it reads as eased.
        if (p.linear) k.extra.set("linear", JsonValue(true));
        list.push_back(std::move(k));
    }
    return list;
}

void remove_keyframe(MediaClip& clip, std::string_view name, double t) {
    // Read before the erase, because the keys that produce this value may be gone afterwards.
    const double shown = value_at(clip, name, t);
    if (clip.keyframes) {
        const auto it = clip.keyframes->find(std::string(name));
        if (it != clip.keyframes->end()) {
            std::erase_if(it->second, [t](const Keyframe& k) { return std::fabs(k.t - t) < key_tolerance; });
            if (it->second.empty()) {
                clip.keyframes->erase(it);
                // With the last key gone the base takes over, so it receives the value shown at t
                // and the clip looks the same there. Removing a lone scale key of 1.5 over a base
                // of 1.0 leaves the base at 1.5.
                if (std::isfinite(shown)) keyframes_detail::set_base(clip, name, shown);
            }
        }
    }
    keyframes_detail::drop_empty_map(clip);
}

void toggle_keyframe(MediaClip& clip, std::string_view name, double t) {
    if (name != "volume") clear_motion_presets(clip);
    // A new key takes the value the property already has at t, so adding one does not change what
    // is shown at that moment.
    if (has_keyframe_at(clip, name, t)) remove_keyframe(clip, name, t);
    else set_keyframe(clip, name, t, value_at(clip, name, t));
}

void toggle_volume_keyframe(MediaClip& clip, double t) {
    if (has_keyframe_at(clip, "volume", t)) remove_keyframe(clip, "volume", t);
    else set_keyframe(clip, "volume", t, volume_at(clip, t));
}

void toggle_transform_keyframe(MediaClip& clip, double t) {
    clear_motion_presets(clip);
    // Decided once, before the loop changes the keys it depends on. One key near t on any
    // transform property makes the toggle remove them all there; otherwise every property gets
    // one.
    const bool any = std::any_of(std::begin(transform_properties), std::end(transform_properties),
                                 [&](std::string_view name) { return has_keyframe_at(clip, name, t); });
    for (std::string_view name : transform_properties) {
        if (any) remove_keyframe(clip, name, t);
        else set_keyframe(clip, name, t, value_at(clip, name, t));
    }
}

void set_property_at(MediaClip& clip, std::string_view name, double t, double v) {
    if (!std::isfinite(v)) return;
    // An animated property gets a key at t, while one without keys changes its base for the whole
    // clip. The presets are cleared just in the first case.
    if (has_keyframes(clip, name)) {
        clear_motion_presets(clip);
        set_keyframe(clip, name, t, v);
    } else {
        keyframes_detail::set_transform_base(clip, name, v);
    }
}

// Unlike set_property_at, this leaves the motion presets in place, as volume is not part of the
// motion.
void set_volume_at(MediaClip& clip, double t, double v) {
    if (!std::isfinite(v)) return;
    if (has_keyframes(clip, "volume")) set_keyframe(clip, "volume", t, v);
    else clip.volume = v;
}

void set_between_mode(ClipCommon& clip, BetweenMode mode) {
    // Removed for every mode, because between_mode falls back to this entry when "motionBetween"
    // is absent: a leftover true would make Smooth read as Steady.
    json_map_remove(clip.extra, "motionSteady");
    switch (mode) {
    case BetweenMode::Steady: json_map_insert(clip.extra, "motionBetween", JsonValue("steady")); break;
    case BetweenMode::Hold: json_map_insert(clip.extra, "motionBetween", JsonValue("hold")); break;
    case BetweenMode::Smooth: json_map_remove(clip.extra, "motionBetween"); break;
    }
}

// Switching off returns the clip to Smooth from either other mode, Hold included.
void set_steady(ClipCommon& clip, bool on) {
    if (on) {
        set_between_mode(clip, BetweenMode::Steady);
        return;
    }
    json_map_remove(clip.extra, "motionSteady");
    json_map_remove(clip.extra, "motionBetween");
}

void clear_motion_presets(ClipCommon& clip) {
    // "motionBetween" and "motionSteady" are not in this list, so the between mode survives the
    // clearing.
    for (std::string_view key : {"motionPreset", "motionOutPreset", "motionRest", "motionFollow", "motionZoom"}) {
        json_map_remove(clip.extra, key);
    }
}

}  // namespace core
