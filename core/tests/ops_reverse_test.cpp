// Reversal (flag, mirrored zooms and footage-bound keys), isolating and reversing a marked part, and rewinds.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/ops/reverse.hpp"
#include "core/tests/ops_support.hpp"

using namespace opstest;

namespace {

// The asset lasts 100 s, so the 10 s clips below don't run out of footage. Only alock is locked.
Project reverse_project() {
    Project p = empty_project();
    p.tracks = {track("t", TrackKind::Text), track("v", TrackKind::Video), track("a", TrackKind::Audio),
                track("alock", TrackKind::Audio, true)};
    p.assets.emplace("v", asset("v", AssetKind::Video, 100.0));
    return p;
}

// Times come back in stored order, so a comparison also checks the order. The clip must have a
// keyframe map holding that name.
std::vector<double> reverse_key_times(const MediaClip& m, const std::string& name) {
    std::vector<double> out;
    for (const Keyframe& k : m.keyframes->at(name)) out.push_back(k.t);
    return out;
}

}  // namespace

// Mirroring maps a clip time t to duration - t. In the 10 s clip the zoom 1..3 becomes 7..9, and
// zoom_in and zoom_out change places. Mask keys are mirrored, while scale and x keys keep their
// times unless the clip carries the pinned entry.
TEST(OpsReverse, ToggleMirrorsWhatFollowsTheFootage) {
    Project p = reverse_project();
    MediaClip m = media("c", "v", 0, 10);
    m.reversed = false;
    m.link_id = "L";
    FocusZoom z;
    z.start = 1;
    z.end = 3;
    z.zoom_in = 0.5;
    z.zoom_out = 1.0;
    m.focus_zooms = std::vector<FocusZoom>{z};
    m.keyframes = KeyframesMap{{"maskX", {Keyframe{2, 1, {}}, Keyframe{12, 2, {}}}},
                               {"scale", {Keyframe{2, 1, {}}}},
                               {"x", {Keyframe{2, 1, {}}}}};
    MediaClip pinned = m;
    pinned.id = "p";
    pinned.link_id.reset();
    // The value is false, yet this clip's x key is expected to move from 2 to 8: having the entry
    // is what counts.
    pinned.extra.set("pinned", JsonValue(false));
    MediaClip locked = media("l", "alock", 0, 10);
    locked.link_id = "L";
    TextClip title = text("title", "t", 0, 1);
    title.link_id = "L";
    put(p, m);
    put(p, pinned);
    put(p, locked);
    put(p, title);
    const Project before = p;
    const std::vector<std::string> ids{"c", "p", "title"};
    toggle_reversed(p, ids);
    const MediaClip& c = media_of(p, "c");
    EXPECT_EQ(c.reversed, std::optional<bool>(true));
    EXPECT_DOUBLE_EQ(c.focus_zooms->at(0).start, 7.0);
    EXPECT_DOUBLE_EQ(c.focus_zooms->at(0).end, 9.0);
    EXPECT_DOUBLE_EQ(c.focus_zooms->at(0).zoom_in, 1.0);
    // The key at 2 goes to 8. The one at 12, past the clip's end, would go to -2 and is held at 0,
    // so it now comes first with its value 2.
    EXPECT_EQ(reverse_key_times(c, "maskX"), (std::vector<double>{0, 8}));
    EXPECT_EQ(c.keyframes->at("maskX")[0].v, 2.0);
    EXPECT_EQ(reverse_key_times(c, "scale"), (std::vector<double>{2}));
    EXPECT_EQ(reverse_key_times(c, "x"), (std::vector<double>{2}));
    EXPECT_EQ(reverse_key_times(media_of(p, "p"), "x"), (std::vector<double>{8}));
    EXPECT_EQ(p.clips.at("l"), before.clips.at("l"));
    EXPECT_EQ(p.clips.at("title"), before.clips.at("title"));

    toggle_reversed(p, ids);
    EXPECT_FALSE(media_of(p, "c").reversed.has_value());  // a stored false comes back absent
    EXPECT_EQ(media_of(p, "c").focus_zooms, before.clips.at("c").get_if<MediaClip>()->focus_zooms);
    // Holding at 0 lost the distance past the end: that key returns as 10, not 12, while 8 returns
    // to 2.
    EXPECT_EQ(reverse_key_times(media_of(p, "c"), "maskX"), (std::vector<double>{2, 10}));
}

