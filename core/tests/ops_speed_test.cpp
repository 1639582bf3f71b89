// Constant speeds and speed ramps: lengths on frames, keyframes and zooms staying on their footage, linked
// clips, locks, and the repair of the timeline around the changed clip.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/ops/speed.hpp"
#include "core/tests/ops_support.hpp"

using namespace opstest;

namespace {

Project speed_project() {
    Project p = empty_project();
    p.tracks = {track("t", TrackKind::Text), track("v", TrackKind::Video), track("a", TrackKind::Audio)};
    p.assets.emplace("v", asset("v", AssetKind::Video, 100.0));
    return p;
}

}  // namespace

// A new speed keeps the source covered, which is duration times speed: 10 s at speed 1 becomes 5 s
// at speed 2. It also replaces the ramp set on the clip, and source_in stays at 4.
TEST(OpsSpeed, ConstantSpeedKeepsSourceAndPutsLengthOnFrames) {
    struct Case {
        double duration, speed, want_duration, want_speed;
    };
    // Speeds are held to 0.1..10. 1000 becomes 10, so 1 s shrinks to 0.1 s, or 3 frames; 0 becomes
    // 0.1, so 1 s stretches to 10 s.
    const Case cases[] = {{10, 2, 5, 2}, {1, 3, 10.0 / 30.0, 3}, {1, 1000, 1.0 / 30.0 * 3, 10}, {1, 0, 10, 0.1}};
    for (const Case& c : cases) {
        Project p = speed_project();
        MediaClip m = media("c", "v", 0, c.duration);
        m.source_in = 4;
        m.speed_ramp = std::vector<double>{1, 2};
        put(p, m);
        set_clip_speed(p, "c", c.speed);
        const MediaClip& r = media_of(p, "c");
        EXPECT_NEAR(r.duration, c.want_duration, 1e-9) << c.speed;
        EXPECT_DOUBLE_EQ(r.speed, c.want_speed);
        EXPECT_EQ(r.source_in, 4.0);
        EXPECT_FALSE(r.speed_ramp.has_value());
    }
}

// Under a constant speed, a key bound to the footage and one scaled with the clip's length agree:
// doubling the speed takes 4 to 2 for both. Only an uneven ramp tells the two rules apart, so the
// second half applies one.
TEST(OpsSpeed, KeyframesFollowFootageOrScaleWithPreset) {
    Project p = speed_project();
    MediaClip m = media("c", "v", 0, 10);
    m.keyframes = KeyframesMap{{"opacity", {Keyframe{4.0, 1.0, {}}}}};
    m.fade_out = 8;
    FocusZoom z;
    z.start = 2;
    z.end = 6;
    m.focus_zooms = std::vector<FocusZoom>{z};
    MediaClip preset = m;
    preset.id = "p";
    // Both clips fill 0..10, so the second needs a track of its own.
    preset.track_id = "v2";
    preset.extra.set("motionPreset", JsonValue("zoom-in"));
    p.tracks.push_back(track("v2", TrackKind::Video));
    put(p, m);
    put(p, preset);
    set_clip_speed(p, "c", 2);
    set_clip_speed(p, "p", 2);
    EXPECT_DOUBLE_EQ(media_of(p, "c").keyframes->at("opacity")[0].t, 2.0);
    EXPECT_DOUBLE_EQ(media_of(p, "p").keyframes->at("opacity")[0].t, 2.0);
    EXPECT_DOUBLE_EQ(media_of(p, "c").focus_zooms->at(0).start, 1.0);
    EXPECT_DOUBLE_EQ(media_of(p, "c").focus_zooms->at(0).end, 3.0);
    // The fade is not halved to 4 but only cut to the new length of 5 s.
    EXPECT_DOUBLE_EQ(media_of(p, "c").fade_out, 5.0);

    // Under a ramp the footage-bound key and the preset key part ways.
    apply_ramp(p, "c", std::vector<double>{0.5, 4.0});
    apply_ramp(p, "p", std::vector<double>{0.5, 4.0});
    const MediaClip& c = media_of(p, "c");
    const MediaClip& q = media_of(p, "p");
    EXPECT_DOUBLE_EQ(c.duration, q.duration);
    // The preset's key keeps its share of the length: it was at 2 of 5 s, so it stays at two
    // fifths.
    EXPECT_NEAR(q.keyframes->at("opacity")[0].t, 2.0 * q.duration / 5.0, 1e-9);
    EXPECT_NEAR(source_offset_at(c, c.keyframes->at("opacity")[0].t), 4.0, 0.05);  // still on source 4 s
    EXPECT_GT(std::abs(c.keyframes->at("opacity")[0].t - q.keyframes->at("opacity")[0].t), 0.1);
}

