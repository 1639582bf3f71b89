#pragma once
// The stage's animation list for titles and captions: opening it from the In and Out chips, hovering
// an animation to play it on the selected clip without changing the project, choosing one (one undo
// step) and playing it once more; the playhead goes back where it was when a hover ends. UI thread.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "app/vexel/text/text_state.hpp"
#include "core/forms/text_style.hpp"

namespace app {

struct Vexel;

// The order the list offers the animations in.
inline constexpr std::array<std::uint8_t, 19> anim_picker_order{0, 1, 2, 13, 12, 3,  15, 16, 4, 5,
                                                                6, 7, 8, 9,  14, 10, 11, 17, 18};
inline constexpr double anim_preview_stretch = 1.4;  // seconds of the in or out part played
inline constexpr double anim_preview_floor = 0.2;
inline constexpr double anim_preview_slack = 0.1;
inline constexpr double anim_preview_tolerance = 0.15;
inline constexpr double anim_preview_landing = 1.0;  // an in preview rests this far into the clip

// The In chip: none or Out becomes In, In becomes none (the Out chip the same way round).
void toggle_anim_picker(Vexel& v, AnimSide side);
// The card's close button: the list closes and a hover preview goes back to its start.
void close_anim_picker(Vexel& v);
void hover_text_animation(Vexel& v, AnimSide side, core::Anim anim, bool entered);
void choose_text_animation(Vexel& v, AnimSide side, core::Anim anim);

// Where a preview of `side` plays on the primary clip: seek time and stop time; none without one.
struct AnimStretch {
    double seek = 0.0;
    double stop = 0.0;
};
[[nodiscard]] std::optional<AnimStretch> anim_preview_stretch_of(const Vexel& v, AnimSide side);
// Plays the stretch and arms the task that stops it.
void preview_text_animation(Vexel& v, AnimSide side);
// The stop task's step: stops a playback that reached the stop; an in preview rests where the title
// is fully shown.
void finish_animation_preview(Vexel& v, double stop, double seek, AnimSide side);
// How long the stop task waits for a stretch.
[[nodiscard]] double anim_preview_wait(const AnimStretch& stretch);

// The side's current value of the primary clip's style (its kind's base style under its own keys).
[[nodiscard]] std::optional<core::Anim> selected_anim(const Vexel& v, AnimSide side);

}  // namespace app
