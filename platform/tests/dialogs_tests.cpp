/*
 * Exercises the file choosers, the URL and path opener and the program runner without a real
 * desktop. Shell scripts named zenity, kdialog and xdg-open sit in folders of the test's own, and
 * each call is given a search path that leads to them. Environment variables tell a script what to
 * print and how to exit, and the script logs the arguments it got, so a test checks both what was
 * asked of the program and how its answer was read. The argument builders and the program search
 * are also tested directly, with nothing started.
 */
#include "platform/dialogs.hpp"
#include "platform/desktop_tools.hpp"
#include "platform/open_url.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    // A null value removes the variable for the scope's lifetime, as the no-display case needs.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied into a string before the change below, since setenv may invalidate the pointer
        // getenv returned. It stays empty if the variable was unset, so the destructor removes it
        // again instead of leaving an empty value.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) ::setenv(name_.c_str(), old_->c_str(), 1);
        else ::unsetenv(name_.c_str());
    }

private:
    std::string name_;
    std::optional<std::string> old_;
};

// A missing file reads as an empty string, so a program that never ran fails a comparison with its
// expected arguments.
std::string read_all(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A stand-in for a desktop program: writes each argument in brackets to $FAKE_LOG, prints
// $FAKE_OUT, writes $FAKE_ERR to standard error and exits with $FAKE_EXIT.
void write_fake_program(const fs::path& path) {
    // "$@" leaves out the program's own name, so the log starts at the first real argument. The
    // redirection replaces the log at every run and creates it even without arguments, so its
    // existence alone shows that the script started.
    std::ofstream out(path);
    out << "#!/bin/sh\n"
           "for a in \"$@\"; do printf '[%s]' \"$a\"; done > \"$FAKE_LOG\"\n"
           "printf '%s' \"$FAKE_OUT\"\n"
           "if [ -n \"$FAKE_ERR\" ]; then printf '%s\\n' \"$FAKE_ERR\" >&2; fi\n"
           "exit \"${FAKE_EXIT:-0}\"\n";
    // Closed before anyone runs it: Linux refuses to execute a file that is still open for
    // writing, and buffered text might not be on disk yet.
    out.close();
    ::chmod(path.c_str(), 0755);
}

class FakeDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep tests running at the same time out of each other's
        // folders.
        root_ = fs::path(::testing::TempDir()) / ("korvane-desktop-" + std::to_string(::getpid()) + "-" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "zenity-bin");
        fs::create_directories(root_ / "kdialog-bin");
        // Holds no program, for searches that must fail or move on to the next entry.
        fs::create_directories(root_ / "empty-bin");
        write_fake_program(root_ / "zenity-bin" / "zenity");
        write_fake_program(root_ / "kdialog-bin" / "kdialog");
        write_fake_program(root_ / "zenity-bin" / "xdg-open");
        // Only the path is set here; the file appears when a fake program runs.
        log_ = root_ / "args.log";
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path root_;
    fs::path log_;
};

TEST_F(FakeDesktop, ChooserAnswersMapToPathsCancelOrError) {
    // Nothing connects to this display; the variable only has to be set for the chooser to be
    // started.
    ScopedEnv display("DISPLAY", ":97");
    ScopedEnv log("FAKE_LOG", log_.c_str());
    // The folder without a chooser comes first, so the search has to go on to the second entry.
    const std::string zenity_path = (root_ / "empty-bin").string() + ":" + (root_ / "zenity-bin").string();
    platform::OpenPathsOptions open;
    open.prompt = "Open";
    open.start_folder = "/home/someone/Videos";

    {
        ScopedEnv out("FAKE_OUT", "/home/someone/Videos/a clip.mp4\n");
        ScopedEnv code("FAKE_EXIT", "0");
        // The answer has two layers: the outer one holds an error sentence, the inner one is empty
        // when the user cancels. Hence the double dereference to reach the paths.
        const auto answer = platform::choose_paths(open, zenity_path);
        ASSERT_TRUE(answer.has_value()) << answer.error();
        ASSERT_TRUE(answer->has_value());
        EXPECT_EQ(**answer, std::vector<fs::path>{"/home/someone/Videos/a clip.mp4"});
        // The start folder gains a trailing slash, which makes zenity open inside it rather than
        // preselect it by name.
        EXPECT_EQ(read_all(log_), "[--file-selection][--title=Open][--filename=/home/someone/Videos/]");
    }
    {
        ScopedEnv out("FAKE_OUT", "");
        // Exit status 1 with no output counts as a cancel, while status 5 in the next block is an
        // error that quotes the program's standard error.
        ScopedEnv code("FAKE_EXIT", "1");
        const auto answer = platform::choose_paths(open, zenity_path);
        ASSERT_TRUE(answer.has_value());
        EXPECT_FALSE(answer->has_value());  // cancelled
    }
    {
        ScopedEnv out("FAKE_OUT", "");
        ScopedEnv code("FAKE_EXIT", "5");
        ScopedEnv err("FAKE_ERR", "Gtk-WARNING: cannot open display");
        const auto answer = platform::choose_paths(open, zenity_path);
        ASSERT_FALSE(answer.has_value());
        EXPECT_EQ(answer.error(), "zenity stopped with exit status 5: Gtk-WARNING: cannot open display");
    }
    {
        // Several files, one per line; kdialog when zenity is missing.
        ScopedEnv out("FAKE_OUT", "/a/one.mp4\n/a/two words.png\n");
        ScopedEnv code("FAKE_EXIT", "0");
        platform::OpenPathsOptions add;
        add.multiple = true;
        add.prompt = "Add";
        add.start_folder = "/a";
        const auto answer = platform::choose_paths(add, (root_ / "kdialog-bin").string());
        ASSERT_TRUE(answer.has_value() && answer->has_value());
        EXPECT_EQ(**answer, (std::vector<fs::path>{"/a/one.mp4", "/a/two words.png"}));
        EXPECT_EQ(read_all(log_), "[--title][Add][--getopenfilename][/a][--multiple][--separate-output]");
    }
    {
        ScopedEnv out("FAKE_OUT", "/docs/My film.korvane\n");
        ScopedEnv code("FAKE_EXIT", "0");
        platform::NewPathOptions save;
        save.folder = "/docs";
        save.suggested_name = "../My film.korvane";  // only the name counts
        const auto answer = platform::choose_new_path(save, zenity_path);
        ASSERT_TRUE(answer.has_value() && answer->has_value());
        EXPECT_EQ(**answer, fs::path("/docs/My film.korvane"));
        EXPECT_EQ(read_all(log_), "[--file-selection][--save][--confirm-overwrite][--filename=/docs/My film.korvane]");
    }
}

