#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/ids.hpp"
#include "core/ops/clip_index.hpp"
#include "core/ops/overlaps.hpp"
#include "core/tests/ops_support.hpp"

using namespace opstest;

namespace {

Project layered() {
    Project p = empty_project();
    p.tracks = {track("t", TrackKind::Text), track("v1", TrackKind::Video), track("v2", TrackKind::Video),
                track("a1", TrackKind::Audio)};
    return p;
}

}  // namespace

TEST(OpsOverlaps, RemovesUnusableClipsAndResetsNegativeStarts) {
    Project p = layered();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* id;
        double start;
        double duration;
        bool kept;
        double start_after;
    };
    const Case cases[] = {
        {"zero", 0.0, 0.0, false, 0},  {"tiny", 10.0, 1e-7, false, 0},      {"nan", 20.0, std::nan(""), false, 0},
        {"inf", inf, 1.0, false, 0},   {"edge", 30.0, 1e-6, false, 0},      {"two", 40.0, 2e-6, true, 40.0},
        {"neg", -0.5, 1.0, true, 0.0}, {"nearly", -1e-7, 1.0, true, -1e-7},
    };
    std::size_t tracks_at = 0;
    for (const Case& c : cases) put(p, media(c.id, tracks_at++ % 2 ? "v1" : "a1", c.start, c.duration));
    EXPECT_EQ(resolve_overlaps(p), 6u);  // five removals, one reset
    for (const Case& c : cases) {
        ASSERT_EQ(p.clips.contains(c.id), c.kept) << c.id;
        if (c.kept) {
            EXPECT_EQ(start_of(p, c.id), c.start_after) << c.id;
        }
    }
}

TEST(OpsOverlaps, FortyMillisecondsDecideAndLaterClipMovesToNearestTrack) {
    Project p = layered();
    put(p, media("a", "v2", 0.0, 2.0));
    put(p, media("b", "v2", 1.97, 2.0));
    EXPECT_EQ(resolve_overlaps(p), 0u);
    EXPECT_EQ(track_of(p, "b"), "v2");

    p.clips.at("b").common().start = 1.95;
    EXPECT_EQ(resolve_overlaps(p), 1u);
    EXPECT_EQ(track_of(p, "b"), "v1");
    EXPECT_EQ(start_of(p, "b"), 1.95);  // never shifted in time

    // Same start: the later id moves once either clip reaches 40 ms past the shared start.
    Project q = layered();
    put(q, media("x", "a1", 5.0, 0.035));
    put(q, media("y", "a1", 5.0, 1.0));
    EXPECT_EQ(resolve_overlaps(q), 1u);
    EXPECT_EQ(track_of(q, "x"), "a1");
    EXPECT_NE(track_of(q, "y"), "a1");
}

TEST(OpsOverlaps, OfClipsStartingTogetherTheLaterIdMovesWhateverTheSignOfZero) {
    // -0 and +0 are the same start: the sign of a zero (a stored "-0", a product of rounding) must not
    // decide which of two clips leaves its track.
    const double zeros[][2] = {{0.0, -0.0}, {-0.0, 0.0}, {-0.0, -0.0}};
    for (const auto& [x_start, y_start] : zeros) {
        Project p = layered();
        put(p, media("x", "a1", x_start, 2.0));
        put(p, media("y", "a1", y_start, 2.0));
        EXPECT_EQ(resolve_overlaps(p), 1u);
        EXPECT_EQ(track_of(p, "x"), "a1") << x_start << " " << y_start;
        EXPECT_NE(track_of(p, "y"), "a1") << x_start << " " << y_start;
    }
}

