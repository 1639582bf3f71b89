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
  // Head (first 2 s) = 10 × 2000 + 10 × 1000 = 30,000; rate of seconds 4..6 = 20 × 1000 / 2 = 10,000.
  const Case cases[] = {
      {0, 10, {{0, 10}}, 10 * 2000 + 90 * 1000.0},
      {0, 12, {{0, 12}}, 10 * 2000 + 110 * 1000.0},
      {0, 12.01, {{0, 6}}, 30'000 + 10.01 * 10'000},
      {5, 25, {{5, 11}}, 30'000 + 18 * 10'000.0},
      {0, 60, {{0, 6}, {37.8, 43.8}}, 30'000 + 58 * 10'000.0},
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
