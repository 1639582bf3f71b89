/*
 * Tests the client side of the voice worker against real child processes: the worker program with
 * its fake engine, a Python script that gives a canned reply, and short Python programs that hang.
 * Requests go through run(), and the results are compared with an engine in this process or with
 * fixed sentences. Several tests then destroy the client and check by pid that the child is gone,
 * so the pid has to be read from the slot beforehand.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <signal.h>
#include <thread>

#include "speech/synth.hpp"
#include "speech/worker.hpp"

namespace {

using speech::VoiceWorker;

const std::string canned = KORVANE_TEST_CANNED_WORKER;

// A failed start is recorded as a test failure with its words, and the caller gets null.
std::unique_ptr<VoiceWorker> start(const std::string& program, const std::vector<std::string>& args) {
    auto w = VoiceWorker::start(program, args);
    EXPECT_TRUE(w) << (w ? "" : w.error());
    return w ? std::move(*w) : nullptr;
}

// The ready line is read here, before a request is sent, so that run() finds its own reply next in
// the pipe.
std::unique_ptr<VoiceWorker> start_fake(std::vector<std::string> more = {}) {
    std::vector<std::string> args{"--voice-worker", "--fake"};
    args.insert(args.end(), more.begin(), more.end());
    auto w = start(KORVANE_TEST_WORKER, args);
    auto ready = w->read_line();
    EXPECT_TRUE(ready);
    EXPECT_EQ(ready.value_or(""), "{\"ready\":true}\n");
    return w;
}

// Signal 0 only asks whether the pid exists. An ended child that nobody has waited for still does,
// so ESRCH shows that it was reaped too.
bool process_gone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

TEST(VoiceClientTest, SamplesAndDurationsRoundTripExactly) {
    auto worker = start_fake();
    const speech::FakeVoiceEngine fake{2.0f};
    // One id is the case without a tone: 4,800 samples of silence.
    for (std::size_t n : {10u, 1u, 40u}) {
        const std::vector<std::int64_t> ids(n, 7);
        auto got = worker->run(ids, "af_heart", 1.0f);
        ASSERT_TRUE(got) << got.error();
        // The voice name differs from the request's on purpose of no effect: the fake engine
        // ignores it.
        const auto want = fake.run(ids, "", 1.0f);
        ASSERT_EQ(got->samples.size(), want.samples.size());
        // Compares bytes, not values, so a float changed in its last bit on the way would fail.
        EXPECT_EQ(std::memcmp(got->samples.data(), want.samples.data(), want.samples.size() * 4), 0);
        EXPECT_EQ(got->durations, want.durations);
    }
    // A speed that is not finite travels as null and is read as 1.0.
    auto nan = worker->run({1, 2, 3}, "", std::numeric_limits<float>::quiet_NaN());
    ASSERT_TRUE(nan);
    // At speed 1.0 the later ids last 2. Had the NaN reached the engine, its floor of 0.1 would
    // have made them 20.
    EXPECT_EQ(nan->durations, (std::vector<float>{8, 2, 2}));
    const pid_t pid = worker->slot()->child->pid();
    worker.reset();
    EXPECT_TRUE(process_gone(pid));
}

TEST(VoiceClientTest, RepliesOfEveryShape) {
    const std::string stopped(speech::worker_stopped_sentence), odd(speech::worker_unexpected_sentence);
    struct Case {
        std::string reply;
        std::optional<std::string> error;  // none: a success
        std::size_t samples = 0;
        std::vector<float> durations = {};
    };
    // The largest count accepted is 2,880,000 samples, four bytes each; one more is refused. A
    // negative or quoted count reads as no samples, and entries of durations that aren't numbers
    // are dropped. The reply that promises 10 samples but has 8 bytes where 40 are due counts as a
    // stopped worker. An empty error text is kept, while one that isn't a string gives the general
    // sentence.
    const Case cases[] = {
        {"{\"ok\":true}", std::nullopt},
        {"{\"ok\":true,\"samples\":2880000}\t11520000", std::nullopt, 2'880'000},
        {"{\"ok\":true,\"samples\":2880001}\t11520004", odd},
        {"{\"ok\":true,\"samples\":-3,\"durations\":[1,null,2.5,\"x\"]}", std::nullopt, 0, {1.0f, 2.5f}},
        {"{\"ok\":true,\"samples\":2.0}", std::nullopt},
        {"{\"ok\":true,\"samples\":\"4\",\"durations\":7}", std::nullopt},
        {"{\"durations\":[],\"samples\":2,\"ok\":true}\t8", std::nullopt, 2},
        {"{\"ok\":true,\"samples\":10}\t8", stopped},
        {"{\"ok\":false,\"error\":\"\"}", ""},
        {"{\"ok\":false,\"error\":5}", "The voice could not be made."},
        {"{\"ok\":\"yes\"}", "The voice could not be made."},
        {"not json", odd},
        {"[1,2]", "The voice could not be made."},
    };
    // Each reply gets its own worker, since the reply is fixed by the arguments at the start.
    for (const auto& c : cases) {
        auto worker = start("/usr/bin/python3", {canned, c.reply});
        auto got = worker->run({0, 1, 0}, "af", 1.0f);
        if (!c.error) {
            ASSERT_TRUE(got) << c.reply << ": " << got.error();
            EXPECT_EQ(got->samples.size(), c.samples) << c.reply;
            // front() and back() need at least one sample, so replies without sound skip them.
            if (c.samples > 0) {
                EXPECT_EQ(got->samples.front(), 0.25f);
                EXPECT_EQ(got->samples.back(), 0.25f);
            }
            EXPECT_EQ(got->durations, c.durations) << c.reply;
        } else {
            ASSERT_FALSE(got) << c.reply;
            EXPECT_EQ(got.error(), *c.error) << c.reply;
        }
    }
    // The worker's own sentence reaches the caller as it stands.
    auto worker =
        start("/usr/bin/python3",
              {canned, "{\"ok\":false,\"error\":\"The voice could not be made (2 tokens is not a sentence).\"}"});
    EXPECT_EQ(worker->run({0, 0}, "", 1.0f).error(), "The voice could not be made (2 tokens is not a sentence).");
}

TEST(VoiceClientTest, WorkerThatEndsWithoutAnswer) {
    auto worker = start_fake({"--fake-crash-after", "1"});
    // The first request is still answered; the worker ends at the second.
    EXPECT_TRUE(worker->run({1, 2, 3}, "", 1.0f));
    auto second = worker->run({1, 2, 3}, "", 1.0f);
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error(), speech::worker_stopped_sentence);
    // Its requests now fail on the closed pipe, without a signal ending this process.
    EXPECT_EQ(worker->run({1, 2, 3}, "", 1.0f).error(), speech::worker_stopped_sentence);
    const pid_t pid = worker->slot()->child->pid();
    worker.reset();  // the quit line fails, the 30 ms pass, the ended process is reaped
    EXPECT_TRUE(process_gone(pid));
}

TEST(VoiceClientTest, KillFromAnotherThreadWakesABlockedRun) {
    // A worker that takes the request and never answers.
    const auto marker = std::filesystem::path(KORVANE_TEST_WORK_DIR) / ("hung-" + std::to_string(::getpid()));
    std::filesystem::create_directories(marker.parent_path());
    std::filesystem::remove(marker);
    auto worker =
        start("/usr/bin/python3",
              {"-c", "import sys, time\nsys.stdin.readline()\nopen(sys.argv[1], 'w').close()\ntime.sleep(120)",
               marker.string()});
    // Kept apart from the worker because the checks below still use the slot after the worker is
    // destroyed.
    speech::VoiceChildSlot slot = worker->slot();
    std::expected<speech::SpeechResult, std::string> result;
    // The job thread writes result, so this thread reads it only after the join.
    std::thread job([&] { result = worker->run({0, 5, 0}, "af", 1.0f); });
    // The request has been read once the marker exists; the job is then waiting for the reply.
    for (int i = 0; i < 2000 && !std::filesystem::exists(marker); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The wait above is bounded at 2,000 * 5 ms, about 10 s, so a worker that never starts fails
    // here and doesn't hang the test.
    ASSERT_TRUE(std::filesystem::exists(marker));
    // Ends the child while the job is blocked on its reply; the closed pipe is what lets run()
    // return long before the 120 s sleep is over.
    speech::kill_voice_worker(slot);
    speech::kill_voice_worker(slot);  // a second kill is harmless
    job.join();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), speech::worker_stopped_sentence);
    // Read before the reset, which empties the slot's child.
    const pid_t pid = slot->child->pid();
    worker.reset();
    EXPECT_FALSE(slot->child.has_value());  // the stop took the child out of the slot
    EXPECT_TRUE(process_gone(pid));
    speech::kill_voice_worker(slot);  // an empty slot: nothing happens
    std::filesystem::remove(marker);
}

TEST(VoiceClientTest, DropEndsAWorkerThatIgnoresQuit) {
    // This program never reads its input, so the quit line has no effect and the client has to end
    // it by force.
    auto worker = start("/usr/bin/python3", {"-c", "import time\ntime.sleep(120)"});
    const pid_t pid = worker->slot()->child->pid();
    const auto before = std::chrono::steady_clock::now();
    worker.reset();
    const auto took = std::chrono::steady_clock::now() - before;
    EXPECT_TRUE(process_gone(pid));
    // The lower bound shows that the worker was given its 30 ms to quit; the upper one lies well
    // below the 120 s sleep.
    EXPECT_GE(took, std::chrono::milliseconds(30));
    EXPECT_LT(took, std::chrono::seconds(60));  // ended, not waited out
}

TEST(VoiceClientTest, WorkerCommand) {
    auto cmd = speech::build_voice_worker_command("/opt/ort/libonnxruntime.so", "/v/model.onnx", "/v/voices", 4);
    ASSERT_TRUE(cmd);
    // The worker is this same executable started again, so the program is the resolved path of the
    // running test.
    EXPECT_EQ(cmd->program, std::filesystem::read_symlink("/proc/self/exe"));
    // The order counts in this comparison, and the thread count travels as decimal text.
    EXPECT_EQ(cmd->args, (std::vector<std::string>{"--voice-worker", "--lib", "/opt/ort/libonnxruntime.so", "--model",
                                                   "/v/model.onnx", "--voices", "/v/voices", "--threads", "4"}));
}

}  // namespace
