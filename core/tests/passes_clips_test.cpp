// Rewind copies, lyric lines and caption cues, and caption words made by the edits.

#include <gtest/gtest.h>

#include "core/passes/caption_words.hpp"
#include "core/passes/lyrics.hpp"
#include "core/passes/rewind.hpp"
#include "core/tests/passes_support.hpp"

namespace passtest {

namespace {

Keyframe rw_key(double t, double v) { return Keyframe{t, v, {}}; }

// Hands back a reference into the clip it is given and dereferences the pointer unchecked, so it
// fits only clips known to hold media. A result taken from a temporary has to be copied in the
// same statement, as `const MediaClip out = ...` does.
const MediaClip& rw_media(const Clip& c) { return *c.get_if<MediaClip>(); }

}  // namespace

// The footage covered stays the same, so the new length is duration x speed / new speed. In the
// third row 4 x 8 = 32 is held at 10, giving 2 x 4 / 10 = 0.8 s. Direction flips on each copy:
// unset or false becomes true, while true becomes unset rather than false.
TEST(PassesRewind, SpeedLengthAndDirection) {
    const struct {
        double speed, duration, f;
        std::optional<bool> reversed;
        double new_speed, new_duration;
        std::optional<bool> new_reversed;
    } cases[] = {
        {1.0, 2.0, 2.0, std::nullopt, 2.0, 1.0, true},         {1.0, 2.0, 0.25, false, 0.25, 8.0, true},
        {4.0, 2.0, 8.0, true, 10.0, 0.8, std::nullopt},         // speed held at 10
        {1.0, 0.01, 1.0, std::nullopt, 1.0, 1.0 / 30.0, true},  // never under one frame
        {0.05, 3.0, 1.0, std::nullopt, 0.1, 1.5, true},         // speed raised to 0.1
    };
    for (const auto& c : cases) {
        MediaClip m = media("a", "v", 4.0, c.duration);
        m.speed = c.speed;
        m.reversed = c.reversed;
        // Set in every row because the copy must drop the ramp even when the factor is 1.
        m.speed_ramp = std::vector<double>{1.0, 2.0};
        const MediaClip out = rw_media(rewind_copy(Clip(m), c.f, 30));
        EXPECT_EQ(out.speed, c.new_speed) << c.speed << " x " << c.f;
        EXPECT_NEAR(out.duration, c.new_duration, 1e-12) << c.speed << " x " << c.f;
        EXPECT_EQ(out.reversed, c.new_reversed);
        EXPECT_FALSE(out.speed_ramp.has_value());
        EXPECT_EQ(out.start, 4.0);
        // Start and id come through unchanged, so the copy still carries the id of its source
        // clip.
        EXPECT_EQ(out.id, "a");
    }
}

TEST(PassesRewind, FadesKeysAndTheMarkKey) {
    MediaClip m = media("a", "v", 0.0, 2.0);
    // Longer than the 1 s copy, so the fade is cut to 1.0; the 0.5 s fade-out already fits and is
    // not scaled.
    m.fade_in = 3.0;
    m.fade_out = 0.5;
    // Starts out present and false, so a copy that appended the mark instead of overwriting it
    // would show up in the size and order checks.
    m.extra.set("rewindCopy", JsonValue(false));
    m.extra.set("other", JsonValue(1));
    // Turned around 2 s, the mask keys 0.5 and 1.8 become 1.5 and 0.2; after sorting and halving
    // they read 0.1 and 0.75, which is why value 2.0 comes first.
    m.keyframes = KeyframesMap{{"maskX", {rw_key(0.5, 1.0), rw_key(1.8, 2.0)}}, {"x", {rw_key(0.5, 0.3)}}};
    FocusZoom z;
    z.id = "z";
    z.start = 0.2;
    z.end = 0.6;
    z.zoom_in = 0.1;
    z.zoom_out = 0.3;
    m.focus_zooms = std::vector<FocusZoom>{z};
    const MediaClip out = rw_media(rewind_copy(Clip(m), 2.0, 30));
    EXPECT_EQ(out.duration, 1.0);
    EXPECT_EQ(out.fade_in, 1.0);
    EXPECT_EQ(out.fade_out, 0.5);
    // The mark key keeps its place and reads true.
    ASSERT_EQ(out.extra.size(), 2u);
    EXPECT_EQ(out.extra.at_index(0).first, "rewindCopy");
    EXPECT_EQ(out.extra.at_index(0).second, JsonValue(true));
    // Mask keys are turned around the 2 s length (and sorted again), then halved with the speed;
    // x keys only follow the speed.
    const KeyframeList& mask = out.keyframes->at("maskX");
    ASSERT_EQ(mask.size(), 2u);
    EXPECT_NEAR(mask[0].t, 0.1, 1e-12);
    EXPECT_EQ(mask[0].v, 2.0);
    EXPECT_NEAR(mask[1].t, 0.75, 1e-12);
    EXPECT_NEAR(out.keyframes->at("x")[0].t, 0.25, 1e-12);
    // The zoom is mirrored (1.4 .. 1.8, in and out swapped) and retimed to the new speed.
    ASSERT_EQ(out.focus_zooms->size(), 1u);
    EXPECT_NEAR(out.focus_zooms->at(0).start, 0.7, 1e-12);
    EXPECT_NEAR(out.focus_zooms->at(0).end, 0.9, 1e-12);
    // The old zoom_out as it was: unlike start and end, the ramp times are not halved.
    EXPECT_EQ(out.focus_zooms->at(0).zoom_in, 0.3);
}

TEST(PassesRewind, MirrorFollowsPinnedFootageAndRetimeScalesPresets) {
    MediaClip m = media("a", "v", 0.0, 2.0);
    m.keyframes = KeyframesMap{{"x", {rw_key(0.5, 1.0), rw_key(2.5, 0.0)}}, {"steadyZoom", {rw_key(0.0, 1.0)}}};
    // With this key set the x keys are turned too, while in the test above, without it, they only
    // followed the speed.
    m.extra.set("pinned", JsonValue(true));
    mirror_in_time(m);
    const KeyframeList& x = m.keyframes->at("x");
    EXPECT_EQ(x[0].t, 0.0);  // 2 - 2.5 held at 0
    EXPECT_EQ(x[1].t, 1.5);
    EXPECT_EQ(m.keyframes->at("steadyZoom")[0].t, 2.0);

    MediaClip before = media("b", "v", 0.0, 4.0);
    before.speed = 2.0;
    before.keyframes = KeyframesMap{{"opacity", {rw_key(1.0, 1.0)}}};
    // The copies are taken in this order so that `plain` has the new speed and length but not the
    // preset key, which is added to `after` only later.
    MediaClip after = before;
    after.speed = 1.0;
    after.duration = 3.0;
    MediaClip plain = after;
    // A key 1 s into the clip at speed 2 shows source second 2, which speed 1 reaches after 2 s.
    // With a motion preset the key keeps its share of the length instead: 1 x 3 / 4 = 0.75.
    retime_keyframes(before, plain);
    EXPECT_EQ(plain.keyframes->at("opacity")[0].t, 2.0);  // the same source moment
    after.extra.set("motionPreset", JsonValue("zoom-in"));
    retime_keyframes(before, after);
    EXPECT_EQ(after.keyframes->at("opacity")[0].t, 0.75);  // stretched with the length
}

TEST(PassesRewind, CopiesInListOrderOtherKindsUnchanged) {
    Project p = project();
    p.tracks = {track("v"), track("t", TrackKind::Text)};
    put(p, media("m", "v", 1.0, 2.0));
    const CaptionClip cap = caption("c", "t", 0.0, 1.0, "auto", {"hi"});
    put(p, cap);
    // An unknown id is skipped and a repeated one gives a copy each time, so four ids yield three
    // clips, in the order of the ids and not of the project.
    const std::vector<std::string> ids = {"c", "ghost", "m", "m"};
    const std::vector<Clip> copies = rewind_copies(p, ids, 2.0, 30);
    ASSERT_EQ(copies.size(), 3u);
    EXPECT_EQ(copies[0], Clip(cap));
    EXPECT_EQ(rw_media(copies[1]).speed, 2.0);
    EXPECT_EQ(copies[1], copies[2]);
    EXPECT_EQ(rw_media(p.clips.at("m")).speed, 1.0);  // the project is not changed
}

TEST(PassesLyrics, WordsShareTheLineByCharacters) {
    const std::vector<std::string_view> words = {"ab", "abcd"};
    // A word weighs its characters plus one, here 3 and 5, so the first gets 3.0 x 3 / 8 = 1.125
    // s. The caller passes the total, which must be the sum over the same words for the last one
    // to end with the line.
    const auto placed = lyric_line_words(words, 3.0, lyric_word_weight("ab") + lyric_word_weight("abcd"));
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0].start, 0.0);
    EXPECT_EQ(placed[0].end, 1.125);
    EXPECT_EQ(placed[1].start, 1.125);
    EXPECT_EQ(placed[1].end, 3.0);
    EXPECT_TRUE(placed[1].extra.empty());
    EXPECT_EQ(lyric_word_weight("café"), 5.0);
    EXPECT_EQ(lyric_word_weight("नमस्ते"), 7.0);  // six scalar values
}

