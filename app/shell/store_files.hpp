#pragma once
// What the store writes and what its killed saves leave behind.
#include <optional>
#include <string_view>

#include "app/shell/store.hpp"
#include "core/project_caps.hpp"

namespace app {

// The sentence refusing to save `document`, or none when it is within the caps: nothing is written
// that the editor would refuse to open again.
[[nodiscard]] std::optional<StoreError> refuse_oversized_save(const core::ProjectCaps& caps, std::string_view document);

// Removes the temp files that saves killed midway left in the store: those of a process that has
// ended (or of this one, called at start before it saves) whose project no editor holds open.
void remove_stale_store_temps(const ProjectStore& store);

}  // namespace app
