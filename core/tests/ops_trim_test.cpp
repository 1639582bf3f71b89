/*
 * Checks how clips are split, trimmed and cleared from a range, and how focus zooms are fitted to
 * a trimmed clip. Cuts and dragged edges land on the 30 fps frame grid, and the source range
 * changes with them so that the kept part shows the same footage as before. Clips on locked tracks
 * stay as they are even when a linked clip changes. Several tests copy one base project for each
 * scenario, because the operations change the project in place.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/motion/focus_shift.hpp"
#include "core/motion/ramp.hpp"
#include "core/ops/trim.hpp"
#include "core/tests/ops_support.hpp"

using namespace opstest;

namespace {

Project trim_project() {
    Project p = empty_project();
    p.tracks = {track("t", TrackKind::Text), track("v1", TrackKind::Video), track("a1", TrackKind::Audio)};
    p.assets.emplace("v", asset("v", AssetKind::Video, 100.0));
    p.assets.emplace("pic", asset("pic", AssetKind::Image, 0.0, false));
    return p;
}

FocusZoom ops_zoom(double start, double end) {
    FocusZoom z;
    z.id = "z";
    z.start = start;
    z.end = end;
    z.w = z.h = 0.5;
    return z;
}

// The source range [in, out] a media clip shows, in source order.
std::pair<double, double> ops_source_range(const MediaClip& m) {
    return {m.source_in, m.source_in + m.speed * m.duration};
}

}  // namespace

// 5.004 s is 150.12 frames, so the cut lands on frame 150. l shares the link but stays whole on
// its locked track. edge and short each have an end within half a frame of the cut, so they are
// not split.
TEST(OpsSplit, SplitAtRemapsLinksAndRespectsFramesAndLocks) {
    Project p = trim_project();
    p.tracks.push_back(track("locked", TrackKind::Audio, true));
    MediaClip v = media("v", "v1", 0, 10);
    v.link_id = "L";
    MediaClip s = media("s", "a1", 0, 10);
    s.link_id = "L";
    MediaClip l = media("l", "locked", 0, 10);
    l.link_id = "L";
    put(p, v);
    put(p, s);
    put(p, l);
    put(p, text("solo", "t", 0, 10));
    put(p, text("edge", "t", 4.99, 3));  // starts within half a frame of 5
    put(p, text("short", "t", 4.99, 0.02));

    Project q = p;
    const std::vector<std::string> made = split_at(q, 5.004);  // placed on frame 150
    ASSERT_EQ(made.size(), 3u);                                // s, solo, v in id order
    const auto& right_s = q.clips.at(made[0]);
    const auto& right_solo = q.clips.at(made[1]);
    const auto& right_v = q.clips.at(made[2]);
    EXPECT_EQ(right_s.start(), 5.0);
    EXPECT_EQ(duration_of(q, "v"), 5.0);
    ASSERT_TRUE(right_v.link_id());
    // The right pieces share a fresh link id while the left ones keep L, so a later edit of one
    // half doesn't carry over to the other.
    EXPECT_NE(*right_v.link_id(), "L");
    EXPECT_EQ(right_v.link_id(), right_s.link_id());
    EXPECT_EQ(right_v.link_id()->size(), 10u);
    EXPECT_FALSE(right_solo.link_id());
    EXPECT_EQ(q.clips.at("v").link_id(), "L");
    EXPECT_EQ(duration_of(q, "l"), 10.0);

    // A non-empty list limits the split to the listed clips and their links; unknown ids split nothing.
    Project r = p;
    const std::vector<std::string> only{"solo"};
    EXPECT_EQ(split_at(r, 5.0, only).size(), 1u);
    const std::vector<std::string> ghost{"ghost"};
    EXPECT_TRUE(split_at(r, 6.0, ghost).empty());
}

// At an average speed of 1.3 the 10 s clip covers source 3 to 16. After the cut the two ranges
// must meet and still span 3 to 16. The fade in and transition stay with the left piece, the fade
// out goes to the right one.
TEST(OpsSplit, PiecesShareFadesWordsAndSourceRanges) {
    Project p = trim_project();
    MediaClip m = media("m", "v1", 0, 10);
    m.fade_in = 1;
    m.fade_out = 2;
    // The fades are stored in extra as well as in the fields, and a split has to drop the inner
    // ones from both.
    m.extra.set("fadeIn", JsonValue(1.0));
    m.extra.set("fadeOut", JsonValue(2.0));
    m.extra.set("keep", JsonValue(true));
    m.transition_in = JsonValue("wipe");
    m.source_in = 3;
    m.speed_ramp = std::vector<double>{1, 2, 0.5, 3, 1, 0.25, 4};
    m.speed = 1.3;
    m.keyframes = KeyframesMap{{"opacity", {Keyframe{2.0, 1.0, {}}, Keyframe{8.0, 0.0, {}}}}};
    put(p, m);
    const std::string right = split_clip(p, "m", 4.0);
    const MediaClip& l = media_of(p, "m");
    const MediaClip& r = media_of(p, right);
    EXPECT_EQ(l.fade_in, 1.0);
    EXPECT_EQ(l.fade_out, 0.0);
    EXPECT_FALSE(l.extra.contains("fadeOut"));
    EXPECT_EQ(r.fade_in, 0.0);
    EXPECT_EQ(r.fade_out, 2.0);
    EXPECT_FALSE(r.extra.contains("fadeIn"));
    EXPECT_TRUE(r.extra.contains("keep"));
    EXPECT_FALSE(r.transition_in);
    EXPECT_TRUE(l.transition_in);
    ASSERT_EQ(l.speed_ramp->size(), 5u);
    ASSERT_EQ(r.speed_ramp->size(), 5u);
    EXPECT_DOUBLE_EQ(ops_source_range(l).first, 3.0);
    EXPECT_NEAR(ops_source_range(l).second, ops_source_range(r).first, 1e-9);
    EXPECT_NEAR(ops_source_range(r).second, 3.0 + 13.0, 1e-9);
    // The right piece's keys moved with its start; a key left behind goes negative.
    EXPECT_EQ((*r.keyframes).at("opacity")[0].t, -2.0);
    EXPECT_EQ((*l.keyframes).at("opacity")[1].t, 8.0);  // end trims leave keys alone

    CaptionClip cap;
    cap.id = "cap";
    cap.track_id = "t";
    cap.duration = 4;
    // Word times count from the clip's start. The cut at 2 falls inside "two" (1.8 to 3.0), so
    // both pieces get a share of it: 1.8 to 2.0 on the left, 0 to 1.0 on the right.
    cap.words = {CaptionWord{"one", 0.5, 1.5, {}}, CaptionWord{"two", 1.8, 3.0, {}}, CaptionWord{"end", 3.5, 4, {}}};
    put(p, cap);
    const std::string cap_right = split_clip(p, "cap", 2.0);
    const auto& cl = *p.clips.at("cap").get_if<CaptionClip>();
    const auto& cr = *p.clips.at(cap_right).get_if<CaptionClip>();
    ASSERT_EQ(cl.words.size(), 2u);
    EXPECT_EQ(cl.words[1].end, 2.0);
    ASSERT_EQ(cr.words.size(), 2u);
    EXPECT_EQ(cr.words[0].text, "two");
    EXPECT_EQ(cr.words[0].start, 0.0);
    EXPECT_EQ(cr.words[0].end, 1.0);
}

// Source 5 to 25 plays backwards, so the clip's start shows the end of that range. Trimming 1 s
// off the start drops source 23 to 25 and leaves source_in at 5; trimming 1 s off the end drops 5
// to 7 and moves source_in to 7.
TEST(OpsTrim, ReversedAndRampedTrimsKeepTheShownSource) {
    MediaClip rev = media("r", "v1", 0, 10);
    rev.source_in = 5;
    rev.speed = 2;
    rev.reversed = true;
    Clip a(rev);
    trim_start_to(a, 1);
    EXPECT_EQ(a.get_if<MediaClip>()->source_in, 5.0);
    Clip b(rev);
    trim_end_to(b, 9);
    EXPECT_EQ(b.get_if<MediaClip>()->source_in, 7.0);
    // The frame shown at a kept time is unchanged by either trim.
    EXPECT_DOUBLE_EQ(source_time_at(*a.get_if<MediaClip>(), 4.0), source_time_at(rev, 4.0));
    EXPECT_DOUBLE_EQ(source_time_at(*b.get_if<MediaClip>(), 4.0), source_time_at(rev, 4.0));

    for (bool reversed : {false, true}) {
        MediaClip ramp = media("q", "v1", 0, 10);
        ramp.source_in = 1;
        ramp.speed = 1.2;
        ramp.speed_ramp = std::vector<double>{0.5, 2.0, 1.0};
        ramp.reversed = reversed;
        for (TrimEdge edge : {TrimEdge::Start, TrimEdge::End}) {
            Clip c(ramp);
            if (edge == TrimEdge::Start) {
                trim_start_to(c, 3);
            } else {
                trim_end_to(c, 7);
            }
            const MediaClip& t = *c.get_if<MediaClip>();
            ASSERT_EQ(t.speed_ramp->size(), 5u);
            // The untouched edge keeps its end of the source range; the moved edge shows what was shown there.
            if ((edge == TrimEdge::Start) != reversed) {
                // A start trim played forwards and an end trim played backwards both cut the low
                // end of the source, so the high end stays at 1 + 1.2 * 10 = 13.
                EXPECT_NEAR(ops_source_range(t).second, 13.0, 1e-9);
            } else {
                EXPECT_DOUBLE_EQ(ops_source_range(t).first, 1.0);
            }
            const double at = edge == TrimEdge::Start ? 3.0 : 7.0;
            EXPECT_NEAR(source_time_at(t, at), source_time_at(ramp, at), 1e-9) << reversed;
        }
    }
}

// Clips wholly inside the range go, those reaching over an edge are cut back to it, and listed ids
// are spared. over_end ran from 3.5 to 5.5 and now starts at 4 with 1.5 s left.
TEST(OpsTrim, ClearTrackRangeCutsSplitsAndRemoves) {
    Project p = trim_project();
    put(p, text("inside", "t", 2, 1));
    put(p, text("over_start", "t", 0, 1.5));
    put(p, text("over_end", "t", 3.5, 2));
    put(p, text("kept", "t", 2.2, 0.3));
    put(p, media("wide", "v1", 0, 10));
    clear_track_range(p, "t", 1, 4, {"kept"});
    EXPECT_FALSE(p.clips.contains("inside"));
    EXPECT_EQ(duration_of(p, "over_start"), 1.0);
    EXPECT_EQ(start_of(p, "over_end"), 4.0);
    EXPECT_EQ(duration_of(p, "over_end"), 1.5);
    EXPECT_TRUE(p.clips.contains("kept"));

    // The range lies inside one clip, which becomes 0..4 and 6..10. The right piece starts 6 s
    // into the file, so its picture stays in place.
    clear_track_range(p, "v1", 4, 6);
    const auto pieces = track_clip_ids(p, "v1");
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(duration_of(p, pieces[0]), 4.0);
    EXPECT_EQ(start_of(p, pieces[1]), 6.0);
    EXPECT_EQ(media_of(p, pieces[1]).source_in, 6.0);
}

// trim_edge returns the time the edge reached; trim_block_reason, asked afterwards, names what
// holds the edge there. The trims on q build on each other: the last one measures its single frame
// from the start already moved to 1.
TEST(OpsTrim, EdgeDragStopsAtLimitsWithReasons) {
    Project p = trim_project();
    MediaClip m = media("m", "v1", 2, 4);
    m.source_in = 1;  // one second of footage before
    put(p, m);
    put(p, media("next", "v1", 8, 2));
    Project q = p;
    EXPECT_EQ(trim_edge(q, "m", TrimEdge::End, 9.0), 8.0);
    EXPECT_EQ(trim_block_reason(q, "m", TrimEdge::End), "neighbour");
    // Only 1 s of footage lies before the clip, so the start goes from 2 to 1 and source_in to 0.
    EXPECT_EQ(trim_edge(q, "m", TrimEdge::Start, -3.0), 1.0);
    EXPECT_EQ(trim_block_reason(q, "m", TrimEdge::Start), "file");
    EXPECT_EQ(media_of(q, "m").source_in, 0.0);
    EXPECT_DOUBLE_EQ(trim_edge(q, "m", TrimEdge::End, 0.0), 1.0 + 1.0 / 30.0);  // never below one frame

    // With footage to spare the start stops at 0.
    Project r = p;
    r.clips.at("m").get_if<MediaClip>()->source_in = 10;
    EXPECT_EQ(trim_edge(r, "m", TrimEdge::Start, -3.0), 0.0);
    EXPECT_EQ(trim_block_reason(r, "m", TrimEdge::Start), "start");

    // The source's end stops the end edge; pictures and freezes stretch without limit.
    Project s = p;
    // The neighbour at 8 would otherwise stop the stretches to 20 and 30.
    s.clips.erase("next");
    s.clips.at("m").get_if<MediaClip>()->source_in = 95;
    // 100 - 95 leaves 5 s of footage, so a clip starting at 2 ends at 7 at the latest.
    EXPECT_EQ(trim_edge(s, "m", TrimEdge::End, 20.0), 7.0);
    EXPECT_EQ(trim_block_reason(s, "m", TrimEdge::End), "file");
    s.clips.at("m").get_if<MediaClip>()->extra.set("freeze", JsonValue(true));
    EXPECT_EQ(trim_edge(s, "m", TrimEdge::End, 20.0), 20.0);
    s.clips.at("m").get_if<MediaClip>()->asset_id = "pic";
    (void)s.clips.at("m").get_if<MediaClip>()->extra.remove("freeze");
    EXPECT_EQ(trim_edge(s, "m", TrimEdge::End, 30.0), 30.0);
    EXPECT_FALSE(trim_block_reason(s, "m", TrimEdge::End));
}

// The tightest member limits the group. v has plenty of footage left, but s has used 99 of its 100
// s, so both stop at 5.
TEST(OpsTrim, EdgeDragMovesLinkedClipsTogetherAndSkipsLocked) {
    Project p = trim_project();
    p.tracks.push_back(track("alock", TrackKind::Audio, true));
    MediaClip v = media("v", "v1", 0, 4);
    v.link_id = "L";
    MediaClip s = media("s", "a1", 0, 4);
    s.link_id = "L";
    put(p, v);
    put(p, s);
    Project q = p;
    q.clips.at("s").get_if<MediaClip>()->source_in = 95;  // one second of footage after its end
    EXPECT_EQ(trim_edge(q, "v", TrimEdge::End, 8.0), 5.0);
    EXPECT_EQ(duration_of(q, "v"), 5.0);
    EXPECT_EQ(duration_of(q, "s"), 5.0);

    // A locked dragged clip is not trimmed, its unlocked partner is.
    Project r = p;
    r.clips.at("s").get_if<MediaClip>()->source_in = 0;
    r.tracks[1].locked = true;
    // 2.51 s is 75.3 frames and goes to frame 75. The all-locked case below returns the same 2.5,
    // so the returned time doesn't tell whether a clip was trimmed.
    EXPECT_DOUBLE_EQ(trim_edge(r, "v", TrimEdge::End, 2.51), 2.5);
    EXPECT_EQ(duration_of(r, "v"), 4.0);
    EXPECT_DOUBLE_EQ(duration_of(r, "s"), 2.5);

    // With every member locked nothing is trimmed; the wanted time comes back on the frame grid.
    Project all = p;
    all.tracks[1].locked = true;
    all.clips.at("s").common().track_id = "alock";
    EXPECT_DOUBLE_EQ(trim_edge(all, "v", TrimEdge::End, 2.51), 2.5);
    EXPECT_EQ(duration_of(all, "s"), 4.0);
}

// A trim that takes along only the clip's own sound: the linked clip of its file whose edge is where
// its edge is, never a title that only shares its link, nor a sound whose edge is elsewhere.
TEST(OpsTrim, EdgeDragWithEdgeLinksLeavesClipsThatOnlyShareTheLink) {
    // v and s show the same asset and share both edges. The title shares the link and the start
    // edge, so the start trim shows that an equal edge alone isn't enough.
    Project p = trim_project();
    MediaClip v = media("v", "v1", 0, 4);
    MediaClip s = media("s", "a1", 0, 4);
    TextClip t = text("t", "t", 0, 3);
    v.link_id = s.link_id = t.link_id = "L";
    put(p, v);
    put(p, s);
    put(p, t);
    for (const double to : {2.5, 6.0}) {
        Project q = p;
        EXPECT_EQ(trim_edge_with_edge_links(q, "v", TrimEdge::End, to), to);
        EXPECT_EQ(duration_of(q, "v"), to);
        EXPECT_EQ(duration_of(q, "s"), to);
        EXPECT_EQ(duration_of(q, "t"), 3.0);
        EXPECT_EQ(trim_edge_with_edge_links(q, "v", TrimEdge::Start, 1.0), 1.0);
        EXPECT_EQ(start_of(q, "s"), 1.0);
        EXPECT_EQ(start_of(q, "t"), 0.0);
    }
    // The link's sound ending elsewhere keeps its end.
    p.clips.at("s").common().duration = 3.5;
    EXPECT_EQ(trim_edge_with_edge_links(p, "v", TrimEdge::End, 2.0), 2.0);
    EXPECT_EQ(duration_of(p, "s"), 3.5);
}

TEST(OpsFocusShift, TrimsDropAndClampZooms) {
    MediaClip m = media("m", "v1", 0, 10);
    FocusZoom with_path = ops_zoom(3, 4);
    with_path.path = {PathPoint{3.5, 0.1, 0.2}};
    m.focus_zooms = std::vector<FocusZoom>{ops_zoom(0.5, 1.04), ops_zoom(0.5, 2), with_path};
    shift_focus_zooms(m, 1.0);
    ASSERT_EQ(m.focus_zooms->size(), 2u);
    EXPECT_EQ((*m.focus_zooms)[0].start, 0.0);
    EXPECT_EQ((*m.focus_zooms)[0].end, 1.0);
    EXPECT_EQ((*m.focus_zooms)[1].start, 2.0);
    EXPECT_EQ((*m.focus_zooms)[1].path[0].t, 2.5);

    MediaClip f = media("f", "v1", 0, 5);
    // In a 5 s clip the first zoom has 0.04 s left and goes; the second has 0.1 s and is cut to
    // end at 5.
    f.focus_zooms = std::vector<FocusZoom>{ops_zoom(4.96, 6), ops_zoom(4.9, 6)};
    fit_focus_zooms(f);
    ASSERT_EQ(f.focus_zooms->size(), 1u);
    EXPECT_EQ((*f.focus_zooms)[0].end, 5.0);
    f.duration = 1;
    fit_focus_zooms(f);
    EXPECT_FALSE(f.focus_zooms);  // an emptied list goes
    f.focus_zooms = std::vector<FocusZoom>{};
    shift_focus_zooms(f, 0.0);
    EXPECT_FALSE(f.focus_zooms);
}
