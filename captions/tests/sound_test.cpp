// Sound parts, loudness, speech ranges and the plan of workers, against hand-worked tables.
#include <gtest/gtest.h>

#include <cstdlib>

#include "captions/sound.hpp"
#include "standin.hpp"

namespace captions {
namespace {

using captions_test::sound;

// Loud exactly in the given 0.1 s chunks.
std::vector<float> loud_chunks(double seconds, std::initializer_list<std::pair<int, int>> chunk_ranges) {
    // The 1e-9 keeps a sample on a chunk edge out of the chunk before it when t * 10 rounds
    // slightly low. Ranges are half open: {10, 11} makes only chunk 10 loud.
    return sound(seconds, [&](double t) {
        const int chunk = static_cast<int>(t * 10 + 1e-9);
        for (const auto& [a, b] : chunk_ranges)
            if (chunk >= a && chunk < b) return true;
        return false;
    });
}

TEST(CaptionsSound, LoudnessFlags) {
    EXPECT_TRUE(part_loudness_flags(std::vector<float>{}).empty());
    EXPECT_EQ(part_loudness_flags(std::vector<float>(3200, 0.01f)).size(), 2u);
    // A chunk is 1600 samples and a short last one still gets a flag, so one sample past 3200
    // makes three.
    EXPECT_EQ(part_loudness_flags(std::vector<float>(3201, 0.01f)).size(), 3u);
    EXPECT_EQ(part_loudness_flags(std::vector<float>(1600, 0.0f)), std::vector<bool>{false});
    EXPECT_EQ(part_loudness_flags(std::vector<float>(1600, 0.001f)), std::vector<bool>{false});
    EXPECT_EQ(part_loudness_flags(std::vector<float>(1600, 0.01f)), std::vector<bool>{true});
}

TEST(CaptionsSound, SplitIntoPartsTable) {
    // Parts are half-open sample ranges at 16000 samples a second. A loud run is widened by three
    // chunks on both sides, within the sound: loud chunks 10 and 41 span 7 to 45, which is 11200
    // to 72000. Loud chunks 3 to 17 widen to 0 to 20, exactly 2 s, and stay whole.
    struct Case {
        const char* name;
        std::vector<float> samples;
        double part_seconds;
        std::vector<SoundPart> parts;
    } cases[] = {
        {"silence", std::vector<float>(160000, 0.0f), 30, {}},
        {"shorter than a chunk", captions_test::loud_sound(0.05), 30, {{0, 800}}},
        {"30 quiet chunks bridged", loud_chunks(10, {{10, 11}, {41, 42}}), 30, {{11200, 72000}}},
        {"31 quiet chunks split", loud_chunks(10, {{10, 11}, {42, 43}}), 30, {{11200, 22400}, {62400, 73600}}},
        {"a widened run of exactly the part length", loud_chunks(5, {{3, 17}}), 2, {{0, 32000}}},
    };
    for (const Case& c : cases) EXPECT_EQ(split_into_parts(c.samples, c.part_seconds), c.parts) << c.name;
}

TEST(CaptionsSound, CutsFallAtTheQuietestWindowNearTheLimit) {
    // 17 s of loud sound with a softer (still loud) tenth of a second at 8.0 s.
    auto s = captions_test::loud_sound(17);
    // The dip pins the cut to its middle, 128800, well before the 10 s limit at 160000.
    for (std::size_t i = 128000; i < 129600; ++i) s[i] *= 0.03f;
    const auto parts = split_into_parts(s, 10);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0], (SoundPart{0, 128800}));
    EXPECT_EQ(parts[1], (SoundPart{128800, 272000}));

