#pragma once
// Opening a compound clip for editing and closing it again. While one is open the editor shows its
// inner timeline with history of its own; closing writes it back and makes the whole visit one undo
// entry of the level below. Saving always writes the outermost project with every open level in it.
// Defined with the undo wrapper (undo.cpp), whose history the levels set aside and merge back.
#include <optional>
#include <string>

#include "core/project.hpp"

namespace app {

struct Vexel;

// The compound id of the primary selected clip, when that is a compound clip of the shown project.
[[nodiscard]] std::optional<std::string> selected_compound_id(const Vexel& v);
// Opens the primary selected compound clip; false (nothing done) when it is none or its record is
// missing or unreadable.
bool open_compound(Vexel& v);
// Leaves the innermost open compound; false when none is open.
bool close_compound(Vexel& v);
// Closes every open level, innermost first (before the project is replaced, left or saved as a file).
void close_all_compounds(Vexel& v);
// The project to save: the shown one when no compound is open, else the outermost project with every
// open level written back. Changes nothing in the editor.
[[nodiscard]] core::Project sync_open_compound(const Vexel& v);

// What every save writes: the synced project, with the save time and the view just stored on the shown
// level carried out to it.
[[nodiscard]] core::Project project_to_save(const Vexel& v);

}  // namespace app
