#pragma once
// What the clip tools keep in the root view: the job slots of their analysis jobs (each slot holds the
// UI task that will apply the job's result; emptying it drops the task, so the result is never applied),
// the reframing job's shared state, and the grading widgets' view state (bounds painted last, drags in
// progress, the curve channel and the scope shown). UI thread only.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/project.hpp"
#include "gui/geometry.hpp"
#include "gui/image.hpp"
#include "gui/task.hpp"
#include "media/faces.hpp"

namespace app {

struct Vexel;

// The reframing job while it runs. The cancel flag is shared with the "reframe" thread.
struct ReframeJob {
    std::shared_ptr<std::atomic<bool>> cancel;
    double progress = 0.0;  // 0 .. 1, the last value the thread sent
    // What the flow that asked for the job does when it ends (Make my Short goes on), with whether it
    // was cancelled; empty: the job says itself what it found.
    std::function<void(Vexel&, bool)> ended;
    std::optional<gui::Task<void>> receiver;  // takes the thread's messages; dropping it stops listening
};

struct WheelDrag {
    std::string clip_id;
    core::Project before;    // the project at the press
    std::uint8_t wheel = 0;  // 0 shadows, 1 mid-tones, 2 highlights
};

// Scope shown under the curves.
inline constexpr std::uint8_t scope_none = 255;
inline constexpr std::uint8_t scope_waveform = 0;
inline constexpr std::uint8_t scope_vectorscope = 1;
inline constexpr std::uint8_t scope_histogram = 2;

// The Filters tool's tiles: one small frame of the clip under each built-in look ("none" without one),
// made for one key (the asset, the source time to a tenth, the crop).
struct FilterThumbnails {
    std::string key;
    std::vector<std::pair<std::string, gui::Image>> pictures;
    std::string problem;  // why there are no pictures for this key, when their making failed
};

struct ClipToolsState {
    // The one steadying, mask-following or pinning job; the three start only while it is empty.
    std::optional<gui::Task<void>> tracking_job;
    std::optional<gui::Task<void>> face_job;
    // The automatic or matched colour run; a new run replaces the old one.
    std::optional<gui::Task<void>> colour_fix;
    std::optional<ReframeJob> reframe_job;
    // After "No face found" from a reframing: the selected clip and the edit count then.
    std::optional<std::pair<std::string, std::uint64_t>> reframe_no_face;

    // The face finder the jobs use; empty members take the built-in detector and segmentation.
    media::FaceSearchTools face_tools;

    std::uint8_t curve_channel = 0;  // 0 all, 1 red, 2 green, 3 blue
    std::array<gui::Bounds, 3> wheel_bounds{};
    gui::Bounds curve_bounds{};
    std::optional<WheelDrag> wheel_drag;
    std::uint8_t scope_mode = scope_none;

    std::optional<FilterThumbnails> filter_thumbnails;
    std::optional<std::string> filter_thumbnails_pending;  // the key of the set being made
};

// Reached through the view, which need not be whole here.
[[nodiscard]] ClipToolsState& clip_tools_of(Vexel& v);
[[nodiscard]] const ClipToolsState& clip_tools_of(const Vexel& v);

}  // namespace app
