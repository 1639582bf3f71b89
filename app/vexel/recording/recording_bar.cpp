/*
 * Once per tick, moves the recording's clock and camera picture from the main view into the bar's
 * own state. The tick reaches the view through its weak handle, may write the bar window's place
 * into it, then reads and applies. The frame number stored with each picture comes back as `after`
 * on the next tick, so the same picture is not converted twice.
 */
#include "app/vexel/recording/recording_bar.hpp"

#include <utility>

#include "app/vexel/recording/screen_recording.hpp"
#include "app/vexel/vexel.hpp"

namespace app {

RecordingBarReading read_recording_bar(const Vexel& v, std::uint64_t after) {
    RecordingBarReading r;
    if (!screen_rec_of(v).active) return r;
    r.elapsed = recording_clock(v);
    r.frame = recording_camera_picture(v, after);
    return r;
}

void on_recording_bar_tick(RecordingBarState& bar, double elapsed, std::optional<media::CameraFrame> frame) {
    bar.elapsed = elapsed;
    // No newer picture came: the shown one and its number stay as they are.
    if (!frame) return;
    bar.camera_frame = frame->number;
    // Assigning drops the last hold on the previous picture: nothing else keeps it.
    bar.camera_picture = gui::Image::from_bgra(gui::BgraView{frame->width, frame->height, frame->bytes});
}

void on_recording_bar_bounds(Vexel& v, const gui::Bounds& bounds) { screen_rec_of(v).bar_bounds = bounds; }

bool run_recording_bar_tick(gui::App& app, const gui::WeakEntity<Vexel>& view, RecordingBarState& bar,
                            std::uint32_t tick, const std::function<std::optional<gui::Bounds>()>& bounds) {
    const auto strong = view.upgrade();
    if (!strong) return false;
    // 0 % 15 is 0, so tick 0 reports too; 15 ticks of 66 ms make 990 ms.
    if (tick % recording_bar_bounds_every == 0 && bounds) {
        if (const std::optional<gui::Bounds> b = bounds())
            strong->update(app, [&](Vexel& v, gui::Context<Vexel>&) { on_recording_bar_bounds(v, *b); });
    }
    const Vexel& v = strong->read(app);
    // A shortcut that could not be taken (another program holds it) is not offered.
    if (screen_rec_of(v).hooks) bar.stop_shortcut = screen_rec_of(v).hooks->stop_shortcut != nullptr;
    RecordingBarReading reading = read_recording_bar(v, bar.camera_frame);
    on_recording_bar_tick(bar, reading.elapsed, std::move(reading.frame));
    return true;
}

}  // namespace app
