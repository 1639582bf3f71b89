/*
 * Turns the named entrance and exit motions of a clip into ordinary keyframes. The setters store a
 * name in clip.extra and then call motion_to_keyframes, which rebuilds the generated keys from the
 * start and does not patch the old ones. A rebuild puts back the person's own keys, clears what
 * the old and new presets touch, resets the base transform to a remembered rest pose, writes the
 * entrance, cuts it where the exit starts, writes the exit, and last joins in the person's x/y
 * keys. The order matters, because later steps read the values earlier ones left behind. The rest
 * pose in "motionRest" keeps repeated runs from drifting.
 */
#include "core/motion/presets.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <compare>
#include <limits>
#include <map>
#include <string>

#include "core/motion/keyframes.hpp"
#include "core/ops/motion_utils.hpp"
#include "core/passes/key_lists.hpp"

namespace core {

namespace presets_detail {

// Position plus one is the preset's index, so this order must match enum In: "zoom-in" is 1 and
// "float" is 16. Clips store the name and not the number, so a renamed entry would no longer be
// recognised in a saved clip.
constexpr std::array<std::string_view, 16> in_names = {
    "zoom-in", "zoom-out", "pan-left", "pan-right", "pop-in", "slide-in-left", "slide-in-right", "slide-in-up",
    "drop-in", "spin-in",  "punch-in", "bounce",    "pulse",  "spin",          "wiggle",         "float"};
// Paired with enum Out in the same way, from "fade-out" at 1 to "grow-out" at 10. "zoom-out" is in
// both lists, so a name has to be looked up in the list of its own side.
constexpr std::array<std::string_view, 10> out_names = {
    "fade-out",       "zoom-out", "slide-out-left", "slide-out-right", "slide-out-up",
    "slide-out-down", "pop-out",  "spin-out",       "drop-out",        "grow-out"};

// Unscoped, so its values compare directly with the std::uint8_t indexes that from_name returns
// and the switches below take.
enum In : std::uint8_t {
    kNone = 0,
    kZoomIn,
    kZoomOut,
    kPanLeft,
    kPanRight,
    kPopIn,
    kSlideInLeft,
    kSlideInRight,
    kSlideInUp,
    kDropIn,
    kSpinIn,
    kPunchIn,
    kBounce,
    kPulse,
    kSpin,
    kWiggle,
    kFloat
};
// The counterpart for out_names; a new entry also needs a case in out_properties and in
// write_out_keys.
enum Out : std::uint8_t {
    oNone = 0,
    oFade,
    oZoom,
    oSlideLeft,
    oSlideRight,
    oSlideUp,
    oSlideDown,
    oPop,
    oSpin,
    oDrop,
    oGrow
};

// Used when "motionZoom" is absent, not a number, or not strictly between 1 and 3.
constexpr double default_zoom = 1.2;
// Travel to each side of the rest x, so a pan covers 0.22 in total. With x in frame widths and a
// picture that just fills the frame, a scale of 1.3 leaves 0.15 spare on each side, more than the
// 0.11 used.
constexpr double pan_distance = 0.11;
constexpr double pan_scale_up = 1.3;
// Longest exit in seconds; clips shorter than 0.9 s give the exit half their length instead.
constexpr double exit_cap = 0.45;
// Bounds the keys of a repeating preset to 401. At a 0.25 s period the limit is reached after 100
// s, and no repeat keys are written past that point.
constexpr std::size_t most_repeats = 400;
constexpr double linear_match = 1e-9;

template <std::size_t N>
std::uint8_t index_in(const std::array<std::string_view, N>& names, std::string_view name) {
    // Three outcomes: 0 for "none", position plus one for a match, and 255 for an unknown name.
    // The lists are far too short for a real index to reach 255.
    if (name == "none") return 0;
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i] == name) return static_cast<std::uint8_t>(i + 1);
    }
    return 255;
}

// The stored name as the generation reads it: 255 when missing, not a string, or unknown.
std::uint8_t stored_in(const MediaClip& clip) {
    const JsonValue* v = clip.extra.find("motionPreset");
    return v != nullptr && v->is_string() ? MotionInPreset::from_name(v->as_string()) : 255;
}
std::uint8_t stored_out(const MediaClip& clip) {
    const JsonValue* v = clip.extra.find("motionOutPreset");
    return v != nullptr && v->is_string() ? MotionOutPreset::from_name(v->as_string()) : 255;
}

