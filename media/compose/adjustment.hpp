#pragma once
// Adjustment layers: clips whose asset id is "adjustment-layer" show no picture of their own but apply
// their colour work and their range effect to the layers on lower tracks while they last.
#include "core/forms/clip_effect.hpp"
#include "core/forms/grade.hpp"
#include "core/forms/look.hpp"
#include "core/project.hpp"
#include "media/compose/colour_steps.hpp"
#include "media/frame.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace media {

inline constexpr std::string_view kAdjustmentAssetId = "adjustment-layer";

struct AdjustmentLayer {
    double start = 0.0;  // timeline seconds
    double end = 0.0;    // start + duration
    std::optional<core::Curves> curves;
    std::optional<std::string> lut_path;
    std::optional<core::ClipEffect> effect;  // the clip's "rangeEffect"
    core::Look look;
    std::optional<core::Grade> grade;  // none when all its numbers are below 0.001

    // start ≤ t < end.
    [[nodiscard]] bool active_at(double t) const { return start <= t && t < end; }
    bool operator==(const AdjustmentLayer&) const = default;
};

struct AdjustmentEntry {
    std::optional<std::vector<std::string>> only_tracks;  // absent: acts on every lower track
    uint32_t visit = 0;                                   // number of the track visit it was collected in
    std::shared_ptr<const AdjustmentLayer> layer;
};

// The record of one adjustment clip (a media clip with the adjustment asset id), or none.
[[nodiscard]] std::optional<AdjustmentLayer> adjustment_layer_of(const core::Clip& clip);

// Appends an entry for every adjustment clip on the track that is not disabled, in clip-list order.
void track_adjustment_layers(const core::Project& project, const core::Track& track, uint32_t visit,
                             std::vector<AdjustmentEntry>& entries);

// The adjustment layers acting on a drawn layer: on a higher track, overlapping it in time, and not
// excluded by their track list; in list order.
[[nodiscard]] std::vector<std::shared_ptr<const AdjustmentLayer>> assign_adjustments(
    std::span<const AdjustmentEntry> entries, uint32_t visit, double start, double duration, std::string_view track_id);

// The range effect eased at timeline `time`, with the time handed to the effect kernel.
struct AdjustmentEffect {
    core::ClipEffect effect;
    double time = 0.0;
    bool operator==(const AdjustmentEffect&) const = default;
};
[[nodiscard]] std::optional<AdjustmentEffect> adjustment_effect_at(const AdjustmentLayer& layer, double time);

// The record's colour steps at timeline `time` with its range effect at that moment.
[[nodiscard]] ColourSteps adjustment_colour_steps(const AdjustmentLayer& layer, double time,
                                                  const std::optional<AdjustmentEffect>& effect);

// Runs the record's steps on one layer's frame: basic adjustments, curves, LUT (skipped silently
// when the file cannot be loaded), grade, effect. (ox, oy, full_w, full_h) place the frame inside the
// whole source picture; the preview passes 0, 0 and the frame's own size. The LUT's failure text when
// its file could not be loaded, for the caller to report.
[[nodiscard]] std::optional<std::string> apply_adjustment_layer(const AdjustmentLayer& layer, RgbaFrame& frame,
                                                                uint32_t ox, uint32_t oy, uint32_t full_w,
                                                                uint32_t full_h, double time,
                                                                const std::optional<AdjustmentEffect>& effect);

}  // namespace media
