#pragma once
// The root view's name alone, for headers that only pass a `Vexel&` or keep a pointer to one: they
// include this instead of vexel.hpp, so a change to the view rebuilds only the files that reach its
// members.

namespace app {

struct Vexel;

}  // namespace app
