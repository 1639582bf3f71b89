#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/forms/settings_docs.hpp"
#include "gui/app.hpp"

namespace app::kit {
class TextInput;
}

namespace app {

struct Vexel;

// Which way of a title's or graphic's animation a list is about.
enum class AnimSide : std::uint8_t { out = 0, in = 1 };

// The stage's animation list, shared by the text tool and the graphics panel: the open side, the
// animation a hover is playing, and the playhead time to go back to when that preview ends.
struct TextToolState {
    std::optional<AnimSide> anim_picker;
    std::optional<std::pair<AnimSide, std::uint8_t>> anim_preview;
    std::optional<double> preview_return_time;
};

// One text input of the brand kit panel with the subscription to its events.
struct BrandInput {
    gui::Entity<kit::TextInput> input;
    gui::Subscription events;
};

// The person's brand kit, read once when the view is built and written whole after every change
// (never through the project's undo list), and the state of its panel.
struct BrandState {
    core::BrandKit kit = core::BrandKit::startup();
    bool panel_built = false;  // the panel's inputs exist
    bool reset_asked = false;  // the footer asks whether to reset the kit
    std::optional<BrandInput> name_input;
    std::vector<BrandInput> colour_inputs;  // text, background, accent; empty until the panel shows
    std::array<std::optional<std::string>, 3> colour_notes;
    std::size_t colour_slot = 0;  // the slot the palette fills
};

// Reached through the view, which need not be whole here.
[[nodiscard]] TextToolState& text_tool_of(Vexel& v);
[[nodiscard]] const TextToolState& text_tool_of(const Vexel& v);
[[nodiscard]] BrandState& brand_of(Vexel& v);
[[nodiscard]] const BrandState& brand_of(const Vexel& v);

}  // namespace app
