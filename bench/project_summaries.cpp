// Walks a generated folder of 500 project documents of 200 clips each with project_summaries, and
// reads the same files with project_from_json alone (the reference). Prints both times, best of
// five, and their ratio: the summaries' own cost on top of reading the documents.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/graphics/project_summary.hpp"
#include "core/project.hpp"

namespace {

namespace fs = std::filesystem;

// Writes 500 reproducible projects to a temporary folder, then times two passes over the same
// files. generated_project varies each document by its index, and best_seconds returns the
// shortest of several runs. The timed lambdas also leave their counts in main's locals, which
// decide the exit status, so a pass that loses documents fails the run.
core::Project generated_project(int index, int clip_count) {
    core::Project p = core::new_project("Project " + std::to_string(index));
    p.id = "project" + std::to_string(index);
    for (int a = 0; a < 20; ++a) {
        core::Asset asset;
        asset.id = "asset" + std::to_string(a);
        // Assets 4, 9, 14 and 19 are images, the other sixteen videos.
        asset.kind = a % 5 == 4 ? core::AssetKind::Image : core::AssetKind::Video;
        asset.name = "clip " + std::to_string(a) + ".mp4";
        asset.duration = 30.0 + a * 0.37;
        asset.width = 1920;
        asset.height = 1080;
        asset.has_audio = true;
        asset.src = "/home/me/Videos/clip " + std::to_string(a) + ".mp4";
        p.assets[asset.id] = asset;
    }
    for (int i = 0; i < clip_count; ++i) {
        core::MediaClip m;
        m.id = core::new_id();
        m.track_id = p.tracks[1].id;
        m.start = i * 1.0333333333333334;
        m.duration = 1.0333333333333334;
        // Shifting by the project's index gives neighbouring projects a different asset order:
        // project 3 starts at asset3, and its clip 17 wraps to asset0.
        m.asset_id = "asset" + std::to_string((i + index) % 20);
        m.source_in = i * 0.01;
        m.transform = core::Transform{0.5, 0.5, 1.0 + (i % 7) * 0.05, 0.0, 1.0};
        m.keyframes = core::KeyframesMap{{"scale", {core::Keyframe{0.0, 1.0, {}}, core::Keyframe{1.0, 1.2, {}}}}};
        p.clips[m.id] = core::Clip(m);
    }
    return p;
}

template <typename F>
double best_seconds(int runs, F&& f) {
    double best = 1e300;
    for (int r = 0; r < runs; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

}  // namespace

int main() {
    // The process id keeps runs going on at the same time in separate folders.
    const fs::path dir = fs::temp_directory_path() / ("korvane-bench-summaries-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    {
        core::ScopedIdSeed seed(7);
        for (int i = 0; i < 500; ++i) {
            // The temporary stream closes at the end of the statement, so every file is complete
            // before the timing starts.
            std::ofstream(dir / ("p" + std::to_string(i) + ".json"), std::ios::binary)
                << core::project_to_json(generated_project(i, 200));
        }
    }
    std::size_t summaries = 0;
    const double walk = best_seconds(5, [&] {
        // Reset in each run, or five runs would add up to 2500 and miss the 500 checked at the
        // end.
        summaries = 0;
        auto all = core::project_summaries(dir);
        while (auto s = all.next()) summaries += s->duration > 0 ? 1 : 0;
    });
    std::size_t parsed = 0;
    const double reference = best_seconds(5, [&] {
        parsed = 0;
        for (const auto& entry : fs::directory_iterator(dir)) {
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // Counts only documents that parse, so an unreadable one shows up as a total below
            // 500.
            if (core::project_from_json(text)) ++parsed;
        }
    });
    fs::remove_all(dir);
    std::printf("project_summaries: %zu summaries in %.3f s\n", summaries, walk);
    std::printf("project_from_json alone: %zu projects in %.3f s\n", parsed, reference);
    std::printf("ratio (summaries / reference): %.3f\n", walk / reference);
    // The counts come from the last run of each pass; a summary with no duration is not counted
    // and also makes the status 1.
    return summaries == 500 && parsed == 500 ? 0 : 1;
}
