// The feedback diagnostics: paths hidden word by word, and a whole report built from a real crash.log
// and app.log that name the home folder, the data folder, the program's folder and project files.
#include <gtest/gtest.h>

#include "app/shell/app_log.hpp"
#include "app/shell/feedback_diagnostics.hpp"
#include "app/tests/shell_support.hpp"

namespace shell_diagnostics_test {
namespace {

// Passes text full of paths through the scrubbing steps and compares what is left. A single line
// has its path-like words replaced; the wider scrub deals with the home and data folders first,
// and the report builder joins summary, encoder, last crash and log tail into one scrubbed text.
// The long test writes both logs to disk and reads their tails back before building the report, so
// the steps are checked together in that order. The last test covers the small functions for
// tails, system names and email addresses.
TEST(FeedbackDiagnostics, PathLikeWordsBecomePlaceholders) {
    // A path may hold blanks, so its end has to be found: "My clips\intro.mov failed" ends at the
    // extension, but "Shared folder is full" has none and loses the rest of the line. Brackets and
    // commas around a path stay. The stage.cpp location keeps its file name and position behind
    // <src>, while a.txt:12:3 loses its numbers too. /tmp, a bare drive, a web address and the
    // /usr/include header are left as they are.
    const std::pair<const char*, const char*> rows[] = {
        {"/home/ann/Videos/clip.mp4 is broken\n", "<path> is broken\n"},
        {"D:\\Media\\My clips\\intro.mov failed", "<path> failed"},
        {"/media/ann/Shared folder is full\n", "<path>\n"},
        {"saved to /srv/out/final.mp4.", "saved to <path>."},
        {"/srv/out/a.txt:12:3", "<path>"},
        {"at /build/korvane/app/vexel/stage/stage.cpp:358:28:", "at <src>/stage.cpp:358:28:"},
        {"(/a/b.txt)", "(<path>)"},
        {"/a/b, then", "<path>, then"},
        {"path=/a/b.txt", "path=<path>"},
        {"/tmp and / stay", "/tmp and / stay"},
        {"C: C:\\ C:\\x, \\\\server\\share", "C: C:\\ <path>, <path>"},
        {"see https://korvane.app/help/a.html now", "see https://korvane.app/help/a.html now"},
        {"~ My Videos/clip one.mp4 rest", "<path> rest"},
        {"~/x", "<path>"},
        {"/usr/include/c++/12/bits/stl_vector.h:1123", "/usr/include/c++/12/bits/stl_vector.h:1123"},
        {"/opt/korvane/bin/korvane(+0x1f00) [0x55d0]", "<path>(+0x1f00) [0x55d0]"},
    };
    for (const auto& [line, want] : rows) EXPECT_EQ(app::scrub_line(line), want) << line;

    using Split = std::pair<std::string_view, std::string_view>;
    // Only colons followed by digits at the very end are split off. "C:12" stays whole, since a
    // single letter before the colon reads as a drive, and so do endings such as "12x" or a lone
    // colon.
    EXPECT_EQ(app::split_location("a.cpp:358:28"), (Split{"a.cpp", ":358:28"}));
    EXPECT_EQ(app::split_location("a.cpp:12"), (Split{"a.cpp", ":12"}));
    EXPECT_EQ(app::split_location("C:12"), (Split{"C:12", ""}));
    EXPECT_EQ(app::split_location("a:b:12x"), (Split{"a:b:12x", ""}));
    EXPECT_EQ(app::split_location("a.cpp:"), (Split{"a.cpp:", ""}));
}

TEST(FeedbackDiagnostics, FoldersAreHiddenBeforeTheWords) {
    // The data folder lies inside home, so one text can match both. Its app.log keeps a readable
    // form starting with ~, while a project file in the same folder is hidden whole.
    const std::optional<std::string> home = "/home/ann";
    const std::optional<std::string> data = "/home/ann/.local/share/korvane";
    EXPECT_EQ(app::scrub_diagnostics("log at /home/ann/.local/share/korvane/app.log\n", home, data),
              "log at ~/.local/share/korvane/app.log\n");
    EXPECT_EQ(app::scrub_diagnostics("/home/ann/.local/share/korvane/Projects/a1.json\n", home, data), "<path>\n");
    EXPECT_EQ(app::scrub_diagnostics("/home/ann\n", home, data), "<path>\n");
    // Folders under 4 bytes are not looked for; another letter case is scrubbed as a path.
    EXPECT_EQ(app::scrub_diagnostics("/a/b/x.txt", std::string("/a"), std::nullopt), "<path>");
    EXPECT_EQ(app::scrub_diagnostics("/HOME/ANN/x.txt", home, std::nullopt), "<path>");
}

TEST(FeedbackDiagnostics, AReportFromRealLogsNamesNoPath) {
    shell_test::TempDir dir;
    // This folder is never created; only its text matters to the scrubbing.
    const std::string home = (dir.path / "home" / "ann").string();
    const std::string data = home + "/.local/share/korvane";
    const std::string program = "/opt/korvane-ann/bin";
    // Blanks in both the folder and the file name make it easy to hide only part of this path, so
    // its pieces are searched for one by one below.
    const std::string project = home + "/Videos/Summer trip/beach day.mp4";
    const app::Failure f{"/build/korvane/app/vexel/export/export.cpp", 41, 7,
                         "could not open " + project + " (see " + data + "/Projects/p1.json)"};
    // The entry holds paths in three places: the failure's location, its message and the
    // backtrace, which names the program's folder and a build folder under home.
    const std::string crash = app::crash_entry_text(
        "2026-01-02T10:00:00Z", f,
        "  0: " + program + "/korvane(+0x1f00)\n  1: " + home + "/src/korvane/build/app/korvane(main+0x20)\n");
    shell_test::write_text(dir.path / "crash.log", crash);
    std::string log;
    for (int i = 0; i < 300; ++i)
        log += "2026-01-02T10:00:0" + std::to_string(i % 10) + "Z line " + std::to_string(i) + "\n";
    log += "2026-01-02T10:00:09Z imported " + project + "\n";
    log += "2026-01-02T10:00:09Z wrote " + data + "/app.log.1 and " + home + "/Videos/out.mp4\n";
    log += "2026-01-02T10:00:09Z program at " + program + "/korvane\n";
    shell_test::write_text(dir.path / "app.log", log);

    app::DiagnosticsSources s;
    s.summary_text = "App: Korvane 1.3.1 (x86_64)\nSystem: Linux 6.1\nData folder: " + data + "\n\n";
    s.encoder_text = "libx264 (processor)";
    // Both byte limits are far above the size of these logs, so the files are read whole and the
    // cut to 200 lines happens while the report is built.
    const auto tail = app::read_file_tail((dir.path / "crash.log").string(), 262144);
    ASSERT_TRUE(tail);
    s.last_crash = *tail;
    s.log_tail = app::read_file_tail((dir.path / "app.log").string(), 131072);
    const std::string text = app::build_diagnostics(s, home, data);

    // The needles are parts of paths, so a path that is only half hidden fails as well.
    for (const std::string& secret : {home, std::string("ann/"), program, std::string("Summer trip"),
                                      std::string("beach day"), std::string("p1.json"), std::string("out.mp4")})
        EXPECT_EQ(text.find(secret), std::string::npos) << secret << "\n" << text;
    EXPECT_NE(text.find("Data folder: ~/.local/share/korvane\n"), std::string::npos);
    EXPECT_NE(text.find("Video encoder (last export): libx264 (processor)\n\n== Last crash ==\n"), std::string::npos);
    EXPECT_NE(text.find("panicked at <src>/export.cpp:41:7:"), std::string::npos) << text;
    EXPECT_NE(text.find("== Korvane log (last 200 lines) ==\n"), std::string::npos);
    EXPECT_EQ(text.find(" line 102\n"), std::string::npos);  // only the last 200 lines
    EXPECT_NE(text.find(" line 103\n"), std::string::npos);
    EXPECT_TRUE(text.ends_with("program at <path>\n")) << text.substr(text.size() - 80);

    // The running program's path is hidden whole, blanks and all.
    app::DiagnosticsSources spaced;
    spaced.summary_text = "App";
    // The program has no extension to mark the end of its path, and the blank in "My Tools" could
    // split it. Knowing the full path lets it be replaced in one piece while the argument after it
    // stays readable.
    spaced.program_path = "/opt/My Tools/korvane";
    spaced.log_tail = "2026-01-02T10:00:09Z started /opt/My Tools/korvane --captions-worker\n";
    const std::string hidden = app::build_diagnostics(spaced, home, data);
    EXPECT_EQ(hidden.find("My"), std::string::npos) << hidden;
    EXPECT_NE(hidden.find("started <path> --captions-worker"), std::string::npos) << hidden;

    app::DiagnosticsSources bare;
    bare.summary_text = "App";
    // Compared in full, which fixes the layout: with only a summary given, each section still
    // appears and says that it has nothing to show.
    EXPECT_EQ(app::build_diagnostics(bare, std::nullopt, std::nullopt),
              "App\nVideo encoder: not used yet this time\n\n== Last crash ==\nnone recorded\n\n"
              "== Korvane log (last 200 lines) ==\nno log file\n");
}

TEST(FeedbackDiagnostics, SmallHelpers) {
    // The final line break does not count as an empty last line.
    EXPECT_EQ(app::last_lines("a\r\nb\n", 1), "b");
    // A line of 1000 characters is cut to 400, so one endless line cannot fill the report.
    EXPECT_EQ(app::last_lines(std::string(1000, 'x'), 5), std::string(400, 'x'));
    shell_test::TempDir dir;
    shell_test::write_text(dir.path / "f", "ab\u00e9cd");
    EXPECT_EQ(app::read_file_tail((dir.path / "f").string(), 100), "ab\u00e9cd");
    // The file has six bytes, two of them for "é". The last three begin at its second byte, which
    // is no valid character alone and becomes U+FFFD.
    EXPECT_EQ(app::read_file_tail((dir.path / "f").string(), 3), "\uFFFDcd");  // started inside "é"
    EXPECT_FALSE(app::read_file_tail((dir.path / "none").string(), 3));
    using P = std::pair<std::string, std::string>;
    // The name is put in lower case, and the version is what follows the first blank, trimmed.
    // Without a blank the version is empty.
    EXPECT_EQ(app::os_name_and_version("Linux"), (P{"linux", ""}));
    EXPECT_EQ(app::os_name_and_version("Linux 6.1.0-18-amd64 "), (P{"linux", "6.1.0-18-amd64"}));

    // Only the shape is checked: outer blanks are ignored and a second @ is accepted.
    for (const char* ok : {"a@b.c", "  ann@example.test ", "a@b@c.d"}) EXPECT_TRUE(app::is_plausible_email(ok)) << ok;
    // There must be text before the @, no blank inside, and a dot in the domain that is neither
    // its first nor its last character.
    for (const char* bad : {"@b.c", "a@bc", "a@.b.c", "a@b.c.", "a b@c.d", "", "abc"})
        EXPECT_FALSE(app::is_plausible_email(bad)) << bad;
    // The shape is fine here, so it is the length of 255 characters that gets it refused.
    EXPECT_FALSE(app::is_plausible_email("a@b.c" + std::string(250, 'x')));
}

}  // namespace
}  // namespace shell_diagnostics_test
