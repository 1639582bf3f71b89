// Automatic and lyrics captions, the captions panel's questions, subtitle cues, and rebuilding a caption's
// words from typed text.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <span>

#include "core/ops/captions.hpp"
#include "core/ops/transcript.hpp"
#include "core/tests/ops_support.hpp"

using namespace opstest;

namespace {

Project caption_project() {
    Project p = empty_project();
    p.tracks = {track("v", TrackKind::Video)};
    return p;
}

// Word times count from the start of the clip, not of the timeline. Each word lasts 0.4 s and the
// next begins 0.5 s after it, so words 0, 1, 2 start at 0, 0.5 and 1.0. They are not fitted to the
// clip: a fifth word ends at 2.4 whatever the duration.
CaptionClip captions_clip(std::string id, std::string track, double start, double duration,
                          std::optional<std::string> origin, std::vector<std::string> words = {}) {
    CaptionClip c;
    c.id = std::move(id);
    c.track_id = std::move(track);
    c.start = start;
    c.duration = duration;
    c.origin = std::move(origin);
    double t = 0.0;
    for (std::string& w : words) {
        CaptionWord word;
        word.text = std::move(w);
        word.start = t;
        word.end = t + 0.4;
        t += 0.5;
        c.words.push_back(std::move(word));
    }
    return c;
}

// Unlike the clip above, a planned caption has an end instead of a duration, and its words carry
// timeline times.
PlannedCaption captions_chunk(double start, double end, std::vector<PlannedCaption::Word> words = {}) {
    PlannedCaption c;
    c.start = start;
    c.end = end;
    c.words = std::move(words);
    return c;
}

// Sorting by start lets a test index the result in time order. The pointers lead into p.clips and
// last only until those captions are changed or removed.
std::vector<const CaptionClip*> captions_with(const Project& p, std::string_view origin) {
    std::vector<const CaptionClip*> out;
    for (const auto& [id, c] : p.clips) {
        const auto* cap = c.get_if<CaptionClip>();
        // A caption the user made has no origin at all, so the optional is tested before it is
        // read.
        if (cap != nullptr && cap->origin && *cap->origin == origin) out.push_back(cap);
    }
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->start < b->start; });
    return out;
}

std::vector<std::string> captions_word_texts(const CaptionClip& c) {
    std::vector<std::string> out;
    for (const CaptionWord& w : c.words) out.push_back(w.text);
    return out;
}

}  // namespace

TEST(OpsCaptions, AutoCaptionsTrackAndRemoval) {
    Project p = caption_project();
    // Two near misses: a text track with a lower-case name and a video track with the right name.
    // Neither may be taken for the captions track, so a new one is made in front, four tracks in
    // all.
    p.tracks.push_back(track("lower", TrackKind::Text));
    p.tracks.back().name = "captions";
    p.tracks.push_back(track("vid", TrackKind::Video));
    p.tracks.back().name = "Captions";
    put(p, captions_clip("old", "lower", 0, 1, "auto"));
    const std::string id = place_auto_captions(p, {}, JsonValue());
    ASSERT_EQ(p.tracks.front().id, id);
    EXPECT_EQ(p.tracks.front().name, "Captions");
    EXPECT_EQ(p.tracks.front().kind, TrackKind::Text);
    // The old automatic caption is removed although it sat on another track and no new captions
    // were given.
    EXPECT_TRUE(p.clips.empty());
    EXPECT_EQ(place_auto_captions(p, {}, JsonValue()), id);  // found again, not made twice
    EXPECT_EQ(p.tracks.size(), 4u);

    // A locked captions track keeps its captions and takes no new ones.
    p.tracks.front().locked = true;
    put(p, captions_clip("kept", id, 0, 1, "auto"));
    // The track is locked by now, so this chunk must not be placed and "kept" must not be cleared
    // away.
    const PlannedCaption one[] = {captions_chunk(2, 3)};
    (void)place_auto_captions(p, one, JsonValue());
    EXPECT_EQ(p.clips.size(), 1u);
    EXPECT_TRUE(p.clips.contains("kept"));
}

