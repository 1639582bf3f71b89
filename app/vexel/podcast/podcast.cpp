/*
 * Lines up several camera recordings of one conversation by their sound, has the timeline cut
 * between them, and switches single shots to another camera on request. make_podcast raises a
 * pending flag and imports what the project lacks; start_podcast_line_up takes the flag down and
 * sends the measuring to another thread, and on_podcast_line_up applies its reply. A second
 * preview engine draws what each camera saw at the playhead. Its requests and answers take turns
 * through the shared podcast state: a new list waits for the last answer unless the engine asks
 * for a restart.
 */
#include "app/vexel/podcast/podcast.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "app/shell/app_log.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/job_results.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/media/media.hpp"
#include "app/vexel/stage/stage.hpp"
#include "app/vexel/stage/stage_state.hpp"
#include "app/vexel/kit/failure_causes.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "base/thread.hpp"
#include "core/media_files.hpp"
#include "core/ops/queries.hpp"
#include "core/ops/trim.hpp"
#include "media/export/progress.hpp"
#include "media/clip_sound.hpp"
#include "media/podcast.hpp"
#include "media/preview/copy_map.hpp"
#include "app/vexel/view/import_state.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

namespace fs = std::filesystem;

namespace podcast_detail {

// The first clip, by id, on the main track that covers `p` (1e-6 s either side) and shows one of the
// cameras; with the index of that camera.
std::optional<std::pair<const core::MediaClip*, std::size_t>> shot_at(const core::Project& project,
                                                                      std::span<const core::PodcastCamera> cameras,
                                                                      std::string_view main, double p) {
    for (const auto& [id, clip] : project.clips) {
        if (clip.track_id() != main) continue;
        // The tolerance moves both ends of a shot earlier, so that neighbours never both match: at
        // a cut at 10 s, a playhead of 9.9999995 already belongs to the shot that starts there.
        if (!(clip.start() <= p + 0.000001 && p < clip.start() + clip.duration() - 0.000001)) continue;
        const core::MediaClip* m = clip.get_if<core::MediaClip>();
        if (m == nullptr) continue;
        const auto cam = std::ranges::find(cameras, m->asset_id, &core::PodcastCamera::asset_id);
        if (cam == cameras.end()) continue;
        return std::pair(m, static_cast<std::size_t>(cam - cameras.begin()));
    }
    return std::nullopt;
}

// Window messages go to its note while it is open, to the status line otherwise.
void tell(Vexel& v, std::string text) {
    if (podcast_of(v).setup) podcast_of(v).setup->note = std::move(text);
    else set_status(v, std::move(text));
}

bool contains_path(const std::vector<fs::path>& files, const fs::path& path) {
    return std::ranges::any_of(files, [&](const fs::path& f) { return media::path_eq(f, path); });
}

gui::Task<void> line_up_task(gui::WeakEntity<Vexel> view, gui::App& app, PodcastLineUpWorker worker,
                             PodcastLineUpRequest request, std::vector<core::Asset> videos) {
    // One slot is enough for the single reply. The sender moves into the job, so a worker that
    // ends without sending closes the channel, and the wait below yields no value instead of
    // hanging.
    auto [tx, rx] = base::Channel<PodcastLineUpReply>::bounded(1);
    auto receiving = gui::receive(std::move(rx));
    auto job = app.background().spawn([worker = std::move(worker), request = std::move(request),
                                       tx = std::move(tx)]() mutable { worker(std::move(request), std::move(tx)); });
    std::optional<PodcastLineUpReply> reply = co_await receiving;
    (void)with_vexel(app, view, [&](Vexel& v) {
        // The task ends here: releasing its handle is its last act, not a cancel.
        if (podcast_of(v).task) {
            podcast_of(v).task->detach();
            podcast_of(v).task.reset();
        }
        // Has to come after the detach above: on_podcast_line_up resets the task too, and with the
        // handle still in place that would drop this coroutine while it runs.
        on_podcast_line_up(v, std::move(reply), videos);
    });
    co_await job;
}

// The camera engine's answer: shown when it was drawn for the list last sent (an answer to an older
// list is let go); the tiles then draw its pictures through the stage's image store.
void take_camera_frame(Vexel& v, media::PreviewFrame frame) {
    if (!podcast_of(v).engine) return;
    // Cleared before the answer is judged, because a stale answer frees the turn as well;
    // otherwise refresh_camera_pictures could not send its next list.
    podcast_of(v).asked = false;
    // Takes a picture that is no longer shown out of the stage's image store by its id, so that
    // old camera pictures don't pile up there.
    const auto drop = [&v](const media::SharedRenderImage& p) {
        if (p) stage_of(v).images.erase(p->id());
    };
    if (!media::accept_second_preview_frame(podcast_of(v).shown, std::move(frame), podcast_of(v).engine->last_layers(),
                                            drop))
        return;
    for (const media::LayerImage& l : podcast_of(v).shown.images) (void)stage_image(v, l.image);
}

// Ends by itself when the frame channel closes or the view is gone, which is why
// start_camera_preview can detach it and keep no handle.
gui::Task<void> camera_loop(gui::WeakEntity<Vexel> view, gui::App& app, base::Receiver<media::PreviewFrame> frames) {
    for (;;) {
        std::optional<media::PreviewFrame> frame = co_await gui::receive(frames);
        if (!frame) co_return;
        const bool alive = with_vexel(app, view, [&](Vexel& v) { take_camera_frame(v, std::move(*frame)); });
        if (!alive) co_return;
    }
}

double finite_or(double x, double fallback) { return std::isfinite(x) ? x : fallback; }

}  // namespace podcast_detail

