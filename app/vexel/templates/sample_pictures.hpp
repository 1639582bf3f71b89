#pragma once
// The six numbered sample pictures a template is shown with, painted once into the cache folder and
// reused. Any thread: the callers run them on a background job.
#include <filesystem>
#include <optional>
#include <vector>

#include "core/asset.hpp"

namespace app {

// The cache root's "Template preview" folder.
[[nodiscard]] std::filesystem::path template_sample_folder();
// Picture i (0 to 5) in `folder`: an existing file is kept whatever it holds; otherwise it is painted
// and written. None when it had to be written and could not be.
[[nodiscard]] std::optional<std::filesystem::path> paint_sample_picture(const std::filesystem::path& folder, int i);
// The pictures that exist after the call, 1 to 6 in order (missing ones left out).
[[nodiscard]] std::vector<std::filesystem::path> template_sample_pictures();
// Each picture probed into an asset named "Sample n"; one that does not probe is left out.
[[nodiscard]] std::vector<core::Asset> sample_picture_assets(const std::vector<std::filesystem::path>& pictures);

}  // namespace app
