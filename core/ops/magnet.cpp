#include "core/ops/magnet.hpp"

#include <cmath>
#include <map>

#include "core/ops/moves.hpp"

namespace core {

void apply_magnet(Project& project) {
    if (project.tracks.empty()) return;
    const auto main = main_track_id(project);
    if (!main) return;
    if (!magnet_on(project)) return;
    if (const Track* t = find_track(project, *main); t != nullptr && t->locked) return;
    pack_clips(project, track_clip_ids(project, *main), {});
}

void pack_clips(Project& project, const std::vector<std::string>& ids, const ClipIdSet& placed) {
    const ClipIdSet listed(ids.begin(), ids.end());
    const double fps = effective_fps(project);
    double t = 0.0;
    std::map<std::string, double, std::less<>> direct;
    std::map<std::string, double, std::less<>> checked;
    for (const std::string& id : ids) {
        const auto it = project.clips.find(id);
        if (it == project.clips.end()) continue;  // nothing to place
        const double shift = t - it->second.start();
        if (std::abs(shift) > 1e-6) {
            for (const std::string& member : with_linked_clips(project, id)) {
                Clip& m = project.clips.at(member);
                if (member == id) {
                    m.common().start = std::max(m.start() + shift, 0.0);
                } else if (!listed.contains(member)) {
                    const double moved = std::max(m.start() + shift, 0.0);
                    if (placed.contains(id) && !on_locked_track(project, m)) {
                        direct[member] = moved;
                    } else {
                        checked[member] = moved;
                    }
                }
            }
        }
        t = snap_to_frames(t + it->second.duration(), fps);
    }
    for (const auto& [id, start] : direct) project.clips.at(id).common().start = start;
    std::vector<PlannedMove> moves;
    moves.reserve(checked.size());
    for (const auto& [id, start] : checked) moves.push_back({id, start});
    apply_clip_moves(project, "", moves, false);
}

bool step_main_clips(Project& project, const std::vector<std::string>& ids, bool later) {
    const auto main = main_track_id(project);
    if (!main || !magnet_on(project)) return false;
    ClipIdSet selected;
    for (const std::string& id : ids) {
        const auto it = project.clips.find(id);
        if (it == project.clips.end() || it->second.track_id() != *main || on_locked_track(project, it->second)) continue;
        selected.insert(id);
    }
    std::vector<std::string> order = track_clip_ids(project, *main);
    const std::size_t n = order.size();
    if (n == 0) return false;
    bool moved = false;
    for (std::size_t step = 0; step < n; ++step) {
        const std::size_t p = later ? n - 1 - step : step;
        if (!selected.contains(order[p])) continue;
        if (later ? p + 1 >= n : p == 0) continue;
        const std::size_t q = later ? p + 1 : p - 1;
        if (selected.contains(order[q])) continue;
        std::swap(order[p], order[q]);
        moved = true;
    }
    if (!moved) return false;
    pack_clips(project, order, {});
    return true;
}

}  // namespace core
