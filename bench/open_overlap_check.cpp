// What an open does with a project of 100,000 clips (another count with an argument) once it is read:
// the index the timeline is drawn with and the check for clips over each other. Timed both ways in
// turns, each in a fresh child process just after its own read, as in a freshly started editor (the
// clips' records not yet in the caches): the index made first and the check read through it, against
// the whole pass over the clips followed by the index (the reference). Prints the medians of each
// one's processor time on its thread and their ratio.

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/huge_document.hpp"
#include "core/ops/clip_index.hpp"
#include "core/ops/overlaps.hpp"
#include "core/project.hpp"

namespace {

double thread_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The processor time of the steps after a read of `text`, in a child of its own; negative on failure.
double in_child(const std::string& text, bool through_index) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        auto project = core::project_from_json(text);
        double took = -1;
        if (project) {
            std::optional<core::SettledOverlaps> settled;
            const double t0 = thread_seconds();
            std::shared_ptr<const core::ClipIndex> index;
            std::size_t changes = 0;
            if (through_index) {
                project->clips.end_edits();
                index = std::make_shared<const core::ClipIndex>(*project);
                changes = core::resolve_overlaps(*project, settled, index.get());
            } else {
                changes = core::resolve_overlaps(*project, settled);
                index = std::make_shared<const core::ClipIndex>(*project);
            }
            took = thread_seconds() - t0;
            if (changes != 0 || !settled || !settled->clean || index->clip_count() != project->clips.size()) took = -1;
        }
        if (write(fds[1], &took, sizeof took) != sizeof took) _exit(1);
        _exit(0);
    }
    close(fds[1]);
    double took = -1;
    if (read(fds[0], &took, sizeof took) != sizeof took) took = -1;
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return took;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int clips = argc > 1 ? std::max(4, std::atoi(argv[1])) : 100000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 15;
    const std::string text = benchsupport::huge_project_document(clips);
    std::vector<double> reference, through;
    for (int r = 0; r < runs; ++r) {
        reference.push_back(in_child(text, false));
        through.push_back(in_child(text, true));
    }
    if (*std::min_element(reference.begin(), reference.end()) < 0 ||
        *std::min_element(through.begin(), through.end()) < 0) {
        std::fprintf(stderr, "a run failed or found clips over each other\n");
        return 1;
    }
    const double a = median(reference), b = median(through);
    std::printf("%d clips, medians of %d children each, processor time on the reading thread:\n", clips, runs);
    std::printf("  the whole pass, then the index (reference): %.2f ms\n", a * 1e3);
    std::printf("  the index, the check read through it:       %.2f ms\n", b * 1e3);
    std::printf("  ratio to the reference: %.2f\n", b / a);
    return 0;
}
