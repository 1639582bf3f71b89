// Freeze frames (where the still goes, what it shows, what moves) and pointing clips at another asset.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/ops/freeze.hpp"
#include "core/tests/ops_support.hpp"

using namespace opstest;

namespace {

Project freeze_project() {
    Project p = empty_project();
    p.tracks = {track("t", TrackKind::Text), track("v", TrackKind::Video), track("a", TrackKind::Audio)};
    p.assets.emplace("v", asset("v", AssetKind::Video, 100.0));
    p.assets.emplace("mute", asset("mute", AssetKind::Video, 4.0, false));
    p.assets.emplace("loud", asset("loud", AssetKind::Video, 40.0, true));
    p.assets.emplace("pic", asset("pic", AssetKind::Image, 0.0, false));
    p.assets.emplace("song", asset("song", AssetKind::Audio, 50.0));
    return p;
}

}  // namespace

TEST(OpsFreeze, PointRulesAndStillFields) {
    struct Case {
        double t;
        double want_point;
        double want_source;
        bool cut;
    };
    // Clip 2..12 s, source from 5 at speed 1.
    const Case cases[] = {
        {2.01, 2.0, 5.0, false}, {7.0, 7.0, 10.0, true}, {12.5, 12.0, 15.0, false}, {1.0, 2.0, 5.0, false}};
    for (const Case& c : cases) {
        Project p = freeze_project();
        MediaClip m = media("c", "v", 2, 10);
        m.source_in = 5;
        m.link_id = "L";
        m.fade_in = 1;
        m.keyframes = KeyframesMap{{"x", {Keyframe{1, 0.2, {}}}}};
        m.extra.set("fadeIn", JsonValue(1.0));
        m.extra.set("blend", JsonValue("screen"));
        MediaClip s = media("s", "a", 2, 10);
        s.link_id = "L";
        put(p, m);
        put(p, s);
        put(p, media("next", "v", 12, 3));
        const auto id = insert_freeze_frame(p, "c", c.t, 2.0);
        ASSERT_TRUE(id) << c.t;
        const MediaClip& still = media_of(p, *id);
        EXPECT_EQ(still.id.size(), 10u);
        EXPECT_DOUBLE_EQ(still.start, c.want_point);
        EXPECT_DOUBLE_EQ(still.source_in, c.want_source);
        EXPECT_DOUBLE_EQ(still.duration, 2.0);
        EXPECT_TRUE(still.audio_muted);
        EXPECT_FALSE(still.link_id || still.keyframes || still.reversed);
        EXPECT_EQ(still.fade_in, 0.0);
        EXPECT_TRUE(json_flag_on(still.extra, "freeze"));
        EXPECT_FALSE(still.extra.contains("fadeIn"));
        EXPECT_TRUE(still.extra.contains("blend"));
        // Cut clips: both the video and its sound are cut at the point.
        EXPECT_EQ(p.clips.size(), c.cut ? 6u : 4u);
        EXPECT_DOUBLE_EQ(start_of(p, "next"), 14.0);
        if (c.want_point == 2.0) {
            EXPECT_DOUBLE_EQ(start_of(p, "c"), 4.0);  // moved along, not cut
        }
    }
}

TEST(OpsFreeze, SpedUpReversedClipShowsFrameOnScreenAndLengthRules) {
    Project p = freeze_project();
    MediaClip m = media("c", "v", 0, 5);
    m.source_in = 10;
    m.speed = 2;
    m.reversed = true;
    put(p, m);
    const auto id = insert_freeze_frame(p, "c", 1.0, 0.0);
    ASSERT_TRUE(id);
    const MediaClip& still = media_of(p, *id);
    EXPECT_DOUBLE_EQ(still.source_in, 10 + (5 - 1) * 2.0);  // reversed: the clip's end runs back to its start
    EXPECT_DOUBLE_EQ(still.speed, 1.0);
    EXPECT_DOUBLE_EQ(still.duration, 1.0 / 30.0);
}

TEST(OpsFreeze, Refusals) {
    Project p = freeze_project();
    p.tracks.push_back(track("vlock", TrackKind::Video, true));
    put(p, media("audio", "a", 0, 2, "song"));
    put(p, media("picture", "v", 0, 2, "pic"));
    put(p, text("title", "t", 0, 2));
    put(p, media("on_audio_track", "a", 5, 2, "v"));
    put(p, media("locked", "vlock", 0, 2, "v"));
    const Project before = p;
    for (const char* id : {"audio", "picture", "title", "on_audio_track", "locked", "missing"}) {
        EXPECT_FALSE(insert_freeze_frame(p, id, 1.0, 2.0)) << id;
    }
    EXPECT_EQ(p, before);
}

TEST(OpsFreeze, ReplaceMedia) {
    // Silent video: only the linked sound clip goes; a linked title stays.
    Project p = freeze_project();
    MediaClip v = media("c", "v", 0, 10);
    v.link_id = "L";
    v.fade_in = 3;
    MediaClip s = media("s", "a", 0, 10);
    s.link_id = "L";
    TextClip title = text("title", "t", 0, 2);
    title.link_id = "L";
    put(p, v);
    put(p, s);
    put(p, title);
    ASSERT_TRUE(replace_clip_media(p, "c", "mute"));
    EXPECT_FALSE(p.clips.contains("s"));
    EXPECT_TRUE(p.clips.contains("title"));
    EXPECT_EQ(media_of(p, "c").asset_id, "mute");
    EXPECT_DOUBLE_EQ(duration_of(p, "c"), 4.0);
    EXPECT_DOUBLE_EQ(media_of(p, "c").fade_in, 2.0);

    // Video with sound: the sound clip follows with the same length.
    Project q = freeze_project();
    MediaClip v2 = media("c", "v", 0, 10);
    v2.link_id = "L";
    v2.speed = 2;
    MediaClip s2 = media("s", "a", 0, 10);
    s2.link_id = "L";
    put(q, v2);
    put(q, s2);
    ASSERT_TRUE(replace_clip_media(q, "c", "loud"));
    EXPECT_EQ(media_of(q, "s").asset_id, "loud");
    EXPECT_DOUBLE_EQ(duration_of(q, "s"), 10.0);
    ASSERT_TRUE(replace_clip_media(q, "c", "mute"));  // 10 s at speed 2 by 4 s of footage: 2 s
    EXPECT_DOUBLE_EQ(duration_of(q, "c"), 2.0);

    // A picture keeps the length; a freeze stops being one but keeps speed 1 and silence.
    Project r = freeze_project();
    MediaClip f = media("f", "v", 0, 1.01);
    f.extra.set("freeze", JsonValue(true));
    f.audio_muted = true;
    put(r, f);
    ASSERT_TRUE(replace_clip_media(r, "f", "pic"));
    EXPECT_DOUBLE_EQ(duration_of(r, "f"), 1.0);
    EXPECT_FALSE(media_of(r, "f").extra.contains("freeze"));
    EXPECT_TRUE(media_of(r, "f").audio_muted);

    // Refusals leave the project as it was.
    r.tracks.push_back(track("vlock", TrackKind::Video, true));
    put(r, media("locked", "vlock", 0, 2));
    const Project before = r;
    EXPECT_FALSE(replace_clip_media(r, "f", "song"));     // audio asset on a video track
    EXPECT_FALSE(replace_clip_media(r, "f", "nothing"));  // no such asset
    EXPECT_FALSE(replace_clip_media(r, "locked", "v"));
    EXPECT_EQ(r, before);
}
