/*
 * Brings files into the open project: it probes them, turns the readable ones into assets and,
 * depending on the request and on whether the project was empty, into clips. import_files counts
 * the paths as pending and starts the job; the results come back through finish_import, which
 * checks that the same project is still open, and go on to add_imported_media, which places a
 * library item, replaces a clip's media or makes a plain import. The music, Replace and library
 * roads prepare paths or a request and end in import_files. Flows that wait for files and file
 * windows that belong to an editor window are kept in the shared state of imports_of, so their
 * entries must be matched and removed there when an import or an answer arrives.
 */
#include "app/vexel/media/media.hpp"

#include <algorithm>
#include <cmath>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "app/vexel/edit/edit_beside.hpp"
#include "app/vexel/edit/edit_commands.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/media/window_helpers.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "app/shell/store.hpp"
#include "base/unicode.hpp"
#include "core/media_files.hpp"
#include "core/forms/settings_docs.hpp"
#include "core/ids.hpp"
#include "core/motion/bubble_layout.hpp"
#include "core/motion/presets.hpp"
#include "core/ops/add_clips.hpp"
#include "core/ops/captions.hpp"
#include "core/ops/clip_props.hpp"
#include "core/ops/delete.hpp"
#include "core/ops/face_frame.hpp"
#include "core/ops/freeze.hpp"
#include "core/ops/queries.hpp"
#include "core/panel_lists.hpp"
#include "media/video_reader.hpp"
#include "app/vexel/view/import_state.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/file_windows.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/home_state.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/interactive.hpp"

