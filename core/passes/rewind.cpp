/*
 * Builds backwards copies of clips at a new speed. rewind_copies collects the clips by id and
 * sends each through rewind_copy, which mirrors the time data at the old length, then sets speed
 * and length, and last moves the keys by comparing with a snapshot. The project is only read.
 */
#include "core/passes/rewind.hpp"

#include <algorithm>
#include <cmath>

#include "base/float.hpp"
#include "core/motion/focus_edit.hpp"
#include "core/motion/keyframes.hpp"
#include "core/motion/ramp.hpp"
#include "core/motion/retime.hpp"
#include "core/ops/trim.hpp"
#include "core/passes/key_lists.hpp"

namespace core {

namespace rewind_detail {

// Picks the key lists that must turn with the picture; lists under other names keep their times
// when the clip is mirrored.
bool follows_footage(std::string_view name, bool follow) {
    return name.starts_with("mask") || name.starts_with("steady") || (follow && (name == "x" || name == "y"));
}

}  // namespace rewind_detail

void mirror_in_time(MediaClip& clip) {
    const double d = clip.duration;
    const bool follow = clip.extra.contains("pinned") || clip.extra.contains("faceMoments");
    reverse_focus_zooms(clip);
    if (!clip.keyframes) return;
    for (auto& [name, keys] : *clip.keyframes) {
        if (!rewind_detail::follows_footage(name, follow)) continue;
        // In a 4 s clip, keys at 1 and 3 become 3 and 1, which is why the list is sorted again. A
        // key past the end is held at 0.
        for (Keyframe& k : keys) k.t = std::max(d - k.t, 0.0);
        sort_keyframes(keys);
    }
}

void retime_keyframes(const MediaClip& before, MediaClip& clip) {
    retime_focus_zooms(clip, before);
    if (!clip.keyframes) return;
    if (clip.extra.contains("motionPreset") || clip.extra.contains("motionOutPreset")) {
        // Preset keys are laid out over the clip's length, so they stretch with it.
        const double factor = clip.duration / std::max(before.duration, 1e-9);
        for (auto& [name, keys] : *clip.keyframes) {
            for (Keyframe& k : keys) k.t *= factor;
        }
        return;
    }
    const bool old_ramp = has_speed_ramp(before);
    const bool new_ramp = has_speed_ramp(clip);
    const double old_span = before.speed * before.duration;
    const double new_span = clip.speed * clip.duration;
    for (auto& [name, keys] : *clip.keyframes) {
        for (Keyframe& k : keys) {
            // Goes from clip time to source time with the old speed, then back with the new one.
            // Without ramps, a key at 3 s moving from speed 1 to speed 2 lands at 1.5 s.
            const double s =
                old_ramp ? ramp_clip_to_source(*before.speed_ramp, old_span, before.duration, k.t) : k.t * before.speed;
            k.t = new_ramp ? ramp_source_to_clip(*clip.speed_ramp, new_span, clip.duration, s)
                           : s / std::max(clip.speed, 1e-9);
        }
    }
}

std::vector<Clip> copy_clips_of_list(const Project& project, std::span<const std::string> ids) {
    std::vector<Clip> out;
    for (const std::string& id : ids) {
        if (const auto it = project.clips.find(id); it != project.clips.end()) out.push_back(it->second);
    }
    return out;
}

Clip rewind_copy(Clip copy, double f, std::uint32_t fps) {
    auto* clip = copy.get_if<MediaClip>();
    if (clip == nullptr) return copy;
    // A damaged frame rate of 0 would make the length NaN; the editor's snaps use 30 then.
    const double rate = fps >= 1 ? static_cast<double>(fps) : 30.0;

    if (clip->reversed.value_or(false)) clip->reversed.reset();
    else clip->reversed = true;
    mirror_in_time(*clip);
    // Taken after mirroring but before speed, ramp and length change, because retime_keyframes
    // reads the old values of all three from it.
    const MediaClip before = *clip;

    const double old_speed = clip->speed;
    // fmax ignores a NaN operand, so a NaN product ends up as 0.1.
    clip->speed = std::fmin(std::fmax(old_speed * f, 0.1), 10.0);
    clip->speed_ramp.reset();
    // Uses the held speed, not f: 4 s at speed 2 with f = 10 is held to speed 10 and lasts 4 x 2 /
    // 10 = 0.8 s, or 24 frames at 30 fps.
    const double length = base::round_half_away(clip->duration * old_speed / clip->speed * rate) / rate;
    clip->duration = std::fmax(length, 1.0 / rate);
    retime_keyframes(before, *clip);
    hold_fades(*clip, clip->duration);
    json_map_insert(clip->extra, "rewindCopy", JsonValue(true));
    return copy;
}

std::vector<Clip> rewind_copies(const Project& project, std::span<const std::string> ids, double f, std::uint32_t fps) {
    std::vector<Clip> out = copy_clips_of_list(project, ids);
    for (Clip& c : out) c = rewind_copy(std::move(c), f, fps);
    return out;
}

}  // namespace core
