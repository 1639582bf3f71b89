#pragma once
// Test automation switch and probes. VEXEL_QA_PORT turns probes on: an element marked with
// qa_probe() then carries an invisible child that records its name and on-screen bounds each
// frame. With the switch off a marked element is built exactly as an unmarked one and no name
// text is ever made.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "gui/element.hpp"

namespace app {

// The port from VEXEL_QA_PORT, read once per process: an unsigned decimal 16-bit number with an
// optional single leading "+"; anything else (also an empty text) leaves the switch off.
std::optional<uint16_t> qa_port_setting();
// Parses one value of VEXEL_QA_PORT the way qa_port_setting does.
std::optional<uint16_t> parse_qa_port(std::string_view text);
inline bool qa_enabled() { return qa_port_setting().has_value(); }

// Where a probe was painted: `visible` is `full` cut to the content mask in force.
struct ProbeBounds {
  gui::Bounds visible;
  gui::Bounds full;
  friend bool operator==(const ProbeBounds&, const ProbeBounds&) = default;
};

// The invisible element that reports `name` when painted.
gui::AnyElement probe_canvas(std::string name);
// Records one probe into the registry (last recorder of a name wins).
void record_probe(std::string name, gui::Bounds painted, gui::Bounds content_mask);
// Every probe recorded so far, by name.
std::map<std::string, ProbeBounds> qa_probe_snapshot();
void qa_clear_probes();

namespace qa_detail {
inline std::string probe_name(std::string s) { return s; }
inline std::string probe_name(std::string_view s) { return std::string(s); }
inline std::string probe_name(const char* s) { return s; }
inline std::string probe_name(const gui::ElementId& id) { return id.text(); }
}  // namespace qa_detail

// Appends a probe named after `name` (a text or an element id) to a box element and returns it.
// The name is formatted only while the switch is on.
template <class E, class N>
E&& qa_probe(E&& element, N&& name) {
  if (!qa_enabled()) return std::forward<E>(element);
  gui::AnyElement probe = probe_canvas(qa_detail::probe_name(std::forward<N>(name)));
  probe.node()->style.position = gui::Position::Absolute;
  probe.node()->style.inset.top = gui::px(0);
  probe.node()->style.inset.left = gui::px(0);
  probe.node()->style.width = gui::relative(1);
  probe.node()->style.height = gui::relative(1);
  return std::forward<E>(element).child(std::move(probe));
}

}  // namespace app
