/*
 * Draws small videos, pictures and sounds with the ffmpeg program and keeps them in one folder, so
 * a later call for the same name gets the file already there. The functions for single fixtures
 * build a file name and an argument list and hand both to make_media, which refuses unseeded
 * random filters, takes the folder's lock, runs ffmpeg and renames the result into place. The name
 * is the sole key of that store, so it has to change whenever the arguments do. Test processes
 * share the folder and its lock file, and a fixture that cannot be made ends the process.
 */
#include "tests/support/media_fixtures.hpp"
#include "tests/support/numbered_video.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fmt/format.h>

extern char** environ;

namespace testsupport {

namespace fs = std::filesystem;

fs::path fixture_dir() {
    // A bench run as another user, who may not write into the build tree, is given a folder of its own.
    const char* own = std::getenv("KORVANE_FIXTURE_DIR");
    // An empty variable counts as unset, so the folder compiled in is used then too.
    fs::path dir = own && *own ? fs::path(own) : fs::path(KORVANE_FIXTURE_DIR);
    std::error_code ec;
    // An error is not reported here; it shows in make_media, which then cannot open its lock file
    // in the folder.
    fs::create_directories(dir, ec);
    return dir;
}

// Looks the program up in PATH and waits for it to end. argv needs at least the program's name.
int run_program(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    // The pointers borrow argv's strings, which outlive the call; the cast is there because
    // posix_spawnp takes char* and not const char*.
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // ffmpeg talks a lot; keep test output readable.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // ffmpeg's own error text goes the same way, so make_media has just the exit status to report.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {}
    // A program ended by a signal gives -1 as well, the same as one that never started.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace {

// The filters of a lavfi graph, each as its name and its options: split at the commas and semicolons
// that are not inside quotes or brackets, with the pads' labels taken off.
std::vector<std::pair<std::string, std::string>> graph_filters(const std::string& graph) {
    // For numbered_video's graph, color=...,format=gray,geq=lum='if(...,255,0)', the result is
    // color, format and geq: the commas inside geq's quotes do not split it.
    std::vector<std::pair<std::string, std::string>> filters;
    std::string spec;
    char quote = 0;
    int depth = 0;
    const auto flush = [&] {
        std::size_t at = 0;
        while (at < spec.size() && (spec[at] == '[' || std::isspace(static_cast<unsigned char>(spec[at])))) {
            // Jumps to the label's closing bracket, and ++at steps past it: [0:v]scale=2:2 becomes
            // scale=2:2. With no closing bracket, at ends one past the text, which the min below
            // brings back.
            if (spec[at] == '[') at = spec.find(']', at) == std::string::npos ? spec.size() : spec.find(']', at);
            ++at;
        }
        spec.erase(0, std::min(at, spec.size()));
        const std::size_t eq = spec.find('=');
        // With no '=' eq is npos, so the whole text is the name and the options are empty.
        filters.emplace_back(spec.substr(0, eq), eq == std::string::npos ? "" : spec.substr(eq + 1));
        spec.clear();
    };
    for (const char c : graph) {
        // Inside quotes only the same quote character counts, so brackets and commas there leave
        // depth alone.
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '(' || c == '[') {
            ++depth;
        } else if (c == ')' || c == ']') {
            --depth;
        } else if ((c == ',' || c == ';') && depth == 0) {
            flush();
            continue;
        }
        spec += c;
    }
    // The last filter has no separator after it to flush it.
    flush();
    return filters;
}

// Whether ffmpeg's own help for the filter lists a `seed` option: such a filter draws at random
// unless told a seed, and a fixture drawn afresh on each machine is another picture every time.
bool filter_draws_at_random(const std::string& filter) {
    // The name becomes part of a shell command line, so one holding anything but letters, digits
    // and underscores is never run and counts as not random.
    if (filter.empty() || !std::all_of(filter.begin(), filter.end(),
                                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }))
        return false;
    FILE* help = ::popen(("ffmpeg -hide_banner -h filter=" + filter + " 2>/dev/null").c_str(), "r");
    if (!help) return false;
    std::string text;
    char chunk[4096];
    while (const std::size_t got = std::fread(chunk, 1, sizeof chunk, help)) text.append(chunk, got);
    ::pclose(help);
    // The line break and spaces around the word make it match an option called exactly seed;
    // all_seed does not match. Empty help, as when ffmpeg is not installed, gives false.
    return text.find("\n   seed ") != std::string::npos;
}

}  // namespace

