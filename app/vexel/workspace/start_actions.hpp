#pragma once
// What the start options do once the window is open, so a demo, a support person or a test can bring
// the editor into a state without clicks: VEXEL_OPEN's files into a new project with VEXEL_PANEL's
// panel, the words listened to 2 s later for the panel "words", and VEXEL_TOOL's tool or edit 2 s after
// the start. Each runs once; a panel or tool word it does not know is ignored. UI thread.
#include <chrono>
#include <filesystem>
#include <string_view>
#include <vector>

#include "app/shell/start_options.hpp"

namespace app {

struct Vexel;

inline constexpr std::chrono::seconds start_action_delay{2};

// A new project whose format is still to be chosen, the files imported into it, then the panel:
// "stickers", "audio" or "words". True when the panel asks for the words to be listened to.
bool open_start_files(Vexel& v, const std::vector<std::filesystem::path>& paths, std::string_view panel);

// The first clip of the main track selected, then by word: "speed", "volume", "effect", "fill",
// "menu", "look", "overlay", "headline", "captions", "cinematic", "transition". False for a word it
// does not know, which changes nothing.
bool apply_start_tool(Vexel& v, std::string_view tool);

// VEXEL_MENU's words that open a part of the window at the start: "format" (the format menu),
// "export", "templates", "brand" and "shortcuts".
void apply_start_menu(Vexel& v, const StartOptions& options);

// The start options' actions: the files at once, the listening and the tool after start_action_delay
// on the window's timer, each only while the view still exists. Nothing without a window.
void run_start_actions(Vexel& v, const StartOptions& options);

}  // namespace app
