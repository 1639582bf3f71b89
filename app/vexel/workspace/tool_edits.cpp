/*
 * Makes the edits behind the tool panels: sound, blurred background, rewind marks, fades, effect
 * strength and log detection. Sound edits pass through edit_sound_clips, which reaches the sound
 * clip of each target; picture edits change the media clip itself through edit_targets_with_undo.
 * Toggles read the primary clip once and give the whole selection that one answer. The rewind
 * marks are timeline times kept in the edit state, outside the project. Numbers that are not
 * finite are mostly turned away at the entry, because std::clamp lets NaN through.
 */
#include "app/vexel/workspace/tool_edits.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include <fmt/format.h>

#include "app/vexel/clips/clip_settings.hpp"
#include "app/vexel/edit/edit_beside.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/look/appearance_detail.hpp"
#include "core/ops/adjustment.hpp"
#include "core/look_keys.hpp"
#include "core/motion/keyframes.hpp"
#include "core/ops/clip_props.hpp"
#include "core/forms/clip_extras.hpp"
#include "core/project.hpp"
#include "media/effects/effects.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

namespace tool_edits_detail {

using namespace appearance_detail;

// The primary selected clip's sound clip, when both are media clips.
const core::MediaClip* primary_sound(const Vexel& v) {
    const core::MediaClip* m = primary_media(v);
    return m ? &sound_clip_of(project_of(v), *m) : nullptr;
}

// `change` on the sound clip of each target; a sound clip on a locked track stays as it is. What a clip's
// sound says places the spoken words the captions follow, so the edit is made as edit_beside makes one.
void edit_sound_clips(Vexel& v, std::function<void(core::MediaClip&)> change) {
    edit_unlocked_targets_beside(v,
                                 [change = std::move(change)](core::Project& p, const std::vector<std::string>& ids) {
                                     change_sounds_of(p, ids, change);
                                 });
}

}  // namespace tool_edits_detail

using namespace tool_edits_detail;
using namespace appearance_detail;

namespace {

// Unmutes the chosen clips' sound and sets its volume at the playhead to what `to` makes of the volume
// there.
template <class To>
void edit_volume_at_playhead(Vexel& v, To to) {
    // Read once before the edit, so that the chosen clips are all set for the same moment.
    const double playhead = playhead_of(v);
    edit_sound_clips(v, [playhead, to](core::MediaClip& m) {
        m.audio_muted = false;
        // Timeline time becomes time within the clip, held to its ends. A clip at 4 s lasting 3 s
        // with the playhead at 9 s gives 5, cut to 3, the clip's end. The inner max keeps the
        // upper bound from falling below the lower one, which std::clamp requires.
        const double t = std::clamp(playhead - m.start, 0.0, std::max(0.0, m.duration));
        core::set_volume_at(m, t, to(core::volume_at(m, t)));
    });
}

}  // namespace

void edit_with_undo_mute(Vexel& v, bool unmute, double volume) {
    // This check comes first, so a volume that is not finite stops a mute too.
    if (!std::isfinite(volume)) return;
    if (!unmute) {
        // Only the flag changes; the volume stays in the clip for a later unmute.
        edit_sound_clips(v, [](core::MediaClip& m) { m.audio_muted = true; });
        return;
    }
    edit_volume_at_playhead(v, [volume](double) { return volume; });
}

void edit_with_undo_volume_by(Vexel& v, double factor) {
    if (!std::isfinite(factor)) return;
    // Works on the volume at the playhead: 1.5 with a factor of 2 gives 3, held to 2.0. A negative
    // factor ends at 0.
    edit_volume_at_playhead(v, [factor](double now) { return std::clamp(now * factor, 0.0, 2.0); });
}

void edit_with_undo_toggle_mute(Vexel& v) {
    // What it turns to is read from the project an edit out beside the window leaves.
    edit_after_drag(v, [](Vexel& x) {
        const core::MediaClip* first = primary_sound(x);
        // The primary clip decides for the whole selection: if it is muted, the targets are all
        // unmuted, even those that already sounded. Without a primary sound clip the answer is to
        // mute.
        const bool muted = first ? !first->audio_muted : true;
        edit_sound_clips(x, [muted](core::MediaClip& m) { m.audio_muted = muted; });
    });
}

void edit_with_undo_sound_fade(Vexel& v, bool fade_in) {
    edit_after_drag(v, [fade_in](Vexel& x) {
        const core::MediaClip* first = primary_sound(x);
        // Any fade on the primary clip counts as on, and then the targets lose theirs; otherwise
        // each gets a new one.
        const bool on = first != nullptr && (fade_in ? first->fade_in : first->fade_out) > 0.0;
        edit_sound_clips(x, [on, fade_in](core::MediaClip& m) {
            // Half a second, or half the clip when that is shorter: 0.6 s of clip gives a 0.3 s
            // fade. In and out fades made here therefore do not overlap.
            const double length = on ? 0.0 : std::min(0.5 * m.duration, 0.5);
            (fade_in ? m.fade_in : m.fade_out) = std::isfinite(length) ? std::max(0.0, length) : 0.0;
        });
    });
}

