// Incoming transitions on the selected clips, or at every cut of the primary clip's track; the default
// dissolve and what the status line says of a transition (transitions.hpp).
#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/vexel/edit/edit_beside.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/look/appearance_detail.hpp"
#include "app/vexel/look/transitions.hpp"
#include "core/forms/transition.hpp"
#include "core/panel_lists.hpp"
#include "core/ops/queries.hpp"
#include "app/vexel/view/clip_command_state.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

// The kinds that take over the direction of the transition they replace. A kind not listed starts
// from the default direction, so a new one that has a direction must be added here. Whip,
// PageSlide, Roll and Offset are in this list and in the strength list below.
bool transition_keeps_direction(core::TransitionKind kind) {
    using K = core::TransitionKind;
    switch (kind) {
    case K::Slide:
    case K::Wipe:
    case K::Whip:
    case K::Cover:
    case K::PageSlide:
    case K::Squeeze:
    case K::Blinds:
    case K::FilmRoll:
    case K::Roll:
    case K::Offset: return true;
    default: return false;
    }
}

// As above for the strength: a kind not listed here drops the old transition's strength and takes
// the default.
bool transition_keeps_strength(core::TransitionKind kind) {
    using K = core::TransitionKind;
    switch (kind) {
    case K::Blur:
    case K::Flash:
    case K::Whip:
    case K::CrossZoom:
    case K::SpinBlur:
    case K::Glitch:
    case K::RgbSplit:
    case K::PageSlide:
    case K::Pixelate:
    case K::Shake:
    case K::LightLeak:
    case K::FilmBurn:
    case K::Rewind:
    case K::Flashback:
    case K::Roll:
    case K::Offset:
    case K::Spyglass: return true;
    default: return false;
    }
}

namespace transition_in_detail {

// Where the clips of each track end, so that the clip just before each of many clips is found in a lookup
// and not in a walk of the project a clip.
class ClipEnds {
public:
    // Nothing is indexed yet; the first lookup does that. The tolerance is the length of one frame
    // at the project's rate.
    explicit ClipEnds(const core::Project& p) : p_(p), frame_(1.0 / core::effective_fps(p)) {}
    // As clip_just_before.
    std::optional<std::string> just_before(const core::Clip& clip);

private:
    // Held by reference, so the project must outlive this object. The index isn't refreshed, so
    // clips must not be moved, added or removed between lookups.
    const core::Project& p_;
    double frame_;
    bool built_ = false;
    // Pairs of end time and clip id; sorted by time first, which lets a lookup jump to the ends
    // near a start.
    std::map<std::string, std::vector<std::pair<double, std::string>>, std::less<>> ends_;  // by track, sorted
};

}  // namespace transition_in_detail

// Sets or clears the incoming transition on the edit's targets, or at each cut of the primary
// clip's track. The value is built once, from the primary clip, so all the changed clips get the
// same one.
void edit_with_undo_transition_in(Vexel& v, core::TransitionKind kind, double duration, bool every_cut) {
    using appearance_detail::media_by_id;
    const std::string* primary = appearance_detail::primary_id(v);
    // Only a NaN or infinite duration is refused here; a finite one is stored as given.
    if (primary == nullptr || !std::isfinite(duration)) return;
    // Left empty for None, which `change` below takes as the order to remove the transition.
    std::optional<core::JsonValue> value;
    if (kind != core::TransitionKind::None) {
        core::TransitionIn t;
        t.kind = kind;
        t.duration = duration;
        // Changing the kind keeps what the user had set where the new kind uses it: going from a
        // Slide to a Wipe keeps the direction, going to a Blur does not.
        if (const core::MediaClip* m = media_by_id(project_of(v), *primary)) {
            const core::TransitionIn old = core::media_clip_transition(*m);
            if (transition_keeps_direction(kind)) t.direction = old.direction;
            if (transition_keeps_strength(kind)) t.strength = old.strength;
        }
        value = t.to_value();
    }
    // Holds its own copy of the value, so it can be handed on to an edit that runs apart from this
    // call.
    const auto change = [value](core::Project& p, const std::string& id) {
        core::MediaClip* m = media_by_id(p, id);
        if (m == nullptr) return;
        if (value) m->transition_in = *value;
        else m->transition_in.reset();
    };
    if (!every_cut) {
        edit_targets_with_undo(v, change);
        return;
    }
    // Every cut of the track that follows another: a walk of the whole project, made as edit_beside makes
    // an edit, the clip before each found in a lookup.
    edit_beside(v, [primary = *primary, change](core::Project& p) {
        // The track is read from the project being edited, and nothing happens if the primary clip
        // isn't in it.
        const auto it = p.clips.find(primary);
        if (it == p.clips.end()) return;
        const std::string track = it->second.track_id();
        transition_in_detail::ClipEnds ends(p);
        std::vector<std::string> cuts;
        for (const auto& [id, c] : p.clips) {
            if (c.track_id() != track || !c.is<core::MediaClip>()) continue;
            // A clip with nothing ending at its start, such as the track's first or one after a
            // gap, is no cut and keeps what it has. Locked clips are passed over too.
            if (core::clip_is_locked(p, id) || !ends.just_before(c)) continue;
            cuts.push_back(id);
        }
        // Changed only after the walk has ended, so the search for cuts sees the project as it
        // was.
        for (const std::string& id : cuts) change(p, id);
    });
}

