#pragma once
// The Words page of the left panel: the heard words as running text, selected by press, drag and
// Shift-press and cut or bleeped; the reviews of filler words and pauses; the listening progress.
#include "gui/element.hpp"

namespace app {

struct Vexel;

[[nodiscard]] gui::AnyElement render_transcript_drawer(Vexel& v);

}  // namespace app
