/*
 * Packs a group of clips into one stored inner timeline shown by a single media clip, and unpacks
 * such a clip again. Packing copies the clips and their tracks, shifts them to start at zero,
 * stores them under a new key and adds an asset whose id is the prefix plus that key; this asset
 * id is how the clip finds its timeline later. Unpacking removes the clip, cuts the timeline to
 * the part it showed, adds the inner tracks, moves the clips over and last adds a colour layer.
 * The track step's record of where each inner track went guides the two steps after it.
 */
#include "core/look_keys.hpp"
#include "core/ops/compound.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/ids.hpp"
#include "core/ops/magnet.hpp"
#include "core/ops/queries.hpp"
#include "core/ops/trim.hpp"

namespace core {

namespace compound_detail {

// Exact comparison is enough: a value that is only nearly neutral just takes the folding path.
bool is_neutral(const Transform& t) {
    return t.x == 0.5 && t.y == 0.5 && t.scale == 1.0 && t.rotation == 0.0 && t.opacity == 1.0;
}

// Positions are measured from the centre, 0.5, so the inner offset from it is scaled and then
// added to the outer position. With inner x 0.75, outer x 0.6 and outer scale 0.5 the result is
// 0.6 + 0.5 * 0.25 = 0.725.
void fold_transform(Transform& inner, const Transform& outer) {
    inner.x = outer.x + outer.scale * (inner.x - 0.5);
    inner.y = outer.y + outer.scale * (inner.y - 0.5);
    inner.scale *= outer.scale;
    inner.opacity *= outer.opacity;
}

// Must use the same formulas as fold_transform, or an animated clip would land elsewhere than a
// still one. Keyframes of other names are left as they are.
void fold_keyframes(KeyframesMap& keys, const Transform& outer) {
    for (auto& [name, list] : keys) {
        for (Keyframe& k : list) {
            if (name == "x") {
                k.v = outer.x + outer.scale * (k.v - 0.5);
            } else if (name == "y") {
                k.v = outer.y + outer.scale * (k.v - 0.5);
            } else if (name == "scale") {
                k.v *= outer.scale;
            } else if (name == "opacity") {
                k.v *= outer.opacity;
            }
        }
    }
}

// The pointer leads into the clip itself, so writing through it edits the clip; callers must check
// for null.
Transform* placement_of(Clip& clip) {
    if (auto* m = clip.get_if<MediaClip>()) return &m->transform;
    if (auto* t = clip.get_if<TextClip>()) return &t->transform;
    if (auto* c = clip.get_if<CaptionClip>()) return &c->transform;
    if (auto* s = clip.get_if<ShapeClip>()) return &s->transform;
    return nullptr;  // bleeps have no picture
}

constexpr auto& colour_keys = look_key::colour;

}  // namespace compound_detail

bool is_compound_clip(const Clip& clip) { return compound_key(clip).has_value(); }

// The view points into the clip's own asset id, so it must not outlive the clip. "compound:abc"
// gives "abc".
std::optional<std::string_view> compound_key(const Clip& clip) {
    const auto* m = clip.get_if<MediaClip>();
    if (m == nullptr || !m->asset_id.starts_with(compound_asset_prefix)) return std::nullopt;
    return std::string_view(m->asset_id).substr(compound_asset_prefix.size());
}

std::optional<CompoundTimeline> read_compound(const Project& project, std::string_view key) {
    return project_compound(project, key);
}

void ensure_adjustment_asset(Project& project) {
    const std::string id(adjustment_layer_asset);
    if (project.assets.contains(id)) return;
    Asset a;
    a.id = id;
    a.kind = AssetKind::Image;
    a.name = "Adjustment layer";
    a.duration = 5.0;
    a.src = "local:adjustment-layer";
    project.assets.emplace(id, std::move(a));
}

// Both refusals return before the first edit of the project; up to there only copies are worked
// on.
std::expected<std::string, std::string> make_compound_clip(Project& project, std::span<const std::string> ids) {
    const ClipIdSet group = with_linked_clips(project, ids);
    std::vector<Clip> inner;
    inner.reserve(group.size());
    for (const std::string& id : group) inner.push_back(project.clips.at(id));
    if (inner.empty()) return std::unexpected(std::string(compound_nothing_chosen));

    std::vector<Track> tracks;
    for (const Track& t : project.tracks) {
        const bool used = std::ranges::any_of(inner, [&](const Clip& c) { return c.track_id() == t.id; });
        if (used) tracks.push_back(t);
    }
    const Track* target = nullptr;
    for (const Track& t : tracks) {
        // There is no break, so the last video track in list order wins.
        if (t.kind == TrackKind::Video) target = &t;
    }
    if (target == nullptr) return std::unexpected(std::string(compound_needs_picture));
    // Copied because target points into tracks, which is moved into the stored compound below.
    const std::string target_id = target->id;

    double from = std::numeric_limits<double>::max();
    double to = 0.0;
    for (const Clip& c : inner) {
        if (!std::isnan(c.start())) from = std::min(from, c.start());
        const double end = c.start() + c.duration();
        if (!std::isnan(end)) to = std::max(to, end);
    }
    // Inner times count from the compound's own start: clips at 4 and 6.5 become 0 and 2.5.
    for (Clip& c : inner) c.common().start -= from;

    bool has_sound = false;
    for (const Clip& c : inner) {
        const auto* m = c.get_if<MediaClip>();
        // Only a clip that can be heard gives the compound sound; a muted one does not count.
        if (m == nullptr || m->audio_muted) continue;
        const auto a = project.assets.find(m->asset_id);
        has_sound = has_sound || (a != project.assets.end() && a->second.has_audio);
    }
    // The originals go before the overlap test below, which would otherwise find the group's own
    // clips in the way.
    for (const std::string& id : group) project.clips.erase(id);

    // A clip left on the target track inside the span would be covered: the compound gets a track of its own.
    std::string track_id = target_id;
    // The small margin lets clips that merely touch the span stay beside it. For a span 4..9, a
    // clip at 2..4 is clear and one at 8..12 is in the way.
    const bool in_the_way = std::ranges::any_of(project.clips, [&](const auto& kv) {
        const Clip& c = kv.second;
        return c.track_id() == target_id && c.start() < to - 0.000001 && c.start() + c.duration() > from + 0.000001;
    });
    if (in_the_way) track_id = insert_track(project, TrackKind::Video, track_position(project, target_id).value_or(0));

    const std::string key = new_id();
    std::size_t made = 0;
    // The number is one more than the compound assets present now. It is only a label; the key
    // tells compounds apart.
    for (const auto& [id, a] : project.assets) made += id.starts_with(compound_asset_prefix) ? 1 : 0;
    const std::string name = "Compound " + std::to_string(made + 1);
    store_project_compound(project, key, CompoundTimeline{name, std::move(tracks), std::move(inner)});

    Asset asset;
    asset.id = std::string(compound_asset_prefix) + key;
    asset.name = name;
    asset.kind = AssetKind::Video;
    asset.src = "local:compound";
    asset.duration = to - from;
    asset.has_audio = has_sound;
    asset.width = 0;
    asset.height = 0;
    project.assets.insert_or_assign(asset.id, asset);

    MediaClip clip;
    clip.id = new_id();
    clip.track_id = track_id;
    clip.asset_id = asset.id;
    clip.start = from;
    clip.duration = to - from;
    clip.origin = "compound";
    // Copied before the clip is moved into the map, as it is both the map key and the return
    // value.
    const std::string clip_id = clip.id;
    project.clips.insert_or_assign(clip_id, Clip(std::move(clip)));
    apply_magnet(project);
    return clip_id;
}

namespace {

// The inner timeline as a project of its own, cut to the window the clip shows.
Project inner_project(const Project& project, CompoundTimeline compound, const MediaClip& c) {
    Project inside;
    inside.name = "inside";
    inside.settings = project.settings;
    inside.tracks = std::move(compound.tracks);
    for (Clip& k : compound.clips) {
        // The id is copied out first, because the clip is moved from in the next statement.
        std::string id = k.id();
        inside.clips.insert_or_assign(std::move(id), std::move(k));
    }
    // The window is in inner time: source_in 2 and duration 3 show 2..5 of the inner timeline.
    const double window_from = c.source_in;
    const double window_to = c.source_in + c.duration;
    for (std::size_t i = 0; i < inside.tracks.size(); ++i) {
        // A copy, since the calls below may change the project that holds the id.
        const std::string track = inside.tracks[i].id;
        clear_track_range(inside, track, -1'000'000'000.0, window_from);
        clear_track_range(inside, track, window_to, 1'000'000'000'000.0);
    }
    return inside;
}

// How the inner tracks land outside: inner track id -> outer track id (the first mapping of an id
// wins, as the first track of an id is the one the project's lookups find), the picture tracks
// added, the inner tracks hidden or muted, and where the added picture tracks were put.
struct InnerTracks {
    std::vector<std::pair<std::string, std::string>> mapping;
    std::vector<std::string> added_picture_tracks;
    // These hold inner ids. Hidden tracks are still added and mapped, but their clips are not
    // moved over.
    std::set<std::string, std::less<>> hidden, muted;
    // The colour lane is later inserted at this same index, which puts it ahead of the added
    // picture tracks.
    std::size_t at = 0;
};

// The inner tracks added to the project: the last video track's clips go on the clip's own track,
// sound tracks at the end and the other picture tracks at the clip's track's place.
InnerTracks add_inner_tracks(Project& project, const Project& inside, const MediaClip& c, CompoundExpansion how) {
    InnerTracks out;
    const Track* main_inner = nullptr;
    for (const Track& t : inside.tracks) {
        // The last video track again, matching the track make_compound_clip picks for the
        // compound. Without a video track this stays null and nothing maps to the clip's own
        // track.
        if (t.kind == TrackKind::Video) main_inner = &t;
    }
    const std::size_t outer_index = track_position(project, c.track_id).value_or(0);

    // Picture tracks are collected and inserted in one go, which keeps their order. Sound tracks
    // appended meanwhile go to the end and so leave outer_index valid.
    std::vector<Track> held_back;
    for (const Track& t : inside.tracks) {
        if (t.hidden) out.hidden.insert(t.id);
        if (t.muted) out.muted.insert(t.id);
        // Compared by address, so a second track with the same id is not taken for the main one.
        if (&t == main_inner) {
            out.mapping.emplace_back(t.id, c.track_id);
            continue;
        }
        Track copy = t;
        // The clip's id in front keeps two expansions of the same compound from sharing track ids:
        // track v2 in clip c1 becomes c1/v2.
        copy.id = c.id + "/" + t.id;
        if (how.unlock_tracks) copy.locked = false;
        out.mapping.emplace_back(t.id, copy.id);
        if (t.kind == TrackKind::Audio) {
            project.tracks.push_back(std::move(copy));
        } else {
            out.added_picture_tracks.push_back(copy.id);
            held_back.push_back(std::move(copy));
        }
    }
    out.at = std::min(outer_index, project.tracks.size());
    // With outer tracks V1, V2, the clip on V2 and inner tracks T, B (both video) and S (audio),
    // B's clips go to V2 and the list becomes V1, c/T, V2, c/S.
    project.tracks.insert(project.tracks.begin() + static_cast<std::ptrdiff_t>(out.at),
                          std::make_move_iterator(held_back.begin()), std::make_move_iterator(held_back.end()));
    return out;
}

// The inner clips moved onto their outer tracks, their times, links, placement, sound and the
// clip's transition in taken from the compound clip.
void move_inner_clips(Project& project, Project& inside, const MediaClip& c, const InnerTracks& tracks) {
    const auto mapped = [&](const std::string& inner) -> const std::string* {
        for (const auto& [from, to] : tracks.mapping) {
            if (from == inner) return &to;
        }
        return nullptr;
    };
    // Turns inner time into project time: with the clip at 10 and source_in 2, an inner start of 3
    // lands at 11.
    const double offset = c.start - c.source_in;
    const bool fold = !compound_detail::is_neutral(c.transform);
    for (auto& [inner_id, k] : inside.clips.edit_all()) {
        const std::string* track = mapped(k.track_id());
        if (tracks.hidden.contains(k.track_id()) || track == nullptr) continue;
        // The mute state and the inner start must be read here, before the track id and start are
        // overwritten below.
        const bool on_muted = tracks.muted.contains(k.track_id());
        const double inner_start = k.start();
        k.set_id(c.id + "/" + inner_id);
        k.set_track_id(*track);
        k.common().start += offset;
        // Link ids get the same prefix, so inner clips stay linked to each other and not to those
        // of another expansion.
        if (k.link_id()) k.set_link_id(c.id + "/" + *k.link_id());
        if (fold) {
            if (Transform* t = compound_detail::placement_of(k)) compound_detail::fold_transform(*t, c.transform);
        }
        if (auto* m = k.get_if<MediaClip>()) {
            if (fold && m->keyframes) compound_detail::fold_keyframes(*m->keyframes, c.transform);
            // Volumes multiply: 0.5 inside a compound at 0.8 gives 0.4. The mute below is only
            // ever switched on, so a clip muted inside stays muted.
            m->volume *= c.volume;
            if (c.audio_muted || on_muted) m->audio_muted = true;
            // The track id is already the outer one here, so the last test picks clips of the main
            // inner track. With source_in 2, a clip starting at 2.0 takes the transition and one
            // at 2.5 does not.
            if (c.transition_in && inner_start <= c.source_in + 0.000001 && m->track_id == c.track_id) {
                m->transition_in = c.transition_in;
            }
        }
        std::string id = k.id();
        project.clips.insert_or_assign(std::move(id), std::move(k));
    }
}

// The compound's colour acts on its own content only: an adjustment layer limited to the clip's
// track and the picture tracks the expansion added.
void add_compound_colour(Project& project, const MediaClip& c, const InnerTracks& tracks) {
    JsonObject colour;
    for (std::string_view key : compound_detail::colour_keys) {
        if (const JsonValue* v = c.extra.find(key)) colour.set(std::string(key), *v);
    }
    // Without any colour setting no lane, layer or adjustment asset is added.
    if (!colour.empty()) {
        Track lane;
        lane.id = c.id + "/colour";
        lane.kind = TrackKind::Video;
        lane.name = "Compound colour";
        // Inserted as a copy, because the lane's id is still needed for the layer below.
        project.tracks.insert(project.tracks.begin() + static_cast<std::ptrdiff_t>(tracks.at), lane);
        ensure_adjustment_asset(project);

        JsonArray only;
        only.emplace_back(c.track_id);
        for (const std::string& id : tracks.added_picture_tracks) only.emplace_back(id);
        // Has to be set before colour is moved into the layer's extra.
        colour.set("onlyTracks", JsonValue(std::move(only)));

        MediaClip layer;
        layer.id = lane.id;
        layer.track_id = lane.id;
        layer.asset_id = std::string(adjustment_layer_asset);
        layer.extra = std::move(colour);
        // The layer covers the same stretch as the compound clip and takes over its fades, crop
        // and speed.
        layer.start = c.start;
        layer.duration = c.duration;
        layer.source_in = c.source_in;
        layer.speed = c.speed;
        layer.volume = c.volume;
        layer.fade_in = c.fade_in;
        layer.fade_out = c.fade_out;
        layer.picture_fade_out = c.picture_fade_out;
        layer.crop = c.crop;
        layer.audio_muted = c.audio_muted;
        layer.reversed = c.reversed;
        layer.origin = c.origin;
        layer.speed_ramp = c.speed_ramp;
        layer.focus_zooms = c.focus_zooms;
        project.clips.insert_or_assign(lane.id, Clip(std::move(layer)));
    }
}

}  // namespace

bool expand_compound_clip(Project& project, std::string_view clip_id, CompoundExpansion how) {
    const auto found = project.clips.find(std::string(clip_id));
    if (found == project.clips.end() || !is_compound_clip(found->second)) return false;
    const MediaClip c = *found->second.get_if<MediaClip>();  // a copy: the map changes below
    project.clips.erase(found);

    // The key is a view into the temporary clip, which lives until the end of this statement and
    // so through the read.
    auto compound = read_compound(project, *compound_key(Clip(c)));
    if (!compound) return true;
    if (json_flag_on(c.extra, "disabled")) return true;

    Project inside = inner_project(project, std::move(*compound), c);
    // Tracks go first, as the moved clips need their mapping. The colour layer relies on the
    // insert index, so no step in between may add or remove tracks.
    const InnerTracks tracks = add_inner_tracks(project, inside, c, how);
    move_inner_clips(project, inside, c, tracks);
    add_compound_colour(project, c, tracks);
    return true;
}

}  // namespace core
