#pragma once
// Sound capture to WAV: the microphone (mono) and the computer's own sound (stereo), each saved by
// a "sound-writer" thread of its own as 16-bit PCM at the device's rate, with the live values the
// editor shows and checks while recording (level, peak, seconds saved, whether anything was heard,
// when the first block came, whether saving failed).
//
// Threads: the data callbacks run on the sound device's thread and never wait on the file: they
// store atomics and send into the sink's channel. The writer thread does all file work. The
// handles are used by one owner thread, which may read every value at any moment.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/channel.hpp"
#include "base/thread.hpp"
#include "media/record/recorder.hpp"
#include "media/record/sound_device.hpp"
#include "media/record/wav_writer.hpp"

namespace media {

// The sentence of a capture whose writer fell a minute behind the sound: the drive is slow, which
// says nothing of its free space.
inline constexpr std::string_view sound_backlog_text =
    "Saving the sound stopped because the drive couldn't keep up with it. Close programs that are using the "
    "drive and try again.";

// What a finished capture gives back.
struct SoundFile {
    std::filesystem::path path;
    double seconds = 0.0;                    // sound saved
    std::optional<std::string> write_error;  // set when saving stopped before the end
    // Its code (FFmpeg's AVERROR form of the system's errno), which chooses the sentence shown; 0 when
    // the text is told as it is (the writer fell behind).
    int write_error_code = 0;
};

// Limits of one capture; tests shrink them.
struct SoundCaptureLimits {
    // Sound waiting for the writer beyond this is refused: saving counts as failed and later blocks
    // are dropped, so memory stays bounded when the disk cannot keep up.
    double max_waiting_seconds = 60.0;
    std::uint64_t header_length_cap = wav_length_cap;
};

namespace sound_detail {

// What the writer, the callbacks and the handle share.
struct SinkShared {
    std::atomic<std::uint64_t> frames_written{0};
    std::atomic<std::uint64_t> waiting_samples{0};
    std::atomic<bool> backlog{false};
    std::uint64_t max_waiting_samples = 0;
    mutable std::mutex error_mutex;
    std::optional<std::string> error;
    int error_code = 0;

    [[nodiscard]] std::optional<std::string> error_text() const;
    [[nodiscard]] int error_code_now() const;
    void set_error(std::string text, int code = 0);
};

}  // namespace sound_detail

// A sending end of a capture's block channel, as a data callback holds it.
class SoundBlockSender {
public:
    SoundBlockSender() = default;
    SoundBlockSender(base::Sender<std::vector<float>> tx, std::shared_ptr<sound_detail::SinkShared> shared)
        : tx_(std::move(tx)), shared_(std::move(shared)) {}
    // Queues a block for the writer; dropped when the writer is gone or too far behind.
    void send(std::vector<float> block) const;

private:
    base::Sender<std::vector<float>> tx_;
    std::shared_ptr<sound_detail::SinkShared> shared_;
};

// The writer side of one capture: the block channel, the "sound-writer" thread and what it reports.
class SoundSink {
public:
    SoundSink(SoundSink&&) noexcept = default;
    SoundSink& operator=(SoundSink&&) = delete;
    ~SoundSink();

    // A further sending end for a data callback; the sink must not have been finished.
    [[nodiscard]] SoundBlockSender sender() const;
    // Drops the sink's own sending end and waits for the writer, which ends once every other sending
    // end is gone too (the caller drops its stream first). Gives the seconds saved and the error.
    [[nodiscard]] std::pair<double, std::optional<std::string>> finish();

    [[nodiscard]] std::uint64_t frames_written() const { return shared_ ? shared_->frames_written.load() : 0; }
    [[nodiscard]] std::optional<std::string> error() const { return shared_ ? shared_->error_text() : std::nullopt; }
    [[nodiscard]] int error_code() const { return shared_ ? shared_->error_code_now() : 0; }
    [[nodiscard]] std::uint32_t sample_rate() const { return sample_rate_; }
    [[nodiscard]] double seconds() const;
    // The file the sound goes to: the asked-for name, or the next free one when that was taken.
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

private:
    friend std::expected<SoundSink, RecordError> start_sound_capture(const std::filesystem::path&, std::uint32_t,
                                                                     std::uint16_t, const SoundCaptureLimits&);
    SoundSink() = default;

