#pragma once
// What screen and camera recordings share: the handle the editor polls and stops, the one start
// message a capture thread sends its starter, the output sizes, and the capture machine itself
// (open the input, grab, convert and encode H.264 at 30 frames a second on three threads, timed by
// the grab instant, and finish the MP4 even after a failure).
#include "base/channel.hpp"
#include "base/thread.hpp"
#include "media/ffmpeg.hpp"
#include "media/record/camera.hpp"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <expected>
#include <filesystem>
#include <functional>
#include <exception>
#include <iosfwd>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace media {

using RecordClock = std::chrono::steady_clock;

// Why a recording failed or ended early. The code (FFmpeg's AVERROR, the system's errno in it) chooses
// the sentence the person reads; `detail` holds FFmpeg's or the system's words with what was being
// done, for app.log. A failure that has its own sentence for the person (a screen or camera that could
// not be opened, a thread that could not start) carries it in `sentence`.
struct RecordError {
    int code = 0;
    std::string detail;
    std::string sentence;
    friend bool operator==(const RecordError&, const RecordError&) = default;
};
// The detail and the code, for test output and logs.
std::ostream& operator<<(std::ostream& out, const RecordError& error);
// The error of a media operation: its code, and its words after `doing` ("writing the file") in the detail.
[[nodiscard]] RecordError record_error(const MediaError& error, std::string_view doing);
// A failure told in its own sentence, which is also its detail.
[[nodiscard]] RecordError record_sentence(int code, std::string sentence);
// The code of what was thrown, by what it says (FFmpeg's form): out of memory for a failed
// allocation, a system error's own code; AVERROR_BUG for anything else.
[[nodiscard]] int thrown_error_code(const std::exception_ptr& thrown);

// A finished recording: its file, a warning when it ended on an error but the file has content,
// how many pictures went into the file and how many were left out because the encoder fell behind
// the grab, and whether the file is still in fragments.
struct RecordedFile {
    std::filesystem::path path;
    std::optional<RecordError> warning;
    std::uint64_t frames = 0;
    std::uint64_t dropped_frames = 0;
    // Why the file is still in fragments (it plays as it is; the next start finishes it), none when it
    // is a plain MP4.
    std::optional<RecordError> unfinished;
};

// The sentence shown at the end of a recording that left pictures out; none when it left none.
// `what` names the recording ("screen recording").
[[nodiscard]] std::optional<std::string> dropped_frames_note(const RecordedFile& file, std::string_view what);

// The single message a capture thread sends its starter: the start instant, or why it failed.
using StartSignal = std::expected<RecordClock::time_point, RecordError>;

// The handle of a running screen or camera recording, used by one owner. Polling has_stopped and
// elapsed_seconds is safe while the capture thread runs.
class Recorder {
public:
    virtual ~Recorder() = default;

    // The newest preview picture when its number is above `after` (cameras only; screens give none).
    [[nodiscard]] virtual std::optional<CameraFrame> preview_frame(std::uint64_t after) const = 0;
    [[nodiscard]] virtual RecordClock::time_point started_at() const = 0;
    [[nodiscard]] virtual double elapsed_seconds() const = 0;
    // True when the capture thread ended by itself (normally on an error) before stop.
    [[nodiscard]] virtual bool has_stopped() const = 0;
    // Stops the capture, waits for the file to be finished and spends the handle: a further stop
    // gives the file again without a warning.
    [[nodiscard]] virtual std::expected<RecordedFile, RecordError> stop() = 0;
};

struct OutputSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    friend bool operator==(const OutputSize&, const OutputSize&) = default;
};

// Screens: shrunk to at most 1920 wide keeping the aspect, never enlarged, sides rounded down to even.
[[nodiscard]] OutputSize screen_output_size(int width, int height);
// Cameras: fitted inside 1280 × 720, never enlarged, sides even and at least 2.
[[nodiscard]] OutputSize camera_output_size(int width, int height);

// round(seconds × 30), saturated to 64 bits; not-a-number gives 0.
[[nodiscard]] std::int64_t recording_tick(double seconds);

// What a capture leaves for its handle: the picture counts, and why its file is still in fragments
// (written before the capture thread ends); and what the capture shows while it runs.
struct CaptureCounts {
    std::atomic<std::uint64_t> kept{0};
    std::atomic<std::uint64_t> dropped{0};
    std::optional<RecordError> unfinished;
    // How many steps lighter than its own the encoder works now (RecordingEncoder), as it runs.
    std::atomic<int> encoder_lighter_by{0};
    // Set by a test to have the encode stage told it is behind, as on a machine too busy for it.
    std::atomic<bool> looks_late{false};
};

