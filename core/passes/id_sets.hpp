#pragma once
// Ordered id sets and keyed clip lists gathered from a project: walk a source, keep what passes a
// test, and hold the result in byte order of its texts (repeats dropped; in a map the value
// gathered last wins). Byte order is std::string's own: unsigned bytes from the start, a text
// before every longer text that begins with it, no case folding.
//
// Sets of borrowed texts (std::string_view) point into the project or the list they came from and
// must be used before that changes. Pure functions; any thread on a project nobody changes.

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/ops/queries.hpp"
#include "core/project.hpp"

namespace core {

// ClipIdSet (core/ops/queries.hpp) is the ordered text set of owned texts.
using TextSet = ClipIdSet;
using BorrowedTextSet = std::set<std::string_view>;
// Clip id -> a time in seconds, keys in byte order.
using TimeMap = std::map<std::string, double, std::less<>>;
// (start, end) in seconds.
using TimeSpan = std::pair<double, double>;

// One requested move of a clip: the clip, the track it goes to (its own when it stays), its new start
// before it is put on the frame grid.
struct ClipMove {
    std::string id;
    std::string track_id;
    double start = 0.0;
    friend bool operator==(const ClipMove&, const ClipMove&) = default;
};

// The clip with this id; nullptr when none.
[[nodiscard]] const Clip* clip_with_id(const Project& project, std::string_view id);

// Media clips without a linkId whose asset is an audio asset of the project that carries no speech
// (asset_has_speech); a clip whose asset is missing is left out.
[[nodiscard]] TextSet music_clip_ids(const Project& project);
// The ids of the (id, owner) pairs whose owner differs from `owner`.
[[nodiscard]] TextSet ids_with_other_owner(std::span<const std::pair<std::string, std::string>> pairs,
                                           std::string_view owner);
[[nodiscard]] TextSet moved_clip_ids(std::span<const ClipMove> moves);
[[nodiscard]] TextSet track_id_set_of_clips(std::span<const Clip> clips);
// The clips whose linkId is in `link_ids`, together with every member of `ids`.
[[nodiscard]] TextSet ids_with_linked_clips(const Project& project, const TextSet& ids,
                                            const BorrowedTextSet& link_ids);
// The ids that name a clip on the main track, when the magnet is on; empty otherwise.
[[nodiscard]] TextSet main_track_clip_ids(const Project& project, const TextSet& ids);
// The linkIds of the clips on the track (borrowed from the project).
[[nodiscard]] BorrowedTextSet link_ids_on_track(const Project& project, std::string_view track_id);
// The ids that name a clip on the track whose track is not locked.
[[nodiscard]] TextSet unlocked_ids_on_track(const Project& project, std::span<const std::string> ids,
                                            std::string_view track_id);
// Id -> current start of the moved clips that sit on `track_id`; empty when no track is given.
[[nodiscard]] TimeMap clip_starts_on_track(const Project& project, std::span<const ClipMove> moves,
                                           std::optional<std::string_view> track_id);
// Id -> requested start for the requests that differ from the clip's start by more than 1e-6 s.
// Every id must name a clip (others are skipped).
[[nodiscard]] TimeMap moved_clip_starts(const Project& project,
                                        std::span<const std::pair<std::string, double>> requests);
// The distinct words of the given word lists (borrowed), such as the stems of a chapter's segments.
[[nodiscard]] BorrowedTextSet distinct_texts(std::span<const std::vector<std::string>* const> word_lists);
// Word -> chapter_word_weight(segment_count, count) for every entry of the document-frequency map.
[[nodiscard]] std::map<std::string_view, double> word_weights(
    const std::map<std::string, std::size_t, std::less<>>& doc_freq, std::size_t segment_count);

}  // namespace core
