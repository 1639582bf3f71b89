#pragma once
// Read-only questions about a project that every edit operation shares (which track is the main track,
// which clips lie on a track and in what order, link groups, locks, source time of a media clip) and the
// track constructor. Pure functions on a project the caller holds; no state of their own.

#include <bit>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/clip.hpp"
#include "core/passes/overlap.hpp"
#include "core/project.hpp"

namespace core {

// Ordered set of clip ids: ascending byte order, the order of the project's clip map.
using ClipIdSet = std::set<std::string, std::less<>>;

// One main-track clip as it stood before an edit: the span the ripple pass compares the track with.
using LayoutEntry = ClipSpan;
using TrackLayout = std::vector<LayoutEntry>;

// ---- frames ----

// Frame rate used for every snap: the project's own when it is at least 1, else 30, so that a damaged
// rate can never turn times into NaN and wipe clips.
[[nodiscard]] double effective_fps(const Project& project);
// round(t x fps) / fps, halves away from zero.
[[nodiscard]] double snap_to_frames(double t, double fps);
[[nodiscard]] double snap_to_frames(const Project& project, double t);
// The time a clip takes on the magnetic track: its length in whole frames, at least one, so that each
// clip shows for a frame of its own and no two share a start. It depends on the length alone, and a
// length of a whole and a half frames rounds up however it was summed, so that a clip off the grid
// takes the same time wherever it stands and after whatever edit.
[[nodiscard]] double packed_length(double duration, double fps);
// Where the magnetic track starts the clip after one at `t` (on a frame) that lasts `duration`.
[[nodiscard]] double packed_next_start(double t, double duration, double fps);

// ---- small shared tests ----

// True only for a stored JSON true under `key`.
[[nodiscard]] bool json_flag_on(const JsonObject& extra, std::string_view key);
[[nodiscard]] bool magnet_on(const Project& project);
// A video track whose extra `effectsLane` holds true.
[[nodiscard]] bool is_effects_lane(const Track& track);
// A media clip whose asset id is exactly "adjustment-layer".
[[nodiscard]] bool is_adjustment_layer(const Clip& clip);
inline constexpr std::string_view adjustment_layer_asset = "adjustment-layer";
// IEEE-754 total order (-0 before +0, NaNs at the ends by sign). Here, so that the sorts of long
// tracks that order by it compare in line.
[[nodiscard]] inline bool total_less(double a, double b) {
    // Map the bit patterns onto signed integers that order like the IEEE total order.
    auto key = [](double d) {
        auto bits = std::bit_cast<std::int64_t>(d);
        return bits ^ static_cast<std::int64_t>(static_cast<std::uint64_t>(bits >> 63) >> 1);
    };
    return key(a) < key(b);
}
// The very same value: -0 is not 0, and a NaN is itself.
[[nodiscard]] inline bool same_bits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}
// The first track in list order with this id; none when no track has it.
[[nodiscard]] const Track* find_track(const Project& project, std::string_view id);
[[nodiscard]] Track* find_track(Project& project, std::string_view id);
// Position of the first track with this id.
[[nodiscard]] std::optional<std::size_t> track_position(const Project& project, std::string_view id);
// Whether the clip's track (first with its id) exists and is locked.
[[nodiscard]] bool on_locked_track(const Project& project, const Clip& clip);

// ---- tracks ----

// Inserts a new track at min(index, number of tracks), named "Layer N", "Audio N" or "Text N" with N the
// count of tracks of that kind plus one. Returns its id.
std::string insert_track(Project& project, TrackKind kind, std::size_t index);
// The first text track named exactly `name`; a new one at the top, so named, when there is none.
std::string named_text_track(Project& project, std::string_view name);
// The last video track in the list; none without video tracks.
[[nodiscard]] std::optional<std::string> main_track_id(const Project& project);

// ---- clip queries ----

// Clips on the track, less the excluded ids, by start (total order), equal starts in id order.
[[nodiscard]] std::vector<std::string> track_clip_ids(const Project& project, std::string_view track_id,
                                                      const ClipIdSet& excluded = {});
// The main track's clips with their start and end as they are now, in track_clip_ids order; a clip
// the next one starts inside of ends where that one starts.
[[nodiscard]] TrackLayout main_track_layout(const Project& project);
// The latest clip end, never below 0; ends that are not numbers are passed over.
[[nodiscard]] double duration(const Project& project);
[[nodiscard]] bool clip_is_locked(const Project& project, std::string_view clip_id);
// The existing given clips plus every clip sharing a linkId with one of them.
[[nodiscard]] ClipIdSet with_linked_clips(const Project& project, std::span<const std::string> ids);
[[nodiscard]] ClipIdSet with_linked_clips(const Project& project, std::string_view id);
[[nodiscard]] bool clip_not_on_locked_track(const Project& project, std::string_view clip_id);
[[nodiscard]] std::vector<std::string> unlocked_linked_clips(const Project& project, std::span<const std::string> ids);

// The clips linked to each of many clips, gathered once from the chunks that hold their links: a step on
// every cut asks here for each cut, where a walk for each would read every chunk the step has changed so
// far. It holds while the ids and links of the clips it gathered stay as they were.
class LinkGroups {
public:
    LinkGroups(const Project& project, std::span<const std::string> ids);
    // The clips that shared the clip's link id, itself among them, in id order; none without a link.
    [[nodiscard]] std::span<const std::string> linked(const Project& project, std::string_view id) const;
    // What with_linked_clips(project, id) gives.
    [[nodiscard]] ClipIdSet with_linked(const Project& project, std::string_view id) const;

private:
    std::unordered_map<std::string, std::vector<std::string>> members_;
};

// ---- clip facts ----

[[nodiscard]] bool is_freeze(const MediaClip& clip);
// The extra `blend` when it is a text other than exactly "normal".
[[nodiscard]] std::optional<std::string> blend_mode(const MediaClip& clip);
// The words a clip shows on the picture: a title's text (none for an infographic, whose style holds
// "diagram"), a caption's words joined by single blanks (empty words keep their blank); none for
// other kinds.
[[nodiscard]] std::optional<std::string> display_text(const Clip& clip);
// A caption clip whose origin is not exactly "lyrics".
[[nodiscard]] bool is_spoken_caption(const Clip& clip);
[[nodiscard]] bool is_reversed(const MediaClip& clip);
// The speed ramp when it has two or more points.
[[nodiscard]] std::optional<std::span<const double>> ramp_points(const MediaClip& clip);
// The source time shown at timeline time t. Expects a duration that is a number >= 0.
[[nodiscard]] double source_time_at(const MediaClip& clip, double t);

}  // namespace core