// A grabbed picture on its way to the file, with the recording tick of its grab instant.
struct TimedPicture {
    FramePtr picture;
    std::int64_t tick = 0;
};

// How many pictures may wait before each stage, as few as the memory bounds allow for large
// pictures (never fewer than four), and how much encoding may wait behind the grab: as much as the
// converted queue holds at the encoder's own pace (at least two seconds), so that a machine busy
// for a while leaves the encoder behind with its pictures kept as long as there is room for them,
// rather than thinned once it is a second behind; and never more than `most_behind_seconds`, so
// that however long a busy machine held the encoder back Stop waits at most that long. Work waiting past `late_seconds`
// has the encoder told it is behind.
struct CaptureQueues {
    std::size_t grabbed = 30;
    std::size_t converted = 1200;
    double most_behind_seconds = 120.0;
    double late_seconds = 0.5;
};
// The room converted pictures may take on a machine of `total_memory` bytes: a quarter of it, at
// least 384 MB and at most 4 GB (twenty seconds of a 1080p screen on a machine of 8 GB, forty on one
// of 16 GB).
[[nodiscard]] std::uint64_t converted_pictures_memory(std::uint64_t total_memory);
// This machine's memory in bytes (0 when the system does not say).
[[nodiscard]] std::uint64_t machine_memory();
// The queues for pictures of `grabbed_bytes` as grabbed and `converted_bytes` once converted, the
// converted ones within `converted_memory`.
[[nodiscard]] CaptureQueues capture_queues(std::uint64_t grabbed_bytes, std::uint64_t converted_bytes,
                                           std::uint64_t converted_memory);

// The share of the grabbed pictures to keep while the encoder takes `seconds_per_picture` each and
// `behind_seconds` of its work waits: all of them until half of `most_behind_seconds` waits, then
// what the encoder keeps up with (its own rate at three quarters of the most, more below, less
// above), never less than one a second. Thirty a second are grabbed.
[[nodiscard]] double kept_share(double seconds_per_picture, double behind_seconds, double most_behind_seconds);

// Which grabbed pictures are kept when only a share of them can be: evenly spread over the ticks
// (two of three at two thirds), so that a busy machine makes the recording smoother rather than
// frozen in places; a kept picture keeps its own tick, so the file plays at the right speed.
class PicturePace {
public:
    // Whether the picture of `tick` (ticks rising) is kept when `share` (0 … 1) of them may be.
    bool keep(std::int64_t tick, double share);

private:
    double credit_ = 1.0;
    std::int64_t last_tick_ = -1;
};

// A recording's encoder writing into its file. While its pipeline finds it behind it goes on with a
// lighter twin of the one it opened with (open_encoder_twin), a step at a time: at once when it falls
// behind, and again each time the lighter one is still behind after three seconds of the recording.
// Once it has kept up for ten seconds it goes a step back; a heavier one that falls behind again
// before that long makes it wait twice as long before the next try, so that a machine that stays busy
// does not make it swing. At a change the one before ends at the first point where every picture it
// has written comes before every one it has not, and what it still held goes again into the next
// one, from its first (key) picture: the change costs little more than a key picture, where ending
// the one before with all it held (a second of pictures at the heavy settings) would leave the grab
// dropping for as long. Every packet follows the one before it in decode order.
class RecordingEncoder {
public:
    static constexpr std::int64_t kSettleTicks = 90;
    static constexpr std::int64_t kFirstCalmTicks = 300;

    RecordingEncoder(CodecPtr& encoder, int stream_index, AVRational time_base, AVFormatContext* output);
    // Encodes a picture at `tick` (ticks rising) and writes what is ready; true when it changed
    // encoder first, so that the call took more than one picture's time. Keeps a reference to the
    // picture until its packet is written.
    [[nodiscard]] MediaResult<bool> encode(AVFrame& picture, std::int64_t tick, bool behind);
    // Ends the encoder and writes what it still holds.
    [[nodiscard]] MediaResult<void> finish();
    // How many steps lighter than the one it opened with it encodes now (0 … kLightestTwin).
    [[nodiscard]] int lighter_by() const { return lighter_by_; }

private:
    struct Sent {
        std::int64_t tick;
        FramePtr picture;
    };
    // The step `lighter_by` is chosen at `tick`; false where that twin can't be had.
    [[nodiscard]] MediaResult<bool> change_to(int lighter_by, std::int64_t tick);
    [[nodiscard]] MediaResult<void> send(const AVFrame& picture, std::int64_t tick);
    // Writes the packets that are ready; with `until_cut`, only until the cut is clean.
    [[nodiscard]] MediaResult<void> write_ready(bool until_cut);
    void note_written(std::int64_t tick);
    [[nodiscard]] bool cut_is_clean() const { return written_ahead_.empty(); }