// The clip covers 20 s of source (10 s at speed 2), and a ramp must still cover it. The stored
// speed becomes the ramp's average, so speed times duration stays 20.
TEST(OpsSpeed, RampLengthsAndRemoval) {
    struct Case {
        std::optional<std::vector<double>> points;
        double want_duration, want_speed;
        bool want_ramp;
    };
    const Case cases[] = {
        {std::vector<double>{1, 1, 1}, 20, 1, true},
        {std::vector<double>{2, 2}, 10, 2, true},
        {std::vector<double>{9, 0.01}, -1, -1, true},  // held to 5 and 0.2
        {std::vector<double>{}, 20, 1, false},         // empty ramp: speed 1, no ramp in force
        {std::nullopt, 10, 2, false},                  // removal keeps length and average speed
    };
    for (const Case& c : cases) {
        Project p = speed_project();
        MediaClip m = media("c", "v", 0, 10);
        m.speed = 2;
        if (!c.points) m.speed_ramp = std::vector<double>{1, 3};
        put(p, m);
        apply_ramp(p, "c", c.points);
        const MediaClip& r = media_of(p, "c");
        // A negative want_duration marks the case that is checked by its held points and the
        // source it covers, not by a fixed length.
        if (c.want_duration >= 0) {
            EXPECT_NEAR(r.duration, c.want_duration, 1e-9);
            EXPECT_NEAR(r.speed, c.want_speed, 1e-9);
        } else {
            EXPECT_EQ(*r.speed_ramp, (std::vector<double>{5, 0.2}));
            EXPECT_NEAR(r.speed * r.duration, 20.0, 1e-9);
        }
        EXPECT_EQ(ramp_points(r).has_value(), c.want_ramp);
    }
}

TEST(OpsSpeed, LinkedClipsAndLockedTracks) {
    Project p = speed_project();
    p.tracks.push_back(track("v2", TrackKind::Video));
    p.tracks.push_back(track("a2", TrackKind::Audio));
    p.tracks.push_back(track("alock", TrackKind::Audio, true));
    const auto linked = [&](const char* id, const char* track_id, const char* link) {
        MediaClip m = media(id, track_id, 0, 4);
        m.link_id = link;
        put(p, m);
    };
    linked("v1", "v", "L");
    linked("a1", "a", "L");
    linked("lk", "alock", "L");
    linked("v3", "v2", "M");
    linked("a3", "a2", "M");

    // A group with a member on a locked track is left alone whole: picture and sound stay in step.
    EXPECT_TRUE(link_group_on_locked_track(p, "v1"));
    set_clip_speed(p, "v1", 2);
    // Asking through a1, itself on an unlocked track, is refused as well: the lock on lk's track
    // counts for the group.
    apply_ramp(p, "a1", std::vector<double>{1, 2});
    for (const char* id : {"v1", "a1", "lk"}) {
        EXPECT_DOUBLE_EQ(duration_of(p, id), 4.0) << id;
        EXPECT_EQ(media_of(p, id).speed, 1.0) << id;
        EXPECT_FALSE(media_of(p, id).speed_ramp) << id;
    }

    // An unlocked group changes together.
    EXPECT_FALSE(link_group_on_locked_track(p, "a3"));
    set_clip_speed(p, "a3", 2);
    EXPECT_DOUBLE_EQ(duration_of(p, "v3"), 2.0);
    EXPECT_DOUBLE_EQ(duration_of(p, "a3"), 2.0);
    apply_ramp(p, "v3", std::nullopt);
    EXPECT_DOUBLE_EQ(media_of(p, "a3").speed, 2.0);
}

TEST(OpsSpeed, SlowerClipCoversNeighbourOffMainButPushesOnMagneticMain) {
    Project p = speed_project();
    // Placed before v, so that v stays the main track and layer lies off it.
    p.tracks.insert(p.tracks.begin() + 1, track("layer", TrackKind::Video));
    put(p, media("o1", "layer", 0, 2));
    put(p, media("o2", "layer", 2, 2));
    // Half speed turns 0..2 into 0..4, which takes in all of o2 at 2..4.
    set_clip_speed(p, "o1", 0.5);
    EXPECT_DOUBLE_EQ(duration_of(p, "o1"), 4.0);
    EXPECT_FALSE(p.clips.contains("o2"));  // wholly covered

    Project q = speed_project();
    q.settings.magnetic = true;
    put(q, media("m1", "v", 0, 2));
    put(q, media("m2", "v", 2, 2));
    put(q, text("title", "t", 2.5, 1));
    set_clip_speed(q, "m1", 0.5);
    // m1 now ends at 4, so m2 moves by 2 s, and the title, half a second into m2, moves by the
    // same amount.
    EXPECT_DOUBLE_EQ(start_of(q, "m2"), 4.0);
    EXPECT_DOUBLE_EQ(start_of(q, "title"), 4.5);  // follows the main-track clip under it
}
