/*
 * Builds the zoom controls for one clip as flat lists of elements which the caller lays out.
 * render_focus_zoom_section and render_zoom_tool are two separate entry points; both arm the same
 * box drawing on the preview and both end with render_selected_zoom_controls. Chips are lit from
 * the clip's own data and from the focus part of the timeline state. Clicks go through clicked,
 * which finds the view again through its weak handle and runs a command on it, so nothing is
 * changed while drawing.
 */
#include "app/ui/timeline/zoom_tool.hpp"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <utility>

#include "app/qa/qa.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/tips.hpp"
#include "app/ui/kit/widgets.hpp"
#include "app/vexel/clips/clip_commands.hpp"
#include "app/vexel/timeline/focus_zooms.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "core/motion/focus.hpp"
#include "core/motion/focus_edit.hpp"
#include "core/motion/presets.hpp"
#include "gui/color.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"

namespace app {

namespace zoom_tool_detail {

using gui::px;
using gui::rems;

// Adds a listener that needs only the view: `f` takes a Vexel& and gets neither the event nor the
// window. The weak handle is captured in place of `v`, since the listener outlives the call and
// must not keep the view alive.
template <class F>
gui::Div clicked(const Vexel& v, gui::Div element, F f) {
    return std::move(element).on_click(
        [weak = services_of(v).self, f = std::move(f)](const gui::ClickEvent&, gui::Window&, gui::App& app) {
            (void)with_vexel(app, weak, f);
        });
}

gui::Div tipped(gui::Div d, std::string_view tip) { return kit::with_tip(std::move(d), kit::tip_text(tip)); }

gui::Div divider() { return gui::div().flex_none().w(px(1)).h(px(24)).m_x(rems(0.25f)).bg(kit::HAIRLINE); }

}  // namespace zoom_tool_detail

namespace ztd = zoom_tool_detail;

// The common look of the small text buttons here. `selected` is purely visual, so one-shot actions
// such as "Delete zoom" pass false.
gui::Div focus_option_button(std::string id, std::string label, bool selected) {
    return kit::hover_border_line(kit::chip(std::move(id), std::move(label), selected));
}

// Rounds to two decimals and then drops them if both are zero: 2.0 becomes "2×", 1.5 stays
// "1.50×", and 2.004 also reads "2×".
std::string zoom_amount_text(double factor) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f×", factor);
    std::string s = text;
    // The pattern includes the sign, which takes more than one byte in UTF-8, so the replacement
    // has to cover the pattern's full size and put the sign back.
    constexpr std::string_view whole = ".00×";
    if (const auto at = s.find(whole); at != std::string::npos) s.replace(at, whole.size(), "×");
    return s;
}

// Gives an empty list unless the selected zoom belongs to this very clip, so callers can append
// the result without asking first. The listeners hold no reference to the zoom drawn here; they
// call commands that work on the view as it is at click time.
std::vector<gui::AnyElement> render_selected_zoom_controls(Vexel& v, const core::Clip& clip) {
    using namespace ztd;
    std::vector<gui::AnyElement> out;
    const auto sel = selected_focus_zoom(v);
    if (!sel || sel->first.id() != clip.id()) return out;
    const core::FocusZoom& z = sel->second;
    out.emplace_back(divider());
    out.emplace_back(gui::div().text_size(px(12)).text_color(kit::MUTED).child(gui::text("Selected zoom")));
    // Less and more use the same step of 0.25 in opposite directions, so one undoes the other as
    // long as the command doesn't stop at a limit.
    out.emplace_back(clicked(v, tipped(focus_option_button("zoom-less", "−", false), "Zoom in less"),
                             [](Vexel& x) { edit_with_undo_focus_zoom_step(x, -0.25); }));
    out.emplace_back(
        qa_probe(gui::div().text_size(px(12)).child(gui::text(zoom_amount_text(core::zoom_factor(z)))), "zoom-amount"));
    out.emplace_back(clicked(v, tipped(focus_option_button("zoom-more", "+", false), "Zoom in more"),
                             [](Vexel& x) { edit_with_undo_focus_zoom_step(x, 0.25); }));
    // Lit only in Redraw mode. Drawing a box for a new zoom uses the same state with mode New and
    // lights the other box button, so the two are never lit together.
    out.emplace_back(
        clicked(v,
                tipped(focus_option_button("zoom-redraw", "Redraw box",
                                           timeline_of(v).focus.zoom_box.mode == ZoomBoxState::Mode::Redraw),
                       "Drag a new box on the preview to aim this zoom somewhere else."),
                [](Vexel& x) { start_zoom_box_redraw(x); }));
    struct Ease {
        const char* id;
        const char* label;
        core::ZoomEase ease;
        const char* tip;
    };
    for (const Ease& e : {Ease{"zoom-gentle", "Gentle", core::ZoomEase::Gentle, "A slow, soft move"},
                          Ease{"zoom-normal", "Normal", core::ZoomEase::Normal, "The usual in and out"},
                          Ease{"zoom-snappy", "Snappy", core::ZoomEase::Snappy, "Quick and decisive"}}) {
        // Copied out of the loop because the table entries are gone once the loop ends, while the
        // listener still needs its value at click time.
        const core::ZoomEase ease = e.ease;
        out.emplace_back(clicked(v, tipped(focus_option_button(e.id, e.label, z.ease == ease), e.tip),
                                 [ease](Vexel& x) { edit_with_undo_focus_zoom_ease(x, ease); }));
    }
    // Following needs recorded mouse data, so the choice is offered only for clips that have
    // cursor clicks.
    if (clip_has_cursor_clicks(v, clip)) {
        const bool follow = z.follow;
        // The click sets the opposite of what was drawn, as `follow` is captured by value here.
        // This differs from the Auto zoom switch further down, which flips the live value.
        out.emplace_back(clicked(v,
                                 tipped(focus_option_button("zoom-follow", "Follow the mouse", follow),
                                        "While zoomed in, the view follows the mouse from your recording, smoothly."),
                                 [follow](Vexel& x) { edit_with_undo_focus_zoom_follow(x, !follow); }));
    }
    out.emplace_back(clicked(v, focus_option_button("zoom-delete", "Delete zoom", false),
                             [](Vexel& x) { (void)delete_selected_zoom(x); }));
    return out;
}

