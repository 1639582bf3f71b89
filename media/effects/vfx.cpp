// Procedural overlays drawn onto a layer: lightning, electric sparks, embers, smoke, an energy ring
// and magic particles. Fields (ring, fog) are computed on a coarse grid and spread to the frame
// bilinearly; dots are drawn one after the other on the calling thread because they overlap.
#include "media/effects/hash.hpp"
#include "media/effects/kernels.hpp"
#include "media/effects/pixel_ops.hpp"
#include "media/kernels/simd.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace media {

namespace vfx_detail {

constexpr float kTwoPi = 6.2831855f;

// Moves each channel the fraction f of the way to 1, so {1, 0.9, 0.2} with f = 0.5 becomes {1,
// 0.95, 0.6}. The hot cores of bolts, rings and dots are derived from the effect colour this way.
Bgr3 whiten(const Bgr3& c, float f) {
    return {c[0] + (1.0f - c[0]) * f, c[1] + (1.0f - c[1]) * f, c[2] + (1.0f - c[2]) * f};
}

Bgr3 colour_or(const EffectParams& p, Bgr3 fallback) { return p.has_colour ? p.colour : fallback; }

// Composite of a grid field onto the frame, rows in parallel; `paint` writes one pixel with d > 0.004.
template <class Paint>
void composite_grid(RgbaFrame& frame, const std::vector<float>& grid, EffectGridSize g, Paint&& paint) {
    // Rows run in parallel, so `paint` may write only the pixel it is handed and must not change
    // shared state.
    const uint32_t W = frame.width, H = frame.height;
    fxp::for_rows(W, H, [&](uint32_t y) {
        uint8_t* px = fxp::row_ptr(frame, y);
        const float v = float(y) / float(H);
        for (uint32_t x = 0; x < W; ++x, px += 4) {
            const float d = sample_grid(grid, g.width, g.height, float(x) / float(W), v);
            if (d > 0.004f) paint(px, d);
        }
    });
}

// Hashes the four lattice corners around the point and blends them with the smoothstep weights sx
// and sy, so neighbouring cells join without a visible crease. At fx = 0.25 the weight is 0.0625 ×
// 2.5 = 0.156.
float value_noise(uint64_t seed, float x, float y) {
    // Floor rather than truncation, so that negative coordinates, which drifting smoke reaches,
    // still get a fraction in 0..1: x = -0.3 gives ix = -1 and fx = 0.7.
    const int64_t ix = base::saturating_cast<int64_t>(double(std::floor(x)));
    const int64_t iy = base::saturating_cast<int64_t>(double(std::floor(y)));
    auto h = [seed](int64_t a, int64_t b) { return rand_unit(seed ^ uint64_t(a), uint64_t(b) ^ 23505u); };
    const float fx = x - float(ix), fy = y - float(iy);
    const float sx = fx * fx * (3.0f - 2.0f * fx), sy = fy * fy * (3.0f - 2.0f * fy);
    return (1.0f - sy) * ((1.0f - sx) * h(ix, iy) + sx * h(ix + 1, iy)) +
           sy * ((1.0f - sx) * h(ix, iy + 1) + sx * h(ix + 1, iy + 1));
}

// Particle counts and cycle numbers pass through here because a plain cast of a negative or
// oversized double to an unsigned integer is undefined.
uint64_t counter(double v) { return base::saturating_cast<uint64_t>(v); }

}  // namespace vfx_detail

