/*
 * Draws the frame-format button, its drop-down menu and the voiceover bar from a const Vexel, and
 * leaves every change to click handlers that receive a mutable one. The button only flips
 * format_menu_open; the menu is a separate layer that reads this flag and finds its place by
 * asking the window for the bounds drawn under the id "format-button", so that id must stay the
 * same in both. The voiceover bar shares nothing with the menu, and its look follows from whether
 * a recorder exists.
 */
#include "app/ui/format_button.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/qa/qa.hpp"
#include "app/ui/format_chooser.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/tips.hpp"
#include "app/ui/kit/widgets.hpp"
#include "app/ui/view_events.hpp"
#include "gui/tab_focus.hpp"
#include "app/vexel/recording/voiceover.hpp"
#include "app/vexel/recording/voiceover_state.hpp"
#include "app/vexel/timeline/toolbar_ops.hpp"
#include "app/vexel/workspace/frame.hpp"
#include "app/vexel/workspace/menu_bar_state.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/home_state.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

using gui::px;

namespace format_button_detail {

// The id is both the element id and the name given to qa_probe. Callers add the icon, the text and
// the click themselves.
gui::Div menu_row(std::string_view id) {
    gui::Div row = qa_probe(gui::div().id(std::string(id)), id);
    row.flex_row().items_center().gap(px(12)).p_x(px(12)).p_y(px(8)).rounded(6).cursor(gui::Cursor::PointingHand);
    return row;
}

// The text column takes all the width left over, which pushes anything added after it, such as the
// check mark, to the row's right end.
gui::Div row_text(std::string title, std::string_view description) {
    return gui::div()
        .flex_1()
        .child(gui::div().text_size(px(12.5f)).font_weight(500).child(gui::text(std::move(title))))
        .child(gui::div().text_size(px(11)).text_color(kit::DIM).child(gui::text(std::string(description))));
}

// A fixed 24 px slot keeps the titles aligned: at size 18 a widescreen outline is 18 px wide and a
// 9:16 one only about 10, yet the text starts at the same place.
gui::Div icon_slot(gui::AnyElement icon) {
    return gui::div().w(px(24)).flex_none().flex_row().justify_center().items_center().child(std::move(icon));
}

// The row whose format equals the project's aspect gets a raised background and a check mark. A
// project with a shape outside the choices therefore shows no row as current.
gui::Div format_menu_row(const Vexel& v, const FormatChoice& choice, bool compact) {
    const bool current = project_of(v).settings.aspect == choice.format;
    gui::Div row = menu_row("format-" + choice.format.label());
    if (current) row.bg(kit::RAISED);
    row = kit::hover_raised(std::move(row))
              .child(icon_slot(format_shape_icon(choice.format, 18)))
              .child(row_text(compact ? choice.format.label() : std::string(choice.title), choice.description));
    if (current) row.child(kit::glyph("check", 14, kit::ACCENT_LIGHT));
    // The click runs long after this call, so the handler holds its own copy of the format and not
    // the reference to the choice.
    const core::FrameFormat format = choice.format;
    return row.on_click(vexel_click(v, [format](Vexel& view) {
        set_frame_format(view, format);
        frame_of(view).format_menu_open = false;
    }));
}

}  // namespace format_button_detail

// Searches the dialog's own list, so button and chooser use the same titles. The views returned
// point at string literals and stay valid after the call.
std::string_view format_long_name(core::FrameFormat format) {
    for (const FormatChoice& c : format_choices)
        if (c.format == format) return c.title;
    return "Same as my video";
}

// The caller decides on compact here, which swaps the long title for the format's short label. The
// menu works out its own compact value from the window width.
gui::Div render_format_button(const Vexel& v, bool compact) {
    const core::FrameFormat format = project_of(v).settings.aspect;
    gui::Div button = qa_probe(gui::div().id("format-button"), "format-button");
    button.flex_row()
        .items_center()
        .gap(px(8))
        .h(px(32))
        .p_x(px(12))
        .rounded(6)
        .border(1)
        .border_color(kit::HAIRLINE)
        .bg(kit::PANEL)
        .text_size(px(12.5f))
        .cursor(gui::Cursor::PointingHand)
        .child(format_shape_icon(format, 14))
        .child(gui::text(compact ? format.label() : std::string(format_long_name(format))))
        .child(gui::div().text_color(kit::DIM).child(gui::text("▾")))
        .on_click(
            vexel_click(v, [](Vexel& view) { frame_of(view).format_menu_open = !frame_of(view).format_menu_open; }));
    // The hover and tip helpers take the button by value and give back the element to use, hence
    // the reassignment before it is placed in its wrapper.
    button = kit::with_tip(kit::hover_border_line(std::move(button)),
                           kit::tip_text("Change the shape: vertical, square or widescreen"));
    return gui::div().relative().flex_none().child(std::move(button));
}

