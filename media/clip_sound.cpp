/*
 * Works out mixer pieces for speed-ramped clips, and small timeline lookups for snapping, assets
 * and camera previews. A ramp is approximated by short pieces of constant speed and gain:
 * ramp_sound_piece_count gives the number, and ramp_sound_segment builds one piece from an index
 * below it. The functions only read the project data they are given and return new values.
 */
#include "media/clip_sound.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/motion/keyframes.hpp"
#include "core/motion/ramp.hpp"

namespace media {

namespace {

// |a| against |b| in the total order of doubles (NaN above every number).
bool total_less(double a, double b) {
    // Flipping all bits but the sign of a negative value makes plain integer comparison order
    // doubles correctly, since larger magnitudes then sort lower.
    const auto key = [](double v) {
        auto bits = std::bit_cast<std::int64_t>(v);
        return bits ^ static_cast<std::int64_t>(static_cast<std::uint64_t>(bits >> 63) >> 1);
    };
    return key(a) < key(b);
}

}  // namespace

std::size_t ramp_sound_piece_count(double clip_duration) {
    // Pieces last up to 0.2 s, so 3.1 s gives 16. Above 80 s the limit of 400 makes them longer:
    // 0.25 s each for 100 s. A NaN duration gives 4.
    const double n = std::ceil(clip_duration / 0.2);
    if (!(n > 4)) return 4;
    return n >= 400 ? 400 : static_cast<std::size_t>(n);
}

std::optional<MixSource> ramp_sound_segment(const core::MediaClip& clip, const MixSource& whole, std::size_t count,
                                            std::size_t index) {
    if (count == 0 || index >= count) return std::nullopt;
    const double d = clip.duration;
    // Both ends use the same formula, so one piece's end is exactly the next one's start.
    const double a = d * static_cast<double>(index) / static_cast<double>(count);
    const double b = d * static_cast<double>(index + 1) / static_cast<double>(count);
    static const std::vector<double> no_points;
    const auto& points = clip.speed_ramp ? *clip.speed_ramp : no_points;
    const double span = clip.speed * d;
    const auto ramp = [&](double x) { return core::ramp_clip_to_source(points, span, d, x); };
    // A reversed clip takes its source range from the mirrored time: with d = 4 and four pieces,
    // piece 0 covers ramp(3) to ramp(4). The range itself still ascends.
    const bool backwards = clip.reversed.value_or(false);
    const double from = backwards ? ramp(d - b) : ramp(a);
    const double to = backwards ? ramp(d - a) : ramp(b);
    // Rejects empty and NaN ranges, and keeps the speed division below from dividing by zero.
    if (!(b > a) || !(to > from)) return std::nullopt;

    // Volume and clip fades are sampled once, at the piece's middle: with a 1 s fade-in, a piece
    // centred on 0.1 s plays at a tenth of its volume.
    const double m = (a + b) / 2;
    double gain = core::volume_at(clip, m);
    if (clip.fade_in > 0) gain *= std::min(m / clip.fade_in, 1.0);
    if (clip.fade_out > 0) gain *= std::min((d - m) / clip.fade_out, 1.0);

    MixSource piece = whole;
    piece.start = clip.start + a;
    piece.duration = b - a;
    piece.source_in = clip.source_in + from;
    // The average speed over the piece: 0.3 s of source in 0.2 s of clip gives 1.5.
    piece.speed = (to - from) / (b - a);
    // These replace the clip's own fades, already part of the gain, and soften the steps between
    // pieces.
    piece.fade_in = 0.004;
    piece.fade_out = 0.004;
    piece.volume = static_cast<float>(gain);
    piece.volume_keys.reset();  // the gain above already holds the volume at the piece's middle
    return piece;
}

double snap_to_clip_edges(const core::ClipMap& clips, std::string_view dragged_id, double t, double distance,
                          double best) {
    for (const auto& [id, clip] : clips) {
        if (id == dragged_id) continue;
        const auto& common = clip.common();
        for (const double c : {common.start, common.start + common.duration}) {
            const double gap = std::abs(c - t);
            // An edge must be strictly nearer than distance and than the best so far, including
            // the value passed in. With t = 5, distance 0.3 and a distant best, edges at 4.9 and
            // 5.2 give 4.9. On a tie the earlier candidate stays.
            if (gap < distance && total_less(gap, std::abs(best - t))) best = c;
        }
    }
    return best;
}

std::optional<core::Asset> find_asset_by_path(const std::filesystem::path& path,
                                              const std::map<std::string, core::Asset>& assets) {
    // The project model keeps no asset that is to be skipped here, so every asset takes part.
    for (const auto& [id, asset] : assets) {
        // Compares the paths element by element without asking the file system, so two spellings
        // such as "a/./b" and "a/b" differ. With duplicates, the first in key order wins.
        if (std::filesystem::path(asset.src).compare(path) == 0) return asset;
    }
    return std::nullopt;
}

std::optional<core::MediaClip> camera_preview_clip(const CameraEntry& camera,
                                                   const std::map<std::string, core::Asset>& assets, double playhead,
                                                   std::size_t number) {
    const auto it = assets.find(camera.asset_id);
    if (it == assets.end()) return std::nullopt;
    const core::Asset& asset = it->second;
    const double last = std::max(asset.duration - 0.05, 0.0);
    double time = std::clamp(playhead - camera.offset, 0.0, last);
    // The clamp lets NaN through, so it is caught here before it reaches the clip.
    if (std::isnan(time)) time = 0;
    // Tenths of a second let nearby playheads share one source time: playhead 12.34 with offset 5
    // gives 7.3 in a long enough asset.
    time = std::round(time * 10.0) / 10.0;
    core::MediaClip clip;
    clip.id = "camera-" + std::to_string(number);
    clip.asset_id = asset.id;
    clip.source_in = time;
    clip.start = playhead;
    clip.duration = std::max(asset.duration - time, 0.0);
    return clip;
}

}  // namespace media
