// The size estimate's samples, their projection onto the whole stretch, and its fallback.
#include "media/export/size_estimate.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using media::PacketList;
using media::SampleRate;
using media::SizeSample;

TEST(ExportSize, SamplesAreSpreadOverALongStretch) {
    constexpr double p1080 = 1080.0 * 1920.0;
    constexpr double p540 = 540.0 * 960.0;
    const auto E = SampleRate::Export;
    const auto F = SampleRate::Finest;
    struct Case {
        double start, end, pixels;
        bool target;
        std::vector<SizeSample> samples;
    };
    constexpr double h = 1.0 / 6.0;  // half a sample
    const Case cases[] = {
        {0, 2, p1080, true, {{0, 2, E}}},  // within the budget: whole
        {2, 10, p540, true, {{2, 10, E}}},
        {0,
         12,
         p1080,
         true,
         {{0, 0.5, E},
          {1 - h, 1 + h, F},
          {3 - h, 3 + h, F},
          {5 - h, 5 + h, F},
          {7 - h, 7 + h, F},
          {9 - h, 9 + h, F},
          {11 - h, 11 + h, F}}},
        {10,
         11.2,
         4.0 * p1080,
         true,
         {{10, 10.5, E},
          {10, 10 + 2 * h, F},
          {10.3 - h, 10.3 + h, F},
          {10.5 - h, 10.5 + h, F},
          {10.7 - h, 10.7 + h, F},
          {10.9 - h, 10.9 + h, F},
          {11.2 - 2 * h, 11.2, F}}},  // held inside
        {0,
         12,
         p1080,
         false,
         {{1 - h, 1 + h, E},
          {3 - h, 3 + h, E},
          {5 - h, 5 + h, E},
          {7 - h, 7 + h, E},
          {9 - h, 9 + h, E},
          {11 - h, 11 + h, E}}},  // ProRes: no opening
    };
    for (const Case& c : cases) {
        const auto got = media::size_samples(c.start, c.end, 30.0, c.pixels, c.target);
        ASSERT_EQ(got.size(), c.samples.size()) << c.start << ".." << c.end;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].start, c.samples[i].start, 1e-9) << i;
            EXPECT_NEAR(got[i].end, c.samples[i].end, 1e-9) << i;
            EXPECT_EQ(got[i].rate, c.samples[i].rate) << i;
        }
    }
}

// A third of a second: its key frame, then 9 frames.
PacketList piece(int64_t key, int64_t other) {
    PacketList p{{0.0, key}};
    for (int i = 1; i < 10; ++i) p.emplace_back(i / 30.0, other);
    return p;
}

