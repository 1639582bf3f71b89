// Frames painted only where they can differ from the frame before must equal the same frames
// painted whole, byte for byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "gui/element.hpp"
#include "gui/paint.hpp"
#include "gui/surface.hpp"
#include "text_fixture.hpp"

namespace {

using namespace gui;

// A window painted partially, frame after frame, next to one painted whole each time.
struct Pair {
    // The two surfaces must live through the whole run: what `partial` repaints depends on the
    // frame it drew before, so both have to see the same sequence of trees, sizes and scales. A
    // test that resizes one has to resize the other, or `draw` reports that their sizes differ.
    WindowSurface partial;
    WindowSurface whole;
    DrawOptions options;

    static Pair make(Size size, float scale) {
        auto a = WindowSurface::create(size, scale);
        auto b = WindowSurface::create(size, scale);
        EXPECT_TRUE(a && b);
        DrawOptions o;
        o.clear_color = rgb(0xF4F1EA);
        o.layout.text = &guitest::embedded_text();
        return {std::move(*a), std::move(*b), o};
    }
    // Draws the tree `build` makes into both; true when their pixels are the same.
    template <class F>
    ::testing::AssertionResult draw(F&& build) {
        // `build` is called twice per frame, for the partial surface first and then for the whole
        // one. Tests that count canvas runs or list their order rely on both facts, and `build`
        // must give the same tree each time, so a model may change only between calls to `draw`.
        partial.draw(build(), options);
        // The flag goes on a copy. Set on `options` itself it would stay set, the partial surface
        // would paint whole from the next frame on, and the comparison would prove nothing.
        DrawOptions w = options;
        w.whole = true;
        whole.draw(build(), w);
        const auto a = partial.pixels(), b = whole.pixels();
        if (a.size() != b.size()) return ::testing::AssertionFailure() << "sizes differ";
        // One step is one pixel of four bytes. The index is turned into a place by way of the
        // stride: with a stride of 1280 bytes a row holds 320 pixels, so byte 1284 is pixel 321,
        // reported as (1, 1). Only the first difference is reported.
        for (size_t i = 0; i < a.size(); i += 4)
            if (std::memcmp(&a[i], &b[i], 4) != 0) {
                const size_t px = i / 4, row = partial.stride() / 4;
                return ::testing::AssertionFailure() << "pixel (" << px % row << ", " << px / row << ") differs";
            }
        return ::testing::AssertionSuccess();
    }
    // Sums the damage of the partial surface's latest draw, in device pixels, so a limit written
    // in logical pixels has to be multiplied by the scale twice. Boxes that overlap are counted
    // once each: the scrolling strip test subtracts the strip's own area for that reason.
    int64_t repainted() const {
        int64_t n = 0;
        for (const PixelBox& d : partial.last_damage()) n += d.area();
        return n;
    }
};

// Makes an opaque picture of 3 by 3 pixel squares whose colours depend on place and seed, so that
// a picture drawn shifted, stale or swapped for another shows in the byte comparison. The bytes
// are written in BGRA order.
Image checker(uint32_t w, uint32_t h, uint32_t seed) {
    std::vector<uint8_t> bytes(size_t{w} * h * 4);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            uint8_t* p = &bytes[(size_t{y} * w + x) * 4];
            // An odd seed swaps the two kinds of square. With seed 0 the pixel (0, 0) is off and
            // gets 30 in its first byte, while (3, 0) is on and gets 200; with seed 1 it is the
            // other way round, with 50 for the off squares.
            const bool on = ((x / 3 + y / 3 + seed) & 1) != 0;
            p[0] = static_cast<uint8_t>(on ? 200 : 30 + seed * 20);
            // The cast lets large sums wrap: in the 44 pixel wide picture of seed 2, the last
            // column gives 43 * 7 + 62 = 363, stored as 107.
            p[1] = static_cast<uint8_t>(x * 7 + seed * 31);
            p[2] = static_cast<uint8_t>(y * 5);
            p[3] = 255;
        }
    return Image::from_bgra({w, h, bytes});
}

// The random test casts a number from 0 to 6 to this type, so the values must stay consecutive
// from zero. A new kind needs both a case in `Model::item` and a larger bound there.
enum class Kind { Box, Text, Picture, KeyedCanvas, Canvas, Reporter, Group };

struct Item {
    Kind kind = Kind::Box;
    bool absolute = false;
    float x = 0, y = 0, w = 40, h = 20;  // x, y: insets when absolute, margins otherwise
    uint32_t color = 0x3366CC;
    float border = 0;
    bool dashed = false;
    float radius = 0;
    bool shadow = false;
    float opacity = 1;
    // Indexes `texts`, and has two further uses: a Text item's font size is 11 plus this value,
    // and a Box with the value 1 is filled with a gradient instead of a plain colour. Changing it
    // can therefore alter an item that shows no text.
    int text = 0;
    // Indexes `Model::pictures`, which the tests fill with three pictures before the first build;
    // Picture and Group items read it without a bounds check.
    int picture = 0;
};

// The random test picks an index below 5, the length of this list, so shortening the list means
// lowering that bound too.
const char* const texts[] = {"Day 1: the beach", "Kalimera", "नमस्ते दुनिया", "A rather longer line that wraps", "Wg"};

struct Model {
    std::vector<Item> items;
    std::vector<Image> pictures;
    float panel_radius = 8;
    float panel_opacity = 1;
    bool panel_clips = true;
    // Zero or negative: content scrolled up by 30 px has -30 here. It has an effect only while
    // `panel_clips` is set, as the scroll handle is attached to the panel only then.
    float scroll = 0;
    // Read by the unkeyed canvas alone, which mixes it into its colour so that it really does look
    // different in each frame.
    int frame = 0;
    // Runs on over both surfaces and over frames. The reporting canvas raises it through a
    // captured `this`, so the model must outlive the draw, and a test takes the difference around
    // one frame.
    int reports = 0;