// Screens a round dot onto the frame with strength (1 - d²/r²)² × intensity. That is full at the
// centre, 0.56 at half the radius and 0 at the rim, so dots have no hard edge.
void add_soft_dot(RgbaFrame& frame, float x, float y, float radius, const Bgr3& colour, float intensity) {
    using namespace fxp;
    // The comparisons are negated so that a NaN radius or intensity is rejected too.
    if (!usable(frame) || !(radius > 0.3f) || !(intensity > 0.003f)) return;
    const float Wf = float(frame.width), Hf = float(frame.height);
    if (x + radius < 0.0f || y + radius < 0.0f || x - radius > Wf || y - radius > Hf) return;
    const int64_t x0 = std::max<int64_t>(0, base::saturating_cast<int64_t>(double(std::floor(x - radius))));
    const int64_t x1 =
        std::min<int64_t>(frame.width - 1, base::saturating_cast<int64_t>(double(std::ceil(x + radius))));
    // The row range is cut to the current particle band, whose `last` is exclusive. A particle
    // loop run under for_particle_bands can therefore issue every dot and still write only that
    // band's rows.
    const ParticleRows band = particle_band();
    const int64_t y0 = std::max<int64_t>(
        band.first, std::max<int64_t>(0, base::saturating_cast<int64_t>(double(std::floor(y - radius)))));
    const int64_t y1 = std::min<int64_t>(
        band.last - 1,
        std::min<int64_t>(frame.height - 1, base::saturating_cast<int64_t>(double(std::ceil(y + radius)))));
    const float r2 = radius * radius;
    for (int64_t j = y0; j <= y1; ++j) {
        uint8_t* row = row_ptr(frame, uint32_t(j));
        const float dy = float(j) - y;
        for (int64_t i = x0; i <= x1; ++i) {
            const float dx = float(i) - x;
            const float d2 = dx * dx + dy * dy;
            if (!(d2 < r2)) continue;
            const float k = 1.0f - d2 / r2;
            const float a = k * k * intensity;
            for (uint32_t c = 0; c < 3; ++c) row[i * 4 + c] = screen(row[i * 4 + c], colour[c] * a);
        }
    }
}

// A quarter of the frame width, but at least 96 cells unless the frame itself is narrower, with
// the height following the aspect ratio. 1920×1080 gives 480×270, and 200×100 gives 96×48. The
// product is taken in 64 bits so that it cannot wrap.
EffectGridSize effect_grid_size(uint32_t width, uint32_t height) {
    const uint32_t w = std::max<uint32_t>(2, std::min(width, std::max<uint32_t>(width / 4, 96)));
    const uint32_t h = std::max<uint32_t>(2, uint32_t(uint64_t(height) * w / std::max<uint32_t>(width, 1)));
    return {w, h};
}

float sample_grid(std::span<const float> grid, uint32_t gw, uint32_t gh, float u, float v) {
    if (gw == 0 || gh == 0 || grid.size() < std::size_t(gw) * gh) return 0.0f;
    const float x = fxp::clampf(u * float(gw - 1), 0.0f, float(gw - 1));
    const float y = fxp::clampf(v * float(gh - 1), 0.0f, float(gh - 1));
    const uint32_t x0 = uint32_t(x), y0 = uint32_t(y);
    const uint32_t x1 = std::min(x0 + 1, gw - 1), y1 = std::min(y0 + 1, gh - 1);
    const float fx = x - float(x0), fy = y - float(y0);
    auto g = [&](uint32_t xx, uint32_t yy) { return grid[std::size_t(yy) * gw + xx]; };
    return (1.0f - fy) * ((1.0f - fx) * g(x0, y0) + fx * g(x1, y0)) + fy * ((1.0f - fx) * g(x0, y1) + fx * g(x1, y1));
}

// Midpoint displacement: each round splits every segment and pushes the new point sideways, giving
// 2^rounds + 1 points (65 for 6 rounds, 17 for 4). Both end points stay exactly where they were
// given.
std::vector<PointF> subdivide_bolt(PointF start, PointF end, uint32_t rounds, uint64_t seed) {
    rounds = std::min<uint32_t>(rounds, 16);  // 65,537 points; the effects ask for 4 or 6
    std::vector<PointF> pts{start, end};
    uint64_t c = 0;
    for (uint32_t round = 0; round < rounds; ++round) {
        std::vector<PointF> next;
        next.reserve(pts.size() * 2);
        for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
            const PointF a = pts[i], b = pts[i + 1];
            const float ex = b.x - a.x, ey = b.y - a.y;
            // The lower limit keeps the divisions by L below finite when two points coincide.
            const float L = std::max(std::sqrt(ex * ex + ey * ey), 0.001f);
            // The push is at most 0.34 of the segment's length to either side, so later rounds add
            // ever finer detail. `c` runs on across rounds, so each midpoint draws its own random
            // number and the same seed rebuilds the same bolt.
            const float w = (rand_unit(seed, c + 100) - 0.5f) * 2.0f * L * 0.34f;
            ++c;
            next.push_back(a);
            next.push_back({(a.x + b.x) / 2.0f + w * -ey / L, (a.y + b.y) / 2.0f + w * ex / L});
        }
        // The loop emits only the start of each segment, so the last point has to be added here.
        next.push_back(pts.back());
        pts = std::move(next);
    }
    return pts;
}

