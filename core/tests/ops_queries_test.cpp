/*
 * Checks the lookups made on a project and its clips, along with adding tracks and the speed ramp
 * calculations. The project tests build a small track list, put clips on it by track id and
 * compare what the queries return, so no state passes from one test to another. The ramp test
 * works on bare lists of factors with no project. The two meet in the source time test, where a
 * clip's own ramp decides which moment of its media is shown.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/motion/ramp.hpp"
#include "core/ops/queries.hpp"
#include "core/tests/ops_support.hpp"

using namespace opstest;

namespace {

// The names are set because the insertion test compares the whole list of them; the ids are what
// clips refer to.
Project three_tracks() {
    Project p = empty_project();
    p.tracks = {track("t", TrackKind::Text), track("v1", TrackKind::Video), track("a1", TrackKind::Audio)};
    p.tracks[0].name = "Text";
    p.tracks[1].name = "Video 1";
    p.tracks[2].name = "Audio 1";
    return p;
}

}  // namespace

TEST(OpsQueries, InsertTrackNamesByCountAndPlacesByIndex) {
    Project p = three_tracks();
    // One video track exists, so the new one is number 2. It goes in at index 1, and the later
    // text track at index 0 pushes it to index 2, where its id is looked up.
    const std::string layer = insert_track(p, TrackKind::Video, 1);
    // An index past the end is accepted and the track lands last.
    insert_track(p, TrackKind::Audio, 99);
    insert_track(p, TrackKind::Text, 0);
    EXPECT_EQ(track_names(p), (std::vector<std::string>{"Text 2", "Text", "Layer 2", "Video 1", "Audio 1", "Audio 2"}));
    EXPECT_EQ(p.tracks[2].id, layer);
    EXPECT_EQ(layer.size(), 10u);
    EXPECT_FALSE(p.tracks[2].locked || p.tracks[2].muted || p.tracks[2].hidden || p.tracks[2].solo);
    // The number is a count: a lone video track named "Layer 2" gets a second "Layer 2".
    Project q = empty_project();
    q.tracks = {track("x", TrackKind::Video)};
    q.tracks[0].name = "Layer 2";
    insert_track(q, TrackKind::Video, 5);
    EXPECT_EQ(track_names(q), (std::vector<std::string>{"Layer 2", "Layer 2"}));
}

TEST(OpsQueries, MainTrackIsLastVideoTrack) {
    Project p = three_tracks();
    EXPECT_EQ(main_track_id(p), "v1");
    p.tracks.push_back(track("v2", TrackKind::Video, true));
    EXPECT_EQ(main_track_id(p), "v2");  // locked plays no part
    Project none = empty_project();
    none.tracks = {track("a", TrackKind::Audio)};
    // With no video track there is no main track, and its layout is empty rather than an error.
    EXPECT_FALSE(main_track_id(none));
    EXPECT_TRUE(main_track_layout(none).empty());
}

TEST(OpsQueries, TrackClipOrderIsTotalOrderThenId) {
    Project p = three_tracks();
    put(p, media("b", "v1", 2.0, 1.0));
    put(p, media("a", "v1", 2.0, 1.0));
    put(p, media("c", "v1", 0.0, 1.0));
    // Negative zero equals zero under ==, so a plain comparison would treat "c" and "d" as a tie
    // and put "c" first by id. The total order places -0.0 before 0.0, so "d" leads. Only "a" and
    // "b", both at 2.0, are settled by id.
    put(p, media("d", "v1", -0.0, 1.0));
    put(p, media("e", "a1", 1.0, 1.0));
    EXPECT_EQ(track_clip_ids(p, "v1"), (std::vector<std::string>{"d", "c", "a", "b"}));
    // The third argument lists clips to leave out; the order of the rest is kept.
    EXPECT_EQ(track_clip_ids(p, "v1", {"a", "d"}), (std::vector<std::string>{"c", "b"}));
    const TrackLayout layout = main_track_layout(p);
    ASSERT_EQ(layout.size(), 4u);
    // An entry holds the id, the start and the end, here 2.0 + 1.0 = 3.0.
    EXPECT_EQ(layout[2], (LayoutEntry{"a", 2.0, 3.0}));
}

TEST(OpsQueries, DurationIgnoresNegativeAndNaNEnds) {
    Project p = three_tracks();
    EXPECT_EQ(duration(p), 0.0);
    // This clip ends at -3 + 1 = -2, yet the duration stays at 0.
    put(p, media("a", "v1", -3.0, 1.0));
    EXPECT_EQ(duration(p), 0.0);
    // The end of this clip is NaN. It must not spoil the maximum, which comes from the next clip:
    // 2 + 1.5 = 3.5.
    put(p, media("b", "v1", 1.0, std::nan("")));
    put(p, media("c", "v1", 2.0, 1.5));
    EXPECT_EQ(duration(p), 3.5);
}

TEST(OpsQueries, LinkGroupsAndLocks) {
    Project p = three_tracks();
    p.tracks.push_back(track("locked", TrackKind::Audio, true));
    MediaClip v = media("v", "v1", 0, 2);
    v.link_id = "L";
    MediaClip s = media("s", "locked", 0, 2);
    s.link_id = "L";
    MediaClip s2 = media("s2", "a1", 0, 2);
    s2.link_id = "L";
    put(p, v);
    put(p, s);
    put(p, s2);
    // Its track id matches no track in the project, which must read as not locked.
    put(p, media("lone", "nowhere", 0, 1));

    // The group includes the clip asked about and also members on locked tracks; the unlocked
    // variant below drops "s".
    EXPECT_EQ(with_linked_clips(p, "v"), (ClipIdSet{"s", "s2", "v"}));
    EXPECT_TRUE(with_linked_clips(p, "missing").empty());
    EXPECT_EQ(with_linked_clips(p, "lone"), (ClipIdSet{"lone"}));
    const std::vector<std::string> ids{"v"};
    EXPECT_EQ(unlocked_linked_clips(p, ids), (std::vector<std::string>{"s2", "v"}));
    EXPECT_TRUE(clip_is_locked(p, "s"));
    EXPECT_FALSE(clip_is_locked(p, "lone"));     // track missing
    EXPECT_FALSE(clip_is_locked(p, "missing"));  // clip missing
    EXPECT_TRUE(clip_not_on_locked_track(p, "missing"));
}

TEST(OpsQueries, ClipFlagsReadOnlyStoredValues) {
    MediaClip m = media("m", "v1", 0, 1);
    EXPECT_FALSE(is_freeze(m));
    // The text "true" is not a boolean and does not turn the flag on.
    m.extra.set("freeze", JsonValue("true"));
    EXPECT_FALSE(is_freeze(m));
    m.extra.set("freeze", JsonValue(true));
    EXPECT_TRUE(is_freeze(m));
    // A stored "normal" reads as no blend mode, but the match is case-sensitive, so "Normal" comes
    // back as it is.
    m.extra.set("blend", JsonValue("normal"));
    EXPECT_FALSE(blend_mode(m));
    m.extra.set("blend", JsonValue("Normal"));
    EXPECT_EQ(blend_mode(m), "Normal");
    CaptionClip c;
    // A caption whose origin was never set counts as spoken.
    EXPECT_TRUE(is_spoken_caption(Clip(c)));
    c.origin = "lyrics";
    EXPECT_FALSE(is_spoken_caption(Clip(c)));
    EXPECT_FALSE(is_spoken_caption(Clip(m)));
    // A single point does not make a ramp, so the query returns none.
    m.speed_ramp = std::vector<double>{2.0};
    EXPECT_FALSE(ramp_points(m));
}

TEST(OpsQueries, DisplayTextByClipKind) {
    // Takes the words by value so that each can be moved into the caption.
    const auto caption = [](std::vector<std::string> words) {
        CaptionClip c;
        for (std::string& w : words) c.words.push_back(CaptionWord{std::move(w), 0, 0, {}});
        return Clip(std::move(c));
    };
    EXPECT_EQ(display_text(caption({"Hello", "there"})), "Hello there");
    EXPECT_EQ(display_text(caption({"Hi"})), "Hi");
    EXPECT_EQ(display_text(caption({})), "");           // empty, not none
    EXPECT_EQ(display_text(caption({"", "b"})), " b");  // an empty word keeps its blank
    TextClip t = text("t", "t1", 0, 1);
    t.text = "Title";
    EXPECT_EQ(display_text(Clip(t)), "Title");
    JsonObject style;
    style.set("diagram", JsonValue(true));
    t.style = JsonValue(std::move(style));
    EXPECT_EQ(display_text(Clip(t)), std::nullopt);  // an infographic shows no words of its own
    EXPECT_EQ(display_text(Clip(media("m", "v1", 0, 1))), std::nullopt);
}

TEST(OpsQueries, SourceTimeOfPlainReversedAndRampedClips) {
    MediaClip m = media("m", "v1", 10.0, 4.0);
    m.source_in = 2.0;
    m.speed = 2.0;
    // One second into the clip at double speed: 2 + 1 x 2 = 4.
    EXPECT_DOUBLE_EQ(source_time_at(m, 11.0), 4.0);
    EXPECT_DOUBLE_EQ(source_time_at(m, 5.0), 2.0);  // before the clip: its start
    // Reversed, the clip starts at the far end of its source, 2 + 4 x 2 = 10, and runs back to 2
    // at its own end.
    m.reversed = true;
    EXPECT_DOUBLE_EQ(source_time_at(m, 10.0), 10.0);  // sourceIn + duration x speed
    EXPECT_DOUBLE_EQ(source_time_at(m, 14.0), 2.0);
    // Cleared so that the ramp is checked on forward playback and must agree with the plain result
    // of 4.
    m.reversed.reset();
    m.speed_ramp = std::vector<double>{1.0, 1.0};
    EXPECT_NEAR(source_time_at(m, 11.0), 4.0, 1e-9);  // a flat ramp is linear
}

TEST(OpsRamp, TablesAndMapsAreInverseAndHeld) {
    const std::vector<double> flat{1.0, 1.0};
    const RampTable t = ramp_time_table(flat, 12.0);
    EXPECT_DOUBLE_EQ(t[0], 0.0);
    // Index 240 is the end of the table and holds the whole clip time; at factor 1 that equals the
    // source span of 12.
    EXPECT_NEAR(t[240], 12.0, 1e-9);
    // Factors are held to 0.2..5: the first step runs at 0.2, the last near 5.
    const std::vector<double> wide{0.1, 10.0};
    // A span of 240 over 240 steps makes each step one unit of source, so a step's clip time is
    // simply 1 divided by its factor: 5 at 0.2, and about 0.2 at 5.
    const RampTable w = ramp_time_table(wide, 240.0);
    EXPECT_NEAR(w[1], 1.0 / 0.2, 1e-9);
    EXPECT_NEAR(w[240] - w[239], 1.0 / 5.0, 1e-9);
    EXPECT_DOUBLE_EQ(ramp_factor_at(wide, 0.0), 0.2);
    // A lone factor is returned without the limit of 5, and an empty list gives normal speed.
    EXPECT_DOUBLE_EQ(ramp_factor_at(std::vector<double>{7.0}, 0.3), 7.0);
    EXPECT_DOUBLE_EQ(ramp_factor_at({}, 0.3), 1.0);

    const std::vector<double> hero{1, 1, 0.25, 1, 1};
    const double span = 8.0;
    const double dur = 10.0;
    // Offsets outside the clip or the source are held to the nearest end, in both directions.
    EXPECT_EQ(ramp_clip_to_source(hero, span, dur, -1.0), 0.0);
    EXPECT_DOUBLE_EQ(ramp_clip_to_source(hero, span, dur, 11.0), span);
    EXPECT_EQ(ramp_source_to_clip(hero, span, dur, -1.0), 0.0);
    EXPECT_DOUBLE_EQ(ramp_source_to_clip(hero, span, dur, 9.0), dur);
    // Mapping to the source and back must return the same clip time, inside the slow part as well
    // as near the ends.
    for (double tt : {0.5, 2.0, 5.0, 7.7, 9.9}) {
        EXPECT_NEAR(ramp_source_to_clip(hero, span, dur, ramp_clip_to_source(hero, span, dur, tt)), tt, 1e-9);
    }
    // The slow middle takes more clip time than the even ends.
    EXPECT_LT(ramp_clip_to_source(hero, span, dur, 5.0) - ramp_clip_to_source(hero, span, dur, 4.0),
              ramp_clip_to_source(hero, span, dur, 1.0) - ramp_clip_to_source(hero, span, dur, 0.0));
    // Zero duration and NaN offsets stay defined.
    EXPECT_EQ(ramp_clip_to_source(hero, span, 0.0, 0.0), 0.0);
    // NaN maps to the start, so it does not travel on into later sums.
    EXPECT_EQ(ramp_source_to_clip(hero, span, dur, std::nan("")), 0.0);
}

TEST(OpsQueries, UnusableFrameRateFallsBackTo30) {
    Project p = three_tracks();
    p.settings.fps = 0;
    EXPECT_EQ(effective_fps(p), 30.0);
    // 1.02 x 30 = 30.6, which rounds to frame 31.
    EXPECT_DOUBLE_EQ(snap_to_frames(p, 1.02), 31.0 / 30.0);
    p.settings.fps = 24;
    EXPECT_EQ(effective_fps(p), 24.0);
    // This is half a frame below zero; it goes to frame -1, not to 0.
    EXPECT_DOUBLE_EQ(snap_to_frames(-0.5 / 24, 24.0), -1.0 / 24);  // halves away from zero
}
