/*
 * Gathers what a support mail needs: a summary of the system, the newest entry of a crash log, and
 * a mailto link cut to a size limit. The system texts are worked out once per process, by the
 * prefetch thread or by the first caller that needs them, and are plain shared data afterwards.
 * The crash log and mail functions keep no state and work on the text they are handed. A link's
 * body is measured in its escaped form before it is escaped, so the measuring and escaping rules
 * have to agree.
 */
#include "app/shell/support_report.hpp"

#include <atomic>
#include <mutex>
#include <vector>

#include <sys/utsname.h>
#include <unistd.h>

#include <fmt/format.h>

#include "app/shell/app_log.hpp"
#include "app/shell/feedback_diagnostics.hpp"
#include "base/thread.hpp"
#include "base/unicode.hpp"
#include "core/forms/settings_docs.hpp"

namespace app {

// Raised inside the call_once body, so the computation adds 1 however many threads ask for the
// texts.
std::atomic<int> os_version_computations{0};

namespace support_report_detail {

struct SystemTexts {
    std::string os;
    std::string distribution;
    std::string machine;
};

std::once_flag system_once;
SystemTexts system_texts;  // written once under system_once, read only after it
// Set as the last step of the computation: once it is true the texts are complete and reading them
// waits for nothing.
std::atomic<bool> system_ready{false};
// The one early reader of the texts. Declared after them, so the program's end joins it before
// the texts are destroyed.
std::mutex prefetch_lock;
base::Thread prefetch_thread;

// Callers that arrive during the first computation block in call_once until it ends. The texts are
// not written again, so the returned reference can be read without a lock.
const SystemTexts& system_texts_once() {
    std::call_once(system_once, [] {
        os_version_computations.fetch_add(1);
        utsname names{};
        // When uname fails the machine stays empty, and system_summary leaves it out.
        if (::uname(&names) == 0) {
            system_texts.os = os_text_from_release(names.release);
            system_texts.machine = names.machine;
        } else {
            system_texts.os = "Linux";
        }
        // The second path is tried when the first cannot be read, not when it was read but names
        // no system; the distribution is then empty.
        if (auto text = core::read_file_bytes("/etc/os-release", 65536))
            system_texts.distribution = os_name_from_os_release(*text);
        else if (auto old = core::read_file_bytes("/usr/lib/os-release", 65536))
            system_texts.distribution = os_name_from_os_release(*old);
        system_ready.store(true);
    });
    return system_texts;
}

bool is_mail_unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// Drops the '\r' of each "\r\n" pair and keeps a lone one: "a\r\nb\rc" becomes "a\nb\rc". A line
// break then counts as one character in the mail body.
std::string without_crlf_breaks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i];
    }
    return out;
}

// Bytes of the UTF-8 character that starts with `lead` (1 for a stray byte).
std::size_t utf8_lead_length(unsigned char lead) {
    // Continuation bytes (0x80 to 0xBF) and bytes from 0xF8 up give 1, so a walk by this length
    // moves on even through invalid text.
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

// `pos` must not lie past the end of `log`, where substr throws; is_crash_header_line tests that
// before calling.
std::string_view crash_line_at(std::string_view log, std::size_t pos) {
    const std::size_t end = log.find('\n', pos);
    std::string_view line = log.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    if (line.ends_with('\r')) line.remove_suffix(1);
    return line;
}

}  // namespace support_report_detail

using namespace support_report_detail;

std::string os_text_from_release(std::string_view kernel_release) {
    const std::string_view release = base::trim_white_space(kernel_release);
    return release.empty() ? std::string("Linux") : fmt::format("Linux {}", release);
}

// Takes PRETTY_NAME, or NAME when that is missing or empty. A later line with the same key
// replaces an earlier one, and backslash escapes inside a value stay as written.
std::string os_name_from_os_release(std::string_view text) {
    std::string pretty, name;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = base::trim_white_space(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string_view key = line.substr(0, eq);
        std::string_view value = line.substr(eq + 1);
        // The size test keeps a lone quote character from counting as both the opening and the
        // closing one.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        if (key == "PRETTY_NAME") pretty = value;
        if (key == "NAME") name = value;
    }
    std::string chosen = !pretty.empty() ? pretty : name;
    return base::is_valid_utf8(chosen) ? chosen : base::to_valid_utf8(chosen);
}

// May read files or wait for the prefetch thread; os_version_ready tells beforehand whether the
// texts are there.
std::string os_version_text() { return system_texts_once().os; }

void prefetch_os_version_text() {
    if (system_ready.load()) return;
    // The lock covers both the test and the assignment, so two callers at once cannot both start a
    // thread.
    std::lock_guard hold(prefetch_lock);
    if (prefetch_thread.joinable()) return;
    // No thread: the first reader works the texts out itself.
    if (auto started = base::spawn_named("system-texts", [] { (void)system_texts_once(); }))
        prefetch_thread = std::move(*started);
}

bool os_version_ready() { return system_ready.load(); }

