// The one-button short maker: import, face following, listening and the clean-up pass in a row.
#include "app/vexel/shorts/make_short.hpp"

#include <sys/stat.h>

#include <any>
#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <utility>

#include "app/vexel/captions/captions_state.hpp"
#include "app/vexel/captions/listening.hpp"
#include "app/vexel/edit/edit_beside.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/look/clip_tools_state.hpp"
#include "app/vexel/look/reframe.hpp"
#include "app/vexel/media/media.hpp"
#include "app/vexel/project/projects.hpp"
#include "app/vexel/shorts/find_moments.hpp"
#include "app/vexel/shorts/short_card.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "app/vexel/writer/download_question.hpp"
#include "core/forms/layer_steps.hpp"
#include "core/ops/face_frame.hpp"
#include "core/ops/queries.hpp"
#include "core/ops/transcript.hpp"
#include "core/passes/moments.hpp"
#include "app/vexel/view/import_state.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

namespace make_short_detail {

bool file_exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

gui::Task<void> media_wait_task(gui::WeakEntity<Vexel> view, gui::App& app) {
    // At most 100 looks, 200 ms apart: media whose sound levels never come still get their Short.
    for (int look = 0; look < 100; ++look) {
        bool ready = false;
        if (!with_vexel(app, view, [&](Vexel& v) { ready = short_media_ready(v); })) co_return;
        if (ready) break;
        co_await app.foreground().timer(std::chrono::milliseconds(200));
    }
    (void)with_vexel(app, view, make_short_finish_step);
}

// Listens to `unheard` when there is any; else waits for the media and finishes.
void listen_or_finish(Vexel& v, std::vector<ListenItem> unheard) {
    if (!unheard.empty()) {
        moments_of(v).short_step = ShortStep::Listening;
        start_transcript(v, std::move(unheard));
        if (listening(v) || download_question_open(v)) return;
        const std::optional<std::string>& why = captions_of(v).listening.message;
        short_maker_failed(v, ShortStep::Listening,
                           why ? *why : std::string("Couldn't listen to the video, so the Short wasn't finished."));
        return;
    }
    moments_of(v).short_step = ShortStep::Finishing;
    if (services_of(v).app == nullptr) {
        make_short_finish_step(v);
        return;
    }
    moments_of(v).short_wait =
        services_of(v).app->foreground().spawn(media_wait_task(services_of(v).self, *services_of(v).app));
}

}  // namespace make_short_detail

void start_short_from_home(Vexel& v, std::uint64_t kind) {
    if ((kind & 0xffff) > 1) {
        start_new_project(v, kind);
        return;
    }
    // Nothing is made before the file window answers: a cancel leaves the person on Home.
    const bool short_maker = (kind & 0xffff) == 0;
    platform::OpenPathsOptions options;
    options.files = true;
    // A Short is made of one or more videos; the best moments are found in one.
    options.multiple = short_maker;
    options.prompt = short_maker ? "Make my Short" : "Find the best moments";
    ask_paths_then(v, std::move(options), [short_maker](Vexel& x, std::vector<std::filesystem::path> paths) {
        frame_of(x).format_chooser_open = false;
        adopt_project(x, core::new_project("Untitled"));
        if (short_maker) make_short_from_files(x, std::move(paths));
        else find_moments_from_home(x, std::move(paths));
    });
}

void make_short_from_files(Vexel& v, std::vector<std::filesystem::path> paths) {
    if (paths.empty()) return;
    moments_of(v).short_step = ShortStep::Importing;
    // The maker frames the clips itself and says what happened; a failed import ends it with a sentence.
    wait_for_import(v, ImportWaiter{"short",
                                    [](const Vexel& x) { return moments_of(x).short_step != ShortStep::None; },
                                    [](Vexel& x, const std::vector<core::Asset>&) { short_import_ended(x); },
                                    [](Vexel& x) { end_waiting_flows(x, nothing_brought_in_text); },
                                    {}});
    import_files(v, std::move(paths), {});
}

void choose_short_videos(Vexel& v) {
    platform::OpenPathsOptions options;
    options.files = true;
    options.multiple = true;
    options.prompt = "Make my Short";
    ask_paths_then(v, std::move(options), make_short_from_files);
}

std::vector<std::string> short_reframe_clips(const core::Project& p) {
    std::vector<std::string> out;
    const std::optional<std::string> main = core::main_track_id(p);
    if (!main) return out;
    for (const std::string& id : core::track_clip_ids(p, *main)) {
        const core::Clip& clip = p.clips.at(id);
        const auto* m = clip.get_if<core::MediaClip>();
        if (m == nullptr || m->reversed.value_or(false)) continue;
        const auto asset = p.assets.find(m->asset_id);
        if (asset == p.assets.end() || asset->second.kind != core::AssetKind::Video) continue;
        // Clips that run well past the frame's sides, or lose much of their picture to the fill,
        // follow the face instead; a clip whose width on the frame is unknown is left alone.
        const std::optional<double> width = core::clip_width_on_frame(p, clip);
        if (!width) continue;
        if (*width > 1.05 || core::fill_frame_scale(p, *m) > 1.05) out.push_back(id);
    }
    return out;
}

