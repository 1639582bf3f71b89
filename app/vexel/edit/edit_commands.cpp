/*
 * Turns the editor's commands into changes of the open project that Undo can take back. A command
 * checks the numbers and words it was given, reads what it needs of the view (playhead, selection,
 * marks), and hands a function that changes a core::Project either to edit_with_undo, which makes
 * the edit within the call, or to edit_beside and its variants, which may make it later on a copy.
 * Functions of the second kind hold their input by value and look clips up again by id in the
 * project they get. What touches the view afterwards, such as selecting a new clip or setting a
 * notice, goes into the `then` function and runs once the result has landed. A value returned from
 * such a command is therefore filled in only when the edit was made in the call.
 */
#include "app/vexel/edit/edit_commands.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include "app/shell/store.hpp"
#include "app/vexel/edit/edit_beside.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/edit/undo.hpp"
#include "base/unicode.hpp"
#include "core/forms/clip_extras.hpp"
#include "core/forms/layer_steps.hpp"
#include "core/ids.hpp"
#include "core/look_keys.hpp"
#include "core/motion/keyframes.hpp"
#include "core/motion/retime.hpp"
#include "core/ops/add_clips.hpp"
#include "core/ops/adjustment.hpp"
#include "core/ops/beats.hpp"
#include "core/ops/bleeps.hpp"
#include "core/ops/chapter_words.hpp"
#include "core/ops/delete.hpp"
#include "core/ops/drag.hpp"
#include "core/ops/face_frame.hpp"
#include "core/ops/freeze.hpp"
#include "core/ops/magnet.hpp"
#include "core/ops/moves.hpp"
#include "core/ops/queries.hpp"
#include "core/ops/range_cut.hpp"
#include "core/ops/reverse.hpp"
#include "core/ops/transcript.hpp"
#include "core/ops/trim.hpp"
#include "core/passes/chapters.hpp"
#include "core/passes/markers.hpp"
#include "core/passes/selection.hpp"
#include "core/passes/track_filters.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/project_revision.hpp"

