/*
 * Turns the camera switches of a synced recording into timeline clips, and later swaps the camera
 * of a single shot. build_podcast empties the timeline down to the main video track, lays one
 * muted picture shot per switch and one long sound clip per camera with audio, then stores the
 * cameras' offsets in the project. set_shot_camera reads that stored list back through
 * podcast_cameras to carry a moment from one recording to another. Both rest on one rule: source
 * time is common-clock time less the camera's offset.
 */
#include "core/look_keys.hpp"
#include "core/ops/podcast_cut.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/forms/layer_steps.hpp"
#include "core/ids.hpp"
#include "core/ops/magnet.hpp"
#include "core/ops/queries.hpp"

namespace core {

// Only builds the clip; the caller still has to put it into the project's clip map under its own
// id.
MediaClip new_podcast_clip(const Asset& camera, std::string_view track_id, double start, double source_in,
                           double length, bool muted) {
    MediaClip c;
    c.id = new_id();
    c.track_id = std::string(track_id);
    c.start = start;
    c.duration = length;
    c.asset_id = camera.id;
    c.source_in = source_in;
    c.audio_muted = muted;
    c.origin = "podcast";
    c.extra.set(core::look_key::motion_blur, JsonValue(true));
    return c;
}

std::vector<JsonValue> podcast_cameras_json(std::span<const Asset> videos, std::span<const double> offsets) {
    std::vector<JsonValue> out;
    const std::size_t n = std::min(videos.size(), offsets.size());
    for (std::size_t k = 0; k < n; ++k) {
        out.emplace_back(JsonObject{{"asset", JsonValue(videos[k].id)}, {"offset", JsonValue(offsets[k])}});
    }
    return out;
}

void build_podcast(Project& project, std::span<const Asset> videos, const PodcastSync& sync) {
    project.clips.clear();
    std::erase_if(project.tracks, [](const Track& t) { return t.kind != TrackKind::Video; });
    std::string main;
    if (std::optional<std::string> found = main_track_id(project)) main = *found;
    else main = insert_track(project, TrackKind::Video, 0);
    // `main` is a copy of the id, so it stays valid while the erase shifts the tracks it is
    // compared with.
    std::erase_if(project.tracks, [&](const Track& t) { return t.id != main; });

    const double fps = effective_fps(project);
    auto grid = [&](double x) { return snap_to_frames(x, fps); };
    const double total = grid(sync.end - sync.start);
    // Bounds both videos[] and offsets[] below; a camera needs an entry in each.
    const std::size_t cameras = std::min(videos.size(), sync.offsets.size());

    for (std::size_t i = 0; i < sync.cuts.size(); ++i) {
        const CameraCut& cut = sync.cuts[i];
        // The shot before a skipped cut still ends at that cut's time, so nothing is laid over the
        // skipped span here.
        if (cut.camera >= cameras) continue;
        // At 30 fps with sync.start 2.0, a cut at 3.01 gives 1.01 s, which snaps to 1.0. If the
        // next cut is at 5.0 the shot lasts 2.0 s, and with a camera offset of 0.5 its in-point is
        // 2.51.
        const double from = grid(cut.time - sync.start);
        const double to =
            i + 1 < sync.cuts.size() ? grid(sync.cuts[i + 1].time - sync.start) : grid(sync.end - sync.start);
        const double length = std::isnan(total) ? to - from : std::min(to, total) - from;
        // Two switches within one frame: the first has no length and makes no shot.
        if (!(length > 0.0)) continue;
        // The in-point follows the cut time itself, not its frame.
        MediaClip shot =
            new_podcast_clip(videos[cut.camera], main, from, cut.time - sync.offsets[cut.camera], length, true);
        shot.transform.scale = fill_frame_scale(project, shot);
        // The id is copied out before the move, because the moved-from shot can no longer be
        // relied on to hold it.
        std::string id = shot.id;
        project.clips.insert_or_assign(std::move(id), Clip(std::move(shot)));
    }

    for (std::size_t j = 0; j < cameras; ++j) {
        if (!videos[j].has_audio) continue;
        const std::string track = insert_track(project, TrackKind::Audio, project.tracks.size());
        // Numbered over all cameras, so a silent camera leaves a gap.
        if (Track* t = find_track(project, track)) t->name = "Mic " + std::to_string(j + 1);
        // One unbroken clip carries each camera's sound, so a picture switch never interrupts it.
        // With sync.start 2.0 and an offset of 0.5 it begins 1.5 s into the file.
        MediaClip mic = new_podcast_clip(videos[j], track, 0.0, sync.start - sync.offsets[j], total, false);
        std::string id = mic.id;
        project.clips.insert_or_assign(std::move(id), Clip(std::move(mic)));
    }

    JsonArray cams;
    for (JsonValue& v : podcast_cameras_json(videos, sync.offsets)) cams.push_back(std::move(v));
    // Cameras that no shot uses and cameras without sound are stored too, so a shot can be
    // switched to them later.
    project.extra.set("cameras", JsonValue(std::move(cams)));
    apply_magnet(project);
}

std::vector<PodcastCamera> podcast_cameras(const Project& project) {
    std::vector<PodcastCamera> cameras;
    const JsonValue* stored = project.extra.find("cameras");
    const JsonArray* list = stored ? stored->if_array() : nullptr;
    if (!list) return cameras;
    for (const JsonValue& element : *list) {
        const JsonObject* camera = element.if_object();
        if (!camera) continue;
        const JsonValue* asset = camera->find("asset");
        const JsonValue* offset = camera->find("offset");
        const std::string* id = asset ? asset->if_string() : nullptr;
        const std::optional<double> seconds = offset ? offset->if_double() : std::nullopt;
        // Leaving an element out moves the later ones down, so a position in the result can differ
        // from the stored position and from the "Mic" number.
        if (!id || !seconds || !project.assets.contains(*id)) continue;
        cameras.push_back({*id, *seconds});
    }
    return cameras;
}

// The order of `ids` decides which clip is returned, not the clips' places in time.
std::optional<std::string> first_on_main_track(const Project& project, std::span<const std::string> ids) {
    const std::optional<std::string> main = main_track_id(project);
    if (!main) return std::nullopt;
    for (const std::string& id : ids) {
        const auto it = project.clips.find(id);
        if (it != project.clips.end() && it->second.track_id() == *main) return id;
    }
    return std::nullopt;
}

// Every test comes before the first write, which is what leaves the shot untouched on false.
// `camera` counts in the list podcast_cameras returns.
bool set_shot_camera(Project& project, std::string_view clip_id, std::size_t camera) {
    const std::vector<PodcastCamera> cameras = podcast_cameras(project);
    const auto it = project.clips.find(std::string(clip_id));
    if (it == project.clips.end() || camera >= cameras.size()) return false;
    MediaClip* shot = it->second.get_if<MediaClip>();
    if (shot == nullptr) return false;
    const auto current = std::ranges::find(cameras, shot->asset_id, &PodcastCamera::asset_id);
    if (current == cameras.end()) return false;
    // A shot at source time 10.0 of a camera with offset 0 moves to 8.5 in a camera with offset
    // 1.5.
    const PodcastCamera& target = cameras[camera];
    // The moment of the shot's first frame, found in the target camera's file.
    const double in = shot->source_in + current->offset - target.offset;
    const auto asset = project.assets.find(target.asset_id);
    const double limit = (asset != project.assets.end() ? asset->second.duration : 0.0) + 0.05;
    // The tests are written negated so that a NaN in-point is refused too. A hair below zero
    // passes as rounding and is raised to 0 when stored.
    if (!(in >= -0.000001)) return false;                             // that camera started later
    // The shot uses duration x speed of source: 4 s at speed 2 from 8.5 needs 16.5 s, so a file of
    // 16.46 s passes with the grace and one of 16.4 s does not.
    if (!(shot->duration * shot->speed + in <= limit)) return false;  // that camera stopped before the shot ends
    shot->asset_id = target.asset_id;
    shot->source_in = std::max(in, 0.0);
    // Must follow the asset change, as the scale is worked out from the shot as it now stands.
    shot->transform.scale = fill_frame_scale(project, *shot);
    return true;
}

}  // namespace core