// ----- cameras and cuts -----

std::optional<std::pair<std::size_t, double>> podcast_camera_at_playhead(const Vexel& v) {
    const std::vector<core::PodcastCamera> cameras = core::podcast_cameras(project_of(v));
    if (cameras.empty()) return std::nullopt;
    const std::optional<std::string> main = core::main_track_id(project_of(v));
    if (!main) return std::nullopt;
    const double p = playhead_of(v);
    const auto shot = podcast_detail::shot_at(project_of(v), cameras, *main, p);
    if (!shot) return std::nullopt;
    // The source time counts within the shot's own file; adding the camera's offset gives the
    // shared time about which refresh_camera_pictures asks each camera. 12 s into a file with
    // offset 3 is 15 s.
    return std::pair(shot->second, core::source_time_at(*shot->first, p) + cameras[shot->second].offset);
}

// Splits the shot and switches the part after the playhead inside a single edit_with_undo call,
// once all the checks have passed. `camera` counts from 0, while the message about a camera that
// wasn't rolling counts from 1.
void cut_to_camera(Vexel& v, std::size_t camera) {
    const std::vector<core::PodcastCamera> cameras = core::podcast_cameras(project_of(v));
    if (cameras.empty()) return;
    if (camera >= cameras.size()) {
        set_status(v, fmt::format(fmt::runtime(podcast_camera_count_text), cameras.size()));
        return;
    }
    const std::optional<std::string> main = core::main_track_id(project_of(v));
    if (!main) return;
    const double p = playhead_of(v);
    if (!std::isfinite(p)) return;
    const auto shot = podcast_detail::shot_at(project_of(v), cameras, *main, p);
    if (!shot) {
        set_status_str(v, podcast_not_on_shot_text);
        return;
    }
    // Id and start are copied now because `shot` points into the project's clips, which the edit
    // below changes.
    const std::string shot_id = shot->first->id;
    const double shot_start = shot->first->start;
    // A cut never changes clips on a locked track: the shot's own or those of the clips linked to it.
    for (const std::string& id : core::with_linked_clips(project_of(v), shot_id)) {
        if (core::clip_is_locked(project_of(v), id)) {
            edit_of(v).pending_notice = std::string(locked_track_notice);
            return;
        }
    }
    // At 25 frames a second this is 0.04 s: with the playhead 0.03 s into the shot, the whole shot
    // changes camera, as a split there would leave a piece shorter than a frame.
    const double frame = 1.0 / core::effective_fps(project_of(v));
    // Lets the failure path tell whether the split changed anything. When it did not, calling undo
    // would take back some earlier edit of the person's.
    const core::Project before = project_of(v);
    std::string target = shot_id;
    bool ok = false;
    edit_with_undo(v, [&](core::Project& project) {
        // More than one frame into the shot: only the part from the playhead on changes camera.
        if (p > shot_start + frame) {
            const std::vector<std::string> ids{shot_id};
            const std::vector<std::string> pieces = core::split_at(project, p, ids);
            // Only the piece on the main track is the shot to switch. When the split yields none
            // there, the target stays the whole shot.
            if (std::optional<std::string> right = core::first_on_main_track(project, pieces)) target = *right;
        }
        ok = core::set_shot_camera(project, target, camera);
    });
    if (ok) {
        select_only(v, target);
        stage_of(v).shown.layers.clear();  // the stage shows the new camera at once
        return;
    }
    // The split alone stays no change of the person's: it is taken back as Undo does it.
    if (changed_since(project_of(v), before)) undo(v);
    set_status(v, fmt::format(fmt::runtime(podcast_not_rolling_text), camera + 1));
}

