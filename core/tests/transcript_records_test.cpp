// Transcript records, spoken words on the timeline, and the filler, pause and word-cut finders.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/ops/transcript.hpp"
#include "core/tests/forms_support.hpp"
#include "core/tests/ops_support.hpp"

namespace transcript_records_test {

using namespace core;
using namespace opstest;

constexpr double qnan = std::numeric_limits<double>::quiet_NaN();

using forms_support::compact;
JsonValue parse(std::string_view text) { return forms_support::json(text); }

// One transcript of words "w0", "w1", ... at the given source times.
void transcribe(Project& p, const std::string& asset_id, std::vector<std::pair<double, double>> times) {
    // Words are named by their place in the list, not by time, so a test can pass them out of
    // order and still tell them apart.
    std::vector<TranscriptWord> words;
    for (std::size_t i = 0; i < times.size(); ++i)
        words.push_back({"w" + std::to_string(i), times[i].first, times[i].second});
    words_to_json(p, asset_id, words, std::nullopt);
}

TEST(TranscriptRecords, WritersKeepKeyOrderAndReadersSkipBadValues) {
    Project p = empty_project();
    // The old record carries madeWith and covers. Writing new words must drop both, since they
    // described the words being replaced.
    p.transcripts["v"] = parse(R"({"words":[],"madeWith":{"language":"en","model":"m"},"covers":[1,2]})");
    // JSON has no NaN, so the bad start is written as null. The writer keeps that word, and the
    // reader then skips it because its start is not a number.
    const std::vector<TranscriptWord> words{{"hi", 1, 1.5}, {"nan", qnan, 2}};
    words_to_json(p, "v", words, "en");
    EXPECT_EQ(
        compact(p.transcripts.at("v")),
        R"({"words":[{"text":"hi","start":1.0,"end":1.5},{"text":"nan","start":null,"end":2.0}],"language":"en"})");
    EXPECT_EQ(transcript_words(p, "v"), (std::vector<TranscriptWord>{{"hi", 1, 1.5}}));
    EXPECT_FALSE(transcript_made_with(p, "v"));

    set_transcript(p, "v", std::nullopt, "base");
    set_transcript_covers(p, "v", std::pair{2.0, 9.0});
    set_transcript(p, "v", "hi", "small");  // replaced where it stands
    EXPECT_EQ(transcript_made_with(p, "v"), (std::pair<std::string, std::string>{"hi", "small"}));
    EXPECT_EQ(transcript_covers(p, "v"), (std::pair{2.0, 9.0}));
    // An unrelated key added after covers shows that removing covers leaves the neighbouring keys
    // and their order alone.
    p.transcripts.at("v").edit().as_object().set("extra", JsonValue(true));
    set_transcript_covers(p, "v", std::nullopt);
    std::vector<std::string> keys;
    for (const auto& [k, v] : p.transcripts.at("v")->as_object()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"words", "language", "madeWith", "extra"}));

    set_transcript(p, "none", "en", "m");  // no record: nothing
    EXPECT_FALSE(p.transcripts.contains("none"));
    // A record that exists but holds null is turned into an object, unlike a missing record, which
    // is not created. A language of nullopt is stored as "detect".
    p.transcripts["null"] = JsonValue();
    set_transcript(p, "null", std::nullopt, "m");
    EXPECT_EQ(compact(p.transcripts.at("null")), R"({"madeWith":{"language":"detect","model":"m"}})");

    // covers needs at least two numbers: strings are refused and a third entry is ignored.
    // madeWith counts when both language and model are there.
    const struct {
        const char* record;
        bool covers;
        bool made;
    } cases[] = {
        {R"({"covers":[2]})", false, false},
        {R"({"covers":["2","9"]})", false, false},
        {R"({"covers":[2,9,12],"madeWith":{"language":"en"}})", true, false},
        {R"({"madeWith":{"language":"en","model":"m"}})", false, true},
    };
    for (const auto& c : cases) {
        p.transcripts["x"] = parse(c.record);
        EXPECT_EQ(transcript_covers(p, "x").has_value(), c.covers) << c.record;
        EXPECT_EQ(transcript_made_with(p, "x").has_value(), c.made) << c.record;
    }
    p.transcripts["x"] = parse(R"({"covers":[2,9,12]})");
    EXPECT_EQ(transcript_covers(p, "x"), (std::pair{2.0, 9.0}));
    // The reader trims the text to "hi", and drops the word with empty text and the one whose
    // start is a string.
    p.transcripts["x"] = parse(R"({"words":[{"text":"  hi ","start":1,"end":1.5},{"text":"","start":1,"end":2},)"
                               R"({"text":"a","start":"2","end":3}]})");
    EXPECT_EQ(transcript_words(p, "x"), (std::vector<TranscriptWord>{{"hi", 1, 1.5}}));
}

