// Look sliders in 32-bit floats: a separable table path when only per-channel sliders are set,
// otherwise a per-pixel path in row bands.
#include "media/kernels/adjust.hpp"

#include "base/float.hpp"
#include "base/pool.hpp"
#include "media/kernels/simd_pixels.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace media {

namespace adjust_detail {

using kpx::adj_clamp01;
using kpx::adj_quantise;

// Exact comparisons, so a NaN slider counts as set. The log profile isn't covered and callers test
// it separately; a chosen film look counts as set even at strength 0.
bool adj_sliders_neutral(const core::Look& l) {
    return l.exposure == 0 && l.brightness == 0 && l.contrast == 0 && l.highlights == 0 && l.shadows == 0 &&
           l.saturation == 0 && l.temperature == 0 && l.tint == 0 && l.fade == 0 && l.vignette == 0 && l.split == 0 &&
           !l.film_look.has_value();
}

}  // namespace adjust_detail

using namespace adjust_detail;

// Undoes the camera curve to get linear light, then applies the Rec. 709 curve. Each profile has a
// logarithmic part and a separate formula near black. S-Log3 example: x = 420/1023 gives c = 420,
// so y = 1 × 0.19 - 0.01 = 0.18, which leaves as about 0.409.
float decode_log_profile(core::LogProfile profile, float x) {
    float y = 0.0f;
    switch (profile) {
    case core::LogProfile::AppleLog:
        if (x >= 0.20855926f) y = std::exp2((x - 0.693369448f) / 0.0855047926f) - 0.00964052044f;
        else if (x > 0.0f) y = std::sqrt(std::max(x / 47.2871132f, 0.0f)) - 0.0564108789f;
        else y = 0.0f;
        break;
    case core::LogProfile::SonySLog3: {
        const float c = 1023.0f * x;
        if (c >= 171.210297f) y = std::pow(10.0f, (c - 420.0f) / 261.5f) * 0.19f - 0.01f;
        else y = (c - 95.0f) * 0.01125f / 76.2102966f;
        break;
    }
    case core::LogProfile::CanonCLog3:
        if (x < 0.0407616198f) y = (std::pow(10.0f, (0.0762320906f - x) / 0.428899109f) - 1.0f) / -14.9832497f;
        else if (x <= 0.105357103f) y = (x - 0.0730593577f) / 2.30698156f;
        else y = (std::pow(10.0f, (x - 0.0698866323f) / 0.428899109f) - 1.0f) / 14.9832497f;
        break;
    }
    // Codes below camera black decode to negative light and are raised to 0, since pow needs a
    // non-negative base. Light above 1 is cut to 1 by the final clamp, so highlights beyond
    // display white are lost.
    y = std::max(y, 0.0f);
    const float d = y < 0.018f ? 4.5f * y : 1.099f * std::pow(y, 0.45f) - 0.099f;
    return adj_clamp01(d);
}

void apply_byte_table(BgraFrame& frame, const ChannelTable& table, size_t chunk_bytes) {
    const size_t bytes = std::min(frame.data.size(), frame.expected_size());
    // Rounds down to whole pixels, at least one, so that no chunk border splits a pixel: 10
    // becomes 8, and 0 becomes 4.
    const size_t chunk = std::max<size_t>(chunk_bytes / 4 * 4, 4);
    uint8_t* data = frame.data.data();
    const SimdPath path = simd_path();
    const kpx::WideTables wide = kpx::wide_tables(table, table, table);
    base::parallel_chunks(bytes, chunk, [&](size_t begin, size_t end) {
        // The vector routine returns how many pixels it handled, and the scalar loop finishes the
        // rest of the chunk.
        begin += kpx::channel_tables_run(path, data + begin, (end - begin) / 4, wide) * 4;
        for (size_t i = begin; i + 4 <= end; i += 4) {
            data[i] = table[data[i]];
            data[i + 1] = table[data[i + 1]];
            data[i + 2] = table[data[i + 2]];
        }
    });
}