void start_camera_preview(Vexel& v) {
    if (podcast_of(v).engine || services_of(v).app == nullptr) return;
    podcast_of(v).engine =
        std::make_shared<media::PreviewEngine>(media::start_preview_decoder(std::make_shared<media::PreviewCopyMap>()));
    // The tiles are 146 × 80: the smallest decode is plenty.
    podcast_of(v).engine->set_render_height(360);
    services_of(v)
        .app->foreground()
        .spawn(podcast_detail::camera_loop(services_of(v).self, *services_of(v).app, podcast_of(v).engine->frames()))
        .detach();
}

void refresh_camera_pictures(Vexel& v) {
    const std::vector<core::PodcastCamera> cameras = core::podcast_cameras(project_of(v));
    if (cameras.size() < 2) return;
    const std::optional<std::pair<std::size_t, double>> at = podcast_camera_at_playhead(v);
    if (!at) return;
    std::vector<media::PreviewLayer> wanted;
    for (std::size_t i = 0; i < cameras.size(); ++i) {
        // A camera for which no clip comes back gets no layer, so a layer's place in `wanted` is
        // not its camera's index.
        const std::optional<core::MediaClip> shown =
            media::camera_preview_clip({cameras[i].asset_id, cameras[i].offset}, project_of(v).assets, at->second, i);
        if (!shown) continue;
        media::PreviewLayer layer;
        layer.id = shown->id;
        layer.source_path = project_of(v).assets.at(shown->asset_id).src;
        layer.source_time = shown->source_in;
        wanted.push_back(std::move(layer));
    }
    start_camera_preview(v);
    // Without an app there is still no engine here, since start_camera_preview returned early.
    if (!podcast_of(v).engine) return;
    media::PreviewEngine& engine = *podcast_of(v).engine;
    const auto& last = engine.last_layers();
    const bool same = last.size() == wanted.size() && media::clips_render_equal(wanted, last, wanted.size());
    // A restart wanted by the engine overrides both reasons to hold back: the list is then sent
    // even if it is the same as the last one or an answer is still due.
    const bool restart = engine.shared()->restart.load();
    // One list at a time: while playback moves the moment on, a list sent before its answer came
    // would make that answer stale, and the tiles would never be drawn.
    if ((same || podcast_of(v).asked) && !restart) return;
    engine.send_layers(std::move(wanted));
    // Stays set until take_camera_frame gets an answer, whether that answer is shown or let go.
    podcast_of(v).asked = true;
}

// ----- the podcast window -----

bool podcast_busy(const Vexel& v) { return podcast_of(v).task.has_value() || podcast_of(v).pending; }

bool podcast_ready(const Vexel& v) { return podcast_of(v).setup && podcast_of(v).setup->files.size() >= 2; }

std::vector<PodcastVideo> podcast_project_videos(const Vexel& v) {
    std::vector<PodcastVideo> out;
    for (const core::Asset* a : sorted_assets(v)) {
        if (a->kind != core::AssetKind::Video || !a->has_audio) continue;
        if (!core::source_file_usable(a->src)) continue;
        out.push_back({a->name, fs::path(a->src)});
    }
    return out;
}

// Always begins anew: files chosen and a note left in a window that is already open are dropped.
void open_podcast_setup(Vexel& v) { podcast_of(v).setup = PodcastSetup{}; }

