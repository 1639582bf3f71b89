#pragma once
// Recording one camera to an MP4 file on the "camera-recorder" thread, keeping its newest preview
// picture for the editor to show meanwhile.
#include "media/record/camera.hpp"
#include "media/record/recorder.hpp"

#include <atomic>
#include <expected>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace media {

// The newest preview picture of a camera recording, replaced by the capture thread.
struct CameraPreviewSlot {
    std::mutex mutex;
    std::optional<CameraFrame> frame;
};

class CameraRecording final : public CaptureRecorder {
public:
    // Starts recording `camera` and waits until the capture runs or failed. Blocks.
    [[nodiscard]] static std::expected<std::unique_ptr<Recorder>, RecordError> start(const CameraDevice& camera,
                                                                                     const std::filesystem::path& path);

    // A copy of the newest preview picture when its number is above `after`.
    [[nodiscard]] std::optional<CameraFrame> preview_frame(std::uint64_t after) const override;

private:
    explicit CameraRecording(std::filesystem::path path);
    std::shared_ptr<CameraPreviewSlot> preview_ = std::make_shared<CameraPreviewSlot>();
};

// The body of the "camera-recorder" thread: records `camera` until `stop`, putting preview pictures
// into `preview` (at most 15 a second), converting on "camera-convert" and encoding on
// "camera-encode"; the picture counts end in `counts` (may be null).
[[nodiscard]] std::expected<void, RecordError> record_camera(const CameraDevice& camera,
                                                             const std::filesystem::path& path,
                                                             const std::atomic<bool>& stop,
                                                             const base::Sender<StartSignal>& started,
                                                             CameraPreviewSlot& preview, CaptureCounts* counts);

}  // namespace media
