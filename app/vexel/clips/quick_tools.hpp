#pragma once
// The nine one-click tools of the clip bar and the Simple edit panel: their numbers, tips, whether
// each can run now (and why not), the entry point that runs them, and Mirror. UI thread.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace app {

struct Vexel;

// 0 Split, 1 Delete, 2 Split audio, 3 Sync audio, 4 Freeze frame, 5 Reverse, 6 Mirror, 7 Rotate, 8 Crop.
using QuickTool = std::uint8_t;

struct QuickToolInfo {
    std::string_view element_id;
    std::string_view tip;
};
// The button's element id and tip; numbers above 8 give tool 0's.
[[nodiscard]] const QuickToolInfo& quick_tool_info(QuickTool tool);
[[nodiscard]] std::string_view quick_tool_tip(QuickTool tool);
// The tip up to its first ':' and then up to its first " (": "Split at the playhead", "Freeze frame".
[[nodiscard]] std::string quick_tool_name(QuickTool tool);

// None when the tool can run now, else a short lower-case reason.
[[nodiscard]] std::optional<std::string> tool_unavailable_reason(const Vexel& v, QuickTool tool);
// Runs the tool, or says on the status line why it cannot ("Freeze frame: put the playhead on the clip
// first."). Sync audio starts the line-up job; Crop opens the crop tool.
void run_quick_tool(Vexel& v, QuickTool tool);

// The selected media clips turned a quarter turn, as one edit.
void rotate_selected(Vexel& v);

// Flips the selected pictures left to right (with their linked clips), each group once.
void mirror_selected(Vexel& v);

// The two clips Sync audio would line up: (reference, recording), or why not.
[[nodiscard]] std::variant<std::pair<std::string, std::string>, std::string> sync_audio_pair(const Vexel& v);

}  // namespace app
