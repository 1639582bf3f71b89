// The passes that run after every edit over the spoken words of a 60-minute talk (200 clips, 10,000
// words, automatic captions, 100 word-bound bleeps): placing the words on the timeline, moving the
// anchored bleeps, and the check whether the automatic captions need a rebuild. Each edit nudges one
// clip by a frame, so the words move and every pass does its full work. Printed against the time of
// one copy of the project, which the undo wrapper makes for every edit anyway.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "core/ops/bleeps.hpp"
#include "core/ops/captions.hpp"
#include "core/ops/transcript.hpp"

namespace {

core::Project talk_project() {
    core::ScopedIdSeed seed(1);
    core::Project p = core::new_project("Benchmark");
    const std::string main = p.tracks[1].id;
    for (int c = 0; c < 200; ++c) {
        core::Asset asset;
        asset.id = "cam" + std::to_string(c);
        asset.kind = core::AssetKind::Video;
        asset.name = asset.id + ".mp4";
        asset.duration = 20.0;
        asset.has_audio = true;
        asset.src = "/media/" + asset.name;
        p.assets[asset.id] = asset;
        std::vector<core::TranscriptWord> words;
        for (int w = 0; w < 50; ++w) {
            words.push_back(
                {"word" + std::to_string(w) + (w % 9 == 8 ? "." : ""), 1.0 + w * 0.36, 1.0 + w * 0.36 + 0.3});
        }
        core::words_to_json(p, asset.id, words, "en");
        core::MediaClip m;
        m.id = core::new_id();
        m.track_id = main;
        m.start = c * 18.0;
        m.duration = 18.0;
        m.source_in = 1.0;
        m.asset_id = asset.id;
        p.clips[m.id] = core::Clip(m);
    }
    core::build_caption_clips(p, 3, true);
    const std::vector<core::TimelineWord> words = core::timeline_words(p);
    for (std::size_t i = 0; i + 1 < words.size(); i += 100) (void)core::bleep_words(p, words, i, i + 1, std::nullopt);
    return p;
}

template <class F>
double best_seconds(int runs, F&& f) {
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
    }
    return best;
}

}  // namespace

int main() {
    const core::Project before = talk_project();
    core::Project edited = before;
    // Nudge the middle clip one frame later: every later word keeps its place, its own words move.
    auto middle = edited.clips.edit_all().begin();
    std::advance(middle, 100);
    middle->second.common().start += 1.0 / 30.0;
    constexpr int runs = 20;
    std::size_t sink = 0;

    const double copy_s = best_seconds(runs, [&] {
        const core::Project copy = edited;
        sink += copy.clips.size();
    });
    double passes_s = 1e30;
    for (int i = 0; i < runs; ++i) {
        core::Project after = edited;  // the resync changes the project it is given
        const auto t0 = std::chrono::steady_clock::now();
        sink += core::collect_timeline_words(after, true).size();
        core::resync_word_bleeps(before, after);
        sink += core::auto_captions_stale(before, after) ? 1 : 0;
        const auto t1 = std::chrono::steady_clock::now();
        passes_s = std::min(passes_s, std::chrono::duration<double>(t1 - t0).count());
    }

    std::printf("project: %zu clips, %zu words, %zu anchored bleeps\n", before.clips.size(),
                core::timeline_words(before).size(), core::anchored_bleep_ids(before).size());
    std::printf("one project copy:        %8.3f ms\n", copy_s * 1e3);
    std::printf("passes after one edit:   %8.3f ms\n", passes_s * 1e3);
    std::printf("ratio passes / copy: %.2fx\n", passes_s / copy_s);
    return sink == 0 ? 1 : 0;
}
