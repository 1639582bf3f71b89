#include "core/graphics/project_summary.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <system_error>

#include "core/forms/settings_docs.hpp"
#include "core/ops/queries.hpp"
#include "core/time.hpp"

namespace core {

namespace fs = std::filesystem;

namespace summary_detail {

// The file's bytes; none when it cannot be opened or read (a folder, a vanished file).
std::optional<std::string> read_whole(const fs::path& path) {
    // A FIFO or a device in a project's place reads as unreadable, at once.
    auto bytes = read_file_bytes(path);
    if (!bytes) return std::nullopt;
    return std::move(*bytes);
}

}  // namespace summary_detail

ProjectSummary project_summary(const Project& project) {
    ProjectSummary s;
    s.id = project.id;
    s.name = project.name;
    s.updated = parse_iso8601_secs(project.updated_at).value_or(0);
    s.duration = duration(project);
    const auto main = main_track_id(project);
    if (!main) return s;
    const auto ids = track_clip_ids(project, *main);
    if (ids.empty()) return s;
    const auto clip = project.clips.find(ids.front());
    if (clip == project.clips.end()) return s;
    const MediaClip* media = clip->second.get_if<MediaClip>();
    if (media == nullptr) return s;
    const auto asset = project.assets.find(media->asset_id);
    if (asset == project.assets.end()) return s;
    // A third of the way in, at most a second: past a fade-in, still the clip's opening shot.
    const double at = asset->second.kind == AssetKind::Image
                          ? 0.0
                          : media->source_in + std::min(media->duration * media->speed / 3.0, 1.0);
    s.thumbnail = std::pair{asset->second.src, at};
    return s;
}

ProjectSummaries::ProjectSummaries(const fs::path& folder) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (!ec) it_ = std::move(it);
}

std::optional<ProjectSummary> ProjectSummaries::next() {
    while (it_ && *it_ != fs::directory_iterator()) {
        const fs::path path = (*it_)->path();
        std::error_code ec;
        it_->increment(ec);
        if (ec) it_.reset();
        // Exactly "json": a save's ".json.tmp" and an upper-case ".JSON" are not project documents.
        if (path.extension() != ".json") continue;
        auto text = summary_detail::read_whole(path);
        if (!text) continue;
        auto project = project_from_json(*text);
        if (!project) continue;
        return project_summary(*project);
    }
    it_.reset();
    return std::nullopt;
}

ProjectSummaries project_summaries(const fs::path& folder) { return ProjectSummaries(folder); }

}  // namespace core
