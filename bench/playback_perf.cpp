// Playback as a person sees it: the built korvane under a private Xvfb display (1440 × 900 window),
// a 1080 × 1920, 30 fps clip played for some seconds, read through the QA port's "perf" counters
// (distinct source frames shown, frame times that include presenting the window, the longest gap
// between pictures and the longest busy stretch of the UI thread). The reference is the source's own
// frame rate: the ratios are pictures shown per second over 30 and the median frame over the 33.3 ms
// one picture lasts. The editor's processor time is set against a decode-only floor measured in the
// same run: this process reading the same clip frame by frame with the preview's own reader, at the
// stage's picture size, for as many frames as the playback showed at 30 per second, three times, the
// median taken (one such run swings by a fifth on a shared machine). The editor's processor time is
// also given by thread name (the preview's decoder with its frame threads, the UI thread, the rest).
//
// With "sound", a private PulseAudio server takes the editor's sound and the clip has a tone: the
// playhead then follows the sound's own clock, and each picture is measured against it: how long
// after its sound was heard it came (the reference is the sound clock itself; a picture more than
// 45 ms after it is left out, and counted). With a number of busy loops after "sound", that many
// run while the editor plays, each in a login session of its own (setsid) as other programs' do,
// ended after the run (and by themselves after a bound).
//
// Last, the preview's own reader alone decodes the clip and converts its pictures at the stage's picture
// size (read from the QA map), in this process: what the preview cannot do without, against
// ffmpeg's decode.
//
//   build/bench/playback_perf build/app/korvane [seconds] [sound [busy loops]]
#include <sstream>
#include <iterator>
#include <map>
#include <signal.h>
#include <unistd.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "bench/session_loops.hpp"
#include "core/json.hpp"
#include "core/project.hpp"
#include "core/tests/ops_support.hpp"
#include "media/video_reader.hpp"
#include "tests/support/editor_window.hpp"
#include "tests/support/media_fixtures.hpp"
#include "tests/support/sound_server.hpp"