    AnyElement item(const Item& it) {
        // Applies the common look to whichever element type a kind uses, a div, an image or a
        // canvas, and only then erases the type. Optional styles are set only when they differ
        // from the default, so an item without them goes through the plain painting path.
        auto style = [&](auto&& e) {
            e.w(px(it.w)).h(px(it.h)).flex_none();
            if (it.absolute) e.absolute().left(px(it.x)).top(px(it.y));
            else e.m_l(px(it.x)).m_t(px(it.y));
            // The complement of the fill, so the border can be told from it whatever the random
            // colour is: 0x3366CC gets a border of 0xCC9933.
            if (it.border > 0) e.border(it.border).border_color(rgb(it.color ^ 0xFFFFFF));
            if (it.dashed) e.border_dashed();
            if (it.radius > 0) e.rounded(it.radius);
            if (it.shadow)
                e.shadow({BoxShadow{rgba(0x00000060), {2, 5}, 9, -1}, BoxShadow{rgba(0x0000FF30), {0, 0}, 0, 3}});
            if (it.opacity < 1) e.opacity(it.opacity);
            return AnyElement(std::move(e));
        };
        switch (it.kind) {
        case Kind::Box:
            // The gradient's angle contains `x`, so an item that moves sideways changes its fill
            // in the same frame: at x = 10 the angle is 40, at x = 12 it is 42. Pixels painted at
            // the old place cannot stand in for the new ones.
            if (it.text == 1)
                return style(div()
                                 .bg(LinearGradient{30.f + it.x, {rgb(it.color), 0}, {rgba(0x20408080), 1}})
                                 .child(div().w(px(it.w / 2)).h(px(4)).bg(rgb(0x102030))));
            return style(div().bg(rgb(it.color)).child(div().w(px(it.w / 2)).h(px(4)).bg(rgb(0x102030))));
        case Kind::Group: {
            // A see-through group holding a picture and a group of its own that overlaps it.
            return style(
                div()
                    .relative()
                    .bg(rgba((it.color << 8) | 0x40))
                    .child(img(pictures[static_cast<size_t>(it.picture)]).object_cover().w(px(it.w * 0.7f)).h_full())
                    .child(div()
                               .absolute()
                               .left(px(it.w * 0.3f))
                               .top(px(2))
                               .w(px(it.w * 0.6f))
                               .h(px(it.h * 0.8f))
                               .rounded(3)
                               .bg(rgb(it.color ^ 0x00FF00))
                               .opacity(it.opacity < 1 ? 0.5f : 0.8f)
                               .text_size(px(10))
                               .child(text(texts[it.text]))));
        }
        case Kind::Text:
            return style(div().text_color(rgb(it.color)).text_size(px(11 + it.text)).child(text(texts[it.text])));
        case Kind::Picture: return style(img(pictures[static_cast<size_t>(it.picture)]).object_cover());
        case Kind::KeyedCanvas:
        case Kind::Canvas: {
            // The keyed one paints from its colour alone; the other differs every frame.
            const uint32_t c = it.kind == Kind::Canvas ? it.color + static_cast<uint32_t>(frame) * 0x050301 : it.color;
            // The closure takes the colour by value, already mixed with the frame number for the
            // unkeyed kind. For 0x3366CC in frame 2 the sum is 0x3366CC + 0x0A0602 = 0x3D6CCE. The
            // sum may pass 24 bits for a bright colour, hence the mask where the stroke is drawn.
            Canvas cv = canvas([](const PrepaintInfo&) { return std::any(); },
                               [c](const PaintInfo& info, std::any&, Painter& p) {
                                   // The path goes 3 px above the bounds and 2 px past their right
                                   // side, and the stroke's width adds to that. Damage worked out
                                   // from the canvas's box alone would leave old ink behind when
                                   // the item moves.
                                   const Bounds& b = info.bounds;
                                   p.stroke_path(Path()
                                                     .move_to({b.left(), b.bottom()})
                                                     .line_to({b.center().x, b.top() - 3})
                                                     .line_to({b.right() + 2, b.bottom()}),
                                                 2.5f, rgb(c & 0xFFFFFF));
                               });
            // The key has to cover whatever the closure draws from besides its bounds, which here
            // is `c` alone. A value added to the closure but not to the key could change without
            // the canvas being painted again.
            if (it.kind == Kind::KeyedCanvas) cv.paint_key(c);
            return style(std::move(cv));
        }
        case Kind::Reporter:
            // Draws nothing and only counts, and says so with `paints_nothing`. The callback still
            // has to run in a frame that repaints other parts of the window or none, which the
            // counts in these tests check.
            return style(canvas([](const PrepaintInfo&) { return std::any(); },
                                [this](const PaintInfo&, std::any&, Painter&) { ++reports; })
                             .paints_nothing());
        }
        // Reached only for a value outside the enum, since each kind returns from its own case.
        return {};
    }

    // Builds the tree from the model's present state without changing it, so two calls in one
    // `draw` describe the same frame. The content is taller than the panel, 400 px against 130,
    // which gives the panel something to clip and scroll.
    AnyElement build() {
        Div content = div().flex_col().flex_wrap().w(px(200)).h(px(400)).relative();
        for (const Item& it : items) content = std::move(content).child(item(it));
        ScrollHandle handle;
        handle.set_offset({0, scroll});
        Div panel = div()
                        .absolute()
                        .left(px(20))
                        .top(px(14))
                        .w(px(180))
                        .h(px(130))
                        .bg(rgb(0xFFFFFF))
                        .rounded(panel_radius)
                        .border(1)
                        .border_color(rgb(0x888888))
                        .opacity(panel_opacity)
                        .child(std::move(content));
        // Without the clip the content paints on beyond the panel's edge and rounded corners, so
        // switching this flag changes pixels far outside the panel's own box.
        if (panel_clips) panel = std::move(panel).overflow_y_scroll().track_scroll(handle);
        // The last child lies over the panel's lower right corner: the panel covers 20 to 200
        // across and 14 to 144 down, the box 150 to 210 and 120 to 160. A repaint of items beneath
        // it has to paint it again on top.
        return div()
            .size_full()
            .relative()
            .child(std::move(panel))
            .child(div().absolute().left(px(150)).top(px(120)).w(px(60)).h(px(40)).rounded(6).bg(rgb(0xCC5500)));
    }
};

