#pragma once
// The status line under the stage: one sentence after an action, gone 7 seconds after it was set or
// when the person closes it. A newer message cancels the older one's timer.
#include <chrono>
#include <memory>
#include <string>
#include <string_view>

namespace app {

struct Vexel;

inline constexpr std::chrono::seconds status_lifetime{7};

// Shows `text` on the status line from now on, for `status_lifetime`.
void set_status(Vexel& v, std::string text);
void set_status_str(Vexel& v, std::string_view text);

// The notice's close button: the message goes and its timer is cancelled.
void dismiss_status(Vexel& v);
// The notice's "Change format" button: the message goes; its timer runs out finding nothing to clear.
void status_change_format(Vexel& v);

// The render's first step: a notice left by an edit goes to the status line; the undo list is trimmed
// back after pushes that do not trim.
void show_pending_notice(Vexel& v);

}  // namespace app
