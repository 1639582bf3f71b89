#pragma once
// A quit or a window's close while a take or a screen recording runs: asked, and what is kept lands
// on the timeline before the quit goes on.
#include <optional>

#include "gui/app.hpp"

namespace app {

struct Vexel;

// A quit while a take or a screen recording runs asks first (stop and keep it, keep recording, or quit
// and discard); while a stopped one is still on its way to the timeline it waits for it. True when the
// quit is held so: it goes on by itself once answered and landed. `window`: the quit is that window's
// close, which then closes it.
[[nodiscard]] bool recording_holds_quit(Vexel& v, gui::App& app, std::optional<gui::WindowHandle> window);
inline constexpr const char* quit_after_recording_text = "Quitting once the recording is on the timeline.";
enum class RecordingQuitAnswer { StopAndKeep, KeepRecording, QuitAndDiscard };
// Stop and keep it: it lands as Stop puts it, then the quit goes on. Quit and discard: its files go,
// then the quit goes on. Keep recording: nothing more.
void answer_recording_quit(Vexel& v, gui::App& app, RecordingQuitAnswer answer);
// The close of `window` asks as a quit does; at the session's end what was recorded is kept unasked.
[[nodiscard]] gui::Subscription ask_before_closing_while_recording(gui::App& app, gui::WindowHandle window,
                                                                   gui::WeakEntity<Vexel> view);

}  // namespace app
