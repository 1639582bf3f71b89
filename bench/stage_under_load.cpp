// The stage as a person sees it while a video plays with its sound on a loaded machine: the built
// korvane under a private Xvfb display and a private PulseAudio server plays a tall numbered video
// (each frame shows its number), while `yes` busy loops, each in a login session of its own and
// pinned with taskset, run on every core this process may run on: 0, 2 and 4 per core. This process reads the number in
// the preview box straight from the X server's screen as fast as it can, so every figure is of the pictures on screen,
// not of the editor's counters:
//   - the longest stretch without a new picture on screen while the sound plays (the reference: the
//     33.3 ms a picture lasts);
//   - how long after its sound each picture was on screen: the sound's position when the new number
//     was first read, less the middle of that frame's span. The sound's position comes from the QA
//     port's "playhead" and "playheadAt" (the editor's reading of its sound device and when it took
//     it, on the same monotonic clock), carried on to the moment of the read.
// The editor's own count (pictures late as presented, left out) is printed beside it.
//
//   build/bench/stage_under_load build/app/korvane [seconds per load [busy loops per core...]]
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "app/ui/window_size.hpp"
#include "core/json.hpp"
#include "core/project.hpp"
#include "core/tests/ops_support.hpp"
#include "tests/support/editor_window.hpp"
#include "tests/support/numbered_video.hpp"
#include "tests/support/sound_server.hpp"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const core::JsonValue* member(const core::JsonValue& v, std::string_view key) {
    return v.is_object() ? v.as_object().find(key) : nullptr;
}
double number_of(const core::JsonValue& v, std::string_view key) {
    const core::JsonValue* m = member(v, key);
    return m && m->is_number() ? m->as_double() : -1.0;
}
bool flag_of(const core::JsonValue& v, std::string_view key) {
    const core::JsonValue* m = member(v, key);
    return m && m->is_bool() && m->as_bool();
}
double seconds_of(Clock::time_point t) { return std::chrono::duration<double>(t.time_since_epoch()).count(); }

// `per_core` busy loops on every core this process may run on (its CPU affinity, which the editor
// inherits), each `yes > /dev/null` pinned to its core with taskset and in a login session of its own.
struct BusyLoops {
    std::vector<pid_t> pids;
    explicit BusyLoops(int per_core) {
        cpu_set_t mine;
        CPU_ZERO(&mine);
        if (sched_getaffinity(0, sizeof mine, &mine) != 0) return;
        std::fflush(stdout);
        for (int core = 0; core < CPU_SETSIZE; ++core) {
            if (!CPU_ISSET(core, &mine)) continue;
            for (int i = 0; i < per_core; ++i) {
                const pid_t pid = fork();
                if (pid == 0) {
                    (void)setsid();
                    const std::string cpu = std::to_string(core);
                    std::FILE* null = std::freopen("/dev/null", "w", stdout);
                    (void)null;
                    execlp("taskset", "taskset", "-c", cpu.c_str(), "yes", static_cast<char*>(nullptr));
                    _exit(127);
                }
                if (pid > 0) pids.push_back(pid);
            }
        }
    }
    BusyLoops(const BusyLoops&) = delete;
    BusyLoops& operator=(const BusyLoops&) = delete;
    ~BusyLoops() {
        for (pid_t pid : pids) kill(pid, SIGKILL);
        for (pid_t pid : pids) waitpid(pid, nullptr, 0);
    }
};

std::string uptime_line() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return "load average " + one + ", " + five + ", " + fifteen;
}

// One row of the screen, read straight from the X server.
class RowReader {
public:
    explicit RowReader(const std::string& display) {
        int screen_number = 0;
        c_ = xcb_connect(display.c_str(), &screen_number);
        if (!c_ || xcb_connection_has_error(c_)) return;
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c_));
        for (int i = 0; i < screen_number && it.rem; ++i) xcb_screen_next(&it);
        if (it.data) root_ = it.data->root;
    }
    ~RowReader() {
        if (c_) xcb_disconnect(c_);
    }
    RowReader(const RowReader&) = delete;
    RowReader& operator=(const RowReader&) = delete;
    // The number a numbered video shows in the row at y from x over w pixels.
    std::optional<int> number(int x, int y, int w) {
        if (!root_) return std::nullopt;
        auto cookie = xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, static_cast<std::int16_t>(x),
                                    static_cast<std::int16_t>(y), static_cast<std::uint16_t>(w), 1, ~0u);
        xcb_get_image_reply_t* reply = xcb_get_image_reply(c_, cookie, nullptr);
        if (!reply) return std::nullopt;
        const auto* data = xcb_get_image_data(reply);
        const auto length = static_cast<std::size_t>(xcb_get_image_data_length(reply));
        std::optional<int> n;
        if (length >= std::size_t(w) * 4) {
            std::vector<unsigned char> rows(std::size_t(w) * 4 * 3);
            for (int r = 0; r < 3; ++r) std::copy(data, data + std::size_t(w) * 4, rows.begin() + r * w * 4);
            n = testsupport::numbered_frame_number(rows.data(), unsigned(w), 3);
        }
        std::free(reply);
        return n;
    }

