#pragma once
// Lining two clips up by their sound ("Sync audio"): the start of the listening job, its thread body
// and sound reading, and the answer applied as one undoable move of the recording and its linked clips.
// Everything but the thread body runs on the UI thread.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/vexel/clips/line_up_state.hpp"

namespace app {

struct Vexel;

inline constexpr std::string_view listening_text = "Listening to both sounds to line them up…";
inline constexpr std::string_view no_same_sound_text =
    "Couldn't find the same sound in both clips. They need to have recorded the same thing at the same time.";
inline constexpr std::string_view sync_changed_text = "Sync audio: the clips changed while listening. Try again.";
inline constexpr std::string_view sync_missing_file_text = "Sync audio: one of the files can't be found.";
inline constexpr std::string_view sync_locked_text = "Sync audio: the recording is on a locked track. Unlock it first.";
inline constexpr std::string_view already_in_sync_text = "Already in sync.";
// `{}`: what could not start.
inline constexpr std::string_view sync_start_failed_text = "Sync audio couldn't start ({}).";
// The least match strength taken as the same sound.
inline constexpr float sync_min_score = 8.0f;
inline constexpr double sync_listen_seconds = 90.0;
inline constexpr std::uint32_t sync_rate = 8000;

// The clip's sound: none when it is missing, no media clip, or its asset is missing.
[[nodiscard]] std::optional<SyncClipRef> clip_sound_source(const Vexel& v, std::string_view clip_id);

// Starts listening to the two selected clips, or says on the status line why not.
void sync_audio(Vexel& v);
// The listening thread's reply; none when the thread ended without one. Frees the slot either way.
void on_sync_reply(Vexel& v, std::optional<SyncReply> reply);
// Moves the recording (with its linked clips) so its sound lines up with the reference's, unless either
// clip moved or was trimmed meanwhile; says what happened on the status line.
void apply_sync_result(Vexel& v, const SyncClipRef& reference, const SyncClipRef& recording, double offset);

// ----- the listening thread -----

// One channel of sound at 8000 a second from `start` (seconds), at most min(length, 90) s of it, the
// exact zeros at its end removed; or the media library's description of what failed.
[[nodiscard]] std::expected<std::vector<float>, std::string> read_sync_window(const std::string& path, double start,
                                                                              double length);
// Where the recording's sound begins in the reference's; none when they share no sound (or either is
// under a quarter of a second).
[[nodiscard]] SyncReply sync_offset(const LineUpRequest& request);
// The "sync-audio" thread: below normal priority, one reply, then it ends.
void sound_sync_worker(LineUpRequest request, base::Sender<SyncReply> reply);

}  // namespace app
