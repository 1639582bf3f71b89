#pragma once
// "Show me →" of the help overlay's cards: the overlay closes and the editor goes where the card's
// target says. UI thread.
#include <chrono>
#include <cstdint>
#include <string_view>

namespace app {

struct Vexel;

// 0 (and any target above 15): Home. 1 to 7: the side panel on
// Media, Captions, Text, Words, Audio, Stickers or Shapes & diagrams (a library sound keeps playing
// only for Audio). 8: Advanced. 9: the export panel. 10: Home's templates. 11: Home's brand kit.
// 12: the Zoom tool and 13: the Transition tool, on the main-track clip at the playhead (the second
// clip for a transition, so there is a cut). 14: Home, at "Blank project"; 15: Home, at "Turn a
// video into a Short". Targets 1 to 9, 12 and
// 13 need an open project, and 12 and 13 a clip; without one the status line says so.
// Where the target has a button of its own (a rail tab, a tool, a Home card), that button is rung
// for a few seconds (show_me_point).
void show_me(Vexel& v, std::uint8_t target);

inline constexpr std::uint8_t show_me_zoom_tool = 12, show_me_transition_tool = 13, show_me_blank = 14,
                              show_me_short = 15;
inline constexpr std::chrono::milliseconds show_me_point_lifetime{4000};
inline constexpr std::string_view show_me_needs_clip_text =
    "Add a video or photo to the timeline first, then use Show me again.";

}  // namespace app
