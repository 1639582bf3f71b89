#pragma once
// Small lookups shared by the appearance command files.
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "core/ops/queries.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {
struct Vexel;
}  // namespace app

namespace app::appearance_detail {

inline core::Clip* clip_by_id(core::Project& p, std::string_view id) {
    auto it = p.clips.find(std::string(id));
    return it == p.clips.end() ? nullptr : &it->second;
}
inline const core::Clip* clip_by_id(const core::Project& p, std::string_view id) {
    auto it = p.clips.find(std::string(id));
    return it == p.clips.end() ? nullptr : &it->second;
}
inline core::MediaClip* media_by_id(core::Project& p, std::string_view id) {
    core::Clip* c = clip_by_id(p, id);
    return c ? c->get_if<core::MediaClip>() : nullptr;
}
inline const core::MediaClip* media_by_id(const core::Project& p, std::string_view id) {
    const core::Clip* c = clip_by_id(p, id);
    return c ? c->get_if<core::MediaClip>() : nullptr;
}

// A media clip whose asset is in the project and is not a sound file.
inline bool is_picture_clip(const core::Project& p, const core::Clip& c) {
    const auto* m = c.get_if<core::MediaClip>();
    if (m == nullptr) return false;
    auto it = p.assets.find(m->asset_id);
    return it != p.assets.end() && it->second.kind != core::AssetKind::Audio;
}

// The selected clip's id, or none (appearance_detail.cpp: the selection's state is not this header's).
[[nodiscard]] const std::string* primary_id(const Vexel& v);
inline const core::MediaClip* primary_media(const Vexel& v) {
    const std::string* id = primary_id(v);
    return id ? media_by_id(project_of(v), *id) : nullptr;
}

inline const core::Clip* primary_media_clip(const Vexel& v) {
    const std::string* id = primary_id(v);
    const core::Clip* c = id ? clip_by_id(project_of(v), *id) : nullptr;
    return c != nullptr && c->is<core::MediaClip>() ? c : nullptr;
}

inline bool finite_all(std::initializer_list<double> xs) {
    for (double x : xs)
        if (!std::isfinite(x)) return false;
    return true;
}

}  // namespace app::appearance_detail
