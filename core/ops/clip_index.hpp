#pragma once
// The clips of each track in start order, made once per project state: a frame finds the clips over
// a span of time, and the gaps between them, without walking every clip of the project.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/project.hpp"

namespace core {

struct IndexedClip {
    double start = 0.0;
    double end = 0.0;  // start + duration
    Clip clip;         // shares the project's record
};

class ClipIndex {
public:
    ClipIndex() = default;
    explicit ClipIndex(const Project& project);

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

private:
    struct Lane {
        std::string track_id;
        std::vector<IndexedClip> clips;
        std::vector<double> reach;  // the latest end among clips[0..i]
        std::vector<std::pair<double, double>> gaps;
    };
    [[nodiscard]] const Lane* lane(std::string_view track_id) const;
    void add_meeting(const Lane& lane, double from, double to, std::vector<const IndexedClip*>& out) const;

    std::vector<Lane> lanes_;  // by track id
    double duration_ = 0.0;
    std::size_t clips_ = 0;
};

// A copy of the project with only `clips` (the rest shared or copied as a project copy does), made
// without copying the project's own clip list.
[[nodiscard]] Project with_clips(const Project& project, std::span<const IndexedClip* const> clips);

}  // namespace core
