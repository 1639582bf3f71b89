// Painting with damage against painting whole: a 1440 x 900 window of 200 clip boxes with titles,
// rounded, bordered and shadowed panels, where each frame moves a playhead by a few pixels. Both
// surfaces paint the same frames; the ratio is the partial paint's median time over the whole one's.
// Then playback: the same window with a 288 x 510 stage picture, new every frame, over the panels
// and the stage's black frame, and the playhead moving; each frame is painted and then compared
// with the frame before where it was painted, as presenting does (changed_rects), against the whole
// window painted and compared.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gui/damage.hpp"
#include "gui/element.hpp"
#include "gui/font_setup.hpp"
#include "gui/surface.hpp"
#include "gui/text_system.hpp"

namespace {

using namespace gui;
using Clock = std::chrono::steady_clock;

// The playhead's offset is the only input, so two trees built with the same value describe the
// same picture, and trees of neighbouring frames differ only in that bar. main relies on this: it
// builds one tree for each surface and expects equal pixels from both.
AnyElement window_tree(float playhead) {
    // `relative()` makes this box the origin for the absolutely placed playhead added below, so
    // its offset counts from the left edge of the lanes and not from the window's.
    Div lanes = div().flex_col().gap(px(6)).p(px(8)).relative().overflow_hidden().flex_1().bg(rgb(0x1B1D22));
    for (int row = 0; row < 5; ++row) {
        Div lane = div().relative().h(px(48)).bg(rgb(0x25282F)).rounded(6);
        // Boxes are 31 wide at a step of 34, which leaves a gap of 3, and each row starts 5
        // further right than the one above. The last box of the last row spans 39 * 34 + 4 * 5 =
        // 1346 to 1377, still inside the 1424 left between the paddings.
        for (int i = 0; i < 40; ++i)
            lane = std::move(lane).child(div()
                                             .absolute()
                                             .left(px(i * 34.f + row * 5))
                                             .top(px(4))
                                             .w(px(31))
                                             .h(px(40))
                                             .rounded(5)
                                             .border(1)
                                             .border_color(rgb(0x6A7CFF))
                                             .bg(rgb(0x3A4470))
                                             .text_size(px(10))
                                             .text_color(rgb(0xE0E4FF))
                                             .p(px(3))
                                             .child(text("clip " + std::to_string(row * 40 + i))));
        lanes = std::move(lanes).child(std::move(lane));
    }
    // Added after the rows so that it paints over them. Being absolute it takes no place in the
    // column, and top and bottom of 0 stretch it over the full height of the lanes, so a move
    // dirties a tall, narrow strip.
    lanes =
        std::move(lanes).child(div().absolute().top(px(0)).bottom(px(0)).left(px(playhead)).w(px(2)).bg(rgb(0xFF4060)));
    Div side = div().w(px(320)).flex_col().gap(px(10)).p(px(12)).bg(rgb(0x202228));
    for (int i = 0; i < 12; ++i)
        side = std::move(side).child(div()
                                         .h(px(44))
                                         .rounded(8)
                                         .bg(rgb(0x2C2F37))
                                         .shadow({BoxShadow{rgba(0x00000050), {0, 4}, 6, -2}})
                                         .p(px(8))
                                         .text_color(rgb(0xCCCCCC))
                                         .child(text("Inspector row " + std::to_string(i))));
    return div()
        .size_full()
        .flex_col()
        .bg(rgb(0x16171B))
        .child(div().h(px(420)).flex_row().child(div().flex_1().bg(rgb(0x000000))).child(std::move(side)))
        .child(std::move(lanes));
}

// The stage's picture of frame `f`: flat bars (equal to the last frame's) above and below a moving
// pattern, as a letterboxed clip shows.
Image stage_picture(int f) {
    // The same size as the `img` box in `playback_tree`, so the picture is shown without scaling.
    constexpr uint32_t w = 288, h = 510;
    std::vector<uint8_t> bytes(size_t{w} * h * 4);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            // Rows are packed without padding: pixel (1, 1) starts at byte (288 + 1) * 4 = 1156.
            uint8_t* p = &bytes[(size_t{y} * w + x) * 4];
            // Rows 0 to 59 and 450 to 509 are bars, which leaves 390 rows of pattern.
            const bool bar = y < 60 || y >= h - 60;
            // The cast keeps the value modulo 256: x = 287 in frame 100 gives 587, stored as 75.
            // From one frame to the next the three channels move on by 3, 5 and 1, so every pixel
            // of the pattern differs from the one before it.
            p[0] = bar ? 16 : static_cast<uint8_t>(x + static_cast<uint32_t>(f) * 3);
            p[1] = bar ? 16 : static_cast<uint8_t>(y + static_cast<uint32_t>(f) * 5);
            p[2] = bar ? 16 : static_cast<uint8_t>((x ^ y) + static_cast<uint32_t>(f));
            p[3] = 255;
        }
    return Image::from_bgra({w, h, bytes});
}

