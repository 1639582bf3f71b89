/*
 * Builds the text of a problem report and takes telling paths out of it. build_diagnostics joins
 * the summary, encoder, crash and log parts, and scrub_diagnostics rewrites them: it swaps the
 * known folders for short marks, has scrub_line judge the words, then turns the data marker into
 * readable text. scrub_line cuts a line into alternating runs of separators and words and changes
 * just the words shaped like paths. The helpers share no state, but the views they pass around
 * point into the caller's text, which must outlive them.
 */
#include "app/shell/feedback_diagnostics.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <vector>

#include <fmt/format.h>

#include "base/unicode.hpp"
#include "core/forms/text_ops.hpp"
#include "core/json.hpp"

namespace app {

namespace diagnostics_detail {

// Stands in for the data folder during one scrub, so paths inside it can be told from others.
constexpr std::string_view kDataMarker =
    "\x01"
    "APP";
// Where the compiler's own library headers live; their locations in a call stack stay readable.
constexpr std::string_view kToolchainPrefix = "/usr/include/c++/";
constexpr std::string_view kSourceExtensions[] = {".cpp", ".hpp"};

// Colons, slashes and backslashes do not separate, so "/b/x.cpp:12:3", "C:\clips" and a web
// address each stay one word for the later tests. A character added here also ends a path that
// runs on over blanks in scrub_line.
bool is_scrub_separator(char32_t c) {
    if (base::is_white_space(c)) return true;
    switch (c) {
    case '"':
    case '\'':
    case '(':
    case ')':
    case ',':
    case ';':
    case '<':
    case '=':
    case '>':
    case '[':
    case ']':
    case '`': return true;
    default: return false;
    }
}

struct ScrubPiece {
    bool separator = false;
    std::string_view text;
};

// Neighbouring pieces always differ in kind, and joined in order they give the line back. `open
// "/a/b"` becomes `open`, ` "`, `/a/b` and `"`.
std::vector<ScrubPiece> scrub_pieces_of(std::string_view line) {
    std::vector<ScrubPiece> out;
    for (const base::CodePoint cp : base::CodePoints(line)) {
        const bool sep = is_scrub_separator(cp.value);
        if (out.empty() || out.back().separator != sep) {
            out.push_back({sep, line.substr(cp.offset, cp.size)});
        } else {
            // The piece grows by being cut again from `line`, its start found from the pointers,
            // so every piece must be a view into `line` itself.
            const std::size_t start = std::size_t(out.back().text.data() - line.data());
            out.back().text = line.substr(start, cp.offset + cp.size - start);
        }
    }
    return out;
}

std::string replace_every(std::string_view text, std::string_view what, std::string_view with) {
    // An empty search text would be found at the same place for ever, as `from` would never move
    // on.
    if (what.empty()) return std::string(text);
    std::string out;
    std::size_t from = 0;
    for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, from)) {
        out.append(text, from, at - from);
        out += with;
        from = at + what.size();
    }
    out.append(text, from);
    return out;
}

std::string with_char_swapped(std::string_view text, char from, char to) {
    std::string out(text);
    std::ranges::replace(out, from, to);
    return out;
}

// The folder is looked for as given, with forward slashes and with backslashes, since the text may
// spell it any of these ways.
std::string hide_folder_text(std::string text, std::string_view folder, std::string_view with) {
    for (const std::string& form :
         {std::string(folder), with_char_swapped(folder, '\\', '/'), with_char_swapped(folder, '/', '\\')})
        text = replace_every(text, form, with);
    return text;
}

std::size_t trailing_punctuation_size(std::string_view word) {
    std::size_t n = 0;
    while (n < word.size()) {
        const char c = word[word.size() - 1 - n];
        if (c != '!' && c != '.' && c != ':' && c != '?') break;
        ++n;
    }
    return n;
}

