// The captions worker: what crosses the pipe, the worker process started for real, and the editor's
// side with its crash log, retry on the processor and closing. Tests that change process-wide state
// (the graphics-card switch, the disabled worker, closing) run in a child of their own (EXPECT_EXIT).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include <unistd.h>

#include "captions/model.hpp"
#include "captions/sound.hpp"
#include "captions/worker.hpp"
#include "platform/child_process.hpp"
#include "standin.hpp"
#include "tests/support/poll.hpp"

namespace captions {
namespace {

namespace fs = std::filesystem;
using captions_test::standin_model;

// Process-wide state must start fresh: the child re-runs this test alone instead of forking.
struct FreshProcess {
    // GoogleTest puts its flags back after each test, so nothing has to be undone here. It must be
    // made before EXPECT_EXIT, which reads the style when the death test starts. The child repeats
    // the test from its top, so anything before EXPECT_EXIT runs there as well.
    FreshProcess() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};
using captions_test::read_all;
using captions_test::TempDir;
using captions_test::write_all;

struct WorkerRun {
    std::string out;
    // Stays -1 when the worker could not be started, which matches no exit status the tests
    // expect.
    int exit_status = -1;
};

// The worker as the editor starts it: the one switch, the request named in the environment.
WorkerRun run_worker(std::vector<std::pair<std::string, std::string>> env) {
    platform::ChildOptions options;
    options.pipe_stdout = true;
    options.set_env = std::move(env);
    // The path is given twice, once as the program to run and once as argv[0]. The worker's main
    // wants exactly two arguments, the name and the switch, and otherwise returns 64.
    auto child =
        platform::ChildProcess::spawn(KORVANE_TEST_WORKER, {KORVANE_TEST_WORKER, "--captions-worker"}, options);
    EXPECT_TRUE(child) << child.error();
    WorkerRun run;
    if (!child) return run;
    char buf[4096];
    ssize_t n = 0;
    while ((n = ::read(child->stdout_fd(), buf, sizeof buf)) > 0) run.out.append(buf, static_cast<std::size_t>(n));
    // Waits only after the pipe has reached its end. The other way round, a worker with more
    // output than the pipe holds would block on writing while this side blocks on waiting.
    run.exit_status = child->wait().exit_status;
    return run;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::size_t from = 0;
    // from ends just behind the last line end, so it equals the size only when the text is empty
    // or closes with a line end. An "a", a line end and a "b" leave it at 2 of 3, and the check
    // below fails.
    for (std::size_t nl; (nl = text.find('\n', from)) != std::string::npos; from = nl + 1)
        out.push_back(text.substr(from, nl - from));
    EXPECT_EQ(from, text.size()) << "output does not end with a line end";
    return out;
}

std::vector<float> three_bursts() {
    // Quiet of 3.2 s lies between the bursts (1.3 to 4.5 and 5.3 to 8.5), enough to give each
    // burst a part of its own, so the tests below count three parts.
    return captions_test::sound(
        12, [](double t) { return (t > 0.5 && t < 1.3) || (t > 4.5 && t < 5.3) || (t > 8.5 && t < 9.3); });
}

TEST(CaptionsProtocol, RequestReadingTable) {
    // Fields are set by position: model, sound, language, part seconds, own language, skip. The
    // expected text pins the key order, a whole 20 written as 20.0 and an absent language written
    // as null.
    CaptionsRequest r{"/m/ggml.bin", "/w/sound.f32", std::nullopt, 20, true, {{0, 480000}}};
    EXPECT_EQ(
        captions_request_json(r),
        R"({"model":"/m/ggml.bin","sound":"/w/sound.f32","language":null,"partSeconds":20.0,"ownLanguage":true,"skip":[[0,480000]]})");
    // Neither of these two values can stand in JSON as it is: NaN becomes null, and the byte ff in
    // the path becomes U+FFFD.
    r.part_seconds = std::nan("");
    r.model = "/m/\xff.bin";
    EXPECT_NE(captions_request_json(r).find(R"("model":"/m/)"
                                            "\xef\xbf\xbd"
                                            R"(.bin")"),
              std::string::npos);
    EXPECT_NE(captions_request_json(r).find(R"("partSeconds":null)"), std::string::npos);

