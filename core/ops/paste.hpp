#pragma once
// Pasting copies of clips at a time (keeping the group's inner layout, with fresh ids and fresh links among
// the copies) and duplicating clips of the project right after themselves where their tracks are free.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/ops/queries.hpp"

namespace core {

// Pastes copies of the clips with the earliest at `at` (frame-placed, 0 for a negative or NaN time). On the
// magnetic main track the copies are inserted; elsewhere they overwrite. Returns the new ids of the placed
// copies in the given order; copies aimed at a locked track or at no fitting track are left out.
std::vector<std::string> paste_clips(Project& project, std::span<const Clip> clips, double at);
// Copies the clips and their linked clips and pastes them at the first time, from the end of the sources
// on, where every copy's track is free.
std::vector<std::string> duplicate_clips(Project& project, std::span<const std::string> ids);

// Walks `it` up to `end` and gives the end of the first clip whose end is past `t`, leaving `it` just after
// that clip; none when the walk runs out.
[[nodiscard]] std::optional<double> first_end_after(const Project& project,
                                                    std::vector<std::string>::const_iterator& it,
                                                    std::vector<std::string>::const_iterator end, double t);

}  // namespace core
