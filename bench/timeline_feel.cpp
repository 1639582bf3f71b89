// Dragging and scrubbing as a person feels it: the built korvane under a private Xvfb display
// (1440 × 900 window) on a 200-clip project (100 cuts of four 1080p recordings on the main track, each
// linked to its sound on an audio track), driven with xdotool and read through the QA port's "perf"
// counters (each read takes the counters since the last one). Two gestures: (a) a clip bar pressed,
// moved in many small steps and released; (b) the playhead scrubbed across the ruler. The references
// are the 8 ms frame goal and the 16.7 ms one frame lasts on a 60 Hz screen: the ratios are the
// median frame over each (below 1 keeps up). The scrub also prints the pictures shown per second of
// the sweep (counted to the read after the release), against the 10 a second a person needs to find a
// moment, and how long after the release the stage showed the exact picture of where the playhead
// rests.
//
// Both gestures run three times: at rest, with a busy loop on every core this process may run on (its
// CPU affinity, which the editor inherits) in this process (the editor's own login session), and with
// as many busy loops each in a login session of its own (setsid), as programs started elsewhere on a
// laptop are: the kernel gives each session's processes one share between them (autogroup), so the
// editor then gets about one core's share in all and what it does in the background competes with the
// scrub for it. The loops are started and ended here, and each ends by itself after two minutes in any
// case. The last lines set each loaded scrub against the idle one.
//
//   build/bench/timeline_feel build/app/korvane [steps] [settle seconds] [--idle-only] [--session-loops=N]
//
// --session-loops=N runs N loops in other sessions for each core (one unless given): a machine whose
// load is three times its cores is a laptop with a build or a call running beside the editor.
//
// The gestures wait until the preview copies of the four recordings are made (their encoding no longer
// loads the machine, and the stage reads the copies as it does once they exist); the settle time (3 s
// unless given) is how long the project then rests before the first gesture.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/pool.hpp"
#include "bench/session_loops.hpp"
#include "core/json.hpp"
#include "core/project.hpp"
#include "core/tests/ops_support.hpp"
#include "tests/support/editor_window.hpp"
#include "tests/support/media_fixtures.hpp"

namespace {

using namespace std::chrono_literals;

constexpr int cuts = 100;
constexpr double cut_length = 3.0;
constexpr double frame_goal_ms = 8.0;
constexpr double screen_frame_ms = 1000.0 / 60.0;

const core::JsonValue* member(const core::JsonValue& v, std::string_view key) {
    return v.is_object() ? v.as_object().find(key) : nullptr;
}
double number_of(const core::JsonValue& v, std::string_view key) {
    const core::JsonValue* m = member(v, key);
    return m && m->is_number() ? m->as_double() : -1.0;
}

struct Box {
    double x = 0, y = 0, w = 0, h = 0;
};
std::optional<Box> probe(const core::JsonValue& map, std::string_view name) {
    const core::JsonValue* items = member(map, "items");
    const core::JsonValue* b = items ? member(*items, name) : nullptr;
    if (!b || !b->is_array() || b->as_array().size() < 4) return std::nullopt;
    const auto& a = b->as_array();
    return Box{a[0].as_double(), a[1].as_double(), a[2].as_double(), a[3].as_double()};
}

std::filesystem::path two_hundred_clips(const std::filesystem::path& folder) {
    using namespace opstest;
    std::filesystem::create_directories(folder);
    core::Project p = empty_project();
    p.name = "Timeline feel";
    p.tracks = {track("v1", core::TrackKind::Video), track("a1", core::TrackKind::Audio)};
    constexpr int sources = 4;
    const double source_seconds = cuts / sources * cut_length;
    for (int s = 0; s < sources; ++s) {
        // Different lengths make different files, so the four are decoded apart.
        const auto file = testsupport::video_file({.width = 1920,
                                                   .height = 1080,
                                                   .fps = 30,
                                                   .seconds = source_seconds + s,
                                                   .audio = true,
                                                   .extra = {"-preset", "ultrafast"}});
        core::Asset a = asset("rec" + std::to_string(s), core::AssetKind::Video, source_seconds + s, true,
                              file.filename().string());
        a.width = 1920;
        a.height = 1080;
        a.src = file.string();
        p.assets.emplace(a.id, a);
    }
    for (int i = 0; i < cuts; ++i) {
        const std::string asset_id = "rec" + std::to_string(i % sources);
        const double in = (i / sources) * cut_length;
        core::MediaClip v = media("c" + std::to_string(i), "v1", i * cut_length, cut_length, asset_id);
        core::MediaClip s = media("s" + std::to_string(i), "a1", i * cut_length, cut_length, asset_id);
        v.source_in = s.source_in = in;
        v.link_id = s.link_id = "L" + std::to_string(i);
        v.audio_muted = true;
        put(p, v);
        put(p, s);
    }
    const auto path = folder / "feel.korvane";
    std::ofstream(path) << core::project_to_json(p);
    return path;
}

// One xdotool run on the editor's window: press at `from`, `steps` moves to `to` a screen frame apart,
// then release.
std::vector<std::string> gesture(int x0, int y0, int x1, int y1, int steps) {
    std::vector<std::string> args{
        "search",           "--sync",           "--name", "^Korvane$", "mousemove", "--window", "%1",
        std::to_string(x0), std::to_string(y0), "sleep",  "0.1",       "mousedown", "1"};
    for (int i = 1; i <= steps; ++i) {
        const int x = x0 + (x1 - x0) * i / steps, y = y0 + (y1 - y0) * i / steps;
        for (std::string a : {std::string("sleep"), std::string("0.016"), std::string("mousemove"),
                              std::string("--window"), std::string("%1"), std::to_string(x), std::to_string(y)})
            args.push_back(std::move(a));
    }
    for (const char* a : {"sleep", "0.05", "mouseup", "1"}) args.emplace_back(a);
    return args;
}

// One busy loop per core, as long as it lives.
class BusyLoops {
public:
    explicit BusyLoops(unsigned n) {
        for (unsigned i = 0; i < n; ++i)
            loops_.emplace_back([this] {
                volatile std::uint64_t x = 0;
                while (!stop_.load(std::memory_order_relaxed)) x = x + 1;
            });
    }
    ~BusyLoops() {
        stop_ = true;
        for (std::thread& t : loops_) t.join();
    }
    BusyLoops(const BusyLoops&) = delete;
    BusyLoops& operator=(const BusyLoops&) = delete;

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> loops_;
};

// The video files the editor holds open, split into the preview copies (named "<16 hex>.mp4") and
// the rest: which files the stage's decoders read.
std::pair<int, int> open_videos(pid_t pid) {
    int copies = 0, sources = 0;
    std::error_code ec;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        std::error_code link_ec;
        const std::filesystem::path target = std::filesystem::read_symlink(fd.path(), link_ec);
        if (link_ec || target.extension() != ".mp4") continue;
        const std::string stem = target.stem().string();
        const bool copy = stem.size() == 16 && std::ranges::all_of(stem, [](char c) {
                              return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
                          });
        ++(copy ? copies : sources);
    }
    return {copies, sources};
}