    CodecPtr* encoder_;
    int stream_index_;
    AVRational time_base_;
    AVFormatContext* output_;
    PacketPtr packet_;
    std::int64_t last_dts_ = AV_NOPTS_VALUE;
    // The pictures sent and not yet written, oldest first, and the ticks written after the oldest of
    // them. `held_whole` is false where more were sent than are held (then a change ends the one
    // before with all it holds).
    std::deque<Sent> held_;
    std::set<std::int64_t> written_ahead_;
    bool held_whole_ = true;
    int lighter_by_ = 0;
    // The steps a twin could be had for (narrowed where one could not).
    int lightest_;
    int heaviest_ = 0;
    bool was_behind_ = false;
    bool last_was_up_ = false;
    std::optional<std::int64_t> changed_at_;
    std::optional<std::int64_t> calm_since_;
    std::int64_t calm_needed_ = kFirstCalmTicks;
};

// What follows the grab: conversion and encoding, each on its own named thread, with a queue before
// each. The grab never waits on them: while the encoder falls behind, fewer pictures are kept,
// evenly (kept_share, PicturePace), and a picture that would leave more than the most encoding
// waiting, or finds the converter's queue full, is dropped; all are counted. Pictures go through in
// order with the tick they were grabbed at. While its work waits the encoder, with the threads of
// its own named like it, comes as early as the converter, and after the grab ends as early as the
// grab did; where the system schedules each session's programs as a group, the program's group is
// raised meanwhile too.
class CapturePipeline {
public:
    // The converted copy of `source`, written into `spare` (a picture the encoder is done with) when
    // there is one. Runs on the convert thread.
    using Convert = std::function<MediaResult<FramePtr>(const AVFrame& source, FramePtr spare)>;
    // Encodes one converted picture at `tick`. `behind`: the encoder's work waits past the point that
    // raises it (until it is well below again), so a faster way is welcome. True when it took more
    // than one picture's work (it changed encoder), so that the call does not count as the encoder's
    // pace. Runs on the encode thread.
    using Encode = std::function<MediaResult<bool>(AVFrame& picture, std::int64_t tick, bool behind)>;
    struct ThreadNames {
        std::string convert;
        std::string encode;
    };
    enum class Offer { queued, dropped, ended };

    [[nodiscard]] static std::expected<std::unique_ptr<CapturePipeline>, RecordError> start(ThreadNames names,
                                                                                            Convert convert,
                                                                                            Encode encode,
                                                                                            CaptureQueues queues = {});
    CapturePipeline(const CapturePipeline&) = delete;
    CapturePipeline& operator=(const CapturePipeline&) = delete;
    // Finishes when finish was not called.
    ~CapturePipeline();

    // From the grab thread, never blocking: queued, dropped (the converter's queue is full), or
    // ended (a stage failed; finish gives why).
    [[nodiscard]] Offer offer(TimedPicture picture);
    // Lets every queued picture through, joins both threads and gives the first stage's error.
    [[nodiscard]] std::expected<void, RecordError> finish();
    [[nodiscard]] std::uint64_t kept() const;
    [[nodiscard]] std::uint64_t dropped() const;
    // Pictures taken and not yet encoded, and how long the encoder would take for them at its pace.
    [[nodiscard]] std::uint64_t waiting() const;
    [[nodiscard]] double behind_seconds() const;

private:
    struct Shared;
    CapturePipeline() = default;
    std::shared_ptr<Shared> shared_;
    PicturePace pace_;
    double most_behind_ = 120.0;
    std::size_t room_ = 1200;
    ThreadNames names_;
    base::Sender<TimedPicture> to_convert_;
    base::Thread convert_;
    base::Thread encode_;
    bool finished_ = false;
};

// Where a capture thread leaves its outcome for the handle (written before `ended` is raised).
struct CaptureState {
    std::atomic<bool> stop{false};
    std::atomic<bool> ended{false};
    std::optional<RecordError> error;
    bool crashed = false;
};

// The clock a paced grab reads and waits on; tests stand in one that they move themselves.
class GrabClock {
public:
    virtual ~GrabClock() = default;
    [[nodiscard]] virtual RecordClock::time_point now() = 0;
    // Returns at `when` or later (at once when it has passed).
    virtual void wait_until(RecordClock::time_point when) = 0;
};

// The steady clock, with a real wait.
[[nodiscard]] GrabClock& steady_grab_clock();

