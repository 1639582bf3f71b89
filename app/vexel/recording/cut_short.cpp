/*
 * Finds recordings that reached no timeline and puts them back or lets them go. A background pass
 * finishes cut-off files, reads the take records in the same folder, and sorts the result into
 * takes to offer and unnamed files that are only reported. The offers are kept in the screen
 * recording state and addressed by index. Putting one back removes it from that list, opens its
 * project or a new one, and lands it there; its record is reported as landed only once the take is
 * placed.
 */
#include "app/vexel/recording/cut_short.hpp"

#include <algorithm>
#include <cmath>
#include <set>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "app/shell/app_log.hpp"
#include "app/shell/project_files.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/project/project_file.hpp"
#include "app/vexel/project/projects.hpp"
#include "app/vexel/recording/screen_recording.hpp"
#include "app/vexel/recording/take_records.hpp"
#include "app/vexel/recording/voiceover.hpp"
#include "app/shell/store.hpp"
#include "core/forms/settings_docs.hpp"
#include "media/preview/recording_files.hpp"
#include "media/probe.hpp"
#include "media/record/recording_file.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/home_state.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

namespace fs = std::filesystem;

namespace cut_short_detail {

// How long a recording plays; none when it holds nothing worth putting back (no more than a Stop keeps).
std::optional<double> playable_seconds(const fs::path& file) {
    // The limit is exclusive: 0.2 s counts as nothing, 0.25 s is kept. A file that can't be
    // probed, or whose duration is not finite, counts as nothing too.
    const auto info = media::probe_media(file);
    if (!info || !std::isfinite(info->duration) || !(info->duration > 0.2)) return std::nullopt;
    return info->duration;
}

bool is_record_name(const fs::path& file) { return file.filename().string().ends_with(".take.json"); }

// Whether the stored project `id` holds `file` as one of its media.
bool project_holds(const ProjectStore& store, const std::string& id, const fs::path& file) {
    // An empty id belongs to a take recorded on Home. A project that can't be loaded also answers
    // false, so its take is offered rather than taken for landed.
    if (id.empty() || !project_store_exists(store, id)) return false;
    const auto project = project_store_load(store, id);
    if (!project) return false;
    // Both paths are normalised as text, without touching the disk: “a/./b.mp4” matches “a/b.mp4”,
    // but a link and its target stay different.
    const fs::path wanted = file.lexically_normal();
    return std::ranges::any_of(
        project->assets, [&](const auto& entry) { return fs::path(entry.second.src).lexically_normal() == wanted; });
}

void remove_files(const std::vector<fs::path>& files) {
    std::error_code ec;
    // `remove` gives false for a file already gone, so only real removals are logged, and the
    // error code keeps a failed one from throwing.
    for (const fs::path& f : files)
        if (fs::remove(f, ec)) write_app_log("an empty recording was removed: " + f.string());
}

// The project a put-back recording opens when its own cannot be had.
void open_new_project_for(Vexel& v, const TakeRecord& r) {
    if (r.kind == TakeKind::Screen) {
        open_screen_recording_project(v);
        return;
    }
    start_new_project(v, start_kind::undecided);
    if (!r.project_name.empty()) project_of(v).name = r.project_name;
}

// The take lands where it was recorded, as Stop puts it.
void land(Vexel& v, const TakeRecord& r) {
    if (r.kind == TakeKind::Voiceover) {
        // The callback holds its own copy of the record, so it doesn't depend on the caller's take
        // still existing. When adding is refused only the status changes, and the record is not
        // reported as landed.
        if (!add_voiceover(
                v, r.file, r.at, r.earliest, [r](Vexel& x) { take_record_landed(x, r); }, r.track))
            set_status_str(v, voiceover_not_added_text);
        return;
    }
    RecordingFiles files;
    files.screen = r.file;
    // A side file that has gone missing becomes none, so the screen recording still lands without
    // it; one that exists keeps the number paired with it.
    const auto there = [](const std::optional<std::pair<fs::path, double>>& f) {
        std::error_code ec;
        return f && fs::is_regular_file(f->first, ec) ? f : std::nullopt;
    };
    files.voice = there(r.voice);
    files.computer_sound = there(r.computer_sound);
    files.camera = there(r.camera);
    if (std::error_code ec; fs::is_regular_file(media::cursor_file_path(r.file), ec))
        files.cursor_file = media::cursor_file_path(r.file);
    files.pointer_hidden = r.pointer_hidden;
    files.at = r.at;
    add_recording_to_project(v, files, [r, files](Vexel& x, bool placed) {
        if (placed) {
            take_record_landed(x, screen_take_landed(r, files));
        } else {
            set_status_str(x, recording_not_opened_text);
        }
    });
}

// The take is passed by value because this task outlives the call that starts it. The answer of
// `opened` is only waited for: what decides is which project is in the editor afterwards, since
// another may have been chosen meanwhile.
gui::Task<void> land_once_open(gui::WeakEntity<Vexel> view, gui::App& app, gui::OneShot<bool> opened,
                               CutShortTake take) {
    (void)co_await opened;
    (void)with_vexel(app, view, [&](Vexel& v) {
        if (home_of(v).editor_open && project_of(v).id == take.record.project) {
            land(v, take.record);
            return;
        }
        // The open failed (it said why) or another project was chosen meanwhile: offered again.
        screen_rec_of(v).cut_short.push_back(std::move(take));
    });
}

}  // namespace cut_short_detail

