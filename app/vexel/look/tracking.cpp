/*
 * Checks a clip on the window's side, measures its video on a background task, and writes the
 * result back as one undoable edit. Steadying, following and pinning take the same path: a
 * starting function turns the clip into plain values (file path, source seconds, a box in
 * fractions of the source picture), a job works from those alone, and a done function receives the
 * result. The clip ids are captured at the start, so a later change of selection doesn't redirect
 * the result. The task sits in `tracking_job`: tracking_busy reads it before a start, and each
 * done function must release it first.
 */
#include "app/vexel/look/tracking.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>

#include <fmt/format.h>

#include "app/vexel/edit/edit_commands.hpp"
#include "app/vexel/edit/job_results.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/look/clip_jobs.hpp"
#include "app/vexel/look/clip_tools_state.hpp"
#include "app/vexel/stage/clip_position.hpp"
#include "core/forms/clip_extras.hpp"
#include "core/forms/mask.hpp"
#include "core/graphics/clip_geometry.hpp"
#include "core/look_keys.hpp"
#include "core/media_files.hpp"
#include "core/motion/keyframes.hpp"
#include "core/ops/queries.hpp"
#include "media/compose/layers.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

namespace tracking_detail {

// The pointer goes into the project's own map, so it must not be kept across an edit. Null when
// the id names no clip.
const core::Clip* tracked_clip(const core::Project& p, std::string_view id) {
    auto it = p.clips.find(std::string(id));
    return it == p.clips.end() ? nullptr : &it->second;
}

const core::Clip* selected_clip(const Vexel& v) {
    return selection_of(v).selected_clip ? tracked_clip(project_of(v), *selection_of(v).selected_clip) : nullptr;
}

const core::Asset* asset_of(const core::Project& p, const core::MediaClip& m) {
    auto it = p.assets.find(m.asset_id);
    return it == p.assets.end() ? nullptr : &it->second;
}

// A clip that plays forwards through a video: what steadying and following can work on.
bool forward_video(const core::MediaClip& m, const core::Asset& a) {
    // source_end below counts forwards from source_in, which fits only a clip that passes this
    // test.
    return !core::is_reversed(m) && !core::is_freeze(m) && a.kind == core::AssetKind::Video;
}

// The duration is in timeline seconds, so the speed turns it into source seconds: in at 2, 4 s
// long at 1.5x, ends at 2 + 4 * 1.5 = 8.
double source_end(const core::MediaClip& m) { return m.source_in + m.duration * m.speed; }

// The fraction of the source's width the crop leaves: 0.2 off the left and 0.3 off the right leave
// 0.5. The floor of 0.02 keeps it above zero when the two sides add up to the whole picture.
double visible_w(const core::Crop& c) { return std::max(1.0 - c.left - c.right, 0.02); }
double visible_h(const core::Crop& c) { return std::max(1.0 - c.top - c.bottom, 0.02); }

// Shared start of following and pinning. `first_id` is the clip that gets the result (the masked
// clip or the overlay); `second_id` is the video under a pin and is unused for a mask. The input
// is moved into the job, which therefore needs nothing from the project while it runs.
void start_tracking(Vexel& v, TrackInput input, bool pin, std::string first_id, std::string second_id) {
    auto task = start_clip_job(
        v, [input = std::move(input)] { return track_job(input); },
        [pin, first_id = std::move(first_id), second_id = std::move(second_id)](Vexel& view,
                                                                                std::vector<TrackRecord> records) {
            if (pin) on_pin_done(view, records, first_id, second_id);
            else on_mask_follow_done(view, records, first_id);
        });
    // When no task comes back the slot is left as it was, so tracking_busy doesn't report a job
    // that never began.
    if (task) clip_tools_of(v).tracking_job = std::move(task);
}

// Drops the `found` flag but keeps the record: samples where the thing was lost still go into the
// stored path.
std::vector<TrackedSample> samples_of(std::span<const TrackRecord> records) {
    std::vector<TrackedSample> out;
    out.reserve(records.size());
    for (const TrackRecord& r : records) out.push_back({r.time, r.x, r.y, r.scale});
    return out;
}

}  // namespace tracking_detail

