#include "core/footage.hpp"

#include <gtest/gtest.h>

#include "base/unicode.hpp"
#include "core/ops/transcript.hpp"
#include "core/tests/ops_support.hpp"
#include "core/tests/passes_support.hpp"

namespace passtest {
namespace {

TimelineWord word(std::string text, double start, double end) {
    TimelineWord w;
    w.text = std::move(text);
    w.start = start;
    w.end = end;
    return w;
}

TEST(FootageMap, SpeechLinesBreakAtStopsGapsAndLength) {
    const std::vector<TimelineWord> words = {
        word("hello", 0.0, 0.4),     word(" there.", 0.5, 0.9),  // closes at the full stop
        word("next", 1.0, 1.2),      word("one", 2.2, 2.4),      // 1.0 s after the previous end: new line
        word("long", 3.0, 10.0),     word("talk", 10.1, 15.5),   // would end 13.3 s after the line's start
        word("endless", 16.0, 30.0),                             // one word longer than 12 s is one line
    };
    const std::vector<SpeechLine> lines = speech_lines_of(words);
    EXPECT_EQ(lines, (std::vector<SpeechLine>{{"hello there.", 0.0, 0.9},
                                              {"next", 1.0, 1.2},
                                              {"one long", 2.2, 10.0},
                                              {"talk", 10.1, 15.5},
                                              {"endless", 16.0, 30.0}}));
}

TEST(FootageMap, MapOfAGeneratedProject) {
    Project p = project();
    p.tracks = {track("text", TrackKind::Text), track("b-roll"), track("main"), track("a", TrackKind::Audio)};
    p.assets["cam"] = asset("cam", AssetKind::Video, "talk.mp4");
    p.assets["pic"] = asset("pic", AssetKind::Image, "logo.png", false);
    put(p, media("m2", "main", 40.0, 50.0, std::nullopt, "pic"));
    put(p, media("m1", "main", 0.0, 40.0, std::nullopt, "cam"));
    put(p, media("o1", "b-roll", 5.0, 3.0, std::nullopt, "cam"));  // over the main track: its track is named
    p.markers = {marker(90.0, "end"), marker(12.0, "intro")};

    // 60 words over 30 seconds of speech lines: 120 words a minute.
    std::vector<TimelineWord> words;
    for (int i = 0; i < 60; ++i) {
        const double start = i * 0.5;
        words.push_back(word(i % 10 == 9 ? "word." : "word", start, start + 0.5));
    }
    const std::vector<FillerHit> fillers = {{"um", 2, 2, false}, {"like", 4, 4, true}};
    const std::vector<TimeSpan> pauses = {{30.0, 33.0}, {0.0, 0.0}};
    const FootageFacts facts = footage_facts_from_words(p, words, fillers, pauses);
    EXPECT_TRUE(facts.pace_known);
    EXPECT_DOUBLE_EQ(facts.words_per_minute, 120.0);
    EXPECT_EQ(facts.duration, 90.0);

    const std::string line = "[00:00.0-00:05.0] word word word word word word word word word word.\n";
    std::string expected =
        "VIDEO 01:30.0 long\nvideo [00:00.0-00:40.0] talk.mp4\nvideo [00:05.0-00:08.0] talk.mp4 (track: b-roll)\n"
        "photo [00:40.0-01:30.0] logo.png\nSPEECH\n";
    for (int i = 0; i < 6; ++i) {
        std::string l = line;
        l.replace(1, 15, minutes_seconds_text(i * 5.0) + ".0-" + minutes_seconds_text(i * 5.0 + 5.0) + ".0");
        expected += l;
    }
    expected +=
        "Pace: about 120 words a minute\nPAUSES: 00:30-00:33\nFILLERS: 00:01.0 um\n"
        "MARKERS: 00:12 intro, 01:30 end\n";
    EXPECT_EQ(footage_video_map(facts, 0.0, 90.0, 1400), expected);

    // A part of the timeline: the header names it; a pause ending at its start and a marker past it
    // are left out, a marker at its end is kept.
    const std::string part = footage_video_map(facts, 0.0, 12.0, 1400);
    EXPECT_TRUE(
        part.starts_with("VIDEO 01:30.0 long, showing 00:00.0-00:12.0\nvideo [00:00.0-00:40.0] talk.mp4\n"
                         "video [00:05.0-00:08.0] talk.mp4 (track: b-roll)\nSPEECH\n"))
        << part;
    EXPECT_TRUE(part.ends_with("FILLERS: 00:01.0 um\nMARKERS: 00:12 intro\n")) << part;
    EXPECT_EQ(footage_video_map(facts, 33.0, 90.0, 1400).find("PAUSES"), std::string::npos);

    // A small limit: lines that do not fit the speech budget are counted, and the text is cut.
    const std::string small = footage_video_map(facts, 0.0, 90.0, 500);
    EXPECT_NE(small.find("(and 6 more lines not shown)\n"), std::string::npos) << small;
    EXPECT_LT(small.size(), 500u);

    const FootageFacts silent = footage_facts_from_words(p, {}, {}, {});
    EXPECT_EQ(footage_video_map(silent, 0.0, 90.0, 1400),
              "VIDEO 01:30.0 long\nvideo [00:00.0-00:40.0] talk.mp4\nvideo [00:05.0-00:08.0] talk.mp4 (track: b-roll)\n"
              "photo [00:40.0-01:30.0] logo.png\nSPEECH: none heard yet (captions have not been made, or there is no "
              "talking)\n"
              "MARKERS: 00:12 intro, 01:30 end\n");
}

TEST(FootageMap, FactsOfATranscribedProject) {
    Project p = project();
    p.tracks = {track("main"), track("a", TrackKind::Audio)};
    p.assets["cam"] = asset("cam", AssetKind::Video, "talk.mp4");
    p.assets["song"] = asset("song", AssetKind::Audio, "song.mp3");
    MediaClip talk = media("c", "main", 0.0, 10.0, std::nullopt, "cam");
    put(p, talk);
    put(p, media("s", "a", 0.0, 10.0, std::nullopt, "song"));
    const std::vector<TimeSpan> pauses = {{4.0, 6.0}};

    // Nothing transcribed yet: no speech, the rest still gathered.
    const FootageFacts before = footage_facts(p, pauses);
    EXPECT_FALSE(before.has_speech);
    EXPECT_EQ(before.duration, 10.0);
    // Every track's clips, each by what it is: the music is on the map too.
    EXPECT_EQ(before.clips, (std::vector<ClipSummary>{{"talk.mp4", "video", 0.0, 10.0},
                                                      {"song.mp3 (track: a)", "music", 0.0, 10.0}}));

    const std::vector<TranscriptWord> said = {
        {"Hello", 0.0, 0.4}, {"everyone.", 0.5, 1.0}, {"um", 1.2, 1.4}, {"this", 1.5, 1.8},
        {"is", 1.9, 2.0},    {"like", 2.1, 2.3},      {"my", 2.4, 2.6}, {"kitchen.", 2.7, 3.5},
    };
    words_to_json(p, "cam", said, "en");
    const FootageFacts facts = footage_facts(p, pauses);
    EXPECT_TRUE(facts.has_speech);
    EXPECT_EQ(facts.speech_lines,
              (std::vector<SpeechLine>{{"Hello everyone.", 0.0, 1.0}, {"um this is like my kitchen.", 1.2, 3.5}}));
    EXPECT_TRUE(facts.pace_known);
    EXPECT_NEAR(facts.words_per_minute, 8 / 3.3 * 60.0, 1e-9);
    // "like" is a filler only in some uses: the map names only the hesitation.
    EXPECT_EQ(facts.fillers, (std::vector<std::pair<double, std::string>>{{1.2, "um"}}));
    EXPECT_EQ(facts.pauses, pauses);
    EXPECT_NE(footage_video_map(facts, 0.0, 10.0, 1400).find("PAUSES: 00:04-00:06\nFILLERS: 00:01.2 um\n"),
              std::string::npos);

    // A muted talk still speaks on the map when nothing else is heard.
    talk.audio_muted = true;
    put(p, talk);
    EXPECT_EQ(footage_facts(p, {}).speech_lines, facts.speech_lines);
}

TEST(FootageMap, CutNeverSplitsACharacter) {
    Project p = project();
    std::vector<TimelineWord> words;
    for (int i = 0; i < 60; ++i) words.push_back(word("\u0915\u093E\u092E", i * 2.0, i * 2.0 + 1.0));  // "काम"
    FootageFacts facts = footage_facts_from_words(p, words, {}, {});
    for (int i = 0; i < 200; ++i) facts.markers.push_back({5.0, "\u0915\u093E\u092E"});
    const std::string map = footage_video_map(facts, 0.0, 90.0, 1400);
    EXPECT_LE(map.size(), 1399u);
    EXPECT_GE(map.size(), 1397u);
    EXPECT_TRUE(base::is_valid_utf8(map));
    // Speech lines stop once the text would pass 1,100 bytes.
    EXPECT_LE(map.find("(and "), 1100u);
}

}  // namespace
}  // namespace passtest