TEST(OpsOverlaps, NewTracksAreMadeBesideTheCurrentOne) {
    // Video: a new "Layer N" just before the current track.
    Project p = empty_project();
    p.tracks = {track("v1", TrackKind::Video), track("a1", TrackKind::Audio), track("a2", TrackKind::Audio)};
    p.tracks[2].muted = true;
    put(p, media("a", "v1", 0.0, 3.0));
    put(p, media("b", "v1", 1.0, 3.0));
    put(p, media("s1", "a1", 0.0, 3.0));
    put(p, media("s2", "a1", 0.0, 3.0));
    EXPECT_EQ(resolve_overlaps(p), 2u);
    ASSERT_EQ(p.tracks.size(), 5u);
    EXPECT_EQ(p.tracks[0].name, "Layer 2");
    EXPECT_EQ(track_of(p, "b"), p.tracks[0].id);
    // Audio: the muted track is no candidate, so a new track right after the current one.
    EXPECT_EQ(p.tracks[3].name, "Audio 3");
    EXPECT_EQ(track_of(p, "s2"), p.tracks[3].id);
    EXPECT_EQ(p.tracks[4].id, "a2");
}

TEST(OpsOverlaps, LaneTestsForLockedHiddenAndEqualDistance) {
    Project p = empty_project();
    p.tracks = {track("up", TrackKind::Video), track("cur", TrackKind::Video), track("down", TrackKind::Video),
                track("far", TrackKind::Video)};
    put(p, media("a", "cur", 0.0, 3.0));
    put(p, media("b", "cur", 1.0, 3.0));
    // Equal distance: the earlier track in the list first.
    Project q = p;
    EXPECT_EQ(resolve_overlaps(q), 1u);
    EXPECT_EQ(track_of(q, "b"), "up");
    // Locked and hidden tracks are passed over; a short clip does not block.
    q = p;
    q.tracks[0].locked = true;
    q.tracks[2].hidden = true;
    put(q, media("blip", "far", 1.5, 0.01));
    EXPECT_EQ(resolve_overlaps(q), 1u);
    EXPECT_EQ(track_of(q, "b"), "far");
    // Overlaps on hidden tracks are still separated; those on locked or text tracks stay.
    Project r = empty_project();
    r.tracks = {track("txt", TrackKind::Text), track("lock", TrackKind::Video, true), track("hid", TrackKind::Video)};
    r.tracks[2].hidden = true;
    put(r, text("t1", "txt", 0, 2));
    put(r, text("t2", "txt", 0.5, 2));
    put(r, media("l1", "lock", 0, 2));
    put(r, media("l2", "lock", 0.5, 2));
    put(r, media("h1", "hid", 0, 2));
    put(r, media("h2", "hid", 0.5, 2));
    EXPECT_EQ(resolve_overlaps(r), 1u);
    EXPECT_EQ(track_of(r, "t2"), "txt");
    EXPECT_EQ(track_of(r, "l2"), "lock");
    EXPECT_NE(track_of(r, "h2"), "hid");
    EXPECT_NE(track_of(r, "h2"), "lock");
}

TEST(OpsOverlaps, AdjustmentLayersOnlyOnEffectsLanesBeforeTheirTarget) {
    Project p = empty_project();
    p.tracks = {track("fx_after", TrackKind::Video), track("plain", TrackKind::Video), track("v1", TrackKind::Video),
                track("fx_off", TrackKind::Video)};
    p.tracks[3].extra.set("effectsLane", JsonValue(false));
    MediaClip adj = media("adj", "v1", 1.0, 2.0, std::string(adjustment_layer_asset));
    adj.extra.set("onlyTracks", JsonValue(JsonArray{JsonValue("plain")}));
    put(p, media("base", "v1", 0.0, 4.0));
    put(p, adj);
    p.tracks[0].extra.set("effectsLane", JsonValue(true));
    Project q = p;
    EXPECT_EQ(resolve_overlaps(q), 1u);
    EXPECT_EQ(track_of(q, "adj"), "fx_after");

    // Target is the first track: no lane lies before it, so a new "Effects" lane goes before the target.
    q = p;
    q.clips.at("adj").extra().set("onlyTracks", JsonValue(JsonArray{JsonValue("fx_after")}));
    EXPECT_EQ(resolve_overlaps(q), 1u);
    EXPECT_EQ(q.tracks[0].name, "Effects");
    EXPECT_TRUE(is_effects_lane(q.tracks[0]));
    EXPECT_EQ(track_of(q, "adj"), q.tracks[0].id);

    // An ordinary clip never lands on a lane marked true, but may on one marked false.
    Project r = empty_project();
    r.tracks = {track("lane", TrackKind::Video), track("v1", TrackKind::Video), track("off", TrackKind::Video)};
    r.tracks[0].extra.set("effectsLane", JsonValue(true));
    r.tracks[2].extra.set("effectsLane", JsonValue(false));
    put(r, media("a", "v1", 0, 2));
    put(r, media("b", "v1", 1, 2));
    EXPECT_EQ(resolve_overlaps(r), 1u);
    EXPECT_EQ(track_of(r, "b"), "off");
}

