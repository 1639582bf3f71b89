/*
 * Compares a clip's cropped picture with the project frame, and turns face tracks into blur masks
 * that follow the faces. The measures read the asset's pixel size and give nothing when it is
 * unknown. The masks need no project: sample times are mapped from source to clip time, and
 * positions and sizes from the full picture to its cropped part.
 */
#include "core/ops/face_frame.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "core/motion/retime.hpp"
#include "core/ops/queries.hpp"

namespace core {

std::optional<double> clip_frame_aspect(const Project& project, const Clip& clip) {
    const MediaClip* m = clip.get_if<MediaClip>();
    if (m == nullptr) return std::nullopt;
    const auto a = project.assets.find(m->asset_id);
    if (a == project.assets.end() || !a->second.width || !a->second.height) return std::nullopt;
    // At least 2 % of each side is kept, so an extreme crop cannot bring a zero or negative side
    // into the ratio.
    const double w = *a->second.width * std::min(1.0, std::max(0.02, 1.0 - m->crop.left - m->crop.right));
    const double h = *a->second.height * std::min(1.0, std::max(0.02, 1.0 - m->crop.top - m->crop.bottom));
    // fmod keeps the sign, so negative turns are lifted into range: -90 and 270 both end at 90 and
    // swap the sides. Angles half a degree or more away from that count as upright.
    double turn = std::fmod(m->transform.rotation, 180.0);
    if (turn < 0.0) turn += 180.0;
    const bool on_side = std::abs(turn - 90.0) < 0.5;
    const double shown_w = on_side ? h : w;
    const double shown_h = on_side ? w : h;
    const auto [fw, fh] = project.settings.aspect.frame_size();
    return (shown_w / shown_h) / (static_cast<double>(fw) / static_cast<double>(fh));
}

std::optional<double> clip_width_on_frame(const Project& project, const MediaClip& clip) {
    const auto a = project.assets.find(clip.asset_id);
    // A size of 0 (a compound's asset) is no picture size either.
    if (a == project.assets.end() || !a->second.width || !a->second.height || *a->second.width == 0 ||
        *a->second.height == 0)
        return std::nullopt;
    const double w = std::clamp(1.0 - clip.crop.left - clip.crop.right, 0.02, 1.0);
    const double h = std::clamp(1.0 - clip.crop.top - clip.crop.bottom, 0.02, 1.0);
    const double picture = (w * *a->second.width) / (h * *a->second.height);
    const auto [fw, fh] = project.settings.aspect.frame_size();
    const double frame = static_cast<double>(fw) / static_cast<double>(fh);
    const double s = clip.transform.scale;
    // At scale 1 the picture is fitted inside the frame. A wider picture fills the width; a
    // narrower one fills the height and leaves room at the sides. A 9:16 picture in a 16:9 frame
    // spans 0.5625 / 1.7778, about 0.32 of the width.
    return picture > frame ? s : s * picture / frame;
}

std::optional<double> clip_width_on_frame(const Project& project, const Clip& clip) {
    const MediaClip* m = clip.get_if<MediaClip>();
    if (m == nullptr) return std::nullopt;
    return clip_width_on_frame(project, *m);
}

bool aspect_matches_frame(double ratio) { return ratio >= 0.9259259259259258 && ratio <= 1.08; }

std::vector<FaceMask> face_masks_from_tracks(const MediaClip& clip, std::span<const FaceTrack> tracks, double aspect) {
    const double cw = std::max(1.0 - clip.crop.left - clip.crop.right, 0.02);
    const double ch = std::max(1.0 - clip.crop.top - clip.crop.bottom, 0.02);
    // Indices are sorted because the tracks are a read-only view.
    std::vector<std::size_t> order(tracks.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return tracks[a].size() > tracks[b].size(); });

    std::vector<FaceMask> out;
    for (std::size_t index : order) {
        const FaceTrack& track = tracks[index];
        if (track.empty()) continue;
        std::vector<double> heights;
        for (const FaceSample& s : track) heights.push_back(s.height);
        std::sort(heights.begin(), heights.end(), total_less);
        const double m = heights[heights.size() / 2];  // the upper middle for an even count
        // The floor keeps the scale division defined when the usual height is zero.
        const double r = std::max(m, 0.001);

        struct Record {
            double t, x, y, scale;
        };
        std::vector<Record> records;
        for (const FaceSample& s : track) {
            // A reversed clip plays from the end of its source range, so time is counted back from
            // there. With source_in 10, duration 4 and speed 2 the range ends at 18, and source
            // time 14 lands at (18 - 14) / 2 = 2.
            const double t = clip.reversed.value_or(false)
                                 ? (clip.duration * clip.speed + clip.source_in - s.source_time) / clip.speed
                                 : clip_time_of_source(clip, s.source_time);
            // Positions become fractions of the cropped picture: with 0.2 cut from both left and
            // right, x 0.35 becomes 0.15 / 0.6 = 0.25. They are not clamped, so a face in the
            // cropped-away part lies outside 0 to 1.
            records.push_back(
                {t, (s.x - clip.crop.left) / cw, (s.y - clip.crop.top) / ch, std::clamp(s.height / r, 0.2, 5.0)});
        }
        // Reversal flips the sample order, and the mask's resting position below is taken from the
        // earliest clip time.
        std::stable_sort(records.begin(), records.end(),
                         [](const Record& a, const Record& b) { return total_less(a.t, b.t); });

        FaceMask face;
        face.mask.shape = MaskShape::Ellipse;
        face.mask.effect = MaskEffect::Blur;
        face.mask.x = static_cast<float>(records.front().x);
        face.mask.y = static_cast<float>(records.front().y);
        // The base size is the face's usual size; the scale lane carries how it grows and shrinks.
        face.mask.w = static_cast<float>(std::clamp(m * 1.4 / aspect / cw, 0.05, 1.0));
        face.mask.h = static_cast<float>(std::clamp(m * 1.6 / ch, 0.05, 1.0));
        face.mask.feather = 0.35f;
        face.mask.amount = 0.8f;
        face.mask.invert = false;
        for (const Record& rec : records) {
            face.x.push_back({rec.t, rec.x, true});
            face.y.push_back({rec.t, rec.y, true});
            face.scale.push_back({rec.t, rec.scale, true});
        }
        out.push_back(std::move(face));
    }
    return out;
}

}  // namespace core