AnyElement playback_tree(const Image& picture, float playhead) {
    Div stage = div()
                    .flex_1()
                    .bg(rgb(0x1A1C20))
                    .flex_row()
                    .justify_center()
                    .items_center()
                    .child(div()
                               .w(px(300))
                               .h(px(520))
                               .bg(rgb(0x000000))
                               .flex_row()
                               .justify_center()
                               .items_center()
                               .child(img(picture).w(px(288)).h(px(510))));
    // The same lane geometry as in `window_tree`, but without titles and borders.
    Div lanes = div().flex_col().gap(px(6)).p(px(8)).relative().overflow_hidden().flex_1().bg(rgb(0x1B1D22));
    for (int row = 0; row < 5; ++row) {
        Div lane = div().relative().h(px(48)).bg(rgb(0x25282F)).rounded(6);
        for (int i = 0; i < 40; ++i)
            lane = std::move(lane).child(div()
                                             .absolute()
                                             .left(px(i * 34.f + row * 5))
                                             .top(px(4))
                                             .w(px(31))
                                             .h(px(40))
                                             .rounded(5)
                                             .bg(rgb(0x3A4470)));
        lanes = std::move(lanes).child(std::move(lane));
    }
    lanes =
        std::move(lanes).child(div().absolute().top(px(0)).bottom(px(0)).left(px(playhead)).w(px(2)).bg(rgb(0xFF4060)));
    // The upper part is 560 high with 12 of padding, so 536 remain for the 520 high black frame.
    // The lanes get the other 340 and need 5 * 48 + 4 * 6 + 2 * 8 = 280.
    return div()
        .size_full()
        .flex_col()
        .bg(rgb(0x16171B))
        .child(div().h(px(560)).flex_row().p(px(12)).bg(rgb(0x202228)).child(std::move(stage)).child(div().w(px(320))))
        .child(std::move(lanes));
}

// What presenting does after a frame: compare the painted boxes with the shown picture and copy
// what changed into it.
void present(const WindowSurface& s, std::vector<uint8_t>& shown) {
    // In this function `px` is the surface's bytes and hides the length helper of the same name.
    // `shown` must have the surface's size and stride, as one offset serves both.
    const auto px = s.pixels();
    const size_t stride = s.stride();
    // The boxes belong to the latest paint, so this has to run after each paint and before the
    // next one; a skipped frame would leave its changes out of `shown`.
    for (const PixelBox& d : s.last_damage()) {
        // Byte offset of the box's top left corner: with a stride of 5760, the corner (10, 2) lies
        // at 2 * 5760 + 10 * 4 = 11560.
        const size_t at = static_cast<size_t>(d.y0) * stride + static_cast<size_t>(d.x0) * 4;
        for (PixelRect r : changed_rects(px.data() + at, stride, shown.data() + at, stride,
                                         static_cast<uint32_t>(d.x1 - d.x0), static_cast<uint32_t>(d.y1 - d.y0))) {
            // Both pointers passed above start at the box's corner, so the rectangles come back
            // relative to it and are moved to window coordinates before copying.
            r.x += static_cast<uint32_t>(d.x0);
            r.y += static_cast<uint32_t>(d.y0);
            // Copied row by row, since a rectangle is usually narrower than the stride.
            for (uint32_t y = r.y; y < r.y + r.height; ++y)
                std::memcpy(shown.data() + y * stride + size_t{r.x} * 4, px.data() + y * stride + size_t{r.x} * 4,
                            size_t{r.width} * 4);
        }
    }
}

