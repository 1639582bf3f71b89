#pragma once
// The system's file windows, shown by the desktop's own chooser program: zenity when it is
// installed, else kdialog. Each call blocks until the person answers, so run it off the UI thread.
// The answer is one of three: an error sentence (the window could not be shown), nothing (the
// person cancelled), or the chosen path(s).
#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace platform {

enum class ChooserKind { Zenity, KDialog };

struct Chooser {
    ChooserKind kind = ChooserKind::Zenity;
    std::filesystem::path program;
};

// The chooser program to use, looked up on `search_path` (zenity first); none when neither is there.
[[nodiscard]] std::optional<Chooser> find_chooser(const std::string& search_path);

// The sentence given when neither chooser program is installed.
inline constexpr const char* kNoChooserSentence =
    "no file chooser program is installed (Korvane uses zenity or kdialog)";

struct OpenPathsOptions {
    bool files = true;         // files may be chosen
    bool directories = false;  // folders may be chosen (folders only when files is false)
    bool multiple = false;     // several items may be chosen
    std::string prompt;        // the action the window is for ("Open", "Add"); shown as its title
    std::optional<std::filesystem::path> start_folder;
    std::stop_token stop;  // a stop closes the window unanswered
};

// One type of file a Save window offers: its label and the ending of its pattern ("*.mp4").
struct FileType {
    std::string label;
    std::string ending;
};

struct NewPathOptions {
    std::filesystem::path folder;  // where the window starts
    std::string suggested_name;    // the file name it proposes
    std::string prompt;            // the window's title
    // The types offered and the one the window starts on. zenity and kdialog both start on their
    // first filter and neither reports the one picked, so the selected type is handed over first and
    // the rest follow in their order; the chosen name's ending is all that comes back.
    std::vector<FileType> types;
    std::size_t selected = 0;
    std::stop_token stop;  // a stop closes the window unanswered
};

using PathsAnswer = std::expected<std::optional<std::vector<std::filesystem::path>>, std::string>;
using PathAnswer = std::expected<std::optional<std::filesystem::path>, std::string>;

// The argument vectors (program name first) for each chooser; exposed for tests.
[[nodiscard]] std::vector<std::string> open_paths_arguments(ChooserKind kind, const OpenPathsOptions& options);
[[nodiscard]] std::vector<std::string> new_path_arguments(ChooserKind kind, const NewPathOptions& options);

// Shows the window with the chooser found on `search_path` (the process's PATH by default).
[[nodiscard]] PathsAnswer choose_paths(const OpenPathsOptions& options,
                                       const std::optional<std::string>& search_path = std::nullopt);
[[nodiscard]] PathAnswer choose_new_path(const NewPathOptions& options,
                                         const std::optional<std::string>& search_path = std::nullopt);

}  // namespace platform