// Runs twelve sequences, four scales by three seeds, of 90 frames each. A frame changes one thing
// in the model and then draws it both ways. The partial surface carries its pixels from frame to
// frame, so a spot wrongly left alone can still show up some frames later, not just in the frame
// that caused it.
TEST(PaintDamage, RandomSmallChangesPaintAsAWholeFrameWould) {
    int partial = 0;
    for (const float scale : {1.f, 1.25f, 1.5f, 2.f}) {
        for (uint32_t seed : {1u, 2u, 3u}) {
            std::mt19937 rng(seed);
            // Gives 0 to n - 1, so n must be positive. That holds for the list of items as well:
            // it starts with 14 and an erase needs more than 2, so at least 2 remain.
            auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
            // Steps through the range in thousandths and stops just short of `hi`: for 0 to 60 the
            // largest value is 59.94. Widths and heights drawn this way start at 4 or more, so no
            // item gets an empty box.
            auto real = [&](float lo, float hi) { return lo + (hi - lo) * static_cast<float>(rng() % 1000) / 1000.f; };
            Model m;
            for (uint32_t i = 0; i < 3; ++i) m.pictures.push_back(checker(30 + i * 7, 20 + i * 3, i));
            auto random_item = [&] {
                // The random item starts with the defaults for border, radius and shadow; those
                // come in through the later changes. A third of the items, on average, are placed
                // absolutely and get a wider range of positions, so that they overlap others.
                Item it;
                it.kind = static_cast<Kind>(pick(7));
                it.absolute = pick(3) == 0;
                it.x = real(0, it.absolute ? 150 : 12);
                it.y = real(0, it.absolute ? 110 : 6);
                it.w = real(8, 70);
                it.h = real(6, 34);
                it.color = rng() & 0xFFFFFF;
                it.text = pick(5);
                it.picture = pick(3);
                if (pick(3) == 0) it.opacity = real(0.3f, 0.95f);
                return it;
            };
            for (int i = 0; i < 14; ++i) m.items.push_back(random_item());
            Pair pair = Pair::make({320, 220}, scale);
            for (int f = 0; f < 90; ++f) {
                m.frame = f;
                // The resize comes in the middle of the run, so there are 44 partial frames on
                // each side of it. The surfaces are resized together, before this frame's change
                // is made.
                if (f == 45) {
                    ASSERT_TRUE(pair.partial.resize({250, 160}, scale) && pair.whole.resize({250, 160}, scale));
                }
                // A reference into the vector, which an insert or an erase below can leave
                // dangling. Cases 9 and 10 therefore must not use it after they change the list,
                // and nothing after the switch may either.
                Item& it = m.items[static_cast<size_t>(pick(static_cast<int>(m.items.size())))];
                switch (pick(16)) {
                case 0: it.x += real(-3.3f, 3.3f); break;
                case 1: it.y += real(-2.6f, 2.6f); break;
                case 2: it.w = real(4, 80); break;
                case 3: it.color = rng() & 0xFFFFFF; break;
                case 4:
                    // The width and the dash style change together, so a border can appear, vanish
                    // or reappear with the other style, while an item without a border may still
                    // get the dashed flag.
                    it.border = it.border > 0 ? 0 : real(0.5f, 3);
                    it.dashed = pick(2) == 0;
                    break;
                case 5: it.radius = real(0, 14); break;
                case 6: it.shadow = !it.shadow; break;
                case 7: it.opacity = pick(2) ? 1.f : real(0.2f, 0.9f); break;
                case 8:
                    it.text = pick(5);
                    it.picture = pick(3);
                    break;
                case 9: m.items.insert(m.items.begin() + pick(static_cast<int>(m.items.size())), random_item()); break;
                case 10:
                    if (m.items.size() > 2) m.items.erase(m.items.begin() + pick(static_cast<int>(m.items.size())));
                    break;
                case 11: m.scroll = -real(0, 60); break;
                case 12: m.panel_opacity = pick(2) ? 1.f : real(0.5f, 0.95f); break;
                case 13:
                    m.panel_radius = real(0, 20);
                    m.panel_clips = pick(4) != 0;
                    break;
                // Replaces a picture that several items may share, so one change can touch several
                // places in the window. The new one is 30 by 20 whatever the old size was.
                case 14: m.pictures[static_cast<size_t>(pick(3))] = checker(30, 20, rng() % 5); break;
                case 15: it.absolute = !it.absolute; break;
                }
                const int reports = m.reports;
                ASSERT_TRUE(pair.draw([&] { return m.build(); }))
                    << "seed " << seed << " scale " << scale << " frame " << f;
                int reporters = 0;
                for (const Item& i : m.items) reporters += i.kind == Kind::Reporter && i.w > 0 && i.h > 0;
                // One run per reporter on each of the two surfaces is the most allowed. With 3
                // reporters the count may rise by 6 at most; a partial frame that ran its
                // callbacks once for every damage box would pass that.
                EXPECT_LE(m.reports - reports, 2 * reporters) << "reporters run once per painted frame";
                // The first frame and the resized one have no earlier pixels to keep, so they are
                // left out of the count. The comparison is in device pixels on both sides.
                if (f > 0 && f != 45 && pair.repainted() < pair.partial.pixel_width() * pair.partial.pixel_height())
                    ++partial;
            }
        }
    }
    // Of the 12 sequences, 88 frames each could count, 1056 in all. The low limit keeps the test
    // from passing for the wrong reason: if each frame were repainted whole, the pixels would
    // agree and this number would be 0.
    EXPECT_GT(partial, 30) << "frames that repaint only a part";
}

// The text itself stays the same throughout. A partial frame has to find the glyphs that reach
// into the strip's old and new places and draw just those parts, with the same antialiased edges
// as a full line.
TEST(PaintDamage, ALineCrossingANarrowChangeKeepsEveryGlyphThatReachesIt) {
    // A thin strip under a long line changes colour and place every frame: each partial frame
    // repaints the line only there, cut anywhere through its glyphs, even where a glyph's ink
    // reaches past its pen and its advance.
    struct Case {
        const char* name;
        bool across;  // a strip across the line at heights, else one down it at places along it
    };
    for (const Case c : {Case{"a strip down the line", false}, Case{"a strip across the line", true}}) {
        for (const float scale : {1.f, 1.5f, 2.f}) {
            Pair pair = Pair::make({220, 60}, scale);
            auto build = [&](int f) {
                Div strip = div().absolute().bg(rgb(0x203040 + static_cast<uint32_t>(f) * 0x0B0905));
                // Over 40 frames the strip down the line goes from 2 to 208.7 px in steps of 5.3;
                // being 2.5 wide, it leaves a gap of 2.8 between its old and new place. The strip
                // across goes from 7 to 34.3 in steps of 0.7, less than its height of 1.5, so
                // there the two places overlap.
                strip = c.across ? std::move(strip).left(px(0)).w(px(220)).top(px(7.f + 0.7f * f)).h(px(1.5f))
                                 : std::move(strip).top(px(0)).h(px(60)).left(px(2.f + 5.3f * f)).w(px(2.5f));
                // The strip is a child before the text, so it is painted beneath it and the line's
                // glyphs have to be drawn again over it. The escaped bytes in the text are UTF-8
                // for a capital A with a ring, whose mark stands above the letter; the j after
                // them ends the escape, as it is no hex digit.
                return AnyElement(div()
                                      .size_full()
                                      .relative()
                                      .bg(rgb(0xF0F0F0))
                                      .child(std::move(strip))
                                      .child(div()
                                                 .absolute()
                                                 .left(px(3))
                                                 .top(px(10))
                                                 .text_size(px(17))
                                                 .text_color(rgb(0x101010))
                                                 .child(text("fjord Wave jig ff\xC3\x85j /|\\ gyp"))));
            };
            for (int f = 0; f < 40; ++f)
                ASSERT_TRUE(pair.draw([&] { return build(f); })) << c.name << ", scale " << scale << ", frame " << f;
        }
    }
}

// Each case is drawn for six frames on a fresh pair of surfaces, so the cases cannot affect one
// another. The frame number alone decides what a case looks like.
TEST(PaintDamage, TheTrapsAtTheEdgesOfAChange) {
    struct Case {
        const char* name;
        std::function<AnyElement(int frame)> build;
        bool part = true;  // repaints less than the window
    };
    auto page = [](AnyElement e) {
        return AnyElement(div().size_full().relative().bg(rgb(0xFFFFFF)).child(std::move(e)));
    };
    const Case cases[] = {
        {"a shadow reaching far outside its box changes colour",
         [&](int f) {
             // The box keeps its place and fill; only the shadow's colour alternates. Damage taken
             // from the box's own bounds would leave the old colour standing around it.
             return page(div()
                             .absolute()
                             .left(px(60))
                             .top(px(40))
                             .w(px(30))
                             .h(px(20))
                             .bg(rgb(0xFFFFFF))
                             .shadow({BoxShadow{f % 2 ? rgba(0xFF000080) : rgba(0x0000FF80), {0, 12}, 10, 4}}));
         }},
        {"a node vanishes",
         [&](int f) {
             // The green bar is there in even frames only. When it goes, the red square moves up
             // by the bar's height and margin, 10 + 7.3 = 17.3 px, so the change covers the place
             // of the missing node and both places of the one that stayed.
             Div d = div().flex_col();
             if (f % 2 == 0)
                 d = std::move(d).child(div().w(px(50)).h(px(10)).m_t(px(7.3f)).bg(rgb(0x00AA00)).rounded(3));
             return page(std::move(d).child(div().w(px(20)).h(px(20)).bg(rgb(0xAA0000))));
         }},
        {"a node moves by a fraction of a pixel",
         [&](int f) {
             // The box drifts from 10.3 to 12.15 px across in six frames. Its edges cover changing
             // fractions of a pixel, so damage has to be rounded outward and take in both the old
             // and the new place.
             return page(div()
                             .absolute()
                             .left(px(10.3f + f * 0.37f))
                             .top(px(5.6f + f * 0.21f))
                             .w(px(33.3f))
                             .h(px(11.1f))
                             .rounded(4.5f)
                             .border(0.7f)
                             .border_color(rgb(0x223344))
                             .bg(rgb(0x88AACC)));
         }},
        {"text wider than its box changes",
         [&](int f) {
             // Just one letter of the last word differs, at the end of a line that may not wrap,
             // so the changed ink lies outside the 30 by 10 box that holds the text.
             return page(div().absolute().left(px(20)).top(px(20)).w(px(30)).h(px(10)).whitespace_nowrap().child(
                 text(f % 2 ? "an overflowing line" : "an overflowing lime")));
         }},
        {"a clipped child under a rounded, see-through parent",
         [&](int f) {
             // The two remainders run through all four combinations in six frames: frame 0 is
             // see-through with the child at 14, frame 1 opaque with it at 0, frame 2 opaque at
             // 14, frame 3 see-through at 0. Opacity and the child's place so change together as
             // well as apart.
             return page(div()
                             .absolute()
                             .left(px(15))
                             .top(px(15))
                             .w(px(80))
                             .h(px(50))
                             .rounded(18)
                             .overflow_hidden()
                             .opacity(f % 3 == 0 ? 0.5f : 1.f)
                             .child(div().w(px(120)).h(px(30)).m_t(px(f % 2 ? 0 : 14)).bg(rgb(0x5500CC))));
         }},
    };
    for (const float scale : {1.f, 2.f, 1.25f}) {
        for (const Case& c : cases) {
            Pair pair = Pair::make({130, 90}, scale);
            for (int f = 0; f < 6; ++f) {
                ASSERT_TRUE(pair.draw([&] { return c.build(f); })) << c.name << ", scale " << scale << ", frame " << f;
                if (f > 0 && c.part) {
                    // The limit is the window's area in device pixels: 11700 at scale 1 and 46800
                    // at scale 2. It is strict, so a single damage box over the whole window
                    // fails. Frame 0 is exempt because it has nothing to build on.
                    EXPECT_LT(pair.repainted(), int64_t{130 * 90} * scale * scale) << c.name << " repaints a part";
                }
            }
        }
    }
}