TEST(OpsOverlaps, StopsAfter256MovesAndRunsMagnetOnlyWhenChanged) {
    Project p = empty_project();
    p.settings.magnetic = true;
    p.tracks = {track("v1", TrackKind::Video)};
    // A gap on the main track stays when nothing else changes.
    put(p, media("m1", "v1", 2.0, 1.0));
    EXPECT_EQ(resolve_overlaps(p), 0u);
    EXPECT_EQ(start_of(p, "m1"), 2.0);
    // Any change packs the main track.
    put(p, media("bad", "v1", 5.0, 0.0));
    EXPECT_EQ(resolve_overlaps(p), 1u);
    EXPECT_EQ(start_of(p, "m1"), 0.0);

    // 300 clips stacked at one time on an audio track: one move per iteration, at most 256.
    Project big = empty_project();
    big.tracks = {track("a1", TrackKind::Audio)};
    for (int i = 0; i < 300; ++i) put(big, media(fmt::format("c{:03}", i), "a1", 0.0, 1.0));
    EXPECT_EQ(resolve_overlaps(big), 256u);
}

TEST(OpsOverlaps, OverlapsLeftByTheMagnetAreSeparatedToo) {
    Project p = empty_project();
    p.settings.magnetic = true;
    p.tracks = {track("layer", TrackKind::Video), track("main", TrackKind::Video)};
    MediaClip c = media("c", "main", 5, 1);
    c.link_id = "K";
    MediaClip x = media("x", "layer", 4, 1);
    x.link_id = "K";
    put(p, media("a", "main", 0, 2));
    put(p, c);
    put(p, x);
    put(p, media("y", "layer", 0.5, 2.5));
    put(p, media("bad", "main", 9, 0));
    // The removal runs the magnet: c packs to 2 and drags x onto y, unchecked on a video layer.
    EXPECT_EQ(resolve_overlaps(p), 2u);
    EXPECT_EQ(start_of(p, "c"), 2.0);
    EXPECT_EQ(start_of(p, "x"), 1.0);
    EXPECT_NE(track_of(p, "x"), track_of(p, "y"));
}

TEST(OpsOverlaps, ZeroFrameRateKeepsClipsAndChecksOverlaps) {
    Project p = layered();
    p.settings.fps = 0;
    p.settings.magnetic = true;
    put(p, media("a", "v2", 0.0, 2.0));
    put(p, media("b", "v2", 1.0, 2.0));
    put(p, media("c", "v2", 5.0, 1.01));
    put(p, media("d", "v2", 7.0, 1.0));
    EXPECT_EQ(resolve_overlaps(p), 1u);
    EXPECT_EQ(p.clips.size(), 4u);
    EXPECT_EQ(track_of(p, "b"), "v1");
    // The magnet packed the main track on a 30 fps grid.
    EXPECT_EQ(start_of(p, "a"), 0.0);
    EXPECT_DOUBLE_EQ(start_of(p, "c"), 2.0);
    EXPECT_DOUBLE_EQ(start_of(p, "d"), 3.0);
}

