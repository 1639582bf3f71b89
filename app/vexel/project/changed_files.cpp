#include "app/vexel/project/changed_files.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "app/shell/project_files.hpp"
#include "app/shell/store.hpp"
#include "app/vexel/edit/compound_levels.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/project/project_file.hpp"
#include "app/vexel/project/projects.hpp"
#include "app/vexel/project/save_state.hpp"
#include "app/shell/file_guard.hpp"
#include "core/forms/settings_docs.hpp"
#include "core/project_caps.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/project_revision.hpp"

namespace app {

namespace changed_files_detail {

namespace fs = std::filesystem;

// The project file, when it is one of the files that changed.
std::optional<fs::path> changed_project_file(const Vexel& v) {
    const auto file = project_file_of(saved_project(v));
    if (!file || !save_of(v).conflict) return std::nullopt;
    for (const fs::path& changed : save_of(v).conflict->files)
        if (changed == *file) return file;
    return std::nullopt;
}

fs::path free_copy_name(const fs::path& file) {
    for (unsigned n = 1;; ++n) {
        const fs::path name = copy_name(file, n);
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(name, ec)) || n == 1000) return name;
    }
}

// Makes this version a project of its own beside theirs; the sentence for when it is saved.
std::string become_copy(Vexel& v) {
    const std::optional<fs::path> changed = changed_project_file(v);
    // A project file nobody else changed stays this version's; a changed one keeps theirs.
    const std::optional<fs::path> file = changed ? free_copy_name(*changed) : project_file_of(saved_project(v));
    make_project_a_copy(v, file);
    if (changed)
        return fmt::format(fmt::runtime(changed_files_texts::copied_to_file), file_name_text(*file),
                           file_name_text(*changed));
    return fmt::format(fmt::runtime(changed_files_texts::copied_to_store), project_of(v).name);
}

}  // namespace changed_files_detail

using namespace changed_files_detail;

void raise_file_conflict(Vexel& v, std::vector<std::filesystem::path> files) {
    save_of(v).pending_autosave.reset();
    save_of(v).conflict = FileConflict{std::move(files), true};
}

std::string file_conflict_title(const Vexel& v) {
    if (const auto file = changed_project_file(v))
        return fmt::format(fmt::runtime(changed_files_texts::file_title), file_name_text(*file));
    return changed_files_texts::store_title;
}

std::string file_conflict_text(const Vexel& v) {
    if (const auto file = changed_project_file(v))
        return fmt::format(fmt::runtime(changed_files_texts::file_body), file_name_text(*file));
    return changed_files_texts::store_body;
}

void open_theirs(Vexel& v) {
    if (!save_of(v).conflict) return;
    finish_saves_beside(v);
    close_all_compounds(v);
    const std::optional<std::filesystem::path> file = changed_project_file(v);
    const std::string id = project_of(v).id;
    const std::filesystem::path stored = project_store_file(store_of(v), id);
    const bool store_changed =
        std::ranges::find(save_of(v).conflict->files, stored) != save_of(v).conflict->files.end();
    // Let go: the open below finds nothing of this version to save over theirs.
    save_of(v).conflict.reset();
    save_of(v).pending_autosave.reset();
    save_of(v).save_failed = false;
    save_of(v).saved_revision = project_revision_of(v);
    if (!file) {
        open_stored_project(v, id);
        return;
    }
    // Theirs of this project becomes the store's copy too (this editor's own, whose changes were let
    // go), so it opens as this project rather than as a copy beside it.
    if (auto text = core::read_file_bytes(*file, core::project_caps().file); text && !store_changed) {
        if (auto theirs = core::project_from_json(*text); theirs && theirs->id == id) {
            StoreWriteLock lock(store_of(v).dir);
            (void)project_store_save_locked(store_of(v), id, *text);
        }
    }
    (void)open_path(v, *file);
}

void save_mine_as_copy(Vexel& v) {
    if (!save_of(v).conflict) return;
    std::string saved_text = become_copy(v);
    save_project_beside(v, [saved_text = std::move(saved_text)](Vexel& x, bool saved) {
        if (saved && !save_of(x).conflict) set_status(x, saved_text);
    });
}

void replace_theirs(Vexel& v) {
    if (!save_of(v).conflict) return;
    // What is there now is what the person agreed to replace; a change after this asks again.
    for (const std::filesystem::path& file : save_of(v).conflict->files)
        save_of(v).known_files->note(file, file_as_seen(file));
    save_of(v).conflict.reset();
    save_project_beside(v, [](Vexel& x, bool saved) {
        if (saved && !save_of(x).conflict) set_status(x, changed_files_texts::replaced);
    });
}

void put_file_conflict_aside(Vexel& v) {
    if (save_of(v).conflict) save_of(v).conflict->shown = false;
}

void keep_mine_as_copy_now(Vexel& v) {
    if (!save_of(v).conflict) return;
    (void)become_copy(v);
    if (save_project_now(v))
        set_status(v, fmt::format(fmt::runtime(changed_files_texts::copied_unasked), project_of(v).name));
}

}  // namespace app
