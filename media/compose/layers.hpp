#pragma once
// The layer list: a project turned into the flat list of picture layers the compositor draws, bottom
// first. Every value the pixel kernels need at a frame time is resolved here once per project state
// (base values, extras read from their JSON form, keyframe lists), so per-frame work never touches the
// project document. The list is a value: built from one project state and replaced as a whole.
//
// Shared parts (keyframe lists, curves, focus plan, cursor data, adjustment layers) are immutable and
// reference-counted, so copying a Layer is cheap and a layer, its fill and its outgoing copy may hold
// the same parts on several threads at once.
#include "core/bubble.hpp"
#include "core/forms/clip_effect.hpp"
#include "core/forms/clip_extras.hpp"
#include "core/forms/grade.hpp"
#include "core/forms/look.hpp"
#include "core/forms/mask.hpp"
#include "core/motion/bubble_layout.hpp"
#include "core/motion/cursor_fx.hpp"
#include "core/motion/focus.hpp"
#include "core/motion/key_point.hpp"
#include "core/project.hpp"
#include "core/transform.hpp"
#include "media/effects/effects.hpp"
#include "media/effects/transition.hpp"
#include "media/layer_draw.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace media {

struct AdjustmentLayer;  // media/compose/adjustment.hpp

// Keyframe lists of the five placement properties (between mode applied); an empty list has no keys.
struct TransformKeys {
    std::vector<core::KeyPoint> x, y, scale, rotation, opacity;
};

// Keyframe lists of the main mask: maskX, maskY, maskScale.
struct MaskKeys {
    std::vector<core::KeyPoint> x, y, scale;
};

// Stored stabilisation of a clip: the correction lists (every key linear) and the clip's zoom.
struct StabilizationTrack {
    std::vector<core::KeyPoint> x, y, turn;
    double zoom = 1.0;
};

struct Layer {
    std::optional<core::Bubble> bubble;
    std::string source_path;  // the asset's src
    std::vector<std::shared_ptr<const AdjustmentLayer>> adjustments;
    // The further masks with their own keys (maskX1, maskY1, maskScale1 for the first, and so on),
    // shared, so a copy of the layer copies no key lists.
    std::vector<std::shared_ptr<const core::MaskTrack>> more_masks;
    std::vector<std::shared_ptr<const core::BubbleDodge>> bubble_hiders;
    std::optional<std::string> lut_path;
    std::optional<core::ChromaKey> chroma_key;
    std::optional<core::ClipEffect> effect;
    TransitionSlot transition;  // side None unless the list build sets one
    double start = 0.0;
    double duration = 0.0;
    double source_in = 0.0;
    double speed = 1.0;
    std::shared_ptr<const std::vector<double>> ramp;  // speed-ramp points
    double x = 0.5, y = 0.5, scale = 1.0, rotation = 0.0;
    float opacity = 1.0f;
    core::Crop crop;  // left and right traded when mirrored
    double fade_out = 0.0;
    std::shared_ptr<const TransformKeys> transform_keys;
    std::shared_ptr<const core::Curves> curves;
    std::shared_ptr<const MaskKeys> mask_keys;
    std::shared_ptr<const StabilizationTrack> steady;
    std::shared_ptr<const core::FocusPlan> focus;
    std::shared_ptr<const core::PreparedCursor> cursor;  // the CursorFx is its `settings`
    double shutter_angle = 180.0;
    std::optional<core::Mask> mask;
    core::Look look;
    std::optional<core::Grade> grade;
    float blur = 0.0f;  // radius as a fraction of the layer's own width
    bool still = false;
    bool reversed = false;
    bool mirror = false;
    bool motion_blur = false;
    BlendMode blend = BlendMode::Normal;
};

struct LayerItem {
    Layer layer;
    std::string clip_id;
    bool is_fill = false;      // a blurred background layer
    bool is_outgoing = false;  // the outgoing copy of the previous clip during a transition
    std::string track_id;      // the track the layer is drawn on
};

// The layer of one media clip, or none when it draws no picture (missing or audio asset, an
// adjustment clip, not a media clip).
[[nodiscard]] std::optional<Layer> build_layer(const core::Project& project, const core::Clip& clip);

// Every drawn layer of the project, bottom first, with fills, outgoing copies and the adjustment
// layers acting on each.
[[nodiscard]] std::vector<LayerItem> build_layers(const core::Project& project);

// Output frame size of the project's aspect.
[[nodiscard]] std::pair<uint32_t, uint32_t> project_frame_size(const core::Project& project);

// Readers of clip extras shared with the adjustment layers: a number stored as any JSON number
// class; a boolean only when it is a JSON boolean.
[[nodiscard]] std::optional<double> extra_number(const core::Clip& clip, std::string_view key);
[[nodiscard]] bool extra_true(const core::Clip& clip, std::string_view key);
// The extra `grade`, dropped when it is neutral (Grade::is_neutral).
[[nodiscard]] std::optional<core::Grade> layer_grade(const core::Clip& clip);
// The extra `look` through the clip look reader and the built-in look table.
[[nodiscard]] core::Look layer_look(const core::Clip& clip);

}  // namespace media