void short_import_ended(Vexel& v) {
    if (moments_of(v).short_step != ShortStep::Importing) return;
    if (!core::main_track_id(project_of(v))) {
        make_short_listen_step(v);
        return;
    }
    // The frame is filled and the wide clips looked for through the whole main track: on a large project
    // that is made as edit_beside makes an edit, the wide clips found on the project it leaves.
    edit_beside_with<std::vector<std::string>>(
        v,
        [](core::Project& p) {
            if (const std::optional<std::string> main = core::main_track_id(p))
                for (const std::string& id : core::track_clip_ids(p, *main))
                    if (auto* m = p.clips.at(id).get_if<core::MediaClip>())
                        m->transform.scale = core::fill_frame_scale(p, *m);
            return short_reframe_clips(p);
        },
        [](Vexel& x, std::vector<std::string> wide) {
            edit_next(x, [wide = std::move(wide)](Vexel& y) {
                if (moments_of(y).short_step != ShortStep::Importing) return;  // ended meanwhile
                if (!wide.empty()) {
                    moments_of(y).short_step = ShortStep::Reframing;
                    start_reframe(y, wide, short_reframe_ended);
                    if (clip_tools_of(y).reframe_job) return;
                }
                make_short_listen_step(y);
            });
        });
}

void short_reframe_ended(Vexel& v, bool cancelled) {
    if (moments_of(v).short_step != ShortStep::Reframing) return;
    if (cancelled) {
        // Stopped from the busy line rather than the card's Cancel (which ends the maker first).
        short_maker_failed(v, ShortStep::Reframing, "The face following was stopped, so the Short wasn't finished.");
        return;
    }
    make_short_listen_step(v);
}

void make_short_listen_step(Vexel& v) {
    // The sources still to hear are looked for through the whole project: beside the window on a large one,
    // and the maker goes on once they land unless it was ended meanwhile.
    const ShortStep at = moments_of(v).short_step;
    work_beside(
        v, {}, [](Vexel& x) { return std::any(untranscribed_sources(x)); },
        [at](Vexel& x, std::any& found) {
            std::vector<ListenItem> unheard = std::move(std::any_cast<std::vector<ListenItem>&>(found));
            edit_next(x, [at, unheard = std::move(unheard)](Vexel& y) mutable {
                if (moments_of(y).short_step == at) make_short_detail::listen_or_finish(y, std::move(unheard));
            });
        });
}

void short_listening_ended(Vexel& v) {
    if (moments_of(v).short_step == ShortStep::Listening) make_short_listen_step(v);
}

bool short_media_ready(const Vexel& v) {
    // The files still waiting for their sound levels, each asked once, then the clips that use one.
    std::set<std::string, std::less<>> waiting;
    for (const auto& [id, asset] : project_of(v).assets)
        if (asset.has_audio && !timeline_of(v).waveforms.contains(id) && make_short_detail::file_exists(asset.src))
            waiting.insert(id);
    if (waiting.empty()) return true;
    for (const auto& [id, clip] : project_of(v).clips) {
        const auto* m = clip.get_if<core::MediaClip>();
        if (m != nullptr && waiting.contains(m->asset_id)) return false;
    }
    return true;
}

std::string short_status_text(const core::PolishSummary& summary, const core::Project& project) {
    std::string text = core::short_summary_text(summary);
    if (const std::optional<std::string> note = core::too_long_note(project.settings.aspect, core::duration(project)))
        text += " " + *note;
    return text;
}

void make_short_finish_step(Vexel& v) {
    if (moments_of(v).short_step != ShortStep::Finishing) return;
    // A long video's clean-up is worked out beside the window; the Short stays "finishing" until it lands.
    // The summary reads the whole project (its length): it is written where the clean-up is made.
    struct Polished {
        std::string status;
        std::size_t kept_captions = 0;
    };
    work_beside(
        v, {},
        [](Vexel& x) {
            const core::PolishSummary summary = polish_short(x);
            return std::any(Polished{short_status_text(summary, project_of(x)), captions_of(x).kept_captions});
        },
        [](Vexel& x, std::any& found) {
            Polished& polished = std::any_cast<Polished&>(found);
            captions_of(x).kept_captions = polished.kept_captions;
            timeline_of(x).pending_fit = true;
            moments_of(x).short_step = ShortStep::None;
            set_status(x, std::move(polished.status));
        });
}

}  // namespace app
