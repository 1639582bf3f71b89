/*
 * Selects clips, ids, moves and time spans by walking the project's clips or a given list once and
 * keeping what passes a small test, in the order walked. The test functions at the top are shared
 * by several of the list functions, so changing one changes each list built on it. Ordering by
 * time is a separate step: clips_on_track_except gives id order, sort_clips_by_start reorders
 * that, and clip_ids_of copies out the ids.
 */
#include "core/passes/track_filters.hpp"

#include <algorithm>

#include "base/float.hpp"
#include "core/ops/queries.hpp"

namespace core {

bool is_on_track_and_not_excluded(const Clip& clip, std::string_view track_id, const TextSet& excluded) {
    return clip.track_id() == track_id && (excluded.empty() || !excluded.contains(clip.id()));
}

bool is_off_locked_track(const Project& project, std::string_view clip_id) {
    return clip_not_on_locked_track(project, clip_id);
}

// Clips are told apart by id, not by address, so a copy of a project clip still leaves out its
// original.
bool is_other_clip_on_same_track(const Clip& clip, const Clip& given) {
    return clip.track_id() == given.track_id() && clip.id() != given.id();
}

std::vector<const Clip*> clips_on_track_except(const Project& project, std::string_view track_id,
                                               const TextSet& excluded) {
    std::vector<const Clip*> out;
    for (const auto& [id, clip] : project.clips) {
        if (is_on_track_and_not_excluded(clip, track_id, excluded)) out.push_back(&clip);
    }
    return out;
}

std::vector<const Clip*> sort_clips_by_start(std::vector<const Clip*> clips) {
    // Stability keeps clips with equal starts in their incoming order, which is id order after
    // clips_on_track_except. A total order also gives NaN a fixed place; a plain < would break the
    // ordering rule std::stable_sort requires.
    std::stable_sort(clips.begin(), clips.end(),
                     [](const Clip* a, const Clip* b) { return base::ieee_total_less(a->start(), b->start()); });
    return clips;
}

std::vector<std::string> clip_ids_of(std::span<const Clip* const> clips) {
    std::vector<std::string> out;
    out.reserve(clips.size());
    for (const Clip* c : clips) out.push_back(c->id());
    return out;
}

std::vector<std::string> ids_off_locked_tracks(const Project& project, TextSet ids) {
    std::vector<std::string> out;
    while (!ids.empty()) {
        // Elements of a set are const, so taking the node out is what lets the string be moved
        // instead of copied. The set is the function's own parameter and is used up here.
        auto node = ids.extract(ids.begin());
        if (is_off_locked_track(project, node.value())) out.push_back(std::move(node.value()));
    }
    return out;
}

std::vector<ClipMove> unlocked_moves(const Project& project, std::span<const ClipMove> moves) {
    std::vector<ClipMove> out;
    for (const ClipMove& m : moves) {
        // A move that names an unknown clip is kept, since is_off_locked_track is true for it.
        if (is_off_locked_track(project, m.id)) out.push_back(m);
    }
    return out;
}

std::vector<const Clip*> other_clips_on_track(const Project& project, const Clip& clip) {
    std::vector<const Clip*> out;
    for (const auto& [id, c] : project.clips) {
        if (is_other_clip_on_same_track(c, clip)) out.push_back(&c);
    }
    return out;
}

std::vector<TimedClip> clips_on_track_timed(const Project& project, std::string_view track_id) {
    std::vector<TimedClip> out;
    for (const auto& [id, c] : project.clips) {
        if (c.track_id() == track_id) out.push_back({id, c.start(), c.duration()});
    }
    return out;
}

std::vector<TimeSpan> spans_on_track(std::span<const Clip> clips, std::string_view track_id) {
    std::vector<TimeSpan> out;
    for (const Clip& c : clips) {
        // A clip at 2.0 lasting 3.0 gives (2.0, 5.0). Overlapping spans stay separate.
        if (c.track_id() == track_id) out.emplace_back(c.start(), c.start() + c.duration());
    }
    return out;
}

std::vector<TimeSpan> spans_on_track(std::span<const Clip* const> clips, std::string_view track_id) {
    std::vector<TimeSpan> out;
    for (const Clip* c : clips) {
        if (c->track_id() == track_id) out.emplace_back(c->start(), c->start() + c->duration());
    }
    return out;
}

std::vector<std::string> clip_ids_except(const Project& project, const TextSet& excluded) {
    std::vector<std::string> out;
    for (const auto& [id, c] : project.clips) {
        if (!excluded.contains(id)) out.push_back(id);
    }
    return out;
}

}  // namespace core
