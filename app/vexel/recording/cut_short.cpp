#include "app/vexel/recording/cut_short.hpp"

#include <fmt/format.h>

#include "app/shell/app_log.hpp"
#include "app/shell/project_files.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/recording/voiceover.hpp"
#include "media/record/recording_file.hpp"

namespace app {

std::string cut_short_recordings_text(const std::vector<std::filesystem::path>& files,
                                      const std::filesystem::path& folder) {
    if (files.empty()) return {};
    if (files.size() == 1)
        return fmt::format(
            "A recording was cut short when Korvane last closed. What it recorded is kept as “{}” in {}: add it "
            "with Import.",
            file_name_text(files.front()), folder.string());
    std::string names;
    for (const std::filesystem::path& file : files) names += (names.empty() ? "“" : ", “") + file_name_text(file) + "”";
    return fmt::format(
        "{} recordings were cut short when Korvane last closed. What they recorded is kept in {}: {}. Add them "
        "with Import.",
        files.size(), folder.string(), names);
}

gui::Task<void> keep_cut_short_recordings(gui::WeakEntity<Vexel> view, gui::App& app) {
    std::filesystem::path folder;
    if (!with_vexel(app, view, [&](Vexel& v) { folder = recordings_dir(v.store.dir); })) co_return;
    auto job = app.background().spawn([folder] { return media::finish_cut_short_recordings(folder); });
    std::vector<std::filesystem::path> found = co_await job;
    if (found.empty()) co_return;
    for (const std::filesystem::path& file : found) write_app_log("a cut-short recording was kept: " + file.string());
    (void)with_vexel(app, view, [&](Vexel& v) { set_status(v, cut_short_recordings_text(found, folder)); });
}

}  // namespace app
