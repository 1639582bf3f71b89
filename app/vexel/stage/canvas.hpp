#pragma once
// The preview canvas: its pickable things (clips, titles, shapes and lines) with their handles and
// hit tests, the press that picks or grabs one, the drag that moves, scales, rotates or reshapes it
// on the live project, and the release that makes the whole drag one undo entry (Escape puts the
// project back as it was). Also the zoom box drawn over a clip after "Zoom on a spot". UI thread.
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/vexel/stage/canvas_state.hpp"
#include "core/forms/graphic.hpp"
#include "core/forms/mask.hpp"
#include "core/forms/text_style.hpp"

namespace app {

struct Vexel;

// ----- geometry (pure) -----

using CanvasPoint = std::array<float, 2>;

// The shape of a graphic placed with its centre (or a line's start) at frame fractions x, y.
[[nodiscard]] CanvasShape canvas_shape_for_graphic(const core::Graphic& g, float x, float y, float cw, float ch);
// Top-left, top-right, bottom-left, bottom-right, each kept 7 px inside the canvas.
[[nodiscard]] std::array<CanvasPoint, 4> canvas_corner_handles(const CanvasShape& s, float cw, float ch);
// The east and south edge handles, 7 px inside the canvas.
[[nodiscard]] std::array<CanvasPoint, 2> canvas_edge_handles(const CanvasShape& s, float cw, float ch);
// Above the box; moved 22 px inside its top edge when there is no room above it.
[[nodiscard]] CanvasPoint canvas_rotate_handle(const CanvasShape& s, float cw, float ch);
// The middle of a line's curve, where its bend handle sits.
[[nodiscard]] CanvasPoint canvas_bend_handle(const CanvasShape& s);
// The four corners of a (turned) box: top-left, top-right, bottom-right, bottom-left.
[[nodiscard]] std::array<CanvasPoint, 4> canvas_box_outline(const CanvasShape& s);
[[nodiscard]] bool canvas_hit(const CanvasShape& s, float x, float y);
// left, top, right, bottom.
[[nodiscard]] std::array<float, 4> canvas_bounds(const CanvasShape& s);

// The handle positions a selected item offers: what the overlays draw and the press tests.
struct CanvasHandles {
    std::optional<std::array<CanvasPoint, 4>> corners;
    std::optional<std::array<CanvasPoint, 2>> edges;  // shapes only
    std::optional<CanvasPoint> rotate;                // media layers and shapes, never titles
    std::optional<std::array<CanvasPoint, 3>> line;   // start, end, bend
};
[[nodiscard]] CanvasHandles canvas_handles_of(const CanvasShape& s, float cw, float ch);

// ----- the canvas of the view -----

// The canvas's top-left corner in window coordinates (where the stage last painted it).
[[nodiscard]] CanvasPoint canvas_origin(const Vexel& v);
// Pickable things at the playhead in drawing order (the last is topmost).
[[nodiscard]] std::vector<CanvasItem> canvas_items(Vexel& v);

struct CanvasMaskBox {
    std::string id;
    CanvasShape item;
    core::Mask mask;
    CanvasShape box;
};
// The selected clip's mask on the canvas (Mask & blur open or Advanced mode); none for a person mask.
[[nodiscard]] std::optional<CanvasMaskBox> canvas_mask_box(Vexel& v);
[[nodiscard]] CanvasPoint canvas_mask_resize_handle(const Vexel& v, const CanvasShape& box);
// A shape's bounds (left, top, right, bottom) as frame fractions where the canvas draws it at the
// playhead: a line's sampled curve, a turned shape's turned corners; none unless the clip is a title
// carrying a graphic.
[[nodiscard]] std::optional<std::array<double, 4>> graphic_bounds(const Vexel& v, const std::string& clip_id);
// Whether the selection's outline and handles are drawn.
[[nodiscard]] bool canvas_handles_shown(Vexel& v);

// ----- press, moves, release -----

// A primary press on the canvas at window x, y.
void canvas_pointer_down(Vexel& v, float x, float y, int click_count, bool toggle);
// A double press on the selected title or infographic: a title's words are edited on the picture, an
// infographic with words opens the drawer's editor, whose first input the window then focuses.
void edit_pressed_clip(Vexel& v);
// A move while the primary button is held.
void canvas_drag_move(Vexel& v, float x, float y, bool shift);
void begin_canvas_drag(Vexel& v, std::string clip_id, CanvasGrab grab, float x, float y);
// Escape: the project goes back to the press; no undo entry. False when no drag was under way.
bool cancel_canvas_drag(Vexel& v);
// The release: the zoom box or the drag is committed (one undo entry when the project changed).
void finish_canvas_drag(Vexel& v);
// Escape's first stop on the canvas: ends an armed zoom box, else cancels a drag. True when it did.
bool dismiss_canvas(Vexel& v);
// The main window's pointer routing: true when a canvas drag or zoom box took the event.
bool canvas_route_move(Vexel& v, float x, float y, bool left_held, bool shift);
bool canvas_route_up(Vexel& v);

// ----- small clip helpers -----

// Sets a clip's place at its local time: keys where keyed, else the stored values (titles shift their
// x and y keys by the change).
void set_clip_transform_at(core::Clip& clip, const CanvasStartTransform& t, double local);
// A title's or caption's text size, held to 0.015..0.25.
void set_clip_text_size(core::Clip& clip, double size);
// A title's style over the default; a caption's over the caption base; none for other clips.
[[nodiscard]] std::optional<core::TextStyle> resolved_text_style(const core::Clip& clip);

}  // namespace app
