#pragma once
// Taking time ranges out of the whole timeline at once (a ripple cut): clip pieces inside a range go, what
// follows moves earlier, markers, the cover time and the in/out marks follow, and background music is
// shortened to the new end instead of being cut.

#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "core/ops/queries.hpp"

namespace core {

// An unlinked media clip of an audio asset that is not speech (asset_has_speech).
[[nodiscard]] bool is_music_clip(const Project& project, const Clip& clip);

// What a cut does with background music: shorten it to the new end (a cut made by listening, which
// the music should not jump across), or cut it like every other track (a range of the video that
// the person named by its times).
enum class MusicInCut : std::uint8_t { ShortenToEnd, CutLikeTheRest };

// Cuts the ranges (frame-placed, shorter than a frame dropped, touching ones merged) out of the timeline,
// latest first. Clips on locked tracks are neither cut, removed nor moved; a clip that keeps a part
// keeps its id. Returns the time taken out.
double cut_ranges(Project& project, std::span<const std::pair<double, double>> ranges,
                  MusicInCut music = MusicInCut::ShortenToEnd);

// The ranges a typed range names on the whole video, every track counted ("last 3" is the video's
// last 3 seconds, wherever its last sound or picture ends), held to the video's length; for a kept
// range, the rest. Empty when the text is no range or names nothing inside the video.
[[nodiscard]] std::vector<std::pair<double, double>> video_range_cuts(const Project& project,
                                                                      std::string_view range_text, bool keep);

}  // namespace core
