#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "core/graphics/project_summary.hpp"

namespace graphics_project_summary_test {
namespace {

core::Project with_first_clip(core::AssetKind kind, double speed, double source_in, double duration) {
    core::Project p = core::new_project("Card");
    p.updated_at = "2024-02-29T12:00:00.000Z";
    p.assets.emplace("a", core::demo_asset("a", kind, "a.mp4", 60));
    core::MediaClip first;
    first.id = "first";
    first.track_id = p.tracks[1].id;
    first.asset_id = "a";
    first.speed = speed;
    first.source_in = source_in;
    first.duration = duration;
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
        EXPECT_EQ(s.updated, 1709208000);
        EXPECT_DOUBLE_EQ(s.duration, 50 + c.duration);
    }

    core::Project no_video = with_first_clip(core::AssetKind::Video, 1, 0, 1);
    no_video.tracks.erase(no_video.tracks.begin() + 1);
    no_video.updated_at = "soon";
    const core::ProjectSummary s = core::project_summary(no_video);
    EXPECT_FALSE(s.thumbnail);
    EXPECT_EQ(s.updated, 0);

    core::Project unknown_asset = with_first_clip(core::AssetKind::Video, 1, 0, 1);
    unknown_asset.assets.clear();
    EXPECT_FALSE(core::project_summary(unknown_asset).thumbnail);
}

TEST(ProjectSummary, DemoAssets) {
    const core::Asset video = core::demo_asset("ep42", core::AssetKind::Video, "ep42.mp4", 3492);
    EXPECT_EQ(video.src, "local:ep42");
    EXPECT_EQ(video.width, 1920u);
    EXPECT_EQ(video.height, 1080u);
    EXPECT_TRUE(video.has_audio);
    EXPECT_FALSE(video.proxy_src || video.size);
    const core::Asset music = core::demo_asset("music", core::AssetKind::Audio, "lofi-beat.mp3", 120);
    EXPECT_FALSE(music.width || music.height);
    EXPECT_TRUE(music.has_audio);
    EXPECT_EQ(music.duration, 120);
}

}  // namespace
}  // namespace graphics_project_summary_test
