#include <gtest/gtest.h>

#include "core/ops/moves.hpp"
#include "core/ops/clip_index.hpp"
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
    // Of two moves planned for one clip the last is taken, however many others come between.
    Project t = p;
    std::vector<PlannedMove> twice{{"x", 9.0}};
    for (int i = 0; i < 40; ++i) twice.push_back({"y", 20.0 + i});
    twice.push_back({"x", 12.0});
    apply_clip_moves(t, "w", twice, false);
    EXPECT_EQ(start_of(t, "x"), 12.0);
    EXPECT_EQ(start_of(t, "y"), 59.0);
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

// Checked moves read through an index of the project, or of an older state of it, land as a walk of
// every clip has them land: on a track of clips apart, over a long clip and a chain of clips over each
// other, one clip or several at once, near each other and far off.
TEST(OpsMoves, CollisionsReadThroughAnIndexAsByAWalk) {
    Project base = moves_project();
    for (int i = 0; i < 40; ++i) put(base, media("c" + std::to_string(100 + i), "a1", i * 2.0, 1.5 + (i % 3) * 0.25));
    put(base, media("long", "a1", 90.0, 12.0));
    for (int i = 0; i < 6; ++i) put(base, media("chain" + std::to_string(i), "a1", 104.0 + i * 1.0, 1.6));
    put(base, media("short", "a1", 30.9, 0.01));
    end_edits(base);
    Project older = base;
    older.clips.at("c105").common().start += 0.7;
    older.clips.erase("c120");
    put(older, media("gone", "a1", 50.5, 3.0));
    end_edits(older);
    const core::ClipIndex index(base);
    const core::ClipIndex older_index(older);
    // The live project differs from the index's too: a clip moved over its neighbour, one added.
    Project live = base;
    live.clips.at("c110").common().start = 21.0;
    put(live, media("added", "a1", 61.0, 1.0));

    std::vector<std::string> ids;
    for (const auto& [id, c] : live.clips) ids.push_back(id);
    unsigned seed = 7;
    const auto next = [&seed](unsigned below) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % below;
    };
    const double shifts[] = {-3.0, -1.9, -0.5, -0.02, 0.3, 0.76, 1.0, 2.0, 4.1, 13.0, -40.0};
    for (int round = 0; round < 300; ++round) {
        std::vector<PlannedMove> plan;
        const unsigned count = 1 + next(4);
        const std::size_t first = next(static_cast<unsigned>(ids.size()));
        for (unsigned k = 0; k < count; ++k) {
            // Mostly clips side by side, now and then one far off.
            const std::size_t at = next(4) == 0 ? next(static_cast<unsigned>(ids.size())) : (first + k) % ids.size();
            const std::string& id = ids[at];
            plan.push_back({id, std::max(0.0, start_of(live, id) + shifts[next(std::size(shifts))])});
        }
        Project walked = live;
        apply_clip_moves(walked, "w", plan, false);
        for (const core::ClipIndex* through : {&index, &older_index}) {
            Project read = live;
            apply_clip_moves(read, "w", plan, false, through);
            EXPECT_TRUE(read == walked) << "round " << round << (through == &index ? "" : ", older index");
        }
    }
}
