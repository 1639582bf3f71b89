// Slider rows with their keyframe buttons, the volume key and the keyframe block. A press on a track
// only starts the drag in the view; the main window's pointer routing carries it on and ends it.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "app/qa/qa.hpp"
#include "app/ui/inspector/graphs.hpp"
#include "app/ui/inspector/parts.hpp"
#include "app/ui/kit/tips.hpp"
#include "app/ui/kit/widgets.hpp"
#include "app/vexel/inspector/inspector.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/timeline/keyframes.hpp"
#include "core/motion/keyframes.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/vexel.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

using gui::px;
using gui::rems;

namespace inspector_ui {

namespace {

// Builds one arrow beside the diamond. A disabled arrow keeps its 11 px box, its id and its tip
// but gets no pointing hand, hover colour or click handler, so the row keeps its layout when the
// playhead passes the first or last keyframe.
gui::AnyElement key_jump_button(const gui::WeakEntity<Vexel>& view, const std::string& property, bool forward,
                                bool enabled) {
    const std::string id = (forward ? "key-next-" : "key-prev-") + property;
    auto b = qa_probe(gui::div().id(id).relative(), id)
                 .w(px(11))
                 .h(px(18))
                 .flex_none()
                 .flex_row()
                 .items_center()
                 .justify_center()
                 .text_size(px(13))
                 .line_height(px(14))
                 .text_color(enabled ? kit::MUTED : kit::DIM)
                 .child(gui::text(forward ? "›" : "‹"));
    if (enabled) {
        // The property name is copied into the handler because the click comes long after the
        // caller's string is gone. The view is held weakly, so a row does not keep it alive.
        b = kit::hover_bright_text(std::move(b).cursor(gui::Cursor::PointingHand))
                .on_click(on_view_click(
                    view, [property, forward](Vexel& x) { jump_to_setting_keyframe(x, property, forward); }));
    }
    return kit::with_tip(std::move(b), kit::tip_text(forward ? "Jump to the next keyframe of this setting"
                                                             : "Jump to the previous keyframe of this setting"));
}

// Builds the diamond and, for a keyed setting, its two arrows. All of it is drawn from one
// setting_keys result, so the diamond, the tip and the arrows agree about the same playhead
// position. The click handler keeps only the property name and leaves the choice between adding
// and removing to the toggle itself.
gui::AnyElement key_group(const Vexel& v, const core::MediaClip& clip, const std::string& property) {
    const gui::WeakEntity<Vexel> view = services_of(v).self;
    const SettingKeys keys = setting_keys(v, clip, property);
    // The diamond and the arrows depend on where the playhead is, so a keyed setting notes here
    // that the playhead is shown outside its usual place. The call belongs to the build of the row
    // and must run each time the row is made, not only on a click.
    if (keys.keyed) note_playhead_shown_outside(v);
    const std::string id = "key-" + property;
    auto toggle = qa_probe(gui::div().id(id).relative(), id)
                      .w(px(16))
                      .h(px(18))
                      .flex_none()
                      .flex_row()
                      .items_center()
                      .justify_center()
                      .text_size(px(13))
                      .cursor(gui::Cursor::PointingHand)
                      .text_color(keys.here ? kit::ACCENT_LIGHT : kit::DIM)
                      .on_click(on_view_click(
                          view, [property](Vexel& x) { edit_with_undo_toggle_property_keyframe(x, property); }))
                      .child(gui::text(keys.here ? "◆" : "◇"));
    toggle = kit::with_tip(kit::hover_accent_text(std::move(toggle)),
                           kit::tip_text(keys.here ? "Remove this setting's keyframe at the playhead"
                                                   : "Add a keyframe: remember this setting at the playhead. With two "
                                                     "or more, it changes smoothly between them."));
    auto group = gui::div().flex_row().items_center().h(px(18)).flex_none().child(std::move(toggle));
    // Arrows appear only once the setting is keyed. After that both are present, and the one
    // without a keyframe on its side is disabled rather than left out.
    if (keys.keyed) {
        group = std::move(group)
                    .child(key_jump_button(view, property, false, keys.previous.has_value()))
                    .child(key_jump_button(view, property, true, keys.next.has_value()));
    }
    return group;
}

// Records where the track was painted, for the drag to turn pointer positions into values.
gui::AnyElement track_reporter(const gui::WeakEntity<Vexel>& view, gui::App& app, SliderKind kind) {
    // The canvas draws nothing and exists for its prepaint step, where the laid out bounds are
    // known. Absolute with a zero inset makes it exactly as large as its parent, so it has to be a
    // child of the track itself. Each prepaint notes the origin and width again, which keeps the
    // drag right after a resize or scroll. The update result is dropped because the view may
    // already be gone.
    return gui::canvas(
               [view, &app, kind](const gui::PrepaintInfo& info) {
                   (void)view.update(app, [&](Vexel& x, gui::Context<Vexel>&) {
                       note_slider_track(x, kind, info.bounds.origin.x, info.bounds.size.width);
                   });
                   return std::any{};
               },
               [](const gui::PaintInfo&, std::any&, gui::Painter&) {})
        .paints_nothing()
        .absolute()
        .inset(px(0));
}

// Returns the bare Div rather than a finished element so that callers can still attach a click
// handler and a label. The diamond is added here first, so a label added later stands to its
// right.
gui::Div key_chip(std::string id, bool on) {
    gui::Div c = qa_probe(gui::div().id(id).relative(), id);
    return std::move(c)
        .flex_row()
        .items_center()
        .gap(rems(0.375f))
        .p_y(px(5))
        .p_x(rems(0.625f))
        .border(1)
        .rounded(7)
        .text_size(px(12))
        .cursor(gui::Cursor::PointingHand)
        .border_color(on ? kit::ACCENT : kit::HAIRLINE)
        .bg(on ? gui::with_alpha(kit::ACCENT, 0x24) : kit::PANEL)
        .child(gui::div().text_color(on ? kit::ACCENT_LIGHT : kit::DIM).child(gui::text("◆")));
}

// Turns the playhead into time inside the clip, held between 0 and the duration. For a clip that
// starts at 10 and lasts 4, a playhead at 12.5 gives 2.5, one at 3 gives 0 and one at 20 gives 4.
// Both keyframe buttons look for a keyframe at this time, so with the playhead outside the clip
// they show the state of its nearest edge.
double local_time(const Vexel& v, const core::MediaClip& clip) {
    // The inner max matters: std::clamp needs its lower bound not to exceed the upper one, which a
    // negative duration would break.
    const double t = std::clamp(playhead_of(v) - clip.start, 0.0, std::max(clip.duration, 0.0));
    // A NaN passes through clamp unchanged, so it is caught here and becomes the clip's start.
    return std::isfinite(t) ? t : 0.0;
}

}  // namespace

}  // namespace inspector_ui

