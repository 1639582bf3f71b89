#include "base/exception_text.hpp"
#include "app/shell/app_log.hpp"
#include "app/vexel/project/project_file.hpp"

#include <fmt/format.h>

#include "app/shell/data_dir.hpp"
#include "app/shell/project_files.hpp"
#include "app/shell/store.hpp"
#include "app/vexel/edit/change_project.hpp"
#include "app/vexel/edit/compound_levels.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/project/autosave.hpp"
#include "app/vexel/project/opening.hpp"
#include "app/vexel/project/projects.hpp"
#include "app/vexel/media/media.hpp"
#include "app/vexel/media/timeline_pictures.hpp"
#include "app/vexel/stage/stage.hpp"
#include "app/vexel/timeline/timeline_state.hpp"
#include "core/ops/overlaps.hpp"
#include "core/forms/settings_docs.hpp"
#include "core/ids.hpp"
#include "core/ops/queries.hpp"
#include "core/project_caps.hpp"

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

std::expected<ReadDocument, std::string> read_document(const ProjectStore& store, const std::filesystem::path& path,
                                                       bool project_file) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    const core::ProjectCaps caps = core::project_caps();
    if (!ec && size > caps.file)
        return std::unexpected(fmt::format(fmt::runtime(project_file_texts::too_large), file_name_text(path),
                                           megabytes_up(size), caps.file / 1'000'000));
    auto text = core::read_file_bytes(path, caps.file);
    if (!text) return std::unexpected(std::string());
    if (core::project_text_fit(*text, caps) != core::ProjectFit::Fits)
        return std::unexpected(fmt::format(fmt::runtime(project_file_detail::too_large_project), file_name_text(path),
                                           megabytes_up(core::json_content_bytes(*text)), caps.content / 1'000'000));
    core::ProjectReadNotes notes;
    auto project = core::project_from_json(*text, &notes);
    if (!project) return std::unexpected(std::string());
    if (project_file) {
        project->extra.set("projectFile", core::JsonValue(path.string()));
    } else if (const auto named = project_file_of(*project); named && !same_file(*named, path)) {
        // A document from elsewhere must not choose which file the next save overwrites.
        project->extra.remove("projectFile");
    }
    ReadDocument read{std::move(*project), OpenedAs::Itself, {}};
    read.left_out.repeated = notes.repeated_clips;
    read.own_id = read.project.id;
    // One digest of the text serves the file and a store copy holding the same text.
    const std::optional<ContentDigest> digest =
        project_file ? std::optional(content_digest(*text)) : std::optional<ContentDigest>();
    if (project_file) read.file_read = content_as_seen(path, *text, digest);
    // Only a project file keeps the file it names as it was read; another document's was just taken out,
    // which the stored copy, the same text, would give back.
    read.placed = place_in_store(store, read.project, &read.stored_name, project_file ? std::string_view(*text) : "",
                                 &read.store_read, digest);
    return read;
}

void prepare_document(ReadDocument& read, const std::atomic<bool>& dropped) {
    // The pass removes the clips whose times can't be used, and only those: what it took is what the
    // open left out, counted without a walk of its own.
    read.prepared = prepare_clips(read.project);
    read.left_out.unusable = read.prepared.removed;
    // A document opened as itself is written back as the open's first save, once it is in the editor
    // and under its lock: a Cancel leaves the store and the file as they were. A copy or a new id is
    // saved by the window at once, as it then also names the file anew.
    read.first_save_due = read.placed == OpenedAs::Itself && !dropped.load() && !read.left_out.any();
}

namespace {
// For a catch block around reading a document: the caught text into app.log, and the sentence.
std::string open_crashed_text(const std::filesystem::path& path) {
    const std::string what = base::current_exception_text();
    write_app_log(fmt::format("opening {} hit a problem: {}", path.string(), what));
    return fmt::format("{} couldn't be opened ({}).", file_name_text(path), what);
}
}  // namespace

