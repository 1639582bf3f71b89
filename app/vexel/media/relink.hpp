#pragma once
// Finding moved media again: the chosen file takes the asset's place, and every other missing file of
// the project is looked for under its own name in the chosen file's folder, since files usually move
// together. UI thread.
#include <filesystem>
#include <string_view>

#include "core/asset.hpp"

namespace app {

struct Vexel;

inline constexpr std::string_view relink_chosen_missing_text = "That file isn't there any more. Choose it again.";

// Content kept with the program (the adjustment layer, compounds, "local:" assets) is never a missing
// file and is never relinked.
[[nodiscard]] bool relinkable_asset(const core::Asset& asset);

// Points the asset at `chosen` and relinks the other missing files found in its folder, as one undoable
// edit, then says how many were found and how many are still missing. A chosen file that does not
// exist, or an asset that is not relinkable, changes nothing (the first says so).
void relink_missing_file(Vexel& v, std::string_view asset_id, const std::filesystem::path& chosen);

}  // namespace app
