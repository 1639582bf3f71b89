#pragma once
// The small element builders every panel uses: buttons, the icon button, chips, monospace text,
// the logo mark, the scrollbar thumb, step dots and the chip rows built from lists. Each builder
// returns a fresh element; callers chain their own click handlers and styles onto it. An id's text
// is the element id, the test-probe name and (for buttons and icon buttons) the tooltip key.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/ui/kit/tips.hpp"
#include "gui/element.hpp"
#include "gui/scroll.hpp"

namespace app::kit {

using Icon = std::optional<std::string_view>;

// A name as a one-line label shows it: past `most` characters it is cut and ends in "…". Shaping a
// text costs time by its length even where the label clips it, and a name from a file may be any length.
[[nodiscard]] std::string shown_name(std::string_view name, std::size_t most = 200);
// "07:59": whole minutes and seconds, each at least two digits, of a time cut down to its whole
// second (never rounded up, so a point never reads later than it is); negative and not-a-number
// read 00:00.
[[nodiscard]] std::string minutes_seconds_down(double seconds);

// "icons/<name>.svg" of a built-in icon.
std::string icon_path(std::string_view name);
// The glyph of an icon: a square of `size` px tinted `color`.
gui::Svg glyph(std::string_view icon, float size, gui::Rgba color);

gui::Div button(std::string_view id, Icon icon, std::string_view label);
gui::Div button_owned(std::string_view id, Icon icon, std::string label);
gui::Div quiet_button(std::string_view id, Icon icon, std::string_view label);
gui::Div quiet_button_with_id(const SharedText& id, Icon icon, std::string_view label);
gui::Div quiet_button_indexed(std::string_view name, int64_t index, Icon icon, std::string_view label);
gui::Div primary_button(std::string_view id, Icon icon, std::string_view label);
gui::Div primary_button_owned(std::string_view id, Icon icon, std::string label);
gui::Div danger_button(std::string_view id, Icon icon, std::string_view label);

// A 34 px square icon button; disabled: a dim glyph, no pointer cursor and no hover.
gui::Div icon_button(std::string_view id, std::string_view icon, bool enabled);
// The same without the tooltip (the timeline's controls).
gui::Div icon_button_bare(std::string_view id, std::string_view icon, bool enabled);

// A selectable pill.
gui::Div chip(std::string id, std::string label, bool selected);
// The chip of the choice rows: a chip whose border lightens under the pointer, selected or not.
gui::Div choice_chip(std::string_view id, std::string_view label, bool selected);
// The thin upright line between groups of chips in one row.
gui::Div chip_divider();

// One text in the monospace face.
gui::Div mono_text(std::string text);

// The logo: three tinted layers on a rounded gradient square of `size` px.
gui::Div logo_mark(float size);
gui::Svg logo_layer(float size, std::string_view icon, uint32_t rrggbb);

// Where the thumb of a vertical scrollbar sits in its container, from the handle's state.
struct ThumbPlace {
    float top = 0;
    float height = 0;
    friend bool operator==(const ThumbPlace&, const ThumbPlace&) = default;
};
// None when there is nothing to scroll (`max_offset` or `viewport` below 1 px).
std::optional<ThumbPlace> scrollbar_thumb(float max_offset, float viewport, float offset);
std::optional<gui::Div> vertical_scrollbar(const gui::ScrollHandle& scroll, std::string_view probe_name);

using ClickHandler = std::function<void(const gui::ClickEvent&, gui::Window&, gui::App&)>;

// The dots of a step indicator: one per step, the current one in the accent colour.
std::vector<gui::AnyElement> step_dots(size_t count, size_t current);

// Chip rows built from lists; each chip reports its own value.
std::vector<gui::AnyElement> camera_chips(const std::vector<std::string>& camera_names, std::optional<size_t> chosen,
                                          std::function<void(size_t index, gui::Window&, gui::App&)> choose);
inline constexpr uint32_t preview_limits_gb[] = {2, 8, 20};
std::vector<gui::AnyElement> storage_limit_chips(uint32_t current_gb,
                                                 std::function<void(uint32_t gb, gui::Window&, gui::App&)> choose);

struct BlendModeRow {
    uint8_t code;
    std::string_view key;
    std::string_view label;
    std::string_view tooltip;
};
extern const BlendModeRow blend_mode_rows[7];
std::vector<gui::AnyElement> blend_mode_chips(uint8_t current,
                                              std::function<void(uint8_t code, gui::Window&, gui::App&)> choose);

// The dimmed layer over the whole window that a box stands on, centred; callers add what a press on
// the dimmed part does.
gui::Div scrim(std::string_view id);
// A scrim that a left press on its dimmed part closes (`close`); clicks stop on it. The box it holds
// goes through press_guard, so a press on the box itself does not close it.
gui::Div closing_scrim(std::string_view id, std::function<void(gui::App&)> close);
gui::Div press_guard(gui::Div card);
// The box a scrim centres: a column with the dialogs' padding, corners, hairline border, deep
// background and large shadow; clicks inside it stay in it (they would close it on the scrim).
gui::Div dialog_card(gui::Div card);

}  // namespace app::kit
