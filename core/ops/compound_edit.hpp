#pragma once
// Editing inside a compound clip: the project shown while one is open, and putting it back into the
// project it came from. The editor keeps the open levels; these are the pure steps.

#include <string>
#include <string_view>

#include "core/forms/compound.hpp"
#include "core/project.hpp"

namespace core {

// The stored name of a compound, "Compound clip" when the record or its name is missing.
[[nodiscard]] std::string compound_name(const Project& project, std::string_view id);

// The project shown while a compound is open: the parent with the compound's tracks and clips, no
// markers, and of the open keys only "compounds", so nested compounds open against the same store.
[[nodiscard]] Project inner_compound_project(const Project& parent, const CompoundTimeline& compound);

// Puts an inner project back into its parent: assets, transcripts and the compound store carried up,
// the record rewritten, the compound asset given the new length, every clip of the parent showing the
// compound fitted to it, then the magnet.
void write_back_compound(Project& parent, std::string_view id, Project inner);

}  // namespace core
