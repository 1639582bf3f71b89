#pragma once
// The infographic editor's side on the root view: one text input per box text and arrow label of the
// primary selected infographic, kept in step with the clip before every draw, and the words typed
// into them, a run of typing being one undo step. UI thread.
#include <cstdint>
#include <string>

#include "app/vexel/kit/text_input.hpp"

namespace app {

struct Vexel;

// Builds the inputs for the edited infographic (again when the clip or its kind changes), drops them
// when there is none, and otherwise gives every input without the keyboard focus the clip's words.
void sync_infographic_inputs(Vexel& v);
// One part's words into the edited infographic. The first change of a run of typing makes an undo
// step; later ones join it. The same words, or a part the diagram does not have, change nothing.
void set_infographic_text(Vexel& v, bool is_label, std::uint32_t index, const std::string& text);
// What a part input tells: its words changed, or anything else ends the run of typing.
void infographic_input_event(Vexel& v, bool is_label, std::uint32_t index, kit::TextInputEvent event,
                             const std::string& text);

}  // namespace app
