#pragma once
// Small pictures of the built-in looks on the selected clip itself: one frame of the clip, decoded
// once at preview size, shown unchanged and with each look's basic adjustments. A background job: it
// owns its inputs and touches no view state.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/transform.hpp"
#include "media/preview/render_image.hpp"

namespace app {

inline constexpr std::uint32_t look_preview_size = 128;  // the pictures' largest side

struct LookPreviewInput {
    std::filesystem::path source;
    double source_time = 0.0;
    core::Crop crop;
};

struct LookPreview {
    std::string id;  // "none" for the unchanged frame, else the look's id
    media::SharedRenderImage picture;
};

// "none" first, then one picture per built-in look in gallery order. None at all when the source
// cannot be opened or gives no frame at that time.
[[nodiscard]] std::optional<std::vector<LookPreview>> make_look_previews(const LookPreviewInput& input);

}  // namespace app
