// Times one no-op edit, one real edit and one Undo through the edit wrapper on a 20-minute project
// (300 media clips, 100 caption clips, 3,000 words), then fills the undo list to 200 entries and reports
// the resident memory. Each time is printed as a ratio to one deep copy of the same project (every clip
// record and transcript copied), which is what every edit copied before copies shared the records an
// edit leaves alone; the memory per entry beside that of a whole-project deep snapshot, which is what an
// entry held before entries kept only what changed. Then the no-op and the real edit on the 3,600-clip
// project of the drag benchmark (with its transcript), against a deep copy of that project.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>
#include <malloc.h>
#include <unistd.h>

#include "app/vexel/edit/undo.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "bench/two_hour_project.hpp"
#include "core/ids.hpp"
#include "core/ops/transcript.hpp"
#include "core/project.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"

namespace {

core::Project twenty_minutes() {
    core::ScopedIdSeed seed(3);
    core::Project p = core::new_project("Benchmark");
    const std::string video = p.tracks[1].id;
    const std::string text = p.tracks[0].id;
    for (int a = 0; a < 30; ++a) {
        core::Asset asset;
        asset.id = "asset" + std::to_string(a);
        asset.kind = core::AssetKind::Video;
        asset.name = "clip " + std::to_string(a) + ".mp4";
        asset.duration = 60.0;
        asset.has_audio = true;
        asset.src = "/home/me/Videos/clip " + std::to_string(a) + ".mp4";
        p.assets[asset.id] = asset;
    }
    for (int i = 0; i < 300; ++i) {
        core::MediaClip m;
        m.id = core::new_id();
        m.track_id = video;
        m.start = i * 4.0;
        m.duration = 4.0;
        m.asset_id = "asset" + std::to_string(i % 30);
        m.extra.set("motionBlur", core::JsonValue(true));
        std::string id = m.id;
        p.clips.emplace(std::move(id), core::Clip(std::move(m)));
    }
    for (int i = 0; i < 100; ++i) {
        core::CaptionClip c;
        c.id = core::new_id();
        c.track_id = text;
        c.start = i * 12.0;
        c.duration = 11.0;
        c.preset = "bold";
        for (int w = 0; w < 30; ++w)
            c.words.push_back(core::CaptionWord{"word" + std::to_string(w), w * 0.35, w * 0.35 + 0.3, {}});
        std::string id = c.id;
        p.clips.emplace(std::move(id), core::Clip(std::move(c)));
    }
    return p;
}

std::size_t allocated_bytes() { return mallinfo2().uordblks; }

long resident_kb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

template <class F>
double seconds_per_run(int runs, F&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) f(i);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / runs;
}

}  // namespace

