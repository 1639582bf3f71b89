#pragma once
// The inspector: the right-hand panel that shows and changes the one selected clip. It keeps no state
// of its own; everything it shows comes from the project and the view's inspector state, and every
// click goes to one operation of the view and redraws.
#include <string>
#include <string_view>
#include <vector>

#include "app/vexel/look/appearance.hpp"
#include "core/forms/clip_effect.hpp"
#include "gui/element.hpp"
#include "gui/window.hpp"

namespace app {

struct Vexel;

// The whole panel (300 px wide): header, edit tabs and the accordion of sections.
[[nodiscard]] gui::AnyElement render_inspector(Vexel& v, gui::Window& window);

// One of the eleven looks offered while the rarer ones are folded away.
[[nodiscard]] bool featured_look(std::string_view id);

// The inspector's choice chip; the caller attaches its click.
[[nodiscard]] gui::Div inspector_chip(std::string id, std::string label, bool selected);

// One slider row for `clip`: label, keyframe buttons for the six moving settings, track and value.
[[nodiscard]] gui::AnyElement slider_row(Vexel& v, gui::Window& window, SliderKind kind, const core::Clip& clip);

// The keyframe block: one toggle for position, size, turn and opacity, the jumps and the key count.
[[nodiscard]] gui::AnyElement render_keyframe_controls(Vexel& v, const core::MediaClip& clip);
// The volume key toggle of a clip's sound.
[[nodiscard]] gui::AnyElement render_volume_keyframe_button(Vexel& v, const core::MediaClip& clip);

// The rows of an effect's further settings (speed, amount, size, direction, place, colour, mix, fade),
// then re-roll and reset.
[[nodiscard]] gui::AnyElement render_effect_controls(Vexel& v, const core::ClipEffect& effect);

}  // namespace app
