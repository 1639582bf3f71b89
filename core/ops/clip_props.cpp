/*
 * Answers questions about a project's clips and tracks straight from its clip map and track list,
 * and edits one look setting in place. The questions take the project as const and keep nothing
 * between calls, so an answer holds only for the project as it was then. A clip id the project
 * lacks gives a neutral answer: the id itself, false or none. Times are doubles, so edges are
 * compared within a tolerance.
 */
#include "core/look_keys.hpp"
#include "core/ops/clip_props.hpp"

#include <algorithm>
#include <cmath>

#include "core/motion/keyframes.hpp"

namespace core {

// A missing key and normal blending are one state, so none and "normal" both take the key out.
// Linked clips that are not media are passed over.
void set_blend_mode(Project& project, std::span<const std::string> ids, std::optional<std::string_view> mode) {
    for (const std::string& id : unlocked_linked_clips(project, ids)) {
        auto* m = project.clips.at(id).get_if<MediaClip>();
        if (m == nullptr) continue;
        if (mode && *mode != "normal") {
            (void)json_map_insert(m->extra, core::look_key::blend, JsonValue(std::string(*mode)));
        } else {
            (void)json_map_remove(m->extra, core::look_key::blend);
        }
    }
}

std::string sound_clip_for(const Project& project, const LinkGroups& links, std::string_view clip_id) {
    const std::string given(clip_id);
    const auto found = project.clips.find(given);
    if (found == project.clips.end()) return given;
    const auto* m = found->second.get_if<MediaClip>();
    if (m == nullptr || !m->link_id) return given;
    const Track* own = find_track(project, m->track_id);
    if (own == nullptr || own->kind != TrackKind::Video) return given;
    for (const std::string& id : links.linked(project, given)) {
        const auto it = project.clips.find(id);
        const auto* other = it == project.clips.end() ? nullptr : it->second.get_if<MediaClip>();
        if (other == nullptr || id == given || other->asset_id != m->asset_id) continue;
        // The negated less-than also rejects a difference that is not a number. Starts 2.00 and
        // 2.04 match, 2.00 and 2.06 do not.
        if (!(std::abs(other->start - m->start) < 0.05) || !(std::abs(other->source_in - m->source_in) < 0.05))
            continue;
        const Track* t = find_track(project, other->track_id);
        if (t != nullptr && t->kind == TrackKind::Audio) return id;
    }
    return given;
}

std::string sound_clip_for(const Project& project, std::string_view clip_id) {
    const std::string one(clip_id);
    return sound_clip_for(project, LinkGroups(project, std::span<const std::string>(&one, 1)), clip_id);
}

bool has_video_track_below(const Project& project, std::string_view clip_id) {
    const auto found = project.clips.find(std::string(clip_id));
    if (found == project.clips.end()) return false;
    const auto pos = track_position(project, found->second.track_id());
    if (!pos) return false;
    return std::any_of(project.tracks.begin() + static_cast<std::ptrdiff_t>(*pos) + 1, project.tracks.end(),
                       [](const Track& t) { return t.kind == TrackKind::Video; });
}

std::optional<std::string> touching_clip(const Project& project, std::string_view clip_id, bool after) {
    const auto found = project.clips.find(std::string(clip_id));
    if (found == project.clips.end()) return std::nullopt;
    const Clip& clip = found->second;
    const double edge = after ? clip.start() + clip.duration() : clip.start();
    for (const auto& [id, c] : project.clips) {
        // The clip itself must be skipped, or one of zero length would touch itself.
        if (id == clip_id || c.track_id() != clip.track_id()) continue;
        const double other = after ? c.start() : c.start() + c.duration();
        if (std::abs(other - edge) < 1e-6) return id;
    }
    return std::nullopt;
}

std::vector<std::pair<double, double>> track_gaps(const Project& project, std::string_view track_id) {
    const double frame = 1.0 / effective_fps(project);
    std::vector<std::pair<double, double>> gaps;
    double reached = 0.0;
    for (const std::string& id : track_clip_ids(project, track_id)) {
        const Clip& c = project.clips.at(id);
        // At 30 fps, with 2.0 reached, a start at 2.5 gives the gap (2.0, 2.5) and one at 2.02
        // gives none.
        if (c.start() - reached >= frame - 1e-6) gaps.emplace_back(reached, c.start());
        const double end = c.start() + c.duration();
        // The maximum keeps a short clip under a longer one from pulling the mark back: after 0..5
        // and 1..2, a start at 6 gives (5, 6).
        if (!std::isnan(end)) reached = std::max(reached, end);
    }
    return gaps;
}

std::uint32_t project_fps_for_rate(double rate) {
    if (!std::isfinite(rate) || rate < 1.0) return 30;
    for (const std::uint32_t s : {24u, 25u, 30u, 48u, 50u, 60u}) {
        // The tolerance is relative and the first match wins: 23.976 gives 24, and 24.5, within
        // reach of both 24 and 25, gives 24.
        if (std::abs(rate / static_cast<double>(s) - 1.0) < 0.025) return s;
    }
    return static_cast<std::uint32_t>(std::clamp(std::round(rate), 12.0, 60.0));
}

}  // namespace core
