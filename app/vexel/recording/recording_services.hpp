#pragma once
// The recording operations the root view holds. The editor starts with the table of the real
// devices; a test can hand the view a table of its own.
#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "media/record/camera.hpp"
#include "media/record/cursor_recorder.hpp"
#include "media/record/recorder.hpp"
#include "media/record/sound_capture.hpp"

namespace app {

// A running tray icon: dropping the owner removes it; show_elapsed puts the time into its tip.
struct TrayIconHandle {
    std::shared_ptr<void> owner;
    std::function<void(std::uint64_t seconds)> show_elapsed;
};

struct RecordingServices {
    using RecorderResult = std::expected<std::unique_ptr<media::Recorder>, media::RecordError>;

    std::function<RecorderResult(const std::filesystem::path& path, bool draw_mouse)> start_screen_recording;
    std::function<RecorderResult(const media::CameraDevice& camera, const std::filesystem::path& path)>
        start_camera_recording;
    // Samples the pointer over the whole desktop from the given start instant.
    std::function<media::CursorRecorder(std::chrono::steady_clock::time_point start)> start_cursor_recorder;
    // The default microphone into a mono WAV, and what the default output plays into a stereo one:
    // opened and waiting for their start(), so that several sources can start together. A file that
    // cannot be started fails with its code, told by its cause.
    std::function<std::expected<media::AudioRecorder, media::RecordError>(const std::filesystem::path& path)>
        open_microphone;
    std::function<std::expected<media::SystemSoundRecorder, media::RecordError>(const std::filesystem::path& path)>
        open_computer_sound;
    // Whether the sound server has a microphone to record (an input that is not an output's
    // monitor). Empty: not known here, taken as yes.
    std::function<bool()> microphone_found;
    std::function<std::vector<media::CameraDevice>()> list_cameras;
    std::function<std::expected<media::CameraPreview, std::string>(const media::CameraDevice& camera)>
        start_camera_capture;
    std::function<std::uint64_t()> answer_zero;
    std::function<void()> do_nothing;
    std::function<std::expected<void, std::string>()> probe_camera_support;
    // The global stop shortcut (Ctrl+Shift+2), held while the handle lives, or why it can't be had.
    std::function<std::expected<std::shared_ptr<void>, std::string>()> start_stop_shortcut;
    // The tray icon that stops the recording when clicked; none when the desktop has no tray.
    std::function<std::optional<TrayIconHandle>()> start_tray_icon;
    // Whether a desktop of non-zero size exists to record; shared by every copy of the table.
    std::shared_ptr<const std::function<bool()>> screen_exists;
    bool real_devices = false;

    // The table of the real devices: each entry forwards to the capture engine and the desktop layer.
    [[nodiscard]] static RecordingServices default_set();
};

}  // namespace app
