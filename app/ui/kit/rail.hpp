#pragma once
// The larger navigation pieces: the side rail with its tabs and clip tools, the Home sidebar's
// navigation items and the big choice cards. Ids are element ids and probe names.

#include <string_view>

#include "gui/element.hpp"

namespace app::kit {

gui::Div side_rail(bool compact);
gui::Div rail_tab(bool compact, std::string_view id, std::string_view icon, std::string_view label, bool active);
gui::Div rail_tool(std::string_view id, std::string_view icon, std::string_view label, bool enabled);
gui::Div nav_item(std::string_view id, std::string_view icon, std::string_view label, bool active);
gui::Div choice_card(std::string_view id, std::string_view icon, std::string_view title, std::string_view description,
                     bool popular);

}  // namespace app::kit
