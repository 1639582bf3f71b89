#pragma once
// The frame-format button with its menu of formats, and the voice-over bar beside it. They stand
// in the top bar in a short window and under the preview otherwise.
#include "app/vexel/vexel.hpp"
#include "core/frame_format.hpp"
#include "gui/element.hpp"

namespace app {

// "YouTube video", "Shorts / Reels / TikTok", "Square post", "Portrait post", or "Same as my video"
// for a custom shape.
[[nodiscard]] std::string_view format_long_name(core::FrameFormat format);

// `opens_below`: the menu drops down (top bar) rather than up (under the preview).
gui::Div render_format_button(const Vexel& v, bool opens_below, bool compact);
gui::Div render_voiceover_bar(const Vexel& v, bool compact);

}  // namespace app
