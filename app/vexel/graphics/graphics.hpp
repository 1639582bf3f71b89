#pragma once
// Ready-made graphics: the starting values of a catalogue graphic for the project's frame, adding one
// at the playhead (moved off an identical one already at the centre, or centred on a drop point) as
// one edit, and the small pictures the shapes drawer shows of each graphic and diagram layout.
// UI thread for the commands; the picture makers touch no view.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/project.hpp"
#include "core/forms/text_style.hpp"
#include "core/frame_format.hpp"
#include "gui/image.hpp"

namespace app {

struct Vexel;

// One graphic clip ready to be placed: x, y is a shape's centre or a line's start point.
struct GraphicPiece {
    std::string text;
    core::TextStyle style;  // its `graphic` holds the shape
    double opacity = 1.0;
    double delay = 0.0;
    float x = 0.5f;
    float y = 0.5f;
};

// Counted from the project before a graphic is made: graphics that are not lines (they turn the
// palette), number badges among them (the next badge's number) and the placement try.
struct GraphicCounts {
    std::uint32_t graphics = 0;
    std::uint32_t numbers = 0;
    std::uint32_t attempt = 0;
};

// The payload of a shape tile dragged onto the preview: catalogue name and title.
struct DraggedGraphic {
    std::string name;
    std::string title;
};

// The words' colour on a fill: "#15171b" on a light one, "#ffffff" on a dark one or one that cannot be read.
[[nodiscard]] std::string text_color_for_fill(std::string_view fill);
// The clip's resolved style's graphic; none for other clips and text without one.
[[nodiscard]] std::optional<core::Graphic> graphic_of_clip(const core::Clip& clip);

[[nodiscard]] GraphicCounts count_graphics(const core::Project& project);
// A sample shape's kind, size and fill: w = a × fw ÷ b and h = c × fh ÷ d (called with the frame's
// shorter side over its width and its height, so fw and fh are fractions of the shorter side), and
// the fill the colour text, replacing the former one.
void set_sample_shape(float a, float b, float c, float d, core::Graphic& graphic, core::GKind kind, float fw, float fh,
                      std::string_view colour);
// The graphic a catalogue name adds in this frame format; none for a name outside the catalogue.
[[nodiscard]] std::optional<GraphicPiece> graphic_sample_values(std::string_view name, core::FrameFormat format,
                                                                const GraphicCounts& counts);
// A text clip already holds a graphic of the same kind and ends at (almost) the piece's place.
[[nodiscard]] bool same_place_taken(const core::Project& project, const GraphicPiece& piece);
// Puts the piece on a text track in front of any text it overlaps; the new clip's id.
std::optional<std::string> place_graphic_piece(core::Project& project, const GraphicPiece& piece, double start,
                                               double duration);
// Adds the named graphic for 3 s at the playhead as one edit with undo and selects it; a drop point
// (fractions of the frame) becomes its centre. An unknown name changes nothing.
void add_graphic(Vexel& v, std::string_view name, std::optional<std::pair<float, float>> drop);
// The selection becomes exactly these clips, the first primary; an empty list selects nothing.
void select_clips(Vexel& v, std::vector<std::string> ids);
// The diagram layout's pieces for the project's frame, each a graphic piece with its delay.
[[nodiscard]] std::vector<GraphicPiece> diagram_graphic_pieces(core::DiagramKind kind, core::FrameFormat format);
// Places each piece at `at` + its delay so that all of them end on the same frame, `at` + 8 s; the
// new ids in piece order.
std::vector<std::string> place_diagram_pieces(core::Project& project, const std::vector<GraphicPiece>& pieces,
                                              double at);
// Adds a diagram layout (kind 0 flow … 6 cycle) at the playhead as separate graphics, one edit with
// undo, selects them and says how many; an unknown kind changes nothing.
void add_diagram(Vexel& v, std::uint8_t kind);
// "Added "label": n pieces you can change one by one. They come in one after another."
[[nodiscard]] std::string diagram_added_text(std::uint8_t kind, std::size_t pieces);
// The end of an element id of a diagram layout: "flow", "branch", "one-to-four" …
[[nodiscard]] std::string_view diagram_id_suffix(std::uint8_t kind);
// A graphic dropped on the preview at a window position: added only inside the picture.
void drop_graphic_on_canvas(Vexel& v, const DraggedGraphic& graphic, float window_x, float window_y);

// Frames of 1:1, 4:5 and 9:16 are tall, 16:9 is wide; a custom frame is tall when not wider than high.
[[nodiscard]] bool frame_is_tall(core::FrameFormat format);
// The 80 x 56 picture of one catalogue graphic as it looks in the frame, on the drawer's panel colour
// (straight-alpha BGRA); none for a name without sample values.
[[nodiscard]] std::optional<gui::BgraImage> shape_thumbnail(std::string_view name, core::FrameFormat format);
// Brings both thumbnail caches up to date for the project's frame orientation.
void refresh_graphic_thumbnails(Vexel& v);

}  // namespace app
