#pragma once
// The export writer: encodes drawn frames strictly in frame order, mixes and encodes the sound on
// its own thread and muxes both into the output file.
#include "base/channel.hpp"
#include "media/export/encoder.hpp"
#include "media/ffmpeg.hpp"
#include "media/mix.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace media {

// One drawn frame for the writer: its index and the picture in the encoder's pixel format (pts =
// index), or the error that stopped it.
struct DrawnFrame {
    uint64_t index = 0;
    MediaResult<FramePtr> frame = fail(AVERROR_BUG);
};
struct ExportToken {};
using ReadyAnswer = MediaResult<AVPixelFormat>;

struct VideoOutputSettings {
    std::optional<uint64_t> bitrate;
    std::filesystem::path output;  // the run's temporary path; its extension picks the container
    std::vector<MixSource> sounds;
    uint32_t width = 0, height = 0;  // even
    uint32_t fps_num = 1, fps_den = 1;
    std::optional<std::string> encoder;
    double start = 0;  // at least 0
    uint8_t codec = kCodecH264;
    SourceFaultSink unreadable;    // sounds that can't be opened or are read with errors
    std::optional<int> quantizer;  // in place of the rate
    PacketWritten written;         // hears each picture's packet; may be empty
};

// The opened AAC encoder of an output: 48 kHz stereo float planar, 192 kbit/s.
struct AudioOutput {
    CodecPtr encoder;
    int stream_index = -1;
    int frame_size = 1024;  // the encoder's when above 1024, else 1024
    int64_t samples_sent = 0;
};

// Frees an output on a path that has failed already; a finished output goes through close_output.
struct OutputCloser {
    void operator()(AVFormatContext* ctx) const;
};
using OutputPtr = std::unique_ptr<AVFormatContext, OutputCloser>;

// Closes the output's file (flushing what is buffered) and frees it: a close that fails is a file
// that was not written.
[[nodiscard]] MediaResult<void> close_output(OutputPtr& output);

// Allocates the output for `path` (format from its extension) and opens the file for writing.
[[nodiscard]] MediaResult<OutputPtr> open_output_file(const std::filesystem::path& path);

[[nodiscard]] MediaResult<AudioOutput> add_encoder_stream(AVFormatContext* output);
// Mixes one block into `buffer` (2 × frame_size floats) and sends it to the audio encoder.
[[nodiscard]] MediaResult<void> encode_mix_audio(AudioOutput& audio, Mix& mix, std::vector<float>& buffer);
// Writes every packet the encoder has ready (time stamps from `time_base` to the stream's), each told
// to `written` (when not empty) once written.
[[nodiscard]] MediaResult<void> encode_and_write(AVCodecContext* encoder, int stream_index, AVRational time_base,
                                                 AVFormatContext* output, const PacketWritten& written = {});
// Receives every ready packet and sends it on: true once the encoder has none ready, false when the
// receiver is gone, the encoder's error when it fails.
[[nodiscard]] MediaResult<bool> drain_packets_to_channel(const base::Sender<PacketPtr>& packets,
                                                         AVCodecContext* encoder);
// The "export-sound" work: blocks until target_samples are encoded, then the flush.
[[nodiscard]] MediaResult<void> export_sound_loop(AudioOutput& audio, Mix& mix, int64_t target_samples,
                                                  const base::Sender<PacketPtr>& packets);
// fps_den × frames / fps_num × 48000, cut toward zero (NaN 0, saturating).
[[nodiscard]] int64_t export_sample_target(uint32_t fps_num, uint32_t fps_den, uint64_t frames);

// The body of "export-writer".
[[nodiscard]] MediaResult<void> export_writer_thread(VideoOutputSettings settings, uint64_t total_frames,
                                                     base::Receiver<DrawnFrame> frames,
                                                     base::Sender<ExportToken> tokens, base::Sender<ReadyAnswer> ready);

}  // namespace media
