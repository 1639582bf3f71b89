// The export panel's size figure against the file a real export then writes at the same settings,
// on camera-like media with a music track (noisy, moving pictures like a phone's, and sound).
#include <cstdio>

#include "app/tests/export_support.hpp"
#include "app/vexel/export/export_size.hpp"

namespace export_size_test {
namespace {

using namespace export_test;

// The figure against the file a real export writes at the same settings, within a quarter either
// way, on the size corpus; each row is a test of its own, since each is one or two exports.
class ExportSizeFigure : public ::testing::TestWithParam<std::size_t> {};

TEST_P(ExportSizeFigure, LandsNearTheRealFile) {
    const SizeCase c = size_case(GetParam());
    SCOPED_TRACE(c.what);
    Fixture f(c.project);
    f.act([&](app::Vexel& v) {
        app::open_export_panel(v);
        v.exporting->panel->quality.short_side = c.short_side;
        v.exporting->panel->quality.format = c.format;
        app::start_size_estimate(v);
    });
    f.wait_for([&] { return !f.panel().size.running_key; });
    const core::Quality quality = f.panel().quality;
    const auto [known, estimate] = app::cached_export_size(f.vexel(), quality, 0, c.seconds);
    ASSERT_TRUE(known);

    const fs::path out = f.dir.path / "phone.mp4";
    f.windows->answer = platform::PathAnswer(std::optional<fs::path>(out));
    f.act([](app::Vexel& v) { app::open_save_window(v); });
    f.wait_for([&] { return !f.on_screen<app::ExportRunning>(); });
    ASSERT_TRUE(f.on_screen<app::ExportDone>());
    const double written = double(fs::file_size(out));
    std::printf("%s: size figure %.0f bytes, file written %.0f bytes (%.3f)\n", c.what.c_str(), estimate, written,
                estimate / written);
    EXPECT_NEAR(estimate / written, 1.0, 0.25);
}

INSTANTIATE_TEST_SUITE_P(SizeCorpus, ExportSizeFigure, ::testing::Range<std::size_t>(0, kSizeCorpusRows));

// Every row of the corpus is one of the tests above: none lies past the count.
TEST(ExportSizeCorpus, HasNoRowPastItsCount) { EXPECT_THROW((void)size_case(kSizeCorpusRows), std::out_of_range); }

}  // namespace
}  // namespace export_size_test
