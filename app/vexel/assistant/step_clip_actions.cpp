// The steps that change the chosen clips themselves: cutting, trimming, timing, sound, copies and
// framing, and how they look and move.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <utility>

#include <fmt/format.h>

#include "app/vexel/assistant/setting_names.hpp"
#include "app/vexel/assistant/step_handlers.hpp"
#include "app/vexel/clips/clip_commands.hpp"
#include "app/vexel/clips/clip_settings.hpp"
#include "app/vexel/clips/clipboard.hpp"
#include "app/vexel/clips/quick_tools.hpp"
#include "app/vexel/edit/edit_commands.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/inspector/inspector.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/look/speed_ramp.hpp"
#include "app/vexel/timeline/clip_labels.hpp"
#include "app/vexel/timeline/focus_zooms.hpp"
#include "app/vexel/timeline/selection.hpp"
#include "app/vexel/workspace/tool_edits.hpp"
#include "app/vexel/workspace/tool_gate.hpp"
#include "core/chat.hpp"
#include "core/forms/lookup.hpp"
#include "media/compose/clip_look.hpp"
#include "core/forms/mask.hpp"
#include "core/forms/text_style.hpp"
#include "core/motion/retime.hpp"
#include "core/ops/queries.hpp"
#include "core/ops/step_targets.hpp"
#include "core/ops/trim.hpp"
#include "core/ops/magnet.hpp"
#include "app/vexel/view/playback_state.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app::step_handlers {

