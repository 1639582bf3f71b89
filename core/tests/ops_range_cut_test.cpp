// Range cuts: snapping, merging and order of the ranges, clips cut and closed up, markers, cover time and
// in/out marks, music shortened to the new end, and locked tracks left as they are.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/ops/range_cut.hpp"
#include "core/tests/ops_support.hpp"

using namespace opstest;

namespace {

using CutRanges = std::vector<std::pair<double, double>>;

Project cut_project() {
    Project p = empty_project();
    p.tracks = {track("t", TrackKind::Text), track("v", TrackKind::Video), track("a", TrackKind::Audio)};
    p.assets.emplace("v", asset("v", AssetKind::Video, 100.0));
    p.assets.emplace("song", asset("song", AssetKind::Audio, 100.0, true, "Song"));
    return p;
}

}  // namespace

TEST(OpsRangeCut, NormalisesRangesAndReturnsTotal) {
    struct Case {
        CutRanges ranges;
        double total;
    };
    const Case cases[] = {
        {{}, 0},
        {{{1.0, 1.01}}, 0},                              // under a frame once snapped
        {{{1.0, 1.02}}, 1.0 / 30.0},                     // snaps to a frame and is kept
        {{{1, 2}, {2, 3}}, 2},                           // touching ranges merge
        {{{3, 4}, {1, 2}}, 2},                           // cut latest first
        {{{5, 4}, {std::nan(""), 3}, {0.5, 20}}, 19.5},  // reversed and NaN ranges dropped
    };
    for (const Case& c : cases) {
        Project p = cut_project();
        put(p, media("c", "v", 0, 10));
        EXPECT_NEAR(cut_ranges(p, c.ranges), c.total, 1e-9);
    }
}

TEST(OpsRangeCut, ClipsMarkersCoverAndMarks) {
    Project p = cut_project();
    put(p, media("c", "v", 0, 10));
    put(p, text("inside", "t", 2.5, 1));
    put(p, text("after", "t", 6, 1));
    p.markers = {Marker{"start", 2, "", "", {}}, Marker{"in", 3, "", "", {}}, Marker{"end", 4, "", "", {}},
                 Marker{"late", 8, "", "", {}}};
    p.cover_time = 3;
    p.extra.set("markIn", JsonValue(3));
    p.extra.set("markOut", JsonValue(std::uint64_t{9}));
    p.extra.set("other", JsonValue(1));
    p.extra.set("markText", JsonValue("9"));
    const CutRanges r{{2, 4}};
    EXPECT_DOUBLE_EQ(cut_ranges(p, r), 2.0);

    const std::vector<std::string> on_video = track_clip_ids(p, "v");
    ASSERT_EQ(on_video.size(), 2u);
    EXPECT_DOUBLE_EQ(start_of(p, on_video[0]), 0.0);
    EXPECT_DOUBLE_EQ(duration_of(p, on_video[0]), 2.0);
    EXPECT_DOUBLE_EQ(start_of(p, on_video[1]), 2.0);
    EXPECT_DOUBLE_EQ(duration_of(p, on_video[1]), 6.0);
    EXPECT_FALSE(p.clips.contains("inside"));
    EXPECT_DOUBLE_EQ(start_of(p, "after"), 4.0);
    ASSERT_EQ(p.markers.size(), 2u);
    EXPECT_EQ(p.markers[0].id, "end");
    EXPECT_DOUBLE_EQ(p.markers[0].time, 2.0);
    EXPECT_DOUBLE_EQ(p.markers[1].time, 6.0);
    EXPECT_DOUBLE_EQ(p.cover_time, 2.0);
    // Marks come back as floating-point numbers in their places; a text mark is left alone.
    EXPECT_TRUE(p.extra.find("markIn")->is_float());
    EXPECT_DOUBLE_EQ(p.extra.find("markIn")->as_float(), 2.0);
    EXPECT_TRUE(p.extra.find("markOut")->is_float());
    EXPECT_DOUBLE_EQ(p.extra.find("markOut")->as_float(), 7.0);
    EXPECT_EQ(p.extra.begin()->first, "markIn");
    EXPECT_EQ(p.extra.find("markText")->as_string(), "9");

    Project q = cut_project();
    q.cover_time = 2;
    q.extra.set("markIn", JsonValue(1));
    (void)cut_ranges(q, r);
    EXPECT_DOUBLE_EQ(q.cover_time, 2.0);
    EXPECT_TRUE(q.extra.find("markIn")->is_float());
}