namespace app {

// Ids that are gone, clips that aren't media and clips without a known ratio are passed over. One
// ratio above 1.0 is enough to make the whole offer wide: clips of 0.56 and 1.78 together give
// wide = true.
void make_framing_offer(Vexel& v, const std::vector<std::string>& new_main_clips) {
    FramingOffer offer;
    for (const std::string& id : new_main_clips) {
        const auto it = project_of(v).clips.find(id);
        if (it == project_of(v).clips.end() || !it->second.is<core::MediaClip>()) continue;
        const auto ratio = core::clip_frame_aspect(project_of(v), it->second);
        if (!ratio || core::aspect_matches_frame(*ratio)) continue;
        offer.clip_ids.push_back(id);
        offer.wide = offer.wide || *ratio > 1.0;
    }
    if (offer.clip_ids.empty()) return;
    // The depth ties the offer to the history as it stands now, so a caller must finish its edits,
    // and any joining of undo steps, before calling.
    offer.undo_depth = history_of(v).undo.size();
    edit_of(v).framing_offer = std::move(offer);
}

namespace media_detail {

namespace fs = std::filesystem;

// A file name can hold bytes that aren't valid UTF-8, while this text goes into asset names and
// status messages.
std::string file_name_text(const fs::path& p) { return base::to_valid_utf8(p.filename().string()); }

core::AssetKind asset_kind_of(const media::MediaInfo& info) {
    switch (info.kind) {
    case 1: return core::AssetKind::Audio;
    case 2: return core::AssetKind::Image;
    default: return core::AssetKind::Video;
    }
}

// The open project can take results started for `project_id`.
bool import_target_open(const Vexel& v, const std::string& project_id) {
    // A matching id doesn't count while the editor is closed; both must hold when the results
    // arrive.
    return home_of(v).editor_open && project_of(v).id == project_id;
}

// The probe's numbers are taken with care, since a damaged file can report nonsense: what can't be
// used becomes zero or stays unset, and the asset is still made.
core::Asset asset_from_probe(const fs::path& path, const media::MediaInfo& info, std::size_t order) {
    core::Asset a;
    a.id = core::new_id();
    a.name = file_name_text(path);
    a.kind = asset_kind_of(info);
    // NaN, infinite, negative and zero durations all end as 0.0, so later arithmetic never meets a
    // NaN from here.
    a.duration = std::isfinite(info.duration) && info.duration > 0.0 ? info.duration : 0.0;
    a.has_audio = info.has_audio;
    // Sound keeps width and height unset, which is why frame_step tests that they are present
    // before reading them. The clamp to 0 comes before the cast, as a negative int would turn into
    // a huge unsigned size.
    if (a.kind != core::AssetKind::Audio) {
        a.width = static_cast<std::uint32_t>(std::max(0, info.width));
        a.height = static_cast<std::uint32_t>(std::max(0, info.height));
    }
    a.src = path.string();
    // With an error code file_size doesn't throw; a file that vanished after the probe just leaves
    // the size at its default.
    std::error_code ec;
    const std::uintmax_t bytes = fs::file_size(path, ec);
    if (!ec) a.size = static_cast<std::uint64_t>(bytes);
    a.extra.set("importOrder", core::JsonValue(static_cast<std::uint64_t>(order)));
    // The rate travels in `extra`, where frame_step reads it back to choose the project's frame
    // rate.
    if (a.kind == core::AssetKind::Video && info.fps > 0.0) a.extra.set("fps", core::JsonValue(info.fps));
    return a;
}

// The coroutine takes its paths, id and request by value because it outlives the call that started
// it. The view is held weakly, so an import in progress doesn't keep it alive.
gui::Task<void> import_task(gui::WeakEntity<Vexel> view, gui::App& app, std::vector<fs::path> paths,
                            std::string project_id, ImportRequest request) {
    // Probing reads files and decodes frames, so it runs on the background executor; the view is
    // touched only after the co_await.
    auto job = app.background().spawn([paths = std::move(paths)] { return probe_files(paths); });
    std::vector<ProbedFile> results = co_await job;
    // A view that went away meanwhile drops the results without a word.
    (void)with_vexel(app, view,
                     [&](Vexel& v) { finish_import(v, project_id, std::move(results), std::move(request)); });
}

// A library item's asset and its clip at the request's place: the asset's id, and the clip's. The
// asset's id and its place among the items are found here, with the clip's id, so that they are the
// same wherever the edit is made.
std::pair<std::string, std::optional<std::string>> place_library_item(core::Project& p, core::Asset a,
                                                                      const PlacementRequest& placement) {
    // The asset arrives named after its file and with an id from asset_from_probe; the item's
    // title and a new id take their place.
    a.name = placement.title;
    a.id = core::new_id();
    // Counted before the insert, so the new item gets the next number: with 4 assets in the
    // project it is 4.
    a.extra.set("importOrder", core::JsonValue(static_cast<std::uint64_t>(p.assets.size())));
    // Copied out first, because the asset is moved into the map on the next line and the id is
    // still needed for the clip.
    const std::string id = a.id;
    p.assets.insert_or_assign(id, std::move(a));
    core::AddResult clip = placement.kind == LibraryItemKind::Music   ? core::add_music_clip(p, id, placement.at)
                           : placement.kind == LibraryItemKind::Sound ? core::add_sound_clip(p, id, placement.at)
                                                                      : core::add_overlay_clip(p, id, placement.at);
    // When no clip could be made the asset stays in the project, and the caller learns of it by
    // the missing clip id.
    if (!clip) return {id, std::nullopt};
    if (placement.kind != LibraryItemKind::Sticker) return {id, *clip};
    if (core::MediaClip* m = p.clips.at(*clip).get_if<core::MediaClip>()) {
        // A project rate of 0 counts as 1, which keeps the division below defined.
        const double fps = std::max(1.0, static_cast<double>(p.settings.fps));
        // Three seconds, held to a whole number of frames and at least one: at 24 fps that is 72
        // frames, 72 / 24 = 3.0 seconds.
        m->duration = std::max(1.0, std::round(3.0 * fps)) / fps;
        m->transform.x = 0.5;
        m->transform.y = 0.35;
        m->transform.scale = 0.3;
        core::set_motion_in_preset(*m, placement.motion_in);
    }
    return {id, *clip};
}

// The frame step after a plain import: the format of an undecided project from its first video, and
// the framing of the new clips on the main track. `was_empty`: the project had no clip before.
void frame_step(Vexel& v, const std::vector<core::Asset>& added, bool was_empty) {
    // These stay empty unless the format is still undecided and the first video has a real size;
    // an empty `format` means the edit below leaves the project's settings alone.
    std::optional<core::FrameFormat> format;
    std::optional<std::uint32_t> fps;
    bool same_as_video = false;
    const auto video =
        std::find_if(added.begin(), added.end(), [](const core::Asset& a) { return a.kind == core::AssetKind::Video; });
    if (video != added.end() && video->width && video->height && *video->width > 0 && *video->height > 0 &&
        core::format_undecided(project_of(v))) {
        // Two ways to decide: a project set to follow its video takes the exact size and a rate
        // derived from the video's; otherwise the nearest standard format is taken and the rate is
        // left as it is.
        same_as_video = core::format_same_as_video(project_of(v));
        if (same_as_video) {
            format = core::FrameFormat::from_size(*video->width, *video->height);
            const core::JsonValue* rate = video->extra.find("fps");
            // A missing or non-numeric rate is passed on as 0.0, so project_fps_for_rate decides
            // what an unknown rate means.
            fps = core::project_fps_for_rate(rate != nullptr && rate->is_number() ? rate->as_double() : 0.0);
        } else {
            format = core::nearest_standard_format(*video->width, *video->height);
        }
    }
    const std::optional<std::string> main = core::main_track_id(project_of(v));
    // Without a main track the step ends here, before the format worked out above is applied.
    if (!main) return;
    std::vector<std::string> fresh;
    // Only an import into an empty project places clips: into any other the new items wait in the
    // drawer, and no clip of the main track is theirs, so the track is not walked for them.
    if (was_empty)
        for (const std::string& id : core::track_clip_ids(project_of(v), *main, {})) {
            const core::MediaClip* m = project_of(v).clips.at(id).get_if<core::MediaClip>();
            // A clip that already carries the autoFrame key is not framed a second time.
            if (m == nullptr || m->extra.contains("autoFrame")) continue;
            // A clip is new when it shows one of the assets just added; sound is left out because
            // it has no picture to frame.
            const bool is_new = std::any_of(added.begin(), added.end(), [&](const core::Asset& a) {
                return a.id == m->asset_id && a.kind != core::AssetKind::Audio;
            });
            if (is_new) fresh.push_back(id);
        }
    // With nothing to change, no edit is made and so no empty step reaches the undo history.
    if (!format && fresh.empty()) return;

    // Depth and format are read before the edit, which changes both; they are compared afterwards
    // to see whether a step was added and whether the format moved.
    const std::size_t depth = history_of(v).undo.size();
    const core::FrameFormat old_format = project_of(v).settings.aspect;
    edit_with_undo(v, [&](core::Project& p) {
        if (format) {
            // The format must be set before the clips are measured, so that each one is compared
            // with the new frame and not the old one.
            p.settings.aspect = *format;
            core::clear_format_marks(p);
            if (same_as_video && fps) p.settings.fps = *fps;
            for (const auto& [id, clip] : p.clips) {
                if (const std::optional<double> r = core::clip_frame_aspect(p, clip))
                    set_clip_framing(p, id, core::aspect_matches_frame(*r));
            }
            core::set_camera_bubbles(p);
        }
        // Runs after the pass over all clips, so for the new clips on the main track this framing
        // has the last word.
        for (const std::string& id : fresh) frame_on_main_track(p, id);
    });
    // Into an empty project the placing and the framing are one step for Undo.
    if (was_empty && depth > 0 && history_of(v).undo.size() > depth) history_of(v).join_newest_two();
    // Comes after the two undo steps were joined, because the offer records the depth. From a
    // depth of 1 the edit makes 2 and the join brings it back to 1; an offer made earlier would
    // have recorded 2.
    make_framing_offer(v, fresh);
    // A project that follows its video gets the message even when the format came out the same,
    // since its frame rate may have been set too.
    if (format && (!(*format == old_format) || same_as_video)) {
        // The second placeholder is either empty or a phrase such as " at 30 frames a second",
        // with its own leading space.
        set_status(v, fmt::format(fmt::runtime(media_texts::format_set), format->label(),
                                  same_as_video && fps ? fmt::format(" at {} frames a second", *fps) : std::string()));
        status_of(v).offers_format = true;
    }
}

// Runs `run` with every waiter the flows left; then those that no longer wait go. A continuation may
// leave a waiter or start an import of its own, so the walk is over the list as it was.
void end_waits(Vexel& v, const std::function<void(Vexel&, const ImportWaiter&)>& run) {
    const std::vector<ImportWaiter> waiting = imports_of(v).waiting;
    for (const ImportWaiter& w : waiting) run(v, w);
    // Asked after the continuations have run, so a waiter that one of them just left is tested as
    // well. A waiter without a `holds` function goes after this one round.
    std::erase_if(imports_of(v).waiting, [&](const ImportWaiter& w) { return !w.holds || !w.holds(v); });
}

// A waiter without `holds` doesn't count here, though end_waits still runs its continuation.
bool flow_holds_import(const Vexel& v) {
    return std::any_of(imports_of(v).waiting.begin(), imports_of(v).waiting.end(),
                       [&](const ImportWaiter& w) { return w.holds && w.holds(v); });
}

// Filled with the file's name, a count of the others or nothing, and the probe's own sentence.
inline constexpr const char* refused_text = "Couldn't add {}{}. {}";

// Each failure: the file's name and what the probe said was wrong with it (empty when it said nothing
// a person can act on).
void report_open_failures(Vexel& v, const std::vector<std::pair<std::string, std::string>>& failures) {
    if (failures.empty()) return;
    // The first failure chooses the wording: if it has a reason that is shown, and otherwise the
    // general text is used, even when a later failure has a reason.
    const auto& [name, reason] = failures.front();
    if (!reason.empty()) {
        // The named file isn't counted among the others: 3 failures read as one name and " (and 2
        // more)".
        const std::string more =
            failures.size() > 1 ? fmt::format(" (and {} more)", failures.size() - 1) : std::string();
        set_status(v, fmt::format(fmt::runtime(refused_text), name, more, reason));
    } else if (failures.size() == 1) {
        set_status(v, fmt::format(fmt::runtime(media_texts::open_failed_one), name));
    } else {
        set_status(v, fmt::format(fmt::runtime(media_texts::open_failed_many), failures.size()));
    }
}

// Runs `then` with the chosen paths when the window answers with some, and the window of the editor
// that asked for it (when one did) is still open.
gui::Task<void> paths_task(gui::OneShot<platform::PathsAnswer> answer, gui::WeakEntity<Vexel> view, gui::App& app,
                           std::function<void(Vexel&, std::vector<std::filesystem::path>)> then,
                           std::stop_token owned) {
    // An empty result means that no answer came at all, which differs from an answer that holds an
    // error or a cancel.
    std::optional<platform::PathsAnswer> got = co_await answer;
    (void)with_vexel(app, view, [&](Vexel& v) {
        // The landing check stands first on purpose: it also removes the window's entry from
        // asked_windows, which must happen when `got` is empty too.
        if (!file_window_answer_lands(v, owned) || !got) return;
        on_paths_answer(v, *got, then);
    });
}

// Scanning can walk whole folders, so it is done in the background and only the finished result is
// handed to import_music_files on the UI side.
gui::Task<void> music_scan_task(gui::WeakEntity<Vexel> view, gui::App& app, std::vector<fs::path> paths, bool folders) {
    auto job =
        app.background().spawn([paths = std::move(paths), folders] { return core::scan_music_paths(paths, folders); });
    core::MusicScanResult scan = co_await job;
    (void)with_vexel(app, view, [&](Vexel& v) { import_music_files(v, scan); });
}

}  // namespace media_detail

// ----- the import -----

std::vector<ProbedFile> probe_files(const std::vector<std::filesystem::path>& paths) {
    // One result is made for each path, in the same order, failures included. finish_import relies
    // on this when it takes results.size() off the pending count.
    std::vector<ProbedFile> out;
    out.reserve(paths.size());
    for (const auto& path : paths) {
        // Starts as a failure with an empty sentence, the form report_open_failures reads as "no
        // reason to show".
        ProbedFile f{path, std::unexpected(std::string()), std::nullopt};
        media::MediaResult<media::MediaInfo> info = media::probe_media(path);
        if (!info) {
            // Only a sentence of the probe's own is shown; FFmpeg's codes say nothing a person can act on.
            f.probe = std::unexpected(info.error().text);
        } else {
            if (info->kind == 0) {
                // A video counts only when its first frame decodes; a tiny picture keeps this cheap.
                media::MediaResult<media::VideoReader> reader = media::VideoReader::open(path, 64, 64);
                bool decoded = false;
                if (reader) decoded = reader->frame_at(0.0).has_value();
                // Reached when the reader doesn't open as well as when the frame doesn't decode.
                // The probe itself still counts as a success, and the codec name may be empty,
                // which finish_import covers with a general phrase.
                if (!decoded) f.playback_problem = info->codec;
            }
            // The move comes last because the codec name above is read from `info`.
            f.probe = std::move(*info);
        }
        out.push_back(std::move(f));
    }
    return out;
}

// The empty braces choose the overload that takes a request, and the paths are copied for it.
void import_files(Vexel& v, const std::vector<std::filesystem::path>& paths) { import_files(v, paths, {}); }

void wait_for_import(Vexel& v, ImportWaiter waiter) {
    // Keeps at most one waiter for a flow. The new one goes to the end, so with A and B waiting, a
    // second call for A leaves the order B, A.
    std::erase_if(imports_of(v).waiting, [&](const ImportWaiter& w) { return w.flow == waiter.flow; });
    imports_of(v).waiting.push_back(std::move(waiter));
}

void import_files(Vexel& v, std::vector<std::filesystem::path> paths, ImportRequest request) {
    if (paths.empty()) return;
    // Counted before the job starts, so the files show as pending from now until finish_import
    // takes the same number off.
    imports_of(v).pending_imports += static_cast<std::uint32_t>(paths.size());
    // Taken at the start, not when the job ends: this is how finish_import notices that another
    // project was opened meanwhile.
    const std::string project_id = project_of(v).id;
    // In this branch the whole import has been through finish_import by the time the call returns;
    // with an app the call returns while the job is still to come.
    if (services_of(v).app == nullptr) {
        std::vector<ProbedFile> results = probe_files(paths);
        finish_import(v, project_id, std::move(results), std::move(request));
        return;
    }
    services_of(v)
        .app->foreground()
        .spawn(media_detail::import_task(services_of(v).self, *services_of(v).app, std::move(paths), project_id,
                                         std::move(request)))
        .detach();
}

// Results are sorted into two groups here. Files that failed to probe stay with the usable ones,
// as add_imported_media reports them; those that probed well but didn't decode are reported here.
void finish_import(Vexel& v, const std::string& project_id, std::vector<ProbedFile> results, ImportRequest request) {
    const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(results.size(), UINT32_MAX));
    // Never takes off more than is pending: with 2 pending and 3 results the count ends at 0
    // instead of wrapping round. It comes before the early returns, so a closed project doesn't
    // leave files pending.
    imports_of(v).pending_imports -= std::min(imports_of(v).pending_imports, n);
    if (results.empty()) return;
    if (!media_detail::import_target_open(v, project_id)) {
        set_status_str(v, media_texts::project_closed);
        // A flow that waited for these files waited for a project that is gone.
        media_detail::end_waits(v, [](Vexel& x, const ImportWaiter& w) {
            if (w.gone) w.gone(x);
        });
        return;
    }
    std::vector<std::pair<std::string, std::string>> unplayable;
    std::vector<ProbedFile> usable;
    for (ProbedFile& f : results) {
        // The name is read before anything is moved; a file set aside here never becomes an asset.
        if (f.playback_problem) unplayable.emplace_back(media_detail::file_name_text(f.path), *f.playback_problem);
        else usable.push_back(std::move(f));
    }
    // Called even when no file is usable, because the flows that wait must still be told that
    // nothing came in. The sentence about unplayable files follows, so after a plain import it is
    // the one left on the status line.
    add_imported_media(v, std::move(usable), std::move(request));
    if (!unplayable.empty()) {
        const std::string more =
            unplayable.size() > 1 ? fmt::format(" (and {} more)", unplayable.size() - 1) : std::string();
        const std::string& codec = unplayable.front().second;
        set_status(v, fmt::format(fmt::runtime(media_texts::unplayable), unplayable.front().first, more,
                                  codec.empty() ? std::string(media_texts::unusual_format) : codec));
    }
}

