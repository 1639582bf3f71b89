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
// added to or removed from the project. Its start and duration are kept as read when the slot was
// made, so a long repack reads each record once; they hold while only the repack changes the clip.
struct ClipSlot {
    const std::string* id = nullptr;
    Clip* clip = nullptr;
    double start = 0.0;
    double duration = 0.0;
    [[nodiscard]] double midpoint() const { return start + 0.5 * duration; }
    // The same clip; the kept times say nothing more.
    friend bool operator==(const ClipSlot& a, const ClipSlot& b) { return a.id == b.id && a.clip == b.clip; }
};
// A slot for the clip, its times read now.
[[nodiscard]] ClipSlot clip_slot(const std::string& id, Clip& clip);
// A clip with a linkId, held by reference with a copy of its link (records change under an edit):
// valid while no clip is removed and no link changed.
struct LinkedSlot {
    const std::string* id = nullptr;
    Clip* clip = nullptr;
    std::string link;
    bool on_track = false;  // on the track its walk was for
};
// The track's clips in track_clip_ids order. With `linked`, the same walk also gathers every clip of
// the project that has a link, in id order.
[[nodiscard]] std::vector<ClipSlot> track_clip_slots(Project& project, std::string_view track_id,
                                                     std::vector<LinkedSlot>* linked = nullptr);
// pack_clips over clips held by reference.
void pack_clip_slots(Project& project, std::span<const ClipSlot> order, const ClipIdSet& placed);
// The same, with the project's linked clips (as track_clip_slots gathers them) handed in rather than
// looked for again.
void pack_clip_slots(Project& project, std::span<const ClipSlot> order, const ClipIdSet& placed,
                     std::span<const LinkedSlot> linked);

// Swaps each selected main-track clip with its neighbour one place later (or earlier), then packs the
// track. True when anything changed places.
bool step_main_clips(Project& project, const std::vector<std::string>& ids, bool later);

}  // namespace core