// Returns the menu inside a catcher that fills the layer, or nothing when there is no menu to
// draw. It changes no state while drawing; closing happens in the handlers.
std::optional<gui::AnyElement> render_format_menu(const Vexel& v, const gui::Window& window) {
    using namespace format_button_detail;
    // The flag alone is not enough: if it is still set when the editor is not open, the menu stays
    // hidden.
    if (!frame_of(v).format_menu_open || !home_of(v).editor_open) return std::nullopt;
    // The menu hangs from where the button was drawn in the last frame; the first frame after the
    // click has it.
    const std::optional<gui::Bounds> at = window.bounds_of("format-button");
    // Without bounds for the button there is nothing to hang from. The flag stays set, so a later
    // redraw can still show the menu.
    if (!at) return std::nullopt;
    const float w = menus_of(v).window_width;
    // A width of 0 or less counts as not known and gives the full titles. Otherwise 1519 is
    // compact and 1520 is not.
    const bool compact = w > 0.0f && w < 1520.0f;
    constexpr float menu_width = 260;
    const float right = at->left() + at->size.width;
    // The menu lines up with the button's right edge but stays at least 4 px from the left. A
    // right edge at 900 gives 640; one at 200 would give -60 and becomes 4.
    const float left = std::max(4.0f, right - menu_width);

    gui::Div menu = qa_probe(gui::div().id("format-menu"), "format-menu")
                        .with(gui::tab_scope())
                        .with(gui::arrow_walk())
                        .with(escape_closes(v, [](Vexel& view) { frame_of(view).format_menu_open = false; }));
    // The button is 32 px high, so 38 px below its top leaves a gap of 6 px.
    menu.absolute().left(px(left)).top(px(at->top() + 38)).w(px(menu_width)).p(px(4)).rounded(10);
    menu.border(1).border_color(kit::HAIRLINE).bg(kit::PANEL).shadow(kit::large_shadow()).occlude();
    // The menu is a child of the catcher, whose own press handler closes it. Without this stop, a
    // press on a row would also reach that handler and the menu could be gone before the row's
    // click.
    menu.on_mouse_down(gui::MouseButton::Left,
                       [](const gui::MouseDownEvent&, gui::Window& win, gui::App&) { win.stop_propagation(); });
    for (const FormatChoice& choice : format_choices) menu.child(format_menu_row(v, choice, compact));
    menu.child(
        kit::with_tip(kit::hover_raised(menu_row("format-same").m_t(px(4)).border_t(1).border_color(kit::HAIRLINE)),
                      kit::tip_text("The frame takes the exact shape and frame rate of the selected video (or "
                                    "the first one)."))
            .child(
                icon_slot(gui::div().w(px(18)).h(px(12)).rounded(2).border(1).border_dashed().border_color(kit::MUTED)))
            .child(row_text("Same as my video", "Its shape and frame rate"))
            .on_click(vexel_click(v, [](Vexel& view) {
                // With a video on the timeline the frame takes its shape now; before the first
                // one it waits for it.
                const bool has_video = std::ranges::any_of(project_of(view).clips, [&](const auto& c) {
                    // Clips of other kinds give a null pointer here, which the next line turns
                    // into the end iterator.
                    const core::MediaClip* m = c.second.template get_if<core::MediaClip>();
                    // A clip that is not media and an asset id that is not found both end up as
                    // end(), so the single test below covers them. An audio clip alone does not
                    // count as a video, and the project then waits for its first one.
                    const auto a = m ? project_of(view).assets.find(m->asset_id) : project_of(view).assets.end();
                    return a != project_of(view).assets.end() && a->second.kind == core::AssetKind::Video;
                });
                if (has_video) match_frame_to_video(view);
                else set_format_same_as_video(view);
                frame_of(view).format_menu_open = false;
            })));
    // Above the stage and the panels: a press anywhere else closes the menu and goes nowhere.
    gui::Div catcher =
        gui::div()
            .id("format-menu-scrim")
            .absolute()
            .inset(px(0))
            .occlude()
            .on_mouse_down(gui::MouseButton::Left, [weak = services_of(v).self](const gui::MouseDownEvent&,
                                                                                gui::Window&, gui::App& app) {
                (void)with_vexel(app, weak, [](Vexel& view) { frame_of(view).format_menu_open = false; });
            });
    // The menu goes inside the catcher, so its left and top count from the catcher's corner and it
    // is drawn above it.
    return gui::AnyElement(std::move(catcher).child(std::move(menu)));
}

