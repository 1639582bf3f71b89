#pragma once
// The stage's last blend composition and the images it still lets go of.
#include <cstdint>
#include <optional>
#include <vector>

#include "gui/image.hpp"

namespace app {

struct Vexel;

// The stage's last blend composition, and the images it replaced that the stage still lets go of.
struct BlendCache {
    std::uint64_t key = 0;
    std::optional<gui::Image> image;
    std::vector<gui::Image> retired_images;
    std::uint64_t compositions = 0;
};

[[nodiscard]] BlendCache& blend_cache_of(Vexel& v);
[[nodiscard]] const BlendCache& blend_cache_of(const Vexel& v);

}  // namespace app
