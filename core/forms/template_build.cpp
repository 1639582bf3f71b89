/*
 * Turns a template into clips on a project's timeline, either by rebuilding the timeline or by
 * opening a gap in it. Both entry points first narrow the given ids to usable assets, then let
 * add_slots create one clip per slot and shape it with fit_template_clip, and add motion and
 * titles last. Slots must exist before motion and titles, because motion is set on finished clips
 * and an insert trims titles to the length the slots really gave. Clips are passed between steps
 * by id and looked up again each time.
 */
#include "core/forms/template_build.hpp"

#include <algorithm>
#include <cmath>

#include "core/forms/layer_steps.hpp"
#include "core/forms/look.hpp"
#include "core/forms/transition.hpp"
#include "core/look_keys.hpp"
#include "core/motion/presets.hpp"
#include "core/ops/add_clips.hpp"
#include "core/ops/magnet.hpp"
#include "core/ops/queries.hpp"
#include "core/ops/trim.hpp"

namespace core {

namespace {

// Keeps the given order and any repeated id, so a file listed twice is used twice per cycle. Ids
// the project does not know and audio assets drop out. An empty result makes both callers return
// before they change anything, which also keeps add_slots from dividing by zero.
std::vector<std::string> usable_assets(const Project& project, std::span<const std::string> asset_ids) {
    std::vector<std::string> usable;
    for (const std::string& id : asset_ids) {
        auto found = project.assets.find(id);
        if (found != project.assets.end() && found->second.kind != AssetKind::Audio) usable.push_back(id);
    }
    return usable;
}

// 0 also for a name outside the table: the caller then leaves motion alone.
std::uint8_t motion_number(const Template& tmpl, bool& named) {
    // The number alone cannot tell a preset numbered 0 from no motion at all, so callers must test
    // named before using it.
    named = false;
    if (!tmpl.motion) return 0;
    const std::uint8_t n = MotionInPreset::from_name(*tmpl.motion);
    if (n > MotionInPreset::last) return 0;
    named = true;
    return n;
}

void set_motion(Project& project, std::string_view clip_id, std::uint8_t preset) {
    auto found = project.clips.find(std::string(clip_id));
    if (found == project.clips.end()) return;
    if (MediaClip* media = found->second.get_if<MediaClip>()) set_motion_in_preset(*media, preset);
}

// The title's own y and style replace what add_text_clip set up. When no clip could be added the
// title is skipped and the rest go on.
void place_title(Project& project, const Title& title, double start, double length) {
    auto added = add_text_clip(project, title.text, start, length);
    if (!added) return;
    auto found = project.clips.find(*added);
    if (found == project.clips.end()) return;
    if (TextClip* text = found->second.get_if<TextClip>()) {
        text->style = title.style.to_value();
        text->transform.y = title.y;
    }
}

// Adds the slot clips on the main track (or wherever adding picks without one); ids in slot order.
std::vector<std::string> add_slots(Project& project, const Template& tmpl, const std::vector<std::string>& usable,
                                   bool magnet) {
    const std::optional<std::string> main = main_track_id(project);
    std::vector<std::string> made;
    const std::size_t n = usable.size();
    for (std::size_t i = 0; i < tmpl.slots.size(); ++i) {
        std::optional<std::string_view> track;
        // The view points into main, which therefore has to outlive the loop.
        if (main) track = *main;
        auto added = add_asset_clip(project, usable[i % n], track, std::nullopt);
        if (!added) continue;
        // With 2 files and 5 slots, i % n picks files 0, 1, 0, 1, 0 and the whole-number i / n
        // gives passes 0, 0, 1, 1, 2, so a repeated video can show a later stretch.
        fit_template_clip(project, *added, tmpl, tmpl.slots[i], static_cast<double>(i / n), i > 0);
        if (magnet) apply_magnet(project);
        made.push_back(*added);
    }
    return made;
}

}  // namespace

void fit_template_clip(Project& project, std::string_view clip_id, const Template& tmpl, double slot_seconds,
                       double pass, bool not_first) {
    auto found = project.clips.find(std::string(clip_id));
    if (found == project.clips.end()) return;
    MediaClip* clip = found->second.get_if<MediaClip>();
    if (!clip) return;
    const double scale = fill_frame_scale(project, *clip);
    // A picture has no later stretch to show: only a video moves on in its source.
    auto asset = project.assets.find(clip->asset_id);
    const bool picture = asset != project.assets.end() && asset->second.kind == AssetKind::Image;
    const double offset = pass * slot_seconds;
    // With 3 s slots and pass 2 the offset is 6 s: a 10 s video has 4 s left and starts 6 s
    // further in, while an 8 s video has only 2 s left and starts where it did before. This must
    // run before the next line shortens the duration it tests.
    if (!picture && std::max(clip->duration - offset, 0.0) >= slot_seconds) clip->source_in += offset;
    clip->duration = std::min(slot_seconds, std::max(clip->duration, 0.1));
    clip->transform.scale = scale;
    if (not_first && tmpl.transition != TransitionKind::None) {
        TransitionIn in;
        in.kind = tmpl.transition;
        in.duration = 0.4;
        clip->transition_in = in.to_value();
    }
    if (tmpl.filter) {
        ClipLook look;
        look.filter = tmpl.filter;
        look.strength = 0.8f;
        clip->extra.set(core::look_key::look, look.to_value());
    }
}

void fill_template_timeline(Project& project, const Template& tmpl, std::span<const std::string> asset_ids) {
    const std::vector<std::string> usable = usable_assets(project, asset_ids);
    if (usable.empty()) return;
    // The frame format comes first: the fill scales are worked out for the new frame.
    project.settings.aspect = tmpl.aspect;
    // Titles and clips on other tracks go too, not just those of the main track.
    project.clips.clear();
    (void)add_slots(project, tmpl, usable, true);
    bool named = false;
    const std::uint8_t preset = motion_number(tmpl, named);
    if (named) {
        if (const auto main = main_track_id(project))
            for (const std::string& id : track_clip_ids(project, *main)) set_motion(project, id, preset);
    }
    // The timeline was emptied, so a title's template time is its timeline time and needs no
    // shift.
    for (const Title& title : tmpl.titles) place_title(project, title, title.start, title.duration);
}

double insert_template_at(Project& project, const Template& tmpl, std::span<const std::string> asset_ids,
                          double seconds) {
    const std::vector<std::string> usable = usable_assets(project, asset_ids);
    if (usable.empty()) return 0.0;
    if (const auto main = main_track_id(project)) {
        // Checked ahead of the split, so a locked main track leaves the project untouched.
        for (const Track& t : project.tracks)
            if (t.id == *main && t.locked) return 0.0;
    }
    const double fps = static_cast<double>(project.settings.fps > 0 ? project.settings.fps : 30);
    // At 30 fps, 1.234 s becomes frame 37, about 1.2333 s; a negative time becomes 0.
    const double t0 = std::round(std::max(seconds, 0.0) * fps) / fps;
    (void)split_at(project, t0);

    // Gathered after the split, so the second half of a cut clip counts as later, and before
    // add_slots, so the new clips are not shifted with the old ones. The small tolerance catches
    // clips whose start differs from t0 by rounding only.
    std::vector<std::string> later;
    for (const auto& [id, clip] : project.clips) {
        bool unlocked = false;
        for (const Track& t : project.tracks)
            if (t.id == clip.track_id() && !t.locked) unlocked = true;
        if (unlocked && clip.start() >= t0 - 1e-6) later.push_back(id);
    }

    const std::vector<std::string> made = add_slots(project, tmpl, usable, false);
    // Summed from the finished clips, not from the slot lengths, since a short file yields a clip
    // shorter than its slot.
    double total = 0.0;
    for (const std::string& id : made) total += project.clips.at(id).duration();
    for (const std::string& id : later) {
        Clip& clip = project.clips.at(id);
        clip.common().start += total;
    }
    // The new clips are laid end to end from t0 and fill exactly the gap just opened. The magnet
    // waits until this is done; add_slots was told not to run it on half-placed clips.
    double at = t0;
    for (const std::string& id : made) {
        Clip& clip = project.clips.at(id);
        clip.common().start = at;
        at += clip.duration();
    }
    apply_magnet(project);
    bool named = false;
    const std::uint8_t preset = motion_number(tmpl, named);
    if (named)
        for (const std::string& id : made) set_motion(project, id, preset);
    for (const Title& title : tmpl.titles) {
        // With a total of 6 s, a title at 5.9 s is left out, and one at 5 s lasting 3 s is cut to
        // 1 s so it does not run into the clips that follow.
        if (!(title.start < total - 0.2)) continue;
        place_title(project, title, t0 + title.start, std::min(title.duration, total - title.start));
    }
    return total;
}

}  // namespace core