TEST_F(FakeDesktop, NoChooserOrNoDisplayGivesASentence) {
    ScopedEnv log("FAKE_LOG", log_.c_str());
    {
        ScopedEnv display("DISPLAY", ":97");
        // The list also has a relative entry and, after the last colon, an empty one; neither may
        // count as a place to look.
        const auto answer = platform::choose_paths({}, (root_ / "empty-bin").string() + ":relative/bin:");
        ASSERT_FALSE(answer.has_value());
        EXPECT_EQ(answer.error(), platform::kNoChooserSentence);
        const auto save = platform::choose_new_path({}, (root_ / "empty-bin").string());
        ASSERT_FALSE(save.has_value());
        EXPECT_EQ(save.error(), platform::kNoChooserSentence);
    }
    {
        ScopedEnv display("DISPLAY", nullptr);
        // Both variables go, because the machine running the tests may have either. A chooser is
        // on the search path, so only the missing display can cause the error.
        ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
        const auto answer = platform::choose_paths({}, (root_ / "zenity-bin").string());
        ASSERT_FALSE(answer.has_value());
        EXPECT_EQ(answer.error(), "there is no display to show it on");
        EXPECT_FALSE(fs::exists(log_));  // the chooser was not started
    }
}

TEST(ChooserArguments, FoldersOnlyAndRelativeStartFolders) {
    platform::OpenPathsOptions folders;
    folders.files = false;
    folders.directories = true;
    folders.start_folder = "-weird";  // made absolute: never read as an option
    const auto z = platform::open_paths_arguments(platform::ChooserKind::Zenity, folders);
    // No prompt is set, so no title option shifts these positions; index 0 is the program's name.
    EXPECT_EQ(z[2], "--directory");
    EXPECT_EQ(z.back(), "--filename=" + (fs::current_path() / "-weird").string() + "/");
    const auto k = platform::open_paths_arguments(platform::ChooserKind::KDialog, folders);
    EXPECT_EQ(k[1], "--getexistingdirectory");
    // kdialog gets the folder without the trailing slash that zenity needs.
    EXPECT_EQ(k[2], (fs::current_path() / "-weird").string());
}

// The Save window's types: zenity's "--file-filter" per type, kdialog's filter argument of name
// filters; both start on their first, so the selected type leads and the rest keep their order.
TEST(ChooserArguments, SaveTypesLeadWithTheSelectedOne) {
    platform::NewPathOptions save;
    save.folder = "/v";
    save.suggested_name = "Trip.mov";
    save.types = {{"MP4 video (H.264), plays everywhere", "mp4"},
                  {"ProRes video (.mov), for other editors", "mov"},
                  {"Sound only (.m4a)", "m4a"}};
    // Index 1 is the mov type, so the expected order is mov, mp4, m4a.
    save.selected = 1;
    EXPECT_EQ(
        platform::new_path_arguments(platform::ChooserKind::Zenity, save),
        (std::vector<std::string>{
            "zenity", "--file-selection", "--save", "--confirm-overwrite", "--filename=/v/Trip.mov",
            "--file-filter=ProRes video (.mov), for other editors | *.mov",
            "--file-filter=MP4 video (H.264), plays everywhere | *.mp4", "--file-filter=Sound only (.m4a) | *.m4a"}));
    EXPECT_EQ(platform::new_path_arguments(platform::ChooserKind::KDialog, save),
              (std::vector<std::string>{"kdialog", "--getsavefilename", "/v/Trip.mov",
                                        "ProRes video (.mov), for other editors (*.mov)\n"
                                        "MP4 video (H.264), plays everywhere (*.mp4)\n"
                                        "Sound only (.m4a) (*.m4a)"}));
    // A selection past the list starts on the first type; no types, no filter at all.
    save.selected = 7;
    // Five fixed arguments take indexes 0 to 4, so the first filter is at 5.
    EXPECT_EQ(platform::new_path_arguments(platform::ChooserKind::Zenity, save)[5],
              "--file-filter=MP4 video (H.264), plays everywhere | *.mp4");
    save.types.clear();
    // What remains is the program name, the save option and the path.
    EXPECT_EQ(platform::new_path_arguments(platform::ChooserKind::KDialog, save).size(), 3u);
}