// One unreadable file doesn't stop the others: it goes into `failures`, which are reported last. A
// placement is looked at before a replace target, and each of those two uses the first readable
// file.
void add_imported_media(Vexel& v, std::vector<ProbedFile> files, ImportRequest request) {
    std::vector<core::Asset> added;
    std::vector<std::pair<std::string, std::string>> failures;
    // Fixed before any asset is added. With 5 assets in the project and files that read well,
    // badly and well, the orders are 5 and 6: a failed file uses up no number.
    const std::size_t before = project_of(v).assets.size();
    for (const ProbedFile& f : files) {
        if (!f.probe) {
            failures.emplace_back(media_detail::file_name_text(f.path), f.probe.error());
            continue;
        }
        added.push_back(media_detail::asset_from_probe(f.path, *f.probe, before + added.size()));
    }
    if (added.empty()) {
        // The flows that waited end with their sentence, which the failures then replace.
        media_detail::end_waits(v, [](Vexel& x, const ImportWaiter& w) {
            if (w.none) w.none(x);
        });
        media_detail::report_open_failures(v, failures);
        return;
    }
    // Must be read before the edit, which adds the first clips and would make this false.
    const bool was_empty = project_of(v).clips.empty();
    if (was_empty) timeline_of(v).pending_fit = true;
    // The project is named after the first picture or video, or the first song when there is only
    // sound. The extension is dropped, so "Beach.mov" gives "Beach".
    const auto named =
        std::find_if(added.begin(), added.end(), [](const core::Asset& a) { return a.kind != core::AssetKind::Audio; });
    const std::string stem = base::to_valid_utf8(
        std::filesystem::path((named != added.end() ? *named : added.front()).name).stem().string());

    std::optional<PlacementRequest> placement = std::move(request.placement);
    std::optional<std::string> replace = std::move(request.replace_target);
    if (placement) {
        // A library item placed at the playhead pushes what follows on its track, and the music's
        // track is looked for through the whole project: made as edit_beside makes an edit.
        using Placed = std::pair<std::string, std::optional<std::string>>;
        // The edit hands the asset's id and the clip's id, if there is one, to the second
        // function, which does what needs the Vexel: selection, messages and previews. Both
        // functions hold copies, so they don't lean on this call's locals.
        edit_beside_with<Placed>(
            v,
            [placement = *placement, a = added.front()](core::Project& p) {
                return media_detail::place_library_item(p, a, placement);
            },
            [kind = placement->kind, failures](Vexel& x, Placed& placed) {
                const auto& [asset, clip] = placed;
                // The clip is looked up in the project as it is now before it is selected;
                // clips.at would throw for an id that isn't there.
                if (clip && project_of(x).clips.contains(*clip)) {
                    select_only(x, *clip);
                    const core::MediaClip* m = project_of(x).clips.at(*clip).get_if<core::MediaClip>();
                    // The message depends on the volume the clip really has, so music placed at
                    // full volume brings no message.
                    if (kind == LibraryItemKind::Music && m != nullptr && m->volume < 1.0)
                        set_status_str(x, media_texts::music_quieter);
                }
                if (auto it = project_of(x).assets.find(asset); it != project_of(x).assets.end())
                    request_asset_previews(x, it->second);
                // The hook runs whether or not a clip was made, as the asset came in either way.
                if (imports_of(x).files_came_in) imports_of(x).files_came_in(x);
                media_detail::report_open_failures(x, failures);
            });
        return;
    }
    if (replace) {
        // The cut's new media closes up or pushes what follows on its track, found among every clip: made
        // as edit_beside makes an edit. The asset's id and order are drawn in the edit, from the project it
        // lands on.
        using Replaced = std::pair<std::string, bool>;
        // The pair carries the new asset's id and whether the clip took it.
        edit_beside_with<Replaced>(
            v,
            [a = added.front(), target = *replace](core::Project& p) {
                // Captures are const in this lambda, so a copy is made to be given its own id and
                // order.
                core::Asset asset = a;
                asset.id = core::new_id();
                asset.extra.set("importOrder", core::JsonValue(static_cast<std::uint64_t>(p.assets.size())));
                const std::string id = asset.id;
                p.assets.insert_or_assign(id, std::move(asset));
                // The asset is already in the map, so a refused replacement still leaves the file
                // among the project's media.
                return Replaced{id, core::replace_clip_media(p, target, id)};
            },
            [failures](Vexel& x, Replaced& landed) {
                if (!landed.second) set_status_str(x, media_texts::replace_refused);
                if (auto it = project_of(x).assets.find(landed.first); it != project_of(x).assets.end())
                    request_asset_previews(x, it->second);
                if (imports_of(x).files_came_in) imports_of(x).files_came_in(x);
                media_detail::report_open_failures(x, failures);
            });
        return;
    }
    // Name, assets and first clips are changed in one edit, so a single Undo takes them back
    // together.
    edit_with_undo(v, [&](core::Project& p) {
        // A name other than the default is kept.
        if (p.name == "Untitled" && !stem.empty()) p.name = stem;
        // All the assets go in before any clip is made, because the clips refer to them by id.
        for (const core::Asset& a : added) p.assets.insert_or_assign(a.id, a);
        if (was_empty) {
            // Pictures first, then the songs, which go under them as music does and so end with
            // the video instead of setting the project's length.
            const bool pictures =
                std::ranges::any_of(added, [](const core::Asset& a) { return a.kind != core::AssetKind::Audio; });
            // For a song, a video and a photo, in that order, this loop adds the video and the
            // photo and the next one puts the song at 0.0. With songs alone `pictures` is false,
            // and they are added here like any other asset.
            for (const core::Asset& a : added)
                if (!pictures || a.kind != core::AssetKind::Audio)
                    (void)core::add_asset_clip(p, a.id, std::nullopt, std::nullopt);
            for (const core::Asset& a : added)
                if (pictures && a.kind == core::AssetKind::Audio) (void)core::add_music_clip(p, a.id, 0.0);
        }
    });
    // The record passed on is the one in the project, not the local copy.
    for (const core::Asset& a : added)
        if (auto it = project_of(v).assets.find(a.id); it != project_of(v).assets.end())
            request_asset_previews(v, it->second);
    // A flow waiting for these files (a Short, a moments search, a podcast, a template) frames the
    // clips its own way and says what happened, so the plain import's format decision, framing and
    // message stay out of it.
    const bool flow_waits = media_detail::flow_holds_import(v);
    // Whether a flow waits was asked before end_waits runs, since that call can remove the waiters
    // the answer depends on.
    if (!flow_waits) media_detail::frame_step(v, added, was_empty);
    // Into an empty project the files went straight to the timeline, so the hint about the +
    // button is left out.
    if (!flow_waits && !was_empty) {
        const std::size_t n = added.size();
        set_status(v, fmt::format(fmt::runtime(media_texts::added_to_media), n, n == 1 ? "file" : "files",
                                  n == 1 ? "it" : "a file"));
    }
    // Comes after the edit and the previews, so a continuation finds the new assets, and any first
    // clips, already in the project.
    media_detail::end_waits(v, [&](Vexel& x, const ImportWaiter& w) {
        if (w.added) w.added(x, added);
    });
    if (imports_of(v).files_came_in) imports_of(v).files_came_in(v);
    // Reported last, so a file that couldn't be opened is what the status line ends on.
    media_detail::report_open_failures(v, failures);
}

