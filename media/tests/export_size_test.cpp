// The size estimate's projection of sample packets onto the whole stretch, and its fallback.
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

// The bytes of each second of the first 6 s that x264 wrote at an average rate (H.264, "fast", a key
// frame every 2 s), and the size of the whole stretch it then wrote: its first seconds swing far over
// and under the target, so only the whole-file behaviour of the encoder projects well.
TEST(ExportSize, AnAverageRateEncoderIsProjectedByItsTarget) {
    struct Case {
        const char* pictures;
        std::vector<double> first_seconds;
        double target;  // bytes a second
        double seconds;
        double written;
    };
    const Case cases[] = {
        {"grainy test picture 1080×1920", {6566816, 177841, 293720, 488895, 721844, 864206}, 1.5e6, 16, 24633744},
        {"grainy gradients 1080×1920", {17431e3, 104e3, 640e3, 708e3, 843e3, 726e3}, 1.5e6, 14, 28782809},
        {"cell pattern, too plain to spend the target",
         {773e3, 540e3, 1119e3, 155e3, 1171e3, 187e3},
         1.5e6,
         14,
         9525051},
        {"grainy gradients 540×960", {3283e3, 23e3, 12e3, 316e3, 69e3, 334e3}, 375e3, 14, 6502e3},
        {"grainy test picture 540×960", {357205, 193402, 315817, 363225, 417092, 373096}, 375e3, 16, 6494253},
        {"cell pattern 540×960", {208997, 156509, 319544, 144661, 399693, 452736}, 375e3, 16, 5523427},
        {"still picture 540×960", {53691, 3061, 52960, 885, 52960, 880}, 375e3, 30, 822188},
    };
    for (const Case& c : cases) {
        auto estimate = media::estimate_export_bytes_with(
            0, c.seconds,
            [&](double s, double e) -> std::optional<PacketList> {
                PacketList p;
                for (int i = 0; i < int(e - s + 0.5); ++i)
                    p.emplace_back(double(i), int64_t(c.first_seconds[size_t(i) % 6]));
                return p;
            },
            c.target);
        ASSERT_TRUE(estimate);
        EXPECT_NEAR(*estimate / c.written, 1.0, 0.12) << c.pictures;
    }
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
