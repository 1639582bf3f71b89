// The quick tools' Reset button, and the removals it runs that have no command of their own elsewhere.
#include <algorithm>
#include <cmath>

#include "app/vexel/edit/edit_beside.hpp"
#include "app/vexel/edit/edit_commands.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/look/appearance_detail.hpp"
#include "app/vexel/look/look_fields.hpp"
#include "app/vexel/timeline/focus_zooms.hpp"
#include "core/forms/clip_extras.hpp"
#include "core/forms/layer_steps.hpp"
#include "core/look_keys.hpp"
#include "core/motion/presets.hpp"
#include "core/ops/delete.hpp"
#include "core/ops/reverse.hpp"
#include "media/compose/clip_look.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

namespace tool_reset_detail {

using namespace appearance_detail;

void reset_rewind(Vexel& v) {
    const core::Clip* c = primary_media_clip(v);
    if (c == nullptr) return;
    if (core::json_flag_on(c->extra(), "rewindCopy")) {
        // The backwards copy goes with its linked clips and the gap closes, locked or not.
        const std::vector<std::string> ids{c->id()};
        edit_beside(
            v, [ids](core::Project& p) { core::ripple_delete_clips(p, ids); }, [](Vexel& x) { clear_selection(x); });
        return;
    }
    const auto* m = c->get_if<core::MediaClip>();
    if (!project_of(v).assets.contains(m->asset_id) || m->reversed != true) return;
    std::vector<std::string> ids;
    for (std::string& id : edit_targets(v))
        if (media_by_id(project_of(v), id) != nullptr) ids.push_back(std::move(id));
    edit_beside(v, [ids](core::Project& p) { core::toggle_reversed(p, ids); });
}

// What the sound plays places the words the captions follow, which a change of it places again through
// the whole project: the resets of the sound are made as edit_beside makes an edit.
void reset_volume(Vexel& v) {
    edit_targets_beside(v, [](core::Project& p, const std::string& id) {
        core::MediaClip* m = media_by_id(p, id);
        if (m == nullptr) return;
        m->audio_muted = false;
        m->volume = 1.0;
        m->fade_in = 0.0;
        m->fade_out = 0.0;
        if (m->keyframes) {
            m->keyframes->erase("volume");
            if (m->keyframes->empty()) m->keyframes.reset();
        }
    });
}

void reset_cinematic(Vexel& v) {
    edit_with_undo_film_look(v, std::nullopt);
    const core::Clip* c = primary_media_clip(v);
    if (c != nullptr && core::json_flag_on(c->extra(), core::look_key::cinematic)) edit_with_undo_cinematic(v);
}

void reset_tool_now(Vexel& v, Tool tool);

bool any_media(const core::Project&, const core::Clip&) { return true; }
bool picture(const core::Project& p, const core::Clip& c) { return is_picture_clip(p, c); }
void nothing_more(core::Project&, const core::MediaClip&, core::MediaClip&) {}

// A look tool's Reset: on each media clip among the edit targets that `which` picks, the fields the
// list of the look gives the tool come off, then the tool's own step runs, given the clip as it was.
template <class Which, class Own>
void reset_look(Vexel& v, Tool tool, Which which, Own own) {
    edit_targets_with_undo(v, [&](core::Project& p, const std::string& id) {
        core::Clip* c = clip_by_id(p, id);
        if (c == nullptr || !c->is<core::MediaClip>() || !which(p, *c)) return;
        core::MediaClip& m = *c->get_if<core::MediaClip>();
        const core::MediaClip before = m;
        take_off_look_fields(m, tool);
        own(p, before, m);
    });
}

void reset_fit_fill(Vexel& v) {
    reset_look(v, Tool::FitFill, picture, [](core::Project&, const core::MediaClip&, core::MediaClip& m) {
        m.transform.x = 0.5;
        m.transform.y = 0.5;
        m.transform.scale = 1.0;
        m.extra.remove("autoFrame");  // the import's framing, made by hand now
    });
}

void reset_effects(Vexel& v) {
    const core::Clip* c = primary_media_clip(v);
    if (c != nullptr && core::clip_range_effect(*c)) {
        edit_with_undo_remove_adjustment_layer(v);
        return;
    }
    // An adjustment layer among the targets keeps its effect: that is what the layer is.
    reset_look(
        v, Tool::Effects,
        [](const core::Project& p, const core::Clip& x) {
            return is_picture_clip(p, x) && !core::is_adjustment_layer(x);
        },
        nothing_more);
}

}  // namespace tool_reset_detail

