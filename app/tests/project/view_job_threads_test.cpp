// The rooms' job threads belong to the view: letting go of it (closing, quitting) asks each job to
// stop and joins its thread, so none runs on into what it used; the busy line's Stop ends its job's
// thread as well. Real threads, a real voice worker
// child, real transfers to a loopback server that never answers, and real FFmpeg reading a long file.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "app/tests/shell_support.hpp"
#include "app/vexel/posts/posts.hpp"
#include "app/vexel/stage/stage.hpp"
#include "app/vexel/timeline/beats.hpp"
#include "app/vexel/voice/loudness.hpp"
#include "app/vexel/voice/noise.hpp"
#include "app/vexel/voice/text_to_voice.hpp"
#include "core/tests/ops_support.hpp"
#include "gui/test_app.hpp"
#include "tests/support/poll.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/job_threads.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/tests/test_view.hpp"

namespace view_job_threads_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// How many of this process's threads carry `name` (as the system keeps it, cut to 15 bytes).
int threads_named(const std::string& name) {
    int n = 0;
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string got;
        std::getline(comm, got);
        if (got == name) ++n;
    }
    return n;
}

// A loopback port that takes connections and never answers a byte.
struct SilentServer {
    int fd = -1;
    int port = 0;
    std::vector<int> taken;
    SilentServer() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || ::listen(fd, 8) != 0) return;
        socklen_t len = sizeof at;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &len) == 0) port = ntohs(at.sin_port);
    }
    ~SilentServer() {
        for (int c : taken) ::close(c);
        if (fd >= 0) ::close(fd);
    }
    [[nodiscard]] std::string address() const { return fmt::format("http://127.0.0.1:{}", port); }
    // True once a client has connected: the job is inside its transfer.
    bool wait_for_client() {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20'000) != 1) return false;
        const int c = ::accept(fd, nullptr, nullptr);
        if (c < 0) return false;
        taken.push_back(c);
        return true;
    }
};

