#pragma once
// The appearance steps of the edit-sequence property test. They call the clip appearance commands,
// which draw on the media library: the main build links undo_sequence_appearance.cpp, the sanitizer
// build (without that library) undo_sequence_no_appearance.cpp, whose steps do nothing.
#include <cstdint>

namespace app {
struct Vexel;
}  // namespace app

namespace undo_sequence_steps {

// Appearance commands that leave clips on locked tracks alone; `n` picks the command and its choices.
void apply_guarded_appearance(app::Vexel& v, std::uint32_t n, double a, double b);
// Appearance commands on the primary clip, or on whole groups of clips, that do change locked clips.
void apply_unguarded_appearance(app::Vexel& v, std::uint32_t n, double a, double b);

}  // namespace undo_sequence_steps
