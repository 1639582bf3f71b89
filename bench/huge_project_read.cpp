// Reads the document of a project of 100,000 clips (another count with an argument) as the editor's
// open does (project_from_json: the clips in pieces at once), in the compact form and key order of
// the document bench/open_huge_project.py writes and in the form the editor saves it in. Each read
// runs in a fresh child process, as an open in a freshly started editor does, so the memory it takes
// is new to it too, with the editor's heap settings and on a thread of its own. Prints the medians of
// the wall time and of the processor time of all its threads (the kernel's share, the page faults and
// the memory the read leaves resident beside it), and both against simdjson parsing the same text into
// its DOM in a fresh child on one thread: the reference (the product never uses simdjson).

#include <malloc.h>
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
#include <thread>
#include <vector>

#include <simdjson.h>

#include "bench/huge_document.hpp"
#include "core/project.hpp"

namespace {

struct Took {
    double wall = 0, cpu = 0, kernel = 0;
    long faults = 0, resident_kb = 0;
    std::size_t clips = 0;
};

long resident_kb() {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// `f` in a child process of its own: its wall time, the processor time of all its threads (of it, the
// kernel's), its page faults, how much more of the child is resident after it and what it gives (a
// clip count; 0 on failure).
template <class F>
Took in_child(F&& f) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        // The editor's heap settings (app/main.cpp): each thread's heap made writable whole, its top
        // kept. Set here, not in the parent, whose kept heap would be this child's to copy on write.
        mallopt(M_TOP_PAD, 64 << 20);
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        rusage before{}, after{};
        const long resident_before = resident_kb();
        getrusage(RUSAGE_SELF, &before);
        const auto t0 = std::chrono::steady_clock::now();
        Took t;
        // On a thread of its own, as the editor reads a project, so its heap is a fresh one too.
        std::thread([&] { t.clips = f(); }).join();
        t.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        getrusage(RUSAGE_SELF, &after);
        const auto seconds = [](const timeval& v) { return static_cast<double>(v.tv_sec) + v.tv_usec * 1e-6; };
        t.cpu = seconds(after.ru_utime) + seconds(after.ru_stime) - seconds(before.ru_utime) - seconds(before.ru_stime);
        t.kernel = seconds(after.ru_stime) - seconds(before.ru_stime);
        t.faults = after.ru_minflt - before.ru_minflt;
        t.resident_kb = resident_kb() - resident_before;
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
    m.kernel = mid(&Took::kernel);
    const auto mid_long = [&](auto field) {
        std::vector<long> v;
        for (const auto& t : all) v.push_back(t.*field);
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    m.faults = mid_long(&Took::faults);
    m.resident_kb = mid_long(&Took::resident_kb);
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
        const std::string compact = benchsupport::huge_project_document(clips);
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
            // Kept to the child's end, so letting it go is not timed and what it holds is resident.
            const auto* p = new auto(core::project_from_json(*text));
            return *p ? (*p)->clips.size() : 0;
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
        std::printf("    of it in the kernel %.3f s; %ld page faults; %.1f MB more resident after it\n", ours.kernel,
                    ours.faults, static_cast<double>(ours.resident_kb) / 1024);
        std::printf("  simdjson DOM:      %.3f s wall, %.3f s processor\n", simd.wall, simd.cpu);
        std::printf("  ratio to simdjson: wall %.2f, processor %.2f\n", ours.wall / simd.wall, ours.cpu / simd.cpu);
    }
    return failed ? 1 : 0;
}
