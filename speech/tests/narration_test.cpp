// The narration job's two steps: starting a worker program and reading its first line (each answer
// a worker can give, as a real child process), and the WAV written under a temporary name that only
// a complete synthesis renames onto the target.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <signal.h>
#include <unistd.h>

#include <tuple>

#include "speech/narration.hpp"
#include "speech/worker.hpp"

namespace narration_job_test {
namespace {

namespace fs = std::filesystem;

speech::VoiceWorkerCommand shell(const std::string& script) { return {"/bin/sh", {"-c", script}}; }

TEST(StartVoiceWorker, EachFirstLineGivesItsAnswer) {
    const struct {
        const char* name;
        std::string script;
        std::string error;  // empty: ready
    } rows[] = {
        {"ready", R"(echo '{"ready":true}'; cat >/dev/null)", ""},
        {"a failure line, unchanged", R"(echo '{"ok":false,"error":"The voice model could not be opened."}')",
         "The voice model could not be opened."},
        {"an empty error, unchanged", R"(echo '{"ok":false,"error":""}')", ""},
        {"nothing at all", "exit 3", "The voice engine stopped while it was starting."},
        {"not JSON", "echo 'hello'", "The voice engine answered with something unexpected."},
        {"JSON without either", R"(echo '{"ready":false}')", "The voice engine could not start."},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        speech::VoiceChildSlot seen;
        auto worker = speech::start_voice_worker(shell(r.script), [&](const speech::VoiceChildSlot& s) { seen = s; });
        EXPECT_TRUE(seen);  // the slot was handed over before the wait
        if (std::string(r.name) == "ready") {
            EXPECT_TRUE(worker) << worker.error();
        } else {
            ASSERT_FALSE(worker);
            EXPECT_EQ(worker.error(), r.error);
        }
    }
    auto missing = speech::start_voice_worker({"/no/such/program", {}}, {});
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().starts_with("The voice helper could not start (")) << missing.error();
    EXPECT_TRUE(missing.error().ends_with(").")) << missing.error();

    // A child without one of its two pipes is ended, not waited on for a first line.
    for (const auto& [in, out, sentence] : {std::tuple{false, true, "The voice helper has no input."},
                                            std::tuple{true, false, "The voice helper has no output."}}) {
        auto child = platform::ChildProcess::spawn("/bin/sh", {"/bin/sh", "-c", "sleep 30"},
                                                   {.pipe_stdin = in, .pipe_stdout = out});
        ASSERT_TRUE(child) << child.error();
        const pid_t pid = child->pid();
        auto adopted = speech::VoiceWorker::adopt(std::move(*child));
        ASSERT_FALSE(adopted);
        EXPECT_EQ(adopted.error(), sentence);
        EXPECT_NE(::kill(pid, 0), 0);  // ended and reaped
    }
}

// Answers a fixed tone for the first `good` chunks, then fails.
struct CountingBackend final : speech::VoiceBackend {
    int good = 1000;
    int runs = 0;
    std::expected<speech::SpeechResult, std::string> run(const std::vector<std::int64_t>& ids, const std::string&,
                                                         float) override {
        if (runs++ >= good) return std::unexpected(std::string("The voice engine stopped unexpectedly. Try again."));
        speech::SpeechResult r;
        r.samples.assign(2400, 0.2f);
        r.durations.assign(ids.size(), 1.0f);
        return r;
    }
};

std::vector<speech::PhonemeChunk> chunks(std::size_t n) {
    std::vector<speech::PhonemeChunk> out(n);
    for (auto& c : out) {
        c.ids = {0, 5, 6, 0};
        c.words = {{"word", 1, 3}};
    }
    return out;
}

TEST(WriteNarrationFile, OnlyACompleteSynthesisLeavesTheTargetAndNothingElse) {
    const fs::path dir = fs::path(KORVANE_TEST_WORK_DIR) / ("narration-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path target = dir / "narration-abc.wav";
    EXPECT_EQ(speech::narration_part_path(target).filename(), "narration-abc." + std::to_string(::getpid()) + ".part");
    const auto listing = [&] {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        return names;
    };

    CountingBackend ok;
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    auto made = speech::write_narration_file(chunks(3), {"af_heart", 1.0f, 1}, ok, target, cancel, {});
    ASSERT_TRUE(made) << made.error().message();
    EXPECT_EQ(made->words.size(), 3u);
    EXPECT_EQ(listing(), std::vector<std::string>{"narration-abc.wav"});
    fs::remove(target);

    // The engine fails on the second chunk: its sentence, and no file of any kind.
    CountingBackend failing;
    failing.good = 1;
    auto failed = speech::write_narration_file(chunks(3), {"af_heart", 1.0f, 1}, failing, target, cancel, {});
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message(), "The voice engine stopped unexpectedly. Try again.");
    EXPECT_TRUE(listing().empty());

    // Cancelled while the second chunk is made.
    CountingBackend cancelled;
    auto made_cancel = speech::write_narration_file(chunks(3), {"af_heart", 1.0f, 1}, cancelled, target, cancel,
                                                    [&](std::size_t done, std::size_t) { cancel->store(done >= 1); });
    ASSERT_FALSE(made_cancel);
    EXPECT_EQ(made_cancel.error().kind, speech::SynthError::Kind::Cancelled);
    EXPECT_TRUE(listing().empty());
    fs::remove_all(dir);
}

}  // namespace
}  // namespace narration_job_test
