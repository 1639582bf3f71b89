/*
 * Turns histograms, curve points, LUT text and transfer functions into plain arrays. Most
 * functions are pure and hand back a fresh result; the shared state is the static tables in
 * blend_table and hdr_tables, filled once and then read by reference. Colour balance is a chain:
 * channel_percentiles feeds balance_ranges, and both feed balance_midpoints. The blend, HDR and
 * ramp builders go through blend_value, hdr_linear_value and rgb_ramp_entry, so a table entry
 * equals the value computed singly.
 */
#include "media/color_tables.hpp"

#include "media/export/tint.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <string>

namespace media {

namespace {

// NaN passes through, since both comparisons are false for it; callers that need a number must
// test for it or convert with ct_to_u32.
float ct_clamp(float x, float a, float b) { return std::min(std::max(x, a), b); }

// Float to unsigned 32-bit, truncating; negative and NaN give 0.
uint32_t ct_to_u32(float v) {
    if (!(v > 0.0f)) return 0;
    // As a float this limit is 2^32; casting a value that large to 32 bits would be undefined, so
    // it saturates first.
    if (v >= 4294967295.0f) return 4294967295u;
    return static_cast<uint32_t>(v);
}

// Decodes one UTF-8 scalar at s[i], advancing i; invalid bytes come out as U+FFFD.
char32_t ct_next_scalar(std::string_view s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The top bits of the lead byte give the length; a continuation byte or one from 0xF8 up gives
    // 0. A bad or cut-off sequence then advances by one byte, so the caller's loop still moves
    // forward.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
        ++i;
        return 0xFFFD;
    }
    char32_t v = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < len; ++k) v = (v << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += len;
    return v;
}

// The Unicode White_Space property.
bool ct_is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

}  // namespace

std::vector<float> blur_edge_weights(std::span<const float> w, int radius, int n, int first, int last) {
    std::vector<float> out;
    for (int i = first; i < last; ++i) {
        float sum = 0.0f;
        // The window is cut to [0, n). With w = {0.5, 0.25}, radius 1 and i = 0 only offsets 0 and
        // 1 remain: the sum is 0.75 and the factor 1.333.
        int lo = std::max(0, i - radius), hi = std::min(n, i + radius + 1);
        for (int j = lo; j < hi; ++j) {
            // The kernel stores one half only, so both sides read it by distance; distances past
            // its end add nothing.
            size_t d = size_t(std::abs(j - i));
            if (d < w.size()) sum += w[d];
        }
        out.push_back(1.0f / sum);
    }
    return out;
}

std::vector<std::array<uint32_t, 3>> scale_rgb_levels(std::span<const RgbF> levels, float scale) {
    std::vector<std::array<uint32_t, 3>> out;
    out.reserve(levels.size());
    for (const RgbF& c : levels) {
        std::array<uint32_t, 3> e{};
        for (int k = 0; k < 3; ++k) {
            float v = c[k] * scale;
            // NaN is tested first because the clamp lets it through. Rounding after the clamp is
            // harmless: 255 + 0.5 still truncates to 255.
            e[k] = std::isnan(v) ? 0 : ct_to_u32(ct_clamp(v, 0.0f, 255.0f) + 0.5f);
        }
        out.push_back(e);
    }
    return out;
}

std::array<RgbF, 3> channel_percentiles(const ChannelHistograms& histograms, uint64_t pixel_count) {
    std::array<RgbF, 3> out{};
    for (int ch = 0; ch < 3; ++ch) {
        for (int f = 0; f < 3; ++f) {
            // The rank is truncated: for 1000 pixels 0.005f lies just under 0.005, giving 4, so
            // the result is the first level at which the running count reaches 5.
            uint64_t c = uint64_t(double(pixel_count) * double(kBalanceFractions[f]));
            uint64_t cum = 0;
            // Stays 1 when the running count never passes the rank, as with an empty histogram.
            float r = 1.0f;
            for (int j = 0; j < 256; ++j) {
                cum += histograms[ch][j];
                if (cum > c) {
                    r = float(j) / 255.0f;
                    break;
                }
            }
            out[ch][f] = r;
        }
    }
    return out;
}

std::array<BalanceRange, 3> balance_ranges(const std::array<RgbF, 3>& p) {
    // The darkest low and the brightest high of the three channels are shared, and each channel
    // goes halfway towards them. Lows of 0.1, 0.2 and 0.3 become 0.1, 0.15 and 0.2.
    float black = std::min({1.0f, p[0][0], p[1][0], p[2][0]});
    float white = std::max({0.0f, p[0][2], p[1][2], p[2][2]});
    std::array<BalanceRange, 3> out{};
    for (int c = 0; c < 3; ++c) out[c] = {(p[c][0] + black) / 2.0f, (p[c][2] + white) / 2.0f};
    return out;
}

