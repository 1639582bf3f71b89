#pragma once
// The view's open project, the member every room reads, with the view and the project only named.
// Its revision and the dialogs flag have headers of their own (project_revision.hpp, interactive.hpp),
// so a file that reads the project does not rebuild when they change.
namespace core {
struct Project;
}

namespace app {

struct Vexel;

[[nodiscard]] core::Project& project_of(Vexel& v);
[[nodiscard]] const core::Project& project_of(const Vexel& v);

}  // namespace app
