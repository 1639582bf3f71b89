// Colour grade passes and automatic colour curves.
#include "media/kernels/grade.hpp"

#include "base/float.hpp"
#include "base/pool.hpp"
#include "media/color_tables.hpp"
#include "media/compose/masks.hpp"

#include <algorithm>
#include <cmath>

namespace media {

namespace grade_detail {

// Each pass works in place on BGRA bytes, and apply_grade runs them in a fixed order: wheel
// tables, halation, glow, grain, so each one measures brightness as the passes before it left it.
// Halation and the quarter-size glow collect light into a small float buffer, soften it with
// tent_blur and add it back to the full frame. Rows are worked on in parallel, so a pass finishes
// its small buffer before it writes to the frame. auto_color_curves stands apart: it only measures
// a frame and returns curve points.
inline float grd_grade_luma(const uint8_t* p) {
    return (0.0722f * float(p[0]) + 0.7152f * float(p[1]) + 0.2126f * float(p[2])) / 255.0f;
}

// Glow sums and grain can leave 0 … 255, so the value is limited before it becomes a byte. A
// caller that wants rounding adds 0.5 first, as grade_wheel_tables does.
inline uint8_t grd_store_trunc(float v) { return base::saturating_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f)); }

// Expects t already held to 0 … 1. The slope is zero at both ends, so ramps start and stop without
// a visible edge: 0.25 gives 0.0625 × 2.5 = 0.156.
inline float grd_smoothstep01(float t) { return t * t * (3.0f - 2.0f * t); }

// The comparison is negated so that a wheel value that is not a number counts as not neutral.
bool grd_wheels_neutral(const core::Grade& g) {
    for (const core::Wheel* w : {&g.shadows, &g.mids, &g.highlights})
        if (!(std::abs(w->x) < 0.001f && std::abs(w->y) < 0.001f && std::abs(w->level) < 0.001f)) return false;
    return true;
}

// Colour push of a wheel per channel in byte order (blue, green, red).
std::array<float, 3> grd_wheel_push(const core::Wheel& w) {
    // x pushes along blue-yellow and y along red-cyan, with the usual YCbCr to RGB factors, so
    // brightness barely moves. With x = 1 and y = 0, blue gets +0.248, green −0.048 and red 0.
    const float px = 0.14f * w.x, py = 0.14f * w.y;
    return {px * 1.772f, -0.344f * px - 0.714f * py, py * 1.402f};
}

// Whole-pixel blur radius scaled from a 1920-pixel-wide frame.
float grd_width_scaled(float k, uint32_t width) { return base::round_half_away(k * float(width) / 1920.0f); }