    std::optional<base::Sender<std::vector<float>>> tx_;
    std::shared_ptr<sound_detail::SinkShared> shared_;
    base::Thread writer_;
    std::uint32_t sample_rate_ = 0;
    std::filesystem::path path_;
};

// Creates the file (and its folder) with an empty header and starts its writer. A file or folder
// that cannot be made fails with the system's code (in FFmpeg's form), told by its cause.
[[nodiscard]] std::expected<SoundSink, RecordError> start_sound_capture(const std::filesystem::path& path,
                                                                        std::uint32_t sample_rate,
                                                                        std::uint16_t channels,
                                                                        const SoundCaptureLimits& limits = {});

// One sample per frame of `channels` (0 counts as 1): the mean of the frame; a shorter last frame
// is averaged over what it has.
[[nodiscard]] std::vector<float> downmix_to_mono(std::span<const float> block, std::uint16_t channels);
// Per frame of `channels` (0 counts as 1): the first and second samples, the first twice when the
// frame has one; further channels are dropped.
[[nodiscard]] std::vector<float> to_stereo_pairs(std::span<const float> block, std::uint16_t channels);

// A set-once monotonic instant shared between a callback and its handle.
class FirstSoundCell {
public:
    void mark(RecordClock::time_point now);
    [[nodiscard]] std::optional<RecordClock::time_point> get() const;

private:
    static constexpr std::int64_t unset = INT64_MIN;
    std::atomic<std::int64_t> ticks_{unset};
};

// When the first sample of a stream was heard, as the earliest of each block's arrival less the
// length of sound delivered up to it: a block never arrives before its sound was heard, so the
// earliest such time is the closest, whatever a block's delay.
class StreamStartCell {
public:
    // A block arrived at `now` that brings the frames delivered so far to `frames` at `rate`.
    void block(RecordClock::time_point now, std::uint64_t frames, std::uint32_t rate);
    [[nodiscard]] std::optional<RecordClock::time_point> get() const;

private:
    static constexpr std::int64_t unset = INT64_MAX;
    std::atomic<std::int64_t> ticks_{unset};
};

struct MicShared {
    // When the latest block came, in steady-clock ticks; the least value before the first.
    std::atomic<std::int64_t> last_block_ticks{INT64_MIN};
    std::atomic<float> level{0.0f};
    std::atomic<float> peak{0.0f};
    FirstSoundCell first_sound;
    std::atomic<std::uint64_t> frames_heard{0};
    StreamStartCell stream_start;
};

struct SystemSoundShared {
    std::atomic<bool> heard{false};
    FirstSoundCell first_sound;
    std::atomic<std::uint64_t> frames_heard{0};
    StreamStartCell stream_start;
};

// The microphone's data callback: mono mean of the device's channels, level and peak, then the sink.
// With the device's `sample_rate` it also keeps when the stream's first sample was heard.
class MicBlockCallback {
public:
    MicBlockCallback(SoundBlockSender tx, std::uint16_t channels, std::shared_ptr<MicShared> shared,
                     std::uint32_t sample_rate = 0)
        : tx_(std::move(tx)), channels_(channels), sample_rate_(sample_rate), shared_(std::move(shared)) {}
    void operator()(std::span<const float> block) const;

private:
    SoundBlockSender tx_;
    std::uint16_t channels_;
    std::uint32_t sample_rate_;
    std::shared_ptr<MicShared> shared_;
};

// The computer sound's data callback: stereo pairs, the heard flag (above 0.002), then the sink.
class SystemSoundBlockCallback {
public:
    SystemSoundBlockCallback(SoundBlockSender tx, std::uint16_t channels, std::shared_ptr<SystemSoundShared> shared,
                             std::uint32_t sample_rate = 0)
        : tx_(std::move(tx)), channels_(channels), sample_rate_(sample_rate), shared_(std::move(shared)) {}
    void operator()(std::span<const float> block) const;

private:
    SoundBlockSender tx_;
    std::uint16_t channels_;
    std::uint32_t sample_rate_;
    std::shared_ptr<SystemSoundShared> shared_;
};

// A running microphone capture.
class AudioRecorder {
public:
    // `stream` may be none: blocks are then fed by whoever holds the MicBlockCallback, which must be
    // dropped before finish (the writer waits for every sending end).
    AudioRecorder(std::unique_ptr<SoundInputStream> stream, SoundSink sink, std::filesystem::path path,
                  std::shared_ptr<MicShared> shared);

