// Bleeps: adding and merging, bleeping words and ranges, mix ranges, settings, and the resync pass.

#include <gtest/gtest.h>

#include "core/ops/bleeps.hpp"
#include "core/ops/transcript.hpp"
#include "core/tests/ops_support.hpp"

namespace bleeps_test {

using namespace core;
using namespace opstest;

// Sets no asset and no source times, so the bleep is tied to no word; a test that needs an
// anchored one gets it from add_bleep or bleep_words.
BleepClip bleep(std::string id, std::string track, double start, double duration, std::string mute = "main") {
    BleepClip b;
    b.id = std::move(id);
    b.track_id = std::move(track);
    b.start = start;
    b.duration = duration;
    b.mute = std::move(mute);
    return b;
}

// Only for ids that are known to be bleeps, as the result of get_if is dereferenced unchecked. The
// reference points into the project, so it must not outlive the clip.
const BleepClip& bleep_of(const Project& p, const std::string& id) { return *p.clips.at(id).get_if<BleepClip>(); }

TEST(Bleeps, AddSnapsWidensAndMerges) {
    Project p = empty_project();
    p.tracks = {track("v"), track("audio-bleeps", TrackKind::Audio)};
    // An audio track that merely has the right name must not be taken for the bleep track: a text
    // track is made in front of it.
    p.tracks[1].name = "Bleeps";
    // At 30 fps both ends round to frame 30 (30.3 and 30.45), which would leave no length, so the
    // bleep is widened to one frame, 30/30 to 31/30.
    const auto tiny = add_bleep(p, 1.01, 1.015, std::nullopt, BleepAnchor{"a", 1, 2});
    ASSERT_TRUE(tiny);
    EXPECT_EQ(p.tracks.front().name, "Bleeps");  // a text track, made at the top
    EXPECT_EQ(p.tracks.front().kind, TrackKind::Text);
    const BleepClip& t = bleep_of(p, *tiny);
    EXPECT_DOUBLE_EQ(t.start, 1.0);
    EXPECT_DOUBLE_EQ(t.start + t.duration, 31.0 / 30.0);
    EXPECT_EQ(t.asset, "a");
    EXPECT_EQ(t.origin, "user");
    EXPECT_EQ(t.sound, "tone");

    Project q = empty_project();
    // Spans 2.5 to 4.0, so it overlaps the new range 2 to 3 and is merged, which widens the result
    // to 2 to 4.
    put(q, bleep("all", "x", 2.5, 1.5, "all"));
    // Ends at 2.0, exactly where the new range starts: touching is not overlapping, so it stays a
    // clip of its own.
    put(q, bleep("touch", "x", 1.0, 1.0));
    put(q, bleep("late", "x", 3.9, 1.0));  // overlaps only the widened range
    const auto merged = add_bleep(q, 2.0, 3.0, "quack", BleepAnchor{"a", 1, 2});
    ASSERT_TRUE(merged);
    const BleepClip& m = bleep_of(q, *merged);
    EXPECT_DOUBLE_EQ(m.start, 2.0);
    EXPECT_DOUBLE_EQ(m.start + m.duration, 4.0);
    // The merged bleep keeps the wider mute of the one it took in, but the sound asked for. Its
    // anchor is dropped, although one was passed, because the range is no longer that of the word.
    EXPECT_EQ(m.mute, "all");
    EXPECT_EQ(m.sound, "quack");
    EXPECT_FALSE(m.asset);
    EXPECT_FALSE(q.clips.contains("all"));
    EXPECT_TRUE(q.clips.contains("touch"));
    EXPECT_TRUE(q.clips.contains("late"));

    // A range wholly before the timeline is moved to start at 0.
    const auto negative = add_bleep(q, -3, -2.9, std::nullopt, std::nullopt);
    EXPECT_DOUBLE_EQ(bleep_of(q, *negative).start, 0.0);
}

TEST(Bleeps, WordsGroupedByPausesAndAnchored) {
    // The pauses between these words are 0.1, 1.3 and 0.4 s. The last two numbers of a word are
    // its times in the source, which become the anchor of a bleep.
    const std::vector<TimelineWord> words{{"a", "c", "v", 1.0, 1.4, 5.0, 5.4},
                                          {"b", "c", "v", 1.5, 1.9, 5.5, 5.9},
                                          {"c", "c", "v", 3.2, 3.6, 7.2, 7.6},
                                          {"d", "d", "w", 4.0, 4.4, 0.0, 0.4}};
    Project p = empty_project();
    // Both indexes are included. The 1.3 s pause splits the three words into a and b (1.0 to 1.9,
    // source 5.0 to 5.9) and c alone.
    const auto ids = bleep_words(p, words, 0, 2, std::nullopt);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_DOUBLE_EQ(bleep_of(p, ids[0]).start, 1.0);
    EXPECT_DOUBLE_EQ(bleep_of(p, ids[0]).duration, 0.9);
    EXPECT_EQ(bleep_of(p, ids[0]).src_start, 5.0);
    EXPECT_EQ(bleep_of(p, ids[0]).src_end, 5.9);

    Project mixed = empty_project();
    // The 0.4 s pause keeps both words together, but one anchor can't name the two assets "v" and
    // "w", so the bleep gets none.
    const auto one = bleep_words(mixed, words, 2, 3, std::nullopt);  // two assets in one group
    ASSERT_EQ(one.size(), 1u);
    EXPECT_FALSE(bleep_of(mixed, one[0]).asset);
    // An index range that runs backwards or past the last word (4 of four words) gives no bleeps
    // instead of being cut to fit.
    EXPECT_TRUE(bleep_words(mixed, words, 2, 1, std::nullopt).empty());
    EXPECT_TRUE(bleep_words(mixed, words, 0, 4, std::nullopt).empty());

    // A pause of exactly 1 s, from 1.5 to 2.5, still joins the words; the 1.3 s above does not.
    const std::vector<TimelineWord> gap_of_one{{"a", "c", "v", 1.0, 1.5, 0, 0.5}, {"b", "c", "v", 2.5, 3.0, 1.5, 2}};
    Project g = empty_project();
    EXPECT_EQ(bleep_words(g, gap_of_one, 0, 1, std::nullopt).size(), 1u);
}

TEST(Bleeps, AtThePlayheadOrOverARange) {
    // Half a second from 9.8 would pass the end at 10, so the start moves back to 9.5. A 0.4 s
    // project can't hold the bleep at all: it stays at the playhead and runs over the end. A
    // playhead before 0 counts as 0.
    const struct { double length, playhead, start; } cases[] = {{10, 9.8, 9.5}, {0.4, 0.2, 0.2}, {10, -1, 0}};
    for (const auto& c : cases) {
        Project p = empty_project();
        p.tracks = {track("v")};
        put(p, media("m", "v", 0, c.length));
        const auto id = bleep_at(p, std::nullopt, c.playhead, std::nullopt);
        ASSERT_TRUE(id);
        EXPECT_NEAR(bleep_of(p, *id).start, c.start, 1e-9);
        EXPECT_NEAR(bleep_of(p, *id).duration, 0.5, 1e-9);
    }
    Project p = empty_project();
    // Given a range, the bleep covers exactly that and the playhead is not used.
    const auto id = bleep_at(p, std::pair{2.0, 3.0}, 0, "boing");
    EXPECT_DOUBLE_EQ(bleep_of(p, *id).duration, 1.0);
    EXPECT_EQ(bleep_of(p, *id).sound, "boing");
}

TEST(Bleeps, SettingsRangesAndOrder) {
    Project p = empty_project();
    // "beep" reads as "tone", yet the stored text stays "beep", also after the setter is called
    // with it.
    p.extra.set("bleepSound", JsonValue("beep"));
    EXPECT_EQ(bleep_sound(p), "tone");
    set_bleep_sound(p, "beep");
    EXPECT_EQ(p.extra.find("bleepSound")->as_string(), "beep");
    set_bleep_sound(p, "scratch");
    EXPECT_EQ(bleep_sound(p), "scratch");
    // This mask name leaves no key in the project, while "tag" below is stored as given.
    set_bleep_mask(p, "FIRST");
    EXPECT_FALSE(p.extra.contains("bleepMask"));
    set_bleep_mask(p, "tag");
    EXPECT_EQ(p.extra.find("bleepMask")->as_string(), "tag");

    put(p, bleep("b", "x", 2, 1));
    put(p, bleep("a", "x", 1, 1));
    put(p, bleep("c", "x", 5, 1, "all"));
    put(p, bleep("d", "x", 1, 0.5));
    std::vector<std::string> order;
    // a and d both start at 1, and a is expected first although b was put in before it.
    for (const BleepClip* b : bleep_clips_by_start(p)) order.push_back(b->id);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "d", "b", "c"}));
    // a (1 to 2), d (1 to 1.5) and b (2 to 3) join into 1 to 3, since ranges that touch are joined
    // here. With true, only bleeps that mute "all" count, which leaves c.
    EXPECT_EQ(bleep_ranges(p, false), (std::vector<std::pair<double, double>>{{1, 3}, {5, 6}}));
    EXPECT_EQ(bleep_ranges(p, true), (std::vector<std::pair<double, double>>{{5, 6}}));
}

