/*
 * Carries out the timeline toolbar's buttons and builds the texts it shows. The zoom readout and
 * the fit button both measure the current zoom against fit_pixels_per_second. The fit button also
 * keeps the earlier zoom and scroll in the timeline state, so that a second click can bring them
 * back.
 */
#include "app/vexel/timeline/toolbar_ops.hpp"

#include <cmath>
#include <cstdio>
#include <memory>

#include "app/vexel/edit/edit_commands.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/stage/stage.hpp"
#include "app/vexel/timeline/timeline_geometry.hpp"
#include "app/vexel/timeline/track_menu.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "core/ops/queries.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

void toggle_magnet(Vexel& v) {
    edit_with_undo_toggle_magnet(v);
    set_status_str(v, core::magnet_on(project_of(v)) ? magnet_on_text : magnet_off_text);
}

void toggle_snapping(Vexel& v) { timeline_of(v).snapping = !timeline_of(v).snapping; }

std::string toolbar_time_text(double seconds) {
    // NaN is tested first because std::max would pass it through. The cap below keeps the
    // conversion to an integer in range. So 59.5 gives "01:00", 3725 gives "62:05" and a negative
    // time "00:00".
    const double r = std::round(std::isnan(seconds) ? 0.0 : std::max(seconds, 0.0));
    const long long s = r > 9.2e18 ? 9'200'000'000'000'000'000LL : static_cast<long long>(r);
    char out[48];
    std::snprintf(out, sizeof out, "%02lld:%02lld", s / 60, s % 60);
    return out;
}

std::string timecode_text(const Vexel& v) {
    // Read every frame: the drawn project's index knows its end without walking its clips.
    const auto index = current_clip_index(v);
    return toolbar_time_text(playhead_of(v)) + " / " +
           toolbar_time_text(index ? index->duration() : core::duration(project_of(v)));
}

std::string zoom_readout_text(const Vexel& v) {
    // A zoom of 90 against a fit of 60 reads "150%".
    const double pct = static_cast<double>(timeline_of(v).timeline_zoom) / fit_pixels_per_second(v) * 100.0;
    return std::to_string(std::lround(pct)) + "%";
}

bool timeline_fitted(const Vexel& v) {
    const float fit = fit_pixels_per_second(v);
    // The tolerance scales with the fit: at 60 px per second, anything less than 0.6 away counts
    // as fitted.
    return std::abs(timeline_of(v).timeline_zoom - fit) < 0.01f * fit;
}

void fit_timeline_or_restore(Vexel& v) {
    TimelineState& tl = timeline_of(v);
    if (timeline_fitted(v) && tl.timeline_scroll_x < 1.0f) {
        // Copied out and cleared first, so a view set aside is restored once. With none set aside,
        // the click simply fits again.
        const auto before = tl.zoom_before_fit;
        tl.zoom_before_fit.reset();
        if (!before) {
            zoom_timeline_to_fit(v);
            return;
        }
        // The offset belongs to this zoom, so both are put back before the clamp, which is needed
        // because the project may have become shorter since.
        tl.timeline_zoom = before->first;
        tl.timeline_scroll_x = before->second;
        (void)clamp_timeline_scroll(v);
        return;
    }
    tl.zoom_before_fit = std::pair{tl.timeline_zoom, tl.timeline_scroll_x};
    zoom_timeline_to_fit(v);
}

void open_add_track_menu(Vexel& v, gui::Point at) {
    namespace ma = menu_action;
    auto menu = std::make_shared<ContextMenu>();
    const auto entry = [](std::string label, MenuAction action) {
        MenuEntry e;
        e.label = std::move(label);
        e.action = std::move(action);
        return e;
    };
    // The empty entry is the separator between the tracks and the adjustment layer.
    menu->entries = {entry("Video track (videos, photos, stickers)", ma::AddTrack{core::TrackKind::Video}),
                     entry("Text track (titles)", ma::AddTrack{core::TrackKind::Text}),
                     entry("Audio track (music, voice, sound effects)", ma::AddTrack{core::TrackKind::Audio}),
                     MenuEntry{}, entry("Adjustment layer (colour for everything under it)", ma::AddAdjustmentLayer{})};
    menu->origin = at;
    timeline_of(v).context_menu = std::move(menu);
}

}  // namespace app