using namespace tool_reset_detail;

void reset_tool(Vexel& v, Tool tool) {
    // What a reset takes off is read from the project an edit out beside the window leaves.
    edit_after_drag(v, [tool](Vexel& x) { reset_tool_now(x, tool); });
}

void tool_reset_detail::reset_tool_now(Vexel& v, Tool tool) {
    switch (tool) {
    case Tool::Speed: edit_with_undo_speed_ramp(v, std::nullopt); break;
    case Tool::Rewind: reset_rewind(v); break;
    case Tool::Volume: reset_volume(v); break;
    case Tool::FitFill: reset_fit_fill(v); break;
    case Tool::Filters: reset_look(v, tool, picture, nothing_more); break;
    case Tool::Transition: edit_with_undo_remove_transitions(v); break;
    case Tool::Animate:
        edit_with_undo_motion_in_preset(v, 0);
        edit_with_undo_motion_out_preset(v, 0);
        break;
    case Tool::Zoom: edit_with_undo_remove_zooms(v); break;
    case Tool::Mask:
        // The mask's keyframes go with it.
        reset_look(v, tool, any_media,
                   [](core::Project&, const core::MediaClip&, core::MediaClip& m) { drop_mask_lanes(m); });
        break;
    case Tool::Cinematic: reset_cinematic(v); break;  // its fields are its switch's to take off
    case Tool::Crop: edit_with_undo_reset_crop(v); break;
    case Tool::Effects: reset_effects(v); break;
    case Tool::Beats:
    case Tool::Bubble:
    case Tool::Cursor: break;  // these tools have no Reset
    }
}

void edit_with_undo_reset_crop(Vexel& v) {
    reset_look(v, Tool::Crop, picture, [](core::Project& p, const core::MediaClip& before, core::MediaClip& m) {
        refit_scale_after_turn(p, m, before.transform.scale, core::fill_frame_scale(p, before),
                               core::quarter_turn_fit_scale(p, before));
    });
}

void edit_with_undo_remove_zooms(Vexel& v) { remove_zoom(v); }

void edit_with_undo_effect(Vexel& v, const std::optional<core::ClipEffect>& effect) {
    std::optional<core::JsonValue> value;
    if (effect) {
        value = effect->to_value();
        if (!value->is_object()) return;
    }
    edit_targets_with_undo(v, [&](core::Project& p, const std::string& id) {
        core::Clip* c = clip_by_id(p, id);
        if (c == nullptr || !is_picture_clip(p, *c) || core::is_adjustment_layer(*c)) return;
        if (value) c->extra().insert(core::look_key::effect, *value);
        else c->extra().remove(core::look_key::effect);
    });
}

void edit_with_undo_quarter_turn(Vexel& v) {
    edit_targets_with_undo(v, [](core::Project& p, const std::string& id) {
        core::MediaClip* m = media_by_id(p, id);
        if (m == nullptr) return;
        const core::MediaClip before = *m;
        // Kept in [-180, 180): 0 → 90 → -180 → -90 → 0.
        const double r = std::isfinite(m->transform.rotation) ? m->transform.rotation : 0.0;
        double turned = std::fmod(r + 90.0 + 180.0, 360.0);
        if (turned < 0.0) turned += 360.0;
        m->transform.rotation = turned - 180.0;
        refit_scale_after_turn(p, *m, before.transform.scale, core::fill_frame_scale(p, before),
                               core::quarter_turn_fit_scale(p, before));
    });
}

void edit_with_undo_fill_frame(Vexel& v, bool fill) {
    edit_targets_with_undo(v, [fill](core::Project& p, const std::string& id) {
        core::MediaClip* m = media_by_id(p, id);
        // Music has no picture to place.
        if (m == nullptr || !is_picture_clip(p, p.clips.at(id))) return;
        // Filling or fitting replaces the blurred copy and any automatic framing, centred.
        m->transform.x = 0.5;
        m->transform.y = 0.5;
        m->extra.remove(core::look_key::blur_fill);
        m->extra.remove("autoFrame");
        if (fill) {
            m->transform.scale = core::fill_frame_scale(p, *m);
            m->extra.insert(core::look_key::fills_frame, core::JsonValue(true));
        } else {
            m->transform.scale = 1.0;
            m->extra.remove(core::look_key::fills_frame);
        }
    });
}

void edit_with_undo_remove_transitions(Vexel& v) { reset_look(v, Tool::Transition, any_media, nothing_more); }

}  // namespace app