TEST(OpsReverse, IsolateRange) {
    struct Case {
        double from, to;
        std::size_t pieces;
        double want_start, want_end;
    };
    // The linked sound is cut too, hence two pieces. A start of -1 is held to the clip's start at
    // 0. The last range, little more than one frame long, yields no piece and no cut.
    const Case cases[] = {{2, 4, 2, 2, 4}, {-1, 4, 2, 0, 4}, {3, 3.04, 0, 0, 0}};
    for (const Case& c : cases) {
        Project p = reverse_project();
        MediaClip m = media("c", "v", 0, 10);
        m.link_id = "L";
        MediaClip s = media("s", "a", 0, 10);
        s.link_id = "L";
        put(p, m);
        put(p, s);
        const std::vector<std::string> pieces = isolate_range(p, "c", c.from, c.to);
        ASSERT_EQ(pieces.size(), c.pieces) << c.from;
        for (const std::string& id : pieces) {
            EXPECT_DOUBLE_EQ(start_of(p, id), c.want_start);
            EXPECT_DOUBLE_EQ(start_of(p, id) + duration_of(p, id), c.want_end);
        }
        if (c.pieces == 0) {
            EXPECT_EQ(p.clips.size(), 2u);
        }
    }
    Project p = reverse_project();
    put(p, media("l", "alock", 0, 10));
    EXPECT_TRUE(isolate_range(p, "l", 2, 4).empty());
    EXPECT_EQ(p.clips.size(), 1u);
    EXPECT_TRUE(isolate_range(p, "missing", 2, 4).empty());

    Project q = reverse_project();
    put(q, media("c", "v", 0, 10));
    const std::vector<std::string> r = reverse_range(q, "c", 2, 4);
    ASSERT_EQ(r.size(), 1u);
    // The isolated piece is a new clip; c keeps its id for the part before 2 s and still plays
    // forwards.
    EXPECT_TRUE(is_reversed(media_of(q, r[0])));
    EXPECT_FALSE(is_reversed(media_of(q, "c")));
}

// The part 2..4 stays, and a reversed copy of its 2 s at speed 2 lasts 1 s and goes in at 4. The
// track then holds 0..2, 2..4, the copy at 4..5 and the rest from 5.
TEST(OpsReverse, RewindInsertsAFasterBackwardsCopy) {
    Project p = reverse_project();
    put(p, media("c", "v", 0, 10));
    put(p, text("later_title", "t", 6, 1));
    const std::vector<std::string> copies = add_rewind(p, "c", 2, 4, 2);
    ASSERT_EQ(copies.size(), 1u);
    const MediaClip& r = media_of(p, copies[0]);
    EXPECT_TRUE(is_reversed(r));
    EXPECT_DOUBLE_EQ(r.speed, 2.0);
    EXPECT_DOUBLE_EQ(r.duration, 1.0);
    EXPECT_DOUBLE_EQ(r.start, 4.0);
    EXPECT_TRUE(json_flag_on(r.extra, "rewindCopy"));
    EXPECT_EQ(r.id.size(), 10u);
    const std::vector<std::string> on_v = track_clip_ids(p, "v");
    ASSERT_EQ(on_v.size(), 4u);
    EXPECT_DOUBLE_EQ(start_of(p, on_v[3]), 5.0);  // the rest of the clip moved one second later

    struct Case {
        double speed, factor, want_speed;
    };
    // The factor is held to 0.25..8, and NaN counts as 1. It multiplies the clip's own speed, and
    // the product is held to 10: 4 times 8 would be 32.
    const Case cases[] = {{1, 100, 8}, {1, std::nan(""), 1}, {4, 8, 10}, {1, 0.01, 0.25}};
    for (const Case& c : cases) {
        Project q = reverse_project();
        MediaClip m = media("c", "v", 0, 10);
        m.speed = c.speed;
        put(q, m);
        const std::vector<std::string> made = add_rewind(q, "c", 0, 2, c.factor);
        ASSERT_EQ(made.size(), 1u);
        EXPECT_DOUBLE_EQ(media_of(q, made[0]).speed, c.want_speed) << c.factor;
    }

    Project short_part = reverse_project();
    put(short_part, media("c", "v", 0, 10));
    const Project before = short_part;
    EXPECT_TRUE(add_rewind(short_part, "c", 2, 2.05, 2).empty());
    // Comparing the whole project shows that a refused rewind leaves no cut behind.
    EXPECT_EQ(short_part, before);

    // Magnetic main track: the paste opens the room and the magnet closes the track up.
    Project m = reverse_project();
    m.settings.magnetic = true;
    put(m, media("c", "v", 0, 10));
    put(m, media("d", "v", 10, 2));
    const std::vector<std::string> made = add_rewind(m, "c", 2, 4, 2);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_DOUBLE_EQ(start_of(m, made[0]), 4.0);
    EXPECT_DOUBLE_EQ(start_of(m, "d"), 11.0);
}
