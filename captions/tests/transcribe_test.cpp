// Part runs, transcription and language detection: pure steps against tables, then the real engine
// on the stand-in model (its words are meaningless, so times, order, progress and errors are checked).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "captions/transcribe.hpp"
#include "standin.hpp"

namespace captions {
namespace {

using captions_test::standin_model;

struct Report {
    bool has_part = false;
    SoundPart part;
    std::size_t words = 0;
    std::uint64_t done = 0;
    std::uint64_t total = 0;
    double seconds_done = 0;
    double seconds_total = 0;
    std::optional<std::string> language;
};

struct Recorder {
    std::vector<Report> reports;
    bool answer = true;
    ProgressCallback callback() {
        // Captures this, so the Recorder has to stay alive and in place for as long as the
        // callback may be called. answer is read at each call, not when the callback is made.
        return [this](const CaptionsProgress& p) {
            // Filled by position, so the order here must follow Report's fields; words.size() and
            // done are both counts, and a swap would still compile.
            reports.push_back({p.part.has_value(), p.part.value_or(SoundPart{}), p.words.size(), p.done, p.total,
                               p.seconds_done, p.seconds_total, p.language});
            return answer;
        };
    }
};

// Loud bursts of `burst` seconds every `every` seconds, the first at 0.5 s.
std::vector<float> bursts(int count, double burst, double every) {
    // The sound is 0.5 s plus count whole periods long: bursts(3, 1.0, 5.0) gives 15.5 s with
    // bursts at 0.5-1.5, 5.5-6.5 and 10.5-11.5, so quiet follows the last one too.
    return captions_test::sound(0.5 + every * count, [&](double t) {
        const double in = std::fmod(t - 0.5, every);
        // Before 0.5 s fmod gives a negative rest (t = 0.2 gives -0.3), which is below burst, so
        // without the first test the lead-in would be loud.
        return t >= 0.5 && in < burst;
    });
}

// At 16000 samples a second the lengths are 10, 3 and 30 s. For "en" decoding is greedy and
// audio_ctx grows with the length, though not in proportion (384, 596, 1500); full_window turns it
// into 0. "hi" and "auto" are not greedy and have 0 even without full_window.
TEST(CaptionsPartRun, DecodingSettingsByLanguageAndLength) {
    struct Case {
        const char* language;
        std::uint64_t samples;
        bool full_window;
        bool greedy;
        int audio_ctx;
    } cases[] = {{"en", 160000, false, true, 596}, {"en", 48000, false, true, 384}, {"en", 480000, false, true, 1500},
                 {"en", 160000, true, true, 0},    {"hi", 160000, false, false, 0}, {"auto", 160000, false, false, 0}};
    for (const Case& c : cases) {
        const PartDecoding d = part_decoding(c.language, c.samples, c.full_window);
        EXPECT_EQ(d.greedy, c.greedy) << c.language << " " << c.samples;
        EXPECT_EQ(d.audio_ctx, c.audio_ctx) << c.language << " " << c.samples;
    }
}

TEST(CaptionsPartRun, SegmentTextsCarrySplitCharactersAndTimesStayInThePart) {
    // The two bytes of é, c3 and a9, are split over the first two segments. The last segment holds
    // the first two bytes of a three-byte character that never ends.
    const std::vector<RawSegment> raw{{" caf\xc3", 0, 10},
                                      {"\xa9", 10, 20},
                                      {"  ", 20, 30},
                                      {"a\xff"
                                       "b",
                                       30, 40},
                                      {"\xe2\x82", 40, 50}};
    const auto texts = collect_segment_words(raw);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, "caf");
    EXPECT_EQ(texts[1].text, "\u00e9");  // whole in the later segment
    // The joined character takes the times of the segment that completes it, not of the one that
    // began it.
    EXPECT_EQ(texts[1].t0, 10);
    EXPECT_EQ(texts[2].text, "a\ufffdb");  // the unfinished tail of the last segment is dropped

