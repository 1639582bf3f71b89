// Screen recording at rest and under load. Records the display in $DISPLAY (1920 × 1080 is the case
// that matters) for `seconds` (15 unless given as the first argument), through the capture engine in
// this process and through `ffmpeg -f x11grab` with the same rate, size and x264 settings and a
// queue of 1024 for each live input, as the command line needs to keep up; once at rest, then
// `runs` times each (5 unless given as the second argument), alternated, while a busy loop runs on
// every core this process may use. Each busy loop runs in a login session of its own (setsid), as
// other programs do: loops in the bench's own session would share its slice of the machine and
// shield the recorder. The loops are started and ended here and end by themselves after a bound;
// run it under taskset to load only some cores. With $PULSE_SERVER set, both also record the
// microphone and the computer's sound, as a recording with sound does.
//
// For each run: the average frame rate, the gaps over 40 ms between pictures, the worst gap, the
// CPU time, how long each took after the end of the recording to finish its file (the pictures still
// queued) and its peak memory, with the ratios capture engine / ffmpeg, and under load the lowest
// and middle of each.
// Both files are read on the same grid: every picture time rounded to its thirtieth of a second, as
// the capture engine stamps its own.
//
//   Xvfb :55 -screen 0 1920x1080x24 & DISPLAY=:55 taskset -c 11-14 build/bench/screen_recording 20 5
//
// With --editor, the recording is made through the editor as a person makes it: the real korvane
// under a private X server (1920 × 1080) and sound server (a tone on the microphone, a song on the
// speakers), each in a login session of its own as a desktop's are, Home's "Record your screen",
// Start, the count, and Stop with its shortcut, while a moving picture plays over the screen (both
// recordings of a run see it); the figures are counted from each file's own pictures. For each load
// (1, 2 and 4 busy loops per core unless given) `runs` runs, each against the command line on the same
// display recording the screen alone, so that the peer has no gap from opening sound inputs. It also
// prints how long the editor took from Stop until the recording was on the timeline.
//
//   taskset -c 11-14 build/bench/screen_recording --editor build/app/korvane 20 3 [1,2,4]
#include "bench/peak_memory.hpp"
#include "media/record/screen_recording.hpp"
#include "media/record/sound_capture.hpp"
#include "tests/support/editor_window.hpp"
#include "tests/support/media_fixtures.hpp"
#include "tests/support/sound_server.hpp"

#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;

double cpu_seconds(const rusage& r) {
    return double(r.ru_utime.tv_sec) + double(r.ru_utime.tv_usec) / 1e6 + double(r.ru_stime.tv_sec) +
           double(r.ru_stime.tv_usec) / 1e6;
}

double self_cpu() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return cpu_seconds(r);
}

// What a program run left: its exit status, CPU seconds and peak memory (MB).
struct RunOutcome {
    int code = -1;
    double cpu = 0.0;
    double peak_mb = 0.0;
};

// Runs a program (no shell).
RunOutcome run(const std::vector<std::string>& argv, const fs::path& out_file = {}) {
    std::fflush(stdout);  // the child's freopen would write what is buffered a second time
    const pid_t pid = fork();
    if (pid == 0) {
        if (!out_file.empty()) {
            if (std::FILE* f = std::freopen(out_file.c_str(), "w", stdout)) (void)f;
        }
        if (std::FILE* f = std::freopen("/dev/null", "w", stderr)) (void)f;
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage r{};
    wait4(pid, &status, 0, &r);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, cpu_seconds(r), double(r.ru_maxrss) / 1024.0};
}

// This process's peak memory (MB) counts from the last reset_peak_memory.
using benchsupport::peak_memory_mb;
void reset_peak_memory() {
    if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

// One busy loop per core this process may use, each a child process in a session of its own so
// that its CPU time is not counted as the capture engine's and the kernel's per-session share does
// not favour the bench. Each ends by itself after `bound` seconds should the bench not end it.
struct BusyLoops {
    std::vector<pid_t> pids;

    static BusyLoops start(unsigned bound, int per_core = 1) {
        cpu_set_t set;
        CPU_ZERO(&set);
        int cores = 1;
        if (sched_getaffinity(0, sizeof(set), &set) == 0) cores = std::max(1, CPU_COUNT(&set));
        BusyLoops loops;
        std::fflush(stdout);
        for (int i = 0; i < cores * per_core; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                (void)setsid();
                alarm(bound);
                volatile unsigned long spin = 0;
                for (;;) spin = spin + 1;  // ended by SIGKILL, or by the alarm
            }
            if (pid > 0) loops.pids.push_back(pid);
        }
        return loops;
    }
    BusyLoops() = default;
    BusyLoops(BusyLoops&&) = default;
    BusyLoops& operator=(BusyLoops&&) = default;
    ~BusyLoops() {
        for (pid_t pid : pids) kill(pid, SIGKILL);
        for (pid_t pid : pids) waitpid(pid, nullptr, 0);
    }
};

