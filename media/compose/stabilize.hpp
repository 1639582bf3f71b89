#pragma once
// Stabilisation: the analysis follows the picture from frame to frame by block matching on small grey
// copies, builds and smooths the camera path and gives per frame the correction (shift and turn) and
// one zoom for the clip; at render time apply_stabilization moves, turns and zooms each frame.
#include "media/compose/layers.hpp"
#include "media/ffmpeg.hpp"
#include "media/audio_media.hpp"
#include "media/frame.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace media {

// A grey analysis picture (values 0 … 255) with its source time.
struct AnalysisFrame {
    std::vector<float> gray;
    uint32_t width = 0;
    uint32_t height = 0;
    double time = 0.0;
};

struct BlockMotion {
    bool found = false;
    float cx = 0.0f, cy = 0.0f;  // block centre relative to the frame centre
    float dx = 0.0f, dy = 0.0f;  // shift, sub-pixel
};

// Carries the content of one frame onto the next: (x, y) → (x + tx − angle·y, y + ty + angle·x).
struct FrameMotion {
    float tx = 0.0f, ty = 0.0f;
    float angle = 0.0f;  // radians
};

struct SteadyPoint {
    double time = 0.0;
    double x = 0.0, y = 0.0;  // fractions of the frame, within ±0.05
    double turn = 0.0;        // degrees, within ±1.5
};

struct StabilizationPlan {
    std::vector<SteadyPoint> points;
    double zoom = 1.0;
};

using PathPoint3 = PathPoint;

// Sum of absolute differences over the 24 × 24 block, every step-th row and column.
[[nodiscard]] double block_sad(const AnalysisFrame& a, const AnalysisFrame& b, int32_t ax, int32_t ay, int32_t bx,
                               int32_t by, uint32_t step);
[[nodiscard]] BlockMotion estimate_block_motion(const AnalysisFrame& prev, const AnalysisFrame& cur, int32_t x,
                                                int32_t y);
[[nodiscard]] FrameMotion estimate_frame_motion(const AnalysisFrame& prev, const AnalysisFrame& cur);
[[nodiscard]] PathPoint3 smooth_path_at(std::span<const PathPoint3> path, std::span<const double> widths, size_t k);
[[nodiscard]] StabilizationPlan plan_stabilization(std::span<const double> times, std::span<const FrameMotion> motions,
                                                   uint32_t width, uint32_t height, double strength);
// The plan of frames already decoded (at least 3 of one size; otherwise empty with zoom 1).
[[nodiscard]] StabilizationPlan stabilize_frames(std::span<const AnalysisFrame> frames, double strength);
// Reads the range fitted within 256 × 256 and plans it; the decoder's error when it cannot.
[[nodiscard]] MediaResult<StabilizationPlan> analyze_stabilization(const std::filesystem::path& path, double start,
                                                                   double end, double strength);

// A new frame of the same size: turned by `turn` degrees and scaled by `zoom` about the centre, then
// shifted by (x, y) fractions of the frame; bilinear with edge pixels repeated.
[[nodiscard]] RgbaFrame apply_stabilization(const RgbaFrame& frame, double x, double y, double turn, double zoom);

struct SteadyValues {
    double x = 0.0, y = 0.0, turn = 0.0, zoom = 1.0;
};
// The layer's stored correction at timeline `time`; none without a track.
[[nodiscard]] std::optional<SteadyValues> stabilization_at(const Layer& layer, double time);

}  // namespace media