// The pass given the project it last settled must leave every project as the whole pass does, while
// passing over the edits that move no clip.
TEST(OpsOverlaps, TheSettledPassLeavesWhatTheWholePassLeaves) {
    Project base = layered();
    base.settings.magnetic = false;
    // Enough clips for many shared chunks, every one alone in its span.
    for (int i = 0; i < 1500; ++i)
        put(base, media(fmt::format("c{:04}", i), i % 3 == 0 ? "v1" : i % 3 == 1 ? "v2" : "a1", (i / 3) * 2.0, 1.5));
    end_edits(base);
    std::optional<SettledOverlaps> settled;
    ASSERT_EQ(resolve_overlaps(base, settled), 0u);
    ASSERT_TRUE(settled.has_value());

    struct Case {
        const char* name;
        void (*edit)(Project&);
    };
    const Case cases[] = {
        {"volume", [](Project& p) { p.clips.at("c0100").get_if<MediaClip>()->volume = 0.5; }},
        {"start onto the next", [](Project& p) { p.clips.at("c0100").common().start += 1.0; }},
        {"length over the next", [](Project& p) { p.clips.at("c0100").common().duration = 3.0; }},
        {"track with a clip there", [](Project& p) { p.clips.at("c0100").set_track_id("v1"); }},
        {"negative start", [](Project& p) { p.clips.at("c0003").common().start = -1.0; }},
        {"zero for minus zero", [](Project& p) { p.clips.at("c0000").common().start = -0.0; }},
        {"added over another", [](Project& p) { put(p, media("new", "v2", 66.2, 1.0)); }},
        {"unusable length", [](Project& p) { p.clips.at("c0200").common().duration = 0.0; }},
        {"removed", [](Project& p) { p.clips.erase("c0400"); }},
        {"track locked", [](Project& p) { p.tracks[1].locked = true; }},
        {"frame rate", [](Project& p) { p.settings.fps = 1; }},
        {"start within its room", [](Project& p) { p.clips.at("c0100").common().start += 0.3; }},
        {"start back onto the one before", [](Project& p) { p.clips.at("c0100").common().start -= 1.0; }},
        {"far along its track, over another", [](Project& p) { p.clips.at("c0100").common().start = 900.5; }},
        {"far along its track, alone", [](Project& p) { p.clips.at("c0100").common().start = 1500.0; }},
        {"shorter than a frame between two over each other",
         [](Project& p) {
             p.clips.at("c0100").common().duration = 0.01;
             p.clips.at("c0097").common().duration = 5.0;
         }},
        {"one before grown over a shortened one",
         [](Project& p) {
             p.clips.at("c0097").common().duration = 3.5;
             p.clips.at("c0100").common().duration = 0.5;
         }},
        {"into a gap of another track",
         [](Project& p) {
             Clip& c = p.clips.at("c0100");
             c.set_track_id("v1");
             c.common().start = 67.5;
             c.common().duration = 0.5;
         }},
        {"two swapped",
         [](Project& p) { std::swap(p.clips.at("c0100").common().start, p.clips.at("c0103").common().start); }},
        {"a run later together",
         [](Project& p) {
             for (auto& [id, c] : p.clips.edit_all())
                 if (c.track_id() == "v2" && std::as_const(c).start() >= 800.0) c.common().start += 0.2;
         }},
        {"a run later onto the next",
         [](Project& p) {
             for (auto& [id, c] : p.clips.edit_all())
                 if (c.track_id() == "v2" && std::as_const(c).start() >= 800.0 && std::as_const(c).start() < 810.0)
                     c.common().start += 0.6;
         }},
    };
    // The pass read through an index of the settled project, and through one of another project, which
    // it cannot read the settled one through.
    const ClipIndex index(base);
    Project other = base;
    other.clips.at("c0001").common().start += 0.5;
    const ClipIndex other_index(other);
    for (const Case& c : cases) {
        Project whole = base;
        c.edit(whole);
        // A track the pass makes takes the same id in every run.
        const std::size_t changes = [&] {
            const ScopedIdSeed ids(7);
            return resolve_overlaps(whole);
        }();
        for (const ClipIndex* through : {static_cast<const ClipIndex*>(nullptr), &index, &other_index}) {
            const char* how = through == &index ? "settled index" : through ? "other index" : "no index";
            Project kept = base;
            std::optional<SettledOverlaps> s = settled;
            c.edit(kept);
            const ScopedIdSeed ids(7);
            EXPECT_EQ(resolve_overlaps(kept, s, through), changes) << c.name << ", " << how;
            EXPECT_EQ(kept, whole) << c.name << ", " << how;
            EXPECT_EQ(s.has_value(), changes == 0) << c.name << ", " << how;
            // Kept as settled, the next pass has nothing to look at.
            if (s) {
                EXPECT_EQ(resolve_overlaps(kept, s, through), 0u) << c.name << ", " << how;
            }
        }
    }

    // Passed over: a project kept as settled with an overlap in it keeps the overlap, which shows that
    // a change that moves no clip costs no walk of the project.
    Project overlapping = base;
    overlapping.clips.at("c0100").common().start += 1.0;
    std::optional<SettledOverlaps> told =
        SettledOverlaps{overlapping.clips, overlapping.tracks, overlap_frame_step(overlapping), false};
    overlapping.clips.at("c0101").get_if<MediaClip>()->volume = 0.25;
    EXPECT_EQ(resolve_overlaps(overlapping, told), 0u);
    EXPECT_EQ(track_of(overlapping, "c0100"), "v2");
}

