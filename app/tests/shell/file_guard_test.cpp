// A file the editor writes over is written only while it is still what the editor last wrote there.
// The cases are every way a program can leave a file behind, made by the system's own tools: its
// content the same, of the same size or of another size; written in place, renamed over it or copied
// over it; its modification time as the tool left it or put back. Only the content decides.
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/shell/file_guard.hpp"
#include "app/tests/shell_support.hpp"

namespace file_guard_test {
namespace {

namespace fs = std::filesystem;

// Runs `script` with sh, the file as $1, a file of the other program's content as $2 and a copy of
// the file as the editor left it (with its times) as $3.
void run_other_program(const std::string& script, const fs::path& file, const fs::path& content,
                       const fs::path& before) {
    const auto r =
        shell_test::run_program("/bin/sh", {"-c", script, "sh", file.string(), content.string(), before.string()});
    ASSERT_EQ(r.exit_status, 0) << script << ": " << r.err;
}

TEST(FileGuard, AWriteGoesOverAFileOnlyWhileItHoldsWhatTheEditorLastWrote) {
    const std::string ours = "{\"name\": \"Trip\", \"clips\": [1, 2, 3]}\n";
    std::string same_size = ours;
    same_size[11] = 'X';
    struct Content {
        const char* what;
        std::string bytes;
        bool same;
    };
    const std::vector<Content> contents = {
        {"the same bytes", ours, true},
        {"other bytes of the same size", same_size, false},
        {"other bytes of another size", ours + "{}\n", false},
    };
    struct How {
        const char* what;
        const char* script;
    };
    const std::vector<How> hows = {
        {"written in place", "cat \"$2\" > \"$1\""},
        {"written in place without truncating first",
         "dd if=\"$2\" of=\"$1\" conv=notrunc status=none && truncate -s \"$(stat -c %s \"$2\")\" \"$1\""},
        {"renamed over it", "cp \"$2\" \"$1.new\" && mv -f \"$1.new\" \"$1\""},
        {"copied over it with its own times", "cp -p \"$2\" \"$1\""},
    };
    const std::vector<How> times = {
        {"its time as the tool left it", "true"},
        {"its time put back", "touch -r \"$3\" \"$1\""},
    };
    // The editor knows the file by having written it, or by having read it with the digest left until a
    // check first needs it, which is after the other program was at it.
    const std::vector<std::string> known_by = {"written", "read"};
    shell_test::TempDir dir;
    for (const std::string& by : known_by) {
        for (const Content& c : contents) {
            for (const How& how : hows) {
                for (const How& time : times) {
                    const std::string what = by + ", " + c.what + ", " + how.what + ", " + time.what;
                    const fs::path file = dir.path / "Trip.korvane";
                    fs::remove(file);
                    app::KnownFiles known;
                    if (by == "written") {
                        ASSERT_FALSE(app::write_if_unchanged(known, file, ours)) << what;
                    } else {
                        shell_test::write_text(file, ours);
                        known.note(
                            file, app::content_place_as_seen(file, ours.size()),
                            std::async(std::launch::deferred, [&] { return app::content_digest(ours); }).share());
                    }
                    shell_test::write_text(dir.path / "theirs", c.bytes);
                    ASSERT_EQ(shell_test::run_program("/bin/cp", {"-p", file.string(), (dir.path / "before").string()})
                                  .exit_status,
                              0);
                    run_other_program(std::string(how.script) + " && " + time.script, file, dir.path / "theirs",
                                      dir.path / "before");
                    const std::error_code ec = app::write_if_unchanged(known, file, "{\"mine\": true}\n");
                    if (c.same) {
                        EXPECT_FALSE(ec) << what << ": the same bytes are no one else's work";
                        EXPECT_EQ(shell_test::read_text(file), "{\"mine\": true}\n") << what;
                    } else {
                        EXPECT_EQ(ec, app::changed_elsewhere()) << what;
                        EXPECT_EQ(shell_test::read_text(file), c.bytes) << what << ": theirs was written over";
                    }
                }
            }
        }
    }
}

// What a program does to a file without changing what it holds never stops a save; a file made where
// the editor knew of none does.
TEST(FileGuard, OnlyTheContentCountsAndAFileMadeWhereNoneWasIsSomeonesWork) {
    struct Case {
        const char* what;
        const char* script;
        bool written;
    };
    const std::vector<Case> cases = {
        {"its modes changed", "chmod 600 \"$1\"", true},
        {"a second name made for it", "ln \"$1\" \"$1.link\"", true},
        {"touched", "touch \"$1\"", true},
        {"removed", "rm \"$1\"", true},
        {"removed and made again with other bytes", "rm \"$1\" && cp \"$2\" \"$1\"", false},
    };
    shell_test::TempDir dir;
    shell_test::write_text(dir.path / "theirs", "{\"theirs\": true}\n");
    for (const Case& c : cases) {
        const fs::path file = dir.path / c.what;
        app::KnownFiles known;
        ASSERT_FALSE(app::write_if_unchanged(known, file, "{\"mine\": 1}\n")) << c.what;
        run_other_program(c.script, file, dir.path / "theirs", dir.path / "theirs");
        EXPECT_EQ(!app::write_if_unchanged(known, file, "{\"mine\": 2}\n"), c.written) << c.what;
    }
    // Known to be absent: a file that appears is written over by nobody but the person's answer.
    const fs::path fresh = dir.path / "fresh.korvane";
    app::KnownFiles known;
    known.note(fresh, app::file_as_seen(fresh));
    shell_test::write_text(fresh, "made by another program");
    EXPECT_EQ(app::write_if_unchanged(known, fresh, "mine"), app::changed_elsewhere());
    EXPECT_EQ(shell_test::read_text(fresh), "made by another program");
}

// Two writers finishing at once onto one free name: one takes it, the other is told, whatever order
// the system runs them in; the one told keeps its file under the next free name.
TEST(FileGuard, TwoMovesOntoOneFreeNameNeverBothSucceed) {
    shell_test::TempDir dir;
    const fs::path target = dir.path / "clip.mp4";
    shell_test::write_text(dir.path / "a.part", "video a");
    shell_test::write_text(dir.path / "b.part", "video b");
    const app::SeenFile absent = app::file_as_seen(target);
    std::error_code a, b;
    std::thread first([&] { a = app::move_if_unchanged(dir.path / "a.part", target, absent); });
    std::thread second([&] { b = app::move_if_unchanged(dir.path / "b.part", target, absent); });
    first.join();
    second.join();
    ASSERT_NE(bool(a), bool(b)) << a.message() << " / " << b.message();
    EXPECT_EQ(a ? a : b, app::changed_elsewhere());
    const fs::path left = a ? dir.path / "a.part" : dir.path / "b.part";
    const std::string winner = shell_test::read_text(target);
    EXPECT_EQ(winner, a ? "video b" : "video a");
    const auto kept = app::move_to_free_name(left, [&](unsigned n) { return app::copy_name(target, n); });
    ASSERT_TRUE(kept);
    EXPECT_EQ(*kept, dir.path / "clip copy.mp4");
    EXPECT_EQ(shell_test::read_text(*kept), a ? "video a" : "video b");
    EXPECT_EQ(shell_test::read_text(target), winner);
}

}  // namespace
}  // namespace file_guard_test
