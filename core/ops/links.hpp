#pragma once
// Link edits: a video's sound as a clip of its own, dissolving link groups, and mirroring media clips left to
// right.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/ops/queries.hpp"

namespace core {

// Copies an unmuted video clip with sound onto the first free unlocked audio track (a new one when none is
// free), linked to it, and mutes the clip. The new clip's id; none when the clip cannot give its sound or
// lies on a locked track.
std::optional<std::string> detach_audio(Project& project, std::string_view clip_id);
// Removes the link of every clip in the groups of the given clips, except clips on locked tracks.
void unlink_clips(Project& project, std::span<const std::string> ids);
// Toggles "flipH" and swaps the left and right crop of the unlocked media clips of the groups.
void toggle_flip(Project& project, std::span<const std::string> ids);

}  // namespace core
