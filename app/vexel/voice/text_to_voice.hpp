#pragma once
// Text to voice in the editor: the drawer's choices, where the voice engine, the voice pack and the
// narration files are, the checks before a narration starts, the "narration" job thread that speaks
// the script through the voice worker, and the result placed at the playhead on a Voice track with
// its word-timed transcript as one undo step. Also the voice pack's download. UI thread only; the job
// shares its cancel flag and its cells (progress, the worker's child) with the view.
#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/vexel/stage/busy_source.hpp"
#include "core/project.hpp"
#include "gui/app.hpp"
#include "app/vexel/voice/voice_state.hpp"
#include "base/channel.hpp"
#include "speech/synth.hpp"

namespace app {

struct Vexel;

struct VoiceChoice {
    std::string_view id;
    std::string_view name;
    std::string_view accent;
    bool featured = false;
};
inline constexpr std::array<VoiceChoice, 15> voice_choices{{
    {"af_heart", "Heart", "US · woman", true},
    {"af_bella", "Bella", "US · woman", true},
    {"af_nicole", "Nicole", "US · woman", true},
    {"af_sarah", "Sarah", "US · woman", false},
    {"af_sky", "Sky", "US · woman", false},
    {"af_nova", "Nova", "US · woman", false},
    {"af_alloy", "Alloy", "US · woman", false},
    {"am_michael", "Michael", "US · man", true},
    {"am_fenrir", "Fenrir", "US · man", true},
    {"am_adam", "Adam", "US · man", false},
    {"am_puck", "Puck", "US · man", false},
    {"bf_emma", "Emma", "UK · woman", true},
    {"bf_isabella", "Isabella", "UK · woman", false},
    {"bm_george", "George", "UK · man", true},
    {"bm_lewis", "Lewis", "UK · man", false},
}};

struct SpeedChoice {
    std::string_view label;
    float factor = 1.0f;
};
inline constexpr std::array<SpeedChoice, 3> speed_choices{{{"Slow", 0.85f}, {"Normal", 1.0f}, {"Fast", 1.15f}}};

struct PauseChoice {
    std::string_view label;
    PauseLength pause = PauseLength::Normal;
};
inline constexpr std::array<PauseChoice, 3> pause_choices{
    {{"Short", PauseLength::Short}, {"Normal", PauseLength::Normal}, {"Long", PauseLength::Long}}};

inline constexpr std::string_view no_engine_text = "This copy of Korvane doesn't include the voice engine.";
inline constexpr std::string_view no_voices_text =
    "The voices are not on this computer yet. Press \"Download the voices\" first.";
inline constexpr std::string_view voice_added_text =
    "Voice added. It is AI-made: YouTube and TikTok ask creators to label realistic AI voices.";
inline constexpr std::string_view voice_not_added_text = "The voice was made but could not be added to the video.";
// Told before anything is pressed when the pack list has a file without a digest.
inline constexpr std::string_view voices_unchecked_text =
    "The voices can't be downloaded with this version: it has no way to check them.";
inline constexpr std::string_view download_stopped_text = "The download stopped unexpectedly. Try again.";
inline constexpr std::string_view script_placeholder = "Type or paste what the voice should say.";
inline constexpr std::uint64_t narration_min_free_bytes = 524'288'000;  // 500 MiB
inline constexpr int voice_pack_mb = 317;

[[nodiscard]] std::string_view pause_json_name(PauseLength pause);

// ----- where things are -----

// VEXEL_ORT_LIB when that file exists; without the variable, libonnxruntime.so beside the program or
// the copy the build was configured with (the voice clean-up's search).
[[nodiscard]] std::optional<std::filesystem::path> find_onnx_runtime();
[[nodiscard]] std::optional<std::filesystem::path> voice_engine_library(const Vexel& v);
[[nodiscard]] std::filesystem::path voice_model_folder(const Vexel& v);
// VEXEL_VOICES_DIR, else $XDG_DATA_HOME/Korvane/Voices (the temporary folder when that is unknown).
[[nodiscard]] std::filesystem::path voices_folder(const Vexel& v);
[[nodiscard]] std::vector<captions::VoicePackFile> voice_manifest(const Vexel& v);
// The voice engine's threads for this many processors (0: not known): one less, 1 to 4.
[[nodiscard]] unsigned voice_thread_count(unsigned processors);
// With VEXEL_VOICE_PACK set: model.onnx and voices/af_heart.bin are there; else every manifest file is
// recorded as checked, present and of its size.
[[nodiscard]] bool voice_files_ready(const std::filesystem::path& folder,
                                     const std::vector<captions::VoicePackFile>& manifest);
// The sentence that keeps narration from starting: no engine, or the voices not downloaded.
[[nodiscard]] std::optional<std::string> voice_setup_problem(const Vexel& v);
// Whether the drawer offers the download: the engine is there and the voice files are not.
[[nodiscard]] bool voice_files_missing(const Vexel& v);
// Whether the pack list has a file this version could never check, so no download can succeed.
[[nodiscard]] bool voice_pack_uncheckable(const Vexel& v);
// Free bytes of the disk of the nearest existing folder above `path`; none when not known.
[[nodiscard]] std::optional<std::uint64_t> free_disk_space(const std::filesystem::path& path);

// ----- the drawer's script box and choices -----

// The script box, made on first use (none without an app to hold it).
gui::Entity<kit::TextInput>* voice_script_input(Vexel& v);
void set_voice_script(Vexel& v, std::string text);
[[nodiscard]] std::string voice_script_text(const Vexel& v);
// One line: runs of white space as one blank, at most 38 characters then "…".
[[nodiscard]] std::string shorten_script(std::string_view text);

// ----- narration -----

struct NarrationOutcome {
    std::expected<std::vector<speech::TimedWord>, std::string> words;
};

// "Make the voice": the script box's text.
void make_voice(Vexel& v);
// Checks the script, the engine and the disk, then starts the job; a refusal sets the error line.
void start_narration(Vexel& v, std::string_view script);
// "Making the voice…", "Making the voice… 2 of 3"; none without a job.
[[nodiscard]] std::optional<std::string> narration_status(const Vexel& v);
// Ends the worker at once; the job's result then reaches nobody and leaves no file.
void cancel_narration(Vexel& v);
// The busy box's line while a voice is made (narration_status); its Cancel is cancel_narration.
inline constexpr std::uint8_t narration_busy_kind = 7;
[[nodiscard]] BusySource narration_busy_source();
// The job's result on the UI thread (the job whose cells these are).
void finish_narration(Vexel& v, const std::shared_ptr<NarrationCells>& cells, NarrationOutcome outcome,
                      const std::filesystem::path& wav, const std::string& script, const std::string& voice,
                      float speed, PauseLength pause, double start);
// The file as asset "Narration N", its clip at `start` on a Voice track and its words as the asset's
// transcript, one undo step, made as edit_beside makes an edit; the clip becomes the selection and
// `then` gets whether it was placed once the edit has landed. False, at once, when the file does not probe.
bool add_narration(Vexel& v, const std::filesystem::path& wav, const std::vector<speech::TimedWord>& words,
                   const std::string& script, const std::string& voice, float speed, PauseLength pause, double start,
                   std::function<void(Vexel&, bool)> then = {});
// The first unlocked "Voice…" (not "Voiceover…") audio track free over [start, start + duration]
// rounded to frames; else a new one, "Voice" or "Voice N".
[[nodiscard]] std::string voice_track_for(core::Project& project, double start, double duration);

// ----- the voice pack download -----

void start_voice_download(Vexel& v);
// Holds `download` as the running download and looks for the job's one message on `rx` every 200 ms;
// a job that goes away without one ends it with "The download stopped unexpectedly. Try again.".
void watch_voice_download(Vexel& v, base::Receiver<std::expected<void, std::string>> rx, VoiceDownload download);
void cancel_voice_download(Vexel& v);
void apply_voice_download_result(Vexel& v, const std::expected<void, std::string>& result);
// 0..1 of the running download; 0 without one.
[[nodiscard]] double voice_download_progress(const Vexel& v);

}  // namespace app