TEST(PaintDamage, UnchangedFramesRepaintNothingAndResizesRepaintAll) {
    Pair pair = Pair::make({100, 60}, 1);
    int keyed_paints = 0, reports = 0;
    // The counters are captured by reference and shared by both surfaces, so each expected count
    // below is the sum over the partial and the whole one. `unkeyed` adds one more canvas that has
    // no key, inside a clip of 20 by 10.
    auto build = [&](bool unkeyed) {
        Div d =
            div()
                .size_full()
                .bg(rgb(0xEEEEEE))
                .child(text("Still"))
                .child(
                    canvas([](const PrepaintInfo&) { return std::any(); },
                           [&](const PaintInfo& i, std::any&, Painter& p) {
                               ++keyed_paints;
                               // The quad depends on the bounds alone, so a constant key is right
                               // for it: nothing else in the closure can change what it looks
                               // like.
                               p.quad({i.bounds, {}, Fill{rgb(0x123456)}, {}, transparent_black, BorderStyle::Solid});
                           })
                        .paint_key(7)
                        .w(px(10))
                        .h(px(10)))
                .child(canvas([](const PrepaintInfo&) { return std::any(); },
                              [&](const PaintInfo&, std::any&, Painter&) { ++reports; })
                           .paints_nothing()
                           .w(px(10))
                           .h(px(10)));
        if (unkeyed)
            d = std::move(d).child(div().w(px(20)).h(px(10)).overflow_hidden().child(
                canvas([](const PrepaintInfo&) { return std::any(); }, [](const PaintInfo&, std::any&, Painter&) {})
                    .size_full()));
        return AnyElement(std::move(d));
    };
    ASSERT_TRUE(pair.draw([&] { return build(false); }));
    EXPECT_EQ(pair.partial.last_damage().size(), 1u) << "the first frame is whole";
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(pair.draw([&] { return build(false); }));
    EXPECT_TRUE(pair.partial.last_damage().empty());
    // The whole surface paints the canvas in each of the 4 frames, the partial one only in the
    // first: 4 + 1 = 5.
    EXPECT_EQ(keyed_paints, 4 + 1) << "a keyed canvas in an unchanged frame does not paint";
    // Both surfaces run it in each of the 4 frames, 8 in all, although the last 3 leave the
    // partial surface without any damage.
    EXPECT_EQ(reports, 2 * 4) << "a reporting canvas runs every frame";
    // An unkeyed canvas repaints where its clip lets it paint, every frame, and only there.
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(pair.draw([&] { return build(true); }));
    // `last_damage` speaks of the second of the two draws. The first one adds the clipped div and
    // so changes the tree; in the second only the canvas itself is left as a cause, although its
    // callback draws nothing.
    ASSERT_EQ(pair.partial.last_damage().size(), 1u);
    // The clip is 20 by 10; the limit leaves 2 px on each side for rounding, (20 + 4) by (10 + 4).
    EXPECT_LE(pair.repainted(), 24 * 14);
    ASSERT_TRUE(pair.partial.resize({90, 70}, 1) && pair.whole.resize({90, 70}, 1));
    ASSERT_TRUE(pair.draw([&] { return build(false); }));
    EXPECT_EQ(pair.repainted(), 90 * 70);
}

// The order is what a caller that collects reports depends on. If the tree were walked once per
// damage box with its callbacks, "end" would be heard after the first box and again after the
// second.
TEST(PaintDamage, CanvasesThatReportRunInPaintingOrderWhenTheDamageIsInPieces) {
    // Far apart changes make two boxes; the last reporter (as a probe map's end) must still run last.
    Pair pair = Pair::make({300, 200}, 1);
    std::vector<std::string> order;
    // The list is captured by reference and the name by value, because the parameter is gone by
    // the time the callback runs, during the draw.
    auto reporter = [&](std::string name) {
        return canvas([](const PrepaintInfo&) { return std::any(); },
                      [&order, name](const PaintInfo&, std::any&, Painter&) { order.push_back(name); })
            .paints_nothing()
            .w(px(4))
            .h(px(4));
    };
    auto build = [&](int f) {
        // Both squares change colour in each frame, one at 5 to 25 px near the upper left corner
        // and one at 260 to 280 across and 170 to 190 down, with unchanged page between them.
        const Rgba c = rgb(f % 2 ? 0x336699 : 0x993366);
        return AnyElement(
            div()
                .size_full()
                .relative()
                .bg(rgb(0xFFFFFF))
                .child(div().absolute().left(px(5)).top(px(5)).w(px(20)).h(px(20)).bg(c).child(reporter("a")))
                .child(div().absolute().left(px(260)).top(px(170)).w(px(20)).h(px(20)).bg(c).child(reporter("b")))
                .child(reporter("end").absolute()));
    };
    for (int f = 0; f < 3; ++f) {
        order.clear();
        ASSERT_TRUE(pair.draw([&] { return build(f); }));
        if (f > 0) {
            // Two boxes are needed for the test to mean anything: were the changes merged into
            // one, the tree would be painted in a single pass and the order would follow by
            // itself. The first frame is one box and is left out.
            EXPECT_EQ(pair.partial.last_damage().size(), 2u);
        }
        // Both surfaces ran the reporters: the partial one first.
        EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "end", "a", "b", "end"})) << "frame " << f;
    }
}

