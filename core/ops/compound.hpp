#pragma once
// Compound clips opened up: one compound clip is replaced by the part of its inner timeline it shows,
// its placement, opacity, volume, mute and incoming transition folded into the inner clips, and its
// colour carried by an adjustment layer limited to its own content. Break apart and the flattening
// before playback and export share this one expansion.

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/forms/compound.hpp"
#include "core/project.hpp"

namespace core {

inline constexpr std::string_view compound_asset_prefix = "compound:";

// A media clip whose asset id begins with "compound:" ("compound:" alone names the empty key).
[[nodiscard]] bool is_compound_clip(const Clip& clip);
// The compound key of a compound clip (the asset id after "compound:"); none for any other clip.
[[nodiscard]] std::optional<std::string_view> compound_key(const Clip& clip);

// The stored inner timeline under `key`, read all or nothing: the record must hold both a "tracks"
// and a "clips" list that read completely (an empty list is fine); anything else gives none.
[[nodiscard]] std::optional<CompoundTimeline> read_compound(const Project& project, std::string_view key);

inline constexpr std::string_view compound_nothing_chosen = "Select the clips to put in the compound clip.";
inline constexpr std::string_view compound_needs_picture = "A compound clip needs at least one video or photo in it.";

// Moves the given clips and the clips linked to them into a new stored compound and puts one compound
// clip spanning them in their place (on the last video track they used, or a new track above it when
// another clip is in the way), then the magnet. The new clip's id, or the sentence saying why nothing
// was made (the project is then unchanged). Locked tracks are not looked at.
[[nodiscard]] std::expected<std::string, std::string> make_compound_clip(Project& project,
                                                                         std::span<const std::string> ids);

// Adds the shared "adjustment-layer" asset when the project has none; an existing one is left alone.
void ensure_adjustment_asset(Project& project);

// How the expansion treats the copies of the inner tracks.
struct CompoundExpansion {
    // Flattening for playback and export makes every copied track unlocked; Break apart keeps the lock.
    bool unlock_tracks = false;
};

// Replaces the compound clip `clip_id` by its content. False (project unchanged) when there is no such
// clip or it is not a compound clip; true when it was removed, also when nothing took its place (an
// unreadable record, or the clip's extra "disabled" is true).
bool expand_compound_clip(Project& project, std::string_view clip_id, CompoundExpansion how = {});

}  // namespace core