void finish_open_path(Vexel& v, const std::filesystem::path& path, std::expected<ReadDocument, std::string> read) {
    if (!read) {
        set_status(v, !read.error().empty()
                          ? read.error()
                          : fmt::format(fmt::runtime(project_file_texts::not_a_project), file_name_text(path)));
        return;
    }
    if (read->placed == OpenedAs::Itself && v.home.editor_open && v.project.id == read->own_id) {
        // The editor has this project open and may have saved it since the store was read: its work
        // is saved first and then decides again, so the file never replaces newer edits.
        close_all_compounds(v);
        save_if_changed(v);
        read->placed = place_in_store(v.store, read->project, &read->stored_name, {}, &read->store_read);
        read->first_save_due = false;
    }
    // Unprepared, the document's clips are resolved as it is adopted: what that will remove is counted first.
    if (!read->prepared.index) read->left_out.unusable = core::unusable_clip_count(read->project);
    const OpenedAs opened = read->placed;
    const bool first_save_due = read->first_save_due;
    adopt_project(v, std::move(read->project), false, std::move(read->prepared));
    note_files_as_read(v, read->store_read, read->file_read);
    // The stage's first picture comes before the timeline's pictures and peaks.
    if (v.stage->engine) hold_timeline_pictures(v);
    if (read->left_out.any()) {
        // The file keeps what the open left out until the person saves: nothing is written now, and
        // the save that writes keeps the file as it was first (tell_what_the_open_lacks).
    } else if (first_save_due && v.services.app && !v.save.opened_unlocked &&
               !(v.project.assets.empty() && v.project.clips.empty())) {
        // Written as the autosave writes, beside the window from a copy of the project, after its delay:
        // the first picture comes first. Until then the project counts as unsaved, so a Save, a quit or
        // another open writes it at once instead.
        v.save.saved_revision = first_save_pending;
        schedule_autosave(v);
    } else {
        (void)save_project_now(v);
    }
    if (opened == OpenedAs::FreshId) set_status(v, project_file_texts::fresh_id);
    else if (opened == OpenedAs::Copy && read->stored_name.empty())
        set_status(v, project_file_texts::opened_as_copy_unreadable);
    else if (opened == OpenedAs::Copy)
        set_status(v, fmt::format(fmt::runtime(project_file_texts::opened_as_copy), read->stored_name));
    tell_what_the_open_lacks(v, read->left_out);
}

}  // namespace project_file_detail

void store_view_state(Vexel& v) {
    core::JsonObject view;
    view.set("playhead", core::JsonValue(v.playback.playhead));
    view.set("zoom", core::JsonValue(v.timeline->timeline_zoom));
    view.set("scrollX", core::JsonValue(v.timeline->timeline_scroll_x));
    view.set("mode", core::JsonValue(v.panels.mode == EditorMode::Advanced ? "advanced" : "simple"));
    view.set("panel", core::JsonValue(v.panels.panel));
    v.project.extra.set("view", core::JsonValue(std::move(view)));
}

void restore_view_state(Vexel& v) {
    const core::JsonValue* view_value = v.project.extra.find("view");
    const core::JsonObject* view = view_value ? view_value->if_object() : nullptr;
    if (!view) return;
    const auto index = current_clip_index(v);
    if (const auto* ph = view->find("playhead"); ph && ph->is_number())
        v.playback.playhead = std::clamp(ph->as_double(), 0.0, index ? index->duration() : core::duration(v.project));
    const auto* zoom = view->find("zoom");
    const auto* scroll = view->find("scrollX");
    if (zoom && zoom->is_number() && zoom->as_double() > 0 && scroll && scroll->is_number()) {
        // Held in double before narrowing, so a huge or tiny stored value cannot become inf or 0.
        v.timeline->timeline_zoom = static_cast<float>(std::clamp(zoom->as_double(), 1.0, 400.0));
        const double sx = scroll->as_double();
        v.timeline->timeline_scroll_x = std::isfinite(sx) ? static_cast<float>(std::clamp(sx, 0.0, 1e9)) : 0.0f;
        v.timeline->pending_fit = false;
    }
    if (const auto* mode = view->find("mode"); mode && mode->is_string()) {
        if (mode->as_string() == "simple") v.panels.mode = EditorMode::Simple;
        else if (mode->as_string() == "advanced") v.panels.mode = EditorMode::Advanced;
    }
    if (const auto* panel = view->find("panel"); panel && panel->is_string()) {
        for (const auto word : project_file_detail::panel_words)
            if (panel->as_string() == word) v.panels.panel = std::string(word);
    }
}

