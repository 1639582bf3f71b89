/*
 * Finds cameras through FFmpeg's capture inputs and runs a live preview of one on its own thread.
 * That thread opens the camera, reports the start over a channel, then decodes pictures and keeps
 * the newest small, mirrored frame in a shared block under a mutex. The caller polls that block
 * for frames and for a late error. An atomic flag ends the loop, and the preview object raises it
 * before joining the thread. The bubble guide is painted into a frame afterwards, apart from the
 * capture.
 */
#include "media/record/camera.hpp"

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavutil/dict.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <thread>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "base/channel.hpp"
#include "base/thread_failure.hpp"
#include "base/unicode.hpp"
#include "media/record/capture_decode.hpp"
#include "media/record/device_inputs.hpp"

namespace media {

namespace camera_detail {

// Guards input_format_name(). Both are function-local statics, so they are created on first use,
// whatever the order in which other globals start up.
std::mutex& input_format_mutex() {
    static std::mutex m;
    return m;
}
// Hands out a reference to the shared string, so callers must hold input_format_mutex() for as
// long as they use it.
std::string& input_format_name() {
    static std::string name = "video4linux2";
    return name;
}

// Works on a copy of the name, so the lock is not held during the lookup. The result is null when
// FFmpeg has no input of that name, and callers check for that.
const AVInputFormat* find_camera_input() {
    const std::string name = camera_input_format();
    return av_find_input_format(name.c_str());
}

std::string text_or_empty(const char* s) { return s ? base::to_valid_utf8(s) : std::string(); }

bool lists_video(const AVDeviceInfo& device) {
    // A capture input that names no media types (video4linux2 does not) only has video devices.
    if (device.nb_media_types <= 0 || device.media_types == nullptr) return true;
    for (int i = 0; i < device.nb_media_types; ++i) {
        if (device.media_types[i] == AVMEDIA_TYPE_VIDEO) return true;
    }
    return false;
}

// What the preview thread tells start_camera_capture: Started once the camera and its decoder are
// open, or Failed with the text to show.
struct Started {};
struct Failed {
    std::string text;
};
using StartSignal = std::variant<Started, Failed>;

}  // namespace camera_detail

// Takes effect at the next lookup; a preview that is already running keeps the input it opened.
void set_camera_input_format(std::string format) {
    std::lock_guard lock(camera_detail::input_format_mutex());
    camera_detail::input_format_name() = std::move(format);
}

std::string camera_input_format() {
    std::lock_guard lock(camera_detail::input_format_mutex());
    return camera_detail::input_format_name();
}

// Set one interval back, so the first picture is due at once instead of being held off.
PreviewMaker::PreviewMaker() : last(std::chrono::steady_clock::now() - interval) {}

PreviewMaker::~PreviewMaker() { sws_freeContext(scaler); }

// Gives no frame when the picture comes too soon after the last, is unusable, or can't be scaled;
// the caller then keeps the frame it has.
std::optional<CameraFrame> make_camera_frame(PreviewMaker& maker, const AVFrame* picture,
                                             std::chrono::steady_clock::time_point now) {
    if (now - maker.last < maker.interval) return std::nullopt;
    // Set before the picture is checked, so an unusable picture also uses up its turn and the next
    // try waits a full interval.
    maker.last = now;
    if (picture == nullptr || picture->width <= 0 || picture->height <= 0) return std::nullopt;

    constexpr int kWidth = 320;
    // Tiny sides count as 2, which also keeps the division below sound. The height follows the
    // picture's shape, rounded down to an even number and at least 2: 1280 × 720 gives 180, while
    // 1366 × 768 gives 179 and then 178. The 64-bit type keeps the product from overflowing.
    const std::int64_t w = picture->width < 3 ? 2 : picture->width;
    const std::int64_t h = picture->height < 3 ? 2 : picture->height;
    std::int64_t out_h = h * kWidth / w;
    out_h -= out_h % 2;
    if (out_h < 3) out_h = 2;
    // A picture far taller than wide would need an absurd buffer; such a source is no camera.
    if (out_h > kWidth * 64) return std::nullopt;
    const int height = static_cast<int>(out_h);

    // The scaler reads the picture's real size; the raised sizes above only shape the output.
    if (maker.scaler == nullptr || maker.scaler_format != picture->format || maker.scaler_width != picture->width ||
        maker.scaler_height != picture->height) {
        // The scaler is kept between pictures and rebuilt when the format or size changes. The
        // pointer is cleared straight after the free, because the returns below would otherwise
        // leave a dead pointer for the destructor to free again.
        sws_freeContext(maker.scaler);
        maker.scaler = nullptr;
        maker.scaler_format = -1;
        // A negative value is FFmpeg's mark for no pixel format.
        if (picture->format < 0) return std::nullopt;
        maker.scaler = sws_getContext(picture->width, picture->height, static_cast<AVPixelFormat>(picture->format),
                                      kWidth, height, AV_PIX_FMT_BGRA, SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
        if (maker.scaler == nullptr) return std::nullopt;
        maker.scaler_format = picture->format;
        maker.scaler_width = picture->width;
        maker.scaler_height = picture->height;
    }

    // Four bytes a pixel in BGRA order make 1280 bytes a row, so a height of 180 needs 230400
    // bytes. Rows are packed without padding, which the mirroring below and draw_bubble_guide both
    // count on.
    const std::size_t row = std::size_t{kWidth} * 4;
    std::vector<std::uint8_t> converted(row * static_cast<std::size_t>(height));
    std::uint8_t* dst[4] = {converted.data(), nullptr, nullptr, nullptr};
    int dst_stride[4] = {static_cast<int>(row), 0, 0, 0};
    const int rows = sws_scale(maker.scaler, picture->data, picture->linesize, 0, picture->height, dst, dst_stride);
    if (rows <= 0) return std::nullopt;

    CameraFrame frame;
    frame.bytes.resize(converted.size());
    // Mirrors each row, as in a looking glass: pixel 0 comes from pixel 319. Whole pixels of four
    // bytes are moved, so the channel order stays as it was.
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* src = converted.data() + static_cast<std::size_t>(y) * row;
        std::uint8_t* out = frame.bytes.data() + static_cast<std::size_t>(y) * row;
        for (int x = 0; x < kWidth; ++x) std::memcpy(out + x * 4, src + (kWidth - 1 - x) * 4, 4);
    }
    // Counts finished frames alone, so the numbers rise by one for each frame this maker returns.
    // latest_frame compares them to tell new from seen.
    maker.counter += 1;
    frame.number = maker.counter;
    frame.width = kWidth;
    frame.height = static_cast<std::uint32_t>(height);
    return frame;
}

std::expected<void, std::string> check_camera_support() {
    if (auto devices = device_inputs(); !devices) return std::unexpected(devices.error());
    if (camera_detail::find_camera_input() == nullptr) {
        return std::unexpected(
            fmt::format("this copy of Korvane was built without camera support ({})", camera_input_format()));
    }
    return {};
}

// Any failure gives an empty list; a caller who needs the reason asks check_camera_support.
std::vector<CameraDevice> list_cameras() {
    std::vector<CameraDevice> cameras;
    if (!check_camera_support()) return cameras;
    const DeviceInputs& devices = **device_inputs();
    const AVInputFormat* input = camera_detail::find_camera_input();
    AVDeviceInfoList* list = nullptr;
    const int rc = devices.list_input_sources(input, nullptr, nullptr, &list);
    // The list is released on this path too, since a failed call may still have left something in
    // it.
    if (rc < 0 || list == nullptr) {
        devices.free_list_devices(&list);
        return cameras;
    }
    for (int i = 0; i < list->nb_devices; ++i) {
        const AVDeviceInfo* device = list->devices[i];
        if (device == nullptr || !camera_detail::lists_video(*device)) continue;
        // Copied into strings here, because the device's own text goes away when the list is freed
        // below.
        const std::string name = camera_detail::text_or_empty(device->device_name);
        const std::string description = camera_detail::text_or_empty(device->device_description);
        const std::string label = description.empty() ? name : description;
        if (label.empty() || name.empty()) continue;
        // Labels must be unique for the person to choose by, so the first device with a label
        // wins. If two nodes both call themselves "Webcam", just the first is listed.
        const bool seen =
            std::any_of(cameras.begin(), cameras.end(), [&](const CameraDevice& c) { return c.label == label; });
        if (seen) continue;
        // A friendly name cannot be opened here: the device node is what opens.
        cameras.push_back(CameraDevice{name, label});
    }
    devices.free_list_devices(&list);
    return cameras;
}

std::expected<FormatPtr, std::string> open_camera(const CameraDevice& camera) {
    if (auto devices = device_inputs(); !devices) return std::unexpected(devices.error());
    const AVInputFormat* input = camera_detail::find_camera_input();
    if (input == nullptr) return std::unexpected(std::string("Camera recording isn't available on this computer."));

    const std::string size = fmt::format("{}x{}", 1280, 720);
    // Tried from the most exact wish to none at all: size and rate, then rate alone, then the
    // device's own defaults. A camera that refuses 1280 × 720 can thus still open.
    const std::vector<std::vector<std::pair<const char*, std::string>>> attempts = {
        {{"video_size", size}, {"framerate", "30"}},
        {{"framerate", "30"}},
        {},
    };
    std::string last_error;
    for (const auto& attempt : attempts) {
        AVDictionary* options = nullptr;
        for (const auto& [key, value] : attempt) av_dict_set(&options, key, value.c_str(), 0);
        auto opened = open_device_input(camera.name, input, &options);
        if (opened) return std::move(*opened);
        // Each failure overwrites the one before, so the message shown carries the reason of the
        // last attempt, the one without options.
        last_error = opened.error().message();
    }
    return std::unexpected(
        fmt::format("Couldn't open the camera \"{}\" ({}). Is another program using it?", camera.label, last_error));
}

namespace camera_detail {

// Opens the camera, reports the start and then keeps the newest preview picture in `shared` until
// `stop` is raised or the camera fails.
std::expected<void, std::string> run_camera_preview(const CameraDevice& camera, const std::atomic<bool>& stop,
                                                    const base::Sender<StartSignal>& started,
                                                    CameraPreview::Shared& shared) {
    // Until Started is sent, each return below makes start_camera_capture itself fail with this
    // text.
    auto input = open_camera(camera);
    if (!input) return std::unexpected(input.error());
    const int stream_index = av_find_best_stream(input->get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (stream_index < 0) return std::unexpected(std::string("The camera sent no picture."));
    auto decoder = open_decoder((*input)->streams[stream_index]);
    if (!decoder) return std::unexpected(decoder.error().message());

    (void)started.send(Started{});

    // The start is already reported, so from here on the caller may hold a running preview, and a
    // failure reaches it through CameraPreview::error().
    PreviewMaker maker;
    FramePtr picture = make_frame();
    PacketPtr packet = make_packet();
    if (!picture || !packet) return std::unexpected(media_error(AVERROR(ENOMEM)).message());
    CaptureDecoder pictures(decoder->get());
    while (!stop.load()) {
        const int rc = av_read_frame(input->get(), packet.get());
        // No packet is ready yet. The short sleep keeps the loop from spinning, and `stop` is
        // looked at again right after it.
        if (rc == AVERROR(EAGAIN)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        // Covers the end of the stream as well as read errors: a live camera that ends counts as
        // failed.
        if (rc < 0) return std::unexpected(media_error(rc).message());
        if (packet->stream_index != stream_index) {
            av_packet_unref(packet.get());
            continue;
        }
        auto decoded = pictures.decode(packet.get(), picture.get(), [&](AVFrame* got) {
            if (auto made = make_camera_frame(maker, got)) {
                // The lock is taken after the frame is converted and held just for the move, so a
                // reader polling latest_frame waits little. The newer frame replaces one nobody
                // fetched.
                std::lock_guard lock(shared.mutex);
                shared.frame = std::move(*made);
            }
            return true;
        });
        // Released before the result is checked, so the packet is let go whether decoding worked
        // or not.
        av_packet_unref(packet.get());
        if (!decoded) {
            // The technical reason is reported here, while the person gets a plainer text with
            // advice.
            base::tell_current_thread_failure("decoding the camera's pictures: " + decoded.error().message());
            return std::unexpected(
                std::string("The camera's pictures couldn't be read. Check it is still connected and pick it again."));
        }
    }
    return {};
}

// Wraps the preview so that each failure, a thrown std::exception included, ends as a text in both
// places where a caller may look.
void camera_preview_thread(const CameraDevice& camera, const std::shared_ptr<std::atomic<bool>>& stop,
                           const base::Sender<StartSignal>& started,
                           const std::shared_ptr<CameraPreview::Shared>& shared) {
    std::expected<void, std::string> outcome;
    try {
        outcome = run_camera_preview(camera, *stop, started, *shared);
    } catch (const std::exception& e) {
        outcome = std::unexpected(fmt::format("The camera preview failed ({}).", e.what()));
    }
    // Success means that `stop` was raised, so there is nothing to report.
    if (outcome) return;
    (void)started.send(Failed{outcome.error()});
    // start_camera_capture reads a single signal, so the Failed above counts just when no Started
    // went before it. A later failure is seen through this field.
    std::lock_guard lock(shared->mutex);
    shared->error = outcome.error();
}

}  // namespace camera_detail

CameraPreview::CameraPreview(std::shared_ptr<std::atomic<bool>> stop, std::shared_ptr<Shared> shared,
                             base::Thread thread)
    : stop_(std::move(stop)), shared_(std::move(shared)), thread_(std::move(thread)) {}

CameraPreview& CameraPreview::operator=(CameraPreview&& other) noexcept {
    if (this != &other) {
        // The thread already held must end before its flag is replaced; otherwise nothing could
        // tell it to stop any more.
        stop_thread();
        stop_ = std::move(other.stop_);
        shared_ = std::move(other.shared_);
        thread_ = std::move(other.thread_);
    }
    return *this;
}

CameraPreview::~CameraPreview() { stop_thread(); }

// The flag must be raised before the join, or the join would wait for a loop that has no reason to
// end. It can still block until the current read returns. After a move `stop_` is null, hence the
// test.
void CameraPreview::stop_thread() {
    if (stop_) stop_->store(true);
    if (thread_.joinable()) thread_.join();
}

// Pass the number of the last frame shown. With 7 passed and 9 the newest, 9 comes back and 8 is
// skipped; with 9 passed there is nothing new. The result is a copy, so the caller may draw on it
// without touching the shared one.
std::optional<CameraFrame> CameraPreview::latest_frame(std::uint64_t after) const {
    if (!shared_) return std::nullopt;
    std::lock_guard lock(shared_->mutex);
    if (shared_->frame && shared_->frame->number > after) return shared_->frame;
    return std::nullopt;
}

std::optional<std::string> CameraPreview::error() const {
    if (!shared_) return std::nullopt;
    std::lock_guard lock(shared_->mutex);
    return shared_->error;
}

// Blocks until the camera has opened or failed, so a preview that is returned has really started.
std::expected<CameraPreview, std::string> start_camera_capture(const CameraDevice& camera) {
    if (auto support = check_camera_support(); !support) return std::unexpected(support.error());
    auto stop = std::make_shared<std::atomic<bool>>(false);
    auto shared = std::make_shared<CameraPreview::Shared>();
    auto [sender, receiver] = base::Channel<camera_detail::StartSignal>::unbounded();

    // The thread holds its own copies of the camera and the shared pointers, so they stay valid
    // whatever happens to this function's locals. Dropping the sender at the end lets the recv()
    // below return even if no signal was sent.
    auto thread = base::spawn_named(
        "camera-preview",
        [camera, stop, shared, tx = std::move(sender)]() mutable {
            camera_detail::camera_preview_thread(camera, stop, tx, shared);
            tx.reset();
        },
        "The camera preview couldn't be started (", base::ThreadOptions{.append_system_error = true});
    // Closes the bracket that the message text given to spawn_named leaves open.
    if (!thread) return std::unexpected(thread.error() + ").");

    auto signal = receiver.recv();
    if (!signal) {
        // The thread ended without a word; its handle still has to be waited for.
        stop->store(true);
        thread->join();
        return std::unexpected(std::string("The camera stopped"));
    }
    // After Failed the thread runs to its end by itself, so it can be joined without raising
    // `stop`.
    if (auto* failed = std::get_if<camera_detail::Failed>(&*signal)) {
        thread->join();
        return std::unexpected(failed->text);
    }
    return CameraPreview(std::move(stop), std::move(shared), std::move(*thread));
}

// Shows where the camera bubble will cut the picture: darkens what lies outside, draws a white
// outline and leaves the inside as it is. Shapes other than Off and Circle are drawn as a rounded
// square.
void draw_bubble_guide(CameraFrame& frame, core::Bubble::Shape shape, double zoom) {
    const std::uint32_t w = frame.width;
    const std::uint32_t h = frame.height;
    if (shape == core::Bubble::Shape::Off || w == 0 || h == 0) return;
    // A buffer too small for the stated size is left alone, since the loops below write without
    // further checks.
    if (frame.bytes.size() < std::size_t{w} * h * 4) return;
    // A zoom below 1 counts as 1. A 320 × 180 frame at zoom 1 gives a size of 154.8 and a radius
    // of 77.4; zoom 2 halves both, as a closer view takes in less of the picture.
    const double size = static_cast<double>(std::min(w, h)) * 0.86 / std::max(zoom, 1.0);
    const double radius = size / 2.0;
    const double corner = size * 0.24;
    const double inner = radius - corner;
    for (std::uint32_t y = 0; y < h; ++y) {
        // Measured from the frame's centre to the pixel's centre, hence the half: row 0 of 180
        // lies at -89.5.
        const double dy = static_cast<double>(y) + 0.5 - static_cast<double>(h) / 2.0;
        for (std::uint32_t x = 0; x < w; ++x) {
            const double dx = static_cast<double>(x) + 0.5 - static_cast<double>(w) / 2.0;
            double d = 0.0;
            if (shape == core::Bubble::Shape::Circle) {
                // `d` is the distance to the outline in pixels, negative inside and positive
                // outside.
                d = std::sqrt(dx * dx + dy * dy) - radius;
            } else {
                // The absolute values fold the four corners into one. With radius 77.4 and corner
                // 37.152, the middle of a side at (77.4, 0) gives 0, on the outline, while the
                // square's sharp corner at (77.4, 77.4) gives about 15.4, well outside.
                const double ax = std::abs(dx) - inner;
                const double ay = std::abs(dy) - inner;
                const double ox = std::max(ax, 0.0);
                const double oy = std::max(ay, 0.0);
                d = std::min(std::max(ax, ay), 0.0) + std::sqrt(ox * ox + oy * oy) - corner;
            }
            std::uint8_t* px = frame.bytes.data() + (std::size_t{y} * w + x) * 4;
            // The outline covers distances above -1.5 and up to 1, about 2.5 pixels. Beyond it
            // colours drop to 0.32 of their value, so 200 becomes 64. The fourth byte, alpha, is
            // left untouched in both branches.
            if (d > 1.0) {
                for (int c = 0; c < 3; ++c) px[c] = static_cast<std::uint8_t>(static_cast<double>(px[c]) * 0.32);
            } else if (d > -1.5) {
                px[0] = px[1] = px[2] = 255;
            }
        }
    }
}

}  // namespace media