// Building again after words were added: captions planned as they were keep their records, and the
// result is what a build from nothing gives.
TEST(OpsCaptions, BuildingAgainKeepsUnchangedCaptionsAndMatchesAFreshBuild) {
    Project p = caption_project();
    p.assets.emplace("v", asset("v", AssetKind::Video, 60.0, true, "talk.mp4"));
    put(p, media("c1", "v", 0.0, 60.0, "v"));
    std::vector<TranscriptWord> words;
    // Words start 0.35 s apart and last 0.3 s, and every fifth one ends a sentence. All 40 fit
    // into the first 14 s of the clip.
    for (int i = 0; i < 40; ++i) {
        const double t = 0.35 * i;
        words.push_back({i % 5 == 4 ? "word." : "word", t, t + 0.3});
    }
    // Copied before any transcript is stored, so that the fresh build below starts from the same
    // project without earlier captions.
    const Project empty = p;
    words_to_json(p, "v", std::span(words).first(30), std::nullopt);
    (void)build_caption_clips(p, 3, true);
    std::map<double, std::string> ids;
    // The ids are kept by start time, the one thing that can match captions of the first build
    // with those of the second.
    for (const CaptionClip* c : captions_with(p, "auto")) ids[c->start] = c->id;
    ASSERT_GT(ids.size(), 5u);

    words_to_json(p, "v", words, std::nullopt);
    (void)build_caption_clips(p, 3, true);
    Project fresh = empty;
    words_to_json(fresh, "v", words, std::nullopt);
    (void)build_caption_clips(fresh, 3, true);
    const auto now = captions_with(p, "auto");
    const auto want = captions_with(fresh, "auto");
    // Equal sizes must be certain before the loop reads both lists with one index.
    ASSERT_EQ(now.size(), want.size());
    std::size_t kept = 0;
    for (std::size_t i = 0; i < now.size(); ++i) {
        CaptionClip a = *now[i];
        CaptionClip b = *want[i];
        // The same start with the same id means that the record survived and was not just built
        // again alike. This has to run before the id is overwritten below.
        if (ids.contains(a.start) && ids.at(a.start) == a.id) ++kept;
        // Ids differ between two projects, so they are levelled out and the comparison covers all
        // the other fields.
        a.id = b.id;
        a.track_id = b.track_id;  // each project made its own Captions track
        EXPECT_EQ(a, b) << i;
    }
    // Every caption before the last one of the first build is untouched.
    EXPECT_GE(kept, ids.size() - 1);
}

