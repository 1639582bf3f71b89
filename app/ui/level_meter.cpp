/*
 * Turns the two output peaks held in the stage state into a pair of coloured bars. level_bar takes
 * its length from one function and its colour from another, and render_level_meter stacks two such
 * bars and picks the tip from the separate clipped flag.
 */
#include "app/ui/level_meter.hpp"

#include <algorithm>
#include <cmath>

#include "app/qa/qa.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/tips.hpp"
#include "app/ui/playback_parts.hpp"
#include "gui/frame.hpp"
#include "app/vexel/stage/stage.hpp"
#include "app/vexel/stage/stage_state.hpp"

namespace app {

float level_fill_fraction(float peak) {
    // Written as a negated test so that NaN ends here too and log10 gets only values above zero.
    if (!(peak > 0.0f)) return 0.0f;
    // A peak of 0.1 is -20 dB, so (-20 + 48) / 48 gives 0.58, about 37 of the bar's 64 px. A peak
    // of 0.001 is -60 dB and is held at 0.
    return std::clamp((20.0f * std::log10(peak) + 48.0f) / 48.0f, 0.0f, 1.0f);
}

unsigned level_fill_color(float peak) {
    // The higher limit has to be tested first, or red would never be reached. Exactly 0.5 is still
    // green.
    if (peak >= clipped_level) return 0xFF4D5E;
    if (peak > 0.5f) return 0xFFD60A;
    return 0x34C759;
}

gui::Div level_bar(float peak) {
    using gui::px;
    return gui::div()
        .w(px(64))
        .h(px(4))
        .rounded(2)
        .bg(kit::RAISED)
        .overflow_hidden()
        .child(gui::div()
                   .h(gui::relative(1))
                   .w(px(level_fill_fraction(peak) * 64.0f))
                   .bg(gui::rgb(level_fill_color(peak))));
}

gui::Div render_level_meter(const Vexel& v) {
    gui::Div meter = qa_probe(gui::div().id(std::string("level-meter")), "level-meter");
    // Its size never follows the levels: playback draws it again alone (gui::redrawn_alone).
    meter = std::move(meter)
                .with(gui::redrawn_alone(std::string(level_meter_part)))
                .w(gui::px(64))
                .flex_none()
                .flex_col()
                .gap(gui::px(2))
                .child(level_bar(stage_of(v).output_peaks.first))
                .child(level_bar(stage_of(v).output_peaks.second));
    return kit::with_tip(std::move(meter),
                         kit::tip_text(stage_of(v).output_clipped ? level_meter_clipped_tip : level_meter_tip));
}

}  // namespace app
