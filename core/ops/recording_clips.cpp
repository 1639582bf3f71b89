/*
 * Lines up streams recorded beside a screen recording by giving each clip a start on a whole frame
 * and cutting its head by the rounding. Both placing functions let add_asset_clip make the clip,
 * then look it up again by id and trim it. The camera path also finds or makes its track, holds
 * the clip to the screen clip's end and sets a bubble from the faces found.
 */
#include "core/ops/recording_clips.hpp"

#include <algorithm>
#include <cmath>

#include "core/bubble.hpp"
#include "core/motion/bubble_layout.hpp"
#include "core/ops/add_clips.hpp"
#include "core/ops/queries.hpp"

namespace core {

namespace recording_clips_detail {

// Clips start on whole frames: a stream that began between two frames goes on the next one.
double next_frame(double t, double fps) { return std::ceil(t * fps - 1e-6) / fps; }

// Cuts what the clip holds before the moment its file began (`file_start` on the timeline), so that
// every moment of the stream keeps its place to the sample; nothing when 0.1 s or less would be left.
void trim_head(MediaClip& clip, double file_start) {
    // Measured from where the clip really starts, so the part cut fits its place on the timeline.
    // At 30 fps with start 10 and offset 0.05 the clip starts at 302/30 = 10.0667, and about
    // 0.0167 s goes. The same amount is added to source_in unscaled, which fits a clip playing at
    // speed 1.
    const double h = clip.start - file_start;
    if (h > 1e-9 && clip.duration > h + 0.1) {
        clip.source_in += h;
        clip.duration -= h;
    }
}

// The upper middle value for an even count.
double upper_median(std::vector<double> values) {
    // The list must not be empty, since values[mid] is read without a check; the caller tests for
    // that. For 0.2, 0.4, 0.6, 0.8 mid is 2 and the result 0.6.
    const std::size_t mid = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(mid), values.end());
    return values[mid];
}

}  // namespace recording_clips_detail

void place_recording_clip(Project& project, std::string_view asset_id, std::string_view track_id, double start,
                          double offset) {
    using namespace recording_clips_detail;
    const auto added =
        add_asset_clip(project, asset_id, track_id, next_frame(start + std::max(offset, 0.0), effective_fps(project)));
    if (!added) return;
    const auto it = project.clips.find(*added);
    if (it == project.clips.end()) return;
    // The raw offset goes in here, not the one held to 0: with offset -0.5 the clip is asked for
    // at start, and the 0.5 s recorded earlier is cut from its head.
    if (auto* media = it->second.get_if<MediaClip>()) trim_head(*media, start + offset);
}

std::optional<std::string> place_camera_recording(Project& project, std::string_view asset_id, double start,
                                                  double offset, std::optional<std::string_view> screen_clip_id,
                                                  const CameraFaceFinder& faces) {
    using namespace recording_clips_detail;
    std::string track_id;
    for (const Track& t : project.tracks) {
        if (t.kind == TrackKind::Video && t.name == "Camera") {
            track_id = t.id;
            break;
        }
    }
    if (track_id.empty()) {
        std::size_t at = 0;
        if (const auto main = main_track_id(project)) at = track_position(project, *main).value_or(0);
        track_id = insert_track(project, TrackKind::Video, at);
        if (Track* t = project.track_by_id(track_id)) t->name = "Camera";
    }
    const double clip_start = next_frame(start + std::max(offset, 0.0), effective_fps(project));
    const auto added = add_asset_clip(project, asset_id, track_id, clip_start);
    if (!added) return std::nullopt;
    std::optional<double> screen_end;
    if (screen_clip_id) {
        const auto screen = project.clips.find(std::string(*screen_clip_id));
        if (screen != project.clips.end()) screen_end = screen->second.start() + screen->second.duration();
    }
    const auto it = project.clips.find(*added);
    if (it == project.clips.end()) return *added;
    if (auto* media = it->second.get_if<MediaClip>()) {
        trim_head(*media, start + offset);
        // Comes after trim_head, which shortens the duration but leaves the start. With start 10,
        // a screen end of 20 and a 0.5 s head, capping first would leave 9.5 s instead of 10. The
        // 0.1 floor keeps a length when the screen ends before the camera starts.
        if (screen_end) media->duration = std::min(media->duration, std::max(*screen_end - media->start, 0.1));
        media->origin = "camera";
    }
    Bubble bubble;
    bubble.shape = Bubble::Shape::Circle;
    bubble.size = Bubble::Size::M;
    bubble.corner = Bubble::Corner::BottomRight;
    bubble.zoom = 1.2;
    const auto asset = project.assets.find(std::string(asset_id));
    // Without a finder, or when it finds no face, the bubble keeps its default pan.
    if (asset != project.assets.end() && faces) {
        const auto found = faces(asset->second);
        if (!found.empty()) {
            std::vector<double> xs;
            std::vector<double> ys;
            for (const auto& [x, y] : found) {
                xs.push_back(x);
                ys.push_back(y);
            }
            // The 1.2 must match bubble.zoom above. The medians of x and y are taken separately,
            // so one stray face hardly moves the centre.
            const auto [px, py] =
                bubble_pan_for_center(asset->second.width.value_or(1280), asset->second.height.value_or(720), 1.2,
                                      upper_median(xs), upper_median(ys));
            bubble.pan = {px, py};
        }
    }
    (void)set_camera_bubble(project, *added, bubble);
    return *added;
}

}  // namespace core
