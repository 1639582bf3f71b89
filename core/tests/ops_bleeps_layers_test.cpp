// Bleeps placed and merged on the Bleeps track, the bleep defaults, chapter markers, and adjustment layers
// at a time or over part of a clip.

#include <gtest/gtest.h>

#include <cmath>

#include "core/ops/adjustment.hpp"
#include "core/ops/bleeps.hpp"
#include "core/ops/chapter_words.hpp"
#include "core/tests/ops_support.hpp"

using namespace opstest;

namespace {

// The video clip ends at 10 s, which is the limit that the playhead test runs into. There is no
// Bleeps track yet, so the first bleep has to make one.
Project bleep_project() {
    Project p = empty_project();
    p.tracks = {track("v", TrackKind::Video), track("a", TrackKind::Audio)};
    p.assets.emplace("v", asset("v", AssetKind::Video, 20.0));
    put(p, media("c", "v", 0.0, 10.0));
    return p;
}

// The pointers lead into p.clips, so collect them again after each change to the project.
std::vector<const BleepClip*> bleeps(const Project& p) {
    std::vector<const BleepClip*> out;
    for (const auto& [id, c] : p.clips)
        if (const auto* b = c.get_if<BleepClip>()) out.push_back(b);
    return out;
}

TEST(Bleeps, PlacedOnTheFrameGridOnTheirOwnTrack) {
    Project p = bleep_project();
    // 2.01 s is 60.3 frames and snaps to frame 60, or 2.0 s. Start and end are equal here, so the
    // length would be zero without the one-frame minimum.
    const auto id = add_bleep(p, 2.01, 2.01, "quack", BleepAnchor{"v", 1.0, 1.2});
    ASSERT_TRUE(id);
    EXPECT_EQ(p.tracks.front().name, "Bleeps");
    EXPECT_EQ(p.tracks.front().kind, TrackKind::Text);
    const BleepClip& b = *p.clips.at(*id).get_if<BleepClip>();
    EXPECT_DOUBLE_EQ(b.start, 2.0);
    EXPECT_NEAR(b.duration, 1.0 / 30.0, 1e-12);  // at least one frame
    EXPECT_EQ(b.sound, "quack");
    EXPECT_EQ(b.asset, "v");
    // A second bleep uses the same track and the project's default sound.
    set_bleep_sound(p, "boing");
    // "bell" does not replace the stored choice: the default is still "boing" at the end of the
    // test.
    set_bleep_sound(p, "bell");
    ASSERT_TRUE(add_bleep(p, 5.0, 6.0));
    // The two tracks of the project plus one Bleeps track; a fourth would mean that the second
    // bleep had made its own.
    EXPECT_EQ(p.tracks.size(), 3u);
    EXPECT_EQ(bleep_sound(p), "boing");
}

TEST(Bleeps, OverlappingBleepsMergeAndKeepAllMuting) {
    Project p = bleep_project();
    const auto first = add_bleep(p, 1.0, 2.0);
    p.clips.at(*first).get_if<BleepClip>()->mute = "all";
    ASSERT_TRUE(add_bleep(p, 2.0, 3.0));  // touching only: kept apart
    ASSERT_EQ(bleeps(p).size(), 2u);
    // 1.5 to 2.5 overlaps both 1 to 2 and 2 to 3, so all three join into 1 to 3. One part muting
    // "all" is enough for the whole to do so.
    const auto merged = add_bleep(p, 1.5, 2.5, std::nullopt, BleepAnchor{"v", 0.0, 1.0});
    ASSERT_EQ(bleeps(p).size(), 1u);
    // Look the clip up by the id that the last call returned, as the merge need not keep the
    // earlier ones.
    const BleepClip& b = *p.clips.at(*merged).get_if<BleepClip>();
    EXPECT_DOUBLE_EQ(b.start, 1.0);
    EXPECT_DOUBLE_EQ(b.start + b.duration, 3.0);
    EXPECT_EQ(b.mute, "all");
    EXPECT_FALSE(b.asset);  // a merged bleep follows no single word
}

TEST(Bleeps, HalfASecondAtThePlayhead) {
    struct Case {
        double playhead;
        double start;
    };
    // At 9.8 a half second would run past the video's end at 10, so the bleep moves back to 9.5. A
    // negative or NaN playhead counts as 0.
    for (const Case c : {Case{4.0, 4.0}, Case{9.8, 9.5}, Case{-1.0, 0.0}, Case{std::nan(""), 0.0}}) {
        Project p = bleep_project();
        const auto id = bleep_at(p, std::nullopt, c.playhead);
        ASSERT_TRUE(id);
        EXPECT_DOUBLE_EQ(p.clips.at(*id).start(), c.start) << c.playhead;
        EXPECT_DOUBLE_EQ(p.clips.at(*id).duration(), 0.5) << c.playhead;
    }
}

TEST(Bleeps, MaskAndChapterMarkers) {
    Project p = bleep_project();
    set_bleep_mask(p, "stars");
    // The default mask is not written, so a project that never changed it stays free of the field.
    EXPECT_FALSE(p.extra.contains("bleepMask"));
    set_bleep_mask(p, "none");
    EXPECT_EQ(p.extra.find("bleepMask")->as_string(), "none");

    p.markers.push_back(Marker{"own", 50.0, "Mine", "#fff000", {}});
    const ChapterMark chapters[] = {{"Intro", 0.0}, {"Setup", 90.0}};
    set_chapter_markers(p, chapters);
    // The second call must replace the first call's markers: two chapters and the user's own
    // marker make 3, not 5. The order is by time, 0, 50, 90, which puts "own" in the middle.
    set_chapter_markers(p, chapters);
    ASSERT_EQ(p.markers.size(), 3u);
    EXPECT_EQ(p.markers[0].label, "Intro");
    EXPECT_EQ(p.markers[0].color, "#4da3ff");
    EXPECT_EQ(p.markers[1].id, "own");
    EXPECT_TRUE(p.markers[2].extra.find("chapter")->as_bool());
}

TEST(AdjustmentLayers, AtATimeOnTheFrameGrid) {
    struct Case {
        double t;
        double start;
    };
    Project p = bleep_project();
    // 1.01 s is 30.3 frames and snaps down to 1.0; 1.02 s is 30.6 frames and snaps up to frame 31.
    // The layers pile up in one project on purpose, so the count below shows that they share one
    // asset.
    for (const Case c : {Case{-3.0, 0.0}, Case{1.01, 1.0}, Case{1.02, 31.0 / 30.0}}) {
        const auto id = add_adjustment_layer_at(p, c.t);
        ASSERT_TRUE(id);
        EXPECT_DOUBLE_EQ(p.clips.at(*id).start(), c.start);
        EXPECT_DOUBLE_EQ(p.clips.at(*id).duration(), 5.0);
        EXPECT_TRUE(is_adjustment_layer(p.clips.at(*id)));
    }
    EXPECT_EQ(p.assets.count("adjustment-layer"), 1u);
    // Unlike a bleep at the playhead, a NaN time is refused here and not read as 0.
    EXPECT_FALSE(add_adjustment_layer_at(p, std::nan("")));
}

TEST(AdjustmentLayers, OverPartOfAClip) {
    Project p = bleep_project();
    put(p, media("c2", "v", 12.0, 4.0));
    put(p, text("title", "v", 16.0, 2.0));
    ClipEffect rain;
    rain.kind = ClipEffectKind::Rain;
    // The asked range of 0 to 20 is cut to the clip's own 12 to 16, and the layer is bound to that
    // clip's track.
    const auto id = add_range_effect_layer(p, "c2", 0.0, 20.0, rain, false);
    ASSERT_TRUE(id);
    const Clip& layer = p.clips.at(*id);
    EXPECT_DOUBLE_EQ(layer.start(), 12.0);
    EXPECT_DOUBLE_EQ(layer.duration(), 4.0);
    EXPECT_EQ(layer.extra().find("onlyTracks")->as_array().front().as_string(), "v");
    EXPECT_EQ(layer.extra().find("rangeEffect")->as_object().find("kind")->as_string(), "rain");
    // 17 to 20 misses the clip, so nothing is left after cutting. A text clip and an adjustment
    // layer are refused as targets, whatever the range.
    EXPECT_FALSE(add_range_effect_layer(p, "c2", 17.0, 20.0, rain, false));
    EXPECT_FALSE(add_range_effect_layer(p, "title", 0.0, 20.0, rain, false));
    EXPECT_FALSE(add_range_effect_layer(p, *id, 0.0, 20.0, rain, false));
}

TEST(AdjustmentLayers, ClockLabels) {
    // Tenths are rounded and left out when zero: 65.25 gives 5.3, and 59.96 rounds to 60.0 and
    // carries into the minute. Minutes run on past 59, with no hours.
    const std::pair<double, const char*> cases[] = {{0.0, "0:00"},     {5.0, "0:05"},         {65.34, "1:05.3"},
                                                    {65.25, "1:05.3"}, {59.96, "1:00"},       {3600.0, "60:00"},
                                                    {-2.0, "0:00"},    {std::nan(""), "0:00"}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(clock_label(seconds), text) << seconds;
}

}  // namespace
