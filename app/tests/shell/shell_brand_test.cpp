// The brand kit's slots, their thumbnail requests and the asset that stands for a file.
#include <gtest/gtest.h>

#include "app/shell/brand_kit.hpp"
#include "app/shell/settings_files.hpp"
#include "app/tests/shell_support.hpp"
#include "tests/support/media_fixtures.hpp"

namespace shell_brand_test {
namespace {

namespace fs = std::filesystem;

// Sets slots of a brand kit by number and saves the kit to JSON in a temporary folder, then looks
// up assets for real media files in a project held in memory. A call to set a slot changes the kit
// first and then tries to write it to the given path, so each step builds on the kit the step
// before left. Thumbnail requests follow from the kit and from which of its files exist. The
// lookups of the second test share one project, so its asset count also covers the earlier calls.
TEST(ShellBrand, ChosenSlotFileIsSavedAndEverySlotWithAFileGetsAThumbnail) {
    shell_test::TempDir dir;
    const fs::path file = dir.path / "data" / "brand.json";
    const fs::path logo = dir.path / "logo.png";
    const fs::path intro = dir.path / "intro.mp4";
    shell_test::write_text(logo, "png");
    shell_test::write_text(intro, "mp4");
    // Neither brand.json nor its data folder exists yet: reading gives a kit with no files, and
    // the first save has to create the folder.
    core::BrandKit kit = app::read_brand_file(file);
    EXPECT_TRUE(app::brand_thumbnail_requests(kit).empty());
    kit.logo = logo.string();
    // This file is never created. The path is still saved with the kit, but it gets no request, so
    // two come back and not three.
    kit.outro = (dir.path / "gone.mp4").string();
    app::set_brand_file(kit, 1, intro.string(), file);
    EXPECT_EQ(app::read_brand_file(file), kit) << "written whole, read back the same";
    const auto requests = app::brand_thumbnail_requests(kit);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].key, "brand:logo");
    EXPECT_EQ(requests[0].path, logo);
    EXPECT_EQ(requests[1].key, "brand:intro");
    EXPECT_EQ(requests[1].time, 0.5);
    // Slot 0 is the logo and 1 the intro, while 7 lands in outro, so a number past the known slots
    // still picks one. The same file now fills two slots and each gets its own request.
    app::set_brand_file(kit, 7, intro.string(), file);
    EXPECT_EQ(kit.outro, intro.string());
    EXPECT_EQ(app::brand_thumbnail_requests(kit).size(), 3u);
    // A kit that cannot be written stays in memory.
    shell_test::write_text(dir.path / "blocker", "x");
    // blocker is a plain file, so no brand.json can be created below it. The empty path clears the
    // logo all the same, which leaves intro and outro.
    app::set_brand_file(kit, 0, "", dir.path / "blocker" / "brand.json");
    EXPECT_EQ(kit.logo, "");
    EXPECT_EQ(app::brand_thumbnail_requests(kit).size(), 2u);
}

TEST(ShellBrand, AssetForFileFindsOrProbes) {
    const fs::path video = testsupport::video_file({.seconds = 1.0, .audio = true});
    const fs::path tone = testsupport::tone_file(0.5);
    const fs::path still =
        testsupport::make_media("brand-logo-64x32.png", {"-f", "lavfi", "-i", "color=red:s=64x32", "-frames:v", "1"});
    core::Project project;
    const auto v = app::asset_for_file(project, video);
    ASSERT_TRUE(v);
    const core::Asset& va = project.assets.at(*v);
    EXPECT_EQ(va.kind, core::AssetKind::Video);
    EXPECT_EQ(va.width, 320u);
    EXPECT_EQ(va.height, 240u);
    EXPECT_TRUE(va.has_audio);
    // The encoded length can differ slightly from the second asked for, hence the tolerance.
    EXPECT_NEAR(va.duration, 1.0, 0.1);
    EXPECT_EQ(va.name, video.filename().string());
    EXPECT_EQ(va.size, fs::file_size(video));
    EXPECT_FALSE(va.proxy_src);

    const auto t = app::asset_for_file(project, tone);
    ASSERT_TRUE(t);
    EXPECT_EQ(project.assets.at(*t).kind, core::AssetKind::Audio);
    // Sound has no picture size; either side being set is enough to fail.
    EXPECT_FALSE(project.assets.at(*t).width || project.assets.at(*t).height);
    const auto s = app::asset_for_file(project, still);
    ASSERT_TRUE(s);
    EXPECT_EQ(project.assets.at(*s).kind, core::AssetKind::Image);
    EXPECT_EQ(project.assets.at(*s).width, 64u);

    // Known already: the same id, nothing added, even though the size on record is wrong.
    project.assets.at(*v).size = 1;
    EXPECT_EQ(app::asset_for_file(project, video), v);
    EXPECT_EQ(project.assets.size(), 3u);
    // Not media: nothing added.
    shell_test::TempDir dir;
    shell_test::write_text(dir.path / "notes.txt", "hello");
    EXPECT_FALSE(app::asset_for_file(project, dir.path / "notes.txt"));
    // A media extension alone is not enough: without a file behind it there is nothing to probe.
    EXPECT_FALSE(app::asset_for_file(project, dir.path / "missing.mp4"));
    EXPECT_EQ(project.assets.size(), 3u);
}

}  // namespace
}  // namespace shell_brand_test