// Each segment gets one wide, weak glow at its middle and a row of small whitened dots along its
// length. Fewer than two points draw nothing.
void draw_bolt_path(RgbaFrame& frame, std::span<const PointF> points, float core_radius, float glow_radius,
                    const Bgr3& colour, float intensity) {
    if (points.size() < 2) return;
    const Bgr3 core = vfx_detail::whiten(colour, 0.7f);
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const PointF a = points[i], b = points[i + 1];
        add_soft_dot(frame, (a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f, glow_radius, colour, 0.4f * intensity);
        const float ex = b.x - a.x, ey = b.y - a.y;
        const float len = std::sqrt(ex * ex + ey * ey);
        // Enough steps to keep the dots at most 0.7 core radii (or 0.6 pixels) apart: radius 2 and
        // length 10 give ceil(10 / 1.4) = 8 steps, hence 9 dots. The lower limit of 1 also keeps j
        // / n defined for a zero-length segment, and 400 bounds the cost of a long one.
        const uint64_t n = std::clamp<uint64_t>(
            vfx_detail::counter(std::ceil(double(len / std::max(0.7f * core_radius, 0.6f)))), 1, 400);
        for (uint64_t j = 0; j <= n; ++j) {
            const float f = float(j) / float(n);
            add_soft_dot(frame, a.x + ex * f, a.y + ey * f, core_radius, core, intensity);
        }
    }
}

void apply_energy_ring(RgbaFrame& frame, float s, double tau, const EffectParams& p) {
    using namespace vfx_detail;
    if (!fxp::usable(frame)) return;
    const EffectGridSize g = effect_grid_size(frame.width, frame.height);
    const float cx = p.has_centre ? p.centre_x : 0.5f, cy = p.has_centre ? p.centre_y : 0.5f;
    // Mean ring radius in grid cells, not pixels: 70.2 on a 480×270 grid at size 1. The distances
    // below are in the same unit.
    const float m = float(std::min(g.width, g.height)) * 0.26f * p.size;
    const float p1 = rand_unit(p.seed64, 1) * kTwoPi, p2 = rand_unit(p.seed64, 2) * kTwoPi;
    const float t = float(tau);
    const float pulse = std::sin(4.0f * t) * 0.2f + 0.8f;
    std::vector<float> grid(std::size_t(g.width) * g.height, 0.0f);
    // Each task writes only its own rows of the grid, so no locking is needed.
    base::parallel_rows(g.height, 4, [&](std::size_t j0, std::size_t j1) {
        for (std::size_t j = j0; j < j1; ++j)
            for (uint32_t i = 0; i < g.width; ++i) {
                const float dx = float(i) - float(g.width) * cx, dy = float(j) - float(g.height) * cy;
                const float r = std::sqrt(dx * dx + dy * dy);
                // Cells far outside the ring keep their initial 0 and skip the trigonometry and
                // exponentials.
                if (r > 1.9f * m) continue;
                const float phi = std::atan2(dy, dx);
                // The wobbling radius stays within about 10.5 % of m. The factors on phi must be
                // whole numbers: atan2 jumps from π to -π on the left side, and any other factor
                // would leave a seam there.
                const float R =
                    (1.0f + 0.05f * std::sin(2.1f * t + 5.0f * phi + p1) +
                     0.035f * std::sin(-3.3f * t + 9.0f * phi + p2) + 0.02f * std::sin(5.0f * t + 17.0f * phi)) *
                    m;
                const float e = std::fabs(r - R);
                const float ce = e / (0.07f * m);
                // C is the narrow bright line, D the wide halo and F a faint fill that grows from
                // the centre to the ring. On the line itself they sum to 1.45 before pulse and
                // strength.
                const float C = std::exp(-(ce * ce));
                const float D = std::exp(-e / (0.3f * m));
                const float F = r < R ? 0.12f * (r / R) * (r / R) : 0.0f;
                grid[j * g.width + i] = (0.45f * D + C + F) * pulse * s;
            }
    });
    const Bgr3 colour = colour_or(p, {1.0f, 0.9f, 0.2f});
    const Bgr3 core = whiten(colour, 0.5f);
    composite_grid(frame, grid, g, [&](uint8_t* px, float d) {
        // The colour shifts toward the whitened core as d goes from 0.6 to 1.2, so the halo keeps
        // the effect colour and only the bright line turns pale.
        const float b = fxp::smooth01((d - 0.6f) / 0.6f);
        for (uint32_t c = 0; c < 3; ++c) px[c] = fxp::screen(px[c], (colour[c] + (core[c] - colour[c]) * b) * d);
    });
}

