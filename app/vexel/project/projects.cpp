#include "base/exception_text.hpp"
#include "app/vexel/project/projects.hpp"

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <condition_variable>
#include <map>
#include <mutex>

#include <fmt/format.h>

#include "app/shell/app_log.hpp"
#include "app/shell/demo.hpp"
#include "app/shell/project_files.hpp"
#include "app/shell/store.hpp"
#include "app/vexel/edit/change_project.hpp"
#include "app/vexel/edit/compound_levels.hpp"
#include "app/vexel/edit/edit_commands.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/project/changed_files.hpp"
#include "app/vexel/project/opening.hpp"
#include "app/vexel/project/project_file.hpp"
#include "app/vexel/project/renames.hpp"
#include "app/vexel/media/media.hpp"
#include "app/vexel/media/timeline_pictures.hpp"
#include "app/vexel/lowered_job.hpp"
#include "app/vexel/project/project_state.hpp"
#include "app/vexel/stage/preview_copies.hpp"
#include "app/vexel/stage/stage.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "app/vexel/project/save_state.hpp"
#include "app/shell/file_guard.hpp"
#include "base/unicode.hpp"
#include "core/ids.hpp"
#include "core/media_files.hpp"
#include "core/ops/overlaps.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/file_windows.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/home_state.hpp"
#include "app/vexel/view/playback_state.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/vexel.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/project_revision.hpp"
#include "app/vexel/view/interactive.hpp"
#include "app/vexel/view/service_calls.hpp"

