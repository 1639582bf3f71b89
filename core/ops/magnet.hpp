#pragma once
// The magnetic main track: its clips sit end to end from time 0, on whole frames, and the clips linked to a
// moved main-track clip go along.

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/ops/clip_index.hpp"
#include "core/ops/queries.hpp"

namespace core {

// Packs the main track when `magnetic` is a stored true and the main track is not locked.
void apply_magnet(Project& project);
// The same, after an edit changed how long main-track clips are: the clips linked to each moved clip on
// unlocked tracks go by its shift wherever they land, so that sound stays with its picture by the offset
// it had (the checked move would leave it behind for an overlap of a sliver); what they then overlap is
// the clean-up pass's to sort out.
void apply_magnet_keeping_links(Project& project);

// Gives the listed clips consecutive frame-rounded starts from 0, in list order. Linked clips of a moved
// clip shift with it: set directly when the clip is in `placed` and their track is unlocked, otherwise
// handed to the checked move.
void pack_clips(Project& project, const std::vector<std::string>& ids, const ClipIdSet& placed);

// A slot for the clip, its times read now.
[[nodiscard]] ClipSlot clip_slot(const std::string& id, const Clip& clip);
// A clip with a link id, named as the slots of the same repack name it.
struct LinkedSlot {
    const std::string* id = nullptr;
    bool on_track = false;  // on the track being packed
};
// The clips with a link id, in id order, as a repack asks for them.
using LinkedClips = std::function<std::vector<LinkedSlot>(std::string_view link)>;
// The track's clips in track_clip_ids order, read without changing the project. With `linked`, the
// same walk also answers for every link of the project.
[[nodiscard]] std::vector<ClipSlot> track_clip_slots(const Project& project, std::string_view track_id,
                                                     LinkedClips* linked = nullptr);
// pack_clips over clips named by slots.
void pack_clip_slots(Project& project, std::span<const ClipSlot> order, const ClipIdSet& placed);
// The same, with the link answers given rather than looked for again. They are read before the repack
// changes anything: the repack changes starts only. `index` is handed to the checked moves.
void pack_clip_slots(Project& project, std::span<const ClipSlot> order, const ClipIdSet& placed,
                     const LinkedClips& linked, const ClipIndex* index = nullptr);
// The moves such a pack makes, worked out already: each slot's clip by its shift (a pack of the whole
// track moves no other), with its linked clips as the pack moves them.
void shift_packed_slots(Project& project, std::span<const std::pair<const ClipSlot*, double>> shifts,
                        const ClipIdSet& placed, const LinkedClips& linked, const ClipIndex* index = nullptr);
// The same with the links found by walks of the project, which cost a long track less than the
// answers: `order` is the whole track the slots are of (its clips are no partners to move).
void shift_packed_slots(Project& project, std::span<const std::pair<const ClipSlot*, double>> shifts,
                        const ClipIdSet& placed, std::span<const ClipSlot> order);

// Swaps each selected main-track clip with its neighbour one place later (or earlier), then packs the
// track. True when anything changed places.
bool step_main_clips(Project& project, const std::vector<std::string>& ids, bool later);

}  // namespace core