// A strip whose code scrolls its content (as the timeline follows the playhead): moving it by whole
// device pixels moves the pixels painted before, and the frame still equals one painted whole,
// whatever else changes over, under or inside it.
struct Strip {
    // Must hold three pictures before `build` is called, since tile i shows picture i % 3.
    std::vector<Image> pictures;
    // Must not be negative: it is divided down to tile and label numbers that are cast to an
    // unsigned key. The test clamps it at zero.
    float scroll = 0;  // logical pixels the content stands moved left
    float top = 30;    // a fraction here leaves the strip's edge on part of a pixel
    float playhead = 120;
    uint32_t tint = 0x2C3F63;
    bool gradient_under = false;
    bool cover = false;  // a box over the strip's corner
    bool shaded = true;  // the band under the labels is a gradient (painted anew wherever it moves)

    AnyElement build() {
        const float tile = 24;  // whole pixels: neighbours are not painted with the one that changed
        // Only tiles near the visible part are built. At a scroll of 100, (100 - 6) / 24 = 3.9
        // gives tile 3 as the first; below a scroll of 6 the result would be -1 and is held at 0.
        // The number goes to `first_child_key` because the first child is then tile 3, not tile 0,
        // and a tile must be matched with itself in the frame before.
        const long first = std::max(0L, static_cast<long>(std::floor((scroll - 6) / tile)));
        Div tiles = div().absolute().inset(px(0)).overflow_hidden().with(first_child_key(static_cast<size_t>(first)));
        // Fourteen tiles of 24 px make 336, more than the strip's 280, so the row still reaches
        // its right edge when the first tile is partly scrolled out.
        for (long i = first; i < first + 14; ++i)
            tiles = std::move(tiles).child(img(pictures[static_cast<size_t>(i % 3)])
                                               .absolute()
                                               .left(px(static_cast<float>(i) * tile))
                                               .top(px(0))
                                               .w(px(tile))
                                               .h_full()
                                               .object_cover()
                                               .opacity(0.9f));
        Div bar = div()
                      .absolute()
                      .left(px(7 - scroll))
                      .top(px(4))
                      .w(px(900))
                      .h(px(40))
                      .rounded(6)
                      .overflow_hidden()
                      .bg(rgb(tint))
                      .border(1)
                      .border_color(rgba(0xFFFFFF1A))
                      .p_l(px(6))
                      .p_t(px(3))
                      .text_size(px(10.5f))
                      .child(std::move(tiles))
                      .child(div().p_x(px(4)).rounded(3).bg(rgba(0x0000008C)).child(text("Day 1: the beach")));
        // Labels every 40 px over a band that shades along the whole content: what comes into view
        // differs from what was there.
        Div ticks = div().absolute().left(px(0)).top(px(46)).w(px(280)).h(px(14)).with(
            first_child_key(static_cast<size_t>(scroll / 40)));
        // At a scroll of 100 the loop runs from label 2, placed at -20, to label 9, placed at 260,
        // as 10 * 40 is no longer below 390. The division cuts toward zero, which is the same as
        // rounding down because the scroll is not negative.
        for (long k = static_cast<long>(scroll / 40); k * 40 < scroll + 290; ++k)
            ticks = std::move(ticks).child(div()
                                               .absolute()
                                               .left(px(static_cast<float>(k) * 40 - scroll))
                                               .top(px(0))
                                               .text_size(px(9))
                                               .child(text(std::to_string(k) + "s")));
        // `content_moved_by` states how far the content stands from its unscrolled place, so the
        // things inside have to be placed with `- scroll` in their left edge. The labels'
        // container stays at 0, but each label subtracts it. A child added without it would stand
        // still while the strip claims to move as one.
        Div strip = div()
                        .absolute()
                        .left(px(10))
                        .top(px(top))
                        .w(px(280))
                        .h(px(60))
                        .overflow_hidden()
                        .with(content_moved_by({-scroll, 0}))
                        .child(div().absolute().left(px(-scroll)).top(px(44)).w(px(1200)).h(px(16)).with([&](Div& d) {
                            // The gradient runs along all 1200 px of the band. With the plain
                            // colour, a scroll leaves the band's look unchanged, which the
                            // measured part of the test needs.
                            if (shaded) d.bg(LinearGradient{90, {rgb(0x203040), 0}, {rgb(0xC0A060), 1}});
                            else d.bg(rgb(0x405060));
                        }))
                        .child(std::move(ticks))
                        .child(std::move(bar))
                        .child(div()
                                   .absolute()
                                   .left(px(140.3f - scroll))
                                   .top(px(48))
                                   .w(px(33))
                                   .h(px(9))
                                   .rounded(4)
                                   .border(1)
                                   .border_dashed()
                                   .border_color(rgb(0xFFD60A)))
                        // A keyed canvas may paint anywhere its clip allows: its own clip keeps that inside.
                        .child(div()
                                   .absolute()
                                   .left(px(60 - scroll))
                                   .top(px(50))
                                   .w(px(12))
                                   .h(px(6))
                                   .overflow_hidden()
                                   .child(canvas([](const PrepaintInfo&) { return std::any(); },
                                                 [](const PaintInfo& i, std::any&, Painter& p) {
                                                     p.quad({i.bounds,
                                                             {},
                                                             Fill{rgb(0x44AA66)},
                                                             {},
                                                             transparent_black,
                                                             BorderStyle::Solid});
                                                 })
                                              .paint_key(3)
                                              .size_full()));
        Div page = div().size_full().relative().bg(rgb(0x15171B));
        if (gradient_under)
            page = std::move(page).child(div().absolute().left(px(0)).top(px(20)).w(px(150)).h(px(50)).bg(
                LinearGradient{90, {rgb(0x203040), 0}, {rgb(0x405060), 1}}));
        // The playhead crosses the strip from above and does not scroll with it. When the strip's
        // pixels are moved, the line's old pixels move along, so both that copy and the line's own
        // place have to be painted anew.
        page = std::move(page)
                   .child(std::move(strip))
                   .child(div().absolute().left(px(playhead - 1)).top(px(10)).w(px(2)).h(px(100)).bg(rgb(0xFF4D5E)));
        // See-through and with rounded corners, from 250 to 310 px across and 70 to 110 down, it
        // overlaps the strip's lower right corner, where moved pixels would carry its colour
        // along.
        if (cover)
            page = std::move(page).child(
                div().absolute().left(px(250)).top(px(70)).w(px(60)).h(px(40)).rounded(5).bg(rgba(0x7C5CFFA0)));
        return page;
    }
};

