/*
 * Decides what may come into a project and in which frame format, from paths, sizes and JSON marks
 * alone, without opening any media. The music scan gathers candidates from folders and single
 * picks into one list, then sorts, removes repeats and cuts it to the import limit; its counts
 * feed the status line. Source and library paths are resolved through symbolic links before they
 * are judged. File system errors come back as error codes and lead to a skipped folder or a
 * refused path.
 */
#include "core/media_files.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <system_error>

#include <fmt/format.h>

namespace core {

namespace media_files_detail {

namespace fs = std::filesystem;

// A path ending in a slash has an empty file name, so emptiness is tested before front().
bool hidden(const fs::path& p) {
    const std::string name = p.filename().string();
    return !name.empty() && name.front() == '.';
}

// One Scan serves all chosen folders and their sub-folders, so the keep limit bounds the folder
// search as a whole and not each folder.
struct Scan {
    std::vector<fs::path> kept;
    bool full() const { return kept.size() >= music_scan_keep_limit; }
};

void search_folder(Scan& scan, const fs::path& folder, std::size_t depth) {
    std::error_code ec;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    if (ec) return;
    // full() is tested at every step, so once a nested call fills the list, each outer loop stops
    // too. What was kept before an error stays.
    for (const fs::directory_iterator end; it != end && !scan.full(); it.increment(ec)) {
        if (ec) return;
        const fs::directory_entry& entry = *it;
        std::error_code kind_ec;
        // This follows links, so a linked folder is entered as well; the depth limit is what ends
        // a link that points back to a folder above it. The chosen folder has depth 0, and the
        // deepest one searched has depth 8.
        if (entry.is_directory(kind_ec)) {
            if (depth < music_scan_depth && !hidden(entry.path())) search_folder(scan, entry.path(), depth + 1);
            continue;
        }
        if (!hidden(entry.path()) && is_music_file(entry.path())) scan.kept.push_back(entry.path());
    }
}

}  // namespace media_files_detail

std::uint64_t import_order(const Asset& asset) {
    const JsonValue* v = asset.extra.find("importOrder");
    return v != nullptr && v->is_unsigned() ? v->as_unsigned() : UINT64_MAX;
}

namespace media_files_detail {

// The type is tested before the value is read: the number 1 or the string "true" does not count as
// set.
bool mark_set(const JsonObject& extra, std::string_view key) {
    const JsonValue* v = extra.find(key);
    return v != nullptr && v->is_bool() && v->as_bool();
}

}  // namespace media_files_detail

bool format_undecided(const Project& project) {
    return media_files_detail::mark_set(project.settings.extra, "formatUndecided") ||
           media_files_detail::mark_set(project.extra, "formatUndecided");
}

bool format_same_as_video(const Project& project) {
    return media_files_detail::mark_set(project.settings.extra, "formatSameAsVideo") ||
           media_files_detail::mark_set(project.extra, "formatSameAsVideo");
}

void clear_format_marks(Project& project) {
    // Both places must be cleared, since the questions above answer yes when either one holds the
    // mark.
    for (JsonObject* extra : {&project.settings.extra, &project.extra}) {
        (void)extra->remove("formatUndecided");
        (void)extra->remove("formatSameAsVideo");
    }
}

FrameFormat nearest_standard_format(std::uint32_t width, std::uint32_t height) {
    // A height of 0 counts as 1 to avoid dividing by zero. With a width of 0 every distance is
    // infinite, none is strictly smaller, and Landscape stays.
    const double r = static_cast<double>(width) / static_cast<double>(std::max<std::uint32_t>(height, 1));
    const std::array<std::pair<FrameFormat, double>, 4> candidates{{{FrameFormat::Landscape, 16.0 / 9.0},
                                                                    {FrameFormat::Portrait, 9.0 / 16.0},
                                                                    {FrameFormat::Square, 1.0},
                                                                    {FrameFormat::Feed, 0.8}}};
    FrameFormat best = candidates[0].first;
    // The logarithm makes twice as wide and half as wide equally far from a shape. For 1200 x 1000
    // the ratio is 1.2 and the distances are about 0.39 for Landscape, 0.76 for Portrait, 0.18 for
    // Square and 0.41 for Feed, so Square wins.
    double best_distance = std::abs(std::log(r / candidates[0].second));
    for (std::size_t i = 1; i < candidates.size(); ++i) {
        const double d = std::abs(std::log(r / candidates[i].second));
        if (d < best_distance) {
            best = candidates[i].first;
            best_distance = d;
        }
    }
    return best;
}

// The checks on the text come first and need no disk. "pipe:0" has a colon and no slash, so it is
// refused, while "/a/b:c.mp4" passes because its slash comes first.
bool source_file_usable(std::string_view src) {
    namespace fs = std::filesystem;
    if (src.empty()) return false;
    // A scheme before any slash is an address for a protocol, never a plain file of the person's.
    if (const std::size_t colon = src.find(':'); colon != std::string_view::npos && colon < src.find('/')) return false;
    std::error_code ec;
    // canonical fails for a path that does not exist and follows every link, so the folder and
    // ending tests below see the real target and not the link's name.
    const fs::path file = fs::canonical(fs::path(src), ec);
    if (ec || !fs::is_regular_file(file, ec) || ec) return false;
    static constexpr std::array<std::string_view, 6> system_folders{"/dev", "/proc", "/sys", "/run", "/etc", "/boot"};
    const std::string whole = file.string();
    // The character after the folder's name must be a slash or the end: "/dev/x" is refused,
    // "/device/a.mp4" is not.
    for (std::string_view folder : system_folders)
        if (whole.starts_with(folder) && (whole.size() == folder.size() || whole[folder.size()] == '/')) return false;
    std::string ending = file.extension().string();
    // Taken as unsigned char because tolower is undefined for negative values, which bytes outside
    // ASCII can be.
    std::ranges::transform(ending, ending.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    static constexpr std::array<std::string_view, 13> lists{".m3u", ".m3u8", ".pls", ".xspf",     ".asx",
                                                            ".wpl", ".sdp",  ".mpd", ".ffconcat", ".concat",
                                                            ".cue", ".f4m",  ".ism"};
    return std::ranges::find(lists, ending) == lists.end();
}

bool is_music_file(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    // Covers both no ending at all and a lone dot; beyond this there is a dot to erase and at
    // least one character after it.
    if (ext.size() < 2) return false;
    ext.erase(0, 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    static constexpr std::array<std::string_view, 9> known{"mp3", "wav",  "m4a",  "aac", "ogg",
                                                           "aif", "flac", "opus", "aiff"};
    return std::find(known.begin(), known.end(), ext) != known.end();
}

MusicScanResult scan_music_paths(const std::vector<std::filesystem::path>& paths, bool from_folders) {
    namespace fs = std::filesystem;
    media_files_detail::Scan scan;
    for (const fs::path& p : paths) {
        std::error_code ec;
        // A path that cannot be examined counts as no folder and is then judged by its ending
        // alone.
        if (fs::is_directory(p, ec)) {
            media_files_detail::search_folder(scan, p, 0);
        } else if (is_music_file(p)) {
            scan.kept.push_back(p);
        }
    }
    MusicScanResult out;
    // Sorting must come first: unique drops only neighbouring repeats, and the cut below then
    // keeps the first files in path order. Paths are compared as written, so "a/b.mp3" and
    // "a/./b.mp3" both stay.
    std::stable_sort(scan.kept.begin(), scan.kept.end());  // path order compares component by component
    scan.kept.erase(std::unique(scan.kept.begin(), scan.kept.end()), scan.kept.end());
    // 620 different files give beyond_limit = 120 and 500 files. Folder searches stop at their
    // keep limit, so files they never reached are not counted.
    if (scan.kept.size() > music_import_limit) {
        out.beyond_limit = scan.kept.size() - music_import_limit;
        scan.kept.resize(music_import_limit);
    }
    out.files = std::move(scan.kept);
    // Counted over the paths as chosen, repeats included. Skipped for folders, whose own names
    // would usually count as not music.
    if (!from_folders) {
        out.not_music = static_cast<std::size_t>(
            std::count_if(paths.begin(), paths.end(), [](const fs::path& p) { return !is_music_file(p); }));
    }
    return out;
}

// Each optional part brings its own leading space, so an empty one leaves no gap. One song and two
// other files give "Added 1 song to your project. 2 files that aren't music were left out." and
// then the closing sentence.
std::string music_added_text(const MusicScanResult& scan) {
    const std::size_t n = scan.files.size();
    const std::string limit =
        scan.beyond_limit > 0
            ? fmt::format(" (only the first {} were taken: add the rest in another go)", music_import_limit)
            : std::string();
    const std::string left_out =
        scan.not_music > 0 ? fmt::format(" {} {} that aren't music {} left out.", scan.not_music,
                                         scan.not_music == 1 ? "file" : "files", scan.not_music == 1 ? "was" : "were")
                           : std::string();
    return fmt::format(
        "Added {} {} to your project{}.{} They are in “Your music” here and in “In this project” under Media: press + "
        "to put one on the timeline, or drag it there.",
        n, n == 1 ? "song" : "songs", limit, left_out);
}

bool library_file_name_ok(std::string_view file) {
    if (file.empty()) return false;
    const std::filesystem::path p{std::string(file)};
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
    // Whole components are compared, so "a..b.mp3" passes and "x/../y.mp3" does not.
    for (const std::filesystem::path& part : p) {
        if (part == "..") return false;
    }
    return true;
}

std::filesystem::path library_path_inside(const std::filesystem::path& inside, std::string_view file) {
    namespace fs = std::filesystem;
    if (!library_file_name_ok(file)) return {};
    std::error_code ec;
    // weakly_canonical accepts a path whose last parts do not exist yet, so a file still to be
    // copied can be checked. The base is resolved too, or a link above it would make its own files
    // look outside.
    const fs::path base = fs::weakly_canonical(fs::absolute(inside, ec), ec);
    if (ec) return {};
    const fs::path joined = base / fs::path(std::string(file));
    // The name check sees only text; resolving finds a link below the base that leads elsewhere.
    const fs::path resolved = fs::weakly_canonical(joined, ec);
    if (ec) return {};
    // Compared by components, so "/lib2/x" is not taken for a path inside "/lib".
    const fs::path rel = resolved.lexically_relative(base);
    // "." means the name led back to the base itself, and a first step of ".." means outside it.
    // The test for empty must come first, since an empty path has no first component to read.
    if (rel.empty() || rel == "." || *rel.begin() == "..") return {};
    // The unresolved form is returned, so links below the base stay in the path as named.
    return joined;
}

}  // namespace core