TEST(OpsCaptions, AutoCaptionsKeepClearOfOwnCaptions) {
    Project p = caption_project();
    // The user's caption covers 2 to 4 and blocks automatic ones there. The lyric covers 0 to 10
    // and must not block anything.
    CaptionClip own = captions_clip("own", "v", 2, 2, std::nullopt);
    own.transform.y = 0.3;
    put(p, own);
    put(p, captions_clip("lyric", "v", 0, 10, "lyrics"));
    // The chunk runs 3 to 6 but can only begin at 4, so its words test both ends: "a" lies before
    // the new start, "b" inside, and "c" after the end.
    PlannedCaption cut = captions_chunk(3, 6, {{"a", 3.0, 3.5}, {"b", 4.5, 5.0}, {"c", 6.5, 7.0}});
    // Two sources for three words: one complete, one with a start that is not a number, and none
    // for the third.
    cut.sources = {{"cam", 10.0, 10.5}, {"cam", std::nan(""), 12.0}};
    // The chunks are given out of time order. The first lies wholly within 2 to 4 and has no room
    // left.
    const PlannedCaption chunks[] = {captions_chunk(2.5, 3.5), cut, captions_chunk(0.5, 3)};
    JsonObject style{{"font", JsonValue("x")}};
    (void)place_auto_captions(p, chunks, JsonValue(style));
    const auto autos = captions_with(p, "auto");
    ASSERT_EQ(autos.size(), 2u);  // the chunk inside the own caption is dropped
    EXPECT_DOUBLE_EQ(autos[0]->start, 0.5);
    EXPECT_DOUBLE_EQ(autos[0]->duration, 1.5);  // ends where the own caption starts
    EXPECT_DOUBLE_EQ(autos[1]->start, 4.0);     // starts where it ends
    EXPECT_DOUBLE_EQ(autos[1]->duration, 2.0);
    // The height matches the one that the user gave to the own caption.
    EXPECT_DOUBLE_EQ(autos[1]->transform.y, 0.3);
    EXPECT_EQ(autos[1]->preset, "auto");
    EXPECT_EQ(autos[1]->highlight_color, "#ffd400");
    EXPECT_EQ(autos[1]->style, JsonValue(style));
    const auto& w = autos[1]->words;
    ASSERT_EQ(w.size(), 3u);
    // "a" ran from 3.0 to 3.5, before the caption's start at 4, so both of its times are held at
    // 0. "b" at 4.5 becomes 0.5 after the start.
    EXPECT_DOUBLE_EQ(w[0].start, 0.0);
    EXPECT_DOUBLE_EQ(w[0].end, 0.0);
    EXPECT_DOUBLE_EQ(w[1].start, 0.5);
    EXPECT_EQ(w[0].extra.find("asset")->as_string(), "cam");
    // NaN has no JSON form, so the field is present but null; a word without a source gets no such
    // fields.
    EXPECT_TRUE(w[1].extra.find("srcStart")->is_null());
    EXPECT_FALSE(w[2].extra.contains("asset"));
    // A word past the cut-back end never ends before it starts.
    EXPECT_DOUBLE_EQ(w[2].end, 2.0);
    EXPECT_LE(w[2].start, w[2].end);
    // Only the user's caption counts; automatic and lyrics captions do not.
    EXPECT_EQ(count_edited_captions(p), 1u);
}

TEST(OpsCaptions, LyricsPlacementAndTiming) {
    Project p = caption_project();
    put(p, captions_clip("old", "v", 0, 1, "lyrics"));
    // The first line starts before 0 and is cut to 0 to 3, the second is blank, and the third
    // lasts only 0.01 s. The blank one and the short one are dropped, which leaves two.
    const LyricLine lines[] = {{"a bc", -1, 3}, {"   ", 4, 5}, {"x", 6, 6.01}, {"one two", 7, 8}};
    const auto [track, count] = replace_lyrics(p, lines, JsonValue(), 0.6);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(find_track(p, track)->name, "Lyrics");
    EXPECT_FALSE(p.clips.contains("old"));
    const auto lyrics = captions_with(p, "lyrics");
    ASSERT_EQ(lyrics.size(), 2u);
    EXPECT_DOUBLE_EQ(lyrics[0]->start, 0.0);
    ASSERT_EQ(lyrics[0]->words.size(), 2u);
    // Words share the line's time by length: 1.2 of 3 s is two fifths, which fits weights of
    // letters plus one, 2 for "a" and 3 for "bc".
    EXPECT_DOUBLE_EQ(lyrics[0]->words[0].end, 1.2);
    EXPECT_DOUBLE_EQ(lyrics[0]->words[1].start, 1.2);
    EXPECT_DOUBLE_EQ(lyrics[0]->words[1].end, 3.0);
    EXPECT_DOUBLE_EQ(lyrics[0]->transform.y, 0.6);
    EXPECT_TRUE(lyrics[0]->words[0].extra.empty());

    // Restyling changes the clips in place, so no lyrics have to be replaced to give them a new
    // look or height.
    restyle_lyrics(p, JsonValue("bold"), 0.2);
    for (const CaptionClip* c : captions_with(p, "lyrics")) {
        EXPECT_EQ(c->style, JsonValue("bold"));
        EXPECT_DOUBLE_EQ(c->transform.y, 0.2);
    }
    EXPECT_EQ(count_edited_captions(p), 0u);
}

