#pragma once
// The per-kind kernels behind apply_effects. Each changes the frame in place (or replaces it by one
// of the same size), keeps nothing between calls and never fails. Inputs: strength s (0 < s ≤ 1),
// effect time tau in seconds (already multiplied by the clamped speed) and the clamped parameter
// record. apply_effects guarantees frames of at least 2 × 2 pixels; the kernels still stay inside
// any well-formed frame.
#include "media/effects/effects.hpp"
#include "media/frame.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace media {

// Distortions.
void apply_glitch(RgbaFrame& frame, float s, double tau);
void apply_vhs(RgbaFrame& frame, float s, double tau);
void apply_handheld_shake(RgbaFrame& frame, float s, double tau);
void apply_mirror_four(RgbaFrame& frame);
void apply_chromatic_aberration(RgbaFrame& frame, float s);
void apply_ghost(RgbaFrame& frame, float s, double tau);
// Smooth noise of three octaves, about −1..1, continuous in t.
[[nodiscard]] double shake_noise(double t, double frequency, uint64_t seed);
// Pixel width − 1 − x becomes a copy of pixel x for x < width / 2 (one row of 4-byte pixels).
void mirror_left_half(std::span<uint8_t> row);
// Each pixel's colour moved a fraction d toward its integer luma (any run of whole pixels).
void desaturate_to_luma(std::span<uint8_t> bgra, float d);

// Light and weather.
void apply_light_leak(RgbaFrame& frame, float s, double tau, const EffectParams& p);
void apply_neon_glow(RgbaFrame& frame, float s, const EffectParams& p);
void apply_rain(RgbaFrame& frame, float s, double tau, const EffectParams& p);
void apply_snow(RgbaFrame& frame, float s, double tau, const EffectParams& p);
void apply_blur_pulse(RgbaFrame& frame, float s, double tau);

// Procedural overlays (light, fire, fog, particles).
void apply_lightning(RgbaFrame& frame, float s, double tau, const EffectParams& p);
void apply_electric_sparks(RgbaFrame& frame, float s, double tau, const EffectParams& p);
void apply_embers(RgbaFrame& frame, float s, double tau, const EffectParams& p);
void apply_smoke(RgbaFrame& frame, float s, double tau, const EffectParams& p);
void apply_energy_ring(RgbaFrame& frame, float s, double tau, const EffectParams& p);
void apply_magic_particles(RgbaFrame& frame, float s, double tau, const EffectParams& p);
using Bgr3 = std::array<float, 3>;  // blue, green, red fractions (the byte order of a pixel)
// Screen-blends one soft round dot centred at (x, y) (pixel indices).
void add_soft_dot(RgbaFrame& frame, float x, float y, float radius, const Bgr3& colour, float intensity);
struct EffectGridSize {
    uint32_t width = 2, height = 2;
};
[[nodiscard]] EffectGridSize effect_grid_size(uint32_t width, uint32_t height);
// Bilinear value of a row-major gw × gh grid at (u, v), fractions of the grid.
[[nodiscard]] float sample_grid(std::span<const float> grid, uint32_t gw, uint32_t gh, float u, float v);
struct PointF {
    float x = 0.0f, y = 0.0f;
};
// A jagged path between two points by midpoint displacement: 2^rounds + 1 points.
[[nodiscard]] std::vector<PointF> subdivide_bolt(PointF start, PointF end, uint32_t rounds, uint64_t seed);
void draw_bolt_path(RgbaFrame& frame, std::span<const PointF> points, float core_radius, float glow_radius,
                    const Bgr3& colour, float intensity);

// Cinema effects.
void apply_rewind(RgbaFrame& frame, float s, double tau);
void apply_fisheye(RgbaFrame& frame, float s, const EffectParams& p);
void apply_squish(RgbaFrame& frame, float s, double tau, const EffectParams& p);
void apply_speed_lines(RgbaFrame& frame, float s, double tau, const EffectParams& p);
void apply_lens_streak(RgbaFrame& frame, float s, const EffectParams& p);
void apply_dream_glow(RgbaFrame& frame, float s);
void apply_cinema_bars_effect(RgbaFrame& frame, float s);
void apply_vertigo(RgbaFrame& frame, float s, double tau, const EffectParams& p);
// Keeps each pixel's colour in proportion to how far its brightness lies above the threshold.
void bright_pass(RgbaFrame& frame, float threshold);
// Horizontal box average of one row of 4-byte pixels (colour bytes; alpha stays).
void box_blur_row(std::span<uint8_t> row, uint32_t radius);
// Bilinear sample at (x, y) in pixel units (pixel centres at +0.5), edges repeated.
[[nodiscard]] std::array<uint8_t, 4> sample_bilinear_px(std::span<const uint8_t> pixels, uint32_t width,
                                                        uint32_t height, float x, float y);
// Warps the frame's colour around the centre (pixels) by the 2049-entry radial table.
void radial_warp(RgbaFrame& frame, float centre_x, float centre_y, std::span<const float, 2049> table);

// Second group.
void apply_camera_shake(RgbaFrame& frame, float s, double tau);
void apply_film_burn(RgbaFrame& frame, float s, double tau, const EffectParams& p);
void apply_old_film(RgbaFrame& frame, float s, double tau);
void apply_zoom_blur(RgbaFrame& frame, float s);
void apply_mirror(RgbaFrame& frame);
void apply_bw_flash(RgbaFrame& frame, float s, double tau);
void apply_strobe(RgbaFrame& frame, float s, double tau);
void apply_sparkle(RgbaFrame& frame, float s, double tau, const EffectParams& p);
void apply_posterize(RgbaFrame& frame, float s);
void apply_duotone(RgbaFrame& frame, float s, const EffectParams& p);
void apply_heartbeat(RgbaFrame& frame, float s, double tau);
void apply_old_tv(RgbaFrame& frame, float s, double tau);

}  // namespace media
