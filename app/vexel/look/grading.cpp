/*
 * Turns pointer positions into grading-wheel and tone-curve edits, and runs the two colour fixes
 * as background jobs. Wheel drags write straight into the project on each move; a copy taken at
 * the press becomes the undo entry at the release. The canvases must have stored their bounds
 * first, because pointer positions are measured against them. A colour fix copies all it needs out
 * of the project on the UI side, decodes small frames in its job, and hands curves or nothing to
 * one result function, which stores them by clip id.
 */
#include "app/vexel/look/grading.hpp"

#include <algorithm>
#include <cmath>
#include <compare>

#include "app/vexel/edit/job_results.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/look/appearance_state.hpp"
#include "app/vexel/look/browser_state.hpp"
#include "app/vexel/look/clip_jobs.hpp"
#include "app/vexel/look/clip_tools_state.hpp"
#include "app/vexel/look/transitions.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/forms/clip_extras.hpp"
#include "core/ops/queries.hpp"
#include "media/compose/clip_look.hpp"
#include "media/kernels/adjust.hpp"
#include "media/kernels/curves.hpp"
#include "media/kernels/geometry.hpp"
#include "media/kernels/grade.hpp"
#include "media/kernels/looks.hpp"
#include "media/video_reader.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/project_revision.hpp"

