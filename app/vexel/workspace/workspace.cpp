/*
 * Carries out the clicks of the workspace's rail, tool strip, title card and pop-up chips on the
 * view's state. The drawer page is kept as a name in the panel state and turned into DrawerPage on
 * each read. The two pop-up lists share one dismissal record, which popup_press_outside writes and
 * popup_chip_click uses up.
 */
#include "app/vexel/workspace/workspace.hpp"

#include <chrono>
#include <cmath>
#include <string>

#include "app/vexel/edit/edit_commands.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/library/free_library.hpp"
#include "app/vexel/workspace/frame.hpp"
#include "app/vexel/workspace/tool_gate.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/services.hpp"

namespace app {

namespace workspace_detail {

// The drawer's pages by the names the panel state keeps.
constexpr std::array<std::string_view, 8> page_names{"media", "captions", "text",        "words",
                                                     "audio", "stickers", "infographic", "voice"};

// Both ends of the dismissal's age come from here, so they are read from the same clock while the
// app service stays in place.
gui::Instant workspace_now(const Vexel& v) {
    return services_of(v).app ? services_of(v).app->now() : gui::Clock::now();
}

bool& list_open(Vexel& v, PopupList list) {
    return list == PopupList::Motion ? workspace_of(v).motion_popup_open : workspace_of(v).accent_popup_open;
}

}  // namespace workspace_detail

using namespace workspace_detail;

// The index in page_names is the enum value, so both must keep one order: "infographic" at 6 is
// Shapes. An unknown name gives Media.
DrawerPage drawer_page(const Vexel& v) {
    for (std::size_t i = 0; i < page_names.size(); ++i)
        if (panels_of(v).panel == page_names[i]) return static_cast<DrawerPage>(i);
    return DrawerPage::Media;
}

void set_drawer_page(Vexel& v, DrawerPage page) {
    panels_of(v).panel = std::string(page_names[static_cast<std::size_t>(page)]);
    // A library sound keeps playing only while its drawer is shown.
    if (panels_of(v).panel != "audio") stop_library_preview(v);
}

bool rail_button_active(const Vexel& v, const RailButton& button) {
    const DrawerPage page = drawer_page(v);
    return page == button.first || page == button.second;
}

void rail_click(Vexel& v, const RailButton& button) {
    // Read before the page is set: the Stickers button pressed on Shapes stays on Shapes, but from
    // Media it opens Stickers.
    const bool keep_sub_page = drawer_page(v) == button.second;
    set_drawer_page(v, keep_sub_page ? button.second : button.first);
    workspace_of(v).drawer_open = true;
}

bool rail_compact(const Vexel& v) {
    const float h = frame_of(v).work_height;
    // A height of 0 gives full-size buttons; 1079 is compact and 1080 is not.
    return h > 0.0f && h < 1080.0f;
}

void tool_strip_click(Vexel& v, std::uint8_t tool) {
    // Happens before the tool is checked, so the drawer closes even when the tool is refused.
    workspace_of(v).drawer_open = false;
    open_tool(v, tool);
}

void edit_with_undo_text_position(Vexel& v, double y) {
    if (!selection_of(v).selected_clip || !std::isfinite(y)) return;
    // A copy, so the edit looks up this clip whatever happens to the selection meanwhile.
    const std::string primary = *selection_of(v).selected_clip;
    edit_with_undo(v, [&](core::Project& p) {
        const auto it = p.clips.find(primary);
        if (it == p.clips.end()) return;
        if (auto* t = it->second.get_if<core::TextClip>()) {
            t->transform.y = y;
        } else if (it->second.is<core::CaptionClip>()) {
            p.clips.edit_of_kind(core::ClipKind::Caption,
                                 [y](core::Clip& clip) { clip.get_if<core::CaptionClip>()->transform.y = y; });
        }
    });
}

void open_infographic_editor(Vexel& v) {
    if (drawer_page(v) != DrawerPage::Shapes) set_drawer_page(v, DrawerPage::Text);
    workspace_of(v).drawer_open = true;
}

void popup_chip_click(Vexel& v, PopupList list, float x, float y) {
    // Pressing the chip of an open list first counts as a press outside and shuts it; without this
    // check the click that follows would open it again.
    if (const auto& d = workspace_of(v).popup_dismiss; d && d->list == list) {
        const auto age = workspace_now(v) - d->at;
        // A press at (100, 20) and a click at (102, 21) 200 ms later match; a click at x 105 does
        // not and flips the list.
        const bool same_press = age >= gui::Clock::duration::zero() && age < std::chrono::milliseconds(1500) &&
                                std::abs(x - d->x) < 4.0f && std::abs(y - d->y) < 4.0f;
        if (same_press) {
            // Used up by one click, so the next click on the chip opens the list.
            workspace_of(v).popup_dismiss.reset();
            return;
        }
    }
    bool& open = list_open(v, list);
    open = !open;
    if (open) list_open(v, list == PopupList::Motion ? PopupList::Accent : PopupList::Motion) = false;
}

void popup_press_outside(Vexel& v, PopupList list, float x, float y) {
    bool& open = list_open(v, list);
    // A press while the list is shut must leave no record, or it could swallow the next click on
    // the chip.
    if (!open) return;
    open = false;
    workspace_of(v).popup_dismiss = PopupDismiss{workspace_now(v), list, x, y};
}

}  // namespace app
