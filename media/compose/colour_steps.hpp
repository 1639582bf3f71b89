#pragma once
// The colour steps of a look in their one order: basic adjustments, curves, LUT, grade, effect. A
// layer's own look runs them, each adjustment layer over it runs them again, and the colour match's
// reference runs them, so the three colour a picture alike.
#include "core/forms/clip_effect.hpp"
#include "core/forms/grade.hpp"
#include "core/forms/look.hpp"
#include "media/frame.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace media {

struct ColourSteps {
    const core::Look* look = nullptr;
    const core::Curves* curves = nullptr;
    std::optional<std::string_view> lut_path;
    const core::Grade* grade = nullptr;
    double time = 0.0;                         // the frame's time on the timeline: a grade's grain follows it
    const core::ClipEffect* effect = nullptr;  // already eased
    double effect_time = 0.0;
};

// Runs the steps on the picture; (ox, oy, full_w, full_h) place it inside the whole source picture.
// A LUT that cannot be loaded is left out and its reason comes back; the other steps still run.
[[nodiscard]] std::optional<std::string> apply_colour_steps(const ColourSteps& steps, BgraFrame& picture, uint32_t ox,
                                                            uint32_t oy, uint32_t full_w, uint32_t full_h);

}  // namespace media