// Needs a frame of at least 2 × 2, or the half sizes become 0 and hw - 1 wraps; apply_grade asks
// for 4 × 4.
void grd_halation_pass(const core::Grade& grade, BgraFrame& frame) {
    const uint32_t w = frame.width, h = frame.height;
    const uint32_t hw = w / 2, hh = h / 2;
    // The upper limit keeps 1 - t at 0.02 or more, so the division in the mask formula stays
    // finite.
    const float t = std::clamp(grade.halation_threshold, 0.5f, 0.98f);
    std::vector<float> mask(size_t(hw) * hh, 0.0f);
    const uint8_t* data = frame.data.data();
    auto luma_at = [&](uint32_t x, uint32_t y) { return grd_grade_luma(data + (size_t(y) * w + x) * 4); };
    base::parallel_rows(hh, 1, [&](size_t begin, size_t end) {
        for (size_t j = begin; j < end; ++j)
            for (uint32_t i = 0; i < hw; ++i) {
                // Every second pixel is sampled without averaging, so the neighbours two pixels
                // away below are the samples of the adjacent mask cells.
                const uint32_t x = std::min(w - 1, 2 * i), y = std::min(h - 1, uint32_t(2 * j));
                const float l = luma_at(x, y);
                if (!(l > t)) continue;
                // The coordinates are unsigned: x - 2 would wrap near the left edge, so it is
                // tested first. Border pixels compare with the outermost column or row.
                const float left = luma_at(x < 2 ? 0 : x - 2, y), right = luma_at(std::min(w - 1, x + 2), y);
                const float up = luma_at(x, y < 2 ? 0 : y - 2), down = luma_at(x, std::min(h - 1, y + 2));
                const float edge =
                    std::max({std::abs(l - left), std::abs(l - right), std::abs(l - up), std::abs(l - down)});
                // Brightness alone is not enough: the inside of an evenly white area has no edge
                // and gets no halo.
                if (!(edge > 0.12f)) continue;
                // Edge strength times height above the threshold. With t = 0.8, l = 0.9 and a
                // neighbour at 0.4, the edge is 0.5, giving 1.0 × 0.5 = 0.5.
                mask[j * hw + i] = std::min(2.0f * edge, 1.0f) * std::min(std::max((l - t) / (1.0f - t), 0.0f), 1.0f);
            }
    });
    // Halved because the mask has half the resolution. A width of 1920 gives 10 / 2 = 5 cells,
    // 3840 gives 10 limited to 8, and 640 gives 1 raised to 2.
    const uint32_t radius = std::clamp(uint32_t(grd_width_scaled(10.0f, w)) / 2, 2u, 8u);
    tent_blur(mask, hw, hh, 1, radius);
    // At full halation s is 89.25, so a mask of 1 adds about 89 to red, 21 to green and 7 to blue:
    // a red-orange halo.
    const float s = std::min(grade.halation, 1.0f) * 0.35f * 255.0f;
    const float tint[3] = {0.08f * s, 0.23f * s, s};  // blue, green, red
    uint8_t* out = frame.data.data();
    base::parallel_rows(h, 1, [&](size_t begin, size_t end) {
        for (size_t y = begin; y < end; ++y) {
            // Odd sizes need the limit: with h = 5 the mask has 2 rows, and y = 4 would ask for
            // row 2.
            const float* mrow = mask.data() + size_t(std::min<size_t>(hh - 1, y / 2)) * hw;
            uint8_t* p = out + y * size_t(w) * 4;
            for (uint32_t x = 0; x < w; ++x, p += 4) {
                const float m = mrow[std::min(hw - 1, x / 2)];
                // Below this the strongest tint adds under half a level (89.25 × 0.005 = 0.45), so
                // the pixel is skipped.
                if (!(m > 0.005f)) continue;
                for (int c = 0; c < 3; ++c) p[c] = grd_store_trunc(std::min(255.0f, float(p[c]) + tint[c] * m));
            }
        }
    });
}

void grd_glow_full(float s, BgraFrame& frame) {
    // The bright parts are cut out in a copy, because the untouched frame is needed again as the
    // base of the final sum.
    BgraFrame bright = frame;
    const size_t bytes = frame.expected_size();
    // The loop takes a chunk's start as the first byte of a pixel, so chunk bounds must stay
    // multiples of 4.
    base::parallel_chunks(bytes, 4096, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; i += 4) {
            uint8_t* p = bright.data.data() + i;
            // Nothing glows up to luma 0.55 and everything does from 0.95; 0.75 lies halfway and
            // keeps half its colour.
            const float t = grd_smoothstep01(std::clamp((grd_grade_luma(p) - 0.55f) / (0.95f - 0.55f), 0.0f, 1.0f));
            for (int c = 0; c < 3; ++c) p[c] = grd_store_trunc(float(p[c]) * t);
        }
    });
    // One fortieth of the width, so 1920 gives 48; widths under 120 use 2.
    const uint32_t r = frame.width / 40 < 3 ? 2 : frame.width / 40;
    const BgraFrame blurred = fast_blur(bright, r);
    // A shorter blur result would be read past its end below, so the frame is then left without
    // glow.
    if (blurred.data.size() < bytes) return;
    base::parallel_chunks(bytes, 4096, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; i += 4) {
            uint8_t* p = frame.data.data() + i;
            const uint8_t* q = blurred.data.data() + i;
            for (int c = 0; c < 3; ++c) p[c] = grd_store_trunc(float(p[c]) + float(q[c]) * s);
        }
    });
}

