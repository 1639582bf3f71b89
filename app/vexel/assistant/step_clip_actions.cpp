// The steps that change the chosen clips themselves: cutting, trimming, timing, sound, copies and
// framing, and how they look and move.
#include <algorithm>
#include <array>
#include <cstdint>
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
#include "core/motion/keyframes.hpp"
#include "core/motion/retime.hpp"
#include "core/ops/queries.hpp"
#include "core/ops/step_targets.hpp"
#include "core/ops/trim.hpp"
#include "core/ops/magnet.hpp"
#include "app/vexel/view/playhead.hpp"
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
    const double t = playhead_of(v);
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
        const double playhead = playhead_of(v);
        playhead_of(v) = *n;
        select_only(v, *id);
        split_at_playhead(v);
        playhead_of(v) = playhead;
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
        const double t = playhead_of(v);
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

// What a step asks of each clip: a value, an amount added to what the clip has, or a share of it.
enum class Asked : std::uint8_t { Value, Added, Times };

// The quantity a step changes, as `of` reads it on a clip (none on a clip it is not for), and what was asked.
struct Measure {
    std::function<std::optional<double>(const core::Clip&)> of;
    Asked asked = Asked::Value;
    double amount = 0.0;
};

// A media clip's field as a measure.
Measure media_measure(double (*field)(const core::MediaClip&), Asked asked, double amount) {
    return {[field](const core::Clip& c) -> std::optional<double> {
                const auto* m = c.get_if<core::MediaClip>();
                return m != nullptr ? std::optional<double>(field(*m)) : std::nullopt;
            },
            asked, amount};
}

// How an edit came out on the clips whose measured quantity it changed, and on the chosen clips it changed in
// place though their quantity stayed (held at a limit already): how many, how many show what was asked, and
// one that does not (held at a limit, or cut to half its clip). A clip only moved along is not counted, nor
// one the edit changed otherwise beside the chosen ones.
struct Given {
    std::size_t changed = 0;
    std::size_t shown = 0;
    std::optional<std::string> other;
    bool others_alike = true;  // every clip not showing what was asked got the same value
};

Given given_by(const core::Project& before, const core::Project& after, const Measure& m,
               const std::vector<std::string>& chosen) {
    Given g;
    std::optional<double> other_value;
    for (const auto& [id, clip] : after.clips) {
        const auto was = before.clips.find(id);
        if (was == before.clips.end() || was->second == clip) continue;
        const std::optional<double> old = m.of(was->second);
        const std::optional<double> now = m.of(clip);
        if (!old || !now) continue;
        if (std::abs(*now - *old) <= 1e-9) {
            core::Clip placed = was->second;
            placed.common().start = clip.start();
            if (placed == clip || std::ranges::find(chosen, id) == chosen.end()) continue;
        }
        ++g.changed;
        const double shown = m.asked == Asked::Value   ? *now
                             : m.asked == Asked::Added ? *now - *old
                                                       : (*old > 0.0 ? *now / *old : *now);
        if (std::abs(shown - m.amount) <= 0.005 * std::max(1.0, std::abs(m.amount))) {
            ++g.shown;
            continue;
        }
        if (other_value && std::abs(*other_value - *now) > 1e-6) g.others_alike = false;
        if (!g.other) g.other = id, other_value = now;
    }
    return g;
}

// The done line: the plan when every clip the edit changed shows what was asked; the value they got
// (`as_set`) when none does and all got the same; else the plan and how many stopped short of it.
std::string line_given(const Given& g, const std::string& plan,
                       const std::function<std::string(const core::Clip&)>& as_set, const core::Project& after) {
    if (!g.other) return plan;
    if (g.shown == 0 && g.others_alike) return as_set(after.clips.at(*g.other));
    const std::size_t held = g.changed - g.shown;
    if (g.shown == 0) return fmt::format("{} (each of the {} clips stopped at its limit)", plan, g.changed);
    return fmt::format("{} ({} of the {} clips stopped at {} limit)", plan, held, g.changed,
                       held == 1 ? "its" : "their");
}

