#include "app/ui/tools_panel.hpp"

#include <string>
#include <utility>
#include <vector>

#include "app/qa/qa.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/timeline/zoom_tool.hpp"
#include "app/vexel/focus_zooms.hpp"
#include "app/vexel/tool_gate.hpp"
#include "app/vexel/workspace.hpp"

namespace app {

namespace tools_panel_detail {

using gui::px;
using gui::rems;

// Separates groups of chips on one line.
gui::AnyElement group_divider() { return gui::div().flex_none().w(px(1)).h(px(24)).m_x(rems(0.25f)).bg(kit::HAIRLINE); }

void add_all(gui::Div& body, std::vector<gui::AnyElement> elements) {
    for (gui::AnyElement& e : elements) body.child(std::move(e));
}

// Animate: of its rows only the automatic zooms on recorded clicks are built. Simple mode offers
// them only for a recording with clicks; Advanced mode always.
bool animate_section(Vexel& v, gui::Div& body, const core::Clip& clip) {
    if (v.panels.mode != EditorMode::Advanced && !clip_has_cursor_clicks(v, clip)) return false;
    body.child(group_divider());
    add_all(body, render_focus_zoom_section(v, clip));
    return true;
}

}  // namespace tools_panel_detail

std::optional<gui::AnyElement> render_tools_panel(Vexel& v, std::uint8_t tool) {
    namespace tpd = tools_panel_detail;
    if (!v.selection.selected_clip) return std::nullopt;
    const auto found = v.project.clips.find(*v.selection.selected_clip);
    if (found == v.project.clips.end()) return std::nullopt;
    const core::MediaClip* m = found->second.get_if<core::MediaClip>();
    if (m == nullptr || !v.project.assets.contains(m->asset_id)) return std::nullopt;
    // The handlers edit the project; the section reads its own copy while it builds.
    const core::Clip clip = found->second;

    gui::Div body = gui::div().flex_row().flex_wrap().items_center().gap(gui::rems(0.5f));
    bool built = false;
    switch (static_cast<Tool>(tool)) {
        case Tool::Zoom:
            tpd::add_all(body, render_zoom_tool(v, clip));
            built = true;
            break;
        case Tool::Animate: built = tpd::animate_section(v, body, clip); break;
        default: break;
    }
    if (!built) return std::nullopt;
    return gui::AnyElement(qa_probe(gui::div().id(std::string("tool-panel")), "tool-panel")
                               .w_full()
                               .flex_none()
                               .child(std::move(body)));
}

}  // namespace app
