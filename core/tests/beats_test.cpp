// Beat markers and cutting the main track on the beat.

#include <gtest/gtest.h>

#include "core/ops/beats.hpp"
#include "core/tests/ops_support.hpp"

namespace beats_test {

using namespace core;
using namespace opstest;

Marker marker(std::string id, double time, std::string_view flag = {}) {
    Marker m;
    m.id = std::move(id);
    m.time = time;
    if (!flag.empty()) m.extra.set(std::string(flag), JsonValue(true));
    return m;
}

TEST(BeatMarkers, BeatsOfASourcePlacedOnTheTimeline) {
    const std::vector<double> beats{4.0, 1.0, 2.0, 1.5, 0.5, 5.0};
    // The clip plays source 1..5 at double speed from timeline 10: the end itself is left out.
    EXPECT_EQ(beat_times_on_timeline(beats, 10.0, 1.0, 2.0, 2.0), (std::vector<double>{11.5, 10.0, 10.5, 10.25}));
    EXPECT_TRUE(beat_times_on_timeline(beats, 0.0, 6.0, 1.0, 2.0).empty());
}

TEST(BeatMarkers, SnappedReplacedAndSorted) {
    Project p = empty_project();
    p.markers = {marker("chapter", 1.2, "chapter"), marker("note", 0.7), marker("old", 0.1, "beat")};
    const std::vector<double> times{2.0, 0.51, 1.0, 1.5};
    set_beat_markers(p, times);
    std::vector<double> all;
    for (const Marker& m : p.markers) all.push_back(m.time);
    EXPECT_EQ(all, (std::vector<double>{0.5, 0.7, 1.0, 1.2, 1.5, 2.0}));
    EXPECT_EQ(beat_times(p), (std::vector<double>{0.5, 1.0, 1.5, 2.0}));
    EXPECT_EQ(p.markers.front().label, "Beat");
    EXPECT_EQ(p.markers.front().color, "#ffb020");
    clear_beat_markers(p);
    EXPECT_EQ(p.markers.size(), 2u);
}

// A main track "main" with the clips, beat markers at the times.
Project beat_project(std::vector<double> beats) {
    Project p = empty_project();
    p.tracks = {track("main"), track("sound", TrackKind::Audio)};
    p.assets["v"] = asset("v", AssetKind::Video, 100);
    p.assets["pic"] = asset("pic", AssetKind::Image, 0, false);
    set_beat_markers(p, beats);
    return p;
}

TEST(CutToBeats, VideoClipsEndOnTheNearestBeatTheirSourceAllows) {
    const struct {
        double source_in;  // the asset is 100 s long
        double end;
    } cases[] = {{0, 2.0}, {97.9, 2.0}, {98.5, 1.0}};
    for (const auto& c : cases) {
        Project p = beat_project({1, 2, 3});
        MediaClip m = media("a", "main", 0, 2.2);
        m.source_in = c.source_in;
        put(p, m);
        EXPECT_EQ(cut_to_beats(p, 1), 1u);
        EXPECT_NEAR(duration_of(p, "a"), c.end, 1e-9) << c.source_in;
    }
    Project tie = beat_project({1, 3});
    put(tie, media("a", "main", 0, 2.0));
    cut_to_beats(tie, 1);
    EXPECT_DOUBLE_EQ(duration_of(tie, "a"), 1.0);  // equally near: the earlier beat

    Project none = beat_project({0.5});
    EXPECT_EQ(cut_to_beats(none, 1), 0u);  // no clip on the main track
    put(none, media("a", "main", 1.0, 2.0));
    EXPECT_EQ(cut_to_beats(none, 1), 0u);  // beats only before the first clip
    EXPECT_DOUBLE_EQ(duration_of(none, "a"), 2.0);
}

TEST(CutToBeats, GridStepsStillsLinksAndReversedClips) {
    // A row of pictures follows the grid one step each: every = 2 over beats 1..5 is 1, 3, 5; every = 0
    // is every beat, of which 0.2 is too early (less than 0.3 s after the start).
    const struct {
        std::vector<double> beats;
        std::size_t every;
        std::vector<double> starts;
    } cases[] = {
        {{1, 2, 3, 4, 5}, 2, {0, 1, 3, 5}}, {{1, 2, 3, 4, 5}, 4, {0, 1, 5, 10}}, {{0.2, 1, 2, 3}, 0, {0, 1, 2, 3}}};
    for (const auto& c : cases) {
        Project p = beat_project(c.beats);
        put(p, media("p1", "main", 0, 5, "pic"));
        put(p, media("p2", "main", 5, 5, "pic"));
        put(p, media("p3", "main", 10, 5, "pic"));
        cut_to_beats(p, c.every);
        const std::vector<double> got{start_of(p, "p1"), start_of(p, "p2"), start_of(p, "p3"),
                                      start_of(p, "p3") + duration_of(p, "p3")};
        EXPECT_EQ(got, c.starts) << c.every;
        EXPECT_EQ(cut_to_beats(p, c.every), 0u);  // already on the beat
    }

    Project q = beat_project({1, 2, 3});
    MediaClip video = media("v1", "main", 0, 3);
    video.link_id = "L";
    video.speed_ramp = std::vector<double>{1, 2};
    video.fade_in = 1.0;
    MediaClip sound = media("s1", "sound", 0, 3);
    sound.link_id = "L";
    sound.speed_ramp = std::vector<double>{1, 2};
    put(q, video);
    put(q, sound);
    cut_to_beats(q, 1);
    for (const char* id : {"v1", "s1"}) {
        EXPECT_DOUBLE_EQ(duration_of(q, id), 3.0);
        EXPECT_FALSE(media_of(q, id).speed_ramp);
    }
    EXPECT_DOUBLE_EQ(media_of(q, "v1").fade_in, 1.0);

    Project r = beat_project({1, 3.5});
    MediaClip back = media("r", "main", 0, 2);
    back.reversed = true;
    back.speed = 2;
    back.source_in = 10;
    put(r, back);
    cut_to_beats(r, 1);
    EXPECT_DOUBLE_EQ(duration_of(r, "r"), 1.0);
    EXPECT_DOUBLE_EQ(media_of(r, "r").source_in, 12.0);  // shortened by 1 s at speed 2
}

}  // namespace beats_test
