#pragma once
// Follows a drawn box through the frames of a clip: multi-scale normalised cross-correlation
// with a slowly adapting template, forward from the drawn frame and backward from it.
#include "media/ffmpeg.hpp"
#include "media/frame.hpp"

#include <filesystem>
#include <vector>

namespace media {

struct GrayFrame {
    std::vector<float> data;  // one value 0..255 per pixel, rows top to bottom
    uint64_t width = 0;
    uint64_t height = 0;
};

struct SampledFrame {
    double time = 0;
    GrayFrame gray;
};

struct TrackPoint {
    double x = 0, y = 0;  // centre as fractions of the frame
    double scale = 1.0;   // object size relative to the drawn box
    bool found = false;
};

// Centre and size as fractions (0..1) of the frame.
struct TrackBox {
    double x = 0.5, y = 0.5, width = 0.1, height = 0.1;
};

[[nodiscard]] GrayFrame frame_to_gray(const BgraFrame& frame);
[[nodiscard]] std::vector<float> crop_gray(const GrayFrame& frame, uint64_t left, uint64_t top, uint64_t width,
                                           uint64_t height);
[[nodiscard]] std::vector<float> resize_gray(const std::vector<float>& values, uint64_t width, uint64_t height,
                                             uint64_t new_width, uint64_t new_height);
// NCC of a zero-mean template (with its norm) against the patch at (left, top).
[[nodiscard]] float ncc_at(const GrayFrame& frame, const std::vector<float>& tmpl, float norm, uint64_t tw, uint64_t th,
                           uint64_t left, uint64_t top);

// Grey frames of [start, end] of a clip, spaced at least max(0.9 frame, range / 2400, 1/31 s).
[[nodiscard]] MediaResult<std::vector<SampledFrame>> sample_gray_frames(const std::filesystem::path& path, double start,
                                                                        double end, uint32_t side);

// One point per frame; empty when start is not below the frame count.
[[nodiscard]] std::vector<TrackPoint> track_region(const std::vector<GrayFrame>& frames, size_t start, TrackBox box);

}  // namespace media