TEST(TranscriptRecords, SpeechOfAssetsAndClips) {
    Project p = empty_project();
    // With a video that has sound in the project, plain audio is taken for music unless its name
    // marks it as a voiceover: "Voiceover 2" passes, "voiceover take" does not.
    p.assets["cam"] = asset("cam", AssetKind::Video, 10);
    p.assets["song"] = asset("song", AssetKind::Audio, 10, true, "song.mp3");
    p.assets["vo"] = asset("vo", AssetKind::Audio, 10, true, "Voiceover 2");
    p.assets["vo2"] = asset("vo2", AssetKind::Audio, 10, true, "voiceover take");
    p.assets["deaf"] = asset("deaf", AssetKind::Video, 10, false);
    // A transcript does not help an asset without sound, so "deaf" still has no speech below.
    transcribe(p, "deaf", {{0, 1}});
    EXPECT_TRUE(asset_has_speech(p, "cam"));
    EXPECT_TRUE(asset_has_speech(p, "vo"));
    EXPECT_FALSE(asset_has_speech(p, "vo2"));  // judged as music: a video with sound is present
    EXPECT_FALSE(asset_has_speech(p, "song"));
    EXPECT_FALSE(asset_has_speech(p, "deaf"));
    EXPECT_FALSE(asset_has_speech(p, "missing"));
    // For an asset with sound, having a transcript is enough: "song" was judged as music until
    // this line.
    transcribe(p, "song", {{0, 1}});
    EXPECT_TRUE(asset_has_speech(p, "song"));

    // Without any video to carry the speech, ordinary audio files count as speech.
    Project audio_only = empty_project();
    audio_only.assets["a"] = asset("a", AssetKind::Audio, 10);
    audio_only.assets["b"] = asset("b", AssetKind::Audio, 10);
    EXPECT_TRUE(asset_has_speech(audio_only, "b"));

    MediaClip music = media("m", "t", 0, 1, "vo2");
    EXPECT_TRUE(clip_is_non_speech(p, Clip(music)));
    // The same music asset is no longer treated as non-speech once its clip is linked to another
    // one.
    music.link_id = "L";
    EXPECT_FALSE(clip_is_non_speech(p, Clip(music)));
    EXPECT_FALSE(clip_is_non_speech(p, Clip(media("c", "t", 0, 1, "cam"))));
    // A text clip has no sound to judge, so it is not reported as non-speech either.
    EXPECT_FALSE(clip_is_non_speech(p, Clip(text("t", "t", 0, 1))));
}

// One video track "t", asset "v" (60 s) with the given transcript.
Project one_asset_project(std::vector<std::pair<double, double>> times) {
    Project p = empty_project();
    p.tracks = {track("t"), track("a", TrackKind::Audio)};
    p.assets["v"] = asset("v", AssetKind::Video, 60);
    transcribe(p, "v", std::move(times));
    return p;
}

