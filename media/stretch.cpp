/*
 * Plays an inner stereo source at another tempo, one hop of output at a time. read() drains a
 * queue that produce_hop() refills: each hop picks a two-hop segment near its ideal input
 * position, windows it, adds it to the accumulator and releases the finished first half. The
 * buffered input, the accumulator and the start of the last segment carry over between hops, so
 * the sound can only be produced forwards.
 */
#include "media/stretch.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace media {

namespace {

std::uint64_t stretch_round_frames(double v) {
    // Written as a negated test so that NaN gives 0 too.
    if (!(v > 0)) return 0;
    // Just under 2^64 (about 1.845e19); casting a larger double would be undefined.
    if (v >= 1.8e19) return UINT64_MAX;
    return static_cast<std::uint64_t>(std::round(v));
}

}  // namespace

TimeStretcher::TimeStretcher(std::unique_ptr<SoundSource> inner, double ratio, std::uint32_t rate)
    : inner_(std::move(inner)), ratio_(ratio) {
    // 20 ms of frames: at 48 kHz a hop of 960 and a tolerance of 480.
    hop_ = std::max<std::size_t>(static_cast<std::size_t>(std::floor(static_cast<double>(rate) * 0.02)), 64);
    tolerance_ = hop_ / 2;
    window_.resize(2 * hop_);
    // A Hann window whose values at i and i + hop_ add up to one, so overlapped halves keep their
    // level without normalising.
    for (std::size_t i = 0; i < 2 * hop_; ++i)
        window_[i] = 0.5f - 0.5f * std::cos(2.0f * std::numbers::pi_v<float> * static_cast<float>(i) /
                                            static_cast<float>(2 * hop_));
    accumulator_.assign(4 * hop_, 0.0f);
}

void TimeStretcher::read(std::span<float> out) {
    while (output_.size() < out.size()) produce_hop();
    for (auto& v : out) {
        v = output_.front();
        output_.pop_front();
    }
}

void TimeStretcher::reach(std::uint64_t frame) {
    const std::uint64_t have = first_frame_ + input_.size() / 2;
    if (have >= frame) return;
    const std::size_t old = input_.size();
    input_.resize(old + 2 * static_cast<std::size_t>(frame - have), 0.0f);
    inner_->read(std::span<float>(input_).subspan(old));
}

float TimeStretcher::mono_at(std::uint64_t frame) const {
    // `frame` must lie in the buffer: below first_frame_ the unsigned subtraction would wrap.
    const std::size_t i = 2 * static_cast<std::size_t>(frame - first_frame_);
    return input_[i] + input_[i + 1];
}

void TimeStretcher::produce_hop() {
    const std::uint64_t k = hops_done_;
    const std::uint64_t p = stretch_round_frames(static_cast<double>(hop_) * static_cast<double>(k) * ratio_);
    std::uint64_t s = p;
    if (previous_) {
        // Where the last segment would carry on by itself; candidates are scored against the sound
        // from here. With hop 960 and ratio 2, hop 1 after a start at 0 has t = 960 and searches
        // 1440 to 2400.
        const std::uint64_t t = *previous_ + hop_;
        const std::uint64_t lo = std::max({p > tolerance_ ? p - tolerance_ : 0, first_frame_});
        const std::uint64_t hi = p + tolerance_;
        reach(std::max(hi, t) + hop_);
        s = lo;
        if (lo <= hi) {
            float best = 0;
            bool have = false;
            for (std::uint64_t c = lo; c <= hi; ++c) {
                float score = 0.0f;
                // Every third frame is enough to rank the candidates. The strict comparison below
                // keeps the earliest on a tie, so silence picks `lo`.
                for (std::size_t j = 0; j < hop_; j += 3) score += mono_at(t + j) * mono_at(c + j);
                if (!have || score > best) {
                    best = score;
                    s = c;
                    have = true;
                }
            }
        }
    }
    reach(s + 2 * hop_);
    const bool first = !previous_;
    for (std::size_t i = 0; i < 2 * hop_; ++i) {
        // The first segment has nothing to fade over, so its first half is taken whole instead of
        // fading in.
        const float weight = (first && i < hop_) ? 1.0f : window_[i];
        const std::size_t at = 2 * static_cast<std::size_t>(s + i - first_frame_);
        accumulator_[2 * i] += input_[at] * weight;
        accumulator_[2 * i + 1] += input_[at + 1] * weight;
    }
    // No later segment reaches this half. The other half moves to the front, where the next
    // segment's fade-in is added to it.
    output_.insert(output_.end(), accumulator_.begin(), accumulator_.begin() + static_cast<std::ptrdiff_t>(2 * hop_));
    std::copy(accumulator_.begin() + static_cast<std::ptrdiff_t>(2 * hop_), accumulator_.end(), accumulator_.begin());
    std::fill(accumulator_.end() - static_cast<std::ptrdiff_t>(2 * hop_), accumulator_.end(), 0.0f);
    previous_ = s;
    hops_done_ = k + 1;
    const double next = std::floor(static_cast<double>(hop_) * static_cast<double>(k + 1) * ratio_);
    const double keep_d = std::max(next - static_cast<double>(tolerance_), 0.0);
    // The next hop needs both its search range and the continuation at s + hop_, so the earlier of
    // the two bounds what may go.
    const std::uint64_t keep_from = std::min(static_cast<std::uint64_t>(keep_d), s + hop_);
    // Dropping only after more than 4096 stale frames avoids shifting the vector on each hop.
    if (keep_from > first_frame_ + 4096) {
        input_.erase(input_.begin(), input_.begin() + static_cast<std::ptrdiff_t>(2 * (keep_from - first_frame_)));
        first_frame_ = keep_from;
    }
}

}  // namespace media