namespace app {

namespace {

bool finite(double x) { return std::isfinite(x); }

// Null both for an id the project does not hold and for a clip of another kind, such as a bleep,
// so callers skip the two alike. The pointer leads into `p.clips` and is meant for use within the
// edit that asked for it.
core::MediaClip* media_of(core::Project& p, std::string_view id) {
    auto it = p.clips.find(std::string(id));
    return it == p.clips.end() ? nullptr : it->second.get_if<core::MediaClip>();
}

const core::Clip* clip_of(const core::Project& p, std::string_view id) {
    auto it = p.clips.find(std::string(id));
    return it == p.clips.end() ? nullptr : &it->second;
}

// A missing key and a value that is not a number give the same answer: none.
std::optional<double> extra_number(const core::Project& p, std::string_view key) {
    const core::JsonValue* v = p.extra.find(key);
    if (v == nullptr || !v->is_number()) return std::nullopt;
    return v->as_double();
}

// An edit's new clip made the primary selection once the edit has landed, when it is still there.
void select_added(Vexel& v, std::optional<std::string>& added) {
    if (added && project_of(v).clips.contains(*added)) selection_of(v).selected_clip = *added;
}

// Markers at the same time keep the order they had, so one just appended comes after those already
// there. Plain `<` on doubles is not a valid sort order once a NaN is among them, hence the
// comparison function.
void sort_markers(core::Project& p) {
    std::stable_sort(p.markers.begin(), p.markers.end(),
                     [](const core::Marker& a, const core::Marker& b) { return core::total_less(a.time, b.time); });
}

bool on_video_track(const core::Project& p, const std::string& id) {
    const core::Clip* c = clip_of(p, id);
    if (c == nullptr) return false;
    const core::Track* t = p.track_by_id(c->track_id());
    return t != nullptr && t->kind == core::TrackKind::Video;
}

}  // namespace

// ----- single edits -----

void edit_with_undo_volume(Vexel& v, std::span<const LoudnessResult> results, std::size_t& failures,
                           bool& needed_more) {
    // Everything is captured by reference because edit_with_undo has run the function by the time
    // it returns. `failures` and `needed_more` are added to or set, not cleared first, so they go
    // on from what the caller passed in.
    edit_with_undo(v, [&](core::Project& p) {
        for (const LoudnessResult& r : results) {
            core::MediaClip* m = media_of(p, r.clip_id);
            if (m == nullptr) continue;
            // A clip whose loudness could not be measured, or came out infinite, keeps its volume
            // and counts as a failure. A clip that has left the project is passed over above
            // without being counted.
            if (!r.lufs || !finite(*r.lufs)) {
                ++failures;
                continue;
            }
            // Decibels to a factor, with -14 as the level aimed at: a clip at -20 gives 10^(6/20),
            // about 2.0. One at -30 gives 10^(16/20), about 6.3, which sets `needed_more` and is
            // then held to 4.0, so the flag has to be set before the clamp.
            double gain = std::pow(10.0, (-14.0 - *r.lufs) / 20.0);
            if (gain > 4.0) needed_more = true;
            gain = std::clamp(gain, 0.05, 4.0);
            core::KeyframeList* keys = nullptr;
            if (m->keyframes) {
                auto it = m->keyframes->find("volume");
                if (it != m->keyframes->end() && !it->second.empty()) keys = &it->second;
            }
            // `keys` stays null for a clip with no keyframes, with no volume lane, or with an
            // empty one. The plain volume is then simply replaced by the gain.
            if (keys == nullptr) {
                m->volume = gain;
                continue;
            }
            // A volume that changes over the clip keeps its shape: all its keys are scaled by one
            // factor so that the loudest lands on the gain. Keys 0.5 and 1.0 with a gain of 2.0
            // have the peak 1.0, so they become 1.0 and 2.0.
            double peak = -INFINITY;
            for (const core::Keyframe& k : *keys) {
                if (!std::isnan(k.v)) peak = std::max(peak, k.v);
            }
            // Keys that are all silent have no peak to scale from, and dividing by it would give a
            // huge or infinite factor. The peak is still -INFINITY when no key holds a number, and
            // such a clip is left as it is too.
            if (!(peak > 1e-6)) continue;
            const double factor = gain / peak;
            for (core::Keyframe& k : *keys) k.v *= factor;
            m->volume *= factor;
        }
    });
}

void edit_with_undo_noise_settings(Vexel& v, std::span<const NoiseResult> results, float amount, std::string& error) {
    // The amount goes into the project as a JSON number, and JSON has no form for infinity or NaN.
    if (!std::isfinite(amount)) return;
    edit_with_undo(v, [&](core::Project& p) {
        for (const NoiseResult& r : results) {
            core::MediaClip* m = media_of(p, r.clip_id);
            if (m == nullptr) continue;
            // A clip without a result leaves its message in `error` and the others still get
            // theirs. With several failures the last one's message remains.
            if (!r.bands) {
                error = r.error;
                continue;
            }
            core::JsonArray bands;
            // A band that is no number becomes 0 rather than being dropped, so the list keeps its
            // length and the bands after it keep their places.
            for (float b : *r.bands) bands.push_back(core::JsonValue(std::isfinite(b) ? b : 0.0f));
            core::JsonObject denoise;
            denoise.set("amount", core::JsonValue(amount));
            denoise.set("bands", core::JsonValue(std::move(bands)));
            m->extra.set("denoise", core::JsonValue(std::move(denoise)));
        }
    });
}

void edit_with_undo_beat_markers(Vexel& v, std::span<const double> times) {
    // A time that is no number would make a marker nowhere on the timeline.
    std::vector<double> kept;
    for (double t : times)
        if (finite(t)) kept.push_back(t);
    edit_with_undo(v, [&](core::Project& p) { core::set_beat_markers(p, kept); });
}

void edit_with_undo_clear_beat_markers(Vexel& v) {
    edit_with_undo(v, [](core::Project& p) { core::clear_beat_markers(p); });
}

void edit_with_undo_delete_marker(Vexel& v, std::string_view marker_id) {
    edit_with_undo(v, [&](core::Project& p) {
        std::erase_if(p.markers, [&](const core::Marker& m) { return m.id == marker_id; });
    });
}

void edit_with_undo_close_gap(Vexel& v, std::string_view track_id, double start, double end) {
    if (!finite(start) || !finite(end)) return;
    // Moves every later clip of the track: on a large project it is worked out beside the window.
    edit_beside(
        v, [track = std::string(track_id), start, end](core::Project& p) { core::close_gap(p, track, start, end); });
}

void edit_with_undo_toggle_magnet(Vexel& v) {
    // The present state is asked of magnet_on, and the flipped setting is written before
    // apply_magnet runs, so that call already finds the new setting in the project.
    edit_with_undo(v, [](core::Project& p) {
        p.settings.magnetic = !core::magnet_on(p);
        core::apply_magnet(p);
    });
}

void edit_with_undo_blur_fill(Vexel& v, std::span<const std::string> clip_ids, double amount) {
    if (!finite(amount)) return;
    edit_with_undo(v, [&](core::Project& p) {
        for (const std::string& id : clip_ids) {
            if (core::MediaClip* m = media_of(p, id)) m->extra.set("blurFillAmount", core::JsonValue(amount));
        }
    });
}

void edit_with_undo_shift_for_sync(Vexel& v, std::span<const std::string> clip_ids, double offset) {
    if (!finite(offset)) return;
    // The new starts are all worked out before any clip moves, then handed over together. Each
    // clip stays on its own track, and ids no longer in the project are left out.
    edit_with_undo(v, [&](core::Project& p) {
        std::vector<core::ShiftPlacement> placements;
        for (const std::string& id : clip_ids) {
            if (const core::Clip* c = clip_of(p, id)) placements.push_back({id, c->track_id(), c->start() + offset});
        }
        core::shift_clips(p, placements);
    });
}

void edit_with_undo_freeze_picture(Vexel& v, std::string_view clip_id, double time, double length,
                                   std::optional<std::string>& new_clip) {
    // Cleared first, so that an early return does not leave the caller with the id of an earlier
    // call.
    new_clip.reset();
    if (!finite(time) || !finite(length)) return;
    edit_with_undo(v, [&](core::Project& p) { new_clip = core::insert_freeze_frame(p, clip_id, time, length); });
    // The id is checked against the project as it stands after the edit, since the new clip may
    // have been merged or dropped by then. The caller gets an id only for a clip that is there.
    if (new_clip && !project_of(v).clips.contains(*new_clip)) new_clip.reset();
}

void edit_with_undo_add_title(Vexel& v, std::string_view text, double start, std::optional<std::string>& new_clip) {
    new_clip.reset();
    if (!finite(start)) return;
    edit_with_undo(v, [&](core::Project& p) {
        if (core::AddResult id = core::add_text_clip(p, text, start, 3.0)) new_clip = *id;
    });
    if (new_clip && !project_of(v).clips.contains(*new_clip)) new_clip.reset();
}

void edit_with_undo_track_flags(Vexel& v, std::string_view track_id, std::string_view word) {
    // Both texts are copied into strings because the function may run after this call has
    // returned, when what the views point at may be gone.
    edit_beside(v, [track_id = std::string(track_id), word = std::string(word)](core::Project& p) {
        core::Track* t = p.track_by_id(track_id);
        if (t == nullptr) return;
        // A word that is none of these six changes nothing, and each word touches a single flag,
        // so muting a hidden track leaves it hidden.
        if (word == "mute") t->muted = true;
        else if (word == "unmute") t->muted = false;
        else if (word == "lock") t->locked = true;
        else if (word == "unlock") t->locked = false;
        else if (word == "hide") t->hidden = true;
        else if (word == "show") t->hidden = false;
    });
}

bool edit_with_undo_add_track(Vexel& v, std::string_view kind) {
    // Kinds are turned away here, before an edit is asked for. A true answer says that the edit
    // was asked for, which on a large project can be before the track exists.
    if (kind != "video" && kind != "audio" && kind != "text") return false;
    edit_beside(v, [kind = std::string(kind)](core::Project& p) {
        if (kind == "video") {
            // A new video track goes in at the place of the first video track and so ahead of it:
            // with text, video, video, audio that is index 1. With no video track it goes to index
            // 0. Audio tracks are appended at the end and text tracks put at the very front.
            std::size_t at = 0;
            for (std::size_t i = 0; i < p.tracks.size(); ++i) {
                if (p.tracks[i].kind == core::TrackKind::Video) {
                    at = i;
                    break;
                }
            }
            (void)core::insert_track(p, core::TrackKind::Video, at);
        } else if (kind == "audio") {
            (void)core::insert_track(p, core::TrackKind::Audio, p.tracks.size());
        } else {
            (void)core::insert_track(p, core::TrackKind::Text, 0);
        }
    });
    return true;
}

// Without `then` the cut is made in the call and the seconds removed are returned. With `then` it
// may be worked out beside the window: the return value is 0.0 until it lands, and `then` is what
// gets the real figure. When no range has two finite ends, `then` is not called at all.
double edit_with_undo_cut_ranges(Vexel& v, std::span<const std::pair<double, double>> ranges,
                                 std::function<void(Vexel&, double)> then) {
    std::vector<std::pair<double, double>> kept;
    for (const auto& r : ranges) {
        if (finite(r.first) && finite(r.second)) kept.push_back(r);
    }
    double removed = 0.0;
    if (kept.empty()) return removed;
    if (!then) {
        edit_with_undo(v, [&](core::Project& p) { removed = core::cut_ranges(p, kept); });
        return removed;
    }
    // Shared, because the landing function can outlive this call and still has to write somewhere.
    // When the edit is made in the call, the value is already there for the return below.
    auto made = std::make_shared<double>(0.0);
    edit_beside_with<double>(
        v, [kept](core::Project& p) { return core::cut_ranges(p, kept); },
        [made, then](Vexel& x, double& seconds) {
            *made = seconds;
            then(x, seconds);
        });
    return *made;
}

bool edit_with_undo_set_keyframes(Vexel& v, std::span<const std::string> clip_ids, std::string_view property,
                                  double from, double to) {
    if (!finite(from) || !finite(to)) return false;
    // Any property other than size and opacity is taken as rotation, whose values go in unchanged.
    // Size and opacity arrive in percent and are stored as fractions: a size of 150 becomes a
    // scale of 1.5.
    std::string lane = "rotation";
    double unit = 1.0;
    if (property == "size") {
        lane = "scale";
        unit = 100.0;
    } else if (property == "opacity") {
        lane = "opacity";
        unit = 100.0;
    }
    // One locked clip refuses the whole command. Checking them all before the edit keeps it from
    // changing some of the clips and not the others.
    for (const std::string& id : clip_ids) {
        if (core::clip_is_locked(project_of(v), id)) return false;
    }
    edit_with_undo(v, [&](core::Project& p) {
        for (const std::string& id : clip_ids) {
            core::MediaClip* m = media_of(p, id);
            if (m == nullptr) continue;
            // The first key sits at the clip's start and the second at its end. The floor of 0.1
            // keeps the two apart on a clip of almost no length.
            const double end = std::max(m->duration, 0.1);
            core::set_keyframes(*m, lane,
                                {core::KeyPoint{0.0, from / unit, false}, core::KeyPoint{end, to / unit, false}});
        }
    });
    return true;
}

namespace {

// Keys found in the source file's time are moved to the clip's own time, using the clip as it is
// inside the edit. A key whose time or value does not come out finite is dropped, so the result
// can be shorter than the input, or empty.
std::vector<core::KeyPoint> clip_time_keys(const core::MediaClip& m, std::span<const MotionKey> keys) {
    std::vector<core::KeyPoint> out;
    for (const MotionKey& k : keys) {
        const double t = core::clip_time_of_source(m, k.source_time);
        if (finite(t) && finite(k.value)) out.push_back({t, k.value, true});
    }
    return out;
}

}  // namespace

void edit_with_undo_steady_track(Vexel& v, std::string_view clip_id, double zoom, double strength,
                                 std::span<const MotionKey> dx, std::span<const MotionKey> dy,
                                 std::span<const MotionKey> turn) {
    if (!finite(zoom) || !finite(strength)) return;
    edit_with_undo(v, [&](core::Project& p) {
        core::MediaClip* m = media_of(p, clip_id);
        if (m == nullptr) return;
        m->extra.set(core::look_key::steady,
                     core::JsonValue(
                         core::JsonObject{{"zoom", core::JsonValue(zoom)}, {"strength", core::JsonValue(strength)}}));
        const auto kx = clip_time_keys(*m, dx);
        const auto ky = clip_time_keys(*m, dy);
        const auto kt = clip_time_keys(*m, turn);
        // A clip without keyframes gets a map only when at least one lane has a key for it. All
        // three lanes are then passed on, including those with no keys.
        if (!m->keyframes && !(kx.empty() && ky.empty() && kt.empty())) m->keyframes = core::KeyframesMap{};
        core::clip_replace_keyframes(*m, "steadyX", kx);
        core::clip_replace_keyframes(*m, "steadyY", ky);
        core::clip_replace_keyframes(*m, "steadyTurn", kt);
    });
}

void edit_with_undo_mask_track(Vexel& v, std::string_view clip_id, std::span<const TrackedSample> path) {
    edit_with_undo(v, [&](core::Project& p) {
        core::MediaClip* m = media_of(p, clip_id);
        if (m == nullptr) return;
        // The share of the picture left after cropping: 0.25 off the left and 0.25 off the right
        // leave 0.5. Crops that meet or overlap, such as 0.6 and 0.6, would give zero or less, so
        // the floor of 0.02 keeps the conversion below supplied with a positive size.
        const double visible_x = std::max(1.0 - m->crop.left - m->crop.right, 0.02);
        const double visible_y = std::max(1.0 - m->crop.top - m->crop.bottom, 0.02);
        std::vector<core::TrackedPoint> points;
        points.reserve(path.size());
        for (const TrackedSample& s : path) points.push_back({s.source_time, s.x, s.y, s.scale});
        std::vector<core::KeyPoint> xs, ys, scales;
        bool resized = false;
        for (const core::ClipSample& s :
             core::tracked_samples_to_clip(points, *m, visible_x, visible_y, core::typical_tracked_size(points))) {
            // A sample goes in whole or not at all, so before thinning the three lists have the
            // same length and the same times.
            if (!finite(s.t) || !finite(s.x) || !finite(s.y) || !finite(s.size)) continue;
            xs.push_back({s.t, s.x, true});
            ys.push_back({s.t, s.y, true});
            scales.push_back({s.t, s.size, true});
            // A single sample more than 3 percent away from the typical size keeps the scale lane.
            // Sizes between 0.98 and 1.02 are taken as a steady size and the lane is handed over
            // empty, while one sample of 1.05 brings in all of them.
            if (std::abs(s.size - 1.0) > 0.03) resized = true;
        }
        if (!m->keyframes && !xs.empty()) m->keyframes = core::KeyframesMap{};
        core::clip_replace_keyframes(*m, "maskX", core::thin_keyframes(std::move(xs)));
        core::clip_replace_keyframes(*m, "maskY", core::thin_keyframes(std::move(ys)));
        core::clip_replace_keyframes(*m, "maskScale",
                                     resized ? core::thin_keyframes(std::move(scales)) : std::vector<core::KeyPoint>{});
    });
}

std::optional<std::size_t> position_of_clip_at_time(const core::Project& p, std::span<const std::string> ids,
                                                    double time) {
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const core::Clip* c = clip_of(p, ids[i]);
        if (c != nullptr && c->start() <= time && time < c->start() + c->duration()) return i;
    }
    return std::nullopt;
}

