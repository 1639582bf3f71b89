#pragma once
// The look of the selected graphics: fill, outline, thickness, corners, arrow ends, dashes and
// see-through, each one edit with undo over every selected graphic (graphics on locked tracks stay as
// they are), and what the primary graphic looks like now. UI thread.
#include <optional>
#include <string>

#include "core/forms/text_style.hpp"

namespace app {

struct Vexel;

// A copy of the primary selected graphic: its resolved style without the graphic, the graphic, and
// the clip's base opacity.
struct EditedGraphic {
    core::TextStyle style;
    core::Graphic graphic;
    double opacity = 1.0;
};
[[nodiscard]] std::optional<EditedGraphic> edited_graphic(const Vexel& v);

// A fill colour: the fill of shapes (words that kept their automatic colour follow it), the colour of
// lines and the words of numbers; none takes a shape's fill away (it gets a white outline if it had none).
void set_graphic_fill(Vexel& v, std::optional<std::string> colour);
// The outline of shapes and the colour of lines; a shape left with neither fill nor outline gets the blue fill.
void set_graphic_outline(Vexel& v, std::optional<std::string> colour);
// One step (±1) of 1/360 of the frame's shorter side, within 1 to 20 steps.
void step_graphic_thickness(Vexel& v, float step);
void set_graphic_corners(Vexel& v, bool round);
void set_graphic_arrow_ends(Vexel& v, bool start, bool end);
// Every selected line becomes the opposite of the primary graphic's dashes (dashed when it has none).
void toggle_graphic_dashed(Vexel& v);
void set_graphic_opacity(Vexel& v, double opacity);

}  // namespace app
