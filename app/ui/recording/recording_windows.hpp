#pragma once
// The two pop-up windows of a screen recording, each a frameless tool window of its own that stays
// on top and never takes the keyboard focus: the countdown (3, 2, 1; a press starts at once) and
// the recording bar (time, stop shortcut, Stop; dragged anywhere by a press elsewhere on it).
// Keeping a window out of the screen capture has no means on X11: the bar shows in the video.
#include "gui/app.hpp"
#include "gui/element.hpp"

namespace app {

struct Vexel;

inline constexpr gui::Size countdown_window_size{230, 250};
inline constexpr gui::Size recording_bar_size{330, 76};

// The countdown's content for the number shown; a left press runs start_now.
gui::AnyElement render_countdown(const gui::WeakEntity<Vexel>& view, std::uint8_t number);
// The bar's content for the seconds recorded so far. Its hint names the stop shortcut when there is
// one to use ("Stop anywhere: …"), else "Stop here".
gui::AnyElement render_recording_bar(const gui::WeakEntity<Vexel>& view, double elapsed,
                                     const std::optional<gui::Image>& camera = std::nullopt, bool stop_shortcut = true);
// The names the two pop-ups' probes are kept under in the QA port's map.
inline constexpr std::string_view countdown_window_name = "countdown";
inline constexpr std::string_view recording_bar_window_name = "recording-bar";

// "0:59", "10:00", "1:00:00" for the whole seconds of `elapsed` (negative and NaN count as 0).
[[nodiscard]] std::string bar_time_text(double elapsed);

// Gives the view the window operations of a recording on `app`, beside its main window; both
// pop-ups close with the main window.
void install_recording_windows(Vexel& v, gui::App& app, gui::WindowHandle main_window);

}  // namespace app
