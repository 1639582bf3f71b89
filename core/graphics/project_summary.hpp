#pragma once
// What the Home lists show of one stored project, and the demo's media records.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/asset.hpp"
#include "core/project.hpp"

namespace core {

struct ProjectSummary {
    std::string id;
    std::string name;
    std::optional<std::pair<std::string, double>> thumbnail;  // media source and the time in it
    std::int64_t updated = 0;  // seconds since 1970; 0 when `updatedAt` does not read
    double duration = 0.0;

    friend bool operator==(const ProjectSummary&, const ProjectSummary&) = default;
};

// The card picture comes from the first clip on the main track, a third of the way in (at most 1 s),
// or the still itself.
[[nodiscard]] ProjectSummary project_summary(const Project& project);

// A demo medium that names no file: `src` is "local:" and the id; a video is 1920 x 1080; both kinds
// have sound.
[[nodiscard]] Asset demo_asset(std::string id, AssetKind kind, std::string name, double duration);

}  // namespace core
