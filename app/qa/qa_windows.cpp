/*
 * Keeps the painted bounds of named elements in pop-up windows, one registry per window name, all
 * behind a single mutex. While a window paints, each probe adds its bounds to the map being built
 * for that window; the frame-end element, painted last, closes that map. The snapshot copies
 * completed maps, so a half-painted frame is not reported, and closing a window drops its entry.
 */
#include "app/qa/qa_windows.hpp"

#include <any>
#include <mutex>

namespace app {

namespace qa_windows_detail {

struct WindowProbes {
    std::mutex mutex;
    // The transparent comparator lets a string_view be looked up without building a string.
    std::map<std::string, ProbeFrames, std::less<>> windows;
};

// Kept until the process ends, as the main window's probes are: a window may paint late.
WindowProbes& window_probes() {
    static WindowProbes* state = new WindowProbes();
    return *state;
}

}  // namespace qa_windows_detail

using namespace qa_windows_detail;

void record_window_probe(const std::string& window, std::string_view name, gui::Bounds painted,
                         gui::Bounds content_mask) {
    const ProbeBounds b = probe_bounds(painted, content_mask);
    WindowProbes& st = window_probes();
    std::lock_guard lock(st.mutex);
    st.windows[window].record(name, b);
}

void report_window_probe(const gui::PaintReport& report, const gui::PaintInfo& info) {
    record_window_probe(report.scope, report.name, info.bounds, info.content_mask);
}

// With the switch off the caller still gets an element to add, a zero-sized one that records
// nothing.
gui::AnyElement qa_window_frame_end_element(std::string window) {
    if (!qa_enabled()) return gui::AnyElement(gui::div().absolute().size(gui::px(0)));
    gui::AnyElement e = gui::canvas([](const gui::PrepaintInfo&) { return std::any(); },
                                    [window = std::move(window)](const gui::PaintInfo&, std::any&, gui::Painter&) {
                                        WindowProbes& st = window_probes();
                                        std::lock_guard lock(st.mutex);
                                        st.windows[window].end();
                                    })
                            .paints_nothing();
    e.node()->style.width = gui::px(0);
    e.node()->style.height = gui::px(0);
    // As the last absolute child it paints after every probe of the window.
    e.node()->style.position = gui::Position::Absolute;
    return e;
}

void qa_window_closed(std::string_view window) {
    WindowProbes& st = window_probes();
    std::lock_guard lock(st.mutex);
    if (auto it = st.windows.find(window); it != st.windows.end()) st.windows.erase(it);
}

// A window for which ended() is still false is left out; the others are copied under the lock, so
// the caller reads them without it.
WindowProbeMaps qa_window_probe_snapshot() {
    WindowProbes& st = window_probes();
    std::lock_guard lock(st.mutex);
    WindowProbeMaps out;
    for (const auto& [window, probes] : st.windows)
        if (probes.ended()) out.emplace(window, probes.completed());
    return out;
}

}  // namespace app
