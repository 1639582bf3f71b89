#pragma once
// The go-to-time box's state and its submit: a typed time moves the playhead, anything else says
// what a time looks like.
#include <cstdint>
#include <string_view>

namespace app {

struct Vexel;

inline constexpr std::string_view go_to_time_help_text =
    "Type a time like 83, 1:23 or 1:23:12 (minutes, seconds, frames).";

// Enter in the box: it closes; the text read at the project's frame rate moves the playhead there.
// False (and the help on the status line) when the text is not a time.
bool submit_go_to_time(Vexel& v, std::string_view text);

// Opens the box afresh: a field it still holds is dropped, the next render makes a new empty one.
void open_go_to_time(Vexel& v);

enum class GoToTimeEvent : std::uint8_t { Changed, Submitted, Cancelled, Blurred };
// Enter submits and closes; Escape and a click elsewhere close without moving the playhead.
void on_go_to_time_event(Vexel& v, GoToTimeEvent event, std::string_view text);

}  // namespace app
