#pragma once
// Focus-zoom lists, cursor-path samples and camera bubbles: the zoom order, removing a zoom, mapping
// zooms into a cropped picture, smoothing cursor samples, the samples a follow path takes, and the
// clips that carry a camera bubble.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/bubble.hpp"
#include "core/cursor.hpp"
#include "core/project.hpp"

namespace core {

struct BubbleEntry {
    std::string clip_id;
    Bubble bubble;
    friend bool operator==(const BubbleEntry&, const BubbleEntry&) = default;
};

// Stable sort by start (IEEE 754 total order).
void sort_focus_zooms(std::vector<FocusZoom>& zooms);
// Removes every zoom with the id; the rest keep their order.
void remove_focus_zoom(std::vector<FocusZoom>& zooms, std::string_view zoom_id);
// The zoom mapped into a picture cropped to cw x ch (fractions), box at least 0.01 wide and high.
[[nodiscard]] FocusZoom zoom_in_crop(const FocusZoom& zoom, const Crop& crop, double cw, double ch);
// One zoom_in_crop copy per zoom, in order, for a crop that leaves cw x ch of the picture visible.
[[nodiscard]] std::vector<FocusZoom> focus_zooms_in_crop(std::span<const FocusZoom> zooms, const Crop& crop, double cw,
                                                         double ch);
// focus_zooms_in_crop with cw = max(1 - left - right, 0.02), ch = max(1 - top - bottom, 0.02).
[[nodiscard]] std::vector<FocusZoom> focus_plan_zooms(std::span<const FocusZoom> zooms, const Crop& crop);
// (t_j, Gaussian-weighted mean position over the samples within +-w of t_j, spread sigma).
[[nodiscard]] CursorSample smoothed_sample_at(std::span<const CursorSample> samples, std::size_t j, double w,
                                              double sigma);
[[nodiscard]] std::vector<CursorSample> smoothed_cursor_samples(std::span<const CursorSample> samples, double w,
                                                                double sigma);
// The clip time that shows source time s (none when the clip does not show it), held to 0..duration.
[[nodiscard]] std::optional<double> clip_time_at_source(const MediaClip& clip, double source_time);
// (clip time, x and y held to 0..1) of the samples the clip shows within lo - 0.3 .. hi + 0.3.
[[nodiscard]] std::vector<CursorSample> follow_samples(std::span<const CursorSample> samples, const MediaClip& clip,
                                                       double lo, double hi);
// The media clips with a readable "bubble", ascending id.
[[nodiscard]] std::vector<BubbleEntry> camera_bubbles(const Project& project);

}  // namespace core
