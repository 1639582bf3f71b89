/*
 * Turns command-line arguments and file URLs into paths and sends them down one unbounded channel.
 * URLs pass through file_url_to_path, which decodes them byte by byte and gives nothing for a form
 * it refuses; arguments go as they stand once the disk shows a regular file there. Both queueing
 * calls skip what they can't use and count the sends that succeeded.
 */
#include "app/shell/open_files.hpp"

#include <system_error>

#include "base/unicode.hpp"

namespace app {

namespace fs = std::filesystem;

namespace open_files_detail {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Two bytes after a "%" read as a number in base 16: two digits, or "+" and one digit.
std::optional<unsigned char> escape_value(char a, char b) {
    // Both forms need the low digit, so it is checked before the "+" case.
    const int lo = hex_digit(b);
    if (lo < 0) return std::nullopt;
    if (a == '+') return static_cast<unsigned char>(lo);
    const int hi = hex_digit(a);
    if (hi < 0) return std::nullopt;
    // For "4A": 4 * 16 + 10 = 74, the letter J.
    return static_cast<unsigned char>(hi * 16 + lo);
}

}  // namespace open_files_detail

OpenFilesQueue make_open_files_queue() {
    auto ch = base::Channel<fs::path>::unbounded();
    return {std::move(ch.sender), std::move(ch.receiver)};
}

std::optional<fs::path> file_url_to_path(std::string_view url) {
    constexpr std::string_view scheme = "file://";
    if (!url.starts_with(scheme)) return std::nullopt;
    std::string_view rest = url.substr(scheme.size());
    // A host would be a machine elsewhere: only the local forms are opened.
    if (rest.starts_with("localhost/")) rest.remove_prefix(std::string_view("localhost").size());
    if (!rest.starts_with('/')) return std::nullopt;
    std::string bytes;
    bytes.reserve(rest.size());
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const char c = rest[i];
        // An escape takes three bytes with its "%": a "%4" at the very end has two left and is
        // copied as it stands.
        if (c == '%' && rest.size() - i >= 3) {
            const std::string_view two = rest.substr(i + 1, 2);
            if (!base::is_valid_utf8(two)) return std::nullopt;
            if (auto v = open_files_detail::escape_value(two[0], two[1])) {
                bytes.push_back(static_cast<char>(*v));
                i += 2;
                continue;
            }
        }
        bytes.push_back(c);
    }
    // Checked on the whole result, because one character may span several escapes: "%C3%A9" is
    // valid only once both bytes are joined.
    if (!base::is_valid_utf8(bytes)) return std::nullopt;
    // A NUL would cut the path short in every system call that takes it.
    if (bytes.find('\0') != std::string::npos) return std::nullopt;
    return fs::path(std::move(bytes));
}

std::size_t queue_existing_files(std::span<const std::string> args, const OpenFilesSender& sender) {
    std::size_t sent = 0;
    for (const std::string& arg : args) {
        std::error_code ec;
        // With an error code, a failed query gives false instead of throwing, and the argument is
        // skipped.
        if (arg.empty() || !fs::is_regular_file(fs::path(arg), ec)) continue;
        if (sender.send(fs::path(arg))) ++sent;
    }
    return sent;
}

std::size_t queue_opened_urls(std::span<const std::string> urls, const OpenFilesSender& sender) {
    std::size_t sent = 0;
    for (const std::string& url : urls) {
        if (auto path = file_url_to_path(url); path && sender.send(std::move(*path))) ++sent;
    }
    return sent;
}

}  // namespace app