// Of a project's tracks the pass reads which tracks it checks (not text, not locked) and, once it found
// an overlap, the rest. A settled project is passed over when its tracks changed in nothing it reads (a
// name, a mute, solo or hide switch, an open key), and, when it was clean, when no track is checked now
// that was not then (a track added with no clips, locked, taken away, moved); every other change makes
// it look again, with the whole pass's result, with or without an index of the settled project.
TEST(OpsOverlaps, TheSettledPassLooksAgainForEveryChangeOfATrackItReads) {
    Project base = layered();
    base.settings.magnetic = false;
    base.tracks[2].locked = true;  // v2: its clips over each other are not the pass's to move
    for (int i = 0; i < 600; ++i)
        put(base, media(fmt::format("c{:04}", i),
                        i % 3 == 0   ? "v1"
                        : i % 3 == 1 ? "v2"
                                     : "a1",
                        (i / 3) * 2.0, i % 3 == 1 ? 2.5 : 1.5));
    // Clips of a track the project lacks, over each other: checked only if a track of that id comes.
    put(base, media("orphan1", "gone", 3.0, 2.0));
    put(base, media("orphan2", "gone", 4.0, 2.0));
    end_edits(base);
    std::optional<SettledOverlaps> settled;
    ASSERT_EQ(resolve_overlaps(base, settled), 0u);
    ASSERT_TRUE(settled.has_value());
    const ClipIndex index(base);

    enum class Over { Never, Always, ThroughIndex };  // when the pass may leave the clips alone
    struct Change {
        std::string name;
        Over passed_over;
        std::function<void(std::vector<Track>&)> edit;
    };
    std::vector<Change> changes;
    for (std::size_t at = 0; at < base.tracks.size(); ++at) {
        const std::string of = " of " + base.tracks[at].id;
        const bool checked = base.tracks[at].kind != TrackKind::Text && !base.tracks[at].locked;
        const auto on = [at](void (*edit)(Track&)) { return [at, edit](std::vector<Track>& t) { edit(t[at]); }; };
        changes.push_back({"name" + of, Over::Always, on([](Track& t) { t.name += " (2)"; })});
        changes.push_back({"muted" + of, Over::Always, on([](Track& t) { t.muted = !t.muted; })});
        changes.push_back({"solo" + of, Over::Always, on([](Track& t) { t.solo = !t.solo; })});
        changes.push_back({"hidden" + of, Over::Always, on([](Track& t) { t.hidden = !t.hidden; })});
        changes.push_back(
            {"open key" + of, Over::Always, on([](Track& t) { t.extra.set("effectsLane", JsonValue(true)); })});
        // Locking a checked track checks less; unlocking v2 shows its clips over each other.
        changes.push_back(
            {"locked" + of, checked ? Over::Always : Over::Never, on([](Track& t) { t.locked = !t.locked; })});
        changes.push_back({"kind" + of, checked ? Over::Always : Over::Never, on([](Track& t) {
                               t.kind = t.kind == TrackKind::Video ? TrackKind::Audio : TrackKind::Video;
                           })});
        changes.push_back({"id" + of, Over::Never, on([](Track& t) { t.id += "x"; })});
        changes.push_back({"taken away" + of, Over::Always,
                           [at](std::vector<Track>& t) { t.erase(t.begin() + static_cast<std::ptrdiff_t>(at)); }});
        changes.push_back({"a track added before" + of, Over::ThroughIndex, [at](std::vector<Track>& t) {
                               t.insert(t.begin() + static_cast<std::ptrdiff_t>(at), track("new", TrackKind::Video));
                           }});
    }
    changes.push_back({"moved to the end", Over::Always,
                       [](std::vector<Track>& t) { std::rotate(t.begin(), t.begin() + 1, t.end()); }});
    changes.push_back({"the lacking track added", Over::Never,
                       [](std::vector<Track>& t) { t.push_back(track("gone", TrackKind::Video)); }});
    changes.push_back({"the lacking track added, locked", Over::Always,
                       [](std::vector<Track>& t) { t.push_back(track("gone", TrackKind::Video, true)); }});

    for (const Change& c : changes) {
        Project whole = base;
        c.edit(whole.tracks);
        const std::size_t moved = [&] {
            const ScopedIdSeed ids(7);
            return resolve_overlaps(whole);
        }();
        for (const ClipIndex* through : {static_cast<const ClipIndex*>(nullptr), &index}) {
            const std::string what = c.name + (through ? ", through the index" : "");
            Project kept = base;
            c.edit(kept.tracks);
            std::optional<SettledOverlaps> s = settled;
            const ScopedIdSeed ids(7);
            EXPECT_EQ(resolve_overlaps(kept, s, through), moved) << what;
            EXPECT_EQ(kept, whole) << what;
            EXPECT_EQ(s.has_value(), moved == 0) << what;
        }
        // A settled project told to hold an overlap keeps it when the pass is passed over.
        if (c.passed_over == Over::Never) continue;
        Project told = base;
        told.clips.at("c0003").common().start = 0.5;  // over c0000 on v1
        end_edits(told);
        const ClipIndex told_index(told);
        for (const ClipIndex* through : {static_cast<const ClipIndex*>(nullptr), &told_index}) {
            if (!through && c.passed_over == Over::ThroughIndex) continue;
            Project held = told;
            std::optional<SettledOverlaps> record =
                SettledOverlaps{held.clips, held.tracks, overlap_frame_step(held), true};
            c.edit(held.tracks);
            EXPECT_EQ(resolve_overlaps(held, record, through), 0u)
                << c.name << (through ? ", through the index" : "") << ": the pass looked again";
        }
    }
}

