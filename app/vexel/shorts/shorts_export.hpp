#pragma once
// Exporting the ticked moments as MP4 files: the folder question, the voice clean-ups the clips ask
// for waited on first, a project per moment saved, one export job per Short built on the UI thread,
// and the "moments-export" thread that runs them one after another, the first failure stopping the
// rest. Shorts already written stay.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "app/vexel/shorts/moments.hpp"
#include "base/channel.hpp"
#include "core/passes/moments.hpp"
#include "core/passes/transcript_words.hpp"
#include "media/export/export_job.hpp"

namespace app {

struct Vexel;

// A moments job's messages: progress, the writer's verdicts, then exactly one done or failed (an empty
// text: it was stopped).
struct MomentsProgressMsg {
    MomentsPhase phase = MomentsPhase::Exporting;
    std::uint64_t done = 0;
    std::uint64_t total = 0;
    double fraction = 0.0;
    friend bool operator==(const MomentsProgressMsg&, const MomentsProgressMsg&) = default;
};
// The writer's verdict on candidate `index` of the job's list.
struct MomentsAnswerMsg {
    std::size_t index = 0;
    core::MomentAnswer answer;
    friend bool operator==(const MomentsAnswerMsg&, const MomentsAnswerMsg&) = default;
};
// The words heard again for `from` … `to` of the asset's own time (the moments listening job).
struct MomentsWordsMsg {
    std::string asset;
    std::vector<core::TranscriptWord> words;
    double from = 0.0;
    double to = 0.0;
    friend bool operator==(const MomentsWordsMsg&, const MomentsWordsMsg&) = default;
};
// Shorts whose name another export filled while this one ran went beside it: (where it went, the name).
using ShortsKeptBeside = std::vector<std::pair<std::filesystem::path, std::filesystem::path>>;
struct MomentsDoneMsg {
    ShortsKeptBeside kept_beside;
    friend bool operator==(const MomentsDoneMsg&, const MomentsDoneMsg&) = default;
};
struct MomentsFailedMsg {
    std::string text;
    ShortsKeptBeside kept_beside;  // of the Shorts finished before the failure
    friend bool operator==(const MomentsFailedMsg&, const MomentsFailedMsg&) = default;
};
using MomentsJobMessage =
    std::variant<MomentsProgressMsg, MomentsAnswerMsg, MomentsWordsMsg, MomentsDoneMsg, MomentsFailedMsg>;
// Done and failed end a job.
[[nodiscard]] bool ends_moments_job(const MomentsJobMessage& message);
// Progress of any moments job goes to the moments window's busy line; true when `message` was progress.
bool apply_moments_progress(Vexel& v, const MomentsJobMessage& message);

// "moments-export": asks for the folder ("Export the Shorts here") and exports into it.
void choose_shorts_folder(Vexel& v);
// The folder's answer: refused for moments of a changed video, nothing while a job runs.
void export_chosen_moments(Vexel& v, const std::filesystem::path& folder);
// Saves the ticked moments' projects and starts the export of each into `folder`, named
// "01 {name}.mp4", "02 …", never over a file already there. Voice clean-ups the clips ask for are
// made first, and the export waits for them; a Short whose clean-up failed is left out with a
// sentence while the others are exported.
void export_moments(Vexel& v, const std::filesystem::path& folder);
// The voice clean-ups an export waited for ended: the export goes on, unless the video changed.
void resume_moments_export(Vexel& v, const std::filesystem::path& folder);
// The thread body: the jobs in order through the export engine, each finished file moved onto its
// name only while no other export has put one there since the press (else beside it).
void export_shorts_thread(std::vector<media::ExportJob> jobs, base::Sender<MomentsJobMessage> tx,
                          std::shared_ptr<std::atomic<bool>> cancel, std::uint64_t total);
// One message of the export on the UI thread.
void apply_shorts_export_message(Vexel& v, const MomentsJobMessage& message, const std::filesystem::path& folder);

}  // namespace app