// Must name every property that write_in_keys gives keys to, since the clearing step works from
// this list and would leave an unlisted one behind. Pans also change scale, but through the base
// transform, which is reset on each run, so "x" alone is enough. Index 0 and 255 give an empty
// list.
std::vector<std::string_view> in_properties(std::uint8_t in) {
    switch (in) {
    case kZoomIn:
    case kZoomOut:
    case kPunchIn:
    case kPulse: return {"scale"};
    case kPanLeft:
    case kPanRight:
    case kSlideInLeft:
    case kSlideInRight: return {"x"};
    case kPopIn: return {"scale", "opacity"};
    case kSlideInUp:
    case kDropIn:
    case kBounce:
    case kFloat: return {"y"};
    case kSpinIn: return {"rotation", "scale", "opacity"};
    case kSpin:
    case kWiggle: return {"rotation"};
    default: return {};
    }
}

// Besides steering the clearing, this list tells cut_in_at_exit which properties to pin at the
// exit start. write_out_keys relies on that: a fade writes just its end key, so without "opacity"
// here it would have no starting key at the exit.
std::vector<std::string_view> out_properties(std::uint8_t out) {
    switch (out) {
    case oFade: return {"opacity"};
    case oZoom:
    case oPop:
    case oGrow: return {"scale", "opacity"};
    case oSlideLeft:
    case oSlideRight: return {"x"};
    case oSlideUp:
    case oSlideDown:
    case oDrop: return {"y"};
    case oSpin: return {"rotation", "scale", "opacity"};
    default: return {};
    }
}

