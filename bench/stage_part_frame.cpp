// A playback frame of the stage in a 1440 x 900 window: a 304 x 540 picture (a tall video converted
// to its box) replaced every frame in a preview box with round corners, over a page of panels, and a
// playhead moved by a pixel. Each frame is painted into a window surface that repaints only what
// changed, as playback paints it; the reference is the same frame painted whole into a second
// surface in the same run (the two must be equal byte for byte). Prints the median time per frame of
// each and their ratio.
//
//   build/bench/stage_part_frame [frames]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gui/element.hpp"
#include "gui/surface.hpp"

namespace {

using namespace gui;
using Clock = std::chrono::steady_clock;

Image stage_frame_picture(uint32_t w, uint32_t h, int frame) {
    std::vector<uint8_t> bytes(size_t{w} * h * 4);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            uint8_t* p = &bytes[(size_t{y} * w + x) * 4];
            p[0] = static_cast<uint8_t>(x + static_cast<uint32_t>(frame));
            p[1] = static_cast<uint8_t>(y * 3);
            p[2] = static_cast<uint8_t>((x ^ y) + static_cast<uint32_t>(frame));
            p[3] = 255;
        }
    return Image::from_bgra({w, h, bytes});
}

AnyElement stage_frame(const Image& pic, float playhead) {
    Div page = div().size_full().relative().bg(rgb(0x0E0F13));
    // Panels round the stage, as the editor's are.
    page = std::move(page).child(
        div().absolute().left(px(8)).top(px(48)).w(px(420)).h(px(560)).rounded(10).bg(rgb(0x1A1C22)));
    page = std::move(page).child(
        div().absolute().left(px(1012)).top(px(48)).w(px(420)).h(px(560)).rounded(10).bg(rgb(0x1A1C22)));
    page =
        std::move(page).child(div()
                                  .absolute()
                                  .left(px(436))
                                  .top(px(48))
                                  .w(px(568))
                                  .h(px(560))
                                  .rounded(10)
                                  .bg(rgb(0x15161B))
                                  .child(div()
                                             .absolute()
                                             .left(px(132))
                                             .top(px(10))
                                             .w(px(304))
                                             .h(px(540))
                                             .rounded(14)
                                             .overflow_hidden()
                                             .bg(rgb(0x000000))
                                             .child(img(pic).absolute().left(px(0)).top(px(0)).w(px(304)).h(px(540)))));
    Div timeline = div().absolute().left(px(0)).top(px(620)).w(px(1440)).h(px(280)).bg(rgb(0x121317));
    for (int t = 0; t < 3; ++t)
        timeline = std::move(timeline).child(div()
                                                 .absolute()
                                                 .left(px(90))
                                                 .top(px(40 + 70 * t))
                                                 .w(px(1200))
                                                 .h(px(56))
                                                 .rounded(6)
                                                 .bg(rgb(0x2A4F7A + 0x101010 * static_cast<uint32_t>(t))));
    timeline =
        std::move(timeline).child(div().absolute().left(px(playhead)).top(px(0)).w(px(2)).h(px(280)).bg(rgb(0xFFFFFF)));
    return std::move(page).child(std::move(timeline));
}

double median_ms(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(2, std::atoi(argv[1])) : 300;
    auto part = WindowSurface::create({1440, 900});
    auto whole = WindowSurface::create({1440, 900});
    if (!part || !whole) {
        std::fprintf(stderr, "no surface\n");
        return 1;
    }
    std::vector<Image> pictures;
    for (int i = 0; i < 8; ++i) pictures.push_back(stage_frame_picture(304, 540, i));
    std::vector<double> part_ms, whole_ms;
    DrawOptions all;
    all.whole = true;
    for (int i = 0; i < frames; ++i) {
        const Image& pic = pictures[static_cast<size_t>(i) % pictures.size()];
        const float playhead = 200.0f + static_cast<float>(i % 800);
        auto t0 = Clock::now();
        part->draw(stage_frame(pic, playhead));
        part_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        t0 = Clock::now();
        whole->draw(stage_frame(pic, playhead), all);
        whole_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        const auto a = part->pixels(), b = whole->pixels();
        if (a.size() != b.size() || std::memcmp(a.data(), b.data(), a.size()) != 0) {
            std::fprintf(stderr, "frame %d: the part frame differs from the whole one\n", i);
            return 1;
        }
    }
    // The first frame paints everything in both.
    part_ms.erase(part_ms.begin());
    whole_ms.erase(whole_ms.begin());
    const double p = median_ms(part_ms), w = median_ms(whole_ms);
    std::printf("stage part frame: median %.3f ms, painted whole %.3f ms: ratio %.3f\n", p, w, p / w);
    return 0;
}
