#pragma once
// The selection the edits act on: the primary clip and the further ones, kept to clips of the project.
// Its functions are undo.cpp's; most users need only these, not the edit wrapper.
#include <string>
#include <vector>

namespace app {

struct SelectionState;  // app/vexel/vexel.hpp
struct Vexel;

// The primary clip first, then the further ones in ascending byte order without the primary; only
// ids that name a clip of the project.
[[nodiscard]] std::vector<std::string> selected_clip_ids(const Vexel& v);
// Drops selected ids whose clip is gone; without a primary, the first remaining id becomes it.
void prune_selection(Vexel& v);
void clear_selection(Vexel& v);
void select_only(Vexel& v, std::string clip_id);
// Ctrl- or Shift-click: adds the clip, or takes it out (the smallest further id then becomes primary).
void toggle_clip_selection(Vexel& v, const std::string& clip_id);

namespace selection_internal {  // shared with the timeline's selection commands
[[nodiscard]] bool selection_has_id(const std::vector<std::string>& ids, const std::string& id);
void sort_unique(std::vector<std::string>& ids);
// Takes the smallest further id out of the set and makes it the primary (none when the set is empty).
void promote_smallest(SelectionState& sel);
}  // namespace selection_internal

}  // namespace app
