#include "app/vexel/shorts/short_card.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "app/vexel/captions/listening.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/look/reframe.hpp"

namespace app {

namespace short_card_detail {

long percent(double fraction) {
    if (!std::isfinite(fraction)) return 0;
    return std::lround(std::clamp(fraction, 0.0, 1.0) * 100.0);
}

}  // namespace short_card_detail

std::optional<std::array<ShortStepRow, 5>> short_card_rows(const Vexel& v) {
    using short_card_detail::percent;
    const ShortStep step = v.moments.short_step;
    if (step == ShortStep::None) return std::nullopt;
    const auto phase = static_cast<std::uint8_t>(step);
    const bool has_picture = std::ranges::any_of(
        v.project.assets, [](const auto& entry) { return entry.second.kind != core::AssetKind::Audio; });

    std::string face = "Following the speaker's face";
    if (phase == 1 && v.clip_tools.reframe_job)
        face = fmt::format("Following the speaker's face\u2026 {}%", percent(v.clip_tools.reframe_job->progress));

    std::string listen = "Listening to the speech";
    if (const std::optional<ListenPhase>& l = v.captions.listening.phase; phase == 2 && l) {
        if (l->kind == ListenPhaseKind::GettingModel)
            listen = fmt::format("Getting the speech model (once)\u2026 {}%", percent(l->fraction));
        else if (l->kind == ListenPhaseKind::Listening)
            listen = fmt::format("Listening to the speech\u2026 {}%", percent(l->fraction));
    }
    return std::array<ShortStepRow, 5>{{
        {"Bringing in your video", phase != 0, phase == 0},
        {"Filling the vertical frame", phase != 0 && has_picture, false},
        {std::move(face), phase > 1, phase == 1},
        {std::move(listen), phase == 3, phase == 2},
        {"Cutting pauses and adding captions", false, phase == 3},
    }};
}

void cancel_short(Vexel& v) {
    if (v.moments.short_step == ShortStep::None) return;
    if (v.moments.short_step == ShortStep::Reframing && v.clip_tools.reframe_job) {
        // Taken out of the view, so a new reframing may start at once; the thread ends at its flag.
        cancel_reframe(v);
        v.clip_tools.reframe_job.reset();
    }
    // Stopping the listening keeps what was heard as one undo step, as its own Stop does.
    if (v.captions.listening.phase) stop_listening(v);
    v.moments.short_step = ShortStep::None;
    // The last step may be waiting for the media's sound levels: it is not carried out.
    v.moments.short_wait.reset();
    set_status_str(v, short_cancelled_text);
}

}  // namespace app
