#pragma once
// What the workspace's panels keep in the root view between renders (never saved with the project):
// the drawer's open flag, the Simple edit panel's scroll, the title card's pop-ups and where the tour's
// targets were last painted. UI thread.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "gui/app.hpp"
#include "gui/geometry.hpp"
#include "gui/scroll.hpp"
#include "gui/task.hpp"

namespace app {

struct Vexel;

enum class PopupList : std::uint8_t { Motion, Accent };

// The last press outside an open choice list: the click it turns into must not open that list again.
struct PopupDismiss {
    gui::Instant at;
    PopupList list = PopupList::Motion;
    float x = 0.0f;
    float y = 0.0f;
};

struct WorkspaceState {
    bool drawer_open = false;  // the person opened the media drawer (rail); a tool click closes it
    // A tool's choices opened for the selected clip; left by the view's creation (install_room_hooks).
    std::function<void(Vexel&)> tool_opened;
    gui::ScrollHandle edit_scroll;
    bool title_more_open = false;
    bool motion_popup_open = false;
    bool accent_popup_open = false;
    std::optional<PopupDismiss> popup_dismiss;
    // The tour's targets ("import", "tools", "rail-captions", "export") as last painted, in window px;
    // recorded only while the tour shows, kept until painted again.
    std::map<std::string, gui::Bounds, std::less<>> named_bounds;
};

// Reached through the view, which need not be whole here.
[[nodiscard]] WorkspaceState& workspace_of(Vexel& v);
[[nodiscard]] const WorkspaceState& workspace_of(const Vexel& v);

}  // namespace app