// The recorder pointer is the only sign of a running take. It is borrowed for this one redraw and
// is not captured by a handler.
gui::Div render_voiceover_bar(const Vexel& v, bool compact) {
    gui::Div record = qa_probe(gui::div().id("record"), "record");
    record.flex_row().items_center().gap(px(6)).h(px(34)).p_x(px(10)).rounded_full().text_size(px(12)).cursor(
        gui::Cursor::PointingHand);
    const AudioRecorder* take = voiceover_of(v).recorder.get();
    if (take) {
        // The dot grows with the microphone's level; the time, all that was saved from the press.
        const float level = take->meter_level();
        // Maps the level to a dot of 8 to 14 px: 0.5 gives 11, and anything above 1 gives 14. NaN
        // needs its own test because std::max(level, 0.0f) would return it unchanged and the dot
        // would have no valid size.
        const float dot = 8.0f + 6.0f * std::min(std::isnan(level) ? 0.0f : std::max(level, 0.0f), 1.0f);
        record.bg(gui::rgba(0xFF4D5E28))
            .border(1)
            .border_color(kit::DANGER)
            .text_color(kit::TEXT)
            .child(qa_probe(gui::div().w(px(dot)).h(px(dot)).rounded_full().bg(kit::DANGER), "record-level"))
            .child(kit::mono_text(toolbar_time_text(voiceover_counter_seconds(v))))
            .child(gui::text("Stop"));
    } else {
        record.text_color(kit::MUTED).child(kit::glyph("mic", 16, kit::MUTED)).child(gui::text("Voiceover"));
        record = kit::hover_raised(std::move(record));
    }
    record = kit::with_tip(std::move(record),
                           kit::tip_text("Record a voiceover while the video plays. Use headphones so the microphone "
                                         "doesn't pick up the video's sound."));
    // One handler serves both looks. It does not pass on which one was drawn, so toggle_voiceover
    // goes by the state at the time of the click.
    record = std::move(record).on_click(vexel_click(v, [](Vexel& view) { toggle_voiceover(view); }));
    gui::Div bar = gui::div().flex_row().items_center().gap(px(4)).flex_none().child(std::move(record));
    // During a take only the Stop button shows, so the video-sound setting cannot be changed from
    // this bar until the take ends. Compact bars leave the switch out altogether.
    if (compact || take) return bar;
    const bool on = frame_of(v).hear_video_while_recording;
    gui::Div hear = qa_probe(gui::div().id("hear-while-recording"), "hear-while-recording");
    hear.flex_row()
        .items_center()
        .gap(px(4))
        .h(px(26))
        .p_x(px(8))
        .rounded_full()
        .border(1)
        .border_color(on ? kit::ACCENT : kit::HAIRLINE)
        .text_size(px(11))
        .text_color(on ? kit::TEXT : kit::MUTED)
        .cursor(gui::Cursor::PointingHand)
        .child(kit::glyph(on ? "volume" : "volume-x", 13, on ? kit::TEXT : kit::MUTED))
        .child(gui::text(on ? "Video sound: on" : "Video sound: off"))
        .on_click(vexel_click(v, [](Vexel& view) {
            // Flips the value the view holds now, not the one that was drawn.
            frame_of(view).hear_video_while_recording = !frame_of(view).hear_video_while_recording;
        }));
    if (on) hear.bg(gui::with_alpha(kit::ACCENT, 0x24));
    return bar.child(kit::with_tip(std::move(hear), kit::tip_text("Hear the video while recording. Use headphones so "
                                                                  "the microphone doesn't pick it up.")));
}

}  // namespace app
