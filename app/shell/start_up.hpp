#pragma once
// What the editor does before its first window, in this order: install the failure handler, switch
// the application log on, write the start line, move an old data folder, make the open-files queue and
// queue every argument that names an existing file. The window start-up takes it from there.
#include <span>
#include <string>

#include "app/shell/open_files.hpp"

namespace app {

struct EditorStart {
    // The receiving end goes to the window start-up; the sender to the system's open-URLs handler.
    OpenFilesQueue open_files;
    std::size_t queued = 0;
};

// `args` are the arguments after the program path (the first one included).
[[nodiscard]] EditorStart start_editor(std::span<const std::string> args);

// "Korvane 1.3.1 started on linux".
[[nodiscard]] std::string start_line();

}  // namespace app
