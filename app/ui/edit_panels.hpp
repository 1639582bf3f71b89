#pragma once
// The clip edit panel: the elements that change the selected clips, in the Simple edit panel and the
// inspector. One content by precedence: a mixed-selection message, the bleep section, an infographic
// note, the title card, a nothing-selected line, and then Simple mode's hints or Advanced mode's tool
// rows.
#include <cstddef>
#include <optional>
#include <vector>

#include "core/project.hpp"
#include "gui/element.hpp"
#include "gui/window.hpp"

namespace app {

struct Vexel;

inline constexpr const char* mixed_selection_text =
    "You picked several different things. Split and Delete work on all of them. Click just one to change how it "
    "looks.";
inline constexpr const char* nothing_selected_text = "Click a clip on the timeline to change it here.";
inline constexpr const char* simple_tools_hint = "Pick a tool in the line under the picture and its choices show here.";
inline constexpr const char* advanced_hint = "Want exact numbers, sliders or curves? Switch to Advanced at the top.";
inline constexpr const char* infographic_note = "Change this infographic's words and colours in its panel on the left.";

// `placed_before` elements are already in the caller's scrolling column, `scroller` that column's
// scroll and `gap` the room it leaves between its children.
[[nodiscard]] std::vector<gui::AnyElement> render_edit_panel(Vexel& v, gui::Window& window, std::size_t placed_before,
                                                             const gui::ScrollHandle& scroller, float gap);

// The tools as rows, each open one followed by its choices and its Reset (Camera bubble and Cursor only
// when they apply); the Advanced edit panel and the inspector's Tools tab. The open tool's row, choices
// and Reset are one block, kept in `scroller`'s view as it opens or grows; `gap` as above.
[[nodiscard]] std::vector<gui::AnyElement> render_tool_list(Vexel& v, gui::Window& window,
                                                            const gui::ScrollHandle& scroller, float gap);

// Laid over an open tool's block: once the block opens or grows, `scroller` moves the least that shows
// it whole (its top when it is taller than the view), so no control it pushed down stays below the fold.
[[nodiscard]] gui::AnyElement tool_block_into_view(const Vexel& v, std::uint8_t number, gui::ScrollHandle scroller);

[[nodiscard]] gui::AnyElement render_bleep_section(Vexel& v, const core::BleepClip& bleep);
// The title or caption card; none unless a title or caption is selected and being edited.
[[nodiscard]] std::optional<gui::AnyElement> render_title_section(Vexel& v);

}  // namespace app
