// The vector paths of the per-pixel kernels against the scalar reference: for every path this
// processor can run, every kernel and setting in the table and every frame size, the bytes must be
// the same as the scalar path's on one thread.
#include "base/pool.hpp"
#include "media/effects/effects.hpp"
#include "media/export/blend.hpp"
#include "media/kernels/adjust.hpp"
#include "media/kernels/chroma.hpp"
#include "media/kernels/curves.hpp"
#include "media/kernels/grade.hpp"
#include "media/kernels/lut.hpp"
#include "media/kernels/simd.hpp"
#include "media/tests/kernels_fixtures.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

// A named namespace: unity builds merge the test files of this folder.
namespace kernels_fast_test {

using media::BgraFrame;
using media::SimdPath;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Puts the best path back however the test ends.
struct PathGuard {
    ~PathGuard() { media::force_simd_path(std::nullopt); }
};

// The paths this processor runs, scalar first: every path up to the one the kernels take unforced.
std::vector<SimdPath> paths_supported() {
    media::force_simd_path(std::nullopt);
    const SimdPath best = media::simd_path();
    std::vector<SimdPath> out;
    for (SimdPath p : {SimdPath::Scalar, SimdPath::Sse2, SimdPath::Avx2, SimdPath::Avx512})
        if (uint8_t(p) <= uint8_t(best)) out.push_back(p);
    return out;
}

// Sizes around the vector widths (4 and 8 pixels), single pixels and rows, and one frame larger
// than a work chunk so chunk ends fall inside it.
const std::vector<std::pair<uint32_t, uint32_t>> kSizes = {{1, 1}, {3, 1},  {1, 5},  {7, 3},   {8, 2},
                                                           {9, 4}, {17, 5}, {64, 3}, {33, 31}, {271, 97}};

// Random bytes everywhere, or only the extreme and middle levels (0, 1, 127, 128, 254, 255).
BgraFrame picture(uint32_t w, uint32_t h, bool extremes, uint64_t seed) {
    BgraFrame f = kerneltest::noise(w, h, seed);
    if (extremes) {
        static constexpr uint8_t kLevels[] = {0, 1, 127, 128, 254, 255};
        for (uint8_t& b : f.data) b = kLevels[b % 6];
    }
    return f;
}

struct Case {
    std::string name;
    std::function<void(BgraFrame&)> run;
};

// Runs every case on every size and both pictures: the scalar path on one thread gives the
// reference; each other path, on one thread and on all threads, must give the same bytes.
void expect_paths_match(const std::vector<Case>& cases) {
    PathGuard guard;
    const std::vector<SimdPath> paths = paths_supported();
    const size_t all = std::max(4u, std::thread::hardware_concurrency());
    for (const Case& c : cases)
        for (const auto& [w, h] : kSizes)
            for (bool extremes : {false, true}) {
                const BgraFrame input = picture(w, h, extremes, w * 131 + h);
                BgraFrame reference = input;
                ASSERT_TRUE(media::force_simd_path(SimdPath::Scalar));
                base::run_with_threads(1, [&] { c.run(reference); });
                for (SimdPath path : paths) {
                    ASSERT_TRUE(media::force_simd_path(path));
                    for (size_t threads : {size_t(1), all}) {
                        BgraFrame out = input;
                        base::run_with_threads(threads, [&] { c.run(out); });
                        ASSERT_EQ(out.data.size(), reference.data.size());
                        size_t first = 0;
                        while (first < out.data.size() && out.data[first] == reference.data[first]) ++first;
                        EXPECT_EQ(first, out.data.size())
                            << c.name << " on " << media::simd_path_name(path) << ", " << threads << " threads, " << w
                            << "×" << h << (extremes ? " extremes" : " noise") << ": first differing byte " << first;
                    }
                }
            }
}

TEST(KernelsFast, PathsAreListedAndForced) {
    PathGuard guard;
    const std::vector<SimdPath> paths = paths_supported();
    ASSERT_FALSE(paths.empty());
    EXPECT_EQ(paths.front(), SimdPath::Scalar);
    for (SimdPath p : paths) {
        EXPECT_TRUE(media::force_simd_path(p));
        EXPECT_EQ(media::simd_path(), p);
    }
    EXPECT_TRUE(media::force_simd_path(std::nullopt));
    EXPECT_EQ(media::simd_path(), paths.back());
    // A path past the best one is refused, and the kernels keep the path they had.
    if (paths.back() != SimdPath::Avx512) {
        EXPECT_FALSE(media::force_simd_path(SimdPath(uint8_t(paths.back()) + 1)));
        EXPECT_EQ(media::simd_path(), paths.back());
    }
#if defined(__x86_64__)
    EXPECT_GE(paths.size(), 2u);  // SSE2 is part of every x86-64 processor
#endif
}

TEST(KernelsFast, ChannelTablesAndCurves) {
    media::ChannelTable inv{}, half{}, scramble{};
    for (size_t i = 0; i < 256; ++i) {
        inv[i] = uint8_t(255 - i);
        half[i] = uint8_t(i / 2);
        scramble[i] = uint8_t(kerneltest::mix_bits(i));
    }
    core::Curves curves;
    curves.master = {{0.25f, 0.2f}, {0.75f, 0.85f}};
    curves.red = {{0.5f, 0.7f}};
    curves.blue = {{0.1f, 0.0f}, {0.9f, 1.0f}};
    std::vector<Case> cases = {
        {"tables", [&](BgraFrame& f) { media::apply_channel_tables(f, inv, half, scramble); }},
        {"curves", [&](BgraFrame& f) { media::apply_curves(curves, f); }},
        {"byte table", [&](BgraFrame& f) { media::apply_byte_table(f, scramble, 12); }},
    };
    expect_paths_match(cases);
}

TEST(KernelsFast, BasicAdjustments) {
    auto look = [](std::function<void(core::Look&)> set) {
        core::Look l;
        set(l);
        return l;
    };
    std::vector<std::pair<std::string, core::Look>> looks = {
        {"table sliders", look([](core::Look& l) { l.exposure = 0.2f, l.temperature = 0.3f, l.tint = -0.4f; })},
        {"every slider", look([](core::Look& l) {
             l.exposure = 0.3f, l.brightness = -0.2f, l.contrast = 0.4f, l.highlights = -0.5f, l.shadows = 0.6f;
             l.saturation = 0.7f, l.temperature = -0.3f, l.tint = 0.2f, l.fade = 0.3f, l.vignette = 0.8f,
             l.split = 0.9f;
         })},
        {"saturation only", look([](core::Look& l) { l.saturation = -1.0f; })},
        {"vignette only", look([](core::Look& l) { l.vignette = 1.0f; })},
        {"extremes", look([](core::Look& l) {
             l.exposure = 10.0f, l.contrast = -1.0f, l.highlights = 50.0f, l.saturation = 1e30f, l.split = -8.0f;
         })},
        {"infinite", look([](core::Look& l) { l.saturation = kInf, l.highlights = -kInf; })},
        {"NaN exposure", look([](core::Look& l) { l.exposure = kNaN, l.saturation = 0.5f; })},
        {"NaN tone", look([](core::Look& l) { l.highlights = kNaN, l.vignette = 0.5f; })},
        {"NaN split and saturation", look([](core::Look& l) { l.split = kNaN, l.saturation = kNaN; })},
        {"NaN vignette", look([](core::Look& l) { l.vignette = kNaN, l.shadows = 0.2f; })},
        {"log and sliders", look([](core::Look& l) { l.log_profile = core::LogProfile::SonySLog3, l.split = 0.4f; })},
    };
    for (size_t i = 0; i < 4; ++i) {
        looks.push_back({"film " + std::to_string(i), look([&](core::Look& l) {
                             l.film_look = core::FilmLookPreset(i);
                             l.film_strength = i == 3 ? 1.0f : 0.6f;
                             l.contrast = 0.2f;
                         })});
    }
    looks.push_back({"film NaN strength", look([](core::Look& l) {
                         l.film_look = core::FilmLookPreset(0), l.film_strength = kNaN, l.fade = 0.2f;
                     })});
    looks.push_back({"film NaN sliders", look([](core::Look& l) {
                         l.film_look = core::FilmLookPreset(1), l.film_strength = 2.0f, l.exposure = kNaN;
                     })});
    std::vector<Case> cases;
    for (const auto& [name, l] : looks) {
        cases.push_back({name, [l](BgraFrame& f) { media::apply_basic_adjustments(f, l); }});
        cases.push_back({name + " in a window", [l](BgraFrame& f) {
                             media::apply_basic_adjustments_region(f, l, 5, 3, f.width * 3 + 1, f.height + 9);
                         }});
    }
    expect_paths_match(cases);
}

TEST(KernelsFast, GradeWheels) {
    core::Grade wheels;
    wheels.shadows = {0.3f, -0.2f, 0.1f};
    wheels.mids = {0.2f, -0.1f, 0.3f};
    wheels.highlights = {-0.4f, 0.5f, -0.2f};
    core::Grade grain = wheels;
    grain.grain = 0.5f;
    std::vector<Case> cases = {
        {"wheels", [&](BgraFrame& f) { media::apply_grade(wheels, f, 0, 0, 1.0); }},
        {"wheels and grain", [&](BgraFrame& f) { media::apply_grade(grain, f, 3, 1, 2.5); }},
    };
    expect_paths_match(cases);
}

TEST(KernelsFast, ChromaKey) {
    auto key = [](uint8_t r, uint8_t g, uint8_t b, float strength, float soft) {
        core::ChromaKey k;
        k.r = r, k.g = g, k.b = b, k.strength = strength, k.soft = soft;
        return k;
    };
    // Keys dominated by each channel, the widest and narrowest ramps, grey and black keys, and
    // settings out of range or NaN.
    const std::vector<std::pair<std::string, core::ChromaKey>> keys = {
        {"green", key(0, 200, 60, 0.5f, 0.4f)}, {"blue", key(20, 40, 230, 0.9f, 1.0f)},
        {"red", key(240, 30, 30, 0.0f, 0.0f)},  {"grey", key(128, 128, 128, 1.0f, 0.5f)},
        {"black", key(0, 0, 0, 0.3f, 0.2f)},    {"out of range", key(10, 250, 10, 7.0f, -3.0f)},
        {"NaN", key(0, 200, 60, kNaN, kNaN)},   {"infinite", key(0, 200, 60, kInf, -kInf)},
    };
    std::vector<Case> cases;
    for (const auto& [name, k] : keys) cases.push_back({name, [k](BgraFrame& f) { media::apply_chroma_key(f, k); }});
    expect_paths_match(cases);
}

TEST(KernelsFast, LutApply) {
    // Random outputs, some outside 0 … 1, infinite or NaN; full and narrowed input domains; the
    // smallest grid and an odd one.
    auto lut_of = [](uint32_t n, uint64_t seed, bool wild, std::array<float, 3> lo, std::array<float, 3> hi) {
        media::Lut3d lut;
        lut.size = n;
        lut.domain_min = lo;
        lut.domain_max = hi;
        for (size_t i = 0; i < size_t(n) * n * n; ++i) {
            std::array<float, 3> e{};
            for (size_t c = 0; c < 3; ++c) {
                const uint64_t z = kerneltest::mix_bits(seed * 1000003 + i * 3 + c);
                e[c] = float(z % 10000) / 8000.0f - 0.1f;
                if (wild && z % 97 == 0) e[c] = kNaN;
                if (wild && z % 89 == 0) e[c] = -kInf;
            }
            lut.entries.push_back(e);
        }
        return lut;
    };
    const std::vector<std::pair<std::string, media::Lut3d>> luts = {
        {"2 grid", lut_of(2, 1, false, {0, 0, 0}, {1, 1, 1})},
        {"17 grid", lut_of(17, 2, false, {0, 0, 0}, {1, 1, 1})},
        {"33 grid, narrow domain", lut_of(33, 3, false, {0.1f, 0.2f, 0.0f}, {0.9f, 0.7f, 0.5f})},
        {"5 grid, NaN and infinite outputs", lut_of(5, 4, true, {0, 0, 0}, {1, 1, 1})},
    };
    std::vector<Case> cases;
    for (const auto& [name, lut] : luts) cases.push_back({name, [&lut](BgraFrame& f) { media::apply_lut(lut, f); }});
    expect_paths_match(cases);
}

TEST(KernelsFast, NormalBlendOntoCanvas) {
    // The frame under test is the canvas; a random layer (every alpha level) is drawn onto it at an
    // offset so rows are cut on both sides, with several opacities.
    std::vector<Case> cases;
    for (float opacity : {1.0f, 0.5f, 0.0f, 0.37f, kNaN, 3.0f}) {
        cases.push_back({"opacity " + std::to_string(opacity), [opacity](BgraFrame& f) {
                             const BgraFrame layer = kerneltest::noise(f.width + 3, f.height + 1, 77);
                             media::blit_layer(f.data, f.width, f.height, layer, f.width / 2.0 + 1.0, f.height / 2.0,
                                               opacity, media::RevealRect{}, 0);
                         }});
    }
    expect_paths_match(cases);
}

TEST(KernelsFast, ParticleEffects) {
    // Particles drawn band by band on many threads land byte for byte where one pass puts them.
    std::vector<Case> cases;
    for (auto kind :
         {media::ClipEffectKind::Sparkle, media::ClipEffectKind::Embers, media::ClipEffectKind::MagicParticles}) {
        for (double t : {0.0, 1.7}) {
            cases.push_back(
                {std::string(core::clip_effect_kind_name(kind)) + " at " + std::to_string(t), [kind, t](BgraFrame& f) {
                     media::ClipEffect e = media::clip_effect_new(kind, 0.9f);
                     media::apply_effects(e, f, t);
                 }});
        }
    }
    expect_paths_match(cases);
}

TEST(KernelsFast, ModeBlendsOntoCanvas) {
    // Screen and the other modes, every alpha level, cut rows, several opacities.
    std::vector<Case> cases;
    for (uint8_t mode : {uint8_t(1), uint8_t(2), uint8_t(6), uint8_t(9)}) {
        for (float opacity : {1.0f, 0.37f, 0.0f, kNaN}) {
            cases.push_back(
                {"mode " + std::to_string(mode) + " opacity " + std::to_string(opacity), [mode, opacity](BgraFrame& f) {
                     const BgraFrame layer = kerneltest::noise(f.width + 3, f.height + 1, 91);
                     media::blit_layer(f.data, f.width, f.height, layer, f.width / 2.0 - 1.0, f.height / 2.0, opacity,
                                       media::RevealRect{}, mode);
                 }});
        }
    }
    expect_paths_match(cases);
}

}  // namespace kernels_fast_test