void apply_smoke(RgbaFrame& frame, float s, double tau, const EffectParams& p) {
    using namespace vfx_detail;
    if (!fxp::usable(frame)) return;
    const EffectGridSize g = effect_grid_size(frame.width, frame.height);
    // Drift direction with y downwards, so the default moves right and up. With an angle, 0
    // degrees points straight down and 90 degrees to the right.
    float ax = 0.45f, ay = -0.75f;
    if (p.has_angle) {
        const float th = p.angle * 0.017453292f;
        ax = std::sin(th);
        ay = std::cos(th);
    }
    // Noise cells over the frame height: 2.6 at size 1, fewer and larger cells for bigger sizes.
    // The limit of 0.25 stops the division from blowing up at size 0.
    const float f = 2.6f / std::max(p.size, 0.25f);
    // Noise below this threshold gives no smoke, so a larger amount lowers it and covers more of
    // the frame: amount 1 gives 0.40, amount 2 hits the lower limit of 0.2.
    const float L = fxp::clampf(0.62f - 0.22f * p.amount, 0.2f, 0.7f);
    // Multiplying X by the aspect ratio keeps the noise cells square in the picture. On 1920×1080
    // X spans about 4.62 cells and Y 2.6.
    const float A = float(frame.width) / float(frame.height);
    const float t = float(tau);
    std::vector<float> grid(std::size_t(g.width) * g.height, 0.0f);
    base::parallel_rows(g.height, 4, [&](std::size_t j0, std::size_t j1) {
        for (std::size_t j = j0; j < j1; ++j)
            for (uint32_t i = 0; i < g.width; ++i) {
                const float X = float(i) / float(g.width) * f * A - ax * t * 0.2f;
                const float Y = float(j) / float(g.height) * f - ay * t * 0.2f;
                // Three octaves with weights that sum to 1, so the sum stays in the range of a
                // single noise value and the threshold L keeps its meaning. The offsets shift the
                // octaves against each other.
                const float n = 0.55f * value_noise(p.seed64, X, Y) +
                                0.3f * value_noise(p.seed64, 2.1f * X + 5.3f, 2.1f * Y - 3.1f) +
                                0.15f * value_noise(p.seed64, 4.3f * X - 2.7f, 4.3f * Y + 8.9f);
                // Density rises from L to L + 0.32. With L = 0.40, n = 0.56 gives u = 0.5 and a
                // density of 0.4 × s.
                const float u = fxp::unit_clamp((n - L) / ((L + 0.32f) - L));
                grid[j * g.width + i] = u * u * (3.0f - 2.0f * u) * 0.8f * s;
            }
    });
    const Bgr3 colour = colour_or(p, {0.82f, 0.82f, 0.8f});
    composite_grid(frame, grid, g, [&](uint8_t* px, float d) {
        // A plain mix rather than a screen, so smoke covers the picture and can darken bright
        // pixels as well as lighten dark ones.
        for (uint32_t c = 0; c < 3; ++c) px[c] = fxp::store(colour[c] * 255.0f * d + float(px[c]) * (1.0f - d) + 0.5f);
    });
}

