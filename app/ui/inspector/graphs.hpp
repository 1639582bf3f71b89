#pragma once
// The inspector's drawn widgets and tool chips: the speed-ramp section with its graph, the keyframe
// graph editor, and the motion preset chips of the keyframe block.
#include <cstdint>
#include <string>
#include <vector>

#include "app/ui/inspector/parts.hpp"

namespace app {
struct Vexel;
}  // namespace app

namespace app::inspector_ui {

// A tool chip (keyframe, motion preset and speed-ramp chips): 7 px corners, hover border.
[[nodiscard]] gui::Div tool_chip(std::string id, std::string label, bool chosen);

// "No ramp" then the seven presets, the clip's own marked.
[[nodiscard]] std::vector<gui::AnyElement> render_speed_ramp_section(Vexel& v, const core::MediaClip& clip);
// The "Speed ramp" section: read-out, presets, the graph and its hint.
[[nodiscard]] Section speed_ramp_section(Vexel& v, const core::MediaClip& clip);

// Property tabs, the graph, the between-keyframes buttons and the hint.
[[nodiscard]] gui::AnyElement render_key_graph(Vexel& v, const core::MediaClip& clip);

// The preset chips; `current` is the clip's preset index (255 marks none). The compact form keeps
// the common presets and the current one.
[[nodiscard]] std::vector<gui::AnyElement> render_in_preset_chips(const Vexel& v, std::uint8_t current, bool compact);
[[nodiscard]] std::vector<gui::AnyElement> render_out_preset_chips(const Vexel& v, std::uint8_t current, bool compact);
// The keyframe block's "IN" and "OUT" rows for a clip.
[[nodiscard]] gui::AnyElement motion_preset_rows(const Vexel& v, const core::MediaClip& clip);

}  // namespace app::inspector_ui
