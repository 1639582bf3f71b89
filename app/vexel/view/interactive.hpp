#pragma once
// Whether the view can show dialogs (a window with file windows), with the view only named.
namespace app {

struct Vexel;

[[nodiscard]] bool& interactive_of(Vexel& v);
[[nodiscard]] const bool& interactive_of(const Vexel& v);

}  // namespace app
