/*
 * Turns a run of grey frames into a camera path, smooths it into per-frame corrections, and
 * applies such a correction to a colour frame. Block matches between neighbouring frames are fused
 * into one shift and small angle per pair, and plan_stabilization adds these up into a path. That
 * path is smoothed repeatedly, with narrower windows where the smoothed path strays too far from
 * the real one. Applying is a separate step: stabilization_at reads stored values from a layer,
 * and apply_stabilization resamples a frame with values of that kind. The functions keep no shared
 * state, and parallel sections write separate slots or rows.
 */
#include "media/compose/stabilize.hpp"

#include "base/float.hpp"
#include "base/pool.hpp"
#include "core/motion/keyframes.hpp"
#include "media/analysis.hpp"
#include "media/audio_media.hpp"
#include "media/tracking.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace media {
namespace steady_detail {

// Block side in pixels. The 12 added to the block corner in estimate_block_motion is half of this,
// so the two must change together.
constexpr int32_t kBlock = 24;
// Largest whole-pixel shift accepted per axis. Being odd, it makes the coarse search in steps of 2
// visit −11, −9 … 9, 11, so even shifts, zero included, are reached in the refinement.
constexpr int32_t kSearch = 11;
constexpr double kDegToRad = 0.017453292519943295;
constexpr double kAngleLimit = 0.026179938779914945;  // 1.5°

// A grey value with its column and row held inside the picture.
float at(const AnalysisFrame& f, int64_t x, int64_t y) {
    // Needs a non-empty picture: with width 0 the upper bound would be −1, below the lower one,
    // which std::clamp does not allow. Callers test usable() first.
    x = std::clamp<int64_t>(x, 0, int64_t(f.width) - 1);
    y = std::clamp<int64_t>(y, 0, int64_t(f.height) - 1);
    return f.gray[size_t(y) * f.width + size_t(x)];
}

// The size test is what makes the index computed in at() valid for each clamped position.
bool usable(const AnalysisFrame& f) {
    return f.width > 0 && f.height > 0 && f.gray.size() == size_t(f.width) * f.height;
}

// Takes a copy because it sorts, and needs at least one value. An even count gives the upper
// middle value: 1, 2, 3, 4 gives 3.
float median_of(std::vector<float> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace steady_detail

// Sums are comparable only at the same step: step 1 adds 576 differences, step 2 adds 144. Blocks
// may hang over the border, where at() repeats edge pixels. An unusable frame gives 0, the same as
// a perfect match, so estimate_block_motion rules that out beforehand.
double block_sad(const AnalysisFrame& a, const AnalysisFrame& b, int32_t ax, int32_t ay, int32_t bx, int32_t by,
                 uint32_t step) {
    using steady_detail::at;
    if (!steady_detail::usable(a) || !steady_detail::usable(b)) return 0.0;
    if (step == 0) step = 1;
    double sum = 0.0;
    for (int32_t r = 0; r < steady_detail::kBlock; r += int32_t(step))
        for (int32_t c = 0; c < steady_detail::kBlock; c += int32_t(step))
            sum += std::fabs(double(at(a, int64_t(ax) + c, int64_t(ay) + r)) -
                             double(at(b, int64_t(bx) + c, int64_t(by) + r)));
    return sum;
}

// Finds where the block at (x, y) of prev went in cur: a texture test, a coarse search, a
// one-pixel refinement, then a sub-pixel step. Each early return leaves found false, and
// estimate_frame_motion drops such blocks.
BlockMotion estimate_block_motion(const AnalysisFrame& prev, const AnalysisFrame& cur, int32_t x, int32_t y) {
    using namespace steady_detail;
    BlockMotion out;
    if (!usable(prev) || !usable(cur)) return out;
    // Texture test: flat blocks give no reliable match.
    double mean = 0.0;
    for (int32_t r = 0; r < kBlock; ++r)
        for (int32_t c = 0; c < kBlock; ++c) mean += at(prev, int64_t(x) + c, int64_t(y) + r);
    mean /= double(kBlock * kBlock);
    double var = 0.0;
    for (int32_t r = 0; r < kBlock; ++r)
        for (int32_t c = 0; c < kBlock; ++c) {
            const double d = at(prev, int64_t(x) + c, int64_t(y) + r) - mean;
            var += d * d;
        }
    // The standard deviation must reach 4 grey levels. The negated comparison also turns away a
    // NaN.
    if (!(std::sqrt(var / double(kBlock * kBlock)) >= 4.0)) return out;

    // Coarse pass: 12 × 12 candidate shifts on every second pixel. The strict comparison below
    // keeps the first candidate visited when costs tie.
    double best = std::numeric_limits<double>::infinity();
    int32_t bx = 0, by = 0;
    for (int32_t dy = -kSearch; dy <= kSearch; dy += 2)
        for (int32_t dx = -kSearch; dx <= kSearch; dx += 2) {
            const double cost = block_sad(prev, cur, x, y, x + dx, y + dy, 2);
            if (cost < best) {
                best = cost;
                bx = dx;
                by = dy;
            }
        }
    // The best cost starts afresh because the refinement sums every pixel, and a coarse cost from
    // a quarter of the samples would beat nearly all of its candidates.
    best = std::numeric_limits<double>::infinity();
    int32_t fx = bx, fy = by;
    for (int32_t dy = by - 1; dy <= by + 1; ++dy)
        for (int32_t dx = bx - 1; dx <= bx + 1; ++dx) {
            const double cost = block_sad(prev, cur, x, y, x + dx, y + dy, 1);
            if (cost < best) {
                best = cost;
                fx = dx;
                fy = dy;
            }
        }
    // Refinement around a coarse result of ±11 can reach ±12. A minimum there lies outside the
    // search range, so the block is dropped.
    if (std::abs(fx) > kSearch || std::abs(fy) > kSearch) return out;

    // Vertex of the parabola through the costs at −1, 0 and +1. Costs 300, 100, 200 give 100 · 0.5
    // / 300 ≈ 0.17, towards the cheaper side. A nearly straight line has no usable vertex and
    // gives 0; the clamp keeps the result within half a pixel.
    auto sub = [&](double cm, double c0, double cp) {
        const double d = cm - 2.0 * c0 + cp;
        if (std::fabs(d) < 0.000001) return 0.0;
        return std::clamp((cm - cp) * 0.5 / d, -0.5, 0.5);
    };
    const double c0 = best;
    const double ox =
        sub(block_sad(prev, cur, x, y, x + fx - 1, y + fy, 1), c0, block_sad(prev, cur, x, y, x + fx + 1, y + fy, 1));
    const double oy =
        sub(block_sad(prev, cur, x, y, x + fx, y + fy - 1, 1), c0, block_sad(prev, cur, x, y, x + fx, y + fy + 1, 1));
    out.found = true;
    // Centres are measured from the middle of the picture so that the fitted angle turns about
    // that point. In a picture 256 wide, a block at x = 0 has cx = −116.
    out.cx = float(x) + 12.0f - float(prev.width) / 2.0f;
    out.cy = float(y) + 12.0f - float(prev.height) / 2.0f;
    out.dx = float(double(fx) + ox);
    out.dy = float(double(fy) + oy);
    return out;
}

// Fits one shift and angle to the block motions, starting from medians and then alternating
// between least squares and choosing inliers. Unusable frames, differing sizes or fewer than three
// found blocks give zero motion, which leaves the path level for that step.
FrameMotion estimate_frame_motion(const AnalysisFrame& prev, const AnalysisFrame& cur) {
    using namespace steady_detail;
    FrameMotion m;
    if (!usable(prev) || !usable(cur) || prev.width != cur.width || prev.height != cur.height) return m;
    const std::optional<std::vector<GridPoint>> points =
        stabilize_sample_grid(prev.width, prev.height, cur.width, cur.height);
    if (!points) return m;
    // One slot per grid point, so chunks never write to the same element and the order of the
    // results does not depend on thread timing.
    std::vector<BlockMotion> grid(points->size());
    base::parallel_chunks(grid.size(), 1, [&](size_t begin, size_t end) {
        for (size_t k = begin; k < end; ++k)
            grid[k] = estimate_block_motion(prev, cur, int32_t((*points)[k].x), int32_t((*points)[k].y));
    });
    std::vector<BlockMotion> found;
    for (const BlockMotion& b : grid)
        if (b.found) found.push_back(b);
    if (found.size() < 3) return m;

    std::vector<float> dxs, dys;
    for (const BlockMotion& b : found) {
        dxs.push_back(b.dx);
        dys.push_back(b.dy);
    }
    float tx = median_of(dxs), ty = median_of(dys), angle = 0.0f;
    // Distance between each block's measured shift and the one the model predicts at its centre,
    // using the small-angle form dx = tx − angle·cy, dy = ty + angle·cx.
    auto residuals = [&](float atx, float aty, float aa) {
        std::vector<float> r;
        for (const BlockMotion& b : found)
            r.push_back(float(std::hypot(double(b.dx) - (double(atx) - double(aa) * b.cy),
                                         double(b.dy) - (double(aty) + double(aa) * b.cx))));
        return r;
    };
    // The cut-off follows the typical error: a median of 0.6 allows 1.5 pixels. The floor stops a
    // very good fit, with a median near zero, from rejecting blocks over tiny differences.
    auto select = [&](const std::vector<float>& r, float floor_value) {
        const float limit = std::max(2.5f * median_of(r), floor_value);
        std::vector<bool> in(r.size());
        for (size_t k = 0; k < r.size(); ++k) in[k] = r[k] <= limit;
        return in;
    };
    std::vector<bool> inliers = select(residuals(tx, ty, 0.0f), 1.0f);
    for (int pass = 0; pass < 4; ++pass) {
        size_t count = 0;
        double mcx = 0, mcy = 0, mdx = 0, mdy = 0;
        for (size_t k = 0; k < found.size(); ++k)
            if (inliers[k]) {
                ++count;
                mcx += found[k].cx;
                mcy += found[k].cy;
                mdx += found[k].dx;
                mdy += found[k].dy;
            }
        // Too few inliers for another fit; the shift and angle from the previous round, or the
        // starting medians, stand.
        if (count < 3) break;
        mcx /= double(count);
        mcy /= double(count);
        mdx /= double(count);
        mdy /= double(count);
        // Least-squares angle about the inliers' mean centre. Centres (−100, 0) and (100, 0)
        // moving by −1 and +1 in y contribute num = 200 and den = 20,000, so the angle is 0.01.
        double den = 0.0, num = 0.0;
        for (size_t k = 0; k < found.size(); ++k)
            if (inliers[k]) {
                const double ex = found[k].cx - mcx, ey = found[k].cy - mcy;
                den += ex * ex + ey * ey;
                num += ex * (found[k].dy - mdy) - ey * (found[k].dx - mdx);
            }
        // With centres almost on one spot the angle cannot be determined, and the division would
        // magnify noise.
        const double a = den > 1.0 ? num / den : 0.0;
        angle = float(a);
        // The fit passes through the mean motion, so the shift is moved from the inliers' mean
        // centre back to the picture centre.
        tx = float(mdx + a * mcy);
        ty = float(mdy - a * mcx);
        std::vector<bool> next = select(residuals(tx, ty, angle), 0.75f);
        // An unchanged selection would give the same fit again.
        if (next == inliers) break;
        inliers = std::move(next);
    }
    m.tx = tx;
    m.ty = ty;
    m.angle = angle;
    return m;
}

// Gaussian average around point k, with widths[k] as sigma in frames. An index out of range gives
// a zero point; a sigma that is not positive and finite returns the point unsmoothed.
PathPoint3 smooth_path_at(std::span<const PathPoint3> path, std::span<const double> widths, size_t k) {
    const size_t n = path.size();
    if (n == 0 || k >= n || k >= widths.size()) return {};
    const double sigma = widths[k];
    if (!(sigma > 0.0) || !std::isfinite(sigma)) return path[k];
    const int64_t R = int64_t(std::ceil(3.0 * sigma));
    const int64_t last = int64_t(n) - 1;
    // Extends the path past its ends by reflecting it through the end point, so steady movement
    // carries on instead of bending. With x = 0, 2, 4, index −1 gives 2·0 − 2 = −2 and index 3
    // gives 2·4 − 2 = 6. Reflected indices stop at the far end when the window is longer than the
    // path.
    auto sample = [&](int64_t idx) -> PathPoint3 {
        if (idx < 0) {
            const PathPoint3& q = path[size_t(std::min<int64_t>(-idx, last))];
            return {2 * path[0].x - q.x, 2 * path[0].y - q.y, 2 * path[0].angle - q.angle};
        }
        if (idx > last) {
            const PathPoint3& q = path[size_t(std::max<int64_t>(last - (idx - last), 0))];
            const PathPoint3& e = path[size_t(last)];
            return {2 * e.x - q.x, 2 * e.y - q.y, 2 * e.angle - q.angle};
        }
        return path[size_t(idx)];
    };
    double sw = 0, sx = 0, sy = 0, sa = 0;
    for (int64_t f = -R; f <= R; ++f) {
        const double w = std::exp(-0.5 * (double(f) / sigma) * (double(f) / sigma));
        const PathPoint3 p = sample(int64_t(k) + f);
        sw += w;
        sx += w * p.x;
        sy += w * p.y;
        sa += w * p.angle;
    }
    // Dividing by the summed weights keeps a constant path unchanged although the window is cut at
    // three sigma.
    return {sx / sw, sy / sw, sa / sw};
}

// Needs at least three times and exactly one motion per neighbouring pair, otherwise the plan
// stays empty with zoom 1. Path and limits are in pixels of the analysis size given here.
StabilizationPlan plan_stabilization(std::span<const double> times, std::span<const FrameMotion> motions,
                                     uint32_t width, uint32_t height, double strength) {
    using namespace steady_detail;
    StabilizationPlan plan;
    const size_t n = times.size();
    if (n < 3 || motions.size() != n - 1 || width == 0 || height == 0) return plan;
    // The first point stays at zero; motions[i − 1] leads from frame i − 1 to frame i.
    std::vector<PathPoint3> path(n);
    for (size_t i = 1; i < n; ++i)
        path[i] = {path[i - 1].x + motions[i - 1].tx, path[i - 1].y + motions[i - 1].ty,
                   path[i - 1].angle + motions[i - 1].angle};
    const double dt = (times[n - 1] - times[0]) / double(n - 1);
    const double s = std::clamp(base::nan_to_zero(strength), 0.0, 1.0);
    // Sigma runs from 0.15 s at strength 0 to 1.5 s at strength 1, converted to frames by the mean
    // spacing. Strength 0.5 at 30 frames per second gives 0.825 · 30 = 24.75 frames. The 0.001
    // floor avoids dividing by zero when times coincide.
    std::vector<double> widths(n, (0.15 + 1.35 * s) / std::max(base::nan_to_zero(dt), 0.001));
    const double lx = 0.05 * width, ly = 0.05 * height;

    std::vector<PathPoint3> smooth(n);
    // Each pass smooths the whole path with the current widths and looks for frames straying
    // beyond 90 % of the limits. For a width of 256 that is 0.9 · 12.8 = 11.52 pixels sideways,
    // and 1.35° of turn.
    for (int pass = 0; pass < 24; ++pass) {
        base::parallel_chunks(n, 16, [&](size_t begin, size_t end) {
            for (size_t k = begin; k < end; ++k) smooth[k] = smooth_path_at(path, widths, k);
        });
        std::vector<size_t> offending;
        for (size_t k = 0; k < n; ++k)
            if (std::fabs(smooth[k].x - path[k].x) > 0.9 * lx || std::fabs(smooth[k].y - path[k].y) > 0.9 * ly ||
                std::fabs(smooth[k].angle - path[k].angle) > 0.9 * kAngleLimit)
                offending.push_back(k);
        if (offending.empty()) break;
        // Neighbours within one sigma are marked too, so the widths do not jump at a single frame.
        // Overlapping ranges assign 0.8 rather than multiplying it, so a frame is marked at most
        // once per pass.
        std::vector<double> factor(n, 1.0);
        for (size_t i : offending) {
            const int64_t reach = int64_t(std::ceil(widths[i]));
            const int64_t lo = std::max<int64_t>(0, int64_t(i) - reach);
            const int64_t hi = std::min<int64_t>(int64_t(n) - 1, int64_t(i) + reach);
            for (int64_t j = lo; j <= hi; ++j) factor[size_t(j)] = 0.8;
        }
        widths = shrink_smoothing_radius(n, factor, widths);
    }

    const double aspect = std::max(double(width) / height, double(height) / width);
    for (const StabilizationCorrection& c :
         stabilization_corrections(smooth, path, width, height, times, aspect, 0, n, plan.zoom))
        plan.points.push_back({c.time, c.dx, c.dy, c.angle});
    return plan;
}

// Each frame is compared with the one before it, giving one motion fewer than times. The first
// frame's size stands for the whole run.
StabilizationPlan stabilize_frames(std::span<const AnalysisFrame> frames, double strength) {
    if (frames.size() < 3) return {};
    std::vector<double> times;
    std::vector<FrameMotion> motions;
    for (size_t k = 0; k < frames.size(); ++k) {
        times.push_back(frames[k].time);
        if (k > 0) motions.push_back(estimate_frame_motion(frames[k - 1], frames[k]));
    }
    return plan_stabilization(times, motions, frames[0].width, frames[0].height, strength);
}

MediaResult<StabilizationPlan> analyze_stabilization(const std::filesystem::path& path, double start, double end,
                                                     double strength) {
    auto sampled = sample_gray_frames(path, start, end, 256);
    if (!sampled) return std::unexpected(sampled.error());
    std::vector<AnalysisFrame> frames;
    frames.reserve(sampled->size());
    for (SampledFrame& s : *sampled)
        frames.push_back({std::move(s.gray.data), uint32_t(s.gray.width), uint32_t(s.gray.height), s.time});
    return stabilize_frames(frames, strength);
}

// Works backwards: for each output pixel it finds the source position by undoing the shift, then
// the turn, then the zoom. An empty or invalid frame comes back unchanged.
RgbaFrame apply_stabilization(const RgbaFrame& frame, double x, double y, double turn, double zoom) {
    const uint32_t W = frame.width, H = frame.height;
    if (W == 0 || H == 0 || !frame.is_valid()) return frame;
    RgbaFrame out;
    out.width = W;
    out.height = H;
    out.time = frame.time;
    out.data.resize(frame.data.size());
    const double cx = W / 2.0, cy = H / 2.0;
    const double sx = base::nan_to_zero(x) * W, sy = base::nan_to_zero(y) * H;
    const double rad = base::nan_to_zero(turn) * steady_detail::kDegToRad;
    // A NaN zoom counts as 1, and the lower bound keeps the divisions below away from zero.
    const double z = zoom != zoom ? 1.0 : std::max(zoom, 0.01);
    const double c = std::cos(rad), s = std::sin(rad);
    base::parallel_rows(H, 1, [&](size_t begin, size_t end) {
        for (size_t j = begin; j < end; ++j) {
            uint8_t* q = out.data.data() + j * W * 4;
            // Adding 0.5 works with pixel centres, and the 0.5 subtracted below returns to
            // indices. With x = 0.05, width 200, no turn and zoom 1, the shift is 10 and output
            // column 10 reads source column 0.
            const double v = double(j) + 0.5 - sy - cy;
            for (uint32_t i = 0; i < W; ++i, q += 4) {
                const double u = double(i) + 0.5 - sx - cx;
                const double X = (u * c + v * s) / z + cx - 0.5;
                const double Y = (v * c - u * s) / z + cy - 0.5;
                const double fx0 = std::floor(X), fy0 = std::floor(Y);
                const float fx = float(X - fx0), fy = float(Y - fy0);
                const int64_t x0 = base::saturating_cast<int64_t>(fx0), y0 = base::saturating_cast<int64_t>(fy0);
                const std::array<float, 4> p00 = fetch_pixel_clamped(frame, x0, y0);
                const std::array<float, 4> p01 = fetch_pixel_clamped(frame, x0 + 1, y0);
                const std::array<float, 4> p10 = fetch_pixel_clamped(frame, x0, y0 + 1);
                const std::array<float, 4> p11 = fetch_pixel_clamped(frame, x0 + 1, y0 + 1);
                // The samples are red, green, blue, alpha; the frame keeps blue, green, red, alpha.
                constexpr std::array<int, 4> kSample = {2, 1, 0, 3};
                for (int k = 0; k < 4; ++k) {
                    const int ch = kSample[k];
                    const float top = p00[ch] * (1.0f - fx) + p01[ch] * fx;
                    const float bottom = p10[ch] * (1.0f - fx) + p11[ch] * fx;
                    // The extra 0.5 rounds to the nearest value once the fraction is cut off.
                    const float val = top * (1.0f - fy) + bottom * fy + 0.5f;
                    q[k] = base::saturating_cast<uint8_t>(double(val != val ? 0.0f : std::clamp(val, 0.0f, 255.0f)));
                }
            }
        }
    });
    return out;
}

std::optional<SteadyValues> stabilization_at(const Layer& layer, double time) {
    if (!layer.steady) return std::nullopt;
    // Keyframe times count from the layer's start, so moving the layer moves its correction along.
    // A channel without a value gives 0, while zoom is one constant for the track.
    const double rel = time - layer.start;
    const StabilizationTrack& t = *layer.steady;
    return SteadyValues{core::keyframes_value_at(t.x, rel).value_or(0.0),
                        core::keyframes_value_at(t.y, rel).value_or(0.0),
                        core::keyframes_value_at(t.turn, rel).value_or(0.0), t.zoom};
}

}  // namespace media
