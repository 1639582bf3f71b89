#pragma once
// Bleeps on the timeline: the "Bleeps" track, adding a bleep (merged with the bleeps it overlaps), the
// project's defaults for new bleeps, and chapter markers from a chapter list. The caller runs the
// clean-up passes.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "core/passes/chapters.hpp"
#include "core/project.hpp"

namespace core {

// Where a bleep's covered words come from, so it can follow them.
struct BleepAnchor {
    std::string asset;
    double src_start = 0.0;
    double src_end = 0.0;
};

// Exactly "tone", "silence", "boing", "quack" or "scratch".
[[nodiscard]] bool is_bleep_sound(std::string_view sound);
// The project's "bleepSound" when it is a sound, else "tone".
[[nodiscard]] std::string bleep_sound(const Project& project);
// Stores "bleepSound" / "bleepMask" ("first", "tag", "none"); any other text changes nothing.
void set_bleep_sound(Project& project, std::string_view sound);
void set_bleep_mask(Project& project, std::string_view mask);
// The first text track named "Bleeps"; made at the top when there is none.
std::string bleeps_track(Project& project);
// One bleep over [start, end] on the frame grid (at least one frame), merged with the bleeps it overlaps.
std::optional<std::string> add_bleep(Project& project, double start, double end,
                                     std::optional<std::string_view> sound = std::nullopt,
                                     std::optional<BleepAnchor> anchor = std::nullopt);
// Over the range when it is longer than 1e-6 s, else half a second from the playhead (ending by the
// project's end when the project is longer than half a second).
std::optional<std::string> bleep_at(Project& project, std::optional<std::pair<double, double>> range, double playhead,
                                    std::optional<std::string_view> sound = std::nullopt);
// Replaces every chapter marker by one marker per chapter ("#4da3ff", extra "chapter": true), sorted by time.
void set_chapter_markers(Project& project, std::span<const Chapter> chapters);

}  // namespace core