TEST(OpsRangeCut, MusicIsShortenedToTheNewEnd) {
    Project p = cut_project();
    p.tracks.push_back(track("m", TrackKind::Audio));
    put(p, media("c", "v", 0, 30));
    put(p, media("bed", "m", 0, 60, "song"));
    put(p, media("late", "a", 25, 10, "song"));
    MediaClip voice = media("voice", "a", 12, 2, "song");
    voice.link_id = "L";  // linked: not music, cut like the rest
    put(p, voice);
    const CutRanges r{{10, 20}};
    EXPECT_DOUBLE_EQ(cut_ranges(p, r), 10.0);
    EXPECT_DOUBLE_EQ(start_of(p, "bed"), 0.0);
    EXPECT_DOUBLE_EQ(duration_of(p, "bed"), 20.0);
    EXPECT_DOUBLE_EQ(media_of(p, "bed").fade_out, 1.0);
    EXPECT_FALSE(p.clips.contains("late"));  // starts at the new end
    EXPECT_FALSE(p.clips.contains("voice"));

    // Once a video with sound is in the project a sound file is music; without one every sound is speech.
    Project q = cut_project();
    q.assets.erase("v");
    put(q, media("bed", "a", 0, 60, "song"));
    (void)cut_ranges(q, r);
    EXPECT_EQ(track_clip_ids(q, "a").size(), 2u);  // cut like speech
}

TEST(OpsRangeCut, LockedTracksKeepTheirClips) {
    Project p = cut_project();
    p.tracks.push_back(track("lock", TrackKind::Audio, true));
    put(p, media("c", "v", 0, 10));
    put(p, media("across", "lock", 1, 2, "v"));
    put(p, media("inside", "lock", 4.5, 1, "v"));
    put(p, media("later", "lock", 7, 1, "v"));
    const CutRanges r{{2, 6}};
    (void)cut_ranges(p, r);
    EXPECT_DOUBLE_EQ(start_of(p, "across"), 1.0);
    EXPECT_DOUBLE_EQ(start_of(p, "inside"), 4.5);
    EXPECT_DOUBLE_EQ(start_of(p, "later"), 7.0);
}

// A range the person names is cut from every track, the music too, and a clip that keeps a part of
// itself keeps its id: a title over the cut's end is trimmed, not swapped for a copy.
TEST(OpsRangeCut, ANamedRangeCutsEveryTrackAndKeepsWhatRemainsUnderItsId) {
    Project p = cut_project();
    put(p, media("c", "v", 0, 10));
    put(p, media("m", "a", 0, 14, "song"));
    put(p, text("title", "t", 0, 3));
    EXPECT_EQ(video_range_cuts(p, "last 3", false), (CutRanges{{11, 14}}));
    EXPECT_EQ(video_range_cuts(p, "0-2", true), (CutRanges{{2, 14}}));
    EXPECT_EQ(video_range_cuts(p, "20-30", false), CutRanges{});
    Project q = p;
    EXPECT_NEAR(cut_ranges(q, CutRanges{{0, 2}}, MusicInCut::CutLikeTheRest), 2.0, 1e-9);
    ASSERT_TRUE(q.clips.contains("title"));
    EXPECT_NEAR(q.clips.at("title").start(), 0.0, 1e-9);
    EXPECT_NEAR(q.clips.at("title").duration(), 1.0, 1e-9);
    EXPECT_NEAR(q.clips.at("m").duration(), 12.0, 1e-9);
    EXPECT_NEAR(q.clips.at("c").duration(), 8.0, 1e-9);
    EXPECT_EQ(q.clips.size(), 3u);
    // The last seconds past the picture come off the music alone, with no fade put on it.
    EXPECT_NEAR(cut_ranges(p, CutRanges{{11, 14}}, MusicInCut::CutLikeTheRest), 3.0, 1e-9);
    EXPECT_NEAR(p.clips.at("m").duration(), 11.0, 1e-9);
    EXPECT_EQ(p.clips.at("m").get_if<MediaClip>()->fade_out, 0.0);
    EXPECT_NEAR(p.clips.at("c").duration(), 10.0, 1e-9);
}