// Ties a file window to its answer: the same token goes to the platform, which can close the
// window by it, and to paths_task, which checks it when the answer comes.
void ask_paths_then(Vexel& v, platform::OpenPathsOptions options,
                    std::function<void(Vexel&, std::vector<std::filesystem::path>)> then, AskingWindow asking) {
    if (!interactive_of(v) || !services_of(v).file_windows || services_of(v).app == nullptr) return;
    // Without `asking` the caller's own token is kept. If that token can be stopped it must come
    // from own_file_window, or the answer finds no entry and is dropped.
    if (asking) options.stop = own_file_window(v, std::move(asking));
    // Copied out here because `options` is moved away on the next line.
    const std::stop_token owned = options.stop;
    auto answer = services_of(v).file_windows->ask_paths(std::move(options));
    services_of(v)
        .app->foreground()
        .spawn(media_detail::paths_task(std::move(answer), services_of(v).self, *services_of(v).app, std::move(then),
                                        owned))
        .detach();
}

std::stop_token own_file_window(Vexel& v, AskingWindow asking) {
    auto stop = std::make_shared<std::stop_source>();
    // The entry keeps the stop source alive. A token with no source left and no stop requested
    // reports stop_possible() as false, which file_window_answer_lands takes for a window nobody
    // owns.
    imports_of(v).asked_windows.push_back({std::move(asking), stop});
    return stop->get_token();
}

