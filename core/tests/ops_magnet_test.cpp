/*
 * Checks how the clips of the magnetic main track are packed end to end from 0 on whole frames,
 * and how a run of clips steps past its neighbours there. The tests build a small project, call
 * `apply_magnet`, `pack_clips` or `step_main_clips` on a copy or a fresh build of it, and compare
 * the resulting starts or clip order. Clips linked to a packed clip shift with it on their own
 * tracks, within limits that depend on the arguments and on track locks.
 */
#include <gtest/gtest.h>

#include "core/ops/magnet.hpp"
#include "core/ops/moves.hpp"
#include "core/tests/ops_support.hpp"

using namespace opstest;

namespace {

// "v1" is the only video track and so the main one; tests lock it as `tracks[1]`, so the order of
// this list matters.
Project magnetic_project() {
    Project p = empty_project();
    p.settings.magnetic = true;
    p.tracks = {track("t", TrackKind::Text), track("v1", TrackKind::Video), track("a1", TrackKind::Audio)};
    return p;
}

}  // namespace

TEST(OpsMagnet, PacksMainTrackOnFramesOnlyWhenOnAndUnlocked) {
    Project p = magnetic_project();
    put(p, media("a", "v1", 2.0, 2.0));
    put(p, media("b", "v1", 10.0, 1.0));
    Project off = p;
    // An unset `magnetic` counts as off, just as an explicit false does in the step test below.
    off.settings.magnetic.reset();
    apply_magnet(off);
    EXPECT_EQ(start_of(off, "a"), 2.0);
    EXPECT_EQ(start_of(off, "b"), 10.0);
    Project locked = p;
    locked.tracks[1].locked = true;
    apply_magnet(locked);
    EXPECT_EQ(start_of(locked, "a"), 2.0);

    apply_magnet(p);
    EXPECT_EQ(start_of(p, "a"), 0.0);
    EXPECT_EQ(start_of(p, "b"), 2.0);
    const Project once = p;
    apply_magnet(p);
    EXPECT_EQ(p, once);  // idempotent

    // 1.01 s rounds to 30 frames, 1.02 s to 31.
    for (const auto& [len, next] : {std::pair{1.01, 1.0}, std::pair{1.02, 31.0 / 30.0}}) {
        // At 30 fps, 1.01 s is 30.3 frames and 1.02 s is 30.6, so "b" starts at frame 30 or 31.
        // Rounding down lets "b" start up to half a frame before "a" ends.
        Project q = magnetic_project();
        put(q, media("a", "v1", 0.0, len));
        put(q, media("b", "v1", 3.0, 1.0));
        apply_magnet(q);
        EXPECT_DOUBLE_EQ(start_of(q, "b"), next) << len;
    }
    // Within 1e-6 of its place a clip does not move; equal starts pack in id order.
    Project r = magnetic_project();
    // "b" is put in first, so insertion order cannot explain the result. "b" lands on exactly 1.0,
    // not 1.0000005: places are counted from the packed position, not from the start "a" was left
    // with.
    put(r, media("b", "v1", 0.0000005, 1.0));
    put(r, media("a", "v1", 0.0000005, 1.0));
    apply_magnet(r);
    EXPECT_EQ(start_of(r, "a"), 0.0000005);
    EXPECT_EQ(start_of(r, "b"), 1.0);
}

TEST(OpsMagnet, ZeroFrameRateStillPacksOnFiniteStarts) {
    Project p = magnetic_project();
    // The expected starts are those of a 30 fps grid: 1.01 s still rounds to 1.0, where unrounded
    // packing would put "b" at 1.01.
    p.settings.fps = 0;
    put(p, media("a", "v1", 1.0, 1.01));
    put(p, media("b", "v1", 4.0, 1.0));
    put(p, media("c", "v1", 9.0, 1.0));
    apply_magnet(p);
    EXPECT_EQ(start_of(p, "a"), 0.0);
    EXPECT_DOUBLE_EQ(start_of(p, "b"), 1.0);
    EXPECT_DOUBLE_EQ(start_of(p, "c"), 2.0);
}

