#include "app/vexel/media/media_reading.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <utility>

#include <fmt/format.h>

#include "app/vexel/edit/status.hpp"
#include "app/vexel/lowered_job.hpp"
#include "app/vexel/media/media.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "core/media_files.hpp"
#include "media/export/progress.hpp"
#include "app/vexel/view/import_state.hpp"
#include "app/vexel/view/home_state.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/vexel/vexel.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/project_revision.hpp"

namespace app {

namespace media_reading_detail {

// Content kept with the program, and the adjustment layer, are no files of the person's.
bool read_as_a_file(const core::Asset& a) { return a.id != "adjustment-layer" && !a.src.starts_with("local:"); }

std::optional<FileReading> file_version(const std::string& src) {
    struct stat st {};
    if (!core::source_file_usable(src) || ::stat(src.c_str(), &st) != 0) return std::nullopt;
    return FileReading{static_cast<std::uint64_t>(st.st_size),
                       static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec, true};
}

gui::Task<void> reading_task(gui::WeakEntity<Vexel> view, gui::App& app, std::string project_id,
                             std::vector<std::pair<std::string, std::optional<FileReading>>> files, bool opened) {
    // Beside the first pictures of the project just opened, never before them.
    auto job = run_lowered(app, "media-reading", [files = std::move(files)] { return read_media_files(files); });
    std::optional<std::vector<FileReadResult>> read = co_await job;
    std::vector<FileReadResult> results = read ? std::move(*read) : std::vector<FileReadResult>{};
    // Drawn again only when the marks or the status line change.
    (void)view.update(app, [&](Vexel& v, gui::Context<Vexel>& cx) {
        if (on_media_read(v, project_id, std::move(results), opened)) cx.notify();
    });
}

}  // namespace media_reading_detail

using namespace media_reading_detail;

std::vector<FileReadResult> read_media_files(
    const std::vector<std::pair<std::string, std::optional<FileReading>>>& files) {
    std::vector<FileReadResult> out;
    for (const auto& [src, known] : files) {
        std::optional<FileReading> now = file_version(src);
        if (now && known && known->size == now->size && known->modified_ns == now->modified_ns) continue;
        if (now) {
            // The import's own reading, so that what it would refuse is what is marked.
            const std::vector<ProbedFile> probed = probe_files({std::filesystem::path(src)});
            now->readable = !probed.empty() && probed.front().probe.has_value() && !probed.front().playback_problem;
        }
        if (now || known) out.push_back({src, now});
    }
    return out;
}

void read_project_media(Vexel& v, bool opened) {
    MediaReadingState& r = imports_of(v).reading;
    r.tell_all = r.tell_all || opened;
    r.project_id = project_of(v).id;
    r.revision = project_revision_of(v);
    if (r.running) {
        r.again = true;
        return;
    }
    // It reads the same files the stage decodes for the first picture, and in the same session's
    // share of the processor: it waits for that picture, as the timeline's pictures do, and is owed
    // till then.
    if (timeline_of(v).pictures_held_since) {
        r.again = true;
        return;
    }
    if (services_of(v).app == nullptr) return;
    std::vector<std::pair<std::string, std::optional<FileReading>>> files;
    std::set<std::string> seen;
    for (const auto& [id, asset] : project_of(v).assets) {
        if (!read_as_a_file(asset) || asset.src.empty() || !seen.insert(asset.src).second) continue;
        const auto known = r.by_file.find(asset.src);
        files.emplace_back(asset.src, known == r.by_file.end() ? std::nullopt : std::optional(known->second));
    }
    r.running = true;
    r.again = false;
    const bool tell_all = std::exchange(r.tell_all, false);
    services_of(v)
        .app->foreground()
        .spawn(reading_task(services_of(v).self, *services_of(v).app, project_of(v).id, std::move(files), tell_all))
        .detach();
}

void release_media_reading(Vexel& v) {
    const MediaReadingState& r = imports_of(v).reading;
    if (r.again && !r.running) read_project_media(v, false);
}

void refresh_media_reading(Vexel& v) {
    const MediaReadingState& r = imports_of(v).reading;
    if (!home_of(v).editor_open || (r.project_id == project_of(v).id && r.revision == project_revision_of(v))) return;
    read_project_media(v, false);
}

bool on_media_read(Vexel& v, const std::string& project_id, std::vector<FileReadResult> results, bool opened) {
    MediaReadingState& r = imports_of(v).reading;
    r.running = false;
    bool marks_changed = false;
    for (FileReadResult& result : results) {
        const auto before = r.by_file.find(result.src);
        const bool was_unreadable = before != r.by_file.end() && !before->second.readable;
        const bool is_unreadable = result.reading && !result.reading->readable;
        marks_changed = marks_changed || was_unreadable != is_unreadable;
        if (!result.reading) {
            if (before != r.by_file.end()) r.by_file.erase(before);
            continue;
        }
        r.by_file.insert_or_assign(result.src, *result.reading);
    }
    // An open tells every file of its project that can't be read, whenever it was found out; a later
    // reading (a file pointed elsewhere, an undo) only marks, without taking the status line from what
    // the person did meanwhile.
    std::vector<std::string> names;
    if (opened && project_id == project_of(v).id && home_of(v).editor_open) {
        std::set<std::string> named;
        for (const auto& [id, asset] : project_of(v).assets)
            if (file_unreadable(v, asset) && named.insert(asset.src).second) names.push_back(asset.name);
    }
    if (!names.empty()) {
        const std::string text = unreadable_media_text(names);
        // Beside what the open said of its missing files, not in its place.
        if (!status_of(v).text.empty() && !status_of(v).text.ends_with(text))
            set_status(v, status_of(v).text + " " + text);
        else set_status(v, text);
    }
    if (std::exchange(r.again, false) || r.tell_all) read_project_media(v, false);
    return marks_changed || !names.empty();
}

bool file_unreadable(const Vexel& v, const core::Asset& a) {
    if (!read_as_a_file(a)) return false;
    const auto it = imports_of(v).reading.by_file.find(a.src);
    return it != imports_of(v).reading.by_file.end() && !it->second.readable;
}

std::optional<std::string_view> file_mark(const Vexel& v, const core::Asset& a) {
    if (!read_as_a_file(a)) return std::nullopt;
    if (!core::source_file_usable(a.src)) return "Missing";
    if (file_unreadable(v, a)) return "Unreadable";
    return std::nullopt;
}

std::string unreadable_media_text(const std::vector<std::string>& names) {
    if (names.size() == 1)
        return fmt::format(
            "{} can't be read: it's damaged, or it isn't a video, photo or sound file. Its clips show black and play "
            "silent. In the Media list, right-click it and choose \"Point to a different file\u2026\".",
            names.front());
    std::string list;
    for (std::size_t i = 0; i < names.size() && i < 3; ++i) list += (i > 0 ? ", " : "") + names[i];
    if (names.size() > 3) list += fmt::format(" and {} more", names.size() - 3);
    return fmt::format(
        "{} files this project uses can't be read (damaged, or not videos, photos or sounds): {}. Their clips show "
        "black and play silent. In the Media list, right-click the ones marked Unreadable and choose \"Point to a "
        "different file\u2026\".",
        names.size(), list);
}

}  // namespace app