bool file_window_answer_lands(Vexel& v, const std::stop_token& token) {
    // A file window no window of the editor asked for always lands.
    if (!token.stop_possible()) return true;
    std::vector<AskedFileWindow>& asked = imports_of(v).asked_windows;
    // Two tokens are equal when they share one stop state, so the token itself serves as the
    // entry's key.
    const auto it = std::ranges::find_if(asked, [&](const AskedFileWindow& a) { return a.stop->get_token() == token; });
    // Three things must hold: the entry is there, no stop was requested, and the asking window
    // says it is open. An entry without an `asking` function counts as open. Worked out before the
    // erase, which invalidates `it`.
    const bool open = it != asked.end() && !token.stop_requested() && (!it->asking || it->asking(v));
    if (it != asked.end()) asked.erase(it);
    return open;
}

void on_paths_answer(Vexel& v, const platform::PathsAnswer& answer,
                     const std::function<void(Vexel&, std::vector<std::filesystem::path>)>& then) {
    // The answer has two layers: the outer one holds an error or a result, and the inner one is
    // empty when the person cancelled. An empty list is treated like a cancel.
    if (!answer) {
        set_status(v, fmt::format(fmt::runtime(media_texts::window_failed), answer.error()));
        return;
    }
    if (!*answer || (*answer)->empty()) return;
    then(v, **answer);
}