using namespace tracking_detail;

// The negated test catches NaN as well as a negative bound, since std::clamp needs its upper limit
// at or above its lower one. A NaN value has to be caught apart, because std::clamp would hand it
// back.
double clamp_zero_to(double value, double bound) {
    if (!(bound >= 0.0)) bound = 0.0;
    if (std::isnan(value)) return 0.0;
    return std::clamp(value, 0.0, bound);
}

double keyed_mask_value_at(const core::Clip& clip, double t, std::string_view property, float base) {
    const std::vector<core::KeyPoint> keys = core::keyframes_for(clip.common(), property);
    return core::keyframes_value_at(keys, t).value_or(static_cast<double>(base));
}

bool tracking_busy(const Vexel& v) { return clip_tools_of(v).tracking_job.has_value(); }

std::optional<double> selected_steady_strength(const Vexel& v) {
    const core::Clip* c = selected_clip(v);
    if (c == nullptr || !c->is<core::MediaClip>()) return std::nullopt;
    // A "steady" that isn't an object, or whose strength isn't a number, reads as a clip that
    // isn't steadied.
    const core::JsonValue* steady = c->extra().find(core::look_key::steady);
    if (steady == nullptr || !steady->is_object()) return std::nullopt;
    const core::JsonValue* strength = steady->as_object().find("strength");
    if (strength == nullptr || !strength->is_number()) return std::nullopt;
    return strength->as_double();
}

bool selected_is_pinned(const Vexel& v) {
    const core::Clip* c = selected_clip(v);
    return c != nullptr && core::clip_pinned(*c);
}

// ----- steadying -----

std::optional<media::StabilizationPlan> steady_job(const SteadyInput& input) {
    auto plan = media::analyze_stabilization(input.path, input.start, input.end, input.strength);
    if (!plan) return std::nullopt;
    return std::move(*plan);
}

void steady_selected_clip(Vexel& v, bool on, double strength) {
    if (!selection_of(v).selected_clip) return;
    const std::string id = *selection_of(v).selected_clip;
    if (!on) {
        edit_with_undo(v, [&](core::Project& p) {
            // Looked up again by id, because the edit must change the project it is given.
            auto it = p.clips.find(id);
            if (it == p.clips.end()) return;
            // An empty key list clears the lane; all three go together, as they are parts of one
            // correction.
            for (std::string_view lane : {"steadyX", "steadyY", "steadyTurn"})
                core::clip_replace_keyframes(it->second.common(), lane, {});
            if (auto* m = it->second.get_if<core::MediaClip>()) m->extra.remove(core::look_key::steady);
        });
        return;
    }
    // Only turning on needs the slot; turning off has already returned above without starting a
    // job.
    if (tracking_busy(v) || !std::isfinite(strength)) return;
    const core::Clip* c = tracked_clip(project_of(v), id);
    const core::MediaClip* m = c ? c->get_if<core::MediaClip>() : nullptr;
    const core::Asset* a = m ? asset_of(project_of(v), *m) : nullptr;
    // No such clip, a clip that isn't media, or a missing asset ends without a word; only a clip
    // of the wrong kind gets a status text.
    if (a == nullptr) return;
    if (!forward_video(*m, *a)) {
        set_status_str(v, steady_wrong_clip_text);
        return;
    }
    SteadyInput input{a->src, m->source_in, source_end(*m), strength};
    auto task = start_clip_job(
        v, [input = std::move(input)] { return steady_job(input); },
        [id, strength](Vexel& view, std::optional<media::StabilizationPlan> plan) {
            on_steady_done(view, plan, id, strength);
        });
    if (task) clip_tools_of(v).tracking_job = std::move(task);
}

// Rounded to the nearest whole percent: a zoom of 1.126 gives 12.6 and reads 13%. Below half a
// percent it reads 0%.
std::string steadied_text(double zoom) {
    const long percent = std::lround((zoom - 1.0) * 100.0);
    return fmt::format("Steadied. The picture is zoomed in {}% to hide the edges.", percent);
}

