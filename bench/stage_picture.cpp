// The stage's share of a playback frame in a 1440 x 900 window: a 608 x 1080 picture (a tall video
// decoded for the stage) painted into its 422 x 750 box. The reference scales the picture with
// Cairo's good filter as it paints, as every frame did; the measured path scales each new picture
// once (as a worker does) and paints the copy. Then presenting: the rectangles that changed (the
// stage and a playhead), how long finding them takes and how much of the window they hold. Prints
// times per frame and ratios.
//
//   build/bench/stage_picture [frames]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "gui/damage.hpp"
#include "gui/element.hpp"
#include "gui/image_scaling.hpp"
#include "gui/surface.hpp"

namespace {

using namespace gui;
using Clock = std::chrono::steady_clock;

Image picture(uint32_t w, uint32_t h, int frame) {
    std::vector<uint8_t> bytes(size_t{w} * h * 4);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            uint8_t* p = &bytes[(size_t{y} * w + x) * 4];
            p[0] = static_cast<uint8_t>(x + frame);
            p[1] = static_cast<uint8_t>(y * 3);
            p[2] = static_cast<uint8_t>((x ^ y) + frame);
            p[3] = 255;
        }
    return Image::from_bgra({w, h, bytes});
}

AnyElement stage(const Image& pic, float playhead) {
    return div()
        .size_full()
        .bg(rgb(0x0E0F13))
        .child(div().absolute().left(px(509)).top(px(40)).w(px(422)).h(px(750)).overflow_hidden().child(
            img(pic).w(px(422)).h(px(750))))
        .child(div().absolute().left(px(playhead)).top(px(800)).w(px(2)).h(px(100)).bg(rgb(0xFFFFFF)));
}

double ms_since(Clock::time_point t0, int frames) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / frames;
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    auto surface = WindowSurface::create({1440, 900});
    if (!surface) {
        std::fprintf(stderr, "%s\n", surface.error().c_str());
        return 1;
    }
    std::vector<Image> pictures;
    for (int i = 0; i < frames; ++i) pictures.push_back(picture(608, 1080, i));

    // Reference: each new picture scaled as it is painted.
    auto t0 = Clock::now();
    for (int i = 0; i < frames; ++i) surface->draw(stage(pictures[static_cast<size_t>(i)], 100.0f + i));
    const double scaled_each_frame = ms_since(t0, frames);
    (void)take_resampled_images();

    // Each new picture scaled once, off the painting, then painted by a plain copy.
    const DeviceBox box{422, 750, ObjectFit::Fill};
    std::vector<Image> fresh;
    for (int i = 0; i < frames; ++i) fresh.push_back(picture(608, 1080, i + 1000));
    t0 = Clock::now();
    for (const Image& p : fresh) (void)prepare_image(p, box);
    const double scaling_once = ms_since(t0, frames);
    t0 = Clock::now();
    for (int i = 0; i < frames; ++i) surface->draw(stage(fresh[static_cast<size_t>(i)], 100.0f + i));
    const double painted_copy = ms_since(t0, frames);
    std::printf("stage picture, frame on the UI thread: scaled while painting %.2f ms, copy %.2f ms  ratio %.2f\n",
                scaled_each_frame, painted_copy, painted_copy / scaled_each_frame);
    std::printf("  (the copy was made once per picture on a worker: %.2f ms)\n", scaling_once);

    // Presenting: the changed rectangles between two frames against copying all of it.
    const size_t stride = surface->stride();
    const std::vector<uint8_t> before(surface->pixels().begin(), surface->pixels().end());
    surface->draw(stage(fresh[0], 300.0f));
    const std::span<const uint8_t> now = surface->pixels();
    std::vector<uint8_t> screen(before.size());
    t0 = Clock::now();
    for (int i = 0; i < frames; ++i) std::memcpy(screen.data(), now.data(), now.size());
    const double whole = ms_since(t0, frames);
    std::vector<PixelRect> rects;
    uint64_t changed = 0;
    t0 = Clock::now();
    for (int i = 0; i < frames; ++i)
        rects =
            changed_rects(now.data(), stride, before.data(), stride, surface->pixel_width(), surface->pixel_height());
    const double finding = ms_since(t0, frames);
    for (const PixelRect& r : rects) changed += uint64_t{r.width} * r.height;
    std::printf(
        "presenting: %zu changed rectangles found in %.2f ms (copying the whole frame: %.2f ms) hold "
        "%.1f %% of the window: upload ratio %.2f against the whole frame\n",
        rects.size(), finding, whole, 100.0 * double(changed) / (1440.0 * 900.0), double(changed) / (1440.0 * 900.0));
    return 0;
}
