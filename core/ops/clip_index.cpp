#include "core/ops/clip_index.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "core/ops/queries.hpp"

namespace core {

ClipIndex::ClipIndex(const Project& project) {
    std::map<std::string_view, std::vector<IndexedClip>> by_track;
    for (const auto& [id, clip] : project.clips) {
        const double start = clip.start();
        const double end = start + clip.duration();
        by_track[clip.track_id()].push_back(IndexedClip{start, end, clip});
        if (end > duration_) duration_ = end;  // NaN never compares greater
        ++clips_;
    }
    const double frame = 1.0 / effective_fps(project);
    lanes_.reserve(by_track.size());
    for (auto& [track_id, clips] : by_track) {
        // The map gave them in id order: a stable sort keeps it for equal starts, as track_clip_ids does.
        std::stable_sort(clips.begin(), clips.end(),
                         [](const IndexedClip& a, const IndexedClip& b) { return total_less(a.start, b.start); });
        Lane lane;
        lane.track_id = std::string(track_id);
        lane.reach.reserve(clips.size());
        double latest = -INFINITY;
        double reached = 0.0;
        for (const IndexedClip& c : clips) {
            if (c.end > latest) latest = c.end;
            lane.reach.push_back(latest);
            if (c.start - reached >= frame - 1e-6) lane.gaps.emplace_back(reached, c.start);
            if (!std::isnan(c.end)) reached = std::max(reached, c.end);
        }
        lane.clips = std::move(clips);
        lanes_.push_back(std::move(lane));
    }
}

const ClipIndex::Lane* ClipIndex::lane(std::string_view track_id) const {
    const auto it = std::lower_bound(lanes_.begin(), lanes_.end(), track_id,
                                     [](const Lane& l, std::string_view id) { return l.track_id < id; });
    return it != lanes_.end() && it->track_id == track_id ? &*it : nullptr;
}

std::span<const IndexedClip> ClipIndex::track(std::string_view track_id) const {
    const Lane* l = lane(track_id);
    return l ? std::span<const IndexedClip>(l->clips) : std::span<const IndexedClip>{};
}

std::span<const std::pair<double, double>> ClipIndex::gaps(std::string_view track_id) const {
    const Lane* l = lane(track_id);
    return l ? std::span<const std::pair<double, double>>(l->gaps) : std::span<const std::pair<double, double>>{};
}

void ClipIndex::add_meeting(const Lane& l, double from, double to, std::vector<const IndexedClip*>& out) const {
    // Clips from the first whose running latest end reaches `from` (none before it can) to the last
    // that starts by `to`; a clip with a NaN start is never over a span.
    const auto first =
        std::lower_bound(l.reach.begin(), l.reach.end(), from, [](double reach, double t) { return reach < t; });
    for (std::size_t i = static_cast<std::size_t>(first - l.reach.begin()); i < l.clips.size(); ++i) {
        const IndexedClip& c = l.clips[i];
        if (std::isnan(c.start)) continue;
        if (c.start > to) break;
        if (c.end >= from) out.push_back(&c);
    }
}

std::vector<const IndexedClip*> ClipIndex::meeting(std::string_view track_id, double from, double to) const {
    std::vector<const IndexedClip*> out;
    if (const Lane* l = lane(track_id)) add_meeting(*l, from, to, out);
    return out;
}

std::vector<const IndexedClip*> ClipIndex::meeting(double from, double to) const {
    std::vector<const IndexedClip*> out;
    for (const Lane& l : lanes_) add_meeting(l, from, to, out);
    return out;
}

Project with_clips(const Project& project, std::span<const IndexedClip* const> clips) {
    Project out;
    out.schema_version = project.schema_version;
    out.id = project.id;
    out.name = project.name;
    out.created_at = project.created_at;
    out.updated_at = project.updated_at;
    out.settings = project.settings;
    out.assets = project.assets;
    out.tracks = project.tracks;
    for (const IndexedClip* c : clips) out.clips.emplace(c->clip.id(), c->clip);
    out.markers = project.markers;
    out.transcripts = project.transcripts;
    out.cover_time = project.cover_time;
    out.extra = project.extra;
    return out;
}

}  // namespace core