// ----- at the playhead -----

void split_at_playhead(Vexel& v) {
    const double t = playhead_of(v);
    if (!finite(t)) return;
    std::vector<std::string> kept;
    // `at` throws on an unknown id, so this relies on edit_targets giving only clips that the
    // project holds.
    for (const std::string& id : edit_targets(v)) {
        const core::Clip& c = project_of(v).clips.at(id);
        // Both ends are excluded, since a cut on an edge would leave a piece with no length: a
        // clip from 2 to 5 is cut at 3 but not at 2 or 5.
        if (c.start() < t && t < c.start() + c.duration()) kept.push_back(id);
    }
    // Targets that the playhead crosses are the only clips asked to be cut. When it crosses none
    // of them, the code goes on to cut whatever lies under the playhead, selected or not.
    if (!kept.empty()) {
        edit_beside(
            v, [t, kept](core::Project& p) { (void)core::split_at(p, t, kept); },
            [kept](Vexel& x) {
                // The locks are looked up in the landed project, and one locked clip is enough for
                // the notice.
                for (const std::string& id : kept) {
                    if (core::clip_is_locked(project_of(x), id)) {
                        edit_of(x).pending_notice = std::string(locked_track_notice);
                        break;
                    }
                }
            });
        return;
    }
    // An empty answer from split_at means that nothing was cut. That is known only after the edit,
    // so the notice waits for it.
    edit_beside_with<bool>(
        v, [t](core::Project& p) { return !core::split_at(p, t).empty(); },
        [](Vexel& x, bool cut) {
            if (!cut) edit_of(x).pending_notice = std::string(nothing_under_playhead_notice);
        });
}