void edit_with_undo_blurred_background(Vexel& v) {
    edit_targets_with_undo(v, [](core::Project& p, const std::string& id) {
        core::MediaClip* m = media_by_id(p, id);
        if (m == nullptr) return;
        const auto asset = p.assets.find(m->asset_id);
        // Sound has no picture to blur behind, and a clip whose asset is gone is left alone as
        // well.
        if (asset == p.assets.end() || asset->second.kind == core::AssetKind::Audio) return;
        // Centred at its base scale, so the earlier placement does not carry over into the new
        // framing.
        m->transform.x = 0.5;
        m->transform.y = 0.5;
        m->transform.scale = 1.0;
        m->extra.insert(core::look_key::blur_fill, core::JsonValue(true));
        // The other framing marks go, so that the clip does not carry them together with the blur.
        m->extra.remove(core::look_key::fills_frame);
        m->extra.remove("autoFrame");
    });
}

// ----- Rewind tool -----

std::string rewind_range_text(const Vexel& v, const core::MediaClip& clip) {
    const std::optional<double> in = edit_of(v).rewind_start;
    const std::optional<double> out = edit_of(v).rewind_end;
    if (in && !out)
        return "Starts at " + core::clock_label(*in) + ". Now move the playhead to where it ends and press End here.";
    if (out && !in)
        return "Ends at " + core::clock_label(*out) +
               ". Now move the playhead to where it starts and press Start here.";
    const double s = clip.start;
    const double e = clip.start + clip.duration;
    const auto span = [](double a, double b) {
        return fmt::format("{} to {} ({:.1f} s)", core::clock_label(a), core::clock_label(b), b - a);
    };
    if (in && out) {
        // The marks are cut to the clip: on a clip from 4 to 10 s, marks at 2 and 6 give 4 to 6,
        // 2.0 s. Marks at 12 and 15 lie outside, leave b below a, and the whole clip is shown
        // instead.
        const double a = std::max(*in, s);
        const double b = std::min(*out, e);
        return b - a > 0.001 ? span(a, b) : span(s, e);
    }
    return span(s, e) + ", the whole piece you picked";
}

void rewind_mark_start(Vexel& v) {
    const double t = playhead_of(v);
    if (!std::isfinite(t)) return;
    edit_of(v).rewind_start = t;
    // Keeps the start before the end whenever both are set. With the end at 5 s, a start at 7 s
    // drops the end, and rewind_range_text then asks for a new one.
    if (edit_of(v).rewind_end && t >= *edit_of(v).rewind_end) edit_of(v).rewind_end.reset();
}

void rewind_mark_end(Vexel& v) {
    const double t = playhead_of(v);
    if (!std::isfinite(t)) return;
    edit_of(v).rewind_end = t;
    // The mirror of rewind_mark_start: the newest mark wins and an opposite one that no longer
    // fits is dropped.
    if (edit_of(v).rewind_start && t <= *edit_of(v).rewind_start) edit_of(v).rewind_start.reset();
}

void rewind_clear_marks(Vexel& v) {
    edit_of(v).rewind_start.reset();
    edit_of(v).rewind_end.reset();
}

// ----- Transition and Effects tools -----

void edit_with_undo_fade_out_at_end(Vexel& v, double seconds) {
    // Only NaN is refused: an infinite length is cut to the clip's duration below, which fades
    // over the whole clip.
    if (std::isnan(seconds)) return;
    edit_targets_with_undo(v, [seconds](core::Project& p, const std::string& id) {
        core::MediaClip* m = media_by_id(p, id);
        if (m == nullptr) return;
        if (seconds > 0.0) m->picture_fade_out = std::isfinite(m->duration) ? std::min(seconds, m->duration) : seconds;
        else m->picture_fade_out = 0.0;
    });
}

bool selected_effect_has_strength(const Vexel& v) {
    const core::Clip* c = primary_media_clip(v);
    if (c == nullptr) return false;
    const std::optional<core::ClipEffect> effect = core::clip_effect(*c);
    // An effect kind without a strength slot answers false, just as a clip without an effect does.
    return effect && media::effect_kind_has_param(static_cast<std::uint8_t>(effect->kind),
                                                  static_cast<std::uint8_t>(media::EffectSlot::Strength));
}

void edit_with_undo_effect_strength(Vexel& v, float strength) {
    if (!std::isfinite(strength)) return;
    // The test looks at the primary clip; when it fails, the status line says why and no edit is
    // begun.
    if (!selected_effect_has_strength(v)) {
        set_status_str(v, effect_without_strength_text);
        return;
    }
    edit_effect(v, [strength](core::ClipEffect& e) { e.strength = std::clamp(strength, 0.0f, 1.0f); });
}

// ----- Cinematic tool -----

void edit_with_undo_auto_log(Vexel& v) {
    if (primary_media(v) == nullptr) return;
    // With no media clip selected the call ends above without a word; the status text is for a
    // clip in which no profile was found.
    if (!detect_log_profile(v)) set_status_str(v, no_log_profile_text);
}

}  // namespace app