namespace {

using namespace std::chrono_literals;

const core::JsonValue* member(const core::JsonValue& v, std::string_view key) {
    return v.is_object() ? v.as_object().find(key) : nullptr;
}
double number_of(const core::JsonValue& v, std::string_view key) {
    const core::JsonValue* m = member(v, key);
    return m && m->is_number() ? m->as_double() : -1.0;
}
// utime + stime of a /proc stat line, in seconds.
double stat_cpu_seconds(const std::string& stat) {
    const auto close = stat.rfind(')');
    if (close == std::string::npos) return 0.0;
    std::istringstream rest(stat.substr(close + 2));
    std::string field;
    double ticks = 0.0;
    // After the name: state is field 3; utime and stime are fields 14 and 15.
    for (int i = 3; i <= 15 && rest >> field; ++i)
        if (i >= 14) ticks += std::atof(field.c_str());
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The processor time a process has used so far, all its threads, in seconds (Linux); with `thread`,
// that one thread's alone (the UI thread's id is the process's).
double cpu_seconds(pid_t pid, bool thread = false) {
    std::ifstream in("/proc/" + std::to_string(pid) + (thread ? "/task/" + std::to_string(pid) : std::string()) +
                     "/stat");
    return stat_cpu_seconds(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
}

// Processor seconds so far of each thread name of a process (Linux).
std::map<std::string, double> cpu_by_thread_name(pid_t pid) {
    std::map<std::string, double> out;
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream comm_in(task.path() / "comm");
        std::string comm;
        std::getline(comm_in, comm);
        const pid_t tid = static_cast<pid_t>(std::atoi(task.path().filename().c_str()));
        std::ifstream in(task.path() / "stat");
        const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The UI thread has the process's own id and name.
        out[tid == pid ? "UI thread" : comm] += stat_cpu_seconds(stat);
    }
    return out;
}

// This process's processor time so far, all threads, in seconds.
double own_cpu_seconds() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    const auto sec = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return sec(u.ru_utime) + sec(u.ru_stime);
}

// Processor seconds per second of video spent decoding `seconds` of the clip in order into a box of
// `side` pixels (the preview reader's size), and the wall time it took.
struct Floor {
    double cpu_per_second = 0.0;
    double wall = 0.0;
    int frames = 0;
};
Floor decode_floor(const std::filesystem::path& clip, double seconds, uint32_t side) {
    Floor f;
    auto reader = media::VideoReader::open(clip, side, side, media::DecodeThreads::by_need);
    if (!reader) return f;
    const double cpu0 = own_cpu_seconds();
    const auto t0 = std::chrono::steady_clock::now();
    const int frames = static_cast<int>(seconds * 30.0);
    for (int n = 0; n < frames; ++n) {
        if (!reader->frame_at((n + 0.5) / 30.0)) break;
        ++f.frames;
    }
    f.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    f.cpu_per_second = (own_cpu_seconds() - cpu0) / (f.frames / 30.0);
    return f;
}

// The preview's own work for the clip's pictures in order, in processor seconds per second of video:
// its reader decoding them (no conversion), and decoding them with each picture converted at the
// stage's picture size from the decoder's planes, as the preview converts them. Runs of the two
// alternate, three each, the medians taken.
struct PreviewWork {
    double decode = 0.0;
    double with_conversion = 0.0;
};
double preview_run(const std::filesystem::path& clip, double seconds, media::FrameSize size, bool convert) {
    auto reader = media::VideoReader::open(clip, size.width, size.height, media::DecodeThreads::by_need);
    auto scaler = media::new_scaler_pair(SWS_BILINEAR);
    if (!reader || !scaler) return 0.0;
    const double cpu0 = own_cpu_seconds();
    const int frames = static_cast<int>(seconds * 30.0);
    int done = 0;
    for (int n = 0; n < frames; ++n) {
        if (!reader->decode_to((n + 0.5) / 30.0).first) break;
        if (convert && !media::convert_frame(reader->held_frame(), reader->held_time(), reader->rotation(),
                                             media::CropRect{}, size.width, size.height, *scaler, false))
            break;
        ++done;
    }
    return done > 0 ? (own_cpu_seconds() - cpu0) / (done / 30.0) : 0.0;
}
PreviewWork preview_work(const std::filesystem::path& clip, double seconds, media::FrameSize size) {
    std::vector<double> decode, both;
    for (int i = 0; i < 3; ++i) {
        decode.push_back(preview_run(clip, seconds, size, false));
        both.push_back(preview_run(clip, seconds, size, true));
    }
    std::sort(decode.begin(), decode.end());
    std::sort(both.begin(), both.end());
    return {decode[1], both[1]};
}

// The stage's picture size for a clip that fills the project's frame: the preview's box (from the QA
// map) with its one-pixel border each side, fitted to the clip's shape; none without a box.
std::optional<media::FrameSize> stage_picture_size(testsupport::EditorWindow& editor, uint32_t w, uint32_t h) {
    const auto map = editor.qa_json("map");
    const core::JsonValue* items = map ? member(*map, "items") : nullptr;
    const core::JsonValue* box = items ? member(*items, "preview") : nullptr;
    if (!box || !box->is_array() || box->as_array().size() != 8) return std::nullopt;
    const double bw = box->as_array()[6].as_double() + 2.0, bh = box->as_array()[7].as_double() + 2.0;
    if (!(bw >= 4.0 && bh >= 4.0 && bw < 65536.0 && bh < 65536.0)) return std::nullopt;
    return media::fit_even_size(w, h, uint32_t(std::lround(bw)), uint32_t(std::lround(bh)), false);
}

// Processor seconds per second of video that the ffmpeg command line takes to decode the clip's
// pictures and nothing else (no conversion, no output): the decode itself, as a player pays it.
double ffmpeg_decode_per_second(const std::filesystem::path& clip, double seconds) {
    std::fflush(stdout);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (std::FILE* f = std::freopen("/dev/null", "w", stderr)) (void)f;
        const std::string t = std::to_string(seconds);
        ::execlp("ffmpeg", "ffmpeg", "-nostdin", "-v", "error", "-t", t.c_str(), "-i", clip.c_str(), "-map", "0:v",
                 "-f", "null", "-", nullptr);
        ::_exit(127);
    }
    int status = 0;
    rusage r{};
    if (pid < 0 || ::wait4(pid, &status, 0, &r) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return 0.0;
    const auto sec = [](const timeval& v) {
        return static_cast<double>(v.tv_sec) + static_cast<double>(v.tv_usec) / 1e6;
    };
    return (sec(r.ru_utime) + sec(r.ru_stime)) / seconds;
}

// The machine's load average over the last minute.
double load_average() {
    double one = 0.0;
    if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &one) != 1) one = 0.0;
        std::fclose(f);
    }
    return one;
}

