/*
 * Finds the person in a frame and returns a matte of one byte per pixel. The frame is sampled down
 * to a small square, run through an ONNX model, cleaned of specks and holes, then scaled back up
 * with a guided filter that pulls the matte's edge onto edges in the picture. segment_person
 * covers the part up to the cleaned map, person_matte adds the scaling, and person_coverage adds
 * the mask's feather. A missing model or failed run travels up as an empty optional until
 * person_coverage turns it into full coverage. The process-wide model is loaded on first use and
 * shared between threads, with its runs serialised by a mutex.
 */
#include "media/compose/segment.hpp"

#include "base/float.hpp"
#include "core/forms/settings_docs.hpp"
#include "dfnet/ort.hpp"
#include "media/analysis.hpp"
#include "media/audio_media.hpp"
#include "media/compose/masks.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>

namespace media {
namespace segment_detail {

constexpr size_t kCells = size_t(kPersonMapSide) * kPersonMapSide;
constexpr int kSide = int(kPersonMapSide);

}  // namespace segment_detail

// Both members are mutable because run() is const for callers yet has to lock the mutex and use
// the session.
struct SegmentationModel::Impl {
    mutable std::mutex mutex;  // one run at a time through the session wrapper
    mutable dfnet::Session session;
};

SegmentationModel::SegmentationModel() : impl_(std::make_unique<Impl>()) {}
SegmentationModel::~SegmentationModel() = default;

std::expected<std::shared_ptr<SegmentationModel>, std::string> SegmentationModel::load(const std::string& model_bytes) {
    auto session = dfnet::Session::create(model_bytes);
    if (!session) return std::unexpected(session.error());
    const auto& ins = session->input_names();
    const auto& outs = session->output_names();
    // The names run() relies on are checked at load time, so an unsuitable model is refused here
    // with a message instead of failing on every frame.
    if (ins.size() != 1 || ins.front() != "pixel_values")
        return std::unexpected(std::string("The person segmentation model does not take \"pixel_values\"."));
    if (std::find(outs.begin(), outs.end(), "alphas") == outs.end())
        return std::unexpected(std::string("The person segmentation model does not give \"alphas\"."));
    std::shared_ptr<SegmentationModel> model(new SegmentationModel());
    model->impl_->session = std::move(*session);
    return model;
}

std::optional<std::vector<float>> SegmentationModel::run(const std::vector<float>& pixel_values) const {
    // Takes three planes of kCells values one after another; any other length gives none.
    if (pixel_values.size() != 3 * segment_detail::kCells) return std::nullopt;
    dfnet::Tensor input;
    input.shape = {1, 3, kPersonMapSide, kPersonMapSide};
    input.data = pixel_values;
    std::lock_guard lock(impl_->mutex);
    auto result = impl_->session.run({&input}, {"alphas"});
    if (!result || result->size() != 1) return std::nullopt;
    // Guarantees callers exactly one value per map cell.
    if ((*result)[0].data.size() != segment_detail::kCells) return std::nullopt;
    return std::move((*result)[0].data);
}

std::filesystem::path segmentation_model_path() {
    // An empty variable counts as unset.
    if (const char* env = std::getenv("KORVANE_SEGMENT_MODEL"); env && *env) return env;
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Without the executable's own path the bare file name is used, which resolves against the
    // working directory.
    if (ec) return "person_segment.onnx";
    return exe.parent_path() / "person_segment.onnx";
}

std::shared_ptr<const SegmentationModel> segmentation_model() {
    // A function-local static: the first caller loads the model while other threads wait. A
    // failure is kept as well, so a null model stays null for the life of the process and no frame
    // retries the file.
    static const std::shared_ptr<const SegmentationModel> model = []() -> std::shared_ptr<const SegmentationModel> {
        const auto path = segmentation_model_path();
        // A FIFO or /dev/zero in the model's place is refused at once.
        const auto bytes = core::read_file_bytes(path, 256u << 20);
        if (!bytes) return nullptr;
        auto loaded = SegmentationModel::load(*bytes);
        if (!loaded) return nullptr;
        return *loaded;
    }();
    return model;
}

// Nearest-pixel sampling to the model's square, without keeping the aspect ratio. The result is
// planar, each value scaled to 0 … 1; an empty or invalid frame gives zeros.
std::vector<float> segmentation_input(const RgbaFrame& frame) {
    using segment_detail::kCells;
    std::vector<float> out(3 * kCells, 0.0f);
    const uint64_t w = frame.width, h = frame.height;
    if (w == 0 || h == 0 || !frame.is_valid()) return out;
    for (uint64_t i = 0; i < kPersonMapSide; ++i) {
        // Computed in 64 bits, so the product cannot overflow; with a side of 256, cell 128 of a
        // picture 1080 high reads row 540.
        const uint64_t row = std::min(h - 1, h * i / kPersonMapSide);
        for (uint64_t j = 0; j < kPersonMapSide; ++j) {
            const uint64_t col = std::min(w - 1, w * j / kPersonMapSide);
            const uint8_t* p = frame.data.data() + (row * w + col) * 4;
            const size_t cell = size_t(i) * kPersonMapSide + j;
            out[cell] = float(p[2]) / 255.0f;
            out[kCells + cell] = float(p[1]) / 255.0f;
            out[2 * kCells + cell] = float(p[0]) / 255.0f;
        }
    }
    return out;
}

// Corrects the raw alphas by shape: what is joined to the border or too small is pushed down, and
// what belongs to a large part is pushed up. Values already beyond the limit stay as they are, so
// soft differences survive.
PersonMap clean_person_map(std::vector<float> a) {
    using namespace segment_detail;
    // Every loop below indexes kCells values, so a short or long input is brought to that length
    // first.
    a.resize(kCells, 0.0f);
    const std::vector<uint8_t> m = alpha_to_mask(a);
    // Growing and then shrinking the mask closes narrow gaps, so a thin break in an outline does
    // not let the background flood into the person.
    const std::vector<uint8_t> c = mask_morphology(kPersonMapSide, mask_morphology(kPersonMapSide, m, 1), 0);

    // Background: reached from the border through cells outside the closed mask.
    std::vector<uint8_t> background(kCells, 0);
    std::vector<uint32_t> stack;
    auto seed_at = [&](size_t k) {
        if (!c[k] && !background[k]) {
            // Marked when pushed, not when popped, so a cell enters the stack at most once. The
            // explicit stack also avoids deep recursion.
            background[k] = 1;
            stack.push_back(uint32_t(k));
        }
    };
    auto seed = [&](int y, int x) { seed_at(size_t(y) * kSide + x); };
    for (const size_t k : border_seeds(c)) seed_at(k);
    while (!stack.empty()) {
        const uint32_t k = stack.back();
        stack.pop_back();
        const int y = int(k) / kSide, x = int(k) % kSide;
        if (y > 0) seed(y - 1, x);
        if (y + 1 < kSide) seed(y + 1, x);
        if (x > 0) seed(y, x - 1);
        if (x + 1 < kSide) seed(y, x + 1);
    }

    // 4-connected parts of the foreground.
    std::vector<int32_t> part(kCells, -1);
    std::vector<size_t> sizes;
    for (size_t start = 0; start < kCells; ++start) {
        // Whatever the flood did not reach is foreground, including holes enclosed by the person.
        if (background[start] || part[start] >= 0) continue;
        // The part number doubles as the index into `sizes`, which gets its entry once the part is
        // fully counted.
        const int32_t id = int32_t(sizes.size());
        size_t count = 0;
        part[start] = id;
        stack.push_back(uint32_t(start));
        while (!stack.empty()) {
            const uint32_t k = stack.back();
            stack.pop_back();
            ++count;
            const int y = int(k) / kSide, x = int(k) % kSide;
            auto visit = [&](int yy, int xx) {
                const size_t n = size_t(yy) * kSide + xx;
                if (!background[n] && part[n] < 0) {
                    part[n] = id;
                    stack.push_back(uint32_t(n));
                }
            };
            if (y > 0) visit(y - 1, x);
            if (y + 1 < kSide) visit(y + 1, x);
            if (x > 0) visit(y, x - 1);
            if (x + 1 < kSide) visit(y, x + 1);
        }
        sizes.push_back(count);
    }
    const size_t largest = sizes.empty() ? 0 : *std::max_element(sizes.begin(), sizes.end());

    for (size_t k = 0; k < kCells; ++k) {
        float& v = a[k];
        // Must come before the size lookup: background cells have part −1, which is no index.
        if (background[k]) {
            v = std::min(v, 0.15f);
            continue;
        }
        const size_t size = sizes[size_t(part[k])];
        // Drops specks and parts under a sixth of the largest. With a largest part of 6000 cells,
        // one of 900 goes (5400 < 6000) and one of 1000 stays. The cap of 0.15 lies below the 0.3
        // at which person_matte_from_map starts to show anything.
        if (size < 164 || 6 * size < largest) {
            v = std::min(v, 0.15f);
        } else if (m[k] && c[k]) {
            // 0.6 still maps to (0.6 − 0.3) / 0.4 = 0.75 in the matte, so certain cells never turn
            // faint before filtering.
            v = std::max(v, 0.6f);
        } else {
            v = std::max(v, 0.85f);  // bridged by the closing, or a hole inside the person
        }
    }
    return PersonMap{std::move(a)};
}

std::optional<PersonMap> segment_person(const RgbaFrame& frame, const SegmentationModel* model) {
    if (frame.width == 0 || frame.height == 0 || !frame.is_valid() || !model) return std::nullopt;
    auto raw = model->run(segmentation_input(frame));
    if (!raw) return std::nullopt;
    return clean_person_map(std::move(*raw));
}

std::optional<PersonMap> segment_person(const RgbaFrame& frame) {
    // The shared pointer is held here so the model outlives the call that gets the raw pointer.
    const auto model = segmentation_model();
    return segment_person(frame, model.get());
}

// Two passes, rows then columns, each with prefix sums, so the cost does not grow with the radius.
// At the borders the window is cut and divided by what is left of it: x = 0 with radius 2 averages
// 3 values, not 5. A plane that is too short gives zeros.
std::vector<float> box_mean(const std::vector<float>& plane, uint32_t width, uint32_t height, uint32_t radius) {
    const size_t w = width, h = height, r = radius;
    std::vector<float> rows(w * h), out(w * h);
    if (plane.size() < w * h || w == 0 || h == 0) return out;
    // Kept in double because a window sum is the difference of two long running sums, where float
    // would lose the small digits.
    std::vector<double> prefix(std::max(w, h) + 1);
    for (size_t y = 0; y < h; ++y) {
        prefix[0] = 0.0;
        for (size_t x = 0; x < w; ++x) prefix[x + 1] = prefix[x] + double(plane[y * w + x]);
        for (size_t x = 0; x < w; ++x) {
            const size_t lo = x >= r ? x - r : 0, hi = std::min(w - 1, x + r);
            rows[y * w + x] = float((prefix[hi + 1] - prefix[lo]) / double(hi - lo + 1));
        }
    }
    for (size_t x = 0; x < w; ++x) {
        prefix[0] = 0.0;
        for (size_t y = 0; y < h; ++y) prefix[y + 1] = prefix[y] + double(rows[y * w + x]);
        for (size_t y = 0; y < h; ++y) {
            const size_t lo = y >= r ? y - r : 0, hi = std::min(h - 1, y + r);
            out[y * w + x] = float((prefix[hi + 1] - prefix[lo]) / double(hi - lo + 1));
        }
    }
    return out;
}

// Fits the input as a · guide + b in the window around each pixel, then averages the fits. Where
// the guide has an edge the output follows it; where the guide is flat, a falls towards 0 and the
// output is the smoothed input.
std::vector<float> guided_filter(const std::vector<float>& guide, const std::vector<float>& input, uint32_t width,
                                 uint32_t height, uint32_t radius, float eps) {
    const size_t n = size_t(width) * height;
    if (guide.size() < n || input.size() < n) return std::vector<float>(n, 0.0f);
    std::vector<float> ip(n), ii(n);
    for (size_t k = 0; k < n; ++k) {
        ip[k] = guide[k] * input[k];
        ii[k] = guide[k] * guide[k];
    }
    const auto mean_i = box_mean(guide, width, height, radius);
    const auto mean_p = box_mean(input, width, height, radius);
    const auto mean_ip = box_mean(ip, width, height, radius);
    const auto mean_ii = box_mean(ii, width, height, radius);
    std::vector<float> a(n), b(n);
    for (size_t k = 0; k < n; ++k) {
        // Covariance over variance of the guide. eps sets how much contrast counts as an edge and
        // keeps the divisor above zero on flat areas.
        a[k] = (mean_ip[k] - mean_i[k] * mean_p[k]) / (mean_ii[k] - mean_i[k] * mean_i[k] + eps);
        b[k] = mean_p[k] - a[k] * mean_i[k];
    }
    const auto mean_a = box_mean(a, width, height, radius);
    const auto mean_b = box_mean(b, width, height, radius);
    return guided_output(mean_a, mean_b, guide, 0, n);
}

std::vector<uint8_t> person_matte_from_map(const RgbaFrame& frame, const PersonMap& map) {
    const uint32_t w = frame.width, h = frame.height;
    const size_t n = size_t(w) * h;
    // Keeps the promise of one byte per frame pixel even when the map cannot be used.
    if (n == 0 || !frame.is_valid() || map.values.size() != segment_detail::kCells) return std::vector<uint8_t>(n, 0);
    auto axis = [](uint32_t count) {
        struct Tap {
            uint32_t lo, hi;
            float f;
        };
        std::vector<Tap> taps(count);
        for (uint32_t k = 0; k < count; ++k) {
            // Maps pixel centre to cell centre: pixel 512 of 1024 gives 127.625, a blend of cells
            // 127 and 128 with weight 0.625 on the latter. The clamp repeats the outer cells at
            // the borders. The literals 256 and 255 fix the map's side, so kPersonMapSide cannot
            // change alone.
            const float pos = std::clamp((float(k) + 0.5f) * 256.0f / float(count) - 0.5f, 0.0f, 255.0f);
            const uint32_t lo = uint32_t(pos);
            taps[k] = {lo, std::min<uint32_t>(lo + 1, 255), pos - float(lo)};
        }
        return taps;
    };
    const auto rows = axis(h), cols = axis(w);
    std::vector<float> scaled(n);
    const float* m = map.values.data();
    for (uint32_t y = 0; y < h; ++y) {
        const auto& ry = rows[y];
        for (uint32_t x = 0; x < w; ++x) {
            const auto& cx = cols[x];
            const float top = m[size_t(ry.lo) * 256 + cx.lo] * (1.0f - cx.f) + m[size_t(ry.lo) * 256 + cx.hi] * cx.f;
            const float bottom = m[size_t(ry.hi) * 256 + cx.lo] * (1.0f - cx.f) + m[size_t(ry.hi) * 256 + cx.hi] * cx.f;
            const size_t k = size_t(y) * w + x;
            scaled[k] = top * (1.0f - ry.f) + bottom * ry.f;
        }
    }
    const std::vector<float> guide = guide_luma(frame.data);
    // Grows with the picture: 10 at 1920 pixels. Pictures under 360 pixels would get less than 2,
    // hence the floor.
    const uint32_t radius = std::max<uint32_t>(std::max(w, h) / 180, 2);
    const auto filtered = guided_filter(guide, scaled, w, h, radius, 0.002f);
    std::vector<uint8_t> out(n);
    for (size_t k = 0; k < n; ++k) {
        // Stretches 0.3 … 0.7 to the full byte range, which tightens the soft edge: 0.5 gives
        // 127.5 + 0.5 = 128.
        const float v = std::clamp(base::nan_to_zero((filtered[k] - 0.3f) / 0.4f), 0.0f, 1.0f) * 255.0f + 0.5f;
        out[k] = base::saturating_cast<uint8_t>(double(v));
    }
    return out;
}

std::optional<std::vector<uint8_t>> person_matte(const RgbaFrame& frame, const SegmentationModel* model) {
    auto map = segment_person(frame, model);
    if (!map) return std::nullopt;
    return person_matte_from_map(frame, *map);
}

std::optional<std::vector<uint8_t>> person_matte(const RgbaFrame& frame) {
    const auto model = segmentation_model();
    return person_matte(frame, model.get());
}

std::optional<std::vector<uint8_t>> person_coverage(const RgbaFrame& frame, float feather, core::MaskShape shape,
                                                    float full_w, const SegmentationModel* model) {
    if (shape != core::MaskShape::Person) return std::nullopt;
    const uint32_t w = frame.width, h = frame.height;
    auto plane = person_matte(frame, model);
    // Without a matte the mask covers the whole frame, matching how CoverageGrid treats a missing
    // plane.
    if (!plane) plane = std::vector<uint8_t>(size_t(w) * h, 255);
    // Feather as a blur radius tied to the whole picture's width: 0.5 at 1920 gives 11.52, rounded
    // to 12.
    const float amount = std::clamp(base::nan_to_zero(feather), 0.0f, 1.0f) * base::nan_to_zero(full_w) * 0.012f;
    const uint32_t k = base::round_to<uint32_t>(double(amount));
    if (k > 0 && !plane->empty()) {
        RgbaFrame picture;
        picture.width = w;
        picture.height = h;
        picture.time = frame.time;
        // fast_blur works on four-byte pixels, so the plane is copied into all four channels and
        // one is read back.
        picture.data.resize(plane->size() * 4);
        for (size_t i = 0; i < plane->size(); ++i)
            for (int c = 0; c < 4; ++c) picture.data[i * 4 + size_t(c)] = (*plane)[i];
        const RgbaFrame blurred = fast_blur(picture, k);
        for (size_t i = 0; i < plane->size(); ++i) (*plane)[i] = blurred.data[i * 4];
    }
    return plane;
}

std::optional<std::vector<uint8_t>> person_coverage(const RgbaFrame& frame, float feather, core::MaskShape shape,
                                                    float full_w) {
    // Tested before the model is fetched, so a rectangle or ellipse never triggers the load.
    if (shape != core::MaskShape::Person) return std::nullopt;
    const auto model = segmentation_model();
    return person_coverage(frame, feather, shape, full_w, model.get());
}

}  // namespace media