// ----- the media list -----

std::vector<const core::Asset*> sorted_assets(const Vexel& v) {
    // The pointers lead into the project's own assets, so the list is good only until those are
    // changed; it should be built anew after an edit.
    std::vector<const core::Asset*> out;
    out.reserve(project_of(v).assets.size());
    for (const auto& [id, a] : project_of(v).assets) out.push_back(&a);
    // Assets the comparison calls equal keep the order in which the project's map gave them.
    std::stable_sort(out.begin(), out.end(),
                     [](const core::Asset* x, const core::Asset* y) { return core::compare_assets_for_list(*x, *y); });
    return out;
}

// ----- music and Replace -----

void ask_music_to_import(Vexel& v, bool folders) {
    platform::OpenPathsOptions options;
    // Files and folders are never offered in the same window; the flag also tells the scan how to
    // read the chosen paths.
    options.files = !folders;
    options.directories = folders;
    options.multiple = true;
    options.prompt = "Add";
    ask_paths_then(v, std::move(options), [folders](Vexel& x, std::vector<std::filesystem::path> paths) {
        if (services_of(x).app == nullptr) {
            import_music_files(x, core::scan_music_paths(paths, folders));
            return;
        }
        services_of(x)
            .app->foreground()
            .spawn(media_detail::music_scan_task(services_of(x).self, *services_of(x).app, std::move(paths), folders))
            .detach();
    });
}

