#pragma once
// Probes of the editor's pop-up windows (the recording countdown and the recording bar). Each window
// keeps a map of its own, made by its own frames, so the main window's frames never wipe it; the QA
// port's map reply carries them under "windows", by window name. With the switch off nothing is made.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "app/qa/qa.hpp"

namespace app {

// The paint report of a pop-up window's probe: its scope names the window.
void report_window_probe(const gui::PaintReport& report, const gui::PaintInfo& info);
// Records one probe of `window` into its building map.
void record_window_probe(const std::string& window, std::string_view name, gui::Bounds painted,
                         gui::Bounds content_mask);
// The element a pop-up window's render adds last: when painted, the probes painted since the window's
// previous frame become its map. Nothing while the switch is off.
gui::AnyElement qa_window_frame_end_element(std::string window);
// Forgets a window's probes: it closed, so none of its elements is drawn.
void qa_window_closed(std::string_view window);

using WindowProbeMaps = std::map<std::string, ProbeRegistry, std::less<>>;
// A copy of every pop-up window's last completed map.
WindowProbeMaps qa_window_probe_snapshot();

// Appends a probe of the pop-up window `window` to a box element, as qa_probe does for the main
// window's, and returns it.
template <class E>
E&& qa_window_probe(E&& element, std::string_view window, std::string_view name) {
    if (!qa_enabled()) return std::forward<E>(element);
    return std::forward<E>(element).report_painted(&report_window_probe, std::string(name), std::string(window));
}

}  // namespace app
