#pragma once
// Home: the project lists and cards, and the hooks the rooms above leave for when the open project
// changes.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/graphics/project_summary.hpp"
#include "gui/image.hpp"

namespace app {

struct Vexel;

struct ProjectMenu {
    std::string id;
    float x = 0.0f;
    float y = 0.0f;
};

struct HomeState {
    bool editor_open = false;  // a project is shown rather than Home
    std::vector<core::ProjectSummary> home_projects;
    std::vector<core::ProjectSummary> deleted_projects;
    bool lists_stale = false;  // reloaded when Home is drawn next
    // Raised by every reload; a reload's result is shown only while it is still the newest.
    std::uint64_t list_generation = 0;
    bool deleted_open = false;  // the Recently deleted list is unfolded
    // Card pictures by key ("project:" + id), filled as they are decoded.
    std::map<std::string, gui::Image> thumbnail_cache;
    std::map<std::string, std::pair<std::string, double>> thumbnail_sources;  // key -> file and moment asked
    std::optional<ProjectMenu> project_menu;
    std::optional<std::string> pending_delete;
    // What the rooms above leave to be done each time the open project is replaced (their work on the
    // old one stops), in order; the root view puts them here (leave_project_steps).
    std::vector<std::function<void(Vexel&)>> on_project_replaced;
    // What they start once the person's own project (never a preview) is in the editor, in order.
    std::vector<std::function<void(Vexel&)>> on_project_opened;
    // A preview stands in the editor in place of the person's project (template_preview): it is never
    // saved. Left by the root view with the hooks above; empty: no preview.
    std::function<bool(const Vexel&)> preview_shown;
    // Puts the standing preview away before another project replaces it; the person's own editor is
    // not brought back.
    std::function<void(Vexel&)> drop_preview;
    // Where Home takes the person while a preview stands in the editor (template_preview): the room
    // that opened the preview leaves its way back here as it opens it.
    std::function<void(Vexel&)> leave_preview;
};

[[nodiscard]] HomeState& home_of(Vexel& v);
[[nodiscard]] const HomeState& home_of(const Vexel& v);

}  // namespace app