namespace transition_in_detail {

const core::Asset* asset_of_project(const core::Project& p, const std::string& id) {
    const auto it = p.assets.find(id);
    return it == p.assets.end() ? nullptr : &it->second;
}

// Walks all the clips, which suits a single question; ClipEnds answers the same for many. The gap
// or overlap must be under one frame: at 25 fps that is 0.04 s, so for a start of 4.0 an end at
// 3.97 or 4.03 counts and one at 3.95 doesn't.
std::optional<std::string> clip_just_before(const core::Project& p, const core::Clip& clip) {
    const double frame = 1.0 / core::effective_fps(p);
    for (const auto& [id, c] : p.clips) {
        if (id == clip.id() || c.track_id() != clip.track_id()) continue;
        if (std::abs(c.start() + c.duration() - clip.start()) < frame) return id;
    }
    return std::nullopt;
}

std::optional<std::string> ClipEnds::just_before(const core::Clip& clip) {
    // The walk and the sort are paid once, and not at all if no lookup is made.
    if (!built_) {
        for (const auto& [id, c] : p_.clips) ends_[c.track_id()].emplace_back(c.start() + c.duration(), id);
        for (auto& [track, ends] : ends_) std::ranges::sort(ends);
        built_ = true;
    }
    const auto track = ends_.find(clip.track_id());
    if (track == ends_.end()) return std::nullopt;
    const auto& ends = track->second;
    const double start = clip.start();
    // Of those ending within a frame of the start, the first in key order, as a walk of the clips finds.
    const std::string* found = nullptr;
    // The search begins at the first end that isn't earlier than one frame before the start, and
    // stops at one frame after it.
    for (auto e = std::ranges::lower_bound(ends, std::pair<double, std::string>(start - frame_, std::string()));
         e != ends.end() && e->first < start + frame_; ++e) {
        // A clip shorter than a frame ends within reach of its own start, so it has to be ruled
        // out by id. The distance test repeats the one in clip_just_before, which leaves out an
        // end exactly one frame away.
        if (e->second == clip.id() || !(std::abs(e->first - start) < frame_)) continue;
        if (found == nullptr || e->second < *found) found = &e->second;
    }
    return found != nullptr ? std::optional<std::string>(*found) : std::nullopt;
}

// Empty when there is nothing to say: the clip isn't media, has no transition, or follows another
// clip directly. Otherwise the text depends on whether other tracks can show beneath it.
std::optional<std::string> transition_from_nothing_text(const core::Project& p, const core::Clip& clip) {
    const core::MediaClip* m = clip.get_if<core::MediaClip>();
    if (m == nullptr || core::media_clip_transition(*m).kind == core::TransitionKind::None) return std::nullopt;
    if (clip_just_before(p, clip)) return std::nullopt;
    const std::optional<std::string> main = core::main_track_id(p);
    const bool bottom = main && *main == clip.track_id();
    if (!bottom)
        return std::string(
            "Nothing on this track plays just before this clip, so the transition brings it in over "
            "the tracks below.");
    std::string background = p.settings.background;
    // Lowered so that a hex colour compares the same in either case. The parameter is an unsigned
    // char because std::tolower is undefined for negative values.
    std::ranges::transform(background, background.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // A project with no background set counts as black.
    const bool black = background.empty() || background == "#000000" || background == "#000";
    return std::string("Nothing plays just before this clip, so the transition brings it in from ") +
           (black ? "black." : "the background colour.");
}

// What note_held_last_frame says about the selected clips' transitions, from the project alone: it
// looks among all clips for the one before each, so an edit worked out beside the window finds it.
struct HeldNote {
    bool held = false;                 // a transition holds the last frame of the clip before
    std::optional<std::string> alone;  // else: the first clip's transition has nothing to cross from
};

HeldNote held_note(const core::Project& p, std::span<const std::string> selected) {
    HeldNote note;
    // One index serves the whole selection, so the clips are walked once and not once for each
    // selected clip.
    ClipEnds ends(p);
    for (const std::string& id : selected) {
        const auto found = p.clips.find(id);
        if (found == p.clips.end()) continue;
        const core::Clip& u = found->second;
        const core::MediaClip* um = u.get_if<core::MediaClip>();
        if (um == nullptr) continue;
        const core::TransitionIn tr = core::media_clip_transition(*um);
        if (tr.kind == core::TransitionKind::None) continue;
        const std::optional<std::string> before = ends.just_before(u);
        // Clips without a neighbour are left to the second part below, which speaks of the first
        // selected clip alone.
        if (!before) continue;
        const core::MediaClip* n = p.clips.at(*before).get_if<core::MediaClip>();
        const core::Asset* a = n != nullptr ? asset_of_project(p, n->asset_id) : nullptr;
        if (a == nullptr) continue;
        // Source seconds the earlier clip leaves unplayed past its end. A reversed clip plays down
        // towards source_in, so for it the rest lies before that point. A 10 s asset, in at 2,
        // lasting 3 s at 2x, stops at 8 and leaves 2.
        const double left =
            core::is_reversed(*n) ? n->source_in : a->duration - (n->source_in + n->duration * n->speed);
        // The rest is divided by the speed to compare it in timeline seconds: 2 s left at 2x
        // covers 1 s. A transition of 1.5 s then needs a held frame, while one of 1.0 s doesn't.
        // The 0.04 s allows for tiny shortfalls. Stills and freezes show one picture anyway.
        if (a->kind == core::AssetKind::Video && !core::is_freeze(*n) && tr.duration - 0.04 > left / n->speed) {
            note.held = true;
            return note;
        }
    }
    // Reached only when no transition holds a frame, so a note never carries both messages.
    if (!selected.empty()) {
        const auto first = p.clips.find(selected.front());
        if (first != p.clips.end()) note.alone = transition_from_nothing_text(p, first->second);
    }
    return note;
}

void show_held_note(Vexel& v, HeldNote note) {
    // The flag lets the held-frame notice appear once; after that a held frame passes silently.
    if (note.held && !clip_commands_of(v).held_frame_notice_shown) {
        clip_commands_of(v).held_frame_notice_shown = true;
        set_status_str(v, held_last_frame_notice);
        return;
    }
    if (note.held) return;
    // A transition with nothing to cross from would otherwise be stored without a word.
    if (note.alone) set_status(v, std::move(*note.alone));
}

}  // namespace transition_in_detail

// Keeps the order of `ids` and leaves out audio, clips that aren't media, and clips whose asset is
// missing from the project.
std::vector<std::string> transition_targets(std::span<const std::string> ids, const core::Project& project) {
    std::vector<std::string> out;
    for (const std::string& id : ids) {
        const core::Clip* c = appearance_detail::clip_by_id(project, id);
        const core::MediaClip* m = c != nullptr ? c->get_if<core::MediaClip>() : nullptr;
        if (m == nullptr) continue;
        const core::Asset* a = transition_in_detail::asset_of_project(project, m->asset_id);
        if (a != nullptr && a->kind != core::AssetKind::Audio) out.push_back(id);
    }
    return out;
}

void add_default_transition(Vexel& v) {
    std::vector<std::string> ids = selected_clip_ids(v);
    // With nothing selected, the main track's clips at the playhead stand in.
    if (ids.empty()) ids = core::main_track_clip_ids_at(project_of(v), playhead_of(v));
    const std::vector<std::string> targets = transition_targets(ids, project_of(v));
    if (targets.empty()) {
        set_status_str(v, transition_needs_clip_text);
        return;
    }
    // Makes the command a toggle: it removes only when each target already has a transition. If
    // two of three have a wipe and the third has none, all three get the dissolve. The pointer
    // needs no null test, as transition_targets lets only media clips through.
    const bool all_have = std::ranges::all_of(targets, [&](const std::string& id) {
        const core::MediaClip* m = project_of(v).clips.at(id).get_if<core::MediaClip>();
        return core::media_clip_transition(*m).kind != core::TransitionKind::None;
    });
    core::TransitionIn dissolve;
    dissolve.kind = core::TransitionKind::Dissolve;
    dissolve.duration = 0.5;
    const core::JsonValue value = dissolve.to_value();
    using Note = transition_in_detail::HeldNote;
    edit_beside_with<Note>(
        v,
        [targets, all_have, value, selected = selected_clip_ids(v)](core::Project& p) {
            for (const std::string& id : targets) {
                core::MediaClip* m = p.clips.at(id).get_if<core::MediaClip>();
                if (all_have) m->transition_in.reset();
                else m->transition_in = value;
            }
            // Worked out after the change, on the edited project, so it speaks of the new
            // transitions; showing it needs the window and is left to the second function.
            return transition_in_detail::held_note(p, selected);
        },
        [](Vexel& x, Note& note) { transition_in_detail::show_held_note(x, std::move(note)); });
}

std::optional<std::string> clip_just_before(const Vexel& v, const core::Clip& clip) {
    return transition_in_detail::clip_just_before(project_of(v), clip);
}

// For transitions already in the open project: the note is worked out and shown in one go, with no
// edit made.
void note_held_last_frame(Vexel& v) {
    const std::vector<std::string> selected = selected_clip_ids(v);
    transition_in_detail::show_held_note(v, transition_in_detail::held_note(project_of(v), selected));
}

std::optional<std::string> transition_from_nothing_text(const Vexel& v, const core::Clip& clip) {
    return transition_in_detail::transition_from_nothing_text(project_of(v), clip);
}

}  // namespace app