// When a device that gives a picture as soon as it is asked (a screen) is asked for the next one:
// at the instant of each recording tick, counted from the first picture's grab. A late wake or a
// slow grab is followed by a grab at once, for the tick its instant falls in, never by a wait for a
// tick already past nor by a second grab for a tick that has its picture. Each picture keeps the
// instant its grab began, as read just before the device is asked.
class GrabPacer {
public:
    explicit GrabPacer(GrabClock& clock) : clock_(clock) {}
    // Waits for the next tick's instant (not at all before the first picture, or when it has passed)
    // and gives the instant the grab begins.
    [[nodiscard]] RecordClock::time_point wait_for_next();
    // The tick of a picture whose grab began at `began`, the first one being tick 0 and the start.
    std::int64_t grabbed(RecordClock::time_point began);
    [[nodiscard]] RecordClock::time_point start() const { return start_; }

private:
    GrabClock& clock_;
    RecordClock::time_point start_{};
    std::int64_t last_tick_ = -1;
};

// What differs between the screen and the camera: how the input is opened and what the loop does
// besides encoding.
struct CaptureSource {
    // Opens the device; the error is what the starter gets.
    std::function<std::expected<FormatPtr, RecordError>()> open;
    std::string no_stream_text;
    // The sentence for a device that fails while it is read (unplugged, its server gone).
    std::string lost_text;
    OutputSize (*output_size)(int, int) = nullptr;
    // Pause before reading again when the device has nothing ready (zero: read again at once).
    std::chrono::milliseconds again_pause{0};
    // Set when the device gives a picture as soon as it is asked (a screen): the capture then asks at
    // each tick on this clock (GrabPacer), the first read only sets the device up, and each picture
    // takes the instant its grab began; the start is then the first picture's. Otherwise the device
    // paces itself (a camera) and a picture takes the instant it was read.
    GrabClock* paced_by = nullptr;
    // Sees every decoded picture before it is encoded (the camera's preview).
    std::function<void(const AVFrame*)> on_picture;
    // The start instant is the first picture's, which is then time 0 of the file: sounds recorded
    // beside it line up by that instant. Otherwise it is when the file was opened.
    bool start_at_first_picture = false;
    // The names of the convert and encode threads.
    CapturePipeline::ThreadNames threads;
    // Where the picture counts are left at the end; may be null.
    CaptureCounts* counts = nullptr;
};

// The capture machine, run on the capture thread: sends exactly one StartSignal (failed for every
// error before recording begins, and that error is also returned), then records until `stop` is
// raised or the input fails, and always finishes the file (end of stream and trailer). The grab runs
// above the stages' priority where the system allows it.
[[nodiscard]] std::expected<void, RecordError> run_capture(const CaptureSource& source,
                                                           const std::filesystem::path& path,
                                                           const std::atomic<bool>& stop,
                                                           const base::Sender<StartSignal>& started);

// The handle shared by both recorders: owns the capture thread and applies the stop rule.
class CaptureRecorder : public Recorder {
public:
    CaptureRecorder(CaptureRecorder&&) = delete;
    CaptureRecorder& operator=(CaptureRecorder&&) = delete;
    // Without stop: raises the flag and waits for the thread; the file is still finished.
    ~CaptureRecorder() override;

    [[nodiscard]] std::optional<CameraFrame> preview_frame(std::uint64_t after) const override;
    [[nodiscard]] RecordClock::time_point started_at() const override { return started_; }
    [[nodiscard]] double elapsed_seconds() const override;
    [[nodiscard]] bool has_stopped() const override;
    [[nodiscard]] std::expected<RecordedFile, RecordError> stop() override;

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

protected:
    // The body of a capture thread: returns its error text, or nothing.
    using CaptureBody = std::function<std::expected<void, RecordError>(const std::atomic<bool>& stop,
                                                                       const base::Sender<StartSignal>& started)>;
    struct StartTexts {
        std::string thread_name;  // "screen-recorder"
        std::string stopped;      // the thread ended before any start signal
        std::string crashed;      // the thread crashed
    };

    // Creates the output's folder, starts the thread and waits for its start signal.
    [[nodiscard]] static std::expected<void, RecordError> launch(CaptureRecorder& recorder, CaptureBody body);

    CaptureRecorder(std::filesystem::path path, StartTexts texts);

    // For the capture body: where it leaves its picture counts.
    [[nodiscard]] const std::shared_ptr<CaptureCounts>& counts() const { return counts_; }

private:
    std::filesystem::path path_;
    StartTexts texts_;
    RecordClock::time_point started_{};
    std::shared_ptr<CaptureState> state_ = std::make_shared<CaptureState>();
    std::shared_ptr<CaptureCounts> counts_ = std::make_shared<CaptureCounts>();
    base::Thread thread_;
    std::atomic<bool> owns_thread_{false};
};

}  // namespace media