namespace app {

namespace projects_detail {

struct HomeLists {
    std::vector<core::ProjectSummary> projects;
    std::vector<core::ProjectSummary> deleted;
};

HomeLists list_store(const ProjectStore& store) {
    return HomeLists{project_store_list(store), project_store_list(recently_deleted(store))};
}

gui::Task<void> reload_task(gui::WeakEntity<Vexel> view, gui::App& app, ProjectStore store, std::uint64_t generation,
                            bool lowered) {
    HomeLists lists;
    if (lowered) {
        auto job = run_lowered(app, "home-lists", [store = std::move(store)] { return list_store(store); });
        std::optional<HomeLists> got = co_await job;
        if (got) lists = std::move(*got);
    } else {
        auto job = app.background().spawn([store = std::move(store)] { return list_store(store); });
        lists = co_await job;
    }
    (void)view.update(app, [&](Vexel& v, gui::Context<Vexel>& cx) {
        // An older reload that ends after a newer one must not bring back its older lists.
        if (home_of(v).list_generation != generation) return;
        home_of(v).home_projects = std::move(lists.projects);
        home_of(v).deleted_projects = std::move(lists.deleted);
        request_home_pictures(v);
        cx.notify();
    });
}

bool is_empty_project(const core::Project& p) { return p.assets.empty() && p.clips.empty(); }

void stop_playback(Vexel& v) {
    playback_of(v).playback_rate = 1.0;
    playback_of(v).playing = false;
}

bool preview_shown(const Vexel& v) { return home_of(v).preview_shown && home_of(v).preview_shown(v); }

gui::Task<void> add_files_task(gui::OneShot<platform::PathsAnswer> answer, gui::WeakEntity<Vexel> view, gui::App& app) {
    std::optional<platform::PathsAnswer> got = co_await answer;
    if (!got) co_return;
    platform::PathsAnswer result = std::move(*got);
    (void)with_vexel(app, view, [&](Vexel& v) {
        if (!result) set_status(v, fmt::format(fmt::runtime(project_file_texts::window_failed), result.error()));
        else if (*result) import_files(v, **result);
    });
}

// A stored project read off the UI thread, with its clip index.
struct OpenedProject {
    core::Project project;
    PreparedClips prepared;
    OpenedOtherwise otherwise;
    SeenFile read;  // the store's file as it was read
};

}  // namespace projects_detail

std::string missing_media_text(std::size_t count) {
    return fmt::format(
        "{} {} this project uses can't be found (moved, renamed or deleted). In the Media list, right-click the "
        "ones marked Missing and choose \"Find this missing file\".",
        count, count == 1 ? "file" : "files");
}

namespace projects_detail {

// How the sentences name a record: one and many, or the one there is.
struct RecordWords {
    const char* one;
    const char* many;  // empty: there is only the one
};
constexpr std::array<RecordWords, core::document_record_kinds> record_words{{
    {"This project", ""},
    {"This project's settings", ""},
    {"media file", "media files"},
    {"track", "tracks"},
    {"clip", "clips"},
    {"marker", "markers"},
    {"transcript", "transcripts"},
}};

// One sentence for `count` records of `record`: `one` for a single one ("{}" its noun), `many` for
// more ("{0}" the count, "{1}" the noun), `alone` for a record there is only one of.
std::string record_sentence(core::DocumentRecord record, std::size_t count, const char* one, const char* many,
                            const char* alone) {
    const RecordWords& words = record_words[static_cast<std::size_t>(record)];
    if (*words.many == '\0') return fmt::format(fmt::runtime(alone), words.one);
    if (count == 1) return fmt::format(fmt::runtime(one), words.one);
    return fmt::format(fmt::runtime(many), count, words.many);
}

}  // namespace projects_detail

std::string opened_otherwise_text(const OpenedOtherwise& otherwise) {
    using core::DocumentRecord;
    using core::ReadChange;
    using projects_detail::record_sentence;
    if (!otherwise.any()) return {};
    std::string text;
    const auto add = [&](std::string sentence) {
        if (!text.empty()) text += ' ';
        text += sentence;
    };
    const auto count_of = [&](std::size_t count, const char* one, const char* many) {
        if (count > 0) add(count == 1 ? std::string(one) : fmt::format(fmt::runtime(many), count));
    };
    const auto& read = otherwise.read;
    count_of(otherwise.unusable, "1 clip of this project was left out: its length was zero or less.",
             "{} clips of this project were left out: their lengths were zero or less.");
    count_of(read.count(ReadChange::repeated, DocumentRecord::clip),
             "1 clip of this project was left out: it had the same id as another clip.",
             "{} clips of this project were left out: each had the same id as another clip.");
    count_of(read.count(ReadChange::repeated, DocumentRecord::asset),
             "1 media file of this project was left out: it had the same id as another, and its clips now play "
             "the other.",
             "{} media files of this project were left out: each had the same id as another, and their clips now "
             "play the other.");
    count_of(read.count(ReadChange::repeated, DocumentRecord::transcript),
             "1 transcript of this project was left out: another was given for the same media file.",
             "{} transcripts of this project were left out: each had another given for the same media file.");
    count_of(otherwise.moved,
             "1 clip of this project was moved, so that no clip lies over another or before the start and the main "
             "track has no gaps.",
             "{} clips of this project were moved, so that no clip lies over another or before the start and the "
             "main track has no gaps.");
    bool something_left_out = otherwise.unusable > 0;
    for (std::size_t r = 0; r < core::document_record_kinds; ++r) {
        const auto record = static_cast<DocumentRecord>(r);
        something_left_out = something_left_out || read.count(ReadChange::repeated, record) > 0;
        if (const std::size_t n = read.count(ReadChange::merged, record))
            add(record_sentence(record, n, "1 {} of this project gave a value twice; the later one was kept.",
                                "{} {} of this project each gave a value twice; the later ones were kept.",
                                "{} gave a value twice; the later one was kept."));
    }
    for (std::size_t r = 0; r < core::document_record_kinds; ++r) {
        const auto record = static_cast<DocumentRecord>(r);
        if (const std::size_t n = read.count(ReadChange::other_form, record))
            add(record_sentence(record, n,
                                "1 {} of this project was written in an older form; saving writes it in this "
                                "version's form.",
                                "{} {} of this project were written in an older form; saving writes them in this "
                                "version's form.",
                                "{} had a value in an older form; saving writes it in this version's form."));
    }
    for (std::size_t r = 0; r < core::document_record_kinds; ++r) {
        const auto record = static_cast<DocumentRecord>(r);
        if (const std::size_t n = read.count(ReadChange::not_kept, record)) {
            something_left_out = true;
            add(record_sentence(record, n,
                                "1 {} of this project held a value this version doesn't keep; it was left out.",
                                "{} {} of this project held values this version doesn't keep; they were left out.",
                                "{} held a value this version doesn't keep; it was left out."));
        }
    }
    if (something_left_out) add("Everything else opened.");
    add("The file isn't changed until you save, and the save keeps a copy of it as it was.");
    return text;
}

void tell_what_the_open_lacks(Vexel& v, const OpenedOtherwise& otherwise, std::string_view first) {
    if (otherwise.any()) {
        save_of(v).keep_originals = std::make_shared<KeepOriginals>();
        save_of(v).keep_originals->otherwise = otherwise;
    }
    std::string text(first);
    const auto add = [&](std::string sentence) {
        if (sentence.empty()) return;
        if (!text.empty()) text += ' ';
        text += sentence;
    };
    add(opened_otherwise_text(otherwise));
    if (const std::size_t missing = count_missing_media(v); missing > 0) add(missing_media_text(missing));
    if (!text.empty()) set_status(v, text);
}

StoreResult<void> write_keeping_originals(KeepOriginals* keep, const ProjectStore& store, const core::Project& project,
                                          const std::function<StoreResult<void>()>& write) {
    if (!keep) return write();
    std::lock_guard lock(keep->m);
    if (!keep->done) {
        auto kept = keep_files_as_they_were(store, project);
        if (!kept) {
            write_app_log(fmt::format("a save was not written: {}", kept.error().message));
            return std::unexpected(std::move(kept.error()));
        }
        keep->kept = std::move(*kept);
        keep->done = true;
    }
    return write();
}

void tell_kept_originals(Vexel& v) {
    const std::shared_ptr<KeepOriginals> keep = save_of(v).keep_originals;
    if (!keep) return;
    std::vector<std::filesystem::path> kept;
    {
        std::lock_guard lock(keep->m);
        if (!keep->done) return;
        kept = keep->kept;
    }
    save_of(v).keep_originals.reset();
    // What the open left out of the clips alone is named; anything else it read otherwise was told then.
    const OpenedOtherwise& otherwise = keep->otherwise;
    const std::size_t clips_left_out =
        otherwise.unusable + otherwise.read.count(core::ReadChange::repeated, core::DocumentRecord::clip);
    OpenedOtherwise others = otherwise;
    others.unusable = 0;
    others.read.at(core::ReadChange::repeated, core::DocumentRecord::clip) = 0;
    std::string text;
    if (clips_left_out == 0) text = "Saved with what the open changed.";
    else if (clips_left_out == 1) text = "Saved without the clip the open left out";
    else text = fmt::format("Saved without the {} clips the open left out", clips_left_out);
    if (clips_left_out > 0) text += others.any() ? ", and with what else it changed." : ".";
    if (kept.empty()) {
        set_status(v, text);
        return;
    }
    const std::filesystem::path& first = kept.front();
    if (first.parent_path() == store_of(v).dir)
        text += fmt::format(" The project as it was is kept in the projects folder as “{}”.", file_name_text(first));
    else text += fmt::format(" The file as it was is kept as “{}”.", file_name_text(first));
    set_status(v, text);
}

const core::Project& saved_project(const Vexel& v) {
    return edit_of(v).open_compounds.empty() ? project_of(v) : edit_of(v).open_compounds.front().parent;
}

std::vector<std::filesystem::path> files_changed_elsewhere(const Vexel& v) {
    return changed_files(*save_of(v).known_files, files_of_save(store_of(v), saved_project(v)));
}

void tell_store_behind(Vexel& v) {
    const auto file = project_file_of(saved_project(v));
    if (file) set_status(v, fmt::format(fmt::runtime(project_file_texts::saved_only_to), file_name_text(*file)));
}

void note_files_as_read(Vexel& v, const std::optional<SeenFile>& store_copy, const std::optional<SeenFile>& file,
                        const LaterDigest& later) {
    const core::Project& root = saved_project(v);
    if (store_copy && is_plain_project_id(root.id))
        save_of(v).known_files->note(project_store_file(store_of(v), root.id), *store_copy, later);
    const auto project_file = project_file_of(root);
    if (!project_file) return;
    if (file) save_of(v).known_files->note(*project_file, *file, later);
    // Opened from the store: every save wrote the same text to both, so the project file is known by
    // what the store copy held.
    else if (store_copy && store_copy->digest)
        save_of(v).known_files->note(*project_file, SeenFile{true, 0, 0, store_copy->size, 0, 0, store_copy->digest});
}

void settle_read_digests(Vexel& v) {
    if (!services_of(v).app) return;
    // The first save waits for them, not the window: below its work, which comes first.
    auto job = run_lowered(*services_of(v).app, "read-digests", [known = save_of(v).known_files] {
        known->settle();
        return true;
    });
    services_of(v).app->foreground().spawn(std::move(job)).detach();
}

bool hold_project_lock(Vexel& v) {
    if (auto held = std::static_pointer_cast<ProjectLock>(save_of(v).project_lock);
        held && held->id() == project_of(v).id)
        return true;
    save_of(v).project_lock.reset();
    auto taken = ProjectLock::take(store_of(v), project_of(v).id);
    if (taken) {
        save_of(v).project_lock = std::move(*taken);
        return true;
    }
    // A lock that cannot be made (a read-only folder) is no other editor: the save says what failed.
    return taken.error() != EWOULDBLOCK;
}

void refuse_save_while_open_elsewhere(Vexel& v) {
    if (!save_of(v).save_failed) set_status(v, project_texts::open_elsewhere);
    save_of(v).save_failed = true;
}

PreparedClips prepare_clips(core::Project& project) {
    PreparedClips out;
    // The index the timeline is drawn with comes first: the overlap pass reads through it, so a project
    // with nothing to change is not walked and sorted a second time. Nothing holds into the clips yet.
    project.clips.end_edits();
    out.index = std::make_shared<const core::ClipIndex>(project);
    const core::ClipMap before = project.clips;
    // A pass that changed something leaves no settled project: the first edit's pass then looks at all.
    if (core::resolve_overlaps(project, out.settled, out.index.get()) > 0) {
        (void)core::ClipMap::each_difference(before, project.clips, [&](const auto*, const auto* live) {
            ++(live ? out.moved : out.removed);
            return true;
        });
        out.index = std::make_shared<const core::ClipIndex>(project);
    }
    return out;
}

void adopt_project(Vexel& v, core::Project project, bool as_preview, PreparedClips prepared) {
    // An open still reading in the background must not replace this project when it ends.
    cancel_opening(v);
    commit_pending_drags(v);
    if (projects_detail::preview_shown(v)) {
        // The previewed edits are never written; the person's own editor is not brought back.
        if (home_of(v).drop_preview) home_of(v).drop_preview(v);
        save_of(v).saved_revision = project_revision_of(v);
    }
    // The old project is saved at its root, with what was done inside its compounds.
    close_all_compounds(v);
    save_if_changed(v);
    save_of(v).keep_originals.reset();
    projects_detail::stop_playback(v);
    // What the rooms above do for the old project ends with it (a moments search; the assistant's
    // chat, since the revision starts again at 0 and a plan of the old project must not act on this one).
    for (const auto& step : home_of(v).on_project_replaced) step(v);
    project_of(v) = std::move(project);
    // What the overlap pass kept of the old project goes with it: it holds the old clips.
    edit_of(v).settled_overlaps = std::move(prepared.settled);
    if (!prepared.index) {
        edit_of(v).settled_overlaps.reset();
        (void)core::resolve_overlaps(project_of(v), edit_of(v).settled_overlaps);
    }
    // Nothing holds into the new project yet: its clips are cut into the chunks copies share.
    core::end_edits(project_of(v));
    // The old project's preview copies stop; this one's videos are asked for.
    stop_preview_copies(v);
    // An open holding its project's pictures asks for them with the first picture.
    if (!timeline_of(v).pictures_held_since) request_project_preview_copies(v);
    timeline_of(v).pending_fit = true;
    timeline_of(v).timeline_scroll_y = 0.0f;
    timeline_of(v).zoom_before_fit.reset();
    project_revision_of(v) = 0;
    if (prepared.index) keep_clip_index(v, std::move(prepared.index));
    save_of(v).saved_revision = 0;
    save_of(v).save_failed = false;
    save_of(v).last_saved_at.reset();
    history_of(v).undo.clear();
    history_of(v).redo.clear();
    selection_of(v) = SelectionState{};
    playback_of(v).playhead = 0.0;
    home_of(v).editor_open = true;
    // What the rooms above start with the person's own project (the tour, with a run's first one).
    if (!as_preview)
        for (const auto& step : home_of(v).on_project_opened) step(v);
    restore_view_state(v);
    save_of(v).project_lock.reset();
    // What the old project's writes still out learn of its files stays with them.
    save_of(v).known_files = std::make_shared<KnownFiles>();
    save_of(v).conflict.reset();
    save_of(v).store_behind = false;
    save_of(v).opened_unlocked = false;
    // A preview is never stored, so it takes no lock in the store either.
    if (as_preview) return;
    if (!projects_detail::is_empty_project(project_of(v)) && !hold_project_lock(v)) {
        refuse_save_while_open_elsewhere(v);
        save_of(v).opened_unlocked = true;
        return;
    }
    // Its files as they are now; an open that read them says so with their content (note_files_as_read).
    for (const auto& file : files_of_save(store_of(v), project_of(v)))
        save_of(v).known_files->note(file, file_as_seen(file));
}

StoreResult<void> write_save_copy(const decltype(VexelServices::write_project)& writer, const ProjectStore& store,
                                  const core::Project& p, std::uint64_t ticket, KeepOriginals* keep,
                                  KnownFiles* known) {
    // Before anything is kept or written: a file another program changed is kept as it is, not as a copy.
    if (known) {
        if (auto changed = changed_files(*known, files_of_save(store, p)); !changed.empty())
            return std::unexpected(
                StoreError{StoreErrorKind::Changed, "changed by another program", std::move(changed)});
    }
    return write_keeping_originals(keep, store, p, [&] {
        return writer ? writer(store, p, ticket) : save_project_files(store, p, ticket, known);
    });
}

void make_project_a_copy(Vexel& v, const std::optional<std::filesystem::path>& file) {
    close_all_compounds(v);
    change_project(v, [&](core::Project& p) {
        p.id = core::new_id();
        p.name += " copy";
        if (file) p.extra.set("projectFile", core::JsonValue(file->string()));
        else p.extra.remove("projectFile");
    });
    save_of(v).opened_unlocked = false;
    save_of(v).save_failed = false;
    save_of(v).conflict.reset();
    // The copy's files are its own: a project file kept from before stays known as it was, a new one
    // was chosen free (one that appears there before the save is someone else's).
    const std::shared_ptr<KnownFiles> before = std::exchange(save_of(v).known_files, std::make_shared<KnownFiles>());
    if (file) save_of(v).known_files->note(*file, before->find(*file).value_or(file_as_seen(*file)));
}

namespace projects_detail {

enum class SaveReady { Refused, Ready, AsNew };

// What a save does before its copy is made: the store's lock on the project, and another editor's newer
// file, over which this work becomes a project of its own; then the view goes into the document.
SaveReady ready_to_save(Vexel& v) {
    save_of(v).pending_autosave.reset();
    if (!hold_project_lock(v)) {
        refuse_save_while_open_elsewhere(v);
        return SaveReady::Refused;
    }
    SaveReady ready = SaveReady::Ready;
    if (save_of(v).opened_unlocked) {
        // Another editor had the project open when it was opened here, so what this one has may be
        // older than its file: this work becomes a project of its own, with no project file (that file
        // is the other editor's too).
        make_project_a_copy(v, std::nullopt);
        if (!hold_project_lock(v)) {
            refuse_save_while_open_elsewhere(v);
            return SaveReady::Refused;
        }
        ready = SaveReady::AsNew;
    }
    store_view_state(v);
    return ready;
}

}  // namespace projects_detail

bool take_save_result(Vexel& v, const StoreResult<void>& saved, std::uint64_t revision, bool as_new) {
    if (!saved && saved.error().kind == StoreErrorKind::Changed) {
        raise_file_conflict(v, saved.error().changed);
        return false;
    }
    // The project file holds the work even where the store copy could not be written: saved, and
    // the sentence says which of the two is behind.
    if (!saved && !saved.error().written_file) {
        if (saved.error().kind == StoreErrorKind::TooLarge && !save_of(v).save_failed)
            set_status(v, saved.error().message);
        save_of(v).save_failed = true;
        return false;
    }
    save_of(v).store_behind = !saved;
    save_of(v).save_failed = false;
    save_of(v).last_saved_at = local_hour_minute_of(v);
    save_of(v).saved_revision = revision;
    if (as_new) set_status(v, fmt::format(fmt::runtime(project_texts::saved_as_new), project_of(v).name));
    return true;
}

namespace projects_detail {

// What the write beside the window leaves, for its landing and for a wait at quit.
struct WriteOut {
    std::mutex m;
    std::condition_variable cv;
    std::optional<StoreResult<void>> result;
};

// The copy the write takes along: nothing of it is shared with the window, and the store's lock on the
// project is held until the write is done.
struct SaveCopy {
    core::Project project;
    ProjectStore store;
    std::uint64_t ticket = 0;
    decltype(VexelServices::write_project) writer;
    std::shared_ptr<void> lock;
    std::shared_ptr<WriteOut> out;
    std::shared_ptr<KeepOriginals> keep;
    std::shared_ptr<KnownFiles> known;
};

void write_beside(SaveCopy& copy) noexcept {
    StoreResult<void> result = std::unexpected(StoreError{StoreErrorKind::Io, "the save hit a problem"});
    try {
        result = write_save_copy(copy.writer, copy.store, copy.project, copy.ticket, copy.keep.get(), copy.known.get());
    } catch (...) {
        write_app_log(
            fmt::format("a save written beside the window hit a problem: {}", base::current_exception_text()));
    }
    // The copy goes here, on the worker: freeing a huge project takes as long as copying it.
    copy.project = core::Project{};
    copy.lock.reset();
    std::lock_guard lock(copy.out->m);
    copy.out->result = std::move(result);
    copy.out->cv.notify_all();
}

StoreResult<void> wait_for(WriteOut& out) {
    std::unique_lock lock(out.m);
    out.cv.wait(lock, [&] { return out.result.has_value(); });
    return *out.result;
}

void land_save_beside(Vexel& v);

// The write is queued as the copy is made, so a wait at quit always has it to wait for; this task only
// lands it.
gui::Task<void> save_beside_task(gui::WeakEntity<Vexel> view, gui::App& app, gui::Task<void> write) {
    co_await write;
    (void)with_vexel(app, view, [](Vexel& v) { land_save_beside(v); });
}

}  // namespace projects_detail

struct SavesBeside {
    std::optional<gui::Task<void>> task;  // the write out, then its landing
    std::shared_ptr<projects_detail::WriteOut> out;
    std::uint64_t revision = 0;  // the view's as the copy was made
    bool as_new = false;
    std::vector<SaveDone> told;  // who asked for the write out
    // Asked while it was out: copied and written once it has landed.
    bool asked_again = false;
    std::vector<SaveDone> waiting;
};

namespace projects_detail {

void tell(Vexel& v, std::vector<SaveDone>& told, bool saved) {
    for (SaveDone& done : told)
        if (done) done(v, saved);
}

void start_save_beside(Vexel& v, std::vector<SaveDone> told) {
    const SaveReady ready = ready_to_save(v);
    if (ready == SaveReady::Refused) {
        tell(v, told, false);
        return;
    }
    auto beside = std::make_shared<SavesBeside>();
    beside->revision = project_revision_of(v);
    beside->as_new = ready == SaveReady::AsNew;
    beside->told = std::move(told);
    beside->out = std::make_shared<WriteOut>();
    auto copy = std::make_shared<SaveCopy>(SaveCopy{project_to_save(v), store_of(v), next_save_ticket(),
                                                    services_of(v).write_project, save_of(v).project_lock, beside->out,
                                                    save_of(v).keep_originals, save_of(v).known_files});
    save_of(v).beside = beside;
    gui::App& app = *services_of(v).app;
    auto write = app.background().spawn([copy] { write_beside(*copy); });
    beside->task = app.foreground().spawn(save_beside_task(services_of(v).self, app, std::move(write)));
}

// The write has ended: its outcome is told, and a save asked meanwhile starts from the project as it is.
void land(Vexel& v, SavesBeside& beside, const StoreResult<void>& result) {
    const bool saved = take_save_result(v, result, beside.revision, beside.as_new);
    tell(v, beside.told, saved);
    if (saved) tell_kept_originals(v);
}

void land_save_beside(Vexel& v) {
    std::shared_ptr<SavesBeside> beside = std::move(save_of(v).beside);
    save_of(v).beside.reset();
    if (!beside) return;
    // The task is ending; releasing its handle here is its last act, not a cancel.
    if (beside->task) beside->task->detach();
    land(v, *beside, wait_for(*beside->out));
    if (!beside->asked_again) return;
    if (save_of(v).beside) {
        // One of those told asked for a save already: the ones waiting come after it.
        save_of(v).beside->asked_again = true;
        for (SaveDone& done : beside->waiting) save_of(v).beside->waiting.push_back(std::move(done));
        return;
    }
    start_save_beside(v, std::move(beside->waiting));
}

}  // namespace projects_detail

bool save_beside_out(const Vexel& v) { return save_of(v).beside != nullptr; }

void finish_saves_beside(Vexel& v) {
    while (std::shared_ptr<SavesBeside> beside = std::move(save_of(v).beside)) {
        save_of(v).beside.reset();
        // The task keeps its write queued until it has run; its landing is made here instead.
        const StoreResult<void> result = projects_detail::wait_for(*beside->out);
        beside->task.reset();
        projects_detail::land(v, *beside, result);
        if (beside->asked_again) {
            const bool saved = save_project_now(v);
            projects_detail::tell(v, beside->waiting, saved);
        }
    }
}

namespace projects_detail {
// save_project_now without telling what the save kept (its caller's sentence comes first).
bool save_now_untold(Vexel& v);
}  // namespace projects_detail

void save_project_beside(Vexel& v, SaveDone done) {
    save_of(v).pending_autosave.reset();
    if (!services_of(v).app || !services_of(v).self.alive()) {
        const bool saved = projects_detail::save_now_untold(v);
        if (done) done(v, saved);
        if (saved) tell_kept_originals(v);
        return;
    }
    if (save_of(v).beside) {
        save_of(v).beside->asked_again = true;
        save_of(v).beside->waiting.push_back(std::move(done));
        return;
    }
    std::vector<SaveDone> told;
    told.push_back(std::move(done));
    projects_detail::start_save_beside(v, std::move(told));
}

namespace projects_detail {

bool save_now_untold(Vexel& v) {
    finish_saves_beside(v);
    const SaveReady ready = ready_to_save(v);
    if (ready == SaveReady::Refused) return false;
    const auto saved =
        write_save_copy(services_of(v).write_project, store_of(v), project_to_save(v), next_save_ticket(),
                        save_of(v).keep_originals.get(), save_of(v).known_files.get());
    return take_save_result(v, saved, project_revision_of(v), ready == SaveReady::AsNew);
}

}  // namespace projects_detail

bool save_project_now(Vexel& v) {
    const bool saved = projects_detail::save_now_untold(v);
    if (saved) tell_kept_originals(v);
    return saved;
}

void save_if_changed(Vexel& v) {
    save_of(v).pending_autosave.reset();
    // A save still out beside the window lands first: what this one decides starts from its outcome.
    finish_saves_beside(v);
    if (projects_detail::preview_shown(v) || projects_detail::is_empty_project(project_of(v)) ||
        !home_of(v).editor_open) {
        save_of(v).saved_revision = project_revision_of(v);
        return;
    }
    if (project_revision_of(v) != save_of(v).saved_revision || save_of(v).save_failed) {
        project_of(v).updated_at = now_iso8601_of(v);
        (void)save_project_now(v);
        // The project is leaving the editor, so nobody is there to ask: the work is kept as a copy
        // beside what the other program left.
        if (save_of(v).conflict) keep_mine_as_copy_now(v);
        return;
    }
    // An unchanged project that was never stored is not added to the store; nor is one whose files
    // still hold what its open left out rewritten without it, nor one whose files another program
    // changed (nothing of this editor's is lost by leaving them so).
    if (!save_of(v).keep_originals && project_store_exists(store_of(v), project_of(v).id) &&
        files_changed_elsewhere(v).empty())
        (void)save_project_now(v);
}

void go_home(Vexel& v) {
    if (projects_detail::preview_shown(v)) {
        if (home_of(v).leave_preview) home_of(v).leave_preview(v);
        return;
    }
    projects_detail::stop_playback(v);
    close_all_compounds(v);
    save_if_changed(v);
    home_of(v).editor_open = false;
    stop_preview_copies(v);
    save_of(v).project_lock.reset();
    if (interactive_of(v)) home_of(v).lists_stale = true;
    else reload_project_lists(v);
}

void save_draft(Vexel& v) {
    if (projects_detail::preview_shown(v)) {
        set_status(v, project_texts::preview_only);
        return;
    }
    if (projects_detail::is_empty_project(project_of(v))) {
        set_status(v, project_texts::nothing_to_save);
        return;
    }
    project_of(v).updated_at = now_iso8601_of(v);
    save_project_beside(v, [](Vexel& x, bool saved) {
        set_status(x, saved ? project_texts::draft_saved : project_texts::draft_failed);
    });
}

gui::OneShot<bool> open_stored_project(Vexel& v, std::string_view id) {
    std::string name = "project";
    for (const auto& s : home_of(v).home_projects)
        if (s.id == id) name = s.name;
    // What the window would otherwise do with every clip is done here too: overlaps, the clip index.
    using Opened = projects_detail::OpenedProject;
    using Read = std::expected<Opened, StoreError>;
    return open_in_background<Read>(
        v, std::move(name), std::string(id),
        [store = store_of(v), id = std::string(id)](const std::atomic<bool>&) -> Read {
            try {
                core::ProjectReadNotes notes;
                SeenFile read;
                auto project = project_store_load(store, id, &notes, &read);
                if (!project) return std::unexpected(std::move(project.error()));
                PreparedClips prepared = prepare_clips(*project);
                const OpenedOtherwise otherwise{notes, prepared.removed, prepared.moved};
                return Opened{std::move(*project), std::move(prepared), otherwise, std::move(read)};
            } catch (...) {
                // The caught text goes to app.log with the failure below; the person reads open_failed.
                return std::unexpected(StoreError{StoreErrorKind::Io, base::current_exception_text()});
            }
        },
        [id = std::string(id)](Vexel& view, Read opened) {
            if (!opened) {
                write_app_log(fmt::format("project {} could not be opened: {}", id, opened.error().message));
                set_status(view, opened.error().kind == StoreErrorKind::TooLarge
                                     ? opened.error().message
                                     : std::string(project_texts::open_failed));
                return;
            }
            adopt_project(view, std::move(opened->project), false, std::move(opened->prepared));
            note_files_as_read(view, opened->read, std::nullopt);
            tell_what_the_open_lacks(view, opened->otherwise);
        });
}

void reload_home_lists(Vexel& v) {
    const std::uint64_t generation = ++home_of(v).list_generation;
    home_of(v).lists_stale = false;
    if (!services_of(v).app) {
        projects_detail::HomeLists lists = projects_detail::list_store(store_of(v));
        home_of(v).home_projects = std::move(lists.projects);
        home_of(v).deleted_projects = std::move(lists.deleted);
        return;
    }
    // A start that opens a project named on its command line shows that project, not Home: every stored
    // document read whole to list them then gives way to the project's read and its first picture.
    services_of(v)
        .app->foreground()
        .spawn(projects_detail::reload_task(services_of(v).self, *services_of(v).app, store_of(v), generation,
                                            reading_project_ahead()))
        .detach();
}

void reload_project_lists(Vexel& v) {
    // Every project document is read whole to summarise it: on the background executor when there is
    // one (a large project would stall the window), Home shows the lists when they arrive.
    reload_home_lists(v);
}

std::size_t count_missing_media(const Vexel& v) {
    std::size_t missing = 0;
    for (const auto& [id, asset] : project_of(v).assets) {
        if (id == "adjustment-layer" || asset.src.starts_with("local:")) continue;
        if (!core::source_file_usable(asset.src)) ++missing;
    }
    return missing;
}

void delete_project(Vexel& v, std::string_view id) {
    home_of(v).pending_delete.reset();
    // A deleted project that is still being opened is not brought back by the open's save.
    if (opening_of(v).store_id == id) cancel_opening(v);
    std::string name;
    for (const auto& s : home_of(v).home_projects)
        if (s.id == id) name = s.name;
    if (!project_store_trash(store_of(v), id)) {
        set_status(v, project_texts::delete_failed);
        return;
    }
    reload_project_lists(v);
    set_status(v, fmt::format("Deleted “{}”. You can bring it back from Recently deleted.", name));
}

void restore_project(Vexel& v, std::string_view id) {
    if (!project_store_restore(store_of(v), id)) {
        set_status(v, project_texts::restore_failed);
        return;
    }
    reload_project_lists(v);
    set_status(v, project_texts::restored);
}

void duplicate_project(Vexel& v, std::string_view id) {
    home_of(v).project_menu.reset();
    auto copy = project_store_duplicate(store_of(v), id);
    if (!copy) {
        set_status(v, project_texts::copy_failed);
        return;
    }
    reload_project_lists(v);
    set_status(v, fmt::format("Made a copy: “{}”.", copy->name));
}

void ask_files_to_add(Vexel& v) {
    if (!interactive_of(v) || !services_of(v).file_windows || !services_of(v).app) return;
    platform::OpenPathsOptions options;
    options.files = true;
    options.multiple = true;
    options.prompt = "Add";
    auto answer = services_of(v).file_windows->ask_paths(std::move(options));
    services_of(v)
        .app->foreground()
        .spawn(projects_detail::add_files_task(std::move(answer), services_of(v).self, *services_of(v).app))
        .detach();
}

std::uint64_t start_kind_with_format(std::uint64_t kind, core::FrameFormat format) {
    const auto tag = static_cast<std::uint64_t>(format.kind());
    return (kind & 0xffff) | (tag << 16) | (static_cast<std::uint64_t>(format.custom_width()) << 32) |
           (static_cast<std::uint64_t>(format.custom_height()) << 48);
}

core::FrameFormat start_kind_format(std::uint64_t kind) {
    switch ((kind >> 16) & 0xffff) {
    case 0: return core::FrameFormat::Portrait;
    case 1: return core::FrameFormat::Square;
    case 2: return core::FrameFormat::Feed;
    case 3: return core::FrameFormat::Landscape;
    case 4: {
        const auto w = static_cast<std::uint16_t>((kind >> 32) & 0xffff);
        const auto h = static_cast<std::uint16_t>((kind >> 48) & 0xffff);
        if (w > 0 && h > 0) return core::FrameFormat::Custom(w, h);
        return core::FrameFormat::Portrait;
    }
    default: return core::FrameFormat::Portrait;
    }
}

void start_new_project(Vexel& v, std::uint64_t kind) {
    core::Project p = core::new_project("Untitled");
    bool ask_for_files = false;
    switch (kind & 0xffff) {
    case 2: p.extra.set("formatUndecided", core::JsonValue(true)); break;
    case 3: p = demo_project(); break;
    case 4:
        p.settings.aspect = start_kind_format(kind);
        ask_for_files = true;
        break;
    case 5: p.settings.aspect = start_kind_format(kind); break;
    case 6:
        p.extra.set("formatUndecided", core::JsonValue(true));
        p.extra.set("formatSameAsVideo", core::JsonValue(true));
        ask_for_files = true;
        break;
    // 0 and 1 (Make my Short, Find the best moments) ask for the videos first: start_short_from_home.
    default: return;
    }
    frame_of(v).format_chooser_open = false;
    adopt_project(v, std::move(p));
    if (ask_for_files) ask_files_to_add(v);
}

// ----- renames (renames.hpp) -----

void rename_project(Vexel& v, const std::optional<std::string>& project_id, std::string_view text) {
    if (!project_id) {
        edit_with_undo_rename_project(v, text);
        return;
    }
    const std::string name(base::trim_white_space(text));
    if (name.empty()) return;
    // The rename rewrites the stored file from what it reads: a save of the open project still being
    // written lands first, or the rename would bring back the older file over it.
    if (*project_id == project_of(v).id) {
        finish_saves_beside(v);
        // The stored file is another program's now: the new name is an edit, whose save asks first.
        if (!files_changed_elsewhere(v).empty()) {
            edit_with_undo_rename_project(v, text);
            return;
        }
    }
    if (!project_store_rename(store_of(v), *project_id, name)) {
        set_status_str(v, rename_failed_text);
        return;
    }
    if (*project_id == project_of(v).id) {
        // The stored file now has the new name; no Undo or Redo may bring the old one back. It is
        // this editor's own write, so the next save still goes to it.
        const auto stored = project_store_file(store_of(v), project_of(v).id);
        save_of(v).known_files->note(stored, file_as_read(stored));
        // No landing step of a drag under way may bring the old name back either; the file has the new
        // name already, so this is no change to save.
        commit_pending_drags(v);
        project_of(v).name = name;
        history_of(v).rename_all(name);
        for (OpenCompound& level : edit_of(v).open_compounds) {
            level.parent.name = name;
            level.history.rename_all(name);
        }
        if (edit_of(v).assistant_group) {
            for (UndoEntry& e : edit_of(v).assistant_group->undo)
                if (e.rest) e.rest->name = name;
            for (UndoEntry& e : edit_of(v).assistant_group->redo)
                if (e.rest) e.rest->name = name;
            edit_of(v).assistant_group->before.name = name;
        }
    }
    reload_project_lists(v);
}

void submit_project_rename(Vexel& v, std::string_view text) {
    std::optional<PendingRename> pending = std::move(edit_of(v).pending_rename);
    edit_of(v).pending_rename.reset();
    if (pending) rename_project(v, pending->project_id, text);
}

void cancel_project_rename(Vexel& v) { edit_of(v).pending_rename.reset(); }

std::optional<std::string> name_being_renamed(const Vexel& v) {
    if (edit_of(v).pending_rename) {
        const auto& id = edit_of(v).pending_rename->project_id;
        if (!id || *id == project_of(v).id) return project_of(v).name;
        for (const core::ProjectSummary& p : home_of(v).home_projects)
            if (p.id == *id) return p.name;
        return std::nullopt;
    }
    if (edit_of(v).pending_track_rename) {
        if (const core::Track* t = project_of(v).track_by_id(*edit_of(v).pending_track_rename)) return t->name;
    }
    return std::nullopt;
}

void on_rename_event(Vexel& v, RenameEvent event, std::string_view text) {
    if (event == RenameEvent::Changed) return;
    const bool project = edit_of(v).pending_rename.has_value();
    if (!project && !edit_of(v).pending_track_rename) return;
    bool rename = event == RenameEvent::Submitted;
    if (event == RenameEvent::Blurred) {
        const std::string trimmed(base::trim_white_space(text));
        rename = !trimmed.empty() && trimmed != name_being_renamed(v).value_or(std::string());
    }
    if (project) {
        if (rename) submit_project_rename(v, text);
        else cancel_project_rename(v);
    } else {
        if (rename) submit_track_rename(v, text);
        else cancel_track_rename(v);
    }
}

}  // namespace app