bool contains(const std::vector<std::string_view>& list, std::string_view name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// ceil(d / period) as a count of 1..400 (a negative or NaN quotient gives 0, then 1).
std::size_t repeat_count(double d, double period) {
    const double q = std::ceil(d / period);
    std::size_t n = 0;
    // The limit is tested before the cast because converting a double too large for std::size_t is
    // undefined. A 1 s clip with a 0.3 s period gives ceil(3.33) = 4.
    if (q > 0.0) n = q >= static_cast<double>(most_repeats) ? most_repeats : static_cast<std::size_t>(q);
    return n == 0 ? 1 : std::min(n, most_repeats);
}

// Marks the first key of `name` at the just-written time as straight.
void mark_linear_at(MediaClip& clip, std::string_view name, double t) {
    // The key may not exist: set_keyframe stores nothing for a value that is not finite, so a
    // missing map or property is an ordinary case here.
    if (!clip.keyframes) return;
    const auto it = clip.keyframes->find(std::string(name));
    if (it == clip.keyframes->end()) return;
    // Repeats the clamping set_keyframe applies to the time; otherwise a negative or non-finite t
    // would be searched for under a time that was never stored.
    const double stored = std::isfinite(t) ? std::max(t, 0.0) : 0.0;
    for (Keyframe& k : it->second) {
        if (std::fabs(k.t - stored) <= linear_match) {
            k.extra.set("linear", JsonValue(true));
            return;
        }
    }
}

// Writes first and marks afterwards, because set_keyframe has no parameter for a straight key.
void set_linear_key(MediaClip& clip, std::string_view name, double t, double v) {
    set_keyframe(clip, name, t, v);
    mark_linear_at(clip, name, t);
}

// Alternates v0 and v1 one period apart, so a full cycle takes two periods. The last key is pulled
// back to the clip's end with a partial value: d = 1, period = 0.4, v0 = 1, v1 = 1.15 gives keys
// at 0, 0.4, 0.8 and 1.0, the last at 1 + 0.15 * 0.5 = 1.075.
void write_repeat(MediaClip& clip, std::string_view name, double d, double period, double v0, double v1) {
    const std::size_t n = repeat_count(d, period);
    for (std::size_t m = 0; m <= n; ++m) {
        const double t = std::min(d, static_cast<double>(m) * period);
        double value = m % 2 == 0 ? v0 : v1;
        if (m == n) {
            // Share of the last period that fits in the clip. repeat_count gives at least 1, so n
            // - 1 cannot wrap around.
            const double f = std::min((d - static_cast<double>(n - 1) * period) / period, 1.0);
            const double other = m % 2 == 0 ? v1 : v0;
            if (f < 1.0) value = other + (value - other) * f;
        }
        set_keyframe(clip, name, t, value);
    }
}

struct Rest {
    double x, y, scale, rotation, opacity;
    // Meant for "x" and "y" alone: any other name would give y. Its caller passes names taken from
    // captured_own_keys, which are limited to those two.
    [[nodiscard]] double of(std::string_view name) const { return name == "x" ? x : y; }
};

// Returns the entrance length (0 for the whole-clip and repeating kinds).
double write_in_keys(MediaClip& clip, std::uint8_t in, const Rest& r, double z, double d) {
    // Keys are computed from the rest pose and not from current values, so running again does not
    // build on an earlier result. The entrance lengths below are at most d / 2, which leaves the
    // second half free for an exit.
    const double S = r.scale, X = r.x, Y = r.y, R = r.rotation, O = r.opacity;
    switch (in) {
    case kZoomIn:
        set_keyframe(clip, "scale", 0.0, S);
        set_keyframe(clip, "scale", d, z * S);
        return 0.0;
    case kZoomOut:
        set_keyframe(clip, "scale", 0.0, z * S);
        set_keyframe(clip, "scale", d, S);
        return 0.0;
    case kPanLeft:
    case kPanRight: {
        // Changes the base scale without adding scale keys. Resetting the transform before this
        // call keeps a second run at 1.3 * S instead of 1.69 * S. An exit that reads scale
        // afterwards starts from the enlarged value.
        clip.transform.scale = pan_scale_up * S;
        // With X = 0.5, pan-left runs from 0.61 to 0.39 and pan-right the other way.
        const double sign = in == kPanLeft ? 1.0 : -1.0;
        set_keyframe(clip, "x", 0.0, X + sign * pan_distance);
        set_keyframe(clip, "x", d, X - sign * pan_distance);
        return 0.0;
    }
    case kPopIn: {
        // Reaches full length from 0.7 s of clip upwards. A 0.5 s clip gets T = 0.25, with the
        // 1.08 overshoot at 0.175 s and full opacity at 0.15 s, before the size has settled.
        const double T = std::min(d / 2.0, 0.35);
        set_keyframe(clip, "scale", 0.0, 0.5 * S);
        set_keyframe(clip, "scale", 0.7 * T, 1.08 * S);
        set_keyframe(clip, "scale", T, S);
        set_keyframe(clip, "opacity", 0.0, 0.0);
        set_keyframe(clip, "opacity", 0.6 * T, O);
        return T;
    }
    case kSlideInLeft:
    case kSlideInRight: {
        const double T = std::min(d / 2.0, 0.45);
        // From the left, x starts at X - 1, passes X by 0.025 at 72% of T, then settles back on X;
        // from the right, the signs are mirrored.
        const double sign = in == kSlideInLeft ? -1.0 : 1.0;
        set_keyframe(clip, "x", 0.0, X + sign);
        set_keyframe(clip, "x", 0.72 * T, X - sign * 0.025);
        set_keyframe(clip, "x", T, X);
        return T;
    }
    case kSlideInUp: {
        const double T = std::min(d / 2.0, 0.45);
        // y grows downwards, so this starts one unit below the rest position and overshoots
        // slightly above it.
        set_keyframe(clip, "y", 0.0, Y + 1.0);
        set_keyframe(clip, "y", 0.72 * T, Y - 0.02);
        set_keyframe(clip, "y", T, Y);
        return T;
    }
    case kDropIn: {
        // Three parabolic arcs sampled as straight keys. For d = 2 the fall ends at 0.33 s, the
        // rebound peaks at 0.45 s and the settling ends at 0.6 s. Neighbouring arcs share their
        // joint with the same value, so the second write there replaces the first.
        const double T = std::min(d / 2.0, 0.6);
        const double a = 0.55 * T;
        const double b = 0.75 * T;
        const double H = Y - 0.035;
        for (int k = 0; k <= 6; ++k) {  // fall
            const double u = k / 6.0;
            // Accelerating: halfway through the fall, u * u = 0.25, so the clip has covered a
            // quarter of the distance and is at Y - 0.75.
            set_linear_key(clip, "y", a * u, (Y - 1.0) + u * u * (Y - (Y - 1.0)));
        }
        for (int k = 0; k <= 6; ++k) {  // rebound
            const double u = k / 6.0;
            // The inverted square slows towards the top, reaching H, 0.035 above rest, with no
            // speed left; the next arc speeds up again from there.
            set_linear_key(clip, "y", a + (b - a) * u, Y + (1.0 - (1.0 - u) * (1.0 - u)) * (H - Y));
        }
        for (int k = 0; k <= 6; ++k) {  // settle
            const double u = k / 6.0;
            set_linear_key(clip, "y", b + (T - b) * u, H + u * u * (Y - H));
        }
        return T;
    }
    case kSpinIn: {
        const double T = std::min(d / 2.0, 0.5);
        // Half a turn in degrees. Opacity is complete at 40% of T, well before the rotation ends.
        set_keyframe(clip, "rotation", 0.0, R - 180.0);
        set_keyframe(clip, "rotation", T, R);
        set_keyframe(clip, "scale", 0.0, 0.2 * S);
        set_keyframe(clip, "scale", 0.75 * T, 1.06 * S);
        set_keyframe(clip, "scale", T, S);
        set_keyframe(clip, "opacity", 0.0, 0.0);
        set_keyframe(clip, "opacity", 0.4 * T, O);
        return T;
    }
    case kPunchIn: {
        // The last key here leaves scale at 1.25 * S; nothing in this preset brings it back to S.
        const double T = std::min(d / 2.0, 0.25);
        set_keyframe(clip, "scale", 0.0, S);
        set_keyframe(clip, "scale", T, 1.25 * S);
        return T;
    }
    // These four return 0 because they fill the whole clip and have no settled point an exit must
    // wait for. Bounce and pulse begin at rest, while wiggle and float begin at one extreme of
    // their swing.
    case kBounce: write_repeat(clip, "y", d, 0.3, Y, Y - 0.035); return 0.0;
    case kPulse: write_repeat(clip, "scale", d, 0.4, S, 1.15 * S); return 0.0;
    case kWiggle: write_repeat(clip, "rotation", d, 0.25, R - 9.0, R + 9.0); return 0.0;
    case kFloat: write_repeat(clip, "y", d, 1.1, Y + 0.012, Y - 0.012); return 0.0;
    case kSpin: {
        // One turn every 2 s at a constant speed: straight keys every 2 s.
        const std::size_t n = repeat_count(d, 2.0);
        for (std::size_t k = 0; k <= n; ++k) {
            const double t = std::min(d, 2.0 * static_cast<double>(k));
            // Uses the clipped time, so a partial last turn keeps the same speed: d = 5 gives keys
            // at 0, 2, 4 and 5 s, turned by 0, 360, 720 and 900 degrees.
            set_keyframe(clip, "rotation", t, R + 180.0 * t);
            if (clip.keyframes) {
                const auto it = clip.keyframes->find("rotation");
                if (it != clip.keyframes->end() && !it->second.empty()) {
                    // Times rise through the loop and the old rotation keys were cleared
                    // beforehand, so the last key in the list is the one just written.
                    it->second.back().extra.set("linear", JsonValue(true));
                }
            }
        }
        return 0.0;
    }
    default: return 0.0;
    }
}

void write_out_keys(MediaClip& clip, std::uint8_t out, double a, double d) {
    // Read before any exit key is written, so the exit continues from wherever the entrance, or
    // the base value, has brought the clip by time a.
    const double xA = value_at(clip, "x", a);
    const double yA = value_at(clip, "y", a);
    const double sA = value_at(clip, "scale", a);
    const double rA = value_at(clip, "rotation", a);
    // Half the scaled picture plus a 0.02 margin: how far beyond the frame edge the centre must go
    // for a frame-sized picture to disappear. With xA = 0.5 and sA = 1, slide-out-left ends at
    // min(-0.5, -0.52) = -0.52; at sA = 2 it ends at -1.02.
    const double e = 0.02 + sA / 2.0;
    // Slides first move 0.025 the opposite way, peaking 28% into the exit: for a = 1.55 and d = 2
    // that is 1.676 s.
    const double m = a + 0.28 * (d - a);
    switch (out) {
    case oFade: set_keyframe(clip, "opacity", d, 0.0); break;
    case oZoom:
        set_keyframe(clip, "scale", d, 0.1 * sA);
        set_keyframe(clip, "opacity", d, 0.0);
        break;
    case oSlideLeft:
        set_keyframe(clip, "x", m, xA + 0.025);
        set_keyframe(clip, "x", d, std::fmin(xA - 1.0, -e));
        break;
    case oSlideRight:
        set_keyframe(clip, "x", m, xA - 0.025);
        set_keyframe(clip, "x", d, std::fmax(xA + 1.0, 1.0 + e));
        break;
    case oSlideUp:
        set_keyframe(clip, "y", m, yA + 0.025);
        set_keyframe(clip, "y", d, std::fmin(yA - 1.0, -e));
        break;
    case oSlideDown:
        set_keyframe(clip, "y", m, yA - 0.025);
        set_keyframe(clip, "y", d, std::fmax(yA + 1.0, 1.0 + e));
        break;
    case oPop:
        set_keyframe(clip, "scale", a + 0.3 * (d - a), 1.08 * sA);
        set_keyframe(clip, "scale", d, 0.5 * sA);
        set_keyframe(clip, "opacity", d, 0.0);
        break;
    case oSpin:
        set_keyframe(clip, "rotation", d, rA + 180.0);
        set_keyframe(clip, "scale", d, 0.2 * sA);
        set_keyframe(clip, "opacity", d, 0.0);
        break;
    case oDrop: {
        // Falls at least 1.2, or further when a large picture needs it to clear the frame. With yA
        // = 0.5 and sA = 1 the end is max(1.7, 1.52), so h = 1.2. The first sample rewrites the
        // pinned key at a with the same value, now marked straight.
        const double h = std::fmax(yA + 1.2, 1.0 + e) - yA;
        for (int k = 0; k <= 6; ++k) {
            const double u = k / 6.0;
            set_linear_key(clip, "y", a + (d - a) * u, yA + u * u * h);
        }
        break;
    }
    case oGrow:
        set_keyframe(clip, "scale", d, 1.15 * sA);
        set_keyframe(clip, "opacity", d, 0.0);
        break;
    default: break;
    }
}

// Writes the list form that restore_followed_keys later hands to keyframes_from_value, so the two
// must stay in step.
JsonValue key_points_value(const std::vector<KeyPoint>& keys) {
    JsonArray array;
    array.reserve(keys.size());
    for (const KeyPoint& k : keys) {
        JsonObject o;
        o.set("t", JsonValue(k.t));
        o.set("v", JsonValue(k.v));
        if (k.linear) o.set("linear", JsonValue(true));
        array.emplace_back(std::move(o));
    }
    return JsonValue(std::move(array));
}

// 1. The clip's own keys that the previous presets rode on, put back; their names.
std::vector<std::string> restore_followed_keys(MediaClip& clip) {
    std::vector<std::string> restored;
    // The entry is removed before it is checked, so a malformed one is dropped and cannot return
    // in a later run.
    if (std::optional<JsonValue> follow = json_map_remove(clip.extra, "motionFollow"); follow && follow->is_object()) {
        if (auto map = keyframes_from_value(std::move(*follow))) {
            if (!clip.keyframes) clip.keyframes.emplace();
            // Replaces whole lists: the stored keys take the place of the generated ones under the
            // same name, and properties not stored are left alone.
            for (auto& [name, list] : *map) {
                (*clip.keyframes)[name] = std::move(list);
                restored.push_back(name);
            }
        }
    }
    return restored;
}

bool listed(const std::vector<std::string>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// 4. The transform every preset key is computed from: the one stored at the first run, else the
// clip's values at its start.
Rest rest_transform(const MediaClip& clip) {
    Rest rest{};
    const JsonValue* rest_value = clip.extra.find("motionRest");
    // The empty error text is just a marker for "nothing stored"; an absent entry and an
    // unreadable one both lead to the fallback below.
    std::expected<Transform, std::string> stored_rest =
        rest_value != nullptr ? Transform::from_value(*rest_value) : std::unexpected(std::string());
    if (stored_rest) {
        rest = {stored_rest->x, stored_rest->y, stored_rest->scale, stored_rest->rotation, stored_rest->opacity};
    } else {
        // Samples at time 0 instead of copying the transform fields, because a keyed property may
        // start elsewhere than its base value. This has to run before the keys are cleared.
        rest = {value_at(clip, "x", 0.0), value_at(clip, "y", 0.0), value_at(clip, "scale", 0.0),
                value_at(clip, "rotation", 0.0), value_at(clip, "opacity", 0.0)};
    }
    return rest;
}

using OwnKeys = std::vector<std::pair<std::string_view, std::vector<KeyPoint>>>;

// 5. Own x/y keys that a new preset moves, kept aside to add the movement onto them.
OwnKeys captured_own_keys(const MediaClip& clip, const std::vector<std::string_view>& previous_list,
                          const std::vector<std::string_view>& new_list, const std::vector<std::string>& restored) {
    static constexpr std::string_view moved[] = {"x", "y"};
    // An x or y the old preset listed is its leftover unless the person's own keys were put back.
    const std::vector<std::string_view> own(restored.begin(), restored.end());
    // Holds views of the static names in moved, so it does not depend on the lifetime of restored.
    OwnKeys captured;
    // Carries the search position between calls. The loop relies on it being left just past the
    // property found, which is why next - 1 gives the name.
    std::size_t next = 0;
    while (auto found = first_keyed_property(moved, previous_list, own, new_list, clip, next))
        captured.emplace_back(moved[next - 1], std::move(found->second));
    return captured;
}

// 11-12. The exit starts at A; the in-animation is cut there, keeping the value it reached. A.
double cut_in_at_exit(MediaClip& clip, std::uint8_t new_out, double entrance, double d) {
    // A 2 s clip has its exit from 1.55 to 2; a 0.6 s clip from 0.3. As entrances take at most
    // half the clip and so does the exit, the two do not overlap.
    const double l = std::min(d / 2.0, exit_cap);
    const double a = std::fmax(d - l, entrance);
    for (std::string_view name : out_properties(new_out)) {
        // Sampled before the erase, since removing later keys would change the value interpolated
        // at a. A pulse on a 2 s clip loses its keys at 1.6 and 2.0 and gets one at 1.55 with the
        // size it had there. Properties the exit does not list keep their entrance keys up to the
        // end.
        const double v = value_at(clip, name, a);
        if (clip.keyframes) {
            const auto it = clip.keyframes->find(std::string(name));
            if (it != clip.keyframes->end()) {
                std::erase_if(it->second, [a](const Keyframe& k) { return k.t >= a - key_tolerance; });
            }
        }
        set_keyframe(clip, name, a, v);
    }
    return a;
}

// 14. The preset's movement added onto the clip's own x/y keys; the own keys by name, to follow.
std::vector<std::pair<std::string_view, JsonValue>> add_preset_onto_own_keys(MediaClip& clip, const OwnKeys& captured,
                                                                             const Rest& rest) {
    std::vector<std::pair<std::string_view, JsonValue>> follow_map;
    for (const auto& [name, own] : captured) {
        const std::vector<KeyPoint> preset = keyframes_of(clip, name);
        // A copy of the keys as they were before any preset movement, so that a later run can put
        // them back exactly.
        follow_map.emplace_back(name, key_points_value(own));
        const double base = rest.of(name);
        set_keyframes(clip, name, combined_key_points(merged_key_times(own, preset), own, preset, base, base));
    }
    return follow_map;
}

}  // namespace presets_detail

std::uint8_t MotionInPreset::from_name(std::string_view name) {
    return presets_detail::index_in(presets_detail::in_names, name);
}

std::string_view MotionInPreset::name(std::uint8_t index) {
    if (index == 0) return "none";
    // Keeps the array access in range, which needs last to be no larger than the number of names.
    // Out of range gives an empty view; the others point to static text.
    if (index > last) return {};
    return presets_detail::in_names[index - 1];
}

std::uint8_t MotionOutPreset::from_name(std::string_view name) {
    return presets_detail::index_in(presets_detail::out_names, name);
}

std::string_view MotionOutPreset::name(std::uint8_t index) {
    if (index == 0) return "none";
    if (index > last) return {};
    return presets_detail::out_names[index - 1];
}

std::vector<std::string_view> preset_properties(std::uint8_t in, std::uint8_t out) {
    std::vector<std::string_view> list = presets_detail::in_properties(in);
    // A property used by both sides appears twice, as scale and opacity do for pop-in with
    // pop-out. The clearing step just tests membership, so that has no effect there.
    for (std::string_view name : presets_detail::out_properties(out)) list.push_back(name);
    return list;
}

std::uint8_t motion_in_preset(const MediaClip& clip) {
    if (const JsonValue* v = clip.extra.find("motionPreset"); v != nullptr && v->is_string()) {
        return MotionInPreset::from_name(v->as_string());
    }
    // With just an exit named, existing transform keys are put down to that exit and the entrance
    // reads as none. Custom is reported when neither side is named and the clip still has
    // transform keys. A stored but unknown name gives 255 from the branch above.
    if (clip.extra.contains("motionOutPreset")) return 0;
    return has_transform_keyframes(clip) ? MotionInPreset::custom : 0;
}

std::uint8_t motion_out_preset(const MediaClip& clip) {
    if (const JsonValue* v = clip.extra.find("motionOutPreset"); v != nullptr && v->is_string()) {
        return MotionOutPreset::from_name(v->as_string());
    }
    // Mirrors motion_in_preset: a named entrance accounts for the keys, so the exit reads as none.
    if (clip.extra.contains("motionPreset")) return 0;
    return has_transform_keyframes(clip) ? MotionOutPreset::custom : 0;
}

void set_motion_in_preset(MediaClip& clip, std::uint8_t index) {
    if (index > MotionInPreset::last) return;
    // Both sides must be read before the name changes, because the rebuild needs the old pair to
    // know which generated keys to clear.
    const std::uint8_t previous_in = presets_detail::stored_in(clip);
    const std::uint8_t previous_out = presets_detail::stored_out(clip);
    if (index >= 1) json_map_insert(clip.extra, "motionPreset", JsonValue(MotionInPreset::name(index)));
    else json_map_remove(clip.extra, "motionPreset");
    motion_to_keyframes(clip, previous_in, previous_out);
}

void set_motion_out_preset(MediaClip& clip, std::uint8_t index) {
    // Ignores indexes outside the list without touching the clip, including the 255 of an unknown
    // name.
    if (index > MotionOutPreset::last) return;
    const std::uint8_t previous_in = presets_detail::stored_in(clip);
    const std::uint8_t previous_out = presets_detail::stored_out(clip);
    if (index >= 1) json_map_insert(clip.extra, "motionOutPreset", JsonValue(MotionOutPreset::name(index)));
    else json_map_remove(clip.extra, "motionOutPreset");
    // Rebuilds the entrance as well: the previous exit had cut its keys, so the full entrance has
    // to be written again.
    motion_to_keyframes(clip, previous_in, previous_out);
}

bool reapply_motion_presets(MediaClip& clip) {
    if (!clip.extra.contains("motionPreset") && !clip.extra.contains("motionOutPreset")) return false;
    // Passes the current names as the previous ones, so the same properties are cleared and
    // written again. Key times depend on clip.duration, so a changed length needs this call to
    // move them.
    motion_to_keyframes(clip, presets_detail::stored_in(clip), presets_detail::stored_out(clip));
    return true;
}

void set_zoom_motion(MediaClip& clip, bool zoom_in, double amount) {
    // Stored before the preset is set, because the rebuild inside that call reads it. An amount
    // outside the accepted range stays stored, but the default factor is used.
    json_map_insert(clip.extra, "motionZoom", JsonValue(amount));  // a non-finite amount becomes null
    set_motion_in_preset(clip, zoom_in ? MotionInPreset::zoom_in : MotionInPreset::zoom_out);
}

void motion_to_keyframes(MediaClip& clip, std::uint8_t previous_in, std::uint8_t previous_out) {
    using namespace presets_detail;
    const double d = clip.duration;

    // 1. The clip's own keys that the previous presets rode on come back first.
    const std::vector<std::string> restored = restore_followed_keys(clip);

    // 2-3. Presets now named, and the properties each side touches.
    std::uint8_t new_in = stored_in(clip);
    std::uint8_t new_out = stored_out(clip);
    // An unknown or missing name counts as no preset here, so it adds nothing to the properties
    // that are cleared and writes no keys.
    if (new_in == 255) new_in = 0;
    if (new_out == 255) new_out = 0;
    const std::vector<std::string_view> previous_list = preset_properties(previous_in, previous_out);
    const std::vector<std::string_view> new_list = preset_properties(new_in, new_out);

    // 4. The transform every preset key is computed from.
    const Rest rest = rest_transform(clip);

    // 5. Own x/y keys that a new preset moves are kept aside, to add the movement onto them.
    const OwnKeys captured = captured_own_keys(clip, previous_list, new_list, restored);
    const auto is_captured = [&](std::string_view name) {
        return std::any_of(captured.begin(), captured.end(), [name](const auto& c) { return c.first == name; });
    };

    // 6. Clear what the old and new presets own.
    if (clip.keyframes) {
        for (std::string_view name : transform_properties) {
            // A property neither preset touches keeps its keys, for example the person's opacity
            // keys under a slide.
            if (!contains(previous_list, name) && !contains(new_list, name)) continue;
            // Own keys just put back stay when no new preset moves them. Captured ones are erased,
            // since copies are already held and the preset needs an empty list to write into.
            if (listed(restored, name) && !is_captured(name)) continue;
            clip.keyframes->erase(std::string(name));
        }
        // Keeps the rule that an empty map is not stored.
        if (clip.keyframes->empty()) clip.keyframes.reset();
    }

    // 7. Base values back to the rest transform, on every run.
    clip.transform =
        Transform{rest.x, rest.y, rest.scale, rest.rotation, rest.opacity, std::move(clip.transform.extra)};

    // 8. No preset left.
    if (new_in == 0 && new_out == 0) {
        // "motionFollow" needs no entry here because the first step has already removed it.
        for (std::string_view key : {"motionRest", "motionPreset", "motionOutPreset", "motionZoom"}) {
            json_map_remove(clip.extra, key);
        }
        return;
    }

    // 9. Zoom factor.
    if (new_in != kZoomIn && new_in != kZoomOut) json_map_remove(clip.extra, "motionZoom");
    double z = default_zoom;
    if (const JsonValue* v = clip.extra.find("motionZoom"); v != nullptr && v->is_number()) {
        const double amount = v->as_double();
        // Both limits are excluded: 1.5 is used as it is, while 1.0, 3.0 or anything beyond gives
        // 1.2.
        if (amount > 1.0 && amount < 3.0) z = amount;
    }

    // 10. In keys.
    const double entrance = write_in_keys(clip, new_in, rest, z, d);

    // 11-12. The exit starts at A; the in-animation is cut there, keeping the value it reached.
    const double a = cut_in_at_exit(clip, new_out, entrance, d);

    // 13. Out keys.
    write_out_keys(clip, new_out, a, d);

    // 14. The preset's movement added onto the clip's own x/y keys.
    std::vector<std::pair<std::string_view, JsonValue>> follow_map = add_preset_onto_own_keys(clip, captured, rest);

    // 15. Remember the rest transform and the own keys for the next run.
    json_map_insert(clip.extra, "motionRest",
                    Transform{rest.x, rest.y, rest.scale, rest.rotation, rest.opacity}.to_value());
    // Without captured keys the entry stays absent, and the next run then has nothing to put back.
    if (!follow_map.empty()) {
        JsonObject object;
        for (auto& [name, value] : follow_map) object.set(std::string(name), std::move(value));
        json_map_insert(clip.extra, "motionFollow", JsonValue(std::move(object)));
    }
}

}  // namespace core