bool is_ascii_letter_byte(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_ascii_digit_byte(char c) { return c >= '0' && c <= '9'; }

std::string_view path_file_name(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The word's core (trailing punctuation off), its path, location and file name.
struct ScrubPathWord {
    std::string_view punctuation;
    std::string_view location;
    std::string_view file_name;
};

// Punctuation comes off first: in "/b/x.cpp:12:3." the full stop would keep ":3." from counting as
// a number. That word gives punctuation ".", location ":12:3" and file name "x.cpp".
ScrubPathWord scrub_path_word(std::string_view word) {
    const std::size_t punct = trailing_punctuation_size(word);
    const std::string_view core_text = word.substr(0, word.size() - punct);
    const auto [path, location] = split_location(core_text);
    return {word.substr(word.size() - punct), location, path_file_name(path)};
}

// An extension is one to six ASCII letters or digits after the last full stop. "intro.mov" has
// one; ".config" does not, as its only full stop comes first, nor does "notes.markdown", whose
// ending has eight letters.
bool file_name_has_extension(std::string_view file_name) {
    const std::size_t dot = file_name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return false;
    const std::string_view ext = file_name.substr(dot + 1);
    if (ext.empty() || ext.size() > 6) return false;
    return std::ranges::all_of(ext, [](char c) { return is_ascii_letter_byte(c) || is_ascii_digit_byte(c); });
}

// Takes "~/" and "~\", a drive letter with something after its slash ("C:\a" but not a bare
// "C:\"), and a double backslash in front.
bool is_path_by_shape(std::string_view w) {
    if (w.size() >= 2 && w[0] == '~' && (w[1] == '/' || w[1] == '\\')) return true;
    if (w.size() >= 4 && is_ascii_letter_byte(w[0]) && w[1] == ':' && (w[2] == '/' || w[2] == '\\')) return true;
    return w.starts_with("\\\\");
}

bool is_scrub_path_word(std::string_view w) {
    // Inside the data folder only words that mention a Projects folder are hidden; the others keep
    // the marker, which scrub_diagnostics later turns into the folder's short form.
    if (w.size() >= 4 && w.starts_with(kDataMarker))
        return w.find("/Projects") != std::string_view::npos || w.find("\\Projects") != std::string_view::npos;
    if (w.starts_with(kToolchainPrefix)) return false;
    if (w.find("://") != std::string_view::npos) return false;
    if (w.starts_with('/')) {
        if (w.size() == 1) return false;
        // A second slash is needed, so "/tmp" stays readable while "/tmp/a" is a path.
        if (w.substr(1).find('/') != std::string_view::npos) return true;
        return is_path_by_shape(w);
    }
    if (w.size() == 1) return w == "~";
    return is_path_by_shape(w);
}

bool is_blank_run(std::string_view text) {
    return std::ranges::all_of(text, [](char c) { return c == ' ' || c == '\t'; });
}

}  // namespace diagnostics_detail

using namespace diagnostics_detail;

// Works from the right: "x.cpp:12:3" has its last colon at 8 and the one before at 5, both
// followed by digits, so it splits into "x.cpp" and ":12:3". A word without a numeric ending comes
// back whole with an empty location.
std::pair<std::string_view, std::string_view> split_location(std::string_view word) {
    const std::size_t c1 = word.rfind(':');
    // A colon at index 0 or 1 is no location, which leaves a drive letter's colon alone. It also
    // keeps `c1 - 1` below from wrapping round.
    if (c1 == std::string_view::npos || c1 <= 1 || c1 + 1 == word.size()) return {word, {}};
    if (!std::ranges::all_of(word.substr(c1 + 1), is_ascii_digit_byte)) return {word, {}};
    std::size_t start = c1;
    const std::size_t c0 = word.rfind(':', c1 - 1);
    if (c0 != std::string_view::npos && c0 >= 2 && c1 > c0 + 1 &&
        std::ranges::all_of(word.substr(c0 + 1, c1 - c0 - 1), is_ascii_digit_byte))
        start = c0;
    return {word.substr(0, start), word.substr(start)};
}

std::string scrub_line(std::string_view line) {
    const std::vector<ScrubPiece> pieces = scrub_pieces_of(line);
    std::string out;
    out.reserve(line.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const ScrubPiece& p = pieces[i];
        if (p.separator || !is_scrub_path_word(p.text)) {
            out += p.text;
            continue;
        }
        const ScrubPathWord first = scrub_path_word(p.text);
        // Checked before the run over blanks, so a source file keeps its name, line and
        // punctuation: "/build/app/x.cpp:42:7" becomes "<src>/x.cpp:42:7".
        const bool own_source = std::ranges::any_of(
            kSourceExtensions, [&](std::string_view ext) { return first.file_name.ends_with(ext); });
        if (own_source) {
            out += "<src>/";
            out += first.file_name;
            out += first.location;
            out += first.punctuation;
            continue;
        }
        // A path may hold blanks ("My clips/intro.mov"): it runs on over words until one has an extension.
        std::size_t current = i;
        // Steps by two, from word to word over a blank run. "/a/My clips/intro.mov failed" stops
        // at "clips/intro.mov" and gives "<path> failed". When no later word has an extension, the
        // words up to the next other separator or the end go too: "/mnt/clips today." gives
        // "<path>.".
        while (!file_name_has_extension(scrub_path_word(pieces[current].text).file_name) &&
               current + 2 < pieces.size() && is_blank_run(pieces[current + 1].text) && !pieces[current + 2].separator)
            current += 2;
        out += "<path>";
        out += scrub_path_word(pieces[current].text).punctuation;
        // The swallowed pieces are skipped; the loop's own step then moves to the piece after
        // them.
        i = current;
    }
    return out;
}

std::string scrub_diagnostics(std::string_view text, const std::optional<std::string>& home,
                              const std::optional<std::string>& data_folder) {
    std::string work(text);
    // A very short folder such as "/" would match all over the text, so under four bytes it is not
    // replaced.
    const bool data_known = data_folder && data_folder->size() >= 4;
    const bool home_known = home && home->size() >= 4;
    // The data folder goes before the home folder: when it lies inside home, replacing home first
    // would change its text and it would no longer be found.
    if (data_known) work = hide_folder_text(std::move(work), *data_folder, kDataMarker);
    if (home_known) work = hide_folder_text(std::move(work), *home, "~");
    std::string display;
    // With home "/home/u" and data folder "/home/u/.data" the short form is "~/.data"; a data
    // folder outside home is shown as given.
    if (data_folder) {
        const std::string data_slashes = with_char_swapped(*data_folder, '\\', '/');
        const std::string home_slashes = home ? with_char_swapped(*home, '\\', '/') : std::string();
        if (data_known && home_known && data_slashes.starts_with(home_slashes))
            display = "~" + data_slashes.substr(home_slashes.size());
        else display = *data_folder;
    }
    std::string scrubbed = core::scrub_split_pieces(work, [](std::string_view l) { return scrub_line(l); });
    // The marker is swapped only after the scrub, because a word that already began with "~/"
    // would have been taken for a path and hidden.
    return replace_every(scrubbed, kDataMarker, display);
}

// Collects views first and copies only the lines it keeps. A final line feed does not add an empty
// line, so "a\nb\n" counts as two.
std::string last_lines(std::string_view text, std::size_t n) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) {
            lines.push_back(text);
            break;
        }
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        text.remove_prefix(end + 1);
    }
    // Five lines with `n` 2 start at index 3; with `n` 0 nothing is kept.
    const std::size_t first = lines.size() > n ? lines.size() - n : 0;
    std::string out;
    for (std::size_t i = first; i < lines.size(); ++i) {
        if (i > first) out += '\n';
        out += core::take_chars(lines[i], 400);
    }
    return out;
}

