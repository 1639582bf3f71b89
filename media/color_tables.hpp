#pragma once
// Small tables and lists that colour kernels precompute before touching pixels, and the
// process-wide cells for the tables that never change (blend and HDR tables).
#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace media {

using RgbF = std::array<float, 3>;

// Renormalising factor of a symmetric blur kernel w[0..r] cut by the ends of n samples, for
// each index of [first, last).
[[nodiscard]] std::vector<float> blur_edge_weights(std::span<const float> w, int radius, int n, int first, int last);

// Each component: trunc(clamp(c × s, 0, 255) + 0.5); NaN gives 0.
[[nodiscard]] std::vector<std::array<uint32_t, 3>> scale_rgb_levels(std::span<const RgbF> levels, float scale);

using ChannelHistograms = std::array<std::array<uint32_t, 256>, 3>;
inline constexpr std::array<float, 3> kBalanceFractions{0.005f, 0.5f, 0.995f};
// Per channel the percentiles at kBalanceFractions (index 0 low, 1 middle, 2 high).
[[nodiscard]] std::array<RgbF, 3> channel_percentiles(const ChannelHistograms& histograms, uint64_t pixel_count);
struct BalanceRange {
    float low = 0, high = 1;
};
[[nodiscard]] std::array<BalanceRange, 3> balance_ranges(const std::array<RgbF, 3>& percentiles);
[[nodiscard]] RgbF balance_midpoints(const std::array<RgbF, 3>& percentiles, const std::array<BalanceRange, 3>& ranges);

[[nodiscard]] std::vector<float> curve_secant_slopes(std::span<const std::pair<float, float>> points);

// Numbers of one LUT line split at Unicode white space; pieces that are no number are skipped.
[[nodiscard]] std::vector<float> lut_line_numbers(std::string_view line);

struct LutAxisEntry {
    uint64_t index = 0;
    float fraction = 0;
};
using LutAxisTable = std::array<LutAxisEntry, 256>;
[[nodiscard]] std::array<LutAxisTable, 3> lut_axis_tables(uint32_t size, const RgbF& domain_min,
                                                          const RgbF& domain_max);

// Bytes of brightness v times a colour, component by component: clamp to 0..1, × 255, rounded
// half up; NaN gives 0.
[[nodiscard]] std::array<uint8_t, 3> colour_to_rgb8(float v, const RgbF& colour);
// One ramp entry: level / 255 × scale times the colour, as bytes.
[[nodiscard]] std::array<uint8_t, 3> rgb_ramp_entry(uint32_t level, float scale, const RgbF& colour);
// One entry per level start..=end, each through rgb_ramp_entry (the levels are a byte's, so a level
// below 0 is taken as 0).
[[nodiscard]] std::vector<std::array<uint8_t, 3>> build_rgb_ramp(int start, int end, float scale, const RgbF& colour);

// Blend of backdrop byte b and layer byte s in a blend mode (0 normal, 1 screen, 2 multiply,
// 3 overlay, 4 add, 5 darken, 6 soft light; other modes blend as screen).
[[nodiscard]] uint8_t blend_value(int mode, uint8_t backdrop, uint8_t top);
// Entry backdrop × 256 + top for all 65,536 pairs.
[[nodiscard]] std::vector<uint8_t> build_blend_table(int mode);
inline constexpr int kBlendModeCount = 8;
// The process-wide table of a mode (0..7), built once on first use. Other modes share mode 1's.
[[nodiscard]] const std::vector<uint8_t>& blend_table(int mode);

enum class HdrTransfer { pq, hlg };
// Linear light of one 16-bit code (PQ relative to 203 nits of reference white).
[[nodiscard]] float hdr_linear_value(HdrTransfer kind, uint16_t code);
// Linear light per 16-bit code for codes [first, last].
[[nodiscard]] std::vector<float> hdr_linear_table(HdrTransfer kind, uint32_t first = 0, uint32_t last = 65535);
// 4,096 sRGB-encoded bytes for v = i / 4095.
[[nodiscard]] std::vector<uint8_t> build_srgb_table();

struct HdrTables {
    std::vector<float> linear;    // 65,536 entries
    std::vector<uint8_t> encode;  // 4,096 entries
};
[[nodiscard]] HdrTables build_hdr_tables(HdrTransfer kind);
// The process-wide tables of a kind, built once on first use.
[[nodiscard]] const HdrTables& hdr_tables(HdrTransfer kind);

}  // namespace media
