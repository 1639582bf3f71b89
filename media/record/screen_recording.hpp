#pragma once
// Recording the whole screen to an MP4 file: grabbed on the "screen-recorder" thread, converted and
// encoded on two more.
#include "media/record/recorder.hpp"

#include <atomic>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace media {

class ScreenRecording final : public CaptureRecorder {
public:
    // Starts recording the screen of `display` (an X display name such as ":0"; $DISPLAY when not
    // given) and waits until the capture runs or failed. Blocks: call it off the UI thread.
    [[nodiscard]] static std::expected<std::unique_ptr<Recorder>, RecordError> start(
        const std::filesystem::path& path, bool draw_mouse, std::optional<std::string> display = std::nullopt);

private:
    explicit ScreenRecording(std::filesystem::path path);
};

// The body of the "screen-recorder" thread: grabs the screen named `display` until `stop`, converting
// on "screen-convert" and encoding on "screen-encode"; the picture counts end in `counts` (may be
// null).
[[nodiscard]] std::expected<void, RecordError> record_screen(const std::filesystem::path& path,
                                                             const std::atomic<bool>& stop,
                                                             const base::Sender<StartSignal>& started, bool draw_mouse,
                                                             const std::string& display, CaptureCounts* counts);

}  // namespace media
