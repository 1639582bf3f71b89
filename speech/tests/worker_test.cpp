/*
 * Tests the voice worker at three levels: as a real child process, through voice_worker_main
 * called directly on descriptors, and through the functions that read and write its lines. A
 * worker prints a ready line, then answers each request line with a JSON line that is followed by
 * the raw float samples on success. The process tests send the whole input at once and compare the
 * whole output with ready, fake_reply and not_understood joined in the expected order. Exit codes
 * tell the endings apart: 0 for a normal end, 1 for an unusable stream, 2 for missing arguments, 3
 * for an engine or model that does not load and 9 for the simulated crash.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

#include <fcntl.h>
#include <unistd.h>

#include "speech/synth.hpp"
#include "speech/worker.hpp"
#include "worker_support.hpp"

namespace {

using speech_test::run_worker;

const std::string ready = "{\"ready\":true}\n";
const std::string not_understood = "{\"ok\":false,\"error\":\"The voice helper did not understand a request.\"}\n";

// The success line and sample block the fake engine gives for these ids and speed.
std::string fake_reply(std::size_t ids, float speed) {
    // The fake engine's output depends on the number of ids and the speed, not on the id values or
    // the voice, so ids of 1 stand in for whatever the request held.
    const auto audio = speech::FakeVoiceEngine{2.0f}.run(std::vector<std::int64_t>(ids, 1), "", speed);
    std::string out = speech::voice_success_line(audio.samples.size(), audio.durations);
    for (float s : audio.samples) {
        // Writes the float's bits lowest byte first, whatever the byte order of the machine.
        // memcpy is the well-defined way to get at them.
        std::uint32_t bits = 0;
        std::memcpy(&bits, &s, 4);
        for (int i = 0; i < 4; ++i) out += static_cast<char>(bits >> (8 * i));
    }
    return out;
}

TEST(WorkerProcessTest, FakeWorkerAnswersInOrder) {
    const std::string input =
        "{\"ids\":[0,1,2,3,4,5,6,7,8,0],\"voice\":\"af_heart\",\"speed\":1}\n"
        "   \t \n"
        "\n"
        "{\"ids\":[1,2]\n"               // cut off
        "{\"ids\":[1]} {\"ids\":[1]}\n"  // two values
        "[1,2,3]\r\n"                    // not an object: all defaults
        "{\"ids\":[5,6,7],\"speed\":0}\n"
        "{\"ids\":[1,2,3,4],\"speed\":2.5}";  // no "\n" before the end
    const auto run = run_worker({"--fake"}, input);
    // The two blank lines get no reply and the two malformed ones an error each. The array is
    // valid JSON without ids, so it succeeds with no samples. Speed 0 is raised to 0.1, and the
    // last request is answered although its line has no end.
    const std::string expected = ready + std::string(fake_reply(10, 1.0f)) + not_understood + not_understood +
                                 "{\"ok\":true,\"samples\":0,\"durations\":[]}\n" + fake_reply(3, 0.1f) +
                                 fake_reply(4, 2.5f);
    EXPECT_EQ(run.out.size(), expected.size());
    // Compared as a bool, so a failure does not print tens of thousands of binary bytes; the size
    // check before it gives the first hint.
    EXPECT_TRUE(run.out == expected);
    EXPECT_EQ(run.exit.exit_status, 0);
    EXPECT_EQ(fake_reply(10, 1.0f).substr(0, 82),
              "{\"ok\":true,\"samples\":15600,\"durations\":[8.0,2.0,2.0,2.0,2.0,2.0,2.0,2.0,2.0,2.0]}\n");
}

// The quit key alone ends the worker, whatever its value: false, null and 0 work like true. Ids on
// the same line are not answered, and neither is anything after it. The exit status is 0.
TEST(WorkerProcessTest, QuitLines) {
    const std::pair<const char*, const char*> cases[] = {
        {"{\"quit\":true}\n{\"ids\":[1]}\n", ""},
        {"{\"quit\":false}\n{\"ids\":[1]}\n", ""},
        {"{\"ids\":[1,2,3],\"quit\":null}\n", ""},
        {"{\"ids\":[1]}\n{\"quit\":0}\n{\"ids\":[1]}\n", "one reply"},
    };
    // A non-empty note marks the case in which one request is answered before the quit line.
    for (auto [input, note] : cases) {
        const auto run = run_worker({"--fake"}, input);
        EXPECT_EQ(run.out, ready + (*note ? fake_reply(1, 1.0f) : std::string())) << input;
        EXPECT_EQ(run.exit.exit_status, 0) << input;
    }
}

TEST(WorkerProcessTest, CrashLimit) {
    // Blank and unreadable lines do not count; answered requests do.
    auto run = run_worker({"--fake", "--fake-crash-after", "2"},
                          "{\"ids\":[1]}\n\nnot json\n{\"ids\":[1]}\n{\"ids\":[1]}\n{\"ids\":[1]}\n");
    // With a limit of 2, the blank line and "not json" are not counted, so two requests are
    // answered and the third ends the process with status 9 and no reply.
    EXPECT_EQ(run.out, ready + fake_reply(1, 1.0f) + not_understood + fake_reply(1, 1.0f));
    EXPECT_EQ(run.exit.exit_status, 9);

    // The limit may carry a plus sign and the options may come in either order. With 0 the first
    // request already ends the worker, after the ready line.
    run = run_worker({"--fake-crash-after", "+0", "--fake"}, "{\"ids\":[1]}\n");
    EXPECT_EQ(run.out, ready);
    EXPECT_EQ(run.exit.exit_status, 9);

    // A quit line is not a request for speech, so even a limit of 0 does not turn it into a crash.
    run = run_worker({"--fake", "--fake-crash-after", "0"}, "{\"quit\":true}\n");
    EXPECT_EQ(run.exit.exit_status, 0);

    // An invalid limit is no limit.
    run = run_worker({"--fake", "--fake-crash-after", "-1"}, "{\"ids\":[1]}\n");
    EXPECT_EQ(run.exit.exit_status, 0);
}

TEST(WorkerProcessTest, StartFailuresAndExitCodes) {
    const std::string no_files = "{\"ok\":false,\"error\":\"The voice helper was started without its files.\"}\n";
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string out_starts;
    };
    // The rows follow the order of the start checks: arguments, library, library version, model.
    // "m" and "v" do not have to exist, because the library is refused before they are opened.
    const Case cases[] = {
        {{}, 2, no_files},
        {{"--lib", "x", "--model", "y"}, 2, no_files},
        {{"--lib", "x", "--model", "y", "--voices"}, 2, no_files},
        {{"--lib", "/nonexistent/libonnxruntime.so", "--model", "m", "--voices", "v"},
         3,
         "{\"ok\":false,\"error\":\"The voice engine could not start (/nonexistent/libonnxruntime.so: cannot open "
         "shared object file: No such file or directory).\"}\n"},
        {{"--lib", KORVANE_TEST_OLD_ORT_LIB, "--model", "m", "--voices", "v"},
         3,
         "{\"ok\":false,\"error\":\"The voice engine could not start (" + std::string(KORVANE_TEST_OLD_ORT_LIB) +
             ": ONNX Runtime 1.17 or later is required, found 1.16.3).\"}\n"},
        {{"--lib", KORVANE_TEST_ORT_LIB, "--model", "/nonexistent/model.onnx", "--voices", "v"},
         3,
         "{\"ok\":false,\"error\":\"The voice model could not be opened (File at `/nonexistent/model.onnx` does not "
         "exist).\"}\n"},
    };
    for (const auto& c : cases) {
        const auto run = run_worker(c.args, "{\"ids\":[1]}\n");
        EXPECT_EQ(run.exit.exit_status, c.code) << c.out_starts;
        // The whole output must match: a worker that could not start prints its error line without
        // a ready line and leaves the waiting request unanswered.
        EXPECT_EQ(run.out, c.out_starts);
    }
    // A line that is not UTF-8 ends the worker.
    const auto bad = run_worker({"--fake"}, "{\"ids\":[1]}\n{\"voice\":\"\xff\"}\n{\"ids\":[1]}\n");
    // Unlike malformed JSON, which gets an error reply and lets the worker go on, the invalid byte
    // stops it without a reply, so the third line stays unanswered.
    EXPECT_EQ(bad.out, ready + fake_reply(1, 1.0f));
    EXPECT_EQ(bad.exit.exit_status, 1);
}

TEST(WorkerProcessTest, ReadyLineThatCannotBeWritten) {
    // Index 0 of a pipe is the read end and index 1 the write end, so the worker reads from in[0]
    // and writes to out[1].
    int out[2], in[2];
    ASSERT_EQ(::pipe(out), 0);
    ASSERT_EQ(::pipe(in), 0);
    ::close(out[0]);  // nobody reads the worker's output
    ::close(in[1]);
    EXPECT_EQ(speech::voice_worker_main({"--fake"}, in[0], out[1]), 1);
    ::close(out[1]);
    ::close(in[0]);
}

TEST(WorkerProcessTest, ARequestLineOverTheCapIsRefusedAndEndsTheWorker) {
    const std::string refused = "{\"ok\":false,\"error\":\"The voice helper was sent a request longer than 4 MB.\"}\n";
    // Through the real child: an answered line, then one without an end that passes the cap.
    const auto run = run_worker({"--fake"}, "{\"ids\":[1]}\n" + std::string(speech::voice_request_max_bytes + 1, ' '));
    EXPECT_TRUE(run.out == ready + fake_reply(1, 1.0f) + refused);
    EXPECT_EQ(run.exit.exit_status, 1);

    // /dev/zero as the request stream ends too, instead of being read until the process is killed.
    const int zero = ::open("/dev/zero", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(zero, 0);
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    // Runs in the test's own thread with nobody reading the pipe yet. That works because the two
    // short lines fit in the pipe's buffer; a larger output would block here.
    EXPECT_EQ(speech::voice_worker_main({"--fake"}, zero, out[1]), 1);
    ::close(out[1]);
    std::string written(4096, '\0');
    // read returns -1 on failure, and max turns that into an empty string rather than a huge size.
    written.resize(static_cast<std::size_t>(std::max<ssize_t>(0, ::read(out[0], written.data(), written.size()))));
    EXPECT_EQ(written, ready + refused);
    ::close(out[0]);
    ::close(zero);
}

TEST(WorkerProtocolTest, RequestReading) {
    auto r = speech::parse_voice_request(
        R"({"ids":[1,2.5,"x",null,-4,9223372036854775807,9223372036854775808,3],"voice":"bf_emma","speed":1.25,"more":1})");
    ASSERT_TRUE(r);
    // Entries that are not 64-bit integers are dropped one by one and the rest keep their order.
    // 9223372036854775807 is the largest value that fits, so the number after it goes. The unknown
    // key "more" is ignored.
    EXPECT_EQ(r->ids, (std::vector<std::int64_t>{1, -4, 9223372036854775807LL, 3}));
    EXPECT_EQ(r->voice, "bf_emma");
    EXPECT_EQ(r->speed, 1.25f);
    EXPECT_FALSE(r->quit);

    // A value of the wrong type falls back to its default, and so does a line that is valid JSON
    // but not an object. Broken JSON, in the next loop, is refused instead.
    for (const char* defaults : {R"({"ids":5,"voice":7,"speed":"fast"})", "[1,2,3]", "\"text\"", "12", "null"}) {
        auto d = speech::parse_voice_request(defaults);
        ASSERT_TRUE(d) << defaults;
        EXPECT_TRUE(d->ids.empty());
        EXPECT_EQ(d->voice, "");
        EXPECT_EQ(d->speed, 1.0f);
    }
    for (const char* bad : {"{", "{} {}", "{\"ids\":[1,]}", "tru"}) EXPECT_FALSE(speech::parse_voice_request(bad));

    EXPECT_EQ(speech::voice_request_line({0, -5, 7}, "af_heart", 1.5f),
              "{\"ids\":[0,-5,7],\"voice\":\"af_heart\",\"speed\":1.5}\n");
    // JSON has no way to write NaN or infinity, so both become null.
    EXPECT_EQ(speech::voice_request_line({}, "", std::numeric_limits<float>::quiet_NaN()),
              "{\"ids\":[],\"voice\":\"\",\"speed\":null}\n");
    // 0.1f is written with the digits of its exact value as a double, which is what lets the
    // reader restore the same float.
    EXPECT_EQ(speech::voice_success_line(3, {1.0f, std::numeric_limits<float>::infinity(), 0.1f}),
              "{\"ok\":true,\"samples\":3,\"durations\":[1.0,null,0.10000000149011612]}\n");
    // The reader gives the float back exactly.
    auto back = speech::parse_voice_request(R"({"speed":0.10000000149011612})");
    EXPECT_EQ(back->speed, 0.1f);
}

TEST(WorkerProtocolTest, UnsignedDecimals) {
    const std::pair<const char*, std::optional<std::uint64_t>> cases[] = {
        {"+3", 3},
        {"3", 3},
        {"0", 0},
        {"18446744073709551615", 18446744073709551615ull},
        {"-1", std::nullopt},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {" 3", std::nullopt},
        {"18446744073709551616", std::nullopt}};
    // Surrounding spaces and minus signs are refused, and the last row is one above the 64-bit
    // maximum.
    for (auto [text, value] : cases) EXPECT_EQ(speech::parse_unsigned_decimal(text), value) << text;
}

TEST(FakeEngineTest, DurationsAndTone) {
    const speech::FakeVoiceEngine fake{2.0f};
    auto r = fake.run(std::vector<std::int64_t>(10, 3), "anything", 1.0f);
    // The first id lasts 8 units and the others the 2.0 given to the engine, so 26 * 600 = 15,600
    // samples.
    EXPECT_EQ(r.durations, (std::vector<float>{8, 2, 2, 2, 2, 2, 2, 2, 2, 2}));
    ASSERT_EQ(r.samples.size(), 15600u);
    for (std::size_t j = 0; j < 4800; ++j) ASSERT_EQ(r.samples[j], 0.0f);
    // The tone's phase counts from the start of the buffer, not from the end of the 4,800 silent
    // samples.
    EXPECT_EQ(r.samples[4800], 0.3f * std::sin(0.07f * 4800.0f));
    EXPECT_EQ(r.samples[15599], 0.3f * std::sin(0.07f * 15599.0f));
    // Speed 0 is treated as 0.1, so the second id lasts 2 / 0.1 = 20 units while the first keeps
    // its 8. NaN ends up at the same limit.
    EXPECT_EQ(fake.run({1, 2}, "", 0.0f).durations, (std::vector<float>{8, 20}));
    EXPECT_EQ(fake.run({1, 2}, "", std::numeric_limits<float>::quiet_NaN()).durations, (std::vector<float>{8, 20}));
    const auto one = fake.run({1}, "x", 1.0f);
    EXPECT_EQ(one.durations, std::vector<float>{8});
    EXPECT_EQ(one.samples, std::vector<float>(4800, 0.0f));
    EXPECT_EQ(fake.run({1, 2, 3}, "", 1.0f).samples, fake.run({1, 2, 3}, "other", 1.0f).samples);
    EXPECT_TRUE(fake.run({}, "", 1.0f).samples.empty());
}

}  // namespace
