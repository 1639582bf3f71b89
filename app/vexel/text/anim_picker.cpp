/*
 * Plays a title's or caption's in or out animation on the stage and puts the playhead back
 * afterwards. A hover stores the playhead, seeks to the stretch, starts playback and spawns a
 * detached task that stops it. Leaving the option or closing the list uses up the stored time and
 * seeks back. Choosing drops that time before the edit, so the replay that follows has nowhere to
 * return to.
 */
#include "app/vexel/text/anim_picker.hpp"

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>

#include "app/vexel/look/appearance.hpp"
#include "app/vexel/stage/playback.hpp"
#include "app/vexel/timeline/clip_labels.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/playback_state.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

namespace anim_picker_detail {

const core::Clip* primary_clip(const Vexel& v) {
    if (!selection_of(v).selected_clip) return nullptr;
    // The selected id may name a clip that is no longer in the project; that counts as no
    // selection. The result points into the project's own clips, so it must not be kept across an
    // edit.
    auto it = project_of(v).clips.find(*selection_of(v).selected_clip);
    return it == project_of(v).clips.end() ? nullptr : &it->second;
}

// The stretch and side are taken by value because the coroutine outlives the call that spawned it,
// and the view is held weakly because it may close during the wait.
gui::Task<void> stop_later(gui::WeakEntity<Vexel> view, gui::App& app, AnimStretch stretch, AnimSide side) {
    co_await app.foreground().timer(std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::duration<double>(anim_preview_wait(stretch))));
    (void)with_vexel(app, view, [&](Vexel& v) { finish_animation_preview(v, stretch.stop, stretch.seek, side); });
}

// The hover's return: playback stops and the playhead goes back to where the first hover found it.
void return_from_preview(Vexel& v) {
    // Taking the time also clears it, so a second return does nothing and the next hover stores a
    // fresh one.
    const std::optional<double> back = std::exchange(text_tool_of(v).preview_return_time, std::nullopt);
    if (!back) return;
    stop_playback(v);
    (void)seek_to(v, *back);
}

}  // namespace anim_picker_detail

void toggle_anim_picker(Vexel& v, AnimSide side) {
    std::optional<AnimSide>& open = text_tool_of(v).anim_picker;
    open = open == side ? std::nullopt : std::optional(side);
}

void close_anim_picker(Vexel& v) {
    text_tool_of(v).anim_picker.reset();
    text_tool_of(v).anim_preview.reset();
    anim_picker_detail::return_from_preview(v);
}

void hover_text_animation(Vexel& v, AnimSide side, core::Anim anim, bool entered) {
    TextToolState& t = text_tool_of(v);
    const std::pair<AnimSide, std::uint8_t> option{side, static_cast<std::uint8_t>(anim)};
    if (entered) {
        // Only the first hover stores the playhead; moving straight to another option would
        // otherwise store a position inside the running preview.
        if (!t.preview_return_time) t.preview_return_time = playback_of(v).playhead;
        t.anim_preview = option;
        preview_text_animation(v, side);
        return;
    }
    // When the next option's enter comes before this one's leave, the newer preview is current and
    // must keep playing.
    if (t.anim_preview != option) return;
    t.anim_preview.reset();
    anim_picker_detail::return_from_preview(v);
}

void choose_text_animation(Vexel& v, AnimSide side, core::Anim anim) {
    text_tool_of(v).anim_preview.reset();
    text_tool_of(v).preview_return_time.reset();
    edit_with_undo_text_animation(v, side == AnimSide::in, anim);
    preview_text_animation(v, side);
}

std::optional<AnimStretch> anim_preview_stretch_of(const Vexel& v, AnimSide side) {
    const core::Clip* clip = anim_picker_detail::primary_clip(v);
    if (clip == nullptr) return std::nullopt;
    const double s = clip->start();
    const double e = s + clip->duration();
    // The stretch never leaves the clip. For a clip from 10 to 15 s, in plays 10 to 11.4 and out
    // 13.6 to 15; a 1 s clip plays whole both ways.
    if (side == AnimSide::in) return AnimStretch{s, std::min(s + anim_preview_stretch, e)};
    return AnimStretch{std::max(e - anim_preview_stretch, s), e};
}

double anim_preview_wait(const AnimStretch& stretch) {
    // A 1.4 s stretch waits 1.5 s; one of 0.05 s is raised to 0.2 and waits 0.3 s.
    return std::max(stretch.stop - stretch.seek, anim_preview_floor) + anim_preview_slack;
}

void preview_text_animation(Vexel& v, AnimSide side) {
    const std::optional<AnimStretch> stretch = anim_preview_stretch_of(v, side);
    if (!stretch) return;
    (void)seek_to(v, stretch->seek);
    start_playback(v, 1.0);
    // Without an app there is nothing to run the timer, so playback starts with no stop task.
    if (services_of(v).app == nullptr) return;
    services_of(v)
        .app->foreground()
        .spawn(anim_picker_detail::stop_later(services_of(v).self, *services_of(v).app, *stretch, side))
        .detach();
}

void finish_animation_preview(Vexel& v, double stop, double seek, AnimSide side) {
    // For a stop at 11.4 s, a playhead before 11.25 is left playing. This also leaves alone a
    // playback that was sent elsewhere during the wait.
    if (!playback_of(v).playing || playback_of(v).playhead < stop - anim_preview_tolerance) return;
    stop_playback(v);
    // An in preview from 10 to 11.4 s rests at 11.0; a shorter stretch rests at its stop. An out
    // preview stays where it stopped.
    if (side == AnimSide::in) playback_of(v).playhead = std::min(stop, seek + anim_preview_landing);
}

std::optional<core::Anim> selected_anim(const Vexel& v, AnimSide side) {
    const core::Clip* clip = anim_picker_detail::primary_clip(v);
    if (clip == nullptr) return std::nullopt;
    core::TextStyle style;
    // A stored style that is not an object has no keys to lay over the base, so the base is used
    // alone. Captions start from the uppercase base, titles from the default one.
    if (const auto* t = clip->get_if<core::TextClip>()) {
        style = t->style.is_object() ? core::TextStyle::merge_json(core::TextStyle::default_style(), t->style)
                                     : core::TextStyle::default_style();
    } else if (const auto* k = clip->get_if<core::CaptionClip>()) {
        style = k->style.is_object() ? core::TextStyle::merge_json(core::TextStyle::uppercase_default(), k->style)
                                     : core::TextStyle::uppercase_default();
    } else {
        return std::nullopt;
    }
    return side == AnimSide::in ? style.anim_in : style.anim_out;
}

}  // namespace app
