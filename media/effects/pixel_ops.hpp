#pragma once
// Small arithmetic shared by the effect and transition kernels: byte stores that clamp and map
// NaN to 0, the screen blend, smoothstep, and row/chunk splitting over the shared pool.
#include "base/float.hpp"
#include "base/pool.hpp"
#include "media/frame.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>

namespace media::fxp {

inline constexpr uint32_t kB = 0, kG = 1, kR = 2, kA = 3;
inline constexpr std::size_t kChunkBytes = 4096;

// Clamp to 0..255 and truncate; NaN gives 0.
[[nodiscard]] inline uint8_t store(float v) noexcept {
    if (!(v > 0.0f)) return 0;
    if (v >= 255.0f) return 255;
    return uint8_t(v);
}
[[nodiscard]] inline uint8_t store(double v) noexcept {
    if (!(v > 0.0)) return 0;
    if (v >= 255.0) return 255;
    return uint8_t(v);
}
// store(v + 0.5).
[[nodiscard]] inline uint8_t store_r(float v) noexcept { return store(v + 0.5f); }

// Clamp to 0..1 with NaN as 0.
[[nodiscard]] inline float unit_clamp(float v) noexcept { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }
[[nodiscard]] inline float clampf(float v, float lo, float hi) noexcept { return v > lo ? (v < hi ? v : hi) : lo; }
[[nodiscard]] inline double clampd(double v, double lo, double hi) noexcept { return v > lo ? (v < hi ? v : hi) : lo; }
// x² (3 − 2x) of x clamped to 0..1.
[[nodiscard]] inline float smooth01(float x) noexcept {
    x = unit_clamp(x);
    return x * x * (3.0f - 2.0f * x);
}

// Screen of a light amount a (clamped to 0..1) onto byte c, rounded.
[[nodiscard]] inline uint8_t screen(uint8_t c, float a) noexcept {
    const float k = unit_clamp(a);
    return store_r((1.0f - (1.0f - k) * (1.0f - float(c) / 255.0f)) * 255.0f);
}

// Rows per work item so that an item holds roughly 16 KiB of pixels.
[[nodiscard]] inline std::size_t rows_per_item(uint32_t width) noexcept {
    const std::size_t row = std::size_t(width) * 4;
    return row == 0 ? 1 : std::max<std::size_t>(1, 16384 / row);
}

// body(y) for every row of the frame, rows spread over the pool.
template <class F>
void for_rows(uint32_t width, uint32_t height, F&& body) {
    base::parallel_rows(height, rows_per_item(width), [&](std::size_t y0, std::size_t y1) {
        for (std::size_t y = y0; y < y1; ++y) body(uint32_t(y));
    });
}

// body(piece, first byte offset) for 4096-byte pieces of the buffer (whole pixels each).
template <class F>
void for_chunks(std::span<uint8_t> bytes, F&& body) {
    const std::size_t n = bytes.size() / 4 * 4;
    base::parallel_chunks(n, kChunkBytes, [&](std::size_t b, std::size_t e) { body(bytes.subspan(b, e - b), b); });
}

[[nodiscard]] inline uint8_t* row_ptr(RgbaFrame& f, uint32_t y) noexcept {
    return f.data.data() + std::size_t(y) * f.width * 4;
}
[[nodiscard]] inline const uint8_t* row_ptr(const RgbaFrame& f, uint32_t y) noexcept {
    return f.data.data() + std::size_t(y) * f.width * 4;
}

// The rows the calling thread may draw particles into: the whole frame, or one band of it inside
// for_particle_bands.
struct ParticleRows {
    int64_t first = 0;
    int64_t last = std::numeric_limits<int64_t>::max();  // one past the last row
};
inline thread_local ParticleRows t_particle_band{};
[[nodiscard]] inline ParticleRows particle_band() noexcept { return t_particle_band; }

// Particle effects draw their particles one after the other into small boxes, which no row split
// of one particle can share out. Instead `draw` runs once per band of rows, bands spread over the
// pool; it works out every particle each time and draws only into particle_band(). Each pixel
// sees the same changes in the same order as in one pass, so the bytes are the same on any number
// of threads. `banded` false (the scalar path, or one thread) runs `draw` once over the whole frame.
template <class F>
void for_particle_bands(uint32_t height, bool banded, F&& draw) {
    const std::size_t threads = base::pool_concurrency();
    if (!banded || threads <= 1 || height < 64) {
        draw();
        return;
    }
    const std::size_t rows = std::max<std::size_t>(32, (height + 2 * threads - 1) / (2 * threads));
    base::parallel_rows(height, rows, [&](std::size_t y0, std::size_t y1) {
        const ParticleRows saved = t_particle_band;
        t_particle_band = ParticleRows{int64_t(y0), int64_t(y1)};
        draw();
        t_particle_band = saved;
    });
}

[[nodiscard]] inline int64_t clamp_index(int64_t i, int64_t n) noexcept { return i < 0 ? 0 : (i >= n ? n - 1 : i); }

// Frames the kernels can work on: the buffer holds exactly width × height × 4 bytes.
[[nodiscard]] inline bool usable(const RgbaFrame& f) noexcept { return f.width > 0 && f.height > 0 && f.is_valid(); }

}  // namespace media::fxp
