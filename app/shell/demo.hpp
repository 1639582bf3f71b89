#pragma once
// The ready-made demo project: a podcast episode cut into a 27.5 s short with b-roll, a music bed and
// seven captions. Its media name no file on disk ("local:" sources).
#include "core/project.hpp"

namespace app {

// A new project each time (fresh project and clip ids, times now). Never fails.
[[nodiscard]] core::Project demo_project();

}  // namespace app
