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
#include "app/vexel/vexel.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "core/ops/podcast_cut.hpp"

namespace app {

namespace playback_parts_detail {

// Whether the timeline's own layout would scroll it to follow the playhead now (keep_timeline_in_view).
bool follow_due(const Vexel& v) {
    const TimelineState& tl = *v.timeline;
    if (!v.playback.playing || tl.pointer_over || tl.clip_drag || !tl.follow_playhead) return false;
    const float p = static_cast<float>(v.playback.playhead * tl.timeline_zoom);
    const float d = p - tl.timeline_scroll_x;
    const float view = timeline_geometry(v).view_width;
    return !(d >= 0.0f && d <= 0.6f * view);
}

PlaybackOutsideLook outside_look(const Vexel& v, const gui::Window& window) {
    PlaybackOutsideLook look;
    look.second = playhead_look(v).second;
    look.playing = v.playback.playing;
    look.clipped = v.stage->output_clipped;
    look.scroll_x = v.timeline->timeline_scroll_x;
    look.zoom = v.timeline->timeline_zoom;
    look.stage_size = v.stage->stage_size;
    look.window = window.size();
    look.follow_due = follow_due(v);
    return look;
}

// Something outside the parts that shows the stage's picture or the moment at the playhead.
bool picture_shown_elsewhere(const Vexel& v) {
    if (shown_scopes(v)) return true;
    return !v.frame.big_preview && !v.podcast->strip_hidden && core::podcast_cameras(v.project).size() >= 2;
}

}  // namespace playback_parts_detail

void note_playback_drawn_whole(Vexel& v, gui::Window& window) {
    v.stage->parts_window = window.handle();
    v.stage->outside_drawn = playback_parts_detail::outside_look(v, window);
}

bool redraw_playback_parts(Vexel& v) {
    gui::App* app = v.services.app;
    gui::Window* window = app ? app->window(v.stage->parts_window) : nullptr;
    if (!window || !v.stage->outside_drawn || window->whole_redraw_due()) return false;
    if (*v.stage->outside_drawn != playback_parts_detail::outside_look(v, *window)) return false;
    if (playback_parts_detail::picture_shown_elsewhere(v) || v.frame.playhead_shown_outside) return false;
    if (!window->has_part(stage_picture_part) || !window->has_part(timeline_playhead_part)) return false;
    const gui::WeakEntity<Vexel> self = v.services.self;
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
