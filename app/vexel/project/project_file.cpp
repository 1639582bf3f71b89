#include "base/exception_text.hpp"
#include "app/shell/app_log.hpp"
#include "app/vexel/project/project_file.hpp"

#include <cstdlib>
#include <future>
#include <mutex>

#include <fmt/format.h>

#include "app/shell/data_dir.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "base/pool.hpp"
#include "app/shell/project_files.hpp"
#include "app/shell/store.hpp"
#include "app/vexel/edit/change_project.hpp"
#include "app/vexel/edit/compound_levels.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/project/autosave.hpp"
#include "app/vexel/project/opening.hpp"
#include "app/vexel/project/projects.hpp"
#include "app/vexel/media/media.hpp"
#include "app/vexel/media/timeline_pictures.hpp"
#include "app/vexel/stage/stage.hpp"
#include "app/vexel/project/save_state.hpp"
#include "app/shell/file_guard.hpp"
#include "core/ops/overlaps.hpp"
#include "media/ffmpeg.hpp"
#include "core/forms/settings_docs.hpp"
#include "core/ids.hpp"
#include "core/ops/queries.hpp"
#include "core/project_caps.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/file_windows.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/home_state.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/window_links.hpp"
#include "app/vexel/vexel.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/project_revision.hpp"
#include "app/vexel/view/interactive.hpp"

