#pragma once
// What the graphics panels keep on the root view between frames: the infographic editor's part
// inputs and the wait of the one-after-another preview.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/forms/graphic.hpp"
#include "gui/app.hpp"
#include "gui/task.hpp"

namespace app {

struct Vexel;

namespace kit {
class TextInput;  // app/vexel/kit/text_input.hpp
}

// One part's words: a box text (`is_label` false) or an arrow label, by its place in that list.
struct InfographicInput {
    std::optional<gui::Entity<kit::TextInput>> input;  // none on a view without an app
    std::optional<gui::Subscription> events;
    bool is_label = false;
    std::uint32_t index = 0;
};

// The inputs of the infographic being edited; built again when the clip or its kind changes.
struct InfographicInputs {
    std::string clip_id;
    std::vector<InfographicInput> inputs;  // boxes first, then arrows
    bool typing = false;                   // the current run of typing already has its undo step
    core::DiagramKind kind = core::DiagramKind::Flow;
};

struct GraphicsState {
    std::optional<InfographicInputs> infographic_inputs;
    // The undo list's length just after the typing run's step; a later keystroke joins that step
    // only while nothing else was recorded since.
    std::size_t typing_undo_depth = 0;
    // Ends the one-after-another preview; dropping it cancels the wait.
    std::optional<gui::Task<void>> stagger_preview;
};

// Reached through the view, which need not be whole here.
[[nodiscard]] GraphicsState& graphics_of(Vexel& v);
[[nodiscard]] const GraphicsState& graphics_of(const Vexel& v);

}  // namespace app
