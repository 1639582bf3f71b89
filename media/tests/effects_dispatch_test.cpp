// Effect records, controls, easing, clamping and the mix of apply_effects; blend modes.
#include "media/effects/effects.hpp"
#include "media/effects/kernels.hpp"
#include "media/tests/effects_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

// A named namespace: in a unity build the test files share one translation unit, and the using
// declarations below must neither reach the other files nor meet their helpers of the same name.
namespace effects_dispatch {

using media::ClipEffect;
using media::ClipEffectKind;
using K = ClipEffectKind;
using effecttest::alpha_equal;
using effecttest::expect_matches_reference;
using effecttest::flat_frame;
using effecttest::pixel;
using effecttest::same_bytes;
using effecttest::test_picture;
using media::EffectSlot;

// A new effect clamps its strength to 0..1 (1.7 becomes 1, -1 becomes 0) and takes defaults for
// the rest. Changing the kind of an existing effect keeps a setting only if the new kind has that
// control; otherwise the setting falls back to its default, so no hidden value stays behind in the
// record.
TEST(EffectRecord, NewAndForKindCarryOnlyWhatTheNewKindOffers) {
    const ClipEffect fresh = media::clip_effect_new(K::Rain, 1.7f);
    EXPECT_EQ(fresh.strength, 1.0f);
    EXPECT_TRUE(fresh.handheld);
    EXPECT_EQ(fresh.speed, 1.0f);
    EXPECT_EQ(fresh.mix, 1.0f);
    EXPECT_FALSE(fresh.colour.has_value());
    EXPECT_EQ(media::clip_effect_new(K::Rain, -1.0f).strength, 0.0f);

    // Each value set here differs from the one a reset would leave, so the checks below can tell a
    // carried setting from a dropped one.
    ClipEffect prev = media::clip_effect_new(K::Vhs, 0.4f);
    prev.speed = 1.8f;
    prev.mix = 0.6f;
    prev.ease = 0.7f;
    prev.seed = 12;
    prev.colour = std::array<uint8_t, 3>{1, 2, 3};
    // Strobe offers strength, speed (capped at 1), mix and ease.
    const ClipEffect strobe = media::clip_effect_for_kind(prev, K::Strobe);
    EXPECT_EQ(strobe.kind, K::Strobe);
    EXPECT_EQ(strobe.strength, 0.4f);
    // The speed of 1.8 is carried and then cut to Strobe's cap, the 1.0 that effect_speed_cap
    // gives for this kind.
    EXPECT_EQ(strobe.speed, 1.0f);
    EXPECT_EQ(strobe.mix, 0.6f);
    EXPECT_EQ(strobe.ease, 0.7f);
    EXPECT_EQ(strobe.seed, 0u);
    EXPECT_FALSE(strobe.colour.has_value());
    // Mirror has no strength or speed: strength becomes 1, speed stays 1; mix and ease carry.
    const ClipEffect mirror = media::clip_effect_for_kind(prev, K::Mirror);
    EXPECT_EQ(mirror.strength, 1.0f);
    EXPECT_EQ(mirror.speed, 1.0f);
    EXPECT_EQ(mirror.mix, 0.6f);
    // Glitch has no mix control.
    EXPECT_EQ(media::clip_effect_for_kind(prev, K::Glitch).mix, 1.0f);
    // With no previous effect to carry from, the result equals a new effect at strength 1.
    EXPECT_EQ(media::clip_effect_for_kind(std::nullopt, K::Snow), media::clip_effect_new(K::Snow, 1.0f));
}

TEST(EffectRecord, ControlsCapsAndStillKinds) {
    struct Row {
        K kind;
        std::vector<EffectSlot> slots;
    };
    using S = EffectSlot;
    // Each row lists the full set of controls for its kind, so a control missing from the table
    // and one too many both fail.
    const Row rows[] = {
        {K::Glitch, {S::Strength, S::Speed, S::Ease}},
        {K::Mirror, {S::Mix, S::Ease}},
        {K::Rain, {S::Strength, S::Speed, S::Amount, S::Angle, S::Colour, S::Seed, S::Mix, S::Ease}},
        {K::Smoke, {S::Strength, S::Speed, S::Amount, S::Size, S::Angle, S::Colour, S::Seed, S::Mix, S::Ease}},
        {K::MagicParticles,
         {S::Strength, S::Speed, S::Amount, S::Size, S::Colour, S::Centre, S::Seed, S::Mix, S::Ease}},
        {K::Fisheye, {S::Strength, S::Centre, S::Mix, S::Ease}},
        {K::SpeedLines, {S::Strength, S::Speed, S::Amount, S::Colour, S::Centre, S::Seed, S::Mix, S::Ease}},
    };
    for (const Row& r : rows) {
        // The loop ends at Centre and so relies on it having the highest slot value; a slot
        // numbered after it would go unchecked here.
        for (uint8_t slot = 0; slot <= uint8_t(S::Centre); ++slot)
            EXPECT_EQ(media::effect_kind_has_param(uint8_t(r.kind), slot),
                      std::ranges::count(r.slots, EffectSlot(slot)) == 1)
                << int(r.kind) << " slot " << int(slot);
    }
    // Every kind offers ease; exactly the four full-mix kinds lack the mix control.
    int without_mix = 0;
    // The kind count is written out as 38 here and in later loops. A new kind means raising these
    // bounds, the out-of-range check on kind 38 and, depending on the kind, the two totals of 4
    // and 13.
    for (uint8_t k = 0; k < 38; ++k) {
        EXPECT_TRUE(media::effect_kind_has_param(k, uint8_t(S::Ease)));
        const bool mix = media::effect_kind_has_param(k, uint8_t(S::Mix));
        // Ties two separate lookups together: a kind lacks the mix control exactly when it is
        // reported as full-mix, so neither can change alone.
        EXPECT_EQ(!mix, media::effect_kind_is_full_mix(ClipEffectKind(k))) << int(k);
        without_mix += !mix;
    }
    EXPECT_EQ(without_mix, 4);
    // Kind and slot arrive as plain bytes, and a number out of range answers false for either one.
    EXPECT_FALSE(media::effect_kind_has_param(38, 0));
    EXPECT_FALSE(media::effect_kind_has_param(0, 10));

    EXPECT_EQ(media::effect_speed_cap(K::Strobe), 1.0f);
    EXPECT_EQ(media::effect_speed_cap(K::BwFlash), 1.0f);
    EXPECT_EQ(media::effect_speed_cap(K::Lightning), 1.5f);
    EXPECT_EQ(media::effect_speed_cap(K::Vhs), 2.0f);
    EXPECT_EQ(media::effect_amount_cap(K::Sparkle), 1.5f);
    EXPECT_EQ(media::effect_amount_cap(K::Rain), 2.0f);
    int still = 0;
    for (uint8_t k = 0; k < 38; ++k) still += media::effect_kind_is_still(ClipEffectKind(k));
    EXPECT_EQ(still, 13);
    EXPECT_TRUE(media::effect_kind_is_still(K::Mirror));
    EXPECT_FALSE(media::effect_kind_is_still(K::Squish));
}

// The fade factor rises from 0 to 1 at the start of the clip and falls back at its end. It scales
// mix where the kind has that control and strength where it does not, and the other of the two
// stays as it was.
TEST(EffectRecord, EaseFadesMixOrStrengthAtTheClipEnds) {
    ClipEffect e = media::clip_effect_new(K::Vhs, 0.8f);
    e.ease = 1.5f;  // longer than half the 2 s clip: fades over 1 s each way
    struct Row {
        double u;
        float factor;
    };
    // With the fade cut to 1 s, u = 0.5 gives 0.5 / 1 = 0.5 and u = 1.5 gives (2 - 1.5) / 1 = 0.5.
    // A time before the clip gives 0, not a negative factor.
    for (const Row r :
         {Row{0.0, 0.0f}, Row{0.5, 0.5f}, Row{1.0, 1.0f}, Row{1.5, 0.5f}, Row{2.0, 0.0f}, Row{-1, 0.0f}}) {
        const ClipEffect f = media::effect_faded_at(e, r.u, 2.0);
        EXPECT_FLOAT_EQ(f.mix, r.factor) << r.u;
        EXPECT_EQ(f.strength, 0.8f);
    }
    // Ghost fades through its strength: 0.125 / 0.25 = 0.5, and 0.8 × 0.5 = 0.4, while mix stays
    // 1.
    ClipEffect g = media::clip_effect_new(K::Ghost, 0.8f);
    g.ease = 0.25f;
    const ClipEffect gf = media::effect_faded_at(g, 0.125, 10.0);
    EXPECT_FLOAT_EQ(gf.strength, 0.4f);
    EXPECT_EQ(gf.mix, 1.0f);
    // No ease or no duration: unchanged.
    EXPECT_EQ(media::effect_faded_at(media::clip_effect_new(K::Vhs, 0.8f), 0.0, 2.0).mix, 1.0f);
    // Here e still has its ease of 1.5, so the zero duration alone turns the fade off; otherwise u
    // = 0 would give a mix of 0.
    EXPECT_EQ(media::effect_faded_at(e, 0.0, 0.0).mix, 1.0f);

    // Effect time: still kinds without ease are drawn at time 0.
    ClipEffect mirror = media::clip_effect_new(K::Mirror, 1.0f);
    // Ease makes even a still kind vary over the clip, so once it is set the real time has to come
    // through. Times below zero count as 0.
    EXPECT_EQ(media::effect_time(mirror, 3.2), 0.0);
    mirror.ease = 0.3f;
    EXPECT_EQ(media::effect_time(mirror, 3.2), 3.2);
    EXPECT_EQ(media::effect_time(e, -0.5), 0.0);
}

TEST(EffectRecord, ParamsAreClampedAndColourComesInByteOrder) {
    ClipEffect e = media::clip_effect_new(K::Sparkle, 1.0f);
    e.amount = 3.0f;
    e.size = 0.0f;
    e.colour = std::array<uint8_t, 3>{255, 0, 0};
    e.centre = std::array<float, 2>{1.4f, -0.2f};
    e.seed = 5;
    e.angle = 33.0f;
    // The record holds out-of-range values on purpose of the checks below: effect_params is where
    // they are brought into range, with size held to at least 0.25 and the centre to 0..1 on both
    // axes.
    const media::EffectParams p = media::effect_params(e);
    EXPECT_EQ(p.amount, 1.5f);
    EXPECT_EQ(p.size, 0.25f);
    EXPECT_TRUE(p.has_colour);
    EXPECT_EQ(p.colour[0], 0.0f);  // blue
    EXPECT_EQ(p.colour[1], 0.0f);
    EXPECT_EQ(p.colour[2], 1.0f);  // red, byte 2
    EXPECT_EQ(p.centre_x, 1.0f);
    EXPECT_EQ(p.centre_y, 0.0f);
    // The seed fills the upper 32 bits and leaves the lower half zero.
    EXPECT_EQ(p.seed64, uint64_t(5) << 32);
    EXPECT_TRUE(p.has_angle);
    EXPECT_EQ(p.angle, 33.0f);
    // Only the kind changes, and the amount is now 2.0 instead of 1.5. The stored 3.0 was
    // therefore never overwritten; the cap of the current kind applies each time the parameters
    // are derived.
    e.kind = K::Rain;
    EXPECT_EQ(media::effect_params(e).amount, 2.0f);
}

TEST(ApplyEffects, DegenerateFramesAndZeroAmountsChangeNothing) {
    for (uint8_t k = 0; k < 38; ++k) {
        SCOPED_TRACE(std::string(core::clip_effect_kind_name(ClipEffectKind(k))));
        const ClipEffect e = media::clip_effect_new(ClipEffectKind(k), 1.0f);
        // A frame one pixel wide or high, or empty, must come back unchanged for every kind.
        for (const auto& [w, h] : {std::pair{1u, 9u}, {9u, 1u}, {0u, 0u}}) {
            media::RgbaFrame f = test_picture(w, h), before = f;
            media::apply_effects(e, f, 0.3);
            EXPECT_TRUE(same_bytes(f, before));
        }
        media::RgbaFrame f = test_picture(), before = f;
        ClipEffect zero = e;
        zero.strength = 0.0f;
        media::apply_effects(zero, f, 0.3);
        EXPECT_TRUE(same_bytes(f, before));
        ClipEffect nomix = e;
        nomix.mix = 0.0f;
        media::apply_effects(nomix, f, 0.1);
        // The full-mix kinds ignore mix; every other kind stays untouched.
        if (!media::effect_kind_is_full_mix(e.kind)) {
            EXPECT_TRUE(same_bytes(f, before));
        }
    }
    // A frame whose buffer does not match its size is left alone rather than read out of bounds.
    media::RgbaFrame bad = test_picture(8, 8);
    // An 8 × 8 frame needs 8 × 8 × 4 = 256 bytes, and this one keeps 10.
    bad.data.resize(10);
    media::apply_effects(media::clip_effect_new(K::Posterize, 1.0f), bad, 0);
    EXPECT_EQ(bad.data.size(), 10u);
}

TEST(ApplyEffects, HalfMixBlendsBytesWithWeight128) {
    // Duotone at full strength turns black into (70, 25, 15); half of it is mixed in.
    ClipEffect e = media::clip_effect_new(K::Duotone, 1.0f);
    e.mix = 0.5f;
    media::RgbaFrame f = flat_frame(4, 4, 0, 0, 0, 200);
    media::apply_effects(e, f, 0);
    const uint8_t* p = pixel(f, 1, 1);
    // The backdrop is black, so its share of the blend is 0 and the effect's share remains,
    // rounded down: 35, 12 and 7 for the three channels.
    EXPECT_EQ(p[0], (128 * 70) >> 8);
    EXPECT_EQ(p[1], (128 * 25) >> 8);
    EXPECT_EQ(p[2], (128 * 15) >> 8);
    EXPECT_EQ(p[3], 200);
    // mix 0.999 applies fully.
    e.mix = 0.999f;
    media::RgbaFrame g = flat_frame(4, 4, 0, 0, 0);
    media::apply_effects(e, g, 0);
    // A blend with weight 255 would give (255 × 70) >> 8 = 69, so 70 shows that a mix this close
    // to 1 counts as full.
    EXPECT_EQ(pixel(g, 0, 0)[0], 70);
}

TEST(ApplyEffects, StrengthAndSpeedAreClamped) {
    const media::RgbaFrame input = test_picture();
    // Each run works on its own copy of the input, so results can be compared without one run
    // feeding the next.
    auto run = [&](ClipEffect e, double t) {
        media::RgbaFrame f = input;
        media::apply_effects(e, f, t);
        return f;
    };
    ClipEffect over = media::clip_effect_new(K::Posterize, 1.0f);
    over.strength = 4.0f;
    EXPECT_TRUE(same_bytes(run(over, 0), run(media::clip_effect_new(K::Posterize, 1.0f), 0)));
    // Speed 5 runs strobe at 1 and vhs at 2; speed 0.1 runs at 0.25.
    ClipEffect strobe = media::clip_effect_new(K::Strobe, 1.0f);
    ClipEffect fast = strobe;
    fast.speed = 5.0f;
    EXPECT_TRUE(same_bytes(run(fast, 0.1), run(strobe, 0.1)));
    ClipEffect vhs = media::clip_effect_new(K::Vhs, 1.0f);
    ClipEffect vhs5 = vhs, vhs2 = vhs, slow = vhs;
    vhs5.speed = 5.0f;
    vhs2.speed = 2.0f;
    slow.speed = 0.1f;
    EXPECT_TRUE(same_bytes(run(vhs5, 0.7), run(vhs2, 0.7)));
    // Effect time is clip time multiplied by the clamped speed: 0.8 × 0.25 = 0.2, the moment that
    // speed 1 reaches at 0.2 s. A factor of 0.25 scales a double exactly, so the bytes can be
    // equal.
    EXPECT_TRUE(same_bytes(run(slow, 0.8), run(vhs, 0.2)));
    // Shows that speed matters at this moment; without it the equalities above could hold for an
    // effect that ignores speed.
    EXPECT_FALSE(same_bytes(run(vhs2, 0.7), run(vhs, 0.7)));
}

TEST(BlendModes, NamesAndChannelFormula) {
    using media::BlendMode;
    EXPECT_EQ(media::blend_mode_from_name("screen"), BlendMode::Screen);
    EXPECT_EQ(media::blend_mode_from_name("softlight"), BlendMode::SoftLight);
    // Names are matched by case, and an unknown or empty name falls back to Normal.
    EXPECT_EQ(media::blend_mode_from_name("Screen"), BlendMode::Normal);
    EXPECT_EQ(media::blend_mode_from_name(""), BlendMode::Normal);
    // In each row b is the backdrop byte and l the layer byte; the order matters for Overlay and
    // SoftLight.
    struct Row {
        BlendMode mode;
        uint8_t b, l, want;
    };
    // Overlay picks its branch by the backdrop: 200 under 100 gives 255 - 2 × 55 × 155 / 255 ≈
    // 188, where choosing by the layer would give 157. SoftLight with a white layer takes the
    // square root for backdrop 128 (181), but a polynomial for the dark backdrop 32 (88, where the
    // root would give 90).
    for (const Row r : {Row{BlendMode::Normal, 10, 200, 200}, Row{BlendMode::Overlay, 0, 255, 0},
                        Row{BlendMode::Add, 200, 100, 255}, Row{BlendMode::Screen, 128, 128, 192},
                        Row{BlendMode::Multiply, 128, 128, 64}, Row{BlendMode::Darken, 90, 40, 40},
                        Row{BlendMode::Overlay, 200, 100, 188}, Row{BlendMode::SoftLight, 128, 255, 181},
                        Row{BlendMode::SoftLight, 32, 255, 88}, Row{BlendMode::SoftLight, 128, 0, 64}}) {
        EXPECT_EQ(media::blend_channel(r.mode, r.b, r.l), r.want) << int(r.mode) << " " << int(r.b) << " " << int(r.l);
        // The table is indexed by backdrop × 256 + layer and must agree with the direct formula;
        // swapped indices would fail on the Overlay rows.
        EXPECT_EQ(media::blend_mode_table(r.mode)[r.b * 256 + r.l], r.want);
    }
    // The compositor's mix: full weight gives the table value, zero weight the backdrop.
    const auto screen = media::blend_mode_table(BlendMode::Screen);
    EXPECT_EQ(media::blend_mix(screen, 256, 128, 128), 192);
    EXPECT_EQ(media::blend_mix(screen, 0, 128, 128), 128);
    // The added 128 rounds to nearest, unlike the mix in apply_effects, which rounds down. Screen
    // of 100 and 100 is 161, so the half mix of 130.5 comes out as 131.
    EXPECT_EQ(media::blend_mix(screen, 128, 100, 100), (128 * screen[100 * 256 + 100] + 128 * 100 + 128) >> 8);
}

}  // namespace effects_dispatch