void edit_with_undo_insert_asset(Vexel& v, std::string_view asset_id) {
    const double t = playhead_of(v);
    if (!finite(t)) return;
    // Pushes every later clip: on a large project it is worked out beside the window, and the new clip
    // is selected once it has landed.
    using Id = std::optional<std::string>;
    edit_beside_with<Id>(
        v,
        [asset_id = std::string(asset_id), t](core::Project& p) {
            Id added;
            const auto a = p.assets.find(asset_id);
            if (a == p.assets.end()) return added;
            const double fps = core::effective_fps(p);
            // A still picture gets a fixed 5.0 here; other assets bring their own duration.
            const double length = a->second.kind == core::AssetKind::Image ? 5.0 : a->second.duration;
            // The length is put on the frame grid because the later clips are pushed by this same
            // amount. A length that rounds to nothing or is not finite ends the edit here, before
            // the split below has changed anything.
            const double len = core::snap_to_frames(length, fps);
            if (!(len > 0.0) || !finite(len)) return added;
            (void)core::split_at(p, t);

            // The split above comes before this: the part of a crossed clip to the right of the
            // playhead is now a clip of its own starting there, and is gathered with the later
            // ones. Without that, the whole clip would stay put under the insertion.
            const std::optional<std::string> main = core::main_track_id(p);
            const bool magnet = core::magnet_on(p);
            // Half a frame of tolerance for starts that are not exactly on the playhead. At 25
            // frames a second it is 0.02, so with the playhead at 10.0 a clip starting at 9.99
            // still counts as later.
            const double half = 0.5 / fps;
            std::set<std::string> pushed_tracks;
            // Locked tracks stay where they are. With the magnet on, the main track is left out as
            // well, since its clips are not pushed from here.
            for (const core::Track& tr : p.tracks) {
                if (tr.locked || (magnet && main && tr.id == *main)) continue;
                pushed_tracks.insert(tr.id);
            }
            std::vector<std::string> later;
            for (const auto& [id, c] : p.clips) {
                if (pushed_tracks.contains(c.track_id()) && c.start() >= t - half) later.push_back(id);
            }
            // Each clip moves once: the later clips of the pushed tracks and their unlocked linked clips.
            const std::vector<std::string> moving = core::unlocked_clip_ids(p, core::with_linked_clips(p, later));
            // The starts are noted before the new clip goes in, to tell afterwards which clips
            // were already moved by that.
            std::map<std::string, double> start_before;
            for (const std::string& id : moving) start_before[id] = p.clips.at(id).start();

            if (magnet && main && a->second.kind != core::AssetKind::Audio) {
                // Making room on the main track already moves its clips' partners and what lies over them.
                // A sound never lands there: it would overwrite its track before the push, so it takes the
                // other road.
                if (core::AddResult id = core::add_asset_clip(p, asset_id, *main, t)) added = *id;
                // Only a clip whose start is exactly what it was gets the push, as one already
                // moved would otherwise go twice the distance. The exact comparison is meant: a
                // start nobody wrote to is the same number. The lookup uses `find` because adding
                // the clip may have removed some of them.
                for (const std::string& id : moving) {
                    auto it = p.clips.find(id);
                    if (it != p.clips.end() && it->second.start() == start_before[id]) it->second.common().start += len;
                }
            } else {
                // Here the order is the reverse: the later clips move away first, so that the new
                // one is added to a place already cleared.
                for (const std::string& id : moving) p.clips.at(id).common().start += len;
                const std::optional<std::string_view> track =
                    main ? std::optional<std::string_view>(*main) : std::nullopt;
                if (core::AddResult id = core::add_asset_clip(p, asset_id, track, t)) added = *id;
            }
            if (added) frame_on_main_track(p, *added);
            return added;
        },
        select_added);
}

double nearest_main_track_cut(const Vexel& v, double t) { return nearest_main_track_cut(project_of(v), t); }