namespace app {

namespace project_file_detail {

constexpr std::array<std::string_view, 8> panel_words{"media", "captions", "text",        "words",
                                                      "audio", "stickers", "infographic", "voice"};

gui::Task<void> save_as_window_task(gui::OneShot<platform::PathAnswer> answer, gui::WeakEntity<Vexel> view,
                                    gui::App& app) {
    std::optional<platform::PathAnswer> got = co_await answer;
    if (!got) co_return;
    platform::PathAnswer result = std::move(*got);
    (void)with_vexel(app, view, [&](Vexel& v) {
        if (!result) set_status(v, fmt::format(fmt::runtime(project_file_texts::window_failed), result.error()));
        else if (*result) finish_save_as(v, std::move(**result));
    });
}

gui::Task<void> open_window_task(gui::OneShot<platform::PathsAnswer> answer, gui::WeakEntity<Vexel> view,
                                 gui::App& app) {
    std::optional<platform::PathsAnswer> got = co_await answer;
    if (!got) co_return;
    platform::PathsAnswer result = std::move(*got);
    (void)with_vexel(app, view, [&](Vexel& v) {
        if (!result) set_status(v, fmt::format(fmt::runtime(project_file_texts::window_failed), result.error()));
        else if (*result && !(*result)->empty()) open_path(v, (*result)->front());
    });
}

bool same_file(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    const bool same = std::filesystem::equivalent(a, b, ec);
    return !ec && same;
}

inline constexpr const char* too_large_project =
    "{} wasn't opened: its project is {} MB, and a project can be at most {} MB.";

// Whole megabytes: a file's size rounded up, the most rounded down, so one over it never reads as equal.
std::uint64_t megabytes_up(std::uint64_t bytes) { return (bytes + 999'999) / 1'000'000; }

// The digest of the text an open read, worked out when first asked for. A mapped text that another
// program wrote into since is no longer what was read: its digest is then one no content has, so the
// file counts as changed unless it still lies as it was read.
LaterDigest digest_of_read_later(core::FileText text) {
    auto held = std::make_shared<core::FileText>(std::move(text));
    return std::async(std::launch::deferred,
                      [held]() mutable {
                          ContentDigest digest = content_digest(held->view());
                          if (!held->still_as_taken()) digest.fill(0);
                          held.reset();
                          return digest;
                      })
        .share();
}

std::expected<ReadDocument, std::string> read_document(const ProjectStore& store, const std::filesystem::path& path,
                                                       bool project_file) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    const core::ProjectCaps caps = core::project_caps();
    if (!ec && size > caps.file)
        return std::unexpected(fmt::format(fmt::runtime(project_file_texts::too_large), file_name_text(path),
                                           megabytes_up(size), caps.file / 1'000'000));
    core::ProjectReadNotes notes;
    std::expected<core::Project, std::string> project = std::unexpected(std::string());
    std::optional<std::string> id;
    std::optional<bool> stored_as_read;
    core::FormResult<core::FileText> text = std::unexpected(std::string());
    // The text is first the file's own pages; another program's write into them meanwhile may have torn
    // it, so it is then read again into memory, as a whole version of the file.
    for (const bool map : {true, false}) {
        text = core::read_file_text(path, caps.file, map);
        if (!text) return std::unexpected(std::string());
        const std::string_view bytes = text->view();
        if (core::project_text_fit(bytes, caps) != core::ProjectFit::Fits) {
            if (!text->still_as_taken()) continue;
            return std::unexpected(fmt::format(fmt::runtime(project_file_detail::too_large_project),
                                               file_name_text(path), megabytes_up(core::json_content_bytes(bytes)),
                                               caps.content / 1'000'000));
        }
        notes = {};
        stored_as_read.reset();
        // Whether the store's copy is this very text is looked at while the text is read, when the text
        // gives its id plainly: on a reopen the copy is as large as the file.
        id = project_file ? core::project_id_in_text(bytes) : std::nullopt;
        if (id && is_plain_project_id(*id)) {
            base::parallel_invoke([&] { project = core::project_from_json(bytes, &notes); },
                                  [&] { stored_as_read = project_store_holds_text(store, *id, bytes); });
        } else {
            project = core::project_from_json(bytes, &notes);
        }
        if (project && project_file && (!id || *id != project->id))
            stored_as_read = project_store_holds_text(store, project->id, bytes);
        if (text->still_as_taken()) break;
    }
    if (!project) return std::unexpected(std::string());
    if (project_file) {
        project->extra.set("projectFile", core::JsonValue(path.string()));
    } else if (const auto named = project_file_of(*project); named && !same_file(*named, path)) {
        // A document from elsewhere must not choose which file the next save overwrites.
        project->extra.remove("projectFile");
    }
    ReadDocument read{std::move(*project), OpenedAs::Itself, {}};
    read.otherwise.read = notes;
    read.own_id = read.project.id;
    if (project_file) read.file_read = content_place_as_seen(path, text->view().size());
    // Only a project file keeps the file it names as it was read; another document's was just taken out,
    // which the stored copy, the same text, would give back.
    const bool document_stored = project_file && stored_as_read.value_or(false);
    read.placed = place_in_store(store, read.project, &read.stored_name, document_stored, nullptr, &read.store_read);
    read.otherwise.new_id = read.placed != OpenedAs::Itself;
    if (document_stored && read.placed == OpenedAs::Itself)
        read.store_read = content_place_as_seen(project_store_file(store, read.project.id), text->view().size());
    // One digest of the text serves the file and a store copy holding the same text.
    if (project_file) read.read_digest = digest_of_read_later(std::move(*text));
    return read;
}

void prepare_document(ReadDocument& read) {
    read.prepared = prepare_clips(read.project);
    read.otherwise.unusable = read.prepared.removed;
    read.otherwise.moved = read.prepared.moved;
}

namespace {
// For a catch block around reading a document: the caught text into app.log, and the sentence.
std::string open_crashed_text(const std::filesystem::path& path) {
    const std::string what = base::current_exception_text();
    write_app_log(fmt::format("opening {} hit a problem: {}", path.string(), what));
    return fmt::format("{} couldn't be opened ({}).", file_name_text(path), what);
}

// The store holds what this editor last wrote or read there, unchanged since.
bool store_is_as_saved_here(const Vexel& v) {
    const std::filesystem::path file = project_store_file(store_of(v), project_of(v).id);
    const std::optional<SeenFile> known = save_of(v).known_files->find(file);
    return known && project_store_exists(store_of(v), project_of(v).id) && still_as_known(file, *known);
}
}  // namespace

void finish_open_path(Vexel& v, const std::filesystem::path& path, std::expected<ReadDocument, std::string> read) {
    if (!read) {
        set_status(v, !read.error().empty()
                          ? read.error()
                          : fmt::format(fmt::runtime(project_file_texts::not_a_project), file_name_text(path)));
        return;
    }
    if (read->placed == OpenedAs::Itself && home_of(v).editor_open && project_of(v).id == read->own_id) {
        // The editor has this project open and may have saved it since the store was read: its work
        // not saved yet is saved first and then decides again, so the file never replaces newer edits.
        // What the store holds then is this editor's own project, unless another wrote it since.
        close_all_compounds(v);
        if (project_revision_of(v) != save_of(v).saved_revision || save_of(v).save_failed) save_if_changed(v);
        const bool stored_here =
            !save_of(v).save_failed && project_revision_of(v) == save_of(v).saved_revision && store_is_as_saved_here(v);
        read->placed = place_in_store(store_of(v), read->project, &read->stored_name, false,
                                      stored_here ? &project_of(v) : nullptr, &read->store_read);
        read->otherwise.new_id = read->placed != OpenedAs::Itself;
    }
    const OpenedAs opened = read->placed;
    // The stage's first picture comes before the timeline's pictures and peaks and the preview copies.
    if (stage_of(v).engine) hold_timeline_pictures(v);
    adopt_project(v, std::move(read->project), false, std::move(read->prepared));
    note_files_as_read(v, read->store_read, read->file_read, read->read_digest);
    // Nothing is written now: the file keeps what it holds until the person saves, and a save that
    // writes what the open read otherwise keeps the file as it was first (tell_what_the_open_lacks).
    std::string said;
    if (opened == OpenedAs::FreshId) said = project_file_texts::fresh_id;
    else if (opened == OpenedAs::Copy && read->stored_name.empty())
        said = project_file_texts::opened_as_copy_unreadable;
    else if (opened == OpenedAs::Copy)
        said = fmt::format(fmt::runtime(project_file_texts::opened_as_copy), read->stored_name);
    tell_what_the_open_lacks(v, read->otherwise, said);
}

}  // namespace project_file_detail

void store_view_state(Vexel& v) {
    core::JsonObject view;
    view.set("playhead", core::JsonValue(playhead_of(v)));
    view.set("zoom", core::JsonValue(timeline_of(v).timeline_zoom));
    view.set("scrollX", core::JsonValue(timeline_of(v).timeline_scroll_x));
    view.set("mode", core::JsonValue(panels_of(v).mode == EditorMode::Advanced ? "advanced" : "simple"));
    view.set("panel", core::JsonValue(panels_of(v).panel));
    project_of(v).extra.set("view", core::JsonValue(std::move(view)));
}

void restore_view_state(Vexel& v) {
    const core::JsonValue* view_value = project_of(v).extra.find("view");
    const core::JsonObject* view = view_value ? view_value->if_object() : nullptr;
    if (!view) return;
    const auto index = current_clip_index(v);
    if (const auto* ph = view->find("playhead"); ph && ph->is_number())
        playhead_of(v) = std::clamp(ph->as_double(), 0.0, index ? index->duration() : core::duration(project_of(v)));
    const auto* zoom = view->find("zoom");
    const auto* scroll = view->find("scrollX");
    if (zoom && zoom->is_number() && zoom->as_double() > 0 && scroll && scroll->is_number()) {
        // Held in double before narrowing, so a huge or tiny stored value cannot become inf or 0.
        timeline_of(v).timeline_zoom = static_cast<float>(std::clamp(zoom->as_double(), 1.0, 400.0));
        const double sx = scroll->as_double();
        timeline_of(v).timeline_scroll_x = std::isfinite(sx) ? static_cast<float>(std::clamp(sx, 0.0, 1e9)) : 0.0f;
        timeline_of(v).pending_fit = false;
    }
    if (const auto* mode = view->find("mode"); mode && mode->is_string()) {
        if (mode->as_string() == "simple") panels_of(v).mode = EditorMode::Simple;
        else if (mode->as_string() == "advanced") panels_of(v).mode = EditorMode::Advanced;
    }
    if (const auto* panel = view->find("panel"); panel && panel->is_string()) {
        for (const auto word : project_file_detail::panel_words)
            if (panel->as_string() == word) panels_of(v).panel = std::string(word);
    }
}

void save_project(Vexel& v) {
    // Inside a compound clip the shown project is the inner one; the file belongs to the outermost.
    const auto file = edit_of(v).open_compounds.empty() ? project_file_of(project_of(v))
                                                        : project_file_of(edit_of(v).open_compounds.front().parent);
    if (!file) {
        save_project_as(v);
        return;
    }
    save_project_beside(v, [file = *file](Vexel& x, bool saved) {
        // A changed file asked its question instead.
        if (save_of(x).conflict) return;
        if (saved && save_of(x).store_behind) tell_store_behind(x);
        else if (saved) set_status(x, fmt::format(fmt::runtime(project_file_texts::saved_to), file_name_text(file)));
        else set_status(x, fmt::format(fmt::runtime(project_file_texts::couldnt_save_to), file.string()));
    });
}

void save_project_as(Vexel& v) {
    close_all_compounds(v);
    if (!interactive_of(v) || !services_of(v).file_windows || !services_of(v).app) return;
    std::filesystem::path folder;
    if (const auto file = project_file_of(project_of(v)); file && file->has_parent_path()) {
        folder = file->parent_path();
    } else {
        folder = files_start_folder(v);
    }
    platform::NewPathOptions options;
    options.folder = std::move(folder);
    options.suggested_name = safe_file_name(project_of(v).name) + ".korvane";
    options.prompt = "Save As";
    auto answer = services_of(v).file_windows->ask_new_path(std::move(options));
    services_of(v)
        .app->foreground()
        .spawn(project_file_detail::save_as_window_task(std::move(answer), services_of(v).self, *services_of(v).app))
        .detach();
}

std::filesystem::path files_start_folder(const Vexel& v) {
    const std::optional<std::filesystem::path> docs =
        services_of(v).documents_folder ? services_of(v).documents_folder() : documents_dir();
    std::error_code ec;
    if (docs && !docs->empty() && std::filesystem::is_directory(*docs, ec)) return *docs;
    std::filesystem::path here = std::filesystem::current_path(ec);
    return ec || here.empty() ? temp_dir() : here;
}

void finish_save_as(Vexel& v, std::filesystem::path chosen) {
    if (chosen.extension().string() != ".korvane") chosen.replace_extension("korvane");
    std::optional<core::JsonValue> previous;
    change_project(
        v, [&](core::Project& p) { previous = p.extra.insert("projectFile", core::JsonValue(chosen.string())); });
    // The file window asked before replacing a file there: what is there now may be written over.
    save_of(v).known_files->note(chosen, file_as_seen(chosen));
    save_project_beside(v, [chosen, previous](Vexel& x, bool saved) {
        // The chosen file alone holds the work when the store cannot be written (a full or read-only
        // data folder): that is what "save elsewhere" is for.
        if (saved && save_of(x).store_behind) tell_store_behind(x);
        else if (saved) set_status(x, fmt::format(fmt::runtime(project_file_texts::saved_as), file_name_text(chosen)));
        if (saved || save_of(x).conflict) return;
        change_project(x, [&](core::Project& p) {
            if (previous) p.extra.set("projectFile", *previous);
            else p.extra.remove("projectFile");
        });
        set_status(x, fmt::format(fmt::runtime(project_file_texts::couldnt_save_to), chosen.string()));
    });
}

namespace project_file_detail {

using Read = std::expected<ReadDocument, std::string>;

// What an open does beside the window with a project document: read, placed in the store, prepared.
Read read_and_prepare(const ProjectStore& store, const std::filesystem::path& path) {
    const std::string ext = path.extension().string();
    try {
        Read read = read_document(store, path, ext == ".korvane" || ext == ".quenby");
        if (read) prepare_document(*read);
        return read;
    } catch (...) {
        // Out of memory on a huge document, say: it is not opened, and the person reads why.
        return std::unexpected(open_crashed_text(path));
    }
}

// The one read started before the window, until the open of its file takes it.
struct ReadAhead {
    std::filesystem::path path;
    std::filesystem::path store_dir;
    std::future<Read> read;
    base::Thread thread;
};
std::mutex read_ahead_lock;
std::optional<ReadAhead> read_ahead;

std::optional<ReadAhead> take_read_ahead(const std::filesystem::path& path, const ProjectStore& store) {
    std::lock_guard lock(read_ahead_lock);
    if (!read_ahead || read_ahead->path != path || read_ahead->store_dir != store.dir) return std::nullopt;
    std::optional<ReadAhead> taken = std::move(read_ahead);
    read_ahead.reset();
    return taken;
}

}  // namespace project_file_detail

bool opens_as_project(const std::filesystem::path& path) {
    const std::string ext = path.extension().string();
    return ext == ".korvane" || ext == ".quenby" || ext == ".json";
}

void read_project_ahead(std::span<const std::string> args, const ProjectStore& store) {
    using namespace project_file_detail;
    for (const std::string& arg : args) {
        const std::filesystem::path path(arg);
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        // Only the first file handed over opens first; a medium needs no reading ahead.
        if (!opens_as_project(path)) return;
        auto promise = std::make_shared<std::promise<Read>>();
        std::future<Read> read = promise->get_future();
        auto thread = base::spawn_named("project-read-ahead",
                                        [promise, store, path] { promise->set_value(read_and_prepare(store, path)); });
        // Without the thread the open reads the file itself.
        if (!thread) return;
        std::lock_guard lock(read_ahead_lock);
        project_file_detail::read_ahead = ReadAhead{path, store.dir, std::move(read), std::move(*thread)};
        return;
    }
}

bool reading_project_ahead() {
    std::lock_guard lock(project_file_detail::read_ahead_lock);
    return project_file_detail::read_ahead.has_value();
}

gui::OneShot<bool> open_path(Vexel& v, const std::filesystem::path& path) {
    if (!opens_as_project(path)) {
        start_new_project(v, 2);
        import_files(v, {path});
        auto [done, ended] = gui::one_shot<bool>();
        done.send(true);
        return std::move(ended);
    }
    // The decoder's one-time set-up (the libraries it opens) runs beside the read rather than
    // between the read and the first picture, from the turn after this one: an open started as the
    // window is made leaves the window's first frame to itself (begun with it, the command line's
    // first picture came 2-15% later at 3 busy loops per core).
    if (gui::App* app = services_of(v).app) {
        app->foreground().post([app] {
            auto job = app->background().spawn([] { media::ffmpeg_init_once(); });
            app->foreground().spawn(std::move(job)).detach();
        });
    }
    using project_file_detail::Read;
    auto ahead = std::make_shared<std::optional<project_file_detail::ReadAhead>>(
        project_file_detail::take_read_ahead(path, store_of(v)));
    return open_in_background<Read>(
        v, file_name_text(path), std::nullopt,
        [store = store_of(v), path, ahead](const std::atomic<bool>&) -> Read {
            if (!*ahead) return project_file_detail::read_and_prepare(store, path);
            Read read = (*ahead)->read.get();
            (*ahead)->thread.join();
            ahead->reset();
            return read;
        },
        [path](Vexel& view, Read read) { project_file_detail::finish_open_path(view, path, std::move(read)); });
}

namespace project_file_detail {

// The same project apart from when it was saved, where its view rested and which file it is.
bool same_contents(const core::Project& a, const core::Project& b) {
    if (a.schema_version != b.schema_version || a.id != b.id || a.name != b.name || a.created_at != b.created_at ||
        !(a.settings == b.settings) || a.assets != b.assets || a.tracks != b.tracks || !(a.clips == b.clips) ||
        a.markers != b.markers || a.transcripts != b.transcripts ||
        !(core::JsonValue(a.cover_time) == core::JsonValue(b.cover_time)))
        return false;
    const auto own = [](const core::JsonMember& m) { return m.first != "projectFile" && m.first != "view"; };
    auto x = a.extra.begin(), y = b.extra.begin();
    while (true) {
        while (x != a.extra.end() && !own(*x)) ++x;
        while (y != b.extra.end() && !own(*y)) ++y;
        if (x == a.extra.end() || y == b.extra.end()) return x == a.extra.end() && y == b.extra.end();
        if (!(*x == *y)) return false;
        ++x;
        ++y;
    }
}

bool cache_behind_file(const core::Project& stored, const SeenFile& stored_seen, const core::Project& project) {
    const auto file = project_file_of(project);
    const auto cached = project_file_of(stored);
    if (!file || !cached || !same_file(*file, *cached)) return false;
    // Later on disk and by its own save time: an older version put back by another program is no
    // newer work for having been written last.
    const SeenFile now = file_as_seen(*file);
    return now.exists && stored_seen.exists && now.modified_ns > stored_seen.modified_ns &&
           project.updated_at >= stored.updated_at;
}

}  // namespace project_file_detail

OpenedAs place_in_store(const ProjectStore& store, core::Project& project, std::string* stored_name,
                        bool document_stored, const core::Project* stored, std::optional<SeenFile>* store_read) {
    if (stored_name) stored_name->clear();
    if (store_read) store_read->reset();
    if (!is_plain_project_id(project.id)) {
        project.id = core::new_id();
        return OpenedAs::FreshId;
    }
    // A save writes the same text to the file and the store, so a reopen usually finds its own text
    // there: a second parse of a large project would cost another open.
    if (document_stored) return OpenedAs::Itself;
    std::optional<core::Project> loaded;
    std::optional<SeenFile> seen;
    if (!stored) {
        seen.emplace();
        auto load = project_store_load(store, project.id, nullptr, &*seen);
        if (!load) {
            // A stored file that cannot be read is still never replaced by another document.
            if (load.error().kind == StoreErrorKind::NotFound) return OpenedAs::Itself;
            project.id = core::new_id();
            return OpenedAs::Copy;
        }
        loaded = std::move(*load);
        stored = &*loaded;
    }
    // Dates say nothing about whose work is newer: only the same contents open the stored project.
    if (project_file_detail::same_contents(*stored, project)) {
        const core::JsonValue* file = project.extra.find("projectFile");
        std::optional<core::JsonValue> keep_file = file ? std::optional<core::JsonValue>(*file) : std::nullopt;
        project = loaded ? std::move(*loaded) : *stored;
        if (keep_file) project.extra.set("projectFile", std::move(*keep_file));
        // This editor's own project (`stored`) is already known as it last saved it.
        if (store_read && seen) *store_read = std::move(seen);
        return OpenedAs::Itself;
    }
    // A store copy of this very file is the editor's cache of it, written with it at every save: one
    // the file was saved after (a save that reached the file but not the projects folder) holds
    // nothing the file lacks, so the file opens as itself. A copy saved later holds work the file
    // does not, and stays apart.
    if (seen && project_file_detail::cache_behind_file(*stored, *seen, project)) {
        if (store_read) *store_read = std::move(seen);
        return OpenedAs::Itself;
    }
    if (stored_name) *stored_name = stored->name.empty() ? std::string("Untitled") : stored->name;
    project.id = core::new_id();
    return OpenedAs::Copy;
}

void show_projects_folder(Vexel& v) {
    std::error_code ec;
    std::filesystem::create_directories(store_of(v).dir, ec);
    if (!services_of(v).file_windows) return;
    const auto file = project_file_of(project_of(v));
    if (auto failed = services_of(v).file_windows->reveal(file ? *file : store_of(v).dir))
        set_status(v, "Couldn't show the folder: " + *failed + ".");
}

void open_project_window(Vexel& v) {
    if (!services_of(v).file_windows || !services_of(v).app) return;
    platform::OpenPathsOptions options;
    options.files = true;
    options.directories = false;
    options.multiple = false;
    options.prompt = "Open";
    auto answer = services_of(v).file_windows->ask_paths(std::move(options));
    services_of(v)
        .app->foreground()
        .spawn(project_file_detail::open_window_task(std::move(answer), services_of(v).self, *services_of(v).app))
        .detach();
}

void save_project_action(Vexel& v) {
    if (home_of(v).editor_open) save_project(v);
}

gui::Task<void> open_files_task(base::Receiver<std::filesystem::path> queue, gui::WeakEntity<Vexel> view, gui::App& app,
                                std::optional<gui::OneShot<bool>> first) {
    if (first) {
        // Only its end matters here: the next path waits for it, whether it opened or not.
        (void)co_await *first;
        (void)view.update(app, [](Vexel& v, gui::Context<Vexel>&) {
            if (opening_of(v).handed_over > 0) --opening_of(v).handed_over;
        });
    }
    for (;;) {
        auto receiving = gui::receive(queue);
        std::optional<std::filesystem::path> next = co_await receiving;
        if (!next) co_return;
        const std::filesystem::path path = std::move(*next);
        // One after another: each open ends (put in or dropped) before the next starts.
        gui::OneShot<bool> opened;
        if (!with_vexel(app, view, [&](Vexel& v) { opened = open_path(v, path); })) co_return;
        std::optional<bool> ended = co_await opened;
        (void)ended;
        // The count is not shown: its fall asks for no frame.
        (void)view.update(app, [](Vexel& v, gui::Context<Vexel>&) {
            if (opening_of(v).handed_over > 0) --opening_of(v).handed_over;
        });
    }
}

void start_launch_opens(Vexel& v, gui::Context<Vexel>& cx, gui::App& app, base::Receiver<std::filesystem::path> queue,
                        std::size_t handed_over) {
    opening_of(v).handed_over = handed_over;
    // The first path starts opening now, as the window is made, rather than a turn later: the
    // window's first frame then says what it opens, and no frame of Home alone is drawn before it.
    std::optional<gui::OneShot<bool>> first;
    if (handed_over > 0)
        if (auto path = queue.try_recv()) {
            first = open_path(v, *path);
            // Heard by what follows the view (the raise of the program while the person waits). The
            // window does not show the view until it is made, so this draws no frame of its own.
            cx.notify();
        }
    links_of(v).tasks.push_back(
        app.foreground().spawn(open_files_task(std::move(queue), cx.weak_entity(), app, std::move(first))));
}

}  // namespace app