// Ten minutes (or `seconds`) of silence at 768 kHz as a WAV: a sparse file, so it takes no disk and
// no time to write, while bringing ten minutes down to the rate a measurement reads takes seconds. A
// sound too long for the header's 32-bit length says "to the end of the file" there.
constexpr double long_sound_seconds = 600.0;
fs::path write_long_sound(const fs::path& path, double seconds = long_sound_seconds) {
    const std::uint32_t rate = 768'000, channels = 2, bytes = 2;
    const std::uint64_t length = std::uint64_t(rate) * channels * bytes * static_cast<std::uint64_t>(seconds);
    const std::uint32_t data = length + 36 > 0xffffffffu ? 0xffffffffu : static_cast<std::uint32_t>(length);
    auto le = [](std::string& out, std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    std::string head = "RIFF";
    le(head, data == 0xffffffffu ? data : 36 + data, 4);
    head += "WAVEfmt ";
    le(head, 16, 4);
    le(head, 1, 2);  // integer samples
    le(head, channels, 2);
    le(head, rate, 4);
    le(head, rate * channels * bytes, 4);
    le(head, channels * bytes, 2);
    le(head, 8 * bytes, 2);
    head += "data";
    le(head, data, 4);
    {
        std::ofstream out(path, std::ios::binary);
        out.write(head.data(), static_cast<std::streamsize>(head.size()));
    }
    fs::resize_file(path, head.size() + length);
    return path;
}

// A project with the long sound as one selected clip "s" that plays all of it.
core::Project long_sound_project(const fs::path& src, double seconds = long_sound_seconds) {
    using namespace opstest;
    core::Project p = empty_project();
    p.tracks = {track("music", TrackKind::Audio)};
    core::Asset a = asset("song", AssetKind::Audio, seconds, true);
    a.src = src.string();
    p.assets.emplace(a.id, a);
    put(p, opstest::media("s", "music", 0.0, seconds, "song"));
    return p;
}

// Tells when the long sound is opened: watched from before the job starts, so its open is never
// missed, and then seen held open by one of this process's descriptors (the job is reading it).
class OpenWatch {
public:
    OpenWatch() = default;
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;
    ~OpenWatch() {
        if (fd_ >= 0) ::close(fd_);
    }
    void watch(const fs::path& path) {
        path_ = fs::canonical(path);
        fd_ = ::inotify_init1(IN_CLOEXEC);
        if (fd_ >= 0 && ::inotify_add_watch(fd_, path_.c_str(), IN_OPEN) < 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    // Waits for an open of the file while it is still held open, up to 20 s.
    bool wait_until_held() const {
        if (fd_ < 0) return false;
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (true) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left <= 0ms) return false;
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            alignas(inotify_event) char events[4096];
            if (::read(fd_, events, sizeof events) <= 0) continue;
            if (held()) return true;
        }
    }

private:
    bool held() const {
        std::error_code ec;
        for (const auto& fd : fs::directory_iterator("/proc/self/fd", ec))
            if (fs::read_symlink(fd.path(), ec) == path_) return true;
        return false;
    }
    fs::path path_;
    int fd_ = -1;
};

struct Env {
    shell_test::TempDir dir;
    SilentServer server;
    OpenWatch sound_opened;
    fs::path sound() const { return dir.path / "long.wav"; }
};

struct Case {
    const char* name;  // the thread's name
    std::function<void(app::Vexel&, Env&)> start;
    std::function<bool(app::Vexel&, Env&)> in_its_wait;  // waits (with a deadline) until the job waits
    bool long_sound = false;                             // the view holds long_sound_project
};

bool worker_started(const app::Vexel& v) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < deadline) {
        if (!voice_of(v).job) return false;
        {
            const auto& cells = voice_of(v).job->cells;
            std::lock_guard lock(cells->mutex);
            if (cells->worker) {
                std::lock_guard child_lock(cells->worker->mutex);
                if (cells->worker->child) return true;
            }
        }
        std::this_thread::sleep_for(5ms);
    }
    return false;
}

