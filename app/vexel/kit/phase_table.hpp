#pragma once
// A phase table, for what moves only through one (the clip drag, the edits worked out beside the
// window): for each phase and event, the phase it goes to and what is done on the way, or none where
// the phase refuses the event.
#include <cstddef>
#include <optional>

namespace app {

template <class Phase, class Action>
struct PhaseMove {
    Phase next;
    Action action;
};

// A cell of a table; `std::nullopt` is a refused one.
template <class Phase, class Action>
constexpr std::optional<PhaseMove<Phase, Action>> phase_go(Phase next, Action action) {
    return PhaseMove<Phase, Action>{next, action};
}

// The cell of `phase` and `event`, both enums counted from 0. A phase past the rows (an end, which no
// longer holds what moved) refuses every event.
template <class Phase, class Event, class Action, std::size_t Phases, std::size_t Events>
constexpr std::optional<PhaseMove<Phase, Action>> phase_move(
    const std::optional<PhaseMove<Phase, Action>> (&table)[Phases][Events], Phase phase, Event event) {
    const auto p = static_cast<std::size_t>(phase);
    const auto e = static_cast<std::size_t>(event);
    if (p >= Phases || e >= Events) return std::nullopt;
    return table[p][e];
}

}  // namespace app
