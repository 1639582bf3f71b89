#pragma once
// The camera bubble's place in the frame: its centre and box in each frame format, the crop and transform
// that cut it from the camera picture, and the fading out while a focus zoom of the screen recording
// shows the part of the frame it covers.

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "core/bubble.hpp"
#include "core/clip.hpp"
#include "core/frame_format.hpp"
#include "core/motion/focus.hpp"
#include "core/project.hpp"

namespace core {

// The clip's open keys hold "bubble", whatever its value.
[[nodiscard]] bool has_bubble(const ClipCommon& clip);
// The bubble's centre in frame units: `at` when set, else its corner inside the format's margins.
[[nodiscard]] std::pair<double, double> bubble_center(const Bubble& bubble, FrameFormat format);
// (x0, y0, x1, y1) in frame units.
[[nodiscard]] std::array<double, 4> bubble_layout_rect(const Bubble& bubble, FrameFormat format);
// The pan that centres the bubble's square cut on (cx, cy) of a width x height camera picture.
[[nodiscard]] std::pair<double, double> bubble_pan_for_center(std::uint32_t width, std::uint32_t height, double zoom,
                                                              double cx, double cy);

// Applies the bubble to a camera clip: stores it and sets the clip's crop, position, scale, rotation and
// opacity. False when the clip is missing, not a media clip, or on a locked track.
bool set_camera_bubble(Project& project, std::string_view clip_id, const Bubble& bubble);
// Lays out every stored bubble again (after the frame format changed).
void set_camera_bubbles(Project& project);

// Fades a bubble out while a zoom of a screen recording covers at least a tenth of it.
struct BubbleDodge {
    double start = 0.0;  // the recording clip's span on the timeline
    double end = 0.0;
    std::shared_ptr<const FocusPlan> plan;
    std::vector<bool> covers;  // per zoom of the plan

    // `box` is the bubble's box in the recording's cropped picture, as the plan's zoom boxes are.
    [[nodiscard]] static BubbleDodge make(double start, double end, std::shared_ptr<const FocusPlan> plan,
                                          const std::array<double, 4>& box);
    // 0..1: how far the bubble is faded out at timeline time t.
    [[nodiscard]] double hide_at(double t) const;
};

}  // namespace core
