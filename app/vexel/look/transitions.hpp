#pragma once
// Transitions into clips: the default dissolve, which clips take one, and what the status line says of
// a transition that holds the last frame of the clip before or comes in from nothing. UI thread.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/project.hpp"

namespace app {

struct Vexel;

inline constexpr std::string_view transition_needs_clip_text =
    "Select a clip (or put the playhead on one) to add the default transition into it.";
inline constexpr std::string_view held_last_frame_notice =
    "The clip before ends at the end of its file, so its last frame is held during the transition. Trim its end a "
    "little to give the transition moving footage.";

// Puts the default dissolve into the cut at the start of the selected clips (or the main-track clip
// under the playhead), or takes the transitions away when they all have one.
void add_default_transition(Vexel& v);
// The ids, in order, of media clips whose asset exists and is not a sound file.
[[nodiscard]] std::vector<std::string> transition_targets(std::span<const std::string> ids,
                                                          const core::Project& project);
// Warns once per run when a selected clip's transition will hold the last frame of the clip before.
void note_held_last_frame(Vexel& v);
// What a transition into `clip` looks like when nothing on its track ends where it starts (its
// first clip, or one after a gap): the clip alone comes in, from black or over the tracks below.
// None when the clip has no transition or a clip just before it.
[[nodiscard]] std::optional<std::string> transition_from_nothing_text(const Vexel& v, const core::Clip& clip);
// The first clip (id order) on the clip's track, with another id, ending less than a frame from its start.
[[nodiscard]] std::optional<std::string> clip_just_before(const Vexel& v, const core::Clip& clip);

}  // namespace app
