#pragma once
// The editor's side of the brand kit: putting a chosen file into one of its three slots, the slot
// pictures to ask the thumbnail worker for, and the project asset that stands for a file when the
// kit is put into the project. The kit's file format is core's (BrandKit).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/forms/settings_docs.hpp"
#include "core/project.hpp"

namespace app {

// Slot 0 is the logo, 1 the intro, any other number the outro.
void set_brand_slot(core::BrandKit& kit, std::uint32_t slot, std::string path);
// The slot change of the brand kit panel: the slot is set and the whole kit written to `file`
// safely; a failed write is ignored (the change stays in memory).
void set_brand_file(core::BrandKit& kit, std::uint32_t slot, std::string path, const std::filesystem::path& file);

struct BrandThumbnailRequest {
    std::string key;  // "brand:logo", "brand:intro", "brand:outro"
    std::filesystem::path path;
    double time = 0.5;
};
// One request per slot whose file still exists, logo first.
[[nodiscard]] std::vector<BrandThumbnailRequest> brand_thumbnail_requests(const core::BrandKit& kit);

// The id of the asset whose src is the file; otherwise the file is probed and a new asset added
// (none when the probe fails, and then nothing changes).
[[nodiscard]] std::optional<std::string> asset_for_file(core::Project& project, const std::filesystem::path& file);

}  // namespace app
