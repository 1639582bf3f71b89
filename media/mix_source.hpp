#pragma once
// One stage of a mix source's reader chain: fills any slice of interleaved stereo samples,
// writing 0.0 for what it cannot produce. It never fails.
#include "media/audio_reader.hpp"

#include <optional>
#include <span>

namespace media {

class SoundSource {
public:
    virtual ~SoundSource() = default;
    virtual void read(std::span<float> out) = 0;
    // The file reader at the bottom of the chain, given up when its source has ended so that the
    // next source of that file seeks it instead of opening the file again; none when the chain has
    // no plain reader to give.
    virtual std::optional<AudioReader> take_reader() { return std::nullopt; }
};

}  // namespace media
