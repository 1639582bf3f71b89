/*
 * Fills the table of recording operations with lambdas over the capture engine and the desktop
 * layer. Building the table opens no device; a device is reached when an entry is called. Results
 * are adapted on the way: the pointer source becomes a cursor source, and the shortcut and tray
 * icon become shared handles whose last owner ends them.
 */
#include "app/vexel/recording/recording_services.hpp"

#include <optional>

#include "media/record/camera_recording.hpp"
#include "media/record/screen_recording.hpp"
#include "media/record/sound_device.hpp"
#include "platform/pointer.hpp"
#include "platform/recording_stop.hpp"
#include "platform/screen.hpp"

namespace app {

namespace {

// The desktop layer's pointer, as the capture engine reads it; none without a desktop.
std::optional<media::CursorSource> desktop_cursor_source() {
    std::optional<platform::PointerSource> pointer = platform::platform_cursor_source();
    if (!pointer) return std::nullopt;
    // The closure owns the pointer source, and a moment without a sample is passed on as one.
    return media::CursorSource([pointer = std::move(*pointer)]() -> std::optional<media::CursorSample> {
        const std::optional<platform::PointerSample> s = pointer.sample();
        if (!s) return std::nullopt;
        return media::CursorSample{s->x, s->y, s->pressed, s->presses};
    });
}

}  // namespace

RecordingServices RecordingServices::default_set() {
    RecordingServices s;
    s.start_screen_recording = [](const std::filesystem::path& path, bool draw_mouse) {
        return media::ScreenRecording::start(path, draw_mouse);
    };
    s.start_camera_recording = [](const media::CameraDevice& camera, const std::filesystem::path& path) {
        return media::CameraRecording::start(camera, path);
    };
    s.start_cursor_recorder = [](std::chrono::steady_clock::time_point start) {
        return media::start_cursor_recorder(start, desktop_cursor_source());
    };
    s.open_microphone = [](const std::filesystem::path& path) { return media::open_microphone_capture(path); };
    s.open_computer_sound = [](const std::filesystem::path& path) { return media::open_computer_sound_capture(path); };
    s.microphone_found = [] {
        // A sound host that can't be reached counts as no microphone, and the setup window then
        // unticks it.
        const auto host = media::SoundHost::connect();
        return host && (*host)->default_input().has_value();
    };
    s.list_cameras = [] { return media::list_cameras(); };
    s.start_camera_capture = [](const media::CameraDevice& camera) { return media::start_camera_capture(camera); };
    s.answer_zero = [] { return std::uint64_t{0}; };
    s.do_nothing = [] {};
    s.probe_camera_support = [] { return media::check_camera_support(); };
    s.start_stop_shortcut = []() -> std::expected<std::shared_ptr<void>, std::string> {
        auto hotkey = platform::start_stop_hotkey();
        if (!hotkey) return std::unexpected(hotkey.error());
        // Held as void, the pointer still runs StopHotkey's destructor when its last copy goes.
        return std::make_shared<platform::StopHotkey>(std::move(*hotkey));
    };
    s.start_tray_icon = []() -> std::optional<TrayIconHandle> {
        auto icon = platform::start_recording_tray_icon();
        if (!icon) return std::nullopt;
        auto owned = std::make_shared<platform::RecordingTrayIcon>(std::move(*icon));
        // The callback holds a plain pointer, so it may be called only while `owner` keeps the
        // icon alive; a copy of the callback alone does not.
        return TrayIconHandle{owned, [icon = owned.get()](std::uint64_t seconds) { icon->set_elapsed(seconds); }};
    };
    s.screen_exists =
        std::make_shared<const std::function<bool()>>([] { return platform::virtual_screen_rect().has_value(); });
    s.real_devices = true;
    return s;
}

}  // namespace app