TEST(TimelineWords, PlacedThroughSpeedTrimsAndRamps) {
    // The clip below shows source 2 to 8 s at double speed, so source time s lands at 10 + (s - 2)
    // / 2. For example, w0 at 4.0 to 4.5 lands at 11.0 to 11.25. w4 ends at 1.5, before the clip's
    // source begins, and is left out.
    Project p = one_asset_project({{4.0, 4.5}, {1.9, 2.3}, {7.95, 8.5}, {7.96, 8.02}, {1.0, 1.5}});
    MediaClip c = media("c", "t", 10, 3);
    c.source_in = 2;
    c.speed = 2;
    put(p, c);
    const auto words = collect_timeline_words(p, false);
    ASSERT_EQ(words.size(), 3u);
    // The word begins 0.1 s before the clip's source, so its timeline start is held at 10.0, while
    // the source times are reported uncut. Words come out in timeline order, not transcript order.
    EXPECT_EQ(words[0], (TimelineWord{"w1", "c", "v", 10.0, 10.15, 1.9, 2.3}));  // starts at the clip's start
    EXPECT_EQ(words[1], (TimelineWord{"w0", "c", "v", 11.0, 11.25, 4.0, 4.5}));
    // w3 has 0.04 of its 0.06 s inside the clip and is kept, with its end held at the clip's end,
    // 13.0. w2 has 0.05 of 0.55 s inside and is dropped.
    EXPECT_EQ(words[2].text, "w3");  // half of a short word is enough; 0.05 s of a long one is not
    EXPECT_DOUBLE_EQ(words[2].end, 13.0);

    // A ramp of constant speed 2 places words as the plain speed does.
    c.speed_ramp = std::vector<double>{1.0, 1.0};
    c.speed = 2;
    put(p, c);
    const auto ramped = collect_timeline_words(p, false);
    ASSERT_EQ(ramped.size(), 3u);
    EXPECT_NEAR(ramped[1].start, 11.0, 1e-9);
    EXPECT_NEAR(ramped[1].end, 11.25, 1e-9);
}

// A clip looks only at the words that can lie in its stretch of the source: for clips over every stretch
// (trimmed, sped up, slowed, ramped) of a transcript whose words come out of order, overlap, and one
// of which lasts 9 s, the words placed are those of the same transcript read word by word (a word that
// runs backwards, far from every clip, makes the read go through every word).
TEST(TimelineWords, EachClipsStretchOfTheTranscriptGivesTheWordsReadWordByWord) {
    const std::vector<std::pair<double, double>> times{{4.0, 4.5}, {1.9, 2.3}, {0.0, 9.0},  {7.95, 8.5}, {7.96, 8.02},
                                                       {1.0, 1.5}, {1.2, 1.4}, {5.5, 5.51}, {3.0, 3.3},  {2.9, 3.6}};
    Project p = one_asset_project(times);
    int n = 0;
    // Gives 25 source starts at 3 speeds, 75 clips in all. They start 3 s apart and last at most
    // 2.1 s, so no two overlap. The remainders of n vary track, length and ramp independently of
    // the speed.
    for (double in = 0.0; in < 9.0; in += 0.37) {
        for (const double speed : {0.5, 1.0, 2.0}) {
            MediaClip c = media("c" + std::to_string(n), n % 2 == 0 ? "t" : "a", n * 3.0, 0.3 + (n % 7) * 0.3);
            c.source_in = in;
            c.speed = speed;
            if (n % 5 == 0) c.speed_ramp = std::vector<double>{0.5, 2.0, 1.0};
            put(p, c);
            ++n;
        }
    }
    std::vector<std::pair<double, double>> with_backwards = times;
    // This word ends before it starts, and it lies past the source stretch of every clip, so it
    // changes how the transcript is read without adding a word to the result.
    with_backwards.emplace_back(1000.0, 999.0);
    Project word_by_word = p;
    transcribe(word_by_word, "v", with_backwards);
    for (const bool silent : {false, true}) {
        const auto words = collect_timeline_words(p, silent);
        // Guards against a comparison that passes because both lists are empty or nearly so.
        EXPECT_GT(words.size(), 100u);
        EXPECT_EQ(words, collect_timeline_words(word_by_word, silent));
    }
}