// Has two parts per scale: 120 random frames that check equality alone, then a scroll with nothing
// else changing that checks how little is painted.
TEST(PaintDamage, AStripThatScrollsAsOneMovesItsPixelsAndStillPaintsAsAWholeFrame) {
    for (const float scale : {1.f, 2.f, 1.5f}) {
        std::mt19937 rng(7);
        auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
        Strip m;
        for (uint32_t i = 0; i < 3; ++i) m.pictures.push_back(checker(30 + i * 7, 20 + i * 3, i));
        Pair pair = Pair::make({320, 130}, scale);
        for (int f = 0; f < 120; ++f) {
            switch (pick(10)) {
            case 0: m.playhead = static_cast<float>(20 + pick(260)); break;
            case 1: m.tint = rng() & 0xFFFFFF; break;
            case 2: m.gradient_under = !m.gradient_under; break;
            case 3: m.cover = !m.cover; break;
            case 4: m.scroll += 0.37f; break;  // not whole pixels: painted as before
            case 5: m.top = pick(4) == 0 ? 30.5f : 30.f; break;
            case 6: m.shaded = !m.shaded; break;
            // Three picks in ten land here. The step is -8 to 16 px, so the strip tends to move
            // forward and now and then back. Rounding brings the scroll onto whole pixels again
            // after a fractional step: from 20.37 with a step of 5 it goes to 25, a move of 4.63,
            // and only later moves are whole. At scale 1.5 an odd step is still not whole in
            // device pixels.
            default: m.scroll = std::max(0.f, std::round(m.scroll) + static_cast<float>(pick(25) - 8)); break;
            }
            ASSERT_TRUE(pair.draw([&] { return m.build(); })) << "scale " << scale << " frame " << f;
        }
        // Scrolling alone by whole pixels paints what came into view and the pictures the strip's
        // edges cut, not what was on screen: the strip is listed once more, as the pixels moved.
        m.top = 30;
        m.gradient_under = false;
        m.shaded = false;
        m.scroll = 20;
        // Puts the 2 px line at 299 to 301, past the strip's right edge at 290, so it causes no
        // damage when the strip moves.
        m.playhead = 300;
        m.cover = false;
        // This draw takes up the changes made just above. Without it they would count as damage in
        // the first measured frame.
        ASSERT_TRUE(pair.draw([&] { return m.build(); }));
        // The strip's edges in device pixels, left, top, right and bottom: at scale 1.5 they are
        // 15, 45, 435 and 135. The products are whole at the three scales used, so the casts lose
        // nothing.
        const PixelBox strip = {static_cast<int32_t>(10 * scale), static_cast<int32_t>(30 * scale),
                                static_cast<int32_t>(290 * scale), static_cast<int32_t>(90 * scale)};
        for (int f = 0; f < 4; ++f) {
            // Two logical pixels are 2, 3 and 4 device pixels at scales 1, 1.5 and 2, whole each
            // time. A step of 1 would be 1.5 device pixels at scale 1.5, and the pixels could not
            // simply be moved.
            m.scroll += 2;
            ASSERT_TRUE(pair.draw([&] { return m.build(); })) << "scale " << scale << " scroll " << m.scroll;
            const auto& d = pair.partial.last_damage();
            ASSERT_EQ(std::count(d.begin(), d.end(), strip), 1) << "scale " << scale;
            // The strip is in the list once for the moved pixels, so its area is taken off first.
            // What remains was really painted and must stay under a third of the strip: 5600 of
            // 16800 pixels at scale 1.
            EXPECT_LT(pair.repainted() - strip.area(), strip.area() / 3) << "scale " << scale << " scroll " << m.scroll;
        }
    }
}

// Playback's frame: a stage picture replaced every frame over still panels, and a chip under its
// corner that changes too. Whatever is wrongly left unpainted under the picture shows the last
// frame's picture or the chip's old colour. Each case puts something where the rule that skips what
// a picture or an opaque fill hides must not apply, or must not reach.
struct Stage {
    float x = 40, y = 20;     // the picture's place; fractions land it on part of a pixel
    // Given in device pixels so that the picture's box, divided by the scale in `build`, matches
    // it pixel for pixel: 60 at scale 1.5 makes a box of 40 logical pixels, which is 60 again on
    // the surface.
    uint32_t w = 60, h = 40;  // device pixels at the scale the test runs
    float scale = 1;
    uint8_t alpha = 255;         // of every pixel of the picture
    float radius = 0;            // of the picture itself
    float frame_radius = 0;      // of the black frame that clips it
    float opacity = 1;           // of the black frame
    bool label = false;          // a see-through, rounded label over the picture
    bool resampled = false;      // the picture a pixel larger than its box
    bool rounded_cover = false;  // an opaque rounded panel over the picture's corner
    float cut = 0;               // how much narrower and lower the frame is than the picture's
    int frame = 0;
    // Counts the runs of the canvas under the picture on both surfaces. Its callback holds `this`,
    // so the stage has to stay in place until the draw is done.
    int canvas_paints = 0;

    Image picture() const {
        // One pixel more each way, 61 by 41 for a box of 60 by 40, rules out a one to one copy,
        // and the picture has to be scaled.
        const uint32_t pw = w + (resampled ? 1 : 0), ph = h + (resampled ? 1 : 0);
        std::vector<uint8_t> bytes(size_t{pw} * ph * 4);
        for (uint32_t i = 0; i < pw * ph; ++i) {
            bytes[i * 4 + 0] = static_cast<uint8_t>(i * 3 + static_cast<uint32_t>(frame) * 40);
            bytes[i * 4 + 1] = static_cast<uint8_t>(i / pw * 5 + static_cast<uint32_t>(frame) * 17);
            bytes[i * 4 + 2] = static_cast<uint8_t>(frame * 60);
            bytes[i * 4 + 3] = alpha;
        }
        return Image::from_bgra({pw, ph, bytes});
    }

    AnyElement build() {
        // Colours the chip and the hidden canvas anew in each frame, so stale pixels of either can
        // be told apart. In frame 1 the chip is 0xFF8000 ^ 0x0A1B2C = 0xF59B2C; in frame 0 the
        // colours are unaltered.
        const uint32_t tint = static_cast<uint32_t>(frame) * 0x0A1B2C;
        const float lw = static_cast<float>(w) / scale, lh = static_cast<float>(h) / scale;
        // The offsets 4 and 3 undo those of the black frame, so the picture's corner lands at (x,
        // y) within the grey panel, the same origin the chip is placed from.
        Img pic = img(picture()).absolute().left(px(4)).top(px(3)).w(px(lw)).h(px(lh));
        if (radius > 0) pic = std::move(pic).rounded(radius);
        // A canvas under the picture (its clip keeps it there): its paint step runs in every frame
        // that paints where it stands.
        Canvas under =
            canvas([](const PrepaintInfo&) { return std::any(); },
                   [this, tint](const PaintInfo& i, std::any&, Painter& p) {
                       // The canvas takes 6 to 12 px across and 4 to 9 px down in the frame, while
                       // the picture begins at 4 and 3, so an opaque picture with square corners
                       // hides it completely.
                       ++canvas_paints;
                       p.quad({i.bounds, {}, Fill{rgb(0x00FF00 ^ tint)}, {}, transparent_black, BorderStyle::Solid});
                   });
        // The frame shows 4 px at each side of the picture and 3 px above and below it. With a cut
        // of 17 its right edge falls 13 px inside the picture's and its lower edge 14 px, so the
        // clip and not the picture decides what is hidden.
        Div black = div()
                        .absolute()
                        .left(px(x - 4))
                        .top(px(y - 3))
                        .w(px(lw + 8 - cut))
                        .h(px(lh + 6 - cut))
                        .bg(rgb(0x000000))
                        .overflow_hidden()
                        .rounded(frame_radius)
                        .opacity(opacity)
                        .child(div().absolute().left(px(6)).top(px(4)).w(px(6)).h(px(5)).overflow_hidden().child(
                            std::move(under).size_full()))
                        .child(std::move(pic));
        if (label)
            black = std::move(black).child(div()
                                               .absolute()
                                               .left(px(6))
                                               .top(px(lh - 11))
                                               .rounded(3)
                                               .bg(rgba(0x000000A0))
                                               .text_size(px(9))
                                               .text_color(rgb(0xFFFFFF))
                                               .p_x(px(2))
                                               .child(text("00:0" + std::to_string(frame % 10))));
        // Under the frame, inside the picture's corner: seen only where a round clip leaves the corner.
        Div chip = div().absolute().left(px(x + 1)).top(px(y + 1)).w(px(5)).h(px(5)).bg(rgb(0xFF8000 ^ tint));
        Div page = div()
                       .size_full()
                       .relative()
                       .bg(rgb(0x202428))
                       .child(div()
                                  .absolute()
                                  .left(px(8))
                                  .top(px(6))
                                  .w(px(x + lw + 30))
                                  .h(px(y + lh + 20))
                                  .bg(rgb(0x303640))
                                  .child(std::move(chip))
                                  .child(std::move(black)));
        // Placed from the page's corner, while the picture's panel starts at (8, 6), so it
        // overlaps the picture by 20 px across and 16 px down. Its own rounded corner lies over
        // the picture, which must show through there.
        if (rounded_cover)
            page = std::move(page).child(div()
                                             .absolute()
                                             .left(px(x + lw - 12))
                                             .top(px(y + lh - 10))
                                             .w(px(30))
                                             .h(px(30))
                                             .rounded(9)
                                             .bg(rgb(0xE0E0E0)));
        return page;
    }
};