// Asset "v" with words one second apart (w_i from i to i + 0.5), one clip "c" playing 0..10 s.
Project spoken_project() {
    Project p = empty_project();
    p.tracks = {track("v")};
    p.assets["v"] = asset("v", AssetKind::Video, 10);
    std::vector<TranscriptWord> words;
    for (int i = 0; i < 10; ++i) words.push_back({"w" + std::to_string(i), i * 1.0, i + 0.5});
    words_to_json(p, "v", words, std::nullopt);
    // The clip plays the source from its start at normal speed, so timeline and source times are
    // equal and the expected numbers can be read off the words.
    put(p, media("c", "v", 0, 10));
    return p;
}

TEST(BleepResync, FollowsDropsOrFreesAnchoredBleeps) {
    Project before = spoken_project();
    const auto words = timeline_words(before);
    const std::string on = bleep_words(before, words, 4, 4, std::nullopt).at(0);
    const std::string nudged = bleep_words(before, words, 6, 6, std::nullopt).at(0);
    const std::string dragged = bleep_words(before, words, 8, 8, std::nullopt).at(0);
    const std::string gone = bleep_words(before, words, 2, 2, std::nullopt).at(0);
    put(before, bleep("free", "x", 7, 1));
    auto& n = *before.clips.at(nudged).get_if<BleepClip>();
    n.start += 0.05;
    // Both shifts are made before the copy, so the two projects hold them alike: what counts is
    // how far a bleep lies from its word in the project before the edit, 0.05 s for one and 0.2 s
    // for the other.
    before.clips.at(dragged).common().start += 0.2;

    // Words 0..2.9 cut out: everything after moves 3 s earlier; the word at 2 s is gone.
    Project after = before;
    // The clip still starts at 0 but now plays source 3 to 10, so the word at 4 s is heard at 1 s,
    // the one at 6 s at 3 s.
    MediaClip& c = *after.clips.at("c").get_if<MediaClip>();
    c.source_in = 3;
    c.duration = 7;
    resync_word_bleeps(before, after);
    EXPECT_DOUBLE_EQ(bleep_of(after, on).start, 1.0);
    EXPECT_DOUBLE_EQ(bleep_of(after, on).duration, 0.5);
    EXPECT_DOUBLE_EQ(bleep_of(after, nudged).start, 3.0);  // within 0.07 s: back on its word
    EXPECT_FALSE(bleep_of(after, dragged).asset);          // was off its word: freed, left in place
    EXPECT_DOUBLE_EQ(bleep_of(after, dragged).start, 8.2);
    EXPECT_FALSE(after.clips.contains(gone));
    EXPECT_DOUBLE_EQ(bleep_of(after, "free").start, 7.0);

    // Nothing spoken moved: nothing changes, even for the dragged bleep.
    Project same = before;
    // Moving an unanchored bleep doesn't move a word, so the pass must keep this edit and leave
    // the rest alone too.
    same.clips.at("free").common().start = 9;
    const Project kept = same;
    resync_word_bleeps(before, same);
    EXPECT_EQ(same, kept);
}

