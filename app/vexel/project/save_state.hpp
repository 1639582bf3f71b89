#pragma once
// The open project's saves as the root view keeps them: what was last saved, the autosave waiting, the
// store's lock and the files as this editor last read or wrote them (app/vexel/project/projects.hpp).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app/shell/file_guard.hpp"
#include "gui/app.hpp"
#include "gui/task.hpp"

namespace app {

struct Vexel;

// A save found files of the open project changed by another program since this editor last read or
// wrote them: it wrote nothing, and the person is asked whether to open theirs, keep this version as
// a copy or replace theirs (changed_files.hpp). The autosave waits meanwhile.
struct FileConflict {
    std::vector<std::filesystem::path> files;  // the project file first, then the store copy
    bool shown = true;                         // false once put aside: the next Save asks again
};

struct SavesBeside;    // projects.cpp
struct KeepOriginals;  // projects.hpp

struct SaveState {
    std::uint64_t saved_revision = 0;  // project_revision at the last save or the last point needing none
    bool save_failed = false;
    std::optional<std::pair<std::uint16_t, std::uint16_t>> last_saved_at;  // local hour and minute
    std::optional<gui::Task<void>> pending_autosave;                       // dropping it cancels the autosave
    bool quit_prompt = false;            // quitting waits for the person: the last save failed
    std::shared_ptr<void> project_lock;  // the store's lock on the open project, while held
    // The open project's files (store copy, project file) as this editor last read or wrote them,
    // shared with its writes beside the window: none is written over once another program changed it.
    std::shared_ptr<KnownFiles> known_files = std::make_shared<KnownFiles>();
    std::optional<FileConflict> conflict;
    // The last save wrote the project file but not the store copy (a read-only projects folder).
    bool store_behind = false;
    // Opened while another editor held it: what this editor has is maybe older than the file, so it
    // never writes that project until it is opened (read) again; its saves make a new project.
    bool opened_unlocked = false;
    // The save being written beside the window and what was asked after it (save_project_beside).
    std::shared_ptr<SavesBeside> beside;
    // Set while the files still hold what the open left out: saves keep them as they were first.
    std::shared_ptr<KeepOriginals> keep_originals;
    // Whether a take or a recording holds the quit (asking first, or landing): left by
    // install_room_hooks so the project room knows no recording. Empty: nothing holds it.
    std::function<bool(Vexel&, gui::App&)> quit_held;
};

// Reached through the view, which need not be whole here.
[[nodiscard]] SaveState& save_of(Vexel& v);
[[nodiscard]] const SaveState& save_of(const Vexel& v);

}  // namespace app
