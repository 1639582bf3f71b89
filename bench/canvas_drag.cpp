// Times one step of a canvas drag as the window runs it: the pointer move changes the live project
// from the press-time copy, then the overlays are built again for the next frame (their item list,
// safe zones, outline and handles). The project has 40 clips at the playhead: 20 video layers and 20
// titles, with three of them dragged together. The reference is the 60 Hz frame budget; the ratio says
// how many steps fit in one frame's time (above 1 keeps up with the pointer).

#include <chrono>
#include <cstdio>
#include <string>

#include "app/ui/stage/canvas_overlays.hpp"
#include "app/vexel/stage/canvas.hpp"
#include "app/vexel/stage/stage.hpp"
#include "app/vexel/stage/stage_state.hpp"
#include "core/project.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/tests/test_view.hpp"

namespace {

core::Project forty_clips() {
    core::Project p;
    p.id = "bench";
    p.name = "Bench";
    p.settings.fps = 30;
    core::Asset a;
    a.id = "v";
    a.kind = core::AssetKind::Video;
    a.duration = 60;
    a.width = 1920;
    a.height = 1080;
    a.src = "/media/v.mp4";
    p.assets.emplace("v", a);
    for (int i = 0; i < 20; ++i) {
        core::Track t;
        t.id = "v" + std::to_string(i);
        t.kind = core::TrackKind::Video;
        p.tracks.push_back(t);
        core::MediaClip m;
        m.id = "m" + std::to_string(i);
        m.track_id = t.id;
        m.duration = 30;
        m.asset_id = "v";
        m.transform.x = 0.1 + 0.04 * i;
        m.transform.y = 0.2 + 0.03 * i;
        m.transform.scale = 0.3;
        p.clips.emplace(m.id, core::Clip(m));
    }
    core::Track text;
    text.id = "t";
    text.kind = core::TrackKind::Text;
    p.tracks.push_back(text);
    for (int i = 0; i < 20; ++i) {
        core::TextClip t;
        t.id = "t" + std::to_string(i);
        t.track_id = "t";
        t.duration = 30;
        t.text = "Title number " + std::to_string(i);
        t.transform.x = 0.5;
        t.transform.y = 0.05 + 0.045 * i;
        p.clips.emplace(t.id, core::Clip(t));
    }
    return p;
}

}  // namespace

int main() {
    app::TestView v = app::TestView(forty_clips());
    selection_of(v).selected_clip = "t3";
    selection_of(v).also_selected = {"m4", "t7"};
    const auto [cw, ch] = app::preview_canvas_size(v);
    const float x0 = 0.5f * cw, y0 = (0.05f + 0.045f * 3) * ch;
    app::canvas_pointer_down(v, x0, y0, 1, false);
    if (!stage_of(v).canvas.drag) {
        std::printf("the press began no drag\n");
        return 1;
    }
    constexpr int steps = 600;
    std::size_t elements = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < steps; ++i) {
        app::canvas_drag_move(v, x0 + 5.0f + static_cast<float>(i % 120), y0 + static_cast<float>(i % 40), false);
        app::begin_render_pass(v);
        elements += app::canvas_overlays(v, cw, ch).size();
        app::end_render_pass(v);
    }
    const double per_step = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / steps;
    app::finish_canvas_drag(v);
    const double budget = 1.0 / 60.0;
    std::printf("canvas drag step: %.3f ms (%zu overlay elements a step), %.0f moves a second\n", per_step * 1e3,
                elements / steps, 1.0 / per_step);
    std::printf("ratio to the 60 Hz frame budget (%.2f ms): %.1f steps a frame\n", budget * 1e3, budget / per_step);
    return 0;
}
