/*
 * Checks how titles, linked sound, markers, the cover time and the in and out marks keep up when
 * main-track clips move or time is cut out, and how caption words' source ranges are stored in the
 * project. The follow tests share one sequence: build a small project, take a layout of the main
 * track, change a clip's start by hand, then let the follow step compare that layout with the
 * project as it now stands. The cut tests pass the removed time spans directly instead. The
 * hidden-word tests work on the project's extra JSON, where entries from earlier data may have an
 * unexpected shape.
 */
#include <gtest/gtest.h>

#include "core/ops/follow.hpp"
#include "core/ops/hidden_words.hpp"
#include "core/tests/ops_support.hpp"

using namespace opstest;

namespace {

// The label is read from m.id because the id parameter has already been moved from.
Marker ops_marker(std::string id, double time) {
    Marker m;
    m.id = std::move(id);
    m.time = time;
    m.label = m.id;
    m.color = "#ffffff";
    return m;
}

// Two text tracks differ only in the flag on "tl", so a title on each shows whether the flag holds
// it in place. "v1" serves as the main track.
Project follow_project() {
    Project p = empty_project();
    p.tracks = {track("t", TrackKind::Text), track("tl", TrackKind::Text, true), track("v1", TrackKind::Video),
                track("a1", TrackKind::Audio)};
    return p;
}

// Ids come out in stored order, without sorting, so a comparison also checks the order the
// operation left behind.
std::vector<std::string> ops_marker_ids(const Project& p) {
    std::vector<std::string> out;
    for (const Marker& m : p.markers) out.push_back(m.id);
    return out;
}

// The source range goes in the extra fields, which is where the hidden-word code gets its asset
// and times; the word's own timing is left at its default.
CaptionWord ops_word(std::string text, double s0, double s1) {
    CaptionWord w;
    w.text = std::move(text);
    w.extra.set("asset", JsonValue("A"));
    w.extra.set("srcStart", JsonValue(s0));
    w.extra.set("srcEnd", JsonValue(s1));
    return w;
}

}  // namespace

TEST(OpsFollow, FollowersMarkersCoverAndMarksMoveWithTheirMainClip) {
    Project p = follow_project();
    put(p, media("main", "v1", 10, 5));
    put(p, text("title", "t", 11, 2));
    put(p, text("pinned", "tl", 11, 2));
    put(p, media("music", "a1", 11, 2));
    CaptionClip cap;
    cap.id = "cap";
    cap.track_id = "t";
    cap.start = 12;
    cap.duration = 1;
    put(p, cap);
    // Stored out of time order, so the sort is tested too. The clip covers 10 to 15: m_edge lies
    // half a microsecond before its start and still counts as over it, while m_low at 9.5 does
    // not.
    p.markers = {ops_marker("m12", 12), ops_marker("m15", 15), ops_marker("m_edge", 9.9999995),
                 ops_marker("m_low", 9.5)};
    p.cover_time = 10.5;
    p.extra.set("markIn", JsonValue(11));
    // A mark that isn't a number must come through untouched.
    p.extra.set("markOut", JsonValue("x"));
    // Must be taken before the start changes, since the shift (here 8 - 10 = -2) comes from
    // comparing the two states.
    const TrackLayout before = main_track_layout(p);
    p.clips.at("main").common().start = 8;
    follow_main_track(p, before);

    EXPECT_EQ(start_of(p, "title"), 9.0);
    EXPECT_EQ(start_of(p, "pinned"), 11.0);
    EXPECT_EQ(start_of(p, "music"), 11.0);
    // It starts over the moved clip on the same unlocked track as the title, yet stays: captions
    // do not follow.
    EXPECT_EQ(start_of(p, "cap"), 12.0);
    // Markers re-sorted: 7.9999995 (edge, moved), 9.5, 10, 15 (old end: stays).
    EXPECT_EQ(ops_marker_ids(p), (std::vector<std::string>{"m_edge", "m_low", "m12", "m15"}));
    EXPECT_DOUBLE_EQ(p.markers[0].time, 7.9999995);
    EXPECT_EQ(p.cover_time, 8.5);
    EXPECT_EQ(*p.extra.find("markIn"), JsonValue(9.0));
    EXPECT_EQ(*p.extra.find("markOut"), JsonValue("x"));
}

TEST(OpsFollow, ShiftsHoldAtZeroAndMarksBecomeFloats) {
    Project p = follow_project();
    put(p, media("main", "v1", 1, 5));
    put(p, media("other", "v1", 10, 1));
    put(p, text("title", "t", 1.5, 1));
    MediaClip linked_sound = media("snd", "a1", 1.2, 1);
    linked_sound.link_id = "L";
    p.clips.at("title").common().link_id = "L";
    put(p, linked_sound);
    p.extra.set("markIn", JsonValue(20));  // over no moved clip
    Project unchanged = p;
    follow_main_track(unchanged, main_track_layout(unchanged));
    EXPECT_EQ(unchanged, p);  // nothing moved: marks keep their integer form

    const TrackLayout before = main_track_layout(p);
    p.clips.at("main").common().start = -2;  // a moved clip far to the left
    follow_main_track(p, before);
    // The shift is -2 - 1 = -3, which would put the title at -1.5, so it is held at 0.
    EXPECT_EQ(start_of(p, "title"), 0.0);
    EXPECT_EQ(start_of(p, "snd"), 0.0);  // audio moves through its link
    // Once any clip has moved, a numeric mark is rewritten as a float even if its time stays the
    // same.
    EXPECT_EQ(*p.extra.find("markIn"), JsonValue(20.0));
    EXPECT_TRUE(p.extra.find("markIn")->is_float());
}

