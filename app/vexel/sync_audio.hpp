#pragma once
// Sync audio: lining a separately recorded sound up with a video by listening to both on a worker
// thread ("sync-audio") and moving the recording, with its linked clips, as one undoable edit.
// At most one line-up runs at a time. UI thread.
#include <optional>
#include <string>

#include "app/vexel/vexel.hpp"

namespace app {

// What the line-up reads of a clip: its file (never the preview copy) and where it sits.
struct ClipSoundSource {
    std::string id;
    std::string path;
    std::string track_id;
    double source_in = 0.0;
    double start = 0.0;
};
// None when the clip is missing, is not a media clip or its asset is missing.
[[nodiscard]] std::optional<ClipSoundSource> clip_sound_source(const Vexel& v, const std::string& clip_id);

// The length of each file the line-up listens to.
inline constexpr double sync_listen_seconds = 90.0;
// A match weaker than this (the peak over the mean correlation) is no match.
inline constexpr float sync_min_strength = 8.0f;

[[nodiscard]] bool sync_listening(const Vexel& v);
// Starts the line-up of the selected pair, or says why not on the status line.
void sync_audio(Vexel& v);

// The worker's outcome: a read failure's text, or the match (none: the sounds do not match).
struct SyncOutcome {
    std::optional<std::string> failure;
    std::optional<double> offset;
    float strength = 0.0f;
};
// The outcome arriving on the UI thread; the sources are those taken when the line-up started.
void on_sync_outcome(Vexel& v, const ClipSoundSource& reference, const ClipSoundSource& recording,
                     const SyncOutcome& outcome);
// Moves the recording so its sound begins `offset` seconds into the reference's, unless the clips
// changed meanwhile; says what happened on the status line.
void apply_sync_result(Vexel& v, const ClipSoundSource& reference, const ClipSoundSource& recording, double offset);

}  // namespace app
