/*
 * Follows a box through grey frames by matching a small template against each frame. track_region
 * cuts the template from the start frame and runs tr_pass twice, once towards the end and once
 * towards the beginning. Within a pass each frame is searched around the last accepted place, so
 * the frames must come in order of distance from the start. The match also tries a slightly larger
 * and smaller size, is checked against the untouched first template, and when strong is mixed into
 * the working one. sample_gray_frames supplies such frames from a clip.
 */
#include "media/tracking.hpp"

#include "media/video_reader.hpp"

#include "base/pool.hpp"

#include <algorithm>
#include <cmath>

namespace media {

namespace {

// Result of one search: the whole-pixel top left corner, the same corner refined to fractions of a
// pixel, and the correlation there.
struct TrSearch {
    int64_t left = 0, top = 0;
    double fx = 0, fy = 0;
    float score = -1;
};

// Shared by both passes. The frames are borrowed from the caller of track_region, W and H are the
// start frame's size, and t0 stays unchanged while tmpl adapts within a pass.
struct TrState {
    const std::vector<GrayFrame>* frames = nullptr;
    uint64_t W = 0, H = 0, tw = 0, th = 0;
    std::vector<float> t0;    // base template, tw × th
    std::vector<float> tmpl;  // working template
    int64_t radius = 8;
};

struct TrTemplate {
    std::vector<float> values;
    float norm = 0;
};

// Subtracts the mean and returns the root of the summed squares as the norm, the form ncc_at
// needs. An empty or flat template gets a norm of about 0, which ncc_at turns into a score of 0.
TrTemplate tr_zero_mean(std::vector<float> v) {
    double sum = 0;
    for (float x : v) sum += x;
    const float mean = v.empty() ? 0.0f : float(sum / double(v.size()));
    double sq = 0;
    for (float& x : v) {
        x -= mean;
        sq += double(x) * x;
    }
    return {std::move(v), float(std::sqrt(sq))};
}

// The signed test has to come before the casts, or a negative position would wrap to a huge one.
// Outside places get -1, the lowest possible correlation.
float tr_score_at(const GrayFrame& f, const TrTemplate& t, uint64_t w, uint64_t h, int64_t left, int64_t top) {
    if (left < 0 || top < 0 || uint64_t(left) + w > f.width || uint64_t(top) + h > f.height) return -1.0f;
    return ncc_at(f, t.values, t.norm, w, h, uint64_t(left), uint64_t(top));
}

// Searches around the centre (cx, cy) in three stages: a grid with a step of two pixels, then the
// eight neighbours of its best place, then a fraction of a pixel from the scores beside it.
TrSearch tr_search(const TrState& st, const GrayFrame& f, double cx, double cy, uint64_t w, uint64_t h, bool wide) {
    const TrTemplate t = tr_zero_mean(resize_gray(st.tmpl, st.tw, st.th, w, h));
    const int64_t maxl = int64_t(st.W) - int64_t(w), maxt = int64_t(st.H) - int64_t(h);
    // The inner max keeps the clamp's bounds in order when the template is larger than the frame;
    // every place then scores -1.
    const int64_t pl = std::clamp<int64_t>(int64_t(std::round(cx - double(w) / 2)), 0, std::max<int64_t>(maxl, 0));
    const int64_t pt = std::clamp<int64_t>(int64_t(std::round(cy - double(h) / 2)), 0, std::max<int64_t>(maxt, 0));
    const int64_t r = wide ? st.radius : 4;
    std::vector<int64_t> offs;  // -r, -r + 2, ... up to r
    for (int64_t d = -r; d <= r; d += 2) offs.push_back(d);
    const size_t n = offs.size();
    std::vector<float> scores(n * n);
    // Workers write separate rows of scores, and the best is picked afterwards in one thread, so
    // ties go to the first place in row order however the work was split.
    base::parallel_rows(n, 1, [&](size_t first, size_t last) {
        for (size_t j = first; j < last; ++j)
            for (size_t i = 0; i < n; ++i) scores[j * n + i] = tr_score_at(f, t, w, h, pl + offs[i], pt + offs[j]);
    });
    TrSearch best;
    best.left = pl;
    best.top = pt;
    // Below the -1 of outside places, so the first grid place is taken in any case.
    best.score = -2.0f;
    for (size_t j = 0; j < n; ++j)
        for (size_t i = 0; i < n; ++i)
            if (scores[j * n + i] > best.score) {
                best.score = scores[j * n + i];
                best.left = pl + offs[i];
                best.top = pt + offs[j];
            }
    static const int64_t kSteps[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    // The steps start from the best place so far, which moves during the loop, so several
    // improving steps can add up to more than one pixel.
    for (const auto& s : kSteps) {
        float v = tr_score_at(f, t, w, h, best.left + s[0], best.top + s[1]);
        if (v > best.score) {
            best.score = v;
            best.left += s[0];
            best.top += s[1];
        }
    }
    // Peak of the parabola through three neighbouring scores, at most half a pixel away. With
    // 0.80, 0.90 and 0.84, c is -0.16 and the shift is -0.04 * 0.5 / -0.16 = 0.125, towards the
    // higher side. An almost straight line has no usable peak and gives 0.
    auto refine = [&](float sm, float sp) {
        const double c = double(sm) - 2.0 * best.score + double(sp);
        return std::abs(c) >= 0.000001 ? std::clamp((double(sm) - sp) * 0.5 / c, -0.5, 0.5) : 0.0;
    };
    best.fx = double(best.left) + refine(tr_score_at(f, t, w, h, best.left - 1, best.top),
                                         tr_score_at(f, t, w, h, best.left + 1, best.top));
    best.fy = double(best.top) + refine(tr_score_at(f, t, w, h, best.left, best.top - 1),
                                        tr_score_at(f, t, w, h, best.left, best.top + 1));
    return best;
}

void tr_pass(TrState& st, std::vector<TrackPoint>& points, const std::vector<size_t>& order, const TrackPoint& start) {
    // Each pass starts from the first template, so what the forward pass learned does not reach
    // the backward one.
    st.tmpl = st.t0;
    double cx = start.x * double(st.W), cy = start.y * double(st.H);
    TrackPoint last = start;
    // s is the current scale, e a running mean of accepted scores that sets how good the next
    // match has to be.
    double s = 1.0, e = 0.9;
    // Frames too small for the smallest template simply keep the upper bound.
    auto bound = [](double v, double lo, double hi) { return std::min(std::max(v, lo), hi); };
    // A side of 12 divided by 1.05 rounds to 11 but is held at 12, so a scale step may leave the
    // size unchanged.
    auto size_at = [&](double k) {
        const uint64_t w =
            uint64_t(bound(std::round(double(st.tw) * k), double(std::min<uint64_t>(st.tw, 12)), double(st.W / 2)));
        const uint64_t h =
            uint64_t(bound(std::round(double(st.th) * k), double(std::min<uint64_t>(st.th, 12)), double(st.H / 2)));
        return std::pair{w, h};
    };
    for (size_t idx : order) {
        const GrayFrame& f = (*st.frames)[idx];
        // With e at 0.9 a match needs 0.765. After weaker matches the demand sinks, but not below
        // 0.6.
        const double a = std::max(0.85 * e, 0.6);
        // Repeats the last accepted place and scale, marked as not found. Template, scale and e
        // stay as they were, so the next frame resumes from there.
        auto lost = [&] {
            points[idx] = {last.x, last.y, last.scale, false};
            cx = last.x * double(st.W);
            cy = last.y * double(st.H);
        };
        if (f.width != st.W || f.height != st.H) {
            points[idx] = {last.x, last.y, last.scale, false};
            continue;
        }
        auto [w, h] = size_at(s);
        TrSearch best = tr_search(st, f, cx, cy, w, h, true);
        const float F = best.score;
        if (F < 0.6f) {
            lost();
            continue;
        }
        double chosen_scale = s;
        uint64_t cw = w, ch = h;
        const double bcx = double(best.left) + double(w) / 2, bcy = double(best.top) + double(h) / 2;
        // Tries one scale step up and down in a narrow search around the match. The gain must
        // exceed 0.015, so that noise does not make the scale wander: 0.90 is replaced by a score
        // above 0.915. The second try competes with the first if that one won.
        for (double k : {s * 1.05, s / 1.05}) {
            auto [w2, h2] = size_at(k);
            if ((w2 == w && h2 == h) || k < 0.5 || k > 6.0) continue;
            TrSearch cand = tr_search(st, f, bcx, bcy, w2, h2, false);
            if (cand.score > best.score + 0.015f) {
                best = cand;
                chosen_scale = k;
                cw = w2;
                ch = h2;
            }
        }
        const float score = best.score;
        // Guards against drift: the working template may have slowly turned into something else,
        // so the place must also resemble the first template by at least 0.45.
        const TrTemplate base0 = tr_zero_mean(resize_gray(st.t0, st.tw, st.th, cw, ch));
        const float v = ncc_at(f, base0.values, base0.norm, cw, ch, uint64_t(std::max<int64_t>(best.left, 0)),
                               uint64_t(std::max<int64_t>(best.top, 0)));
        const double nx = best.fx + double(cw) / 2, ny = best.fy + double(ch) / 2;
        bool accept;
        // A score below 0.75 is accepted only for a small move: with a radius of 8, at most 4.8
        // pixels on either axis.
        if (score >= 0.75f) accept = v >= 0.45f && score >= a;
        else
            accept =
                v >= 0.45f && std::max(std::abs(nx - cx), std::abs(ny - cy)) <= 0.6 * double(st.radius) && score >= a;
        if (!accept) {
            lost();
            continue;
        }
        last = {nx / double(st.W), ny / double(st.H), chosen_scale, true};
        points[idx] = last;
        cx = nx;
        cy = ny;
        if (score > 0.75f) {
            std::vector<float> patch = resize_gray(crop_gray(f, uint64_t(std::max<int64_t>(best.left, 0)),
                                                             uint64_t(std::max<int64_t>(best.top, 0)), cw, ch),
                                                   cw, ch, st.tw, st.th);
            // The weights sum to 1, so brightness is kept. The steady 5 percent of the first
            // template pulls the working one back towards the drawn object.
            for (size_t i = 0; i < st.tmpl.size(); ++i)
                st.tmpl[i] = 0.85f * st.tmpl[i] + 0.1f * patch[i] + 0.05f * st.t0[i];
        }
        s = chosen_scale;
        e = 0.8 * e + 0.2 * double(score);
    }
}

}  // namespace

// The weights for blue, green and red sum to 256, so white stays 255. A buffer too short for its
// size gives a black frame of that size.
GrayFrame frame_to_gray(const BgraFrame& frame) {
    GrayFrame g;
    g.width = frame.width;
    g.height = frame.height;
    const size_t n = size_t(frame.width) * frame.height;
    g.data.resize(n);
    if (frame.data.size() < n * 4) return g;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* p = frame.data.data() + i * 4;
        g.data[i] = (29.0f * p[0] + 150.0f * p[1] + 77.0f * p[2]) / 256.0f;
    }
    return g;
}

// The result has width * height values whatever the position; parts outside the frame are 0.
std::vector<float> crop_gray(const GrayFrame& frame, uint64_t left, uint64_t top, uint64_t width, uint64_t height) {
    std::vector<float> out;
    out.reserve(width * height);
    for (uint64_t y = top; y < top + height && y < frame.height; ++y)
        for (uint64_t x = left; x < left + width; ++x)
            out.push_back(x < frame.width ? frame.data[y * frame.width + x] : 0.0f);
    out.resize(width * height, 0.0f);
    return out;
}

// Bilinear, with pixel centres lined up: shrinking a width of 4 to 2 reads at 0.5 and 2.5, the
// middle of each source pair. The clamp repeats edge pixels, and an empty source gives zeros.
std::vector<float> resize_gray(const std::vector<float>& v, uint64_t w, uint64_t h, uint64_t nw, uint64_t nh) {
    if (w == nw && h == nh) return v;
    std::vector<float> out(nw * nh);
    if (w == 0 || h == 0) return out;
    for (uint64_t y = 0; y < nh; ++y) {
        const double sy = std::clamp((double(y) + 0.5) * double(h) / double(nh) - 0.5, 0.0, double(h - 1));
        const uint64_t y0 = uint64_t(sy), y1 = std::min(y0 + 1, h - 1);
        const double fy = sy - double(y0);
        for (uint64_t x = 0; x < nw; ++x) {
            const double sx = std::clamp((double(x) + 0.5) * double(w) / double(nw) - 0.5, 0.0, double(w - 1));
            const uint64_t x0 = uint64_t(sx), x1 = std::min(x0 + 1, w - 1);
            const double fx = sx - double(x0);
            const double top = v[y0 * w + x0] * (1 - fx) + v[y0 * w + x1] * fx;
            const double bottom = v[y1 * w + x0] * (1 - fx) + v[y1 * w + x1] * fx;
            out[y * nw + x] = float(top * (1 - fy) + bottom * fy);
        }
    }
    return out;
}

// The template sums to 0, so the patch's mean drops out of D and has to be removed from the spread
// alone. A flat patch or template has no pattern to compare and scores 0. The max with 0 catches
// rounding that would put a negative under the root.
float ncc_at(const GrayFrame& f, const std::vector<float>& t, float norm, uint64_t tw, uint64_t th, uint64_t left,
             uint64_t top) {
    if (left + tw > f.width || top + th > f.height) return 0.0f;
    double S = 0, Q = 0, D = 0;
    for (uint64_t y = 0; y < th; ++y) {
        const float* row = f.data.data() + (top + y) * f.width + left;
        const float* trow = t.data() + y * tw;
        for (uint64_t x = 0; x < tw; ++x) {
            S += row[x];
            Q += double(row[x]) * row[x];
            D += double(trow[x]) * row[x];
        }
    }
    const double N = double(tw * th);
    const double spread = std::sqrt(std::max(Q - S * S / N, 0.0));
    if (spread < 0.001 || norm < 0.001f) return 0.0f;
    return float(D / (double(norm) * spread));
}

MediaResult<std::vector<SampledFrame>> sample_gray_frames(const std::filesystem::path& path, double start, double end,
                                                          uint32_t side) {
    auto reader = VideoReader::open(path, side, side);
    if (!reader) return std::unexpected(reader.error());
    auto first = reader->frame_at(start);
    if (!first) return std::unexpected(first.error());
    // The factor 0.9 lets slightly uneven frame times pass. A short range at 60 frames a second
    // keeps every second frame, as 1/60 is below 1/31 and 2/60 is above; a range of 240 s is
    // sampled every 0.1 s.
    const double spacing = std::max({0.9 * reader->frame_duration(), (end - start) / 2400.0, 1.0 / 31.0});
    std::vector<SampledFrame> out;
    std::optional<BgraFrame> frame = std::move(*first);
    double last = 0;
    while (frame) {
        // The first picture is kept even if it lies past the end, so a successful result is not
        // empty.
        if (frame->time > end + 0.000001 && !out.empty()) break;
        if (out.empty() || frame->time >= last + spacing) {
            last = frame->time;
            out.push_back({frame->time, frame_to_gray(*frame)});
        }
        auto next = reader->take_frame();
        if (!next) return std::unexpected(next.error());
        frame = std::move(*next);
    }
    return out;
}

std::vector<TrackPoint> track_region(const std::vector<GrayFrame>& frames, size_t start, TrackBox box) {
    if (start >= frames.size()) return {};
    TrState st;
    st.frames = &frames;
    st.W = frames[start].width;
    st.H = frames[start].height;
    // Holds a side between 10 pixels and half the frame: of 640 pixels, 0.01 gives 10 and 0.8
    // gives 320. The last min serves frames smaller than 10 pixels and keeps W - tw from wrapping
    // below.
    auto side = [](double frac, uint64_t full) {
        const double hi = std::max(std::floor(double(full) / 2), 10.0);
        return std::min<uint64_t>(uint64_t(std::clamp(std::round(frac * double(full)), 10.0, hi)), full);
    };
    st.tw = side(box.width, st.W);
    st.th = side(box.height, st.H);
    const int64_t left = std::min<int64_t>(
        std::max<int64_t>(int64_t(std::round(box.x * double(st.W) - double(st.tw) / 2)), 0), int64_t(st.W - st.tw));
    const int64_t top = std::min<int64_t>(
        std::max<int64_t>(int64_t(std::round(box.y * double(st.H) - double(st.th) / 2)), 0), int64_t(st.H - st.th));
    st.t0 = crop_gray(frames[start], uint64_t(left), uint64_t(top), st.tw, st.th);
    st.radius = std::max<int64_t>(int64_t(std::round(0.12 * double(std::max(st.W, st.H)))), 8);
    // Taken from the rounded and shifted box, so it can differ slightly from the centre that was
    // drawn.
    const TrackPoint start_point{(double(left) + double(st.tw) / 2) / double(st.W),
                                 (double(top) + double(st.th) / 2) / double(st.H), 1.0, true};
    std::vector<TrackPoint> points(frames.size(), start_point);
    std::vector<size_t> forward, backward;
    for (size_t i = start + 1; i < frames.size(); ++i) forward.push_back(i);
    // Counts from start - 1 down to 0 without letting the unsigned index wrap.
    for (size_t i = start; i-- > 0;) backward.push_back(i);
    tr_pass(st, points, forward, start_point);
    tr_pass(st, points, backward, start_point);
    return points;
}

}  // namespace media
