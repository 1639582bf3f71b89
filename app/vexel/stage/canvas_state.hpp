#pragma once
// What the preview canvas keeps between pointer events: the one drag in progress with the project as
// it stood at the press, the two centre guides a snapping move shows, and the corners of a zoom box
// being drawn. Also the pickable things on the canvas and their geometry in canvas pixels.
// UI thread only.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/project.hpp"

namespace app {

// A pickable thing's geometry in canvas pixels (origin at the canvas's top-left, y down).
struct CanvasShape {
    std::uint32_t kind = 0;  // 0 box, 1 line
    // A line's start, end and the control point of the quadratic curve it bends through.
    float line_start_x = 0.0f, line_start_y = 0.0f, line_end_x = 0.0f, line_end_y = 0.0f;
    float control_x = 0.0f, control_y = 0.0f;
    // A box's centre and size; for a line, the bounds of its curve.
    float centre_x = 0.0f, centre_y = 0.0f, width = 0.0f, height = 0.0f;
    float rotation = 0.0f;  // degrees, clockwise, about the centre
    bool padded = false;    // titles and captions: picked up to 10 px outside the box
    bool shaped = false;    // a drawn shape or line carried by a title's style
    bool hollow = false;    // a shape without fill: only its border band picks it

    [[nodiscard]] bool is_line() const { return kind == 1; }
    friend bool operator==(const CanvasShape&, const CanvasShape&) = default;
};

struct CanvasItem {
    std::string id;  // the clip the item stands for
    CanvasShape shape;
};

enum class CanvasDragKind : std::uint8_t {
    Move = 0,
    Scale = 1,
    Rotate = 2,
    MaskMove = 3,
    MaskResize = 4,
    ShapeCorner = 5,
    ShapeEdge = 6,
    LineEnd = 7,
    LineBend = 8,
};

// What a press grabbed: the kind and, for shape edges and line ends, which one.
struct CanvasGrab {
    CanvasDragKind kind = CanvasDragKind::Move;
    std::uint8_t sub = 0;      // ShapeEdge: 1 east, 0 south; LineEnd: 1 start, 0 end
    std::uint64_t corner = 0;  // ShapeCorner: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right
};

// A clip's place at the playhead when a drag began.
struct CanvasStartTransform {
    double x = 0.5, y = 0.5, scale = 1.0, rotation = 0.0, opacity = 1.0;
};

// The one drag in progress on the canvas. Every move is computed from these start values, never from
// the previous move, so a long drag gathers no rounding.
struct CanvasDrag {
    std::string id;
    core::Project snapshot;  // the project at the press: Escape puts it back, the release records it
    std::vector<std::pair<std::string, CanvasStartTransform>> others;  // the rest of a group move
    CanvasGrab grab;
    std::array<float, 2> start_pointer{0.0f, 0.0f};  // window coordinates
    CanvasStartTransform start;
    std::array<float, 4> mask_start{0.5f, 0.5f, 0.5f, 0.5f};
    float start_text_size = 0.0f;
    bool moved = false;
};

struct CanvasState {
    std::optional<CanvasDrag> drag;
    bool guide_vertical = false;    // a move snapped x to the canvas centre
    bool guide_horizontal = false;  // and y
    // The zoom box being drawn, window coordinates (drawing: the timeline's focus box_drag flag).
    std::array<float, 2> zoom_start{0.0f, 0.0f};
    std::array<float, 2> zoom_current{0.0f, 0.0f};
    // A double press on a title asked for its words to be edited on the canvas (the window focuses them).
    bool text_edit_wanted = false;
    // A double press on an infographic with words asked for its first part input to take the keys.
    bool infographic_focus_wanted = false;
};

}  // namespace app