// Works in two stages: the log profile through one table, then the sliders either through three
// tables or pixel by pixel. A frame with a zero side or too few bytes is left unchanged.
void apply_basic_adjustments_region(BgraFrame& frame, const core::Look& look, uint32_t x_offset, uint32_t y_offset,
                                    uint32_t full_width, uint32_t full_height) {
    if (adj_sliders_neutral(look) && !look.log_profile) return;
    if (frame.width == 0 || frame.height == 0 || frame.data.size() < frame.expected_size()) return;
    // Exposure, brightness, contrast and fade are folded into one multiply and one add on the raw
    // byte, which is why 1/255 is in the gain. Contrast turns around 0.5, and fade comes last.
    // With fade 1 and the others 0, gain is 0.75/255 and offset 0.25, so black rises to 0.25 and
    // white stays at 1.
    const float gain = std::exp2(1.5f * look.exposure) / 255.0f * (1.0f + look.contrast) * (1.0f - look.fade / 4.0f);
    const float offset = ((0.2f * look.brightness - 0.5f) * (1.0f + look.contrast) + 0.5f) * (1.0f - look.fade / 4.0f) +
                         look.fade / 4.0f;
    auto affine = [&](float v) { return adj_clamp01(v * gain + offset); };
    const float kh = 0.3f * look.highlights, ks = 0.3f * look.shadows;
    const float kt = 0.12f * look.temperature, kg = 0.08f * look.tint;
    const float sat = 1.0f + look.saturation;
    const float fw = full_width == 0 ? 1.0f : float(full_width);
    const float fh = full_height == 0 ? 1.0f : float(full_height);
    const size_t row_bytes = size_t(frame.width) * 4;

    // Comes first because the sliders are meant for display levels, not log codes. The result is
    // rounded to bytes before the sliders read it.
    if (look.log_profile) {
        ChannelTable t{};
        for (int k = 0; k < 256; ++k)
            t[size_t(k)] = adj_quantise(decode_log_profile(*look.log_profile, float(k) / 255.0f));
        apply_byte_table(frame, t, row_bytes);
        if (adj_sliders_neutral(look)) return;
    }

    // Tables work only while each output byte depends on its own input byte alone. Saturation,
    // split toning and film looks mix channels, and the vignette needs the position. The vignette
    // test is written so that negative values and NaN count as off.
    if (look.split == 0 && !look.film_look && kh == 0 && ks == 0 && sat == 1 && !(look.vignette > 0)) {
        ChannelTable red{}, green{}, blue{};
        for (int k = 0; k < 256; ++k) {
            // Clamped once before the colour shift and again after it. With temperature 1, a level
            // of 0.5 becomes 0.62 in red and 0.38 in blue.
            const float b = affine(float(k));
            red[size_t(k)] = adj_quantise(adj_clamp01(b + kt));
            green[size_t(k)] = adj_quantise(adj_clamp01(b - kg));
            blue[size_t(k)] = adj_quantise(adj_clamp01(b - kt));
        }
        // The tables go in byte order, blue first, as the pixels are BGRA.
        apply_channel_tables(frame, blue, green, red);
        return;
    }

    // Squared distance from the centre of the full picture, worked out once per column and shared
    // by the rows. The offsets let a tile match the whole picture: in a 1920 wide picture, column
    // 0 gives 0.25 and a tile starting at 960 begins at 0.
    std::vector<float> col_dx2(frame.width);
    for (uint32_t x = 0; x < frame.width; ++x) {
        const float d = (float(x_offset) + float(x)) / fw - 0.5f;
        col_dx2[x] = d * d;
    }
    kpx::AdjustParams a;
    a.gain = gain;
    a.offset = offset;
    a.kh = kh;
    a.ks = ks;
    a.kt = kt;
    a.kg = kg;
    a.split = look.split;
    a.sat = sat;
    a.vignette = look.vignette;
    a.vignette_on = look.vignette > 0;
    a.tone = kh != 0 || ks != 0 || kt != 0 || kg != 0;
    a.split_on = look.split != 0;
    // A film look with strength 0 reaches this path but is switched off here; strengths above 1
    // count as 1.
    a.film = look.film_look.has_value() && look.film_strength > 0;
    a.film_s = std::min(look.film_strength, 1.0f);
    if (a.film) a.film_preset = *look.film_look;
    a.sat_on = sat != 1.0f;
    const SimdPath path = simd_path();
    const size_t rows_per_chunk = std::max<size_t>(std::min<size_t>(frame.height, 16), 1);
    uint8_t* data = frame.data.data();
    base::parallel_rows(frame.height, rows_per_chunk, [&](size_t begin, size_t end) {
        for (size_t y = begin; y < end; ++y) {
            const float dyv = (float(y_offset) + float(y)) / fh - 0.5f;
            const float dy2 = dyv * dyv;
            uint8_t* p = data + y * row_bytes;
            // Starts where the vector routine stopped, so adjust_pixel handles just the end of the
            // row, or all of it when nothing was vectorised.
            for (size_t x = kpx::adjust_run(path, p, frame.width, col_dx2.data(), dy2, a); x < frame.width; ++x)
                kpx::adjust_pixel(p + x * 4, col_dx2[x], dy2, a);
        }
    });
}

void apply_basic_adjustments(BgraFrame& frame, const core::Look& look) {
    apply_basic_adjustments_region(frame, look, 0, 0, frame.width, frame.height);
}

}  // namespace media
