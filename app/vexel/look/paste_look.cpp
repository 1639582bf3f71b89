#include "app/vexel/look/paste_look.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/vexel/edit/edit_beside.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/look/appearance_detail.hpp"
#include "app/vexel/look/look_fields.hpp"
#include "core/forms/layer_steps.hpp"
#include "core/look_keys.hpp"
#include "core/ops/queries.hpp"
#include "core/ops/speed.hpp"
#include "app/vexel/view/clip_command_state.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

namespace paste_look_detail {

enum Part : std::size_t { Colour, Framing, Crop, Sound, Speed, Transition };

// The look's fields kept among the extras that the ticked parts bring, in the list's order: a field the
// list puts in a part comes with it without a line here. The typed members are copied below.
void paste_extras(const core::MediaClip& from, core::MediaClip& to, const std::array<bool, 6>& parts) {
    for (const LookField& field : look_fields) {
        if (field.kept != LookFieldKept::Extra) continue;
        const auto part = std::ranges::find(paste_look_parts, field.paste, &PasteLookPart::key);
        if (part == paste_look_parts.end() || !parts[static_cast<std::size_t>(part - paste_look_parts.begin())])
            continue;
        if (const core::JsonValue* value = from.extra.find(field.key)) to.extra.insert(std::string(field.key), *value);
        else (void)to.extra.remove(field.key);
    }
}

// After framing: a source that filled the frame makes the target fill its own frame at the same
// relative zoom; a source that sat at its quarter-turn fit makes the target fit after its turn.
void refit_framing(const core::Project& p, const core::MediaClip& from, core::MediaClip& to) {
    const double from_fill = core::fill_frame_scale(p, from);
    const bool filled = !core::json_flag_on(from.extra, core::look_key::blur_fill) &&
                        from.transform.scale >= 0.999 * from_fill &&
                        (from_fill > 1.001 || core::json_flag_on(from.extra, core::look_key::fills_frame));
    if (filled) {
        to.transform.scale = from.transform.scale * core::fill_frame_scale(p, to) / std::max(from_fill, 1e-6);
        to.extra.insert(core::look_key::fills_frame, core::JsonValue(true));
    } else if (std::abs(from.transform.scale - core::quarter_turn_fit_scale(p, from)) <= 0.001) {
        to.transform.scale = core::quarter_turn_fit_scale(p, to);
        (void)to.extra.remove(core::look_key::fills_frame);
    }
}

void paste_onto(core::Project& p, const core::MediaClip& from, const std::array<bool, 6>& parts,
                const std::string& id) {
    if (parts[Speed]) {
        if (appearance_detail::clip_by_id(p, id) != nullptr) core::set_clip_speed(p, id, from.speed);
    }
    core::MediaClip* to = appearance_detail::media_by_id(p, id);
    if (to == nullptr) return;
    const core::MediaClip before = *to;
    paste_extras(from, *to, parts);
    if (parts[Framing]) to->transform = from.transform;
    if (parts[Crop]) to->crop = from.crop;
    if (parts[Sound]) {
        to->volume = from.volume;
        to->audio_muted = from.audio_muted;
        // A fade never takes more than half of the clip it lands on.
        to->fade_in = std::min(from.fade_in, to->duration * 0.5);
        to->fade_out = std::min(from.fade_out, to->duration * 0.5);
    }
    if (parts[Transition]) {
        // The Transition section's fade out at the end comes with it, held to the clip it lands on.
        to->transition_in = from.transition_in;
        to->picture_fade_out = std::min(from.picture_fade_out, to->duration);
    }
    if (parts[Framing]) {
        refit_framing(p, from, *to);
    } else if (parts[Crop]) {
        refit_scale_after_turn(p, *to, before.transform.scale, core::fill_frame_scale(p, before),
                               core::quarter_turn_fit_scale(p, before));
    }
}

}  // namespace paste_look_detail

bool copy_look(Vexel& v) {
    if (!selection_of(v).selected_clip) return false;
    const auto it = project_of(v).clips.find(*selection_of(v).selected_clip);
    if (it == project_of(v).clips.end() || !it->second.is<core::MediaClip>()) return false;
    clip_commands_of(v).copied_look = it->second;
    return true;
}

void copy_look_command(Vexel& v) {
    if (copy_look(v)) set_status(v, std::string(look_copied_notice));
}

void open_paste_look(Vexel& v) {
    if (clip_commands_of(v).copied_look && !selected_clip_ids(v).empty()) clip_commands_of(v).paste_look_open = true;
}

void close_paste_look(Vexel& v) { clip_commands_of(v).paste_look_open = false; }

void on_paste_part_click(Vexel& v, std::size_t index) {
    if (index < clip_commands_of(v).paste_parts.size())
        clip_commands_of(v).paste_parts[index] = !clip_commands_of(v).paste_parts[index];
}

std::string paste_look_title(const Vexel& v) {
    const std::size_t n = selected_clip_ids(v).size();
    if (n == 1) return "Paste look onto this clip";
    return "Paste look onto " + std::to_string(n) + " clips";
}

void apply_paste_look(Vexel& v) {
    const std::array<bool, 6> parts = clip_commands_of(v).paste_parts;
    if (std::ranges::none_of(parts, [](bool b) { return b; })) return;
    clip_commands_of(v).paste_look_open = false;
    if (!clip_commands_of(v).copied_look) return;
    const core::MediaClip* from = clip_commands_of(v).copied_look->get_if<core::MediaClip>();
    if (from == nullptr) return;
    const core::MediaClip source = *from;
    // The sound and the speed pasted place the spoken words again through the whole project: made as
    // edit_beside makes an edit.
    edit_targets_beside(v, [source, parts](core::Project& p, const std::string& id) {
        if (id == source.id) return;
        paste_look_detail::paste_onto(p, source, parts, id);
    });
}

}  // namespace app
