#include "core/ops/speed.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/motion/ramp.hpp"
#include "core/ops/follow.hpp"
#include "core/ops/magnet.hpp"
#include "core/ops/trim.hpp"

namespace core {

namespace speed_detail {

// A longer clip covers what follows it on its own track, except on the magnetic main track where the
// magnet moves the later clips instead. It never covers the sound of another main-track clip: that picture
// is still there (under a frame long, or with its sound laid late, it may not have moved clear).
void cover_following(Project& project, const std::string& id) {
    const Clip& c = project.clips.at(id);
    const auto main = main_track_id(project);
    if (magnet_on(project) && main == std::optional<std::string>(c.track_id())) return;
    const std::string track = c.track_id();
    const double from = c.start();
    const double to = from + c.duration();
    ClipIdSet keep{id};
    if (magnet_on(project) && main) keep.merge(with_linked_clips(project, track_clip_ids(project, *main)));
    clear_track_range(project, track, from, to, keep);
}

std::vector<std::string> unlocked_members(const Project& project, const ClipIdSet& group) {
    std::vector<std::string> out;
    for (const std::string& id : group) {
        const Clip& c = project.clips.at(id);
        if (c.is<MediaClip>() && !on_locked_track(project, c)) out.push_back(id);
    }
    return out;
}

bool group_on_locked_track(const Project& project, const ClipIdSet& group) {
    for (const std::string& id : group) {
        const auto it = project.clips.find(id);
        if (it != project.clips.end() && on_locked_track(project, it->second)) return true;
    }
    return false;
}

// The new speed on a clip, its length on frames.
void retime(MediaClip& m, double speed, double fps) {
    const MediaClip old = m;
    const double span = m.duration * m.speed;
    m.speed = speed;
    m.speed_ramp.reset();
    m.duration = length_on_frames(span / speed, fps);
    retime_keyframes(old, m);
    hold_fades(m, m.duration);
}

// The timeline's repair once the members changed length. On a magnetic timeline the repair moves what
// follows a longer clip, and the clips linked to those: what a longer member covers is what lies under it
// once they have moved, never the next cut's own sound. Without the magnet the members covered already.
void repair_after_retime(Project& project, std::span<const std::string> members, const TrackLayout& before) {
    repair_main_track(project, before);
    if (!magnet_on(project)) return;
    for (const std::string& id : members)
        if (project.clips.contains(id)) cover_following(project, id);
}

}  // namespace speed_detail

bool link_group_on_locked_track(const Project& project, std::string_view clip_id) {
    return speed_detail::group_on_locked_track(project, with_linked_clips(project, clip_id));
}

bool link_group_on_locked_track(const Project& project, const LinkGroups& links, std::string_view clip_id) {
    return speed_detail::group_on_locked_track(project, links.with_linked(project, clip_id));
}

double length_on_frames(double x, double fps) {
    const double r = std::round(x * fps) / fps;
    const double frame = 1.0 / fps;
    return r < frame ? frame : r;
}

double source_offset_at(const MediaClip& clip, double t) {
    if (const auto points = ramp_points(clip)) {
        return ramp_clip_to_source(*points, clip.speed * clip.duration, clip.duration, t);
    }
    return t * clip.speed;
}

void set_clip_speed(Project& project, std::string_view clip_id, double speed, RetimeScope scope) {
    const bool whole = scope == RetimeScope::whole;
    const TrackLayout before = whole ? main_track_layout(project) : TrackLayout{};
    const double fps = effective_fps(project);
    const double v = std::min(std::max(speed, 0.1), 10.0);
    // Changing only the unlocked members would put picture and sound out of step.
    const ClipIdSet group = with_linked_clips(project, clip_id);
    if (speed_detail::group_on_locked_track(project, group)) return;
    const std::vector<std::string> members = speed_detail::unlocked_members(project, group);
    const bool cover_now = whole && !magnet_on(project);
    for (const std::string& id : members) {
        speed_detail::retime(*project.clips.at(id).get_if<MediaClip>(), v, fps);
        if (cover_now) speed_detail::cover_following(project, id);
    }
    if (whole) speed_detail::repair_after_retime(project, members, before);
}

namespace speed_detail {

// Whether one of the clips reaches over another clip of its own track, as cover_following finds them.
bool reaches_another(const Project& project, std::span<const std::string> ids) {
    std::vector<std::string_view> tracks;
    for (const std::string& id : ids) tracks.push_back(project.clips.at(id).track_id());
    std::ranges::sort(tracks);
    tracks.erase(std::ranges::unique(tracks).begin(), tracks.end());
    struct Span {
        double start, end;
        const std::string* id;
    };
    std::vector<std::pair<std::string_view, std::vector<Span>>> on;
    for (const std::string_view t : tracks) on.emplace_back(t, std::vector<Span>{});
    for (const auto& [id, clip] : project.clips) {
        const auto it =
            std::ranges::lower_bound(on, clip.track_id(), {}, &std::pair<std::string_view, std::vector<Span>>::first);
        if (it != on.end() && it->first == clip.track_id())
            it->second.push_back({clip.start(), clip.start() + clip.duration(), &id});
    }
    // Sorted by start, with the latest end of the clips before each place.
    std::vector<std::vector<double>> reached;
    for (auto& [track, spans] : on) {
        std::ranges::sort(spans, [](const Span& a, const Span& b) { return total_less(a.start, b.start); });
        std::vector<double>& r = reached.emplace_back(1, -std::numeric_limits<double>::infinity());
        for (const Span& x : spans) r.push_back(std::max(r.back(), x.end));
    }
    for (const std::string& id : ids) {
        const Clip& c = project.clips.at(id);
        const double from = c.start();
        const double to = from + c.duration();
        const auto track =
            std::ranges::lower_bound(on, c.track_id(), {}, &std::pair<std::string_view, std::vector<Span>>::first);
        const std::vector<Span>& spans = track->second;
        const auto first = std::ranges::lower_bound(spans, from, total_less, &Span::start);
        // A clip starting before it and ending inside it, or one starting inside it.
        if (reached[static_cast<std::size_t>(track - on.begin())][static_cast<std::size_t>(first - spans.begin())] >
            from + 1e-6)
            return true;
        for (auto it = first; it != spans.end() && it->start < to - 1e-6; ++it)
            if (*it->id != id && it->end > from + 1e-6) return true;
    }
    return false;
}

}  // namespace speed_detail

void set_clips_speed_by(Project& project, std::span<const std::string> ids, double factor) {
    std::vector<std::pair<double, std::vector<std::string>>> by_speed;
    for (const std::string& id : ids) {
        const auto it = project.clips.find(id);
        const MediaClip* m = it != project.clips.end() ? it->second.get_if<MediaClip>() : nullptr;
        if (m == nullptr) continue;
        const auto same = std::ranges::find_if(by_speed, [&](const auto& g) { return g.first == m->speed; });
        if (same != by_speed.end()) same->second.push_back(id);
        else by_speed.push_back({m->speed, {id}});
    }
    for (const auto& [speed, group] : by_speed) set_clips_speed(project, group, speed * factor);
}

void set_clips_speed(Project& project, std::span<const std::string> ids, double speed) {
    const double fps = effective_fps(project);
    const double v = std::min(std::max(speed, 0.1), 10.0);
    const LinkGroups links(project, ids);
    const bool magnetic = magnet_on(project);
    const std::optional<std::string> main = magnetic ? main_track_id(project) : std::nullopt;
    std::vector<std::vector<std::string>> members;
    members.reserve(ids.size());
    std::vector<std::string> grown;  // off the magnetic main track, longer after the change
    bool repaired = false;           // a group is free of locks, so the timeline is repaired after it
    for (const std::string& id : ids) {
        const ClipIdSet group = links.with_linked(project, id);
        const bool locked = speed_detail::group_on_locked_track(project, group);
        repaired = repaired || !locked;
        members.push_back(locked ? std::vector<std::string>{} : speed_detail::unlocked_members(project, group));
        for (const std::string& member : members.back()) {
            const auto& m = *project.clips.at(member).get_if<MediaClip>();
            if (main && m.track_id == *main) continue;
            if (length_on_frames(m.duration * m.speed / v, fps) > m.duration) grown.push_back(member);
        }
    }
    const auto one_at_a_time = [&] {
        for (const std::string& id : ids)
            if (project.clips.contains(id)) set_clip_speed(project, id, speed);
    };
    // Without the magnet a longer clip covers what follows it before the next clip is changed: made one
    // clip at a time, as that gives.
    if (!grown.empty() && !magnetic) {
        one_at_a_time();
        return;
    }
    if (!repaired) return;
    // Otherwise the repair after each clip is the repair after all of them: the magnet packs the main track
    // from its order and lengths, and what follows it moves by what the main track's clips moved in all.
    const Project untouched = grown.empty() ? Project{} : project;
    const TrackLayout before = main_track_layout(project);
    for (const std::vector<std::string>& group : members)
        for (const std::string& member : group)
            speed_detail::retime(*project.clips.at(member).get_if<MediaClip>(), v, fps);
    repair_main_track(project, before);
    // A longer clip that then reaches over another covers it where the clips changed before it had put it.
    std::erase_if(grown, [&](const std::string& id) { return !project.clips.contains(id); });
    if (!grown.empty() && speed_detail::reaches_another(project, grown)) {
        project = untouched;
        one_at_a_time();
    }
}

void apply_ramp(Project& project, std::string_view clip_id, const std::optional<std::vector<double>>& points,
                RetimeScope scope) {
    const bool whole = scope == RetimeScope::whole;
    const TrackLayout before = whole ? main_track_layout(project) : TrackLayout{};
    const double fps = effective_fps(project);
    const ClipIdSet group = with_linked_clips(project, clip_id);
    if (speed_detail::group_on_locked_track(project, group)) return;
    const std::vector<std::string> members = speed_detail::unlocked_members(project, group);
    const bool cover_now = whole && !magnet_on(project);
    for (const std::string& id : members) {
        auto* m = project.clips.at(id).get_if<MediaClip>();
        if (!points) {
            m->speed_ramp.reset();
            continue;
        }
        std::vector<double> held;
        held.reserve(points->size());
        for (double f : *points) held.push_back(std::min(std::max(f, 0.2), 5.0));
        const MediaClip old = *m;
        const double span = m->duration * m->speed;
        const double needed = ramp_time_table(held, span)[ramp_table_steps];
        m->duration = length_on_frames(needed, fps);
        m->speed = span / m->duration;
        m->speed_ramp = std::move(held);
        retime_keyframes(old, *m);
        hold_fades(*m, m->duration);
        if (cover_now) speed_detail::cover_following(project, id);
    }
    if (whole) speed_detail::repair_after_retime(project, members, before);
}

}  // namespace core