void grd_glow_quarter(float s, BgraFrame& frame) {
    const uint32_t w = frame.width, h = frame.height;
    // At least two cells each way. A width of 4 gives qw = 2, whose second sample at x = 4 is
    // limited to column 3.
    const uint32_t qw = w / 4 < 3 ? 2 : w / 4, qh = h / 4 < 3 ? 2 : h / 4;
    std::vector<float> q(size_t(qw) * qh * 3, 0.0f);
    const uint8_t* data = frame.data.data();
    base::parallel_rows(qh, 1, [&](size_t begin, size_t end) {
        for (size_t j = begin; j < end; ++j)
            for (uint32_t i = 0; i < qw; ++i) {
                const uint32_t x = std::min(w - 1, 4 * i), y = std::min<uint32_t>(h - 1, uint32_t(4 * j));
                const uint8_t* p = data + (size_t(y) * w + x) * 4;
                // The ramp runs from 0.8 to 0.98, later than in grd_glow_full. The pixels read
                // here already carry the halation tint.
                const float t = grd_smoothstep01(std::clamp((grd_grade_luma(p) - 0.8f) / 0.18f, 0.0f, 1.0f));
                if (!(t > 0.0f)) continue;
                float* cell = q.data() + (j * qw + i) * 3;
                for (int c = 0; c < 3; ++c) cell[c] = float(p[c]) * t;
            }
    });
    // In quarter-size cells: width 1280 gives 30 / 4 = 7, while 1920 gives 11, limited to 10.
    const uint32_t radius = std::clamp(uint32_t(grd_width_scaled(45.0f, w)) / 4, 3u, 10u);
    tent_blur(q, qw, qh, 3, radius);
    std::vector<RgbF> cells(q.size() / 3);
    for (size_t i = 0; i < cells.size(); ++i) cells[i] = {q[3 * i], q[3 * i + 1], q[3 * i + 2]};
    const std::vector<std::array<uint32_t, 3>> levels = scale_rgb_levels(cells, s);
    uint8_t* out = frame.data.data();
    base::parallel_rows(h, 1, [&](size_t begin, size_t end) {
        for (size_t y = begin; y < end; ++y) {
            const std::array<uint32_t, 3>* lrow = levels.data() + std::min<size_t>(qh - 1, y / 4) * qw;
            uint8_t* p = out + y * size_t(w) * 4;
            for (uint32_t x = 0; x < w; ++x, p += 4) {
                const std::array<uint32_t, 3>& g = lrow[std::min(qw - 1, x / 4)];
                for (int c = 0; c < 3; ++c) {
                    const uint32_t v = p[c];
                    // Screen blend with a rounded product: v = 200 and g = 100 give 300 - 78 =
                    // 222. A channel at 255 stays at 255, so highlights fill up gently instead of
                    // clipping.
                    p[c] = uint8_t(std::min<uint32_t>(255, v + g[c] - (g[c] * v + 127) / 255));
                }
            }
        }
    });
}

uint64_t grd_grain_millis(double time) { return base::saturating_cast<uint64_t>(base::round_half_away(time * 1000.0)); }

