#pragma once
// What one layer looks like at one moment of the timeline: every value the layer steps read, worked
// out once from the layer and the time. The stage and the export both take a layer's look from here,
// so a clip setting the export draws cannot miss the stage; the equality that decides whether the
// stage may show a picture it drew before compares this whole record, so a setting added to it is
// compared as well.
//
// All numbers compare by exact equality, so a value that is not a number is never equal (not even to
// itself) and -0 equals +0. Paths compare component by component; shared records by content, the
// prepared cursor by identity.
#include "core/bubble.hpp"
#include "core/forms/clip_effect.hpp"
#include "core/forms/grade.hpp"
#include "core/forms/look.hpp"
#include "core/forms/mask.hpp"
#include "core/motion/cursor_fx.hpp"
#include "core/transform.hpp"
#include "media/compose/adjustment.hpp"
#include "media/compose/layer_pipeline.hpp"
#include "media/compose/layers.hpp"
#include "media/effects/transition.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace media {

// A shared, unchanging record that compares by its content.
template <typename T>
struct SharedValue : std::shared_ptr<const T> {
    SharedValue() = default;
    template <typename U>
    SharedValue(std::shared_ptr<U> p) : std::shared_ptr<const T>(std::move(p)) {}  // NOLINT: a plain wrap
    friend bool operator==(const SharedValue& a, const SharedValue& b) {
        if (!a || !b) return !a && !b;
        return *a == *b;
    }
};

// A file's path that compares by what it names: spelled with extra separators or "." it is the same.
struct SamePath : std::filesystem::path {
    using std::filesystem::path::path;
    SamePath(std::filesystem::path p) : std::filesystem::path(std::move(p)) {}  // NOLINT: a plain wrap
    friend bool operator==(const SamePath& a, const SamePath& b) {
        return a.native() == b.native() || a.lexically_normal() == b.lexically_normal();
    }
};

// One adjustment layer acting on the layer: its settings and its range effect at the moment (eased,
// with the time handed to the effect kernel), or none.
struct LayerAdjustmentAt {
    SharedValue<AdjustmentLayer> settings;
    std::optional<AdjustmentEffect> effect;
    bool operator==(const LayerAdjustmentAt&) const = default;
};

// Everything but the two times that step with the source.
struct LayerLookAt {
    // The frame's time on the timeline, for a grade's grain and the adjustment layers' grades; 0 when
    // none of them reads it, so a layer that does not change with it compares equal from frame to frame.
    double frame_time = 0.0;
    SamePath source_path;
    bool still = false;  // the source is a still picture
    // The picture's shape: the placement's turn and the transition's, mirror, the layer's blur and the
    // transition's, the transition's white flash (0 … 1) and its look.
    double rotation = 0.0;  // degrees, clockwise
    bool mirror = false;
    float blur = 0.0f;  // fraction of the layer width; 0 = none
    float whiten = 0.0f;
    TransitionLook transition;
    std::optional<LayerSteady> stabilization;  // never on a still
    core::Crop crop;                           // fractions of the frame cut at each edge
    core::Look look;
    std::optional<core::ChromaKey> chroma_key;
    SharedValue<core::Curves> curves;
    std::optional<SamePath> look_file;
    std::optional<core::Grade> grade;
    std::optional<core::ClipEffect> effect;  // eased in and out
    std::vector<LayerAdjustmentAt> adjustments;
    std::shared_ptr<const core::PreparedCursor> cursor;
    std::optional<core::Mask> mask;
    std::vector<core::Mask> extra_masks;
    std::optional<core::Bubble> corners;  // the camera bubble's cut-out
    bool operator==(const LayerLookAt&) const = default;
};

struct LayerAt : LayerLookAt {
    double source_time = 0.0;  // seconds on the source's timeline; the cursor follows it too
    // The effect's own time; without an effect, the time since the clip started.
    double effect_time = 0.0;
    bool operator==(const LayerAt&) const = default;
};

// The layer's look at timeline time `t`.
[[nodiscard]] LayerAt layer_at(const Layer& layer, double t);

// Two looks that draw the same picture from the same frame of their source: equal but for the
// source time, and but for the effect's time when they have no effect.
[[nodiscard]] bool same_look_but_times(const LayerAt& a, const LayerAt& b);

// Nothing but the picture's place and size: no colour work, effect, mask, cut-out, mirror, blur,
// steadying or turn. (Transition, placement and blending are the caller's to check.)
[[nodiscard]] bool look_untouched(const LayerAt& at);

// The look as the layer steps read it, borrowing from `at` (which must outlive it). The regions of
// the whole picture are the caller's; the crop is cut by its fractions after steadying.
[[nodiscard]] LayerLook layer_look(const LayerAt& at);
// The shape's values the look holds; sizes and scales are the caller's.
[[nodiscard]] LayerShape layer_shape(const LayerAt& at);

}  // namespace media