void on_steady_done(Vexel& v, const std::optional<media::StabilizationPlan>& result, std::string_view clip_id,
                    double strength) {
    // Released before the result is looked at, so the failure return below also frees the slot.
    // Otherwise tracking_busy would stay true and no further job could start.
    release_job_slot(clip_tools_of(v).tracking_job);
    // Fewer than three points is treated like no plan at all, and the clip is left unchanged.
    if (!result || result->points.size() < 3) {
        set_status_str(v, steady_failed_text);
        return;
    }
    // Each point gives one key to each list, so the three lanes have equal length and share their
    // key times.
    std::vector<MotionKey> dx, dy, turn;
    for (const media::SteadyPoint& s : result->points) {
        dx.push_back({s.time, s.x});
        dy.push_back({s.time, s.y});
        turn.push_back({s.time, s.turn});
    }
    edit_with_undo_steady_track(v, clip_id, result->zoom, strength, dx, dy, turn);
    set_status(v, steadied_text(result->zoom));
}

// ----- following and pinning -----

std::vector<TrackRecord> track_job(const TrackInput& input) {
    auto frames = media::sample_gray_frames(input.path, input.start, input.end, 320);
    if (!frames || frames->empty()) return {};
    // The tracker must begin on the frame where the box was given, so the one nearest start_time
    // is sought. With frames at 0, 0.2 and 0.4 and a start_time of 0.25, index 1 wins at a
    // distance of 0.05. A tie keeps the earlier frame.
    std::size_t start = 0;
    double best = std::abs((*frames)[0].time - input.start_time);
    for (std::size_t i = 1; i < frames->size(); ++i) {
        const double d = std::abs((*frames)[i].time - input.start_time);
        if (d < best) {
            best = d;
            start = i;
        }
    }
    std::vector<media::GrayFrame> grays;
    grays.reserve(frames->size());
    // Only the pictures are moved out; `frames` keeps the times, which the records below still
    // need.
    for (media::SampledFrame& f : *frames) grays.push_back(std::move(f.gray));
    const std::vector<media::TrackPoint> points = media::track_region(grays, start, input.box);
    std::vector<TrackRecord> out;
    out.reserve(points.size());
    // Points and frames are paired by index, and the loop stops at the shorter of the two.
    for (std::size_t i = 0; i < points.size() && i < frames->size(); ++i)
        out.push_back({(*frames)[i].time, points[i].x, points[i].y, points[i].scale, points[i].found});
    return out;
}

void follow_with_mask(Vexel& v) {
    if (tracking_busy(v)) return;
    const core::Clip* c = selected_clip(v);
    const core::MediaClip* m = c ? c->get_if<core::MediaClip>() : nullptr;
    if (m == nullptr) return;
    const std::optional<core::Mask> mask = core::clip_mask(*c);
    // A Person mask is turned away like a missing one, since the box to track comes from the
    // mask's place and size.
    if (!mask || mask->shape == core::MaskShape::Person) {
        set_status_str(v, follow_needs_mask_text);
        return;
    }
    const core::Asset* a = asset_of(project_of(v), *m);
    if (a == nullptr) return;
    if (!forward_video(*m, *a)) {
        set_status_str(v, follow_wrong_clip_text);
        return;
    }
    // A playhead outside the clip counts as its nearer end: for a clip at 10 lasting 5 s, 8 gives
    // 0 and 18 gives 5.
    const double local = clamp_zero_to(playhead_of(v) - m->start, m->duration);
    // The keyed place is read, not just the base one, so the box starts where the mask stands at
    // that moment.
    const double mx = keyed_mask_value_at(*c, local, "maskX", mask->x);
    const double my = keyed_mask_value_at(*c, local, "maskY", mask->y);
    const double vw = visible_w(m->crop), vh = visible_h(m->crop);
    TrackInput input;
    input.path = a->src;
    input.start = m->source_in;
    input.end = source_end(*m);
    input.start_time = core::source_time_at(*m, m->start + local);
    // The mask is placed in the cropped picture and the box in the whole one. With 0.2 cut from
    // the left and 0.3 from the right, a mask centre of 0.5 lands at 0.5 * 0.5 + 0.2 = 0.45, and a
    // width of 0.3 becomes 0.15. Sizes are held to 0.04 to 0.4.
    input.box = {mx * vw + m->crop.left, my * vh + m->crop.top, std::clamp(vw * mask->w, 0.04, 0.4),
                 std::clamp(vh * mask->h, 0.04, 0.4)};
    start_tracking(v, std::move(input), false, m->id, {});
}

