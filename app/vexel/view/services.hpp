#pragma once
// The view's outside services (executors and timers, file windows, the clock); kept apart so the
// files that only ask a service need not see the whole view. The file windows themselves are in
// view/file_windows.hpp, a change from a weak handle in view/with_vexel.hpp, what a test puts in
// the services' place in view/fakes.hpp, and what the services answer (the time, the store) in
// view/service_calls.hpp.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "gui/app.hpp"

namespace core {
struct Project;
}

namespace app {

struct ProjectStore;  // app/shell/store.hpp
struct StoreError;    // app/shell/store.hpp
struct Vexel;

class FileWindows;  // view/file_windows.hpp

struct VexelServices {
    gui::App* app = nullptr;                    // executors and timers; none: nothing is scheduled
    gui::WeakEntity<Vexel> self;                // the entity holding this view, for its tasks
    std::shared_ptr<FileWindows> file_windows;  // none: no window can show dialogs
    std::function<std::string()> now_iso8601;
    std::function<std::pair<std::uint16_t, std::uint16_t>()> local_hour_minute;
    std::function<std::optional<std::filesystem::path>()> documents_folder;
    // A new preview picture went on the stage, with a key of the source frames it shows (the QA counters).
    std::function<void(std::uint64_t)> picture_shown;
    // Writes a save's copy of the project (store copy, then project file); none: save_project_files. The
    // result is StoreResult<void>, spelled out so that this header needs only the error's name.
    std::function<std::expected<void, StoreError>(const ProjectStore&, const core::Project&, std::uint64_t)>
        write_project;
};

[[nodiscard]] VexelServices& services_of(Vexel& v);
[[nodiscard]] const VexelServices& services_of(const Vexel& v);

}  // namespace app