void apply_embers(RgbaFrame& frame, float s, double tau, const EffectParams& p) {
    using namespace vfx_detail;
    if (!fxp::usable(frame)) return;
    const uint32_t W = frame.width, H = frame.height;
    const Bgr3 colour = colour_or(p, {0.1f, 0.5f, 1.0f});
    const uint32_t glow = uint32_t(counter(double(0.25f * float(H))));
    fxp::for_rows(W, H, [&](uint32_t y) {
        // Only the bottom quarter glows. The sum is formed in 64 bits and compared before any
        // subtraction, so it cannot wrap; at height 1080 the first lit row is 810, where q is 0.
        if (uint64_t(y) + glow < H) return;
        const float q = float(int64_t(glow) + int64_t(y) - int64_t(H)) / float(std::max<uint32_t>(glow, 1));
        const float d = q * q * 0.2f * s;
        uint8_t* px = fxp::row_ptr(frame, y);
        for (uint32_t x = 0; x < W; ++x, px += 4)
            for (uint32_t c = 0; c < 3; ++c) px[c] = fxp::screen(px[c], colour[c] * d);
    });
    const uint64_t N = counter(double((90.0f * s + 30.0f) * p.amount));
    const float t = float(tau);
    const float Wf = float(W), Hf = float(H);
    const Bgr3 core = whiten(colour, 0.55f);
    // The body depends only on the index, seed and time, so whichever rows a call covers, it finds
    // the same embers in the same order.
    fxp::for_particle_bands(H, simd_path() != SimdPath::Scalar, [&] {
        for (uint64_t i = 0; i < N; ++i) {
            const uint64_t k = p.seed64 ^ i;
            auto r = [k](uint64_t n) { return rand_unit(k, n); };
            // `a` is the ember's progress through its rise and wraps to 0 to start again. The rate
            // is 0.06 to 0.18 rises per second, so one rise takes about 5.6 to 16.7 seconds.
            const float u = r(3) + (r(2) * 0.12f + 0.06f) * t;
            const float a = u - std::trunc(u);
            const float B = std::sin(r(5) * kTwoPi + (r(4) + 0.6f) * t);
            // The sideways drift grows with `a`, so it is zero at birth. fmod keeps the sign of
            // its input, hence the correction below for negative positions.
            float e = std::fmod(0.03f * B + r(1) + (r(9) - 0.5f) * a * 0.2f, 1.0f);
            if (e < 0.0f) e += 1.0f;
            // An ember starts 2 % below the frame and ends 2 % above it. Its brightness K reaches
            // 0 at a = 1, which hides the jump back to the bottom.
            const float x = e * Wf, y = (1.02f - 1.04f * a) * Hf;
            const float J = std::sin(r(8) * kTwoPi + (r(7) * 6.0f + 4.0f) * t);
            const float K = std::pow(1.0f - a, 0.7f) * (0.35f * J + 0.65f) * s;
            const float rho = (0.6f + 0.4f * (1.0f - a)) * (0.005f + 0.01f * r(6)) * Hf * p.size;
            add_soft_dot(frame, x, y, 3.5f * rho, colour, std::min(0.8f * K, 1.0f));
            add_soft_dot(frame, x, y, 1.3f * rho, core, std::min(K, 1.0f));
        }
    });
}

void apply_magic_particles(RgbaFrame& frame, float s, double tau, const EffectParams& p) {
    using namespace vfx_detail;
    if (!fxp::usable(frame)) return;
    const uint64_t N = counter(double((48.0f * s + 24.0f) * p.amount));
    if (N == 0) return;
    const float Wf = float(frame.width), Hf = float(frame.height);
    const float cx = (p.has_centre ? p.centre_x : 0.5f) * Wf, cy = (p.has_centre ? p.centre_y : 0.5f) * Hf;
    const Bgr3 colour = colour_or(p, {0.35f, 0.8f, 1.0f});
    const Bgr3 core = whiten(colour, 0.55f);
    const float t = float(tau);
    constexpr float kTrail[6] = {0.7935601f, 0.6036816f, 0.43195936f, 0.28056583f, 0.15272069f, 0.05399492f};
    fxp::for_particle_bands(frame.height, simd_path() != SimdPath::Scalar, [&] {
        for (uint64_t i = 0; i < N; ++i) {
            const uint64_t k = p.seed64 ^ i;
            auto r = [k](uint64_t n) { return rand_unit(k, n); };
            const float T = 0.5f * std::sin(r(9) * kTwoPi + (r(8) * 4.0f + 2.0f) * t) + 0.5f;
            // Half a turn is enough, since an ellipse tilted by π covers the same path.
            const float th = r(5) * 3.1415927f;
            const float E = r(3) * kTwoPi;
            float w = r(2) * 0.9f + 0.3f;
            if (r(7) < 0.5f) w = -w;
            const float M = (r(1) * 0.4f + 0.08f) * std::min(Wf, Hf);
            const float O = r(4) * 0.45f + 0.55f;
            const float q = (r(6) * 0.006f + 0.004f) * Hf * p.size;
            const float ct = std::cos(th), st = std::sin(th);
            // Position on a tilted ellipse with half axes M and M × O for the angle psi. It
            // depends on nothing else that changes with time, so the trail can ask for earlier
            // positions instead of storing them between frames.
            auto at = [&](float psi) {
                const float cp = std::cos(psi), sp = std::sin(psi);
                return PointF{cx + M * cp * ct - M * O * sp * st, cy + M * cp * st + M * O * sp * ct};
            };
            const PointF p0 = at(w * t + E);
            add_soft_dot(frame, p0.x, p0.y, 3.0f * q, colour, s * T * 0.5f);
            add_soft_dot(frame, p0.x, p0.y, 1.2f * q, core, s * T);
            // Six echoes 0.035 seconds apart, reaching back 0.21 seconds, each smaller and weaker
            // than the one before.
            for (int j = 1; j <= 6; ++j) {
                const PointF pj = at(w * (t - 0.035f * float(j)) + E);
                add_soft_dot(frame, pj.x, pj.y, 3.0f * q * (1.0f - 0.08f * float(j)), colour,
                             s * T * 0.5f * kTrail[j - 1]);
            }
        }
    });
}

