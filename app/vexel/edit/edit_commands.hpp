#pragma once
// The editor's timeline-structure commands, each one run through edit_with_undo (one undo entry at most):
// results of background jobs and assistant steps, splits, inserts and markers at the playhead, In and
// Out marks and range cuts, reverse and rewind, renames, transition removal, bleeps and chapter markers,
// adjustment layers. Numbers that are not finite are refused before anything changes.
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/project.hpp"
#include "core/forms/clip_effect.hpp"

namespace app {

struct Vexel;

// ----- texts -----
inline constexpr std::string_view nothing_under_playhead_notice =
    "There's nothing under the playhead to cut. Move the playhead over a clip first.";
inline constexpr std::string_view reverse_done_text =
    "That part now plays backwards. Click Play backwards again to put it right.";
inline constexpr std::string_view rewind_done_text =
    "It plays, then rewinds. Delete the backwards piece to take it away.";
inline constexpr std::string_view part_too_short_text =
    "That part is too short. Mark a longer stretch: at least a few frames.";
inline constexpr std::string_view review_stale_text =
    "The project changed since these were found. Find them again to remove them.";
inline constexpr std::string_view magnet_on_text = "Magnet on: the main track's clips stay together, no gaps.";
inline constexpr std::string_view magnet_off_text =
    "Magnet off: clips stay where you put them, and deleting leaves a gap.";
inline constexpr std::string_view which_track_kind_text = "Tell me which: a video, audio or text track.";

// ----- single edits -----

struct LoudnessResult {
    std::string clip_id;
    std::optional<double> lufs;  // none: the measurement failed
};
// Levels each listed media clip to -14 LUFS. Failures are counted; `needed_more` is set when a clip
// needed more than four times its level.
void edit_with_undo_volume(Vexel& v, std::span<const LoudnessResult> results, std::size_t& failures, bool& needed_more);
struct NoiseResult {
    std::string clip_id;
    std::optional<std::vector<float>> bands;
    std::string error;  // when bands is none
};
void edit_with_undo_noise_settings(Vexel& v, std::span<const NoiseResult> results, float amount, std::string& error);
void edit_with_undo_beat_markers(Vexel& v, std::span<const double> times);
void edit_with_undo_clear_beat_markers(Vexel& v);
void edit_with_undo_delete_marker(Vexel& v, std::string_view marker_id);
void edit_with_undo_close_gap(Vexel& v, std::string_view track_id, double start, double end);
void edit_with_undo_toggle_magnet(Vexel& v);
void edit_with_undo_blur_fill(Vexel& v, std::span<const std::string> clip_ids, double amount);
void edit_with_undo_shift_for_sync(Vexel& v, std::span<const std::string> clip_ids, double offset);
void edit_with_undo_freeze_picture(Vexel& v, std::string_view clip_id, double time, double length,
                                   std::optional<std::string>& new_clip);
void edit_with_undo_add_title(Vexel& v, std::string_view text, double start, std::optional<std::string>& new_clip);
// `word`: "mute", "unmute", "lock", "unlock", "hide" or "show".
void edit_with_undo_track_flags(Vexel& v, std::string_view track_id, std::string_view word);
// "video", "audio" or "text"; false (nothing done) for any other kind.
bool edit_with_undo_add_track(Vexel& v, std::string_view kind);
// Cuts the ranges out, moving every later clip. Without `then` the cut is made in the call and the
// seconds removed come back (for callers that read the project right after: the assistant, Polish);
// with it, on a large project the cut is worked out beside the window, `then` is handed the seconds
// once it has landed, and 0 comes back unless it was made in the call.
double edit_with_undo_cut_ranges(Vexel& v, std::span<const std::pair<double, double>> ranges,
                                 std::function<void(Vexel&, double)> then = {});
// The assistant's animate step: "size", "opacity", anything else rotation. False when a target is
// locked (nothing changes).
bool edit_with_undo_set_keyframes(Vexel& v, std::span<const std::string> clip_ids, std::string_view property,
                                  double from, double to);
// One sample of a tracking job: where the followed thing was at a time of the source file.
struct TrackedSample {
    double source_time = 0.0;
    double x = 0.5;  // fractions of the picture
    double y = 0.5;
    double scale = 1.0;
};
struct MotionKey {
    double source_time = 0.0;
    double value = 0.0;
};
// The steadying job's result: "steady" = {zoom, strength} and the steadyX, steadyY, steadyTurn lanes.
void edit_with_undo_steady_track(Vexel& v, std::string_view clip_id, double zoom, double strength,
                                 std::span<const MotionKey> dx, std::span<const MotionKey> dy,
                                 std::span<const MotionKey> turn);
// The mask-following job's result: maskX, maskY (and maskScale when the size changes by more than 3 %).
void edit_with_undo_mask_track(Vexel& v, std::string_view clip_id, std::span<const TrackedSample> path);
// The index of the first id whose clip covers `time` (start <= time < end).
[[nodiscard]] std::optional<std::size_t> position_of_clip_at_time(const core::Project& p,
                                                                  std::span<const std::string> ids, double time);

// ----- at the playhead -----

void split_at_playhead(Vexel& v);
void edit_with_undo_insert_asset(Vexel& v, std::string_view asset_id);
void edit_with_undo_add_asset_at_playhead(Vexel& v, std::string_view asset_id);
void edit_with_undo_add_marker(Vexel& v);
// Of the main track's clip starts and ends (in start order) and 0, the value nearest t; t itself when
// there is no main track.
[[nodiscard]] double nearest_main_track_cut(const Vexel& v, double t);
[[nodiscard]] double nearest_main_track_cut(const core::Project& p, double t);

// ----- In and Out -----

void edit_with_undo_mark_in(Vexel& v);
void edit_with_undo_mark_out(Vexel& v);
void edit_with_undo_clear_in_out(Vexel& v);
// The In to Out range: a missing mark is the project's start or end, both are held to the project,
// and the range is longer than 1 ms; none without any mark.
[[nodiscard]] std::optional<std::pair<double, double>> marked_range(const Vexel& v);
// Cuts the chosen entries of the open review; the seconds removed. With `then`, as
// edit_with_undo_cut_ranges with it.
double edit_with_undo_cut_reviewed(Vexel& v, std::function<void(Vexel&, double)> then = {});

// ----- reverse and rewind -----

// The tools panel's backwards-playing tools on the selected clip (or its chosen part). They insert clips
// and move every later one, so on a large project they are worked out beside the window; a click made
// before one has landed acts on what it leaves.
void edit_with_undo_reverse(Vexel& v);
void edit_with_undo_rewind(Vexel& v);
void select_new_clips_and_report(Vexel& v, std::vector<std::string> ids, std::string_view message);

// ----- renames -----

// The open project's name, trimmed, as one undoable edit; a blank name changes nothing. A stored
// project's rename (and the name boxes) are rename_project's (project/renames.hpp).
void edit_with_undo_rename_project(Vexel& v, std::string_view text);
void edit_with_undo_rename_track(Vexel& v, std::string_view track_id, std::string_view text);
// The track name box: submitted or left renames once; cancelled renames nothing.
void submit_track_rename(Vexel& v, std::string_view text);
void cancel_track_rename(Vexel& v);

// ----- framing -----

// Centres a media clip and makes it fill the frame (`fill`) or sit whole over a blurred copy of itself.
void set_clip_framing(core::Project& p, std::string_view clip_id, bool fill);
// How every way in frames a picture (a video or a photo) it puts on the main track, the import's
// among them: it fills a frame of nearly its own shape, otherwise it fits with blurred sides. A clip
// elsewhere, or a sound, is left as it is.
void frame_on_main_track(core::Project& p, std::string_view clip_id);

// ----- transitions -----

void edit_with_undo_remove_transition(Vexel& v, std::string_view clip_id);

// ----- bleeps and chapters -----

// The ids, in order, whose clip exists and is a bleep clip.
[[nodiscard]] std::vector<std::string> keep_bleep_ids(std::vector<std::string> ids, const Vexel& v);
// The edit targets that are bleep clips, primary first.
[[nodiscard]] std::vector<std::string> selected_bleeps(const Vexel& v);
// A bleep over `range` or at `time`, then selected; its id, none when there is none yet (a large
// project's is worked out beside the window).
std::optional<std::string> edit_with_undo_add_bleep(Vexel& v, std::optional<std::pair<double, double>> range,
                                                    double time);
// Bleeps the words chosen in the transcript panel when the choice was made at the current revision;
// clears the choice and selects the first new bleep. Returns the number of bleeps added when made in the
// call; the words are read and the bleeps made in the edit, so on a large project beside the window, and
// `then` is handed the number once it has landed.
std::size_t edit_with_undo_bleep_words(Vexel& v, std::function<void(Vexel&, std::size_t)> then = {});
void edit_with_undo_bleep_sound(Vexel& v, std::string_view sound);
void edit_with_undo_bleep_mute(Vexel& v, std::string_view mode);
void edit_with_undo_bleep_mask(Vexel& v, std::string_view mask);
void edit_with_undo_default_bleep_sound(Vexel& v, std::string_view sound);
std::size_t edit_with_undo_chapters(Vexel& v);

// ----- adjustment layers -----

void edit_with_undo_add_adjustment_layer(Vexel& v);
// The effect on a part of the selected clip, on the layer over it that is selected, or on a new layer
// (then selected); `made(view, layer)` once it is made. On a large project a new layer is made beside
// the window: nothing comes back then, and `made` runs when it lands.
std::optional<std::string> edit_with_undo_range_effect(Vexel& v, const core::ClipEffect& effect,
                                                       std::function<void(Vexel&, const std::string&)> made = {});
void edit_with_undo_remove_adjustment_layer(Vexel& v);
[[nodiscard]] std::optional<std::pair<double, double>> range_effect_span(const Vexel& v, std::string_view clip_id);
// The first ordinary clip on the first of the layer's onlyTracks that covers the layer's start.
[[nodiscard]] std::optional<std::string> adjustment_target_clip(const Vexel& v, std::string_view layer_id);

}  // namespace app