void save_project(Vexel& v) {
    // Inside a compound clip the shown project is the inner one; the file belongs to the outermost.
    const auto file = v.edit->open_compounds.empty() ? project_file_of(v.project)
                                                     : project_file_of(v.edit->open_compounds.front().parent);
    if (!file) {
        save_project_as(v);
        return;
    }
    save_project_beside(v, [file = *file](Vexel& x, bool saved) {
        // A changed file asked its question instead.
        if (x.save.conflict) return;
        if (saved && x.save.store_behind) tell_store_behind(x);
        else if (saved) set_status(x, fmt::format(fmt::runtime(project_file_texts::saved_to), file_name_text(file)));
        else set_status(x, fmt::format(fmt::runtime(project_file_texts::couldnt_save_to), file.string()));
    });
}

void save_project_as(Vexel& v) {
    close_all_compounds(v);
    if (!v.interactive || !v.services.file_windows || !v.services.app) return;
    std::filesystem::path folder;
    if (const auto file = project_file_of(v.project); file && file->has_parent_path()) {
        folder = file->parent_path();
    } else {
        folder = files_start_folder(v);
    }
    platform::NewPathOptions options;
    options.folder = std::move(folder);
    options.suggested_name = safe_file_name(v.project.name) + ".korvane";
    options.prompt = "Save As";
    auto answer = v.services.file_windows->ask_new_path(std::move(options));
    v.services.app->foreground()
        .spawn(project_file_detail::save_as_window_task(std::move(answer), v.services.self, *v.services.app))
        .detach();
}

std::filesystem::path files_start_folder(const Vexel& v) {
    const std::optional<std::filesystem::path> docs =
        v.services.documents_folder ? v.services.documents_folder() : documents_dir();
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
    v.save.known_files->note(chosen, file_as_seen(chosen));
    save_project_beside(v, [chosen, previous](Vexel& x, bool saved) {
        // The chosen file alone holds the work when the store cannot be written (a full or read-only
        // data folder): that is what "save elsewhere" is for.
        if (saved && x.save.store_behind) tell_store_behind(x);
        else if (saved) set_status(x, fmt::format(fmt::runtime(project_file_texts::saved_as), file_name_text(chosen)));
        if (saved || x.save.conflict) return;
        change_project(x, [&](core::Project& p) {
            if (previous) p.extra.set("projectFile", *previous);
            else p.extra.remove("projectFile");
        });
        set_status(x, fmt::format(fmt::runtime(project_file_texts::couldnt_save_to), chosen.string()));
    });
}

gui::OneShot<bool> open_path(Vexel& v, const std::filesystem::path& path, bool in_background) {
    const std::string ext = path.extension().string();
    const bool project_file = ext == ".korvane" || ext == ".quenby";
    if (!project_file && ext != ".json") {
        start_new_project(v, 2);
        import_files(v, {path});
        auto [done, ended] = gui::one_shot<bool>();
        done.send(true);
        return std::move(ended);
    }
    using Read = std::expected<project_file_detail::ReadDocument, std::string>;
    if (!in_background) {
        cancel_opening(v);
        Read read = std::unexpected(std::string());
        try {
            read = project_file_detail::read_document(v.store, path, project_file);
        } catch (...) {
            read = std::unexpected(project_file_detail::open_crashed_text(path));
        }
        project_file_detail::finish_open_path(v, path, std::move(read));
        auto [done, ended] = gui::one_shot<bool>();
        done.send(true);
        return std::move(ended);
    }
    return open_in_background<Read>(
        v, file_name_text(path), std::nullopt,
        [store = v.store, path, project_file](const std::atomic<bool>& dropped) -> Read {
            try {
                Read read = project_file_detail::read_document(store, path, project_file);
                if (read) project_file_detail::prepare_document(*read, dropped);
                return read;
            } catch (...) {
                // Out of memory on a huge document, say: it is not opened, and the person reads why.
                return std::unexpected(project_file_detail::open_crashed_text(path));
            }
        },
        [path](Vexel& view, Read read) { project_file_detail::finish_open_path(view, path, std::move(read)); });
}

