#pragma once
// Opening links, files and folders with the desktop's opener (xdg-open), started with an argument
// vector and never through a shell. The call returns at once; the opener runs on its own.
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace platform {

struct OpenerOptions {
    std::optional<std::string> search_path;  // where to look for xdg-open; the process's PATH when none
    bool reap_in_background = true;          // false: the caller waits for the returned process itself
};

// True for a text of the form scheme ":" rest, where the scheme is a letter followed by letters,
// digits, "+", "-" or ".", and nothing in it is a control character or a blank.
[[nodiscard]] bool is_openable_url(std::string_view url);

// Opens a link ("https://…", "mailto:…", "file:///…"). Texts that are no such link are refused with
// a sentence, so that nothing can be read by the opener as one of its options.
[[nodiscard]] std::expected<pid_t, std::string> open_url(std::string_view url, const OpenerOptions& options = {});

// Opens a folder (or a file with its usual program) by its absolute path.
[[nodiscard]] std::expected<pid_t, std::string> open_path(const std::filesystem::path& path,
                                                          const OpenerOptions& options = {});

// Shows a file or folder in the file manager: the folder that holds it (a file cannot be selected
// there through the opener).
[[nodiscard]] std::expected<pid_t, std::string> reveal_path(const std::filesystem::path& path,
                                                            const OpenerOptions& options = {});

}  // namespace platform
