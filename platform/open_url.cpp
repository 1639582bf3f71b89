/*
 * Checks what it is asked to open, then starts xdg-open on it as a child process. A link goes on
 * unchanged once its form is accepted, a path is made absolute first, and showing a file comes
 * down to opening its folder. The three ways meet in run_opener, which returns the child's pid or
 * a sentence saying why nothing was started.
 */
#include "platform/open_url.hpp"

#include <system_error>
#include <vector>

#include "platform/desktop_tools.hpp"

namespace platform {

namespace open_url_detail {

std::expected<pid_t, std::string> run_opener(const std::string& target, const OpenerOptions& options) {
    const std::string path = options.search_path ? *options.search_path : process_search_path();
    const std::optional<std::filesystem::path> opener = find_program("xdg-open", path);
    if (!opener) return std::unexpected(std::string("xdg-open is not installed, so nothing can be opened"));
    return start_program(*opener, {"xdg-open", target}, options.reap_in_background);
}

}  // namespace open_url_detail

bool is_openable_url(std::string_view url) {
    const std::size_t colon = url.find(':');
    // No colon, or nothing before it, means no scheme: "readme.txt" and ":80" both end here.
    if (colon == std::string_view::npos || colon == 0) return false;
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!letter(url[0])) return false;
    for (std::size_t i = 1; i < colon; ++i) {
        const char c = url[i];
        if (!letter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
    }
    // A scheme alone is refused: in "mailto:" the colon is at 6 and the size is 7.
    if (colon + 1 >= url.size()) return false;
    // The cast matters where char is signed: UTF-8 bytes would be negative there and count as
    // control characters.
    for (const char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return false;
    return true;
}

std::expected<pid_t, std::string> open_url(std::string_view url, const OpenerOptions& options) {
    if (!is_openable_url(url)) return std::unexpected("\"" + std::string(url) + "\" is not a link that can be opened");
    return open_url_detail::run_opener(std::string(url), options);
}

std::expected<pid_t, std::string> open_path(const std::filesystem::path& path, const OpenerOptions& options) {
    if (path.empty()) return std::unexpected(std::string("no file or folder was given to open"));
    std::error_code ec;
    std::filesystem::path abs = std::filesystem::absolute(path, ec);
    if (ec) return std::unexpected("\"" + path.string() + "\" cannot be opened: " + ec.message());
    // An absolute path starts with "/", so the opener never reads it as an option.
    return open_url_detail::run_opener(abs.lexically_normal().string(), options);
}

std::expected<pid_t, std::string> reveal_path(const std::filesystem::path& path, const OpenerOptions& options) {
    std::error_code ec;
    const std::filesystem::path abs = std::filesystem::absolute(path, ec).lexically_normal();
    if (ec || path.empty()) return std::unexpected("\"" + path.string() + "\" cannot be shown");
    // This reuses ec, so the error from absolute() has to be read before it. A path that doesn't
    // exist counts as no folder, and its parent is opened.
    const bool is_folder = std::filesystem::is_directory(abs, ec);
    return open_path(is_folder || !abs.has_parent_path() ? abs : abs.parent_path(), options);
}

}  // namespace platform