// The candidates are the start and end of each clip on the main track, and 0.0. With clips from 0
// to 4 and 4 to 10, a time of 6 gives 4. At 7 both 4 and 10 are 3 away, and the one met first, 4,
// stays because the comparison is strict. Without a main track the time comes back unchanged.
double nearest_main_track_cut(const core::Project& p, double t) {
    const std::optional<std::string> main = core::main_track_id(p);
    if (!main) return t;
    const std::vector<const core::Clip*> on_main =
        core::sort_clips_by_start(core::clips_on_track_except(p, *main, core::TextSet{}));
    std::vector<double> cuts;
    for (const core::Clip* c : on_main) {
        cuts.push_back(c->start());
        cuts.push_back(c->start() + c->duration());
    }
    // Added without condition, so `front` below has an element even when the main track is empty,
    // and the answer is then 0.0.
    cuts.push_back(0.0);
    double best = cuts.front();
    for (double c : cuts) {
        if (std::abs(c - t) < std::abs(best - t)) best = c;
    }
    return best;
}

void edit_with_undo_add_asset_at_playhead(Vexel& v, std::string_view asset_id) {
    const double playhead = playhead_of(v);
    if (!finite(playhead)) return;
    // The nearest cut and the push of the main track walk its clips: on a large project both are worked
    // out beside the window, and the new clip is selected once it has landed.
    using Id = std::optional<std::string>;
    edit_beside_with<Id>(
        v,
        [asset_id = std::string(asset_id), playhead](core::Project& p) {
            double t = playhead;
            const auto a = p.assets.find(asset_id);
            // Only pictures and videos are drawn to the nearest cut, and only with the magnet on;
            // a sound stays at the playhead. An unknown asset counts as no sound and goes on to
            // add_asset_clip. When that adds nothing, the empty id leaves the selection alone.
            const bool sound = a != p.assets.end() && a->second.kind == core::AssetKind::Audio;
            if (a != p.assets.end() && !sound && core::magnet_on(p)) t = nearest_main_track_cut(p, t);
            Id added;
            core::AddResult id =
                sound ? core::add_sound_clip(p, asset_id, t) : core::add_asset_clip(p, asset_id, std::nullopt, t);
            if (!id) return added;
            added = *id;
            frame_on_main_track(p, *added);
            return added;
        },
        select_added);
}

void edit_with_undo_add_marker(Vexel& v) {
    const double t = playhead_of(v);
    if (!finite(t)) return;
    // A marker less than a millisecond from the playhead counts as already being there, so
    // pressing the key again in the same place does not stack markers.
    for (const core::Marker& m : project_of(v).markers) {
        if (std::abs(m.time - t) < 0.001) return;
    }
    edit_beside(v, [t](core::Project& p) {
        core::Marker m;
        m.id = core::new_id();
        // Numbered from the markers present when the edit runs, whatever their kind: with three
        // there already, this one is "Marker 4".
        m.label = "Marker " + std::to_string(p.markers.size() + 1);
        m.color = "#ffb020";
        m.time = t;
        p.markers.push_back(std::move(m));
        sort_markers(p);
    });
}

// ----- In and Out -----

void edit_with_undo_mark_in(Vexel& v) {
    const double t = playhead_of(v);
    if (!finite(t)) return;
    const std::optional<double> out = extra_number(project_of(v), "markOut");
    edit_beside(v, [t, out](core::Project& p) {
        p.extra.set("markIn", core::JsonValue(t));
        // An In at or after the Out would leave a range that is empty or runs backwards, so the
        // new mark wins and the old one goes. With Out at 5, setting In at 7 leaves In alone, and
        // marked_range then runs from 7 to the end.
        if (out && t >= *out) p.extra.remove("markOut");
    });
}

void edit_with_undo_mark_out(Vexel& v) {
    const double t = playhead_of(v);
    if (!finite(t)) return;
    const std::optional<double> in = extra_number(project_of(v), "markIn");
    edit_beside(v, [t, in](core::Project& p) {
        p.extra.set("markOut", core::JsonValue(t));
        // The mirror of the rule for In: an In at or after the new Out is dropped, and the range
        // then begins at the project's start.
        if (in && *in >= t) p.extra.remove("markIn");
    });
}

void edit_with_undo_clear_in_out(Vexel& v) {
    if (!extra_number(project_of(v), "markIn") && !extra_number(project_of(v), "markOut")) return;
    edit_beside(v, [](core::Project& p) {
        p.extra.remove("markIn");
        p.extra.remove("markOut");
    });
}

std::optional<std::pair<double, double>> marked_range(const Vexel& v) {
    const auto in = extra_number(project_of(v), "markIn");
    const auto out = extra_number(project_of(v), "markOut");
    if (!in && !out) return std::nullopt;
    // One mark alone runs to the project's start or end; marks past the end count as the end.
    const double length = std::max(core::duration(project_of(v)), 0.0);
    const double from = std::clamp(in.value_or(0.0), 0.0, length);
    const double to = std::clamp(out.value_or(length), 0.0, length);
    // In a project 10 long, an In at 8 alone gives 8 to 10, while marks at 12 and 15 both become
    // 10 and give none. Written as a negation, the test also turns away a NaN.
    if (!(to - from > 0.001)) return std::nullopt;
    return std::pair{from, to};
}

// Cuts the chosen stretches of the review and uses the review up, whatever the outcome. With no
// review, a stale one or nothing chosen it returns 0.0 and does not call `then`. Otherwise the
// return value follows edit_with_undo_cut_ranges, so with a `then` it can be 0.0 while the cut is
// still being worked out.
double edit_with_undo_cut_reviewed(Vexel& v, std::function<void(Vexel&, double)> then) {
    std::optional<CutReview> review = std::move(edit_of(v).cut_review);
    // Moving out of an optional leaves it still holding a value, so it has to be emptied as well.
    // A second call then finds no review and cuts nothing.
    edit_of(v).cut_review.reset();
    if (!review) return 0.0;
    // Times found before a later change would cut the wrong stretches.
    if (review->revision != project_revision_of(v)) {
        set_status_str(v, review_stale_text);
        return 0.0;
    }
    std::vector<std::pair<double, double>> ranges;
    for (const CutReviewEntry& e : review->entries) {
        if (e.chosen) ranges.emplace_back(e.start, e.end);
    }
    if (ranges.empty()) return 0.0;
    return edit_with_undo_cut_ranges(v, ranges, std::move(then));
}