TEST(OpsCaptions, TapsAndSpreading) {
    const std::vector<std::string> texts{"one", "two", "three"};
    const std::vector<double> taps{1.0, 1.1, 2.0};
    auto lines = lyric_lines_from_taps(texts, taps, 4.0, std::nullopt);
    ASSERT_EQ(lines.size(), 3u);
    // The second tap comes only 0.1 s after the first, so its line is moved to 0.3 s after the
    // line before. Each line ends 0.05 s before the next one starts: 1.3 gives 1.25, and 2.0 gives
    // 1.95.
    EXPECT_DOUBLE_EQ(lines[1].start, 1.3);
    EXPECT_DOUBLE_EQ(lines[0].end, 1.25);
    EXPECT_DOUBLE_EQ(lines[1].end, 1.95);
    // No tap follows the last line, so it lasts the given 4 s from 2.0, unless the limit passed in
    // the next call cuts it to 5.0.
    EXPECT_DOUBLE_EQ(lines[2].end, 6.0);
    lines = lyric_lines_from_taps(texts, taps, 4.0, 5.0);
    EXPECT_DOUBLE_EQ(lines[2].end, 5.0);
    const std::vector<double> two{1, 2};
    // Lines without a tap are left out: three texts with two taps give two lines.
    EXPECT_EQ(lyric_lines_from_taps(texts, two, 4.0, std::nullopt).size(), 2u);

    const std::vector<std::string> four{"a", "b", "c", "d"};
    // Four lines in 0.4 s would get 0.1 s each, but the step is at least 0.2, so the last starts
    // at 3 x 0.2 and the lines run past the end. Each is 0.15 s long, again with a gap of 0.05.
    const auto spread = spread_lyric_lines(four, 0, 0.4);
    ASSERT_EQ(spread.size(), 4u);
    EXPECT_DOUBLE_EQ(spread[3].start, 0.6000000000000001);
    EXPECT_DOUBLE_EQ(spread[3].end, 0.75);
    EXPECT_TRUE(spread_lyric_lines({}, 0, 10).empty());
}

TEST(OpsCaptions, HiddenWordsAndCues) {
    Project p = caption_project();
    // Neither reading nor clearing may create the field in a project that lacks it.
    EXPECT_TRUE(hidden_caption_words(p).empty());
    clear_hidden_caption_words(p);
    EXPECT_TRUE(p.extra.empty());
    p.extra.set(
        "hiddenCaptionWords",
        JsonValue(JsonArray{JsonValue(JsonArray{JsonValue("a"), JsonValue(1.0), JsonValue(2.0)}), JsonValue("junk")}));
    p.extra.set("later", JsonValue(1));
    // The entry that is not a list is skipped and does not spoil the good one beside it.
    EXPECT_EQ(hidden_caption_words(p), (std::vector<HiddenCaptionWord>{{"a", 1.0, 2.0}}));
    clear_hidden_caption_words(p);
    // Clearing removes only the one field; "later" stays.
    EXPECT_EQ(p.extra.size(), 1u);

    put(p, captions_clip("b", "v", 1, 1, "lyrics", {"la", "la"}));
    // Captions "a" and "b" start together, and "a" comes first although it was put in second. A
    // caption of blanks and one without words give no cue.
    put(p, captions_clip("a", "v", 1, 1, std::nullopt, {"hi"}));
    put(p, captions_clip("c", "v", 0, 1, "auto", {" "}));
    put(p, captions_clip("d", "v", 0, 1, "auto"));
    const auto cues = subtitle_cues(p);
    ASSERT_EQ(cues.size(), 2u);
    EXPECT_EQ(cues[0].text, "hi");
    EXPECT_EQ(cues[1].text, "la la");
}

