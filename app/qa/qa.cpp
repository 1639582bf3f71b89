/*
 * Gathers what test automation reads about the running editor: where named elements were painted,
 * and how long frames, pictures and stalls took. In a frame, qa_frame_begin stamps the start,
 * painted probes go through record_probe, the frame-end element publishes them, and presenting the
 * frame adds its time to the statistics. All of it sits in one QaState behind a mutex that is not
 * recursive, so no function here calls another locking one while holding it. Readers copy the
 * probe map, while taking the statistics also empties them.
 */
#include "app/qa/qa.hpp"

#include "app/qa/qa_port.hpp"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

namespace app {

// "+8080" gives 8080, while "+", "++1", "-1" and " 80" give nothing. "0" is a valid value, so it
// turns the switch on.
std::optional<uint16_t> parse_qa_port(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    uint32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<uint32_t>(c - '0');
        // Tested after each digit, so value is at most 65535 before the next multiplication and 32
        // bits cannot overflow, however long the text. "65536" reaches 6553, then 65536, and is
        // refused.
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

struct QaState {
    std::mutex mutex;
    ProbeFrames probes;
    QaPerfCounters perf;
    std::vector<float> frame_times_ms;   // each counted frame's time since the last take (for the median)
    std::vector<float> behind_sound_ms;  // each shown picture's time after its sound since the last take
    std::uint32_t pictures_left_out = 0;
    // Kept outside `perf`, so a take between a frame's start and its presenting does not lose that
    // frame: it counts towards the next take.
    std::optional<QaClock::time_point> frame_start;
};

// Frame times kept between two takes: over nine minutes at 60 frames a second.
constexpr size_t kFrameTimesKept = 1 << 15;

QaState& qa_state() {
    // Kept until the process ends: probes may paint from windows that outlive static destruction.
    static QaState* state = new QaState();
    return *state;
}

}  // namespace

// Whole seconds and the remaining nanoseconds are converted apart, so each is exact as a double
// before they are added: 1.5 s becomes 1 + 500000000 / 1e9, then 1500 ms.
double qa_span_ms(QaClock::time_point from, QaClock::time_point to) {
    if (to <= from) return 0.0;
    const auto span = to - from;
    const auto secs = std::chrono::duration_cast<std::chrono::seconds>(span);
    const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(span - secs);
    return (static_cast<double>(secs.count()) + static_cast<double>(nanos.count()) / 1e9) * 1000.0;
}

ProbeBounds probe_bounds(gui::Bounds painted, gui::Bounds content_mask) {
    // The overlap; NaN sizes fall to 0 because std::max keeps its first argument against NaN.
    return ProbeBounds{painted.intersect(content_mask), painted};
}

void ProbeFrames::begin() {
    ++frame_;
    recorded_ = 0;
    next_ = 0;
}

void ProbeFrames::record(std::string_view name, const ProbeBounds& bounds) {
    Entries::iterator it;
    // Only slots from next_ on are compared. If the last order was a, b, c and now a, c come, c
    // misses slot 1, is looked up in the map and takes over that slot.
    if (next_ < sequence_.size() && sequence_[next_]->first == name) {
        it = sequence_[next_];
    } else {
        it = building_.find(name);
        if (it == building_.end()) {
            // Frame 0 is never a current frame, since frame_ starts at 1, so a new entry is
            // counted as recorded below.
            it = building_.emplace(std::string(name), Entry{bounds, 0}).first;
            changed_ = true;
        }
        if (next_ < sequence_.size()) sequence_[next_] = it;
        else sequence_.push_back(it);
    }
    ++next_;
    Entry& e = it->second;
    // A name recorded twice in one frame counts once, which keeps recorded_ comparable with the
    // size of the map.
    if (e.frame != frame_) ++recorded_;
    e.frame = frame_;
    if (e.bounds != bounds) {
        e.bounds = bounds;
        changed_ = true;
    }
}

void ProbeFrames::end() {
    // Must come before the erase below: the places past next_ may hold iterators to entries about
    // to go, and those kept were all recorded in this frame.
    sequence_.resize(next_);
    // What this frame did not record is gone (when every entry was recorded, nothing is).
    if (recorded_ != building_.size()) {
        std::erase_if(building_, [this](const auto& e) { return e.second.frame != frame_; });
        changed_ = true;
    }
    if (changed_) {
        // Both maps are sorted by name: one walk updates the completed map in place.
        auto c = completed_.begin();
        // With a, b, d completed and a, c, d building, a is updated, b erased, c inserted before
        // d, and d updated.
        for (const auto& [name, e] : building_) {
            while (c != completed_.end() && c->first < name) c = completed_.erase(c);
            if (c != completed_.end() && c->first == name) (c++)->second = e.bounds;
            else completed_.emplace_hint(c, name, e.bounds);
        }
        // Names sorted after the last building entry are left over from earlier frames.
        completed_.erase(c, completed_.end());
        changed_ = false;
    }
    ended_ = true;
    // A new frame number at once, so a probe recorded after this point belongs to the next frame.
    begin();
}

void ProbeFrames::clear() {
    // The iterators go before the entries they point to.
    sequence_.clear();
    next_ = 0;
    building_.clear();
    completed_.clear();
    recorded_ = 0;
    changed_ = false;
    ended_ = false;
}

void record_probe(std::string_view name, gui::Bounds painted, gui::Bounds content_mask) {
    const ProbeBounds b = probe_bounds(painted, content_mask);
    QaState& st = qa_state();
    std::lock_guard lock(st.mutex);
    st.probes.record(name, b);
}

ProbeRegistry qa_probe_snapshot() {
    QaState& st = qa_state();
    std::lock_guard lock(st.mutex);
    return st.probes.completed();
}

void qa_clear_probes() {
    QaState& st = qa_state();
    std::lock_guard lock(st.mutex);
    st.probes.clear();
}

void qa_frame_begin_at(QaClock::time_point now) {
    QaState& st = qa_state();
    std::lock_guard lock(st.mutex);
    st.probes.begin();
    st.frame_start = now;
}

void qa_frame_begin() {
    if (!qa_enabled()) return;
    qa_frame_begin_at(QaClock::now());
}

void qa_probes_painted() {
    QaState& st = qa_state();
    std::lock_guard lock(st.mutex);
    st.probes.end();
}

// The two steps lock one after the other, so a reader may see the new probes before the frame is
// counted.
void qa_frame_end_at(QaClock::time_point now) {
    qa_probes_painted();
    qa_frame_presented_at(now);
}

void qa_frame_presented() { qa_frame_presented_at(QaClock::now()); }

void qa_frame_presented_at(QaClock::time_point now) {
    QaState& st = qa_state();
    std::lock_guard lock(st.mutex);
    // Taking the start out makes a second presenting without a new begin count nothing. With the
    // switch off qa_frame_begin sets no start, so nothing is counted then either.
    if (const auto start = std::exchange(st.frame_start, std::nullopt)) {
        const double ms = qa_span_ms(*start, now);
        st.perf.frames += 1;
        st.perf.frame_time_total_ms += ms;
        st.perf.frame_time_worst_ms = std::max(st.perf.frame_time_worst_ms, ms);
        // Past the limit a frame still counts in the total and the worst; only the median stops
        // taking new times.
        if (st.frame_times_ms.size() < kFrameTimesKept) st.frame_times_ms.push_back(static_cast<float>(ms));
    }
}

void qa_frame_end() { qa_frame_end_at(QaClock::now()); }

void qa_picture_shown_at(QaClock::time_point now, uint64_t source_frames) {
    QaState& st = qa_state();
    std::lock_guard lock(st.mutex);
    if (st.perf.last_source_frames == source_frames) return;
    st.perf.last_source_frames = source_frames;
    // The first picture after a take has no predecessor, so it counts without a gap.
    if (st.perf.last_picture) {
        st.perf.picture_gap_worst_ms = std::max(st.perf.picture_gap_worst_ms, qa_span_ms(*st.perf.last_picture, now));
    }
    st.perf.pictures += 1;
    st.perf.last_picture = now;
}

void qa_picture_shown(uint64_t source_frames) {
    if (!qa_enabled()) return;
    qa_picture_shown_at(QaClock::now(), source_frames);
}

void qa_picture_behind_sound(double ms, bool left_out) {
    if (!qa_enabled()) return;
    QaState& st = qa_state();
    std::lock_guard lock(st.mutex);
    if (left_out) {
        st.pictures_left_out += 1;
        return;
    }
    if (st.behind_sound_ms.size() < kFrameTimesKept) st.behind_sound_ms.push_back(static_cast<float>(ms));
}

void qa_record_stall(double gap_ms) {
    QaState& st = qa_state();
    std::lock_guard lock(st.mutex);
    // A gap that is not a number compares false and leaves the worst as it was.
    if (gap_ms > st.perf.stall_worst_ms) st.perf.stall_worst_ms = gap_ms;
    // A gap of exactly 100 ms can be the worst but is no stall.
    if (gap_ms > qa_stall_threshold_ms) st.perf.stalls += 1;
}

QaPerfCounters qa_take_perf() { return qa_take_perf_with_times().counters; }

QaPerfTake qa_take_perf_with_times() {
    QaState& st = qa_state();
    std::lock_guard lock(st.mutex);
    // Exchanging under one lock means no sample is lost or handed out twice between the copy and
    // the reset.
    return {std::exchange(st.perf, QaPerfCounters{}), std::exchange(st.frame_times_ms, {}),
            std::exchange(st.behind_sound_ms, {}), std::exchange(st.pictures_left_out, 0u)};
}

// Takes its own copy because the search reorders it. For 4, 1, 3, 2 the middle place gets 3, the
// largest before it is 2, and the result is 2.5.
double qa_median_ms(std::vector<float> times) {
    if (times.empty()) return 0.0;
    const auto mid = times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2);
    std::nth_element(times.begin(), mid, times.end());
    const double upper = *mid;
    if (times.size() % 2 == 1) return upper;
    return (*std::max_element(times.begin(), mid) + upper) / 2.0;
}

void report_probe(const gui::PaintReport& report, const gui::PaintInfo& info) {
    record_probe(report.name, info.bounds, info.content_mask);
}

// Its paint only publishes the probes; the frame's time is added later, when the window has
// presented it.
gui::AnyElement qa_frame_end_element() {
    gui::AnyElement e = gui::canvas([](const gui::PrepaintInfo&) { return std::any(); },
                                    [](const gui::PaintInfo&, std::any&, gui::Painter&) { qa_probes_painted(); })
                            .paints_nothing();
    e.node()->style.width = gui::px(0);
    e.node()->style.height = gui::px(0);
    // Absolutely placed children paint after the in-flow ones: as the last absolute child it paints
    // after every probe of its parent, overlays included.
    e.node()->style.position = gui::Position::Absolute;
    return e;
}

}  // namespace app
