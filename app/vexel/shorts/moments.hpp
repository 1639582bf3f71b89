#pragma once
// The best-moments block of the editor's root view: the moments found in a long talking video, which
// of them are ticked, the running job and what the last making of Shorts left behind. Only the UI
// thread touches it; the "moments" job shares just the cancel flag and the writer's child slot.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/vexel/kit/child_slot.hpp"
#include "core/passes/moments.hpp"
#include "gui/task.hpp"

namespace app {

// Stored as a 64-bit value.
enum class MomentsPhase : std::uint64_t { Downloading = 0, Finding = 1, Listening = 2, Exporting = 3 };

// The running moments job. Dropping it drops the UI task that receives the job's messages, which
// stops that task.
struct MomentsJob {
    MomentsPhase phase = MomentsPhase::Finding;
    std::uint64_t done = 0;
    std::uint64_t total = 0;
    double fraction = 0.0;  // the phase's own progress, 0 to 1
    gui::Task<void> receiver;
};

// One candidate Short (the cutting and scoring are core's).
using Moment = core::Moment;

// What the project looked like when the moments were found.
struct MomentsFingerprint {
    std::string project_id;
    std::int64_t length_ms = 0;
    std::uint64_t media_clips = 0;
    friend bool operator==(const MomentsFingerprint&, const MomentsFingerprint&) = default;
};

using SecondsRange = std::pair<double, double>;

// Where the one-button short maker ("Make my Short") is: waiting for its import, reframing,
// listening, finishing; None between runs.
enum class ShortStep : std::uint8_t { Importing = 0, Reframing = 1, Listening = 2, Finishing = 3, None = 255 };

struct MomentsState {
    std::optional<MomentsJob> job;
    std::vector<Moment> moments;  // best first
    std::vector<bool> chosen;     // parallel to moments; missing entries are not ticked
    std::vector<SecondsRange> listened;
    std::vector<std::string> made_shorts;  // project ids
    std::optional<std::string> message;
    std::optional<std::filesystem::path> export_folder;
    // Voice clean-ups that failed while a Shorts export waited (source, the failure's words): the
    // Shorts that need them are left out of that export.
    std::map<std::filesystem::path, std::string> clean_failures;
    std::optional<MomentsFingerprint> fingerprint;
    std::optional<std::vector<SecondsRange>> pending_export;
    ChildSlot writer_child;
    std::shared_ptr<std::atomic<bool>> cancel = std::make_shared<std::atomic<bool>>(false);
    std::uint64_t saved_count = 0;
    bool window_open = false;
    bool find_after_listening = false;
    bool find_after_import = false;
    bool quick_look = false;
    // Searches whose reading of the project is out beside the window; each goes on once it lands, unless
    // Stop (or a new project) set this back to none meanwhile.
    std::uint32_t finding = 0;
    ShortStep short_step = ShortStep::None;
    std::optional<gui::Task<void>> short_wait;  // waits for the media's sound levels, then finishes

    // The empty block: no job, empty lists, no texts, flags cleared, a new writer slot and a new
    // cancel flag that is not set. (The language keyword `default` cannot name it.)
    [[nodiscard]] static MomentsState default_state();
};

struct Vexel;
// A project replacing the open one: the search's writer and job stop and the block starts empty (the
// quick-look choice stays).
void end_moments_for_new_project(Vexel& v);

// Reached through the view, which need not be whole here.
[[nodiscard]] MomentsState& moments_of(Vexel& v);
[[nodiscard]] const MomentsState& moments_of(const Vexel& v);

}  // namespace app
