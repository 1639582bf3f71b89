#pragma once
// The voice clean-up service in the window: started with the view, sent the source files whose clips
// have clean-up on and no cleaned copy yet (never a file whose clean-up failed, until clean-up is
// asked for it again), its replies applied on the UI thread in the order sent: a finished copy lets
// waiting exports start and is heard at once; a failure is said once and playback keeps the original.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/voice_clean_service.hpp"
#include "app/vexel/stage/busy_source.hpp"
#include "core/project.hpp"

namespace app {

struct Vexel;

// The file a clip's voice clean-up works on: the clip's asset's file when clean-up is on, the asset
// has sound, neither the clip nor its track is muted and the file's metadata can be read; none
// otherwise, so such a clip sends no job and holds no export back.
[[nodiscard]] std::optional<std::filesystem::path> clip_clean_source(const core::Project& p, const core::Clip& clip);
// The distinct files still to be cleaned, in the order of their first clip; failed ones left out.
[[nodiscard]] std::vector<std::filesystem::path> voice_clean_sources(const Vexel& v);

// Starts the "voice-clean" thread, attaches the queue hooks and the task that applies its replies.
// A thread that cannot start leaves one plain sentence on the status line.
void start_voice_cleaning(Vexel& v, VoiceCleanIoFactory make_io = media_voice_clean_io);
// Sends the missing jobs; every sent job counts toward the busy line's batch.
void queue_voice_cleanups(Vexel& v);
void on_voice_clean_reply(Vexel& v, const VoiceCleanReply& reply);
// "Cleaning the voice… 42%", "Cleaning the voice 2 of 3… 0%" with the furthest of the files being
// cleaned; none while nothing is pending.
[[nodiscard]] std::optional<std::string> voice_clean_busy_text(const Vexel& v);
// The cleaned copy of `source` this window plays: through the service's map when it runs (the copy
// found on disk is recorded, a stale one forgotten), else straight from the cache folder.
[[nodiscard]] std::optional<std::filesystem::path> window_cleaned_copy(const Vexel& v,
                                                                       const std::filesystem::path& source);
// The busy line's Stop: the service drops its jobs (each is still reported Cancelled, which counts
// it out), waiting exports go unstarted, clips of files still to be cleaned lose their clean-up in
// one undo step, and the sentence says which happened.
void cancel_voice_clean(Vexel& v);
// The busy box's line while cleaning runs (voice_clean_busy_text); its Cancel is cancel_voice_clean.
inline constexpr std::uint8_t voice_clean_busy_kind = 6;
[[nodiscard]] BusySource voice_clean_busy_source();

}  // namespace app
