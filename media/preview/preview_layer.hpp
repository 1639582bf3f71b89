#pragma once
// What the preview decoder draws: one layer of the project at one moment, with every value already
// worked out for that moment (placement on the canvas is the stage's and not part of it), and the
// equality rules that decide whether a list changed and whether a drawn picture can be shown again.
//
// All numbers compare by exact equality, so a value that is not a number is never equal (not even to
// itself) and -0 equals +0. Paths compare component by component (path_eq).
#include "core/bubble.hpp"
#include "core/forms/clip_effect.hpp"
#include "core/forms/grade.hpp"
#include "core/forms/look.hpp"
#include "core/forms/mask.hpp"
#include "core/motion/cursor_fx.hpp"
#include "core/transform.hpp"
#include "media/compose/adjustment.hpp"
#include "media/effects/transition.hpp"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace media {

// The layer's transition look at its moment (offsets, scale and turn as four 64-bit floats, the
// pixel amounts as 32-bit floats, the noise seed and the reveal shape and direction). The decoder
// compares it field by field before it shows a picture it drew earlier.
struct PreviewLayerRecord : TransitionLook {
    [[nodiscard]] bool eq(const PreviewLayerRecord& other) const {
        return static_cast<const TransitionLook&>(*this) == static_cast<const TransitionLook&>(other);
    }
};

// Stabilising correction at the moment: shifts as fractions of width and height, turn in degrees.
struct PreviewStabilization {
    double shift_x = 0.0;
    double shift_y = 0.0;
    double angle = 0.0;
    double zoom = 1.0;
    bool operator==(const PreviewStabilization&) const = default;
};

// One adjustment layer acting on the layer: its shared settings and its range effect at the moment
// (eased, with the time handed to the effect kernel), or none.
struct PreviewAdjustment {
    std::shared_ptr<const AdjustmentLayer> settings;
    std::optional<AdjustmentEffect> effect;
};

// Fields are declared in the order they are compared.
struct PreviewLayer {
    double source_time = 0.0;  // seconds on the source's timeline
    double rotation = 0.0;     // degrees, clockwise
    bool mirror = false;
    float blur = 0.0f;    // fraction of the layer width; 0 = none
    float whiten = 0.0f;  // 0 .. 1
    bool scopes = false;
    bool keep_mask_state = false;  // keep the main mask's person coverage between frames
    std::string id;                // ids of a clip's blurred background copy end with ":bg"
    std::filesystem::path source_path;
    core::Crop crop;     // fractions of the frame cut at each edge
    bool still = false;  // the source is a still picture (the stage's business; not drawn with)
    core::Look look;
    std::optional<core::ChromaKey> chroma_key;
    std::optional<std::filesystem::path> look_file;
    std::optional<core::Mask> mask;
    std::vector<core::Mask> extra_masks;
    std::shared_ptr<const core::PreparedCursor> cursor;  // compared by identity
    std::optional<core::Bubble> corners;                 // the camera bubble's cut-out
    std::shared_ptr<const core::Curves> curves;
    std::optional<core::Grade> grade;
    std::vector<PreviewAdjustment> adjustments;
    std::optional<PreviewStabilization> stabilization;
    std::optional<core::ClipEffect> effect;
    double effect_time = 0.0;
    PreviewLayerRecord transition;
};

// One source to have open and decoded up to a time while playback runs.
struct PrefetchEntry {
    std::filesystem::path path;
    double time = 0.0;
};

// Every field of the two layers equal, in declaration order (stops at the first difference).
[[nodiscard]] bool preview_layer_eq(const PreviewLayer& a, const PreviewLayer& b);
// The same without the source time, and without the effect's time when the layers have no effect:
// the decoder draws two such layers alike when they show the same frame of the source.
[[nodiscard]] bool preview_layer_eq_but_times(const PreviewLayer& a, const PreviewLayer& b);

// Every pair of layers at the same place among the first `count` equal. False when either list is
// shorter than `count`.
[[nodiscard]] bool clips_render_equal(std::span<const PreviewLayer> a, std::span<const PreviewLayer> b,
                                      std::size_t count);

// The first `count` masks of both lists equal in x, y, w, h, feather, amount, effect, shape and invert.
// False when either list is shorter than `count`.
[[nodiscard]] bool masks_equal(std::span<const core::Mask> a, std::span<const core::Mask> b, std::size_t count);

// Same length and every entry equal by path components and exact time.
[[nodiscard]] bool prefetch_lists_equal(std::span<const PrefetchEntry> a, std::span<const PrefetchEntry> b);

}  // namespace media
