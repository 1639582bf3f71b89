// Times adding the diagram layout with the most pieces (one edit with undo, every piece placed and
// layered) into a project of 2,000 clips, and prints it as a ratio to adding one text clip through the
// same edit wrapper, the least any add can cost there. Each run is undone before the next.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "app/vexel/edit/undo.hpp"
#include "app/vexel/graphics/graphics.hpp"
#include "core/ops/add_clips.hpp"
#include "core/project.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"

namespace {

core::Project two_thousand_clips() {
    core::ScopedIdSeed seed(5);
    core::Project p = core::new_project("Benchmark");
    const std::string video = p.tracks[1].id;
    const std::string text = p.tracks[0].id;
    core::Asset asset;
    asset.id = "asset";
    asset.kind = core::AssetKind::Video;
    asset.name = "clip.mp4";
    asset.duration = 3600.0;
    asset.src = "/home/me/Videos/clip.mp4";
    p.assets[asset.id] = asset;
    for (int i = 0; i < 1000; ++i) {
        core::MediaClip m;
        m.id = core::new_id();
        m.track_id = video;
        m.start = i * 2.0;
        m.duration = 2.0;
        m.asset_id = "asset";
        std::string id = m.id;
        p.clips.emplace(std::move(id), core::Clip(std::move(m)));
        core::TextClip t;
        t.id = core::new_id();
        t.track_id = text;
        t.start = i * 2.0;
        t.duration = 1.5;
        t.text = "Title " + std::to_string(i);
        std::string tid = t.id;
        p.clips.emplace(std::move(tid), core::Clip(std::move(t)));
    }
    return p;
}

template <class F>
double seconds_per_run(int runs, F&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / runs;
}

}  // namespace

int main() {
    app::TestView v = app::TestView(two_thousand_clips());
    playhead_of(v) = 600.25;
    std::uint8_t largest = 0;
    std::size_t most = 0;
    for (std::uint8_t k = 0; k < 7; ++k) {
        const auto n =
            app::diagram_graphic_pieces(static_cast<core::DiagramKind>(k), project_of(v).settings.aspect).size();
        if (n > most) {
            most = n;
            largest = k;
        }
    }
    constexpr int runs = 20;
    const double one_text = seconds_per_run(runs, [&] {
        app::edit_with_undo(v, [&](core::Project& p) { (void)core::add_text_clip(p, "One title", 600.25, 3.0); });
        app::undo(v);
    });
    const double diagram = seconds_per_run(runs, [&] {
        app::add_diagram(v, largest);
        app::undo(v);
    });
    std::printf("project: %zu clips; diagram kind %u with %zu pieces\n", project_of(v).clips.size(),
                static_cast<unsigned>(largest), most);
    std::printf("one text clip: %.3f ms; diagram: %.3f ms; ratio %.2f\n", one_text * 1e3, diagram * 1e3,
                diagram / std::max(one_text, 1e-12));
    return 0;
}
