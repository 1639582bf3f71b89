/*
 * Runs up to five colour steps on one picture in place, each working on the result of the step
 * before it. A null pointer or an empty option skips its step, so a default ColourSteps leaves the
 * picture as it was.
 */
#include "media/compose/colour_steps.hpp"

#include "media/effects/effects.hpp"
#include "media/kernels/adjust.hpp"
#include "media/kernels/curves.hpp"
#include "media/kernels/grade.hpp"
#include "media/kernels/lut.hpp"

namespace media {

std::optional<std::string> apply_colour_steps(const ColourSteps& steps, BgraFrame& picture, uint32_t ox, uint32_t oy,
                                              uint32_t full_w, uint32_t full_h) {
    std::optional<std::string> lut_fault;
    if (steps.look) apply_basic_adjustments_region(picture, *steps.look, ox, oy, full_w, full_h);
    if (steps.curves) apply_curves(*steps.curves, picture);
    if (steps.lut_path) {
        // Loading can also succeed and hold nothing; then no LUT is applied and no fault is
        // returned.
        if (auto lut = load_look(*steps.lut_path); lut && *lut) apply_lut(**lut, picture);
        else if (!lut) lut_fault = std::move(lut.error());
    }
    if (steps.grade) apply_grade(*steps.grade, picture, ox, oy, steps.time);
    if (steps.effect) apply_effects(*steps.effect, picture, steps.effect_time);
    return lut_fault;
}

}  // namespace media
