#pragma once
// Which video encoder writes an export, opening it for one output stream, and the answers the
// rest of the program asks about encoders (hardware probes, HEVC support, the last one used).
#include "media/ffmpeg.hpp"
#include "media/scale.hpp"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace media {

// Codec kinds carried by export jobs.
inline constexpr uint8_t kCodecH264 = 0;
inline constexpr uint8_t kCodecHevc = 1;
inline constexpr uint8_t kCodecProRes = 2;

// At a rate, the software encoders spend at most this many times the rate over any second.
inline constexpr double kRateCeiling = 1.1;

// Candidate encoder names of a codec kind, in the order they are tried.
[[nodiscard]] std::vector<std::string_view> encoder_candidates(uint8_t codec);
[[nodiscard]] bool is_software_encoder(std::string_view name);
[[nodiscard]] bool is_media_foundation_encoder(std::string_view name);

// A picture's packet as the export writes it: its bytes and whether it is a key picture.
using PacketWritten = std::function<void(int64_t bytes, bool key)>;

// An opened encoder with its output stream and conversion frames.
struct VideoOutput {
    CodecPtr encoder;
    int stream_index = -1;
    std::optional<FrameScaler> scalers;
    FramePtr source_frame;   // BGRA, full range
    FramePtr encoder_frame;  // the encoder's pixel format, limited range, BT.709
    std::string name;        // the encoder that opened
    bool used_gpu = false;
};

// VEXEL_GPU unset or anything but "0", "no", "off" (any case): true.
[[nodiscard]] bool gpu_encoding_enabled();
// fps × w × h × 12,000,000 / 62,208,000 held to 2,000,000 … 60,000,000.
[[nodiscard]] uint64_t default_video_bitrate(uint32_t width, uint32_t height, uint32_t fps);

// Encoder threads and look-ahead frames for pictures above 4 million pixels (each frame the
// encoder holds costs several bytes per pixel); none below, where the encoder's defaults stand.
struct EncoderMemoryCaps {
    int threads = 2;
    int lookahead = 10;
};
[[nodiscard]] std::optional<EncoderMemoryCaps> encoder_memory_caps(uint32_t width, uint32_t height);

// Chooses and opens the encoder and adds its stream to `output` (before the header).
[[nodiscard]] MediaResult<VideoOutput> open_video_encoder(AVFormatContext* output, uint32_t width, uint32_t height,
                                                          uint32_t fps_num, uint32_t fps_den, uint8_t codec,
                                                          std::optional<uint64_t> bitrate, uint32_t keyframe_interval,
                                                          std::optional<std::string> preferred,
                                                          std::optional<int> quantizer = std::nullopt);

// A twin of an opened libx264 encoder (opened at preset fast), for the same stream, that does less
// work a picture by `lighter_by` steps: 0 is preset fast again, then x264's veryfast, superfast and
// ultrafast (each a half to two thirds of the time of the one before), with every setting that goes into
// the stream's headers kept, so that the twin's pictures, from a key picture on, follow the first
// encoder's in the same file. An error for another encoder, or where no twin makes the same headers.
inline constexpr int kLightestTwin = 3;
[[nodiscard]] MediaResult<CodecPtr> open_encoder_twin(const AVCodecContext& running, int lighter_by);

// Whether a named H.264 encoder really works here: a short test export, once per name and process.
[[nodiscard]] bool probe_encoder(const std::string& name);
// How many test exports probe_encoder has run in this process; the tests read it.
extern std::atomic<uint64_t> encoder_probe_runs;

// Whether HEVC files can be made here: a one-time test export (other callers wait for it).
[[nodiscard]] bool export_hevc_encoder_found();

// The encoder the last export without a preferred name opened, and whether it used the GPU.
[[nodiscard]] std::optional<std::string> last_export_encoder();
[[nodiscard]] bool last_export_used_gpu();

// Time (seconds from the earliest packet) and size of every packet of the best video stream.
[[nodiscard]] MediaResult<std::vector<std::pair<double, int64_t>>> video_packet_times(
    const std::filesystem::path& path);

// A private folder made with mkdtemp in the system temporary folder, removed with its contents
// when the object goes away. Probe files live there, never under fixed names in the shared folder.
class PrivateTempDir {
public:
    [[nodiscard]] static std::optional<PrivateTempDir> make(std::string_view prefix);
    PrivateTempDir(PrivateTempDir&& o) noexcept : path_(std::exchange(o.path_, {})) {}
    PrivateTempDir& operator=(PrivateTempDir&&) = delete;
    ~PrivateTempDir();
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

private:
    explicit PrivateTempDir(std::filesystem::path p) : path_(std::move(p)) {}
    std::filesystem::path path_;
};

}  // namespace media

namespace media {
// A short export with no layers and no sound, `encoder` preferred, written to `out` through the
// whole export run (temporary file, threads, final move). Used by the probes.
[[nodiscard]] MediaResult<void> export_test_video(const std::filesystem::path& out, std::optional<std::string> encoder,
                                                  uint32_t width, uint32_t height, double duration, uint8_t codec);
}  // namespace media
