#pragma once
// Decodes the sound of one media file into interleaved stereo 32-bit floats at a rate chosen
// by the caller, from any start time. A reader belongs to one thread at a time.
#include "media/ffmpeg.hpp"

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace media {

class AudioReader {
public:
    [[nodiscard]] static MediaResult<AudioReader> open(const std::filesystem::path& path, uint32_t rate);
    [[nodiscard]] static MediaResult<AudioReader> open_str(const std::string& path, uint32_t rate) {
        return open(std::filesystem::path(path), rate);
    }
    AudioReader(AudioReader&&) noexcept = default;
    AudioReader& operator=(AudioReader&&) noexcept = default;
    ~AudioReader();

    // Fills all of `out` (left, right, left, …) with the next samples; zeros after the end.
    [[nodiscard]] MediaResult<void> read(std::span<float> out);
    // The same, answering how many of the samples are sound (the rest are the zeros after the end).
    [[nodiscard]] MediaResult<size_t> read_some(std::span<float> out);
    // The next read starts at time t (seconds, start time of the file removed).
    [[nodiscard]] MediaResult<void> seek(double t);
    // A new decoder in place of the used one (a flush keeps some of its state), so that after a seek
    // the reader reads as a freshly opened one does.
    [[nodiscard]] MediaResult<void> renew_decoder();

    // Fill timestamp gaps with silence and drop overlaps.
    void set_follow_timestamps(bool flag) { follow_timestamps_ = flag; }

    // Told of each stretch of the file's sound (seconds, start time removed) read with errors: a packet
    // the decoder refused or marked corrupt, or an error the library logged while reading it, and how
    // many errors that was.
    void on_damage(std::function<void(double from, double to, uint64_t errors)> told) { damage_ = std::move(told); }

    // The input is exhausted and every decoded sample has been handed out.
    [[nodiscard]] bool is_finished() const { return end_ && buffered() == 0; }
    [[nodiscard]] size_t buffered() const { return buffer_.size() - head_; }
    [[nodiscard]] double position() const { return position_; }
    [[nodiscard]] uint32_t rate() const { return rate_; }

private:
    AudioReader() = default;
    struct SourceFormat {
        int format = -1;
        int sample_rate = 0;
        AVChannelLayout layout{};
    };
    [[nodiscard]] MediaResult<void> take_frame(AVFrame* frame);
    [[nodiscard]] MediaResult<int> convert(const AVFrame* in, FramePtr& out);
    [[nodiscard]] MediaResult<void> flush_resampler();
    void append(const float* samples, size_t count);
    void reset_resampler();

    LoggedErrors logged_;  // before the contexts, which may log as they close
    FormatPtr input_;
    int stream_ = -1;
    CodecPtr decoder_;
    PacketPtr packet_;
    FramePtr frame_;
    SwrPtr swr_;
    SourceFormat source_;
    std::vector<float> buffer_;
    size_t head_ = 0;
    double position_ = 0;
    double skip_point_ = 0;
    double time_base_ = 0;
    double start_offset_ = 0;
    uint32_t rate_ = 48000;
    bool end_ = false;
    bool follow_timestamps_ = false;
    std::function<void(double, double, uint64_t)> damage_;
};

}  // namespace media
