#pragma once
// The voice clean-up service in the window: started with the view, sent the source files whose clips
// have clean-up on and no cleaned copy yet (never a file whose clean-up failed, until clean-up is
// asked for it again), its replies applied on the UI thread in the order sent: a finished copy lets
// waiting exports start and is heard at once; a failure is said once and playback keeps the original.
#include <filesystem>
#include <optional>
#include <string>

#include "app/shell/voice_clean_service.hpp"
#include "app/vexel/vexel.hpp"

namespace app {

// Starts the "voice-clean" thread, attaches the queue hooks and the task that applies its replies.
// A thread that cannot start leaves one plain sentence on the status line.
void start_voice_cleaning(Vexel& v, VoiceCleanIoFactory make_io = media_voice_clean_io);
// Sends the missing jobs; every sent job counts toward the busy line's batch.
void queue_voice_cleanups(Vexel& v);
void on_voice_clean_reply(Vexel& v, const VoiceCleanReply& reply);
// "Cleaning the voice… 42%", "Cleaning the voice 2 of 3… 0%"; none while nothing is pending.
[[nodiscard]] std::optional<std::string> voice_clean_busy_text(const Vexel& v);
// The cleaned copy of `source` this window plays: through the service's map when it runs (the copy
// found on disk is recorded, a stale one forgotten), else straight from the cache folder.
[[nodiscard]] std::optional<std::filesystem::path> window_cleaned_copy(const Vexel& v,
                                                                       const std::filesystem::path& source);
// The busy line's Stop: the service drops its jobs, waiting exports go, and the sentence says so.
void stop_voice_cleaning(Vexel& v);

}  // namespace app