// The first button is always there, the two Auto zoom rows appear only for a clip with cursor
// clicks, and the controls of the selected zoom come last.
std::vector<gui::AnyElement> render_focus_zoom_section(Vexel& v, const core::Clip& clip) {
    using namespace ztd;
    std::vector<gui::AnyElement> out;
    // Armed means the next box drawn on the preview makes a new zoom. The button then changes its
    // label to say so, and since it calls a toggle, a second click can disarm it.
    const bool armed = timeline_of(v).focus.zoom_box.mode == ZoomBoxState::Mode::New;
    out.emplace_back(
        clicked(v,
                tipped(focus_option_button("zoom-here", armed ? "Drag a box on the preview…" : "Zoom here", armed),
                       "Drag a box over what to zoom into: the picture eases in there at the playhead, "
                       "holds for 2 seconds, and eases back out."),
                [](Vexel& x) { toggle_zoom_box(x); }));
    if (clip_has_cursor_clicks(v, clip)) {
        const core::MediaClip* m = clip.get_if<core::MediaClip>();
        // get_if gives null for a clip that isn't a MediaClip, so the pointer is tested before it
        // is dereferenced.
        const bool has_auto = m && core::has_auto_focus_zooms(*m);
        const auto row = [](gui::Div chip) {
            return gui::AnyElement(gui::div().flex_row().items_center().gap(rems(0.25f)).child(std::move(chip)));
        };
        out.push_back(row(clicked(v,
                                  tipped(focus_option_button("auto-zoom-clicks", "Auto zoom on clicks", has_auto),
                                         "Zoom in on each click of your screen recording. Running it again replaces "
                                         "the zooms it made before; ones you made by hand stay."),
                                  [](Vexel& x) { (void)edit_with_undo_auto_focus_zooms(x); })));
        // This is a setting in the timeline state, separate from the follow flag that each zoom
        // carries. Flipping it here touches no existing zoom and records no undo step.
        out.push_back(row(clicked(
            v,
            tipped(focus_option_button("auto-zoom-follow", "Follow the mouse", timeline_of(v).focus.auto_zoom_follow),
                   "For Auto zoom: keep the zoom centred on the mouse while zoomed in, smoothly."),
            [](Vexel& x) { timeline_of(x).focus.auto_zoom_follow = !timeline_of(x).focus.auto_zoom_follow; })));
    }
    for (gui::AnyElement& e : render_selected_zoom_controls(v, clip)) out.push_back(std::move(e));
    return out;
}

