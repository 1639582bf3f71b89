#pragma once
// What the workspace's panels keep in the root view between renders (never saved with the project):
// the drawer's open flag, the Simple edit panel's scroll, the title card's pop-ups, where the tour's
// targets were last painted and the cache of the effect and transition previews with its ticker. UI thread.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "gui/app.hpp"
#include "gui/geometry.hpp"
#include "gui/image.hpp"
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

// A transition under the pointer in the transition tool; 255 is none for both.
struct HoveredTransition {
    std::uint8_t kind = 255;
    std::uint8_t direction = 255;
};

// A gallery item under the pointer: sort 0 a transition, 1 an effect.
struct HoveredPreview {
    std::uint8_t sort = 0;
    std::uint8_t item = 0;
};

struct PreviewState {
    std::map<std::string, std::vector<gui::Image>> preview_cache;  // 24 frames a key
    std::set<std::string> preview_pending;
    std::optional<HoveredPreview> hovered_preview;
    HoveredTransition hovered_transition;
    gui::Instant preview_clock{};
    std::optional<gui::Task<void>> preview_ticker;
    bool picker_open = false;          // the tools panel's browser of all transitions or effects
    bool inspector_direction = false;  // the hovered direction is a chip of the inspector's transition
    std::uint64_t jobs_started = 0;
};

}  // namespace app