RgbF balance_midpoints(const std::array<RgbF, 3>& p, const std::array<BalanceRange, 3>& r) {
    // Where each channel's median sits inside its range, as a fraction. The 0.05 floor keeps a
    // nearly flat channel from dividing by almost zero, and the clamp keeps the result off 0 and
    // 1.
    RgbF out{};
    for (int c = 0; c < 3; ++c)
        out[c] = ct_clamp((p[c][1] - r[c].low) / std::max(r[c].high - r[c].low, 0.05f), 0.02f, 0.98f);
    return out;
}

std::vector<float> curve_secant_slopes(std::span<const std::pair<float, float>> pts) {
    std::vector<float> out;
    // n points give n - 1 slopes. Writing i + 1 < size avoids the unsigned wrap of size - 1 on an
    // empty list; the floor on the x step keeps points with equal x finite.
    for (size_t i = 0; i + 1 < pts.size(); ++i)
        out.push_back((pts[i + 1].second - pts[i].second) / std::max(pts[i + 1].first - pts[i].first, 0.000001f));
    return out;
}

std::vector<float> lut_line_numbers(std::string_view line) {
    std::vector<float> out;
    size_t i = 0;
    std::string piece;
    auto flush = [&] {
        if (piece.empty()) return;
        // from_chars ignores the locale, so "0.5" reads the same whatever the program's locale is.
        const char* first = piece.data();
        const char* last = piece.data() + piece.size();
        // from_chars accepts a leading minus but no plus.
        if (*first == '+') ++first;
        float v = 0;
        auto [end, ec] = std::from_chars(first, last, v);
        // The whole piece must parse, so "0.5x" is dropped instead of read as 0.5.
        if (ec == std::errc() && end == last && first != last) out.push_back(v);
        piece.clear();
    };
    while (i < line.size()) {
        size_t at = i;
        char32_t c = ct_next_scalar(line, i);
        // The original bytes are collected, not the decoded scalar, so an invalid byte stays in
        // the piece and makes it fail to parse.
        if (ct_is_white_space(c)) flush();
        else piece.append(line.substr(at, i - at));
    }
    // The last number has no white space after it to trigger the flush.
    flush();
    return out;
}

std::array<LutAxisTable, 3> lut_axis_tables(uint32_t size, const RgbF& lo, const RgbF& hi) {
    std::array<LutAxisTable, 3> out{};
    const float n1 = float(size) - 1.0f;
    // The index stops one cell short of the end so that index + 1 is still a grid point. For size
    // 33 and domain 0..1, level 255 gives m = 32, stored as index 31 with fraction 1.
    const uint64_t cap = size >= 2 ? size - 2 : 0;
    for (int c = 0; c < 3; ++c) {
        for (int i = 0; i < 256; ++i) {
            float m = ct_clamp((float(i) / 255.0f - lo[c]) / std::max(hi[c] - lo[c], 0.000001f), 0.0f, 1.0f) * n1;
            uint64_t idx = std::min<uint64_t>(uint64_t(std::floor(m)), cap);
            out[c][i] = {idx, m - float(idx)};
        }
    }
    return out;
}

std::array<uint8_t, 3> colour_to_rgb8(float v, const RgbF& colour) { return tint_rgb({0, 1, 2}, v, colour); }

std::vector<std::array<uint8_t, 3>> build_rgb_ramp(int start, int end, float scale, const RgbF& colour) {
    std::vector<std::array<uint8_t, 3>> out;
    // Must come before the reserve, where a negative count would turn into a huge size.
    if (end < start) return out;
    out.reserve(size_t(end - start + 1));
    for (int i = start; i <= end; ++i)
        out.push_back(rgb_ramp_entry(static_cast<uint32_t>(std::max(i, 0)), scale, colour));
    return out;
}

std::array<uint8_t, 3> rgb_ramp_entry(uint32_t level, float scale, const RgbF& colour) {
    return colour_to_rgb8(static_cast<float>(level) / 255.0f * scale, colour);
}

