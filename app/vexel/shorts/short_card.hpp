#pragma once
// The card over the stage while the one-button short maker runs: its five steps, which are done and
// which one runs (with the face following's or the listening's progress), and its Cancel. UI thread.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "app/vexel/shorts/moments.hpp"

namespace app {

struct Vexel;

inline constexpr std::string_view short_card_heading = "Making your Short\u2026";
inline constexpr std::string_view short_cancelled_text =
    "Cancelled. Your Short wasn't finished; what was done so far stays (Undo takes it away).";

struct ShortStepRow {
    std::string text;
    bool done = false;
    bool active = false;
    friend bool operator==(const ShortStepRow&, const ShortStepRow&) = default;
};

// The five rows, or none while no Short is being made.
[[nodiscard]] std::optional<std::array<ShortStepRow, 5>> short_card_rows(const Vexel& v);
// The short maker ended unfinished at `step` for `why` (a sentence): the card goes, and the status
// line keeps the reason with what was done and what was not until it is closed or a newer message
// takes its place (not for its usual few seconds).
void short_maker_failed(Vexel& v, ShortStep step, std::string_view why);
// "{why} Done: … Not done: … What was done stays (Undo takes it away)."
[[nodiscard]] std::string short_failure_text(const Vexel& v, ShortStep step, std::string_view why);
// The card's Cancel: the face following or the listening it waits for is stopped, and the short maker
// ends with its sentence. What was already done stays in the project and its undo history.
void cancel_short(Vexel& v);

}  // namespace app