std::string cut_short_recordings_text(const std::vector<fs::path>& files, const fs::path& folder) {
    if (files.empty()) return {};
    if (files.size() == 1)
        return fmt::format(
            "A recording was cut short when Korvane last closed. What it recorded is kept as “{}” in {}: add it "
            "with Import.",
            file_name_text(files.front()), folder.string());
    std::string names;
    // The first name opens with a quote and later ones with a comma before it, so a.mp4 and b.mp4
    // give “a.mp4”, “b.mp4”.
    for (const fs::path& file : files) names += (names.empty() ? "“" : ", “") + file_name_text(file) + "”";
    return fmt::format(
        "{} recordings were cut short when Korvane last closed. What they recorded is kept in {}: {}. Add them "
        "with Import.",
        files.size(), folder.string(), names);
}

// Works on the disk and the given store without the view, so it can run on the background
// executor. Files are finished before any is probed, and every record is read before the files
// without one are judged.
CutShortLook look_for_cut_short(const fs::path& folder, const ProjectStore& store) {
    using namespace cut_short_detail;
    CutShortLook look;
    const std::vector<fs::path> finished = media::finish_cut_short_recordings(folder);
    std::set<fs::path> named;
    std::vector<fs::path> records, recordings;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        if (is_record_name(it->path())) records.push_back(it->path());
        if (it->path().extension() == ".mp4") recordings.push_back(it->path());
    }
    for (const fs::path& file : records) {
        const auto bytes = core::read_file_bytes(file, 1 << 20);
        // A record that can't be read or parsed is skipped and names nothing, so its recording is
        // treated below as one without a record.
        const auto record = bytes ? take_record_from_json(*bytes, folder) : std::nullopt;
        if (!record) continue;
        const std::vector<fs::path> files = take_files(*record);
        // Entered before the checks that skip a take, so the later passes never report or remove a
        // file that a readable record speaks for, even one still held.
        named.insert(files.begin(), files.end());
        if (media::recording_file_held(record->file)) continue;
        // The take is already in its stored project, so only the leftover record goes; offering it
        // would put the recording in twice.
        if (project_holds(store, record->project, record->file)) {
            remove_take_record(*record);
            continue;
        }
        const std::optional<double> seconds = playable_seconds(record->file);
        if (!seconds) {
            remove_files(files);
            remove_take_record(*record);
            continue;
        }
        // Either the store copy or the project file is enough. Both are looked at again when the
        // take is put back, as they may have changed by then.
        const bool stored = !record->project.empty() &&
                            (project_store_exists(store, record->project) ||
                             (!record->project_file.empty() && fs::is_regular_file(record->project_file, ec)));
        look.takes.push_back(CutShortTake{*record, *seconds, stored});
    }
    for (const fs::path& file : finished) {
        if (named.contains(file)) continue;
        if (playable_seconds(file)) {
            look.unnamed.push_back(file);
        } else {
            remove_files({file});
        }
    }
    // A recording cut off before its first fragment, without a record, holds nothing at all.
    for (const fs::path& file : recordings)
        if (!named.contains(file) && !media::recording_file_held(file) && media::is_empty_recording(file))
            remove_files({file});
    // Directory order is unspecified, so sorting by path gives the offers a steady order.
    std::ranges::sort(look.takes, {}, [](const CutShortTake& t) { return t.record.file; });
    return look;
}

