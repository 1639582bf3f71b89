#pragma once
// Speed ramps as a media clip carries them: the named ramp presets, the clip's source/clip time maps and
// playback rate, and moving its focus zooms after its timing changed. Pure arithmetic over a clip that is
// not being changed; safe from any thread.

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/clip.hpp"

namespace core {

struct RampPreset {
    std::string_view id;
    std::string_view label;
    std::string_view description;
    double points[5];
};

// The seven presets in display order ("hero", "slow-fast", "fast-slow", "bullet", "montage", "flash-in",
// "flash-out").
[[nodiscard]] std::span<const RampPreset> ramp_presets();

// A ramp is in force when the clip has two or more points.
[[nodiscard]] bool has_speed_ramp(const MediaClip& clip);
// The id of the preset whose five points all lie within 1e-6 of the clip's; none otherwise.
[[nodiscard]] std::optional<std::string_view> ramp_preset_of(const MediaClip& clip);
// The clip time at which a source time (seconds of the file) is played.
[[nodiscard]] double clip_time_of_source(const MediaClip& clip, double source_time);
// The playback rate at clip time t.
[[nodiscard]] double speed_at(const MediaClip& clip, double t);
// After the clip's speed, duration or ramp changed (`before` is a copy from before the change): moves each
// focus zoom so that it stays on the same source moment, held inside the clip.
void retime_focus_zooms(MediaClip& clip, const MediaClip& before);

// A point object tracking found: seconds of the media file, place across the uncropped picture (0..1)
// and the object's size in the same units.
struct TrackedPoint {
    double t = 0.0;
    double x = 0.5;
    double y = 0.5;
    double size = 1.0;
};
// The same point for the clip: seconds of the clip, place across what the crop leaves, size against
// the track's typical size.
struct ClipSample {
    double t = 0.0;
    double x = 0.5;
    double y = 0.5;
    double size = 1.0;
};
// One sample per point, in order. A reversed clip plays its source backwards at its plain speed (its
// ramp is not applied); sizes are held to 0.2..5.0 of `typical_size`.
[[nodiscard]] std::vector<ClipSample> tracked_samples_to_clip(std::span<const TrackedPoint> points,
                                                              const MediaClip& clip, double visible_width,
                                                              double visible_height, double typical_size);
// The middle of the sizes (the upper middle for an even count), or 0.001 when that is not above 0.001.
[[nodiscard]] double typical_tracked_size(std::span<const TrackedPoint> points);

}  // namespace core