void grd_grain_classic(float g, BgraFrame& frame, uint32_t ox, uint32_t oy, double time) {
    // Times that round to the same millisecond give the same grain, so a frame drawn again looks
    // identical.
    const uint32_t seed = base::saturating_cast<uint32_t>(base::round_half_away(time * 1000.0));
    const uint32_t w = frame.width;
    uint8_t* out = frame.data.data();
    base::parallel_rows(frame.height, 1, [&](size_t begin, size_t end) {
        for (size_t y = begin; y < end; ++y) {
            // The hash uses whole-picture coordinates, so separately drawn parts of one picture
            // join without a break in the grain.
            const uint32_t yy = uint32_t(y) + oy;
            uint8_t* p = out + y * size_t(w) * 4;
            for (uint32_t x = 0; x < w; ++x, p += 4) {
                uint32_t hsh = (x + ox) * 0x165667B1u ^ yy * 0x27D4EB2Fu ^ seed * 0x85EBCA77u;
                hsh ^= hsh >> 13;
                hsh *= 0x4BF19F61u;
                const uint32_t n = (hsh & 0xFFFFu) ^ (hsh >> 16);
                // n covers 0 … 65535, so the factor runs from -1 to just under 1. n = 49152 with g
                // = 0.5 gives 0.5 × 28 × 0.5 = 7, added alike to all three channels so the grain
                // has no colour.
                const float d = (float(n) / 32768.0f - 1.0f) * 28.0f * g;
                for (int c = 0; c < 3; ++c) p[c] = grd_store_trunc(float(p[c]) + d);
            }
        }
    });
}

float grd_corner_value(int32_t i, int32_t j, uint64_t seed) {
    uint64_t z = seed ^ (uint64_t(int64_t(j)) * 0x9E3779B97F4A7C15ull) ^ (uint64_t(int64_t(i)) * 0x517CC1B727220A95ull);
    z ^= z >> 30;
    z *= 0xBF58476D1CE4E5B9ull;
    z ^= z >> 27;
    z *= 0x94D049BB133111EBull;
    // The top 24 bits fit a float exactly, and scaling puts them in -1 … 1 with 1 excluded.
    return float(z >> 40) * (1.0f / 16777216.0f) * 2.0f - 1.0f;
}

// Blends four corner values, and cells sharing a corner get the same value there, so the noise is
// continuous. x = 5 with cell 2 gives u = 2.5, an even mix of corners 2 and 3.
float grd_value_noise(uint32_t x, uint32_t y, float cell, uint64_t seed) {
    const float u = float(x) / cell, v = float(y) / cell;
    const int32_t i = int32_t(std::floor(u)), j = int32_t(std::floor(v));
    const float fu = u - float(i), fv = v - float(j);
    const float su = grd_smoothstep01(fu), sv = grd_smoothstep01(fv);
    return (1.0f - sv) * ((1.0f - su) * grd_corner_value(i, j, seed) + su * grd_corner_value(i + 1, j, seed)) +
           sv * ((1.0f - su) * grd_corner_value(i, j + 1, seed) + su * grd_corner_value(i + 1, j + 1, seed));
}

void grd_grain_film(const core::Grade& grade, float g, BgraFrame& frame, uint32_t ox, uint32_t oy, double time) {
    const float factor = grade.grain_gauge == core::GrainGauge::Gauge16mm  ? 1.6f
                         : grade.grain_gauge == core::GrainGauge::Gauge8mm ? 2.4f
                                                                           : 1.0f;
    const float size = std::clamp(base::nan_to_zero(grade.grain_size), 0.2f, 5.0f) * factor;
    // The lower limits keep the finer cell at one pixel or more and the coarser at two; size 1
    // gives 2 and 4.
    const float ca = std::max(2.0f * size, 1.0f), cb = std::max(4.0f * size, 2.0f);
    const uint64_t sa = grd_grain_millis(time) * 0x9E3779B97F4A7C15ull;
    const uint64_t sb = sa ^ 0xABCDull;
    // Noise is computed once for a 256 × 256 tile that the frame repeats, so its cost does not
    // grow with the picture.
    std::vector<float> tile(256 * 256);
    for (uint32_t y = 0; y < 256; ++y)
        for (uint32_t x = 0; x < 256; ++x)
            tile[y * 256 + x] = 0.7f * grd_value_noise(x, y, ca, sa) + 0.3f * grd_value_noise(x, y, cb, sb);
    const uint32_t w = frame.width;
    uint8_t* out = frame.data.data();
    base::parallel_rows(frame.height, 1, [&](size_t begin, size_t end) {
        for (size_t y = begin; y < end; ++y) {
            const float* trow = tile.data() + size_t((uint32_t(y) + oy) & 255u) * 256;
            uint8_t* p = out + y * size_t(w) * 4;
            for (uint32_t x = 0; x < w; ++x, p += 4) {
                const float l = grd_grade_luma(p);
                // The weight is 0 at black and at white and 0.8 at luma 0.5, so film grain shows
                // in the middle tones and leaves the extremes alone.
                const float wt = std::clamp((1.0f - 0.4f * l) * ((1.0f - l) * (4.0f * l)), 0.0f, 1.0f);
                const float d = wt * trow[(x + ox) & 255u] * 42.0f * g;
                for (int c = 0; c < 3; ++c) p[c] = grd_store_trunc(float(p[c]) + d);
            }
        }
    });
}

}  // namespace grade_detail

