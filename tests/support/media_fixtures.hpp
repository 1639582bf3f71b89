#pragma once
// Small media files for tests, made by the ffmpeg CLI once per build tree and reused.
// Safe to call from several test processes at once: making a file holds a lock on the folder.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// The build tree's fixture folder (created on first use).
std::filesystem::path fixture_dir();

// Makes `name` in the fixture folder by running `ffmpeg -y <args> <path>` unless it is there
// already, and returns its path. A failure to make it aborts the test process with a message:
// a test must never run on a missing fixture.
std::filesystem::path make_media(const std::string& name, const std::vector<std::string>& args);
// The first filter in ffmpeg arguments' graphs that draws at random (ffmpeg lists a seed option for
// it) and is given no seed; make_media refuses such a fixture.
[[nodiscard]] std::optional<std::string> unseeded_random_filter(const std::vector<std::string>& args);

struct VideoSpec {
    int width = 320;
    int height = 240;
    int fps = 30;
    double seconds = 1.0;
    std::string codec = "libx264";
    int gop = 0;         // key-frame spacing in frames; 0 leaves the encoder's default
    bool audio = false;  // add a 440 Hz sine track
    std::string pix_fmt = "yuv420p";
    std::string container = "mp4";
    std::vector<std::string> extra;  // further output options, before the path
};

// lavfi testsrc2 video (with an optional sine track), named after its settings.
std::filesystem::path video_file(const VideoSpec& spec);

// lavfi sine tone as a WAV (pcm_s16le).
std::filesystem::path tone_file(double seconds, int sample_rate_hz = 48000, double frequency_hz = 440.0,
                                int channels = 1);

// Phone-like media, as people put in a Short, each the same bytes on any machine (the encoder's
// threads are fixed). Clips are 720×1280 at 30 fps:
// a moving test picture with grain that changes every frame and a 330 Hz tone, at 4 Mbit/s;
std::filesystem::path phone_clip(double seconds);
// a smooth moving gradient, as a phone films a plain wall or sky (no sound);
std::filesystem::path smooth_phone_clip(double seconds);
// the grainy moving picture kept nearly as it was drawn (no sound);
std::filesystem::path grainy_phone_clip(double seconds);
// one picture held still;
std::filesystem::path still_phone_clip(double seconds);
// a phone's own HEVC film: 1080×1920 at 30 fps, a moving picture with grain and a tone, at 8 Mbit/s;
std::filesystem::path phone_hevc_clip(double seconds);
// a detailed photo with grain, 1080×1920 PNG;
std::filesystem::path phone_photo();
// music: pink noise in stereo, as busy as a song for the sound encoder.
std::filesystem::path music_file(double seconds);

// Runs a program with arguments (no shell); returns its exit status, or -1 when it cannot start.
int run_program(const std::vector<std::string>& argv);

}  // namespace testsupport
