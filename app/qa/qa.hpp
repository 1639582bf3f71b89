#pragma once
// Test automation switch, probes and frame statistics. VEXEL_QA_PORT turns probes on: an element
// marked with qa_probe() then carries a paint report (gui::PaintReport) that records its name and
// on-screen bounds each frame. With the switch off a marked element is built exactly as an unmarked
// one and no name text is ever made.
//
// One process-wide record (behind one mutex, held only for each operation's own body) keeps two
// probe maps and the frame statistics: probes paint into the building map; the frame's end makes
// it the completed map, the only one readers see. The QA port reads it from the UI thread; any
// thread may.

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// The paint report of a probe: records the report's name.
void report_probe(const gui::PaintReport& report, const gui::PaintInfo& info);
// The visible part of `painted` inside `content_mask`: the overlap, never of negative size. An
// element wholly outside keeps its clamped origin and gets width or height 0.
ProbeBounds probe_bounds(gui::Bounds painted, gui::Bounds content_mask);
// Records one probe into the building map (within one frame the last recorder of a name wins).
void record_probe(std::string_view name, gui::Bounds painted, gui::Bounds content_mask);

using ProbeRegistry = std::map<std::string, ProbeBounds>;

// The probes of one window's frames: what the frame in hand records, and the map of the last frame
// that ended. A window paints its probes every frame, most of them where they stood, so both maps
// are kept from frame to frame and changed only where a probe appeared, moved or went: a frame
// whose probes stand still allocates nothing. Not locked: its owner's lock guards it.
class ProbeFrames {
public:
    // A frame starts: what was recorded since the last end is dropped unless recorded again.
    void begin();
    // Within one frame the last recorder of a name wins.
    void record(std::string_view name, const ProbeBounds& bounds);
    // The frame's probes become the completed map, and the next frame starts.
    void end();
    void clear();
    const ProbeRegistry& completed() const { return completed_; }
    // Whether any frame ended since it was made or cleared.
    bool ended() const { return ended_; }

private:
    struct Entry {
        ProbeBounds bounds;
        uint64_t frame = 0;  // the last frame that recorded it
    };
    using Entries = std::map<std::string, Entry, std::less<>>;
    Entries building_;
    // The entries in the order the last frame recorded them: a frame records its probes in the
    // order the one before did, so each is found by one comparison of its name.
    std::vector<Entries::iterator> sequence_;
    size_t next_ = 0;  // this frame's place in `sequence_`
    ProbeRegistry completed_;
    uint64_t frame_ = 1;
    size_t recorded_ = 0;   // entries recorded in this frame
    bool changed_ = false;  // the building map differs from the completed one
    bool ended_ = false;
};
// A copy of the probes of the last completed frame; empty before the first frame end.
ProbeRegistry qa_probe_snapshot();
// Empties both probe maps.
void qa_clear_probes();

using QaClock = std::chrono::steady_clock;

// The frame statistics since the last take. Times are milliseconds.
struct QaPerfCounters {
    std::optional<QaClock::time_point> last_picture;
    std::optional<uint64_t> last_source_frames;  // the key of the source frames last counted
    double frame_time_total_ms = 0;
    double frame_time_worst_ms = 0;
    double stall_worst_ms = 0;
    double picture_gap_worst_ms = 0;
    uint32_t frames = 0;
    uint32_t stalls = 0;
    uint32_t pictures = 0;
};

// A tick gap above this is a stall of the UI thread.
inline constexpr double qa_stall_threshold_ms = 100.0;

// The main window's render calls this first: empties the building map and stamps the frame start.
// Does nothing while the switch is off.
void qa_frame_begin();
// The frame-end element's paint: the building map becomes the completed one. Does not test the
// switch (its element exists only while it is on).
void qa_probes_painted();
// The main window presented its frame: the frame is counted, from its start to now (drawing and
// presenting), when it had a start.
void qa_frame_presented();
// Both at once.
void qa_frame_end();
// A preview picture went on the stage; `source_frames` names the decoded source frames it shows. Only
// a picture of other source frames than the last counts (and measures its gap): playback that shows
// the same source frame again is not a new picture. Does nothing while the switch is off.
void qa_picture_shown(uint64_t source_frames);
// One tick gap of the stall watch.
void qa_record_stall(double gap_ms);
// A copy of the counters; they start again from zero in the same lock.
QaPerfCounters qa_take_perf();

// The same operations at a given instant, for the clock-independent tests of the arithmetic.
void qa_frame_begin_at(QaClock::time_point now);
void qa_frame_end_at(QaClock::time_point now);
void qa_frame_presented_at(QaClock::time_point now);
void qa_picture_shown_at(QaClock::time_point now, uint64_t source_frames);

// A span in milliseconds; a later point before an earlier one gives 0.
double qa_span_ms(QaClock::time_point from, QaClock::time_point to);

// The element the main window's render adds last while probes are on: no size, draws nothing,
// placed absolutely so that it paints last, ends the frame when painted.
gui::AnyElement qa_frame_end_element();

namespace qa_detail {
inline std::string probe_name(std::string s) { return s; }
inline std::string probe_name(std::string_view s) { return std::string(s); }
inline std::string probe_name(const char* s) { return s; }
inline std::string probe_name(const gui::ElementId& id) { return id.text(); }
}  // namespace qa_detail

// Adds a probe named after `name` (a text or an element id) to a box element and returns it: it
// reports the element's padding box where the element is seen. The name is formatted only while
// the switch is on.
template <class E, class N>
E&& qa_probe(E&& element, N&& name) {
    if (!qa_enabled()) return std::forward<E>(element);
    return std::forward<E>(element).report_painted(&report_probe, qa_detail::probe_name(std::forward<N>(name)));
}

}  // namespace app
