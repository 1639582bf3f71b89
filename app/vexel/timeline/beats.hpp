#pragma once
// Cut to the beat: finding the beats of the selected song on a thread named "beats" (one job at a
// time), marking them on the timeline in one undo step, and cutting the main track on every N-th beat.
// The job catches everything and sends exactly one outcome unless it was stopped; a job that ends
// without one is reported too, so the button is usable again. UI thread, except run_beat_job.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <stop_token>
#include <string>
#include <string_view>

#include "app/vexel/stage/busy_source.hpp"
#include "base/channel.hpp"
#include "media/beats.hpp"

namespace app {

struct Vexel;

inline constexpr std::string_view beats_click_song_text =
    "Click the song (or the clip with the music) on the timeline first, then find the beats.";
inline constexpr std::string_view beats_file_missing_text = "That file can't be found, so its beat can't be heard.";
inline constexpr std::string_view beats_no_sound_text = "That clip has no sound to find a beat in.";
inline constexpr std::string_view beats_no_steady_text = "Couldn't find a steady beat in this sound.";
inline constexpr std::string_view beats_reversed_text =
    "Beats can't be found in a reversed clip. Use the song the right way round.";
inline constexpr std::string_view beats_read_error_prefix = "Couldn't read the sound: ";
// The job could not start: why, in the person's words.
inline constexpr std::string_view beats_start_failed_text = "Couldn't listen for the beat ({}).";
inline constexpr std::string_view beats_listening_text = "Listening for the beat\u2026";
inline constexpr std::string_view nothing_to_change_text = "Nothing to change.";

using BeatOutcome = std::expected<media::BeatAnalysis, std::string>;

// The selected clip's timing when the search started: the answer is fitted to it.
struct BeatClipTiming {
    double start = 0.0;
    double duration = 0.0;
    double source_in = 0.0;
    double speed = 1.0;
    bool reversed = false;
};

// The body of the "beats" thread: decodes up to `seconds` of the file's sound, finds its beats and
// sends one outcome (an error sentence for anything that went wrong). A set `stop` ends the reading
// early and sends nothing.
void run_beat_job(const std::filesystem::path& path, double seconds, base::Sender<BeatOutcome> tx,
                  std::stop_token stop = {});

// "Find the beats": checks the selected clip and starts the job; a second press while one runs does
// nothing. Reports through the status line.
void find_beats(Vexel& v);
[[nodiscard]] bool beat_job_running(const Vexel& v);
// Holds the UI task that waits for the job's one outcome as the running beat job. The task holds the
// job's stop too: dropping it (the busy line's Stop, a replaced project) ends the job's reading.
void watch_beat_job(Vexel& v, base::Receiver<BeatOutcome> rx, const BeatClipTiming& timing,
                    std::stop_source job_stop = std::stop_source(std::nostopstate));
// The answer: clears the running job and marks the beats (one undo step) or says why there are none.
// No outcome at all (the job's channel closed without one) says the finder stopped without an answer.
void apply_beat_result(Vexel& v, const std::optional<BeatOutcome>& outcome, const BeatClipTiming& timing);
// The busy line's stop: the job's reading ends at its next block and gives no answer.
void stop_beat_job(Vexel& v);
// The busy box's line while the beat job runs; its Cancel is stop_beat_job.
inline constexpr std::uint8_t beat_busy_kind = 4;
inline constexpr std::string_view beat_busy_text = "Finding the beat\u2026";
[[nodiscard]] BusySource beat_busy_source();

// The beat chips' and the assistant's cut on every `every`-th beat, one undo step: it moves every clip
// of the main track, so it is made as edit_beside makes an edit, and says how many changed once it has
// landed.
void cut_to_beats_clicked(Vexel& v, std::size_t every);
// The status after a cut: "{n} clips now cut on the beat." or "Nothing to change.".
[[nodiscard]] std::string cut_to_beats_status(std::size_t count);

}  // namespace app
