#include "app/vexel/help/tour.hpp"

#include <algorithm>
#include <string>

#include "app/shell/settings_files.hpp"
#include "app/vexel/help/help_overlay.hpp"
#include "app/vexel/captions/captions_state.hpp"
#include "app/vexel/export/export_state.hpp"
#include "app/vexel/project/projects.hpp"
#include "app/vexel/recording/screen_recording.hpp"
#include "app/vexel/workspace/frame.hpp"
#include "app/vexel/workspace/menu_bar_state.hpp"
#include "app/vexel/workspace/workspace.hpp"
#include "app/vexel/workspace/workspace_state.hpp"
#include "app/shell/store.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/home_state.hpp"
#include "app/vexel/view/import_state.hpp"

namespace app {

namespace {

constexpr float least_width = 334.0f;
constexpr float least_height = 300.0f;
constexpr float card_height_guess = 150.0f;  // room left above a target for the card standing over it
// The stage's full-screen button stands in its top right corner (6 px down, 34 px tall): a card over the
// stage starts below it.
constexpr float stage_corner_room = 48.0f;

}  // namespace

TourCardPlace place_tour_card(std::optional<gui::Bounds> target, float window_width, float work_height, float clear_to,
                              std::optional<gui::Bounds> stage) {
    const float wv = window_width > least_width ? window_width : least_width;
    const float hv = work_height > least_height ? work_height : least_height;
    if (!target) return {(wv - tour_card_width) / 2.0f, hv / 2.0f - card_height_guess / 2.0f, std::nullopt};
    const gui::Bounds& b = *target;
    // A target right of the stage (the side panel, the top bar's Export) has the card beside it on its
    // left, over the stage's picture: under or over the target it would hide the bar or panel around
    // it (the timeline's tools, the panel's tabs).
    if (stage && b.origin.x + b.size.width / 2.0f > stage->right() &&
        stage->size.width >= tour_card_width + 2.0f * 14.0f) {
        const float left = std::min(b.origin.x, stage->right()) - 14.0f - tour_card_width;
        const float highest = stage->top() + stage_corner_room;
        const float lowest = std::max(stage->bottom() - card_height_guess - 8.0f, highest);
        return {left, std::clamp(b.origin.y, highest, lowest), b};
    }
    // A target in the window's left third (a drawer's button, the rail) has the card beside it, so the
    // card never hides the buttons under the target.
    const float right = std::max(b.origin.x + b.size.width, clear_to);
    if (b.origin.x + b.size.width / 2.0f < wv / 3.0f && right + 14.0f + tour_card_width + 12.0f <= wv) {
        const float top = std::max(std::min(b.origin.y, hv - card_height_guess - 8.0f), 8.0f);
        return {right + 14.0f, top, b};
    }
    // Raised first, then lowered: in a window too small for both, the right edge wins.
    const float left = std::min(std::max(b.origin.x + b.size.width / 2.0f - tour_card_width / 2.0f, 12.0f),
                                wv - tour_card_width - 12.0f);
    const float top = hv / 2.0f > b.origin.y ? b.origin.y + b.size.height + 14.0f
                                             : std::max(b.origin.y - 14.0f - card_height_guess, 8.0f);
    return {left, top, b};
}

bool tour_showing(const Vexel& v) { return tour_of(v).tour_step.has_value() && home_of(v).editor_open; }

std::size_t tour_shown_step(const Vexel& v) {
    return std::min<std::size_t>(tour_of(v).tour_step.value_or(0), tour_steps.size() - 1);
}

TourCardPlace tour_card_place(const Vexel& v) {
    const auto& named = workspace_of(v).named_bounds;
    const auto found = named.find(tour_steps[tour_shown_step(v)].target);
    const std::optional<gui::Bounds> target =
        found == named.end() ? std::nullopt : std::optional<gui::Bounds>(found->second);
    // A rail button's card stands past the drawer beside the rail, clear of the drawer's buttons.
    float clear_to = 0.0f;
    const auto drawer = named.find("drawer");
    if (target && drawer != named.end() && drawer_allowed(v) &&
        tour_steps[tour_shown_step(v)].target.starts_with("rail-"))
        clear_to = drawer->second.origin.x + drawer->second.size.width;
    const auto stage = named.find("stage-area");
    return place_tour_card(target, menus_of(v).window_width, frame_of(v).work_height, clear_to,
                           stage == named.end() ? std::nullopt : std::optional<gui::Bounds>(stage->second));
}

bool record_named_bounds(Vexel& v, std::string_view name, const gui::Bounds& bounds) {
    auto& named = workspace_of(v).named_bounds;
    const auto found = named.find(name);
    if (found != named.end()) {
        if (found->second == bounds) return false;
        found->second = bounds;
        return true;
    }
    named.emplace(std::string(name), bounds);
    return true;
}

void show_tour(Vexel& v) {
    if (!home_of(v).editor_open) start_new_project(v, start_kind::undecided);
    close_help(v);
    tour_of(v).tour_step = 0;
    // The first step points at the files drawer's import button.
    set_drawer_page(v, DrawerPage::Media);
    workspace_of(v).drawer_open = true;
}

void end_tour(Vexel& v) { end_tour(tour_of(v), store_of(v).dir); }

void tour_action_done(Vexel& v, TourAction action) {
    if (!tour_of(v).tour_step || *tour_of(v).tour_step >= tour_steps.size()) return;
    if (tour_steps[*tour_of(v).tour_step].action == action) tour_next(v);
}

void install_tour_hooks(Vexel& v) {
    imports_of(v).files_came_in = [](Vexel& x) { tour_action_done(x, TourAction::Import); };
    workspace_of(v).tool_opened = [](Vexel& x) { tour_action_done(x, TourAction::OpenTool); };
    captions_of(v).hooks.make_taken = [](Vexel& x) { tour_action_done(x, TourAction::MakeCaptions); };
    exporting_of(v).panel_opened = [](Vexel& x) { tour_action_done(x, TourAction::OpenExport); };
}

}  // namespace app