TEST(PaintDamage, WhatAPictureOrAnOpaqueFillHidesIsSkippedOnlyWhereItIsHidden) {
    struct Case {
        const char* name;
        // Alters a freshly made stage, after the scale is set and before the first build. A case
        // names only what differs from an opaque picture on whole pixels.
        std::function<void(Stage&)> set;
    };
    const Case cases[] = {
        {"an opaque picture on whole pixels", [](Stage&) {}},
        {"on fractions of a pixel", [](Stage& s) { s.x = 40.3f, s.y = 20.6f; }},
        {"a picture with see-through pixels", [](Stage& s) { s.alpha = 200; }},
        {"a picture with round corners", [](Stage& s) { s.radius = 7; }},
        {"a picture inside a see-through frame", [](Stage& s) { s.opacity = 0.6f; }},
        {"a picture clipped by round corners", [](Stage& s) { s.frame_radius = 14; }},
        {"a label painted over the picture", [](Stage& s) { s.label = true; }},
        {"a picture resampled to its box", [](Stage& s) { s.resampled = true; }},
        {"an opaque rounded panel over the picture's corner", [](Stage& s) { s.rounded_cover = true; }},
        {"a picture cut by its frame's edge", [](Stage& s) { s.cut = 17; }},
    };
    for (const float scale : {1.f, 1.5f, 2.f}) {
        for (const Case& c : cases) {
            Stage stage;
            stage.scale = scale;
            c.set(stage);
            Pair pair = Pair::make({160, 110}, scale);
            for (int f = 0; f < 5; ++f) {
                stage.frame = f;
                int builds = 0, before = stage.canvas_paints, partial_paints = 0;
                ASSERT_TRUE(pair.draw([&] {
                    // `draw` builds for the whole surface only after the partial one is finished,
                    // so at the second call the counter has grown by the partial frame's runs
                    // alone. If that order changed, this would measure the wrong surface.
                    if (builds++ == 1) partial_paints = stage.canvas_paints - before;
                    return stage.build();
                })) << c.name
                    << ", scale " << scale << ", frame " << f;
                // The canvas under the picture still runs in the partial frame, as in the whole one.
                EXPECT_EQ(partial_paints, 1) << c.name << ", scale " << scale << ", frame " << f;
                // The partial run and the whole one, one each. Together with the check before it
                // this shows that the whole surface ran the canvas once too.
                EXPECT_EQ(stage.canvas_paints - before, 2) << c.name << ", scale " << scale << ", frame " << f;
            }
        }
    }
}

TEST(PaintDamage, ANewPictureOfItsBoxsSizeRepaintsOnlyItsOwnPixels) {
    // Only the picture changes: the damage is exactly its pixels, even on fractional edges.
    for (const float scale : {1.f, 1.5f}) {
        Pair pair = Pair::make({160, 110}, scale);
        auto build = [&](int f) {
            // Fills all bytes with one value, 0, 40 or 80 by frame, and then sets each fourth byte
            // to 255, which leaves an opaque grey that differs from frame to frame.
            std::vector<uint8_t> bytes(size_t{90} * 60 * 4, static_cast<uint8_t>(40 * f));
            for (size_t i = 3; i < bytes.size(); i += 4) bytes[i] = 255;
            return AnyElement(div()
                                  .size_full()
                                  .relative()
                                  .bg(rgb(0x333333))
                                  .child(img(Image::from_bgra({90, 60, bytes}))
                                             .absolute()
                                             .left(px(10.4f))
                                             .top(px(7.7f))
                                             .w(px(90 / scale))
                                             .h(px(60 / scale))));
        };
        for (int f = 0; f < 3; ++f) ASSERT_TRUE(pair.draw([&] { return build(f); })) << "scale " << scale;
        // Asks the painter itself which pixels the picture takes, so the expectation follows its
        // rounding of edges such as 10.4 and 7.7. From here to the end of the loop body this name
        // hides the `px` function.
        const auto px = Painter::image_pixels(Bounds{{10.4f, 7.7f}, {90 / scale, 60 / scale}}, scale);
        ASSERT_TRUE(px);
        // The whole list is compared, so an extra box, or one a pixel too large, fails. The list
        // is that of the last draw, in which only the picture was new.
        EXPECT_EQ(pair.partial.last_damage(), (std::vector<PixelBox>{{(*px)[0], (*px)[1], (*px)[2], (*px)[3]}}));
        // The box begins on a fraction of a pixel but still takes exactly 90 device pixels, the
        // picture's own width.
        EXPECT_EQ((*px)[2] - (*px)[0], 90);
    }
}

TEST(PaintDamage, WhatANewPictureHidesInABoxWithRoundCornersIsNotPaintedAgainUnderIt) {
    // A picture filling a box whose round corners clip it: only its corners show what lies under it,
    // so only there is that painted again when the picture changes; the rest of the picture is
    // painted from the picture up.
    for (const float scale : {1.f, 1.5f, 2.f}) {
        const uint32_t pw = 180, ph = 120;
        Pair pair = Pair::make({240, 170}, scale);
        auto build = [&](int f) {
            std::vector<uint8_t> bytes(size_t{pw} * ph * 4);
            // Each fourth byte is alpha and stays 255; the others shift by 50 with each frame, so
            // no pixel keeps its colour from one frame to the next.
            for (size_t i = 0; i < bytes.size(); ++i)
                bytes[i] = i % 4 == 3 ? 255 : static_cast<uint8_t>(i * 7 + f * 50);
            return AnyElement(
                div()
                    .size_full()
                    .relative()
                    .bg(rgb(0x303030))
                    .child(
                        div()
                            .absolute()
                            .left(px(12))
                            .top(px(9))
                            .w(px(pw / scale))
                            .h(px(ph / scale))
                            .rounded(8)
                            .overflow_hidden()
                            .bg(rgb(0x101010))
                            .child(div().absolute().inset(px(3)).rounded(6).bg(rgb(0x2060A0)))
                            .child(
                                img(Image::from_bgra({pw, ph, bytes})).absolute().left(px(0)).top(px(0)).size_full())));
        };
        for (int f = 0; f < 4; ++f) {
            ASSERT_TRUE(pair.draw([&] { return build(f); })) << "scale " << scale << ", frame " << f;
            if (f == 0) continue;
            const std::vector<PixelBox>& pieces = pair.partial.last_damage();
            int64_t largest = 0;
            for (const PixelBox& p : pieces) largest = std::max(largest, p.area());
            EXPECT_GT(pieces.size(), 1u) << "the box was painted whole, under the picture too, scale " << scale;
            // The largest piece must cover at least half of the picture, 10800 of its 21600
            // pixels. At scale 1 a band between corners of 8 px would be 180 by 104, or 18720.
            EXPECT_GE(largest * 2, int64_t{pw} * ph) << "scale " << scale;
            // The piece painted from the picture up spans the picture's whole width: beside the
            // picture, away from the corners, nothing under it is painted again.
            const auto widest = std::ranges::max_element(pieces, {}, [](const PixelBox& p) { return p.area(); });
            EXPECT_EQ(widest->x1 - widest->x0, int32_t{pw}) << "scale " << scale << ", frame " << f;
        }
    }
}

}  // namespace