gui::Task<void> keep_cut_short_recordings(gui::WeakEntity<Vexel> view, gui::App& app) {
    fs::path folder;
    ProjectStore store;
    // Folder and store are copied out while the view is at hand, because the background job must
    // not reach into it. If the view is gone, nothing is looked for.
    if (!with_vexel(app, view, [&](Vexel& v) {
            folder = recordings_dir(store_of(v).dir);
            store = store_of(v);
        }))
        co_return;
    auto job = app.background().spawn([folder, store] { return look_for_cut_short(folder, store); });
    CutShortLook found = co_await job;
    for (const CutShortTake& take : found.takes)
        write_app_log("a recording on no timeline is offered: " + take.record.file.string());
    for (const fs::path& file : found.unnamed) write_app_log("a cut-short recording was kept: " + file.string());
    (void)with_vexel(app, view, [&](Vexel& v) {
        // Set even when nothing was found, so a finished look can be told from one still to come.
        screen_rec_of(v).looked_for_cut_short = true;
        screen_rec_of(v).cut_short = std::move(found.takes);
        if (!found.unnamed.empty()) set_status(v, cut_short_recordings_text(found.unnamed, folder));
    });
}

std::string cut_short_take_text(const CutShortTake& take) {
    const TakeRecord& r = take.record;
    const std::string what = r.kind == TakeKind::Voiceover ? "A voice-over" : "A screen recording";
    // Rounded to whole seconds before formatting: 12.6 s is shown as 13 seconds, 12.4 s as 12.
    const std::string length = media::format_elapsed(static_cast<std::uint64_t>(std::lround(take.seconds)));
    if (r.project.empty()) return fmt::format("{} of {}, recorded on Home: it goes into a new project.", what, length);
    const std::string name = r.project_name.empty() ? std::string("Untitled") : r.project_name;
    if (!take.project_stored)
        return fmt::format("{} of {} for “{}”, which is no longer there: it goes into a new project.", what, length,
                           name);
    // A take that began before the timeline's start is shown at zero; the record itself keeps its
    // negative time.
    return fmt::format("{} of {} for “{}”, at {} on its timeline.", what, length, name,
                       recording_bar_time(std::max(r.at, 0.0)));
}

void put_back_cut_short(Vexel& v, std::size_t index) {
    std::vector<CutShortTake>& offered = screen_rec_of(v).cut_short;
    // The list may have changed since the index was taken, so one past the end does nothing.
    if (index >= offered.size()) return;
    // Taken off the list before anything opens, so a second press can't land the same take twice.
    // `land_once_open` puts it back at the end if its project doesn't open.
    CutShortTake take = std::move(offered[index]);
    offered.erase(offered.begin() + std::ptrdiff_t(index));
    const TakeRecord& r = take.record;
    // With its project already in the editor the take lands directly; opening it again would
    // replace what is being edited.
    if (!r.project.empty() && home_of(v).editor_open && project_of(v).id == r.project) {
        cut_short_detail::land(v, r);
        return;
    }
    std::error_code ec;
    const bool stored = !r.project.empty() && project_store_exists(store_of(v), r.project);
    // Opened from its file and never saved since: the file is where the project is.
    if (stored || (!r.project.empty() && !r.project_file.empty() && fs::is_regular_file(r.project_file, ec))) {
        // The store copy is preferred when both exist. With an app the open ends later, so landing
        // waits in a task; without one the result is checked at once below.
        gui::OneShot<bool> opened = stored ? open_stored_project(v, r.project) : open_path(v, r.project_file);
        if (services_of(v).app && services_of(v).self.alive()) {
            services_of(v)
                .app->foreground()
                .spawn(cut_short_detail::land_once_open(services_of(v).self, *services_of(v).app, std::move(opened),
                                                        std::move(take)))
                .detach();
        } else if (home_of(v).editor_open && project_of(v).id == r.project) {
            cut_short_detail::land(v, r);
        }
        return;
    }
    // Reached by a take from Home, or one whose project is in neither the store nor its file. The
    // new project must be in the editor before the landing, which adds to the open one.
    cut_short_detail::open_new_project_for(v, r);
    cut_short_detail::land(v, r);
}

void leave_cut_short(Vexel& v, std::size_t index) {
    std::vector<CutShortTake>& offered = screen_rec_of(v).cut_short;
    if (index >= offered.size()) return;
    // Only the record is given up, and the recording's file is not deleted here. The record must
    // go before the erase, which ends the entry it is read from.
    remove_take_record(offered[index].record);
    offered.erase(offered.begin() + std::ptrdiff_t(index));
}

}  // namespace app
