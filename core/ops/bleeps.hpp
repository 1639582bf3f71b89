#pragma once
// Bleeps: the five bleep sounds, the project's sound for new bleeps ("bleepSound"; the caption mask
// "bleepMask" is read in core/graphics/caption_words.hpp), adding a bleep (frame-snapped, merged with the
// bleeps it overlaps), bleeping spoken words or a range, the ranges the mix silences, and the pass that
// keeps word-bound bleeps on their words after every edit. Pure functions of the project.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/passes/transcript_words.hpp"

namespace core {

// The spoken words a bleep covers: the asset and their span in the asset's own time.
struct BleepAnchor {
    std::string asset;
    double src_start = 0.0;
    double src_end = 0.0;
    friend bool operator==(const BleepAnchor&, const BleepAnchor&) = default;
};

// "tone", "silence", "boing", "quack" or "scratch", exactly.
[[nodiscard]] bool is_bleep_sound(std::string_view sound);
// The stored "bleepSound" when it is a bleep sound; "tone" otherwise.
[[nodiscard]] std::string bleep_sound(const Project& project);
// Stores a bleep sound; any other text changes nothing.
void set_bleep_sound(Project& project, std::string_view sound);
// Stores "first", "tag" or "none"; any other text changes nothing.
void set_bleep_mask(Project& project, std::string_view mask);

// The first text track named "Bleeps", made at the top when missing.
std::string bleeps_track(Project& project);
// Adds a bleep over [start, end] snapped to frames (one frame at least) on the Bleeps track, merged with
// every bleep it overlaps (then "all" when any of those was, and without anchor). None for an empty range.
std::optional<std::string> add_bleep(Project& project, double start, double end,
                                     std::optional<std::string_view> sound = std::nullopt,
                                     std::optional<BleepAnchor> anchor = std::nullopt);
// Bleeps words first..last, one bleep per group of words less than 1 s apart, anchored when the group's
// words share an asset. Empty for a bad range.
std::vector<std::string> bleep_words(Project& project, std::span<const TimelineWord> words, std::size_t first,
                                     std::size_t last, std::optional<std::string_view> sound);
// Bleeps the range when it is not empty, else half a second from the playhead (within the project).
std::optional<std::string> bleep_at(Project& project, std::optional<std::pair<double, double>> range, double playhead,
                                    std::optional<std::string_view> sound = std::nullopt);

// Every bleep clip, by start (total order, equal starts in id order).
[[nodiscard]] std::vector<const BleepClip*> bleep_clips_by_start(const Project& project);
// The joined ranges the bleeps cover; only "all" bleeps when asked.
[[nodiscard]] std::vector<std::pair<double, double>> bleep_ranges(const Project& project, bool only_all);

// Bleeps carrying asset, srcStart and srcEnd, ascending id.
[[nodiscard]] std::vector<std::string> anchored_bleep_ids(const Project& project);
// The timeline span of the placed copies of the anchored source words; none when none is placed.
[[nodiscard]] std::optional<std::pair<double, double>> bleep_anchor_span(std::span<const TimelineWord> words,
                                                                         std::string_view asset, double src_start,
                                                                         double src_end);
// After an edit that moved spoken words: anchored bleeps that sat on their words go with them (frame-
// snapped) or are deleted when their words are gone; those that had been moved off their words lose
// the anchor. Bleeps on locked tracks stay as they are.
void resync_word_bleeps(const Project& before, Project& after);

}  // namespace core