// Takes a copy, so sorting leaves the caller's samples in order. An even count gives the upper of
// the two middle values: for 120 samples, the 61st smallest.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main() {
    TextSystem text;
    if (!add_ui_fonts(text)) return 1;
    auto partial = WindowSurface::create({1440, 900});
    auto whole = WindowSurface::create({1440, 900});
    if (!partial || !whole) return 1;
    DrawOptions o;
    o.layout.text = &text;
    // Copied after the text system is set, so both option sets share it and differ only in
    // `whole`.
    DrawOptions w = o;
    w.whole = true;
    std::vector<double> tp, tw;
    int64_t repainted = 0;
    bool same = true;
    const int frames = 120;
    for (int f = 0; f < frames + 1; ++f) {
        // Runs from 200 to 394.7 in steps of 3.3, then jumps back to 200 at frames 60 and 120, so
        // the old and new bar are sometimes far apart.
        const float at = 200 + static_cast<float>(f % 60) * 3.3f;
        // Building and laying out the trees happens before the clock starts; only painting is
        // timed.
        Frame a = Frame::lay_out(window_tree(at), partial->logical_size(), o.layout);
        Frame b = Frame::lay_out(window_tree(at), whole->logical_size(), w.layout);
        auto t0 = Clock::now();
        partial->paint(a, o);
        auto t1 = Clock::now();
        whole->paint(b, w);
        auto t2 = Clock::now();
        if (f == 0) continue;  // the first frame is whole in both
        tp.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        tw.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
        for (const PixelBox& d : partial->last_damage()) repainted += d.area();
        const auto pa = partial->pixels(), pb = whole->pixels();
        // Once false it stays false, so a single differing frame is reported at the end. The sizes
        // are compared first because `memcmp` reads `pa.size()` bytes from both.
        same = same && pa.size() == pb.size() && std::memcmp(pa.data(), pb.data(), pa.size()) == 0;
    }
    const double mp = median(tp), mw = median(tw);
    std::printf("playhead moving, 1440 x 900, 200 clips (median of %d frames, ms):\n", frames);
    std::printf("  paint with damage %6.3f   whole %6.3f   ratio %.3f\n", mp, mw, mp / mw);
    // The mean over the counted frames: 12,960 repainted pixels a frame out of 1,296,000 would
    // print as 1.00 %.
    std::printf("  repainted %.2f %% of the window per frame; pictures %s\n",
                100.0 * static_cast<double>(repainted) / frames / (1440.0 * 900.0), same ? "identical" : "DIFFER");

    // Playback.
    auto play = WindowSurface::create({1440, 900});
    auto play_whole = WindowSurface::create({1440, 900});
    if (!play || !play_whole) return 1;
    // Both start as zeros, and `present` fills them during frame 0, before the loop skips that
    // frame's figures.
    std::vector<uint8_t> shown(play->pixels().size()), shown_whole(play->pixels().size());
    std::vector<double> pp, pw;
    bool play_same = true;
    // The counter is shared with the first part and has to start again from zero.
    repainted = 0;
    for (int f = 0; f < frames + 1; ++f) {
        const Image picture = stage_picture(f);
        const float at = 200 + static_cast<float>(f % 60) * 1.1f;
        Frame a = Frame::lay_out(playback_tree(picture, at), play->logical_size(), o.layout);
        Frame b = Frame::lay_out(playback_tree(picture, at), play_whole->logical_size(), w.layout);
        auto t0 = Clock::now();
        play->paint(a, o);
        present(*play, shown);
        auto t1 = Clock::now();
        play_whole->paint(b, w);
        present(*play_whole, shown_whole);
        auto t2 = Clock::now();
        if (f == 0) continue;
        pp.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        pw.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
        for (const PixelBox& d : play->last_damage()) repainted += d.area();
        const auto pa = play->pixels(), pb = play_whole->pixels();
        // Comparing the shown copies as well catches a change that was painted but lies outside
        // the reported damage: the surfaces would agree while `shown` kept the old pixels.
        play_same = play_same && std::memcmp(pa.data(), pb.data(), pa.size()) == 0 && shown == shown_whole;
    }
    const double mpp = median(pp), mpw = median(pw);
    std::printf(
        "playback, a new 288 x 510 stage picture each frame and the playhead moving (median of %d frames, ms):\n",
        frames);
    std::printf("  paint with damage and compare %6.3f   whole %6.3f   ratio %.3f\n", mpp, mpw, mpp / mpw);
    std::printf("  repainted %.2f %% of the window per frame; pictures %s\n",
                100.0 * static_cast<double>(repainted) / frames / (1440.0 * 900.0), play_same ? "identical" : "DIFFER");
    // The exit status depends on the pictures alone; the timings and ratios are only printed.
    return same && play_same ? 0 : 1;
}
