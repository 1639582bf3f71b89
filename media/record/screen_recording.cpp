#include "media/record/screen_recording.hpp"

extern "C" {
#include <libavformat/avformat.h>
}

#include <fmt/format.h>

#include "media/record/device_inputs.hpp"

#include <cstdlib>

namespace media {

namespace screen_recording_detail {

// The desktop is read through X11; the input name is the display (the whole screen).
constexpr const char* kScreenInputFormat = "x11grab";

std::string default_display() {
    const char* display = std::getenv("DISPLAY");
    return display ? std::string(display) : std::string();
}

}  // namespace screen_recording_detail

std::expected<void, RecordError> record_screen(const std::filesystem::path& path, const std::atomic<bool>& stop,
                                               const base::Sender<StartSignal>& started, bool draw_mouse,
                                               const std::string& display, CaptureCounts* counts) {
    CaptureSource source;
    source.no_stream_text = "No screen to record was found.";
    source.lost_text = "The screen recording stopped because the screen could no longer be read.";
    source.output_size = screen_output_size;
    source.start_at_first_picture = true;
    source.paced_by = &steady_grab_clock();
    source.threads = {"screen-convert", "screen-encode"};
    source.counts = counts;
    source.open = [&]() -> std::expected<FormatPtr, RecordError> {
        if (auto devices = device_inputs(); !devices)
            return std::unexpected(record_sentence(AVERROR(ENOSYS), devices.error()));
        AVDictionary* options = nullptr;
        // The device waits between reads to keep its own rate, and catches up on missed ones in a
        // burst; asked for far more than the recording needs it never waits, and the capture asks
        // for each picture at its tick.
        av_dict_set(&options, "framerate", "1000", 0);
        av_dict_set(&options, "draw_mouse", draw_mouse ? "1" : "0", 0);
        const AVInputFormat* format = av_find_input_format(screen_recording_detail::kScreenInputFormat);
        if (format == nullptr) {
            av_dict_free(&options);
            return std::unexpected(
                record_sentence(AVERROR(ENOSYS), "Screen recording isn't available on this computer."));
        }
        auto input = open_device_input(display, format, &options);
        if (!input) {
            // The device's own words are for app.log: to the person they name no cause.
            RecordError error = record_error(input.error(), "opening the screen " + display);
            error.sentence =
                "Couldn't start recording the screen. On a Mac, allow Screen Recording for this app in System "
                "Settings → Privacy & Security.";
            return std::unexpected(std::move(error));
        }
        return std::move(*input);
    };
    return run_capture(source, path, stop, started);
}

ScreenRecording::ScreenRecording(std::filesystem::path path)
    : CaptureRecorder(std::move(path), {"screen-recorder", "Screen recording stopped", "The screen recorder crashed"}) {
}

std::expected<std::unique_ptr<Recorder>, RecordError> ScreenRecording::start(const std::filesystem::path& path,
                                                                             bool draw_mouse,
                                                                             std::optional<std::string> display) {
    std::unique_ptr<ScreenRecording> recording(new ScreenRecording(path));
    std::string name = display ? std::move(*display) : screen_recording_detail::default_display();
    auto launched = launch(*recording, [path, draw_mouse, name = std::move(name), counts = recording->counts()](
                                           const std::atomic<bool>& stop, const base::Sender<StartSignal>& started) {
        return record_screen(path, stop, started, draw_mouse, name, counts.get());
    });
    if (!launched) return std::unexpected(launched.error());
    return std::unique_ptr<Recorder>(std::move(recording));
}

}  // namespace media
