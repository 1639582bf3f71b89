#pragma once
// A headless view with a laid-out timeline: Advanced mode (194 px headers), the body at (0, 500),
// 1206 x 250 px, so the lanes start at x = 206 and the first row at y = 524; 100 px per second.
#include "app/vexel/timeline/timeline_geometry.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "core/tests/ops_support.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/tests/test_view.hpp"

namespace app {
struct Vexel;
}  // namespace app

namespace tltest {

using namespace opstest;
using opstest::media;  // the media namespace shares the name

inline constexpr float lanes_x = 206.0f;
inline constexpr float rows_y = 524.0f;

inline void lay_out(app::Vexel& v) {
    panels_of(v).mode = app::EditorMode::Advanced;
    timeline_of(v).bounds = {{0.0f, 500.0f}, {1206.0f, 250.0f}};
    timeline_of(v).window_width = 1206.0f;
    timeline_of(v).window_height = 1000.0f;
    timeline_of(v).timeline_zoom = 100.0f;
}

inline app::TestView laid_out_view(core::Project p) {
    app::TestView v = app::TestView(std::move(p));
    lay_out(v);
    return v;
}

// The window x of time t at 100 px per second with no scroll.
inline float x_at(double t) { return lanes_x + static_cast<float>(t * 100.0); }

// A video track "v1" above an audio track "a1"; "c1" at 1..3 and "c2" at 5..7 on v1, from a 20 s video.
inline core::Project two_clips() {
    core::Project p = empty_project();
    p.tracks = {track("v1", TrackKind::Video), track("a1", TrackKind::Audio)};
    p.assets.emplace("v", asset("v", AssetKind::Video, 20.0));
    put(p, media("c1", "v1", 1.0, 2.0));
    put(p, media("c2", "v1", 5.0, 2.0));
    return p;
}

// A project too large for its edits to be made in the call (10,002 clips): the magnet's main track of
// 5,001 pictures of 2 s, each linked to its sound.
inline core::Project long_magnetic() {
    core::Project p = two_clips();
    p.settings.magnetic = true;
    p.clips.clear();
    for (int i = 0; i < 5001; ++i) {
        const std::string n = std::to_string(i);
        core::MediaClip m = media("c" + n, "v1", i * 2.0, 2.0);
        core::MediaClip s = media("s" + n, "a1", i * 2.0, 2.0);
        m.link_id = s.link_id = "L" + n;
        put(p, m);
        put(p, s);
    }
    return p;
}

}  // namespace tltest
