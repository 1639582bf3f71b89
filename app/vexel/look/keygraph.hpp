#pragma once
// The keyframe graph's operations: one animated setting of the selected media clip drawn over the
// clip's length, where a click adds a key, a drag moves one in time and value and a double click
// removes one; and how the clip's transform keys are joined. UI thread.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "app/vexel/look/appearance_state.hpp"
#include "app/vexel/look/browser_state.hpp"
#include "app/vexel/look/clip_graph_state.hpp"
#include "app/vexel/look/clip_tools_state.hpp"
#include "core/motion/keyframes.hpp"

namespace app {

struct Vexel;

struct KeyGraphProperty {
    std::string_view key;  // the name under the clip's keyframes
    std::string_view label;
    double low;
    double high;
};
// Zoom, left-right, up-down, turn, see-through, in tab order.
[[nodiscard]] std::span<const KeyGraphProperty> key_graph_properties();

// The value range shown for a property (an index of the table): wider when the selected media clip
// needs more room to fill the frame.
[[nodiscard]] std::pair<double, double> key_graph_range(const Vexel& v, std::uint8_t property);

struct KeyGraphInputs {
    std::vector<std::array<float, 2>> curve;  // 65 points, x 0..1, y 0..1
    std::vector<std::array<float, 2>> keys;   // x may lie past 1 for a key after the clip's end
    float playhead = 0.0f;
};
[[nodiscard]] KeyGraphInputs key_graph_inputs(const Vexel& v, const core::MediaClip& clip);

void choose_key_graph_property(Vexel& v, std::uint8_t property);
void note_key_graph(Vexel& v, GraphBounds bounds);
// A press at window (x, y). Single: on a key it starts dragging it, elsewhere it adds a key there
// and drags that. Double: removes the key under the pointer as one undo entry.
void key_graph_press(Vexel& v, float x, float y, int click_count);
void key_graph_drag(Vexel& v, float x, float y);
// One undo entry when the project differs from the press. False without a drag.
bool finish_key_graph_drag(Vexel& v);

// How the selected clip's transform keys are joined, as one undo entry.
void edit_with_undo_between_mode(Vexel& v, core::BetweenMode mode);

}  // namespace app
