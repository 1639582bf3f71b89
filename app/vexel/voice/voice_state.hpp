#pragma once
// What the view keeps about text to voice: the voice, speed and pause chosen in the drawer (for the
// run, not saved with the project), the script box, the one running narration with the cells it
// shares with its job, the last error lines, and the one voice-pack download. Tests replace the
// folders, the engine library, the worker command and the free-space reading.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

#include "captions/download.hpp"
#include "gui/app.hpp"
#include "speech/worker.hpp"

namespace app {

struct Vexel;

namespace kit {
class TextInput;  // app/vexel/kit/text_input.hpp
}

class VoiceCleanService;

enum class PauseLength : std::uint8_t { Short = 0, Normal = 1, Long = 2 };

// Shared between the view and the narration's job thread, each field under `mutex`.
struct NarrationCells {
    std::mutex mutex;
    std::size_t done = 0;
    std::size_t total = 0;
    speech::VoiceChildSlot worker;  // the running worker's child, once the job has started it
};

struct NarrationJob {
    std::string project_id;  // the project open when it started: a result for another one is dropped
    std::filesystem::path target;
    std::shared_ptr<std::atomic<bool>> cancel;
    std::shared_ptr<NarrationCells> cells;  // also tells this job's result from an older one's
};

struct VoiceDownload {
    std::shared_ptr<std::atomic<bool>> cancel;
    std::shared_ptr<captions::SharedProgress> progress;
};

struct VoiceState {
    std::string voice = "af_heart";
    float speed = 1.0f;
    PauseLength pause = PauseLength::Normal;
    std::optional<gui::Entity<kit::TextInput>> script_box;
    std::optional<gui::Subscription> script_changes;  // typing clears the error line
    std::optional<NarrationJob> job;
    std::optional<std::string> error;
    std::vector<std::string> guessed_words;  // words the last started narration had to guess
    std::optional<VoiceDownload> download;
    std::optional<std::string> download_error;

    // Replacements; empty: the editor's own folders, library and program apply.
    std::optional<std::filesystem::path> voices_folder;   // where narration WAVs go
    std::optional<std::filesystem::path> model_folder;    // the voice pack
    std::optional<std::filesystem::path> engine_library;  // the ONNX Runtime library
    std::optional<speech::VoiceWorkerCommand> worker_command;
    std::optional<std::string> pack_address;
    std::optional<std::vector<captions::VoicePackFile>> manifest;
    std::function<std::optional<std::uint64_t>(const std::filesystem::path&)> free_space;

    // The voice clean-up service started with the window's view (none in tests that do not start it),
    // and the sources whose clean-up failed: not sent again until clean-up is asked for them anew.
    std::shared_ptr<VoiceCleanService> clean_service;
    std::set<std::filesystem::path> clean_failed;
    bool loudness_running = false;  // "Even out loudness" measures; a second press waits for it
    // The running noise listening's number (0: none); a result of another number is dropped.
    std::uint64_t noise_listen_job = 0;
    std::uint64_t noise_listen_counter = 0;
    std::stop_source noise_listen_stop{std::nostopstate};  // the running listening's own stop
};

// Reached through the view, which need not be whole here.
[[nodiscard]] VoiceState& voice_of(Vexel& v);
[[nodiscard]] const VoiceState& voice_of(const Vexel& v);

}  // namespace app
