#include <gtest/gtest.h>

#include "core/ops/moves.hpp"
#include "core/tests/ops_support.hpp"

using namespace opstest;

namespace {

Project moves_project() {
    Project p = empty_project();
    p.tracks = {track("t", TrackKind::Text), track("layer", TrackKind::Video), track("v1", TrackKind::Video),
                track("a1", TrackKind::Audio)};
    return p;
}

}  // namespace

TEST(OpsMoves, PartnersCheckedByTrackKindAndFlag) {
    Project p = moves_project();
    put(p, text("title", "t", 0, 2));
    put(p, media("over", "layer", 0, 2));
    put(p, media("rest", "layer", 5, 2));
    put(p, media("main", "v1", 0, 2));
    put(p, media("blocker", "v1", 5, 2));
    const std::vector<PlannedMove> plan{{"title", 5}, {"over", 5}, {"main", 5}, {"ghost", 3}};

    Project unchecked = p;
    apply_clip_moves(unchecked, "w", plan, false);
    EXPECT_EQ(start_of(unchecked, "title"), 5.0);  // text: always
    EXPECT_EQ(start_of(unchecked, "over"), 5.0);   // ordinary layer without check-video: unchecked
    EXPECT_EQ(start_of(unchecked, "main"), 0.0);   // main track: checked, collides

    Project checked = p;
    apply_clip_moves(checked, "w", plan, true);
    EXPECT_EQ(start_of(checked, "over"), 0.0);

    Project magnetic = p;
    magnetic.settings.magnetic = true;
    magnetic.clips.erase("blocker");
    apply_clip_moves(magnetic, "w", plan, false);
    EXPECT_EQ(start_of(magnetic, "main"), 0.0);  // left to the magnet

    // The working track's clips move as planned, collisions or not.
    Project working = p;
    apply_clip_moves(working, "v1", plan, true);
    EXPECT_EQ(start_of(working, "main"), 5.0);
}

TEST(OpsMoves, CollisionRoundsAndHalfFrameTolerance) {
    Project p = moves_project();
    put(p, media("x", "a1", 0, 2));
    put(p, media("y", "a1", 3, 2));
    // Round one: y (later in start/end order) loses its move; at its old place it still collides with x's
    // new place, so round two takes x's move too.
    Project q = p;
    apply_clip_moves(q, "w", {{"x", 3.5}, {"y", 4.0}}, false);
    EXPECT_EQ(start_of(q, "x"), 0.0);
    EXPECT_EQ(start_of(q, "y"), 3.0);

    // Half a frame of overlap with a resting clip is allowed, more is not.
    const double frame = 1.0 / 30.0;
    for (const auto& [overlap, moves] : {std::pair{0.4 * frame, true}, std::pair{0.6 * frame, false}}) {
        Project r = p;
        apply_clip_moves(r, "w", {{"x", 1.0 + overlap}}, false);  // x would end `overlap` into y
        EXPECT_EQ(start_of(r, "x") != 0.0, moves) << overlap;
    }
    // Moves of 1e-6 s or less are ignored.
    Project s = p;
    apply_clip_moves(s, "w", {{"x", 1e-6}}, false);
    EXPECT_EQ(start_of(s, "x"), 0.0);
}

TEST(OpsMoves, ClipsOnLockedTracksNeverMove) {
    Project p = moves_project();
    p.tracks[0].locked = true;
    put(p, text("title", "t", 0, 2));
    apply_clip_moves(p, "", {{"title", 4}}, false);
    EXPECT_EQ(start_of(p, "title"), 0.0);
}

TEST(OpsMoves, MakeRoomPushesFromHalfFrameBeforeWithLinks) {
    Project p = moves_project();
    MediaClip at = media("at", "layer", 9.99, 1.0);
    at.link_id = "L";
    MediaClip sound = media("sound", "a1", 9.99, 1.0);
    sound.link_id = "L";
    put(p, media("before", "layer", 9.98, 0.005));
    put(p, at);
    put(p, sound);
    Project q = p;
    make_room(q, "layer", 10.0, 2.0);
    EXPECT_EQ(start_of(q, "before"), 9.98);
    EXPECT_DOUBLE_EQ(start_of(q, "at"), 11.99);
    EXPECT_DOUBLE_EQ(start_of(q, "sound"), 11.99);

    // The sound clip stays when its new place is taken; the layer clip moves all the same.
    Project r = p;
    put(r, media("taken", "a1", 12.0, 1.0));
    make_room(r, "layer", 10.0, 2.0);
    EXPECT_DOUBLE_EQ(start_of(r, "at"), 11.99);
    EXPECT_EQ(start_of(r, "sound"), 9.99);

    // A locked track moves nothing, not even linked clips elsewhere.
    Project s = p;
    s.tracks[1].locked = true;
    make_room(s, "layer", 10.0, 2.0);
    EXPECT_EQ(s, [&] {
        Project u = p;
        u.tracks[1].locked = true;
        return u;
    }());
}

TEST(OpsMoves, CloseGapKeepingLimitsShift) {
    Project p = moves_project();
    put(p, media("a", "layer", 0, 4));
    put(p, media("b", "layer", 6, 2));
    Project q = p;
    close_gap(q, "layer", 4, 6);
    EXPECT_EQ(start_of(q, "b"), 4.0);

    Project blocked = p;
    put(blocked, media("mid", "layer", 5, 0.5));
    close_gap(blocked, "layer", 4, 6);
    EXPECT_EQ(start_of(blocked, "b"), 6.0);

    Project kept = blocked;
    kept.clips.at("mid").common().start = 4.5;
    kept.clips.at("mid").common().duration = 1.0;
    close_gap_keeping(kept, "layer", 4, 6, {"mid"});
    EXPECT_EQ(start_of(kept, "b"), 5.5);
    kept.clips.at("mid").common().start = 4.0;
    kept.clips.at("mid").common().duration = 2.0;
    kept.clips.at("b").common().start = 6.0;
    close_gap_keeping(kept, "layer", 4, 6, {"mid"});
    EXPECT_EQ(start_of(kept, "b"), 6.0);

    // Linked clips elsewhere never go before 0; an empty span does nothing.
    Project linked = p;
    linked.clips.at("b").common().link_id = "L";
    MediaClip early = media("early", "a1", 1, 1);
    early.link_id = "L";
    put(linked, early);
    close_gap(linked, "layer", 4, 6);
    EXPECT_EQ(start_of(linked, "early"), 0.0);
    close_gap(linked, "layer", 6, 6);
    EXPECT_EQ(start_of(linked, "b"), 4.0);
}
