// Blend modes, the clip that carries a video's sound, video layers below, touching clips, track gaps and the
// frame rate chosen for media.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/ops/clip_props.hpp"
#include "core/tests/ops_support.hpp"

using namespace opstest;

namespace {

// Text comes first, then two video tracks, then two audio tracks. The order matters: the layer
// tests treat a later entry in this list as lying below an earlier one. It holds no clips, so each
// test puts in its own.
Project props_project() {
    Project p = empty_project();
    p.tracks = {track("t", TrackKind::Text), track("o", TrackKind::Video), track("v", TrackKind::Video),
                track("a", TrackKind::Audio), track("a2", TrackKind::Audio)};
    return p;
}

}  // namespace

TEST(OpsProps, BlendModes) {
    Project p = props_project();
    MediaClip v = media("v1", "v", 0, 2);
    v.link_id = "L";
    // Set before the other two keys so that blend sits at index 0; replacing the value must leave
    // it in that place.
    v.extra.set("blend", JsonValue("add"));
    v.extra.set("pinned", JsonValue(true));
    v.extra.set("flipH", JsonValue(true));
    MediaClip s = media("s1", "a", 0, 2);
    s.link_id = "L";
    TextClip title = text("title", "t", 0, 1);
    put(p, v);
    put(p, s);
    put(p, title);
    const std::vector<std::string> ids{"v1", "title"};
    // Only v1 and the title are listed. s1 gets the mode through the shared link id, while the
    // text clip stays exactly as it was.
    set_blend_mode(p, ids, "screen");
    EXPECT_EQ(media_of(p, "v1").extra.at_index(0).second, JsonValue("screen"));
    EXPECT_EQ(media_of(p, "s1").extra.find("blend")->as_string(), "screen");
    EXPECT_EQ(p.clips.at("title"), Clip(title));
    // "normal" is stored as no key at all. Passing no mode, as below, changes nothing on clips
    // that already lack the key.
    set_blend_mode(p, ids, "normal");
    EXPECT_FALSE(media_of(p, "v1").extra.contains("blend"));
    EXPECT_EQ(media_of(p, "v1").extra.at_index(0).first, "flipH");  // the last key took its place
    const Project before = p;
    set_blend_mode(p, ids, std::nullopt);
    EXPECT_EQ(p, before);
}

TEST(OpsProps, SoundClipFor) {
    struct Case {
        double start_shift, source_shift;
        std::string audio_track;
        std::string want;
    };
    // The linked sound is chosen while its start and its source offset are both close to the
    // video's: 0.049 on each still matches, 0.05 on either one falls back to the video's own id.
    // In the last row the linked clip lies on a video track, so it does not count as sound.
    const Case cases[] = {{0.0, 0.0, "a", "s1"},
                          {0.049, 0.049, "a", "s1"},
                          {0.05, 0.0, "a", "v1"},
                          {0.0, 0.05, "a", "v1"},
                          {0.0, 0.0, "o", "v1"}};
    for (const Case& c : cases) {
        Project p = props_project();
        MediaClip v = media("v1", "v", 1, 2);
        v.link_id = "L";
        MediaClip s = media("s1", c.audio_track, 1 + c.start_shift, 2);
        s.source_in = c.source_shift;
        s.link_id = "L";
        put(p, v);
        put(p, s);
        EXPECT_EQ(sound_clip_for(p, "v1"), c.want) << c.start_shift << " " << c.audio_track;
    }
    Project p = props_project();
    MediaClip v = media("v1", "v", 0, 2);
    v.link_id = "L";
    MediaClip s1 = media("s1", "a", 0, 2);
    s1.link_id = "L";
    // Both sounds match the video equally well; s0 wins although it is put in second and lies on
    // the later track.
    MediaClip s0 = media("s0", "a2", 0, 2);
    s0.link_id = "L";
    put(p, v);
    put(p, s1);
    put(p, s0);
    put(p, media("plain", "v", 5, 1));
    EXPECT_EQ(sound_clip_for(p, "v1"), "s0");
    EXPECT_EQ(sound_clip_for(p, "s1"), "s1");  // not on a video track
    EXPECT_EQ(sound_clip_for(p, "plain"), "plain");
    // An unknown id comes back unchanged, so a caller gets an id here, not an error.
    EXPECT_EQ(sound_clip_for(p, "missing"), "missing");
}

TEST(OpsProps, VideoTrackBelow) {
    Project p = props_project();
    put(p, text("title", "t", 0, 1));
    put(p, media("main", "v", 0, 1));
    put(p, media("snd", "a2", 0, 1));
    EXPECT_TRUE(has_video_track_below(p, "title"));
    // "main" is on the last video track; the audio tracks after it do not count as layers.
    EXPECT_FALSE(has_video_track_below(p, "main"));
    EXPECT_FALSE(has_video_track_below(p, "snd"));
    EXPECT_FALSE(has_video_track_below(p, "missing"));
}

TEST(OpsProps, NeighboursAndGaps) {
    Project p = props_project();
    put(p, media("a", "v", 0, 2));
    put(p, media("b", "v", 2, 3));
    // Starts at 2, just where "a" ends, but on another track, so it must not be taken for the
    // neighbour of "a".
    put(p, media("other", "o", 2, 1));
    EXPECT_EQ(touching_clip(p, "a", true), std::optional<std::string>("b"));
    EXPECT_EQ(touching_clip(p, "b", false), std::optional<std::string>("a"));
    EXPECT_EQ(touching_clip(p, "b", true), std::nullopt);
    // "a" still ends at 2, so a space of 0.1 is enough to end the contact.
    p.clips.at("b").common().start = 2.1;
    EXPECT_EQ(touching_clip(p, "a", true), std::nullopt);
    EXPECT_EQ(touching_clip(p, "missing", true), std::nullopt);

    struct Case {
        std::vector<std::pair<double, double>> clips;
        std::vector<std::pair<double, double>> gaps;
    };
    // The space before the first clip is a gap, but one of 0.03 is too small to report while 0.04
    // is not. In the fourth row the clip at 1 to 2 lies inside the one at 0 to 4, so the gap runs
    // from 4, the furthest end so far, and not from 2. An empty track has no gaps.
    const Case cases[] = {
        {{{1, 2}}, {{0, 1}}},
        {{{0.04, 1}}, {{0, 0.04}}},
        {{{0.03, 1}}, {}},
        {{{0, 4}, {1, 1}, {5, 1}}, {{4, 5}}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        Project q = props_project();
        int n = 0;
        for (const auto& [s, d] : c.clips) put(q, media("c" + std::to_string(n++), "o", s, d));
        EXPECT_EQ(track_gaps(q, "o"), c.gaps);
    }
}

TEST(OpsProps, FrameRateChoice) {
    // Rates near a usual one settle on it, 10 is raised to 12, and 90 is lowered to 60. Zero,
    // negative, infinite and NaN rates give 30, and so does 0.5, although it is positive.
    const std::pair<double, std::uint32_t> cases[] = {
        {23.976, 24},       {29.97, 30}, {59.94, 60}, {24.5, 24},
        {0.5, 30},          {0, 30},     {-5, 30},    {std::numeric_limits<double>::infinity(), 30},
        {std::nan(""), 30}, {15, 15},    {10, 12},    {90, 60},
        {100.4, 60},        {35.5, 36}};
    for (const auto& [rate, want] : cases) EXPECT_EQ(project_fps_for_rate(rate), want) << rate;
}
