#pragma once
// The multi-camera podcast: which camera shows at the playhead, cutting the shot there to another
// camera, the podcast window's operations, and the line-up that lines the camera files up by their
// sound and hands the result to the podcast cut. Everything but the line-up job runs on the UI thread.
#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/vexel/podcast/podcast_state.hpp"
#include "core/asset.hpp"

namespace app {

struct Vexel;

inline constexpr std::string_view podcast_not_on_shot_text =
    "Put the playhead on one of the camera shots, then press the camera's number.";
inline constexpr std::string_view podcast_camera_count_text = "This video has {} cameras.";
inline constexpr std::string_view podcast_not_rolling_text = "Camera {} wasn't rolling at this moment.";
inline constexpr std::string_view podcast_choose_two_text =
    "Choose two or more recorded videos: one from each camera of the same conversation.";
inline constexpr std::string_view podcast_not_videos_text =
    "A podcast cut needs two or more videos (with sound) of the same conversation: some of those files aren't "
    "videos.";
inline constexpr std::string_view podcast_read_failed_text = "Couldn't read the sound of {}: {}";
inline constexpr std::string_view podcast_no_overlap_text =
    "These cameras don't seem to have recorded at the same time.";
inline constexpr std::string_view podcast_lining_up_text = "Lining up {} cameras by their sound…";
inline constexpr std::string_view podcast_stopped_text = "Stopped. The camera videos are in the Media panel.";
inline constexpr std::string_view podcast_no_answer_text =
    "The line-up stopped without an answer. Try \"Edit the podcast\" again.";
inline constexpr std::string_view podcast_working_text =
    "Lining up the camera videos by their sound and finding who talks when… (about a second for each minute of "
    "video)";
// Two sounds whose correlation peak stands out less than this from the rest share no sound.
inline constexpr double podcast_min_match_score = 12.0;
inline constexpr double podcast_shortest_shot = 2.0;

// ----- cameras and cuts -----

// (camera index, camera time in seconds) of the camera shot under the playhead; none without one.
[[nodiscard]] std::optional<std::pair<std::size_t, double>> podcast_camera_at_playhead(const Vexel& v);
// The shot under the playhead shows camera `camera` from there on (one undo entry), or the status line
// says why not. The keys 1 to 4 and the stage's camera tiles run it.
void cut_to_camera(Vexel& v, std::size_t camera);

// Starts the second preview engine, which draws the camera tiles' pictures, and the task that takes
// its answers; nothing without a window or when it runs already.
void start_camera_preview(Vexel& v);
// Asks the camera engine for what each camera saw at the moment under the playhead when the cameras
// or that moment changed since the list last sent (one list at a time: the next goes once the
// answer came). The engine is started first when the view has none yet.
void refresh_camera_pictures(Vexel& v);

// ----- the podcast window -----

inline constexpr std::string_view podcast_hint_text = "Add at least two videos, one per person.";

[[nodiscard]] bool podcast_busy(const Vexel& v);
// Two or more cameras are chosen, so "Edit the podcast" may start.
[[nodiscard]] bool podcast_ready(const Vexel& v);
// A project video the window offers: of kind video, with sound, its file on disk.
struct PodcastVideo {
    std::string name;
    std::filesystem::path path;
};
// Those videos in the media list's order, looked up again on each call.
[[nodiscard]] std::vector<PodcastVideo> podcast_project_videos(const Vexel& v);
void open_podcast_setup(Vexel& v);
// Adds the files not chosen yet, in order (opening the window when it is closed) and clears the note.
void add_podcast_files(Vexel& v, const std::vector<std::filesystem::path>& paths);
// A project video's row: chosen when it was not, taken out when it was; the note goes.
void toggle_podcast_file(Vexel& v, const std::filesystem::path& path);
void remove_podcast_file(Vexel& v, std::size_t index);
// Closes the window; a line-up under way is dropped and its result never applied.
void close_podcast_setup(Vexel& v);
// The Cancel button: closes, and says where the videos are.
void cancel_podcast_setup(Vexel& v);
// The "Choose videos…" button: the system file window, several files at once.
void ask_podcast_files(Vexel& v);
// "Edit the podcast": lines the files up, importing those that are not videos of the project yet.
void make_podcast(Vexel& v, std::vector<std::filesystem::path> files);
// Starts the line-up of the video assets among `assets` when a podcast waits for them; nothing
// otherwise (an ordinary import).
void start_podcast_line_up(Vexel& v, std::span<const core::Asset> assets);
// The line-up's one message (none when the job ended without one), applied on the UI thread.
void on_podcast_line_up(Vexel& v, std::optional<PodcastLineUpReply> reply, const std::vector<core::Asset>& videos);

// ----- the line-up job -----

// Reads each file's sound once, finds each camera's offset against the first, the range every camera
// recorded and the camera switches following whoever talks; or the sentence that says why not.
[[nodiscard]] PodcastLineUpReply line_up_cameras(std::span<const std::filesystem::path> paths,
                                                 std::span<const double> durations);
// The job's body: below normal priority, one reply; a failure of any kind becomes a sentence.
void podcast_line_up_worker(PodcastLineUpRequest request, base::Sender<PodcastLineUpReply> reply);

}  // namespace app
