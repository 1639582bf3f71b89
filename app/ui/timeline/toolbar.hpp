#pragma once
// The timeline's toolbar row (clip tools, magnet, snapping, markers, voice-over, tracks, play,
// timecode, level meter, Follow and the zoom controls) and, while a compound clip is open, the bar
// above it that names the open compounds and leads back. Built afresh at every render.
#include <optional>
#include <string>

#include "gui/element.hpp"

namespace app {

struct Vexel;

[[nodiscard]] gui::Div render_timeline_toolbar(const Vexel& v);
// The quick tools for the selection: Split and Delete in Simple mode, all nine in Advanced.
[[nodiscard]] gui::Div clip_tool_strip(const Vexel& v);
[[nodiscard]] gui::Div clip_tool_button(const Vexel& v, std::uint8_t tool, bool crop_open);
// The microphone button, or while a take records the red pill with its level dot and time.
[[nodiscard]] gui::Div voiceover_button(const Vexel& v);
// "Inside A  ›  B" for the open compounds; none at the top level.
[[nodiscard]] std::optional<std::string> compound_path_text(const Vexel& v);
[[nodiscard]] std::optional<gui::Div> compound_crumb(const Vexel& v);

}  // namespace app
