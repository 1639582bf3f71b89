#include "app/qa/qa_state.hpp"

#include <string>

#include "app/qa/qa_port.hpp"
#include "core/json.hpp"

namespace app {

std::string qa_state_reply(const Vexel& v, const gui::Window&) {
  std::string out = "{\"screen\":";
  out += v.home.editor_open ? "\"editor\"" : "\"home\"";
  out += ",\"undo\":" + std::to_string(v.history.undo.size());
  out += "}";
  return out;
}

std::string handle_qa_command(const Vexel& v, const gui::Window& window, std::string_view command) {
  return answer_qa_command(command, qa_window_facts(window), &v.project,
                           [&] { return qa_state_reply(v, window); });
}

}  // namespace app