// ----- reverse and rewind -----

namespace {

// A stretch of one clip, with `from` and `to` in the project's time rather than the clip's own.
struct Part {
    std::string clip_id;
    double from = 0.0;
    double to = 0.0;
};

std::optional<Part> rewind_part(const Vexel& v) {
    if (!selection_of(v).selected_clip) return std::nullopt;
    const core::Clip* c = clip_of(project_of(v), *selection_of(v).selected_clip);
    if (c == nullptr) return std::nullopt;
    const double s = c->start();
    const double e = s + c->duration();
    Part part{c->id(), s, e};
    if (edit_of(v).rewind_start && edit_of(v).rewind_end) {
        const double lo = std::isnan(s) ? *edit_of(v).rewind_start : std::max(*edit_of(v).rewind_start, s);
        const double hi = std::isnan(e) ? *edit_of(v).rewind_end : std::min(*edit_of(v).rewind_end, e);
        // The chosen part counts only where it overlaps the clip. On a clip from 2 to 10, a part
        // from 5 to 14 becomes 5 to 10. A part from 12 to 14 gives 12 and 10, which is no stretch,
        // so the whole clip is used.
        if (hi - lo > 0.001) {
            part.from = lo;
            part.to = hi;
        }
    }
    return part;
}

// The backwards-playing tools on a locked clip say so, rather than calling the part too short.
bool refuse_locked(Vexel& v, const Part& part) {
    // True means that the command must stop. The chosen part is forgotten along with it, just as
    // it is after a reverse or rewind that was carried out.
    if (!core::clip_is_locked(project_of(v), part.clip_id)) return false;
    edit_of(v).rewind_start.reset();
    edit_of(v).rewind_end.reset();
    set_status_str(v, locked_track_notice);
    return true;
}

using NewClips = std::vector<std::string>;

void reverse_now(Vexel& v) {
    const std::optional<Part> part = rewind_part(v);
    if (!part || refuse_locked(v, *part)) return;
    edit_beside_with<NewClips>(
        v, [part = *part](core::Project& p) { return core::reverse_range(p, part.clip_id, part.from, part.to); },
        [](Vexel& x, NewClips& ids) { select_new_clips_and_report(x, std::move(ids), reverse_done_text); });
}

void rewind_now(Vexel& v) {
    const std::optional<Part> part = rewind_part(v);
    if (!part || refuse_locked(v, *part)) return;
    // Speed and look are read here, on the UI thread, and copied into the edit, which may run
    // beside the window and must not depend on what is changed there meanwhile.
    const double speed = edit_of(v).rewind_speed;
    const bool tape = edit_of(v).tape_look;
    edit_beside_with<NewClips>(
        v,
        [part = *part, speed, tape](core::Project& p) {
            NewClips ids = core::add_rewind(p, part.clip_id, part.from, part.to, speed);
            if (!tape) return ids;
            core::ClipEffect effect;
            effect.kind = core::ClipEffectKind::Rewind;
            effect.strength = 1.0f;
            // The new clips can include some that are not on a video track. They stay in the list
            // handed on but do not get the look.
            for (const std::string& id : ids) {
                core::MediaClip* m = media_of(p, id);
                if (m != nullptr && on_video_track(p, id)) m->extra.set(core::look_key::effect, effect.to_value());
            }
            return ids;
        },
        [](Vexel& x, NewClips& ids) { select_new_clips_and_report(x, std::move(ids), rewind_done_text); });
}

}  // namespace

// Both read the selection and the chosen part when they act: a second click waits for the first.
void edit_with_undo_reverse(Vexel& v) { edit_after_drag(v, reverse_now); }
void edit_with_undo_rewind(Vexel& v) { edit_after_drag(v, rewind_now); }

// The landing step shared by reverse and rewind. It forgets the chosen part even when no clip came
// out, and an empty list is reported as a part that was too short. `message` is shown only on
// success.
void select_new_clips_and_report(Vexel& v, std::vector<std::string> ids, std::string_view message) {
    edit_of(v).rewind_start.reset();
    edit_of(v).rewind_end.reset();
    if (ids.empty()) {
        set_status_str(v, part_too_short_text);
        return;
    }
    // The first new clip on a video track becomes the selection, wherever it stands in the list.
    // When none is on one, the first id is taken.
    std::string chosen = ids.front();
    for (const std::string& id : ids) {
        if (on_video_track(project_of(v), id)) {
            chosen = id;
            break;
        }
    }
    select_only(v, std::move(chosen));
    set_status_str(v, message);
}

// ----- framing -----

void frame_on_main_track(core::Project& p, std::string_view clip_id) {
    // Only a clip on the main track whose asset has a picture is framed; others keep the position
    // and scale they have. A clip that is not a MediaClip ends up at `assets.end()` and is turned
    // away by the same test as a missing asset.
    const std::optional<std::string> main = core::main_track_id(p);
    const auto clip = p.clips.find(std::string(clip_id));
    if (!main || clip == p.clips.end() || clip->second.track_id() != *main) return;
    const core::MediaClip* m = clip->second.get_if<core::MediaClip>();
    const auto asset = m ? p.assets.find(m->asset_id) : p.assets.end();
    if (asset == p.assets.end() || asset->second.kind == core::AssetKind::Audio) return;
    // With no known aspect the framing is left alone. Otherwise a picture whose shape matches the
    // frame fills it, and one that does not is shown with the blurred fill.
    if (const std::optional<double> r = core::clip_frame_aspect(p, clip->second))
        set_clip_framing(p, clip_id, core::aspect_matches_frame(*r));
}

void set_clip_framing(core::Project& p, std::string_view clip_id, bool fill) {
    core::MediaClip* m = media_of(p, clip_id);
    if (m == nullptr) return;
    // Both framings start from the centre, so a position set earlier is lost.
    m->transform.x = 0.5;
    m->transform.y = 0.5;
    if (fill) {
        m->transform.scale = core::fill_frame_scale(p, *m);
        // The blur fill and fills-frame keys exclude each other: each branch removes the one that
        // the other branch writes. A change to either branch has to keep that, or a clip would
        // carry both.
        m->extra.remove(core::look_key::blur_fill);
        m->extra.insert(core::look_key::fills_frame, core::JsonValue(true));
        m->extra.insert("autoFrame", core::JsonValue("fill"));
    } else {
        m->transform.scale = 1.0;
        m->extra.insert(core::look_key::blur_fill, core::JsonValue(true));
        m->extra.remove(core::look_key::fills_frame);
        m->extra.insert("autoFrame", core::JsonValue("blur"));
    }
}