struct Timing {
    long frames = 0;
    double fps = 0.0;
    long gaps = 0;  // neighbours more than 40 ms apart
    double worst_ms = 0.0;
    double cpu = 0.0;
    double finishing_s = 0.0;  // from the end of the recording to the file finished
    double peak_mb = 0.0;      // the recorder's peak memory
};

// The picture times in the file, as ffprobe reads them, rounded to thirtieths and sorted.
Timing timing_of(const fs::path& video, const fs::path& scratch, double cpu) {
    const fs::path out = scratch / "times.txt";
    const int code = run({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries", "packet=pts_time", "-of",
                          "csv=p=0", video.string()},
                         out)
                         .code;
    Timing t;
    t.cpu = cpu;
    if (code != 0) return t;
    std::vector<long> ticks;
    if (std::FILE* f = std::fopen(out.c_str(), "r")) {
        double s = 0.0;
        while (std::fscanf(f, "%lf", &s) == 1) ticks.push_back(std::lround(s * 30.0));
        std::fclose(f);
    }
    std::sort(ticks.begin(), ticks.end());
    ticks.erase(std::unique(ticks.begin(), ticks.end()), ticks.end());
    t.frames = long(ticks.size());
    if (ticks.size() < 2) return t;
    t.fps = double(ticks.size() - 1) * 30.0 / double(ticks.back() - ticks.front());
    for (std::size_t i = 1; i < ticks.size(); ++i) {
        const double gap_ms = double(ticks[i] - ticks[i - 1]) * 1000.0 / 30.0;
        if (gap_ms > 40.0) ++t.gaps;
        t.worst_ms = std::max(t.worst_ms, gap_ms);
    }
    return t;
}

bool with_sound() { return std::getenv("PULSE_SERVER") != nullptr; }

// The capture engine: the screen (and the sounds), as a recording starts them.
std::optional<Timing> record_ours(const fs::path& dir, const std::string& tag, int seconds) {
    const double cpu_before = self_cpu();
    reset_peak_memory();
    const fs::path video = dir / (tag + " ours.mp4");
    auto screen = media::ScreenRecording::start(video, true);
    if (!screen) {
        std::fprintf(stderr, "%s\n", screen.error().detail.c_str());
        return std::nullopt;
    }
    std::optional<media::AudioRecorder> mic;
    std::optional<media::SystemSoundRecorder> sound;
    if (with_sound()) {
        if (auto m = media::start_microphone_capture(dir / (tag + " voice.wav"))) mic.emplace(std::move(*m));
        if (auto s = media::start_computer_sound_capture(dir / (tag + " sound.wav"))) sound.emplace(std::move(*s));
    }
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    if (mic) (void)std::move(*mic).finish();
    if (sound) (void)std::move(*sound).finish();
    const auto stopping = std::chrono::steady_clock::now();
    auto file = (*screen)->stop();
    const double finishing = std::chrono::duration<double>(std::chrono::steady_clock::now() - stopping).count();
    const double cpu = self_cpu() - cpu_before;
    if (!file) {
        std::fprintf(stderr, "%s\n", file.error().detail.c_str());
        return std::nullopt;
    }
    if (file->dropped_frames > 0)
        std::printf("    (capture engine: %llu pictures dropped by the queue)\n",
                    static_cast<unsigned long long>(file->dropped_frames));
    Timing t = timing_of(video, dir, cpu);
    t.finishing_s = finishing;
    t.peak_mb = peak_memory_mb();
    return t;
}

