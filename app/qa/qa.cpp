#include "app/qa/qa.hpp"

#include <cstdlib>
#include <mutex>

namespace app {

std::optional<uint16_t> parse_qa_port(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint32_t>(c - '0');
    if (value > 65535) return std::nullopt;
  }
  return static_cast<uint16_t>(value);
}

std::optional<uint16_t> qa_port_setting() {
  static const std::optional<uint16_t> setting = [] {
    const char* v = std::getenv("VEXEL_QA_PORT");
    return v ? parse_qa_port(v) : std::nullopt;
  }();
  return setting;
}

namespace {
std::mutex probe_mutex;
std::map<std::string, ProbeBounds>& probe_registry() {
  static std::map<std::string, ProbeBounds> registry;
  return registry;
}
}  // namespace

void record_probe(std::string name, gui::Bounds painted, gui::Bounds content_mask) {
  const ProbeBounds b{painted.intersect(content_mask), painted};
  std::lock_guard lock(probe_mutex);
  probe_registry()[std::move(name)] = b;
}

std::map<std::string, ProbeBounds> qa_probe_snapshot() {
  std::lock_guard lock(probe_mutex);
  return probe_registry();
}

void qa_clear_probes() {
  std::lock_guard lock(probe_mutex);
  probe_registry().clear();
}

gui::AnyElement probe_canvas(std::string name) {
  return gui::canvas([](const gui::PrepaintInfo&) { return std::any(); },
                     [name = std::move(name)](const gui::PaintInfo& info, std::any&, gui::Painter&) {
                       record_probe(name, info.bounds, info.content_mask);
                     });
}

}  // namespace app