using namespace grade_detail;

std::array<ChannelTable, 3> grade_wheel_tables(const core::Grade& grade) {
    const std::array<float, 3> ks = grd_wheel_push(grade.shadows), km = grd_wheel_push(grade.mids),
                               kh = grd_wheel_push(grade.highlights);
    std::array<ChannelTable, 3> out{};
    for (size_t c = 0; c < 3; ++c) {
        const float lift = ks[c] + 0.25f * grade.shadows.level;
        const float gain = kh[c] + (0.5f * grade.highlights.level + 1.0f);
        const float gamma = 2.0f * km[c] + (0.5f * grade.mids.level + 1.0f);
        // The floor keeps the exponent at 5 or less and prevents a division by zero or a negative
        // gamma.
        const float exponent = 1.0f / std::max(gamma, 0.2f);
        for (int i = 0; i < 256; ++i) {
            const float v = float(i) / 255.0f;
            // Lift fades out towards white: a lift of 0.1 turns 0 into 0.1 but leaves 1 at 1.
            // Limiting to 0 … 1 also keeps the base of pow from going negative.
            const float a = std::clamp(v + (1.0f - v) * lift, 0.0f, 1.0f);
            const float b = std::clamp(a * gain, 0.0f, 1.0f);
            const float o = std::pow(b, exponent);
            out[c][size_t(i)] = grd_store_trunc(o * 255.0f + 0.5f);
        }
    }
    return out;
}

void tent_blur(std::vector<float>& cells, uint32_t width, uint32_t height, uint32_t channels, uint32_t radius) {
    // A buffer too short for its stated size is left unchanged, without a report.
    if (width == 0 || height == 0 || channels == 0 || cells.size() < size_t(width) * height * channels) return;
    std::vector<float> k(size_t(radius) + 1);
    // Dividing by radius + 1 keeps the outermost weight above zero: radius 2 gives 1, 2/3, 1/3.
    for (uint32_t d = 0; d <= radius; ++d) k[d] = 1.0f - float(d) / float(radius + 1);
    const int r = int(radius);
    const std::vector<float> row_norm = blur_edge_weights(k, r, int(width), 0, int(width));
    const std::vector<float> col_norm = blur_edge_weights(k, r, int(height), 0, int(height));
    // The row pass writes here and the column pass writes back, so no sum reads a cell its own
    // pass has already blurred.
    std::vector<float> mid(cells.size());
    const size_t ch = channels;
    base::parallel_rows(height, 1, [&](size_t begin, size_t end) {
        for (size_t y = begin; y < end; ++y) {
            const float* in = cells.data() + y * width * ch;
            float* out = mid.data() + y * width * ch;
            for (int p = 0; p < int(width); ++p)
                for (size_t c = 0; c < ch; ++c) {
                    float sum = 0.0f;
                    for (int q = std::max(0, p - r); q <= std::min(int(width) - 1, p + r); ++q)
                        sum += k[size_t(std::abs(q - p))] * in[size_t(q) * ch + c];
                    out[size_t(p) * ch + c] = row_norm[size_t(p)] * sum;
                }
        }
    });
    base::parallel_rows(height, 1, [&](size_t begin, size_t end) {
        for (size_t y = begin; y < end; ++y) {
            float* out = cells.data() + y * width * ch;
            const int p = int(y);
            // Columns are summed float by float; channels need no separate loop, as the same i in
            // another row is the same channel.
            for (size_t i = 0; i < size_t(width) * ch; ++i) {
                float sum = 0.0f;
                for (int q = std::max(0, p - r); q <= std::min(int(height) - 1, p + r); ++q)
                    sum += k[size_t(std::abs(q - p))] * mid[size_t(q) * width * ch + i];
                out[i] = col_norm[size_t(p)] * sum;
            }
        }
    });
}

