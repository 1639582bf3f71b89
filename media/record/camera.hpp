#pragma once
// Cameras: whether this build can capture them, the list of cameras, opening one with a fallback
// chain of capture options, and the live preview that turns camera pictures into small mirrored
// images (at most 15 a second) for the editor to show. The camera recorder opens cameras the same
// way and makes the same preview pictures.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/thread.hpp"
#include "core/bubble.hpp"
#include "media/ffmpeg.hpp"

struct SwsContext;

namespace media {

// One camera as listed. `name` is what is opened (on Linux the device node), `label` what the person
// sees and what error messages name.
struct CameraDevice {
    std::string name;
    std::string label;
    friend bool operator==(const CameraDevice&, const CameraDevice&) = default;
};

// One preview picture: 320 wide, even height of at least 2, bytes blue, green, red, alpha, rows top to
// bottom without gaps, mirrored left to right. Numbers start at 1 and grow by one per picture made.
struct CameraFrame {
    std::vector<std::uint8_t> bytes;
    std::uint64_t number = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// Makes preview pictures from decoded camera pictures, at most one per interval, with a conversion
// cached for the source's format and size.
struct PreviewMaker {
    PreviewMaker();
    ~PreviewMaker();
    PreviewMaker(const PreviewMaker&) = delete;
    PreviewMaker& operator=(const PreviewMaker&) = delete;

    std::chrono::nanoseconds interval{66'666'667};
    // Starts one interval in the past, so the first picture is made at once.
    std::chrono::steady_clock::time_point last;
    std::uint64_t counter = 0;
    SwsContext* scaler = nullptr;
    int scaler_format = -1;
    int scaler_width = 0;
    int scaler_height = 0;
};

// The preview picture of `picture`, or none when the interval has not passed since the last one
// (measured at `now`) or the picture cannot be converted.
[[nodiscard]] std::optional<CameraFrame> make_camera_frame(
    PreviewMaker& maker, const AVFrame* picture,
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());

// Ok when FFmpeg has the camera capture input; otherwise "this copy of Korvane was built without
// camera support (<input>)".
[[nodiscard]] std::expected<void, std::string> check_camera_support();

// The video capture devices, each label once, in device order; empty when there are none or they
// can't be listed.
[[nodiscard]] std::vector<CameraDevice> list_cameras();

// Opens the camera trying 1280x720 at 30, then 30 frames a second, then no options.
[[nodiscard]] std::expected<FormatPtr, std::string> open_camera(const CameraDevice& camera);

// The FFmpeg input format cameras are opened with ("video4linux2" unless changed). Tests point it at
// "lavfi", whose camera names are then filter graphs such as "testsrc2=size=640x480:rate=30".
void set_camera_input_format(std::string format);
[[nodiscard]] std::string camera_input_format();

// The running live preview of one camera, on its "camera-preview" thread. Dropping it stops the
// thread and waits for it.
class CameraPreview {
public:
    struct Shared {
        std::mutex mutex;
        std::optional<CameraFrame> frame;
        std::optional<std::string> error;
    };

    CameraPreview(std::shared_ptr<std::atomic<bool>> stop, std::shared_ptr<Shared> shared, base::Thread thread);
    CameraPreview(CameraPreview&&) noexcept = default;
    CameraPreview& operator=(CameraPreview&&) noexcept;
    ~CameraPreview();

    // A copy of the newest picture when its number is above `after`.
    [[nodiscard]] std::optional<CameraFrame> latest_frame(std::uint64_t after) const;
    // The error that ended the preview thread, if any.
    [[nodiscard]] std::optional<std::string> error() const;

private:
    void stop_thread();
    std::shared_ptr<std::atomic<bool>> stop_;
    std::shared_ptr<Shared> shared_;
    base::Thread thread_;
};

// Starts the preview and waits until it runs or failed.
[[nodiscard]] std::expected<CameraPreview, std::string> start_camera_capture(const CameraDevice& camera);

// Dims everything outside the camera bubble's outline and draws the outline in white, in place.
void draw_bubble_guide(CameraFrame& frame, core::Bubble::Shape shape, double zoom);

}  // namespace media
