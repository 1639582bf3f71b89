#include "core/graphics/project_summary.hpp"

#include <algorithm>

#include "core/ops/queries.hpp"

namespace core {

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
    const auto* media = clip->second.get_if<MediaClip>();
    if (!media) return s;
    const auto asset = project.assets.find(media->asset_id);
    if (asset == project.assets.end()) return s;
    const double t = asset->second.kind == AssetKind::Image
                         ? 0.0
                         : media->source_in + std::min(media->duration * media->speed / 3.0, 1.0);
    s.thumbnail.emplace(asset->second.src, t);
    return s;
}

Asset demo_asset(std::string id, AssetKind kind, std::string name, double duration) {
    Asset a;
    a.src = "local:" + id;
    a.id = std::move(id);
    a.kind = kind;
    a.name = std::move(name);
    a.duration = duration;
    if (kind == AssetKind::Video) {
        a.width = 1920;
        a.height = 1080;
    }
    a.has_audio = true;
    return a;
}

}  // namespace core
