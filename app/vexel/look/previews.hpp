#pragma once
// The effect and transition previews of the pickers: which preview a hover wants, the jobs that draw
// one on a background thread the first time, the cache that keeps them (at most 24 previews, emptied
// as a whole when full) and the 70 ms ticker that keeps a shown preview moving. UI thread.
#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace app {

struct Vexel;

inline constexpr std::uint8_t preview_sort_transition = 0;
inline constexpr std::uint8_t preview_sort_effect = 1;
inline constexpr std::size_t preview_cache_limit = 24;
inline constexpr auto preview_tick = std::chrono::milliseconds(70);

inline constexpr std::array<std::string_view, 38> transition_labels{
    "None",       "Fade",      "Dissolve",   "Slide",     "Wipe",   "Zoom",      "Blur",     "Flash",
    "Whip",       "Spin",      "Cross zoom", "Spin blur", "Glitch", "RGB split", "Cover",    "Slide over",
    "Squeeze",    "Circle",    "Clock wipe", "Blinds",    "Doors",  "Diagonal",  "Pixelate", "Shake",
    "Light leak", "Film burn", "Heartbeat",  "TV off",    "Rewind", "Film roll", "Heart",    "Star",
    "Flashback",  "Slices",    "Iris",       "Roll",      "Offset", "Spyglass"};

// Right for Wipe and Blinds, up for Film roll and Roll, left for every other kind.
[[nodiscard]] std::uint8_t default_preview_direction(std::uint8_t kind);
// "Wipe-right"; empty for a kind or direction out of range.
[[nodiscard]] std::string transition_preview_key(std::uint8_t kind, std::uint8_t direction);
// "fx-" and the effect's name, or the transition in its default direction.
[[nodiscard]] std::string preview_key(std::uint8_t sort, std::uint8_t item);

// Makes sure the preview exists or is being made, and that the ticker runs.
void request_preview(Vexel& v, std::uint8_t sort, std::uint8_t item);
// The transition tool's hover: kind 255 when the pointer left. A real kind asks for its preview in
// that direction and restarts the loop's clock.
void hover_transition(Vexel& v, std::uint8_t kind, std::uint8_t direction);
// The same for a direction chip of the inspector's transition section, whose sample keeps moving
// without the transition tool open.
void hover_inspector_direction(Vexel& v, std::uint8_t kind, std::uint8_t direction);
// A picker's hover over an item, or its leaving.
void hover_preview_item(Vexel& v, std::uint8_t sort, std::uint8_t item, bool hovered);

// One tick: true while something moves (the picker is open on the transition or effects tool, or the
// transition tool or the inspector has a hovered direction); otherwise the hovered direction is cleared.
[[nodiscard]] bool preview_ticker_step(Vexel& v);
// The frame shown `elapsed_ms` after the hover began: the first for 18 % of a 2.2 s loop, the 24
// frames over the next 68 %, the last for the rest.
[[nodiscard]] std::size_t preview_frame_at(std::int64_t elapsed_ms);

}  // namespace app
