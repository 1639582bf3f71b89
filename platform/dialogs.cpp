/*
 * Shows file windows by running zenity or kdialog and reading the chosen paths from its standard
 * output. Each public chooser call hands a function that builds the arguments to one shared
 * runner, which calls it once it knows which program was found. The runner sorts the outcome into
 * an error sentence, no answer or a list of lines, and the public calls turn those lines into
 * paths. Nothing is kept between calls.
 */
#include "platform/dialogs.hpp"

#include <cstdlib>
#include <functional>
#include <system_error>

#include "platform/desktop_tools.hpp"

namespace platform {

namespace dialogs_detail {

// Start folders and suggested files are passed as absolute paths, so no value can be mistaken for
// an option by the chooser.
std::string absolute_text(const std::filesystem::path& p) {
    std::error_code ec;
    std::filesystem::path abs = std::filesystem::absolute(p, ec);
    // Without a usable current folder the path is rooted at "/" instead, so "clips/a.mp4" becomes
    // "/clips/a.mp4" and the result still starts with a slash.
    if (ec) abs = std::filesystem::path("/") / p.relative_path();
    return abs.lexically_normal().string();
}

// The trailing slash makes zenity open inside the folder; without it, the last part would be taken
// as the name of an item to select in the parent.
std::string folder_text(const std::filesystem::path& p) {
    std::string s = absolute_text(p);
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}

// Gives the first line that still has text once trailing spaces and carriage returns are cut:
// "\r\n \nError \n" gives "Error". Empty when there is no such line.
std::string first_line(const std::string& s) {
    std::size_t start = 0;
    while (start < s.size()) {
        std::size_t end = s.find('\n', start);
        if (end == std::string::npos) end = s.size();
        std::string line = s.substr(start, end - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (!line.empty()) return line;
        start = end + 1;
    }
    return {};
}

std::string program_name(ChooserKind kind) { return kind == ChooserKind::Zenity ? "zenity" : "kdialog"; }

// A variable that is set but empty counts as absent.
bool display_present() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

// Runs the chooser; the answer's lines on success, none on cancel, or an error sentence.
std::expected<std::optional<std::vector<std::string>>, std::string> run_chooser(
    const std::optional<std::string>& search_path, const std::function<std::vector<std::string>(ChooserKind)>& args,
    std::stop_token stop) {
    const std::optional<Chooser> chooser = find_chooser(search_path ? *search_path : process_search_path());
    if (!chooser) return std::unexpected(std::string(kNoChooserSentence));
    if (!display_present()) return std::unexpected(std::string("there is no display to show it on"));
    auto result = run_program(chooser->program, args(chooser->kind), stop);
    if (!result) return std::unexpected(result.error());
    // Closed because what asked for it went: no answer, as a cancel gives.
    if (stop.stop_requested()) return std::optional<std::vector<std::string>>();
    const std::string name = program_name(chooser->kind);
    // A stop ends the chooser with a signal too, so the stop check has to come before this one, or
    // closing the window that way would be reported as an error.
    if (result->signal != 0) return std::unexpected(name + " was stopped by signal " + std::to_string(result->signal));
    // Both choosers exit with 1 when the person cancels, so that status is an answer and not a
    // failure.
    if (result->exit_status == 1) return std::optional<std::vector<std::string>>();
    if (result->exit_status != 0) {
        std::string why = name + " stopped with exit status " + std::to_string(result->exit_status);
        const std::string detail = first_line(result->err);
        if (!detail.empty()) why += ": " + detail;
        return std::unexpected(why);
    }
    std::vector<std::string> lines;
    std::size_t start = 0;
    const std::string& out = result->out;
    while (start < out.size()) {
        std::size_t end = out.find('\n', start);
        if (end == std::string::npos) end = out.size();
        // Empty lines are dropped, so "/a\n/b\n" gives two entries and the final newline adds
        // none.
        if (end > start) lines.push_back(out.substr(start, end - start));
        start = end + 1;
    }
    // Success without any line counts as a cancel, so a list handed back is never empty;
    // choose_new_path relies on this when it takes the first entry.
    if (lines.empty()) return std::optional<std::vector<std::string>>();
    return std::optional<std::vector<std::string>>(std::move(lines));
}

}  // namespace dialogs_detail

// The order of programs outweighs the order of folders: zenity in the last folder still wins over
// kdialog in the first.
std::optional<Chooser> find_chooser(const std::string& search_path) {
    if (auto z = find_program("zenity", search_path)) return Chooser{ChooserKind::Zenity, *z};
    if (auto k = find_program("kdialog", search_path)) return Chooser{ChooserKind::KDialog, *k};
    return std::nullopt;
}

std::vector<std::string> open_paths_arguments(ChooserKind kind, const OpenPathsOptions& o) {
    using namespace dialogs_detail;
    // Folder mode needs files to be off; with both flags set the file window is shown.
    const bool folders = o.directories && !o.files;
    std::vector<std::string> a;
    if (kind == ChooserKind::Zenity) {
        a = {"zenity", "--file-selection"};
        if (!o.prompt.empty()) a.push_back("--title=" + o.prompt);
        if (folders) a.push_back("--directory");
        if (o.multiple) {
            a.push_back("--multiple");
            // zenity joins several paths with "|" by default; a newline matches how run_chooser
            // splits the output.
            a.push_back("--separator=\n");
        }
        if (o.start_folder) a.push_back("--filename=" + folder_text(*o.start_folder));
        return a;
    }
    a = {"kdialog"};
    if (!o.prompt.empty()) {
        a.push_back("--title");
        a.push_back(o.prompt);
    }
    a.push_back(folders ? "--getexistingdirectory" : "--getopenfilename");
    // kdialog takes the start folder as a plain argument right after the mode, so one is given
    // even when the caller named none: the current folder.
    a.push_back(o.start_folder ? absolute_text(*o.start_folder) : absolute_text("."));
    // Has no effect on folder windows here: with kdialog, multiple is passed on for files only.
    // Separate output prints one path a line, as run_chooser expects.
    if (o.multiple && !folders) {
        a.push_back("--multiple");
        a.push_back("--separate-output");
    }
    return a;
}

namespace dialogs_detail {

// The types with the selected one first, the others after it in their order.
std::vector<FileType> types_selected_first(const NewPathOptions& o) {
    std::vector<FileType> out;
    if (o.types.empty()) return out;
    // An index out of range falls back to the first type. With mp4, mov, webm and selected 1 the
    // result is mov, mp4, webm.
    const std::size_t first = o.selected < o.types.size() ? o.selected : 0;
    out.push_back(o.types[first]);
    for (std::size_t i = 0; i < o.types.size(); ++i)
        if (i != first) out.push_back(o.types[i]);
    return out;
}

}  // namespace dialogs_detail

std::vector<std::string> new_path_arguments(ChooserKind kind, const NewPathOptions& o) {
    using namespace dialogs_detail;
    const std::vector<FileType> types = types_selected_first(o);
    // The suggested name is a name, not a path: only its last part counts.
    std::filesystem::path name = std::filesystem::path(o.suggested_name).filename();
    // filename() keeps "." and "..", which name folders: ".." joined to the start folder would
    // lead to its parent. A suggestion such as "../a/b.mp4" has already been cut to "b.mp4".
    if (name == "." || name == "..") name.clear();
    const std::string start = absolute_text(o.folder.empty() ? std::filesystem::path(".") : o.folder);
    // With no name left, the folder alone is passed with its trailing slash, so the window starts
    // there and proposes nothing.
    const std::string suggested =
        name.empty() ? folder_text(start) : absolute_text(std::filesystem::path(start) / name);
    if (kind == ChooserKind::Zenity) {
        std::vector<std::string> a = {"zenity", "--file-selection", "--save", "--confirm-overwrite"};
        if (!o.prompt.empty()) a.push_back("--title=" + o.prompt);
        a.push_back("--filename=" + suggested);
        // "Label | *.mp4": zenity splits at the first bar.
        for (const FileType& t : types) a.push_back("--file-filter=" + t.label + " | *." + t.ending);
        return a;
    }
    std::vector<std::string> a = {"kdialog"};
    if (!o.prompt.empty()) {
        a.push_back("--title");
        a.push_back(o.prompt);
    }
    a.push_back("--getsavefilename");
    // The path comes before the filter because kdialog tells these two arguments apart by
    // position.
    a.push_back(suggested);
    if (!types.empty()) {
        // Name filters "Label (*.mp4)", one a line; the last bracketed group is the pattern.
        std::string filter;
        // Types mp4 and mov labelled Video and Movie give "Video (*.mp4)\nMovie (*.mov)", passed
        // as a single argument.
        for (const FileType& t : types) {
            if (!filter.empty()) filter += '\n';
            filter += t.label + " (*." + t.ending + ")";
        }
        a.push_back(std::move(filter));
    }
    return a;
}

PathsAnswer choose_paths(const OpenPathsOptions& options, const std::optional<std::string>& search_path) {
    auto lines = dialogs_detail::run_chooser(
        search_path, [&](ChooserKind k) { return open_paths_arguments(k, options); }, options.stop);
    if (!lines) return std::unexpected(lines.error());
    if (!*lines) return std::optional<std::vector<std::filesystem::path>>();
    std::vector<std::filesystem::path> paths;
    for (const std::string& l : **lines) {
        paths.emplace_back(l);
        // When a single item was asked for, only the first line counts, whatever else the chooser
        // printed.
        if (!options.multiple) break;
    }
    return std::optional<std::vector<std::filesystem::path>>(std::move(paths));
}

PathAnswer choose_new_path(const NewPathOptions& options, const std::optional<std::string>& search_path) {
    auto lines = dialogs_detail::run_chooser(
        search_path, [&](ChooserKind k) { return new_path_arguments(k, options); }, options.stop);
    if (!lines) return std::unexpected(lines.error());
    if (!*lines) return std::optional<std::filesystem::path>();
    return std::optional<std::filesystem::path>(std::filesystem::path((**lines).front()));
}

}  // namespace platform
