// The program's start: run modes, the application log and its rotation, crash records.
#include <gtest/gtest.h>

#include <csignal>
#include <regex>
#include <thread>

#include "app/shell/app_log.hpp"
#include "app/shell/start_up.hpp"
#include "app/tests/shell_support.hpp"

namespace shell_start_test {
namespace {

namespace fs = std::filesystem;
using shell_test::EnvGuard;
using shell_test::TempDir;

// A private home for the program: data folder <root>/Korvane, store folder inside it.
struct Home {
    // Members are set up in this order and each uses the one before it, so they must not be
    // rearranged. They are destroyed in reverse, so the guard goes before the folder its variables
    // point to.
    TempDir dir;
    fs::path data = dir.path / "Korvane";
    fs::path store = data / "Projects";
    EnvGuard env{{"VEXEL_DATA_DIR", store.string()},
                 {"HOME", (dir.path / "home").string()},
                 {"XDG_DATA_HOME", (dir.path / "roaming").string()},
                 {"XDG_CACHE_HOME", (dir.path / "local").string()},
                 // No display: the editor stops where its window would open.
                 {"DISPLAY", std::nullopt},
                 {"WAYLAND_DISPLAY", std::nullopt},
                 {"SDL_VIDEODRIVER", std::nullopt}};
};

// The time has whole seconds, so its last three digits are always 000. The pattern has no line
// break and must match the whole line, so callers have to cut the line's ending off first.
const std::regex kStartLine(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.000Z Korvane 1\.3\.1 started on linux)");

TEST(ShellStart, EditorWritesItsStartLineBesideTheStoreFolderAndSaysWhenNoWindowCanOpen) {
    Home home;
    const fs::path clip = home.dir.path / "clip.mp4";
    shell_test::write_text(clip, "x");
    // "--mcp" comes last here and must not choose the tool server, because only the first argument
    // can do that.
    const auto run = shell_test::run_korvane({clip.string(), home.dir.path.string(), "--mcp"});
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_NE(run.err.find("the window could not open"), std::string::npos) << run.err;
    const auto lines = shell_test::lines_of(shell_test::read_text(home.data / "app.log"));
    // There is just the start line: the message about the window goes to standard error and not
    // into the log.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(std::regex_match(lines[0], kStartLine)) << lines[0];
    EXPECT_FALSE(fs::exists(home.store / "app.log"));
    // A window that cannot open is an ordinary failure, so no crash record is written.
    EXPECT_FALSE(fs::exists(home.data / "crash.log"));
}

TEST(ShellStart, OnlyTheExactFirstArgumentChoosesABackgroundMode) {
    struct Case {
        std::vector<std::string> args;
        int exit_status;
        bool writes_log;
    };
    // The two workers end with 2 when started with these arguments, and they leave the log alone.
    // A flag that differs in case or by one letter, or that comes second, starts the editor, which
    // logs its start and then ends with 1 because there is no display.
    const Case cases[] = {
        {{"--captions-worker"}, 2, false},
        {{"--voice-worker", "--lib", "x"}, 2, false},
        {{"--mcp"}, 0, false},
        {{"--MCP"}, 1, true},
        {{"--voice-workers"}, 1, true},
        {{"file.mp4", "--voice-worker"}, 1, true},
        {{}, 1, true},
    };
    for (const Case& c : cases) {
        // Each case gets its own folders, since a log left by an earlier case would make the check
        // for the file meaningless.
        Home home;
        const auto run = shell_test::run_korvane(c.args);
        const std::string what = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(run.exit_status, c.exit_status) << what << ": " << run.err;
        EXPECT_EQ(fs::exists(home.data / "app.log"), c.writes_log) << what;
        // The tool server ends quietly when its input ends; the window needs a display.
        if (what == "--mcp") {
            EXPECT_EQ(run.err, "");
        }
        if (c.writes_log) {
            EXPECT_NE(run.err.find("the window could not open"), std::string::npos) << what << ": " << run.err;
        }
    }
}

TEST(ShellStart, AppLogMovesToTheOldGenerationOnlyAboveTheLimit) {
    // The two sizes lie on either side of the rule: a log of exactly the limit still grows, and
    // one more byte moves it away.
    for (const std::uintmax_t size : {app::kAppLogRotateBytes, app::kAppLogRotateBytes + 1}) {
        Home home;
        // The old text has no line break at its end, so the new start line follows straight after
        // the last "a" and can be found by its position.
        const std::string old_log(size, 'a');
        shell_test::write_text(home.data / "app.log", old_log);
        shell_test::write_text(home.data / "app.log.1", "older\n");
        ASSERT_EQ(shell_test::run_korvane({}).exit_status, 1);
        const std::string log = shell_test::read_text(home.data / "app.log");
        if (size == app::kAppLogRotateBytes) {
            EXPECT_EQ(log.substr(0, size), old_log);
            // The log is the old text, the start line and one line break. Taking its length less
            // size less 1 from position size leaves the line without its ending.
            EXPECT_TRUE(std::regex_match(log.substr(size, log.size() - size - 1), kStartLine));
            EXPECT_EQ(shell_test::read_text(home.data / "app.log.1"), "older\n");
        } else {
            EXPECT_TRUE(std::regex_match(log.substr(0, log.size() - 1), kStartLine)) << log.substr(0, 80);
            // The full log takes the place of the older one, so "older" is gone: only one earlier
            // generation is kept.
            EXPECT_EQ(shell_test::read_text(home.data / "app.log.1"), old_log);
        }
    }
}

TEST(ShellStart, StartQueuesExistingFilesInOrderAndNothingElse) {
    Home home;
    const fs::path a = home.dir.path / "a.mp4";
    const fs::path b = home.dir.path / "b b.png";
    shell_test::write_text(a, "a");
    shell_test::write_text(b, "b");
    // Two of the six arguments are existing files. The flag, the folder, the missing file and the
    // empty text are passed over without an error.
    const std::vector<std::string> args{
        b.string(), "--mcp", home.dir.path.string(), (home.dir.path / "gone.mp4").string(), a.string(), ""};
    // This runs inside the test process and not in a child, so the queue and the log switch can be
    // looked at directly.
    app::EditorStart start = app::start_editor(args);
    EXPECT_EQ(start.queued, 2u);
    // The files come out in the order of the arguments and not by name, so "b b.png" is first.
    EXPECT_EQ(start.open_files.receiver.try_recv().value(), b);
    EXPECT_EQ(start.open_files.receiver.try_recv().value(), a);
    EXPECT_FALSE(start.open_files.receiver.try_recv().has_value());
    EXPECT_TRUE(app::app_log_enabled.load());
}

TEST(ShellStart, AFailureOnAWorkerThreadLeavesACrashEntryAndTheProgramGoesOn) {
    Home home;
    // An entry from before is put in place to prove that new ones are added at the end and do not
    // replace the file.
    shell_test::write_text(home.data / "crash.log", "from an earlier run\n\n");
    app::install_panic_hook();
    // The start of the editor normally turns the log on. It is not run here, so the switch is set
    // by hand.
    app::app_log_enabled.store(true);
    // Two jobs on real threads each break a check; each job catches its own failure.
    for (int i = 0; i < 2; ++i) {
        std::string caught;
        std::thread worker([&] {
            try {
                // The failure is thrown as an exception, so the job can catch it and go on. The
                // crash entry has to be written all the same, although nothing reaches the top of
                // the thread.
                app::panic("the export lost frame " + std::to_string(i));
            } catch (const app::FailureError& e) {
                caught = e.what();
            }
        });
        // Joining the thread before reading makes the text it wrote visible here without a lock.
        worker.join();
        EXPECT_EQ(caught, "the export lost frame " + std::to_string(i));
    }
    EXPECT_TRUE(app::crash_happened.load());
    app::crash_happened.store(false);  // the process goes on with other tests, whose windows may ask for a review
    const std::string crash = shell_test::read_text(home.data / "crash.log");
    ASSERT_TRUE(crash.starts_with("from an earlier run\n\n"));
    // Entries end with a blank line; within one: the header, the failure, the message, the stack.
    std::string rest = crash.substr(std::string("from an earlier run\n\n").size());
    const std::regex header("Korvane 1\\.3\\.1 on linux \u00b7 \\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.000Z");
    const std::regex where("panicked at .*shell_start_test\\.cpp:\\d+:\\d+:");
    int entries = 0;
    // Each turn takes the text up to the next blank line as one entry and goes on two characters
    // later, after both line breaks.
    for (std::size_t end; (end = rest.find("\n\n")) != std::string::npos; rest = rest.substr(end + 2)) {
        // One character more than end is taken, so the entry's last line keeps its line break.
        const auto lines = shell_test::lines_of(rest.substr(0, end + 1));
        ASSERT_GE(lines.size(), 5u) << "header, failure, message and one stack frame per line";
        EXPECT_TRUE(std::regex_match(lines[0], header)) << lines[0];
        EXPECT_TRUE(std::regex_match(lines[1], where)) << lines[1];
        EXPECT_EQ(lines[2], "the export lost frame " + std::to_string(entries));
        ++entries;
    }
    EXPECT_EQ(entries, 2) << crash;
    // Anything left over would be an entry without its closing blank line, which would run into
    // the next one.
    EXPECT_TRUE(rest.empty()) << rest;
    const auto log = shell_test::lines_of(shell_test::read_text(home.data / "app.log"));
    // There is one line for each failure and no start line, because the editor was not started
    // here.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_TRUE(log[0].ends_with(" the app hit a problem (details are in crash.log)"));
}

TEST(ShellStart, AProgramWhoseWorkerFailsKeepsRunningAndRecordsIt) {
    Home home;
    const auto run = shell_test::run_program(SHELL_CRASH_PROBE, {"caught"});
    EXPECT_EQ(run.exit_status, 0) << run.err;
    // The default handler still speaks on standard error, naming the thread.
    EXPECT_NE(run.err.find("thread 'export-writer' panicked at "), std::string::npos) << run.err;
    const auto log = shell_test::lines_of(shell_test::read_text(home.data / "app.log"));
    // The three lines are the start, the failure and a line written after it, which shows that the
    // program went on.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_TRUE(std::regex_match(log[0], kStartLine));
    EXPECT_TRUE(log[1].ends_with(" the app hit a problem (details are in crash.log)"));
    EXPECT_TRUE(log[2].ends_with(" still running"));
    const auto crash = shell_test::lines_of(shell_test::read_text(home.data / "crash.log"));
    // At least four lines must exist before the first three are read by position. The fourth is
    // the start of the stack.
    ASSERT_GE(crash.size(), 4u);
    EXPECT_TRUE(crash[0].starts_with("Korvane 1.3.1 on linux \u00b7 "));
    EXPECT_TRUE(crash[1].find("shell_crash_probe.cpp:") != std::string::npos) << crash[1];
    EXPECT_EQ(crash[2], "the writer lost frame 12");
    bool named = false;
    // The frames are searched for a readable function name, since a stack of bare addresses would
    // be of no help in finding the failure.
    for (const std::string& frame : crash) named = named || frame.find("(app::panic(") != std::string::npos;
    EXPECT_TRUE(named) << "the stack names the program's functions";
}

// An exception that leaves a thread ends that thread only: app.log names the thread and what it
// threw, and the program goes on.
TEST(ShellStart, AFailureThatEscapesItsThreadEndsOnlyThatThreadAndIsLogged) {
    Home home;
    const auto run = shell_test::run_program(SHELL_CRASH_PROBE, {"escaped"});
    EXPECT_EQ(run.exit_status, 0) << run.err;
    // In C++ an exception that leaves a thread's function normally ends the whole process through
    // std::terminate, which shows up as a signal. Zero here means that it was stopped before it
    // got that far.
    EXPECT_EQ(run.signal, 0) << run.err;
    const auto log = shell_test::lines_of(shell_test::read_text(home.data / "app.log"));
    ASSERT_EQ(log.size(), 3u);
    EXPECT_TRUE(std::regex_match(log[0], kStartLine));
    // The line carries the thread's name and the exception's own text, and unlike a caught failure
    // it does not refer to crash.log.
    EXPECT_TRUE(log[1].ends_with(" the export-writer thread hit a problem: the writer lost its frames")) << log[1];
    EXPECT_TRUE(log[2].ends_with(" still running"));
}

TEST(ShellStart, CrashEntryText) {
    // The fields are the file, line, column and an optional message. Without a message its line is
    // left out, and the stack follows the place directly.
    const app::Failure f{"app/x.cpp", 12, 5, std::nullopt};
    // The text ends with two line breaks even though the stack had none, and that blank line is
    // what separates the entries in the file.
    EXPECT_EQ(app::crash_entry_text("T", f, "frame a\nframe b"),
              "Korvane 1.3.1 on linux \u00b7 T\npanicked at app/x.cpp:12:5:\nframe a\nframe b\n\n");
    // With a message, its line stands between the place and the stack. This is the order that the
    // tests above rely on when they read the third line.
    const app::Failure g{"a.cpp", 1, 2, std::string("bad state")};
    EXPECT_EQ(app::crash_entry_text("T", g, "f"),
              "Korvane 1.3.1 on linux \u00b7 T\npanicked at a.cpp:1:2:\nbad state\nf\n\n");
}

}  // namespace
}  // namespace shell_start_test