TEST(TimelineWords, SilentReversedFrozenAndLinkedClips) {
    Project p = one_asset_project({{1.0, 1.4}, {1.43, 1.6}});
    MediaClip v = media("b-video", "t", 0, 10);
    MediaClip a = media("a-sound", "a", 0, 10);
    // Linked clips play the same source together, so without merging, each word would be listed
    // twice.
    v.link_id = a.link_id = "L";
    put(p, v);
    put(p, a);
    auto words = collect_timeline_words(p, false);
    ASSERT_EQ(words.size(), 2u);  // one copy per word, from the clip met first
    // "a-sound" supplies the words although its track is the second one.
    EXPECT_EQ(words[0].clip_id, "a-sound");

    // Both references point into p.clips, so the changes below act on the project directly, and it
    // must not gain or lose these clips while they are in use.
    MediaClip& sound = *p.clips.at("a-sound").get_if<MediaClip>();
    sound.audio_muted = true;
    MediaClip& pic = *p.clips.at("b-video").get_if<MediaClip>();
    pic.volume = 0;
    // One clip is muted and the other has volume 0, so neither is heard. Passing true takes in
    // silent clips as well.
    EXPECT_TRUE(collect_timeline_words(p, false).empty());
    EXPECT_EQ(collect_timeline_words(p, true).size(), 2u);
    EXPECT_EQ(timeline_words(p).size(), 2u);  // nothing heard: every clip's words
    pic.volume = qnan;                        // not silent
    // Now that one clip is heard, timeline_words no longer falls back to silent clips, so the
    // words come from the video instead of "a-sound".
    EXPECT_EQ(timeline_words(p).front().clip_id, "b-video");

    pic.reversed = true;
    sound.extra.set("freeze", JsonValue(true));
    // Reversed and frozen clips give no words even when silent clips are asked for, because their
    // picture and sound do not run forward through the words.
    EXPECT_TRUE(collect_timeline_words(p, true).empty());
    sound.extra.set("freeze", JsonValue("yes"));  // only JSON true freezes
    EXPECT_EQ(collect_timeline_words(p, true).size(), 2u);

    // Track 1 holds "a-sound". Unmuting the clip while muting its track shows that the track's
    // mute alone silences it; the video is still reversed and adds nothing.
    p.tracks.at(1).muted = true;
    sound.audio_muted = false;
    EXPECT_TRUE(collect_timeline_words(p, false).empty());
}

TEST(TimelineWords, EqualityAndParagraphs) {
    const std::vector<TimelineWord> a{{"a", "c", "v", 0, 1, 0, 1}, {"b", "c", "v", 2, 2.5, 2, 2.5}};
    std::vector<TimelineWord> b = a;
    EXPECT_TRUE(transcript_words_eq(a, b));
    // Equal text and times are not enough: the same word from another clip makes the lists differ.
    b[1].clip_id = "d";
    EXPECT_FALSE(transcript_words_eq(a, b));
    b = a;
    // Times are compared as numbers, not as bits: -0.0 equals 0.0, and a NaN differs even from
    // another NaN.
    b[0].start = -0.0;
    b[0].end = 1.0;
    std::vector<TimelineWord> c = a;
    c[0].start = 0.0;
    EXPECT_TRUE(transcript_words_eq(b, c));
    b[0].end = c[0].end = qnan;
    EXPECT_FALSE(transcript_words_eq(b, c));

    // The 1.0 s pause before "b" keeps the paragraph going, and the 1.5 s pause before "c" starts
    // a new one. The NaN start of "d" gives no usable pause, so it stays with "c". "e" follows the
    // end of "d" by 3 s and stands alone.
    const std::vector<TimelineWord> spoken{{"a", "", "", 0, 1, 0, 0},
                                           {"b", "", "", 2, 3, 0, 0},
                                           {"c", "", "", 4.5, 5, 0, 0},
                                           {"d", "", "", qnan, 6, 0, 0},
                                           {"e", "", "", 9, 9.5, 0, 0}};
    EXPECT_EQ(word_paragraphs(spoken), (std::vector<std::vector<std::size_t>>{{0, 1}, {2, 3}, {4}}));
    EXPECT_TRUE(word_paragraphs({}).empty());
}

// All times are zero, so the filler tests depend on the texts and their order alone.
std::vector<TimelineWord> said(std::vector<std::string> texts) {
    std::vector<TimelineWord> out;
    for (std::string& t : texts) out.push_back({std::move(t), "c", "v", 0, 0, 0, 0});
    return out;
}