TEST(ExportSize, TheTargetHoldsUnlessThePicturesCannotTakeIt) {
    const auto samples = media::size_samples(0, 30, 30.0, 1080.0 * 1920.0, true);
    ASSERT_EQ(samples.size(), 7u);
    media::SizeRates rates{1.5e6, 1.5e6, 2.0};
    struct Case {
        const char* pictures;
        int64_t opening;
        std::pair<int64_t, int64_t> first_half, second_half;  // key and other frames' bytes
        double bytes;
    };
    // One key frame every 60 frames and 59 others make a second of 0.5 × key + 29.5 × other.
    const std::pair<int64_t, int64_t> twice{1'000'000, 85'000}, quarter{100'000, 11'017}, photo{10'000, 1'000};
    // The pictures take kBelowFinest times what the finest pieces take.
    constexpr double below = media::kBelowFinest;
    const std::pair<int64_t, int64_t> little{1'000'000, 38'136};
    const double twice_rate = 0.5 * 1'000'000 + 29.5 * 85'000, photo_rate = 0.5 * 10'000 + 29.5 * 1'000;
    const double little_rate = 0.5 * 1'000'000 + 29.5 * 38'136;
    const Case cases[] = {
        {"rich: the finest rate is twice the target", 700'000, twice, twice, 30 * 1.5e6},
        {"rich, an opening 1 MB over the target", 1'750'000, twice, twice, 30 * 1.5e6 + 0.25e6},  // a quarter stays
        {"plain: a quarter of the target", 100'000, quarter, quarter, 30 * below * (0.5 * 100'000 + 29.5 * 11'017)},
        // What the photo leaves is spent on the rich pictures after it, and out of the photo the encoder
        // spends a second at its finest before its rate holds.
        {"a photo, then rich pictures", 100'000, photo, twice, 30 * 1.5e6 + below * twice_rate - 1.5e6},
        {"rich pictures, then a photo", 700'000, twice, photo, 15 * 1.5e6 + 15 * below * photo_rate},
        // What the quarter leaves is spent on the richer pictures after it, with no second at the finest.
        {"a quarter of the target, then twice it", 100'000, quarter, twice, 30 * 1.5e6},
        {"a photo, then a little over the target", 100'000, photo, little,
         15 * below * photo_rate + 15 * 1.5e6 + 15 * (below * little_rate - 1.5e6) + (below * little_rate - 1.5e6)},
    };
    for (const Case& c : cases) {
        std::vector<PacketList> packets{{{0.0, c.opening}}};
        for (size_t i = 1; i < samples.size(); ++i) {
            const auto& [key, other] = i <= 3 ? c.first_half : c.second_half;
            packets.push_back(piece(key, other));
        }
        const auto bytes = media::project_size_samples(0, 30, samples, packets, rates);
        ASSERT_TRUE(bytes) << c.pictures;
        EXPECT_NEAR(*bytes, c.bytes, 1.0) << c.pictures;
    }
    // HEVC's target is 60 % of H.264's; the finest samples are H.264, measured against its target.
    std::vector<PacketList> plain{{{0.0, 0}}};
    for (size_t i = 1; i < samples.size(); ++i) plain.push_back(piece(100'000, 11'017));
    const auto hevc = media::project_size_samples(0, 30, samples, plain, {0.9e6, 1.5e6, 2.0});
    ASSERT_TRUE(hevc);
    EXPECT_NEAR(*hevc, 30 * 0.9e6 * media::kBelowFinest * (0.5 * 100'000 + 29.5 * 11'017) / 1.5e6, 1.0);
    // ProRes: the samples' own rate, projected.
    const auto intra = media::size_samples(0, 30, 30.0, 1080.0 * 1920.0, false);
    const std::vector<PacketList> frames(intra.size(), piece(200'000, 200'000));
    const auto prores = media::project_size_samples(0, 30, intra, frames, {std::nullopt, 0, 2.0});
    ASSERT_TRUE(prores);
    EXPECT_NEAR(*prores, 30 * 30 * 200'000.0, 1.0);
    // A stretch measured whole is its bytes.
    const auto whole = media::size_samples(0, 2, 30.0, 1080.0 * 1920.0, true);
    ASSERT_EQ(whole.size(), 1u);
    const auto whole_bytes = media::project_size_samples(0, 2, whole, {piece(5, 7)}, rates);
    ASSERT_TRUE(whole_bytes);
    EXPECT_DOUBLE_EQ(*whole_bytes, 5 + 9 * 7.0);
    // A missing sample or one without packets gives no figure.
    EXPECT_FALSE(media::project_size_samples(0, 30, samples, {}, rates));
    std::vector<PacketList> empty(samples.size());
    EXPECT_FALSE(media::project_size_samples(0, 30, samples, empty, rates));
}

TEST(ExportSize, FallbackCountsThePictureOnly) {
    core::Project project;
    project.settings.fps = 30;
    EXPECT_DOUBLE_EQ(media::size_estimate_fallback(project, core::DEFAULT_QUALITY, 0, 30), 45'000'000.0);
    core::Quality audio = core::DEFAULT_QUALITY;
    audio.format = core::ExportFormat::Audio;
    EXPECT_DOUBLE_EQ(media::size_estimate_fallback(project, audio, 0, 30), 0.0);
}

TEST(ExportSize, ArrivingEstimatesAreStoredByKeyOnlyWhileThePanelIsOpen) {
    core::Project project;
    project.settings.fps = 30;
    media::SizeEstimatePanel panel;
    panel.running_key = "k1";
    media::apply_size_estimate(panel, project, "k1", 1234.0, core::DEFAULT_QUALITY, 0, 30);
    EXPECT_TRUE(panel.cache.empty());  // closed: dropped, the running key left alone
    EXPECT_EQ(panel.running_key, "k1");

    panel.open = true;
    media::apply_size_estimate(panel, project, "k1", 1234.0, core::DEFAULT_QUALITY, 0, 30);
    media::apply_size_estimate(panel, project, "k2", std::nullopt, core::DEFAULT_QUALITY, 0, 30);
    media::apply_size_estimate(panel, project, "k1", 99.0, core::DEFAULT_QUALITY, 0, 30);
    EXPECT_FALSE(panel.running_key);
    EXPECT_EQ(panel.cache, (std::map<std::string, double>{{"k1", 99.0}, {"k2", 45'000'000.0}}));
}

}  // namespace