TEST(FindProgram, SkipsRelativeAndEmptyEntries) {
    // Splits into "bin", an empty entry and "usr/bin", none of them absolute.
    EXPECT_FALSE(platform::find_program("sh", "bin::usr/bin"));
    EXPECT_TRUE(platform::find_program("sh", "/nonexistent:/bin:/usr/bin"));
    // A name with a slash could lead out of the listed folder, so it is refused, as is an empty
    // name.
    EXPECT_FALSE(platform::find_program("../sh", "/bin"));
    EXPECT_FALSE(platform::find_program("", "/bin"));
}

// The pid must be a child that nothing else reaps, since the loop ends only when waitpid returns
// it. A child ended by a signal gives -1, which no expected exit status matches.
int wait_exit(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {}
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(FakeDesktop, OpenerGetsOneArgumentAndNeverAnOption) {
    ScopedEnv log("FAKE_LOG", log_.c_str());
    platform::OpenerOptions o;
    o.search_path = (root_ / "zenity-bin").string();
    // Leaves the child for wait_exit to collect.
    o.reap_in_background = false;

    auto pid = platform::open_url("https://example.org/help?a=1&b=$(x)", o);
    ASSERT_TRUE(pid.has_value()) << pid.error();
    // Waiting comes before reading the log, which is complete only once the script has exited. The
    // "$(x)" found there unchanged shows that no shell expanded the address.
    EXPECT_EQ(wait_exit(*pid), 0);
    EXPECT_EQ(read_all(log_), "[https://example.org/help?a=1&b=$(x)]");

    // In turn: two that begin with a dash, no scheme, a space, a scheme starting with a digit,
    // nothing after the scheme, and an empty string.
    for (const char* bad : {"--help", "-x:y", "no scheme here", "https://a b", "1http://x", "mailto:", ""}) {
        EXPECT_FALSE(platform::open_url(bad, o).has_value()) << bad;
    }

    pid = platform::open_path("-rf", o);
    ASSERT_TRUE(pid.has_value());
    EXPECT_EQ(wait_exit(*pid), 0);
    // The relative name arrives as an absolute path, so xdg-open can't read it as an option.
    EXPECT_EQ(read_all(log_), "[" + (fs::current_path() / "-rf").string() + "]");

    // Revealing a file opens the folder that holds it.
    const fs::path file = root_ / "empty-bin" / "clip.mp4";
    std::ofstream(file) << "x";
    pid = platform::reveal_path(file, o);
    ASSERT_TRUE(pid.has_value());
    EXPECT_EQ(wait_exit(*pid), 0);
    EXPECT_EQ(read_all(log_), "[" + (root_ / "empty-bin").string() + "]");

    o.search_path = (root_ / "empty-bin").string();
    const auto missing = platform::open_url("https://example.org", o);
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error(), "xdg-open is not installed, so nothing can be opened");
}

TEST(RunProgram, CollectsBothStreamsAndTheExitStatus) {
    const auto sh = platform::find_program("sh", "/bin:/usr/bin");
    ASSERT_TRUE(sh);
    // Enough output on both streams to fill a pipe if they were read one after the other.
    const auto r = platform::run_program(
        *sh,
        {"sh", "-c", "i=0; while [ $i -lt 3000 ]; do echo 0123456789abcdef; echo err >&2; i=$((i+1)); done; exit 3"});
    ASSERT_TRUE(r.has_value()) << r.error();
    EXPECT_EQ(r->exit_status, 3);
    // Each line counts its line end: 16 + 1 bytes on standard output, 51,000 in all, and 3 + 1 on
    // standard error, 12,000 in all.
    EXPECT_EQ(r->out.size(), 3000u * 17u);
    EXPECT_EQ(r->err.size(), 3000u * 4u);
    // A program that can't be started gives an error, whereas a non-zero exit like the 3 above is
    // still a result.
    const auto missing = platform::run_program("/nonexistent/tool", {"tool"});
    ASSERT_FALSE(missing.has_value());
    EXPECT_NE(missing.error().find("tool could not be started"), std::string::npos);
}

}  // namespace