// Finds the video under the overlay's position at the playhead, turns that position into a point
// of the source picture, and starts tracking a small box there. Clips other than media and text
// are left alone.
void pin_to_video(Vexel& v) {
    if (tracking_busy(v)) return;
    const core::Clip* overlay = selected_clip(v);
    if (overlay == nullptr) return;
    const double o_start = overlay->start(), o_end = overlay->start() + overlay->duration();
    // The inner max keeps the upper limit from falling below the lower one, which std::clamp
    // requires.
    const double t = std::clamp(playhead_of(v), o_start, std::max(o_start, o_end));
    double px = 0.0, py = 0.0;
    if (const auto* om = overlay->get_if<core::MediaClip>()) {
        const core::Transform tr = core::transform_at(*om, t - o_start);
        px = tr.x;
        py = tr.y;
    } else if (const auto* tc = overlay->get_if<core::TextClip>()) {
        px = linear_keyed_value_at(*tc, t - o_start, "x", tc->transform.x);
        py = linear_keyed_value_at(*tc, t - o_start, "y", tc->transform.y);
    } else {
        return;
    }

    // The video behind it: the topmost layer under the point at t.
    const std::vector<media::LayerItem> layers = media::build_layers(project_of(v));
    // Walked from the end, as later layers lie on top. A layer that fails a test passes the search
    // to the one beneath; the first to pass them all starts the job and returns.
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        if (it->clip_id == overlay->id() || it->is_fill || it->is_outgoing) continue;
        // The end is not part of the layer: one running from 2 to 5 no longer counts at t = 5.
        if (!(it->layer.start <= t && t < it->layer.start + it->layer.duration)) continue;
        const core::Clip* c = tracked_clip(project_of(v), it->clip_id);
        const core::MediaClip* vm = c ? c->get_if<core::MediaClip>() : nullptr;
        if (vm == nullptr || core::is_reversed(*vm)) continue;
        const core::Asset* a = asset_of(project_of(v), *vm);
        if (a == nullptr || !core::source_file_usable(a->src)) continue;
        const std::optional<core::FrameRect> r = core::clip_frame_rect(project_of(v), *vm, t - vm->start);
        // Written as negated tests so that NaN sizes fail too; both sizes are divisors below.
        if (!r || !(r->width > 0.0) || !(r->height > 0.0)) continue;
        const double dx = px * r->frame_w - r->centre_x, dy = py * r->frame_h - r->centre_y;
        // Turns the point back by the clip's rotation, so that u and w are fractions of the
        // unrotated rectangle. For a 400 by 200 rectangle turned 90 degrees, a point 100 below the
        // centre has dx 0 and dy 100, giving u = 100 / 400 + 0.5 = 0.75 and w = 0.5.
        const double turn = -r->rotation * std::numbers::pi / 180.0;
        const double u = (dx * std::cos(turn) - dy * std::sin(turn)) / r->width + 0.5;
        const double w = (dx * std::sin(turn) + dy * std::cos(turn)) / r->height + 0.5;
        if (!(u >= 0.0 && u <= 1.0 && w >= 0.0 && w <= 1.0)) continue;

        const double vw = visible_w(vm->crop), vh = visible_h(vm->crop);
        const double v_start = vm->start, v_end = vm->start + vm->duration;
        // An asset without a stored size counts as 16 by 9, and a zero height as 1, because the
        // box's height divides by it.
        const double aw = a->width ? static_cast<double>(*a->width) : 16.0;
        double ah = a->height ? static_cast<double>(*a->height) : 9.0;
        if (ah == 0.0) ah = 1.0;
        TrackInput input;
        input.path = a->src;
        // Only the stretch where both clips play is tracked: an overlay from 2 to 8 over a video
        // from 5 to 12 gives 5 to 8, turned into source seconds.
        input.start = core::source_time_at(*vm, std::max(v_start, o_start));
        input.end = core::source_time_at(*vm, std::min(v_end, o_end));
        input.start_time = core::source_time_at(*vm, t);
        // The height is scaled by the picture's shape to make the box square in pixels: at 1920 by
        // 1080, 0.1 of the width is 192 pixels, and 0.178 of the height is 192 too. Very wide or
        // tall pictures meet the limits of 0.04 and 0.3.
        input.box = {u * vw + vm->crop.left, w * vh + vm->crop.top, 0.1, std::clamp(0.1 * aw / ah, 0.04, 0.3)};
        start_tracking(v, std::move(input), true, overlay->id(), vm->id);
        return;
    }
    set_status_str(v, pin_nothing_behind_text);
}

