/*
 * Writes finished job results into the project through edit_with_undo. Pinning turns points
 * followed in one clip's source picture into x and y keyframes on another clip, passing from
 * source time and picture fractions to clip time and frame fractions. The podcast cut checks its
 * whole result first, then rebuilds the timeline and clears the selection. Numbers that are not
 * finite cost pinning one sample, but the podcast cut the whole edit.
 */
#include "app/vexel/edit/job_results.hpp"

#include <fmt/format.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/edit/undo.hpp"
#include "core/forms/clip_extras.hpp"
#include "core/graphics/clip_geometry.hpp"
#include "core/motion/retime.hpp"

namespace app {

// Only a count of exactly 1 takes the singular, so 0 reads "0 cameras".
std::string podcast_done_text(std::size_t cameras, std::size_t shots) {
    return fmt::format(
        "{} {} lined up, {} {} following whoever's talking. Each shot is a clip: trim or swap it like any "
        "other.",
        cameras, cameras == 1 ? "camera" : "cameras", shots, shots == 1 ? "shot" : "shots");
}

namespace job_results_detail {

bool all_finite(std::initializer_list<double> xs) {
    for (double x : xs)
        if (!std::isfinite(x)) return false;
    return true;
}

}  // namespace job_results_detail

void edit_with_undo_clip_position(Vexel& v, std::string_view behind_id, std::string_view pinned_id,
                                  std::span<const TrackedSample> path) {
    using job_results_detail::all_finite;
    edit_with_undo(v, [&](core::Project& p) {
        const auto behind_it = p.clips.find(std::string(behind_id));
        const auto pinned_it = p.clips.find(std::string(pinned_id));
        if (behind_it == p.clips.end() || pinned_it == p.clips.end()) return;
        const core::MediaClip* behind = behind_it->second.get_if<core::MediaClip>();
        if (behind == nullptr) return;
        // The floor of 0.02 keeps the divisions below finite when opposite crops meet or overlap.
        const double visible_x = std::max(1.0 - behind->crop.left - behind->crop.right, 0.02);
        const double visible_y = std::max(1.0 - behind->crop.top - behind->crop.bottom, 0.02);
        // Carries a time within the clip behind over to the pinned clip: with starts of 10 and 12
        // the shift is -2, so 3 becomes 1.
        const double shift = behind->start - pinned_it->second.start();

        std::vector<core::KeyPoint> xs, ys;
        for (const TrackedSample& s : path) {
            const double t = core::clip_time_of_source(*behind, s.source_time);
            if (!all_finite({t, s.x, s.y})) continue;
            const std::optional<core::FrameRect> r = core::clip_frame_rect(p, *behind, t);
            // Written as negated comparisons so that a NaN frame size is skipped too, not just
            // zero or less.
            if (!r || !(r->frame_w > 0.0) || !(r->frame_h > 0.0)) continue;
            // The point within the visible picture, from its centre, in frame pixels, turned with it.
            const double dx = ((s.x - behind->crop.left) / visible_x - 0.5) * r->width;
            // With 0.2 cropped off the top and 0.3 off the bottom, 0.5 stays visible; s.y = 0.7
            // gives 0.5 / 0.5 - 0.5 = 0.5, half the height below the centre.
            const double dy = ((s.y - behind->crop.top) / visible_y - 0.5) * r->height;
            const double turn = r->rotation * std::numbers::pi / 180.0;
            const double fx = (r->centre_x + dx * std::cos(turn) - dy * std::sin(turn)) / r->frame_w;
            const double fy = (r->centre_y + dx * std::sin(turn) + dy * std::cos(turn)) / r->frame_h;
            if (!all_finite({fx, fy, t + shift})) continue;
            xs.push_back({t + shift, fx, true});
            ys.push_back({t + shift, fy, true});
        }
        core::ClipCommon& pinned = pinned_it->second.common();
        pinned.extra.set("pinned", core::JsonValue(true));
        // Without a usable sample, a clip that had no keyframes is not given an empty map here.
        if (!pinned.keyframes && !xs.empty()) pinned.keyframes = core::KeyframesMap{};
        core::clip_replace_keyframes(pinned, "x", core::thin_keyframes(std::move(xs)));
        core::clip_replace_keyframes(pinned, "y", core::thin_keyframes(std::move(ys)));
    });
}

void edit_with_undo_podcast_timeline(Vexel& v, std::span<const core::Asset> videos, const core::PodcastSync& sync) {
    // A line-up that measured nothing sound must not replace the timeline.
    if (!job_results_detail::all_finite({sync.start, sync.end})) return;
    // One bad offset or cut refuses the whole result before the edit starts, so the selection
    // stays as well.
    for (double offset : sync.offsets)
        if (!std::isfinite(offset)) return;
    for (const core::CameraCut& cut : sync.cuts)
        if (!std::isfinite(cut.time)) return;
    edit_with_undo(v, [&](core::Project& p) { core::build_podcast(p, videos, sync); });
    // The edit's own pruning drops only ids whose clips are gone; this also lets go of a selected
    // zoom.
    clear_selection(v);
}

}  // namespace app
