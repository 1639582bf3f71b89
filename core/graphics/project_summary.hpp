#pragma once
// What the Home list shows of each saved project, read from the project documents of a folder.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "core/project.hpp"

namespace core {

struct ProjectSummary {
    std::string id;
    std::string name;
    // The file and the moment (seconds of the file) the card's picture is taken from.
    std::optional<std::pair<std::string, double>> thumbnail;
    std::int64_t updated = 0;  // seconds since 1970 of updatedAt; 0 when unreadable
    double duration = 0.0;

    friend bool operator==(const ProjectSummary&, const ProjectSummary&) = default;
};

[[nodiscard]] ProjectSummary project_summary(const Project& project);

// The summaries of the "*.json" documents of one folder, in listing order, made one at a time.
// Other files (".json.tmp", ".JSON", text) and documents that cannot be read or are not projects
// are passed over without a word. A folder that cannot be listed gives none. Once next() has given
// none it keeps giving none.
class ProjectSummaries {
public:
    explicit ProjectSummaries(const std::filesystem::path& folder);
    [[nodiscard]] std::optional<ProjectSummary> next();

private:
    std::optional<std::filesystem::directory_iterator> it_;
};

[[nodiscard]] ProjectSummaries project_summaries(const std::filesystem::path& folder);

}  // namespace core
