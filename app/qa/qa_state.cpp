#include "app/qa/qa_state.hpp"

#include "app/qa/qa_port.hpp"
#include "core/json.hpp"

#include <cmath>

#include <fmt/format.h>

namespace app {

std::string qa_state_reply(const Vexel& v, const gui::Window&) {
  std::string out = "{\"screen\":";
  out += v.home.editor_open ? "\"editor\"" : "\"home\"";
  out += ",\"playing\":";
  out += v.playback.playing ? "true" : "false";
  out += ",\"playhead\":";
  out += std::isfinite(v.playback.playhead) ? fmt::format("{}", v.playback.playhead) : "0";
  out += "}";
  return out;
}

std::string handle_qa_command(const Vexel& v, const gui::Window& window, std::string_view command) {
  return answer_qa_command(command, qa_window_facts(window), &v.project,
                           [&] { return qa_state_reply(v, window); });
}

}  // namespace app
