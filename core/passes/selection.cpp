/*
 * Answers which clips an edit touches by scanning the project, or a given set of ids, and
 * gathering plain lists. Small yes/no steps hold the rules, and the collecting functions loop over
 * clips or ids and ask them. clips_to_split takes the set that locked_track_ids builds, so one
 * pass over the tracks serves the whole scan. No state is kept between calls, so a list describes
 * the project as it was when asked.
 */
#include "core/passes/selection.hpp"

#include <algorithm>

#include "core/passes/track_filters.hpp"

namespace core {

TextSet locked_track_ids(const Project& project) {
    TextSet out;
    for (const Track& t : project.tracks) {
        if (t.locked) out.insert(t.id);
    }
    return out;
}

bool crosses_split_time(const Clip& clip, double t, double margin, const TextSet& locked) {
    if (locked.contains(clip.track_id())) return false;
    // Both bounds are strict: a clip at 2 with duration 3 and margin 0.1 is cut only between 2.1
    // and 4.9, and one no longer than twice the margin is never cut.
    return clip.start() + margin < t && t < clip.start() + clip.duration() - margin;
}

bool shares_link(const Clip& clip, std::string_view id, std::optional<std::string_view> link_id) {
    // The presence tests come before the dereferences, so two clips without a link id never count
    // as linked.
    return link_id && clip.id() != id && clip.link_id() && *clip.link_id() == *link_id;
}

bool on_unlocked_track(std::string_view clip_id, const Project& project) {
    return is_off_locked_track(project, clip_id);
}

bool inside_any_range(std::string_view clip_id, const Project& project, std::span<const TimeSpan> ranges) {
    const Clip* clip = clip_with_id(project, clip_id);
    if (clip == nullptr) return false;
    const double start = clip->start();
    const double end = start + clip->duration();
    // One range has to hold the whole clip: 0..2 and 2..4 do not together cover a clip from 1 to
    // 3.
    return std::any_of(ranges.begin(), ranges.end(),
                       [&](const TimeSpan& r) { return start >= r.first - 1e-6 && end <= r.second + 1e-6; });
}

std::vector<std::string> clips_to_split(const Project& project, double t, double margin, const TextSet* selection,
                                        const TextSet& locked) {
    std::vector<std::string> out;
    for (const auto& [id, clip] : project.clips) {
        // A null selection admits all clips, while an empty set admits none.
        if (selection != nullptr && !selection->contains(id)) continue;
        if (crosses_split_time(clip, t, margin, locked)) out.push_back(id);
    }
    return out;
}

std::vector<std::string> linked_clip_ids(const Project& project, std::string_view clip_id,
                                         std::optional<std::string_view> link_id) {
    std::vector<std::string> out;
    if (!link_id) return out;
    project.clips.each_with_link(*link_id, [&](const ClipMap::value_type& e) {
        if (shares_link(e.second, clip_id, link_id)) out.push_back(e.first);
    });
    return out;
}

std::vector<std::string> unlocked_clip_ids(const Project& project, const TextSet& ids) {
    std::vector<std::string> out;
    for (const std::string& id : ids) {
        if (on_unlocked_track(id, project)) out.push_back(id);
    }
    return out;
}

std::vector<std::string> clip_ids_of_asset(const Project& project, std::string_view asset_id) {
    std::vector<std::string> out;
    for (const auto& [id, clip] : project.clips) {
        const auto* media = clip.get_if<MediaClip>();
        if (media != nullptr && media->asset_id == asset_id) out.push_back(id);
    }
    return out;
}

std::vector<std::string> track_ids_of_clips(const Project& project, const TextSet& ids) {
    std::vector<std::string> out;
    for (const std::string& id : ids) {
        // Ids without a clip add nothing, so positions in the result need not match those in the
        // set.
        if (const auto it = project.clips.find(id); it != project.clips.end()) out.push_back(it->second.track_id());
    }
    return out;
}

std::vector<std::string> movable_clip_ids(const Project& project, std::optional<std::string_view> except_track) {
    std::vector<std::string> out;
    for (const auto& [id, clip] : project.clips) {
        if (clip.is<CaptionClip>()) continue;
        if (except_track && clip.track_id() == *except_track) continue;
        const Track* track = find_track(project, clip.track_id());
        // The null test has to precede the reads of the track. A clip whose track is not found is
        // left out here, though on_unlocked_track accepts it.
        if (track == nullptr || track->locked || track->kind == TrackKind::Audio) continue;
        out.push_back(id);
    }
    return out;
}

std::vector<std::string> clips_inside_ranges(const Project& project, std::span<const std::string> ids,
                                             std::span<const TimeSpan> ranges) {
    std::vector<std::string> out;
    for (const std::string& id : ids) {
        if (inside_any_range(id, project, ranges)) out.push_back(id);
    }
    return out;
}

void remove_tracks_with_id(std::vector<Track>& tracks, std::string_view track_id) {
    // track_id must not view the id of a track in this list, as erasing moves entries while still
    // comparing.
    std::erase_if(tracks, [&](const Track& t) { return t.id == track_id; });
}

std::vector<Clip> copy_clips_of_set(const Project& project, const TextSet& ids) {
    std::vector<Clip> out;
    for (const std::string& id : ids) {
        if (const auto it = project.clips.find(id); it != project.clips.end()) out.push_back(it->second);
    }
    return out;
}

}  // namespace core