bool flag_of(const core::JsonValue& v, std::string_view key) {
    const core::JsonValue* m = member(v, key);
    return m && m->is_bool() && m->as_bool();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <korvane> [seconds]\n", argv[0]);
        return 2;
    }
    const double seconds = argc > 2 ? std::atof(argv[2]) : 20.0;
    const bool sound = argc > 3 && std::string_view(argv[3]) == "sound";
    const int busy = sound && argc > 4 ? std::max(0, std::atoi(argv[4])) : 0;
    const auto clip = testsupport::video_file({.width = 1080,
                                               .height = 1920,
                                               .fps = 30,
                                               .seconds = seconds + 5.0,
                                               .audio = sound,
                                               .extra = {"-preset", "ultrafast"}});
    std::optional<testsupport::SoundServer> server;
    std::vector<std::pair<std::string, std::string>> env{{"VEXEL_WINDOW", "1440x900"}};
    if (sound) {
        server.emplace(testsupport::SoundServerSetup{.input = testsupport::SoundInput::None});
        if (!server->ready()) {
            std::fprintf(stderr, "no sound server: %s\n", server->failure().c_str());
            return 1;
        }
        env.emplace_back("PULSE_SERVER", server->address());
        env.emplace_back("SDL_AUDIODRIVER", "pulseaudio");
    }
    // A folder of this run's own: the editor writes its view (the playhead) into the project when it
    // ends, and another run of this benchmark at the same time must not open that.
    const auto folder =
        std::filesystem::temp_directory_path() / ("korvane_playback_perf_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    core::Project p = core::new_project("Playback");
    core::Asset a = opstest::asset("v", core::AssetKind::Video, seconds + 5.0, false);
    a.width = 1080;
    a.height = 1920;
    a.has_audio = sound;
    a.src = clip.string();
    p.assets.emplace("v", a);
    opstest::put(p, opstest::media("c1", p.tracks[1].id, 0.0, seconds + 5.0));
    const auto path = folder / "playback.korvane";
    std::ofstream(path) << core::project_to_json(p);

    testsupport::EditorWindow editor({.program = argv[1], .args = {path.string()}, .env = env});
    if (!editor.ready()) {
        std::fprintf(stderr, "the editor did not start: %s\n", editor.failure().c_str());
        return 1;
    }
    if (!editor.wait_for(
            "perf", [](const core::JsonValue& v) { return number_of(v, "pictures") >= 1; }, 60s)) {
        std::fprintf(stderr, "no picture on the stage\n");
        return 1;
    }
    const std::optional<media::FrameSize> picture = stage_picture_size(editor, 1080, 1920);
    // Space plays from the start (an opened project stands at its end).
    (void)editor.xdotool({"key", "space"});
    if (!editor.wait_for(
            "state", [](const core::JsonValue& s) { return flag_of(s, "playing"); }, 20s)) {
        std::fprintf(stderr, "playback did not start\n");
        return 1;
    }
    // With sound the playhead holds until the sound is heard, and the test server's null sink plays
    // its first block of a new stream for a second or two before it asks for more: the count starts
    // once the playhead moves, or it counts that wait as pictures not shown.
    const auto started = editor.qa_json("state");
    const double from = started ? number_of(*started, "playhead") : 0.0;
    if (!editor.wait_for(
            "state", [&](const core::JsonValue& s) { return number_of(s, "playhead") != from; }, 20s)) {
        std::fprintf(stderr, "the playhead did not move\n");
        return 1;
    }
    std::optional<benchsupport::SessionLoops> loops;
    if (busy > 0) loops.emplace(unsigned(busy), unsigned(seconds) + 60u);
    std::this_thread::sleep_for(1s);  // the first pictures
    (void)editor.qa_json("perf");     // counters from here
    const double cpu0 = cpu_seconds(editor.pid());
    const double ui0 = cpu_seconds(editor.pid(), true);
    const auto threads0 = cpu_by_thread_name(editor.pid());
    const auto t0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const auto perf = editor.qa_json("perf");
    // The sound really played: the server holds the editor's stream.
    const std::string streams = server ? server->pactl({"list", "short", "sink-inputs"}).value_or("") : "";
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double cpu = cpu_seconds(editor.pid()) - cpu0;
    const double ui = cpu_seconds(editor.pid(), true) - ui0;
    const auto threads1 = cpu_by_thread_name(editor.pid());
    const double load = load_average();
    loops.reset();
    if (!perf) return 1;
    const double rate = number_of(*perf, "pictures") / took;
    std::printf("playback of a 1080 x 1920, 30 fps clip in a 1440 x 900 window, %.1f s%s:\n", took,
                !sound            ? ""
                : streams.empty() ? ", its sound NOT playing"
                                  : ", with its sound playing");
    std::printf("pictures per second: %.1f  ratio %.2f (reference: the source's 30)\n", rate, rate / 30.0);
    std::printf("frames %.0f, median frame %.2f ms, average %.2f ms, worst %.1f ms (drawing and presenting)\n",
                number_of(*perf, "frames"), number_of(*perf, "frameMedianMs"), number_of(*perf, "frameAverageMs"),
                number_of(*perf, "frameWorstMs"));
    std::printf("median frame against the 33.3 ms a picture lasts: ratio %.2f\n",
                number_of(*perf, "frameMedianMs") / (1000.0 / 30.0));
    std::printf("worst gap between pictures %.1f ms, longest UI-thread stretch %.1f ms\n",
                number_of(*perf, "pictureGapWorstMs"), number_of(*perf, "stallWorstMs"));
    std::printf("frames drawn per picture shown %.2f; the editor's processor time %.2f s per second of playback\n",
                number_of(*perf, "frames") / std::max(number_of(*perf, "pictures"), 1.0), cpu / took);
    std::printf(
        "the UI thread's processor time %.3f s per second of playback, %.0f %% of the editor's, %.2f ms per "
        "picture shown\n",
        ui / took, cpu > 0 ? 100.0 * ui / cpu : 0.0, 1000.0 * ui / std::max(number_of(*perf, "pictures"), 1.0));
    {
        // Threads that ended during the run are missing here; their time is in the total.
        std::vector<std::pair<double, std::string>> named;
        for (const auto& [name, end] : threads1) {
            const auto start = threads0.find(name);
            const double used = end - (start != threads0.end() ? start->second : 0.0);
            if (used > 0.0) named.emplace_back(used / took, name);
        }
        std::sort(named.rbegin(), named.rend());
        std::printf("by thread, s per second of playback:");
        for (const auto& [share, name] : named) std::printf(" %s %.3f", name.c_str(), share);
        std::printf("\n");
    }
    if (sound) {
        const double median = number_of(*perf, "pictureBehindSoundMedianMs");
        std::printf(
            "against the sound clock (%d busy loops in sessions of their own, load average %.1f): %.0f pictures "
            "shown, median %.1f ms after their sound, earliest %.1f ms, worst %.1f ms; %.0f left out as too late\n",
            busy, load, number_of(*perf, "picturesBehindSound"), median,
            number_of(*perf, "pictureBehindSoundEarliestMs"), number_of(*perf, "pictureBehindSoundWorstMs"),
            number_of(*perf, "picturesLeftOut"));
        std::printf("worst picture after its sound against the 45 ms limit: ratio %.2f\n",
                    number_of(*perf, "pictureBehindSoundWorstMs") / 45.0);
    }
    editor.stop();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    // The floor after the editor is gone, so the two do not share the machine's cores.
    const uint32_t side = 1080;
    std::vector<Floor> floors;
    for (int i = 0; i < 3; ++i) {
        floors.push_back(decode_floor(clip, took, side));
        if (floors.back().frames == 0) {
            std::fprintf(stderr, "the clip did not decode\n");
            return 1;
        }
    }
    std::printf("decode-only floor runs (the preview's reader, %u px box, %d frames each):", side, floors[0].frames);
    for (const Floor& f : floors) std::printf(" %.3f s per second of video in %.2f s;", f.cpu_per_second, f.wall);
    std::printf("\n");
    std::sort(floors.begin(), floors.end(),
              [](const Floor& x, const Floor& y) { return x.cpu_per_second < y.cpu_per_second; });
    const Floor floor = floors[1];
    std::printf("decode-only floor, the median: %.3f s of processor time per second of video\n", floor.cpu_per_second);
    std::printf("editor's processor time over the decode-only floor: ratio %.2f\n",
                (cpu / took) / floor.cpu_per_second);
    // The decode alone, as the ffmpeg command line does it, three times, the median taken.
    std::vector<double> decodes;
    for (int i = 0; i < 3; ++i) decodes.push_back(ffmpeg_decode_per_second(clip, took));
    std::sort(decodes.begin(), decodes.end());
    std::printf("ffmpeg's decode of the same clip: %.3f %.3f %.3f s per second of video\n", decodes[0], decodes[1],
                decodes[2]);
    if (decodes[1] > 0.0)
        std::printf(
            "editor's processor time over ffmpeg's decode: ratio %.2f (goal: at most 1.5); the UI thread %.2f, the "
            "preview's decoder with its conversion %.2f\n",
            (cpu / took) / decodes[1], (ui / took) / decodes[1],
            (threads1.contains("preview-decoder")
                 ? threads1.at("preview-decoder") -
                       (threads0.contains("preview-decoder") ? threads0.at("preview-decoder") : 0.0)
                 : 0.0) /
                took / decodes[1]);
    // What the preview's decoder cannot do without, set against the same decode: the rest of the
    // editor (the window, the sound, the other threads) has what is left under the goal.
    if (picture && decodes[1] > 0.0) {
        const PreviewWork work = preview_work(clip, took, *picture);
        std::printf(
            "the preview's reader alone, in this process (median of 3 runs each): decoding %.3f s per second of "
            "video, with each picture converted at %u x %u %.3f\n",
            work.decode, picture->width, picture->height, work.with_conversion);
        std::printf(
            "against ffmpeg's decode: the reader's decoding %.2f, its conversion %.2f, the two %.2f, which leaves "
            "%.2f under the goal of 1.5 for all else\n",
            work.decode / decodes[1], (work.with_conversion - work.decode) / decodes[1],
            work.with_conversion / decodes[1], 1.5 - work.with_conversion / decodes[1]);
    }
    return 0;
}
