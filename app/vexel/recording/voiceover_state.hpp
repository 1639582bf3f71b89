#pragma once
// A voice-over take in progress: the microphone capture the editor polls for its level and length,
// and where on the timeline the take began.
#include <chrono>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/vexel/recording/take_record.hpp"
#include "gui/task.hpp"
#include "media/record/recorder.hpp"

namespace app {

struct Vexel;

// What a finished capture gives: its file, its length, and a warning when it ended early.
struct RecordedTake {
    std::filesystem::path path;
    double seconds = 0.0;
    std::optional<std::string> warning;
    // The code of a warning that is a failure to save (chooses its sentence); 0 tells the text as it is.
    int warning_code = 0;
};

// A running microphone capture, polled on the UI thread.
class AudioRecorder {
public:
    virtual ~AudioRecorder() = default;
    // The live input level: 0 silent, 1 full scale, may exceed 1.
    [[nodiscard]] virtual float meter_level() const = 0;
    // Seconds captured so far.
    [[nodiscard]] virtual double recorded_seconds() const = 0;
    // More than 3 s captured and never anything above a whisper: the microphone seems muted.
    [[nodiscard]] virtual bool heard_nothing() const { return false; }
    // Why the file stopped being saved; the capture goes on, saving nothing more.
    [[nodiscard]] virtual std::optional<std::string> write_error() const { return std::nullopt; }
    // Why the microphone stopped being recorded, as its device tells (it went away, was changed or
    // was suspended); the take is then ended, keeping what came before.
    [[nodiscard]] virtual std::optional<std::string> input_lost() const { return std::nullopt; }
    // Where the take's sound stopped coming (seconds of its file) while none has come since. The
    // take goes on, as a late microphone hands on what it held; the point is told at its end.
    [[nodiscard]] virtual std::optional<double> sound_stopped_at() const { return std::nullopt; }
    // The file the take is saved in; none when the capture does not say.
    [[nodiscard]] virtual std::optional<std::filesystem::path> file() const { return std::nullopt; }
    // When the take's first sample was heard; none while unknown (the take then starts where the
    // playhead was at the press).
    [[nodiscard]] virtual std::optional<std::chrono::steady_clock::time_point> first_sample_at() const {
        return std::nullopt;
    }
    // Ends the capture and finishes the file.
    [[nodiscard]] virtual std::expected<RecordedTake, std::string> stop() = 0;
};

// Where the playhead was at a moment of the running playback.
struct PlayheadMark {
    std::chrono::steady_clock::time_point at;
    double playhead = 0.0;
};

// Its error: a device's own sentence, or a file that cannot be started, by its code.
using MicrophoneOpener =
    std::function<std::expected<std::unique_ptr<AudioRecorder>, media::RecordError>(const std::filesystem::path& file)>;

struct VoiceOverState {
    std::unique_ptr<AudioRecorder> recorder;  // none: no take runs
    double start = 0.0;                       // timeline seconds where the take began
    // Where the take's playback began and when: it keeps the clock from there, as the microphone
    // does, so this one moment ties every sample of the take to the timeline. None when playback
    // could not start.
    std::optional<PlayheadMark> origin;
    bool silence_warned = false;  // the silent-microphone warning was shown for this take
    // What the take is for, kept beside it while it records; `placed` once it holds the place the
    // take's playback tied to its first sample.
    std::optional<TakeRecord> record;
    bool record_placed = false;
    std::optional<gui::Task<void>> tick;  // the 100 ms check while a take runs; dropping it ends it
    // Opens the microphone into a new WAV file; empty: no microphone can be opened here.
    MicrophoneOpener open_microphone;
};

// Reached through the view, which need not be whole here.
[[nodiscard]] VoiceOverState& voiceover_of(Vexel& v);
[[nodiscard]] const VoiceOverState& voiceover_of(const Vexel& v);

}  // namespace app