// How long the editor's UI thread (its main thread) has run on a processor, in milliseconds: what a
// frame costs, apart from how long it waited for a processor under load.
double ui_thread_cpu_ms(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/schedstat");
    unsigned long long ns = 0;
    return in >> ns ? static_cast<double>(ns) / 1e6 : -1.0;
}

struct Figures {
    double pictures_per_second = 0, stall_worst_ms = 0, gap_worst_ms = 0, drag_median_ms = 0;
    double exact_after_ms = -1;  // from the release to the exact resting picture; below 0 never seen
};

bool report(const char* what, const std::optional<core::JsonValue>& perf, double took, double sweep, Figures& out) {
    if (!perf) {
        std::fprintf(stderr, "%s: no perf reply\n", what);
        return false;
    }
    out.stall_worst_ms = number_of(*perf, "stallWorstMs");
    out.gap_worst_ms = number_of(*perf, "pictureGapWorstMs");
    out.drag_median_ms = number_of(*perf, "frameMedianMs");
    const double median = number_of(*perf, "frameMedianMs");
    std::printf("%s, %.1f s:\n", what, took);
    std::printf("  frames %.0f, median frame %.1f ms, average %.1f ms, worst %.1f ms (drawing and presenting)\n",
                number_of(*perf, "frames"), median, number_of(*perf, "frameAverageMs"),
                number_of(*perf, "frameWorstMs"));
    std::printf("  median against the %.0f ms goal: ratio %.2f; against a 60 Hz frame (16.7 ms): ratio %.2f\n",
                frame_goal_ms, median / frame_goal_ms, median / screen_frame_ms);
    std::printf("  pictures %.0f, worst gap between pictures %.1f ms, longest UI-thread stretch %.1f ms\n",
                number_of(*perf, "pictures"), number_of(*perf, "pictureGapWorstMs"), number_of(*perf, "stallWorstMs"));
    if (sweep > 0.0) {
        // Over the whole span read (the sweep and the rest after it), so the resting picture adds little.
        const double rate = number_of(*perf, "pictures") / took;
        out.pictures_per_second = rate;
        std::printf("  pictures per second (%.1f s sweep and its rest): %.1f  ratio %.2f (goal: at least 10)\n", sweep,
                    rate, rate / 10.0);
    }
    return true;
}