// The ffmpeg command line on the same display: the capture engine's x264 settings (preset fast,
// the same bit rate, a key frame every 60, BT.709 limited range), the grab's own times kept.
std::optional<Timing> record_ffmpeg(const fs::path& dir, const std::string& tag, int seconds, const char* display,
                                    int width, int height, bool sound = with_sound()) {
    const fs::path video = dir / (tag + " ffmpeg.mkv");
    const double bits = std::clamp(30.0 * double(width) * double(height) * 12'000'000.0 / 62'208'000.0, 2e6, 60e6);
    // Without a queue of its own for each live input the command line blocks one input on another
    // ("Thread message queue blocking") and loses pictures the grab had.
    std::vector<std::string> argv{"ffmpeg",     "-y", "-thread_queue_size", "1024", "-f", "x11grab",
                                  "-framerate", "30", "-draw_mouse",        "1",    "-i", display};
    if (sound) {
        for (const char* in : {"default", "@DEFAULT_MONITOR@"}) {
            argv.insert(argv.end(), {"-thread_queue_size", "1024", "-f", "pulse", "-i", in});
        }
        argv.insert(argv.end(), {"-map", "0:v", "-map", "1:a", "-map", "2:a", "-c:a", "pcm_s16le"});
    }
    argv.insert(argv.end(), {"-t",
                             std::to_string(seconds),
                             "-vf",
                             "scale=" + std::to_string(width) + ":" + std::to_string(height) +
                                 ":flags=bilinear:out_color_matrix=bt709:out_range=tv,format=yuv420p",
                             "-c:v",
                             "libx264",
                             "-preset",
                             "fast",
                             "-b:v",
                             std::to_string(long(bits)),
                             "-g",
                             "60",
                             "-color_primaries",
                             "bt709",
                             "-color_trc",
                             "bt709",
                             "-colorspace",
                             "bt709",
                             "-fps_mode",
                             "passthrough",
                             video.string()});
    const auto began = std::chrono::steady_clock::now();
    const RunOutcome done = run(argv);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    if (done.code != 0) {
        std::fprintf(stderr, "ffmpeg failed (status %d)\n", done.code);
        return std::nullopt;
    }
    Timing t = timing_of(video, dir, done.cpu);
    t.finishing_s = std::max(0.0, took - double(seconds));
    t.peak_mb = done.peak_mb;
    return t;
}

// The size of the capture engine's file, which the ffmpeg run is given too.
std::pair<int, int> size_of(const fs::path& video, const fs::path& scratch) {
    const fs::path out = scratch / "size.txt";
    (void)run({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries", "stream=width,height", "-of",
               "csv=p=0", video.string()},
              out);
    int w = 0, h = 0;
    if (std::FILE* f = std::fopen(out.c_str(), "r")) {
        if (std::fscanf(f, "%d,%d", &w, &h) != 2) w = h = 0;
        std::fclose(f);
    }
    return {w, h};
}

double ratio(double a, double b) { return b > 0 ? a / b : 0.0; }

void print(const char* who, const Timing& t) {
    std::printf(
        "  %-15s %5ld pictures, %6.2f fps, %4ld gaps over 40 ms, worst gap %6.1f ms, %6.2f s CPU, "
        "%5.1f s to finish after the end, peak memory %5.0f MB\n",
        who, t.frames, t.fps, t.gaps, t.worst_ms, t.cpu, t.finishing_s, t.peak_mb);
}

// The lowest and the middle of one figure over the runs.
std::pair<double, double> low_and_middle(std::vector<double> values) {
    if (values.empty()) return {0.0, 0.0};
    std::sort(values.begin(), values.end());
    return {values.front(), values[values.size() / 2]};
}

// ----- through the editor -----

