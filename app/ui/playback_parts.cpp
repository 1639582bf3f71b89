#include "app/ui/playback_parts.hpp"

#include <cmath>
#include <string>

#include "app/qa/qa.hpp"
#include "app/ui/level_meter.hpp"
#include "app/ui/stage.hpp"
#include "app/vexel/podcast/podcast_state.hpp"
#include "app/vexel/stage/playhead_look.hpp"
#include "app/vexel/stage/stage.hpp"
#include "app/vexel/stage/stage_state.hpp"
#include "app/vexel/timeline/timeline_geometry.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "core/ops/podcast_cut.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/playback_state.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/vexel.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

namespace playback_parts_detail {

// Whether the timeline's own layout would scroll it to follow the playhead now (keep_timeline_in_view).
bool follow_due(const Vexel& v) {
    const TimelineState& tl = timeline_of(v);
    if (!playback_of(v).playing || tl.pointer_over || tl.clip_drag || !tl.follow_playhead) return false;
    const float p = static_cast<float>(playback_of(v).playhead * tl.timeline_zoom);
    const float d = p - tl.timeline_scroll_x;
    const float view = timeline_geometry(v).view_width;
    return !(d >= 0.0f && d <= 0.6f * view);
}

PlaybackOutsideLook outside_look(const Vexel& v, const gui::Window& window) {
    PlaybackOutsideLook look;
    look.second = playhead_look(v).second;
    look.playing = playback_of(v).playing;
    look.clipped = stage_of(v).output_clipped;
    look.scroll_x = timeline_of(v).timeline_scroll_x;
    look.zoom = timeline_of(v).timeline_zoom;
    look.stage_size = stage_of(v).stage_size;
    look.window = window.size();
    look.follow_due = follow_due(v);
    return look;
}

// Something outside the parts that shows the stage's picture or the moment at the playhead.
bool picture_shown_elsewhere(const Vexel& v) {
    if (shown_scopes(v)) return true;
    return !frame_of(v).big_preview && !podcast_of(v).strip_hidden && core::podcast_cameras(project_of(v)).size() >= 2;
}

}  // namespace playback_parts_detail

void note_playback_drawn_whole(Vexel& v, gui::Window& window) {
    stage_of(v).parts_window = window.handle();
    stage_of(v).outside_drawn = playback_parts_detail::outside_look(v, window);
}

bool redraw_playback_parts(Vexel& v) {
    gui::App* app = services_of(v).app;
    gui::Window* window = app ? app->window(stage_of(v).parts_window) : nullptr;
    if (!window || !stage_of(v).outside_drawn || window->whole_redraw_due()) return false;
    if (*stage_of(v).outside_drawn != playback_parts_detail::outside_look(v, *window)) return false;
    if (playback_parts_detail::picture_shown_elsewhere(v) || frame_of(v).playhead_shown_outside) return false;
    if (!window->has_part(stage_picture_part) || !window->has_part(timeline_playhead_part)) return false;
    const gui::WeakEntity<Vexel> self = services_of(v).self;
    gui::Window* w = window;
    // The stage's picture goes first: its render pass is the frame's, as a whole render's is.
    (void)window->redraw_part(std::string(stage_picture_part), [self, app, w] {
        gui::AnyElement part;
        (void)self.update(*app, [&](Vexel& x, gui::Context<Vexel>&) {
            qa_frame_begin();
            begin_render_pass(x);
            stage_prelude(x, w->scale_factor());
            part = render_stage_picture(x, *w);
            end_render_pass(x);
        });
        return part;
    });
    if (window->has_part(level_meter_part))
        (void)window->redraw_part(std::string(level_meter_part), [self, app] {
            gui::AnyElement part;
            (void)self.update(*app, [&](Vexel& x, gui::Context<Vexel>&) { part = render_level_meter(x); });
            return part;
        });
    (void)window->redraw_part(std::string(timeline_playhead_part), [self, app] {
        gui::AnyElement part;
        (void)self.update(*app, [&](Vexel& x, gui::Context<Vexel>&) { part = render_timeline_playhead(x); });
        return part;
    });
    return true;
}

}  // namespace app