// ----- renames -----

void edit_with_undo_rename_project(Vexel& v, std::string_view text) {
    // A name of nothing but white space is refused and the old one stays.
    const std::string name(base::trim_white_space(text));
    if (name.empty()) return;
    edit_with_undo(v, [&](core::Project& p) { p.name = name; });
}

void edit_with_undo_rename_track(Vexel& v, std::string_view track_id, std::string_view text) {
    const std::string name(base::trim_white_space(text));
    if (name.empty()) return;
    edit_with_undo(v, [&](core::Project& p) {
        if (core::Track* t = p.track_by_id(track_id)) t->name = name;
    });
}

void submit_track_rename(Vexel& v, std::string_view text) {
    // Taken out of the state before the edit, so the rename ends here even when the text is
    // refused as empty, and a second call finds nothing pending.
    std::optional<std::string> pending = std::move(edit_of(v).pending_track_rename);
    edit_of(v).pending_track_rename.reset();
    if (pending) edit_with_undo_rename_track(v, *pending, text);
}

void cancel_track_rename(Vexel& v) { edit_of(v).pending_track_rename.reset(); }

// ----- transitions -----

void edit_with_undo_remove_transition(Vexel& v, std::string_view clip_id) {
    edit_with_undo(v, [&](core::Project& p) {
        // The lock is checked on the project being edited. Only the transition into this clip is
        // removed; one into the clip after it belongs to that clip.
        if (core::clip_is_locked(p, clip_id)) return;
        if (core::MediaClip* m = media_of(p, clip_id)) m->transition_in.reset();
    });
}

// ----- bleeps and chapters -----

std::vector<std::string> keep_bleep_ids(std::vector<std::string> ids, const Vexel& v) {
    // Drops ids that are gone as well as clips of other kinds, and keeps the order of the rest.
    std::erase_if(ids, [&](const std::string& id) {
        const core::Clip* c = clip_of(project_of(v), id);
        return c == nullptr || !c->is<core::BleepClip>();
    });
    return ids;
}

std::vector<std::string> selected_bleeps(const Vexel& v) { return keep_bleep_ids(edit_targets(v), v); }

std::optional<std::string> edit_with_undo_add_bleep(Vexel& v, std::optional<std::pair<double, double>> range,
                                                    double time) {
    // The time must be finite even when a range is given. An empty return can mean that no bleep
    // was made or that the edit has not landed yet, so callers cannot read it as a failure.
    if (!finite(time)) return std::nullopt;
    if (range && (!finite(range->first) || !finite(range->second))) return std::nullopt;
    // Known at once when the edit is made in the call; on a large project the bleep is selected once
    // it has landed.
    using Id = std::optional<std::string>;
    auto made = std::make_shared<Id>();
    edit_beside_with<Id>(
        v, [range, time](core::Project& p) { return core::bleep_at(p, range, time); },
        [made](Vexel& x, Id& id) {
            if (!id || !project_of(x).clips.contains(*id)) return;
            select_only(x, *id);
            *made = id;
        });
    return *made;
}

std::size_t edit_with_undo_bleep_words(Vexel& v, std::function<void(Vexel&, std::size_t)> then) {
    // A choice made before any later edit, Undo or Redo indexes words that may have moved.
    const auto& chosen = edit_of(v).word_selection;
    if (!chosen || chosen->revision != project_revision_of(v)) return 0;
    // The choice can have been made backwards: from word 7 to word 3 it becomes 3 to 7, with both
    // ends included.
    const std::size_t first = std::min(chosen->first, chosen->last);
    const std::size_t last = std::max(chosen->first, chosen->last);
    // The words are read from the project the edit acts on; none when the choice runs past them.
    using Added = std::optional<std::vector<std::string>>;
    auto made = std::make_shared<std::size_t>(0);
    edit_beside_with<Added>(
        v,
        [first, last](core::Project& p) -> Added {
            const std::vector<core::TimelineWord> words = core::timeline_words(p);
            // No value and an empty list mean different things to the landing step. No value, when
            // the choice runs past the words, leaves the choice standing and does not call `then`.
            // An empty list clears the choice and calls `then` with 0.
            if (last >= words.size()) return std::nullopt;
            return core::bleep_words(p, words, first, last, std::nullopt);
        },
        [made, then](Vexel& x, Added& added) {
            if (!added) return;
            edit_of(x).word_selection.reset();
            // The passes after the edit may have merged or dropped some of them.
            std::erase_if(*added, [&](const std::string& id) { return !project_of(x).clips.contains(id); });
            if (!added->empty()) select_only(x, added->front());
            *made = added->size();
            if (then) then(x, added->size());
        });
    return *made;
}

namespace {

template <class F>
void edit_selected_bleeps(Vexel& v, F&& change) {
    // The bleeps are collected before the edit, so with none selected no edit is started. `change`
    // runs on each one inside a single edit, which one Undo takes back.
    const std::vector<std::string> bleeps = selected_bleeps(v);
    if (bleeps.empty()) return;
    edit_with_undo(v, [&](core::Project& p) {
        for (const std::string& id : bleeps) {
            auto it = p.clips.find(id);
            if (it == p.clips.end()) continue;
            if (core::BleepClip* b = it->second.get_if<core::BleepClip>()) change(*b);
        }
    });
}

}  // namespace

void edit_with_undo_bleep_sound(Vexel& v, std::string_view sound) {
    if (!core::is_bleep_sound(sound)) return;
    edit_selected_bleeps(v, [&](core::BleepClip& b) { b.sound = std::string(sound); });
}

void edit_with_undo_bleep_mute(Vexel& v, std::string_view mode) {
    // Only these two modes are written into a bleep; any other word leaves the selection as it is.
    if (mode != "all" && mode != "main") return;
    edit_selected_bleeps(v, [&](core::BleepClip& b) { b.mute = std::string(mode); });
}

void edit_with_undo_bleep_mask(Vexel& v, std::string_view mask) {
    edit_with_undo(v, [&](core::Project& p) { core::set_bleep_mask(p, mask); });
}