std::optional<std::string> unseeded_random_filter(const std::vector<std::string>& args) {
    // Each argument is read with the one after it, so an option at the very end has no graph to
    // check.
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        // -i names a graph only right after -f lavfi; otherwise its value is a file, such as the
        // list joined_numbered_video passes.
        const bool graph = args[i] == "-filter_complex" || args[i] == "-vf" || args[i] == "-af" ||
                           (args[i] == "-i" && i >= 2 && args[i - 2] == "-f" && args[i - 1] == "lavfi");
        if (!graph) continue;
        for (const auto& [filter, options] : graph_filters(args[i + 1])) {
            const bool seeded = options.starts_with("seed=") || options.find(":seed=") != std::string::npos;
            // ffmpeg is asked only when no seed was found, since each question starts a process.
            if (!seeded && filter_draws_at_random(filter)) return filter;
        }
    }
    return std::nullopt;
}

// A file already there is returned whatever args say, so changed args need a changed name. The
// seed check comes first, so a refused graph fails even where a file of that name exists.
fs::path make_media(const std::string& name, const std::vector<std::string>& args) {
    // Every machine would draw its own picture, and a figure a test reads from it would pass on one
    // and miss on another.
    if (const auto filter = unseeded_random_filter(args)) {
        std::fprintf(stderr, "the fixture %s draws %s at random: give it a seed\n", name.c_str(), filter->c_str());
        std::abort();
    }
    fs::path dir = fixture_dir();
    fs::path target = dir / name;
    // This look needs no lock: a fixture gets its final name by a rename, so it is complete when
    // it appears.
    if (fs::exists(target)) return target;

    // flock belongs to this opening of the file, so it holds off other threads of this process as
    // well as other processes. One lock covers the folder, so different fixtures are also made one
    // at a time.
    int lock = ::open((dir / ".lock").c_str(), O_CREAT | O_RDWR, 0644);
    if (lock < 0 || ::flock(lock, LOCK_EX) != 0) {
        std::fprintf(stderr, "cannot lock the fixture folder %s\n", dir.c_str());
        std::abort();
    }
    // Another process may have made it while this one waited for the lock.
    if (!fs::exists(target)) {
        // Write beside the target under a name ffmpeg still recognises, then rename into place.
        fs::path tmp = dir / (".tmp-" + std::to_string(::getpid()) + "-" + name);
        std::vector<std::string> argv{"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y"};
        argv.insert(argv.end(), args.begin(), args.end());
        argv.push_back(tmp.string());
        int rc = run_program(argv);
        std::error_code ec;
        if (rc != 0 || !fs::exists(tmp)) {
            // The name holds this process's number, so a later run would not write over a
            // half-made file left here.
            fs::remove(tmp, ec);
            std::fprintf(stderr, "ffmpeg could not make the fixture %s (exit %d)\n", name.c_str(), rc);
            std::abort();
        }
        fs::rename(tmp, target, ec);
        if (ec) {
            std::fprintf(stderr, "cannot move the fixture %s into place: %s\n", name.c_str(), ec.message().c_str());
            std::abort();
        }
    }
    ::flock(lock, LOCK_UN);
    ::close(lock);
    return target;
}

namespace {
// Gives 3.0 as 3 and 2.5 as 2.5. Callers put the same text in the file name and after -t, so name
// and length agree.
std::string seconds_text(double seconds) { return fmt::format("{:g}", seconds); }

// A drawn 720×1280 picture kept nearly as it was drawn, with no sound.
fs::path kept_phone_clip(const std::string& name, const std::string& source, double seconds) {
    // source has to draw 720x1280 itself, since the name states that size and nothing here scales
    // it. It may run without end, because -t cuts it.
    const std::string t = seconds_text(seconds);
    return make_media(name + "-720x1280-" + t + "s.mp4",
                      {"-f", "lavfi", "-i", source, "-t", t, "-c:v", "libx264", "-preset", "ultrafast", "-threads", "2",
                       "-crf", "12", "-g", "30", "-pix_fmt", "yuv420p"});
}
}  // namespace

fs::path phone_clip(double seconds) {
    const std::string t = seconds_text(seconds);
    return make_media("phone-720x1280-" + t + "s.mp4",
                      {"-f",       "lavfi",     "-i",       "testsrc2=size=720x1280:rate=30,noise=alls=8:allf=t",
                       "-f",       "lavfi",     "-i",       "sine=frequency=330:sample_rate=48000",
                       "-t",       t,           "-c:v",     "libx264",
                       "-preset",  "ultrafast", "-threads", "2",
                       "-b:v",     "4M",        "-pix_fmt", "yuv420p",
                       "-c:a",     "aac",       "-b:a",     "128k",
                       "-shortest"});
}

