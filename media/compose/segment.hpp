#pragma once
// Person segmentation: a small network estimates a 256 × 256 person probability map of a frame, a
// clean-up removes stray blobs and fills holes, and the map is brought back to the frame's size along
// the frame's own edges (a guided filter on its brightness). Person masks read the result.
//
// The network runs on ONNX Runtime (input `pixel_values` 1 × 3 × 256 × 256, planes red, green, blue,
// bytes ÷ 255; output `alphas`, 65,536 probabilities). The process-wide model is loaded once, on first
// use, from segmentation_model_path(); when it is missing or fails, nothing is segmented and a person
// mask covers the whole picture.
#include "core/forms/mask.hpp"
#include "media/frame.hpp"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace media {

inline constexpr uint32_t kPersonMapSide = 256;

// The cleaned-up 256 × 256 map, row by row.
struct PersonMap {
    std::vector<float> values;
};

// A loaded segmentation network, shared read-only by every thread that segments.
class SegmentationModel {
public:
    // Parses and prepares the model; an error sentence when it cannot.
    [[nodiscard]] static std::expected<std::shared_ptr<SegmentationModel>, std::string> load(
        const std::string& model_bytes);
    // The raw 65,536 outputs for one input tensor, or none when running fails or gives another count.
    [[nodiscard]] std::optional<std::vector<float>> run(const std::vector<float>& pixel_values) const;

    ~SegmentationModel();
    SegmentationModel(const SegmentationModel&) = delete;
    SegmentationModel& operator=(const SegmentationModel&) = delete;

private:
    SegmentationModel();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// $KORVANE_SEGMENT_MODEL when set, else "person_segment.onnx" beside the running program.
[[nodiscard]] std::filesystem::path segmentation_model_path();
// The process-wide model, loaded on the first call; null when it is missing or cannot be prepared.
[[nodiscard]] std::shared_ptr<const SegmentationModel> segmentation_model();

// The network's input for a frame: nearest sampling anchored at the top left, planes R, G, B ÷ 255.
[[nodiscard]] std::vector<float> segmentation_input(const RgbaFrame& frame);
// The clean-up of a raw 256 × 256 output: threshold 0.45, 7 × 7 closing, background by flood fill
// from the border, small parts dropped, kept parts and holes raised.
[[nodiscard]] PersonMap clean_person_map(std::vector<float> raw);

// The cleaned map of a frame, or none for an empty frame, no model, a failed run or a wrong count.
[[nodiscard]] std::optional<PersonMap> segment_person(const RgbaFrame& frame, const SegmentationModel* model);
[[nodiscard]] std::optional<PersonMap> segment_person(const RgbaFrame& frame);

// The map at the frame's size (bilinear), filtered along the frame's brightness and turned into bytes
// (0.3 … 0.7 ramps to 0 … 255).
[[nodiscard]] std::vector<uint8_t> person_matte_from_map(const RgbaFrame& frame, const PersonMap& map);
[[nodiscard]] std::optional<std::vector<uint8_t>> person_matte(const RgbaFrame& frame, const SegmentationModel* model);
[[nodiscard]] std::optional<std::vector<uint8_t>> person_matte(const RgbaFrame& frame);

// For a person shape the coverage plane (the matte softened by the feather, or all 255 without a
// matte); none for other shapes.
[[nodiscard]] std::optional<std::vector<uint8_t>> person_coverage(const RgbaFrame& frame, float feather,
                                                                  core::MaskShape shape, float full_w,
                                                                  const SegmentationModel* model);
[[nodiscard]] std::optional<std::vector<uint8_t>> person_coverage(const RgbaFrame& frame, float feather,
                                                                  core::MaskShape shape, float full_w);

// Mean over a (2r + 1)² window cut at the borders, rows then columns, sums in double precision.
[[nodiscard]] std::vector<float> box_mean(const std::vector<float>& plane, uint32_t width, uint32_t height,
                                          uint32_t radius);
// The standard guided filter of `input` along `guide`.
[[nodiscard]] std::vector<float> guided_filter(const std::vector<float>& guide, const std::vector<float>& input,
                                               uint32_t width, uint32_t height, uint32_t radius, float eps);

}  // namespace media
