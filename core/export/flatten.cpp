/*
 * Opens up compound clips in a private copy, round by round, until none is left or the round limit
 * is reached. flatten_compounds wraps the outcome, so a project without compound clips costs only
 * a scan and is read in place through a pointer.
 */
#include "core/export/flatten.hpp"

#include <atomic>
#include <string>
#include <vector>

#include "core/ops/compound.hpp"

namespace core {

namespace flatten_detail {

std::atomic<std::uint64_t> copies_made{0};

std::vector<std::string> compound_ids(const Project& project) {
    std::vector<std::string> ids;
    for (const auto& [id, clip] : project.clips) {
        if (is_compound_clip(clip)) ids.push_back(id);
    }
    return ids;
}

}  // namespace flatten_detail

std::optional<Project> flattened_copy(const Project& project) {
    bool any = false;
    for (const auto& [id, clip] : project.clips) any = any || is_compound_clip(clip);
    if (!any) return std::nullopt;

    flatten_detail::copies_made.fetch_add(1, std::memory_order_relaxed);
    Project copy = project;
    copy.settings.magnetic = false;
    // Clips a round adds are looked at only in the next round, so each nesting level costs one round.
    for (int round = 0; round < compound_flatten_rounds; ++round) {
        // Ids are listed first because expansion changes copy.clips, which must not be iterated
        // meanwhile.
        const std::vector<std::string> ids = flatten_detail::compound_ids(copy);
        if (ids.empty()) break;
        for (const std::string& id : ids)
            (void)expand_compound_clip(copy, id, CompoundExpansion{.unlock_tracks = true});
    }
    // Expansion results are ignored above, so a compound clip that could not be expanded is
    // dropped here too.
    for (const std::string& id : flatten_detail::compound_ids(copy)) copy.clips.erase(id);
    return copy;
}

std::uint64_t flattened_copies_made() noexcept { return flatten_detail::copies_made.load(std::memory_order_relaxed); }

FlatProject flatten_compounds(const Project& project) {
    FlatProject flat;
    flat.source_ = &project;
    flat.copy_ = flattened_copy(project);
    return flat;
}

}  // namespace core
