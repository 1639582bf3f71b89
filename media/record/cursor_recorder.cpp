#include "media/record/cursor_recorder.hpp"

#include <cmath>
#include <exception>
#include <limits>
#include <utility>

namespace media {

namespace cursor_rec_detail {

constexpr std::chrono::milliseconds kPoll{8};
constexpr double kSampleGap = 0.03333333333333333;  // one thirtieth of a second

double round_to(double v, double scale) { return std::round(v * scale) / scale; }

}  // namespace cursor_rec_detail

core::CursorTrack cursor_recorder_thread(std::chrono::steady_clock::time_point start, const std::atomic<bool>& stop,
                                         CursorSource source, bool clicks_captured, const CursorPacing& pacing) {
    core::CursorTrack track;
    double last_sample = std::numeric_limits<double>::lowest();
    bool was_down = false;
    while (!stop.load()) {
        // A start instant in the future counts as time zero.
        const auto since = pacing.now() - start;
        const double t = since.count() > 0 ? std::chrono::duration<double>(since).count() : 0.0;
        if (auto s = source.sample()) {
            if (t - last_sample >= cursor_rec_detail::kSampleGap) {
                track.samples.push_back(core::CursorSample{t, s->x, s->y});
                last_sample = t;
            }
            // A tap whose press and release both fell between two readings shows only in the count.
            if ((s->pressed && !was_down) || s->presses > 0) {
                // A press outside the recorded screen is no click, but the button still counts as down.
                if (s->x >= 0.0 && s->x <= 1.0 && s->y >= 0.0 && s->y <= 1.0) {
                    track.clicks.push_back(core::Click{t, s->x, s->y});
                }
            }
            was_down = s->pressed;
        }
        pacing.sleep(cursor_rec_detail::kPoll);
    }
    for (auto& s : track.samples) {
        s.t = cursor_rec_detail::round_to(s.t, 1000.0);
        s.x = cursor_rec_detail::round_to(s.x, 10000.0);
        s.y = cursor_rec_detail::round_to(s.y, 10000.0);
    }
    for (auto& c : track.clicks) {
        c.t = cursor_rec_detail::round_to(c.t, 1000.0);
        c.x = cursor_rec_detail::round_to(c.x, 10000.0);
        c.y = cursor_rec_detail::round_to(c.y, 10000.0);
    }
    track.version = 1;
    track.clicks_captured = clicks_captured;
    return track;
}

CursorRecorder::CursorRecorder(std::shared_ptr<std::atomic<bool>> stop, std::shared_ptr<Outcome> outcome,
                               base::Thread thread)
    : stop_(std::move(stop)), outcome_(std::move(outcome)), thread_(std::move(thread)) {}

CursorRecorder& CursorRecorder::operator=(CursorRecorder&& other) noexcept {
    if (this != &other) {
        (void)finish();
        stop_ = std::move(other.stop_);
        outcome_ = std::move(other.outcome_);
        thread_ = std::move(other.thread_);
    }
    return *this;
}

CursorRecorder::~CursorRecorder() { (void)finish(); }

core::CursorTrack CursorRecorder::finish() {
    if (stop_) stop_->store(true);
    if (thread_.joinable()) thread_.join();
    core::CursorTrack track;  // version 0: nothing ran
    if (outcome_ && outcome_->track) track = std::move(*outcome_->track);
    stop_.reset();
    outcome_.reset();
    thread_ = base::Thread();
    return track;
}

CursorRecorder start_cursor_recorder(std::chrono::steady_clock::time_point start, std::optional<CursorSource> source) {
    const bool clicks_captured = source.has_value();
    auto stop = std::make_shared<std::atomic<bool>>(false);
    auto outcome = std::make_shared<CursorRecorder::Outcome>();
    CursorSource reader;
    if (source) {
        // Each reading is counted, so that a caller can wait for the first.
        reader = CursorSource([inner = std::move(*source), counted = outcome.get()]() mutable {
            std::optional<CursorSample> s = inner.sample();
            if (s) counted->readings.fetch_add(1);
            return s;
        });
    }
    auto thread = base::spawn_named(
        "cursor-recorder", [start, stop, outcome, clicks_captured, reader = std::move(reader)]() mutable {
            try {
                outcome->track = cursor_recorder_thread(start, *stop, std::move(reader), clicks_captured);
            } catch (const std::exception&) {
                // A failing source leaves no track; finishing then gives the empty one.
            }
        });
    if (!thread) return CursorRecorder();
    return CursorRecorder(std::move(stop), std::move(outcome), std::move(*thread));
}

}  // namespace media
