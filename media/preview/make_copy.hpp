#pragma once
// Deciding whether a source video deserves a preview copy, and writing that copy: H.264 in MP4,
// at most 1080 pixels a side, a key frame every 6 frames, no sound.
#include "media/ffmpeg.hpp"
#include "media/preview/copies.hpp"

#include <atomic>
#include <filesystem>

namespace media {

// More than `large_pixels` (1920 × 1088): yes. Below `medium_pixels` (1280 × 720): no. In between:
// yes when key frames in the first 10 s lie more than a second apart.
[[nodiscard]] bool needs_preview_copy(const std::filesystem::path& source, int64_t large_pixels = 1920 * 1088,
                                      int64_t medium_pixels = 1280 * 720);

// The largest key-frame gap of the best video stream over its first 10 s of packets, or the
// largest packet time when fewer than two key frames were seen; none when it cannot be read.
[[nodiscard]] std::optional<double> keyframe_spacing(const std::filesystem::path& source);

// The copy's frame rate for a probed rate: rounded, held to 1..120.
[[nodiscard]] uint32_t preview_copy_rate(double fps);
// The rate on whose ticks every frame time of the video stream lies (the stream's real base rate: 60
// for 30 and 60 fps parts, whose average is 45); none when the file gives none. The copy of such a
// source is made at the larger of this and the average, so that it keeps every frame at its time.
[[nodiscard]] std::optional<double> frame_grid_rate(const std::filesystem::path& source);

// Writes the copy of `source` to `copy` (through a partial file renamed into place). Progress in
// [0, 0.99] goes to `sink` per frame. Frames whose rounded time is not after the last written one
// are left out, so the copy keeps the source's length and moments at any source rate.
[[nodiscard]] MediaResult<void> make_preview_copy(const std::filesystem::path& source,
                                                  const std::filesystem::path& copy, const std::atomic<bool>& cancel,
                                                  const CopyProgressSink& sink);

}  // namespace media
