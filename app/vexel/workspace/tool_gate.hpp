#pragma once
// The fifteen clip tools: their table (number, element id, icon, label, the strip's short label, in
// the order the strip and the tool list show them), whether a tool can work on the primary selected
// clip, and opening or closing one. UI thread.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "app/vexel/look/appearance.hpp"

namespace app {

struct Vexel;

// no_tool, open_tool_number and selected_media_clip: with the tool numbers in look/appearance.hpp.

struct ToolRow {
    Tool tool;
    std::string_view id;
    std::string_view icon;
    std::string_view label;
    std::string_view short_label;  // what the strip shows; the label where empty
    [[nodiscard]] std::uint8_t number() const { return static_cast<std::uint8_t>(tool); }
    [[nodiscard]] std::string_view strip_label() const { return short_label.empty() ? label : short_label; }
};

inline constexpr std::array<ToolRow, 15> tool_table{{
    {Tool::FitFill, "ctx-framing", "fit", "Fit & Fill", ""},
    {Tool::Crop, "ctx-crop", "crop", "Crop", ""},
    {Tool::Zoom, "ctx-zoom", "zoomin", "Zoom", ""},
    {Tool::Speed, "ctx-speed", "speed", "Speed", ""},
    {Tool::Rewind, "ctx-rewind", "reverse", "Rewind", ""},
    {Tool::Volume, "ctx-volume", "volume", "Volume", ""},
    {Tool::Filters, "ctx-look", "palette", "Filters", ""},
    {Tool::Effects, "ctx-effect", "wand", "Effects", ""},
    {Tool::Cinematic, "ctx-cinematic", "film", "Cinematic", ""},
    {Tool::Transition, "ctx-transition", "layers", "Transition", ""},
    {Tool::Animate, "ctx-animate", "sparkle", "Animate", ""},
    {Tool::Mask, "ctx-mask", "eye-off", "Mask & blur", "Mask"},
    {Tool::Beats, "ctx-beats", "music", "Cut to the beat", "Beats"},
    {Tool::Bubble, "ctx-bubble", "smile", "Camera bubble", "Bubble"},
    {Tool::Cursor, "ctx-cursor", "pointer", "Cursor", ""},
}};

// The row of a tool number; none for a number outside 0..14.
[[nodiscard]] const ToolRow* tool_row(std::uint8_t number);
// Camera bubble and Cursor are offered only where they apply; every other tool always is.
[[nodiscard]] bool tool_always_offered(std::uint8_t number);
// Cut to the beat, Camera bubble and Cursor have nothing to reset.
[[nodiscard]] bool tool_has_reset(std::uint8_t number);

// The primary selected clip is a media clip whose asset the project has (the tools' clip).
[[nodiscard]] bool selection_takes_tools(const Vexel& v);

// Whether the tool can work on the primary selected clip; false with nothing selected.
[[nodiscard]] bool tool_applies_to_selection(const Vexel& v, std::uint8_t number);
// Why the tool cannot open for the selection, as the status line says it; none when it can.
[[nodiscard]] std::optional<std::string> tool_refusal(const Vexel& v, std::uint8_t number);
// Opens the tool, or closes it when it is open; any tool but Fit & Fill drops the framing offer.
// A tool that does not apply leaves everything as it is and says why on the status line.
void open_tool(Vexel& v, std::uint8_t number);

}  // namespace app
