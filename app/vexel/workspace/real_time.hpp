#pragma once
// While the person waits on what the window shows in real time (a play, a voice-over take, a scrub or
// a clip drag, an open until its first picture is on the stage, the export dialog's size figure being
// worked out), the program's scheduling group is raised (base/group_raise.hpp): on a machine busy
// with programs of other sessions the editor would otherwise get one session's share of the
// processors in all, however its own threads are ordered.
// Exports take no part: their threads stay below normal on purpose. UI thread.
#include <chrono>
#include <optional>

#include "gui/app.hpp"

namespace app {

struct Vexel;

// Whether the person waits on the window in real time, and, when that lasts only until a moment
// passes with nothing else to tell (an open's first picture that never comes), that moment.
struct RealTimeWait {
    bool waits = false;
    std::optional<std::chrono::steady_clock::time_point> until;
};
[[nodiscard]] RealTimeWait real_time_wait(const Vexel& v, std::chrono::steady_clock::time_point now);

// Holds the program's group raised while real_time_wait says the person waits, and after a wait until
// the stage shows the picture of where the playhead rests (half a second at most), looked at after
// every change of the view (each notify) and at the moment a wait runs out; let go of with the view.
void raise_group_while_waited_on(Vexel& v, gui::Context<Vexel>& cx);

}  // namespace app
