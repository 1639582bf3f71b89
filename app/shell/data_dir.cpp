/*
 * Turns environment variables into the editor's folders and writes settings files through to disk.
 * Base folders come from one XDG lookup that may find none; the store, cache and model folders
 * then fall back on the temporary folder, so they still yield a path. The data and settings
 * folders are derived from the store folder, so moving the store moves them too. The environment
 * is read again at each call and nothing is cached here.
 */
#include "app/shell/data_dir.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include <fmt/format.h>

#include "app/shell/file_guard.hpp"
#include "core/forms/settings_docs.hpp"
#include "platform/desktop_tools.hpp"

namespace app {

namespace fs = std::filesystem;

namespace data_dir_detail {

// An XDG base variable counts only when it holds an absolute path.
std::optional<fs::path> xdg_base(const char* variable, std::string_view home_relative) {
    // An empty or relative value falls through to HOME: XDG_DATA_HOME=data with HOME=/home/u gives
    // /home/u/.local/share.
    if (auto v = env_text(variable); v && !v->empty() && fs::path(*v).is_absolute()) return fs::path(*v);
    if (auto home = env_text("HOME"); home && !home->empty()) return fs::path(*home) / home_relative;
    return std::nullopt;
}

}  // namespace data_dir_detail

std::optional<std::string> env_text(const char* name) {
    const char* v = std::getenv(name);
    if (!v) return std::nullopt;
    // Copied, because a later change to the environment may invalidate the pointer getenv
    // returned.
    return std::string(v);
}

std::optional<fs::path> parent_folder(const fs::path& p) {
    std::string s = p.native();
    // Removing "/." can expose another slash and the reverse, so both steps repeat until neither
    // applies: "/a/b/./" becomes "/a/b/.", then "/a/b", whose parent is "/a".
    for (;;) {
        while (s.size() > 1 && s.back() == '/') s.pop_back();
        if (s.size() > 2 && s.ends_with("/.")) {
            s.resize(s.size() - 2);
            continue;
        }
        break;
    }
    if (s.empty() || s.find_first_not_of('/') == std::string::npos) return std::nullopt;
    fs::path parent = fs::path(s).parent_path();
    // A single relative name has an empty parent_path(), which stands for the current folder.
    if (parent.empty()) return fs::path(".");
    return parent;
}

std::optional<fs::path> roaming_app_data_dir() { return data_dir_detail::xdg_base("XDG_DATA_HOME", ".local/share"); }

std::optional<fs::path> local_app_data_dir() { return data_dir_detail::xdg_base("XDG_CACHE_HOME", ".cache"); }

fs::path temp_dir() {
    if (auto v = env_text("TMPDIR"); v && !v->empty()) return fs::path(*v);
    return fs::path("/tmp");
}

fs::path models_dir() {
    if (auto v = env_text("VEXEL_MODEL_DIR"); v && !v->empty()) return fs::path(*v);
    const std::optional<fs::path> roaming = roaming_app_data_dir();
    return (roaming ? *roaming : temp_dir()) / "Korvane" / "Models";
}

std::optional<fs::path> xdg_user_dir(std::string_view key) {
    const auto home = env_text("HOME");
    const auto program = platform::find_program("xdg-user-dir", platform::process_search_path());
    const auto answer = program ? platform::run_program(*program, {"xdg-user-dir", std::string(key)})
                                : std::expected<platform::ProgramResult, std::string>(std::unexpected(""));
    // A missing program took the unexpected("") branch above, so it ends in "none" just as a
    // failed run does.
    if (answer && answer->exit_status == 0) {
        std::string line = answer->out.substr(0, answer->out.find('\n'));
        while (line.size() > 1 && line.back() == '/') line.pop_back();
        // Both paths lose their trailing slashes before they are compared, so "/home/u/" and
        // "/home/u" count as the same folder.
        std::string home_text = home.value_or("");
        while (home_text.size() > 1 && home_text.back() == '/') home_text.pop_back();
        // The program answers with the home folder itself when the folder is not configured.
        if (!line.empty() && fs::path(line).is_absolute() && line != home_text) return fs::path(line);
    }
    return std::nullopt;
}

std::optional<fs::path> documents_dir() {
    if (auto dir = xdg_user_dir("DOCUMENTS")) return dir;
    const auto home = env_text("HOME");
    if (home && !home->empty()) return fs::path(*home) / "Documents";
    return std::nullopt;
}

fs::path project_store_dir() {
    // Unlike VEXEL_MODEL_DIR, a set but empty value is taken as it is: the store is then the empty
    // path, data_dir() gives none and settings_dir() returns that empty path.
    if (auto v = env_text("VEXEL_DATA_DIR")) return fs::path(*v);
    return roaming_app_data_dir().value_or(temp_dir()) / "Korvane" / "Projects";
}

std::optional<fs::path> data_dir() { return parent_folder(project_store_dir()); }

fs::path settings_dir() {
    const fs::path store = project_store_dir();
    return parent_folder(store).value_or(store);
}

fs::path cache_root() {
    if (auto v = env_text("VEXEL_CACHE_DIR")) return fs::path(*v);
    return local_app_data_dir().value_or(temp_dir()) / "Korvane";
}

bool cache_dir_overridden() { return env_text("VEXEL_CACHE_DIR").has_value(); }

fs::path usual_preview_folder() { return cache_root() / "Preview copies"; }

void sync_folder(const fs::path& folder) {
    // The parent_path() of a bare file name is empty, and open() fails on an empty path, so "."
    // stands in for it.
    const fs::path dir = folder.empty() ? fs::path(".") : folder;
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    (void)::close(fd);
}

std::expected<void, std::string> write_settings_file(const fs::path& file, std::string_view bytes) {
    std::string failure;
    const std::error_code ec = write_if_unchanged(settings_files(), file, bytes, &failure);
    // Tested before the general error below, since this code is an error too, but one where the
    // text is kept in memory for later instead of being dropped.
    if (ec == changed_elsewhere()) {
        hold_settings_file(file, std::string(bytes));
        return std::unexpected(fmt::format(fmt::runtime(settings_file_changed_text), file.filename().string()));
    }
    if (ec) return std::unexpected(std::move(failure));
    // A later change of the same setting that could be written is the person's latest choice.
    drop_held_settings_file(file);
    // Comes after the write has succeeded, because it is the folder entry of the finished file
    // that has to reach the disk.
    sync_folder(file.parent_path());
    return {};
}

}  // namespace app
