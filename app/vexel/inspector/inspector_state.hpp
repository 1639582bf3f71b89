#pragma once
// What the inspector keeps in the root view between renders, never saved with the project: the tab
// and section the person opened, the panel's scroll, the effect choices and the slider drag under way.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "app/vexel/look/clip_graph_state.hpp"
#include "core/project.hpp"
#include "gui/scroll.hpp"

namespace app {

struct Vexel;

enum class InspectorTab : std::uint8_t { Video = 0, Colour = 1, Speed = 2, Audio = 3, Tools = 4 };

// Where a slider's track was painted last, in window pixels.
struct SliderTrack {
    float x = 0.0f;
    float width = 0.0f;
};

// A slider drag: the clip it changes and the project as it was at the press, for its one undo entry.
struct SliderDrag {
    std::string target;
    core::Project before;
    std::uint8_t kind = 0;  // a SliderKind
};

struct InspectorState {
    InspectorTab tab = InspectorTab::Video;   // the person's last choice, kept across selections
    std::optional<std::string> open_section;  // a section title, or "-" + tab name for all closed
    gui::ScrollHandle scroll;
    bool all_sections_open = false;                // VEXEL_ADV_ALL_OPEN
    bool effect_scope_part = true;                 // a new effect goes on part of the clip
    std::optional<std::string> effect_scope_clip;  // the primary clip the scope was last set for
    bool effect_more_controls = false;
    bool show_all_filters = false;
    std::map<std::uint8_t, SliderTrack> slider_bounds;  // by SliderKind
    std::optional<SliderDrag> slider_drag;
    ClipGraphState graphs;  // the speed-ramp and keyframe graphs
};

// Reached through the view, which need not be whole here.
[[nodiscard]] InspectorState& inspector_of(Vexel& v);
[[nodiscard]] const InspectorState& inspector_of(const Vexel& v);

}  // namespace app
