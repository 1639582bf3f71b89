/*
 * Keeps a run of converted pictures in which one picture's end time is where the following one
 * starts. `restart` seeds the run from the reader's held frame, `extend` appends the frame that
 * starts at the last end time, and `take` drops pictures from the front as time advances. `take`
 * and `restart` record the wanted size and lift the stall that `extend` sets.
 */
#include "media/preview/preview_ahead.hpp"

#include "media/kernels/geometry.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace media {

namespace ahead_detail {

// As the reader counts it: a time this close to a frame's start shows that frame.
constexpr double kAheadEps = 0.000001;

bool holds_reader_frame(const VideoReader& reader, const BgraFrame& frame) {
    return reader.held_frame() != nullptr && std::abs(reader.held_time() - frame.time) < 1e-9;
}

double until_of(const VideoReader& reader) {
    return reader.next_time().value_or(std::numeric_limits<double>::infinity());
}

}  // namespace ahead_detail

std::size_t pictures_ahead_of(FrameSize size) {
    const std::size_t bytes = std::max<std::size_t>(std::size_t(size.width) * size.height * 4, 1);
    // At 640 × 360 a picture is 921600 bytes, so 9 fit and the limit gives 8; at 1280 × 720 only 2
    // fit and the minimum gives 3.
    return std::clamp(kAheadBytes / bytes, kPicturesAhead, kMostPicturesAhead);
}

std::size_t pictures_ahead_refill_below(FrameSize size) {
    const std::size_t most = pictures_ahead_of(size);
    // With 8 ahead the mark is 4; with 3 it is 3, so refilling starts as soon as one picture is
    // used.
    return std::min(most, std::max(kPicturesAhead, (most + 1) / 2));
}

std::optional<double> AheadPictures::frame_time_at(double t) const {
    for (const AheadPicture& p : pictures_) {
        // Written negated so that a time that is not a number matches no picture.
        if (!(t + ahead_detail::kAheadEps < p.until)) continue;
        if (p.frame.time > t + ahead_detail::kAheadEps) return std::nullopt;
        return p.frame.time;
    }
    return std::nullopt;
}

std::optional<AheadTaken> AheadPictures::take(double t, const PreviewSourceSize& size, bool playing, AheadHand hand) {
    // A time that is not a number holds no picture and empties the queue.
    const double at = t + ahead_detail::kAheadEps;
    while (!pictures_.empty() && !(at < pictures_.front().until)) pictures_.pop_front();
    if (pictures_.empty() || !(pictures_.front().frame.time <= at)) {
        clear();
        return std::nullopt;
    }
    AheadPicture& p = pictures_.front();
    const bool exact = p.size == size;
    // Once moved out, the bytes can be neither copied nor resized; only the times are still
    // usable.
    if (p.handed_out && !(exact && hand == AheadHand::time_only)) {
        clear();
        return std::nullopt;
    }
    wanted_ = size;
    stalled_ = false;
    if (exact) {
        if (hand == AheadHand::copy) return AheadTaken{p.frame, true, p.until};
        BgraFrame out{.width = p.frame.width, .height = p.frame.height, .time = p.frame.time};
        if (hand == AheadHand::bytes) {
            out.data = std::move(p.frame.data);
            // The entry stays queued without its bytes: its end time still tells `extend` where to
            // go on.
            p.handed_out = true;
        }
        return AheadTaken{std::move(out), true, p.until};
    }
    if (!playing) {
        clear();
        return std::nullopt;
    }
    BgraFrame resized = frame_resize(p.frame, size.size.width, size.size.height);
    resized.time = p.frame.time;
    return AheadTaken{std::move(resized), false};
}

void AheadPictures::restart(const VideoReader& reader, const BgraFrame& frame, const PreviewSourceSize& size) {
    clear();
    wanted_ = size;
    stalled_ = false;
    filling_ = true;
    // With any other frame held, the reader's next time would not be this picture's end.
    if (ahead_detail::holds_reader_frame(reader, frame))
        pictures_.push_back({ahead_detail::until_of(reader), size, frame});
}

bool AheadPictures::extend(VideoReader& reader, FrameScaler& scaler) {
    if (!can_extend()) return false;
    const double next = pictures_.back().until;
    const auto stall = [this] {
        stalled_ = true;
        return false;
    };
    if (!std::isfinite(next)) return stall();
    if (reader.held_frame() != nullptr && reader.held_time() > next + ahead_detail::kAheadEps) return stall();
    MediaResult<BgraFrame> frame = preview_source_frame(reader, next, wanted_, scaler);
    // Only the reader's own next frame keeps the pictures back to back.
    if (!frame || !(std::abs(frame->time - next) < ahead_detail::kAheadEps) ||
        !ahead_detail::holds_reader_frame(reader, *frame))
        return stall();
    pictures_.push_back({ahead_detail::until_of(reader), wanted_, std::move(*frame)});
    // At the full count filling stops; the first picture added below the refill mark turns it on
    // again.
    filling_ = ahead() < pictures_ahead_of(wanted_.size);
    return true;
}

}  // namespace media