// The chosen clips in turns, the clips `own` gives the same value in one turn, each turn the selection
// alone for `apply`: a change from what each clip has is each clip's own, where the edits take one value
// for all. The captions are one (they move and are styled together), so the first chosen line stands for
// them. A request is one undo entry, so the turns undo together. The first refusal, or none.
std::optional<std::string> in_turns_by_own(Vexel& v, const std::function<std::optional<double>(const core::Clip&)>& own,
                                           const std::function<std::optional<std::string>(Vexel&, double)>& apply) {
    std::vector<std::pair<std::pair<double, bool>, std::vector<std::string>>> turns;
    bool caption = false;
    for (const std::string& id : selected_clip_ids(v)) {
        const core::Clip& c = project_of(v).clips.at(id);
        const std::optional<double> value = own(c);
        if (!value || (c.is<core::CaptionClip>() && std::exchange(caption, true))) continue;
        const std::pair<double, bool> key{*value, c.is<core::CaptionClip>()};
        const auto turn = std::ranges::find(turns, key, [](const auto& t) { return t.first; });
        if (turn == turns.end()) turns.push_back({key, {id}});
        else turn->second.push_back(id);
    }
    const SelectionState person = selection_of(v);
    std::optional<std::string> refused;
    for (auto& [key, ids] : turns) {
        select_only(v, ids.front());
        selection_of(v).also_selected.assign(ids.begin() + 1, ids.end());
        std::ranges::sort(selection_of(v).also_selected);
        if (auto r = apply(v, key.first); r && !refused) refused = std::move(r);
    }
    selection_of(v) = person;
    return refused;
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
        const Measure speed =
            media_measure([](const core::MediaClip& m) { return m.speed; }, relative ? Asked::Times : Asked::Value, *n);
        const auto as_set = [](const core::Clip& c) {
            const double got = c.get_if<core::MediaClip>()->speed;
            return core::chat_step_plan_text({ChatAction::Speed, std::round(got * 100.0) / 100.0, {}});
        };
        return StepResult::answer(
            line_given(given_by(before, project_of(v), speed, selected_clip_ids(v)), plan, as_set, project_of(v)));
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
        edit_with_undo_freeze_picture(v, *id, playhead_of(v), std::isnan(length) ? 2.0 : length, still);
        if (!still) return refuse("That picture can't be frozen.");
        select_only(v, *still);
        // A length brought into the range is the one to tell, not the one asked.
        if (n && *n != length) return StepResult::answer(core::chat_step_plan_text({ChatAction::Freeze, length, {}}));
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
        const Measure volume = media_measure([](const core::MediaClip& m) { return m.volume; },
                                             relative ? Asked::Times : Asked::Value, *n / 100.0);
        const auto as_set = [](const core::Clip& c) {
            const double got = c.get_if<core::MediaClip>()->volume;
            return core::chat_step_plan_text({ChatAction::Volume, std::round(got * 1000.0) / 10.0, {}});
        };
        return StepResult::answer(
            line_given(given_by(before, project_of(v), volume, selected_clip_ids(v)), plan, as_set, project_of(v)));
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
        const bool in = step.a == ChatAction::FadeIn;
        const bool relative = core::is_relative_step(step);
        const auto held = [](double length) { return std::isnan(length) ? 1.0 : std::clamp(length, 0.1, 10.0); };
        const core::Project before = project_of(v);
        if (relative) {
            // A change of the fade is of the one each chosen clip has, the usual second when it has none.
            const auto own = [&](const core::Clip& c) -> std::optional<double> {
                const auto* m = c.get_if<core::MediaClip>();
                if (m == nullptr) return std::nullopt;
                const double now = in ? m->fade_in : m->fade_out;
                return held(n.value_or(1.0) * (now > 0.0 ? now : 1.0));
            };
            (void)in_turns_by_own(v, own, [in](Vexel& view, double length) -> std::optional<std::string> {
                edit_with_undo_selected_fades(view, length, in);
                return std::nullopt;
            });
        } else {
            edit_with_undo_selected_fades(v, held(n.value_or(1.0)), in);
        }
        if (project_of(v) == before) return refuse("That clip already has that fade.");
        if (!step.v) return StepResult::answer(plan);
        const Measure fade = media_measure(
            in ? +[](const core::MediaClip& m) { return m.fade_in; }
               : +[](const core::MediaClip& m) { return m.fade_out; },
            relative ? Asked::Times : Asked::Value, relative ? *step.v : held(*step.v));
        const auto as_set = [&](const core::Clip& c) {
            const auto* m = c.get_if<core::MediaClip>();
            return core::chat_step_plan_text({step.a, std::round((in ? m->fade_in : m->fade_out) * 100.0) / 100.0, {}});
        };
        return StepResult::answer(
            line_given(given_by(before, project_of(v), fade, selected_clip_ids(v)), plan, as_set, project_of(v)));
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

// The setting's value as its step reads it on a clip at the playhead (the text size as a percent of its
// kind's usual size); none on a clip the setting is not for.
std::function<std::optional<double>(const core::Clip&)> setting_of(std::string_view name, double playhead) {
    if (name == "text-size")
        return [](const core::Clip& c) -> std::optional<double> {
            const std::optional<float> size = shown_text_size(c);
            if (!size) return std::nullopt;
            const float usual = c.is<core::CaptionClip>() ? core::TextStyle::uppercase_default().size
                                                          : core::TextStyle::default_style().size;
            return static_cast<double>(*size) / static_cast<double>(usual) * 100.0;
        };
    const std::optional<SettingTarget> target = set_setting_from_name(name);
    if (!target) return [](const core::Clip&) { return std::optional<double>(); };
    const bool text = name == "text-position";
    return [kind = static_cast<SliderKind>(target->kind), divisor = target->divisor, text,
            playhead](const core::Clip& c) -> std::optional<double> {
        if (text ? !is_text_kind(c) : !c.is<core::MediaClip>()) return std::nullopt;
        const double t = std::clamp(playhead - c.start(), 0.0, std::max(0.0, c.duration()));
        return slider_value(kind, c, t) * divisor;
    };
}

// The done line of a setting step: its plan, or, when a clip it changed does not show the value or change
// asked (a contrast held at its limit), the value the clips got or how many stopped short.
std::string set_line_given(const Vexel& v, const core::Project& before, const core::ChatStep& step,
                           const std::string& plan) {
    const std::string_view name = core::set_step_setting(step);
    if (!step.v) return plan;
    const bool change = core::is_relative_step(step);
    const bool share = change && name == "text-size";
    Measure m{setting_of(name, playhead_of(v)),
              share    ? Asked::Times
              : change ? Asked::Added
                       : Asked::Value,
              share ? *step.v / 100.0 : *step.v};
    const auto as_set = [&](const core::Clip& c) {
        return core::chat_step_plan_text({ChatAction::Set, std::round(*m.of(c) * 10.0) / 10.0, std::string(name)});
    };
    return line_given(given_by(before, project_of(v), m, selected_clip_ids(v)), plan, as_set, project_of(v));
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
        const core::Project before = project_of(v);
        if (auto r = core::is_relative_step(step) ? change_setting_of_each(v, name, *n) : run_set_step(v, name, *n))
            return refuse(*r);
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
        // Every clip the step is pointed at ("stabilise clip 2 and clip 4"), not the one in front alone as a key's
        // edit is; one undo.
        edit_targets_with_undo(v, [](core::Project& p, const std::string& id) {
            if (const auto it = p.clips.find(id); it != p.clips.end() && it->second.is<core::MediaClip>())
                core::set_steady(it->second.common(), true);
        });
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

// `value` percent of the usual size of the primary's kind of text.
std::optional<std::string> set_text_size(Vexel& v, double value) {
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
    if (primary == nullptr || !shown_text_size(*primary)) return std::string("Pick a title or the captions first.");
    const float base = primary->is<core::CaptionClip>() ? core::TextStyle::uppercase_default().size
                                                        : core::TextStyle::default_style().size;
    // Every clip that changes gets the same size, the primary's kind's scaled.
    const auto size = static_cast<float>(static_cast<double>(base) * value / 100.0);
    const auto patch = [size](core::TextStyle& style) { style.size = size; };
    const std::vector<std::string> ids = selected_clip_ids(v);
    if (ids.size() > 1 && std::ranges::find(ids, *selection_of(v).selected_clip) != ids.end())
        restyle_titles(v, ids, patch);
    else restyle_text(v, patch);
    return std::nullopt;
}

}  // namespace set_step_detail

std::optional<std::string> change_setting_of_each(Vexel& v, std::string_view name, double change) {
    const std::optional<core::SettingRange> range = core::set_setting_range(name);
    if (!range) return std::string("I don't have that setting.");
    // The text size changes by a share of itself, asked within the size's own range; the others by an amount.
    const bool share = name == "text-size";
    if (share && !(change >= range->min && change <= range->max))
        return fmt::format("text size can be from {}% to {}%.", core::format_step_number(range->min),
                           core::format_step_number(range->max));
    const auto of = step_handlers::clip_steps::setting_of(name, playhead_of(v));
    bool any = false;
    const auto own = [&](const core::Clip& c) -> std::optional<double> {
        const std::optional<double> now = of(c);
        if (!now) return std::nullopt;
        any = true;
        return std::clamp(share ? *now * change / 100.0 : *now + change, range->min, range->max);
    };
    std::optional<std::string> refused = step_handlers::clip_steps::in_turns_by_own(
        v, own, [name](Vexel& view, double value) { return run_set_step(view, name, value); });
    // With no picked clip the setting is for, the change has nothing to be added to.
    if (!any)
        return std::string(name.starts_with("text-") ? "Pick a title or the captions first."
                                                     : "That setting is for a video or a picture.");
    return refused;
}

std::optional<std::string> run_set_step(Vexel& v, std::string_view name, double value) {
    if (name == "text-size") return set_step_detail::set_text_size(v, value);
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
    else edit_with_undo_slider_value(v, text, playhead_of(v), kind, stored);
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
