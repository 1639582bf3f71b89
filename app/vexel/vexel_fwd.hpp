#pragma once
// The root view's name alone, for headers that only pass a `Vexel&` or keep a pointer to one: they
// include this instead of vexel.hpp, so a change to the view rebuilds only the files that reach its
// members.
#include <cstdint>

namespace app {

struct Vexel;
// The main window's editing mode (Simple or Advanced, vexel.hpp), for headers that only pass it along.
enum class EditorMode : std::uint8_t;

}  // namespace app
