#pragma once
// The root view's name alone, for headers that only pass a `Vexel&` or keep a pointer to one: they
// include this instead of vexel.hpp, so a change to the view rebuilds only the files that make or move
// one. Each member's accessor is declared beside its type, in its room's header (the project's in
// view/open_project.hpp, the store's, storage page's and tour's in their app/shell/ headers).
#include <cstdint>

namespace app {

struct Vexel;
// The main window's editing mode (Simple or Advanced, view/panel_state.hpp), for headers that only
// pass it along.
enum class EditorMode : std::uint8_t;

}  // namespace app