void import_music_files(Vexel& v, const core::MusicScanResult& scan) {
    if (scan.files.empty()) {
        set_status_str(v, core::no_music_found_text);
        return;
    }
    import_files(v, scan.files, {});
    // Set after the import was started. With an app the files are still being probed, so this
    // stands until the results bring their own message; without one it replaces the message of the
    // finished import.
    set_status(v, core::music_added_text(scan));
}

void replace_with_file(Vexel& v, std::string clip_id) {
    platform::OpenPathsOptions options;
    options.files = true;
    options.multiple = false;
    options.prompt = "Replace";
    // The clip's id is kept in the function until the answer comes, so a selection changed
    // meanwhile doesn't alter which clip is replaced.
    ask_paths_then(v, std::move(options),
                   [id = std::move(clip_id)](Vexel& x, std::vector<std::filesystem::path> paths) {
                       replace_from_paths(x, id, paths);
                   });
}

void replace_from_paths(Vexel& v, std::string clip_id, const std::vector<std::filesystem::path>& paths) {
    if (paths.empty()) return;
    ImportRequest request;
    request.replace_target = std::move(clip_id);
    // One path goes in even if more were given, since one clip can take one file.
    import_files(v, {paths.front()}, std::move(request));
}

// ----- free library -----

std::filesystem::path library_copy_folder(const Vexel& v) {
    // A store at data/projects gives "data/Free library". A bare "projects" has no parent, and
    // then the temporary folder is used.
    const std::filesystem::path parent = store_of(v).dir.parent_path();
    if (parent.empty()) return std::filesystem::temp_directory_path() / "Korvane Free library";
    return parent / "Free library";
}

