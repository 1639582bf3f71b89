#pragma once
// What the effect and transition previews keep in the root view between renders: the cache of their
// pictures with its ticker, the hovered card or direction, and whether the browser of them all is
// open. UI thread.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "gui/image.hpp"
#include "gui/task.hpp"

namespace app {

struct Vexel;

// A transition under the pointer in the transition tool; 255 is none for both.
struct HoveredTransition {
    std::uint8_t kind = 255;
    std::uint8_t direction = 255;
};

// A gallery item under the pointer: sort 0 a transition, 1 an effect.
struct HoveredPreview {
    std::uint8_t sort = 0;
    std::uint8_t item = 0;
};

struct PreviewState {
    std::map<std::string, std::vector<gui::Image>> preview_cache;  // 24 frames a key
    std::set<std::string> preview_pending;
    std::optional<HoveredPreview> hovered_preview;
    HoveredTransition hovered_transition;
    gui::Instant preview_clock{};
    std::optional<gui::Task<void>> preview_ticker;
    bool picker_open = false;          // the tools panel's browser of all transitions or effects
    bool inspector_direction = false;  // the hovered direction is a chip of the inspector's transition
    std::uint64_t jobs_started = 0;
};

// Reached through the view, which need not be whole here.
[[nodiscard]] PreviewState& previews_of(Vexel& v);
[[nodiscard]] const PreviewState& previews_of(const Vexel& v);

}  // namespace app