void apply_electric_sparks(RgbaFrame& frame, float s, double tau, const EffectParams& p) {
    using namespace vfx_detail;
    if (!fxp::usable(frame)) return;
    const float Wf = float(frame.width), Hf = float(frame.height);
    const float Rg = 0.05f * Hf * p.size;
    const float Rc = std::max(0.0035f * Hf * p.size, 0.7f);
    const float step = std::max(0.7f * Rc, 0.6f);
    const uint64_t arcs = counter(double((14.0f * s + 10.0f) * p.amount));
    const Bgr3 colour = colour_or(p, {1.0f, 0.9f, 0.55f});
    const Bgr3 streak = whiten(colour, 0.3f);
    // Six independent emitters, each with a period of 0.9 to 1.5 seconds. A burst lasts 0.5
    // seconds, so every emitter pauses before its next one.
    for (uint64_t i = 0; i < 6; ++i) {
        const double period = double(rand_unit(i, p.seed64 ^ 61)) * 0.6 + 0.9;
        const double cyc = std::floor(tau / period);
        const double age = (tau / period - cyc) * period;
        if (!(float(age) <= 0.5f)) continue;
        // The key holds the emitter and the cycle number: every frame of one burst recomputes the
        // same sparks, while the next cycle gets a new place and new directions.
        const uint64_t b = hash64(1000 * i + counter(cyc), p.seed64 ^ 77);
        auto r = [b](uint64_t n) { return rand_unit(b, n); };
        PointF pt;
        if (p.has_centre)
            pt = {p.centre_x * Wf + (r(1) - 0.5f) * 0.05f * Wf, p.centre_y * Hf + (r(2) - 0.5f) * 0.05f * Hf};
        else pt = {r(1) * Wf, (r(2) * 0.7f + 0.15f) * Hf};
        const float ra = float(age);
        add_soft_dot(frame, pt.x, pt.y, Rg, colour, std::max(0.0f, 1.0f - ra / 0.1f) * 0.8f * s);
        if (arcs == 0) continue;
        // The age check above keeps the base at 0 or more. Past 0.5 seconds pow would get a
        // negative base with a fractional exponent and return NaN.
        const float I = std::pow(1.0f - 2.0f * ra, 1.5f);
        const float rt = std::max(ra - 0.05f * p.size, 0.0f);
        for (uint64_t k = 0; k < arcs; ++k) {
            // Angles draw from slot 10 and reaches from slot 400, so the two series stay separate
            // for up to 390 arcs; strength 1 and amount 1 ask for 24.
            const float alpha = r(10 + k) * kTwoPi;
            const float M = (r(400 + k) * 0.55f + 0.3f) * Hf;
            const float ca = std::cos(alpha), sa = std::sin(alpha);
            // The outward part slows down and peaks at tt = 0.5, just as the burst ends, while the
            // squared term pulls the spark down. At tt = 0.5 it has moved 0.25 M outward and
            // fallen 0.175 frame heights.
            auto P = [&](float tt) {
                return PointF{pt.x + ca * M * tt * (1.0f - tt), pt.y + sa * M * tt * (1.0f - tt) + 0.7f * Hf * tt * tt};
            };
            const PointF head = P(ra), tail = P(rt);
            const float ex = head.x - tail.x, ey = head.y - tail.y;
            const uint64_t n =
                std::clamp<uint64_t>(counter(std::ceil(double(std::sqrt(ex * ex + ey * ey) / step))), 1, 400);
            for (uint64_t j = 0; j <= n; ++j) {
                const float f = float(j) / float(n);
                add_soft_dot(frame, tail.x + ex * f, tail.y + ey * f, Rc, streak, I * s);
            }
            add_soft_dot(frame, head.x, head.y, 4.0f * Rc, colour, 0.6f * I * s);
        }
    }
}