void add_podcast_files(Vexel& v, const std::vector<fs::path>& paths) {
    if (!podcast_of(v).setup) podcast_of(v).setup = PodcastSetup{};
    PodcastSetup& s = *podcast_of(v).setup;
    s.note.reset();
    // Each path is compared with the list as it grows, so a file named twice in `paths` is added
    // once.
    for (const fs::path& path : paths)
        if (!podcast_detail::contains_path(s.files, path)) s.files.push_back(path);
}

void toggle_podcast_file(Vexel& v, const fs::path& path) {
    if (!podcast_of(v).setup) podcast_of(v).setup = PodcastSetup{};
    PodcastSetup& s = *podcast_of(v).setup;
    s.note.reset();
    const auto it = std::ranges::find_if(s.files, [&](const fs::path& f) { return media::path_eq(f, path); });
    if (it != s.files.end()) s.files.erase(it);
    else s.files.push_back(path);
}

// An index past the end, or a window that has closed meanwhile, leaves everything as it is.
void remove_podcast_file(Vexel& v, std::size_t index) {
    if (!podcast_of(v).setup || index >= podcast_of(v).setup->files.size()) return;
    podcast_of(v).setup->files.erase(podcast_of(v).setup->files.begin() + static_cast<std::ptrdiff_t>(index));
}

// All three resets are needed. Dropping the task keeps a running line-up from reaching
// on_podcast_line_up, and clearing `pending` makes start_podcast_line_up return at once when an
// import that is still under way ends later.
void close_podcast_setup(Vexel& v) {
    podcast_of(v).setup.reset();
    podcast_of(v).task.reset();
    podcast_of(v).pending = false;
}

void cancel_podcast_setup(Vexel& v) {
    close_podcast_setup(v);
    set_status_str(v, podcast_stopped_text);
}

void ask_podcast_files(Vexel& v) {
    platform::OpenPathsOptions options;
    options.files = true;
    options.multiple = true;
    options.prompt = "Use these cameras";
    // The last function tells whether the podcast window is still open. It matters because
    // add_podcast_files would open a new window for paths that arrive after the old one was
    // closed.
    ask_paths_then(
        v, std::move(options), [](Vexel& x, std::vector<fs::path> paths) { add_podcast_files(x, paths); },
        [](const Vexel& x) { return podcast_of(x).setup.has_value(); });
}

void make_podcast(Vexel& v, std::vector<fs::path> files) {
    if (files.size() <= 1) {
        podcast_detail::tell(v, std::string(podcast_choose_two_text));
        return;
    }
    // Raised before either way on: start_podcast_line_up does nothing without it, and podcast_busy
    // reports it while the import runs.
    podcast_of(v).pending = true;
    std::vector<core::Asset> found;
    for (const fs::path& file : files)
        if (std::optional<core::Asset> asset = media::find_asset_by_path(file, project_of(v).assets))
            found.push_back(std::move(*asset));
    // The import is skipped only when the project holds every file. With two of three known, all
    // three go to import_files, not just the new one.
    if (found.size() == files.size()) {
        start_podcast_line_up(v, found);
        return;
    }
    // The import's end starts the line-up with the assets it made; while the line-up waits or runs,
    // the new clips are the podcast's to place.
    wait_for_import(
        v, ImportWaiter{"podcast",
                        [](const Vexel& x) { return podcast_busy(x); },
                        [](Vexel& x, const std::vector<core::Asset>& added) { start_podcast_line_up(x, added); },
                        [](Vexel& x) { start_podcast_line_up(x, {}); },
                        {}});
    // Comes after the waiter is registered, so that the import finds it however soon it ends.
    import_files(v, std::move(files), {});
}