namespace paint_report_test {

struct Heard {
    std::string name;
    Bounds bounds;
    Bounds mask;
    // Compares name, bounds and mask together, so two lists are equal only when the same things
    // were heard in the same order with the same geometry.
    friend bool operator==(const Heard&, const Heard&) = default;
};
// Kept at namespace scope because `hear` is a plain function with no captures to reach a local
// list. It gathers from both surfaces and has to be emptied before each recorded draw.
std::vector<Heard> heard;

void hear(const PaintReport& r, const PaintInfo& info) { heard.push_back({r.name, info.bounds, info.content_mask}); }

// `name` reported by a reporting canvas laid over the element's whole padding box (a child), or
// by a paint report added at the same moment.
template <class E>
E reported(E e, const std::string& name, bool as_report) {
    // Takes the element by value and hands it back, so that the call can stand in the middle of a
    // chain. The moment of the call matters: children added before it are heard earlier and those
    // added after it later.
    if (as_report) return std::move(e).report_painted(&hear, name);
    Canvas c = canvas([](const PrepaintInfo&) { return std::any(); },
                      [name](const PaintInfo& info, std::any&, Painter&) {
                          heard.push_back({name, info.bounds, info.content_mask});
                      })
                   .paints_nothing();
    // Absolute with zero insets and full relative size, the canvas covers the padding box without
    // taking a place in the flow. Layout is thereby the same with and without it, and the two ways
    // of reporting can be compared.
    c.style().position = Position::Absolute;
    c.style().inset.top = px(0);
    c.style().inset.left = px(0);
    c.style().width = relative(1);
    c.style().height = relative(1);
    return std::move(e).child(std::move(c));
}

// A canvas in both variants of the tree. It marks the moments before and after a report, to show
// where in the painting order the report comes.
Canvas order_canvas(std::string name) {
    return std::move(canvas([](const PrepaintInfo&) { return std::any(); },
                            [name = std::move(name)](const PaintInfo& info, std::any&, Painter&) {
                                heard.push_back({name, info.bounds, info.content_mask});
                            })
                         .paints_nothing()
                         .absolute()
                         .w(px(3))
                         .h(px(3)));
}

}  // namespace paint_report_test

// Draws the same page twice, once with canvases as reporters and once with paint reports, and
// expects the same list of names, bounds and masks from both. Each variant has its own pair, so
// its partial frames follow frames of the same kind.
TEST(PaintDamage, PaintReportsTellWhatACanvasOverTheWholeBoxWould) {
    using namespace paint_report_test;
    ScrollHandle scrolled;
    auto build = [&](bool as_report, int f) {
        const Rgba c = rgb(f == 1 ? 0x336699 : 0x993366);  // frame 1 changes a spot; 2 and 3 change nothing
        Div clipped =
            div().absolute().left(px(10)).top(px(10)).w(px(100)).h(px(60)).overflow_hidden().border(2).p(px(5));
        // Both children pass the clip. The first is 150 px wide in a box of 100; the second
        // reaches to 120 across and 80 down in a box of 100 by 60. Their bounds and content masks
        // therefore differ, and both must be reported alike.
        clipped =
            std::move(clipped)
                .child(reported(div().w(px(150)).h(px(20)).border(1).p(px(2)).bg(c), "cut", as_report))
                .child(reported(div().absolute().left(px(80)).top(px(40)).w(px(40)).h(px(40)), "hangs", as_report));
        clipped = reported(std::move(clipped), "clipped", as_report);
        Div content = div().flex_col();
        // Six rows of 20 px make 120 in a scroller 50 px high. Scrolled by 15, the last rows lie
        // wholly below the visible part, and they are still expected to be heard.
        for (int i = 0; i < 6; ++i)
            content = std::move(content).child(
                reported(div().h(px(20)).bg(rgb(0x446655)), "row" + std::to_string(i), as_report));
        Div scroller =
            div().absolute().left(px(150)).top(px(10)).w(px(80)).h(px(50)).p(px(3)).child(std::move(content));
        scroller = reported(std::move(scroller).overflow_y_scroll().track_scroll(scrolled), "scroller", as_report);
        // The report is added between the two canvases, so it has to be heard between them.
        Div ordered = div().absolute().left(px(10)).top(px(120)).w(px(40)).h(px(30)).child(order_canvas("before"));
        ordered = reported(std::move(ordered), "between", as_report).child(order_canvas("after"));
        return AnyElement(div()
                              .size_full()
                              .relative()
                              .bg(rgb(0xFFFFFF))
                              .child(std::move(clipped))
                              .child(std::move(scroller))
                              .child(reported(div().absolute().left(px(60)).top(px(120)).w(px(20)).h(px(20)).opacity(0),
                                              "unseen", as_report))
                              .child(std::move(ordered)));
    };
    Pair canvases = Pair::make({260, 170}, 1.5f);
    Pair reports = Pair::make({260, 170}, 1.5f);
    // The handle learns how far it can scroll from a layout.
    (void)Frame::lay_out(build(false, 0), {260, 170}, canvases.options.layout);
    scrolled.set_offset({0, -15});
    ASSERT_EQ(scrolled.offset().y, -15);
    for (int f = 0; f < 4; ++f) {
        heard.clear();
        ASSERT_TRUE(canvases.draw([&] { return build(false, f); }));
        // Takes the canvases' list and leaves `heard` empty in one step, so the draw with paint
        // reports starts from nothing.
        const std::vector<Heard> from_canvases = std::exchange(heard, {});
        ASSERT_TRUE(reports.draw([&] { return build(true, f); }));
        EXPECT_EQ(heard, from_canvases) << "frame " << f;
        std::vector<std::string> names;
        for (const Heard& h : heard) names.push_back(h.name);
        // Both surfaces (the partial one first) hear every report but the transparent one's, once.
        const std::vector<std::string> once{"cut",  "hangs", "clipped",  "row0",   "row1",    "row2", "row3",
                                            "row4", "row5",  "scroller", "before", "between", "after"};
        // Thirteen names from each surface, 26 per frame. They are the same in each frame, whether
        // it is painted whole, in part or not at all.
        std::vector<std::string> twice = once;
        twice.insert(twice.end(), once.begin(), once.end());
        EXPECT_EQ(names, twice) << "frame " << f;
    }
    // The spot's colour in frame 3 is that of frame 2, so the last draw has no damage, and yet the
    // loop has just found all its reports.
    EXPECT_TRUE(reports.partial.last_damage().empty()) << "the last frame changed nothing";
}