void apply_lightning(RgbaFrame& frame, float s, double tau, const EffectParams& p) {
    using namespace vfx_detail;
    if (!fxp::usable(frame)) return;
    // One strike per 1.8 seconds, visible only during the first 0.45 seconds of the cycle.
    const double cyc = std::floor(tau / 1.8);
    const double ph = tau - 1.8 * cyc;
    if (!(float(ph) <= 0.45f)) return;
    const float pf = float(ph);
    // Two flashes: one decaying from the start of the strike and a second around 0.14 seconds.
    // There the sum is 0.7 + 0.375, which is why it is capped at 1 before the strength is applied.
    const float g = std::min(1.0f, 0.7f * std::exp(-600.0f * (pf - 0.14f) * (pf - 0.14f)) + std::exp(-7.0f * pf)) * s;
    const Bgr3 colour = colour_or(p, {1.0f, 0.85f, 0.62f});
    fxp::for_chunks(frame.data, [&](std::span<uint8_t> piece, std::size_t) {
        for (std::size_t i = 0; i + 3 < piece.size(); i += 4)
            for (uint32_t c = 0; c < 3; ++c) piece[i + c] = fxp::screen(piece[i + c], colour[c] * 0.22f * g);
    });
    const float Wf = float(frame.width), Hf = float(frame.height);
    // Seeded by the cycle number, so the bolt keeps its shape for the whole strike while only its
    // brightness flickers.
    const uint64_t h = hash64(counter(cyc) + 1, p.seed64 ^ 1234);
    auto r = [h](uint64_t n) { return rand_unit(h, n); };
    PointF start =
        p.has_centre ? PointF{p.centre_x * Wf, p.centre_y * Hf} : PointF{(r(1) * 0.6f + 0.2f) * Wf, -0.02f * Hf};
    const float y1 = std::min((r(2) * 0.4f + 0.55f) * Hf + std::max(start.y, 0.0f), 1.02f * Hf);
    const float x1 = (r(3) - 0.5f) * 0.3f * Wf + start.x;
    const std::vector<PointF> path = subdivide_bolt(start, {x1, y1}, 6, h);
    const float Eg = std::max(0.045f * Hf * p.size, 2.0f), Ec = std::max(0.0065f * Hf * p.size, 1.6f);
    draw_bolt_path(frame, path, Ec, Eg, colour, g);
    for (uint64_t j = 0; j < 3; ++j) {
        // Picks a point between index 7 and 42 of the 65 on the main bolt, so branches leave
        // neither its very start nor its last third.
        const std::size_t q = std::size_t((r(10 + j) * 0.55f + 0.12f) * 64.0f);
        const PointF S = path[std::min(q, path.size() - 1)];
        const float sign = r(20 + j) < 0.5f ? -1.0f : 1.0f;
        const PointF end{S.x + sign * (r(30 + j) * 0.12f + 0.05f) * Wf, S.y + (r(40 + j) * 0.18f + 0.1f) * Hf};
        // Each branch gets its own derived seed; with the bolt's own seed all branches would
        // repeat the same random offsets.
        const std::vector<PointF> branch = subdivide_bolt(S, end, 4, hash64(h, 50 + j));
        draw_bolt_path(frame, branch, 0.6f * Ec, 0.6f * Eg, colour, 0.75f * g);
    }
}

}  // namespace media