// Builds a whole row: label, optional keyframe group, track and value text. The clip handed in may
// not be the one shown, because the kind decides which clip owns the setting. Range, value and
// keyframes are then all read from that owner. The handlers carry only the view and the kind,
// never a clip.
gui::AnyElement slider_row(Vexel& v, gui::Window& window, SliderKind kind, const core::Clip& given) {
    using namespace inspector_ui;
    const gui::WeakEntity<Vexel> view = services_of(v).self;
    const SliderInfo& info = slider_info(kind);
    // Volume and fades show the linked clip that plays the sound.
    const core::Clip* owner = &given;
    // If the target id is not in the project, owner keeps pointing at the given clip, so the row
    // still shows something.
    if (auto it = project_of(v).clips.find(slider_target_id(project_of(v), kind, given.id()));
        it != project_of(v).clips.end())
        owner = &it->second;
    // Works on a copy. The media pointer taken below points into it, so the copy has to stay in
    // scope until the key group is built.
    const core::Clip clip = *owner;
    const auto [lo, hi] = slider_range(kind, clip);
    // The time passed here is relative to the owner's start, not the given clip's, and is not held
    // inside the clip as local_time does.
    const double value = slider_value(kind, clip, playhead_of(v) - clip.start());
    // Position of the value along the track as a share from 0 to 1. A range of 0 to 2 with a value
    // of 0.5 gives 0.25. An empty or reversed range would divide by zero or flip the track, so it
    // gives 0, and the next line turns a NaN into 0 as well.
    const double f = lo < hi ? std::clamp((value - lo) / (hi - lo), 0.0, 1.0) : 0.0;
    const float fill = std::isfinite(f) ? static_cast<float>(f) : 0.0f;
    const auto* media = clip.get_if<core::MediaClip>();
    // Keyframes need both a media clip and a setting with a property name. Other rows get no
    // diamond.
    const bool keyed = media != nullptr && !info.property.empty();

    auto row = gui::div().flex_row().items_center().gap(rems(0.5f)).text_size(px(12.5f));
    // A keyed row's label is 16 px narrower, which is the width of the diamond that follows it.
    row = std::move(row).child(
        gui::div().w(px(keyed ? 70 : 86)).flex_none().text_color(kit::MUTED).child(gui::text(std::string(info.label))));
    if (keyed) row = std::move(row).child(key_group(v, *media, std::string(info.property)));
    const std::string id(slider_id(kind));
    // The bar and the thumb are placed by hand inside the 18 px track: 7 + 4 + 7 centres the bar
    // and 2 + 14 + 2 the thumb. The thumb's left margin of -7 is half its size, so its middle, not
    // its edge, sits at the fill share. The track must stay relative, since these parts and the
    // reporter are positioned against it.
    auto track =
        qa_probe(gui::div().id(id).relative(), id)
            .flex_1()
            .h(px(18))
            .cursor(gui::Cursor::PointingHand)
            .on_mouse_down(gui::MouseButton::Left,
                           [view, kind](const gui::MouseDownEvent& e, gui::Window& w, gui::App& app) {
                               (void)with_vexel(app, view, [&](Vexel& x) { begin_slider_drag(x, kind, e.position.x); });
                               // Stops the press here even when the view is gone, so nothing
                               // beneath the track reacts to it as well.
                               w.stop_propagation();
                           })
            .child(gui::div().absolute().left(px(0)).right(px(0)).top(px(7)).h(px(4)).rounded_full().bg(kit::RAISED))
            .child(gui::div()
                       .absolute()
                       .left(px(0))
                       .top(px(7))
                       .h(px(4))
                       .w(gui::relative(fill))
                       .rounded_full()
                       .bg(kit::ACCENT))
            .child(gui::div()
                       .absolute()
                       .top(px(2))
                       .left(gui::relative(fill))
                       .m_l(px(-7))
                       .size(px(14))
                       .rounded_full()
                       .bg(kit::WHITE))
            .child(track_reporter(view, window.app(), kind));
    row = std::move(row).child(std::move(track));
    row = std::move(row).child(gui::div().w(px(44)).flex_none().text_size(px(11)).text_color(kit::DIM).child(
        gui::text(slider_value_text(kind, value))));
    return row;
}

