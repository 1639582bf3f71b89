#pragma once
// Changing how fast a media clip plays: a constant speed or a ramp of speed factors over its source range.
// The clip keeps the part of the source it shows and changes its length instead; keyframes and focus zooms
// stay on the same moments of the footage, and the timeline around the clip is repaired.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/ops/queries.hpp"
#include "core/passes/rewind.hpp"  // retime_keyframes

namespace core {

// A length put on whole frames, never shorter than one frame (a NaN length stays NaN).
[[nodiscard]] double length_on_frames(double x, double fps);

// Whether the clip or one of the clips linked to it lies on a locked track.
[[nodiscard]] bool link_group_on_locked_track(const Project& project, std::string_view clip_id);
// The same, the clip's group looked up in `links`.
[[nodiscard]] bool link_group_on_locked_track(const Project& project, const LinkGroups& links,
                                              std::string_view clip_id);

// How much a retime repairs: the timeline around the clips too, or the clips alone (what a drag on a
// large project shows while it lasts; its end makes the whole retime).
enum class RetimeScope : std::uint8_t { whole, clips_alone };

// Sets the speed (held to 0.1..10) of the clip and its linked media clips; a ramp is removed. A group
// with a member on a locked track is left alone whole, so picture and sound stay in step.
void set_clip_speed(Project& project, std::string_view clip_id, double speed, RetimeScope scope = RetimeScope::whole);
// set_clip_speed on each clip in turn (one gone by then passed over), whole, with what that gives; the
// clips' groups are looked up once and,
// when no clip off the magnetic main track grows, the timeline is repaired once for all of them.
void set_clips_speed(Project& project, std::span<const std::string> ids, double speed);
// Each clip's speed times `factor` (held as set_clips_speed holds it): clips at one speed go together.
void set_clips_speed_by(Project& project, std::span<const std::string> ids, double factor);
// Applies a ramp (factors held to 0.2..5) to the clip and its linked media clips, or removes it (none),
// keeping the current length and average speed. A group with a member on a locked track is left alone.
void apply_ramp(Project& project, std::string_view clip_id, const std::optional<std::vector<double>>& points,
                RetimeScope scope = RetimeScope::whole);

// Source offset from `source_in`, in source order, shown at clip-local time t.
[[nodiscard]] double source_offset_at(const MediaClip& clip, double t);

}  // namespace core
