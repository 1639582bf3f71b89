// Cursor effect and camera bubble commands: the primary selected clip's drawn cursor and bubble.
#include <algorithm>
#include <cmath>
#include <system_error>

#include "app/vexel/edit/undo.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/look/appearance_detail.hpp"
#include "core/motion/bubble_layout.hpp"
#include "media/preview/recording_files.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

namespace cursor_bubble_detail {

using namespace appearance_detail;

void store_cursor(Vexel& v, const CursorTarget& target, const core::CursorFx& fx) {
    // The clip is looked up again by id in the project being edited, and nothing is stored when
    // that id no longer gives a media clip.
    edit_with_undo(v, [&](core::Project& p) {
        if (core::MediaClip* m = media_by_id(p, target.clip_id)) core::CursorFx::store_in_clip(*m, fx);
    });
}

void change_cursor(Vexel& v, const std::function<void(core::CursorFx&)>& change) {
    // The settings are copied, changed and stored back whole, so the callback never touches the
    // project itself. Without a usable cursor recording there is no target, and the command makes
    // no edit.
    const std::optional<CursorTarget> target = selected_cursor_fx(v);
    if (!target) return;
    core::CursorFx fx = target->fx;
    change(fx);
    store_cursor(v, *target, fx);
}

void change_bubble(Vexel& v, const std::function<void(core::Bubble&)>& change) {
    // Works on a copy like change_cursor; a clip that has no bubble is left alone, so these
    // commands never create one.
    const std::optional<BubbleTarget> target = selected_bubble(v);
    if (!target) return;
    core::Bubble bubble = target->bubble;
    change(bubble);
    edit_with_undo(v, [&](core::Project& p) { (void)core::set_camera_bubble(p, target->clip_id, bubble); });
}

}  // namespace cursor_bubble_detail

using namespace cursor_bubble_detail;

// ----- cursor -----

std::optional<CursorTarget> selected_cursor_fx(const Vexel& v) {
    const core::Clip* c = primary_media_clip(v);
    if (c == nullptr) return std::nullopt;
    const auto* m = c->get_if<core::MediaClip>();
    auto asset = project_of(v).assets.find(m->asset_id);
    if (asset == project_of(v).assets.end() || asset->second.src.empty()) return std::nullopt;
    // With an error code given, the file check reports a failure as false and does not throw.
    std::error_code ec;
    const auto file = media::cursor_file_path(asset->second.src);
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    // The file's contents are read only to prove that they can be read, and are then dropped.
    // Every cursor command comes through here, so each one reads the file again.
    if (!media::read_cursor_file(file)) return std::nullopt;
    // A clip with no stored settings starts from the defaults, so the first change writes a full
    // set.
    return CursorTarget{m->id, c->cursor_fx().value_or(core::CursorFx{})};
}

void edit_with_undo_toggle_cursor_smooth(Vexel& v) {
    change_cursor(v, [](core::CursorFx& fx) { fx.smooth = !fx.smooth; });
}
void edit_with_undo_cursor_size(Vexel& v, core::CursorSize size) {
    change_cursor(v, [size](core::CursorFx& fx) { fx.size = size; });
}
void edit_with_undo_cursor_click(Vexel& v, core::ClickFx click) {
    change_cursor(v, [click](core::CursorFx& fx) { fx.click = click; });
}
void edit_with_undo_toggle_cursor_highlight(Vexel& v) {
    change_cursor(v, [](core::CursorFx& fx) { fx.highlight = !fx.highlight; });
}
void edit_with_undo_toggle_cursor_hide_still(Vexel& v) {
    change_cursor(v, [](core::CursorFx& fx) { fx.hide_still = !fx.hide_still; });
}
void edit_with_undo_toggle_cursor_effects(Vexel& v) {
    change_cursor(v, [](core::CursorFx& fx) {
        // Must be read before the reset on the next line, which wipes what it looks at.
        const bool was_on = fx.is_on();
        // Both directions start from defaults, so size, highlight and the rest are not remembered.
        // A clip with effects on loses them all at the first toggle, and the second gives
        // smoothing and the ripple only.
        fx = core::CursorFx{};
        if (!was_on) {
            fx.smooth = true;
            fx.click = core::ClickFx::Ripple;
        }
    });
}

// ----- camera bubble -----

std::optional<BubbleTarget> selected_bubble(const Vexel& v) {
    const core::Clip* c = primary_media_clip(v);
    if (c == nullptr) return std::nullopt;
    auto bubble = c->bubble();
    if (!bubble) return std::nullopt;
    return BubbleTarget{c->id(), *bubble};
}

void edit_with_undo_bubble_shape(Vexel& v, core::Bubble::Shape shape) {
    change_bubble(v, [shape](core::Bubble& b) { b.shape = shape; });
}
void edit_with_undo_bubble_size(Vexel& v, core::Bubble::Size size) {
    change_bubble(v, [size](core::Bubble& b) { b.size = size; });
}
void edit_with_undo_bubble_corner(Vexel& v, core::Bubble::Corner corner) {
    change_bubble(v, [corner](core::Bubble& b) {
        b.corner = corner;
        // Cleared in the same edit as the corner, so one undo step covers both.
        b.at.reset();
    });
}
void edit_with_undo_bubble_zoom(Vexel& v, double step) {
    if (!std::isfinite(step)) return;
    change_bubble(v, [step](core::Bubble& b) {
        // Whole steps of 0.05, so repeated presses never drift off the chip values.
        const double z = std::round((b.zoom + step) / 0.05) * 0.05;
        // From 1.0 a step of 0.07 gives 1.07, which rounds to 21 steps, or 1.05. From 3.0 a step
        // of 0.05 gives 3.05 and is held at 3.0. A finite but huge step can still overflow in the
        // division, and then the zoom falls back to 1.0.
        b.zoom = std::clamp(std::isfinite(z) ? z : 1.0, 1.0, 3.0);
    });
}
void edit_with_undo_bubble_pan(Vexel& v, double dx, double dy) {
    if (!finite_all({dx, dy})) return;
    change_bubble(v, [dx, dy](core::Bubble& b) {
        // The movement is subtracted, so a positive dx lowers the stored pan: 0.1 with dx 0.25
        // becomes -0.15. Each axis stops at its own limit, so -0.9 with dx 0.3 stays at -1.0 while
        // the other axis still moves.
        b.pan = {std::clamp(b.pan[0] - dx, -1.0, 1.0), std::clamp(b.pan[1] - dy, -1.0, 1.0)};
    });
}
void edit_with_undo_bubble_reset_framing(Vexel& v) {
    change_bubble(v, [](core::Bubble& b) {
        // Only zoom and pan go back; shape, size and corner are kept.
        b.zoom = 1.0;
        b.pan = {0.0, 0.0};
    });
}

}  // namespace app
