// Curves, basic adjustments, looks and cinema bars.
#include "media/kernels/adjust.hpp"
#include "media/kernels/bars.hpp"
#include "media/kernels/curves.hpp"
#include "media/kernels/geometry.hpp"
#include "media/kernels/looks.hpp"
#include "media/tests/kernels_fixtures.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

// A named namespace: unity builds merge the test files of this folder.
namespace kernels_tone_test {

using kerneltest::frame_of;
using kerneltest::noise;
using kerneltest::px;
using kerneltest::solid;
using media::BgraFrame;

TEST(KernelsCurves, IdentityCurvesLeaveTheFrame) {
    // The second set of curves has points 0.0005 off the diagonal, which is 0.13 of a byte level.
    // That must count as identity too, so the frame is compared byte for byte and not within a
    // tolerance.
    const BgraFrame src = noise(31, 9);
    for (const core::Curves& c :
         {core::Curves{}, core::Curves{{{0.2f, 0.2005f}, {0.7f, 0.6995f}}, {}, {{0.5f, 0.5f}}, {}}}) {
        BgraFrame f = src;
        media::apply_curves(c, f);
        EXPECT_TRUE(f.data == src.data);
    }
}

TEST(KernelsCurves, TablesFromPointLists) {
    const core::CurvePoint mid[] = {{0.5f, 0.75f}};
    // A single point is enough for a curve: the ends (0, 0) and (1, 1) are filled in, which is why
    // entries 0 and 255 keep their values. Entry 128 stands for 128 / 255 = 0.502, a little past
    // the point, so it gives 192 and not the 191 that 0.75 × 255 = 191.25 would round to.
    const media::ChannelTable t = media::curve_table(mid);
    EXPECT_EQ(t[0], 0);
    EXPECT_EQ(t[255], 255);
    EXPECT_EQ(t[128], 192);
    for (size_t i = 1; i < 256; ++i) EXPECT_GE(t[i], t[i - 1]) << i;

    const core::CurvePoint lifted[] = {{0.0005f, 0.2f}};  // near 0, so no (0, 0) is added
    // Entry 0 lies left of the first point and takes that point's height: 0.2 × 255 = 51.
    EXPECT_EQ(media::curve_table(lifted)[0], 51);

    // Of two points closer than 0.0001 only the first in sorted order counts.
    const core::CurvePoint twins[] = {{0.50005f, 0.2f}, {0.5f, 0.75f}};
    EXPECT_EQ(media::curve_table(twins), t);

    // A falling pair: the curve falls between them and stays inside 0 … 1.
    const core::CurvePoint falling[] = {{0.3f, 0.9f}, {0.6f, 0.1f}};
    float last = 2.0f;
    for (int i = 0; i <= 48; ++i) {
        const float v = media::curve_value_at(falling, float(i) / 48.0f);
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
        // Steps 15 to 28 are the samples from 0.3125 to 0.583, those between the two points at 0.3
        // and 0.6. Outside that span the curve may rise, so only the range check applies there.
        if (i >= 15 && i <= 28) {
            EXPECT_LE(v, last) << i;
        }
        last = v;
    }
    // 0.3 is not a multiple of 1/48, so the loop never samples the point itself. The curve has to
    // pass through it exactly.
    EXPECT_FLOAT_EQ(media::curve_value_at(falling, 0.3f), 0.9f);
}

TEST(KernelsCurves, ChannelCurveActsBeforeMasterAndAlphaStays) {
    core::Curves c;
    // The two curves pull in opposite directions so that their order shows. Red first gives 128 →
    // 255, and master then keeps 255. Master first would take 128 close to 0, and the red curve
    // could not bring it back to the top.
    c.red = {{0.5f, 1.0f}};
    c.master = {{0.5f, 0.0f}};
    BgraFrame f = solid(3, 2, 128, 128, 128, 0);
    media::apply_curves(c, f);
    const uint8_t master_128 = media::curve_table(c.master)[128];
    // Byte 128 sits just above 0.5, so the master curve gives a small value and not exactly 0. The
    // bound makes sure that the value the pixels are compared with below is really a darkened one.
    EXPECT_LT(master_128, 10);
    for (size_t i = 0; i < f.data.size(); i += 4) {
        EXPECT_EQ(f.data[i + 0], master_128);
        EXPECT_EQ(f.data[i + 1], master_128);
        EXPECT_EQ(f.data[i + 2], 255);  // red curve lifts 128 to the top, master keeps 255
        EXPECT_EQ(f.data[i + 3], 0);    // transparent pixels are mapped, alpha kept
    }
}

TEST(KernelsCurves, FastTableMapEqualsTheReference) {
    media::ChannelTable a{}, b{}, c{};
    for (size_t i = 0; i < 256; ++i) {
        // The three tables differ from each other, so a mixed-up channel changes the result. One
        // falls, one wraps around (37 × 7 = 259 is stored as 3) and one stays within 40 … 125, so
        // nothing can rely on a table that rises or covers the full range.
        a[i] = uint8_t(255 - i);
        b[i] = uint8_t(i * 7);
        c[i] = uint8_t(i / 3 + 40);
    }
    // These widths are all odd, so a loop that takes pixels in even groups has some left over at
    // the end.
    for (uint32_t w : {1u, 3u, 1025u}) {
        BgraFrame fast = noise(w, 7, w), ref = fast;
        media::apply_channel_tables(fast, a, b, c);
        media::apply_channel_tables_reference(ref, a, b, c);
        EXPECT_TRUE(fast.data == ref.data) << w;
    }
    const BgraFrame src = noise(700, 300, 3);
    kerneltest::expect_same_on_threads([&] {
        // The tables are applied in place, so each run needs its own copy of the source. Otherwise
        // a second run would map bytes that were already mapped.
        BgraFrame f = src;
        media::apply_channel_tables(f, a, b, c);
        return f;
    });
}

TEST(KernelsCurves, PercentilesAndMatching) {
    const auto clear = media::channel_percentiles(solid(4, 4, 10, 20, 30, 0), {0.05f, 0.5f, 0.95f});
    // With no visible pixel there is nothing to rank, and each percentile is reported as 1.
    for (const auto& ch : clear)
        for (float v : ch) EXPECT_EQ(v, 1.0f);

    // Blue 0 … 99 across 100 pixels; the transparent pixel is not counted.
    BgraFrame ramp = frame_of(101, 1, [](uint32_t x, uint32_t, uint8_t* p) {
        p[0] = uint8_t(x);
        p[3] = x == 100 ? 0 : 255;
    });
    const auto p = media::channel_percentiles(ramp, {0.05f, 0.5f, 0.95f});
    // The counted values are 0 … 99, once each, so the 0.05 percentile is the value with five
    // others below it, which is 5. The same ranking gives 50 and 95.
    EXPECT_FLOAT_EQ(p[0][0], 5 / 255.0f);
    EXPECT_FLOAT_EQ(p[0][1], 50 / 255.0f);
    EXPECT_FLOAT_EQ(p[0][2], 95 / 255.0f);

    EXPECT_TRUE(media::match_curves(ramp, ramp).is_identity());

    // Matching a dark ramp to a brighter one moves its middle onto the reference's.
    const BgraFrame dark = frame_of(200, 1, [](uint32_t x, uint32_t, uint8_t* q) {
        q[0] = q[1] = q[2] = uint8_t(x / 2);
        q[3] = 255;
    });
    const BgraFrame bright = frame_of(200, 1, [](uint32_t x, uint32_t, uint8_t* q) {
        q[0] = q[1] = q[2] = uint8_t(100 + x / 2);
        q[3] = 255;
    });
    // Each channel holds 0 … 99 twice in the dark frame and 100 … 199 twice in the bright one. The
    // percentiles to line up are therefore 5 → 105, 50 → 150 and 95 → 195.
    const core::Curves m = media::match_curves(dark, bright);
    // The match is expressed per channel, with three points each, and leaves the master curve
    // unused.
    EXPECT_TRUE(m.master.empty());
    ASSERT_EQ(m.red.size(), 3u);
    BgraFrame moved = dark;
    media::apply_curves(m, moved);
    const auto after = media::channel_percentiles(moved, {0.05f, 0.5f, 0.95f});
    const auto want = media::channel_percentiles(bright, {0.05f, 0.5f, 0.95f});
    for (int ch = 0; ch < 3; ++ch)
        for (int f = 0; f < 3; ++f) EXPECT_NEAR(after[ch][f], want[ch][f], 1.5f / 255) << ch << "," << f;
}

// The tests start from this look and set single fields, so that a changed pixel can be traced to
// the adjustment under test.
core::Look neutral_look() { return core::Look{}; }

// One pixel through the adjustments.
std::array<uint8_t, 3> adjusted(const core::Look& look, uint8_t b, uint8_t g, uint8_t r) {
    // Alpha 77 is neither 0 nor 255, so code that clears it or makes the pixel opaque is noticed.
    // The colours go in and come back as blue, green, red.
    BgraFrame f = solid(1, 1, b, g, r, 77);
    media::apply_basic_adjustments(f, look);
    EXPECT_EQ(f.data[3], 77);
    return {f.data[0], f.data[1], f.data[2]};
}

TEST(KernelsAdjust, WorkedPixelValues) {
    struct Case {
        const char* what;
        core::Look look;
        std::array<uint8_t, 3> in, want;  // blue, green, red
    };
    core::Look temp = neutral_look(), fade = neutral_look(), expo = neutral_look(), grey = neutral_look();
    temp.temperature = 1;
    fade.fade = 1;
    expo.exposure = 1;
    grey.saturation = -1;
    core::Look apple = neutral_look(), canon = neutral_look(), sony = neutral_look();
    apple.log_profile = core::LogProfile::AppleLog;
    canon.log_profile = core::LogProfile::CanonCLog3;
    sony.log_profile = core::LogProfile::SonySLog3;
    // Temperature at 1 moves 31 levels, down in blue and up in red, and leaves green alone. Fade
    // lifts black to 64 but keeps white. The log profiles all keep 0 at 0 and differ in the
    // midtones, so each needs its own row there.
    const Case cases[] = {
        {"temperature", temp, {128, 128, 128}, {97, 128, 159}},
        {"fade black", fade, {0, 0, 0}, {64, 64, 64}},
        {"fade white", fade, {255, 255, 255}, {255, 255, 255}},
        {"exposure", expo, {100, 100, 100}, {255, 255, 255}},
        {"apple log 0", apple, {0, 0, 0}, {0, 0, 0}},
        {"canon log 0", canon, {0, 0, 0}, {0, 0, 0}},
        {"sony log 0", sony, {0, 0, 0}, {0, 0, 0}},
        {"apple log 128", apple, {128, 128, 128}, {111, 111, 111}},
        {"canon log 128", canon, {128, 128, 128}, {199, 199, 199}},
        {"sony log 120", sony, {120, 120, 120}, {142, 142, 142}},
    };
    for (const Case& c : cases) EXPECT_EQ(adjusted(c.look, c.in[0], c.in[1], c.in[2]), c.want) << c.what;

    const auto g = adjusted(grey, 30, 140, 220);
    // Only equality of the channels is checked, not the grey level they meet at.
    EXPECT_EQ(g[0], g[1]);
    EXPECT_EQ(g[1], g[2]);
}

TEST(KernelsAdjust, NeutralLooksAndUntouchedPixels) {
    const BgraFrame src = noise(17, 5);
    core::Look look = neutral_look();
    // A film strength without a film look has no effect, and the bar fields are ignored here
    // because bars are painted by draw_cinema_bars.
    look.film_strength = 0.3f;
    look.bars = 1;
    look.bars_ratio = core::FilmBarRatio::Scope239;
    look.bars_y_offset = 0.4f;
    BgraFrame f = src;
    media::apply_basic_adjustments(f, look);
    EXPECT_TRUE(f.data == src.data);

    // Only the vignette is set: every pixel it leaves at weight 1 keeps its bytes (q(v / 255) = v).
    look = neutral_look();
    look.vignette = -0.5f;  // a negative vignette changes nothing
    f = src;
    media::apply_basic_adjustments(f, look);
    EXPECT_TRUE(f.data == src.data);

    BgraFrame empty;
    // Exposure is set so that the look is not neutral and the empty frame itself has to be
    // handled.
    look.exposure = 1;
    media::apply_basic_adjustments(empty, look);
    EXPECT_TRUE(empty.data.empty());
}

TEST(KernelsAdjust, VignetteAndItsRegions) {
    core::Look look = neutral_look();
    look.vignette = 0.5f;
    BgraFrame white = solid(1000, 1000, 255, 255, 255);
    media::apply_basic_adjustments(white, look);
    EXPECT_EQ(px(white, 500, 500)[2], 255);
    // 166 / 255 is about 0.65, so a vignette of 0.5 takes about 35 % off the corner, while the
    // centre keeps its full 255.
    EXPECT_EQ(px(white, 0, 0)[0], 166);
    EXPECT_EQ(px(white, 0, 0)[3], 255);

    // A window of the picture, given its place, gets the same bytes as that part of the whole.
    look.split = 0.4f;
    look.film_look = core::FilmLookPreset::WarmPrint;
    const BgraFrame src = noise(90, 60, 21);
    BgraFrame whole = src;
    media::apply_basic_adjustments(whole, look);
    BgraFrame part = media::copy_frame_region(src, 20, 30, 50, 25);
    // The vignette depends on a pixel's place in the whole picture, so the call gets the window's
    // offset (20, 30) and the full size 90 × 60. Without them the window would be darkened around
    // its own centre.
    media::apply_basic_adjustments_region(part, look, 20, 30, 90, 60);
    for (uint32_t y = 0; y < 25; ++y) EXPECT_EQ(std::memcmp(px(part, 0, y), px(whole, 20, y + 30), 50 * 4), 0) << y;
}

TEST(KernelsAdjust, FilmLooks) {
    const BgraFrame src = noise(40, 20, 8);
    auto with = [&](core::FilmLookPreset p, float strength) {
        core::Look look = neutral_look();
        look.film_look = p;
        look.film_strength = strength;
        BgraFrame f = src;
        media::apply_basic_adjustments(f, look);
        return f;
    };
    // Even at strength 0.3 the result is fully grey: a low strength does not let colour back in.
    const BgraFrame bw = with(core::FilmLookPreset::ClassicBw, 0.3f);
    for (size_t i = 0; i < bw.data.size(); i += 4) {
        EXPECT_EQ(bw.data[i], bw.data[i + 1]);
        EXPECT_EQ(bw.data[i + 1], bw.data[i + 2]);
        EXPECT_EQ(bw.data[i + 3], src.data[i + 3]);
    }
    EXPECT_TRUE(with(core::FilmLookPreset::TealOrange, 0.0f).data == src.data);
    for (auto p : {core::FilmLookPreset::WarmPrint, core::FilmLookPreset::SoftFilm, core::FilmLookPreset::TealOrange,
                   core::FilmLookPreset::ClassicBw}) {
        // Strengths above 1 count as 1. The next check makes sure that the two equal results are
        // not simply two untouched frames.
        EXPECT_TRUE(with(p, 3.0f).data == with(p, 1.0f).data);
        EXPECT_FALSE(with(p, 1.0f).data == src.data);
    }
}

TEST(KernelsAdjust, SameBytesOnOneAndAllThreads) {
    const BgraFrame src = noise(333, 97, 4);
    core::Look look = neutral_look();
    // The vignette varies with position, so work split among threads must still use coordinates of
    // the whole frame.
    look.vignette = 0.3f;
    look.highlights = 0.4f;
    look.film_look = core::FilmLookPreset::SoftFilm;
    look.log_profile = core::LogProfile::SonySLog3;
    kerneltest::expect_same_on_threads([&] {
        BgraFrame f = src;
        media::apply_basic_adjustments(f, look);
        return f;
    });
}

TEST(KernelsLooks, MergeRules) {
    const core::Look base = neutral_look();
    const core::Look c = media::look_by_id(base, "cinematic", 0.5f);
    // Strength 0.5 gives half of the preset's values, so the contrast of 0.09 here stands for 0.18
    // at full strength. Fields the preset does not set, such as exposure, stay as in the base.
    EXPECT_FLOAT_EQ(c.contrast, 0.09f);
    EXPECT_FLOAT_EQ(c.shadows, -0.05f);
    EXPECT_FLOAT_EQ(c.saturation, -0.06f);
    EXPECT_FLOAT_EQ(c.temperature, 0.04f);
    EXPECT_FLOAT_EQ(c.vignette, 0.175f);
    EXPECT_EQ(c.exposure, 0.0f);
    EXPECT_EQ(c.film_strength, base.film_strength);
    EXPECT_FALSE(c.film_look.has_value());

    // Strength is limited to 0 … 1: 7 acts as 1, and -1 acts as 0, which returns the base
    // unchanged.
    EXPECT_EQ(media::look_by_id(base, "cinematic", 7.0f), media::look_by_id(base, "cinematic", 1.0f));
    EXPECT_EQ(media::look_by_id(base, "cinematic", -1.0f), base);

    const core::Look t = media::look_by_id(base, "teal-orange", 0.6f);
    EXPECT_EQ(t.film_look, core::FilmLookPreset::TealOrange);
    EXPECT_FLOAT_EQ(t.film_strength, 0.6f);
    EXPECT_EQ(t.split, 0.0f);  // the film look, not the split-toning row
    EXPECT_EQ(media::look_by_id(base, "classic-bw", 1).film_look, core::FilmLookPreset::ClassicBw);
    // A film look differs from a preset here: at a strength below 0 the look is still recorded,
    // with its strength set to 0, so the result is not equal to the base.
    const core::Look neg = media::look_by_id(base, "soft-film", -2);
    EXPECT_EQ(neg.film_look, core::FilmLookPreset::SoftFilm);
    EXPECT_EQ(neg.film_strength, 0.0f);

    // Ids must match exactly, including case and spaces. An unknown id gives the base back and not
    // an error.
    for (const char* unknown : {"Warm", "", "warm "}) EXPECT_EQ(media::look_by_id(base, unknown, 1), base) << unknown;
    EXPECT_EQ(media::look_by_id(base, std::nullopt, 1), base);

    core::Look own = base;
    own.bars = 0.7f;
    own.bars_ratio = core::FilmBarRatio::Flat185;
    own.bars_y_offset = -0.2f;
    own.log_profile = core::LogProfile::AppleLog;
    own.temperature = 0.1f;
    // Bars and the log profile belong to the project's own look, so choosing a preset or a film
    // look must carry them over.
    for (const char* id : {"warm", "warm-print", "noir"}) {
        const core::Look m = media::look_by_id(own, id, 1);
        EXPECT_EQ(m.bars, 0.7f);
        EXPECT_EQ(m.bars_ratio, core::FilmBarRatio::Flat185);
        EXPECT_EQ(m.bars_y_offset, -0.2f);
        EXPECT_EQ(m.log_profile, core::LogProfile::AppleLog);
    }
    EXPECT_FLOAT_EQ(media::look_by_id(own, "warm", 1).temperature, 0.45f);

    EXPECT_EQ(media::film_look_by_name("soft-film"), core::FilmLookPreset::SoftFilm);
    EXPECT_FALSE(media::film_look_by_name("Soft-Film").has_value());
}

TEST(KernelsLooks, GalleryRows) {
    const std::vector<media::LookPreset> rows = media::look_presets();
    // This has to stop the test, since front() and back() on an empty vector are undefined.
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front().id, "cinematic");
    EXPECT_EQ(rows.back().label, "Dreamy");
    std::set<std::string> ids;
    for (const media::LookPreset& r : rows) {
        // insert reports false in second when the id is already in the set, which reveals a
        // duplicate row.
        EXPECT_TRUE(ids.insert(r.id).second) << r.id;
        EXPECT_EQ(r.look.film_strength, 0.8f);
        EXPECT_FALSE(r.look.film_look.has_value());
        EXPECT_EQ(r.look.bars, 0.0f);
    }
    const auto noir = std::find_if(rows.begin(), rows.end(), [](const auto& r) { return r.id == "noir"; });
    // A failed search must end the test here, because the lines below dereference the iterator.
    ASSERT_NE(noir, rows.end());
    EXPECT_EQ(noir->label, "Noir");
    EXPECT_FLOAT_EQ(noir->look.contrast, 0.45f);
    EXPECT_FLOAT_EQ(noir->look.saturation, -1.0f);
}