void edit_with_undo_default_bleep_sound(Vexel& v, std::string_view sound) {
    edit_with_undo(v, [&](core::Project& p) { core::set_bleep_sound(p, sound); });
}

std::size_t edit_with_undo_chapters(Vexel& v) {
    // An entry whose start is not finite is dropped. The number returned is that of the entries
    // handed on, and `chapters_placed` is set only when there was at least one.
    std::vector<core::ChapterMark> chapters = core::parse_chapter_list(edit_of(v).chapter_text);
    std::erase_if(chapters, [](const core::ChapterMark& c) { return !finite(c.start); });
    if (chapters.empty()) return 0;
    edit_with_undo(v, [&](core::Project& p) { core::set_chapter_markers(p, chapters); });
    edit_of(v).chapters_placed = true;
    return chapters.size();
}

// ----- adjustment layers -----

void edit_with_undo_add_adjustment_layer(Vexel& v) {
    const double t = playhead_of(v);
    if (!finite(t)) return;
    using Id = std::optional<std::string>;
    edit_beside_with<Id>(
        v, [t](core::Project& p) { return Id(core::add_adjustment_layer_at(p, t)); },
        [](Vexel& x, Id& id) {
            // Nothing is selected unless the layer is still in the project once the result has
            // landed.
            if (id && project_of(x).clips.contains(*id)) select_only(x, *id);
        });
}

namespace {

// A media clip counts as a layer here only when it carries a range effect; one without it does
// not.
bool is_layer(const core::Clip* c) { return c != nullptr && c->is<core::MediaClip>() && core::clip_range_effect(*c); }

}  // namespace

std::optional<std::pair<double, double>> range_effect_span(const Vexel& v, std::string_view clip_id) {
    const core::Clip* c = clip_of(project_of(v), clip_id);
    if (c == nullptr) return std::nullopt;
    const double cs = c->start();
    const double ce = cs + c->duration();
    // The marked range is used where it overlaps the clip: for a clip from 10 to 20, marks from 12
    // to 30 give 12 to 20. Marks from 0 to 5 miss it, which gives 10 and 5, and the code falls
    // through to the first 3.0 of the clip, 10 to 13. A shorter clip is covered whole.
    if (const auto marks = marked_range(v)) {
        const double s = std::max(marks->first, cs);
        const double e = std::min(marks->second, ce);
        if (e - s > 1e-6) return std::pair{s, e};
    }
    const double e = std::min(cs + 3.0, ce);
    if (e - cs > 1e-6) return std::pair{cs, e};
    return std::nullopt;
}

std::optional<std::string> edit_with_undo_range_effect(Vexel& v, const core::ClipEffect& effect,
                                                       std::function<void(Vexel&, const std::string&)> made) {
    if (!selection_of(v).selected_clip) return std::nullopt;
    const std::string primary = *selection_of(v).selected_clip;
    // When the selected clip is already a layer, its effect is replaced and no second layer is put
    // over it. This happens in the call, so `made` has run and the id is known on return.
    if (is_layer(clip_of(project_of(v), primary))) {
        edit_with_undo(v, [&](core::Project& p) {
            if (core::MediaClip* m = media_of(p, primary)) m->extra.set("rangeEffect", effect.to_value());
        });
        if (made) made(v, primary);
        return primary;
    }
    const auto span = range_effect_span(v, primary);
    if (!span) return std::nullopt;
    // Finding the layer's lane and making room on it reads the whole project: on a large one the layer
    // is made beside the window, and known once it lands.
    auto layer = std::make_shared<std::optional<std::string>>();
    using Layer = std::optional<std::string>;
    edit_beside_with<Layer>(
        v,
        [primary, span = *span, effect, new_lane = edit_of(v).effect_on_new_track](core::Project& p) {
            return core::add_range_effect_layer(p, primary, span.first, span.second, effect, new_lane);
        },
        [layer, made = std::move(made)](Vexel& x, Layer& id) {
            if (!id || !project_of(x).clips.contains(*id)) return;
            select_only(x, *id);
            *layer = id;
            if (made) made(x, *id);
        });
    // Empty while the layer is still being worked out, as well as when none could be made; `made`
    // runs only for a layer that is really in the project.
    return *layer;
}

std::optional<std::string> adjustment_target_clip(const Vexel& v, std::string_view layer_id) {
    const core::Clip* layer = clip_of(project_of(v), layer_id);
    if (layer == nullptr || !layer->is<core::MediaClip>()) return std::nullopt;
    const core::JsonValue* only = layer->extra().find("onlyTracks");
    // Any other shape of this value counts as no target. When several tracks are listed, only the
    // first is looked at.
    if (only == nullptr || !only->is_array() || only->as_array().empty() || !only->as_array().front().is_string())
        return std::nullopt;
    const std::string& track = only->as_array().front().as_string();
    const double t = layer->start();
    // The tolerance is for the start alone. With the layer at 4.0, a clip from 4.0000005 to 8 is
    // found, and one from 2 to 4 is not, since it ends where the layer begins. Other layers on the
    // track are passed over, and the first match in the order of `clips` is returned.
    for (const auto& [id, c] : project_of(v).clips) {
        if (!c.is<core::MediaClip>() || c.track_id() != track || core::is_adjustment_layer(c)) continue;
        // A clip starting within a microsecond after the layer still counts as under it.
        if (c.start() <= t + 0.000001 && c.start() + c.duration() > t) return id;
    }
    return std::nullopt;
}

void edit_with_undo_remove_adjustment_layer(Vexel& v) {
    if (!selection_of(v).selected_clip) return;
    const std::string layer = *selection_of(v).selected_clip;
    if (!is_layer(clip_of(project_of(v), layer))) return;
    // Found before the delete, because it is worked out from the layer's own start and track list,
    // which go with the layer.
    const std::optional<std::string> target = adjustment_target_clip(v, layer);
    edit_with_undo(v, [&](core::Project& p) {
        const std::string ids[] = {layer};
        core::delete_clips(p, ids);
    });
    // The selection passes to the clip that the layer lay over, if the edit left it in the
    // project. Otherwise it is emptied, so that it does not go on naming the deleted layer.
    if (target && project_of(v).clips.contains(*target)) select_only(v, *target);
    else clear_selection(v);
}

}  // namespace app
