// The Home list's project summaries: one made from a project, and the walk over a real folder.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/graphics/clip_geometry.hpp"
#include "core/graphics/project_summary.hpp"
#include "core/tests/ops_support.hpp"

using namespace opstest;
namespace fs = std::filesystem;

namespace project_summary_test {

// Checks how a project is boiled down to a list entry: its name, length and update time, and a
// thumbnail given as a media source plus a time within it. The thumbnail follows the earliest clip
// on the main video track and is left out when that clip cannot supply a picture. The folder tests
// then write real files and pull summaries one at a time, so that whatever is not a readable
// project is passed over. Two project builders feed these checks, one from the shared test helpers
// and one from the library's own constructors.
Project with_main_clip(AssetKind kind, double source_in, double duration, double speed) {
    Project p = empty_project();
    // The video track sits between the others, so finding it must go by track kind and not by
    // taking the first track.
    p.tracks = {track("t", TrackKind::Text), track("v1", TrackKind::Video), track("a1", TrackKind::Audio)};
    p.assets.emplace("v", asset("v", kind, 60.0));
    MediaClip first = media("c1", "v1", 0.0, duration);
    first.source_in = source_in;
    first.speed = speed;
    put(p, first);
    MediaClip later = media("c0", "v1", 30.0, 5.0);  // sorts before c1 by id, after it by start
    // An offset far from those used for c1 makes a wrong pick obvious: a thumbnail taken from this
    // clip would not land near 10 or 11.
    later.source_in = 40;
    put(p, later);
    return p;
}

TEST(ProjectSummary, ThumbnailDateAndLength) {
    struct Case {
        const char* what;
        Project project;
        std::optional<double> thumb_at;
    };
    // The clips stay in the project but now name a track that no longer exists.
    Project no_video = with_main_clip(AssetKind::Video, 0, 1, 1);
    no_video.tracks = {track("t", TrackKind::Text), track("a1", TrackKind::Audio)};
    Project unknown_asset = with_main_clip(AssetKind::Video, 10, 6, 2);
    unknown_asset.assets.clear();
    // This clip starts at -1, ahead of c1. Being text it has no picture, and the search does not
    // move on to the media clip behind it.
    Project text_first = with_main_clip(AssetKind::Video, 10, 6, 2);
    put(text_first, text("aa", "v1", -1.0, 1.0));
    Project empty_main = with_main_clip(AssetKind::Video, 10, 6, 2);
    empty_main.clips.clear();
    // At speed 2 the expected 11.0 lies one source second in, which is half a second of timeline.
    // The 1.2 second clip is sampled at 10.4, a third of its length in, and a photo is read at 0
    // whatever its source offset.
    const Case cases[] = {
        {"speed 2", with_main_clip(AssetKind::Video, 10, 6, 2), 11.0},
        {"short clip", with_main_clip(AssetKind::Video, 10, 1.2, 1), 10.4},
        {"photo", with_main_clip(AssetKind::Image, 10, 6, 1), 0.0},
        {"no video track", no_video, std::nullopt},
        {"unknown asset", unknown_asset, std::nullopt},
        {"text first", text_first, std::nullopt},
        {"no clips", empty_main, std::nullopt},
    };
    for (const Case& c : cases) {
        const core::ProjectSummary s = core::project_summary(c.project);
        EXPECT_EQ(s.id, "proj") << c.what;
        EXPECT_EQ(s.name, "Test") << c.what;
        ASSERT_EQ(s.thumbnail.has_value(), c.thumb_at.has_value()) << c.what;
        if (!s.thumbnail) continue;
        EXPECT_EQ(s.thumbnail->first, "/media/v") << c.what;
        EXPECT_NEAR(s.thumbnail->second, *c.thumb_at, 1e-12) << c.what;
    }
    const Project p = with_main_clip(AssetKind::Video, 10, 6, 2);
    const core::ProjectSummary s = core::project_summary(p);
    EXPECT_EQ(s.updated, core::parse_iso8601_secs("2026-01-01T00:00:00.000Z").value());
    // Rules out a match of two zeros, since 0 is also what an unreadable date gives.
    EXPECT_GT(s.updated, 0);
    // The length is the end of the last clip, 30 + 5, not the sum of the clips' durations.
    EXPECT_EQ(s.duration, 35.0);
    Project undated = p;
    undated.updated_at = "yesterday";
    EXPECT_EQ(core::project_summary(undated).updated, 0);
}

class ProjectSummaryFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's folder.
        // The removal that follows clears leftovers of an earlier run that had the same id.
        dir_ =
            fs::temp_directory_path() / ("korvane-summaries-" + std::to_string(static_cast<unsigned long>(::getpid())));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    void write(const std::string& name, const std::string& bytes) {
        // The temporary stream closes at the end of this statement, so the bytes are on file
        // before the walk reads them.
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }
    fs::path dir_;
};

