/*
 * Answers what edit operations ask about frames, tracks, links and source times, mostly by walking
 * the project's track list and clip map. List order carries meaning: the last video track is the
 * main one, and track_clip_ids sorts its clips for main_track_layout. Link groups are found by
 * collecting the distinct links of the given clips and then visiting the clips that carry them.
 * insert_track and named_text_track are the functions that change the project; some others return
 * pointers or spans into it, which hold only while the tracks or clips behind them stay put.
 */
#include "core/look_keys.hpp"
#include "core/ops/queries.hpp"
#include "core/passes/track_filters.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <unordered_set>

#include <fmt/format.h>

#include "core/motion/ramp.hpp"

namespace core {

// A NaN rate fails the first comparison and so also falls back to 30. Callers divide by the
// result, which is therefore never zero.
double effective_fps(const Project& project) {
    const auto fps = static_cast<double>(project.settings.fps);
    return fps >= 1.0 && std::isfinite(fps) ? fps : 30.0;
}

std::optional<std::string> display_text(const Clip& clip) {
    if (const auto* t = clip.get_if<TextClip>()) {
        if (const JsonObject* o = t->style.if_object(); o != nullptr && o->contains("diagram")) return std::nullopt;
        return t->text;
    }
    if (const auto* c = clip.get_if<CaptionClip>()) {
        std::string out;
        // The blank depends on the position, not the text: "a", "" and "b" give "a", two blanks,
        // "b".
        for (std::size_t i = 0; i < c->words.size(); ++i) {
            if (i > 0) out += ' ';
            out += c->words[i].text;
        }
        return out;
    }
    return std::nullopt;
}

// At 30 fps, 1.01 s is 30.3 frames and becomes 1.0 s, while 0.05 s is 1.5 frames and becomes 2
// frames. `fps` must not be zero.
double snap_to_frames(double t, double fps) { return std::round(t * fps) / fps; }

double snap_to_frames(const Project& project, double t) { return snap_to_frames(t, effective_fps(project)); }

// At 30 fps, 0.05 s is 1.5 frames and takes 2, while 0.01 s is 0.3 frames, floors to 0 and is
// raised to 1.
double packed_length(double duration, double fps) {
    // A length that is not a number stays one (max keeps its first argument then). Sums and differences
    // of times are off a half by far less than a millionth of a frame.
    return std::max(std::floor(duration * fps + (0.5 + 1e-6)), 1.0) / fps;
}

// Snapped once more because the sum of two frame times can miss the grid by a rounding error. At
// 30 fps a clip at 1.0 lasting 0.05 s puts the next one on frame 32.
double packed_next_start(double t, double duration, double fps) {
    return snap_to_frames(t + packed_length(duration, fps), fps);
}

bool json_flag_on(const JsonObject& extra, std::string_view key) {
    const JsonValue* v = extra.find(key);
    return v != nullptr && v->is_bool() && v->as_bool();
}

// A project that has no value for the setting counts as off.
bool magnet_on(const Project& project) { return project.settings.magnetic.value_or(false); }

bool is_effects_lane(const Track& track) {
    return track.kind == TrackKind::Video && json_flag_on(track.extra, "effectsLane");
}

bool is_adjustment_layer(const Clip& clip) {
    const auto* m = clip.get_if<MediaClip>();
    return m != nullptr && m->asset_id == adjustment_layer_asset;
}

const Track* find_track(const Project& project, std::string_view id) {
    for (const Track& t : project.tracks) {
        if (t.id == id) return &t;
    }
    return nullptr;
}

// The pointer goes into project.tracks, so adding or removing a track can leave it dangling; look
// the track up again after insert_track.
Track* find_track(Project& project, std::string_view id) {
    for (Track& t : project.tracks) {
        if (t.id == id) return &t;
    }
    return nullptr;
}

std::optional<std::size_t> track_position(const Project& project, std::string_view id) {
    for (std::size_t i = 0; i < project.tracks.size(); ++i) {
        if (project.tracks[i].id == id) return i;
    }
    return std::nullopt;
}

// A clip whose track id matches no track counts as unlocked.
bool on_locked_track(const Project& project, const Clip& clip) {
    const Track* t = find_track(project, clip.track_id());
    return t != nullptr && t->locked;
}

std::string insert_track(Project& project, TrackKind kind, std::size_t index) {
    // Counted before the insertion and by kind alone, so names can repeat: with "Layer 1" removed
    // and "Layer 2" left, the next video track is "Layer 2" again. Tell tracks apart by id.
    const auto count =
        std::count_if(project.tracks.begin(), project.tracks.end(), [&](const Track& t) { return t.kind == kind; });
    const char* stem = kind == TrackKind::Video ? "Layer" : kind == TrackKind::Audio ? "Audio" : "Text";
    Track track = Track::create(kind, fmt::format("{} {}", stem, count + 1));
    std::string id = track.id;
    const std::size_t at = std::min(index, project.tracks.size());
    project.tracks.insert(project.tracks.begin() + static_cast<std::ptrdiff_t>(at), std::move(track));
    return id;
}

std::string named_text_track(Project& project, std::string_view name) {
    for (const Track& t : project.tracks) {
        if (t.kind == TrackKind::Text && t.name == name) return t.id;
    }
    std::string id = insert_track(project, TrackKind::Text, 0);
    // The lookup cannot come back null, since insert_track has just added a track with this id.
    find_track(project, id)->name = std::string(name);
    return id;
}

// Adding a video track above the last one leaves the main track as it is; adding one below it
// makes the new track the main one.
std::optional<std::string> main_track_id(const Project& project) {
    for (auto it = project.tracks.rbegin(); it != project.tracks.rend(); ++it) {
        if (it->kind == TrackKind::Video) return it->id;
    }
    return std::nullopt;
}

std::vector<std::string> track_clip_ids(const Project& project, std::string_view track_id, const ClipIdSet& excluded) {
    std::vector<std::pair<double, const std::string*>> found;
    for (const auto& [id, clip] : project.clips) {
        if (clip.track_id() == track_id && !excluded.contains(id)) found.emplace_back(clip.start(), &id);
    }
    // The map is walked in id order and the sort is stable, which is what puts equal starts in id
    // order. total_less also gives NaN starts a fixed place, where a plain < would break the
    // ordering the sort requires.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return total_less(a.first, b.first); });
    // The ids are copied out, so a caller may erase clips while walking the result.
    std::vector<std::string> out;
    out.reserve(found.size());
    for (const auto& f : found) out.push_back(*f.second);
    return out;
}

// With one clip from 0 to 2.01 and the next from 2.0, the first is entered as 0 to 2.0. Clips that
// start together keep their own ends, as cutting the first one there would leave it no length.
TrackLayout main_track_layout(const Project& project) {
    TrackLayout layout;
    const auto main = main_track_id(project);
    if (!main) return layout;
    for (const std::string& id : track_clip_ids(project, *main)) {
        const Clip& c = project.clips.at(id);
        // A clip shows until the next one starts: a length off the grid reaches into the frame the
        // next one starts on, and what lies there rides on the next.
        if (!layout.empty() && layout.back().end > c.start() && c.start() > layout.back().start + 1e-6)
            layout.back().end = c.start();
        layout.push_back({id, c.start(), c.start() + c.duration()});
    }
    return layout;
}

double duration(const Project& project) {
    double d = 0.0;
    for (const auto& [id, clip] : project.clips) {
        const double end = clip.start() + clip.duration();
        if (end > d) d = end;  // NaN never compares greater
    }
    return d;
}

bool clip_is_locked(const Project& project, std::string_view clip_id) {
    const auto it = project.clips.find(std::string(clip_id));
    return it != project.clips.end() && on_locked_track(project, it->second);
}

// A clip has at most one link, so a single round finds whole groups and the clips it adds need no
// further search. Ids without a clip are dropped.
ClipIdSet with_linked_clips(const Project& project, std::span<const std::string> ids) {
    ClipIdSet out;
    // Views of the clips' own link texts, each once.
    std::unordered_set<std::string_view> seen;
    std::vector<std::string_view> links;
    for (const std::string& id : ids) {
        const auto it = project.clips.find(id);
        if (it == project.clips.end()) continue;
        out.insert(id);
        if (const auto& link = it->second.link_id(); link && seen.insert(*link).second) links.push_back(*link);
    }
    project.clips.each_with_link(links, [&](const ClipMap::value_type& e) { out.insert(e.first); });
    return out;
}

ClipIdSet with_linked_clips(const Project& project, std::string_view id) {
    // A named string, because the span must point at something that lives through the call.
    const std::string one(id);
    return with_linked_clips(project, std::span<const std::string>(&one, 1));
}

// try_emplace opens an empty group the first time a link is met, so each link is queued once and
// the callback below finds its group already there.
LinkGroups::LinkGroups(const Project& project, std::span<const std::string> ids) {
    std::vector<std::string_view> links;
    for (const std::string& id : ids) {
        const auto it = project.clips.find(id);
        if (it == project.clips.end()) continue;
        if (const auto& link = it->second.link_id(); link && members_.try_emplace(*link).second) links.push_back(*link);
    }
    // In key order, as a walk for one clip finds them.
    project.clips.each_with_link(
        links, [&](const ClipMap::value_type& e) { members_.find(*e.second.link_id())->second.push_back(e.first); });
}

// The clip's link is read from the project as it is now, but the members are those gathered at
// construction; a link that was not gathered gives an empty span. The span points into this object
// and must not outlive it.
std::span<const std::string> LinkGroups::linked(const Project& project, std::string_view id) const {
    const auto it = project.clips.find(id);
    if (it == project.clips.end() || !it->second.link_id()) return {};
    const auto group = members_.find(*it->second.link_id());
    return group == members_.end() ? std::span<const std::string>{} : std::span<const std::string>(group->second);
}

ClipIdSet LinkGroups::with_linked(const Project& project, std::string_view id) const {
    ClipIdSet out;
    if (!project.clips.contains(id)) return out;
    // The clip itself goes in first, so one without a link still yields itself.
    out.emplace(id);
    for (const std::string& member : linked(project, id)) out.insert(member);
    return out;
}

// Also true for an id that names no clip, so it does not show that the clip exists.
bool clip_not_on_locked_track(const Project& project, std::string_view clip_id) {
    return !clip_is_locked(project, clip_id);
}

// Links are followed before locked tracks are filtered out, so a given clip on a locked track
// still brings in its partners on other tracks.
std::vector<std::string> unlocked_linked_clips(const Project& project, std::span<const std::string> ids) {
    return ids_off_locked_tracks(project, with_linked_clips(project, ids));
}

bool is_freeze(const MediaClip& clip) { return json_flag_on(clip.extra, "freeze"); }

std::optional<std::string> blend_mode(const MediaClip& clip) {
    const JsonValue* v = clip.extra.find(core::look_key::blend);
    // A stored value that is not text is treated like "normal".
    if (v == nullptr || !v->is_string() || v->as_string() == "normal") return std::nullopt;
    return v->as_string();
}

bool is_spoken_caption(const Clip& clip) {
    const auto* c = clip.get_if<CaptionClip>();
    // A caption without any origin differs from "lyrics" and so counts as spoken.
    return c != nullptr && c->origin != std::optional<std::string>("lyrics");
}

bool is_reversed(const MediaClip& clip) { return clip.reversed.value_or(false); }

// The span views the clip's own points and holds only while they stay unchanged.
std::optional<std::span<const double>> ramp_points(const MediaClip& clip) {
    if (!clip.speed_ramp || clip.speed_ramp->size() < 2) return std::nullopt;
    return std::span<const double>(*clip.speed_ramp);
}

double source_time_at(const MediaClip& clip, double t) {
    // Times outside the clip give its first or last moment. The inner max keeps the upper bound
    // from falling below 0, which std::clamp does not allow.
    double local = std::clamp(t - clip.start, 0.0, std::max(clip.duration, 0.0));
    // With start 10, duration 4, speed 2 and source_in 5, time 11 is 1 s in and shows source 7;
    // reversed it counts as 3 s in and shows 11. Mirroring comes first so that a ramp is followed
    // backwards too.
    if (is_reversed(clip)) local = clip.duration - local;
    if (const auto points = ramp_points(clip)) {
        return clip.source_in + ramp_clip_to_source(*points, clip.duration * clip.speed, clip.duration, local);
    }
    return clip.source_in + local * clip.speed;
}

}  // namespace core