int main() {
    app::TestView v = app::TestView(twenty_minutes());
    std::printf("clips: %zu\n", project_of(v).clips.size());
    const std::string first = project_of(v).clips.begin()->first;
    const int runs = 50;

    volatile std::size_t sink = 0;
    // The first runs fault in fresh pages: every figure is the faster of two warm runs.
    for (int i = 0; i < 5; ++i) sink = sink + core::Project(project_of(v)).clips.size();
    const auto copy_once = [&](int) {
        core::Project c = benchsupport::deep_copy(project_of(v));
        sink = sink + c.clips.size();
    };
    const auto shallow_once = [&](int) {
        core::Project c = project_of(v);
        sink = sink + c.clips.size();
    };
    const auto noop_once = [&](int) { app::edit_with_undo(v, [](core::Project&) {}); };
    const auto real_once = [&](int i) {
        app::edit_with_undo(v, [&](core::Project& p) {
            p.clips.at(first).get_if<core::MediaClip>()->volume = 0.5 + (i % 2) * 0.25 + i * 1e-6;
        });
    };
    (void)seconds_per_run(runs, noop_once);
    (void)seconds_per_run(runs, real_once);
    const double copy = std::min(seconds_per_run(runs, copy_once), seconds_per_run(runs, copy_once));
    const double shallow = std::min(seconds_per_run(runs, shallow_once), seconds_per_run(runs, shallow_once));
    const double noop = std::min(seconds_per_run(runs, noop_once), seconds_per_run(runs, noop_once));
    const double real = std::min(seconds_per_run(runs, real_once), seconds_per_run(runs, real_once));
    const double undo = seconds_per_run(runs, [&](int) { app::undo(v); });

    // The same edits on 3,600 clips, against a copy of that project.
    {
        app::TestView big = app::TestView(benchsupport::two_hours());
        const std::string one = project_of(big).clips.begin()->first;
        const int big_runs = 10;
        for (int i = 0; i < 3; ++i) sink = sink + core::Project(project_of(big)).clips.size();
        const auto big_copy = [&](int) {
            core::Project c = benchsupport::deep_copy(project_of(big));
            sink = sink + c.clips.size();
        };
        const auto big_shallow = [&](int) {
            core::Project c = project_of(big);
            sink = sink + c.clips.size();
        };
        const auto big_noop = [&](int) { app::edit_with_undo(big, [](core::Project&) {}); };
        const auto big_real = [&](int i) {
            app::edit_with_undo(big, [&](core::Project& p) {
                p.clips.at(one).get_if<core::MediaClip>()->volume = 0.5 + (i % 2) * 0.25 + i * 1e-6;
            });
        };
        const double c = std::min(seconds_per_run(big_runs, big_copy), seconds_per_run(big_runs, big_copy));
        const double s = std::min(seconds_per_run(big_runs, big_shallow), seconds_per_run(big_runs, big_shallow));
        const double n = std::min(seconds_per_run(big_runs, big_noop), seconds_per_run(big_runs, big_noop));
        const double r = std::min(seconds_per_run(big_runs, big_real), seconds_per_run(big_runs, big_real));
        std::printf("3,600 clips and an 18,000-word transcript: deep project copy (reference) %.3f ms\n", c * 1e3);
        std::printf("  project copy sharing the records: %.3f ms  ratio %.2f\n", s * 1e3, s / c);
        std::printf("  no-op edit: %.3f ms  ratio %.2f  (goal: under 4 ms)\n", n * 1e3, n / c);
        std::printf("  real edit:  %.3f ms  ratio %.2f  (goal: under 4 ms)\n", r * 1e3, r / c);
    }

    history_of(v).clear();
    const long before_kb = resident_kb();
    const std::size_t before_bytes = allocated_bytes();
    for (int i = 0; i < 250; ++i) {
        app::edit_with_undo(v,
                            [&](core::Project& p) { p.clips.at(first).get_if<core::MediaClip>()->volume = 1.0 + i; });
    }
    const long after_kb = resident_kb();
    const std::size_t after_bytes = allocated_bytes();
    // The reference store: what a list of whole-project deep snapshots holds for the same 200 entries.
    std::vector<core::Project> snapshots;
    for (std::size_t i = 0; i < app::undo_limit; ++i) snapshots.push_back(benchsupport::deep_copy(project_of(v)));
    const std::size_t snapshots_bytes = allocated_bytes();
    // Heap bytes in use, not resident pages: freed pages the allocator keeps would hide small entries.
    const double entry_kb = (double(after_bytes) - double(before_bytes)) / 1024.0 / double(app::undo_limit);
    const double snapshot_kb = (double(snapshots_bytes) - double(after_bytes)) / 1024.0 / double(app::undo_limit);

    std::printf("deep project copy (reference): %.3f ms\n", copy * 1e3);
    std::printf("project copy sharing the records: %.3f ms  ratio %.2f\n", shallow * 1e3, shallow / copy);
    std::printf("no-op edit:  %.3f ms  ratio %.2f\n", noop * 1e3, noop / copy);
    std::printf("real edit:   %.3f ms  ratio %.2f  (%.2f x the no-op edit)\n", real * 1e3, real / copy, real / noop);
    std::printf("undo:        %.3f ms  ratio %.2f\n", undo * 1e3, undo / copy);
    std::printf("undo entries: %zu, resident memory %.1f MB (%.1f MB before filling the list)\n",
                history_of(v).undo.size(), after_kb / 1024.0, before_kb / 1024.0);
    std::printf("memory per entry: %.1f KB; a whole-project deep snapshot (reference): %.1f KB; ratio %.4f\n", entry_kb,
                snapshot_kb, entry_kb / snapshot_kb);
    return 0;
}
