/*
 * Both add functions first make sure the adjustment asset exists, then get a lane from
 * add_adjustment_layer and place a clip of that asset on it through add_layer_clip. The order
 * matters, because the placing step finds the asset by its id and needs the lane's id. The
 * formatting of a time as text stands apart and touches no project.
 */
#include "core/ops/adjustment.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "core/ops/add_clips.hpp"
#include "core/ops/compound.hpp"
#include "core/ops/effects_lanes.hpp"
#include "core/ops/queries.hpp"

namespace core {

namespace {

constexpr std::string_view adjustment_id = "adjustment-layer";

std::optional<std::string> add_layer_clip(Project& project, const std::string& lane, double start, double length) {
    AddResult id = add_asset_clip_with(project, adjustment_id, lane, start, length);
    if (!id) return std::nullopt;
    return *id;
}

}  // namespace

std::optional<std::string> add_adjustment_layer_at(Project& project, double t) {
    if (!std::isfinite(t)) return std::nullopt;
    ensure_adjustment_asset(project);
    const double start = snap_to_frames(project, std::max(t, 0.0));
    const std::string target = main_track_id(project).value_or(std::string());
    const std::string lane = add_adjustment_layer(project, target, start, start + 5.0, false);
    std::optional<std::string> id = add_layer_clip(project, lane, start, 5.0);
    // Written again after the add, so the layer lasts exactly 5 s whatever the add made of the
    // length it was passed.
    if (id) project.clips.at(*id).common().duration = 5.0;
    return id;
}

std::optional<std::string> add_range_effect_layer(Project& project, std::string_view clip_id, double from, double to,
                                                  const ClipEffect& effect, bool always_new_lane) {
    const auto it = project.clips.find(std::string(clip_id));
    if (it == project.clips.end() || !it->second.is<MediaClip>() || is_adjustment_layer(it->second))
        return std::nullopt;
    if (!std::isfinite(from) || !std::isfinite(to)) return std::nullopt;
    // Track and times are copied out here, so nothing below leans on the iterator once tracks and
    // clips are added.
    const std::string track = it->second.track_id();
    const double clip_start = it->second.start();
    const double clip_end = clip_start + it->second.duration();
    const double start = snap_to_frames(project, std::max(from, clip_start));
    const double end = std::min(to, clip_end);
    // For a clip over 2 to 10, a range of 1 to 4 becomes 2 to 4, while 11 to 12 gives start 11 and
    // end 10 and is refused before the project is touched.
    if (!(start < end)) return std::nullopt;
    ensure_adjustment_asset(project);
    const std::string lane = add_adjustment_layer(project, track, start, end, always_new_lane);
    std::optional<std::string> id = add_layer_clip(project, lane, start, end - start);
    if (!id) return std::nullopt;
    Clip& layer = project.clips.at(*id);
    layer.extra().set("rangeEffect", effect.to_value());
    JsonArray only;
    only.push_back(JsonValue(track));
    layer.extra().set("onlyTracks", JsonValue(std::move(only)));
    return id;
}

std::string clock_label(double seconds) {
    // Rounding to tenths comes before the split into minutes and seconds, so 59.96 becomes 600
    // tenths and reads 1:00, never 0:60. NaN needs its own test because std::max would hand it
    // through.
    const double scaled = std::round(std::max(std::isnan(seconds) ? 0.0 : seconds, 0.0) * 10.0);
    // Infinity and huge times are capped here, as casting a double beyond the 64-bit range is
    // undefined.
    const std::uint64_t tenths = scaled >= 1.8e19 ? UINT64_MAX : static_cast<std::uint64_t>(scaled);
    const std::uint64_t minutes = tenths / 600;
    const std::uint64_t secs = (tenths / 10) % 60;
    const std::uint64_t tenth = tenths % 10;
    char buf[48];
    if (tenth == 0)
        std::snprintf(buf, sizeof buf, "%llu:%02llu", static_cast<unsigned long long>(minutes),
                      static_cast<unsigned long long>(secs));
    else
        std::snprintf(buf, sizeof buf, "%llu:%02llu.%llu", static_cast<unsigned long long>(minutes),
                      static_cast<unsigned long long>(secs), static_cast<unsigned long long>(tenth));
    return buf;
}

}  // namespace core
