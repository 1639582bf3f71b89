#pragma once
// Arranging the selected graphics and titles: passing the nearest overlapping text in front or
// behind by moving to another text track, lining their boxes up on the frame, restarting them one
// after another (and playing the result once) and duplicating them. Each command is one edit with
// undo; clips on locked tracks are never changed. UI thread.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "core/project.hpp"

namespace app {

struct Vexel;

inline constexpr std::string_view already_in_front_text = "It is already in front of everything it overlaps.";
inline constexpr std::string_view already_behind_text = "It is already behind everything it overlaps.";

enum class AlignMode : std::uint8_t { left = 0, centre = 1, right = 2, top = 3, middle = 4, bottom = 5 };

// No clip on the track but `ignore` overlaps start .. end (every clip kind counts).
[[nodiscard]] bool track_is_free(const core::Project& project, std::string_view track_id, double start, double end,
                                 std::string_view ignore);
// Moves the clip past the nearest text or caption clip in front (or behind) it overlaps, to the track
// just past it or a new text track there; true when it moved.
bool move_graphic_layer(core::Project& project, const std::string& clip_id, bool front,
                        std::span<const std::string> ignore);
// Restarts the listed clips 0.4 s apart in the order they start, on the frame grid, each on a text
// track free over its new span; (clips restarted, the first start before the change).
std::pair<std::size_t, double> stagger_clips(core::Project& project, std::span<const std::string> ids);
// A clip moved in time whose track is no longer free goes to the first free unlocked text track, or a
// new one at the top.
void ensure_free_text_track(core::Project& project, const std::string& clip_id);
// A copy of a text clip, a little right of and below it; none for other clips.
std::optional<std::string> duplicate_text_clip(core::Project& project, const std::string& clip_id);

void arrange_graphics(Vexel& v, bool front);
void align_graphics(Vexel& v, AlignMode mode);
// Restarts the selection one after another and, with two or more, plays it once from just before the
// first start, then stops and puts the playhead back.
void stagger_graphics(Vexel& v);
void duplicate_graphics(Vexel& v);

}  // namespace app
