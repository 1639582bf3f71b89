/*
 * Sets up the view at the start of a frame, decides which side panels a narrow window can hold,
 * words the save state and changes the project's shape and rate. begin_frame stores the window
 * size that the panel questions read, so it has to come before them. Shape changes here go through
 * change_frame_format, whose edit calls change_frame_shape: it measures the media clips against
 * the old frame, sets the new one and then refits them. Picking a format and matching a video
 * differ in the rate they pass and the sentence that follows.
 */
#include "app/vexel/workspace/frame.hpp"

#include <functional>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "app/vexel/edit/edit_beside.hpp"
#include "app/vexel/project/changed_files.hpp"
#include "app/shell/settings_files.hpp"
#include "app/shell/store.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/edit/edit_commands.hpp"
#include "app/vexel/look/face_follow.hpp"
#include "app/vexel/workspace/framing_offer.hpp"
#include "app/vexel/project/autosave.hpp"
#include "app/vexel/project/projects.hpp"
#include "app/vexel/timeline/timeline_geometry.hpp"
#include "app/vexel/workspace/menu_bar.hpp"
#include "app/vexel/workspace/workspace_state.hpp"
#include "app/vexel/project/save_state.hpp"
#include "app/shell/file_guard.hpp"
#include "core/graphics/clip_geometry.hpp"
#include "core/look_keys.hpp"
#include "core/media_files.hpp"
#include "core/time.hpp"
#include "core/forms/layer_steps.hpp"
#include "core/motion/bubble_layout.hpp"
#include "core/ops/clip_props.hpp"
#include "core/ops/face_frame.hpp"
#include "core/ops/queries.hpp"
#include "media/probe.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/home_state.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/project_revision.hpp"