void pin_button(Vexel& v) {
    if (selected_is_pinned(v)) unpin_selected_clip(v);
    else pin_to_video(v);
}

void unpin_selected_clip(Vexel& v) {
    const core::Clip* c = selected_clip(v);
    if (c == nullptr || !(c->is<core::MediaClip>() || c->is<core::TextClip>())) return;
    const std::string id = c->id();
    const double local = clamp_zero_to(playhead_of(v) - c->start(), c->duration());
    edit_with_undo(v, [&](core::Project& p) {
        auto it = p.clips.find(id);
        if (it == p.clips.end()) return;
        // Straight between keys whatever the clip's between mode: the place it shows on the path.
        const std::vector<core::KeyPoint> xs = core::clip_keyframe_points(it->second, "x");
        const std::vector<core::KeyPoint> ys = core::clip_keyframe_points(it->second, "y");
        core::ClipCommon& common = it->second.common();
        // Both values are read before the lanes are emptied below; afterwards there would be no
        // path left to take the place from.
        const auto x = core::keyframes_value_at(xs, local);
        const auto y = core::keyframes_value_at(ys, local);
        core::clip_replace_keyframes(common, "x", {});
        core::clip_replace_keyframes(common, "y", {});
        common.extra.remove("pinned");
        // Without keys on both lanes the base position stands as it was; the keys and "pinned" are
        // gone either way.
        if (!x || !y) return;
        if (auto* m = it->second.get_if<core::MediaClip>()) {
            m->transform.x = *x;
            m->transform.y = *y;
        } else if (auto* t = it->second.get_if<core::TextClip>()) {
            t->transform.x = *x;
            t->transform.y = *y;
        }
    });
}

void on_mask_follow_done(Vexel& v, std::span<const TrackRecord> records, std::string_view clip_id) {
    release_job_slot(clip_tools_of(v).tracking_job);
    // track_job gives an empty list when it fails, and a single record holds no movement to
    // follow.
    if (records.size() <= 1) {
        set_status_str(v, follow_failed_text);
        return;
    }
    const std::vector<TrackedSample> path = samples_of(records);
    edit_with_undo_mask_track(v, clip_id, path);
    const auto lost =
        static_cast<std::size_t>(std::ranges::count_if(records, [](const TrackRecord& r) { return !r.found; }));
    // The path is stored either way; only the text differs, once more than a quarter of the
    // records were lost. Of 40 records, 10 lost still reads as done and 11 as lost.
    set_status_str(v, 4 * lost > records.size() ? follow_lost_text : follow_done_text);
}

void on_pin_done(Vexel& v, std::span<const TrackRecord> records, std::string_view overlay_id,
                 std::string_view video_id) {
    release_job_slot(clip_tools_of(v).tracking_job);
    if (records.size() <= 1) {
        set_status_str(v, pin_failed_text);
        return;
    }
    const std::vector<TrackedSample> path = samples_of(records);
    // The video's id goes first here, the reverse of this function's own parameters. Both are
    // strings, so a swap would compile.
    edit_with_undo_clip_position(v, video_id, overlay_id, path);
    set_status_str(v, pinned_text);
}

}  // namespace app