// A call with no assets, as one of the waiter's callbacks makes, still has an effect: it lowers
// the flag and tells the person that two or more videos are needed.
void start_podcast_line_up(Vexel& v, std::span<const core::Asset> assets) {
    // Reads and lowers the flag in one step, so one make_podcast call leads to one line-up at
    // most.
    if (!std::exchange(podcast_of(v).pending, false)) return;
    // Assets of other kinds are left out, not refused: two videos and a picture still give a
    // line-up of two cameras.
    std::vector<core::Asset> videos;
    for (const core::Asset& a : assets)
        if (a.kind == core::AssetKind::Video) videos.push_back(a);
    if (videos.size() < 2) {
        podcast_detail::tell(v, std::string(podcast_not_videos_text));
        return;
    }
    // Paths, durations and `videos` keep one order: index k means the same camera in the offsets
    // and cuts of the reply, and the first video is the one the others are measured against.
    PodcastLineUpRequest request;
    for (const core::Asset& a : videos) {
        request.paths.emplace_back(a.src);
        request.durations.push_back(a.duration);
    }
    if (!podcast_of(v).setup) set_status(v, fmt::format(fmt::runtime(podcast_lining_up_text), videos.size()));
    // A worker set in the podcast state takes the place of the built-in one.
    PodcastLineUpWorker worker =
        podcast_of(v).worker ? podcast_of(v).worker : PodcastLineUpWorker(podcast_line_up_worker);
    if (services_of(v).app == nullptr) {
        // A view without a window (headless operations) lines up at once, still on a thread of its
        // own: the line-up lowers the thread it runs on for good, and the caller's work goes on after.
        auto [tx, rx] = base::Channel<PodcastLineUpReply>::unbounded();
        // A thread the system refuses drops the sender: the line-up then says it got no answer.
        if (auto line_up = base::spawn_named("podcast-line-up", [&worker, &request, tx = std::move(tx)]() mutable {
                worker(std::move(request), std::move(tx));
            }))
            line_up->join();
        // The thread has ended by now, so the reply is already in the channel or the sender is
        // gone, and this doesn't wait. The channel is unbounded so that the worker could send
        // before anyone received.
        on_podcast_line_up(v, rx.recv(), videos);
        return;
    }
    // An earlier line-up is dropped first, so its reply can't be applied after the new one has
    // begun.
    podcast_of(v).task.reset();
    podcast_of(v).task = services_of(v).app->foreground().spawn(podcast_detail::line_up_task(
        services_of(v).self, *services_of(v).app, std::move(worker), std::move(request), std::move(videos)));
}

void on_podcast_line_up(Vexel& v, std::optional<PodcastLineUpReply> reply, const std::vector<core::Asset>& videos) {
    podcast_of(v).task.reset();
    if (!reply) {
        podcast_detail::tell(v, std::string(podcast_no_answer_text));
        return;
    }
    // The reply has two layers: an empty outer one means that the job ended without a word, an
    // error in the inner one is a sentence for the person. Only past both checks may the sync be
    // read.
    if (!*reply) {
        podcast_detail::tell(v, reply->error());
        return;
    }
    const core::PodcastSync& sync = **reply;
    const std::size_t undo_entries = history_of(v).undo.size();
    const core::Project before = project_of(v);
    edit_with_undo_podcast_timeline(v, videos, sync);
    // Both signs must be missing before the edit counts as having done nothing. A changed project
    // with the same number of undo entries is a podcast made, and so is a new entry over an equal
    // project.
    if (!changed_since(project_of(v), before) && undo_entries == history_of(v).undo.size()) {
        // A line-up that measured nothing usable leaves the timeline as it was.
        podcast_detail::tell(v, std::string(podcast_no_overlap_text));
        return;
    }
    // Only success closes the window. The failures above return with it open, so the chosen files
    // stay and the sentence shows as its note.
    podcast_of(v).setup.reset();
    clear_selection(v);  // the picked clips were replaced by the shots
    timeline_of(v).pending_fit = true;
    set_status(v, podcast_done_text(videos.size(), sync.cuts.size()));
}

// ----- the line-up job -----