std::string build_diagnostics(const DiagnosticsSources& sources, const std::optional<std::string>& home,
                              const std::optional<std::string>& data_folder) {
    // The program's own path goes first, whole: a folder name with blanks would otherwise be taken
    // apart word by word and its pieces stay readable.
    DiagnosticsSources s = sources;
    // Runs before last_lines cuts long lines, so a cut cannot leave half of this path behind.
    if (s.program_path && !s.program_path->empty()) {
        const std::string& path = *s.program_path;
        for (std::optional<std::string>* part : {&s.last_crash, &s.log_tail})
            if (*part) **part = replace_every(**part, path, "<path>");
        s.summary_text = replace_every(s.summary_text, path, "<path>");
    }
    std::string text(s.summary_text);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\t' || text.back() == '\r'))
        text.pop_back();
    text += '\n';
    text += s.encoder_text ? fmt::format("Video encoder (last export): {}\n", *s.encoder_text)
                           : std::string("Video encoder: not used yet this time\n");
    text += "\n== Last crash ==\n";
    text += s.last_crash ? scrub_diagnostics(*s.last_crash, home, data_folder) : std::string("none recorded");
    text += fmt::format("\n\n== Korvane log (last {} lines) ==\n", kDiagnosticsLogLines);
    // The log is cut to its last lines before the scrub, which then works on a bounded number of
    // them.
    text += s.log_tail ? scrub_diagnostics(last_lines(*s.log_tail, kDiagnosticsLogLines), home, data_folder)
                       : std::string("no log file");
    text += '\n';
    // Crash and log text pass through the scrub a second time here. "<src>/x.cpp:42" survives it,
    // since the angle brackets separate and "/x.cpp:42" has a single slash. The size limit comes
    // last and so counts the finished text.
    return core::take_chars(scrub_diagnostics(text, home, data_folder), kDiagnosticsMaxChars);
}