namespace app {

namespace frame_detail {

// A key that is absent or holds something other than a number reads as none; mark_in and mark_out
// rest on this.
std::optional<double> extra_number(const Vexel& v, std::string_view key) {
    const core::JsonValue* value = project_of(v).extra.find(key);
    if (!value || !value->is_number()) return std::nullopt;
    return value->as_double();
}

void selection_bookkeeping(Vexel& v) {
    // Compares with the selection seen in the last frame. The flag is raised here but not lowered,
    // and a change in also_selected alone does not raise it.
    const auto& selection = selection_of(v).selected_clip;
    if (selection != frame_of(v).selection_seen) {
        frame_of(v).selection_changed = true;
        frame_of(v).selection_seen = selection;
    }
}

std::filesystem::path ask_marker(const Vexel& v) {
    // The marker sits beside the store's folder: /data/projects gives /data/ask-seen. A bare
    // relative name such as projects has no parent, so the marker goes inside it.
    const std::filesystem::path parent = store_of(v).dir.parent_path();
    return (parent.empty() ? store_of(v).dir : parent) / "ask-seen";
}

}  // namespace frame_detail

float work_height_for(const MenuBarState& menus) {
    return menu_strip_shown(menus) ? menus.window_height - menu_strip_height : menus.window_height;
}

void begin_frame(Vexel& v, float window_width, float window_height, float ui_scale) {
    // Stale lists wait until the editor is closed. The flag is cleared before the reload, so a
    // mark set during it would hold for the next frame.
    if (home_of(v).lists_stale && !home_of(v).editor_open) {
        home_of(v).lists_stale = false;
        reload_home_lists(v);
    }
    frame_detail::selection_bookkeeping(v);
    show_pending_notice(v);
    // The size is stored before work_height_for reads it; the other way round the work area would
    // lag one frame behind a resize.
    menus_of(v).window_width = window_width;
    menus_of(v).window_height = window_height;
    frame_of(v).work_height = work_height_for(menus_of(v));
    frame_of(v).ui_scale = ui_scale;
    // The timeline's render sets it again when it lays out a panel in this frame.
    frame_of(v).timeline_panel_height = 0.0f;
    frame_of(v).playhead_shown_outside = false;
    schedule_autosave(v);
    // Every frame, not only when the panel's size changes: the playhead moves while playing, and after
    // a seek from a key or a menu. A pending fit waits for the timeline's own layout, which knows the
    // size this frame gives it.
    if (home_of(v).editor_open) keep_timeline_in_view(v);
}

bool narrow_window(const Vexel& v) {
    // A width of 0, as before any size is known, counts as wide.
    const float w = menus_of(v).window_width;
    return w > 0.0f && w < narrow_window_width;
}

bool drawer_allowed(const Vexel& v) {
    // In a narrow window the drawer and the side panel take turns. Tab 1 gives the room to the
    // panel; otherwise the drawer has it while no clip is selected or drawer_open is set.
    // side_panel_shown tests the same conditions the other way round, so the two must change
    // together.
    if (!narrow_window(v)) return true;
    if (frame_of(v).right_panel_tab == 1) return false;
    return !selection_of(v).selected_clip || workspace_of(v).drawer_open;
}

bool side_panel_shown(const Vexel& v) {
    if (!narrow_window(v) || frame_of(v).right_panel_tab == 1) return true;
    // Where the drawer takes the room, the panel still shows for the tour's step about the tools.
    if (!selection_of(v).selected_clip || workspace_of(v).drawer_open) return tour_of(v).tour_step == 1u;
    return true;
}

float right_panel_room(const Vexel& v) {
    if (!home_of(v).editor_open || frame_of(v).big_preview) return 0.0f;
    return side_panel_shown(v) ? side_panel_width : 0.0f;
}

std::string save_state_label(const Vexel& v) {
    const bool empty = project_of(v).assets.empty() && project_of(v).clips.empty();
    // The order is the priority: a failed save hides a conflict, and both hide the revision check.
    // An empty project with unsaved revisions still reads as saved, so a new project does not open
    // with "Saving…".
    if (save_of(v).save_failed) return "⚠ Couldn't save · Retry";
    if (save_of(v).conflict) return changed_files_texts::save_label;
    if (project_revision_of(v) == save_of(v).saved_revision) {
        if (save_of(v).last_saved_at && !empty)
            return "Saved " +
                   core::hour_minute_text(save_of(v).last_saved_at->first, save_of(v).last_saved_at->second) + " ✓";
        return "All changes saved ✓";
    }
    if (!empty) return "Saving…";
    return "All changes saved ✓";
}

namespace frame_detail {

bool is_blur_fill(const core::MediaClip& m) {
    const core::JsonValue* b = m.extra.find(core::look_key::blur_fill);
    return b != nullptr && b->is_bool() && b->as_bool();
}

// Multiplies the scale, its keys and the motion rest scale by k.
void scale_clip(core::MediaClip& m, double k) {
    m.transform.scale *= k;
    // The keys hold scales of their own, so they need the same factor, or an animated clip would
    // keep its old size wherever the keys apply.
    if (m.keyframes) {
        if (auto lane = m.keyframes->find("scale"); lane != m.keyframes->end())
            for (core::Keyframe& key : lane->second) key.v *= k;
    }
    if (core::JsonValue* rest = m.extra.find("motionRest"); rest != nullptr && rest->is_object()) {
        if (const core::JsonValue* sc = rest->as_object().find("scale"); sc != nullptr && sc->is_number()) {
            const double n = sc->as_double() * k;
            rest->as_object().insert("scale", std::isfinite(n) ? core::JsonValue(n) : core::JsonValue());
        }
    }
}

// The change of shape inside the edit; true when a face follow was dropped and a picture re-centred.
bool change_frame_shape(core::Project& p, core::FrameFormat format, bool headline) {
    // Both lists have to be filled before the aspect is set below: auto_frame_intact and
    // fill_frame_scale read the project, and afterwards they would answer for the new frame.
    std::vector<std::string> auto_framed;
    std::vector<std::pair<std::string, double>> old_fill;
    for (const auto& [id, clip] : p.clips) {
        const core::MediaClip* m = clip.get_if<core::MediaClip>();
        if (m == nullptr) continue;
        if (core::auto_frame_intact(p, *m)) auto_framed.push_back(id);
        old_fill.emplace_back(id, core::fill_frame_scale(p, *m));
    }
    p.settings.aspect = format;
    const auto [fw, fh] = format.frame_size();
    [[maybe_unused]] const double aspect = fh == 0 ? 1.0 : static_cast<double>(fw) / fh;
    const std::optional<std::string> main = core::main_track_id(p);
    // Without a main track headline becomes false, which is what makes reading *main in the loop
    // valid.
    headline = headline && main.has_value();
    bool recentred = false;
    for (const auto& [id, f0] : old_fill) {
        auto it = p.clips.find(id);
        core::MediaClip* m = it == p.clips.end() ? nullptr : it->second.get_if<core::MediaClip>();
        if (m == nullptr) continue;
        const auto asset = p.assets.find(m->asset_id);
        if (asset == p.assets.end() || asset->second.kind == core::AssetKind::Audio) continue;
        // Blur-filled clips on the main track of a headline project take the headline's scale and
        // are centred. When no scale comes back they stay as they are, and either way the refit
        // below is skipped.
        if (headline && m->track_id == *main && is_blur_fill(*m)) {
            if (const auto s = core::headline_clip_scale(p, aspect, *m)) {
                m->transform.scale = s->scale;
                m->transform.x = 0.5;
                m->transform.y = 0.5;
            }
            continue;
        }
        // A clip filled the old frame when its scale reached f0, less 0.1% for rounding: at f0 1.5
        // a scale of 1.499 passes and 1.4 does not. With f0 at about 1 a plain scale of 1 would
        // pass too, so there the fills_frame mark is needed as well.
        const bool filling = (f0 > 1.001 || m->extra.contains(core::look_key::fills_frame)) &&
                             m->transform.scale >= 0.999 * f0 && !is_blur_fill(*m);
        if (!filling) {
            m->extra.remove(core::look_key::fills_frame);
            continue;
        }
        // Multiplying by the ratio keeps extra zoom: old fill 1.5, scale 3 and new fill 2 give 4,
        // still twice the fill.
        scale_clip(*m, core::fill_frame_scale(p, *m) / f0);
        // The call stands first, since a true recentred on the left of || would skip the remaining
        // clips.
        recentred = refollow_face(p, *m) || recentred;
    }
    // Clips whose automatic framing was intact are framed anew, now that the project has its new
    // shape.
    for (const std::string& id : auto_framed) {
        if (const std::optional<double> r = core::clip_frame_aspect(p, p.clips.at(id)))
            set_clip_framing(p, id, core::aspect_matches_frame(*r));
    }
    core::set_camera_bubbles(p);
    return recentred;
}

}  // namespace frame_detail

namespace frame_detail {

// The frame's shape and rate; `then` after the notice that faces were recentred. A new shape refits every
// clip, so the edit is made as edit_beside makes one, what it reads of the project read where it is made.
void change_frame_format(Vexel& v, core::FrameFormat format, bool set_fps, std::uint32_t fps,
                         std::function<void(Vexel&)> then) {
    // Everything is captured by value because the edit may run after this call has returned. The
    // current rate and shape are read inside for the same reason.
    edit_after_drag(v, [format, set_fps, fps, then = std::move(then)](Vexel& x) {
        const bool fps_change = set_fps && fps != project_of(x).settings.fps;
        const auto retime = [fps_change, fps](core::Project& p) {
            core::clear_format_marks(p);
            if (fps_change) p.settings.fps = fps;
        };
        if (project_of(x).settings.aspect == format) {
            // With the same shape, the same rate and a decided format there is nothing to edit,
            // but `then` still runs, so match_frame_to_video gives its sentence. An undecided
            // format gets an edit even if shape and rate agree, to clear its marks.
            if (!fps_change && !core::format_undecided(project_of(x))) {
                if (then) then(x);
                return;
            }
            edit_beside(x, retime, then);
            return;
        }
        edit_beside_with<bool>(
            x,
            [retime, format](core::Project& p) {
                const bool headline = std::ranges::any_of(p.clips, [](const auto& entry) {
                    const core::TextClip* t = entry.second.template get_if<core::TextClip>();
                    return t != nullptr && t->extra.contains("layout");
                });
                retime(p);
                return frame_detail::change_frame_shape(p, format, headline);
            },
            [then](Vexel& y, bool recentred) {
                if (recentred) set_status_str(y, frame_recentred_text);
                if (then) then(y);
            });
    });
}

}  // namespace frame_detail

void edit_with_undo_frame_format(Vexel& v, core::FrameFormat format, bool set_fps, std::uint32_t fps) {
    frame_detail::change_frame_format(v, format, set_fps, fps, {});
}

// The 0 is not used: with set_fps false the project keeps its rate.
void set_frame_format(Vexel& v, core::FrameFormat format) { edit_with_undo_frame_format(v, format, false, 0); }

namespace frame_detail {

// The asset of the first listed clip that is a media clip of a video in the project, passing over ids
// of no clip, other clips, missing assets and assets that are not video.
const core::Asset* first_video_asset_of(const std::vector<std::string>& clip_ids, const core::Project& p) {
    for (const std::string& id : clip_ids) {
        const auto it = p.clips.find(id);
        const core::MediaClip* m = it == p.clips.end() ? nullptr : it->second.get_if<core::MediaClip>();
        if (m == nullptr) continue;
        const auto a = p.assets.find(m->asset_id);
        // Points into p.assets, so it must not be used after an edit that could remove the asset.
        if (a != p.assets.end() && a->second.kind == core::AssetKind::Video) return &a->second;
    }
    return nullptr;
}

}  // namespace frame_detail

std::uint32_t asset_frame_rate(const core::Asset& a) {
    // A stored rate spares opening the file. If the probe fails too, project_fps_for_rate is given
    // 0.
    const core::JsonValue* rate = a.extra.find("fps");
    if (rate != nullptr && rate->is_number()) return core::project_fps_for_rate(rate->as_double());
    // No rate kept with it (or not as a number): the file itself says.
    const auto info = media::probe_media_info(a.src);
    return core::project_fps_for_rate(info ? info->fps : 0.0);
}

void match_frame_to_video(Vexel& v) {
    const core::Asset* video = nullptr;
    // The selected clip has the first say; the main track's clips are searched when it is no video
    // or nothing is selected.
    if (selection_of(v).selected_clip)
        video = frame_detail::first_video_asset_of({*selection_of(v).selected_clip}, project_of(v));
    if (video == nullptr) {
        if (const std::optional<std::string> main = core::main_track_id(project_of(v)))
            video = frame_detail::first_video_asset_of(core::track_clip_ids(project_of(v), *main, {}), project_of(v));
    }
    if (video == nullptr) {
        set_status_str(v, match_needs_video_text);
        return;
    }
    // Without both sides known and above zero there is no shape to take, and the project stays as
    // it is.
    if (!video->width || !video->height || *video->width == 0 || *video->height == 0) return;
    const core::FrameFormat format = core::FrameFormat::from_size(*video->width, *video->height);
    const std::uint32_t fps = asset_frame_rate(*video);
    // Shape, rate and name are copied out before the edit, so its callback does not need the asset
    // pointer.
    const std::string name = video->name;
    frame_detail::change_frame_format(
        v, format, true, fps,
        [text = fmt::format("Project set to {} at {} frames a second to match {}.", format.label(), fps, name)](
            Vexel& x) { set_status(x, text); });
}

void set_format_same_as_video(Vexel& v) {
    // Stores two marks as one undo step and leaves the present shape and rate alone.
    edit_with_undo(v, [](core::Project& p) {
        p.extra.set("formatUndecided", core::JsonValue(true));
        p.extra.set("formatSameAsVideo", core::JsonValue(true));
    });
}

bool ask_seen(Vexel& v) {
    // The disk is asked once; later calls use the remembered answer.
    if (!frame_of(v).ask_seen) frame_of(v).ask_seen = marker_present(frame_detail::ask_marker(v));
    return *frame_of(v).ask_seen;
}

void mark_ask_seen(Vexel& v) {
    write_marker(frame_detail::ask_marker(v));
    // Remembered here too, so the answer holds for this run without reading the marker back.
    frame_of(v).ask_seen = true;
}

std::optional<double> mark_in(const Vexel& v) { return frame_detail::extra_number(v, "markIn"); }
std::optional<double> mark_out(const Vexel& v) { return frame_detail::extra_number(v, "markOut"); }

// Covers the main selection and the clips selected along with it.
bool is_clip_selected(const Vexel& v, std::string_view clip_id) {
    if (selection_of(v).selected_clip && *selection_of(v).selected_clip == clip_id) return true;
    for (const auto& id : selection_of(v).also_selected)
        if (id == clip_id) return true;
    return false;
}

}  // namespace app
