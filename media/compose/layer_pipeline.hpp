#pragma once
// One layer's picture from its source to the shape it is put on the canvas with: steadying, the cut,
// the key, the colour work, the effect, adjustment layers, the cursor, the masks, the bubble's
// cut-out, mirror, flash, transition look, turn, size, blur and the transition's scale. The stage
// and the export both draw a layer here, so they run the same steps in the same order; what only one
// of them wants (the stage's person coverage kept between frames, its quick blur, its scopes, the
// export's cut to the canvas) comes in as a choice. A step that cannot run comes back as a fault with
// the file it concerns, never as a layer that silently is not there.
#include "core/bubble.hpp"
#include "core/forms/clip_effect.hpp"
#include "core/forms/grade.hpp"
#include "core/forms/look.hpp"
#include "core/forms/mask.hpp"
#include "core/motion/cursor_fx.hpp"
#include "core/transform.hpp"
#include "media/compose/adjustment.hpp"
#include "media/compose/masks.hpp"
#include "media/effects/transition.hpp"
#include "media/ffmpeg.hpp"
#include "media/frame.hpp"
#include "media/kernels/geometry.hpp"
#include "media/kernels/scopes.hpp"
#include "media/text/raster.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace media {

// Where the picture lies inside the whole source picture, for the steps whose geometry refers to
// the whole (vignette, grade grain, masks, cursor, bubble). A zero width or height: the picture is
// the whole.
struct LayerRegion {
    uint32_t x = 0, y = 0, width = 0, height = 0;
};

// Steadying correction: shifts as fractions of width and height, turn in degrees.
struct LayerSteady {
    double x = 0.0, y = 0.0, turn = 0.0, zoom = 1.0;
    bool operator==(const LayerSteady&) const = default;
};

// One adjustment layer acting on the layer, with its range effect at the moment.
struct LayerAdjustmentStep {
    const AdjustmentLayer* settings = nullptr;
    std::optional<AdjustmentEffect> effect;
};

// What the layer looks like at one moment; pointers are borrowed for the call.
struct LayerLook {
    std::optional<LayerSteady> steady;
    // The cut to what shows after steadying: by the crop's fractions, or by a pixel rectangle.
    std::optional<core::Crop> crop;
    std::optional<PixelRect> cut;
    const core::ChromaKey* chroma_key = nullptr;
    const core::Look* look = nullptr;
    const core::Curves* curves = nullptr;
    const std::filesystem::path* lut_path = nullptr;
    const core::Grade* grade = nullptr;
    double time = 0.0;                       // the frame's time on the timeline: grain and adjustment layers follow it
    std::optional<core::ClipEffect> effect;  // already eased
    double effect_time = 0.0;
    std::vector<LayerAdjustmentStep> adjustments;
    const core::PreparedCursor* cursor = nullptr;
    core::Crop cursor_crop;
    double cursor_time = 0.0;  // seconds on the source's timeline
    const core::Mask* mask = nullptr;
    std::span<const core::Mask> extra_masks;
    const core::Bubble* bubble = nullptr;
    LayerRegion colour_region;  // for the colour work, the cursor and the bubble
    LayerRegion mask_region;    // for the masks
};

// The picture's shape after its look.
struct LayerShape {
    bool mirror = false;
    float flash = 0.0f;  // the transition's white flash, 0 … 1
    const TransitionLook* transition = nullptr;
    double rotation = 0.0;  // degrees, clockwise
    // Converted for `largest_scale`, shown at `scale`: the picture is made smaller by their ratio
    // unless it was converted at the current scale already (`reduced`).
    double scale = 1.0, largest_scale = 1.0;
    bool reduced = false;
    float blur = 0.0f;       // a share of the layer's own width
    uint32_t reduction = 1;  // the source was decoded this many times smaller than its placed size
    double motion_scale = 1.0;
};

// The canvas the picture goes on, with the centre of the picture on it; a blur of a reduced picture
// is enlarged back only where the canvas shows it, and the centre moves with that part.
struct LayerCanvasWindow {
    uint32_t width = 0, height = 0;
    double cx = 0.0, cy = 0.0;
};

struct LayerDrawChoices {
    // The stage keeps the main mask's person coverage between frames; the export computes it fresh.
    PersonMaskCache* mask_state = nullptr;
    // The stage's scopes measure the layer before mirror, transition and turn.
    bool scopes = false;
    // A quick picture (the stage without the export's sizes): size and transition scale are left to
    // the one who shows it, and the blur runs on a picture at most kDraftBlurWidth wide.
    bool draft = false;
    // Where the export puts the picture; none: the blurred picture is enlarged whole.
    LayerCanvasWindow* canvas = nullptr;
};
inline constexpr uint32_t kDraftBlurWidth = 192;

// A step of a layer that could not run: the file it concerns, why (for the log), and what it was: the
// layer's picture, with its error code, or its look file.
struct LayerFault {
    std::string file;
    std::string reason;
    bool look = false;
    int code = 0;
};

struct LayerDrawn {
    // None when the source could not be made into a picture, or when nothing of it shows on the
    // canvas.
    std::optional<BgraFrame> picture;
    bool masked = false;  // a mask cut the picture
    bool bubble = false;  // the camera bubble's shape did
    // The picture's size before and after the turn.
    uint32_t drawn_width = 0, drawn_height = 0;
    uint32_t turned_width = 0, turned_height = 0;
    std::shared_ptr<const Scopes> scopes;
    std::vector<LayerFault> faults;
};

// Runs every step on the layer's source picture. `source_file` names the source in a fault.
[[nodiscard]] LayerDrawn draw_layer(MediaResult<BgraFrame> source, const std::string& source_file,
                                    const LayerLook& look, const LayerShape& shape, const LayerDrawChoices& choices);

// The key, the colour steps (a colour mask keeping them inside it), the adjustment layers and the
// cursor of the look, on a picture already steadied and cut: the colour work draw_layer does.
void draw_layer_colour(const LayerLook& look, BgraFrame& picture, std::vector<LayerFault>& faults);

// Titles' and captions' boxes (premultiplied BGRA, from text_boxes) drawn in order over a finished
// picture in its own format, so that nothing outside them changes and the picture makes no round
// trip through 8-bit RGB: YUV of 8 to 16 bits (planar or with interleaved chroma, any subsampling)
// with the frame's matrix, range and chroma siting, or BGRA. A chroma sample takes the text in
// the share its pixels are covered by. False, with the frame untouched: a format it can't draw in.
[[nodiscard]] bool draw_text_boxes(AVFrame* frame, std::span<const std::shared_ptr<const TextRaster>> boxes);

}  // namespace media