PodcastLineUpReply line_up_cameras(std::span<const fs::path> paths, std::span<const double> durations) {
    std::vector<media::PodcastSound> sounds;
    sounds.reserve(paths.size());
    for (const fs::path& path : paths) {
        media::MediaResult<media::PodcastSound> sound = media::podcast_sound(path);
        // One unreadable file ends the whole line-up, and the sentence names it.
        if (!sound) {
            return std::unexpected(
                fmt::format(fmt::runtime(podcast_read_failed_text), path.string(), failure_reason(sound.error().code)));
        }
        sounds.push_back(std::move(*sound));
    }
    if (sounds.size() < 2) return std::unexpected(std::string(podcast_choose_two_text));
    core::PodcastSync sync;
    // The first file's start is zero on the shared clock, and offsets[k] is the moment file k
    // began on it: negative when that camera started before the first.
    sync.offsets.push_back(0.0);
    for (std::size_t i = 1; i < sounds.size(); ++i) {
        // Positive lag: the shared sound comes later in the first file, so this one began after it.
        const media::SignalMatch match = media::podcast_signal_match(sounds[0].sync, sounds[i].sync);
        // Written as a negated comparison so that a score that is not a number is refused too. One
        // camera without a match ends the line-up for all.
        if (!(match.score >= podcast_min_match_score)) return std::unexpected(std::string(podcast_no_overlap_text));
        sync.offsets.push_back(match.offset);
    }
    // The shared range begins when the last camera has started: offsets 0, 3 and -2 give 3.
    double start = 0.0;
    for (double o : sync.offsets)
        if (std::isfinite(o)) start = std::max(start, o);
    // The range ends when the first camera stops: offsets 0, 3 and -2 with durations 60, 60 and 50
    // end at 60, 63 and 48, so this becomes 48. A duration that isn't finite sets no limit.
    double end = std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k < sync.offsets.size() && k < durations.size(); ++k) {
        const double e = sync.offsets[k] + durations[k];
        if (std::isfinite(e)) end = std::min(end, e);
    }
    // Less than one shared second counts as no overlap, and the negated form catches a difference
    // that is not a number as well.
    if (!(end - start >= 1.0)) return std::unexpected(std::string(podcast_no_overlap_text));
    sync.start = start;
    sync.end = end;
    // A step is a hundredth of a second: from 3 s to 48 s there are 4500. A range without a finite
    // end takes the largest count, because converting such a double to an integer is undefined;
    // each camera's own levels limit the copy below.
    const double steps_d = std::floor((end - start) * 100.0);
    const std::uint64_t steps = !(steps_d > 0.0)                    ? 0
                                : steps_d >= 18446744073709551615.0 ? std::numeric_limits<std::uint64_t>::max()
                                                                    : static_cast<std::uint64_t>(steps_d);
    std::vector<std::vector<float>> aligned;
    for (std::size_t k = 0; k < sounds.size(); ++k) {
        const std::vector<float>& levels = sounds[k].levels;
        // Where the shared start falls in this camera's levels: with the start at 3, a camera with
        // offset -2 begins at step 500 and the one with offset 3 at step 0.
        const double from_d =
            std::max(0.0, std::round(podcast_detail::finite_or((start - sync.offsets[k]) * 100.0, 0.0)));
        // Capped at the size before the subtraction in the next line, which could wrap around
        // otherwise. A camera whose levels end before the shared start gives an empty row, and the
        // row keeps its place so that indexes still match cameras.
        const std::size_t from = std::min<std::size_t>(levels.size(), static_cast<std::size_t>(from_d));
        const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(levels.size() - from, steps));
        aligned.emplace_back(levels.begin() + static_cast<std::ptrdiff_t>(from),
                             levels.begin() + static_cast<std::ptrdiff_t>(from + count));
    }
    // Switch steps count from the shared start, not from the first file's: step 1250 with a start
    // of 3 s becomes a cut at 15.5 s.
    for (const media::SwitchPoint& s : media::speaker_switch_plan(aligned, podcast_shortest_shot))
        sync.cuts.push_back({static_cast<double>(s.start_step) / 100.0 + start, s.camera});
    // Cameras that share sound but where nobody could be heard still get one shot of the first camera.
    if (sync.cuts.empty()) sync.cuts.push_back({start, 0});
    return sync;
}

void podcast_line_up_worker(PodcastLineUpRequest request, base::Sender<PodcastLineUpReply> reply) {
    // Affects whichever thread runs this and is not put back here, so a caller must not run it on
    // a thread whose priority matters afterwards.
    media::lower_thread_priority();
    // Each path through the lambda gives a value, so the one send after it serves success, refusal
    // and exception alike. An exception that got out would leave the UI side without a sentence to
    // show.
    PodcastLineUpReply result = [&]() -> PodcastLineUpReply {
        try {
            return line_up_cameras(request.paths, request.durations);
        } catch (const std::exception& e) {
            log_caught_failure("the line-up hit a problem");
            return std::unexpected(fmt::format("The line-up failed: {}", e.what()));
        } catch (...) {
            log_caught_failure("the line-up hit a problem");
            return std::unexpected(std::string("The line-up failed."));
        }
    }();
    (void)reply.send(std::move(result));
}

}  // namespace app
