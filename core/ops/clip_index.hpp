#pragma once
// The clips of each track in start order, made once per project state: a frame finds the clips over
// a span of time, and the gaps between them, without walking every clip of the project.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/project.hpp"

namespace core {

// A clip named by its id, for repacks that visit every clip of a long track: its start and duration
// are kept as read when the slot was made, so a long repack reads each record once; they hold while
// only the repack changes the clip. The id stays readable until the clips' edits end; slots of one
// repack that name one clip hold one id pointer, so they compare by it.
struct ClipSlot {
    const std::string* id = nullptr;
    double start = 0.0;
    double duration = 0.0;
    [[nodiscard]] double midpoint() const { return start + 0.5 * duration; }
    // The same clip; the kept times say nothing more.
    friend bool operator==(const ClipSlot& a, const ClipSlot& b) { return a.id == b.id; }
};
// Track order: by start, equal starts in id order.
[[nodiscard]] bool before_in_track(double a_start, const std::string& a_id, double b_start, const std::string& b_id);
// The position of a clip at `start` with this id among slots in track order (by start, then id): its
// own slot's when it is among them, else where it would go.
[[nodiscard]] std::size_t track_place(std::span<const ClipSlot> slots, double start, const std::string& id);

struct IndexedClip {
    double start = 0.0;
    double end = 0.0;  // start + duration
    double duration = 0.0;
    // The clip's entry in the index's copy of the clips, which keeps it alive and never changes.
    const ClipMap::value_type* entry = nullptr;
    [[nodiscard]] const Clip& clip() const noexcept { return entry->second; }
    [[nodiscard]] const std::string* key() const noexcept { return &entry->first; }
};

class ClipIndex {
public:
    ClipIndex() = default;
    explicit ClipIndex(const Project& project);
    // The index of `project`, worked out from an index of a state it was copied from: the lanes no
    // changed clip was or is on are taken as they are, and a lane a change reaches is merged, so it
    // costs the chunks the two maps no longer share and the lanes those reach. The same index as
    // ClipIndex(project), made that way when the two are too far apart.
    ClipIndex(const ClipIndex& before, const Project& project);

    // The track's clips in track_clip_ids order (by start, equal starts in id order).
    [[nodiscard]] std::span<const IndexedClip> track(std::string_view track_id) const;
    // Those of them whose span meets [from, to] (ends included), in the same order.
    [[nodiscard]] std::vector<const IndexedClip*> meeting(std::string_view track_id, double from, double to) const;
    // The track's gaps as track_gaps gives them (in time order).
    [[nodiscard]] std::span<const std::pair<double, double>> gaps(std::string_view track_id) const;
    // Every clip whose span meets [from, to], on any track.
    [[nodiscard]] std::vector<const IndexedClip*> meeting(double from, double to) const;
    // The latest end of any clip (core::duration).
    [[nodiscard]] double duration() const noexcept { return duration_; }
    [[nodiscard]] std::size_t clip_count() const noexcept { return clips_; }
    // Whether every clip of the track starts and ends at a finite time.
    [[nodiscard]] bool finite(std::string_view track_id) const;
    // Every track's clips, a track at a time (those of tracks the project does not list too).
    [[nodiscard]] std::vector<std::span<const IndexedClip>> lanes() const;

    // The clips it was made from: a copy sharing the project's chunks, which the keys point into.
    [[nodiscard]] const ClipMap& clips() const noexcept { return own_; }
    struct LinkedClip {
        const std::string* key = nullptr;
        std::string_view track_id;
    };
    // The clips with this link id, in id order. Gathered on the first question, from any thread.
    [[nodiscard]] std::span<const LinkedClip> linked(std::string_view link) const;
    // The starts the track's clips take packed end to end from 0 on whole frames at `fps`, in track
    // order, and whether every clip stands at its own (within 1e-6), all times finite, the starts rising
    // and no midpoint before the one ahead. Gathered on the first question, from any thread, for the
    // track and rate first asked; none for another.
    struct Packing {
        std::vector<double> starts;
        bool packed = false;
    };
    [[nodiscard]] const Packing* packing(std::string_view track_id, double fps) const;

private:
    friend class CurrentClips;
    struct Lane {
        std::string track_id;
        std::vector<IndexedClip> clips;
        std::vector<double> reach;  // the latest end among clips[0..i]
        std::vector<std::pair<double, double>> gaps;
        // Positions of the clips with a finite start and end, which a span search can bound, and the
        // latest end among them up to each; the others are always looked at.
        std::vector<std::size_t> finite;
        std::vector<double> finite_reach;
        std::vector<std::size_t> odd;
    };
    struct Links;
    struct Packed;
    // Fills a lane's reach, gaps and finite positions from its clips.
    void measure(Lane& lane) const;
    void build();
    // The latest end of any lane's clips, from their reaches.
    void find_end();
    [[nodiscard]] const Lane* lane(std::string_view track_id) const;
    void add_meeting(const Lane& lane, double from, double to, std::vector<const IndexedClip*>& out) const;