namespace clip_steps {

using core::ChatAction;
using R = std::optional<StepResult>;

StepResult refuse(std::string_view text) { return StepResult::refusal(text); }

// A fade asked of chosen clips none of which is a video, picture or sound: a title fades as it comes
// in or goes out (its own animation), and the captions have no fade at all. None when a media clip
// is chosen, so the fade goes on it.
R fade_without_media(Vexel& v, bool fade_in, const std::string& plan) {
    const std::vector<std::string> chosen = selected_clip_ids(v);
    bool title = false;
    for (const std::string& id : chosen) {
        const core::Clip& c = project_of(v).clips.at(id);
        if (c.is<core::MediaClip>()) return std::nullopt;
        title = title || c.is<core::TextClip>();
    }
    if (!title)
        return refuse(chosen.empty() || !project_of(v).clips.at(chosen.front()).is<core::CaptionClip>()
                          ? "That clip has no fade of its own: only a video, picture or sound clip fades in or out."
                          : "The captions have no fade of their own: only a video, picture or sound clip fades in or "
                            "out.");
    const core::Project before = project_of(v);
    if (fade_in) edit_with_undo_text_animation_in(v, core::Anim::Fade);
    else edit_with_undo_text_animation_out(v, core::Anim::Fade);
    if (project_of(v) == before)
        return refuse(fade_in ? "The title already fades in." : "The title already fades out.");
    return StepResult::answer(plan);
}

// The first selected clip (selection order) whose span holds the playhead; `strict` leaves out the
// start itself, `media_only` every clip that is not a media clip.
std::optional<std::string> selected_clip_at_playhead(const Vexel& v, bool strict, bool media_only) {
    const double t = playback_of(v).playhead;
    for (const std::string& id : selected_clip_ids(v)) {
        const core::Clip& c = project_of(v).clips.at(id);
        if (media_only && !c.is<core::MediaClip>()) continue;
        const double start = c.start();
        const double end = start + c.duration();
        if ((strict ? start < t : start <= t) && t < end) return id;
    }
    return std::nullopt;
}

// Whether one main-track clip ends and the next starts at t (within half a frame): a cut already there.
bool main_track_cut_at(const core::Project& project, double t) {
    const std::optional<std::string> main = core::main_track_id(project);
    if (!main) return false;
    const double half = 0.5 / core::effective_fps(project);
    bool ends = false;
    bool starts = false;
    for (const std::string& id : core::track_clip_ids(project, *main)) {
        const core::Clip& c = project.clips.at(id);
        if (std::abs(c.start() - t) <= half) starts = true;
        if (std::abs(c.start() + c.duration() - t) <= half) ends = true;
    }
    return ends && starts;
}

// A number inside [lo, hi]; NaN never is.
bool within(std::optional<double> x, double lo, double hi) { return x && *x >= lo && *x <= hi; }

struct ZoomSpot {
    std::string_view word;
    double x;
    double y;
};
constexpr std::array<ZoomSpot, 9> zoom_spots{{{"top-left", 0, 0},
                                              {"top", 0.25, 0},
                                              {"top-right", 0.5, 0},
                                              {"left", 0, 0.25},
                                              {"center", 0.25, 0.25},
                                              {"right", 0.5, 0.25},
                                              {"bottom-left", 0, 0.5},
                                              {"bottom", 0.25, 0.5},
                                              {"bottom-right", 0.5, 0.5}}};

bool is_text_kind(const core::Clip& c) { return c.is<core::TextClip>() || c.is<core::CaptionClip>(); }

// The primary selected clip when it is a media clip.
const core::Clip* primary_look_clip(const Vexel& v) {
    if (!selection_of(v).selected_clip) return nullptr;
    const auto it = project_of(v).clips.find(*selection_of(v).selected_clip);
    if (it == project_of(v).clips.end() || !it->second.is<core::MediaClip>()) return nullptr;
    return &it->second;
}

// ----- timing and clip actions -----

// Cuts, trims and deletes.
R cut_action(Vexel& v, const core::ChatStep& step, const std::string& plan) {
    const std::optional<double>& n = step.v;
    const std::string& s = step.s;
    switch (step.a) {
    case ChatAction::Split: {
        const std::size_t count = project_of(v).clips.size();
        if (s == "half") {
            // Each chosen clip at its own middle, in one undo entry.
            if (auto r = pick_clip_for_step(v)) return refuse(*r);
            std::vector<std::pair<std::string, double>> middles;
            for (const std::string& id : selected_clip_ids(v)) {
                if (core::clip_is_locked(project_of(v), id)) return refuse(clip_locked_reply);
                const core::Clip& c = project_of(v).clips.at(id);
                middles.emplace_back(id, c.start() + c.duration() / 2.0);
            }
            edit_with_undo(v, [&](core::Project& p) {
                for (const auto& [id, middle] : middles) {
                    const std::string one[] = {id};
                    (void)core::split_at(p, middle, one);
                }
            });
            if (project_of(v).clips.size() > count) return StepResult::answer(plan);
            return refuse("That clip is too short to cut in half.");
        }
        split_at_playhead(v);
        if (project_of(v).clips.size() > count) return StepResult::answer(plan);
        return refuse("There is nothing under the playhead to cut. Move the playhead over a clip first.");
    }
    case ChatAction::SplitAt: {
        if (!n) return refuse("Tell me where, for example “split at 12 seconds”.");
        if (main_track_cut_at(project_of(v), *n))
            return refuse(fmt::format("The clips already meet at {} seconds, so there is nothing to cut there.",
                                      core::format_step_number(*n)));
        const std::optional<std::string> id = core::main_track_clip_at(project_of(v), *n);
        if (!id) return refuse(fmt::format("There is no clip to cut at {:.1f} seconds.", *n));
        if (core::clip_is_locked(project_of(v), *id)) return refuse(clip_locked_reply);
        const std::size_t count = project_of(v).clips.size();
        const double playhead = playback_of(v).playhead;
        playback_of(v).playhead = *n;
        select_only(v, *id);
        split_at_playhead(v);
        playback_of(v).playhead = playhead;
        if (project_of(v).clips.size() > count) return StepResult::answer(plan);
        return refuse("Nothing was cut.");
    }
    case ChatAction::Delete: {
        if (auto r = pick_clip_for_step(v)) return refuse(*r);
        selection_of(v).selected_zoom.reset();
        const std::size_t count = selected_clip_ids(v).size();
        const std::size_t clips = project_of(v).clips.size();
        delete_selected_clips(v, true);
        if (count == 1) return StepResult::answer(plan);
        // Counted from what went: a title linked to a clip goes along with it.
        return StepResult::answer(fmt::format("Deleted {} clips", clips - std::min(clips, project_of(v).clips.size())));
    }
    case ChatAction::TrimStart:
    case ChatAction::TrimEnd: {
        if (auto r = pick_clip_for_step(v)) return refuse(*r);
        const bool at_end = step.a == ChatAction::TrimEnd;
        const double t = playback_of(v).playhead;
        std::optional<std::string> id = selected_clip_at_playhead(v, true, false);
        // Past the clip's end (or before its start) the edge is drawn out to the playhead, as far as
        // its file and its neighbours allow.
        if (!id && selection_of(v).selected_clip && std::isfinite(t)) {
            const core::Clip& c = project_of(v).clips.at(*selection_of(v).selected_clip);
            if (at_end ? t > c.start() + c.duration() : t < c.start()) id = selection_of(v).selected_clip;
        }
        if (!id) return refuse("Move the playhead inside the clip you want to trim.");
        if (core::clip_is_locked(project_of(v), *id)) return refuse(clip_locked_reply);
        // The clip and its own sound, whose edge is where its edge is; a title only linked to it keeps
        // its length.
        const auto edge = at_end ? core::TrimEdge::End : core::TrimEdge::Start;
        edit_with_undo(v, [&](core::Project& p) { (void)core::trim_edge_with_edge_links(p, *id, edge, t); });
        if (!at_end) (void)seek_to(v, project_of(v).clips.at(*id).start());
        select_only(v, *id);
        return StepResult::answer(plan);
    }
    default: return std::nullopt;
    }
}

// A media clip the edit changed whose `shown` value is not the one asked, when no changed clip shows that
// one (a fade cut to half its clip, a volume held at 200%, a chosen clip left alone while another changed):
// the line then says what that clip got, not what was asked.
const core::MediaClip* clip_not_given(
    const core::Project& before, const core::Project& after, double asked,
    const std::function<double(const core::MediaClip& was, const core::MediaClip& now)>& shown) {
    const core::MediaClip* other = nullptr;
    for (const auto& [id, clip] : after.clips) {
        const auto was = before.clips.find(id);
        const auto* now = clip.get_if<core::MediaClip>();
        if (now == nullptr || was == before.clips.end() || was->second == clip) continue;
        const auto* old = was->second.get_if<core::MediaClip>();
        if (old == nullptr) continue;
        if (std::abs(shown(*old, *now) - asked) <= 0.005 * std::max(1.0, std::abs(asked))) return nullptr;
        if (other == nullptr) other = now;
    }
    return other;
}

// How the clip plays: its speed and direction, a frozen picture, its sound and fades.
R timing_action(Vexel& v, const core::ChatStep& step, const std::string& plan) {
    const std::optional<double>& n = step.v;
    const std::string& s = step.s;
    switch (step.a) {
    case ChatAction::Speed: {
        if (!n) return refuse("Tell me how fast, for example “2x” or “half speed”.");
        if (!within(n, 0.1, 16.0)) return refuse("Speeds from 0.1x to 16x work.");
        if (auto r = pick_clip_for_step(v)) return refuse(*r);
        // A change of the speed is of each chosen clip's own.
        const core::Project before = project_of(v);
        const bool relative = core::is_relative_step(step);
        if (relative) edit_with_undo_speed_by(v, *n);
        else edit_with_undo_speed(v, *n);
        const auto share = [](const core::MediaClip& was, const core::MediaClip& now) { return now.speed / was.speed; };
        const auto speed = [](const core::MediaClip&, const core::MediaClip& now) { return now.speed; };
        if (const core::MediaClip* got = clip_not_given(before, project_of(v), *n, relative ? +share : +speed))
            return StepResult::answer(
                core::chat_step_plan_text({ChatAction::Speed, std::round(got->speed * 100.0) / 100.0, {}}));
        return StepResult::answer(plan);
    }
    case ChatAction::Ramp: {
        if (!core::find_by_name(core::ramp_presets(), s, [](const core::RampPreset& r) { return r.id; }))
            return refuse("Tell me which speed ramp: hero moment, slow to fast, fast to slow or bullet time.");
        if (auto r = pick_clip_for_step(v)) return refuse(*r);
        if (auto r = check_selection_for_step(v, true)) return refuse(*r);
        apply_ramp_preset(v, s);
        return StepResult::answer(plan);
    }
    case ChatAction::Rewind: {
        if (auto r = pick_clip_for_step(v)) return refuse(*r);
        if (auto r = check_selection_for_step(v, false)) return refuse(*r);
        edit_with_undo_rewind(v);
        return StepResult::answer(plan);
    }
    case ChatAction::Reverse: {
        if (auto r = pick_clip_for_step(v)) return refuse(*r);
        const core::MediaClip* m = selected_media_clip(v);
        if (m != nullptr && m->reversed.value_or(false))
            return refuse("That clip already plays backwards. Ask me to reverse it again to put it back.");
        reverse_selected_clips(v);
        return StepResult::answer(plan);
    }
    case ChatAction::Freeze: {
        if (auto r = pick_clip_for_step(v)) return refuse(*r);
        const double length = std::clamp(n.value_or(2.0), 0.5, 30.0);
        const std::optional<std::string> id = selected_clip_at_playhead(v, false, true);
        if (!id) return refuse("Move the playhead over the clip to freeze that picture.");
        std::optional<std::string> still;
        edit_with_undo_freeze_picture(v, *id, playback_of(v).playhead, std::isnan(length) ? 2.0 : length, still);
        if (!still) return refuse("That picture can't be frozen.");
        select_only(v, *still);
        return StepResult::answer(plan);
    }
    case ChatAction::Volume: {
        if (!n) return refuse("Tell me the volume, for example “50%”.");
        if (!within(n, 0.0, 200.0)) return refuse("Volumes from 0% to 200% work.");
        if (auto r = pick_clip_for_step(v)) return refuse(*r);
        const core::Project before = project_of(v);
        const bool relative = core::is_relative_step(step);
        if (relative) edit_with_undo_volume_by(v, *n / 100.0);
        else edit_with_undo_mute(v, true, *n / 100.0);
        const auto ratio = [](const core::MediaClip& was, const core::MediaClip& now) {
            return was.volume > 0.0 ? now.volume / was.volume : now.volume;
        };
        const auto level = [](const core::MediaClip&, const core::MediaClip& now) { return now.volume; };
        if (const core::MediaClip* got = clip_not_given(before, project_of(v), *n / 100.0, relative ? +ratio : +level))
            return StepResult::answer(
                core::chat_step_plan_text({ChatAction::Volume, std::round(got->volume * 1000.0) / 10.0, {}}));
        return StepResult::answer(plan);
    }
    case ChatAction::Mute: {
        if (auto r = pick_clip_for_step(v)) return refuse(*r);
        const core::MediaClip* m = selected_media_clip(v);
        if (m != nullptr && m->audio_muted) return refuse("That clip is already muted.");
        edit_with_undo_set_muted(v, true);
        return StepResult::answer(plan);
    }
    case ChatAction::FadeIn:
    case ChatAction::FadeOut: {
        if (auto r = pick_clip_for_step(v)) return refuse(*r);
        if (auto r = fade_without_media(v, step.a == ChatAction::FadeIn, plan)) return r;
        double length = n.value_or(1.0);
        // A change of the fade is of the one the chosen clip has, the usual second when it has none.
        if (const core::MediaClip* m = selected_media_clip(v); m != nullptr && core::is_relative_step(step)) {
            const double now = step.a == ChatAction::FadeIn ? m->fade_in : m->fade_out;
            length *= now > 0.0 ? now : 1.0;
        }
        length = std::isnan(length) ? 1.0 : std::clamp(length, 0.1, 10.0);
        const core::Project before = project_of(v);
        edit_with_undo_selected_fades(v, length, step.a == ChatAction::FadeIn);
        if (project_of(v) == before) return refuse("That clip already has that fade.");
        const bool in = step.a == ChatAction::FadeIn;
        const auto fade_in = [](const core::MediaClip&, const core::MediaClip& now) { return now.fade_in; };
        const auto fade_out = [](const core::MediaClip&, const core::MediaClip& now) { return now.fade_out; };
        if (const core::MediaClip* m = clip_not_given(before, project_of(v), length, in ? +fade_in : +fade_out);
            m != nullptr && step.v) {
            const double got = in ? m->fade_in : m->fade_out;
            return StepResult::answer(core::chat_step_plan_text({step.a, std::round(got * 100.0) / 100.0, {}}));
        }
        return StepResult::answer(plan);
    }
    default: return std::nullopt;
    }
}

// The clip copied, mirrored, fitted to the frame, or a thing taken off it.
R frame_action(Vexel& v, const core::ChatStep& step, const std::string& plan) {
    const std::string& s = step.s;
    switch (step.a) {
    case ChatAction::Duplicate: {
        if (auto r = pick_clip_for_step(v)) return refuse(*r);
        if (auto r = check_locks(v)) return refuse(*r);
        duplicate_clips(v);
        return StepResult::answer(plan);
    }
    case ChatAction::Flip: {
        if (auto r = pick_clip_for_step(v)) return refuse(*r);
        if (auto r = check_selection_for_step(v, false)) return refuse(*r);
        mirror_selected(v);
        return StepResult::answer(plan);
    }
    case ChatAction::Fit: {
        if (auto r = pick_clip_for_step(v)) return refuse(*r);
        if (auto r = check_selection_for_step(v, false)) return refuse(*r);
        if (s == "fit" || s == "fill") edit_with_undo_fill_frame(v, s == "fill");
        else if (s == "blur") edit_with_undo_blurred_background(v);
        else return refuse("Tell me: fill the frame, fit in the frame, or blur the sides.");
        return StepResult::answer(plan);
    }
    case ChatAction::Remove: {
        if (auto r = pick_clip_for_step(v)) return refuse(*r);
        if (auto r = check_locks(v)) return refuse(*r);
        if (s == "look") {
            edit_with_undo_film_look(v, std::nullopt);
            edit_with_undo_reset_look(v);
        } else if (s == "mask") {
            edit_with_undo_set_mask(v, std::nullopt);
        } else if (s == "crop") {
            edit_with_undo_reset_crop(v);
        } else if (s == "effect") {
            edit_with_undo_effect(v, std::nullopt);
        } else if (s == "movement") {
            edit_with_undo_motion_in_preset(v, 0);
        } else if (s == "cinematic") {
            if (selected_clip_is_cinematic(v)) edit_with_undo_cinematic(v);
        } else if (s == "transition") {
            for (const std::string& id : selected_clip_ids(v)) edit_with_undo_remove_transition(v, id);
        } else if (s == "speed-ramp") {
            edit_with_undo_speed_ramp(v, std::nullopt);
        } else {
            return refuse(
                "Tell me what to take off: the effect, the transition, the look, the movement, the mask, the speed "
                "ramp or the crop.");
        }
        return StepResult::answer(plan);
    }
    default: return std::nullopt;
    }
}

// ----- look, effect and motion actions -----

// The done line of a setting step: its plan, or, when no clip it changed shows the value or change asked (a
// contrast held at its limit, a change added to the first clip's value and set on the others), the value a
// changed clip got.
std::string set_line_given(const Vexel& v, const core::Project& before, const core::ChatStep& step,
                           const std::string& plan) {
    const std::string_view name = core::set_step_setting(step);
    const std::optional<SettingTarget> target = set_setting_from_name(name);
    if (!target || !step.v) return plan;
    const auto kind = static_cast<SliderKind>(target->kind);
    const double playhead = playback_of(v).playhead;
    const auto value = [&](const core::MediaClip& m) {
        const core::Clip c(m);
        const double t = std::clamp(playhead - c.start(), 0.0, std::max(0.0, c.duration()));
        return slider_value(kind, c, t) * target->divisor;
    };
    const bool change = core::is_relative_step(step);
    const auto shown = [&](const core::MediaClip& was, const core::MediaClip& now) {
        return change ? value(now) - value(was) : value(now);
    };
    const core::MediaClip* got = clip_not_given(before, project_of(v), *step.v, shown);
    if (got == nullptr) return plan;
    return core::chat_step_plan_text({ChatAction::Set, std::round(value(*got) * 10.0) / 10.0, std::string(name)});
}

// A setting, a look, an effect, a movement or an animation of the clip.
R look_action(Vexel& v, const core::ChatStep& step, const std::string& plan) {
    const std::optional<double>& n = step.v;
    const std::string& s = step.s;
    switch (step.a) {
    case ChatAction::Set: {
        if (!n) return refuse("Tell me the number, for example “set the contrast to 30”.");
        const std::string_view name = core::set_step_setting(step);
        if (!core::find_set_setting(name))
            return refuse("Tell me which setting, for example contrast, saturation or opacity.");
        if (auto r = pick_clip_for_step(v)) return refuse(*r);
        if (auto r = check_locks(v)) return refuse(*r);
        // A change of the text size is a share of the size the text has; of the others, an amount added.
        const bool change = core::is_relative_step(step);
        if (change && name == "text-size") {
            if (auto r = change_text_size(v, *n)) return refuse(*r);
            return StepResult::answer(plan);
        }
        const std::optional<double> value = change ? set_value_changed_by(v, name, *n) : n;
        if (!value)
            return refuse(name == "text-position" ? "Pick a title or the captions first."
                                                  : "That setting is for a video or a picture.");
        const core::Project before = project_of(v);
        if (auto r = run_set_step(v, name, *value)) return refuse(*r);
        return StepResult::answer(set_line_given(v, before, step, plan));
    }
    case ChatAction::Look: {
        std::optional<core::FilmLookPreset> preset;
        if (s == "warm") preset = core::FilmLookPreset::WarmPrint;
        else if (s == "vintage") preset = core::FilmLookPreset::SoftFilm;
        else if (s == "cinematic" || s == "cool") preset = core::FilmLookPreset::TealOrange;
        else if (s == "black and white") preset = core::FilmLookPreset::ClassicBw;
        else return refuse("Tell me which look: warm, vintage, cinematic or black and white.");
        if (auto r = pick_clip_for_step(v)) return refuse(*r);
        if (auto r = check_locks(v)) return refuse(*r);
        // The look goes on the primary clip, so that is the one that may have it already.
        if (const auto* m = primary_look_clip(v); m != nullptr && media::read_clip_look(*m).adjust.film_look == preset)
            return refuse("That clip already has that look.");
        // The look edit works on the primary clip: each chosen media clip takes its turn as it.
        const std::vector<std::string> chosen = selected_clip_ids(v);
        if (chosen.size() > 1) {
            const SelectionState person = selection_of(v);
            for (const std::string& id : chosen) {
                if (!project_of(v).clips.at(id).is<core::MediaClip>()) continue;
                select_only(v, id);
                edit_with_undo_film_look(v, preset);
            }
            selection_of(v) = person;
            return StepResult::answer(plan);
        }
        edit_with_undo_film_look(v, preset);
        return StepResult::answer(plan);
    }
    case ChatAction::Effect: {
        if (auto r = pick_clip_for_step(v)) return refuse(*r);
        if (auto r = check_selection_for_step(v, false)) return refuse(*r);
        const std::optional<core::ClipEffectKind> kind = core::clip_effect_kind_find_by_name(s);
        if (!kind)
            return refuse("Tell me which effect: glitch, VHS, shake, light leak, old film or sparkle, for example.");
        if (auto r = check_locks(v)) return refuse(*r);
        core::ClipEffect effect;
        effect.kind = *kind;
        effect.strength = 1.0f;
        edit_with_undo_effect(v, effect);
        return StepResult::answer(plan);
    }
    case ChatAction::Movement: {
        if (auto r = pick_clip_for_step(v)) return refuse(*r);
        if (auto r = check_selection_for_step(v, false)) return refuse(*r);
        const std::optional<std::size_t> preset = core::motion_in_preset_find_by_name(s);
        if (!preset || *preset == 0) return refuse("Tell me which movement: zoom in, pan left or pop in, for example.");
        edit_with_undo_motion_in_preset(v, static_cast<std::uint8_t>(*preset));
        return StepResult::answer(plan);
    }
    case ChatAction::Animate: {
        const std::optional<core::AnimateSpec> spec = core::check_animate_spec(s);
        if (!spec) return refuse("Tell me the setting and both numbers, for example “grow from 100 to 150 percent”.");
        if (auto r = pick_clip_for_step(v)) return refuse(*r);
        if (auto r = check_selection_for_step(v, false)) return refuse(*r);
        if (auto r = check_locks(v)) return refuse(*r);
        const std::vector<std::string> ids = selected_clip_ids(v);
        edit_with_undo_set_keyframes(v, ids, spec->property, spec->from, spec->to);
        return StepResult::answer(plan);
    }
    default: return std::nullopt;
    }
}

// What the picture is given: the cinematic look, a blurred background, steadiness, a zoom, a transition.
R picture_action(Vexel& v, const core::ChatStep& step, const std::string& plan) {
    const std::string& s = step.s;
    switch (step.a) {
    case ChatAction::Cinematic: {
        if (auto r = pick_clip_for_step(v)) return refuse(*r);
        if (auto r = check_selection_for_step(v, false)) return refuse(*r);
        if (selected_clip_is_cinematic(v)) return refuse("That clip already has the cinematic look.");
        edit_with_undo_cinematic(v);
        return StepResult::answer(plan);
    }
    case ChatAction::BlurBackground: {
        if (auto r = pick_clip_for_step(v)) return refuse(*r);
        if (auto r = check_selection_for_step(v, false)) return refuse(*r);
        if (core::clip_with_mask(selected_clip_ids(v), project_of(v).clips))
            return refuse(
                "That clip already has a mask you made. Remove it first if you want the background blurred "
                "instead.");
        edit_with_undo_set_mask(v, background_blur_mask());
        return StepResult::answer(plan);
    }
    case ChatAction::Steady: {
        if (auto r = pick_clip_for_step(v)) return refuse(*r);
        if (auto r = check_selection_for_step(v, true)) return refuse(*r);
        edit_with_undo_set_steady(v, true);
        return StepResult::answer(plan);
    }
    case ChatAction::ZoomHere: {
        const auto spot = std::ranges::find(zoom_spots, std::string_view(s), &ZoomSpot::word);
        if (spot == zoom_spots.end())
            return refuse("Tell me where to zoom: left, right, top, bottom, a corner, or the middle.");
        if (auto r = pick_clip_for_step(v)) return refuse(*r);
        if (auto r = check_selection_for_step(v, true)) return refuse(*r);
        core::FocusBox box;
        box.x = spot->x;
        box.y = spot->y;
        box.w = 0.5;
        box.h = 0.5;
        if (!edit_with_undo_add_focus_zoom(v, box))
            return refuse("I couldn't put a zoom there: the playhead has to be over the clip.");
        return StepResult::answer(plan);
    }
    case ChatAction::Transition:
    case ChatAction::TransitionAll: {
        if (auto r = pick_clip_for_step(v)) return refuse(*r);
        std::optional<core::TransitionKind> kind = core::TransitionKind::Dissolve;
        if (!s.empty()) kind = core::transition_kind_from_display_name(s);
        if (!kind) return refuse("I don't have a transition with that name.");
        edit_with_undo_transition_in(v, *kind, 1.0, step.a == ChatAction::TransitionAll);
        return StepResult::answer(plan);
    }
    default: return std::nullopt;
    }
}

}  // namespace clip_steps