std::optional<std::string> read_file_tail(const std::string& path, std::size_t max_bytes) {
    // Opened without blocking and only as a plain file: a FIFO or /dev/zero in the log's place would
    // hang or fill the report.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    const auto length = static_cast<std::uint64_t>(st.st_size);
    // With 200000 bytes and a limit of 131072, reading starts at 68928; a shorter file is read
    // from 0.
    const std::uint64_t start = length > max_bytes ? length - max_bytes : 0;
    std::string bytes(static_cast<std::size_t>(length - start), '\0');
    std::size_t got = 0;
    // One read may give fewer bytes than asked, so it goes on from `got`. Bytes added to the file
    // after fstat are not read.
    while (got < bytes.size()) {
        const ssize_t n = ::pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(start + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        // The file became shorter since its size was taken; what was read so far is kept and the
        // buffer cut to it.
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(got);
    // The start may fall in the middle of a multi-byte character, so the bytes are made valid
    // before use.
    return base::to_valid_utf8(bytes);
}

// "Linux 6.1 x" gives "linux" and "6.1 x"; the name is fixed, and text without a space gives an
// empty version.
std::pair<std::string, std::string> os_name_and_version(std::string_view os_text) {
    const std::size_t space = os_text.find(' ');
    if (space == std::string_view::npos) return {"linux", ""};
    return {"linux", core::take_chars(base::trim_white_space(os_text.substr(space + 1)), 80)};
}

bool is_plausible_email(std::string_view text) {
    const std::string_view t = base::trim_white_space(text);
    const std::size_t at = t.find('@');
    if (at == std::string_view::npos || at == 0) return false;
    const std::string_view domain = t.substr(at + 1);
    if (domain.find('.') == std::string_view::npos || domain.starts_with('.')) return false;
    if (t.ends_with('.') || t.size() >= 255) return false;
    // Goes by code points rather than bytes, so blanks outside ASCII are noticed as well.
    for (const base::CodePoint cp : base::CodePoints(t))
        if (base::is_white_space(cp.value)) return false;
    return true;
}

}  // namespace app