namespace project_file_detail {

// The document as it is apart from when it was saved, where its view rested and which file it is.
std::string contents_text(core::Project p) {
    p.updated_at.clear();
    p.extra.remove("projectFile");
    p.extra.remove("view");
    return core::project_to_json(p);
}

}  // namespace project_file_detail

OpenedAs place_in_store(const ProjectStore& store, core::Project& project, std::string* stored_name,
                        std::string_view document, std::optional<SeenFile>* store_read,
                        const std::optional<ContentDigest>& digest) {
    if (stored_name) stored_name->clear();
    if (store_read) store_read->reset();
    if (!is_plain_project_id(project.id)) {
        project.id = core::new_id();
        return OpenedAs::FreshId;
    }
    // A save writes the same text to the file and the store, so a reopen usually finds its own text
    // there: a second parse and two serialised copies of a large project would cost twice the open.
    if (!document.empty() && project_store_holds_text(store, project.id, document)) {
        if (store_read) *store_read = content_as_seen(project_store_file(store, project.id), document, digest);
        return OpenedAs::Itself;
    }
    SeenFile seen;
    auto stored = project_store_load(store, project.id, nullptr, &seen);
    if (!stored) {
        // A stored file that cannot be read is still never replaced by another document.
        if (stored.error().kind == StoreErrorKind::NotFound) return OpenedAs::Itself;
        project.id = core::new_id();
        return OpenedAs::Copy;
    }
    // Dates say nothing about whose work is newer: only the same contents open the stored project.
    if (project_file_detail::contents_text(*stored) == project_file_detail::contents_text(project)) {
        const core::JsonValue* file = project.extra.find("projectFile");
        std::optional<core::JsonValue> keep_file = file ? std::optional<core::JsonValue>(*file) : std::nullopt;
        project = std::move(*stored);
        if (keep_file) project.extra.set("projectFile", std::move(*keep_file));
        if (store_read) *store_read = std::move(seen);
        return OpenedAs::Itself;
    }
    if (stored_name) *stored_name = stored->name.empty() ? std::string("Untitled") : stored->name;
    project.id = core::new_id();
    return OpenedAs::Copy;
}

void show_projects_folder(Vexel& v) {
    std::error_code ec;
    std::filesystem::create_directories(v.store.dir, ec);
    if (!v.services.file_windows) return;
    const auto file = project_file_of(v.project);
    if (auto failed = v.services.file_windows->reveal(file ? *file : v.store.dir))
        set_status(v, "Couldn't show the folder: " + *failed + ".");
}

void open_project_window(Vexel& v) {
    if (!v.services.file_windows || !v.services.app) return;
    platform::OpenPathsOptions options;
    options.files = true;
    options.directories = false;
    options.multiple = false;
    options.prompt = "Open";
    auto answer = v.services.file_windows->ask_paths(std::move(options));
    v.services.app->foreground()
        .spawn(project_file_detail::open_window_task(std::move(answer), v.services.self, *v.services.app))
        .detach();
}

void save_project_action(Vexel& v) {
    if (v.home.editor_open) save_project(v);
}

gui::Task<void> open_files_task(base::Receiver<std::filesystem::path> queue, gui::WeakEntity<Vexel> view,
                                gui::App& app) {
    for (;;) {
        auto receiving = gui::receive(queue);
        std::optional<std::filesystem::path> next = co_await receiving;
        if (!next) co_return;
        const std::filesystem::path path = std::move(*next);
        // One after another: each open ends (put in or dropped) before the next starts.
        gui::OneShot<bool> opened;
        // Handed over by the launch: open before the window first shows, as the launcher expects.
        if (!with_vexel(app, view, [&](Vexel& v) { opened = open_path(v, path, false); })) co_return;
        std::optional<bool> ended = co_await opened;
        (void)ended;
    }
}

}  // namespace app