// Runs one gesture and reports the counters taken over it (from a read just before to one after the
// editor has drawn what the release left).
bool measure(testsupport::EditorWindow& editor, const std::string& what, const std::vector<std::string>& args,
             Figures& out, bool pictures_per_second = false) {
    (void)editor.qa_json("perf");  // counters from here
    const double cpu0 = ui_thread_cpu_ms(editor.pid());
    const auto t0 = std::chrono::steady_clock::now();
    if (!editor.xdotool(args)) {
        std::fprintf(stderr, "%s: xdotool failed\n", what.c_str());
        return false;
    }
    const auto released = std::chrono::steady_clock::now();
    const double sweep = std::chrono::duration<double>(released - t0).count();
    std::this_thread::sleep_for(300ms);  // the frames the release asks for
    const auto perf = editor.qa_json("perf");
    if (perf && number_of(*perf, "frames") < 2) {
        std::fprintf(stderr, "%s: the editor drew no frames\n", what.c_str());
        return false;
    }
    const double cpu = ui_thread_cpu_ms(editor.pid()) - cpu0;
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (!report(what.c_str(), perf, took, pictures_per_second ? sweep : 0.0, out)) return false;
    if (cpu0 >= 0 && perf)
        std::printf("  UI thread on a processor %.0f ms, %.2f ms a frame\n", cpu,
                    cpu / std::max(1.0, number_of(*perf, "frames")));
    if (pictures_per_second) {
        const auto [copies, sources] = open_videos(editor.pid());
        std::printf("  video files open after it: %d preview copies, %d sources\n", copies, sources);
        // The stage at rest shows the answer to the last list it asked for, at the playhead.
        const auto exact = editor.wait_for(
            "state",
            [](const core::JsonValue& s) {
                const core::JsonValue* m = member(s, "stageExact");
                return m && m->is_bool() && m->as_bool();
            },
            10s);
        if (!exact) {
            std::printf("  the exact resting picture did not come within 10 s\n");
        } else {
            out.exact_after_ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - released).count();
            std::printf("  exact resting picture within %.0f ms of the release\n", out.exact_after_ms);
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <korvane> [steps] [settle seconds] [--idle-only] [--session-loops=N]\n",
                     argv[0]);
        return 2;
    }
    bool idle_only = false;
    // Loops in other sessions for each core: a busy machine has more programs than cores.
    int session_per_core = 1;
    std::vector<const char*> numbers;
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--idle-only") idle_only = true;
        else if (arg.starts_with("--session-loops=")) session_per_core = std::max(1, std::atoi(argv[i] + 16));
        else numbers.push_back(argv[i]);
    }
    const int steps = numbers.size() > 0 ? std::max(2, std::atoi(numbers[0])) : 120;
    const double settle = numbers.size() > 1 ? std::max(0.0, std::atof(numbers[1])) : 3.0;
    const auto folder = std::filesystem::temp_directory_path() / "korvane_timeline_feel";
    const auto path = two_hundred_clips(folder);

    testsupport::EditorWindow editor(
        {.program = argv[1], .args = {path.string()}, .env = {{"VEXEL_WINDOW", "1440x900"}}});
    if (!editor.ready()) {
        std::fprintf(stderr, "the editor did not start: %s\n", editor.failure().c_str());
        return 1;
    }
    // The bars once the timeline has fitted the project; the drag takes a bar in the middle.
    const std::string bar_name = "clip-c" + std::to_string(cuts / 2);
    const auto map = editor.wait_for(
        "map", [&](const core::JsonValue& m) { return probe(m, bar_name) && probe(m, "timeline"); }, 60s);
    if (!map) {
        std::fprintf(stderr, "the timeline did not show its bars\n");
        if (const auto last = editor.qa("map")) std::fprintf(stderr, "%.3000s\n", last->c_str());
        return 1;
    }
    // The preview copies of the four recordings are made first (a person who scrubs a minute after the
    // open scrubs the copies), then filmstrips, waveforms and the first picture settle.
    const auto opened = std::chrono::steady_clock::now();
    const auto copying = [](const core::JsonValue& s) {
        const core::JsonValue* m = member(s, "copying");
        return m && m->is_number();
    };
    const bool started = editor.wait_for("state", copying, 20s).has_value();
    const bool copied = !started || editor
                                        .wait_for(
                                            "state", [&](const core::JsonValue& s) { return !copying(s); }, 300s)
                                        .has_value();
    if (!copied) {
        std::fprintf(stderr, "the preview copies did not finish within 5 minutes\n");
        return 1;
    }
    const double copies_took = std::chrono::duration<double>(std::chrono::steady_clock::now() - opened).count();
    std::this_thread::sleep_for(std::chrono::duration<double>(settle));
    const Box timeline = *probe(*map, "timeline");
    std::printf(
        "200 clips (%d cuts with their sound), 1440 x 900 window, %d pointer steps a 60 Hz frame apart, "
        "after the preview copies (%s %.0f s) and %.0f s at rest\n",
        cuts, steps, started ? "made in" : "none made, waited", copies_took, settle);

    // The drag takes the bar where it now stands, to the right at rest and back under load.
    const auto run_phase = [&](const char* phase, int direction, Figures& drag, Figures& scrub) {
        const auto now_map = editor.qa_json("map");
        const std::optional<Box> found = now_map ? probe(*now_map, bar_name) : std::nullopt;
        if (!found) {
            std::fprintf(stderr, "%s: the dragged bar is not on the timeline\n", phase);
            return false;
        }
        const Box bar = *found;
        const int bx = static_cast<int>(bar.x + bar.w / 2), by = static_cast<int>(bar.y + bar.h / 2);
        const int reach = direction * static_cast<int>(timeline.w / 4);
        const auto undo_before = editor.qa_json("state");
        if (!measure(editor, std::string("clip drag, ") + phase, gesture(bx, by, bx + reach, by, steps), drag))
            return false;
        // The drag must have been one: it leaves one more undo entry.
        const bool dragged =
            editor
                .wait_for(
                    "state",
                    [&](const core::JsonValue& s) {
                        return undo_before && number_of(s, "undo") == number_of(*undo_before, "undo") + 1;
                    },
                    10s)
                .has_value();
        if (!dragged) {
            std::fprintf(stderr, "%s: the drag did not move the clip\n", phase);
            return false;
        }
        const int ry = static_cast<int>(timeline.y + 12);
        const int rx0 = static_cast<int>(timeline.x + timeline.w * 0.2);
        const int rx1 = static_cast<int>(timeline.x + timeline.w * 0.9);
        return measure(editor, std::string("scrub across the ruler, ") + phase, gesture(rx0, ry, rx1, ry, steps), scrub,
                       true);
    };
    Figures idle_drag, idle_scrub;
    if (!run_phase("idle", 1, idle_drag, idle_scrub)) return 1;
    if (idle_only) return 0;

    // One loop for each core the editor may run on (a bench pinned with taskset loads its own cores).
    const auto cores =
        static_cast<unsigned>(base::available_processors().value_or(std::max(1u, std::thread::hardware_concurrency())));
    Figures busy_drag, busy_scrub, session_drag, session_scrub;
    bool ok = false;
    {
        BusyLoops loops(cores);
        std::this_thread::sleep_for(1s);  // the load takes hold
        char phase[64];
        std::snprintf(phase, sizeof phase, "%u busy loops in the editor's session", cores);
        ok = run_phase(phase, -1, busy_drag, busy_scrub);
    }
    if (!ok) return 1;
    {
        benchsupport::SessionLoops loops(cores * static_cast<unsigned>(session_per_core), 120);
        std::this_thread::sleep_for(1s);
        char phase[64];
        std::snprintf(phase, sizeof phase, "%u busy loops in other sessions", cores * session_per_core);
        ok = run_phase(phase, 1, session_drag, session_scrub);
    }
    if (!ok) return 1;
    const auto summary = [&](unsigned loops, const char* load, const Figures& drag, const Figures& scrub) {
        std::printf("scrub, idle against %u busy loops %s:\n", loops, load);
        std::printf(
            "  pictures per second %.1f / %.1f  (loaded / idle %.2f; loaded against the goal of 10: ratio "
            "%.2f)\n",
            idle_scrub.pictures_per_second, scrub.pictures_per_second,
            idle_scrub.pictures_per_second > 0 ? scrub.pictures_per_second / idle_scrub.pictures_per_second : 0.0,
            scrub.pictures_per_second / 10.0);
        std::printf("  longest UI-thread stretch %.1f / %.1f ms  (loaded against the 33 ms goal: ratio %.2f)\n",
                    idle_scrub.stall_worst_ms, scrub.stall_worst_ms, scrub.stall_worst_ms / 33.0);
        std::printf("  longest gap between pictures %.1f / %.1f ms\n", idle_scrub.gap_worst_ms, scrub.gap_worst_ms);
        std::printf("  exact resting picture after %.0f / %.0f ms\n", idle_scrub.exact_after_ms, scrub.exact_after_ms);
        std::printf("  clip drag median frame %.1f / %.1f ms, longest UI-thread stretch %.1f / %.1f ms\n",
                    idle_drag.drag_median_ms, drag.drag_median_ms, idle_drag.stall_worst_ms, drag.stall_worst_ms);
    };
    summary(cores, "in the editor's session", busy_drag, busy_scrub);
    summary(cores * static_cast<unsigned>(session_per_core), "in other sessions", session_drag, session_scrub);
    return 0;
}
