#pragma once
// Finding the best moments of a long talking video and making Shorts of the ticked ones: the moments
// window's operations, the listening that comes first when the video has no words yet, the start from
// Home, and the projects saved per ticked moment (each cut to its moment and cleaned up like a Short).
#include <functional>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/vexel/captions/captions_state.hpp"
#include "app/vexel/shorts/moments.hpp"
#include "app/vexel/writer/writer_state.hpp"
#include "core/passes/moments.hpp"

namespace app {

struct Vexel;

inline constexpr std::string_view no_speech_for_moments_text = "There's no speech in this video to find moments in.";
inline constexpr std::string_view moments_out_of_date_text =
    "The video was changed after these moments were found, so their times no longer fit. Find the best moments again.";
inline constexpr std::string_view shorts_not_saved_text = "Some Shorts couldn't be saved. Is the disk full?";
// "This video is too short to cut into moments (they're 15 to 58 seconds each)."
[[nodiscard]] std::string too_short_for_moments_text();

// "moments-find": cuts the timeline words into candidates and lists the best ten, the first five
// ticked; without words it listens first and finds when the listening ends. Nothing while a job runs.
// The words and the sources are read of the whole project: on a large one that is done beside the
// window (work_beside, asked by the assistant too, as it records nothing), and the search goes on from
// what it read once that lands.
void find_moments(Vexel& v);
// The best ten of `candidates` that do not overlap, the first five ticked.
void show_moment_candidates(Vexel& v, std::vector<Moment> candidates);
// Listens to `unheard` (the timeline's sources without words) with the fast model; true when a listening
// job runs now.
bool start_rough_transcript(Vexel& v, std::vector<ListenItem> unheard);
// The paths chosen after Home's "Long video → several Shorts": a fresh moments block (Quick look
// kept), then the import; finding starts when the media are in.
void find_moments_from_home(Vexel& v, std::vector<std::filesystem::path> paths);
// The import of a Home moments run added its files: find now.
void moments_import_ended(Vexel& v);
// The listening that Find waited for ended with words.
void moments_listening_ended(Vexel& v);
// The words the moments search or the Short waited for will not come: both end with `why`. A search
// whose listening was refused before it began ends without opening its window.
void moments_wait_ended(Vexel& v, std::string_view why, bool refused);
// What "Download now" and "Not now" do for a moments search that asked for the writer model.
[[nodiscard]] DownloadFollowUp find_moments_download_follow_up();

// The window: opening it finds at once when nothing is listed yet; closing keeps what was found.
void open_moments_window(Vexel& v);
void close_moments_window(Vexel& v);
// A card click flips its tick; a tick beyond the list changes nothing.
void toggle_moment(Vexel& v, std::size_t index);
// "Preview": the playhead goes to the moment's start.
void preview_moment(Vexel& v, std::size_t index);
// Stop: the job ends, nothing waits to be made.
void stop_moments(Vexel& v);

[[nodiscard]] MomentsFingerprint moments_fingerprint(const core::Project& project);
// The project is no longer the one the moments were found in (another id, length or media clip count).
[[nodiscard]] bool moments_out_of_date(const Vexel& v);

// The ticked moments, in list order; a tick list shorter than the moments leaves the rest unticked.
[[nodiscard]] std::vector<Moment> ticked_moments(const MomentsState& m);
// "moments-make": saves a project per ticked moment; while the moments are still being rated, the
// ticks are remembered and made when the rating ends. Moments found on a quick listen are heard
// again closely first.
void make_moment_shorts(Vexel& v);
// The end of a rating job: the remembered ticks (matched within 0.01 s) are made.
void resume_pending_shorts(Vexel& v);
// One project per ticked moment, each with a new id, stored through the project store; on a long video the
// Shorts are built beside the window, and stored once they have landed; then `then` gets the saved ones.
void save_moment_projects_then(Vexel& v, std::function<void(Vexel&, std::vector<core::Project>)> then);

// What the moments window shows for the job's state, worked out on every render.
struct MomentsSheetLook {
    std::size_t ticked = 0;
    bool preparing = false;  // the video is being brought in or listened to
    bool working = false;    // preparing, or a job runs
    bool early = false;      // preparing or finding: the titles are not written yet
    std::optional<std::string> status;
    std::optional<double> fraction;  // the bar under the status; none: no bar
    std::string make_label;
    std::string make_tip;
    bool make_clicks = false;
    float make_opacity = 1.0f;
    bool offer_export = false;  // "Make and export them all…"
};
[[nodiscard]] MomentsSheetLook moments_sheet_look(const MomentsState& m);
// The grey line at the foot of the window: where the work is done and, for the writer's rating,
// whether its model (of `size_mb`) is in the models folder.
[[nodiscard]] std::string moments_footer_note(bool quick_look, bool model_downloaded, std::uint32_t size_mb);

// The Short clean-up pass on the open project: pauses and ums cut, music lowered under speech, captions.
core::PolishSummary polish_short(Vexel& v);
// The moment's own project, cut to it and cleaned; the open project and its history stay as they were.
[[nodiscard]] core::Project build_moment_project(Vexel& v, const Moment& moment);

}  // namespace app
