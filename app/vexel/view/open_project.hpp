#pragma once
// The view's open project, its revision and whether the view can show dialogs: the accessors of the
// members every room reads, with the view and the project only named.
#include <cstdint>

namespace core {
struct Project;
}

namespace app {

struct Vexel;

[[nodiscard]] core::Project& project_of(Vexel& v);
[[nodiscard]] const core::Project& project_of(const Vexel& v);
// Raised by every change of the project.
[[nodiscard]] std::uint64_t& project_revision_of(Vexel& v);
[[nodiscard]] const std::uint64_t& project_revision_of(const Vexel& v);
// The view can show dialogs (a window with file windows).
[[nodiscard]] bool& interactive_of(Vexel& v);
[[nodiscard]] const bool& interactive_of(const Vexel& v);

}  // namespace app
