#pragma once
// What the assistant's edit steps look up in a project before they change it: the main track's clip
// at a time, the main track's length, locked tracks that hold clips, an id's place in a list, and a
// transition named the way the person says it. Pure functions of the project; any thread.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/forms/transition.hpp"
#include "core/project.hpp"

namespace core {

// The index of the first entry equal to `id`.
[[nodiscard]] std::optional<std::size_t> position_of_id(std::span<const std::string> ids, std::string_view id);
// The first id (in list order) whose clip starts before time - 0.02 and ends after time + 0.02, both
// strict; ids without a clip are passed over.
[[nodiscard]] std::optional<std::string> first_clip_inside(const Project& project, std::span<const std::string> ids,
                                                           double time);
// first_clip_inside over the main track's clips in start order; none without a main track.
[[nodiscard]] std::optional<std::string> main_track_clip_at(const Project& project, double time);
// The largest clip end on the main track, ends that are not numbers passed over; 0 without one.
[[nodiscard]] double main_track_end(const Project& project);
// Whether some locked track holds at least one clip of any kind.
[[nodiscard]] bool any_locked_track_with_clips(const Project& project);
// The kind whose display name, lower-cased, equals the text exactly; never None.
[[nodiscard]] std::optional<TransitionKind> transition_kind_from_display_name(std::string_view text);

}  // namespace core