uint8_t blend_value(int mode, uint8_t backdrop, uint8_t top) {
    const double b = backdrop / 255.0, s = top / 255.0;
    double r;
    switch (mode) {
    case 0: r = s; break;
    case 2: r = b * s; break;
    case 3: r = b < 0.5 ? 2 * b * s : 1 - 2 * (1 - s) * (1 - b); break;
    case 4: r = std::min(b + s, 1.0); break;
    case 5: r = std::isnan(s) ? b : std::min(b, s); break;
    case 6: {
        // The two branches meet at b = 0.25, where both give 0.5, so the curve has no step.
        double d = b <= 0.25 ? ((16 * b - 12) * b + 4) * b : std::sqrt(b);
        r = s <= 0.5 ? b - (1 - 2 * s) * b * (1 - b) : b + (2 * s - 1) * (d - b);
        break;
    }
    // Screen, also for modes 1 and 7: 128 over 128 gives 0.752, stored as 192.
    default: r = 1 - (1 - s) * (1 - b); break;
    }
    r = std::clamp(r, 0.0, 1.0);
    return uint8_t(std::clamp(std::round(r * 255.0), 0.0, 255.0));
}

std::vector<uint8_t> build_blend_table(int mode) {
    std::vector<uint8_t> t(65536);
    for (int i = 0; i < 65536; ++i) t[size_t(i)] = blend_value(mode, uint8_t(i / 256), uint8_t(i % 256));
    return t;
}

const std::vector<uint8_t>& blend_table(int mode) {
    static std::array<std::once_flag, kBlendModeCount> once;
    static std::array<std::vector<uint8_t>, kBlendModeCount> tables;
    // Has to precede the indexing below, since both arrays hold only kBlendModeCount cells.
    if (mode < 0 || mode >= kBlendModeCount) mode = 1;
    // One flag per mode lets threads build different modes independently. A table is not touched
    // after its build, so the returned reference can be read without a lock.
    std::call_once(once[size_t(mode)], [mode] { tables[size_t(mode)] = build_blend_table(mode); });
    return tables[size_t(mode)];
}

namespace {

// Linear light of a code already divided by 65535 (the table also reaches codes past 65535).
float ct_hdr_linear(HdrTransfer kind, float b) {
    if (kind == HdrTransfer::pq) {
        // Undoes the PQ curve: b = 1 makes the fraction 1, hence 10000 / 203, about 49.26 times
        // reference white. The inner max keeps codes near black from raising a negative number to
        // a fractional power, which is NaN.
        float d = std::pow(std::max(b, 0.0f), 0.012683313f);
        float e = std::pow(std::max(d - 0.8359375f, 0.0f) / (18.8515625f - 18.6875f * d), 6.277395f);
        return e * 10000.0f / 203.0f;
    }
    // The square and exponential parts of HLG join at b = 0.5, where both give 1/12.
    return b <= 0.5f ? b * b / 3.0f : (std::exp((b - 0.55991073f) / 0.17883277f) + 0.28466892f) / 12.0f;
}

}  // namespace

float hdr_linear_value(HdrTransfer kind, uint16_t code) { return ct_hdr_linear(kind, float(code) / 65535.0f); }

std::vector<float> hdr_linear_table(HdrTransfer kind, uint32_t first, uint32_t last) {
    std::vector<float> out;
    last = std::min<uint32_t>(last, 65535);  // a code value has 16 bits
    if (last < first) return out;
    out.reserve(last - first + 1);
    // The counter is wider than a code; a 16-bit one would wrap after 65535 and never end the
    // loop.
    for (uint32_t v = first; v <= last; ++v) out.push_back(hdr_linear_value(kind, uint16_t(v)));
    return out;
}

std::vector<uint8_t> build_srgb_table() {
    std::vector<uint8_t> t(4096);
    for (int i = 0; i < 4096; ++i) {
        float v = ct_clamp(float(i) / 4095.0f, 0.0f, 1.0f);
        float s = v <= 0.0031308f ? 12.92f * v : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
        // Half is added before the clamp, so v = 1 gives 255.5, is held to 255 and does not
        // overflow the byte.
        t[size_t(i)] = uint8_t(ct_to_u32(ct_clamp(s * 255.0f + 0.5f, 0.0f, 255.0f)));
    }
    return t;
}

HdrTables build_hdr_tables(HdrTransfer kind) { return {hdr_linear_table(kind), build_srgb_table()}; }

const HdrTables& hdr_tables(HdrTransfer kind) {
    // Each kind has its own function-local static, which C++ initialises once even under
    // concurrent calls, so asking for one kind does not build the other.
    if (kind == HdrTransfer::pq) {
        static const HdrTables pq = build_hdr_tables(HdrTransfer::pq);
        return pq;
    }
    static const HdrTables hlg = build_hdr_tables(HdrTransfer::hlg);
    return hlg;
}

}  // namespace media
