#pragma once
// The two feedback dialogs over the main window, "Rate Korvane" and "Report a problem": the modal
// frame they share, their forms with the text boxes (made once per opening), the result view after
// Send, and the return of the keyboard focus to the editor when the last one closes.
#include <vector>

#include "app/vexel/help/help_state.hpp"
#include "gui/element.hpp"
#include "gui/window.hpp"

namespace app {

struct Vexel;

// One element per open dialog, the rate dialog's first; none while both are closed. Called on every
// frame: it makes the open dialog's text boxes on its first frame and gives the keyboard back to the
// main view on the first frame after the last dialog closed.
[[nodiscard]] std::vector<gui::AnyElement> render_feedback(Vexel& v, gui::Window& window);

// The frame both dialogs share: the dimmed backdrop "<id>-scrim" (a press on it closes), the panel
// `id` with its header (title and the close button `close_id`), the scrolling body "<id>-body" and
// the footer when given.
[[nodiscard]] gui::AnyElement feedback_window(std::string_view id, std::string_view title, std::string_view close_id,
                                              gui::AnyElement body, std::optional<gui::AnyElement> footer,
                                              const gui::WeakEntity<Vexel>& view);

// What the dialog shows after Send: "rate-sending", "report-thanks", … with its buttons.
[[nodiscard]] gui::AnyElement render_feedback_result(const FeedbackState& state, bool is_report,
                                                     const gui::WeakEntity<Vexel>& view);

}  // namespace app