    // A request is usable when model and sound are both strings. The other fields fall back one by
    // one when their type is wrong: part seconds to 30, language to none, own language to false (1
    // is not true), and skip to the pairs that can be read.
    struct Case {
        const char* json;
        bool usable;
        double part_seconds;
        std::vector<SoundRange> skip;
        std::optional<std::string> language;
        bool own;
    } cases[] = {
        {R"({"model":"m","sound":"s","partSeconds":20})", true, 20.0, {}, std::nullopt, false},
        {R"({"model":"m","sound":"s","partSeconds":"20"})", true, 30.0, {}, std::nullopt, false},
        {R"({"model":"m","sound":"s","partSeconds":null,"language":"hi","ownLanguage":1})",
         true,
         30.0,
         {},
         "hi",
         false},
        {R"({"model":"m","sound":"s","skip":[[0,480000],[480000,"x"],5],"ownLanguage":true,"language":7})",
         true,
         30.0,
         {{0, 480000}},
         std::nullopt,
         true},
        {R"({"model":"m","sound":"s","skip":{"a":1}})", true, 30.0, {}, std::nullopt, false},
        {R"({"model":1,"sound":"s"})", false, 0, {}, std::nullopt, false},
        {R"({"model":"m"})", false, 0, {}, std::nullopt, false},
        {R"(["model","sound"])", false, 0, {}, std::nullopt, false},
        {R"(not json)", false, 0, {}, std::nullopt, false},
    };
    for (const Case& c : cases) {
        const auto got = parse_captions_request(c.json);
        ASSERT_EQ(got.has_value(), c.usable) << c.json;
        if (!got) continue;
        EXPECT_EQ(got->part_seconds, c.part_seconds) << c.json;
        EXPECT_EQ(got->skip, c.skip) << c.json;
        EXPECT_EQ(got->language, c.language) << c.json;
        EXPECT_EQ(got->own_language, c.own) << c.json;
    }
}

TEST(CaptionsProtocol, LineReadingTable) {
    using Kind = CaptionsLine::Kind;
    // Text in front of the brace is skipped, but after the object only white space may follow. A
    // true done wins over an error in the same line, a false one counts for nothing, and progress
    // is accepted even when its value is no object.
    struct Case {
        const char* line;
        std::optional<Kind> kind;
    } cases[] = {
        {R"(loading model {"done":true})", Kind::done},
        {R"({"done":true} x)", std::nullopt},
        {R"({"done":true}   )", Kind::done},
        {R"({"done":false})", std::nullopt},
        {R"({"done":true,"error":"x"})", Kind::done},
        {R"({"error":"it broke"})", Kind::error},
        {R"({"error":5})", std::nullopt},
        {R"(no brace)", std::nullopt},
        {R"({"progress":{"done":1,"words":[)", std::nullopt},
        {R"({"progress":7})", Kind::progress},
        {R"({"other":1})", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = parse_captions_line(c.line);
        ASSERT_EQ(got.has_value(), c.kind.has_value()) << c.line;
        if (got) {
            EXPECT_EQ(got->kind, *c.kind) << c.line;
        }
    }
    EXPECT_EQ(parse_captions_line(R"({"error":"it broke"})")->message, "it broke");

    // Bad fields cost only themselves: total -1 and secondsTotal "x" become 0, the third number of
    // part is dropped, and the word without an end is left out while the next is kept.
    const auto p = parse_captions_line(
        R"({"progress":{"done":2,"total":-1,"secondsDone":1.5,"secondsTotal":"x","part":[16000,32000,9],"language":"de","words":[["hi",1.0],["ok",1,2.5]]}})");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->done, 2u);
    EXPECT_EQ(p->total, 0u);
    EXPECT_EQ(p->seconds_done, 1.5);
    EXPECT_EQ(p->seconds_total, 0.0);
    EXPECT_EQ(p->part, (SoundRange{16000, 32000}));
    EXPECT_EQ(p->language, "de");
    ASSERT_EQ(p->words.size(), 1u);
    EXPECT_EQ(p->words[0], (SpeechWord{"ok", 1.0, 2.5}));

    const std::vector<SpeechWord> words{{"a", 0.5, 1.0}};
    const CaptionsProgress progress{SoundPart{0, 16000}, words, 1, 2, 1.0, 2.0, std::string("en")};
    EXPECT_EQ(
        captions_progress_json(progress),
        R"({"progress":{"done":1,"total":2,"secondsDone":1.0,"secondsTotal":2.0,"part":[0,16000],"language":"en","words":[["a",0.5,1.0]]}})");
    EXPECT_EQ(
        captions_progress_json(CaptionsProgress{}),
        R"({"progress":{"done":0,"total":0,"secondsDone":0.0,"secondsTotal":0.0,"part":null,"language":null,"words":[]}})");
}

TEST(CaptionsProtocol, CrashCountTable) {
    // One leading plus is allowed but needs digits behind it. The largest 64-bit value passes, and
    // one more is refused instead of wrapping to 0.
    struct Case {
        const char* value;
        std::optional<std::uint64_t> count;
    } cases[] = {{"+2", 2},
                 {"0", 0},
                 {"1", 1},
                 {"-1", std::nullopt},
                 {"2a", std::nullopt},
                 {"", std::nullopt},
                 {"+", std::nullopt},
                 {"18446744073709551615", UINT64_MAX},
                 {"18446744073709551616", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(parse_crash_after(c.value), c.count) << c.value;
    EXPECT_EQ(parse_crash_after(nullptr), std::nullopt);
}

TEST(CaptionsWorkerProcess, HearsARequestLineByLine) {
    TempDir dir;
    const auto s = three_bursts();
    const auto bytes = samples_to_bytes(s);
    write_all(dir.path / "sound.f32", std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    write_all(
        dir.path / "request.json",
        captions_request_json({standin_model().string(), (dir.path / "sound.f32").string(), "en", 30, false, {}}));
    const WorkerRun run = run_worker(
        {{"VEXEL_CAPTIONS_REQUEST", (dir.path / "request.json").string()}, {"VEXEL_CAPTION_WORKERS", "2x2"}});
    EXPECT_EQ(run.exit_status, 0);
    const auto lines = lines_of(run.out);
    ASSERT_EQ(lines.size(), 4u) << run.out;
    std::vector<std::uint64_t> done;
    for (std::size_t i = 0; i < 3; ++i) {
        const auto line = parse_captions_line(lines[i]);
        ASSERT_TRUE(line && line->kind == CaptionsLine::Kind::progress) << lines[i];
        done.push_back(line->done);
        EXPECT_EQ(line->total, 3u);
        EXPECT_TRUE(line->part);
        EXPECT_EQ(line->language, "en");
    }
    EXPECT_EQ(done, (std::vector<std::uint64_t>{1, 2, 3}));
    EXPECT_EQ(lines[3], R"({"done":true})");
}

TEST(CaptionsWorkerProcess, BadRequestsAndAMissingSound) {
    TempDir dir;
    const auto request = dir.path / "request.json";
    struct Case {
        const char* name;
        std::string content;
    } bad[] = {{"model is a number", R"({"model":5,"sound":"s"})"},
               {"not JSON", "{nope"},
               {"not UTF-8", "{\"model\":\"\xff\",\"sound\":\"s\"}"}};
    for (const Case& c : bad) {
        write_all(request, c.content);
        const WorkerRun run = run_worker({{"VEXEL_CAPTIONS_REQUEST", request.string()}});
        // Code 2 with an empty pipe means the request was unusable. The last row has the shape of
        // a good request, but its byte ff is not UTF-8, and it is refused rather than repaired.
        EXPECT_EQ(run.exit_status, 2) << c.name;
        EXPECT_EQ(run.out, "") << c.name;
    }
    const WorkerRun unset = run_worker({{"VEXEL_CAPTIONS_REQUEST", (dir.path / "absent.json").string()}});
    EXPECT_EQ(unset.exit_status, 2);

    write_all(request, captions_request_json(
                           {standin_model().string(), (dir.path / "none.f32").string(), std::nullopt, 30, false, {}}));
    const WorkerRun missing = run_worker({{"VEXEL_CAPTIONS_REQUEST", request.string()}});
    // This request can be read, so the worker ends normally with 0 and tells the failure in an
    // error line. The text after the colon is the system's own for a missing file.
    EXPECT_EQ(missing.exit_status, 0);
    EXPECT_EQ(missing.out, "{\"error\":\"couldn't read the sound for listening: No such file or directory\"}\n");

    // Files no request or sound can be: a FIFO (which would block the open or the read for ever) and a
    // request larger than the cap are never read. A request that cannot be used ends with code 2 and
    // nothing on the pipe; the sound's failure is the run's own and is said there.
    const auto fifo = dir.path / "fifo";
    // Nothing ever writes to this FIFO, so a plain open for reading would wait without end, and
    // the test would hang instead of failing.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const WorkerRun fifo_request = run_worker({{"VEXEL_CAPTIONS_REQUEST", fifo.string()}});
    EXPECT_EQ(fifo_request.exit_status, 2);
    EXPECT_EQ(fifo_request.out, "");
    write_all(request, std::string(max_request_bytes + 1, ' '));
    const WorkerRun huge = run_worker({{"VEXEL_CAPTIONS_REQUEST", request.string()}});
    EXPECT_EQ(huge.exit_status, 2);
    EXPECT_EQ(huge.out, "");
    write_all(request, captions_request_json({standin_model().string(), fifo.string(), std::nullopt, 30, false, {}}));
    const WorkerRun fifo_sound = run_worker({{"VEXEL_CAPTIONS_REQUEST", request.string()}});
    EXPECT_EQ(fifo_sound.exit_status, 0);
    EXPECT_EQ(fifo_sound.out, "{\"error\":\"couldn't read the sound for listening: it is not a plain file\"}\n");
}

// ---------------------------------------------------------------------------------------------
// The editor's side.

struct Collected {
    // reports[i] and words[i] come from the same call. The words are copied out and the kept
    // report has its own emptied, so a test must look for them in words.
    std::vector<CaptionsProgress> reports;
    std::vector<std::vector<SpeechWord>> words;
    ProgressCallback callback(bool answer = true) {
        return [this, answer](const CaptionsProgress& p) {
            reports.push_back(p);
            reports.back().words = {};
            words.emplace_back(p.words.begin(), p.words.end());
            return answer;
        };
    }
};

void use_test_worker() {
    // The first command set in a process is the one kept, so calling this in several tests changes
    // nothing after the first.
    set_worker_command({KORVANE_TEST_WORKER, {"--captions-worker"}});
    // "always" asks for the worker even where graphics are switched off, so these tests do not
    // depend on that switch.
    setenv("VEXEL_CAPTIONS_WORKER", "always", 1);
}

bool listen_folders_left() {
    // The process id in the name keeps the folders of other running processes out of the answer.
    const std::string prefix = "korvane-listen-" + std::to_string(::getpid()) + "-";
    for (const auto& e : fs::directory_iterator(fs::temp_directory_path()))
        if (e.path().filename().string().starts_with(prefix)) return true;
    return false;
}

TEST(CaptionsWorkerParent, RoundTripThroughTheWorker) {
    use_test_worker();
    setenv("VEXEL_CAPTION_WORKERS", "1x2", 1);
    Collected c;
    const auto s = three_bursts();
    const CaptionsOutcome out =
        run_captions_worker(standin_model().string(), s, std::string("en"), 30, false, c.callback());
    ASSERT_EQ(out.kind, CaptionsOutcome::Kind::words) << out.message;
    ASSERT_EQ(c.reports.size(), 3u);
    std::size_t heard = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(c.reports[i].done, i + 1);
        EXPECT_EQ(c.reports[i].language, "en");
        heard += c.words[i].size();
    }
    EXPECT_GE(heard, out.words.size());  // cleaned, never more
    EXPECT_TRUE(std::is_sorted(out.words.begin(), out.words.end(),
                               [](const SpeechWord& a, const SpeechWord& b) { return a.start < b.start; }));
    EXPECT_FALSE(listen_folders_left());
    // The child did the listening, so nothing in this process may still hold the speech lock.
    EXPECT_TRUE(speech_lock_free());

    // A stop at the first line ends the worker; the words of that line are kept.
    Collected stopper;
    const CaptionsOutcome stopped =
        run_captions_worker(standin_model().string(), s, std::string("en"), 30, false, stopper.callback(false));
    EXPECT_EQ(stopped.kind, CaptionsOutcome::Kind::words);
    EXPECT_EQ(stopper.reports.size(), 1u);
    EXPECT_LE(stopped.words.size(), stopper.words[0].size());
}

TEST(CaptionsWorkerParent, ACrashIsLoggedAndRetriedOnTheProcessorSkippingFinishedParts) {
    // The retry leaves graphics off for the rest of the process, which would change what later
    // tests see.
    FreshProcess fresh;
    // The worker crashes after one line, and the parent starts it again with the finished part as
    // skip. So four reports come: the first part, the skipped one again without a part (done 1),
    // then the two others up to done 3. Signal 6 in the log is SIGABRT. The log and the
    // graphics-off mark land in the folder given to check_gpu_markers.
    EXPECT_EXIT(
        {
            TempDir models;
            check_gpu_markers(models.path);
            set_worker_command({KORVANE_TEST_WORKER, {"--captions-worker"}});
            setenv("VEXEL_CAPTIONS_TEST_CRASH", "1", 1);
            setenv("VEXEL_CAPTION_WORKERS", "1x2", 1);
            unsetenv("VEXEL_CAPTIONS_WORKER");
            Collected c;
            const CaptionsOutcome out = run_captions_worker(standin_model().string(), three_bursts(), std::string("en"),
                                                            30, false, c.callback());
            const std::string log = read_all(models.path / "captions-worker.log");
            bool ok = out.kind == CaptionsOutcome::Kind::words;
            // The first attempt's part, the report of the skipped part, then the two other parts.
            ok = ok && c.reports.size() == 4 && c.reports[0].part && !c.reports[1].part && c.reports[1].done == 1 &&
                 c.reports[2].part && c.reports[3].done == 3 && c.reports[0].part != c.reports[2].part &&
                 c.reports[0].part != c.reports[3].part;
            ok = ok &&
                 log.starts_with("--- the listening helper went down ---\nThe listening helper ended (signal: 6") &&
                 log.find(std::string(test_crash_text)) != std::string::npos;
            ok = ok && fs::exists(models.path / "graphics-off") && !gpu_in_use();
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(CaptionsWorkerParent, TwoSilentCrashesDisableTheWorker) {
    FreshProcess fresh;
    // Both attempts die before they write a line, so the outcome is not_handled and not failed.
    // The disabled state beats the "always" setting, and a second call gives not_handled too,
    // without a report.
    EXPECT_EXIT(
        {
            use_test_worker();
            setenv("KORVANE_TEST_CHILD", "silent-crash", 1);
            Collected c;
            const auto first =
                run_captions_worker(standin_model().string(), three_bursts(), std::nullopt, 30, false, c.callback());
            const bool disabled = captions_worker_disabled() && !use_captions_worker();
            const auto again =
                run_captions_worker(standin_model().string(), three_bursts(), std::nullopt, 30, false, c.callback());
            std::exit(first.kind == CaptionsOutcome::Kind::not_handled && disabled &&
                              again.kind == CaptionsOutcome::Kind::not_handled && c.reports.empty()
                          ? 0
                          : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(CaptionsWorkerParent, CrashesAfterLinesFailWithTheRepeatedCrashText) {
    FreshProcess fresh;
    // Each attempt gets one progress line out before it aborts, hence two reports. With lines
    // received the outcome is failed with fault_text, not not_handled; the lines carry no words,
    // so there is nothing to return.
    EXPECT_EXIT(
        {
            use_test_worker();
            setenv("KORVANE_TEST_CHILD", "line-then-crash", 1);
            Collected c;
            const auto out =
                run_captions_worker(standin_model().string(), three_bursts(), std::nullopt, 30, false, c.callback());
            std::exit(out.kind == CaptionsOutcome::Kind::failed && out.message == fault_text && c.reports.size() == 2
                          ? 0
                          : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(CaptionsWorkerParent, ErrorOutputTailsGoToTheLog) {
    FreshProcess fresh;
    // The child tells the retry by the no-graphics variable and changes its error output. The
    // first entry holds the last 4000 of 5000 bytes; the second ends with an empty tail, since
    // bytes that are not UTF-8 drop the whole text. The search for the second heading starts at 1
    // because the first stands at 0. Words already received make the outcome words although both
    // attempts crashed.
    EXPECT_EXIT(
        {
            TempDir models;
            check_gpu_markers(models.path);
            use_test_worker();
            setenv("KORVANE_TEST_CHILD", "noisy-crash", 1);
            Collected c;
            const auto out =
                run_captions_worker(standin_model().string(), three_bursts(), std::nullopt, 30, false, c.callback());
            const std::string log = read_all(models.path / "captions-worker.log");
            const std::string entry_end = " before it finished.\n" + std::string(4000, 'e') + "\n\n";
            const auto second = log.find("--- the listening helper went down ---", 1);
            // Each attempt sent one word before going down: both are kept.
            bool ok = out.kind == CaptionsOutcome::Kind::words && out.words.size() == 2 && out.words[1].text == "hi";
            ok = ok && log.find(entry_end) != std::string::npos && second != std::string::npos &&
                 log.ends_with(" before it finished.\n\n\n");
            if (!ok)
                std::fprintf(stderr, "outcome %d, %zu words, log:\n%s\n", static_cast<int>(out.kind), out.words.size(),
                             log.c_str());
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(CaptionsWorkerParent, ClosingTheProgramEndsTheWorkerAtOnce) {
    FreshProcess fresh;
    // The worker hangs until it is ended, so only closing can finish the run, and a second thread
    // is needed because the call blocks. Closing waits for the marker file; without that it could
    // come before the worker starts. The run must end within 1000 ms, and it is not logged as a
    // crash.
    EXPECT_EXIT(
        {
            TempDir models;
            check_gpu_markers(models.path);
            use_test_worker();
            setenv("KORVANE_TEST_CHILD", "hang", 1);
            const fs::path running = models.path / "worker-running";
            setenv("KORVANE_TEST_CHILD_MARK", running.c_str(), 1);
            Collected c;
            CaptionsOutcome out;
            std::thread job([&] {
                // out is written on this thread and read only after join, so it needs no lock.
                out = run_captions_worker(standin_model().string(), three_bursts(), std::nullopt, 30, false,
                                          c.callback());
            });
            // Closed once the worker runs; the watchdog looks every 25 ms.
            const bool started = testsupport::wait_until([&] { return fs::exists(running); });
            const auto closed_at = std::chrono::steady_clock::now();
            set_app_closing();
            job.join();
            const auto took = std::chrono::steady_clock::now() - closed_at;
            const bool ok = started && out.kind == CaptionsOutcome::Kind::failed &&
                            out.message == "The program is closing." && took < std::chrono::milliseconds(1000) &&
                            !fs::exists(models.path / "captions-worker.log");
            std::fprintf(stderr, "ended %lld ms after closing\n",
                         static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "ended");
}

TEST(CaptionsWorkerParent, WhenTheWorkerIsUsed) {
    FreshProcess fresh;
    // The steps build on each other. Without a command the answer is no, and the first command
    // stays when a second is set. "Always" is not "always", so the graphics rule decides, and its
    // variable counts even when empty. "always" and "never" both overrule it, and with neither set
    // the worker is used because graphics are allowed again.
    EXPECT_EXIT(
        {
            bool ok = !use_captions_worker();  // no command yet
            set_worker_command({KORVANE_TEST_WORKER, {"--captions-worker"}});
            set_worker_command({"/elsewhere", {"--captions-worker"}});
            ok = ok && worker_command()->program == KORVANE_TEST_WORKER;
            setenv("VEXEL_CAPTIONS_WORKER", "Always", 1);
            setenv("VEXEL_NO_GPU", "", 1);
            ok = ok && !use_captions_worker();  // not the word "always": the graphics rule, and it is off
            setenv("VEXEL_CAPTIONS_WORKER", "always", 1);
            ok = ok && use_captions_worker();
            unsetenv("VEXEL_NO_GPU");
            setenv("VEXEL_CAPTIONS_WORKER", "never", 1);
            ok = ok && !use_captions_worker();
            unsetenv("VEXEL_CAPTIONS_WORKER");
            ok = ok && use_captions_worker();
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(CaptionsWorkerParent, TheLogKeepsItsLast8000Bytes) {
    TempDir dir;
    std::string old(9999, 'o');
    // The two bytes of é replace one o: 2 plus 9998 make 10000, and the cut at byte 2000 falls
    // among the o's.
    old = "\xc3\xa9" + old.substr(1);  // 10,000 bytes; the cut falls inside nothing that matters
    write_all(dir.path / "captions-worker.log", old);
    append_worker_log(dir.path, "why");
    const std::string log = read_all(dir.path / "captions-worker.log");
    // The limit applies to the old text alone, so the file ends up longer than 8000 bytes by the
    // whole new entry: heading, reason and a blank line.
    EXPECT_EQ(log, std::string(8000, 'o') + "--- the listening helper went down ---\nwhy\n\n");
}

}  // namespace
}  // namespace captions
