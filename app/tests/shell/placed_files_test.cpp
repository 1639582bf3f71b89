// Files that a person or another program can put where the editor reads or appends: a FIFO or a
// link to /dev/zero in their place must neither hold the program up nor fill its memory.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

#include "app/shell/addons.hpp"
#include "app/shell/app_log.hpp"
#include "app/shell/feedback_diagnostics.hpp"
#include "app/shell/settings_files.hpp"
#include "app/shell/start_options.hpp"
#include "app/shell/storage_settings.hpp"
#include "app/tests/shell_support.hpp"
#include "app/vexel/assistant/chat_server.hpp"
#include "app/vexel/captions/caption_styles.hpp"
#include "app/vexel/library/free_library.hpp"
#include "core/forms/outbox.hpp"
#include "core/forms/settings_docs.hpp"
#include "core/graphics/project_summary.hpp"
#include "media/preview/copies.hpp"
#include "media/preview/recording_files.hpp"
#include "platform/child_process.hpp"

namespace placed_files_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using shell_test::EnvGuard;
using shell_test::TempDir;

struct Ended {
    bool in_time = false;
    int exit_status = -1;
    std::string err;
};

// Runs a program with its standard error read until it ends, or kills it after a minute.
Ended run_for_a_minute(const std::string& program, const std::vector<std::string>& args) {
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    auto child = platform::ChildProcess::spawn(program, argv, {.pipe_stderr = true});
    EXPECT_TRUE(child.has_value());
    if (!child) return {};
    Ended out;
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left <= 0ms) break;
        pollfd p{child->stderr_fd(), POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        char buf[4096];
        const ssize_t n = ::read(child->stderr_fd(), buf, sizeof buf);
        if (n > 0) {
            out.err.append(buf, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        out.in_time = true;
        break;
    }
    if (!out.in_time) ::kill(child->pid(), SIGKILL);
    out.exit_status = child->wait().exit_status;
    return out;
}

TEST(PlacedFiles, AnAppLogOrCrashLogThatIsAFifoHoldsUpNeitherTheEditorNorACrashRecord) {
    TempDir dir;
    const fs::path data = dir.path / "Korvane";
    fs::create_directories(data / "Projects");
    EnvGuard env{{"VEXEL_DATA_DIR", (data / "Projects").string()},
                 {"HOME", (dir.path / "home").string()},
                 {"XDG_DATA_HOME", (dir.path / "roaming").string()},
                 {"XDG_CACHE_HOME", (dir.path / "local").string()},
                 {"DISPLAY", std::nullopt},
                 {"WAYLAND_DISPLAY", std::nullopt},
                 {"SDL_VIDEODRIVER", std::nullopt}};
    ASSERT_EQ(::mkfifo((data / "app.log").c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo((data / "crash.log").c_str(), 0644), 0);
    // The editor goes on past its start line to the window (there is no display here to open).
    const Ended editor = run_for_a_minute(KORVANE_EXE, {});
    EXPECT_TRUE(editor.in_time);
    EXPECT_EQ(editor.exit_status, 1);
    EXPECT_NE(editor.err.find("the window could not open"), std::string::npos) << editor.err;
    // A worker's failure, recorded in app.log and crash.log, stops nothing either.
    const Ended probe = run_for_a_minute(SHELL_CRASH_PROBE, {"caught"});
    EXPECT_TRUE(probe.in_time);
    EXPECT_EQ(probe.exit_status, 0) << probe.err;
    // Both stay as they were: nothing replaced them with files of their own.
    struct stat st {};
    ASSERT_EQ(::lstat((data / "app.log").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(::lstat((data / "crash.log").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(PlacedFiles, EveryReaderOfAPlacedFileRefusesAFifoAndDevZeroAtOnce) {
    struct Reader {
        const char* what;
        const char* name;  // where it is placed, inside the folder given to `read`
        std::function<void(const fs::path& folder)> read;
    };
    const Reader readers[] = {
        // The data folder.
        {"the assistant server settings", "chat-server.json",
         [](const fs::path& f) { (void)app::read_chat_server_settings(f); }},
        {"the AI account settings", "ai.json", [](const fs::path& f) { (void)core::read_ai_settings(f); }},
        {"the recording settings", "recording.json", [](const fs::path& f) { (void)core::read_record_with(f); }},
        {"the storage settings", "storage.json",
         [](const fs::path& f) { (void)app::read_storage_settings(f, f / "usual", false); }},
        {"the window layout", "ui.json", [](const fs::path& f) { (void)app::read_timeline_height(f / "ui.json"); }},
        {"the captions settings", "captions.json",
         [](const fs::path& f) { (void)app::read_captions_settings(f / "captions.json"); }},
        {"the feedback outbox", "feedback-outbox.json",
         [](const fs::path& f) { (void)core::read_feedback_outbox(f / "feedback-outbox.json"); }},
        {"app.log for a problem report", "app.log",
         [](const fs::path& f) { (void)app::read_file_tail((f / "app.log").string(), 64 << 10); }},
        // The project store.
        {"Home's project list", "p1.json",
         [](const fs::path& f) {
             core::ProjectSummaries list(f);
             while (list.next()) {}
         }},
        // Add-ons, the free library and a recording's cursor track beside it.
        {"a caption style add-on", "style.json",
         [](const fs::path& f) { (void)app::read_caption_style_file(f / "style.json"); }},
        {"an add-on file picked by hand", "look.cube",
         [](const fs::path& f) { (void)app::recognise_addon(f / "look.cube"); }},
        {"the free library's index", "index.json", [](const fs::path& f) { (void)app::load_free_library_index(f); }},
        {"a recording's cursor track", "rec.cursor.json",
         [](const fs::path& f) { (void)media::read_cursor_file(f / "rec.cursor.json"); }},
    };
    for (const Reader& r : readers) {
        for (const bool fifo : {true, false}) {
            TempDir dir;
            const fs::path placed = dir.path / r.name;
            if (fifo) ASSERT_EQ(::mkfifo(placed.c_str(), 0644), 0);
            else fs::create_symlink("/dev/zero", placed);
            std::mutex m;
            std::condition_variable cv;
            bool done = false;
            std::thread reader([&] {
                r.read(dir.path);
                std::lock_guard lock(m);
                done = true;
                cv.notify_all();
            });
            std::unique_lock lock(m);
            const bool in_time = cv.wait_for(lock, 20s, [&] { return done; });
            lock.unlock();
            EXPECT_TRUE(in_time) << r.what << (fifo ? " as a FIFO" : " as /dev/zero");
            if (!in_time && fifo) {
                // Let the stuck reader go: a writer that opens and closes at once ends its read.
                const int w = ::open(placed.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (w >= 0) ::close(w);
            }
            reader.join();
        }
    }
}

// A link put where the editor writes in its data or cache folder may point anywhere: the writer
// replaces the link with a file of its own and leaves the far file as it was.
TEST(PlacedFiles, EveryWriterInTheDataAndCacheFoldersReplacesALinkInsteadOfWritingThroughIt) {
    struct Writer {
        const char* what;
        const char* name;  // where the link is placed, inside the folder given to `write`
        std::function<void(const fs::path& folder)> write;
    };
    const Writer writers[] = {
        {"app.log", "app.log",
         [](const fs::path& f) {
             EnvGuard env{{"VEXEL_DATA_DIR", (f / "Projects").string()}};
             const bool was_logging = app::app_log_enabled.exchange(true);
             app::write_app_log("a start line");
             app::app_log_enabled.store(was_logging);
         }},
        {"the preview copies' write probe", ".korvane-write-test",
         [](const fs::path& f) {
             const fs::path old = f / "old-copies";
             fs::create_directories(old);
             auto settings = std::make_shared<media::StorageSettings>(
                 old, 8 * media::kGiB, [](const fs::path&) { return std::optional<std::uint64_t>(); });
             auto copies = media::start_preview_copy_workers(settings);
             ASSERT_TRUE(copies) << copies.error();
             (void)(*copies)->move_folder(f);
         }},
    };
    for (const Writer& w : writers) {
        TempDir dir;
        const fs::path outside = dir.path / "outside.txt";
        std::ofstream(outside) << "kept";
        const fs::path folder = dir.path / "data";
        fs::create_directories(folder);
        fs::create_symlink(outside, folder / w.name);
        w.write(folder);
        std::ifstream in(outside);
        const std::string far((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(far, "kept") << w.what << " wrote through the link";
        EXPECT_FALSE(fs::is_symlink(folder / w.name)) << w.what << " left the link in place";
    }
}

}  // namespace
}  // namespace placed_files_test