// The larger chip with an icon, used for the three main choices. `chosen` changes border, fill and
// icon colour together. The id is copied into a string for the element, so the view passed in need
// not outlive the call.
gui::Div zoom_choice_chip(std::string_view id, std::string_view icon, std::string_view label, std::string_view tip,
                          bool chosen) {
    using namespace ztd;
    gui::Div chip = qa_probe(gui::div().id(std::string(id)), id);
    chip = std::move(chip)
               .flex_row()
               .items_center()
               .whitespace_nowrap()
               .p_y(px(8))
               .p_x(rems(0.75f))
               .gap(rems(0.5f))
               .rounded(9)
               .border(1)
               .border_color(chosen ? kit::ACCENT : kit::HAIRLINE)
               .bg(chosen ? gui::with_alpha(kit::ACCENT, 0x24) : kit::PANEL)
               .cursor(gui::Cursor::PointingHand)
               .child(kit::glyph(icon, 20, chosen ? kit::ACCENT_LIGHT : kit::MUTED))
               .child(gui::div().text_size(px(13)).font_weight(500).child(gui::text(std::string(label))));
    return tipped(kit::hover_border_line(std::move(chip)), tip);
}

std::vector<gui::AnyElement> render_zoom_tool(Vexel& v, const core::Clip& clip) {
    using namespace ztd;
    std::vector<gui::AnyElement> out;
    const core::MediaClip* m = clip.get_if<core::MediaClip>();
    // Preset 1 lights "Slow zoom in" and 2 lights "Slow zoom out". A clip that isn't a MediaClip
    // gets 0, which lights neither.
    const std::uint8_t preset = m ? core::motion_in_preset(*m) : 0;
    const bool armed = timeline_of(v).focus.zoom_box.mode == ZoomBoxState::Mode::New;
    // Checks in order: a media clip, then a list that is present, then one that isn't empty. The
    // spot chip is lit by this or by an armed box, so it stays lit after the box is drawn for as
    // long as the clip has a zoom.
    const bool has_spots = m && m->focus_zooms && !m->focus_zooms->empty();
    out.emplace_back(clicked(v,
                             zoom_choice_chip("zoom-slow-in", "zoomin", "Slow zoom in",
                                              "Moves slowly closer to the picture over the whole clip.", preset == 1),
                             [](Vexel& x) { apply_slow_zoom(x, true); }));
    out.emplace_back(clicked(v,
                             zoom_choice_chip("zoom-slow-out", "zoomout", "Slow zoom out",
                                              "Starts close and slowly moves back over the whole clip.", preset == 2),
                             [](Vexel& x) { apply_slow_zoom(x, false); }));
    out.emplace_back(
        clicked(v,
                zoom_choice_chip("zoom-spot", "fit", armed ? "Drag a box on the preview…" : "Zoom on a spot",
                                 "Drag a box over what to zoom into: the picture eases in there at the "
                                 "playhead, holds for 2 seconds, and eases back out.",
                                 armed || has_spots),
                [](Vexel& x) { toggle_zoom_box(x); }));
    out.emplace_back(divider());
    out.emplace_back(
        gui::div().text_size(px(12)).text_color(kit::MUTED).whitespace_nowrap().child(gui::text("Slow zoom amount")));
    for (const SlowZoomAmount& a : slow_zoom_amounts) {
        std::string id = "zoom-strength-" + std::string(a.label);
        // Lower-cases the whole id, so a label "Soft" would give "zoom-strength-soft"; spaces
        // would stay. The cast to unsigned char is needed because std::tolower is undefined for
        // negative values, which a plain char can hold.
        for (char& c : id) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const double factor = a.factor;
        // Compared with a small tolerance, since two floating-point amounts meant to be equal can
        // differ in their last digits. The listed amounts must therefore lie further apart than
        // 0.000001, or two chips would light at once.
        const bool chosen = std::abs(timeline_of(v).focus.slow_zoom_amount - factor) < 1e-6;
        out.emplace_back(clicked(v,
                                 focus_option_button(std::move(id), std::string(a.label), chosen).whitespace_nowrap(),
                                 [factor](Vexel& x) { set_slow_zoom_amount(x, factor); }));
    }
    out.emplace_back(clicked(v,
                             tipped(focus_option_button("zoom-remove", "Remove zoom", false),
                                    "Take the slow zoom and any zoom on a spot off this clip."),
                             [](Vexel& x) { remove_zoom(x); }));
    // The elements are moved one by one out of the temporary list, which the loop keeps alive
    // until it ends; the list is empty if no zoom of this clip is selected.
    for (gui::AnyElement& e : render_selected_zoom_controls(v, clip)) out.push_back(std::move(e));
    return out;
}

}  // namespace app