TEST(KernelsBars, SizesForFramesAndRatios) {
    using R = core::FilmBarRatio;
    struct Case {
        uint32_t w, h;
        float amount;
        R kind;
        // The order is top and bottom, then the two sides.
        media::BarSizes want;
    };
    // Scope239 at 1920 × 1080 leaves 1920 / 2.39 = 803 rows of picture, so 277 rows are bars,
    // split 138 and 139 with the odd row at the bottom. Amount 0.5 gives 139 rows, or 69 and 70,
    // and amounts above 1 count as 1. Portrait frames are not cropped to the ratio: that would
    // need 734 rows on each side of 1080 × 1920, while 246 are expected. An amount of zero, below
    // zero or NaN, or a side of zero, gives no bars.
    const Case cases[] = {
        {1920, 1080, 1, R::Classic, {130, 130, 0, 0}},
        {1920, 1080, 1, R::Scope239, {138, 139, 0, 0}},
        {1920, 1080, 0.5f, R::Scope239, {69, 70, 0, 0}},
        {1920, 1080, 2, R::Scope239, {138, 139, 0, 0}},
        {1920, 1080, 1, R::Univisium200, {60, 60, 0, 0}},
        {1920, 1080, 1, R::Flat185, {21, 21, 0, 0}},
        {1920, 1080, 1, R::Academy43, {0, 0, 240, 240}},
        {1080, 1080, 1, R::Flat185, {248, 248, 0, 0}},
        {1080, 1920, 1, R::Classic, {230, 230, 0, 0}},
        {1080, 1920, 1, R::Scope239, {246, 246, 0, 0}},
        {1080, 1920, 1, R::Univisium200, {193, 193, 0, 0}},
        {1080, 1920, 1, R::Flat185, {178, 178, 0, 0}},
        {1080, 1920, 1, R::Academy43, {129, 129, 0, 0}},
        {1920, 1080, 0, R::Classic, {}},
        {1920, 1080, -1, R::Scope239, {}},
        {0, 1080, 1, R::Classic, {}},
        {1920, 0, 1, R::Scope239, {}},
        {1920, 1080, NAN, R::Scope239, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(media::cinema_bar_sizes(c.w, c.h, c.amount, c.kind), c.want)
            << c.w << "x" << c.h << " " << int(c.kind);
}

TEST(KernelsBars, PaintsOpaqueBlackBandsOnly) {
    BgraFrame f = solid(40, 30, 9, 9, 9, 100);
    media::draw_cinema_bars(f, 1, core::FilmBarRatio::Scope239);
    const media::BarSizes s = media::cinema_bar_sizes(40, 30, 1, core::FilmBarRatio::Scope239);
    // Without a top bar the loop below would have no upper band to check. Here 40 / 2.39 leaves 17
    // of the 30 rows, so the bars take 6 rows above and 7 below.
    ASSERT_GT(s.top, 0u);
    for (uint32_t y = 0; y < 30; ++y) {
        const bool bar = y < s.top || y >= 30 - s.bottom;
        const uint8_t* p = px(f, 7, y);
        EXPECT_EQ(p[0], bar ? 0 : 9) << y;
        EXPECT_EQ(p[3], bar ? 255 : 100) << y;
    }
    // Alpha starts at 0, so an alpha of 255 marks exactly the pixels that the bands have painted.
    BgraFrame side = solid(40, 10, 9, 9, 9, 0);
    media::draw_cinema_bars(side, 1, core::FilmBarRatio::Academy43);  // 4:1 picture gets side bands
    EXPECT_EQ(px(side, 0, 5)[3], 255);
    EXPECT_EQ(px(side, 39, 9)[3], 255);
    EXPECT_EQ(px(side, 20, 5)[3], 0);
    BgraFrame short_frame = solid(4, 4, 1, 1, 1);
    short_frame.data.resize(20);
    media::draw_cinema_bars(short_frame, 1, core::FilmBarRatio::Classic);
    EXPECT_EQ(short_frame.data[0], 1);
}

}  // namespace kernels_tone_test
