#pragma once
// The autosave: 600 ms after the first change since the last save, a copy of the project is written
// on a background thread (store copy, then project file) and the outcome comes back to the view.
// Changes made while one is pending do not push it back. UI thread, except the write itself.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "app/shell/store.hpp"
#include "app/shell/file_guard.hpp"
#include "gui/task.hpp"

namespace app {

struct KeepOriginals;  // projects.hpp
struct Vexel;

inline constexpr std::chrono::milliseconds autosave_delay{600};

inline constexpr const char* autosave_failed_text =
    "Couldn't save your project. Check there is space on the disk; click \"Couldn't save\" at the top to try again.";

inline constexpr const char* folder_not_writable_text =
    "Couldn't save your project: the folder {} can't be written to. Use File → Save as… to keep your work "
    "somewhere else.";

// The sentence for a failed save: a store folder that cannot be written is named as such, anything
// else is most likely a full disk.
[[nodiscard]] std::string save_failed_text(const ProjectStore& store);

// What the background write gets: its own copy of the project, the store, and the copy's place in the
// order of saves.
struct AutosaveSnapshot {
    core::Project project;
    ProjectStore store;
    std::uint64_t ticket = 0;
    std::shared_ptr<KeepOriginals> keep;  // the files to keep as they were first, while the open's are due
    std::shared_ptr<KnownFiles> known;    // the view's: what the files held when it last read or wrote them
};

// Run at every render: starts the autosave when the open, non-empty project has unsaved changes and
// none is pending. An empty project is never written: its changes count as saved.
void schedule_autosave(Vexel& v);
// The snapshot step: stamps `updatedAt`, writes the view state and copies the project.
[[nodiscard]] AutosaveSnapshot autosave_snapshot(Vexel& v);
// The write, on a background thread.
[[nodiscard]] StoreResult<void> background_save(const AutosaveSnapshot& snapshot);
// The report: a failure is shown once per run of failures; a success clears it.
void save_result_callback(Vexel& v, const StoreResult<void>& result, std::uint64_t revision);

}  // namespace app
