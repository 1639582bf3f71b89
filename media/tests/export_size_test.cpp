// The size estimate's trial frame, its projection of ProRes samples onto the whole stretch, and its
// fallback.
#include "media/export/size_estimate.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using media::PacketList;

// One 1000-byte packet every 0.1 s of a sample, 2000 bytes in the first second.
PacketList sample_packets(double seconds, int64_t rate_bytes) {
    PacketList p;
    for (int i = 0; i < int(seconds * 10); ++i) p.emplace_back(i * 0.1, i < 10 ? 2000 : rate_bytes);
    return p;
}

TEST(ExportSize, ProjectionFollowsTheStretch) {
    struct Case {
        double start, end;
        std::vector<std::pair<double, double>> samples;  // expected sample ranges
        double bytes;
    };
    // A 6 s sample holds 10 × 2000 + 50 × 1000 = 70,000 bytes.
    const double sample_rate = 70'000 / 6.0;
    const Case cases[] = {
        {0, 10, {{0, 10}}, 10 * 2000 + 90 * 1000.0},       {0, 12, {{0, 12}}, 10 * 2000 + 110 * 1000.0},
        {0, 12.01, {{0, 6}}, 12.01 * sample_rate},         {5, 25, {{5, 11}}, 20 * sample_rate},
        {0, 60, {{0, 6}, {37.8, 43.8}}, 60 * sample_rate},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<double, double>> asked;
        auto estimate = media::estimate_export_bytes_with(c.start, c.end, [&](double s, double e) {
            asked.emplace_back(s, e);
            return std::optional<PacketList>(sample_packets(e - s, 1000));
        });
        ASSERT_TRUE(estimate);
        EXPECT_NEAR(*estimate, c.bytes, 1e-6) << c.start << ".." << c.end;
        ASSERT_EQ(asked.size(), c.samples.size());
        for (size_t i = 0; i < asked.size(); ++i) {
            EXPECT_NEAR(asked[i].first, c.samples[i].first, 1e-9);
            EXPECT_NEAR(asked[i].second, c.samples[i].second, 1e-9);
        }
    }
    // A failing second sample empties the whole estimate.
    int calls = 0;
    auto failed = media::estimate_export_bytes_with(0, 60, [&](double s, double e) -> std::optional<PacketList> {
        if (++calls == 2) return std::nullopt;
        return sample_packets(e - s, 1000);
    });
    EXPECT_FALSE(failed);
}

// The trials: the export's own frame while the stretch is within the budget, else the budget's
// pixels in the same shape (never under the floor nor over the export) and half its sides.
TEST(ExportSize, TheTrialsKeepTheBudget) {
    struct Case {
        const char* what;
        core::FrameFormat aspect;
        std::uint32_t short_side;
        double frames;
        std::vector<media::SizeTrial> trials;
    };
    const core::FrameFormat tall = core::FrameFormat::Portrait;
    const core::FrameFormat wide = core::FrameFormat::Landscape;
    const double p1080 = 1080.0 * 1920;
    const Case cases[] = {
        {"a 1080p Short of 5 s: whole", tall, 1080, 150, {{1080, 1.0}}},
        {"20 s of 540p: whole", tall, 540, 600, {{540, 1.0}}},
        {"45.6 s of 1080p", tall, 1080, 1368, {{384, 384 * 682 / p1080}, {192, 192 * 342 / p1080}}},
        {"30 s of 1080p", tall, 1080, 900, {{474, 474 * 842 / p1080}, {238, 238 * 424 / p1080}}},
        {"10 min of 1080p: the floor", wide, 1080, 18000, {{360, 640 * 360 / p1080}, {180, 320 * 180 / p1080}}},
        {"10 min of 360p: never over the export", tall, 360, 18000, {{360, 1.0}}},
        {"no frames", tall, 1080, 0, {{1080, 1.0}}},
    };
    for (const Case& c : cases) {
        const std::vector<media::SizeTrial> got = media::size_trials(c.aspect, c.short_side, c.frames);
        ASSERT_EQ(got.size(), c.trials.size()) << c.what;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].short_side, c.trials[i].short_side) << c.what;
            EXPECT_NEAR(got[i].pixel_share, c.trials[i].pixel_share, 1e-9) << c.what;
        }
    }
}

// Two trials are carried on to the export's size along the line through them; rich pictures, which
// hold the rate on both, stay where they are.
TEST(ExportSize, TwoTrialsAreCarriedOnToTheExportsSize) {
    const std::vector<media::SizeTrial> quarter{{540, 0.25}, {270, 0.0625}};
    struct Case {
        const char* what;
        std::vector<media::SizeTrial> trials;
        std::vector<double> bytes;  // of each trial
        double figure;
    };
    const Case cases[] = {
        {"one trial at the export's size", {{1080, 1.0}}, {7e6}, 7e6},
        {"rich pictures: the rate on both", quarter, {0.25e6, 0.0625e6}, 1e6},
        {"plainer on the export's frame", quarter, {0.2e6, 0.0625e6}, 0.6e6},
        {"richer on the export's frame", quarter, {0.25e6, 0.05e6}, 1.2e6},
        {"never under half the finer trial's", quarter, {0.1e6, 0.0625e6}, 0.2e6},
        {"nor over twice it", {{380, 0.125}, {190, 0.03125}}, {0.125e6, 0.001e6}, 2e6},
        {"a finer trial at an eighth, a coarser at a thirty-second",
         {{380, 0.125}, {190, 0.03125}},
         {0.1e6, 0.03e6},
         0.8e6 + (0.8e6 - 0.96e6) * 1.5},
    };
    for (const Case& c : cases) {
        const auto figure = media::size_from_trials(c.trials, c.bytes);
        ASSERT_TRUE(figure) << c.what;
        EXPECT_NEAR(*figure, c.figure, 1.0) << c.what;
    }
    EXPECT_FALSE(media::size_from_trials(quarter, {1.0}));
    EXPECT_FALSE(media::size_from_trials({}, {}));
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
