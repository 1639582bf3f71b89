#pragma once
// The focus-zoom controls (the section for a clip, the selected zoom's chips) and the zoom tool
// (slow zoom cards, the amount chips, Remove zoom). Each returns elements meant for one row of the
// panel that shows them; every click runs one operation of the view and redraws.
#include <string>
#include <string_view>
#include <vector>

#include "core/clip.hpp"
#include "gui/element.hpp"

namespace app {

struct Vexel;

[[nodiscard]] gui::Div focus_option_button(std::string id, std::string label, bool selected);
// "Zoom here", the Auto zoom rows for a clip with recorded clicks, then the selected zoom's controls.
[[nodiscard]] std::vector<gui::AnyElement> render_focus_zoom_section(Vexel& v, const core::Clip& clip);
// Empty unless a zoom of this clip is selected.
[[nodiscard]] std::vector<gui::AnyElement> render_selected_zoom_controls(Vexel& v, const core::Clip& clip);
// "2×", "2.50×", "1.25×".
[[nodiscard]] std::string zoom_amount_text(double factor);

[[nodiscard]] gui::Div zoom_choice_chip(std::string_view id, std::string_view icon, std::string_view label,
                                        std::string_view tip, bool chosen);
[[nodiscard]] std::vector<gui::AnyElement> render_zoom_tool(Vexel& v, const core::Clip& clip);

}  // namespace app
