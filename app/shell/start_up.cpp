#include "app/shell/start_up.hpp"

#include <fmt/format.h>

#include "app/shell/app_log.hpp"
#include "app/shell/data_dir.hpp"
#include "app/shell/old_data_folder.hpp"
#include "app/shell/store_files.hpp"
#include "base/thread_failure.hpp"
#include "media/export/part_notes.hpp"

namespace app {

std::string start_line() { return fmt::format("{} started on {}", kProductLine, kSystemName); }

EditorStart start_editor(std::span<const std::string> args) {
    install_panic_hook();
    app_log_enabled.store(true);
    write_app_log(start_line());
    // A thread whose body failed ends alone; its name and the failure's text are kept here.
    base::set_thread_failure_sink([](std::string_view thread, std::string_view text) {
        write_app_log(fmt::format("the {} thread hit a problem: {}", thread, text));
    });
    move_old_data_folders();
    // Exports note their part files here; one left by an export that was killed goes now.
    if (const auto dir = data_dir()) {
        media::set_part_file_notes(*dir / "export-parts");
        media::remove_stale_part_files();
    }
    // So are the temp files of a save that was killed midway.
    remove_stale_store_temps(ProjectStore{project_store_dir()});
    EditorStart start{make_open_files_queue(), 0};
    start.queued = queue_existing_files(args, start.open_files.sender);
    return start;
}

}  // namespace app
