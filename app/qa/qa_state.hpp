#pragma once
// The root view's answers on the QA port: "map", "perf", "project" and "state" (what the editor
// shows, one JSON object with its keys in a fixed order). UI thread.

#include <string>
#include <string_view>

#include "gui/window.hpp"

namespace app {

struct Vexel;

// The "state" reply for `v` in `window`.
std::string qa_state_reply(const Vexel& v, const gui::Window& window);

// Answers one trimmed command for the view shown in `window`.
std::string handle_qa_command(const Vexel& v, const gui::Window& window, std::string_view command);

}  // namespace app
