#pragma once
// What the root view keeps of the export panel and its export: the panel record (absent while the
// panel is closed) with its screen, the one export thread, and the exports waiting for voice
// clean-up. Only the UI thread touches these; the threads share nothing but the cancel flags.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "base/thread.hpp"
#include "core/export/settings.hpp"
#include "gui/task.hpp"
#include "media/export/size_estimate.hpp"

namespace app {

struct Vexel;

// A source file of the project that cannot be opened for reading, or that is there but the import's
// reading found unreadable.
struct MissingFile {
    std::string id;
    std::string name;
    bool unreadable = false;
    friend bool operator==(const MissingFile&, const MissingFile&) = default;
};

using CancelFlag = std::shared_ptr<std::atomic<bool>>;

struct ExportChoices {};
struct ExportRunning {
    std::filesystem::path output;
    gui::Instant started{};
    CancelFlag cancel;
    double progress = 0.0;
    std::optional<std::filesystem::path> taken;  // see ExportDone
};
struct ExportDone {
    std::filesystem::path output;
    // The name the export was for, which another export wrote while this one ran: the video went to
    // `output` beside it instead, and the person chooses which to keep.
    std::optional<std::filesystem::path> taken;
};
struct ExportFailed {
    std::string message;  // the engine's words: the details, never the sentence
    int code = 0;         // the error's code, which chooses the sentence
};
using ExportScreen = std::variant<ExportChoices, ExportRunning, ExportDone, ExportFailed>;

struct ExportPanel {
    std::vector<MissingFile> missing_files;
    std::optional<std::pair<std::uint64_t, gui::Instant>> last_file_check;  // revision, finish time
    std::optional<gui::Task<void>> file_check_handle;
    bool file_check_running = false;
    // The size figures by key, the key now measured, and the panel's open flag for the estimate.
    media::SizeEstimatePanel size{.open = true, .running_key = {}, .cache = {}};
    std::optional<gui::Task<void>> size_handle;
    std::optional<gui::Task<void>> size_rough_handle;  // shows a rough figure when the measured one is late
    std::shared_ptr<std::atomic<bool>> size_stop = std::make_shared<std::atomic<bool>>(false);
    std::optional<std::string> notice;
    ExportScreen screen = ExportChoices{};
    std::optional<gui::Task<void>> job_handle;
    std::size_t platform = 0;
    core::Quality quality = core::DEFAULT_QUALITY;
    bool more_open = false;
    bool whole_video = false;
    bool confirm_stop = false;
    bool show_error_details = false;
};

// The one export thread. It is joined, never left behind: starting another export, closing the panel
// and dropping the view set its cancel flag first and then wait for it.
class ExportWorker {
public:
    ExportWorker() = default;
    ExportWorker(ExportWorker&&) noexcept = default;
    ExportWorker& operator=(ExportWorker&&) noexcept = delete;
    ~ExportWorker() { stop(); }

    void start(base::Thread thread, CancelFlag cancel);
    // Sets the cancel flag of a running export and waits for its thread to end.
    void stop() {
        if (cancel_) cancel_->store(true);
        if (thread_.joinable()) thread_.join();
        cancel_.reset();
    }
    [[nodiscard]] bool running() const { return thread_.joinable(); }

private:
    base::Thread thread_;
    CancelFlag cancel_;
};

struct ExportState {
    ExportState() = default;
    ExportState(const ExportState&) = delete;
    ExportState& operator=(const ExportState&) = delete;
    // The view going (the window closed, the program quitting) stops the size estimate before its
    // thread is waited for, so the quit is not held for every trial export and none is left half written.
    ~ExportState() {
        if (panel) panel->size_stop->store(true);
    }
    std::optional<ExportPanel> panel;
    bool rate_prompt = false;  // show the rating prompt on the done screen
    bool test_panic = false;   // one-shot: the next export thread fails as if it had crashed
    ExportWorker worker;
    // The background threads are waited for, never left behind: a new one replaces (and first waits
    // for) the last, and the view waits for them when it goes. Closing the panel raises the size
    // trial's stop flag, so that wait is short.
    base::Thread hevc_probe;  // the one-time HEVC probe
    base::Thread size_thread;
    base::Thread files_thread;
    // The size figures worked out for the project `sizes_project`, kept when the panel closes: opening
    // it again on the unchanged project shows them at once. Their keys hold the project's revision.
    std::map<std::string, double> kept_sizes;
    std::string sizes_project;
    // Asked as an export starts: frees the processor and memory another room's work holds (the
    // assistant's writer). The view's creation fills it in; empty, nothing is freed.
    std::function<void(Vexel&)> free_processor;
    // What the rooms above do for the export, left by the view's creation as well: the review card an
    // export may bring (the help room's), and turning the frame tall for a Short (the workspace's
    // format change with its refit). Empty: nothing happens.
    std::function<void(Vexel&)> review_due;
    std::function<void(Vexel&)> make_tall;
    std::function<void(Vexel&)> panel_opened;  // the panel opened afresh
};

// A job that waits for voice clean-up of its sources; its action runs once they are all done, and only
// while the project it was made for is still open.
struct WaitingJob {
    std::vector<std::filesystem::path> sources;
    std::string project_id;
    std::function<void(Vexel&)> action;
    std::string kind;  // "export"
    // A job that goes on without a source whose clean-up failed (the source and the failure's
    // words); none: the job is dropped and the status line says why.
    std::function<void(Vexel&, const std::filesystem::path&, const std::string&)> on_failed;
};

struct VoiceCleanWaits {
    std::vector<WaitingJob> waiting_jobs;
    std::set<std::filesystem::path> awaited;
    std::uint64_t pending = 0;
    std::uint64_t total = 0;
    std::uint64_t done = 0;
    // The fraction done of each file being cleaned, from the service's progress replies.
    std::map<std::filesystem::path, double> progress;
    // Queues a source with the clean-up service; false when it was not sent. None: no service.
    std::function<bool(const std::filesystem::path&)> queue;
};

// Reached through the view, which need not be whole here.
[[nodiscard]] ExportState& exporting_of(Vexel& v);
[[nodiscard]] const ExportState& exporting_of(const Vexel& v);
[[nodiscard]] VoiceCleanWaits& voice_waits_of(Vexel& v);
[[nodiscard]] const VoiceCleanWaits& voice_waits_of(const Vexel& v);

}  // namespace app
