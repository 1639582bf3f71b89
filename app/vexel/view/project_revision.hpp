#pragma once
// The open project's revision, raised by every change of the project, with the view only named.
#include <cstdint>

namespace app {

struct Vexel;

[[nodiscard]] std::uint64_t& project_revision_of(Vexel& v);
[[nodiscard]] const std::uint64_t& project_revision_of(const Vexel& v);

}  // namespace app