    // 70 s loud with part length 30: three touching parts, the first cut 22.05 s to 29.9 s in.
    const auto long_run = loud_chunks(71, {{5, 705}});
    const auto three = split_into_parts(long_run, 30);
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(three[0].start, 3200u);
    EXPECT_GE(three[0].end - three[0].start, 352800u);
    EXPECT_LE(three[0].end - three[0].start, 478400u);
    // Neighbours must touch, so that no sample is lost or heard twice.
    EXPECT_EQ(three[1].start, three[0].end);
    EXPECT_EQ(three[2].start, three[1].end);
    EXPECT_EQ(three[2].end, 705u * 1600 + 4800);
}

TEST(CaptionsSound, SpeechRangesAndKeptParts) {
    const std::vector<std::pair<float, float>> segs{{150, 225}, {-5, 99999}};
    // Segment times are in hundredths of a second, 160 samples each: 150 becomes 24000. Ends
    // outside the sound are clamped, and overlapping ranges are not merged.
    EXPECT_EQ(vad_segments_to_ranges(segs, 50000), (std::vector<SoundRange>{{24000, 36000}, {0, 50000}}));

    const std::vector<SoundRange> ranges{{0, 16000}, {8000, 24000}, {40000, 48000}};
    // The first range only touches the part at 16000 and gives nothing. The second is clipped to
    // 16000 to 24000, in seconds from the start of the sound, not of the part.
    const auto spans = part_speech_ranges(ranges, 16000, 32000);
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_DOUBLE_EQ(spans[0].first, 1.0);
    EXPECT_DOUBLE_EQ(spans[0].second, 1.5);

    const std::vector<SoundPart> parts{{0, 32000}, {32000, 64000}};
    // With no answer about speech all parts stay; an answer that found none keeps none.
    EXPECT_EQ(parts_with_speech(parts, std::nullopt), parts);
    EXPECT_TRUE(parts_with_speech(parts, std::vector<SoundRange>{}).empty());
    // 0.4 s of speech keeps a part (split over two ranges); 0.399 s does not.
    const std::vector<SoundRange> edge{{0, 3200}, {10000, 13200}, {40000, 46384}};
    EXPECT_EQ(parts_with_speech(parts, edge), (std::vector<SoundPart>{{0, 32000}}));

    const std::vector<SoundRange> skip{{0, 32000}, {32000, 60000}};
    // Only a fully covered part is dropped: the second has 4000 samples uncovered and comes back
    // whole, not trimmed.
    EXPECT_EQ(parts_to_hear(parts, skip), (std::vector<SoundPart>{{32000, 64000}}));
}

TEST(CaptionsSound, PlanOfWorkersAndThreads) {
    struct Row {
        unsigned processors;
        TranscriptionPlan plan;
    } rows[] = {{1, {1, 2}},  {4, {1, 2}},  {5, {1, 3}},  {6, {1, 4}},  {8, {1, 6}},
                {10, {2, 4}}, {12, {2, 5}}, {14, {3, 4}}, {16, {3, 4}}, {32, {3, 8}}};
    // From 4 processors up, the rows leave at least two free: 16 gives 3 x 4 = 12.
    for (const Row& r : rows) EXPECT_EQ(plan_for_processors(r.processors), r.plan) << r.processors;

    EXPECT_EQ(parse_transcription_plan("2x4"), (TranscriptionPlan{2, 4}));
    EXPECT_EQ(parse_transcription_plan("+2x+4"), (TranscriptionPlan{2, 4}));
    for (const char* bad : {"x4", "2x", "2-4", "0x4", "2x0", "2x-1", "ax4", "2x4x", " 2x4", ""})
        EXPECT_FALSE(parse_transcription_plan(bad)) << bad;

    setenv("VEXEL_CAPTION_WORKERS", "2x4", 1);
    EXPECT_EQ(transcription_plan(), (TranscriptionPlan{2, 4}));
    setenv("VEXEL_CAPTION_WORKERS", "2-4", 1);
    EXPECT_EQ(transcription_plan(), plan_for_processors(available_processors()));
    // The environment belongs to the whole process, so a value left here would reach later tests.
    unsetenv("VEXEL_CAPTION_WORKERS");
}

}  // namespace
}  // namespace captions
