#pragma once
// Titles over the stage: which text layers show at a time (selected titles at rest while stopped, an
// animation choice previewed on them while hovered), which of them are drawn as live UI text and
// which into the cached image, and the text field that types a title's words straight into the
// picture. UI thread only.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/forms/text_style.hpp"
#include "gui/window.hpp"
#include "media/text/layer.hpp"

namespace app {

struct Vexel;

inline constexpr std::string_view canvas_text_placeholder = "Type something";
inline constexpr std::string_view unshowable_letters_text =
    "Some letters in this text can't be shown in the exported video yet.";

// The text layers to draw over the picture at `t`.
[[nodiscard]] std::vector<media::TextLayer> stage_text_layers(const Vexel& v, double t);

// Layers drawn by the program's own text renderer (boxes, highlights, accents, shapes, some
// animations) and those shown as live UI text, each list in the given order.
struct SplitTextLayers {
    std::vector<media::TextLayer> styled;
    std::vector<media::TextLayer> plain;
};
[[nodiscard]] bool text_layer_is_styled(const media::TextLayer& layer);
[[nodiscard]] SplitTextLayers split_text_layers(std::vector<media::TextLayer> layers);

// The image of the styled layers for a preview of w × h px, drawn at twice that size and kept while
// the layers and the size stay the same; none when there is nothing to draw. An image that leaves
// the cache is let go at once.
[[nodiscard]] std::optional<gui::Image> styled_text_image(Vexel& v, const std::vector<media::TextLayer>& styled,
                                                          float w, float h);

// ----- adding and restyling titles -----

inline constexpr std::string_view new_title_text = "Your text here";
inline constexpr double new_title_length = 3.0;  // seconds

// Stops playback, adds a 3-second title with the style at the playhead as one edit, selects it and
// opens it for typing on the canvas (the field takes the window's focus when a window is given).
// Returns the new clip's id; none when nothing could be added.
std::optional<std::string> add_title(Vexel& v, core::TextStyle style, std::string_view text,
                                     gui::Window* window = nullptr);
// A style tile: restyles the primary selected title (not a graphic, and no graphic selected), keeping
// its text, timing and the style object's entries of other features; otherwise adds a new title.
void apply_title_style(Vexel& v, core::TextStyle style, std::string_view text, gui::Window* window = nullptr);
// A style tile's text: "Like", "Follow" and "Subscribe" with their symbol, "My brand" the brand name
// trimmed (when any), everything else "Your text here".
[[nodiscard]] std::string title_tile_text(std::string_view tile_name, std::string_view brand_name);

// Keeps the canvas text field bound to the selected title (made, refreshed or dropped); never moves
// the keyboard focus. Needs the view's app; `focused` tells whether the field holds the focus.
void start_canvas_text_edit(Vexel& v, bool focused);
// The same with the focus read from the window (the render's first steps call this one).
void start_canvas_text_edit(Vexel& v, gui::Window& window);
// Writes typed text into the bound clip; the first change of a stretch of typing records one undo
// entry for the whole stretch.
void set_canvas_text(Vexel& v, std::string_view text);
// The field's events: a change writes the text; Enter, Escape and losing focus end the stretch.
enum class CanvasTextEvent { Changed, Submitted, Cancelled, Blurred };
void on_canvas_text_event(Vexel& v, CanvasTextEvent event, std::string_view text);

}  // namespace app