std::expected<void, std::string> copy_library_file(const std::filesystem::path& source,
                                                   const std::filesystem::path& dest) {
    std::error_code ec;
    // Folders and missing files are refused here; with the error code, a failed check counts as
    // not a regular file and doesn't throw.
    if (!std::filesystem::is_regular_file(source, ec)) return std::unexpected(std::string("the file isn't there"));
    // The whole file is held in memory between reading and writing, so the memory needed grows
    // with its size.
    core::FormResult<std::string> bytes = core::read_file_bytes(source);
    if (!bytes) return std::unexpected(bytes.error());
    core::FormResult<void> written = core::write_file_safely(dest, *bytes);
    if (!written) return std::unexpected(written.error());
    return {};
}

void add_library_item(Vexel& v, LibraryItemKind kind, const LibraryEntry& entry,
                      const std::filesystem::path& library_folder) {
    // Told as soon as the sticker is chosen, before the copy and the import, either of which may
    // still fail.
    if (kind == LibraryItemKind::Sticker && imports_of(v).sticker_added) imports_of(v).sticker_added(v);
    // The entry's own folder goes before the general one. An empty path back means that the name
    // was refused, and nothing is read or written then.
    const std::filesystem::path source = core::library_path_inside(entry.folder.value_or(library_folder), entry.file);
    const std::filesystem::path dest = core::library_path_inside(library_copy_folder(v), entry.file);
    if (source.empty() || dest.empty()) {
        set_status(v, fmt::format(fmt::runtime(media_texts::library_add_failed), entry.title,
                                  media_texts::library_name_refused));
        return;
    }
    std::error_code ec;
    // An item added before is imported from its existing copy, and the source isn't read again.
    if (!std::filesystem::exists(dest, ec)) {
        // A failure here isn't reported by itself; it shows when the copy can't be written.
        std::filesystem::create_directories(dest.parent_path(), ec);
        if (auto copied = copy_library_file(source, dest); !copied) {
            set_status(v, fmt::format(fmt::runtime(media_texts::library_add_failed), entry.title, copied.error()));
            return;
        }
    }
    ImportRequest request;
    // The playhead is read now, so the item lands where it stood when chosen even if it moves
    // during the probe. The movement is passed for all kinds, but place_library_item uses it for
    // stickers alone.
    request.placement = PlacementRequest{entry.title, playhead_of(v), kind, imports_of(v).sticker_movement};
    // The copy is what gets imported, so the asset's source path leads to the copy folder and not
    // to the library.
    import_files(v, {dest}, std::move(request));
}

}  // namespace app