    // Lets the sound in; a capture opened by open_microphone_capture waits for this. Again: nothing.
    [[nodiscard]] std::expected<void, std::string> start();
    // Peak magnitude of the latest block, not clamped; 0 before the first.
    [[nodiscard]] float meter_level() const { return shared_->level.load(); }
    [[nodiscard]] float peak_level() const { return shared_->peak.load(); }
    [[nodiscard]] double recorded_seconds() const { return sink_.seconds(); }
    // More than 3 s saved and never anything above 0.002.
    [[nodiscard]] bool heard_nothing() const;
    [[nodiscard]] std::optional<std::string> write_error() const { return sink_.error(); }
    [[nodiscard]] int write_error_code() const { return sink_.error_code(); }
    [[nodiscard]] std::optional<RecordClock::time_point> first_sound_at() const { return shared_->first_sound.get(); }
    // When the file's first sample was heard: by the device's own timing of the stream, no later
    // than the blocks' arrivals allow. None before the first block, or when the callback was not
    // told the rate and the device has not answered.
    [[nodiscard]] std::optional<RecordClock::time_point> first_sample_at() const;
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    // Why the started capture no longer records its microphone, by the device's own account: it
    // went or was replaced, or was suspended. None while it records.
    [[nodiscard]] std::optional<SoundInputLoss> input_loss() const;
    // Where the microphone's sound stopped, in seconds of the file, while none has come from it for
    // `silent_limit`. Blocks alone cannot tell a microphone that stopped from a late one (a busy
    // machine holds back the server or our reader for seconds, then hands on all it held), so this
    // only marks the point: the capture goes on, and the mark goes once sound comes again.
    [[nodiscard]] std::optional<double> sound_stopped_at(RecordClock::time_point now = RecordClock::now()) const;
    static constexpr std::chrono::seconds silent_limit{2};
    // The same before the first block: a device's first callbacks can be slow on a busy machine.
    static constexpr std::chrono::seconds first_block_limit{6};

    // Stops the capture and finishes the file. Nothing saved and an error: that error.
    [[nodiscard]] std::expected<SoundFile, std::string> finish() &&;

private:
    // The stream goes first (it holds sending ends the writer waits for), so it is declared last.
    SoundSink sink_;
    std::filesystem::path path_;
    std::shared_ptr<MicShared> shared_;
    std::unique_ptr<SoundInputStream> stream_;
    bool started_ = false;
    RecordClock::time_point started_at_{};
};

// A running capture of the computer's own sound.
class SystemSoundRecorder {
public:
    SystemSoundRecorder(std::unique_ptr<SoundInputStream> stream, SoundSink sink, std::filesystem::path path,
                        std::shared_ptr<SystemSoundShared> shared);

    // Lets the sound in; a capture opened by open_computer_sound_capture waits for this. Again: nothing.
    [[nodiscard]] std::expected<void, std::string> start();
    [[nodiscard]] bool heard_anything() const { return shared_->heard.load(); }
    [[nodiscard]] std::optional<RecordClock::time_point> first_sound_at() const { return shared_->first_sound.get(); }
    // When the file's first sample was heard (see AudioRecorder::first_sample_at).
    [[nodiscard]] std::optional<RecordClock::time_point> first_sample_at() const;
    [[nodiscard]] double recorded_seconds() const { return sink_.seconds(); }
    [[nodiscard]] std::optional<std::string> write_error() const { return sink_.error(); }
    [[nodiscard]] int write_error_code() const { return sink_.error_code(); }
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

    [[nodiscard]] std::expected<SoundFile, std::string> finish() &&;

private:
    // The stream goes first (it holds sending ends the writer waits for), so it is declared last.
    SoundSink sink_;
    std::filesystem::path path_;
    std::shared_ptr<SystemSoundShared> shared_;
    std::unique_ptr<SoundInputStream> stream_;
    bool started_ = false;
};

// The default microphone into a mono WAV at its own rate: opened, waiting for start(). A device
// that cannot be had fails in its own sentence; the file, with its code (start_sound_capture).
[[nodiscard]] std::expected<AudioRecorder, RecordError> open_microphone_capture(const std::filesystem::path& path);
// What the default output plays into a stereo WAV at its rate: opened, waiting for start().
[[nodiscard]] std::expected<SystemSoundRecorder, RecordError> open_computer_sound_capture(
    const std::filesystem::path& path);
// The same, started.
[[nodiscard]] std::expected<AudioRecorder, RecordError> start_microphone_capture(const std::filesystem::path& path);
[[nodiscard]] std::expected<SystemSoundRecorder, RecordError> start_computer_sound_capture(
    const std::filesystem::path& path);

}  // namespace media