namespace app {

namespace grading_detail {

// Any number other than 0 or 1 means the highlights; the pointer functions turn away numbers above
// 2 before they get here.
core::Wheel& wheel_of(core::Grade& g, std::uint8_t wheel) {
    switch (wheel) {
    case 0: return g.shadows;
    case 1: return g.mids;
    default: return g.highlights;
    }
}

// Returns a reference into `c`, so erasing from the list changes the caller's curves. Any number
// outside 1 to 3 means the master curve.
std::vector<core::CurvePoint>& channel_list(core::Curves& c, std::uint8_t channel) {
    switch (channel) {
    case 1: return c.red;
    case 2: return c.green;
    case 3: return c.blue;
    default: return c.master;
    }
}

// The pointer leads into the project's own clip map and is null for an unknown id; don't hold it
// across an edit that may remove the clip.
core::Clip* graded_clip(core::Project& p, std::string_view id) {
    auto it = p.clips.find(std::string(id));
    return it == p.clips.end() ? nullptr : &it->second;
}

// The selected clip's grade with wheel `wheel` at (x, y), stored when it is a media clip.
void store_wheel(core::Project& p, std::string_view id, std::uint8_t wheel, float x, float y) {
    core::Clip* c = graded_clip(p, id);
    if (c == nullptr || !c->is<core::MediaClip>()) return;
    // The whole grade is read, changed and written back, so the other two wheels and the rest of
    // this wheel keep their values. A clip without a grade starts from the zero grade.
    core::Grade g = media::read_clip_grade(*c).value_or(media::zero_grade());
    core::Wheel& w = wheel_of(g, wheel);
    w.x = x;
    w.y = y;
    media::set_clip_grade(*c, g);
}

core::Look look_of(const core::Clip& c) {
    const core::ClipLook look = media::read_clip_look(c);
    return media::look_by_id(look.adjust, look.filter ? std::optional<std::string_view>(*look.filter) : std::nullopt,
                             look.strength);
}

// A file that won't open and a time that won't decode both give none, so callers can't tell the
// two apart. 256 × 256 is the size limit handed to the reader.
std::optional<media::BgraFrame> decode_small(const std::string& path, double time) {
    auto reader = media::VideoReader::open(path, 256, 256);
    if (!reader) return std::nullopt;
    auto frame = reader->frame_at(time);
    if (!frame) return std::nullopt;
    return std::move(*frame);
}

// `message` is kept as a view until the job ends, so it must point at text that lives that long;
// the callers pass constants. The clip id is moved into the callback, so the result goes to the
// clip the run was started for, whatever is selected by then.
void start_colour_fix(Vexel& v, std::string clip_id, std::string_view message, auto body) {
    auto task = start_clip_job(v, std::move(body),
                               [id = std::move(clip_id), message](Vexel& view, std::optional<core::Curves> curves) {
                                   colour_fix_result(view, curves, id, message);
                               });
    // Dropping the run held before cancels it: only the newest one is applied.
    clip_tools_of(v).colour_fix = std::move(task);
}

}  // namespace grading_detail

using namespace grading_detail;

// ----- wheels -----

void store_wheel_bounds(Vexel& v, std::uint8_t wheel, const gui::Bounds& bounds) {
    if (wheel < clip_tools_of(v).wheel_bounds.size()) clip_tools_of(v).wheel_bounds[wheel] = bounds;
}
void store_curve_bounds(Vexel& v, const gui::Bounds& bounds) { clip_tools_of(v).curve_bounds = bounds; }

std::array<float, 2> wheel_point(const gui::Bounds& b, gui::Point p) {
    // The radius comes from the width alone, and the floor of 1 keeps a wheel not yet laid out
    // from dividing by zero.
    const float r = std::max(b.size.width, 1.0f) / 2.0f;
    const float dx = (p.x - (b.origin.x + b.size.width / 2.0f)) / r;
    // Window y grows downwards, so the sign is turned to make up positive. On a 100 × 100 wheel at
    // the origin, the pointer (75, 25) gives (0.5, 0.5).
    const float dy = -(p.y - (b.origin.y + b.size.height / 2.0f)) / r;
    const float d = std::sqrt(dx * dx + dy * dy);
    // The finite test is needed beside the snap: a NaN distance is not below 0.08 and would
    // otherwise reach the grade.
    if (!std::isfinite(d) || d < 0.08f) return {0.0f, 0.0f};
    // Dividing by the distance keeps the direction: (2, 0) becomes (1, 0).
    if (d > 1.0f) return {dx / d, dy / d};
    return {dx, dy};
}

void move_wheel(Vexel& v, std::uint8_t wheel, gui::Point pointer) {
    // The limit on `wheel` also guards the index into the stored bounds below.
    if (!selection_of(v).selected_clip || wheel > 2) return;
    const auto [x, y] = wheel_point(clip_tools_of(v).wheel_bounds[wheel], pointer);
    store_wheel(project_of(v), *selection_of(v).selected_clip, wheel, x, y);
}

void wheel_press(Vexel& v, std::uint8_t wheel, gui::Point pointer, int clicks) {
    if (!selection_of(v).selected_clip || wheel > 2) return;
    const std::string id = *selection_of(v).selected_clip;
    // A double press opens no drag that would record it later, so it goes through the undo wrapper
    // itself.
    if (clicks >= 2) {
        edit_with_undo(v, [&](core::Project& p) { store_wheel(p, id, wheel, 0.0f, 0.0f); });
        return;
    }
    // The project is copied before the first move. The other way round, the undo entry would
    // already hold the moved wheel.
    clip_tools_of(v).wheel_drag = WheelDrag{id, project_of(v), wheel};
    move_wheel(v, wheel, pointer);
}

void finish_wheel_drag(Vexel& v) {
    if (!clip_tools_of(v).wheel_drag) return;
    // The drag is taken out of the state first, so a second call finds none and can't record it
    // twice. A press that changed nothing ends without an undo entry or a new revision.
    WheelDrag drag = std::move(*clip_tools_of(v).wheel_drag);
    clip_tools_of(v).wheel_drag.reset();
    if (!changed_since(project_of(v), drag.before)) return;
    // As every drag's end: recorded without trimming; the next edit through the wrapper trims.
    history_of(v).push_untrimmed(std::move(drag.before), project_of(v));
    ++project_revision_of(v);
}

// ----- curves -----

std::array<float, 2> curve_point(const gui::Bounds& b, gui::Point p) {
    // On a 200 × 100 box at the origin, the pointer (50, 25) gives qx 0.25 and qy 0.25, returned
    // as (0.25, 0.75) because output grows upwards.
    float qx = (p.x - b.origin.x) / std::max(b.size.width, 1.0f);
    float qy = (p.y - b.origin.y) / std::max(b.size.height, 1.0f);
    // Written as a negated test so that NaN becomes 0 along with the negatives.
    if (!(qx >= 0.0f)) qx = 0.0f;
    if (!(qy >= 0.0f)) qy = 0.0f;
    return {qx > 1.0f ? 1.0f : qx, qy > 1.0f ? 0.0f : 1.0f - qy};
}

void curve_press(Vexel& v, gui::Point pointer, int clicks) {
    if (!selection_of(v).selected_clip) return;
    const auto [px, py] = curve_point(clip_tools_of(v).curve_bounds, pointer);
    // An out-of-range channel falls back to 0, the master curve.
    const std::uint8_t channel = clip_tools_of(v).curve_channel <= 3 ? clip_tools_of(v).curve_channel : 0;
    if (clicks < 2) {
        start_curves_drag(v, static_cast<CurveChannel>(channel), px, py);
        return;
    }
    const std::string id = *selection_of(v).selected_clip;
    const core::Clip* c = graded_clip(project_of(v), id);
    core::Curves curves;
    if (c != nullptr && c->is<core::MediaClip>()) curves = core::clip_curves(*c).value_or(core::Curves{});
    auto& list = channel_list(curves, channel);
    // Takes the first point in the list that is near in both directions. With a point at (0.50,
    // 0.50), a press at (0.53, 0.55) hits it and one at (0.53, 0.57) misses.
    auto hit = std::ranges::find_if(
        list, [&](const core::CurvePoint& pt) { return std::abs(pt[0] - px) < 0.05f && std::abs(pt[1] - py) < 0.06f; });
    if (hit == list.end()) return;
    // Copied only once a point is hit, so a miss costs no project copy, and before the curves are
    // stored, so undo brings the point back.
    core::Project before = project_of(v);
    list.erase(hit);
    set_clip_curves(project_of(v), id, curves);
    // As a drag's end: recorded without trimming; the next edit through the wrapper trims.
    history_of(v).push_untrimmed(std::move(before), project_of(v));
    ++project_revision_of(v);
}

void move_curve_point(Vexel& v, gui::Point pointer) {
    if (!appearance_of(v).curve_drag) return;
    const auto [px, py] = curve_point(clip_tools_of(v).curve_bounds, pointer);
    move_curves_drag(v, px, py);
}

bool grading_pointer_move(Vexel& v, gui::Point pointer) {
    bool moved = false;
    if (clip_tools_of(v).wheel_drag) {
        // move_wheel writes to whatever clip is selected now, so a drag whose clip is no longer
        // selected must not reach it. The move still counts as part of the drag and returns true.
        if (selection_of(v).selected_clip == clip_tools_of(v).wheel_drag->clip_id)
            move_wheel(v, clip_tools_of(v).wheel_drag->wheel, pointer);
        moved = true;
    }
    if (appearance_of(v).curve_drag) {
        move_curve_point(v, pointer);
        moved = true;
    }
    return moved;
}

bool finish_grading_drags(Vexel& v) {
    // Read before the two calls below, since ending a drag clears the state this looks at.
    const bool any = clip_tools_of(v).wheel_drag || appearance_of(v).curve_drag;
    commit_curves_drag(v);
    finish_wheel_drag(v);
    return any;
}

// ----- automatic and matched colour -----

std::optional<FrameRequest> frame_request(const Vexel& v, std::string_view clip_id) {
    auto it = project_of(v).clips.find(std::string(clip_id));
    if (it == project_of(v).clips.end()) return std::nullopt;
    const core::MediaClip* m = it->second.get_if<core::MediaClip>();
    if (m == nullptr) return std::nullopt;
    auto asset = project_of(v).assets.find(m->asset_id);
    if (asset == project_of(v).assets.end()) return std::nullopt;
    FrameRequest r;
    r.path = asset->second.src;
    // A picture or a freeze frame shows the same frame throughout, so the playhead plays no part.
    if (asset->second.kind == core::AssetKind::Image || core::is_freeze(*m)) {
        r.time = m->source_in;
    } else {
        // The playhead is held to the clip: for a clip from 10 to 14, a playhead at 7 samples 10
        // and one at 20 samples 14.
        r.time = core::source_time_at(*m, std::clamp(playhead_of(v), m->start, m->start + m->duration));
    }
    r.crop = m->crop;
    r.look = look_of(it->second);
    return r;
}

std::optional<media::BgraFrame> sample_frame(const FrameRequest& request) {
    std::optional<media::BgraFrame> frame = decode_small(request.path, request.time);
    if (!frame) return std::nullopt;
    // Cropped before anything is measured, so parts of the frame that the clip hides don't sway
    // the curves.
    media::BgraFrame cropped = media::crop_frame(*frame, request.crop);
    // Not the clip's own curves and grade: the new curves replace them.
    media::apply_basic_adjustments(cropped, request.look);
    return cropped;
}

std::optional<core::Curves> auto_colour_job(const FrameRequest& request) {
    const std::optional<media::BgraFrame> frame = sample_frame(request);
    if (!frame) return std::nullopt;
    return media::auto_color_curves(*frame);
}

std::optional<core::Curves> match_colour_job(const MatchInput& input) {
    const std::optional<media::BgraFrame> frame = sample_frame(input.request);
    if (!frame) return std::nullopt;
    const core::MediaClip& b = input.before;
    // Samples 0.05 seconds before the clip's end: one that starts at 2 and lasts 3 is read at
    // 4.95. match_colour takes the look at the same moment; change both together, or picture and
    // look no longer belong to each other.
    const double time = input.before_kind == core::AssetKind::Image
                            ? b.source_in
                            : core::source_time_at(b, b.start + b.duration - 0.05);
    std::optional<media::BgraFrame> reference = decode_small(input.before_path, time);
    if (!reference) return std::nullopt;
    // The earlier clip as it shows: cut, then coloured by the layer steps' own colour work.
    media::BgraFrame shown = media::crop_frame(*reference, b.crop);
    std::vector<media::LayerFault> faults;
    media::draw_layer_colour(media::layer_look(input.before_look), shown, faults);
    return media::match_curves(*frame, shown);
}

void auto_colour(Vexel& v) {
    if (!selection_of(v).selected_clip) return;
    const std::string id = *selection_of(v).selected_clip;
    std::optional<FrameRequest> request = frame_request(v, id);
    if (!request) return;
    // The job owns its request by value, so it never reads the project while the user goes on
    // editing.
    start_colour_fix(v, id, auto_colour_done_text,
                     [request = std::move(*request)] { return auto_colour_job(request); });
}

void match_colour(Vexel& v) {
    if (!selection_of(v).selected_clip) return;
    const std::string id = *selection_of(v).selected_clip;
    auto it = project_of(v).clips.find(id);
    // A selected clip that is gone or isn't a media clip ends up with the same message as one with
    // nothing before it.
    const std::optional<std::string> before_id = it != project_of(v).clips.end() && it->second.is<core::MediaClip>()
                                                     ? clip_just_before(v, it->second)
                                                     : std::nullopt;
    if (!before_id) {
        set_status_str(v, no_clip_before_text);
        return;
    }
    const core::MediaClip* before = project_of(v).clips.at(*before_id).get_if<core::MediaClip>();
    if (before == nullptr) return;
    std::optional<FrameRequest> request = frame_request(v, id);
    auto asset = project_of(v).assets.find(before->asset_id);
    if (!request || asset == project_of(v).assets.end()) return;
    const std::optional<media::Layer> layer = media::build_layer(project_of(v), project_of(v).clips.at(*before_id));
    if (!layer) return;
    // Copies the earlier clip, its look and its path, so the job needs nothing more from the
    // project.
    MatchInput input{*before, media::layer_at(*layer, before->start + before->duration - 0.05), asset->second.src,
                     asset->second.kind, std::move(*request)};
    start_colour_fix(v, id, match_colour_done_text, [input = std::move(input)] { return match_colour_job(input); });
}

void colour_fix_result(Vexel& v, const std::optional<core::Curves>& curves, std::string_view clip_id,
                       std::string_view message) {
    // Freed on success and failure alike, before either outcome is handled.
    release_job_slot(clip_tools_of(v).colour_fix);
    // None stands for any frame that couldn't be read, including the earlier clip's in a match.
    // The clip keeps its curves and only the status line changes.
    if (!curves) {
        set_status_str(v, picture_unreadable_text);
        return;
    }
    edit_with_undo_curves(v, clip_id, *curves);
    set_status_str(v, message);
}

}  // namespace app