std::optional<StepResult> clip_action(Vexel& v, const core::ChatStep& step, const std::string& plan) {
    for (clip_steps::R (*action)(Vexel&, const core::ChatStep&, const std::string&) :
         {clip_steps::cut_action, clip_steps::timing_action, clip_steps::frame_action, clip_steps::look_action,
          clip_steps::picture_action})
        if (auto r = action(v, step, plan)) return r;
    return std::nullopt;
}

}  // namespace app::step_handlers

namespace app {

namespace set_step_detail {

// `value` percent of the usual size of the primary's kind of text, or of the size it has now.
std::optional<std::string> set_text_size(Vexel& v, double value, bool of_now) {
    const auto range = core::set_setting_range("text-size");
    if (!range) return std::string("I don't have that setting.");
    if (!(value >= range->min && value <= range->max))
        return fmt::format("text size can be from {}% to {}%.", core::format_step_number(range->min),
                           core::format_step_number(range->max));
    const core::Clip* primary = nullptr;
    if (selection_of(v).selected_clip) {
        auto it = project_of(v).clips.find(*selection_of(v).selected_clip);
        if (it != project_of(v).clips.end()) primary = &it->second;
    }
    std::optional<float> base = primary != nullptr ? shown_text_size(*primary) : std::nullopt;
    if (!base) return std::string("Pick a title or the captions first.");
    if (!of_now)
        base = primary->is<core::CaptionClip>() ? core::TextStyle::uppercase_default().size
                                                : core::TextStyle::default_style().size;
    // Every clip that changes gets the same size: the primary's kind's, or its own, scaled.
    const auto size = static_cast<float>(static_cast<double>(*base) * value / 100.0);
    const auto patch = [size](core::TextStyle& style) { style.size = size; };
    const std::vector<std::string> ids = selected_clip_ids(v);
    if (ids.size() > 1 && std::ranges::find(ids, *selection_of(v).selected_clip) != ids.end())
        restyle_titles(v, ids, patch);
    else restyle_text(v, patch);
    return std::nullopt;
}

}  // namespace set_step_detail

std::optional<std::string> change_text_size(Vexel& v, double percent) {
    return set_step_detail::set_text_size(v, percent, true);
}

std::optional<double> set_value_changed_by(const Vexel& v, std::string_view name, double change) {
    const std::optional<SettingTarget> target = set_setting_from_name(name);
    const std::optional<core::SettingRange> range = core::set_setting_range(name);
    if (!target || !range) return change;
    // The change is added to what the first picked clip the setting is for has (a title's or the captions' place,
    // a video's or picture's other settings); with none picked it has nothing to be added to, and taken as the
    // value itself it would set, or be refused as, a number nobody said.
    const bool text = name == "text-position";
    for (const std::string& id : selected_clip_ids(v)) {
        const core::Clip& c = project_of(v).clips.at(id);
        if (text ? !step_handlers::clip_steps::is_text_kind(c) : !c.is<core::MediaClip>()) continue;
        const double t = std::clamp(playback_of(v).playhead - c.start(), 0.0, std::max(0.0, c.duration()));
        const double now = slider_value(static_cast<SliderKind>(target->kind), c, t) * target->divisor;
        return std::clamp(now + change, range->min, range->max);
    }
    return std::nullopt;
}

std::optional<std::string> run_set_step(Vexel& v, std::string_view name, double value) {
    if (name == "text-size") return set_step_detail::set_text_size(v, value, false);
    const std::optional<SettingTarget> target = set_setting_from_name(name);
    const std::optional<core::SettingRange> range = core::set_setting_range(name);
    if (!target || !range) return std::string("I don't have that setting.");
    // Inclusive bounds; a value that is not a number is outside.
    if (!(value >= range->min && value <= range->max))
        return fmt::format("{} can be from {} to {}.", core::dashes_to_spaces(name),
                           core::format_step_number(range->min), core::format_step_number(range->max));
    const double stored = value / target->divisor;
    const std::vector<std::string> ids = selected_clip_ids(v);
    if (ids.empty()) return std::string(pick_clip_reply);
    const bool text = name == "text-position";
    const bool fits = std::ranges::any_of(ids, [&](const std::string& id) {
        const core::Clip& c = project_of(v).clips.at(id);
        return text ? step_handlers::clip_steps::is_text_kind(c) : c.is<core::MediaClip>();
    });
    if (!fits)
        return std::string(text ? "Pick a title or the captions first." : "That setting is for a video or a picture.");
    // The settings' numbers are the inspector's slider kinds.
    const auto kind = static_cast<SliderKind>(target->kind);
    if (kind == SliderKind::Volume) edit_with_undo_mute(v, true, stored);
    else if (kind == SliderKind::Speed) edit_with_undo_speed(v, stored);
    else edit_with_undo_slider_value(v, text, playback_of(v).playhead, kind, stored);
    return std::nullopt;
}

namespace setting_names_detail {

struct Row {
    std::string_view name;
    SettingTarget target;
};

constexpr std::array<Row, 28> rows{{
    {"position-x", {0, 100}},      {"position-y", {1, 100}},    {"size", {2, 100}},
    {"opacity", {3, 100}},         {"volume", {4, 100}},        {"fade-in-seconds", {5, 1}},
    {"fade-out-seconds", {6, 1}},  {"text-position", {7, 100}}, {"rotation", {8, 1}},
    {"crop-left", {9, 100}},       {"crop-right", {10, 100}},   {"crop-top", {11, 100}},
    {"crop-bottom", {12, 100}},    {"speed", {13, 100}},        {"filter-strength", {14, 100}},
    {"exposure", {15, 100}},       {"contrast", {16, 100}},     {"highlights", {17, 100}},
    {"shadows", {18, 100}},        {"saturation", {19, 100}},   {"warmth", {20, 100}},
    {"tint", {21, 100}},           {"fade", {22, 100}},         {"vignette", {23, 100}},
    {"grain", {35, 100}},          {"glow", {36, 100}},         {"effect-strength", {37, 100}},
    {"voice-strength", {38, 100}},
}};

}  // namespace setting_names_detail

std::optional<SettingTarget> set_setting_from_name(std::string_view name) noexcept {
    for (const setting_names_detail::Row& row : setting_names_detail::rows)
        if (row.name.size() == name.size() && row.name == name) return row.target;
    return std::nullopt;
}

}  // namespace app