TEST(TranscriptCuts, FillerWordsAndPhrases) {
    // A hit holds the text as spoken, the first and last word index, and a flag that is true for
    // "You know,", "like", "I MEAN" and "okay." but false for plain sounds such as "um,".
    EXPECT_EQ(find_filler_words(said({"You", "know,", "it's", "like", "um,"})),
              (std::vector<FillerHit>{{"You know,", 0, 1, true}, {"like", 3, 3, true}, {"um,", 4, 4, false}}));
    // Case and trailing punctuation do not matter, but the word must match whole: "hmmm", "ok" and
    // a lone "kind" are no hits.
    EXPECT_EQ(find_filler_words(said({"I", "MEAN", "Hmm...", "hmmm", "ok", "okay.", "kind"})),
              (std::vector<FillerHit>{{"I MEAN", 0, 1, true}, {"Hmm...", 2, 2, false}, {"okay.", 5, 5, true}}));
    // Trailing punctuation of other scripts is ignored too. "uh-huh" is one word of its own and is
    // not taken for "uh".
    EXPECT_EQ(find_filler_words(said({"ம்ம்", "ம்ம்।", "uh-huh"})),
              (std::vector<FillerHit>{{"ம்ம்", 0, 0, false}, {"ம்ம்।", 1, 1, false}}));
}

TEST(TranscriptCuts, SilencesOfALevelEnvelope) {
    // Builds n levels of 0.5 (about -6 dB) with a quiet run of 0.001 (-60 dB) from index "from" up
    // to but not including "to", so the two fall on either side of the -38 dB limit.
    const auto envelope = [](std::size_t n, std::size_t from, std::size_t to) {
        std::vector<float> e(n, 0.5f);
        for (std::size_t i = from; i < to; ++i) e[i] = 0.001f;
        return e;
    };
    const SilenceParams params{0.4, 0.12, -38.0f};
    // At 20 levels a second, indices 10 to 30 are 0.5 to 1.5 s, and 0.12 s of padding on each side
    // leaves 0.62 to 1.38. A silence touching the start or end of the envelope gets no padding on
    // that side. NaN levels do not count as quiet.
    const struct {
        std::vector<float> env;
        SilenceParams params;
        std::vector<std::pair<double, double>> want;
    } cases[] = {
        {envelope(40, 10, 30), params, {{0.62, 1.38}}},
        {envelope(40, 0, 30), params, {{0.0, 1.38}}},
        {envelope(40, 30, 40), params, {{1.62, 2.0}}},
        {envelope(40, 20, 25), SilenceParams{0.2, 0.12, -38.0f}, {}},  // padding leaves 0.01 s
        {envelope(40, 10, 17), params, {}},                            // shorter than min_len
        {std::vector<float>(10, std::numeric_limits<float>::quiet_NaN()), params, {}},
    };
    for (const auto& c : cases) {
        // The second argument is the number of levels per second, which turns indices into
        // seconds.
        const auto got = find_silences(c.env, 20.0, c.params);
        ASSERT_EQ(got.size(), c.want.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].first, c.want[i].first, 1e-9);
            EXPECT_NEAR(got[i].second, c.want[i].second, 1e-9);
        }
    }
}

TEST(TranscriptCuts, WordCutSpans) {
    std::vector<TimelineWord> words{
        {"a", "", "", 0.0, 0.4, 0, 0}, {"b", "", "", 1.0, 1.3, 0, 0}, {"c", "", "", 1.5, 2.0, 0, 0}};
    // A cut starts 0.05 s before its first word, but not below 0. After "b" it runs up to the next
    // word at 1.5. After "a", whose next word is 0.6 s away, it stops 0.3 s past the word, at 0.7.
    // After the last word it adds 0.05 s.
    const struct {
        std::size_t first, last;
        double start, end;
    } cases[] = {{1, 1, 0.95, 1.5}, {0, 0, 0.0, 0.7}, {2, 2, 1.45, 2.05}, {0, 2, 0.0, 2.05}};
    for (const auto& c : cases) {
        const auto [s, e] = word_cut_span(words, c.first, c.last);
        EXPECT_NEAR(s, c.start, 1e-9) << c.first;
        EXPECT_NEAR(e, c.end, 1e-9) << c.first;
    }
    words[1].start = 0.42;  // touching words: the cut never eats into the previous one
    // 0.42 - 0.05 would be 0.37, inside the word that ends at 0.4, so the start is held at 0.4.
    EXPECT_DOUBLE_EQ(word_cut_span(words, 1, 1).first, 0.4);
}

}  // namespace transcript_records_test
