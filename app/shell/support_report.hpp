#pragma once
// The pieces of the texts a person asks for help with: the system text (found once per process), the
// last entry of crash.log, the support mail link (kept within 1,900 bytes), and the one check every
// link the support side opens goes through.
#include <atomic>
#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace app {

inline constexpr std::string_view kSupportAddress = "support@korvane.app";
inline constexpr std::size_t kMailLinkMaxBytes = 1900;
inline constexpr std::size_t kMailBodyMaxChars = 1800;
inline constexpr std::size_t kCrashLogTailBytes = 262144;

// "Linux " and the kernel release (uname(2)); the first call in the process works it out, calls made
// meanwhile wait for it, later calls return a copy at once.
[[nodiscard]] std::string os_version_text();
// Starts working the texts out on a detached thread unless they are known already; returns at once.
void prefetch_os_version_text();
// True once the texts are known (reading them then never waits).
[[nodiscard]] bool os_version_ready();
// How many times this process worked the texts out (one at most); the tests read it.
extern std::atomic<int> os_version_computations;

// The pure halves: the system text from a kernel release, the name from /etc/os-release's text.
[[nodiscard]] std::string os_text_from_release(std::string_view kernel_release);
[[nodiscard]] std::string os_name_from_os_release(std::string_view os_release_text);

// The multi-line summary of the program and the computer that support details and problem reports
// begin with. No file names, no user name.
[[nodiscard]] std::string system_summary();

struct CrashEntry {
    std::string header;  // the entry's first line, trimmed: the crash's identity
    std::string body;    // at most 25 lines from the header on, joined with "\n"
    friend bool operator==(const CrashEntry&, const CrashEntry&) = default;
};

// `pos` starts a line ("Korvane …" or "Quenby …") holding " on " and " · ".
[[nodiscard]] bool is_crash_header_line(std::string_view log, std::size_t pos);
// The entry that begins last in the text; none without a header line.
[[nodiscard]] std::optional<CrashEntry> last_crash_entry(std::string_view log);
// The last entry of the crash log at `path`, reading only its last 262,144 bytes.
[[nodiscard]] std::optional<CrashEntry> last_crash_entry_of_file(const std::string& path);

// Percent-encoding for a mail link; line ends become "%0D%0A".
[[nodiscard]] std::string mail_link_escape(std::string_view text);
// "mailto:" the support address with the subject and the body; the body is cut (and ends with "…") so
// the link stays within 1,900 bytes and carries at most 1,800 of its characters.
[[nodiscard]] std::string support_mail_link(std::string_view subject, std::string_view body,
                                            std::string_view address = kSupportAddress);

// The one check for links the support side opens: mailto:, https: and http: pass; anything else gets
// a sentence and is not opened.
[[nodiscard]] std::expected<void, std::string> check_support_link(std::string_view url);

}  // namespace app