void apply_grade(const core::Grade& grade, BgraFrame& frame, uint32_t offset_x, uint32_t offset_y, double time) {
    const bool neutral =
        grd_wheels_neutral(grade) && grade.grain < 0.001f && grade.glow < 0.001f && grade.halation < 0.001f;
    if (neutral || frame.width == 0 || frame.height == 0 || frame.data.size() < frame.expected_size()) return;
    if (!grd_wheels_neutral(grade)) {
        const std::array<ChannelTable, 3> t = grade_wheel_tables(grade);
        apply_channel_tables(frame, t[0], t[1], t[2]);
    }
    const bool big_enough = frame.width >= 4 && frame.height >= 4;
    const bool halation = grade.halation > 0.001f;
    if (halation && big_enough) grd_halation_pass(grade, frame);
    if (grade.glow > 0.001f) {
        const float s = 0.7f * std::min(grade.glow, 1.0f);
        // The choice follows the halation setting, not whether that pass ran: a frame under 4
        // pixels on a side with halation set gets neither effect.
        if (!halation) grd_glow_full(s, frame);
        else if (big_enough) grd_glow_quarter(s, frame);
    }
    // Grain comes last, so the glow blur cannot smear it or take noise for highlights.
    if (grade_reads_time(grade)) {
        const float g = std::min(grade.grain, 1.0f);
        if (grade.grain_gauge == core::GrainGauge::Classic) grd_grain_classic(g, frame, offset_x, offset_y, time);
        else grd_grain_film(grade, g, frame, offset_x, offset_y, time);
    }
}

bool grade_reads_time(const core::Grade& grade) { return grade.grain > 0.001f; }

core::Curves auto_color_curves(const BgraFrame& frame) {
    const PercentileSet p = channel_percentiles(frame, {0.005f, 0.5f, 0.995f});
    const std::array<BalanceRange, 3> ranges = balance_ranges(p);
    const RgbF mids = balance_midpoints(p, ranges);
    const float mean = (mids[0] + mids[1] + mids[2]) / 3.0f;
    auto points = [&](size_t c) {
        std::vector<core::CurvePoint> list;
        const float lo = ranges[c].low, hi = ranges[c].high;
        // A nearly flat channel gets no points instead of having its noise stretched. The minimum
        // width also keeps the limits of the clamp below in order.
        if (!(hi - lo >= 0.05f)) return list;
        list.push_back({lo, 0.0f});
        // The median moves halfway from the channel's own middle to the common mean: middles 0.4,
        // 0.5, 0.6 become 0.45, 0.5, 0.55.
        list.push_back({std::clamp(p[c][1], lo + 0.01f, hi - 0.01f), (mids[c] + mean) / 2.0f});
        list.push_back({hi, 1.0f});
        return list;
    };
    core::Curves out;
    // Measurements are indexed in byte order, so red is 2 and blue is 0.
    out.red = points(2);
    out.green = points(1);
    out.blue = points(0);
    return out;
}

}  // namespace media