TEST(PassesLyrics, LyricLinesAndCues) {
    Project p = project();
    p.tracks = {track("t", TrackKind::Text)};
    put(p, caption("d", "t", 5.0, 2.0, "lyrics", {"la", "la"}));
    put(p, caption("e", "t", 1.0, 1.0, "lyrics"));
    // The kind is compared exactly: a capital L keeps this caption out of the lyric lines, though
    // it still gives a cue.
    put(p, caption("f", "t", 0.0, 1.0, "Lyrics", {"not", "lyric"}));
    put(p, caption("b", "t", 3.0, 1.0, "auto", {"damn", "it"}));
    put(p, caption("a", "t", 3.0, 1.0, "", {" ok "}));
    put(p, caption("z", "t", 9.0, 1.0, "", {"", ""}));
    // lyric_lines does not order by time, list_lyric_lines does. Both give start and end rather
    // than length, and a caption without words stays in as an empty text.
    EXPECT_EQ(lyric_lines(p), (std::vector<LyricLine>{{"la la", 5.0, 7.0}, {"", 1.0, 2.0}}));
    EXPECT_EQ(list_lyric_lines(p), (std::vector<LyricLine>{{"", 1.0, 2.0}, {"la la", 5.0, 7.0}}));

    // A bleep over the first words of a and b masks them in the cues.
    p.tracks.push_back(track("a", TrackKind::Audio));
    // Masking keeps the first letter and stars the rest, so "damn" reads "d***", while "it", later
    // in the same caption, stays as it is.
    put(p, bleep("bl", 3.0, 0.4));
    const auto cues = sort_caption_cues(caption_cues(p));
    // Captions without shown text (e, z) give no cue; blanks around a word are kept.
    EXPECT_EQ(cues, (std::vector<CaptionCue>{
                        {0.0, 1.0, "not lyric"}, {3.0, 4.0, " o* "}, {3.0, 4.0, "d*** it"}, {5.0, 7.0, "la la"}}));
}

