#include "core/ops/beats.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "base/float.hpp"
#include "core/beat.hpp"
#include "core/ops/follow.hpp"
#include "core/ops/magnet.hpp"
#include "core/ops/queries.hpp"
#include "core/ops/trim.hpp"
#include "core/passes/markers.hpp"

namespace core {

void set_beat_markers(Project& project, std::span<const double> times) {
    remove_beat_markers(project.markers);
    const double fps = effective_fps(project);
    for (double t : times) {
        Marker m;
        m.id = new_id();
        m.time = snap_to_frames(t, fps);
        m.label = "Beat";
        m.color = "#ffb020";
        m.extra.set("beat", JsonValue(true));
        project.markers.push_back(std::move(m));
    }
    if (project.markers.size() > 1) {
        std::stable_sort(project.markers.begin(), project.markers.end(),
                         [](const Marker& a, const Marker& b) { return base::ieee_total_less(a.time, b.time); });
    }
}

void clear_beat_markers(Project& project) { remove_beat_markers(project.markers); }

std::size_t cut_to_beats(Project& project, std::size_t every) {
    const auto main = main_track_id(project);
    if (!main) return 0;
    const std::vector<std::string> ids = track_clip_ids(project, *main);
    if (ids.empty()) return 0;
    double pos = project.clips.at(ids.front()).start();
    const std::vector<double> grid = beats_after(beat_times(project), pos, every);
    if (grid.empty()) return 0;
    const double fps = effective_fps(project);
    constexpr double unlimited = std::numeric_limits<double>::infinity();
    // The clips linked to each: looked up, not searched for through the whole project per clip.
    const LinkGroups linked(project, ids);
    const TrackLayout before = main_track_layout(project);
    // With the magnet the lengths are set and the repair places the clips, with what rides on them, as
    // after any other length edit; without it the clips are laid end to end here.
    const bool packs = magnet_on(project) && !on_locked_track(project, project.clips.at(ids.front()));
    std::size_t changed = 0;
    for (const std::string& id : ids) {
        Clip& clip = project.clips.at(id);
        const auto* m = clip.get_if<MediaClip>();
        if (m == nullptr) {
            if (!packs) clip.common().start = pos;
            pos = packed_next_start(pos, clip.duration(), fps);
            continue;
        }
        // How long the clip may last from its new start: stills as long as needed, the rest up to the
        // end of their source (its start when played in reverse).
        bool still = is_freeze(*m);
        double most = unlimited;
        const auto asset = project.assets.find(m->asset_id);
        if (asset != project.assets.end() && !still) {
            if (asset->second.kind == AssetKind::Image) still = true;
            else if (is_reversed(*m)) most = (m->duration * m->speed + m->source_in) / m->speed;
            else most = (asset->second.duration - m->source_in) / m->speed;
        }
        const double old_start = m->start;
        const double old_duration = m->duration;
        const auto first =
            std::find_if(grid.begin(), grid.end(), [&](double t) { return pos + 0.3 <= t && t <= pos + most + 1e-6; });
        const double s = snap_to_frames(pos, fps);
        double d = old_duration;
        if (first != grid.end()) {
            const double x = still ? earliest_beat_in_window(grid, *first, pos, most)
                                   : nearest_beat_in_window(grid, *first, pos, most, pos + old_duration);
            d = snap_to_frames(x, fps) - s;
        }
        const bool reversed = is_reversed(*m);
        const std::string own_id = m->id;
        std::vector<std::string> moved{own_id};
        for (const std::string& other_id : linked.linked(project, own_id))
            if (other_id != own_id) moved.push_back(other_id);
        for (const std::string& other_id : moved) {
            Clip& other = project.clips.at(other_id);
            // A linked clip keeps its offset to its picture (sound laid a frame late stays so).
            if (!packs) other.common().start += s - old_start;
            other.common().duration = d;
            auto* media = other.get_if<MediaClip>();
            if (media == nullptr) continue;
            // Played in reverse, the cut comes off the source's start so that its end stays.
            if (reversed) media->source_in += media->speed * (old_duration - d);
            hold_fades(*media, d / 2.0);
            media->speed_ramp.reset();
        }
        if (std::abs(d - old_duration) > 1e-6 || std::abs(s - old_start) > 1e-6) ++changed;
        pos = packed_next_start(s, d, fps);
    }
    // The beats mark the music, which stays: the repair moves every other marker with its clip.
    std::vector<Marker> beats;
    std::copy_if(project.markers.begin(), project.markers.end(), std::back_inserter(beats), is_beat_marker);
    repair_main_track(project, before);
    remove_beat_markers(project.markers);
    project.markers.insert(project.markers.end(), beats.begin(), beats.end());
    std::stable_sort(project.markers.begin(), project.markers.end(),
                     [](const Marker& a, const Marker& b) { return base::ieee_total_less(a.time, b.time); });
    return changed;
}

std::vector<double> beat_times_on_timeline(std::span<const double> beats, double start, double source_in, double speed,
                                           double duration) {
    std::vector<double> out;
    const double end = source_in + duration * speed;
    for (const double x : beats) {
        if (source_in <= x && x < end) out.push_back(start + (x - source_in) / speed);
    }
    return out;
}

}  // namespace core