// A moving picture over the screen while a recording runs, as a person records a video playing or a
// window scrolling: ffplay of a 30 fps test pattern, 1280 × 720 at the screen's top left, in a login
// session of its own as another program on the desktop is. It is started once the recording runs (it
// would take the clicks that start one) and ended before the stop key (it would take the key).
class MovingScreen {
public:
    explicit MovingScreen(const std::string& display) {
        std::fflush(stdout);
        pid_ = fork();
        if (pid_ == 0) {
            (void)setsid();
            setenv("DISPLAY", display.c_str(), 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            if (std::FILE* f = std::freopen("/dev/null", "w", stdout)) (void)f;
            if (std::FILE* f = std::freopen("/dev/null", "w", stderr)) (void)f;
            execlp("ffplay", "ffplay", "-loglevel", "quiet", "-an", "-noborder", "-left", "0", "-top", "0", "-f",
                   "lavfi", "testsrc2=s=1280x720:r=30", nullptr);
            _exit(127);
        }
    }
    ~MovingScreen() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    MovingScreen(const MovingScreen&) = delete;
    MovingScreen& operator=(const MovingScreen&) = delete;

private:
    pid_t pid_ = -1;
};

const core::JsonValue* member(const core::JsonValue& v, std::string_view key) {
    return v.is_object() ? v.as_object().find(key) : nullptr;
}
double number(const core::JsonValue* v) { return v && v->is_number() ? v->as_double() : 0.0; }
bool flag(const core::JsonValue* v) { return v && v->is_bool() && v->as_bool(); }

bool click_probe(testsupport::EditorWindow& editor, std::string_view name) {
    std::optional<std::pair<double, double>> at;
    (void)editor.wait_for("map", [&](const core::JsonValue& m) {
        const core::JsonValue* items = member(m, "items");
        const core::JsonValue* b = items ? member(*items, name) : nullptr;
        if (!b || !b->is_array() || b->as_array().size() < 4) return false;
        const auto& a = b->as_array();
        at = {a[0].as_double() + a[2].as_double() / 2, a[1].as_double() + a[3].as_double() / 2};
        return true;
    });
    return at && editor.click("Korvane", at->first, at->second);
}

// CPU seconds (user and system) and peak memory (MB) of a running process.
std::pair<double, double> process_use(pid_t pid) {
    double cpu = 0.0, peak = 0.0;
    if (std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r")) {
        char buf[4096];
        const std::size_t n = std::fread(buf, 1, sizeof buf - 1, f);
        buf[n] = 0;
        std::fclose(f);
        // Fields after the command's closing parenthesis: utime and stime are the 12th and 13th.
        if (const char* p = std::strrchr(buf, ')')) {
            unsigned long ut = 0, st = 0;
            if (std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &ut, &st) == 2)
                cpu = double(ut + st) / double(sysconf(_SC_CLK_TCK));
        }
    }
    if (std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r")) {
        char line[256];
        double kb = 0.0;
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "VmHWM: %lf kB", &kb) == 1) break;
        std::fclose(f);
        peak = kb / 1024.0;
    }
    return {cpu, peak};
}

// One recording made in the window; the file's timing, with finishing_s from Stop to the timeline.
std::optional<Timing> record_in_editor(testsupport::EditorWindow& editor, const fs::path& scratch, int seconds) {
    using namespace std::chrono_literals;
    if (!click_probe(editor, "quick-screen") ||
        !editor.wait_for("state", [](const core::JsonValue& s) { return flag(member(s, "recordMic")); }) ||
        !click_probe(editor, "screen-start")) {
        std::fprintf(stderr, "the editor's recording setup did not open\n");
        return std::nullopt;
    }
    if (!editor.wait_for(
            "state", [](const core::JsonValue& s) { return flag(member(s, "recording")); }, 30s)) {
        std::fprintf(stderr, "the editor's recording did not start\n%s\n", editor.stderr_text().c_str());
        return std::nullopt;
    }
    const double cpu_before = process_use(editor.pid()).first;
    std::optional<MovingScreen> moving;
    moving.emplace(editor.display());
    // Watched once a second: a recording that ends by itself before Stop is said, with what it showed.
    const auto began = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - began < std::chrono::seconds(seconds)) {
        std::this_thread::sleep_for(1s);
        const auto state = editor.qa_json("state", 2s);
        if (state && !flag(member(*state, "recording"))) {
            const core::JsonValue* notice = member(*state, "notice");
            // What the editor wrote last may say why: FFmpeg's own words go there.
            const std::string said = editor.stderr_text();
            const std::string last = said.substr(said.size() > 1500 ? said.size() - 1500 : 0);
            std::printf("    (the editor's recording ended by itself after %.1f s; it said: %s; it wrote last:\n%s)\n",
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count(),
                        notice && notice->is_string() ? notice->as_string().c_str() : "nothing", last.c_str());
            break;
        }
    }
    moving.reset();
    // The player took the keyboard's focus when it opened and took it away with it: given back to the
    // editor's window, as a person's click would, so the stop key reaches it.
    (void)editor.xdotool({"search", "--name", "^Korvane$", "windowfocus"});
    const auto stopping = std::chrono::steady_clock::now();
    if (!editor.xdotool({"key", "ctrl+shift+2"})) return std::nullopt;
    const auto stopped = editor.wait_for(
        "state",
        [](const core::JsonValue& s) { return !flag(member(s, "recording")) && number(member(s, "undo")) >= 1.0; },
        600s);
    const double finishing = std::chrono::duration<double>(std::chrono::steady_clock::now() - stopping).count();
    if (!stopped) {
        std::fprintf(stderr, "the editor's recording did not reach the timeline\n");
        return std::nullopt;
    }
    // What the editor says of the recording once it is on the timeline: the pictures it left out,
    // by its own count.
    if (const auto state = editor.qa_json("state", 2s)) {
        const core::JsonValue* notice = member(*state, "notice");
        if (notice && notice->is_string() && !notice->as_string().empty())
            std::printf("    (the editor said: %s)\n", notice->as_string().c_str());
    }
    const auto [cpu_after, peak] = process_use(editor.pid());
    const auto project = editor.qa_json("project");
    const core::JsonValue* assets = project ? member(*project, "assets") : nullptr;
    fs::path video;
    if (assets && assets->is_object())
        for (const auto& [id, a] : assets->as_object()) {
            const core::JsonValue* name = member(a, "name");
            const core::JsonValue* src = member(a, "src");
            if (name && name->is_string() && name->as_string() == "Screen recording 1" && src && src->is_string())
                video = src->as_string();
        }
    if (video.empty()) {
        std::fprintf(stderr, "the recording is not in the project\n");
        return std::nullopt;
    }
    Timing t = timing_of(video, scratch, cpu_after - cpu_before);
    t.finishing_s = finishing;
    t.peak_mb = peak;
    return t;
}

