#include "app/vexel/workspace/tool_edits.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/vexel/clips/clip_settings.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/look/appearance_detail.hpp"
#include "core/motion/keyframes.hpp"
#include "core/ops/clip_props.hpp"
#include "core/project.hpp"

namespace app {

namespace tool_edits_detail {

using namespace appearance_detail;

// The primary selected clip's sound clip, when both are media clips.
const core::MediaClip* primary_sound(const Vexel& v) {
    const core::MediaClip* m = primary_media(v);
    return m ? &sound_clip_of(v.project, *m) : nullptr;
}

// `change` on the sound clip of each target; a sound clip on a locked track stays as it is.
template <class F>
void edit_sound_clips(Vexel& v, F&& change) {
    edit_targets_with_undo(v, [&](core::Project& p, const std::string& id) {
        core::MediaClip* m = media_by_id(p, core::sound_clip_for(p, id));
        if (m != nullptr && !core::clip_is_locked(p, m->id)) change(*m);
    });
}

}  // namespace tool_edits_detail

using namespace tool_edits_detail;
using namespace appearance_detail;

void edit_with_undo_mute(Vexel& v, bool unmute, double volume) {
    if (!std::isfinite(volume)) return;
    const double playhead = v.playback.playhead;
    edit_sound_clips(v, [&](core::MediaClip& m) {
        if (!unmute) {
            m.audio_muted = true;
            return;
        }
        m.audio_muted = false;
        const double t = std::clamp(playhead - m.start, 0.0, std::max(0.0, m.duration));
        core::set_volume_at(m, t, volume);
    });
}

void edit_with_undo_toggle_mute(Vexel& v) {
    const core::MediaClip* first = primary_sound(v);
    const bool muted = first ? !first->audio_muted : true;
    edit_sound_clips(v, [&](core::MediaClip& m) { m.audio_muted = muted; });
}

void edit_with_undo_sound_fade(Vexel& v, bool fade_in) {
    const core::MediaClip* first = primary_sound(v);
    const bool on = first != nullptr && (fade_in ? first->fade_in : first->fade_out) > 0.0;
    edit_sound_clips(v, [&](core::MediaClip& m) {
        const double length = on ? 0.0 : std::min(0.5 * m.duration, 0.5);
        (fade_in ? m.fade_in : m.fade_out) = std::isfinite(length) ? std::max(0.0, length) : 0.0;
    });
}

void edit_with_undo_blurred_background(Vexel& v) {
    edit_targets_with_undo(v, [](core::Project& p, const std::string& id) {
        core::MediaClip* m = media_by_id(p, id);
        if (m == nullptr) return;
        const auto asset = p.assets.find(m->asset_id);
        if (asset == p.assets.end() || asset->second.kind == core::AssetKind::Audio) return;
        m->transform.x = 0.5;
        m->transform.y = 0.5;
        m->transform.scale = 1.0;
        m->extra.insert("blurFill", core::JsonValue(true));
        m->extra.remove("fillsFrame");
        m->extra.remove("autoFrame");
    });
}

}  // namespace app
