#pragma once
// The frame-format button with its menu of formats, and the voice-over bar beside it. They stand
// in the top bar in a short window and under the preview otherwise.
#include "core/frame_format.hpp"
#include <optional>

#include "gui/element.hpp"
#include "gui/window.hpp"

namespace app {

struct Vexel;

// "YouTube video", "Shorts / Reels / TikTok", "Square post", "Portrait post", or "Same as my video"
// for a custom shape.
[[nodiscard]] std::string_view format_long_name(core::FrameFormat format);

gui::Div render_format_button(const Vexel& v, bool compact);
// The button's menu of formats, a layer of the window above the stage and the panels, dropping down
// from where the button stands.
std::optional<gui::AnyElement> render_format_menu(const Vexel& v, const gui::Window& window);
gui::Div render_voiceover_bar(const Vexel& v, bool compact);

}  // namespace app
