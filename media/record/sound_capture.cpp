/*
 * Records sound on two sides of a channel. The stream's callbacks turn each device block into mono
 * or stereo floats, update shared atomics for timing and level, and send the block on; the
 * "sound-writer" thread takes the blocks and writes the WAV file. The bound on waiting samples and
 * the first error live in state shared by both sides. A capture is opened, started, then finished,
 * and finishing drops the stream before the sink, so that no callback is still sending when the
 * writer is joined.
 */
#include "media/record/sound_capture.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <system_error>

extern "C" {
#include <libavutil/error.h>
}

namespace media {

namespace sound_detail {

std::optional<std::string> SinkShared::error_text() const {
    {
        // The lock covers only the stored error; `backlog` is atomic and is read after it. A
        // backlog is told even when the writer itself never failed and so stored no text.
        std::lock_guard lock(error_mutex);
        if (error) return error;
    }
    if (backlog.load()) return std::string(sound_backlog_text);
    return std::nullopt;
}

int SinkShared::error_code_now() const {
    std::lock_guard lock(error_mutex);
    // A backlog with no stored error has a text but gives code 0 here, since no system call
    // failed.
    return error ? error_code : 0;
}

void SinkShared::set_error(std::string text, int code) {
    std::lock_guard lock(error_mutex);
    // The first failure is the one to tell: a writer that fell behind may fail later for that reason.
    if (error) return;
    const bool behind = backlog.load();
    error = behind ? std::string(sound_backlog_text) : std::move(text);
    error_code = behind ? 0 : code;
}

// The body of the "sound-writer" thread: writes every block until the channel closes; after a
// failure it keeps taking blocks and throws them away. Always ends with the header and the close.
void sound_writer_thread(const base::Receiver<std::vector<float>>& rx, WavWriter writer, SinkShared& shared) {
    const std::uint64_t frame_samples = writer.channels();
    bool failed = false;
    while (std::optional<std::vector<float>> block = rx.recv()) {
        // Blocks are still received after a failure, so the waiting count keeps falling and the
        // senders don't run into the backlog limit as well.
        if (!failed) {
            if (auto ok = writer.write_samples(*block); !ok) {
                failed = true;
                shared.set_error(fmt::format("The recording stopped saving ({}).", ok.error()),
                                 AVERROR(writer.failure_code()));
            }
            // Two bytes a sample: in stereo, 192,000 bytes of data are 48,000 frames, one second
            // at 48 kHz.
            shared.frames_written.store(writer.data_length() / (2 * frame_samples));
        }
        // Taken off after the write, so the block being written still counts as waiting.
        shared.waiting_samples.fetch_sub(block->size());
    }
    // The close writes what the buffer still held: its failure loses the take's end, and is told.
    if (auto closed = writer.close(); !closed && !failed)
        shared.set_error(fmt::format("The recording stopped saving ({}).", closed.error()),
                         AVERROR(writer.failure_code()));
    // Stored once more after the close, so that the length finish() reads after the join is the
    // final one.
    shared.frames_written.store(writer.data_length() / (2 * frame_samples));
}

// Magnitude that counts as sound rather than silence.
constexpr float hearing_floor = 0.002f;

}  // namespace sound_detail

// Never waits for the drive: a block is either queued or dropped. A default-made sender has no
// shared state and drops everything.
void SoundBlockSender::send(std::vector<float> block) const {
    if (!shared_) return;
    sound_detail::SinkShared& s = *shared_;
    // Nothing here clears `backlog`, so the take ends at the first refused block and doesn't go on
    // with a gap in it.
    if (s.backlog.load(std::memory_order_relaxed)) return;
    // Read before the block is moved away, since the count is needed again if the send fails.
    const std::uint64_t n = block.size();
    // The space is claimed first and tested after, so two senders can't both fit into the same
    // room. With a limit of 96,000 and 95,800 waiting, a block of 480 makes 96,280 and is refused;
    // reaching the limit exactly is allowed.
    if (s.waiting_samples.fetch_add(n) + n > s.max_waiting_samples) {
        s.waiting_samples.fetch_sub(n);
        s.backlog.store(true);
        return;
    }
    // The writer won't get a block that was not sent, so its samples are taken off here.
    if (!tx_.send(std::move(block))) s.waiting_samples.fetch_sub(n);
}

// A sink dropped early, as when the device fails to open, still ends its thread and closes its
// file. After finish() the thread is already joined and nothing is left to do.
SoundSink::~SoundSink() {
    if (writer_.joinable()) (void)finish();
}

// After finish() there is no channel, and the sender given out silently drops its blocks.
SoundBlockSender SoundSink::sender() const { return tx_ ? SoundBlockSender(*tx_, shared_) : SoundBlockSender(); }

double SoundSink::seconds() const { return sample_rate_ == 0 ? 0.0 : double(frames_written()) / double(sample_rate_); }

// The writer runs until the channel closes, so the stream, whose callback holds another sender,
// must be gone before this is called. Length and error are read after the join, when neither can
// change any more. A second call gives the same result.
std::pair<double, std::optional<std::string>> SoundSink::finish() {
    tx_.reset();
    if (writer_.joinable()) writer_.join();
    return {seconds(), error()};
}

std::expected<SoundSink, RecordError> start_sound_capture(const std::filesystem::path& path, std::uint32_t sample_rate,
                                                          std::uint16_t channels, const SoundCaptureLimits& limits) {
    if (path.has_parent_path()) {
        std::error_code ec;
        // A folder that already exists is no error.
        std::filesystem::create_directories(path.parent_path(), ec);
        if (ec)
            return std::unexpected(
                RecordError{AVERROR(ec.value()), fmt::format("making the sound file's folder: {}", ec.message()), {}});
    }
    auto writer = WavWriter::create(path, sample_rate, channels, limits.header_length_cap);
    if (!writer)
        return std::unexpected(
            RecordError{AVERROR(writer.error()),
                        fmt::format("starting the sound file: {}", std::system_category().message(writer.error())),
                        {}});

    SoundSink sink;
    sink.sample_rate_ = sample_rate;
    // Path and channel count are read from the writer here, before it is moved into the thread.
    sink.path_ = writer->path();
    sink.shared_ = std::make_shared<sound_detail::SinkShared>();
    // The limit in samples over all channels: 2 seconds of stereo at 48 kHz are 192,000. A
    // negative limit becomes 0, which refuses the first block with any sound in it; the cap at
    // 1e18 keeps the conversion to an integer within range.
    const double waiting = std::max(0.0, limits.max_waiting_seconds) * double(sample_rate) * double(writer->channels());
    sink.shared_->max_waiting_samples = std::uint64_t(std::min(waiting, 1e18));
    auto [tx, rx] = base::Channel<std::vector<float>>::unbounded();
    sink.tx_ = std::move(tx);
    auto thread = base::spawn_named(
        "sound-writer",
        [rx = std::move(rx), w = std::move(*writer), shared = sink.shared_]() mutable {
            // An exception, such as running out of memory, becomes the take's error just like a
            // failed write.
            try {
                sound_detail::sound_writer_thread(rx, std::move(w), *shared);
            } catch (const std::exception& e) {
                shared->set_error(fmt::format("The recording stopped saving ({}).", e.what()),
                                  thrown_error_code(std::current_exception()));
            }
        },
        {}, base::ThreadOptions{.append_system_error = true});
    if (!thread)
        return std::unexpected(
            record_sentence(AVERROR(EAGAIN), fmt::format("The recording couldn't start ({}).", thread.error())));
    sink.writer_ = std::move(*thread);
    return sink;
}

// Averages each frame over its channels. A last frame that is cut short is averaged over the
// samples it has: stereo {0.2, 0.4, 0.6} gives {0.3, 0.6}. A channel count of 0 is read as 1.
std::vector<float> downmix_to_mono(std::span<const float> block, std::uint16_t channels) {
    const std::size_t step = channels == 0 ? 1 : channels;
    std::vector<float> mono;
    mono.reserve((block.size() + step - 1) / step);
    for (std::size_t at = 0; at < block.size(); at += step) {
        const std::size_t n = std::min(step, block.size() - at);
        float sum = 0.0f;
        for (std::size_t i = 0; i < n; ++i) sum += block[at + i];
        mono.push_back(sum / float(n));
    }
    return mono;
}

// Keeps the first two channels of each frame and drops the rest, without mixing them in. Mono is
// doubled, and so is a lone last sample: stereo {a, b, c} gives {a, b, c, c}.
std::vector<float> to_stereo_pairs(std::span<const float> block, std::uint16_t channels) {
    const std::size_t step = channels == 0 ? 1 : channels;
    std::vector<float> pairs(2 * ((block.size() + step - 1) / step));
    std::size_t out = 0;
    for (std::size_t at = 0; at < block.size(); at += step) {
        pairs[out++] = block[at];
        // Without the test on `step`, a mono block would take the next frame's sample as its right
        // channel.
        pairs[out++] = at + 1 < block.size() && step > 1 ? block[at + 1] : block[at];
    }
    return pairs;
}

// The exchange succeeds only while the cell is unset, so later calls leave the first time in
// place.
void FirstSoundCell::mark(RecordClock::time_point now) {
    std::int64_t expected = unset;
    (void)ticks_.compare_exchange_strong(expected, now.time_since_epoch().count());
}

std::optional<RecordClock::time_point> FirstSoundCell::get() const {
    const std::int64_t t = ticks_.load();
    if (t == unset) return std::nullopt;
    return RecordClock::time_point(RecordClock::duration(t));
}

// Works back from a block's arrival to when the stream began; `frames` is the total including this
// block. 48,000 frames at 48 kHz arriving at 10.3 s give 9.3 s. A late delivery can only push the
// estimate later, so the earliest one is kept.
void StreamStartCell::block(RecordClock::time_point now, std::uint64_t frames, std::uint32_t rate) {
    if (rate == 0) return;
    const auto heard =
        std::chrono::duration_cast<RecordClock::duration>(std::chrono::duration<double>(double(frames) / double(rate)));
    const std::int64_t start = (now - heard).time_since_epoch().count();
    std::int64_t seen = ticks_.load();
    // A failed exchange reloads `seen`, so the loop ends as soon as another thread has stored an
    // earlier start. For the first estimate to get in, `unset` must compare greater than any real
    // time.
    while (start < seen && !ticks_.compare_exchange_weak(seen, start)) {}
}

std::optional<RecordClock::time_point> StreamStartCell::get() const {
    const std::int64_t t = ticks_.load();
    if (t == unset) return std::nullopt;
    return RecordClock::time_point(RecordClock::duration(t));
}

void MicBlockCallback::operator()(std::span<const float> block) const {
    // Taken before any work on the block, so that the mixing doesn't shift the timing.
    const RecordClock::time_point now = RecordClock::now();
    // Marks that a block came, whatever is in it: sound_stopped_at looks for missing blocks, and a
    // block of pure silence counts as a sign of life.
    shared_->last_block_ticks.store(now.time_since_epoch().count());
    shared_->first_sound.mark(now);
    std::vector<float> mono = downmix_to_mono(block, channels_);
    // fetch_add returns the count before this block, so its own frames are added again to get the
    // total.
    const std::uint64_t frames = shared_->frames_heard.fetch_add(mono.size()) + mono.size();
    shared_->stream_start.block(now, frames, sample_rate_);
    float block_peak = 0.0f;
    for (const float s : mono)
        if (const float m = std::fabs(s); m > block_peak) block_peak = m;  // NaN never compares greater
    // `level` follows the latest block, while `peak` below only rises and is the loudest of the
    // whole take.
    shared_->level.store(block_peak);
    float peak = shared_->peak.load();
    while (block_peak > peak && !shared_->peak.compare_exchange_weak(peak, block_peak)) {}
    // Comes last, because the move empties `mono`.
    tx_.send(std::move(mono));
}

void SystemSoundBlockCallback::operator()(std::span<const float> block) const {
    const RecordClock::time_point now = RecordClock::now();
    shared_->first_sound.mark(now);
    std::vector<float> pairs = to_stereo_pairs(block, channels_);
    // Two samples make a frame here, so the pairs are halved.
    const std::uint64_t frames = shared_->frames_heard.fetch_add(pairs.size() / 2) + pairs.size() / 2;
    shared_->stream_start.block(now, frames, sample_rate_);
    // Once something has been heard, the flag stays set and later blocks are no longer searched.
    if (!shared_->heard.load(std::memory_order_relaxed) &&
        std::ranges::any_of(pairs, [](float s) { return std::fabs(s) > sound_detail::hearing_floor; }))
        shared_->heard.store(true);
    tx_.send(std::move(pairs));
}

namespace sound_detail {

// Both finishes: nothing saved and an error gives the error; otherwise the file.
std::expected<SoundFile, std::string> finished_file(const std::filesystem::path& path,
                                                    std::pair<double, std::optional<std::string>> outcome,
                                                    int error_code) {
    auto [seconds, error] = std::move(outcome);
    // An error after some sound was saved still returns the file, with the error beside it. An
    // empty take without an error is also returned, with a length of 0.
    if (seconds <= 0.0 && error) return std::unexpected(std::move(*error));
    const int code = error ? error_code : 0;
    return SoundFile{path, seconds, std::move(error), code};
}

}  // namespace sound_detail

AudioRecorder::AudioRecorder(std::unique_ptr<SoundInputStream> stream, SoundSink sink, std::filesystem::path path,
                             std::shared_ptr<MicShared> shared)
    : sink_(std::move(sink)), path_(std::move(path)), shared_(std::move(shared)), stream_(std::move(stream)) {}

namespace sound_detail {

std::optional<RecordClock::time_point> first_sample(const StreamStartCell& cell, const SoundInputStream* stream) {
    // The device's own timing of the first sample. The blocks' arrivals bound it from above (no
    // block arrives before its sound was captured), and stand in until the server has answered.
    const std::optional<RecordClock::time_point> arrived = cell.get();
    const std::optional<RecordClock::time_point> device = stream ? stream->first_sample_at() : std::nullopt;
    // With the device saying 9.1 s and the arrivals 9.3 s, the answer is 9.1 s.
    if (device && arrived) return std::min(*device, *arrived);
    return device ? device : arrived;
}

// `started` is set only on success, so a failed start may be tried again and a second start does
// nothing. Without a stream this succeeds but leaves `started` false.
std::expected<void, std::string> start_stream(SoundInputStream* stream, bool& started, std::string_view what) {
    if (started || !stream) return {};
    if (auto ok = stream->start(); !ok) return std::unexpected(fmt::format("{}: {}", what, ok.error()));
    started = true;
    return {};
}

}  // namespace sound_detail

std::optional<RecordClock::time_point> AudioRecorder::first_sample_at() const {
    return sound_detail::first_sample(shared_->stream_start, stream_.get());
}

std::expected<void, std::string> AudioRecorder::start() {
    const bool was_started = started_;
    auto started = sound_detail::start_stream(stream_.get(), started_, "Couldn't start the microphone");
    // Set only by the call that really started the stream; a repeated start() must not begin the
    // wait for the first block anew.
    if (started_ && !was_started) started_at_ = RecordClock::now();
    return started;
}

std::optional<SoundInputLoss> AudioRecorder::input_loss() const {
    if (!started_) return std::nullopt;
    // `started_` is true only if there was a stream to start, so no null test is needed until
    // finish() drops it.
    return stream_->loss();
}

std::optional<double> AudioRecorder::sound_stopped_at(RecordClock::time_point now) const {
    if (!started_) return std::nullopt;
    // Until a block comes after the start, the wait is the first block's.
    const RecordClock::time_point last{RecordClock::duration(shared_->last_block_ticks.load())};
    // Before the first block the wait runs from the start and has its own limit; after that it
    // runs from the latest block. A take with no block yet has a `last` earlier than the start.
    const bool waited = last < started_at_ ? now - started_at_ > first_block_limit : now - last > silent_limit;
    if (!waited) return std::nullopt;
    // The length saved so far, a place in the file and not a time on the clock.
    return recorded_seconds();
}

std::optional<RecordClock::time_point> SystemSoundRecorder::first_sample_at() const {
    return sound_detail::first_sample(shared_->stream_start, stream_.get());
}

std::expected<void, std::string> SystemSoundRecorder::start() {
    return sound_detail::start_stream(stream_.get(), started_, "Couldn't start recording the computer's sound");
}

bool AudioRecorder::heard_nothing() const {
    // Takes of up to 3 seconds are not judged, as a person may not have spoken yet.
    return recorded_seconds() > 3.0 && peak_level() < sound_detail::hearing_floor;
}

std::expected<SoundFile, std::string> AudioRecorder::finish() && {
    // The stream goes first: its callback holds a sender, and while that lives the writer could go
    // on waiting for blocks.
    stream_.reset();
    auto outcome = sink_.finish();
    // The code is read after the sink has finished, so an error from closing the file is included.
    return sound_detail::finished_file(path_, std::move(outcome), sink_.error_code());
}

SystemSoundRecorder::SystemSoundRecorder(std::unique_ptr<SoundInputStream> stream, SoundSink sink,
                                         std::filesystem::path path, std::shared_ptr<SystemSoundShared> shared)
    : sink_(std::move(sink)), path_(std::move(path)), shared_(std::move(shared)), stream_(std::move(stream)) {}

std::expected<SoundFile, std::string> SystemSoundRecorder::finish() && {
    // Same order as for the microphone: stream, then sink, then the error code.
    stream_.reset();
    auto outcome = sink_.finish();
    return sound_detail::finished_file(path_, std::move(outcome), sink_.error_code());
}

std::expected<AudioRecorder, RecordError> open_microphone_capture(const std::filesystem::path& path) {
    auto host = SoundHost::connect();
    if (!host) return std::unexpected(record_sentence(0, std::string("No microphone was found.")));
    const std::optional<std::string> input = (*host)->default_input();
    if (!input) return std::unexpected(record_sentence(0, std::string("No microphone was found.")));
    const auto device = (*host)->input_device(*input);
    if (!device)
        return std::unexpected(
            record_sentence(0, std::string("No working microphone was found. Plug one in, or choose one in the "
                                           "system's sound settings, then try again.")));
    // The file has one channel whatever the device has, because the callback mixes each block
    // down. The sink comes before the stream, whose callback needs its sender.
    auto sink = start_sound_capture(path, device->config.sample_rate, 1);
    if (!sink) return std::unexpected(sink.error());
    auto shared = std::make_shared<MicShared>();
    auto stream = (*host)->build_input(
        *device, MicBlockCallback(sink->sender(), device->config.channels, shared, device->config.sample_rate));
    if (!stream)
        return std::unexpected(record_sentence(0, fmt::format("Couldn't open the microphone: {}", stream.error())));
    // Copied out first: arguments have no fixed order of evaluation, so reading it inside the call
    // could come after the sink was moved.
    const std::filesystem::path file = sink->path();
    return AudioRecorder(std::move(*stream), std::move(*sink), file, std::move(shared));
}

std::expected<SystemSoundRecorder, RecordError> open_computer_sound_capture(const std::filesystem::path& path) {
    auto host = SoundHost::connect();
    if (!host)
        return std::unexpected(
            record_sentence(0, std::string("No speakers or headphones were found to record the sound of.")));
    const std::optional<std::string> output = (*host)->default_output();
    if (!output)
        return std::unexpected(
            record_sentence(0, std::string("No speakers or headphones were found to record the sound of.")));
    // Records what the default output plays, through its monitor, and not an input of its own.
    const auto device = (*host)->output_monitor(*output);
    if (!device)
        return std::unexpected(
            record_sentence(0, fmt::format("The computer's sound can't be recorded ({}).", device.error())));
    // Two channels, to match the pairs the callback makes from any device layout.
    auto sink = start_sound_capture(path, device->config.sample_rate, 2);
    if (!sink) return std::unexpected(sink.error());
    auto shared = std::make_shared<SystemSoundShared>();
    auto stream = (*host)->build_input(
        *device, SystemSoundBlockCallback(sink->sender(), device->config.channels, shared, device->config.sample_rate));
    if (!stream)
        return std::unexpected(
            record_sentence(0, fmt::format("The computer's sound can't be recorded ({}).", stream.error())));
    const std::filesystem::path file = sink->path();
    return SystemSoundRecorder(std::move(*stream), std::move(*sink), file, std::move(shared));
}

std::expected<AudioRecorder, RecordError> start_microphone_capture(const std::filesystem::path& path) {
    auto capture = open_microphone_capture(path);
    if (!capture) return capture;
    // If the start fails, `capture` is dropped here and its sink's destructor ends the writer.
    if (auto started = capture->start(); !started) return std::unexpected(record_sentence(0, started.error()));
    return capture;
}

std::expected<SystemSoundRecorder, RecordError> start_computer_sound_capture(const std::filesystem::path& path) {
    auto capture = open_computer_sound_capture(path);
    if (!capture) return capture;
    // A failed start drops the capture here as well, so the caller gets only the error.
    if (auto started = capture->start(); !started) return std::unexpected(record_sentence(0, started.error()));
    return capture;
}

}  // namespace media
