// Opening a project file of 1,000,000 clips (100,000 with an argument) off the window thread, as the
// window's open does: read, parse, placed in the store, overlaps resolved and the clip index made.
// Twice: a first open, when the store holds no copy of the project, and a reopen, when the store holds
// the copy the last save wrote beside the file. Each runs in a child process of its own, so its peak
// memory is its own; the reopen's time and memory are printed as ratios to the first open's, which is
// what a reopen should cost.

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <stdlib.h>

#include "app/shell/project_files.hpp"
#include "app/shell/store.hpp"
#include "app/vexel/project/project_file.hpp"
#include "bench/peak_memory.hpp"
#include "bench/two_hour_project.hpp"

namespace {

namespace fs = std::filesystem;

using benchsupport::peak_memory_mb;

struct Figures {
    double seconds = 0.0;
    double peak_mb = 0.0;
    int placed = -1;
};

// One open in a child process: its time and peak memory through a pipe.
Figures open_in_child(const app::ProjectStore& store, const fs::path& file) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const auto t0 = std::chrono::steady_clock::now();
        auto read = app::project_file_detail::read_document(store, file, true);
        if (read) app::project_file_detail::prepare_document(*read);
        Figures f;
        f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        f.peak_mb = peak_memory_mb();
        f.placed = read ? static_cast<int>(read->placed) : -1;
        if (write(fds[1], &f, sizeof f) != sizeof f) _exit(1);
        _exit(0);
    }
    close(fds[1]);
    Figures f;
    if (read(fds[0], &f, sizeof f) != sizeof f) f = {};
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return f;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t clips = argc > 1 ? static_cast<std::size_t>(std::max(std::atol(argv[1]), 4L)) : 1000000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    char tmpl[] = "/tmp/korvane-bench-reopen-XXXXXX";
    const fs::path dir = ::mkdtemp(tmpl);
    const app::ProjectStore store{dir / "Projects"};
    fs::create_directories(store.dir);
    const fs::path file = dir / "Huge.korvane";
    {
        core::Project p = benchsupport::two_hours(static_cast<int>(clips / 2), false);
        p.extra.set("projectFile", core::JsonValue(file.string()));
        if (!app::save_project_files(store, p, app::next_save_ticket())) {
            std::fprintf(stderr, "the project could not be written\n");
            return 1;
        }
    }
    const fs::path copy = store.dir / (app::project_file_detail::read_document(store, file, true)->own_id + ".json");
    const fs::path aside = dir / "aside.json";
    std::vector<double> first_s, first_mb, again_s, again_mb;
    for (int run = 0; run < runs; ++run) {
        fs::rename(copy, aside);
        const Figures first = open_in_child(store, file);
        fs::rename(aside, copy);
        const Figures again = open_in_child(store, file);
        if (first.placed != static_cast<int>(app::OpenedAs::Itself) ||
            again.placed != static_cast<int>(app::OpenedAs::Itself)) {
            std::fprintf(stderr, "an open did not open the project as itself\n");
            return 1;
        }
        first_s.push_back(first.seconds);
        first_mb.push_back(first.peak_mb);
        again_s.push_back(again.seconds);
        again_mb.push_back(again.peak_mb);
    }
    std::printf("%zu clips, %d runs each, %.0f MB file; medians:\n", clips, runs,
                static_cast<double>(fs::file_size(file)) / 1e6);
    std::printf("  first open (no store copy): %8.3f s, peak memory %7.0f MB\n", median(first_s), median(first_mb));
    std::printf("  reopen (store copy there):  %8.3f s, peak memory %7.0f MB\n", median(again_s), median(again_mb));
    std::printf("  reopen / first open: time %.2f, memory %.2f\n", median(again_s) / median(first_s),
                median(again_mb) / median(first_mb));
    std::error_code ec;
    fs::remove_all(dir, ec);
    return 0;
}
