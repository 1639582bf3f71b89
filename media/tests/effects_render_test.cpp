// Every clip-effect kind drawn on a generated picture: it changes the picture, gives the same
// bytes every run and on one thread or all, and matches its stored reference image.
#include "base/pool.hpp"
#include "media/effects/effects.hpp"
#include "media/tests/effects_support.hpp"

#include <gtest/gtest.h>

#include <string>

// A named namespace: in a unity build the test files share one translation unit, and the using
// declarations below must neither reach the other files nor meet their helpers of the same name.
namespace effects_render {

using effecttest::alpha_equal;
using effecttest::expect_matches_reference;
using effecttest::flat_frame;
using effecttest::pixel;
using effecttest::same_bytes;
using effecttest::test_picture;
using media::ClipEffect;
using media::ClipEffectKind;

// One drawing of one effect. all_cases builds the list, render draws each entry on the same input
// picture, and two tests walk the list: one compares with the stored images, the other compares
// runs and thread counts. The name finds the reference image and labels failures, so it must be
// unique, and renaming a case means renaming its image.
struct Case {
    std::string name;  // reference file
    ClipEffect effect;
    double t;
};

// The parameter cases below start from this default strength, so changing it alters their pictures
// and outdates their references.
ClipEffect fx(ClipEffectKind k, float strength = 0.8f) { return media::clip_effect_new(k, strength); }

std::vector<Case> all_cases() {
    std::vector<Case> cases;
    // Every kind with its own defaults, at a moment where the animated ones are acting.
    for (std::size_t k = 0; k < media::kClipEffectKindCount; ++k) {
        // The loop follows the kind count, so a new kind gets a case by itself and then needs a
        // reference image.
        const auto kind = ClipEffectKind(k);
        // The moment has to be one where the kind acts, since a test requires a changed picture.
        // At 0.3 s Lightning is inside its first 0.45 s strike and Heartbeat is close to its beat
        // at 0.32 s.
        double t = 0.3;
        if (kind == ClipEffectKind::Glitch) t = 0.1;  // a firing glitch state
        // At 48 pixels wide lower strengths round these shifts and blocks to one pixel or none.
        const bool tiny_shift = kind == ClipEffectKind::Pixelate || kind == ClipEffectKind::RgbSplit ||
                                kind == ClipEffectKind::ChromaticAberration;
        // Chromatic aberration shifts by at most 0.012 × 48 = 0.576 pixel here at full strength,
        // which still rounds to one; below half a pixel nothing would move.
        const float strength = tiny_shift ? 1.0f : 0.8f;
        cases.push_back({"effect_" + std::string(core::clip_effect_kind_name(kind)), fx(kind, strength), t});
    }
    // The given colour, angle, centre, seed, amount and size paths.
    auto with = [&](const char* name, ClipEffectKind k, double t, auto tweak) {
        // The tweak edits this local effect through a reference before it is copied into the list,
        // so no case affects another.
        ClipEffect e = fx(k);
        tweak(e);
        cases.push_back({std::string("effect_") + name, e, t});
    };
    // The three bytes all differ, so a kernel that swaps red and blue no longer matches its
    // reference.
    const std::array<uint8_t, 3> magenta{230, 40, 200};
    with("camera-shake-steady", ClipEffectKind::CameraShake, 0.37, [](ClipEffect& e) { e.handheld = false; });
    with("light-leak-colour", ClipEffectKind::LightLeak, 1.0, [&](ClipEffect& e) { e.colour = magenta; });
    with("film-burn-colour", ClipEffectKind::FilmBurn, 0.6, [&](ClipEffect& e) { e.colour = magenta; });
    with("duotone-colour", ClipEffectKind::Duotone, 0, [&](ClipEffect& e) { e.colour = magenta; });
    with("neon-glow-colour", ClipEffectKind::NeonGlow, 0, [&](ClipEffect& e) { e.colour = magenta; });
    with("lens-streak-colour", ClipEffectKind::LensStreak, 0, [&](ClipEffect& e) { e.colour = magenta; });
    with("sparkle-params", ClipEffectKind::Sparkle, 0.9, [&](ClipEffect& e) {
        e.colour = magenta;
        e.seed = 3;
        e.amount = 1.5f;
        e.size = 1.8f;
    });
    with("rain-angle", ClipEffectKind::Rain, 0.7, [&](ClipEffect& e) {
        e.angle = -25.0f;
        e.colour = magenta;
        e.amount = 2.0f;
        e.seed = 9;
    });
    with("snow-angle", ClipEffectKind::Snow, 2.5, [](ClipEffect& e) {
        e.angle = 30.0f;
        e.size = 2.0f;
        e.seed = 4;
    });
    with("smoke-params", ClipEffectKind::Smoke, 1.5, [&](ClipEffect& e) {
        e.angle = 0.0f;
        e.colour = magenta;
        e.amount = 2.0f;
        e.size = 0.5f;
        e.seed = 2;
    });
    // Lightning repeats every 1.8 s, so 1.9 lies 0.1 s into the second cycle, while the strike is
    // still running.
    with("lightning-centre", ClipEffectKind::Lightning, 1.9, [](ClipEffect& e) {
        e.centre = std::array<float, 2>{0.3f, 0.2f};
        e.seed = 5;
    });
    with("electric-sparks-centre", ClipEffectKind::ElectricSparks, 0.2, [&](ClipEffect& e) {
        e.centre = std::array<float, 2>{0.5f, 0.5f};
        e.colour = magenta;
        e.amount = 0.5f;
    });
    with("embers-params", ClipEffectKind::Embers, 2.0, [&](ClipEffect& e) {
        e.colour = magenta;
        e.amount = 2.0f;
        e.size = 2.0f;
        e.seed = 11;
    });
    with("energy-ring-centre", ClipEffectKind::EnergyRing, 0.8, [](ClipEffect& e) {
        e.centre = std::array<float, 2>{0.3f, 0.6f};
        e.size = 0.6f;
    });
    with("magic-particles-centre", ClipEffectKind::MagicParticles, 1.2, [](ClipEffect& e) {
        e.centre = std::array<float, 2>{0.7f, 0.3f};
        e.seed = 8;
    });
    with("speed-lines-centre", ClipEffectKind::SpeedLines, 0.5, [&](ClipEffect& e) {
        e.centre = std::array<float, 2>{0.25f, 0.5f};
        e.colour = magenta;
        e.amount = 2.0f;
        e.seed = 1;
    });
    with("fisheye-centre", ClipEffectKind::Fisheye, 0, [](ClipEffect& e) {
        e.centre = std::array<float, 2>{0.2f, 0.7f};
    });
    // Vertigo rests at 0 and 2, and 1.0 lies midway between them.
    with("vertigo-full", ClipEffectKind::Vertigo, 1.0, [](ClipEffect&) {});
    // Squish follows sin(πτ). At 1.5 that is -1, the opposite direction from the plain case at
    // 0.3, where it is about 0.81.
    with("squish-pinch", ClipEffectKind::Squish, 1.5, [](ClipEffect& e) { e.strength = 1.0f; });
    // Sends the result through the blend with the untouched picture, which the cases at full mix
    // do not exercise.
    with("vhs-half-mix", ClipEffectKind::Vhs, 0.9, [](ClipEffect& e) { e.mix = 0.5f; });
    return cases;
}

// Small enough to keep the stored references light, large enough for the quarter-size kernels.
media::RgbaFrame input_picture() { return test_picture(48, 32); }

// Builds a fresh input on each call, so repeated renders of a case start from equal bytes.
media::RgbaFrame render(const Case& c) {
    media::RgbaFrame f = input_picture();
    media::apply_effects(c.effect, f, c.t);
    return f;
}

TEST(EffectsRender, EveryKindChangesThePictureAndMatchesItsReference) {
    const media::RgbaFrame input = input_picture();
    for (const Case& c : all_cases()) {
        SCOPED_TRACE(c.name);
        const media::RgbaFrame out = render(c);
        // An effect works in place and must keep the frame's size and time stamp; a wrong size
        // stops the test before any pictures are compared.
        ASSERT_EQ(out.width, input.width);
        ASSERT_EQ(out.height, input.height);
        EXPECT_DOUBLE_EQ(out.time, input.time);
        // The reference alone would not catch an effect that does nothing, because its stored
        // image could be the plain input as well.
        EXPECT_FALSE(same_bytes(out, input)) << "the effect left the picture unchanged";
        expect_matches_reference(out, c.name);
    }
}

TEST(EffectsRender, SameBytesOnEveryRunAndOnOneOrAllThreads) {
    for (const Case& c : all_cases()) {
        SCOPED_TRACE(c.name);
        const media::RgbaFrame a = render(c);
        const media::RgbaFrame b = render(c);
        media::RgbaFrame one;
        // Draws the same case limited to one thread. The result is read right after the call, so
        // the work must be finished when it returns.
        base::run_with_threads(1, [&] { one = render(c); });
        // A difference between a and b points to state kept from one call to the next; a
        // difference between a and one points to output that depends on how the work is split.
        EXPECT_TRUE(same_bytes(a, b));
        EXPECT_TRUE(same_bytes(a, one));
    }
}

TEST(EffectsRender, ColourKindsLeaveAlphaAlone) {
    using K = ClipEffectKind;
    // At 64 × 48 the frame is 1.33:1, narrower than 2.39:1, so CinemaBars has bars to draw and
    // passes the check for a changed picture.
    const media::RgbaFrame input = test_picture(64, 48, true);
    // The list also holds kinds that move pixels, such as Fisheye, Squish and Vertigo: their
    // colours shift while alpha stays where it was.
    for (const K k : {K::RgbSplit,       K::LightLeak,  K::FilmBurn,
                      K::OldFilm,        K::ZoomBlur,   K::BwFlash,
                      K::Strobe,         K::Sparkle,    K::ChromaticAberration,
                      K::Posterize,      K::Duotone,    K::NeonGlow,
                      K::Rain,           K::Snow,       K::Ghost,
                      K::OldTv,          K::Lightning,  K::ElectricSparks,
                      K::Embers,         K::Smoke,      K::EnergyRing,
                      K::MagicParticles, K::Rewind,     K::Fisheye,
                      K::Squish,         K::SpeedLines, K::LensStreak,
                      K::DreamGlow,      K::CinemaBars, K::Vertigo}) {
        SCOPED_TRACE(std::string(core::clip_effect_kind_name(k)));
        media::RgbaFrame f = input;
        media::apply_effects(fx(k, 1.0f), f, 0.3);
        // Without this check an effect that did nothing would pass the alpha comparison.
        EXPECT_FALSE(same_bytes(f, input));
        EXPECT_TRUE(alpha_equal(f, input));
    }
}

TEST(EffectsRender, SeedMovesTheRandomElements) {
    using K = ClipEffectKind;
    // The list is kept by hand, so a new kind with a seed control is covered only once it is added
    // here.
    for (const K k : {K::Sparkle, K::Rain, K::Snow, K::Smoke, K::Embers, K::Lightning, K::ElectricSparks,
                      K::MagicParticles, K::EnergyRing, K::SpeedLines}) {
        SCOPED_TRACE(std::string(core::clip_effect_kind_name(k)));
        ClipEffect a = fx(k, 1.0f), b = a;
        // Neighbouring seeds are enough: a step of one must already give another picture, with
        // kind, strength and time all equal.
        b.seed = a.seed + 1;
        media::RgbaFrame fa = test_picture(), fb = test_picture();
        media::apply_effects(a, fa, 0.3);
        media::apply_effects(b, fb, 0.3);
        EXPECT_FALSE(same_bytes(fa, fb));
    }
}

}  // namespace effects_render