TEST(PassesCaptionWords, SpreadAndCut) {
    const std::vector<std::string> four = {"a", "b", "c", "d"};
    // Each word gets an equal slot, 2.0 / 4 = 0.5 s, and ends 0.05 s before the next slot begins.
    const auto spread = spread_words(four, 0.0, 2.0);
    const double starts[] = {0, 0.5, 1, 1.5};
    const double ends[] = {0.45, 0.95, 1.45, 1.95};
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(spread[i].start, starts[i]);
        EXPECT_DOUBLE_EQ(spread[i].end, ends[i]);
    }
    // A slot is never shorter than 0.2 s, so the last word ends at 3 x 0.2 + 0.15 = 0.75, past the
    // 0.4 asked for. A NaN falls back to the same slot.
    EXPECT_DOUBLE_EQ(spread_words(four, 0.0, 0.4).back().end, 0.75);
    EXPECT_DOUBLE_EQ(spread_words(four, 1.0, qnan).back().end, 1.75);
    EXPECT_TRUE(spread_words({}, 0.0, 2.0).empty());

    // Times become relative to the cut at 1.0. "gone" ends only 5e-7 after it and is dropped as
    // finished, "tail" runs across it and starts at 0, and "late" moves back whole with its extra
    // fields.
    std::vector<CaptionWord> words = {{"gone", 0.5, 1.0000005, {}}, {"tail", 0.5, 1.2, {}}, {"late", 1.5, 2.0, {}}};
    words[2].extra.set("asset", JsonValue("v"));
    const auto kept = words_after_cut(words, 1.0);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].start, 0.0);
    EXPECT_NEAR(kept[0].end, 0.2, 1e-12);
    EXPECT_EQ(kept[1].start, 0.5);
    EXPECT_EQ(kept[1].end, 1.0);
    EXPECT_EQ(kept[1].extra, words[2].extra);
}

