/*
 * Places media, sounds, overlays and titles on the timeline, choosing or creating a track for
 * each. Starts and lengths are put on the frame grid and checked before a track is inserted or a
 * clip touched, so a refusal leaves the project as it was. The media entry points all end in
 * add_clip, which picks the track, makes space on it, stores the clip and runs the magnet; the
 * sound and overlay paths look for a free track first, so that nothing has to give way. Titles
 * have their own path and displace no clip.
 */
#include "core/look_keys.hpp"
#include "core/ops/add_clips.hpp"

#include <algorithm>
#include <cmath>

#include "core/ops/clip_index.hpp"
#include "core/ops/magnet.hpp"
#include "core/ops/moves.hpp"
#include "core/ops/trim.hpp"

namespace core {

namespace {

constexpr double add_picture_length = 5.0;

const char* const add_missing_asset = "That media is not in this project.";
const char* const add_too_short = "That is too short to place on the timeline.";

// A start raised to 0 (not-a-number becomes 0) and put on the frame grid.
double add_place_start(double t, double fps) { return snap_to_frames(std::isnan(t) ? 0.0 : std::max(t, 0.0), fps); }

// Whether a new clip of this length at this start would survive the clean-up pass.
bool add_keeps(double start, double length) {
    // A length that snaps to zero frames fails here, as do NaN, infinity and a sum that overflows.
    return std::isfinite(start) && std::isfinite(length) && length > 1e-6 && std::isfinite(start + length);
}

// The tolerance lets clips touch: with a clip at 2..5, the range 5..8 is free because 5 is not
// greater than 5.000001. Scans all clips of the project on each call.
bool add_track_free(const Project& project, std::string_view track_id, double from, double to) {
    for (const auto& [id, clip] : project.clips) {
        if (clip.track_id() != track_id) continue;
        if (clip.start() < to - 1e-6 && clip.start() + clip.duration() > from + 1e-6) return false;
    }
    return true;
}

double add_natural_length(const Asset& asset) {
    return asset.kind == AssetKind::Image ? add_picture_length : asset.duration;
}

// The end of the video: the latest end of a clip on a video track (0 with none).
double video_end(const Project& project) {
    double end = 0.0;
    for (const auto& [id, clip] : project.clips) {
        const Track* t = find_track(project, clip.track_id());
        if (t != nullptr && t->kind == TrackKind::Video) end = std::max(end, clip.start() + clip.duration());
    }
    return end;
}

// A song placed at `at` ends with the video, so it never makes the project longer than its pictures;
// one that starts within a second of the video's end, or ends before it, keeps its length.
double music_length(const Project& project, double at, double length) {
    const double end = video_end(project);
    // With the video ending at 60, a 180 second song placed at 10 is cut to 50. Placed at 59.5 it
    // keeps its 180, since 60 is not beyond 60.5.
    return end > at + 1.0 && end < at + length ? end - at : length;
}

// The asked track when it can take a clip of these kinds.
std::optional<std::string> asked_track(const Project& project, const std::vector<TrackKind>& kinds,
                                       std::string_view track_id) {
    // An unknown, locked or unsuitable track gives none instead of an error, and the callers then
    // fall back to fitting_track.
    const Track* t = find_track(project, track_id);
    if (t != nullptr && !t->locked && std::find(kinds.begin(), kinds.end(), t->kind) != kinds.end()) return t->id;
    return std::nullopt;
}

}  // namespace

// The order matters: the first kind is the preferred one, which fitting_track searches and
// add_clip creates when no track fits. The list is never empty. A clip whose asset is gone is
// treated like video.
std::vector<TrackKind> allowed_track_kinds(const Project& project, const Clip& clip) {
    const auto* m = clip.get_if<MediaClip>();
    if (m == nullptr) return {TrackKind::Text};
    const auto it = project.assets.find(m->asset_id);
    if (it == project.assets.end()) return {TrackKind::Video, TrackKind::Audio};
    switch (it->second.kind) {
    case AssetKind::Image: return {TrackKind::Video};
    case AssetKind::Audio: return {TrackKind::Audio};
    case AssetKind::Video: break;
    }
    return {TrackKind::Video, TrackKind::Audio};
}

// The returned function refers to the project and must not outlive it. It looks at the clips
// afresh on each call, so it sees changes made in between.
TrackFree track_free_in(const Project& project) {
    return [&project](std::string_view track_id, double from, double to) {
        return add_track_free(project, track_id, from, to);
    };
}

// Holds the address of the index, which must outlive the function. The overlap test is the one
// add_track_free uses, so both forms agree on touching clips.
TrackFree track_free_in(const ClipIndex& index) {
    return [ix = &index](std::string_view track, double from, double to) {
        for (const IndexedClip* c : ix->meeting(track, from, to)) {
            if (c->start < to - 1e-6 && c->start + c->duration > from + 1e-6) return false;
        }
        return true;
    };
}

// Works out the start and length a clip would get, without changing the project. It follows the
// same steps as add_clip for a clip with no explicit length, so the two must be changed together.
std::optional<AddedSpan> added_span(const Project& project, std::string_view asset_id, double start) {
    const auto asset_it = project.assets.find(std::string(asset_id));
    if (asset_it == project.assets.end()) return std::nullopt;
    const double fps = effective_fps(project);
    AddedSpan span{add_place_start(start, fps), snap_to_frames(add_natural_length(asset_it->second), fps)};
    if (!add_keeps(span.start, span.length)) return std::nullopt;
    if (is_song(asset_it->second)) span.length = music_length(project, span.start, span.length);
    return span;
}

// Looks only at the first kind, which must exist. A video asset therefore gets none when its video
// tracks are all locked, even if an audio track is open, and add_clip then adds a video track. The
// main track comes first, then list order. Whether the track is free at the wanted time is not
// considered.
std::optional<std::string> fitting_track(const Project& project, const std::vector<TrackKind>& kinds) {
    if (kinds.front() == TrackKind::Video) {
        const auto main = main_track_id(project);
        if (main && !find_track(project, *main)->locked) return main;
        for (const Track& t : project.tracks) {
            if (t.kind == TrackKind::Video && !t.locked && !is_effects_lane(t)) return t.id;
        }
        return std::nullopt;
    }
    for (const Track& t : project.tracks) {
        if (t.kind == TrackKind::Audio && !t.locked) return t.id;
    }
    return std::nullopt;
}

std::optional<std::string> asked_or_fitting_track(const Project& project, std::string_view asset_id,
                                                  std::optional<std::string_view> track_id) {
    // A throwaway clip carrying only the asset id, because allowed_track_kinds takes a clip; it
    // never enters the project.
    MediaClip media;
    media.asset_id = std::string(asset_id);
    const std::vector<TrackKind> kinds = allowed_track_kinds(project, Clip(std::move(media)));
    if (track_id) {
        if (std::optional<std::string> asked = asked_track(project, kinds, *track_id)) return asked;
    }
    return fitting_track(project, kinds);
}

// The main track is skipped even when free, so an overlay never lands among the main clips. The
// first other unlocked video track with space wins.
std::optional<std::string> overlay_layer(const Project& project, double from, double to, const TrackFree& free) {
    const auto main = main_track_id(project);
    for (const Track& t : project.tracks) {
        if (t.kind != TrackKind::Video || t.locked || is_effects_lane(t) || (main && t.id == *main)) continue;
        if (free(t.id, from, to)) return t.id;
    }
    return std::nullopt;
}

// Inserting at this index puts the new layer ahead of the existing video tracks in the list; with
// none it goes to the front.
std::size_t overlay_layer_position(const Project& project) {
    for (std::size_t i = 0; i < project.tracks.size(); ++i) {
        if (project.tracks[i].kind == TrackKind::Video) return i;
    }
    return 0;
}

// True only when the asked track is an ordinary video layer that is already occupied there. The
// main track is left out because add_clip makes room or clears the range on it.
bool overlay_instead_of(const Project& project, std::string_view track_id, double from, double to,
                        const TrackFree& free) {
    const auto main = main_track_id(project);
    const Track* t = find_track(project, track_id);
    return (!main || *main != track_id) && t != nullptr && t->kind == TrackKind::Video && !is_effects_lane(*t) &&
           !free(t->id, from, to);
}

std::optional<std::string> free_sound_track(const Project& project, double from, double to, const TrackFree& free) {
    for (const Track& t : project.tracks) {
        if (t.kind == TrackKind::Audio && !t.locked && free(t.id, from, to)) return t.id;
    }
    return std::nullopt;
}

namespace {

// The clip of add_asset_clip_with; as music it ends with the video, fades in and out, and is quieter
// where the project has speech.
AddResult add_clip(Project& project, std::string_view asset_id, std::optional<std::string_view> track_id,
                   std::optional<double> start, std::optional<double> length, bool music) {
    const auto asset_it = project.assets.find(std::string(asset_id));
    if (asset_it == project.assets.end()) return std::unexpected(add_missing_asset);
    const Asset& asset = asset_it->second;
    const double fps = effective_fps(project);
    // For an asset of its own length this is before any shortening as music, which needs the final
    // start and so comes later.
    double len = snap_to_frames(length.value_or(add_natural_length(asset)), fps);
    // Refused before anything changes: the clean-up pass would delete such a clip straight away.
    if (!add_keeps(start ? add_place_start(*start, fps) : 0.0, len)) return std::unexpected(add_too_short);

    MediaClip media;
    media.id = new_id();
    media.asset_id = std::string(asset_id);
    media.origin = "user";
    media.duration = len;
    media.extra.set(core::look_key::motion_blur, JsonValue(true));
    Clip clip(std::move(media));
    const std::vector<TrackKind> kinds = allowed_track_kinds(project, clip);

    // An empty string means no track yet. The asked track is tried first, then a fitting one, and
    // only then is a track appended at the end of the list.
    std::string chosen;
    if (track_id) chosen = asked_track(project, kinds, *track_id).value_or("");
    if (chosen.empty()) chosen = fitting_track(project, kinds).value_or("");
    if (chosen.empty()) chosen = insert_track(project, kinds.front(), project.tracks.size());
    clip.set_track_id(chosen);

    double at = 0.0;
    if (start) {
        at = *start;
    } else {
        // Without a start the clip goes after the latest end on the chosen track, or at 0 when
        // that track is empty. The map is not ordered by time, so each clip has to be looked at.
        for (const auto& [id, other] : project.clips) {
            if (other.track_id() != chosen) continue;
            const double end = other.start() + other.duration();
            if (end > at) at = end;
        }
    }
    at = add_place_start(at, fps);
    clip.common().start = at;
    // Asked before the new clip is stored, so the clip cannot count as speech itself and lower its
    // own volume.
    const bool speech = music && has_speech(project);
    if (music) {
        // Shortened before space is made, so only the range the song really uses is cleared.
        len = music_length(project, at, len);
        MediaClip& m = *clip.get_if<MediaClip>();
        m.duration = len;
        // Each fade takes at most a quarter of the clip, so together they never exceed half of it:
        // a 1.2 second clip gets 0.3 and 0.3, a 30 second one 0.5 and 1.5.
        m.fade_in = std::min(len * 0.25, 0.5);
        m.fade_out = std::min(len * 0.25, 1.5);
        if (speech) m.volume = 0.3;
    }

    const auto main = main_track_id(project);
    // Space is made while the new clip is still outside the project, so it cannot be moved or cut
    // by its own arrival. On the main track with the magnet on, a clip without a start goes after
    // the last one and needs no room.
    if (magnet_on(project) && main && *main == chosen) {
        if (start) make_room(project, chosen, at, len);
    } else {
        clear_track_range(project, chosen, at, at + len);
    }
    // Copied first, because the clip is moved from on the next line and the id is still needed as
    // the result.
    std::string id = clip.id();
    project.clips.insert_or_assign(id, std::move(clip));
    apply_magnet(project);
    return id;
}

// The sound of add_sound_clip, as music when `music`.
AddResult add_sound(Project& project, std::string_view asset_id, double start, bool music) {
    const auto asset_it = project.assets.find(std::string(asset_id));
    if (asset_it == project.assets.end()) return std::unexpected(add_missing_asset);
    if (!asset_it->second.has_audio) return std::unexpected("That media has no sound.");
    const double fps = effective_fps(project);
    const double at = add_place_start(start, fps);
    double len = snap_to_frames(asset_it->second.duration, fps);
    if (!add_keeps(at, len)) return std::unexpected(add_too_short);
    // Shortened before the search, so a track occupied only after the video's end still counts as
    // free.
    if (music) len = music_length(project, at, len);
    const double end = at + len;
    std::string chosen = free_sound_track(project, at, end, track_free_in(project)).value_or("");
    if (chosen.empty()) chosen = insert_track(project, TrackKind::Audio, project.tracks.size());
    // The chosen track is free for this range, so clearing it in add_clip costs no other sound.
    // The length is worked out again there with the same result, since a new audio track does not
    // move the video's end.
    return add_clip(project, asset_id, chosen, at, std::nullopt, music);
}

}  // namespace

AddResult add_asset_clip_with(Project& project, std::string_view asset_id, std::optional<std::string_view> track_id,
                              std::optional<double> start, std::optional<double> length) {
    const auto asset_it = project.assets.find(std::string(asset_id));
    const bool song = asset_it != project.assets.end() && is_song(asset_it->second);
    // An explicit length switches the music treatment off, so the caller gets that length on the
    // frame grid, without fades or lowered volume. An unknown asset is passed on, and add_clip
    // reports it.
    return add_clip(project, asset_id, track_id, start, length, song && !length);
}

AddResult add_asset_clip(Project& project, std::string_view asset_id, std::optional<std::string_view> track_id,
                         std::optional<double> start) {
    return add_asset_clip_with(project, asset_id, track_id, start, std::nullopt);
}

AddResult add_overlay_clip(Project& project, std::string_view asset_id, double start) {
    const auto asset_it = project.assets.find(std::string(asset_id));
    if (asset_it == project.assets.end()) return std::unexpected(add_missing_asset);
    if (asset_it->second.kind == AssetKind::Audio) return std::unexpected("Sound cannot be placed as an overlay.");
    const double fps = effective_fps(project);
    const double len = snap_to_frames(add_natural_length(asset_it->second), fps);
    const double at = add_place_start(start, fps);
    // Tested before a layer is inserted, so a refused overlay leaves no empty track behind.
    if (!add_keeps(at, len)) return std::unexpected(add_too_short);
    const double end = at + len;

    std::string chosen = overlay_layer(project, at, end, track_free_in(project)).value_or("");
    if (chosen.empty()) chosen = insert_track(project, TrackKind::Video, overlay_layer_position(project));
    AddResult id = add_asset_clip_with(project, asset_id, chosen, at, std::nullopt);
    if (!id) return id;
    auto& media = *project.clips.at(*id).get_if<MediaClip>();
    // Set after adding, because add_clip gives pictures and overlays the same default transform.
    media.transform = Transform{0.72, 0.22, 0.42, 0.0, 1.0};
    return id;
}

AddResult add_asset_clip_or_overlay(Project& project, std::string_view asset_id,
                                    std::optional<std::string_view> track_id, double start) {
    const auto asset_it = project.assets.find(std::string(asset_id));
    if (asset_it == project.assets.end()) return std::unexpected(add_missing_asset);
    const double fps = effective_fps(project);
    const double len = snap_to_frames(add_natural_length(asset_it->second), fps);
    const double at = add_place_start(start, fps);
    // Without a track, or on a track that is free, the clip is added normally. The length is not
    // checked here because both branches check it themselves.
    if (track_id && overlay_instead_of(project, *track_id, at, at + len, track_free_in(project)))
        return add_overlay_clip(project, asset_id, start);
    return add_asset_clip_with(project, asset_id, track_id, at, std::nullopt);
}

AddResult add_sound_clip(Project& project, std::string_view asset_id, double start) {
    const auto asset_it = project.assets.find(std::string(asset_id));
    return add_sound(project, asset_id, start, asset_it != project.assets.end() && is_song(asset_it->second));
}

// Treats the sound as music even when is_song says otherwise, unlike add_sound_clip.
AddResult add_music_clip(Project& project, std::string_view asset_id, double start) {
    return add_sound(project, asset_id, start, true);
}

// Audio counts as a song unless one of three marks rules it out. The name and path tests are
// case-sensitive, and the aiVoice key counts by its presence, whatever its value.
bool is_song(const Asset& asset) {
    return asset.kind == AssetKind::Audio && !asset.name.starts_with("Voiceover") && !asset.extra.contains("aiVoice") &&
           asset.src.find("Free library") == std::string::npos;
}

bool has_speech(const Project& project) {
    for (const auto& [id, clip] : project.clips) {
        const auto* m = clip.get_if<MediaClip>();
        // Written as a negated comparison so that a NaN volume is skipped along with zero and
        // negative ones.
        if (m == nullptr || m->audio_muted || !(m->volume > 0.0)) continue;
        const auto asset = project.assets.find(m->asset_id);
        if (asset == project.assets.end() || !asset->second.has_audio) continue;
        // The sound itself is not examined: an audible video with an audio stream counts as
        // speech, other audio only by its name prefix.
        if (asset->second.kind == AssetKind::Video || asset->second.name.starts_with("Voiceover")) return true;
    }
    return false;
}

AddResult add_text_clip(Project& project, std::string_view text, double start, double length) {
    return add_text_clip(project, text, start, length, track_free_in(project));
}

// `free` must describe the project's present clips, since a title is stored without clearing
// anything. After adding one, a caller placing several needs an answer that includes it.
AddResult add_text_clip(Project& project, std::string_view text, double start, double length, const TrackFree& free) {
    const double fps = effective_fps(project);
    const double at = add_place_start(start, fps);
    const double end = at + snap_to_frames(length, fps);
    // Taken back from the end, so the stored clip covers the range that is tested for space.
    const double len = end - at;
    if (!add_keeps(at, len)) return std::unexpected(add_too_short);
    std::string chosen;
    for (const Track& t : project.tracks) {
        // The text track named "Bleeps" is passed over even when free, so titles do not mix with
        // its clips.
        if (t.kind == TrackKind::Text && !t.locked && t.name != "Bleeps" && free(t.id, at, end)) {
            chosen = t.id;
            break;
        }
    }
    // With no free text track a new one goes to the front of the list, where media tracks made by
    // add_clip go to the end.
    if (chosen.empty()) chosen = insert_track(project, TrackKind::Text, 0);
    TextClip title;
    title.id = new_id();
    title.track_id = chosen;
    title.start = at;
    title.duration = len;
    title.text = std::string(text);
    title.origin = "user";
    title.style = JsonValue(JsonObject{});
    title.transform = Transform{0.5, 0.2, 1.0, 0.0, 1.0};
    std::string id = title.id;
    project.clips.insert_or_assign(id, Clip(std::move(title)));
    return id;
}

}  // namespace core
