// Layer transition looks (what each layer of a pair gets at a time) and their pixel passes.
#include "base/pool.hpp"
#include "media/effects/transition.hpp"
#include "media/tests/effects_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

// A named namespace: in a unity build the test files share one translation unit, and the using
// declarations below must neither reach the other files nor meet their helpers of the same name.
namespace effects_transition {

using effecttest::alpha_equal;
using effecttest::expect_matches_reference;
using effecttest::flat_frame;
using effecttest::pixel;
using effecttest::same_bytes;
using effecttest::test_picture;
using media::TransitionDirection;
using media::TransitionKind;
using media::TransitionLook;
using media::TransitionSide;
using media::TransitionSlot;
using media::TransitionStrength;

constexpr std::size_t kKinds = 38;

TransitionSlot slot(TransitionKind k, TransitionSide side, TransitionDirection d = TransitionDirection::Left,
                    TransitionStrength s = TransitionStrength::Normal) {
    return TransitionSlot{10.0, 2.0, k, d, s, side};
}
// The look at progress p of a 2 s transition starting at 10 s.
TransitionLook at(TransitionKind k, TransitionSide side, double p, TransitionDirection d = TransitionDirection::Left,
                  TransitionStrength s = TransitionStrength::Normal) {
    return media::transition_look_at(slot(k, side, d, s), 10.0 + 2.0 * p);
}

// Every field that moves or changes pixels is at rest (the animation counter and the light-leak
// position mean nothing once their amounts are 0).
void expect_at_rest(const TransitionLook& L) {
    EXPECT_EQ(L.offset_x, 0.0);
    EXPECT_EQ(L.offset_y, 0.0);
    EXPECT_NEAR(L.scale, 1.0, 1e-12);
    EXPECT_NEAR(L.rotation, 0.0, 1e-12);
    EXPECT_EQ(L.squeeze_x, 1.0f);
    EXPECT_EQ(L.squeeze_y, 1.0f);
    EXPECT_EQ(L.opacity, 1.0f);
    EXPECT_EQ(L.reveal, 1.0f);
    for (const float v :
         {L.blur, L.flash, L.darken, L.leak, L.burn, L.pixelate, L.channel_shift, L.glitch, L.vhs, L.film, L.wave})
        EXPECT_EQ(v, 0.0f);
}

TEST(TransitionLook, NoTransitionAndFinishedIncomingLayersAreNeutral) {
    const TransitionLook none = media::transition_look_at(slot(TransitionKind::Spin, TransitionSide::None), 10.5);
    EXPECT_EQ(none, TransitionLook{});
    EXPECT_EQ(none.direction, TransitionDirection::Right);
    EXPECT_EQ(media::wipe_window(none), (media::WipeWindow{0, 0, 1, 1}));

    const media::RgbaFrame picture = test_picture(24, 16);
    for (std::size_t k = 0; k < kKinds; ++k) {
        const auto kind = TransitionKind(k);
        SCOPED_TRACE(std::string(core::transition_kind_name(kind)));
        for (const auto dir : {TransitionDirection::Left, TransitionDirection::Up}) {
            const TransitionLook done = at(kind, TransitionSide::Incoming, 1.0, dir, TransitionStrength::Bold);
            expect_at_rest(done);
            // Later on only the frame counter of the noisy looks moves on.
            TransitionLook later = at(kind, TransitionSide::Incoming, 7.0, dir);
            later.seed = done.seed;
            EXPECT_EQ(later, at(kind, TransitionSide::Incoming, 1.0, dir, TransitionStrength::Bold));
            EXPECT_TRUE(media::transition_look_visible(done));
            media::RgbaFrame f = picture;
            media::apply_layer_transition(f, done);
            EXPECT_TRUE(same_bytes(f, picture));
        }
        // Before the start a layer has the look of progress 0.
        EXPECT_EQ(at(kind, TransitionSide::Outgoing, -3.0), at(kind, TransitionSide::Outgoing, 0.0));
    }
}

TEST(TransitionLook, IncomingLayersStartHidden) {
    using T = TransitionKind;
    for (const T k :
         {T::Dissolve,  T::Zoom,      T::Blur,     T::Flash,     T::Spin,   T::CrossZoom, T::SpinBlur, T::Glitch,
          T::RgbSplit,  T::Wipe,      T::Circle,   T::ClockWipe, T::Blinds, T::Doors,     T::Diagonal, T::Pixelate,
          T::Shake,     T::LightLeak, T::FilmBurn, T::Heartbeat, T::TvOff,  T::Rewind,    T::Heart,    T::Star,
          T::Flashback, T::Slices,    T::Iris,     T::Spyglass,  T::Fade})
        EXPECT_FALSE(media::transition_look_visible(at(k, TransitionSide::Incoming, 0.0)))
            << core::transition_kind_name(k);
    // Fade: both layers are invisible exactly at the middle.
    EXPECT_EQ(at(T::Fade, TransitionSide::Incoming, 0.5).opacity, 0.0f);
    EXPECT_EQ(at(T::Fade, TransitionSide::Outgoing, 0.5).opacity, 0.0f);
    EXPECT_FLOAT_EQ(at(T::Fade, TransitionSide::Outgoing, 0.25).opacity, 1.0f - 2.0f * 0.15625f);
}

TEST(TransitionLook, TableValues) {
    using T = TransitionKind;
    using S = TransitionSide;
    const auto L = TransitionDirection::Left, U = TransitionDirection::Up;
    // Slide, left: the outgoing picture leaves to the left, the new one comes in from the right.
    EXPECT_DOUBLE_EQ(at(T::Slide, S::Outgoing, 0.5, L).offset_x, -0.5);
    EXPECT_DOUBLE_EQ(at(T::Slide, S::Incoming, 0.5, L).offset_x, 0.5);
    EXPECT_DOUBLE_EQ(at(T::Cover, S::Incoming, 0.5, U).offset_y, 0.5);
    EXPECT_EQ(at(T::Cover, S::Outgoing, 0.5, U), TransitionLook{.direction = U});
    EXPECT_DOUBLE_EQ(at(T::Zoom, S::Outgoing, 0.5).scale, 1.2);
    const TransitionLook spin = at(T::Spin, S::Incoming, 0.5);
    EXPECT_FLOAT_EQ(spin.opacity, 0.5f);
    EXPECT_DOUBLE_EQ(spin.scale, 0.75);
    EXPECT_DOUBLE_EQ(spin.rotation, -90.0);
    // Spin blur covers a 16:9 frame while turned: 45° gives cos 45° + sin 45° × 16 / 9.
    const TransitionLook sb = at(T::SpinBlur, S::Outgoing, 0.5);
    EXPECT_DOUBLE_EQ(sb.rotation, 45.0);
    EXPECT_NEAR(sb.scale, std::sqrt(0.5) * (1.0 + 16.0 / 9.0), 1e-12);
    EXPECT_FLOAT_EQ(sb.blur, 0.025f);
    // Squeeze up: vertical factor and offset.
    const TransitionLook sq_out = at(T::Squeeze, S::Outgoing, 0.5, U), sq_in = at(T::Squeeze, S::Incoming, 0.5, U);
    EXPECT_FLOAT_EQ(sq_out.squeeze_y, 0.5f);
    EXPECT_EQ(sq_out.squeeze_x, 1.0f);
    EXPECT_DOUBLE_EQ(sq_out.offset_y, -0.25);
    EXPECT_FLOAT_EQ(sq_in.squeeze_y, 0.5f);
    EXPECT_DOUBLE_EQ(sq_in.offset_y, 0.25);
    // TV off: first 60 % of r collapses to a line.
    const TransitionLook tv = at(T::TvOff, S::Outgoing, 0.15);
    EXPECT_NEAR(tv.squeeze_y, 1.0f - 0.995f * 0.5f, 1e-6);
    EXPECT_EQ(tv.squeeze_x, 1.0f);
    EXPECT_NEAR(tv.flash, 0.4f, 1e-6);
    EXPECT_EQ(at(T::TvOff, S::Incoming, 0.3).opacity, 0.0f);
    // Offset jumps in fifths: at 0.3, s = 0.4.
    EXPECT_NEAR(at(T::Offset, S::Outgoing, 0.3, L).offset_x, -0.4, 1e-12);
    EXPECT_NEAR(at(T::Offset, S::Incoming, 0.3, L).offset_x, 0.6, 1e-12);
    // The noisy looks count frames at 30 a second.
    EXPECT_EQ(at(T::Glitch, S::Outgoing, 0.25).seed, 15u);
    EXPECT_EQ(at(T::Roll, S::Incoming, 0.5).seed, 30u);
    // Iris: the outgoing circle closes in the first half, the incoming one opens in the second.
    EXPECT_EQ(at(T::Iris, S::Outgoing, 0.5).reveal, 0.0f);
    EXPECT_EQ(at(T::Iris, S::Incoming, 0.5).reveal, 0.0f);
    EXPECT_EQ(at(T::Iris, S::Incoming, 0.5).shape, media::RevealShape::Circle);
    EXPECT_FLOAT_EQ(at(T::Spyglass, S::Outgoing, 1.0).darken, 0.35f);
    // A zero duration counts as 1 µs: any time after the start is the end.
    const TransitionSlot instant{5.0, 0.0, T::Dissolve, L, TransitionStrength::Normal, S::Incoming};
    EXPECT_EQ(media::transition_look_at(instant, 5.001).opacity, 1.0f);
}

TEST(TransitionLook, StrengthScalesOnlyTheListedKinds) {
    using T = TransitionKind;
    using S = TransitionSide;
    const auto L = TransitionDirection::Left;
    const auto soft = TransitionStrength::Soft, bold = TransitionStrength::Bold;
    EXPECT_FLOAT_EQ(at(T::Blur, S::Outgoing, 0.5, L, soft).blur, 0.5f * at(T::Blur, S::Outgoing, 0.5).blur);
    EXPECT_FLOAT_EQ(at(T::Blur, S::Outgoing, 0.5, L, bold).blur, 1.7f * at(T::Blur, S::Outgoing, 0.5).blur);
    // Soft leaves the flash at its normal value, bold raises it (capped at 1).
    EXPECT_EQ(at(T::Flash, S::Outgoing, 0.3, L, soft).flash, at(T::Flash, S::Outgoing, 0.3).flash);
    EXPECT_FLOAT_EQ(at(T::Flash, S::Outgoing, 0.2, L, bold).flash, 1.7f * at(T::Flash, S::Outgoing, 0.2).flash);
    EXPECT_EQ(at(T::Flash, S::Outgoing, 0.5, L, bold).flash, 1.0f);
    EXPECT_FLOAT_EQ(at(T::PageSlide, S::Outgoing, 1.0, L, bold).darken, 0.85f);
    EXPECT_FLOAT_EQ(at(T::Pixelate, S::Outgoing, 0.5, L, bold).pixelate, 0.06f * 1.7f);
    EXPECT_FLOAT_EQ(at(T::Pixelate, S::Outgoing, 0.5, L, soft).pixelate, 0.06f);
    // Kinds outside the list ignore strength.
    for (const T k : {T::Zoom, T::Slide, T::Fade, T::TvOff, T::Circle})
        for (const double p : {0.2, 0.5, 0.8})
            EXPECT_EQ(at(k, S::Outgoing, p, L, bold), at(k, S::Outgoing, p)) << core::transition_kind_name(k);
}

TEST(TransitionLook, WipeWindows) {
    struct Row {
        TransitionDirection d;
        media::WipeWindow w;
    };
    for (const Row r :
         {Row{TransitionDirection::Left, {0.7f, 0, 1, 1}}, Row{TransitionDirection::Right, {0, 0, 0.3f, 1}},
          Row{TransitionDirection::Up, {0, 0.7f, 1, 1}}, Row{TransitionDirection::Down, {0, 0, 1, 0.3f}}}) {
        TransitionLook look;
        look.reveal = 0.3f;
        look.direction = r.d;
        const media::WipeWindow w = media::wipe_window(look);
        EXPECT_FLOAT_EQ(w.left, r.w.left);
        EXPECT_FLOAT_EQ(w.top, r.w.top);
        EXPECT_FLOAT_EQ(w.right, r.w.right);
        EXPECT_FLOAT_EQ(w.bottom, r.w.bottom);
        look.shape = media::RevealShape::Circle;
        EXPECT_EQ(media::wipe_window(look), (media::WipeWindow{0, 0, 1, 1}));
    }
    TransitionLook over;
    over.reveal = 3.0f;
    EXPECT_EQ(media::wipe_window(over), (media::WipeWindow{0, 0, 1, 1}));
}

TEST(TransitionPasses, NeutralThinAndSqueezedFrames) {
    const media::RgbaFrame pic = test_picture(8, 4);
    media::RgbaFrame f = pic;
    media::apply_layer_transition(f, TransitionLook{});
    EXPECT_TRUE(same_bytes(f, pic));

    TransitionLook busy;
    busy.darken = 0.5f;
    busy.squeeze_x = 0.0f;
    busy.reveal = 0.2f;
    busy.shape = media::RevealShape::Star;
    for (const auto& [w, h] : {std::pair{1u, 6u}, {6u, 1u}}) {
        media::RgbaFrame thin = test_picture(w, h), before = thin;
        media::apply_layer_transition(thin, busy);
        EXPECT_TRUE(same_bytes(thin, before));
    }

    TransitionLook gone;
    gone.squeeze_y = 0.0f;
    f = pic;
    media::apply_layer_transition(f, gone);
    ASSERT_EQ(f.width, 8u);
    ASSERT_EQ(f.height, 4u);
    EXPECT_EQ(f.time, pic.time);
    EXPECT_TRUE(std::all_of(f.data.begin(), f.data.end(), [](uint8_t b) { return b == 0; }));

    // Half width: the picture shrinks to 4 × 4 in the middle, the sides turn transparent.
    TransitionLook half;
    half.squeeze_x = 0.5f;
    f = flat_frame(8, 4, 10, 20, 30);
    media::apply_layer_transition(f, half);
    for (uint32_t x = 0; x < 8; ++x) {
        const bool inside = x >= 2 && x < 6;
        EXPECT_EQ(pixel(f, x, 1)[3], inside ? 255 : 0) << x;
        EXPECT_EQ(pixel(f, x, 1)[0], inside ? 10 : 0) << x;
    }
    // Factors above 1 are taken as 1: the picture never outgrows its frame.
    TransitionLook big;
    big.squeeze_x = 1.5f;
    f = pic;
    media::apply_layer_transition(f, big);
    EXPECT_TRUE(same_bytes(f, pic));
}

TEST(TransitionPasses, PixelateIsAnchoredAtTheCentre) {
    // 6 × 2, blocks of round(0.6667 × 6) = 4: column boundaries at 3 (6 / 2 mod 4), row boundary at 1.
    media::RgbaFrame f = flat_frame(6, 2, 0, 0, 0);
    const uint8_t vals[2][6] = {{10, 20, 31, 40, 50, 61}, {100, 100, 100, 0, 0, 1}};
    for (uint32_t y = 0; y < 2; ++y)
        for (uint32_t x = 0; x < 6; ++x) pixel(f, x, y)[0] = vals[y][x];
    media::pixelate_frame(f, 4.0f / 6.0f);
    const std::vector<int> row0{20, 20, 20, 50, 50, 50}, row1{100, 100, 100, 0, 0, 0};
    for (uint32_t x = 0; x < 6; ++x) {
        EXPECT_EQ(pixel(f, x, 0)[0], row0[x]) << x;
        EXPECT_EQ(pixel(f, x, 1)[0], row1[x]) << x;
    }
    // Blocks of one pixel change nothing.
    const media::RgbaFrame pic = test_picture(30, 10);
    media::RgbaFrame g = pic;
    media::pixelate_frame(g, 0.04f);
    EXPECT_TRUE(same_bytes(g, pic));
}

TEST(TransitionPasses, ChannelSplitAndWholeBufferKernels) {
    media::RgbaFrame f = flat_frame(4, 1, 0, 0, 0);
    for (uint32_t x = 0; x < 4; ++x) {
        pixel(f, x, 0)[0] = uint8_t(10 + x);
        pixel(f, x, 0)[1] = uint8_t(20 + x);
        pixel(f, x, 0)[2] = uint8_t(30 + x);
        pixel(f, x, 0)[3] = uint8_t(40 + x);
    }
    media::RgbaFrame s = f;
    media::channel_split_px(s, 1);
    const std::vector<uint8_t> want{10, 20, 31, 40, 10, 21, 32, 41, 11, 22, 33, 42, 12, 23, 33, 43};
    EXPECT_EQ(std::vector<uint8_t>(s.data.begin(), s.data.end()), want);
    // Shifts past the frame (even absurd ones) read the edge pixels.
    media::RgbaFrame far = f;
    media::channel_split(far, 1e30f);
    for (uint32_t x = 0; x < 4; ++x) {
        EXPECT_EQ(pixel(far, x, 0)[0], 10);
        EXPECT_EQ(pixel(far, x, 0)[2], 33);
    }
    media::RgbaFrame taped = test_picture(16, 8);
    media::vhs_tracking(taped, 1e30f, 7);
    EXPECT_TRUE(alpha_equal(taped, test_picture(16, 8)));
    media::RgbaFrame none = f;
    media::channel_split(none, 0.1f);  // round(0.4) = 0
    EXPECT_TRUE(same_bytes(none, f));

    media::RgbaFrame g = flat_frame(3, 3, 101, 100, 0, 9);
    media::scale_colour_bytes(g.data, 0.5f);
    EXPECT_EQ(pixel(g, 1, 1)[0], 51);  // 50.5 + 0.5
    EXPECT_EQ(pixel(g, 1, 1)[1], 50);
    EXPECT_EQ(pixel(g, 1, 1)[3], 9);
    media::RgbaFrame w = flat_frame(3, 3, 100, 0, 255, 9);
    media::mix_toward_white(w.data, 0.5f);
    EXPECT_EQ(pixel(w, 2, 2)[0], 178);  // 100 + 77.5 + 0.5
    EXPECT_EQ(pixel(w, 2, 2)[1], 128);
    EXPECT_EQ(pixel(w, 2, 2)[2], 255);
    EXPECT_EQ(pixel(w, 2, 2)[3], 9);
    media::RgbaFrame full = flat_frame(3, 3, 7, 7, 7), before = full;
    media::whiten_frame(full, 0.0f);
    media::whiten_frame(full, -2.0f);
    EXPECT_TRUE(same_bytes(full, before));
    media::whiten_frame(full, 3.0f);
    EXPECT_EQ(pixel(full, 0, 0)[1], 255);
}

TEST(TransitionPasses, RevealShapesCutAlpha) {
    // Doors at reveal 0.5 on a 20-wide frame: columns 5..14 stay, the rest are cut.
    TransitionLook doors;
    doors.reveal = 0.5f;
    doors.shape = media::RevealShape::Doors;
    media::RgbaFrame f = flat_frame(20, 4, 50, 50, 50);
    media::apply_layer_transition(f, doors);
    for (uint32_t x = 0; x < 20; ++x) EXPECT_EQ(pixel(f, x, 2)[3], (x >= 5 && x < 15) ? 255 : 0) << x;
    EXPECT_EQ(pixel(f, 0, 2)[0], 50);  // colours stay

    // Circle at reveal 0.5 on 20 × 20: radius 0.5 × √200 ≈ 7.07 pixels around the centre.
    TransitionLook circle;
    circle.reveal = 0.5f;
    circle.shape = media::RevealShape::Circle;
    media::RgbaFrame c = flat_frame(20, 20, 50, 50, 50, 200);
    media::apply_layer_transition(c, circle);
    EXPECT_EQ(pixel(c, 10, 10)[3], 200);
    EXPECT_EQ(pixel(c, 0, 0)[3], 0);
    // Pixel centre (17.5, 10.5) lies 7.52 from the centre: coverage 7.07 − 7.52 + 0.5 ≈ 0.05.
    EXPECT_GT(pixel(c, 17, 10)[3], 0);
    EXPECT_LT(pixel(c, 17, 10)[3], 20);

    // Every shape is pending below reveal 1 and leaves the frame alone at 1.
    for (uint8_t s = 1; s <= 8; ++s) {
        TransitionLook look;
        look.shape = media::RevealShape(s);
        look.reveal = 0.4f;
        media::RgbaFrame a = test_picture(24, 16);
        media::apply_layer_transition(a, look);
        EXPECT_FALSE(alpha_equal(a, test_picture(24, 16))) << int(s);
        look.reveal = 1.0f;
        media::RgbaFrame b = test_picture(24, 16);
        media::apply_layer_transition(b, look);
        EXPECT_TRUE(same_bytes(b, test_picture(24, 16))) << int(s);
    }
}

// The pixel passes of every kind that has them, both layers of the pair stacked (incoming on top),
// at 40 % of the transition, against stored references; and the same bytes on 1 thread or all.
TEST(TransitionPasses, KindsMatchTheirReferences) {
    using T = TransitionKind;
    struct Case {
        T kind;
        TransitionDirection dir;
        double p;
    };
    const auto L = TransitionDirection::Left, R = TransitionDirection::Right, D = TransitionDirection::Down;
    const Case cases[] = {{T::Glitch, L, 0.4},   {T::RgbSplit, L, 0.4},  {T::PageSlide, L, 0.6}, {T::Squeeze, R, 0.4},
                          {T::Circle, L, 0.4},   {T::ClockWipe, L, 0.4}, {T::Blinds, R, 0.4},    {T::Blinds, D, 0.4},
                          {T::Doors, L, 0.4},    {T::Diagonal, L, 0.4},  {T::Pixelate, L, 0.4},  {T::LightLeak, L, 0.4},
                          {T::FilmBurn, L, 0.4}, {T::TvOff, L, 0.2},     {T::Rewind, L, 0.4},    {T::FilmRoll, L, 0.1},
                          {T::Heart, L, 0.4},    {T::Star, L, 0.4},      {T::Flashback, L, 0.4}, {T::Slices, L, 0.4},
                          {T::Iris, L, 0.8},     {T::Roll, L, 0.4},      {T::Offset, L, 0.4},    {T::Spyglass, L, 0.4}};
    const media::RgbaFrame pic = test_picture(48, 32);
    auto render = [&](const Case& c) {
        media::RgbaFrame sheet = flat_frame(48, 64, 0, 0, 0, 0);
        for (const auto side : {TransitionSide::Incoming, TransitionSide::Outgoing}) {
            media::RgbaFrame f = pic;
            media::apply_layer_transition(f, at(c.kind, side, c.p, c.dir));
            const std::size_t offset = side == TransitionSide::Incoming ? 0 : f.data.size();
            std::copy(f.data.begin(), f.data.end(), sheet.data.begin() + long(offset));
        }
        return sheet;
    };
    for (const Case& c : cases) {
        const std::string name = "transition_" + std::string(core::transition_kind_name(c.kind)) + "_" +
                                 std::string(core::transition_direction_name(c.dir));
        SCOPED_TRACE(name);
        const media::RgbaFrame sheet = render(c);
        media::RgbaFrame one;
        base::run_with_threads(1, [&] { one = render(c); });
        EXPECT_TRUE(same_bytes(sheet, one));
        EXPECT_TRUE(same_bytes(sheet, render(c)));
        expect_matches_reference(sheet, name);
    }
}

}  // namespace effects_transition