TEST(BleepResync, FrameSnapsShortWordsAndKeepsLockedOrNewBleeps) {
    Project before = spoken_project();
    before.tracks.push_back(track("locked", TrackKind::Text, true));
    const auto words = timeline_words(before);
    const std::string id = bleep_words(before, words, 1, 1, std::nullopt).at(0);
    // A copy with the same anchor as the bleep that will move; only its locked track keeps it in
    // place.
    BleepClip pinned = bleep_of(before, id);
    pinned.id = "pinned";
    pinned.track_id = "locked";
    put(before, pinned);

    Project after = before;
    MediaClip& c = *after.clips.at("c").get_if<MediaClip>();
    // Ten seconds of source now take 0.25 s. Word 1 starts at 1 / 40 = 0.025 s, frame 0.75, which
    // rounds to frame 1; its 0.0125 s of length is widened to a frame.
    c.speed = 40;  // every word now plays for far less than a frame
    c.duration = 0.25;
    // Has the anchor of word 1 but exists only in the project after the edit, so the pass leaves
    // it at 0 instead of moving it to frame 1.
    const std::string made = add_bleep(after, 0, 0.1, std::nullopt, BleepAnchor{"v", 1, 1.5}).value();
    resync_word_bleeps(before, after);
    EXPECT_DOUBLE_EQ(bleep_of(after, id).start, 1.0 / 30.0);
    EXPECT_NEAR(bleep_of(after, id).duration, 1.0 / 30.0, 1e-12);  // at least one frame
    EXPECT_EQ(bleep_of(after, "pinned"), pinned);
    EXPECT_DOUBLE_EQ(bleep_of(after, made).start, 0.0);

    // A word placed from 1.016 to 1.234 s at 30 fps: start 30/30, duration 37/30 - 1.
    const std::vector<TimelineWord> placed{{"x", "c", "v", 1.016, 1.234, 3, 4}};
    // The span comes back as the word has it, not rounded to frames. The anchor has to fit the
    // word's source times closely: 3.002 for 3 already finds nothing, nor does another asset.
    EXPECT_EQ(bleep_anchor_span(placed, "v", 3, 4), (std::pair{1.016, 1.234}));
    EXPECT_FALSE(bleep_anchor_span(placed, "v", 3.002, 4));
    EXPECT_FALSE(bleep_anchor_span(placed, "w", 3, 4));
}

}  // namespace bleeps_test