std::string system_summary() {
    const SystemTexts& s = system_texts_once();
    std::string text = fmt::format("App: {}", kProductLine);
    if (!s.machine.empty()) text += fmt::format(" ({})", s.machine);
    text += fmt::format("\nSystem: {}", s.os);
    if (!s.distribution.empty()) text += fmt::format(", {}", s.distribution);
    const long cores = ::sysconf(_SC_NPROCESSORS_ONLN);
    if (cores > 0) text += fmt::format("\nProcessor cores: {}", cores);
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long page_size = ::sysconf(_SC_PAGESIZE);
    if (pages > 0 && page_size > 0) {
        // Both factors become double before the product, so it cannot overflow an integer. With
        // 4194304 pages of 4096 bytes the result is 16.
        const double gb = double(pages) * double(page_size) / (1024.0 * 1024.0 * 1024.0);
        text += fmt::format("\nMemory: {:.0f} GB", gb);
    }
    text += '\n';
    return text;
}

bool is_crash_header_line(std::string_view log, std::size_t pos) {
    if (pos > log.size()) return false;
    // A match counts at the very start of the log or right after a newline, so a name quoted
    // inside a line is no header.
    if (pos != 0 && log[pos - 1] != '\n') return false;
    const std::string_view line = crash_line_at(log, pos);
    return line.find(" on ") != std::string_view::npos && line.find(" \u00b7 ") != std::string_view::npos;
}

std::optional<CrashEntry> last_crash_entry(std::string_view log) {
    std::optional<std::size_t> last;
    for (const std::string_view name : {std::string_view("Korvane "), std::string_view("Quenby ")}) {
        // Both names are searched through the whole log and share `last`, so the header furthest
        // down wins whichever name it starts with.
        for (std::size_t at = log.find(name); at != std::string_view::npos; at = log.find(name, at + 1))
            if (is_crash_header_line(log, at) && (!last || at > *last)) last = at;
    }
    if (!last) return std::nullopt;
    CrashEntry entry;
    entry.header = std::string(base::trim_white_space(crash_line_at(log, *last)));
    std::string_view rest = log.substr(*last);
    std::vector<std::string_view> lines;
    // The header is the first of these lines, so at most 24 follow it. A newline at the end of the
    // log adds no empty line.
    while (!rest.empty() && lines.size() < 25) {
        const std::size_t end = rest.find('\n');
        if (end == std::string_view::npos) {
            lines.push_back(rest);
            break;
        }
        std::string_view line = rest.substr(0, end);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        rest.remove_prefix(end + 1);
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) entry.body += '\n';
        entry.body += lines[i];
    }
    return entry;
}

// Searches just what read_file_tail returns, so an entry whose header lies before that tail is not
// found. An unreadable file and a log without an entry both give nullopt.
std::optional<CrashEntry> last_crash_entry_of_file(const std::string& path) {
    const auto tail = read_file_tail(path, kCrashLogTailBytes);
    if (!tail) return std::nullopt;
    return last_crash_entry(*tail);
}

// Escapes byte by byte, so "é" becomes "%C3%A9". A newline becomes "%0D%0A", whether it came as
// "\n" or "\r\n".
std::string mail_link_escape(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    const std::string plain = without_crlf_breaks(text);
    std::string out;
    out.reserve(plain.size() * 3);
    for (const char ch : plain) {
        const auto c = static_cast<unsigned char>(ch);
        if (is_mail_unreserved(c)) {
            out += ch;
        } else if (c == '\n') {
            out += "%0D%0A";
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    return out;
}

std::string support_mail_link(std::string_view subject, std::string_view body, std::string_view address) {
    const std::string prefix = fmt::format("mailto:{}?subject={}&body=", address, mail_link_escape(subject));
    // The 9 bytes are kept free for the ellipsis of a shortened body, which escapes to
    // "%E2%80%A6".
    const std::size_t reserve = prefix.size() + 9;
    const std::size_t budget = reserve < kMailLinkMaxBytes ? kMailLinkMaxBytes - reserve : 0;
    const std::string plain = without_crlf_breaks(body);
    std::string kept;
    std::size_t cost = 0;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < plain.size();) {
        const auto lead = static_cast<unsigned char>(plain[i]);
        // The minimum keeps a character cut short by the end of the text from reaching past it.
        const std::size_t len = std::min(utf8_lead_length(lead), plain.size() - i);
        std::size_t step = 0;
        // The cost has to match what mail_link_escape will write: 1 for a letter, 3 for a space, 6
        // for a newline, 9 for a three-byte character.
        if (len > 1) step = 3 * len;
        else if (lead == '\n') step = 6;
        else step = is_mail_unreserved(lead) ? 1 : 3;
        // Tested before the character is added, so the cut falls between characters, never inside
        // one. The ellipsis comes on top of kMailBodyMaxChars.
        if (cost + step > budget || chars + 1 > kMailBodyMaxChars) {
            kept += "\u2026";
            break;
        }
        cost += step;
        ++chars;
        kept.append(plain, i, len);
        i += len;
    }
    return prefix + mail_link_escape(kept);
}

std::expected<void, std::string> check_support_link(std::string_view url) {
    std::string scheme;
    const std::size_t colon = url.find(':');
    if (colon != std::string_view::npos)
        for (const char c : url.substr(0, colon)) scheme += char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (scheme == "mailto" || scheme == "https" || scheme == "http") return {};
    return std::unexpected(std::string("That link can't be opened here: only web pages and email links are."));
}

}  // namespace app
