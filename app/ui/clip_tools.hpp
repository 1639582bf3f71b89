#pragma once
// The clip tools' element pieces that the inspector and the tools panel lay out: the grading wheels,
// the curve box and its channel buttons, the scope tabs and box, the mask-and-blur chips, the key-colour
// chips, the steady chips and the pin button. Each reads the view when built and runs the view's
// operations from its listeners; the canvases record their bounds for the pointer handlers.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/forms/grade.hpp"
#include "core/forms/mask.hpp"
#include "gui/element.hpp"
#include "gui/paint.hpp"
#include "media/kernels/scopes.hpp"

namespace app {

struct Vexel;

// ----- grading wheels and curves -----

// One wheel with its label ("wheel-0" … "wheel-2").
[[nodiscard]] gui::AnyElement grade_wheel_cell(const Vexel& v, std::uint8_t wheel, float x, float y);
[[nodiscard]] gui::AnyElement wheel_canvas(const Vexel& v, std::uint8_t wheel, float x, float y);
// The three wheels of the selected clip's grade, in a row.
[[nodiscard]] gui::AnyElement grade_wheels(const Vexel& v);
// The quads of a wheel painted into `bounds` with its puck at (x, y).
[[nodiscard]] std::vector<gui::Quad> wheel_quads(const gui::Bounds& bounds, float x, float y);

// 49 (input, output) samples over 0..1 of a channel's curve.
[[nodiscard]] std::vector<std::array<float, 2>> curve_samples(std::span<const core::CurvePoint> points);
[[nodiscard]] gui::AnyElement grading_canvas(const Vexel& v, std::vector<std::array<float, 2>> samples,
                                             std::vector<core::CurvePoint> points, std::uint32_t colour);
[[nodiscard]] gui::AnyElement curve_channel_button(const Vexel& v, std::uint8_t channel, std::string_view name,
                                                   std::uint32_t colour, std::uint8_t selected);
// The channel buttons over the box.
[[nodiscard]] gui::AnyElement curve_channel_row(const Vexel& v);
// "Auto colour", or "Working…" while a colour fix runs (the button stays clickable).
[[nodiscard]] std::string auto_colour_label(const Vexel& v);
// "curve-box": 200 × 200 px with the selected clip's curve of the chosen channel.
[[nodiscard]] gui::AnyElement curve_box(const Vexel& v);

// ----- scopes -----

struct ScopeTab {
    std::string_view id;
    std::string_view label;
    std::uint8_t mode;
};
inline constexpr std::array<ScopeTab, 4> scope_tabs{{
    {"scope-off", "No scope", 255},
    {"scope-wave", "Waveform", 0},
    {"scope-vector", "Vectorscope", 1},
    {"scope-hist", "Histogram", 2},
}};
[[nodiscard]] gui::AnyElement scope_tab_button(const Vexel& v, std::uint8_t mode, std::string_view id,
                                               std::string_view label, std::uint8_t current);
[[nodiscard]] gui::AnyElement scope_tab_row(const Vexel& v);
// The box ("scope"): 200 × 200 for the vectorscope, 200 × 120 otherwise.
[[nodiscard]] gui::AnyElement scope_box(std::uint8_t mode, std::shared_ptr<const media::Scopes> scopes);
[[nodiscard]] gui::AnyElement scope_canvas(std::shared_ptr<const media::Scopes> scopes, std::uint8_t mode);
// What the scope canvas paints into `bounds`: quads only, back to front.
[[nodiscard]] std::vector<gui::Quad> scope_quads(const gui::Bounds& bounds, const media::Scopes& scopes,
                                                 std::uint8_t mode);

// ----- mask and blur -----

struct ToolChip {
    std::string id;
    std::string label;
    bool selected = false;
    std::string_view tip;  // empty: none
};
// The chips of the mask section in order ("" ids are separators); compact: the tools panel's short form.
[[nodiscard]] std::vector<ToolChip> mask_section_chips(const Vexel& v, bool compact);
// The sentence under the mask chips: where to drag a rectangle or ellipse, or, for a person mask while
// no person finder is installed, what it does without one.
[[nodiscard]] std::optional<std::string_view> mask_hint(const Vexel& v);
// A person mask while no person finder is installed: it covers the whole picture, so its effect shows
// nowhere, and the panels that set one say so.
[[nodiscard]] bool person_mask_without_finder(const core::Mask& mask);
[[nodiscard]] gui::Div mask_chip(std::string id, std::string label, bool selected);
[[nodiscard]] std::vector<gui::AnyElement> render_mask_section(const Vexel& v, bool compact);
// The mask section laid out for a panel: the chips in a wrapping row, then the hint on its own line.
[[nodiscard]] gui::AnyElement mask_section_block(const Vexel& v, bool compact);

// ----- green screen -----

[[nodiscard]] std::vector<ToolChip> key_chips(const Vexel& v);
[[nodiscard]] gui::Div green_chip(std::string id, std::string label, bool selected);
[[nodiscard]] std::vector<gui::AnyElement> render_key_chips(const Vexel& v);

// ----- steadying and pinning -----

[[nodiscard]] std::vector<ToolChip> steady_chips(const Vexel& v);
[[nodiscard]] gui::Div steady_chip(std::string id, std::string label, bool selected);
[[nodiscard]] std::vector<gui::AnyElement> render_steady_control(const Vexel& v);
// The pin button's label: "Following…", "Unpin" or "Follow the object behind it".
[[nodiscard]] std::string pin_button_label(const Vexel& v);
[[nodiscard]] gui::AnyElement render_follow_controls(const Vexel& v);
// The steady chips in a wrapping row, then the pin button.
[[nodiscard]] gui::AnyElement steady_follow_block(const Vexel& v);

}  // namespace app
