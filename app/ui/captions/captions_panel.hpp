#pragma once
// The captions page of the left panel: make captions (listening first when words are missing), stop
// a listening, turn the captions off and save them as a subtitle file, with the listening progress
// and the last caption error.
#include "app/vexel/vexel.hpp"
#include "gui/element.hpp"

namespace app {

[[nodiscard]] gui::AnyElement render_captions_panel(const Vexel& v);

}  // namespace app
