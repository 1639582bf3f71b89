// Reads the document of a project of 100,000 clips (another count with an argument) as the editor's
// open does (project_from_json: the clips in pieces at once), in the compact form and key order of
// the document bench/open_huge_project.py writes and in the form the editor saves it in. Each read
// runs in a fresh child process, as an open in a freshly started editor does, so the memory it takes
// is new to it too. Prints the medians of the wall time and of the processor time of all its threads,
// and both against simdjson parsing the same text into its DOM in a fresh child on one thread: the
// reference (the product never uses simdjson).

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <simdjson.h>

#include "core/project.hpp"

namespace {

// 4-second cuts of one recording on the main track, each linked to its sound on an audio track, with
// the members in the order the bench's document gives them (its link last).
std::string bench_document(int clips) {
    std::string out =
        R"({"schemaVersion":1,"id":"hugeproject","name":"Clips","createdAt":"2026-01-01T00:00:00.000Z",)"
        R"("updatedAt":"2026-01-01T00:00:00.000Z","settings":{"aspect":"9:16","fps":30,"background":"#000000",)"
        R"("magnetic":true},"assets":{"rec":{"id":"rec","kind":"video","name":"recording.mp4","duration":60.0,)"
        R"("width":1080,"height":1920,"hasAudio":true,"src":"/tmp/recording.mp4"}},"tracks":[)"
        R"({"id":"t1","kind":"text","name":"Text","muted":false,"solo":false,"locked":false,"hidden":false},)"
        R"({"id":"v1","kind":"video","name":"Video 1","muted":false,"solo":false,"locked":false,"hidden":false},)"
        R"({"id":"a1","kind":"audio","name":"Audio 1","muted":false,"solo":false,"locked":false,"hidden":false}],)"
        R"("clips":{)";
    out.reserve(static_cast<std::size_t>(clips) * 330 + 4096);
    bool first = true;
    for (int i = 0; i < clips / 2; ++i) {
        for (const char* track : {"v1", "a1"}) {
            const std::string id = std::string(1, track[0]) + std::to_string(i);
            const std::string start = std::to_string(i * 4) + ".0";
            const std::string in = std::to_string((i * 4) % 56) + ".0";
            if (!first) out += ',';
            first = false;
            out += '"' + id + R"(":{"type":"media","id":")" + id + R"(","trackId":")" + track + R"(","start":)" +
                   start + R"(,"duration":4.0,"origin":"user","assetId":"rec","sourceIn":)" + in +
                   R"(,"speed":1.0,"volume":1.0,"fadeIn":0.0,"fadeOut":0.0,"audioMuted":false,)"
                   R"("transform":{"x":0.5,"y":0.5,"scale":1,"rotation":0,"opacity":1},)"
                   R"("crop":{"top":0,"right":0,"bottom":0,"left":0},"linkId":"l)" +
                   std::to_string(i) + "\"}";
        }
    }
    out += R"(},"markers":[]})";
    return out;
}

struct Took {
    double wall = 0, cpu = 0;
    std::size_t clips = 0;
};

// `f` in a child process of its own: its wall time, the processor time of all its threads and what it
// gives (a clip count; 0 on failure).
template <class F>
Took in_child(F&& f) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        rusage before{}, after{};
        getrusage(RUSAGE_SELF, &before);
        const auto t0 = std::chrono::steady_clock::now();
        Took t;
        t.clips = f();
        t.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        getrusage(RUSAGE_SELF, &after);
        const auto seconds = [](const timeval& v) { return static_cast<double>(v.tv_sec) + v.tv_usec * 1e-6; };
        t.cpu = seconds(after.ru_utime) + seconds(after.ru_stime) - seconds(before.ru_utime) - seconds(before.ru_stime);
        if (write(fds[1], &t, sizeof t) != sizeof t) _exit(1);
        _exit(0);  // what the project holds is let go with the process, untimed
    }
    close(fds[1]);
    Took t;
    if (read(fds[0], &t, sizeof t) != sizeof t) t = {};
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return t;
}

template <class F>
Took median_of(int runs, F&& f) {
    std::vector<Took> all;
    for (int i = 0; i < runs; ++i) all.push_back(in_child(f));
    Took m = all.front();
    const auto mid = [&](auto field) {
        std::vector<double> v;
        for (const auto& t : all) v.push_back(t.*field);
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    m.wall = mid(&Took::wall);
    m.cpu = mid(&Took::cpu);
    for (const auto& t : all) m.clips = std::min(m.clips, t.clips);
    return m;
}

std::string read_text(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
    const int clips = argc > 1 ? std::max(4, std::atoi(argv[1])) : 100000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;
    // The saved form is made in a child too: this process starts no threads, so each child starts as
    // a fresh program does.
    char dir_template[] = "/tmp/korvane-bench-read-XXXXXX";
    const std::string dir = ::mkdtemp(dir_template);
    const std::string compact_file = dir + "/compact.json", pretty_file = dir + "/pretty.json";
    const Took made = in_child([&]() -> std::size_t {
        const std::string compact = bench_document(clips);
        auto project = core::project_from_json(compact);
        if (!project) {
            std::fprintf(stderr, "read failed: %s\n", project.error().c_str());
            return 0;
        }
        std::ofstream(compact_file, std::ios::binary) << compact;
        std::ofstream(pretty_file, std::ios::binary) << core::project_to_json(*project);
        return project->clips.size();
    });
    if (made.clips == 0) return 1;
    const std::string compact = read_text(compact_file), pretty = read_text(pretty_file);
    std::remove(compact_file.c_str());
    std::remove(pretty_file.c_str());
    ::rmdir(dir.c_str());
    bool failed = false;
    for (const auto& [name, text] : {std::pair{"bench document (compact)", &compact}, {"as saved (pretty)", &pretty}}) {
        const Took ours = median_of(runs, [&]() -> std::size_t {
            auto p = core::project_from_json(*text);
            return p ? p->clips.size() : 0;
        });
        const simdjson::padded_string padded(*text);
        const Took simd = median_of(runs, [&]() -> std::size_t {
            simdjson::dom::parser parser;
            simdjson::dom::element doc;
            return parser.parse(padded).get(doc) == simdjson::SUCCESS ? 1 : 0;
        });
        failed = failed || ours.clips != made.clips || simd.clips == 0;
        std::printf("%s: %.1f MB, %zu clips\n", name, static_cast<double>(text->size()) / 1e6, ours.clips);
        std::printf("  project_from_json: %.3f s wall, %.3f s processor (%.2f us a clip)\n", ours.wall, ours.cpu,
                    ours.cpu * 1e6 / static_cast<double>(made.clips));
        std::printf("  simdjson DOM:      %.3f s wall, %.3f s processor\n", simd.wall, simd.cpu);
        std::printf("  ratio to simdjson: wall %.2f, processor %.2f\n", ours.wall / simd.wall, ours.cpu / simd.cpu);
    }
    return failed ? 1 : 0;
}
