#pragma once
// The sizes the preview engine converts its layers' sources at. For a stage of W × H device pixels,
// each layer gets the box the export fits the same source into for a W × H frame (with the
// reduction it decodes a blurred layer at and the share of its largest scale it is at now), so the
// engine makes the export's own picture of the layer and the stage paints it pixel for pixel. A
// layer without one is converted at its reader's size and scaled by the stage, as before.
#include "media/frame.hpp"
#include "media/preview/preview_engine.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace media {

struct PreviewConvertSize {
    uint32_t box_width = 0, box_height = 0;  // the export's decode box, already divided by the reduction
    uint32_t reduction = 1;                  // 1, 2, 4 or 8: a blurred layer is decoded this much smaller
    double scale_share = 1.0;                // current scale over the largest the clip reaches (≤ 1)
    bool reduced = false;  // converted straight at the current scale (else at the largest, then resized)
    uint32_t canvas_width = 0, canvas_height = 0;  // the stage's frame in device pixels
    bool operator==(const PreviewConvertSize&) const = default;
};
using PreviewConvertSizes = std::map<std::string, PreviewConvertSize, std::less<>>;

// Sets the sizes, by layer id, for the layers sent next; a change forgets the last layer list so
// the next send_layers sends it again at the new sizes.
void set_preview_convert_sizes(PreviewEngine& engine, PreviewConvertSizes sizes);

// The upright size the source of a decoded width × height is converted at. Pictures the export
// converts only in part (larger than four frames) are left to the reader's size: none then.
[[nodiscard]] std::optional<FrameSize> preview_convert_picture_size(const PreviewConvertSize& size, uint32_t width,
                                                                    uint32_t height);

}  // namespace media
