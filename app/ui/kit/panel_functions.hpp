#pragma once
// Small functions that panels and background tasks of other areas call: the graphics panel's
// alignment chips, the listing of the preview-copy folder, the model ids of an AI provider's model
// list, the voice-over assets of a project and the leading components of a folder path.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/asset.hpp"
#include "core/json.hpp"
#include "gui/element.hpp"

namespace app::kit {

// One chip of the alignment row, mode 0 to 5 (left, centre, right, top, middle, bottom); a click
// hands the mode to `align`. Modes outside 0..5 give an empty element.
gui::AnyElement gfx_align_button(int mode, std::function<void(int mode, gui::Window&, gui::App&)> align);

struct PreviewCopyFile {
    uint64_t size = 0;
    std::filesystem::file_time_type modified;
    std::filesystem::path path;
};
// The finished preview copies in `folder`, in listing order: names the preview engine does not
// take for a copy, copies still being written and entries that cannot be read are left out.
std::vector<PreviewCopyFile> preview_copy_files(const std::filesystem::path& folder);

// The texts of the first `n` components of `path`: the root as "/", "." and ".." as themselves,
// names as written (bytes that are not UTF-8 become U+FFFD).
std::vector<std::string> path_component_texts(const std::filesystem::path& path, size_t n);

}  // namespace app::kit