// A project just read has no settled pass: read through an index of its own clips, the pass leaves what
// the whole pass leaves, and an index of other clips is not read through. The projects are drawn at
// random, each kind of case by its own knobs: clips with room between them, ends over the next start by
// about the tolerance, clips shorter than a frame over others, times the pass cannot use, and tracks
// it does not check (text, locked, repeated ids, clips of a track the project lacks).
TEST(OpsOverlaps, AProjectJustReadIsCheckedThroughItsOwnIndexWithTheWholePassResult) {
    struct Knobs {
        const char* name;
        double over;        // how far a clip may reach over the next, seconds
        double short_odds;  // a clip shorter than a frame
        double odd_odds;    // a time the pass cannot use or a start before 0
        bool odd_tracks;    // a locked and a text track holding clips, a repeated id, a missing track
    };
    const Knobs cases[] = {
        {"room between", 0.0, 0.0, 0.0, false},
        {"about the tolerance over", 0.06, 0.0, 0.0, false},
        {"short clips over others", 0.0, 0.2, 0.0, false},
        {"unusable times", 0.0, 0.0, 0.02, false},
        {"tracks not checked", 0.0, 0.0, 0.0, true},
        {"all of it", 0.05, 0.1, 0.01, true},
    };
    const double odd_times[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 0.0,
                                -2.0, 1e-7};
    int clean_ones = 0;
    for (const Knobs& k : cases) {
        for (unsigned seed = 1; seed <= 12; ++seed) {
            std::mt19937 random(seed * 7919u);
            std::uniform_real_distribution<double> unit(0.0, 1.0);
            Project p = layered();
            if (k.odd_tracks)
                p.tracks.insert(p.tracks.end(), {track("v3", TrackKind::Video, true), track("v1", TrackKind::Video)});
            const std::vector<std::string> on = k.odd_tracks
                                                    ? std::vector<std::string>{"t", "v1", "v2", "a1", "v3", "gone"}
                                                    : std::vector<std::string>{"v1", "v2", "a1"};
            std::vector<double> ends(on.size(), 0.0);
            const int count = 40 + static_cast<int>(seed) * 3;
            for (int i = 0; i < count; ++i) {
                const std::size_t lane = static_cast<std::size_t>(unit(random) * static_cast<double>(on.size()));
                // Seldom over the one before, so that many projects come out clean.
                const double reach = unit(random) < 0.05 ? k.over * unit(random) : 0.0;
                double start = reach > 0.0 ? ends[lane] - reach : ends[lane] + 0.5 * unit(random);
                double duration = 0.2 + 2.0 * unit(random);
                if (unit(random) < k.short_odds) {
                    start = ends[lane] - 0.5;
                    duration = 0.01;
                }
                if (unit(random) < k.odd_odds) (unit(random) < 0.5 ? start : duration) = odd_times[seed % 5];
                if (std::isfinite(start) && std::isfinite(duration) && duration >= 0.1)
                    ends[lane] = std::max(ends[lane], start + duration);
                put(p, media(fmt::format("c{:03}", (i * 37) % 211), on[lane], start, duration));
            }
            end_edits(p);
            const std::string what = fmt::format("{}, seed {}", k.name, seed);
            Project whole = p;
            std::optional<SettledOverlaps> plain;
            // A track the pass makes takes the same id in every run.
            const std::size_t changes = [&] {
                const ScopedIdSeed ids(7);
                return resolve_overlaps(whole, plain);
            }();
            clean_ones += plain && plain->clean ? 1 : 0;

            // The same clips laid apart, each usable: an index of them says nothing of this project.
            Project other = p;
            double at = 0.0;
            for (auto& [id, c] : other.clips.edit_all()) {
                c.common().start = at += 10.0;
                c.common().duration = 1.0;
            }
            end_edits(other);
            const ClipIndex other_index(other);
            for (const bool own : {true, false}) {
                Project kept = p;
                const ClipIndex own_index(kept);
                std::optional<SettledOverlaps> s;
                const std::string how = what + (own ? ", its own index" : ", another's index");
                const ScopedIdSeed ids(7);
                EXPECT_EQ(resolve_overlaps(kept, s, own ? &own_index : &other_index), changes) << how;
                EXPECT_EQ(kept, whole) << how;
                EXPECT_EQ(s.has_value(), plain.has_value()) << how;
                if (s && plain) {
                    EXPECT_EQ(s->clean, plain->clean) << how;
                }
            }
        }
    }
    // The clean path was taken as well as the whole one.
    EXPECT_GT(clean_ones, 10);
}
