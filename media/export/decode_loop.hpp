#pragma once
// The producer of an export's frames: for every output frame in order it waits for room (a
// token), plans a later frame, gathers the source pictures of every visible layer and hands
// them to the draw threads as one FrameJob.
#include "base/channel.hpp"
#include "media/export/export_job.hpp"
#include "media/export/planner.hpp"
#include "media/export/progress.hpp"
#include "media/export/writer.hpp"

#include <atomic>
#include <functional>

namespace media {

struct DecodeLoopOutput {
    uint32_t width = 0, height = 0;
    double fps = 30;
};

// Success, or AVERROR_EXIT when the cancel flag stopped it. `progress` may be null. `start_drawing`,
// when given, is called once the first frames are planned (their sources opening and decoding on their
// own threads) and before the first frame is handed on; its failure ends the loop with it.
[[nodiscard]] MediaResult<void> export_decode_loop(const ExportJob& job, DecodeLoopOutput output, int64_t total_frames,
                                                   const std::atomic<bool>& cancel, ExportProgress* progress,
                                                   const base::Sender<FrameJob>& work,
                                                   const base::Receiver<ExportToken>& tokens, int64_t look_ahead,
                                                   const std::function<MediaResult<void>()>& start_drawing = {});

}  // namespace media