TEST(OpsFollow, RippleCutsDeleteInsideAndShiftLater) {
    Project p = follow_project();
    p.tracks.push_back(track("alock", TrackKind::Audio, true));
    put(p, text("late", "t", 8, 1));
    put(p, media("straddle", "v1", 0, 1));  // on the main track: never a follower
    put(p, text("across", "t", 3, 2));
    MediaClip inside = media("inside", "a1", 2.5, 1);
    TextClip inside_title = text("inside_title", "t", 2.5, 1);
    inside_title.link_id = "G";
    MediaClip linked_locked = media("linked_locked", "alock", 2.5, 1);
    linked_locked.link_id = "G";
    MediaClip linked_main = media("linked_main", "v1", 20, 1);
    linked_main.link_id = "G";
    put(p, inside);
    put(p, inside_title);
    put(p, linked_locked);
    put(p, linked_main);
    MediaClip linked_in_cut = media("linked_in_cut", "a1", 3.0, 0.8);
    linked_in_cut.link_id = "G";
    put(p, linked_in_cut);
    p.markers = {ops_marker("m", 6.5), ops_marker("n", 3)};
    // Times are those before any cut: a start at 8 loses 2 s and 1 s and lands on 5, and a marker
    // at 6.5 falls back to 6, less the 2 s cut earlier, giving 4.
    const std::vector<TimeSpan> spans{{2, 4}, {6, 7}};
    ripple_main_track_cuts(p, spans);

    EXPECT_EQ(start_of(p, "late"), 5.0);
    // It covers 3 to 5, so only its start is inside the 2 to 4 cut; it survives and moves to where
    // the cut begins.
    EXPECT_EQ(start_of(p, "across"), 2.0);
    EXPECT_FALSE(p.clips.contains("inside_title"));
    // Linked clips of a deleted follower go only where they lie inside the removed time.
    EXPECT_FALSE(p.clips.contains("linked_in_cut"));
    EXPECT_TRUE(p.clips.contains("linked_main"));
    EXPECT_EQ(start_of(p, "linked_main"), 20.0);
    EXPECT_TRUE(p.clips.contains("linked_locked"));
    EXPECT_EQ(start_of(p, "inside"), 2.5);  // audio, no follower, unlinked
    EXPECT_EQ(ops_marker_ids(p), (std::vector<std::string>{"n", "m"}));
    EXPECT_DOUBLE_EQ(p.markers[1].time, 4.0);

    const Project before = p;
    ripple_main_track_cuts(p, {});
    EXPECT_EQ(p, before);
    // These clips are not in the project; only their track and times count, and the one on the
    // text track adds no span.
    const std::vector<Clip> removed{Clip(media("x", "v1", 1, 2)), Clip(text("y", "t", 0, 1))};
    EXPECT_EQ(main_track_spans(p, removed), (std::vector<TimeSpan>{{1, 3}}));
}

TEST(OpsHiddenWords, RemembersSourcesOnceAndRewritesReadableEntries) {
    Project p = empty_project();
    remember_hidden_caption_words(p, Clip(text("t", "x", 0, 1)));
    // Has a word with times but no source fields, so nothing is stored and the key is not even
    // created.
    CaptionClip bare;
    bare.words.push_back(CaptionWord{"hi", 0, 1, {}});
    remember_hidden_caption_words(p, Clip(bare));
    EXPECT_FALSE(p.extra.contains("hiddenCaptionWords"));

    CaptionClip cap;
    // "dup" is 0.0005 s off "a" at both ends and counts as the same source range, so two entries
    // remain.
    cap.words = {ops_word("a", 1.0, 1.2), ops_word("b", 1.25, 1.6), ops_word("dup", 1.0005, 1.2005)};
    remember_hidden_caption_words(p, Clip(cap));
    EXPECT_EQ(json_to_string(*p.extra.find("hiddenCaptionWords"), JsonStyle::compact),
              R"([["A",1.0,1.2],["A",1.25,1.6]])");

    // Unreadable stored entries are dropped, integer ones rewritten as floats, the key keeps its place.
    Project q = empty_project();
    q.extra.set("first", JsonValue(1));
    q.extra.set("hiddenCaptionWords",
                JsonValue(JsonArray{JsonValue(JsonArray{JsonValue("A"), JsonValue(1), JsonValue(2)}), JsonValue(5),
                                    JsonValue(JsonArray{JsonValue("B")})}));
    q.extra.set("last", JsonValue(2));
    CaptionClip near;
    // Starts 0.002 s after the stored entry and ends with it, which is far enough apart to be kept
    // as a second entry.
    near.words = {ops_word("c", 1.002, 2.0)};
    remember_hidden_caption_words(q, Clip(near));
    EXPECT_EQ(q.extra.at_index(1).first, "hiddenCaptionWords");
    EXPECT_EQ(json_to_string(q.extra.at_index(1).second, JsonStyle::compact), R"([["A",1.0,2.0],["A",1.002,2.0]])");

    Project r = empty_project();
    // A stored value that is not an array is replaced by a new one.
    r.extra.set("hiddenCaptionWords", JsonValue("oops"));
    remember_hidden_caption_words(r, Clip(cap));
    EXPECT_TRUE(r.extra.find("hiddenCaptionWords")->is_array());
    EXPECT_FALSE(hidden_caption_word_from_json(JsonValue(JsonArray{JsonValue("A"), JsonValue(1)})));
}
