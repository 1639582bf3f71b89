#pragma once
// The magnetic main track: its clips sit end to end from time 0, on whole frames, and the clips linked to a
// moved main-track clip go along.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/ops/queries.hpp"

namespace core {

// Packs the main track when `magnetic` is a stored true and the main track is not locked.
void apply_magnet(Project& project);

// Gives the listed clips consecutive frame-rounded starts from 0, in list order. Linked clips of a moved
// clip shift with it: set directly when the clip is in `placed` and their track is unlocked, otherwise
// handed to the checked move.
void pack_clips(Project& project, const std::vector<std::string>& ids, const ClipIdSet& placed);

// A clip held by reference, for repacks that visit every clip of a long track: valid until a clip is
// added to or removed from the project.
struct ClipSlot {
    const std::string* id = nullptr;
    Clip* clip = nullptr;
    friend bool operator==(const ClipSlot&, const ClipSlot&) = default;
};
// The track's clips in track_clip_ids order.
[[nodiscard]] std::vector<ClipSlot> track_clip_slots(Project& project, std::string_view track_id);
// pack_clips over clips held by reference.
void pack_clip_slots(Project& project, std::span<const ClipSlot> order, const ClipIdSet& placed);

// Swaps each selected main-track clip with its neighbour one place later (or earlier), then packs the
// track. True when anything changed places.
bool step_main_clips(Project& project, const std::vector<std::string>& ids, bool later);

}  // namespace core
