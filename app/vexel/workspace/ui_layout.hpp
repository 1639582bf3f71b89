#pragma once
// The window layout kept across runs in "ui.json" beside the project store's folder: the timeline
// height chosen with the divider. The divider's drag operations live here too. Writing failures are
// silent: the height still applies for this run and the old file stays.
#include <filesystem>
#include <optional>
#include <string>

namespace app {

struct Vexel;

// The file's text: {"timelineHeight": h} pretty, h as a JSON number, or null for none or not finite.
[[nodiscard]] std::string ui_layout_text(std::optional<float> timeline_height);
// parent of the store's folder / "ui.json"; none when the folder has no parent.
[[nodiscard]] std::optional<std::filesystem::path> ui_layout_path(const Vexel& v);
void save_ui_layout(Vexel& v);

// The divider: a press starts a drag from the height shown; moves with the button set the height,
// held to 140 .. max(140, window height - 316); a move without it, or a release, ends the drag and
// saves. A double click goes back to the default height and saves.
void divider_press(Vexel& v, float y);
void divider_move(Vexel& v, float y, bool button_held);
void divider_release(Vexel& v);
void divider_reset(Vexel& v);

}  // namespace app
