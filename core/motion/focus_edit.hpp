#pragma once
// Edits of a media clip's focus zooms. Project-level edits find the clip by id, refuse a clip on a locked
// track, a clip of another kind, and (unless adding) a clip without zooms or an unknown zoom id; they
// report whether the project changed and run inside the caller's edit with undo on the UI thread.
// After every change the list is sorted by start and an empty list is removed.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/clip.hpp"
#include "core/cursor.hpp"
#include "core/project.hpp"

namespace core {

struct FocusBox {
    double x = 0.0;
    double y = 0.0;
    double w = 1.0;
    double h = 1.0;
    friend bool operator==(const FocusBox&, const FocusBox&) = default;
};

enum class ZoomEdge : std::uint8_t { Start, End };

// w and h held to 1/6..1, then the box moved inside the picture. A value that is not a number takes the
// lowest value of its range.
[[nodiscard]] FocusBox clamp_focus_box(const FocusBox& box);

// Adds a zoom in the free room at clip time t (2 s long where there is room, at least 0.3 s); gives its id,
// or none when refused or there is no room.
std::optional<std::string> add_focus_zoom(Project& project, std::string_view clip_id, double t, const FocusBox& box);
bool remove_focus_zooms(Project& project, std::string_view clip_id, std::string_view zoom_id);
// Moves the zoom, keeping its length, within the room between its neighbours.
bool move_focus_zoom(Project& project, std::string_view clip_id, std::string_view zoom_id, double new_start);
// Moves one edge within the free room, at least 0.3 s from the other edge. When no time is valid (the room
// is shorter than 0.3 s) the zoom stays as it is and the result is false.
bool resize_focus_zoom(Project& project, std::string_view clip_id, std::string_view zoom_id, ZoomEdge edge,
                       double time);
bool set_focus_zoom_box(Project& project, std::string_view clip_id, std::string_view zoom_id, const FocusBox& box);
// Scales the box about its centre so that it asks for `level` (held to 1..6).
bool set_focus_zoom_level(Project& project, std::string_view clip_id, std::string_view zoom_id, double level);
bool set_focus_zoom_ease(Project& project, std::string_view clip_id, std::string_view zoom_id, ZoomEase ease);
// Sets the follow switch and rebuilds the path from the track (none: an empty path, aiming at the box).
bool set_focus_zoom_follow(Project& project, std::string_view clip_id, std::string_view zoom_id,
                           const CursorTrack* track, bool on);
// Replaces the clip's automatic zooms with new ones from the track's clicks, leaving out those that would
// overlap a zoom that stays. Gives the number added (0 when refused).
std::size_t auto_focus_zooms(Project& project, std::string_view clip_id, const CursorTrack& track, bool follow);

// Clip-level upkeep, no lock check.
void tidy_focus_zooms(MediaClip& clip);
// For a clip that now plays backwards: times mirrored in the clip, ease-in and ease-out swapped.
void reverse_focus_zooms(MediaClip& clip);
[[nodiscard]] bool has_auto_focus_zooms(const MediaClip& clip);

}  // namespace core
