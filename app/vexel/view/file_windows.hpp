#pragma once
// The system's file windows as the view asks them, apart from the view's other services: only the
// files that ask a path or show a file need it.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "gui/task.hpp"
#include "platform/dialogs.hpp"

namespace app {

// The system's file windows. Each answer arrives once; a dropped sender means "no answer".
class FileWindows {
public:
    virtual ~FileWindows() = default;
    [[nodiscard]] virtual gui::OneShot<platform::PathAnswer> ask_new_path(platform::NewPathOptions options) = 0;
    [[nodiscard]] virtual gui::OneShot<platform::PathsAnswer> ask_paths(platform::OpenPathsOptions options) = 0;
    // Shows a file or folder in the file manager; the reason when the file manager could not be started.
    [[nodiscard]] virtual std::optional<std::string> reveal(const std::filesystem::path& path) = 0;
};

// The desktop's chooser programs (zenity or kdialog), each shown from a thread of its own so the
// UI thread never waits for the person.
[[nodiscard]] std::shared_ptr<FileWindows> system_file_windows();

}  // namespace app