fs::path smooth_phone_clip(double seconds) {
    // The filter still draws its gradients' motion at random when it is given every colour and end point.
    return kept_phone_clip("gradient-phone-seeded",
                           "gradients=s=720x1280:rate=30:speed=0.02:n=3:c0=0x3a6fd8:c1=0xf2c14e:c2=0x2bb673:x0=0:y0=0:"
                           "x1=720:y1=1280:seed=1",
                           seconds);
}

fs::path grainy_phone_clip(double seconds) {
    return kept_phone_clip("grainy-phone", "testsrc2=size=720x1280:rate=30,noise=alls=8:allf=t", seconds);
}

// loop repeats the first frame without end at one frame a second, and fps=30 fills that up to
// thirty equal frames a second until -t stops it.
fs::path still_phone_clip(double seconds) {
    return kept_phone_clip("still-phone", "testsrc2=size=720x1280:rate=1,loop=loop=-1:size=1,fps=30", seconds);
}

fs::path phone_hevc_clip(double seconds) {
    const std::string t = seconds_text(seconds);
    // The thread counts are fixed through x265-params here, where the x264 clips use -threads.
    return make_media("phone-hevc-1080x1920-" + t + "s.mp4",
                      {"-f",       "lavfi",     "-i",           "testsrc2=size=1080x1920:rate=30,noise=alls=6:allf=t",
                       "-f",       "lavfi",     "-i",           "sine=frequency=220:sample_rate=48000",
                       "-t",       t,           "-c:v",         "libx265",
                       "-preset",  "ultrafast", "-x265-params", "pools=2:frame-threads=1:log-level=error",
                       "-b:v",     "8M",        "-g",           "30",
                       "-tag:v",   "hvc1",      "-pix_fmt",     "yuv420p",
                       "-c:a",     "aac",       "-b:a",         "128k",
                       "-shortest"});
}

fs::path phone_photo() {
    // -update 1 lets ffmpeg write one picture to a plain name, without a number pattern in it.
    return make_media("phone-photo-1080x1920.png", {"-f", "lavfi", "-i", "testsrc2=size=1080x1920,noise=alls=8:allf=t",
                                                    "-frames:v", "1", "-update", "1"});
}

fs::path music_file(double seconds) {
    const std::string t = seconds_text(seconds);
    // Without seed=1 make_media would refuse this, since anoisesrc has a seed option. The source
    // is mono, so -ac 2 gives both channels the same noise.
    return make_media("pink-music-" + t + "s.m4a",
                      {"-f", "lavfi", "-i", "anoisesrc=color=pink:sample_rate=44100:amplitude=0.3:seed=1", "-ac", "2",
                       "-t", t, "-c:a", "aac", "-b:a", "160k"});
}