    ClipMap own_;
    double frame_ = 0.0;       // the shortest gap kept, a frame at the project's rate
    std::vector<Lane> lanes_;  // by track id
    double duration_ = 0.0;
    std::size_t clips_ = 0;
    std::shared_ptr<Links> links_;
    std::shared_ptr<Packed> packed_;
};

// The clips of a project now, read through an index of a project it was copied from (a drag's
// press-time copy): the index answers for the clips both still hold alike, and what differs is found
// through the chunks the two no longer share. A question costs what changed and what it asks for, not
// the project. Answers name clips by the index's keys (or the live map's, for a clip the index lacks),
// so one clip has one key pointer in every answer. Good until `live` next changes.
class CurrentClips {
public:
    CurrentClips(const ClipIndex& base, const ClipMap& live);

    // The index when reading through it costs less than a walk of `live`: what differs is walked, so
    // it is while fewer than half the chunks differ. A map of a few chunks is read through it either way.
    [[nodiscard]] static const ClipIndex* worth(const ClipIndex* base, const ClipMap& live) noexcept;

    // Named by the index's key, or the live map's for a clip the index lacks.
    using Slot = ClipSlot;
    // The track's clips in track_clip_ids order.
    [[nodiscard]] std::vector<Slot> track(std::string_view track_id) const;
    // The track's clips that are not clear of (from, to) as clear_track_range reads it: a start before
    // to - 1e-6 and an end after from + 1e-6 (or a time that is not a number), in track order.
    [[nodiscard]] std::vector<Slot> across(std::string_view track_id, double from, double to) const;
    // The clips of the track now nearest before and after the place in track order of a clip at `start`
    // with this id, leaving out that clip and those shorter than `shortest`. It looks past the changed
    // clips of the index's track one at a time, so it is for a few changes.
    struct Beside {
        std::optional<Slot> before;
        std::optional<Slot> after;
    };
    [[nodiscard]] Beside beside(std::string_view track_id, double start, const std::string& id, double shortest) const;
    // The changed clips on the track now, in track order.
    [[nodiscard]] const std::vector<Slot>& changed_on(std::string_view track_id) const;
    struct Linked {
        const std::string* id = nullptr;
        std::string_view track_id;
    };
    // The clips with this link id now, in id order.
    [[nodiscard]] std::vector<Linked> linked(std::string_view link) const;
    // A clip that differs from the index's (or no longer shares its record), in id order.
    struct Change {
        const std::string* id = nullptr;
        const Clip* now = nullptr;  // none: gone
        const Clip* was = nullptr;  // as the index has it; none: new
    };
    [[nodiscard]] std::span<const Change> changes() const noexcept { return changes_; }

private:
    [[nodiscard]] bool changed(const std::string* key) const;

    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    const ClipIndex& base_;
    std::vector<Change> changes_;  // in id order
    // The index's keys among them, open-addressed: asked once for every clip of a long track.
    std::vector<const std::string*> changed_;
    // The changed clips by link, made on the first question about a link.
    mutable std::optional<std::unordered_map<std::string, std::vector<const Change*>, TextHash, std::equal_to<>>>
        changed_links_;
    mutable std::unordered_map<std::string, std::vector<Slot>, TextHash, std::equal_to<>> changed_on_;
};

// A copy of the project with only `clips` (the rest shared or copied as a project copy does), made
// without copying the project's own clip list.
[[nodiscard]] Project with_clips(const Project& project, std::span<const IndexedClip* const> clips);

}  // namespace core