TEST(PassesCaptionWords, SpokenSpansAndHiddenWords) {
    Project p = project();
    put(p, caption("a", "t", 1.0, 1.0, "Lyrics"));
    put(p, caption("b", "t", 3.0, 1.0, "lyrics"));
    put(p, caption("c", "t", 5.0, 2.0, "auto"));
    // Everything but the exact kind "lyrics" counts as spoken, so the caption spelled "Lyrics"
    // gives a span.
    EXPECT_EQ(spoken_caption_spans(p), (std::vector<TimeSpan>{{1, 2}, {5, 7}}));

    // An entry needs an id and two real numbers. Further elements are ignored and negative times
    // are accepted, but a number written as a string, a missing end or a value that is no array
    // drops the whole entry.
    const std::vector<JsonValue> stored = {
        JsonValue(JsonArray{JsonValue("a1"), JsonValue(3), JsonValue(4.5), JsonValue("extra")}),
        JsonValue(JsonArray{JsonValue("a2"), JsonValue("3"), JsonValue(4)}),
        JsonValue(JsonArray{JsonValue("a3"), JsonValue(1)}),
        JsonValue(JsonArray{JsonValue("a4"), JsonValue(-2), JsonValue(0)}),
        JsonValue("a5"),
    };
    const auto hidden = hidden_caption_words(stored);
    EXPECT_EQ(hidden, (std::vector<HiddenWord>{{"a1", 3.0, 4.5}, {"a4", -2.0, 0.0}}));
    // Writing always gives three elements with the times as doubles, so the integer 3 comes back
    // as 3.0 and the ignored fourth element is gone.
    const auto written = hidden_words_to_json(hidden);
    EXPECT_EQ(hidden_caption_words(written), hidden);
    EXPECT_EQ(json_to_string(written[0], JsonStyle::compact), "[\"a1\",3.0,4.5]");
}

TEST(PassesCaptionWords, TappedAndPlacedWords) {
    const std::vector<double> taps = {0.0, 0.1, 1.0, 1.1};
    // A tap less than 0.3 s after the one before is moved to that distance: 0.1 becomes 0.3 and
    // 1.1 becomes 1.3, while 1.0 is far enough away to stay.
    const std::vector<double> times = spaced_tap_times(taps);
    const double expected[] = {0.0, 0.3, 1.0, 1.3};
    ASSERT_EQ(times.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(times[i], expected[i]);
    const std::vector<std::string> texts = {"one", "two", "three"};
    // A word ends 0.05 s before the next word's tap. The last one lasts the given 0.5 s instead,
    // and the fourth tap, which has no text, neither makes a word nor shortens it.
    const auto words = tapped_lyric_words(times, texts, 0.5, 1.2);
    ASSERT_EQ(words.size(), 3u);
    EXPECT_DOUBLE_EQ(words[0].end, 0.25);
    EXPECT_DOUBLE_EQ(words[1].end, 0.95);
    EXPECT_DOUBLE_EQ(words[2].end, 1.2);  // 1.5 lowered to the limit
    EXPECT_DOUBLE_EQ(tapped_lyric_words(times, texts, 0.5, std::nullopt)[2].end, 1.5);

    // Placing subtracts the caption's start from the timeline times only: 5.0 - 4.0 = 1.0. The
    // source times 12.0 and 12.5 go into the extra fields unshifted.
    const TimelineWord spoken{"hello", "clip", "asset", 5.0, 5.5, 12.0, 12.5};
    const auto placed = caption_words_of(std::vector<TimelineWord>{spoken}, 4.0);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].start, 1.0);
    EXPECT_EQ(placed[0].end, 1.5);
    EXPECT_EQ(placed[0].extra,
              (JsonObject{{"asset", JsonValue("asset")}, {"srcStart", JsonValue(12.0)}, {"srcEnd", JsonValue(12.5)}}));
}

}  // namespace passtest