TEST(OpsCaptionText, RebuildsWordsByCommonSubsequence) {
    CaptionClip base = captions_clip("c", "v", 0, 2, "auto", {"the", "quick", "brown", "fox", "jumps"});
    base.words[2].extra.set("asset", JsonValue("cam"));

    CaptionClip same = base;
    // Only the spacing differs, so the words are the same and nothing may change, not even the
    // origin, which would otherwise become "edited".
    set_text(same, "the  quick\nbrown fox jumps");
    EXPECT_EQ(same, base);

    CaptionClip fixed = base;
    // A single replaced word takes over the time and the extra fields of the one it replaces,
    // while the words around it stay as they are.
    set_text(fixed, "the quick BROWN fox jumps");
    EXPECT_EQ(fixed.origin, std::optional<std::string>("edited"));
    EXPECT_EQ(fixed.words[2].text, "BROWN");
    EXPECT_EQ(fixed.words[2].start, base.words[2].start);
    EXPECT_TRUE(fixed.words[2].extra.contains("asset"));
    EXPECT_EQ(fixed.words[4], base.words[4]);

    CaptionClip appended = captions_clip("c", "v", 0, 2, "auto", {"a", "b"});
    appended.words[1].end = 1.0;
    // The new word at the end gets the time from the last word's end at 1.0 to the clip's end at
    // 2.0.
    set_text(appended, "a b c");
    EXPECT_DOUBLE_EQ(appended.words[2].start, 1.0);
    EXPECT_DOUBLE_EQ(appended.words[2].end, 2.0);

    CaptionClip inserted = captions_clip("c", "v", 0, 2, "auto", {"a", "b"});
    inserted.words[0].end = 1.0;
    inserted.words[1].start = 1.6;
    // The gap from 1.0 to 1.6 is shared evenly by the two new words, 0.3 s each. The known words
    // on both sides keep their times.
    set_text(inserted, "a x y b");
    EXPECT_DOUBLE_EQ(inserted.words[1].start, 1.0);
    EXPECT_DOUBLE_EQ(inserted.words[1].end, 1.3);
    EXPECT_DOUBLE_EQ(inserted.words[2].end, 1.6);

    CaptionClip front = captions_clip("c", "v", 0, 2, "auto", {"b"});
    front.words[0].start = 0.4;
    // A word added in front gets the time from 0 to the first known word.
    set_text(front, "a b");
    EXPECT_DOUBLE_EQ(front.words[0].start, 0.0);
    EXPECT_DOUBLE_EQ(front.words[0].end, 0.4);

    CaptionClip squeezed = captions_clip("c", "v", 0, 2, "auto", {"a", "b"});
    squeezed.words[0].end = 1.0;
    // The neighbours overlap, so there is no gap at all. The new word gets zero length at 1.0 and
    // must not run backwards to 0.8.
    squeezed.words[1].start = 0.8;
    set_text(squeezed, "a x b");
    EXPECT_DOUBLE_EQ(squeezed.words[1].start, 1.0);
    EXPECT_DOUBLE_EQ(squeezed.words[1].end, 1.0);

    CaptionClip all = base;
    // No word is shared, but the count is the same, so each new word takes the start of the one in
    // its place.
    set_text(all, "one two three four five");
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(all.words[i].start, base.words[i].start);

    CaptionClip cleared = base;
    // Blank text empties the caption but still counts as an edit by the user.
    set_text(cleared, "   ");
    EXPECT_TRUE(cleared.words.empty());
    EXPECT_EQ(cleared.origin, std::optional<std::string>("edited"));

    CaptionClip lyric = captions_clip("c", "v", 0, 2, "lyrics", {"la"});
    set_text(lyric, "lo");
    // Lyrics keep their origin when edited, so they can still be found as lyrics and are not
    // counted as edited captions.
    EXPECT_EQ(lyric.origin, std::optional<std::string>("lyrics"));
    EXPECT_EQ(captions_word_texts(lyric), (std::vector<std::string>{"lo"}));
}