TEST_F(ProjectSummaryFolder, OnlyReadableJsonProjectsAreListed) {
    Project a = with_main_clip(AssetKind::Video, 10, 6, 2);
    // The two valid projects get different ids, so the final comparison tells which file was
    // listed.
    a.id = "aaa";
    Project upper = a;
    upper.id = "upper";
    write("a.json", core::project_to_json(a));
    write("a.json.tmp", core::project_to_json(a));
    write("notes.txt", "not a project");
    write("b.json", "{ broken");
    write("A.JSON", core::project_to_json(upper));
    write("c.json", R"({"hello": 1})");
    // A directory whose name ends in .json must be skipped, not opened as a project.
    fs::create_directory(dir_ / "folder.json");

    auto walk = core::project_summaries(dir_);
    std::vector<core::ProjectSummary> got;
    while (auto s = walk.next()) got.push_back(std::move(*s));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], core::project_summary(a));
    EXPECT_FALSE(walk.next());
    // Asking again after the end is allowed and keeps giving nothing.
    EXPECT_FALSE(walk.next());

    // An absent folder behaves as an empty one: the walk is still made and simply yields nothing.
    auto missing = core::project_summaries(dir_ / "no such folder");
    EXPECT_FALSE(missing.next());
}

}  // namespace project_summary_test

namespace graphics_project_summary_card_test {
namespace {

core::Project with_first_clip(core::AssetKind kind, double speed, double source_in, double duration) {
    core::Project p = core::new_project("Card");
    p.updated_at = "2024-02-29T12:00:00.000Z";
    p.assets.emplace("a", core::demo_asset("a", kind, "a.mp4", 60));
    core::MediaClip first;
    first.id = "first";
    // Relies on new_project placing its main video track at index 1; the no_video case below
    // erases that same index.
    first.track_id = p.tracks[1].id;
    first.asset_id = "a";
    first.speed = speed;
    first.source_in = source_in;
    first.duration = duration;
    // Copied after the fields of first are filled in, so both clips share track, asset, speed and
    // duration, and only the start and source offset tell them apart.
    core::MediaClip later = first;
    later.id = "later";
    later.start = 50;
    later.source_in = 0;
    p.clips.emplace("first", core::Clip(first));
    p.clips.emplace("later", core::Clip(later));
    return p;
}

TEST(ProjectSummary, CardPictureComesFromTheFirstClipOfTheMainTrack) {
    struct Case {
        core::AssetKind kind;
        double speed, source_in, duration;
        double time;
    };
    for (const Case c : {Case{core::AssetKind::Video, 2, 10, 6, 11}, Case{core::AssetKind::Video, 1, 10, 1.2, 10.4},
                         Case{core::AssetKind::Image, 1, 10, 6, 0}}) {
        const core::ProjectSummary s = core::project_summary(with_first_clip(c.kind, c.speed, c.source_in, c.duration));
        ASSERT_TRUE(s.thumbnail);
        EXPECT_EQ(s.thumbnail->first, "local:a");
        EXPECT_DOUBLE_EQ(s.thumbnail->second, c.time);
        EXPECT_EQ(s.name, "Card");
        // Epoch seconds of the noon UTC time set in with_first_clip. It falls on a leap day, so a
        // day count that ignored leap years would be off by 86400.
        EXPECT_EQ(s.updated, 1709208000);
        EXPECT_DOUBLE_EQ(s.duration, 50 + c.duration);
    }

    core::Project no_video = with_first_clip(core::AssetKind::Video, 1, 0, 1);
    // Removes the main video track while both clips still refer to it.
    no_video.tracks.erase(no_video.tracks.begin() + 1);
    no_video.updated_at = "soon";
    const core::ProjectSummary s = core::project_summary(no_video);
    EXPECT_FALSE(s.thumbnail);
    EXPECT_EQ(s.updated, 0);

    core::Project unknown_asset = with_first_clip(core::AssetKind::Video, 1, 0, 1);
    unknown_asset.assets.clear();
    EXPECT_FALSE(core::project_summary(unknown_asset).thumbnail);
}

}  // namespace
}  // namespace graphics_project_summary_card_test