TEST(OpsMagnet, PackCarriesLinkedClipsDirectlyOrChecked) {
    Project p = magnetic_project();
    p.tracks.push_back(track("locked_a", TrackKind::Audio, true));
    MediaClip a = media("a", "v1", 0.0, 1.5);
    MediaClip b = media("b", "v1", 4.0, 2.0);
    b.link_id = "L";
    MediaClip s = media("s", "a1", 4.2, 1.0);
    s.link_id = "L";
    MediaClip early = media("early", "t", 0.5, 1.0);  // would go to -2.5: held at 0
    early.link_id = "L";
    MediaClip pinned = media("pinned", "locked_a", 4.0, 1.0);
    pinned.link_id = "L";
    put(p, a);
    put(p, b);
    put(p, s);
    put(p, early);
    put(p, pinned);
    put(p, media("other", "a1", 1.6, 0.5));  // lies where s would land

    Project checked = p;
    // "b" goes from 4.0 to 1.5, a shift of -2.5 s. The same shift would put "s" at 1.7 to 2.7,
    // over "other" at 1.6 to 2.1.
    pack_clips(checked, {"a", "b"}, {});
    EXPECT_EQ(start_of(checked, "b"), 1.5);
    EXPECT_EQ(start_of(checked, "s"), 4.2);  // collides with "other" on its audio track, stays
    EXPECT_EQ(start_of(checked, "early"), 0.0);
    EXPECT_EQ(start_of(checked, "pinned"), 4.0);

    Project placed = p;
    // Naming "b" in the last argument has its linked clips set without the collision check, so "s"
    // now lies over "other".
    pack_clips(placed, {"a", "b"}, {"b"});
    EXPECT_DOUBLE_EQ(start_of(placed, "s"), 1.7);  // set directly, unchecked
    EXPECT_EQ(start_of(placed, "pinned"), 4.0);    // locked: only through the checked move, which keeps it

    // Listed clips linked to each other are each packed on their own turn.
    Project both = magnetic_project();
    MediaClip x = media("x", "v1", 3.0, 1.0);
    x.link_id = "K";
    MediaClip y = media("y", "v1", 6.0, 1.0);
    y.link_id = "K";
    put(both, x);
    put(both, y);
    // "x" shifts by 3 s and "y" by 5 s, so the link does not keep the distance between two listed
    // clips.
    pack_clips(both, {"x", "y"}, {});
    EXPECT_EQ(start_of(both, "x"), 0.0);
    EXPECT_EQ(start_of(both, "y"), 1.0);
}

TEST(OpsMagnet, StepMainClipsMovesRunsPastNeighbours) {
    auto make = [] {
        Project p = magnetic_project();
        put(p, media("a", "v1", 0, 1));
        put(p, media("b", "v1", 1, 1));
        put(p, media("c", "v1", 2, 1));
        put(p, media("d", "v1", 3, 1));
        return p;
    };
    auto order = [](const Project& p) { return track_clip_ids(p, "v1"); };
    Project later = make();
    EXPECT_TRUE(step_main_clips(later, {"b", "c"}, true));
    EXPECT_EQ(order(later), (std::vector<std::string>{"a", "d", "b", "c"}));
    // The step also closes up the track: "d" takes the place "b" left at 1.0.
    EXPECT_EQ(start_of(later, "d"), 1.0);
    Project earlier = make();
    EXPECT_TRUE(step_main_clips(earlier, {"b", "c"}, false));
    EXPECT_EQ(order(earlier), (std::vector<std::string>{"b", "c", "a", "d"}));

    Project last = make();
    // "d" is already last and "nope" is no clip of the project, so the step returns false and
    // leaves the project unchanged.
    EXPECT_FALSE(step_main_clips(last, {"d", "nope"}, true));
    EXPECT_EQ(last, make());
    Project off = make();
    off.settings.magnetic = false;
    EXPECT_FALSE(step_main_clips(off, {"b"}, true));
    Project locked = make();
    locked.tracks[1].locked = true;
    EXPECT_FALSE(step_main_clips(locked, {"b"}, true));
}
