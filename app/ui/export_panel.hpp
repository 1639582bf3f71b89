#pragma once
// The export panel drawn over the main window: scrim, window, header and scroll area, and its four
// screens (choices, running with the stop question, done, failed). Rebuilt from the root view's
// panel record on every redraw; clicks go back to the view through its operations (app/vexel/export).
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "gui/element.hpp"
#include "gui/window.hpp"

namespace app {

struct Vexel;

// The panel's element tree; none while it is closed. The main window calls this on every redraw with
// the view's own (mutable) state: while the choices screen shows, it starts the size estimate and the
// file check when they are due.
[[nodiscard]] std::optional<gui::AnyElement> render_export_panel(Vexel& v, gui::Window& window);

// The running screen's time text: "Starting…", "30s left", "about 9 min left".
[[nodiscard]] std::string export_time_left_text(double progress, std::chrono::duration<double> elapsed);
// The done screen's folder line: "~/…" inside the home folder; a long path as "…/parent/name".
[[nodiscard]] std::string short_folder_text(const std::filesystem::path& folder,
                                            const std::optional<std::filesystem::path>& home);
// "In to Out (01:00 – 59:59)".
[[nodiscard]] std::string range_chip_label(double start, double end);

}  // namespace app
