/*
 * Records a camera on its own thread while preview pictures can be read from outside. Starting
 * checks that capture is supported, then launches the thread body, which fills a capture source
 * with callbacks and texts and hands it to `run_capture`. Decoded pictures also go through the
 * preview maker into a one-picture slot that the recording object and the thread share under a
 * mutex.
 */
#include "media/record/camera_recording.hpp"

#include <chrono>

namespace media {

std::expected<void, RecordError> record_camera(const CameraDevice& camera, const std::filesystem::path& path,
                                               const std::atomic<bool>& stop, const base::Sender<StartSignal>& started,
                                               CameraPreviewSlot& preview, CaptureCounts* counts) {
    if (auto ready = ffmpeg_init_once(); !ready)
        return std::unexpected(record_sentence(ready.error().code, ready.error().text));
    PreviewMaker maker;
    CaptureSource source;
    source.no_stream_text = "The camera sent no picture.";
    source.lost_text =
        "The camera recording stopped because the camera stopped sending pictures. Check it is still "
        "connected.";
    source.output_size = camera_output_size;
    source.threads = {"camera-convert", "camera-encode"};
    source.counts = counts;
    // A camera with nothing ready is asked again shortly, not in a tight loop.
    source.again_pause = std::chrono::milliseconds(4);
    // `open_camera` gives only a text on failure, so a general I/O error code is put beside it.
    source.open = [&camera]() -> std::expected<FormatPtr, RecordError> {
        auto input = open_camera(camera);
        if (!input) return std::unexpected(record_sentence(AVERROR(EIO), input.error()));
        return std::move(*input);
    };
    source.on_picture = [&](const AVFrame* picture) {
        // Nothing is made when the interval has not passed, and the slot then keeps its older
        // picture. Conversion comes before the lock, so a reader waits only for the move.
        if (auto made = make_camera_frame(maker, picture)) {
            std::lock_guard lock(preview.mutex);
            preview.frame = std::move(*made);
        }
    };
    return run_capture(source, path, stop, started);
}

CameraRecording::CameraRecording(std::filesystem::path path)
    : CaptureRecorder(std::move(path), {"camera-recorder", "The camera stopped", "The camera recorder crashed"}) {}

std::expected<std::unique_ptr<Recorder>, RecordError> CameraRecording::start(const CameraDevice& camera,
                                                                             const std::filesystem::path& path) {
    if (auto supported = check_camera_support(); !supported)
        return std::unexpected(record_sentence(AVERROR(ENOSYS), supported.error()));
    std::unique_ptr<CameraRecording> recording(new CameraRecording(path));
    // The thread gets its own copies of the camera and path, since the caller's may be gone before
    // it ends, and shares ownership of the slot and the counts.
    auto launched = launch(*recording, [camera, path, preview = recording->preview_, counts = recording->counts()](
                                           const std::atomic<bool>& stop, const base::Sender<StartSignal>& started) {
        return record_camera(camera, path, stop, started, *preview, counts.get());
    });
    if (!launched) return std::unexpected(launched.error());
    return std::unique_ptr<Recorder>(std::move(recording));
}

std::optional<CameraFrame> CameraRecording::preview_frame(std::uint64_t after) const {
    std::lock_guard lock(preview_->mutex);
    // With picture 7 in the slot, `after` 6 gives a copy and 7 gives none; 0 gives whatever is
    // there, as numbers start at 1.
    if (preview_->frame && preview_->frame->number > after) return preview_->frame;
    return std::nullopt;
}

}  // namespace media
