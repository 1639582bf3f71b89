#pragma once
// What the appearance commands keep in the root view between calls: the curve-point drag in progress.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "core/forms/grade.hpp"
#include "core/project.hpp"

namespace app {

struct Vexel;

struct CurveDrag {
    std::string clip_id;
    core::Curves curves;
    core::Project before;      // the project when the drag began, before its first change
    std::uint8_t channel = 0;  // master, red, green, blue
    std::size_t point = 0;     // index in that channel's list
};

struct AppearanceState {
    std::optional<CurveDrag> curve_drag;
};

// Reached through the view, which need not be whole here.
[[nodiscard]] AppearanceState& appearance_of(Vexel& v);
[[nodiscard]] const AppearanceState& appearance_of(const Vexel& v);

}  // namespace app
