/*
 * Runs the voice engine on small generated models whose output reveals its input: the first sample
 * shows which row of the voice file was used and at what speed. The fixture gives each test its
 * own voices folder, while the models are shared by all test processes of a build tree. The tests
 * cover row choice, error sentences, the cached voice table, and the same engine behind a worker
 * process that is driven by lines of JSON.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>

#include <unistd.h>

#include "speech/engine.hpp"
#include "worker_support.hpp"

namespace {

namespace fs = std::filesystem;

// The stand-in models, made once per build tree; test processes run in parallel, so each
// writes its own folder and moves it into place in one step.
fs::path model_dir() {
    static std::once_flag once;
    static const fs::path dir = fs::path(KORVANE_TEST_WORK_DIR) / "voice-model";
    std::call_once(once, [] {
        // The "done" file is written after the models and before the rename, so a folder that has
        // it was moved into place as a whole.
        if (fs::exists(dir / "done")) return;
        const auto tmp = dir.parent_path() / ("voice-model.tmp-" + std::to_string(::getpid()));
        fs::create_directories(tmp);
        for (const char* variant : {"", "int_waveform"}) {
            const auto out = tmp / (std::string(*variant ? variant : "model") + ".onnx");
            const std::string cmd =
                std::string(KORVANE_TEST_PYTHON) + " " + KORVANE_TEST_MODEL_SCRIPT + " " + out.string() + " " + variant;
            if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "could not make the stand-in voice model";
        }
        std::ofstream(tmp / "done").put('1');
        std::error_code ec;
        // Renaming onto a folder that already has files in it fails, so the first process wins and
        // the others drop their own copy.
        fs::rename(tmp, dir, ec);
        if (ec) fs::remove_all(tmp, ec);  // another process was first
    });
    return dir;
}

// A voice file whose row r starts with r + 1 (and `scale` times that), so the stand-in model's
// waveform tells which row it was given.
void write_voice(const fs::path& path, std::size_t bytes = speech::voice_file_bytes, float scale = 1.0f) {
    std::string data(bytes, '\0');
    for (std::size_t r = 0; r < speech::voice_rows; ++r) {
        const float v = static_cast<float>(r + 1) * scale;
        // Stops before a row whose first float would lie outside a buffer of a smaller size; the
        // copy below does no check of its own.
        if (r * 1024 + 4 > bytes) break;
        std::memcpy(data.data() + r * 1024, &v, 4);  // little-endian machine
    }
    std::ofstream(path, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
}

struct EngineFixture : ::testing::Test {
    fs::path voices;
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time out of each
        // other's folder, which matters because some of them delete or add voice files.
        voices = fs::path(KORVANE_TEST_WORK_DIR) / ("voices-" + std::to_string(::getpid()) + "-" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(voices);
        fs::create_directories(voices);
        write_voice(voices / "af_heart.bin");
        // Scaled by ten, so row r starts with 10 * (r + 1) and one sample is enough to tell this
        // voice from af_heart.
        write_voice(voices / "bm_lewis.bin", speech::voice_file_bytes, 10.0f);
    }
    void TearDown() override { fs::remove_all(voices); }
    speech::VoiceEngine open(const char* model = "model.onnx", std::uint64_t threads = 2) {
        auto e = speech::create_voice_session(KORVANE_TEST_ORT_LIB, model_dir() / model, voices, threads);
        EXPECT_TRUE(e) << (e ? "" : e.error().message());
        // A failed open returns an empty engine, because ASSERT macros cannot be used in a
        // function that returns a value. The failure is already recorded at this point.
        return e ? std::move(*e) : speech::VoiceEngine{};
    }
};

TEST_F(EngineFixture, StyleRowSpeedAndOutputs) {
    auto engine = open();
    struct Case {
        std::size_t n;
        float speed;
        float level;
    };
    // At speed 1 the level is the row's first value, and n tokens use row n - 2: 3 tokens give row
    // 1, which starts with 2. The last row in use is 509, so 511 and 512 tokens both give 510. The
    // level is also multiplied by the speed, which is held between 0.5 and 2: for 3 tokens, speed
    // 0.1 gives 2 * 0.5 = 1 and speed 3 gives 2 * 2 = 4.
    const Case cases[] = {
        {3, 1.0f, 2.0f}, {100, 1.0f, 99.0f}, {511, 1.0f, 510.0f}, {512, 1.0f, 510.0f},
        {3, 0.1f, 1.0f}, {3, 3.0f, 4.0f},    {3, 1.25f, 2.5f},    {3, 0.5f, 1.0f},
    };
    for (const auto& c : cases) {
        auto out = speech::run_voice_model(engine, std::vector<std::int64_t>(c.n, 5), "af_heart", c.speed);
        ASSERT_TRUE(out) << out.error().message();
        ASSERT_EQ(out->samples.size(), c.n * 100) << c.n;
        EXPECT_EQ(out->samples.front(), c.level) << c.n << " at " << c.speed;
        EXPECT_EQ(out->durations, std::vector<float>(c.n, 100.0f / 600.0f));
    }
    // Eight runs with the same voice read its file once.
    EXPECT_EQ(engine.voice_reads(), 1u);
}

TEST_F(EngineFixture, RefusalsWithTheirSentences) {
    auto engine = open();
    const std::string dir = voices.string();
    // One byte too few and one too many: the size must match exactly.
    write_voice(voices / "short.bin", speech::voice_file_bytes - 1);
    write_voice(voices / "long.bin", speech::voice_file_bytes + 1);
    fs::create_directories(voices / "folder.bin");
    struct Case {
        std::size_t n;
        std::string voice;
        std::string message;
    };
    // With the lengths that succeed in the test above, these rows fix the limits at 3 to 512
    // tokens. A voice name becomes part of a file path, so names with a dot, slash, hyphen, blank
    // or accented letter are refused with a sentence that quotes the name, while a file problem is
    // reported with the full path.
    const Case cases[] = {
        {2, "af_heart", "The voice could not be made (2 tokens is not a sentence)."},
        {513, "af_heart", "The voice could not be made (513 tokens is not a sentence)."},
        {0, "af_heart", "The voice could not be made (0 tokens is not a sentence)."},
        {3, "", "The voice could not be loaded (\"\" is not a voice name)."},
        {3, "af-heart", "The voice could not be loaded (\"af-heart\" is not a voice name)."},
        {3, "af.heart", "The voice could not be loaded (\"af.heart\" is not a voice name)."},
        {3, "af heart", "The voice could not be loaded (\"af heart\" is not a voice name)."},
        {3, "../af_heart", "The voice could not be loaded (\"../af_heart\" is not a voice name)."},
        {3, "aé", "The voice could not be loaded (\"aé\" is not a voice name)."},
        {3, "short", "The voice could not be loaded (" + dir + "/short.bin is not a voice file)."},
        {3, "long", "The voice could not be loaded (" + dir + "/long.bin is not a voice file)."},
        {3, "folder", "The voice could not be loaded (" + dir + "/folder.bin: Is a directory)."},
        {3, "missing", "The voice could not be loaded (" + dir + "/missing.bin: No such file or directory)."},
    };
    for (const auto& c : cases) {
        auto out = speech::run_voice_model(engine, std::vector<std::int64_t>(c.n, 1), c.voice, 1.0f);
        ASSERT_FALSE(out) << c.voice;
        EXPECT_EQ(out.error().message(), c.message);
    }
    // A model whose waveform is not made of floats fails the run, and the engine stays usable.
    auto ints = open("int_waveform.onnx", 0);
    auto bad = speech::run_voice_model(ints, {0, 1, 0}, "af_heart", 1.0f);
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().message(), "The voice could not be made (the output waveform does not hold 32-bit floats).");
    EXPECT_TRUE(speech::run_voice_model(engine, {0, 1, 0}, "af_heart", 1.0f));
}

TEST_F(EngineFixture, OneReadPerVoice) {
    auto engine = open();
    ASSERT_TRUE(speech::run_voice_model(engine, {0, 1, 0}, "af_heart", 1.0f));
    // With the file gone, the next run can succeed only from the table kept in memory.
    fs::remove(voices / "af_heart.bin");
    // The cached table serves the same voice; a failed voice leaves the cache as it was.
    EXPECT_TRUE(speech::run_voice_model(engine, {0, 1, 0}, "af_heart", 1.0f));
    EXPECT_FALSE(speech::run_voice_model(engine, {0, 1, 0}, "nobody", 1.0f));
    EXPECT_FALSE(speech::run_voice_model(engine, {0, 1, 0}, "bad-name", 1.0f));
    EXPECT_TRUE(speech::run_voice_model(engine, {0, 1, 0}, "af_heart", 1.0f));
    EXPECT_EQ(engine.voice_reads(), 2u);  // af_heart once, nobody once; the bad name touched no file
    auto lewis = speech::run_voice_model(engine, {0, 1, 0}, "bm_lewis", 1.0f);
    ASSERT_TRUE(lewis);
    // Three tokens use row 1, which starts with 2 * 10 in this voice.
    EXPECT_EQ(lewis->samples.front(), 20.0f);
    EXPECT_EQ(engine.voice_reads(), 3u);
    // Switching back reads the file again, which is gone now.
    EXPECT_FALSE(speech::run_voice_model(engine, {0, 1, 0}, "af_heart", 1.0f));
}

TEST_F(EngineFixture, WorkerProcessOnTheModel) {
    // Three requests go in, one per line. The second and third must fail without ending the
    // worker. The second has no speed, yet it is the token count that is reported.
    const auto run = speech_test::run_worker(
        {"--lib", KORVANE_TEST_ORT_LIB, "--model", (model_dir() / "model.onnx").string(), "--voices", voices.string(),
         "--threads", "0"},
        "{\"ids\":[0,1,2,3,0],\"voice\":\"af_heart\",\"speed\":1}\n{\"ids\":[0,0],\"voice\":\"af_heart\"}\n"
        "{\"ids\":[0,1,0],\"voice\":\"x y\"}\n");
    const std::string ready = "{\"ready\":true}\n";
    const std::string first = "{\"ok\":true,\"samples\":500,\"durations\":[";
    ASSERT_TRUE(run.out.starts_with(ready + first)) << run.out.substr(0, 100);
    // The search starts after the ready line, so it finds the end of the first answer's JSON line.
    // The raw samples begin one byte later.
    const auto block_start = run.out.find('\n', ready.size()) + 1;
    float sample = 0;
    // Copied, not read through a float pointer, since the block starts at whatever offset the text
    // before it leaves.
    std::memcpy(&sample, run.out.data() + block_start, 4);
    EXPECT_EQ(sample, 4.0f);  // row 3 of the voice
    // 500 samples of 4 bytes make 2000 bytes, and the next answer follows with no separator.
    // Failed requests have a line but no sample block.
    EXPECT_EQ(run.out.substr(block_start + 2000),
              "{\"ok\":false,\"error\":\"The voice could not be made (2 tokens is not a sentence).\"}\n"
              "{\"ok\":false,\"error\":\"The voice could not be loaded (\\\"x y\\\" is not a voice name).\"}\n");
    EXPECT_EQ(run.exit.exit_status, 0);
}

}  // namespace
