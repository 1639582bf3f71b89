#pragma once
// Plays a stereo source faster or slower without changing its pitch: waveform-similarity
// overlap-add of Hann-windowed segments, each taken where it best continues the last one.
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "media/mix_source.hpp"

namespace media {

class TimeStretcher : public SoundSource {
public:
    // ratio: input seconds per output second (0.5..2 in the mix).
    TimeStretcher(std::unique_ptr<SoundSource> inner, double ratio, std::uint32_t rate);
    void read(std::span<float> out) override;  // time_stretch

    [[nodiscard]] std::size_t hop() const { return hop_; }

private:
    void produce_hop();
    void reach(std::uint64_t frame);  // makes the input buffer hold frames up to `frame` (exclusive)
    [[nodiscard]] float mono_at(std::uint64_t frame) const;

    std::unique_ptr<SoundSource> inner_;
    double ratio_;
    std::size_t hop_;
    std::size_t tolerance_;
    std::vector<float> window_;
    std::vector<float> input_;  // interleaved stereo from first_frame_
    std::uint64_t first_frame_ = 0;
    std::vector<float> accumulator_;
    std::deque<float> output_;
    std::uint64_t hops_done_ = 0;
    std::optional<std::uint64_t> previous_;
};

}  // namespace media