gui::AnyElement render_volume_keyframe_button(Vexel& v, const core::MediaClip& clip) {
    using namespace inspector_ui;
    const double t = local_time(v, clip);
    const bool here = core::has_keyframe_at(clip, "volume", t);
    const std::size_t n = core::keyframes_for(clip, "volume").size();
    // Being on a keyframe wins over the count. Off a keyframe, three stored ones read "Volume
    // keyframe (3)" and none reads "Volume keyframe".
    std::string label =
        here ? "Remove volume keyframe" : (n > 0 ? "Volume keyframe (" + std::to_string(n) + ")" : "Volume keyframe");
    auto b =
        key_chip("volume-key", here)
            .on_click(on_view_click(services_of(v).self, [](Vexel& x) { edit_with_undo_toggle_volume_keyframe(x); }))
            .child(gui::text(std::move(label)));
    return kit::with_tip(std::move(b), kit::tip_text("Volume keyframe: remember the volume here. With two or more, the "
                                                     "volume changes smoothly between them (to dip music under speech, "
                                                     "say)."));
}

gui::AnyElement render_keyframe_controls(Vexel& v, const core::MediaClip& clip) {
    using namespace inspector_ui;
    const gui::WeakEntity<Vexel> view = services_of(v).self;
    const double t = local_time(v, clip);
    bool here = false;
    // One of the five properties with a keyframe at this time is enough to light the chip. The
    // assignment inside the condition is intended: it leaves the last answer in here, which stays
    // false when the loop runs to its end.
    for (const char* p : {"x", "y", "scale", "rotation", "opacity"})
        if ((here = core::has_keyframe_at(clip, p, t))) break;
    const std::size_t n = core::keyframe_times(clip).size();
    auto toggle = key_chip("keyframe-toggle", here)
                      .on_click(on_view_click(view, [](Vexel& x) { edit_with_undo_toggle_transform_keyframe(x); }))
                      .child(gui::text(here ? "Remove keyframe" : "Add keyframe"));
    toggle =
        kit::with_tip(std::move(toggle),
                      kit::tip_text("Keyframe: remember this position, zoom, rotation and opacity at the playhead. "
                                    "With two or more, the clip moves between them."));
    // Both jump buttons depend only on whether the clip has keyframes at all, not on whether one
    // lies in that direction. The lambda may capture by reference because it is used up within
    // this function, while the click handler copies forward.
    auto jump = [&](const char* id, const char* icon, bool forward) {
        auto b = kit::icon_button_bare(id, icon, n > 0);
        if (n > 0)
            b = std::move(b).on_click(on_view_click(view, [forward](Vexel& x) { jump_to_keyframe(x, forward); }));
        return b;
    };
    const std::string count = n == 0 ? "Not moving" : (n == 1 ? "1 keyframe" : std::to_string(n) + " keyframes");
    return gui::div()
        .flex_col()
        .gap(rems(0.5f))
        .child(gui::div()
                   .flex_row()
                   .items_center()
                   .gap(rems(0.25f))
                   .child(std::move(toggle))
                   .child(jump("keyframe-prev", "prev", false))
                   .child(jump("keyframe-next", "next", true))
                   .child(note(count, 11.5f, kit::DIM)))
        .child(motion_preset_rows(v, clip));
}

}  // namespace app