private:
    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = 0;
};

struct SoundReading {
    double playhead = 0.0;
    double at = 0.0;  // monotonic seconds
};

struct Figures {
    int pictures = 0;
    double longest_still_ms = 0.0;
    double longest_still_from = 0.0;       // seconds into the count
    double longest_still_sound_ms = -1.0;  // how far the sound went meanwhile
    std::vector<double> late_ms;           // each new picture on screen after its sound
    double editor_worst_ms = -1.0, editor_median_ms = -1.0, editor_left_out = -1.0, editor_shown = -1.0;
    std::string load;
    bool ok = false;
};

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::ranges::sort(v);
    return v[v.size() / 2];
}

Figures run_at(const char* program, const std::filesystem::path& project, const std::string& pulse, int per_core,
               double seconds) {
    Figures f;
    testsupport::EditorWindow editor(
        {.program = program,
         .args = {project.string()},
         .env = {{"VEXEL_WINDOW", "1600x900"}, {"PULSE_SERVER", pulse}, {"SDL_AUDIODRIVER", "pulseaudio"}}});
    if (!editor.ready()) {
        std::fprintf(stderr, "the editor did not start: %s\n", editor.failure().c_str());
        return f;
    }
    if (!editor.wait_for(
            "perf", [](const core::JsonValue& v) { return number_of(v, "pictures") >= 1; }, 60s)) {
        std::fprintf(stderr, "no picture on the stage\n");
        return f;
    }
    const auto map = editor.qa_json("map");
    const core::JsonValue* items = map ? member(*map, "items") : nullptr;
    const core::JsonValue* box = items ? member(*items, "preview") : nullptr;
    if (!box || !box->is_array() || box->as_array().size() != 8) {
        std::fprintf(stderr, "no preview box in the map\n");
        return f;
    }
    const auto at = [&](std::size_t i) { return static_cast<int>(box->as_array()[i].as_double()); };
    const gui::Bounds window =
        app::main_window_bounds(gui::Bounds{{0, 0}, {1920, 1080}}, "1600x900", app::task_bar_reserve(std::nullopt));
    const int x0 = static_cast<int>(window.origin.x) + at(4), y0 = static_cast<int>(window.origin.y) + at(5);
    const int w = at(6), h = at(7);
    RowReader reader(editor.display());

    std::optional<BusyLoops> loops;
    if (per_core > 0) loops.emplace(per_core);
    std::this_thread::sleep_for(1s);
    (void)editor.xdotool({"key", "space"});
    if (!editor.wait_for(
            "state", [](const core::JsonValue& s) { return flag_of(s, "playing"); }, 30s)) {
        std::fprintf(stderr, "playback did not start\n");
        return f;
    }
    (void)editor.qa_json("perf");  // the editor's counters from here

    // The sound's position, read on another thread while this one reads the screen.
    std::mutex mutex;
    std::vector<SoundReading> sound;
    std::atomic<bool> done{false};
    std::thread clock_reader([&] {
        while (!done.load()) {
            if (const auto s = editor.qa_json("state", 5s)) {
                const double ph = number_of(*s, "playhead"), when = number_of(*s, "playheadAt");
                if (flag_of(*s, "playing") && when > 0.0) {
                    std::lock_guard lock(mutex);
                    if (sound.empty() || sound.back().at != when) sound.push_back({ph, when});
                }
            }
            std::this_thread::sleep_for(20ms);
        }
    });
    struct Seen {
        int number;
        double at;
    };
    std::vector<Seen> seen;
    const auto t0 = Clock::now();
    while (Clock::now() - t0 < std::chrono::duration<double>(seconds)) {
        const double when = seconds_of(Clock::now());
        const std::optional<int> n = reader.number(x0, y0 + h / 2, w);
        if (n && (seen.empty() || seen.back().number != *n)) seen.push_back({*n, when});
        std::this_thread::sleep_for(1ms);  // a read is a round trip; this leaves the X server its time
    }
    done = true;
    clock_reader.join();
    const auto perf = editor.qa_json("perf");
    f.load = uptime_line();
    loops.reset();
    editor.stop();

    // The sound's position at a moment: the last reading taken before it, carried on to it.
    const auto heard_at = [&](double t) -> std::optional<double> {
        const auto before =
            std::ranges::find_if(sound.rbegin(), sound.rend(), [&](const SoundReading& r) { return r.at <= t; });
        if (before == sound.rend() || t - before->at > 0.5) return std::nullopt;
        return before->playhead + (t - before->at);
    };
    // The first number read is the picture already there when the count began. A stretch counts
    // while the sound plays: when the sound went on over at least half of it (not while playback
    // still waits for its sound to be heard).
    for (std::size_t i = 1; i < seen.size(); ++i) {
        ++f.pictures;
        const double still = 1000.0 * (seen[i].at - seen[i - 1].at);
        const auto a = heard_at(seen[i - 1].at), b = heard_at(seen[i].at);
        const double went = a && b ? 1000.0 * (*b - *a) : 0.0;
        if (went >= 0.5 * still && still > f.longest_still_ms) {
            f.longest_still_ms = still;
            f.longest_still_from = seen[i - 1].at - seconds_of(t0);
            f.longest_still_sound_ms = went;
        }
        if (b) f.late_ms.push_back(1000.0 * (*b - (seen[i].number + 0.5) / 30.0));
    }
    if (perf) {
        f.editor_worst_ms = number_of(*perf, "pictureBehindSoundWorstMs");
        f.editor_median_ms = number_of(*perf, "pictureBehindSoundMedianMs");
        f.editor_left_out = number_of(*perf, "picturesLeftOut");
        f.editor_shown = number_of(*perf, "picturesBehindSound");
    }
    f.ok = true;
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <korvane> [seconds per load]\n", argv[0]);
        return 2;
    }
    const double seconds = argc > 2 ? std::atof(argv[2]) : 10.0;
    const double length = std::min(seconds + 5.0, 17.0);  // the numbers count to 511
    const auto clip = testsupport::numbered_video(
        30, length, 0,
        {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=" + std::to_string(length), "-c:a", "aac",
         "-vf", "scale=1080:1920:flags=neighbor"},
        "tall_sound_load");
    testsupport::SoundServer server(testsupport::SoundServerSetup{.input = testsupport::SoundInput::None});
    if (!server.ready()) {
        std::fprintf(stderr, "no sound server: %s\n", server.failure().c_str());
        return 1;
    }
    const auto folder = std::filesystem::temp_directory_path() / ("korvane_stage_load_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    core::Project p = core::new_project("Stage under load");
    core::Asset a = opstest::asset("v", core::AssetKind::Video, length, true);
    a.width = 1080;
    a.height = 1920;
    a.src = clip.string();
    p.assets.emplace("v", a);
    opstest::put(p, opstest::media("c1", p.tracks[1].id, 0.0, length));
    const std::string project_text = core::project_to_json(p);

    std::printf("a 1080 x 1920, 30 fps numbered video with its sound, %.0f s at each load, read from the screen\n",
                seconds);
    int status = 0;
    std::vector<int> loads;
    for (int i = 3; i < argc; ++i) loads.push_back(std::atoi(argv[i]));
    if (loads.empty()) loads = {0, 2, 4};
    int runs = 0;
    for (const int per_core : loads) {
        // A file of each run's own: the editor writes its view (the playhead) into the project as it
        // ends, and the next run would open it there.
        const auto path = folder / ("stage-load-" + std::to_string(runs++) + ".korvane");
        std::ofstream(path) << project_text;
        const Figures f = run_at(argv[1], path, server.address(), per_core, seconds);
        if (!f.ok) {
            status = 1;
            continue;
        }
        std::vector<double> late = f.late_ms;
        std::ranges::sort(late);
        const double worst = late.empty() ? 0.0 : late.back();
        const double p95 = late.empty() ? 0.0 : late[std::min(late.size() - 1, late.size() * 95 / 100)];
        std::printf("%d busy loops per core (%s):\n", per_core, f.load.c_str());
        std::printf(
            "  pictures on screen %d (%.1f per second); longest stretch without a new one while the sound plays %.0f "
            "ms, ratio %.1f "
            "against the 33.3 ms a picture lasts (goal: at most 200 ms)\n",
            f.pictures, f.pictures / seconds, f.longest_still_ms, f.longest_still_ms / (1000.0 / 30.0));
        std::printf("  that stretch began %.2f s into the count; the sound went on %.0f ms meanwhile\n",
                    f.longest_still_from, f.longest_still_sound_ms);
        std::printf(
            "  on screen after their sound (%zu timed): median %.1f ms, 95th %.1f ms, worst %.1f ms (goal: at "
            "most 45 ms)\n",
            late.size(), median(f.late_ms), p95, worst);
        std::printf(
            "  the editor's own count: %.0f presented, median %.1f ms, worst %.1f ms after their sound; %.0f "
            "left out\n",
            f.editor_shown, f.editor_median_ms, f.editor_worst_ms, f.editor_left_out);
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return status;
}
