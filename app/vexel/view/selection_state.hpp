#pragma once
// The selected clips, the selected focus zoom and the rubber band.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gui/geometry.hpp"

namespace app {

struct Vexel;

enum class BandPhase : std::uint8_t { Idle, Pressed, Dragging };

// The rubber band dragged over the timeline to select the clips it touches.
struct SelectionBand {
    gui::Point anchor;              // where the press began (window pixels)
    gui::Point pointer;             // the latest pointer position
    std::vector<std::string> base;  // selected whatever the band covers (Ctrl or Shift at the press), ascending
    BandPhase phase = BandPhase::Idle;
};

struct SelectedZoom {
    std::string clip_id;
    std::string zoom_id;
};

struct SelectionState {
    std::optional<std::string> selected_clip;  // the primary selection
    // The further selected clips. Kept in ascending byte order without repeats by the selection
    // operations; readers sort anyway, since older callers append.
    std::vector<std::string> also_selected;
    std::optional<SelectedZoom> selected_zoom;  // a focus-zoom region of a clip
    SelectionBand band;
};

[[nodiscard]] SelectionState& selection_of(Vexel& v);
[[nodiscard]] const SelectionState& selection_of(const Vexel& v);

}  // namespace app
