#pragma once
// The editor's start options (VEXEL_... variables, read once while the root view is built) and the
// window layout file ui.json. Options are compared exactly and case-sensitively, never trimmed; an
// unset option, or one that is not valid text, counts as the empty text; a value that matches nothing
// is ignored.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/frame_format.hpp"

namespace app {

struct StartOptions {
    std::optional<core::FrameFormat> aspect;         // VEXEL_ASPECT: the demo project's frame format
    std::vector<std::filesystem::path> short_paths;  // VEXEL_SHORT: make a short from these
    std::vector<std::filesystem::path> open_paths;   // VEXEL_OPEN: a new project with these
    std::string panel;           // VEXEL_PANEL, read only with open paths ("stickers", "audio", "words")
    std::string tool;            // VEXEL_TOOL, read only with open paths: opened 2 seconds after the start
    bool editor_screen = false;  // VEXEL_SCREEN "editor"
    bool advanced_mode = false;  // VEXEL_MODE "advanced"
    // VEXEL_MENU words.
    bool format_menu = false;        // "format"
    bool export_panel = false;       // "export"
    bool templates_page = false;     // "templates"
    bool brand_page = false;         // "brand"
    bool help_overlay = false;       // "shortcuts"
    bool add_title = false;          // "title"
    bool all_advanced_open = false;  // VEXEL_ADV_ALL_OPEN, any text that is not empty
};

using EnvLookup = std::function<std::optional<std::string>(const char*)>;

// The options from the process environment, or from `env` in tests.
[[nodiscard]] StartOptions read_start_options(const EnvLookup& env);
[[nodiscard]] StartOptions read_start_options();

// A path list option: split at every ",", empty pieces dropped, spaces kept.
[[nodiscard]] std::vector<std::filesystem::path> split_path_list(std::string_view text);

inline constexpr double kLeastTimelineHeight = 140.0;
inline constexpr double kMostTimelineHeight = 8192.0;

// "timelineHeight" of ui.json as a 32-bit float; none for a missing or broken file, a missing key, a
// value of another type or a height outside 140..8192 px.
[[nodiscard]] std::optional<float> read_timeline_height(const std::filesystem::path& ui_json);

}  // namespace app
