#pragma once
// Video scopes of one frame: waveform, vectorscope and four histograms, each normalised on a
// square-root scale so the fullest cell is 1.
#include "media/frame.hpp"

#include <vector>

namespace media {

struct Scopes {
    std::vector<float> waveform;     // 64 levels × 128 columns: index level × 128 + column
    std::vector<float> vectorscope;  // 64 × 64: row (red difference) × 64 + column (blue difference)
    std::vector<float> hist_red;     // 64 bins of byte ÷ 4
    std::vector<float> hist_green;
    std::vector<float> hist_blue;
    std::vector<float> hist_luma;
};

// Measures the frame (at most about 120,000 pixels sampled in raster order; transparent pixels
// skipped). Empty frames give zero lists at full length.
[[nodiscard]] Scopes compute_scopes(const BgraFrame& frame);

}  // namespace media