TEST(ViewJobThreads, LettingGoOfTheViewStopsAndJoinsAJobMidWait) {
    const Case cases[] = {
        {"narration",
         [](app::Vexel& v, Env& e) {
             voice_of(v).voices_folder = e.dir.path / "voices";
             voice_of(v).engine_library = e.dir.path / "no-voice-engine.so";
             // Each sentence takes the fake worker five seconds.
             voice_of(v).worker_command =
                 speech::VoiceWorkerCommand{KORVANE_EXE, {"--voice-worker", "--fake", "--fake-delay-ms", "5000"}};
             voice_of(v).free_space = [](const fs::path&) { return std::optional<std::uint64_t>(1ull << 40); };
             app::start_narration(v, "One sentence here. Another sentence there.");
         },
         [](app::Vexel& v, Env&) { return worker_started(v); }},
        {"voice-download",
         [](app::Vexel& v, Env& e) {
             voice_of(v).model_folder = e.dir.path / "pack";
             voice_of(v).manifest =
                 std::vector<captions::VoicePackFile>{{"voices/af_heart.bin", std::string(64, '0'), 16}};
             voice_of(v).pack_address = e.server.address() + "/pack";
             app::start_voice_download(v);
         },
         [](app::Vexel&, Env& e) { return e.server.wait_for_client(); }},
        {"ai-models", [](app::Vexel& v, Env&) { app::check_post_ai_key(v, core::AiProvider::Claude, "key-a"); },
         [](app::Vexel&, Env& e) { return e.server.wait_for_client(); }},
        // Caught inside the measurement of the long sound, not between clips.
        {"loudness", [](app::Vexel& v, Env&) { app::even_out_loudness(v); },
         [](app::Vexel&, Env& e) { return e.sound_opened.wait_until_held(); }, true},
        {"noise-listen", [](app::Vexel& v, Env&) { app::set_noise_reduction(v, true, 0.5f, true); },
         [](app::Vexel&, Env& e) { return e.sound_opened.wait_until_held(); }, true},
        {"beats", [](app::Vexel& v, Env&) { app::find_beats(v); },
         [](app::Vexel&, Env& e) { return e.sound_opened.wait_until_held(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Env env;
        ASSERT_GT(env.server.port, 0);
        shell_test::EnvGuard vars{{"VEXEL_DATA_DIR", (env.dir.path / "data").string()},
                                  {"VEXEL_AI_BASE_URL", env.server.address()},
                                  {"no_proxy", "127.0.0.1"},
                                  {"NO_PROXY", "127.0.0.1"}};
        gui::TestApp t;
        app::VexelFakes fakes;
        fakes.store_dir = env.dir.path / "Projects";
        fakes.app = &t.app();
        core::Project project = opstest::empty_project();
        if (c.long_sound) {
            project = long_sound_project(write_long_sound(env.sound()));
            env.sound_opened.watch(env.sound());
        }
        std::optional<app::TestView> view = app::TestView(std::move(project), std::move(fakes));
        if (c.long_sound) selection_of(*view).selected_clip = "s";
        c.start(*view, env);
        ASSERT_TRUE(c.in_its_wait(*view, env));
        ASSERT_EQ(threads_named(c.name), 1);  // named before its body began

        const auto letting_go = std::chrono::steady_clock::now();
        view.reset();
        const auto took = std::chrono::steady_clock::now() - letting_go;
        EXPECT_EQ(threads_named(c.name), 0);  // joined, not left running
        // Far less than the job's own length (five seconds a sentence, a server that never answers, or
        // seconds of resampling).
        EXPECT_LT(took, 2500ms);
    }
}

// The busy line's Stop ends the job's own thread at its next block of sound while the view stays: a
// stop that only dropped the answer would leave it resampling ten hours of sound.
TEST(ViewJobThreads, TheBusyLinesStopEndsTheReadingJobsThreadWhileTheViewStays) {
    struct StopCase {
        const char* name;   // the thread's name
        std::uint8_t kind;  // the busy line's job
        std::function<void(app::Vexel&)> start;
        std::function<bool(const app::Vexel&)> running;
    };
    const StopCase cases[] = {
        {"beats", app::beat_busy_kind, [](app::Vexel& v) { app::find_beats(v); }, app::beat_job_running},
        {"noise-listen", app::noise_listen_busy_kind,
         [](app::Vexel& v) { app::set_noise_reduction(v, true, 0.5f, true); }, app::noise_listening},
    };
    constexpr double ten_hours = 36'000.0;
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.name);
        Env env;
        gui::TestApp t;
        app::VexelFakes fakes;
        fakes.store_dir = env.dir.path / "Projects";
        fakes.app = &t.app();
        core::Project project = long_sound_project(write_long_sound(env.sound(), ten_hours), ten_hours);
        env.sound_opened.watch(env.sound());
        std::optional<app::TestView> view = app::TestView(std::move(project), std::move(fakes));
        selection_of(*view).selected_clip = "s";
        c.start(*view);
        ASSERT_TRUE(c.running(*view));
        ASSERT_TRUE(env.sound_opened.wait_until_held());
        ASSERT_EQ(threads_named(c.name), 1);

        const std::string status_before = status_of(*view).text;
        EXPECT_FALSE(app::stop_busy_job(*view, c.kind)) << "the stop says nothing of itself";
        EXPECT_FALSE(c.running(*view));
        EXPECT_TRUE(testsupport::poll_until([&] { return threads_named(c.name) == 0; }, [&] { t.run_until_parked(); }))
            << "the job's thread read on after its Stop";
        EXPECT_EQ(job_threads_of(*view)->running(), 0u);
        EXPECT_EQ(status_of(*view).text, status_before) << "a stopped job gives no answer";
    }
}

}  // namespace
}  // namespace view_job_threads_test
