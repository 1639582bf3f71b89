#include "app/vexel/shorts/short_card.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "app/vexel/captions/listening.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/look/clip_tools_state.hpp"
#include "app/vexel/look/reframe.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

namespace short_card_detail {

long percent(double fraction) {
    if (!std::isfinite(fraction)) return 0;
    return std::lround(std::clamp(fraction, 0.0, 1.0) * 100.0);
}

// The rows with the steps before `phase` done; `running`: the step at `phase` runs, with its progress.
std::array<ShortStepRow, 5> rows_at(const Vexel& v, std::uint8_t phase, bool running) {
    const bool has_picture = std::ranges::any_of(
        project_of(v).assets, [](const auto& entry) { return entry.second.kind != core::AssetKind::Audio; });

    std::string face = "Following the speaker's face";
    if (running && phase == 1 && clip_tools_of(v).reframe_job)
        face = fmt::format("Following the speaker's face\u2026 {}%", percent(clip_tools_of(v).reframe_job->progress));

    std::string listen = "Listening to the speech";
    if (const std::optional<ListenPhase>& l = captions_of(v).listening.phase; running && phase == 2 && l)
        listen = listening_progress_text(*l);
    return {{
        {"Bringing in your video", phase != 0, running && phase == 0},
        {"Filling the vertical frame", phase != 0 && has_picture, false},
        {std::move(face), phase > 1, running && phase == 1},
        {std::move(listen), phase == 3, running && phase == 2},
        {"Cutting pauses and adding captions", false, running && phase == 3},
    }};
}

std::string lower_first(std::string text) {
    if (!text.empty() && text.front() >= 'A' && text.front() <= 'Z')
        text.front() = static_cast<char>(text.front() - 'A' + 'a');
    return text;
}

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += ", ";
        out += parts[i];
    }
    return out;
}

}  // namespace short_card_detail

std::optional<std::array<ShortStepRow, 5>> short_card_rows(const Vexel& v) {
    const ShortStep step = moments_of(v).short_step;
    if (step == ShortStep::None) return std::nullopt;
    return short_card_detail::rows_at(v, static_cast<std::uint8_t>(step), true);
}

void short_maker_failed(Vexel& v, ShortStep step, std::string_view why) {
    const std::string text = short_failure_text(v, step, why);
    moments_of(v).short_step = ShortStep::None;
    moments_of(v).short_wait.reset();
    set_status(v, text);
    // Dropping the timer keeps the sentence past the status line's usual time.
    status_of(v).task.reset();
}

std::string short_failure_text(const Vexel& v, ShortStep step, std::string_view why) {
    using namespace short_card_detail;
    std::vector<std::string> done, not_done;
    // The steps before the one it stopped at are done.
    for (const ShortStepRow& row : rows_at(v, static_cast<std::uint8_t>(step), false))
        (row.done ? done : not_done).push_back(lower_first(row.text));
    std::string text(why);
    if (done.empty()) return text;  // nothing was made, and the reason says why
    text += " Done: " + joined(done) + ". Not done: " + joined(not_done) + ".";
    return text + " What was done stays (Undo takes it away).";
}

void cancel_short(Vexel& v) {
    if (moments_of(v).short_step == ShortStep::None) return;
    if (moments_of(v).short_step == ShortStep::Reframing && clip_tools_of(v).reframe_job) {
        // Taken out of the view, so a new reframing may start at once; the thread ends at its flag.
        cancel_reframe(v);
        clip_tools_of(v).reframe_job.reset();
    }
    // Stopping the listening keeps what was heard as one undo step, as its own Stop does.
    if (captions_of(v).listening.phase) stop_listening(v);
    moments_of(v).short_step = ShortStep::None;
    // The last step may be waiting for the media's sound levels: it is not carried out.
    moments_of(v).short_wait.reset();
    set_status_str(v, short_cancelled_text);
}

}  // namespace app
