/*
 * Answers read-only questions about a project: which clip lies under a time, where the main track
 * ends, whether locked tracks hold clips, and which transition a name means. A lookup that finds
 * nothing returns nullopt, and a missing main track counts as ending at 0.
 */
#include "core/ops/step_targets.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/browse_lists.hpp"
#include "core/ops/queries.hpp"

namespace core {

std::optional<std::size_t> position_of_id(std::span<const std::string> ids, std::string_view id) {
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == id) return i;
    return std::nullopt;
}

std::optional<std::string> first_clip_inside(const Project& project, std::span<const std::string> ids, double time) {
    for (const std::string& id : ids) {
        auto it = project.clips.find(id);
        if (it == project.clips.end()) continue;
        const double start = it->second.start();
        const double end = start + it->second.duration();
        // The time must lie more than 0.02 s inside both edges, so a time on a cut picks neither
        // neighbour. A clip from 2 to 5 is found at 2.03 but not at 2.01, and one of 0.04 s or
        // less is never found. Where clips overlap, the order of ids decides.
        if (start < time - 0.02 && end > time + 0.02) return id;
    }
    return std::nullopt;
}

std::optional<std::string> main_track_clip_at(const Project& project, double time) {
    const std::optional<std::string> main = main_track_id(project);
    if (!main) return std::nullopt;
    const std::vector<std::string> ids = track_clip_ids(project, *main);
    return first_clip_inside(project, ids, time);
}

double main_track_end(const Project& project) {
    const std::optional<std::string> main = main_track_id(project);
    if (!main) return 0.0;
    double end = 0.0;
    for (const auto& [id, clip] : project.clips) {
        if (clip.track_id() != *main) continue;
        const double e = clip.start() + clip.duration();
        // A clip with a NaN end is passed over, so the result stays a number of at least 0.
        if (!std::isnan(e)) end = std::max(end, e);
    }
    return end;
}

bool any_locked_track_with_clips(const Project& project) {
    for (const Track& track : project.tracks) {
        if (!track.locked) continue;
        for (const auto& [id, clip] : project.clips)
            if (clip.track_id() == track.id) return true;
    }
    return false;
}

std::optional<TransitionKind> transition_kind_from_display_name(std::string_view text) {
    // Starts at 1, so the kind with value 0 is never returned.
    for (std::size_t k = 1; k < transition_kind_names.size(); ++k) {
        const auto kind = static_cast<TransitionKind>(k);
        std::string name(transition_display_name(kind));
        // Only the display name is lowered, so text must come in lower case; with a capital letter
        // it matches nothing. The unsigned char parameter keeps negative char values out of
        // std::tolower, where they are undefined.
        std::ranges::transform(name, name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (name == text) return kind;
    }
    return std::nullopt;
}

}  // namespace core
