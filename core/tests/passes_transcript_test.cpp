// Transcript words, timeline words, filler forms, bleeps, hand-made captions and beat markers.

#include <gtest/gtest.h>

#include <cmath>

#include "core/passes/markers.hpp"
#include "core/passes/transcript_words.hpp"
#include "core/tests/passes_support.hpp"

namespace passtest {

namespace {

// Wraps the word list in a transcript record. The parse result is dereferenced unchecked, so the
// text passed in has to be valid JSON.
JsonValue tr_record(std::string_view words_json) {
    return *json_from_str(std::string("{\"words\": ") + std::string(words_json) + "}");
}

// The word lasts 0.2 s both on the timeline and in its source, and all words share one clip id.
TimelineWord tr_word(std::string text, double start, std::string asset = "a", double src = 0.0) {
    return {std::move(text), "clip", std::move(asset), start, start + 0.2, src, src + 0.2};
}

std::vector<std::string> tr_texts(const std::vector<TimelineWord>& words) {
    std::vector<std::string> out;
    // std::to_string writes six decimals and the cut keeps four characters: 3.04 becomes 3.04,
    // -0.0 keeps its sign and NaN reads nan.
    for (const auto& w : words) out.push_back(w.text + "@" + std::to_string(w.start).substr(0, 4));
    return out;
}

}  // namespace

TEST(PassesTranscript, WordListSkipsMalformedElements) {
    // A list that is not an array reads as empty. Within an array only the faulty elements are
    // skipped: a start given as text, blank or missing text, a missing end, or a bare number. Text
    // is trimmed, and a negative start is accepted.
    const struct {
        const char* words;
        std::vector<TranscriptWord> read;
    } cases[] = {
        {"{}", {}},
        {"\"hello\"", {}},
        {"null", {}},
        {R"([{"text":"a","start":0,"end":1},{"text":"b","start":"1","end":2},{"text":" c ","start":-1,"end":2.5}])",
         {{"a", 0, 1}, {"c", -1, 2.5}}},
        {R"([{"text":"   ","start":0,"end":1},{"start":0,"end":1},{"text":"d","start":1}, 7])", {}},
    };
    for (const auto& c : cases) {
        const JsonValue r = tr_record(c.words);
        EXPECT_EQ(transcript_word_list(&r), c.read) << c.words;
    }
    EXPECT_TRUE(transcript_word_list(nullptr).empty());
}

TEST(PassesTranscript, SpeechTestOfAssets) {
    Project p = project();
    p.assets["song"] = asset("song", AssetKind::Audio, "song.mp3");
    p.assets["talk"] = asset("talk", AssetKind::Audio, "talk.wav");
    p.assets["vo"] = asset("vo", AssetKind::Audio, "Voiceover 2");
    p.assets["mute"] = asset("mute", AssetKind::Video, "cam.mp4", false);
    p.transcripts["talk"] = tr_record(R"([{"text":"hi","start":0,"end":1}])");
    // The transcript marks talk as speech; vo has none and is recognised by its name.
    EXPECT_TRUE(asset_has_speech(p, "talk"));
    EXPECT_TRUE(asset_has_speech(p, "vo"));
    EXPECT_FALSE(asset_has_speech(p, "song"));  // another asset is a voice-over
    EXPECT_FALSE(asset_has_speech(p, "mute"));
    EXPECT_FALSE(asset_has_speech(p, "ghost"));
    // With the voice-over gone, song counts as speech, even though talk has a transcript. The
    // video asset without sound does not change that.
    p.assets.erase("vo");
    EXPECT_TRUE(asset_has_speech(p, "song"));  // nothing else to tell speech from
    // A video with sound is a better candidate for speech, so song loses that role again.
    p.assets["cam"] = asset("cam", AssetKind::Video, "cam.mp4");
    EXPECT_FALSE(asset_has_speech(p, "song"));
    EXPECT_TRUE(asset_has_speech(p, "cam"));
}

TEST(PassesTranscript, TimelineWordOrderAndNearRepeats) {
    std::vector<TimelineWord> words = {tr_word("so", 3.06), tr_word("so", 3.0), tr_word("So", 3.01), tr_word("b", qnan),
                                       tr_word("so", 3.04), tr_word("a", 1.0),  tr_word("b", 1.01),  tr_word("a", 1.02),
                                       tr_word("z", -0.0),  tr_word("y", 0.0)};
    // A NaN start sorts to the end, and -0.0 comes before 0.0.
    sort_timeline_words(words);
    dedup_timeline_words(words);
    EXPECT_EQ(tr_texts(words), (std::vector<std::string>{"z@-0.0", "y@0.00", "a@1.00", "b@1.01", "a@1.02", "so@3.00",
                                                         "So@3.01", "so@3.04", "b@nan"}));
    std::vector<TimelineWord> repeats = {tr_word("so", 3.0), tr_word("so", 3.04), tr_word("so", 3.06),
                                         tr_word("so", 3.12)};
    dedup_timeline_words(repeats);
    // The word at 3.04 is dropped as 0.04 s after 3.00. The one at 3.06 is measured from the kept
    // 3.00, not from the dropped word, and 0.06 s is far enough apart to stay.
    EXPECT_EQ(tr_texts(repeats), (std::vector<std::string>{"so@3.00", "so@3.06", "so@3.12"}));
    std::vector<TimelineWord> empty;
    dedup_timeline_words(empty);
    EXPECT_TRUE(empty.empty());
}

TEST(PassesTranscript, FillerFormKeepsLettersApostropheAndIndicSigns) {
    // Digits, punctuation, hyphens and blanks are removed, and so is the curly apostrophe, while
    // the straight one stays. The dandas U+0964 and U+0965 go as punctuation, but vowel signs and
    // the virama must stay, or the Hindi words would lose parts of their spelling.
    const struct {
        const char* word;
        const char* form;
    } cases[] = {
        {"um,", "um"},  {"uh...", "uh"},      {"like2.", "like"}, {"don't", "don't"}, {"don\u2019t", "dont"},
        {"\u0964", ""}, {"हम्म\u0965", "हम्म"}, {"ठीक", "ठीक"},     {"क्या?", "क्या"},    {"é-é", "éé"},
        {" ", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(filler_match_form(c.word), c.form) << c.word;
}

TEST(PassesTranscript, SpansBlankWordsAndHandMadeCaptions) {
    std::vector<TimedSpan> spans = {{"b", 2, 3}, {"  ", 0, 1}, {"a", 2, 2.5}, {"\t\u00a0", 5, 6}, {" c ", 1, 2}};
    // Tabs and non-breaking spaces count as blank too. Words that stay are not trimmed, so the
    // blanks around c are still there.
    drop_blank_words(spans);
    sort_spans_by_start(spans);
    // Words b and a both start at 2 and keep their input order.
    EXPECT_EQ(spans, (std::vector<TimedSpan>{{" c ", 1, 2}, {"b", 2, 3}, {"a", 2, 2.5}}));

    Project p = project();
    put(p, caption("a", "t", 0, 1, "auto"));
    put(p, caption("b", "t", 0, 1, "Lyrics"));
    put(p, caption("c", "t", 0, 1, "lyrics"));
    put(p, caption("d", "t", 0, 1, ""));
    put(p, caption("e", "t", 0, 1, "bold"));
    // The match is exact and case-sensitive: only auto and lower case lyrics count as generated. A
    // caption with no origin counts as hand-made.
    EXPECT_EQ(manual_caption_ids(p), (std::vector<std::string>{"b", "d", "e"}));
}

TEST(PassesTranscript, BleepsByStartRangesAndOverlaps) {
    Project p = project();
    put(p, bleep("z", 2.0, 1.0));
    put(p, bleep("y", 0.5, 0.5, "all"));
    put(p, bleep("x", 2.0, 0.5));
    put(p, media("m", "v", 0, 10));
    std::vector<const BleepClip*> bleeps = bleep_clip_list(p);
    ASSERT_EQ(bleeps.size(), 3u);
    // The list comes in id order, so x is first although y starts earlier.
    EXPECT_EQ(bleeps[0]->id, "x");
    sort_bleeps_by_start(bleeps);
    EXPECT_EQ(bleep_ranges_of(bleeps, false), (std::vector<TimeSpan>{{0.5, 1.0}, {2.0, 2.5}, {2.0, 3.0}}));
    // With the flag set, only bleeps that mute everything are returned, which here is y.
    EXPECT_EQ(bleep_ranges_of(bleeps, true), (std::vector<TimeSpan>{{0.5, 1.0}}));
    p.clips.erase("y");
    // The list holds pointers to clips in the project, so it has to be gathered again after one is
    // erased.
    bleeps = bleep_clip_list(p);
    EXPECT_TRUE(bleep_ranges_of(bleeps, true).empty());

    // Bleep z ends at exactly 3.0; merely touching the window is no overlap.
    EXPECT_TRUE(bleeps_overlapping(p, 3.0, 4.0).empty());
    EXPECT_EQ(bleeps_overlapping(p, 2.9, 4.0), (std::vector<std::string>{"z"}));
    EXPECT_TRUE(bleeps_overlapping(p, 3.0 - 5e-7, 4.0).empty());  // overlap of at most 1e-6 s
    // The window reaches 0.1 s into both bleeps, which are returned in id order.
    EXPECT_EQ(bleeps_overlapping(p, 0.0, 2.1), (std::vector<std::string>{"x", "z"}));
}

TEST(PassesTranscript, CaptionWordsMatchTheirSpokenWord) {
    const std::vector<TimelineWord> timeline = {tr_word("one", 4.0, "a", 1.0), tr_word("two", 6.0, "b", 2.0),
                                                tr_word("two", 8.0, "b", 2.0005)};
    // The fourth word gets no extras at all and must come out unmatched.
    std::vector<CaptionWord> words(4);
    words[0].extra.set("asset", JsonValue("b"));
    words[0].extra.set("srcStart", JsonValue(2.0008));
    words[1].extra.set("asset", JsonValue("a"));
    words[1].extra.set("srcStart", JsonValue(1.002));
    words[2].extra.set("asset", JsonValue("a"));
    words[2].extra.set("srcStart", JsonValue("1.0"));
    const auto spans = caption_word_spans(words, timeline);
    // There is one entry per caption word, empty where nothing matches. The first word is 0.0008 s
    // from the timeline word at 6.0 and takes it, although the later one at 8.0 is closer in the
    // source. An offset of 0.002 s is too far, and a source start given as text is not read.
    EXPECT_EQ(spans, (std::vector<WordSpanMatch>{{true, 6.0, 6.2}, {}, {}, {}}));
}

TEST(PassesTranscript, CaptionWordsAsShownUnderBleeps) {
    Project p = project();
    p.extra.set("bleepMask", JsonValue("FIRST"));  // read as "first"
    CaptionClip c = caption("c", "t", 10.0, 2.0, "auto");
    // Word times count from the clip start at 10.0, so the second word runs from 10.4 to 10.8 and
    // half of it is 0.2 s.
    c.words = {{"fine", 0.0, 0.4, {}}, {"heck", 0.4, 0.8, {}}, {"heck", 0.8, 1.2, {}}};
    put(p, bleep("b1", 10.61, 0.6));  // covers 0.19 s of the second word, all of the third
    EXPECT_EQ(caption_display_words(p, c), (std::vector<std::string>{"fine", "heck", "h***"}));
    put(p, bleep("b2", 10.6, 0.01));  // bleeps do not add up: one bleep must cover half the word
    EXPECT_EQ(caption_display_words(p, c), (std::vector<std::string>{"fine", "heck", "h***"}));
    // This bleep alone covers 10.6 to 10.8, exactly half of the second word, and that is enough to
    // mask it.
    put(p, bleep("b3", 10.6, 0.3));
    EXPECT_EQ(caption_display_words(p, c), (std::vector<std::string>{"fine", "h***", "h***"}));
    p.extra.set("bleepMask", JsonValue("none"));
    EXPECT_EQ(caption_display_words(p, c), (std::vector<std::string>{"fine", "heck", "heck"}));
}

TEST(PassesMarkers, BeatAndChapterMarkers) {
    std::vector<Marker> markers = {marker(3, "b1", {"beat"}), marker(1, "plain"), marker(2, "ch", {"chapter"}),
                                   marker(0.5, "both", {"beat", "chapter"}), marker(4, "b2")};
    // The presence of the key makes a beat marker, not its value: null here and false below still
    // count.
    markers.back().extra.set("beat", JsonValue(nullptr));
    markers[0].extra.set("beat", JsonValue(false));
    // The times come in list order, unsorted, and the plain and chapter markers are left out.
    EXPECT_EQ(beat_markers(markers), (std::vector<double>{3, 0.5, 4}));
    // Works on a copy, because the full list is needed again for the chapter test.
    std::vector<Marker> beats_gone = markers;
    remove_beat_markers(beats_gone);
    ASSERT_EQ(beats_gone.size(), 2u);
    EXPECT_EQ(beats_gone[0].label, "plain");
    EXPECT_EQ(beats_gone[1].label, "ch");
    remove_chapter_markers(markers);
    // The marker with both keys is removed along with the pure chapter marker, so three of five
    // remain.
    EXPECT_EQ(markers.size(), 3u);
    EXPECT_TRUE(beat_markers(std::vector<Marker>{marker(1, "x")}).empty());

    Project p = project();
    p.markers = {marker(3, "", {"beat"}), marker(-0.0, "", {"beat"}), marker(0.0, "", {"beat"}), marker(1, "")};
    const std::vector<double> sorted = beat_times(p);
    ASSERT_EQ(sorted.size(), 3u);
    // -0.0 == 0.0 holds, so only the sign bit shows that the negative zero was sorted first.
    EXPECT_TRUE(std::signbit(sorted[0]));
    EXPECT_EQ(sorted[2], 3.0);
}

TEST(PassesMarkers, EveryNthBeatAfterAClipStart) {
    const std::vector<double> beats = {1, 2, 3, 4, 5, 6};
    // Beats have to lie strictly after the given time, and the first such beat is always taken.
    // After 2 with step 2, the beats 3, 4, 5, 6 give 3 and 5. A step of 0 acts like 1, and a NaN
    // time selects nothing.
    const struct {
        double after;
        std::size_t step;
        std::vector<double> chosen;
    } cases[] = {{2, 2, {3, 5}}, {6, 2, {}}, {0, 0, {1, 2, 3, 4, 5, 6}}, {2.5, 3, {3, 6}}, {qnan, 1, {}}};
    for (const auto& c : cases) EXPECT_EQ(beats_after(beats, c.after, c.step), c.chosen) << c.after << " " << c.step;

    Project p = project();
    put(p, media("b", "v", 0, 1, "L"));
    put(p, media("a", "a", 0, 1, "L"));
    put(p, media("c", "v", 0, 1));
    put(p, media("d", "v", 0, 1));
    // The clip itself is part of the result, and the ids come sorted.
    EXPECT_EQ(clip_ids_with_links(p, "b", "L"), (std::vector<std::string>{"a", "b"}));
    // Without a link only the clip itself is returned; d, which has no link either, is not treated
    // as its partner.
    EXPECT_EQ(clip_ids_with_links(p, "c", std::nullopt), (std::vector<std::string>{"c"}));
}

}  // namespace passtest