    // Segment times are hundredths of a second from the part's start: 20 in a part that starts at
    // 10.0 s is 10.2 s, and 630 would be 16.3 s.
    const std::vector<SegmentText> segs{
        {"one", 20, 630}, {"[noise]", 0, 5}, {"(x)", 0, 5}, {"same", 10, 10}, {"late", 80, 90}};
    const auto words = segment_words_in_part(segs, 10.0, 0.5);
    ASSERT_EQ(words.size(), 3u);
    EXPECT_DOUBLE_EQ(words[0].start, 10.2);
    EXPECT_DOUBLE_EQ(words[0].end, 10.5);  // ran past the part: held at its end
    EXPECT_DOUBLE_EQ(words[1].start, 10.1);
    EXPECT_DOUBLE_EQ(words[1].end, 10.15);
    // 80 would be 10.8 s, past the part's end at 10.5, so the start is held there. The least
    // length of 0.05 s still applies, as it did to "same", which lets the end reach 10.55, just
    // outside the part.
    EXPECT_DOUBLE_EQ(words[2].start, 10.5);
    EXPECT_NEAR(words[2].end, 10.55, 1e-9);
}

TEST(CaptionsPartRun, OwnLanguageWordsSpreadOverSpeechAndSilenceOutsideIt) {
    std::vector<SpeechWord> words{{"a", 0, 0}, {"bcd", 0, 0}};
    // Two seconds of speech are shared by character count: "a" has 1 of 4 characters and gets 0.5
    // s, "bcd" has 3 and gets 1.5 s. The zero times the words came with are overwritten.
    const std::vector<std::pair<double, double>> one{{10.0, 12.0}};
    spread_words_over_speech(words, one);
    EXPECT_DOUBLE_EQ(words[0].start, 10.0);
    EXPECT_DOUBLE_EQ(words[0].end, 10.5);
    EXPECT_DOUBLE_EQ(words[1].start, 10.5);
    EXPECT_DOUBLE_EQ(words[1].end, 12.0);

    std::vector<float> buffer(10, 1.0f);  // samples 100..109 of the sound
    // Ranges count in samples of the whole sound, with the end left out. The first begins before
    // the buffer and keeps only 100 and 101; the second keeps 105 and 106, so indexes 0, 1, 5 and
    // 6 stay.
    const std::vector<SoundRange> ranges{{95, 102}, {105, 107}};
    silence_outside_speech(buffer, 100, ranges);
    EXPECT_EQ(buffer, (std::vector<float>{1, 1, 0, 0, 0, 1, 1, 0, 0, 0}));
    std::vector<float> all(4, 1.0f);
    silence_outside_speech(all, 0, {});
    EXPECT_EQ(all, std::vector<float>(4, 0.0f));
}

TEST(CaptionsVoiceActivity, TheModelFileIsCheckedBySizeAndDigest) {
    captions_test::TempDir dir;
    std::vector<std::uint8_t> bytes(4096);
    // The values vary with the position. Byte 100 is 3107 mod 256 = 35, so the zero written there
    // later is a real change.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 31 + 7);
    const auto scratch = dir.path / "scratch";
    {
        std::ofstream out(scratch, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    const std::string sha = file_sha256_hex(scratch).value();
    const VadModelBytes model{bytes, sha};
    const auto read_back = [](const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::vector<std::uint8_t>{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    };

    const auto path = prepare_vad_model(dir.path, model);
    ASSERT_TRUE(path);
    EXPECT_EQ(path->filename(), "korvane-voice-v5.1.2.bin");
    EXPECT_EQ(read_back(*path), bytes);
    // Same size, other content: the size alone does not pass, the file is written anew.
    {
        std::fstream f(*path, std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(100);
        f.put('\x00');
    }
    ASSERT_TRUE(prepare_vad_model(dir.path, model));
    EXPECT_EQ(read_back(*path), bytes);
    EXPECT_FALSE(prepare_vad_model(dir.path / "missing" / "folder", model));
    EXPECT_FALSE(prepare_vad_model(dir.path, VadModelBytes{}));

    // Bytes that are not a voice-activity model: the engine refuses and detection is just off.
    EXPECT_FALSE(find_speech_with_model(captions_test::loud_sound(1), *path));
    EXPECT_FALSE(find_speech(captions_test::loud_sound(1)));  // no model ships yet
}

TEST(CaptionsLanguage, CandidatesInIdOrderSortedStably) {
    // Id 3 has no code and is left out in spite of its 0.2, which beats "en". de and fr tie at 0.5
    // and must keep their id order, which only a stable sort promises.
    const std::vector<float> probs{0.1f, 0.5f, 0.5f, 0.2f};
    const char* codes[] = {"en", "de", "fr", nullptr};
    auto c = language_candidates(probs, [&](int id) { return codes[id]; });
    EXPECT_EQ(c, (std::vector<LanguageCandidate>{{"en", 0.1f}, {"de", 0.5f}, {"fr", 0.5f}}));
    sort_language_candidates(c);
    EXPECT_EQ(c, (std::vector<LanguageCandidate>{{"de", 0.5f}, {"fr", 0.5f}, {"en", 0.1f}}));
}

TEST(CaptionsEngine, LoadFailuresSayWhy) {
    standin_model();
    const auto missing = load_speech_model("/nonexistent/ggml-none.bin");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "couldn't load the speech model: its file is missing.");
    // A cut-off file with a model's mark is refused at once, before the engine reads past its end.
    const captions_test::TempDir dir;
    // One long enough that the engine reads it and gives up: said in words, not the engine's.
    const auto broken_file = dir.path / "ggml-broken.bin";
    std::ofstream(broken_file, std::ios::binary) << std::string(80 * 201 * 4, 'x');
    const auto broken = load_speech_model(broken_file.string());
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.error(),
              "couldn't load the speech model: its file is damaged or isn't a speech model. Download the model "
              "again.");
    // A model's mark followed by what no model holds: the same sentence, and the engine never sees it.
    const auto garbage = [&](const std::string& name, std::string bytes) {
        const auto file = dir.path / name;
        // Pads the copy to 68416 bytes, so these files are long enough not to be refused as too
        // short and fail on their content.
        bytes.resize(80 * 201 * 4 + 4096, '\x5a');
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    };
    const std::string mark = "lmgg";
    const std::string little_ones(44, '\x01');  // every size 0x01010101
    // Three kinds of content follow the mark: filler at once, 44 bytes of 0x01, and 44 null bytes.
    // The nulls are made by count because a string built from a literal would end at the first.
    for (const auto& file : {garbage("ggml-mark-x.bin", mark), garbage("ggml-mark-ones.bin", mark + little_ones),
                             garbage("ggml-mark-zeros.bin", mark + std::string(44, '\0'))}) {
        SCOPED_TRACE(file.filename().string());
        const auto marked = load_speech_model(file.string());
        ASSERT_FALSE(marked);
        EXPECT_EQ(marked.error(),
                  "couldn't load the speech model: its file is damaged or isn't a speech model. Download the model "
                  "again.");
    }
    const auto short_file = dir.path / "ggml-short.bin";
    std::ofstream(short_file, std::ios::binary) << "lmgg";
    const auto cut = load_speech_model(short_file.string());
    ASSERT_FALSE(cut);
    EXPECT_EQ(cut.error(), "couldn't load the speech model: the file is too short to be one.");
    // The length is given because construction from the bare literal would end at the null. The
    // six characters of /tmp/a take indexes 0 to 5, so the null is at 6, as the message says.
    const auto nul = load_speech_model(std::string("/tmp/a\0b", 8));
    ASSERT_FALSE(nul);
    EXPECT_EQ(nul.error(),
              "couldn't load the speech model: A null byte was detected in a user-provided string. Index: 6");
    // Closing is set only in the death test's child; set in this process, it would make the load
    // of the good model below fail too.
    EXPECT_EXIT(
        {
            set_app_closing();
            const auto closing = load_speech_model(standin_model().string());
            std::exit(!closing && closing.error() == "The program is closing." ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    // The processor load of a good model, outside the worker: never on the graphics card.
    const auto good = load_speech_model(standin_model().string());
    ASSERT_TRUE(good) << good.error();
    EXPECT_FALSE(good->on_gpu());
    EXPECT_FALSE(speech_lock_free());
}

TEST(CaptionsEngine, AShortPartKeepsItsWordsInsideThePart) {
    const auto model = load_speech_model(standin_model().string());
    ASSERT_TRUE(model) << model.error();
    const auto s = captions_test::loud_sound(3);
    const SoundPart part{32000, 40000};  // 0.5 s at 2.0 s
    const auto heard = run_part(*model, s, part, "en", 2, false, std::nullopt);
    ASSERT_TRUE(heard) << heard.error();
    EXPECT_EQ(heard->language, "en");
    EXPECT_FALSE(heard->words.empty());
    for (const SpeechWord& w : heard->words) {
        EXPECT_GE(w.start, 2.0);
        // The part ends at 2.5 s. The extra 0.05 s is the room a word held at the end needs for
        // its least length, and 1e-9 absorbs rounding.
        EXPECT_LE(w.end, 2.55 + 1e-9);
        EXPECT_GE(w.end - w.start, 0.05 - 1e-9);
    }
}

TEST(CaptionsEngine, ClosingTheProgramAbortsARunningPart) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The model is loaded before closing is set, because a load after it is refused; code 2 means
    // that load failed. The child exits with 0 whether or not the part was heard, so the proof is
    // the text on the error output: "heard" would not match.
    EXPECT_EXIT(
        {
            const auto model = load_speech_model(standin_model().string());
            if (!model) std::exit(2);
            set_app_closing();
            const auto heard =
                run_part(*model, captions_test::loud_sound(2), SoundPart{0, 32000}, "en", 2, false, std::nullopt);
            std::fprintf(stderr, "%s\n", heard ? "heard" : heard.error().c_str());
            std::exit(0);
        },
        testing::ExitedWithCode(0),
        "speech recognition failed: Generic whisper error. Varies depending on the function. Error code: -");
}

TEST(CaptionsEngine, TranscribesEveryPartWithProgressWhenNoVoiceModelExists) {
    setenv("VEXEL_CAPTION_WORKERS", "2x2", 1);
    const auto s = bursts(3, 1.0, 5.0);  // three runs more than 3 s apart: three parts
    ASSERT_EQ(split_into_parts(s, 30).size(), 3u);
    Recorder r;
    const auto words = transcribe_parts(standin_model().string(), s, std::string("en"), 30, false, {}, r.callback());
    ASSERT_TRUE(words) << words.error();
    ASSERT_EQ(r.reports.size(), 3u);
    double seconds_total = 0;
    for (const SoundPart& p : split_into_parts(s, 30)) seconds_total += p.seconds();
    // done must count 1, 2, 3 in the order of the reports. Which part each report carries is left
    // unchecked.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(r.reports[i].has_part);
        EXPECT_EQ(r.reports[i].done, i + 1);
        EXPECT_EQ(r.reports[i].total, 3u);
        EXPECT_EQ(r.reports[i].language, "en");
        EXPECT_DOUBLE_EQ(r.reports[i].seconds_total, seconds_total);
    }
    EXPECT_NEAR(r.reports[2].seconds_done, seconds_total, 1e-9);
    EXPECT_TRUE(std::is_sorted(words->begin(), words->end(),
                               [](const SpeechWord& a, const SpeechWord& b) { return a.start < b.start; }));

    // The same sound with its first two parts finished earlier: one report of those, then the last.
    const auto parts = split_into_parts(s, 30);
    // A finished part is named by its exact sample range, so the split made here has to match the
    // run's own.
    const std::vector<SoundRange> skip{{parts[0].start, parts[0].end}, {parts[1].start, parts[1].end}};
    Recorder resumed;
    ASSERT_TRUE(transcribe_parts(standin_model().string(), s, std::string("en"), 30, false, skip, resumed.callback()));
    ASSERT_EQ(resumed.reports.size(), 2u);
    EXPECT_FALSE(resumed.reports[0].has_part);
    EXPECT_EQ(resumed.reports[0].done, 2u);
    EXPECT_FALSE(resumed.reports[0].language);
    EXPECT_EQ(resumed.reports[1].part, parts[2]);
    EXPECT_EQ(resumed.reports[1].done, 3u);

    // Every part finished before: nothing to report and nothing heard.
    std::vector<SoundRange> all;
    for (const SoundPart& p : parts) all.emplace_back(p.start, p.end);
    Recorder finished;
    const auto none =
        transcribe_parts(standin_model().string(), s, std::string("en"), 30, false, all, finished.callback());
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
    EXPECT_TRUE(finished.reports.empty());
}

TEST(CaptionsEngine, SilenceHearsNothingAndAStopEndsAfterTheFirstPart) {
    Recorder quiet;
    // Three seconds of zeros hold no part, so the callback is never called, and the empty result
    // is not an error.
    const auto none = transcribe_parts(standin_model().string(), std::vector<float>(48000, 0.0f), std::nullopt, 30,
                                       false, {}, quiet.callback());
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
    EXPECT_TRUE(quiet.reports.empty());

    // No language: the first part is heard alone (finding the language); "stop" there ends the run.
    setenv("VEXEL_CAPTION_WORKERS", "1x2", 1);
    Recorder stopper;
    stopper.answer = false;
    // Bursts start at 0.5, 5.0 and 9.5 s with 3.9 s of quiet between them, enough for three parts.
    const auto s = bursts(3, 0.6, 4.5);
    const auto words = transcribe_parts(standin_model().string(), s, std::nullopt, 30, false, {}, stopper.callback());
    ASSERT_TRUE(words) << words.error();
    ASSERT_EQ(stopper.reports.size(), 1u);
    EXPECT_EQ(stopper.reports[0].done, 1u);
    EXPECT_EQ(stopper.reports[0].total, 3u);
    EXPECT_TRUE(stopper.reports[0].language);
}

TEST(CaptionsEngine, LanguageOfTheFirstPart) {
    const auto silent = detect_language("/nonexistent/model.bin", std::vector<float>(32000, 0.0f));
    ASSERT_TRUE(silent);  // no part: no model load, so the missing file does not matter
    EXPECT_TRUE(silent->empty());
    const auto found = detect_language(standin_model().string(), captions_test::loud_sound(0.3));
    ASSERT_TRUE(found) << found.error();
    EXPECT_EQ(found->size(), 5u);
    // Compares neighbours from index 1: the list must not rise, but equal probabilities are
    // allowed.
    for (std::size_t i = 1; i < found->size(); ++i) EXPECT_GE((*found)[i - 1].probability, (*found)[i].probability);
}

}  // namespace
}  // namespace captions