int editor_runs(const fs::path& korvane, int seconds, int runs, const std::vector<int>& loads, const fs::path& dir) {
    testsupport::SoundServer server({.input = testsupport::SoundInput::Tone, .tone_hz = 1000, .input_rate = 44100});
    if (!server.ready()) {
        std::fprintf(stderr, "no sound server: %s\n", server.failure().c_str());
        return 1;
    }
    const fs::path song = testsupport::tone_file(double(seconds) * 4 + 60, 48000, 660.0, 2);
    std::printf(
        "screen recording through the editor, %d s a run at 30 fps, with sound; the peer records the "
        "screen alone\n",
        seconds);
    for (const int per_core : loads) {
        std::vector<double> ours_fps, ratios, finishing;
        for (int run_index = 1; run_index <= runs; ++run_index) {
            testsupport::EditorWindow editor(
                {.program = korvane, .env = {{"VEXEL_WINDOW", "1600x900"}, {"PULSE_SERVER", server.address()}}});
            if (!editor.ready()) {
                std::fprintf(stderr, "the editor did not start: %s\n", editor.failure().c_str());
                return 1;
            }
            (void)server.play(song);
            const std::string tag = "editor " + std::to_string(per_core) + "-" + std::to_string(run_index);
            BusyLoops loops = BusyLoops::start(unsigned(6 * seconds + 300), per_core);
            // The peer goes first on even runs, so neither always meets the machine as the other left it.
            std::optional<Timing> ours, theirs;
            const char* display = editor.display().c_str();
            const auto record_theirs = [&] {
                const MovingScreen moving(display);
                theirs = record_ffmpeg(dir, tag, seconds, display, 1920, 1080, false);
            };
            if (run_index % 2 == 0) record_theirs();
            ours = record_in_editor(editor, dir, seconds);
            if (!theirs) record_theirs();
            if (!ours || !theirs) return 1;
            double load[1] = {0.0};
            if (getloadavg(load, 1) < 1) load[0] = -1.0;
            std::printf("%d busy loop%s per core, run %d of %d (%zu loops, load average %.1f)\n", per_core,
                        per_core == 1 ? "" : "s", run_index, runs, loops.pids.size(), load[0]);
            print("editor:", *ours);
            print("ffmpeg CLI:", *theirs);
            std::printf("  ratio editor / ffmpeg: fps %.2f; from Stop to the timeline %.1f s\n",
                        ratio(ours->fps, theirs->fps), ours->finishing_s);
            ours_fps.push_back(ours->fps);
            ratios.push_back(ratio(ours->fps, theirs->fps));
            finishing.push_back(ours->finishing_s);
        }
        const auto [fps_low, fps_mid] = low_and_middle(ours_fps);
        const auto [ratio_low, ratio_mid] = low_and_middle(ratios);
        std::vector<double> slow = finishing;
        std::sort(slow.begin(), slow.end());
        std::printf(
            "%d per core, %d runs: editor %.2f fps lowest, %.2f middle; ratio editor / ffmpeg lowest %.2f, middle "
            "%.2f; Stop to the timeline worst %.1f s\n",
            per_core, runs, fps_low, fps_mid, ratio_low, ratio_mid, slow.empty() ? 0.0 : slow.back());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::string_view(argv[1]) == "--editor") {
        const int seconds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 20;
        const int runs = argc > 4 ? std::max(1, std::atoi(argv[4])) : 3;
        std::vector<int> loads{1, 2, 4};
        if (argc > 5) {
            loads.clear();
            for (const char* p = argv[5]; *p;) {
                char* end = nullptr;
                const long n = std::strtol(p, &end, 10);
                if (end == p) break;
                loads.push_back(int(std::max(0L, n)));
                p = *end == ',' ? end + 1 : end;
            }
        }
        const fs::path dir = fs::temp_directory_path() / ("korvane-bench-screen-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        const int status = editor_runs(argv[2], seconds, runs, loads, dir);
        std::error_code ec;
        fs::remove_all(dir, ec);
        return status;
    }
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const char* display = std::getenv("DISPLAY");
    if (!display) {
        std::fprintf(stderr, "Set DISPLAY to the X display to record (and PULSE_SERVER for the sound).\n");
        return 1;
    }
    const fs::path dir = fs::temp_directory_path() / ("korvane-bench-screen-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::printf("screen recording, %d s a run at 30 fps%s\n", seconds, with_sound() ? ", with sound" : "");

    int status = 0;
    int width = 0, height = 0;
    std::vector<double> our_fps, their_fps, fps_ratios;
    for (int run_index = 0; run_index <= runs && status == 0; ++run_index) {
        const bool loaded = run_index > 0;
        const std::string tag = loaded ? "loaded " + std::to_string(run_index) : "idle";
        BusyLoops loops;
        // Bounded by both recordings and their reading back, with room to spare.
        if (loaded) loops = BusyLoops::start(unsigned(4 * seconds + 120));
        // The engine goes first at rest (the command line is given its size) and on odd runs, the
        // command line first on even ones, so neither always meets the machine as the other left it.
        std::optional<Timing> ours, theirs;
        if (run_index % 2 == 0 && width != 0) theirs = record_ffmpeg(dir, tag, seconds, display, width, height);
        ours = record_ours(dir, tag, seconds);
        if (!ours) {
            status = 1;
            break;
        }
        if (width == 0) std::tie(width, height) = size_of(dir / (tag + " ours.mp4"), dir);
        if (!theirs) theirs = record_ffmpeg(dir, tag, seconds, display, width, height);
        if (!theirs) {
            status = 1;
            break;
        }
        double load[1] = {0.0};
        if (getloadavg(load, 1) < 1) load[0] = -1.0;
        if (loaded)
            std::printf(
                "under load, run %d of %d (%dx%d, %zu busy loops in sessions of their own, load average %.1f)\n",
                run_index, runs, width, height, loops.pids.size(), load[0]);
        else std::printf("at rest (%dx%d, load average %.1f)\n", width, height, load[0]);
        print("capture engine:", *ours);
        print("ffmpeg CLI:", *theirs);
        std::printf("  ratio engine / ffmpeg: fps %.2f, gaps %.2f, worst gap %.2f, CPU %.2f\n",
                    ratio(ours->fps, theirs->fps), ratio(double(ours->gaps), double(theirs->gaps)),
                    ratio(ours->worst_ms, theirs->worst_ms), ratio(ours->cpu, theirs->cpu));
        if (loaded) {
            our_fps.push_back(ours->fps);
            their_fps.push_back(theirs->fps);
            fps_ratios.push_back(ratio(ours->fps, theirs->fps));
        }
        for (const auto* file : {"ours.mp4", "ffmpeg.mkv"}) {
            std::error_code ec;
            fs::remove(dir / (tag + " " + file), ec);
        }
    }
    if (!fps_ratios.empty()) {
        const auto [ours_low, ours_mid] = low_and_middle(our_fps);
        const auto [theirs_low, theirs_mid] = low_and_middle(their_fps);
        const auto [ratio_low, ratio_mid] = low_and_middle(fps_ratios);
        std::printf(
            "under load, %zu runs each: capture engine %.2f fps lowest, %.2f middle; ffmpeg CLI %.2f lowest, "
            "%.2f middle\n  ratio engine / ffmpeg fps: lowest %.2f, middle %.2f\n",
            fps_ratios.size(), ours_low, ours_mid, theirs_low, theirs_mid, ratio_low, ratio_mid);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return status;
}
