#pragma once
// One stage of a mix source's reader chain: fills any slice of interleaved stereo samples,
// writing 0.0 for what it cannot produce. It never fails.
#include <span>

namespace media {

class SoundSource {
public:
    virtual ~SoundSource() = default;
    virtual void read(std::span<float> out) = 0;
};

}  // namespace media
