#pragma once
// The technical details a problem report may carry: the system summary, the last export's encoder,
// the last crash entry and the end of app.log, scrubbed before anything leaves the computer. The
// home folder shows as "~", the data folder in its short form, path-like words (projects, videos,
// the program's own folder) become "<path>", while the program's source locations, web addresses
// and the standard library's own paths stay readable. Also: reading a file's end, the system fields
// of a message and the loose e-mail check of the feedback forms.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace app {

inline constexpr std::size_t kDiagnosticsMaxChars = 60000;
inline constexpr std::size_t kAppLogTailBytes = 131072;
inline constexpr std::size_t kDiagnosticsLogLines = 200;

struct DiagnosticsSources {
    std::string summary_text;
    std::optional<std::string> encoder_text;  // "libx264 (processor)"; none before the first export
    std::optional<std::string> last_crash;    // the last crash entry's first lines
    std::optional<std::string> log_tail;      // the end of app.log; none when blank or unreadable
    // The running program's file: hidden wherever it appears, even with blanks in it.
    std::optional<std::string> program_path;
};

[[nodiscard]] std::string build_diagnostics(const DiagnosticsSources& sources, const std::optional<std::string>& home,
                                            const std::optional<std::string>& data_folder);
[[nodiscard]] std::string scrub_diagnostics(std::string_view text, const std::optional<std::string>& home,
                                            const std::optional<std::string>& data_folder);
// One line (with its line feed when it has one); path-like words become "<path>" or "<src>/file:line".
[[nodiscard]] std::string scrub_line(std::string_view line);
// A word's path and its trailing ":line" or ":line:column" (possibly empty).
[[nodiscard]] std::pair<std::string_view, std::string_view> split_location(std::string_view word);
// The last `n` lines, each cut to 400 characters, joined with line feeds.
[[nodiscard]] std::string last_lines(std::string_view text, std::size_t n);
// The last `max_bytes` of a file as text (bad UTF-8 becomes U+FFFD); none when it can't be read.
[[nodiscard]] std::optional<std::string> read_file_tail(const std::string& path, std::size_t max_bytes);
// A message's `os` ("linux") and `os_version` (what follows the first blank of the system text).
[[nodiscard]] std::pair<std::string, std::string> os_name_and_version(std::string_view os_text);
// "a@b.c"-like: one at-sign not first, a full stop after it (not right after it), no blanks, no final
// full stop, under 255 bytes once trimmed.
[[nodiscard]] bool is_plausible_email(std::string_view text);

}  // namespace app