fs::path video_file(const VideoSpec& s) {
    std::string name = fmt::format("testsrc2_{}x{}_{}fps_{}s_{}_g{}_{}{}", s.width, s.height, s.fps, s.seconds, s.codec,
                                   s.gop, s.pix_fmt, s.audio ? "_a" : "");
    for (const auto& e : s.extra) {
        // Options may hold characters unfit for a file name, so the extra options -bf and 2 add
        // _bf2.
        for (char c : e) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    name += "." + s.container;
    std::vector<std::string> args{
        "-f", "lavfi", "-i",
        fmt::format("testsrc2=size={}x{}:rate={}:duration={}", s.width, s.height, s.fps, s.seconds)};
    if (s.audio) {
        args.insert(args.end(),
                    {"-f", "lavfi", "-i", fmt::format("sine=frequency=440:sample_rate=48000:duration={}", s.seconds)});
    }
    args.insert(args.end(), {"-c:v", s.codec, "-pix_fmt", s.pix_fmt});
    // A gop of 0 passes no -g, though the name still says g0.
    if (s.gop > 0) args.insert(args.end(), {"-g", std::to_string(s.gop)});
    if (s.audio) args.insert(args.end(), {"-c:a", "aac", "-shortest"});
    args.insert(args.end(), s.extra.begin(), s.extra.end());
    return make_media(name, args);
}

// extra itself does not go into the file name, so different extra options need different tags, or
// the file made first is returned for both.
fs::path numbered_video(int fps, double seconds, int first, const std::vector<std::string>& extra,
                        const std::string& tag) {
    // A pixel at X=60 lies in column floor(60/24) = 2 and is white when the number has the bit
    // pow(2,2) = 4. Frame 5 (4 + 1) thus shows columns 0 and 2 white. Nine columns hold 0 to 511.
    const std::string bits = fmt::format("format=gray,geq=lum='if(bitand(N+{},pow(2,floor(X/24))),255,0)'", first);
    std::vector<std::string> args{"-f", "lavfi", "-i",
                                  fmt::format("color=c=black:s=216x64:r={}:d={},{}", fps, seconds, bits)};
    // Placed straight after the first input so that extra can open a second one, as
    // joined_numbered_video does for its tone.
    args.insert(args.end(), extra.begin(), extra.end());
    // scenecut=0 keeps x264 from adding key frames where the picture changes sharply.
    args.insert(args.end(),
                {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-x264-params", "scenecut=0"});
    return make_media(fmt::format("numbered_{}fps_{}s_from{}_{}.mp4", fps, seconds, first, tag), args);
}

// With fps_a at 30 the first part shows 0 to 89 and the second goes on at 90. A higher fps_a makes
// the two ranges overlap, so a number would no longer tell the parts apart.
fs::path joined_numbered_video(int fps_a, int fps_b) {
    // Drawn small and scaled up without smoothing: a tall phone video's size at the cost of a small one.
    const std::vector<std::string> tall_with_sound{
        "-f",   "lavfi", "-i",  "sine=frequency=440:sample_rate=48000:duration=3",
        "-c:a", "aac",   "-vf", "scale=1080:1920:flags=neighbor"};
    const fs::path a = numbered_video(fps_a, 3.0, 0, tall_with_sound, "tall_sound");
    const fs::path b = numbered_video(fps_b, 3.0, 90, tall_with_sound, "tall_sound");
    const std::string name = fmt::format("numbered_{}_{}_joined", fps_a, fps_b);
    const fs::path list = fixture_dir() / (name + ".txt");
    // Written under a name of this process, then renamed: another process may be reading the list.
    const fs::path tmp = fixture_dir() / (".tmp-" + std::to_string(::getpid()) + "-" + name + ".txt");
    {
        std::FILE* f = std::fopen(tmp.c_str(), "w");
        if (f == nullptr) {
            std::fprintf(stderr, "cannot write %s\n", tmp.c_str());
            std::abort();
        }
        std::fprintf(f, "file '%s'\nfile '%s'\n", a.c_str(), b.c_str());
        std::fclose(f);
    }
    fs::rename(tmp, list);
    // The list names its files by full path, which the concat reader refuses unless -safe is 0.
    return make_media(name + ".mp4", {"-f", "concat", "-safe", "0", "-i", list.string(), "-c", "copy"});
}

// Expects rows packed without padding, four bytes a pixel, since the offset is worked out from
// width alone.
int numbered_frame_number(const unsigned char* bgra, unsigned width, unsigned height) {
    int n = 0;
    for (unsigned k = 0; k < 9; ++k) {
        // Samples the middle row at each column's centre, scaled to the real width: column 2's
        // centre is 60 at width 216 and 60 * 1080 / 216 = 300 at width 1080.
        const std::size_t at = (std::size_t(height / 2) * width + std::size_t(24 * k + 12) * width / 216) * 4;
        // Compares the sum of three colours with half of full brightness, so the blur and small
        // errors of coding do not flip a bit. Columns 0 and 2 bright give 1 + 4 = 5.
        if (int(bgra[at]) + int(bgra[at + 1]) + int(bgra[at + 2]) > 3 * 128) n |= 1 << k;
    }
    return n;
}

// All four settings are in the name, so each combination gets its own file.
fs::path tone_file(double seconds, int sample_rate_hz, double frequency_hz, int channels) {
    std::string name = fmt::format("sine_{}hz_{}s_{}_{}ch.wav", frequency_hz, seconds, sample_rate_hz, channels);
    return make_media(
        name, {"-f", "lavfi", "-i",
               fmt::format("sine=frequency={}:sample_rate={}:duration={}", frequency_hz, sample_rate_hz, seconds),
               "-ac", std::to_string(channels), "-c:a", "pcm_s16le"});
}

}  // namespace testsupport
