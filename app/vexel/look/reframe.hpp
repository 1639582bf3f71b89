#pragma once
// Automatic reframing: a "reframe" thread finds the face every 0.4 s through each chosen clip; when it
// ends, each clip that had a face is made to fill the frame and given "x" keys that follow the face, as
// one undoable edit. Its own state (`clip_tools.reframe_job`), so it runs beside the tracking jobs.
#include <atomic>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/channel.hpp"
#include "media/faces.hpp"

namespace app {

struct Vexel;

inline constexpr std::string_view reframe_followed_text =
    "The frame now follows the face. Drag on the preview to adjust it.";
inline constexpr std::string_view reframe_no_room_text =
    "Nothing to follow: this picture is no wider than the frame, so it can't slide sideways. Follow face works on "
    "wide videos in a tall or square frame.";
// `{}`: what could not start.
inline constexpr std::string_view reframe_start_failed_text = "Follow face couldn't start ({}).";
inline constexpr std::string_view reframe_no_face_text =
    "No face found in this clip. Pick another fit, or drag the picture to place it.";

// Seconds of source between the frames searched.
inline constexpr double reframe_step = 0.4;

struct ReframeItem {
    std::string clip_id;
    std::string path;
    double start = 0.0;  // source seconds
    double end = 0.0;
};
struct ReframeResult {
    std::string clip_id;
    std::vector<media::FacePoint> moments;  // source time, face centre, face size
};
// What the thread hands the UI side: progress fractions on the channel, the results beside it; the
// channel closing says the thread is done.
struct ReframeOutbox {
    std::mutex mutex;
    std::vector<ReframeResult> results;
};

// Starts reframing the listed clips (media clips with their asset); nothing while a job runs. `ended`
// (from the flow that waits on the job) runs when it ends, with whether it was cancelled, in place of
// the job's own message.
void start_reframe(Vexel& v, std::span<const std::string> clip_ids, std::function<void(Vexel&, bool)> ended = {});
// The body of the "reframe" thread.
void reframe_thread(std::vector<ReframeItem> items, std::shared_ptr<std::atomic<bool>> cancel,
                    media::FaceSearchTools tools, base::Sender<double> progress, std::shared_ptr<ReframeOutbox> outbox);
void on_reframe_progress(Vexel& v, double progress);
// The thread ended: unless the job was cancelled, the results are applied and the outcome said.
void on_reframe_done(Vexel& v, std::vector<ReframeResult> results);
// Sets the job's cancel flag: the thread stops soon and its results are dropped.
void cancel_reframe(Vexel& v);

}  // namespace app
