/*
 * Names clips from what they hold, moves the playhead and narrows the selection to its media
 * clips. The functions that move the playhead all end in seek_to, which stops playback, limits the
 * time and rounds it to a frame, so callers may pass a raw time. Clips, assets and markers are
 * read from the open project on each call, and nothing is kept between calls.
 */
#include "app/vexel/timeline/clip_labels.hpp"

#include "app/vexel/stage/playback.hpp"
#include "app/vexel/stage/stage.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "base/unicode.hpp"
#include "core/forms/clip_extras.hpp"
#include "core/forms/text_style.hpp"
#include "core/ops/queries.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

std::string clip_label(const Vexel& v, const core::Clip& clip) {
    switch (clip.kind()) {
    case core::ClipKind::Media: {
        // A range effect wins over the asset's name, so such a clip gets its label even when its
        // asset is gone.
        if (const auto effect = core::clip_range_effect(clip))
            return fmt::format("{} (part)", core::effect_kind_label(effect->kind));
        const auto asset = project_of(v).assets.find(clip.get_if<core::MediaClip>()->asset_id);
        return asset == project_of(v).assets.end() ? std::string("Missing media") : asset->second.name;
    }
    case core::ClipKind::Text: {
        const auto& text = *clip.get_if<core::TextClip>();
        // The clip's own text is the fallback for when graphic_clip_label has no name to give.
        return graphic_clip_label(text).value_or(text.text);
    }
    case core::ClipKind::Caption: {
        std::string out;
        for (const auto& w : clip.get_if<core::CaptionClip>()->words) {
            if (!out.empty()) out += ' ';
            out += w.text;
        }
        return out;
    }
    case core::ClipKind::Shape: return "Shape";
    case core::ClipKind::Bleep: return std::string(core::bleep_sound_label(clip.get_if<core::BleepClip>()->sound));
    }
    return {};
}

double seek_to(Vexel& v, double t) {
    // A seek always leaves playback stopped at normal speed.
    stop_playback(v);
    // A scrub seeks at every pointer move: the index of the drawn project knows the end already.
    const auto index = current_clip_index(v);
    const double end = index ? index->duration() : core::duration(project_of(v));
    // NaN has to go first, because std::max(t, 0.0) would hand it straight through. The inner max
    // keeps a negative length from pulling the time below 0.
    const double held = std::isnan(t) ? 0.0 : std::min(std::max(t, 0.0), std::max(end, 0.0));
    // On the frame grid; a project without a frame rate counts 30 frames a second.
    const double fps = project_of(v).settings.fps == 0 ? 30.0 : static_cast<double>(project_of(v).settings.fps);
    // Rounding comes after the limit, so the result can pass the end by up to half a frame: at 30
    // fps an end of 1.02 gives 30.6, then 31, then about 1.033.
    const double snapped = std::round(held * fps) / fps;
    // A huge time can overflow to infinity when multiplied by fps; the playhead then goes to 0.
    playhead_of(v) = std::isfinite(snapped) ? snapped : 0.0;
    return playhead_of(v);
}

void go_to_start(Vexel& v) { (void)seek_to(v, 0.0); }

void go_to_end(Vexel& v) { (void)seek_to(v, std::numeric_limits<double>::max()); }

void jump_to_edit_point(Vexel& v, bool forward) {
    std::vector<double> points{0.0};
    for (const auto& [id, clip] : project_of(v).clips) {
        if (clip.is<core::CaptionClip>()) continue;
        points.push_back(clip.start());
        points.push_back(clip.start() + clip.duration());
    }
    for (const auto& m : project_of(v).markers) points.push_back(m.time);
    const double here = playhead_of(v);
    std::optional<double> target;
    // A point within a microsecond of the playhead counts as the place it already stands on. With
    // the playhead at 2 and points 0, 2 and 5, forward picks 5 and back picks 0. Points need no
    // sorting, as the nearest one on the wanted side is kept.
    for (const double p : points) {
        // Total order of doubles: a NaN point never becomes a target.
        if (forward && std::isgreater(p, here + 0.000001) && (!target || p < *target)) target = p;
        if (!forward && std::isless(p, here - 0.000001) && (!target || p > *target)) target = p;
    }
    if (target) seek_to(v, *target);
}

std::vector<std::string> selected_media_clip_ids(const Vexel& v) {
    std::vector<std::string> out;
    for (auto& id : selected_clip_ids(v)) {
        const auto it = project_of(v).clips.find(id);
        if (it != project_of(v).clips.end() && it->second.is<core::MediaClip>()) out.push_back(std::move(id));
    }
    return out;
}

}  // namespace app
