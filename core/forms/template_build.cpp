#include "core/forms/template_build.hpp"

#include <algorithm>
#include <map>

#include "core/forms/layer_steps.hpp"
#include "core/forms/look.hpp"
#include "core/forms/transition.hpp"
#include "core/ids.hpp"
#include "core/motion/presets.hpp"
#include "core/ops/queries.hpp"

namespace core {

void shape_slot_clip(const Project& project, MediaClip& clip, const Template& tmpl, std::size_t slot,
                     std::size_t use_count) {
    const double seconds = tmpl.slots[slot];
    auto asset = project.assets.find(clip.asset_id);
    const bool picture = asset != project.assets.end() && asset->second.kind == AssetKind::Image;
    if (picture) {
        clip.source_in = 0.0;
        clip.duration = seconds;
    } else {
        const double own = asset == project.assets.end() ? 0.0 : asset->second.duration;
        const double later = static_cast<double>(use_count) * seconds;
        clip.source_in = own - later >= seconds ? later : 0.0;
        const double left = std::max(own - clip.source_in, 0.1);
        clip.duration = std::min(seconds, left);
    }
    clip.transform.scale = fill_frame_scale(project, clip);
    if (slot > 0 && tmpl.transition != TransitionKind::None) {
        TransitionIn in;
        in.kind = tmpl.transition;
        in.duration = 0.4;
        clip.transition_in = in.to_value();
    }
    if (tmpl.filter) {
        ClipLook look;
        look.filter = tmpl.filter;
        look.strength = 0.8f;
        clip.extra.set("look", look.to_value());
    }
}

bool build_from_template(Project& project, const Template& tmpl, std::span<const std::string> asset_ids) {
    if (asset_ids.empty()) return false;
    for (const std::string& id : asset_ids)
        if (!project.assets.contains(id)) return false;
    const auto main_track = main_track_id(project);
    const Track* text_track = nullptr;
    for (const Track& t : project.tracks)
        if (t.kind == TrackKind::Text) {
            text_track = &t;
            break;
        }
    if (!main_track || !text_track) return false;
    const std::string text_track_id = text_track->id;

    project.clips.clear();
    project.settings.aspect = tmpl.aspect;
    const std::uint8_t motion = tmpl.motion ? MotionInPreset::from_name(*tmpl.motion) : MotionInPreset::none;

    std::map<std::string, std::size_t> uses;
    double at = 0.0;
    for (std::size_t i = 0; i < tmpl.slots.size(); ++i) {
        MediaClip clip;
        clip.id = new_id();
        clip.track_id = *main_track;
        clip.asset_id = asset_ids[i % asset_ids.size()];
        clip.start = snap_to_frames(project, at);
        shape_slot_clip(project, clip, tmpl, i, uses[clip.asset_id]++);
        if (motion != MotionInPreset::none && motion != MotionInPreset::custom) set_motion_in_preset(clip, motion);
        at = clip.start + clip.duration;
        std::string id = clip.id;
        project.clips.emplace(std::move(id), Clip(std::move(clip)));
    }
    for (const Title& title : tmpl.titles) {
        TextClip clip;
        clip.id = new_id();
        clip.track_id = text_track_id;
        clip.start = snap_to_frames(project, std::max(title.start, 0.0));
        clip.duration = snap_to_frames(project, title.duration);
        clip.text = title.text;
        clip.style = title.style.to_value();
        clip.transform.x = 0.5;
        clip.transform.y = title.y;
        std::string id = clip.id;
        project.clips.emplace(std::move(id), Clip(std::move(clip)));
    }
    return true;
}

}  // namespace core
