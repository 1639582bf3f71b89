/*
 * Draws two faces of a screen recording from the state in screen_rec_of(v): the setup window while
 * `pending` is set, and the banner while `active` is. Rendering only reads that state. The
 * handlers attached here change it later through functions such as toggle_record_option,
 * save_camera_choice, close_record_setup, start_recording and stop_recording, and the next render
 * shows the result. The small builders at the top and in record_setup_detail supply the rows, the
 * notes and the camera block that the setup window puts together.
 */
#include "app/ui/recording/record_setup.hpp"

#include <string>
#include <utility>
#include <vector>

#include "app/qa/qa.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/widgets.hpp"
#include "app/ui/view_events.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/recording/screen_recording.hpp"
#include "app/vexel/recording/screen_recording_state.hpp"
#include "app/vexel/recording/voiceover_state.hpp"
#include "gui/tab_focus.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"

namespace app {

using gui::px;

// The row holds no state of its own: the caller passes the current value in `ticked` and a handler
// that changes it, and the tick moves only when the row is built again. The handler sits on the
// whole row, so the label and the padding can be clicked as well as the box.
gui::Div record_option_row(std::string_view id, std::string_view label, bool ticked,
                           gui::Interactivity::ClickFn on_click) {
    gui::Div box = gui::div()
                       .size(px(18))
                       .flex_none()
                       .rounded(4)
                       .border(1)
                       .border_color(kit::LINE)
                       .flex_row()
                       .items_center()
                       .justify_center();
    // An unticked box keeps its 18 px square and merely lacks the fill and the glyph, so the label
    // does not shift when the option is flipped.
    if (ticked) box = std::move(box).bg(kit::ACCENT).child(kit::glyph("check", 12, kit::TEXT));
    return qa_probe(gui::div().id(std::string(id)), id)
        .flex_row()
        .items_center()
        .p(gui::rems(0.75f))
        .gap(gui::rems(0.75f))
        .rounded(10)
        .border(1)
        .border_color(ticked ? kit::ACCENT : kit::HAIRLINE)
        .bg(ticked ? gui::with_alpha(kit::ACCENT, 0x24) : kit::PANEL)
        .cursor(gui::Cursor::PointingHand)
        .on_click(std::move(on_click))
        .child(std::move(box))
        .child(gui::div().flex_col().flex_1().min_w(px(0)).child(
            gui::div().text_size(px(13)).font_weight(500).child(gui::text(std::string(label)))));
}

gui::Div setup_note_line(std::string_view text) {
    return gui::div().text_size(px(11.5f)).text_color(kit::DIM).child(gui::text(std::string(text)));
}

namespace record_setup_detail {

// Muted text sets these buttons apart from the primary one. The id has to differ between uses, and
// the caller adds the click handler.
gui::Div plain_button(std::string_view id, std::string_view label) {
    return kit::hover_raised_bright(kit::button(id, std::nullopt, label).text_color(kit::MUTED));
}

// The frame is 320 by 180 px, 16:9, with or without a picture, so the block does not change height
// when the first picture arrives. The width may shrink to fit a narrow parent.
gui::Div camera_preview(const Vexel& v) {
    gui::Div box = gui::div()
                       .w(px(320))
                       .h(px(180))
                       .max_w(gui::relative(1.0f))
                       .flex_none()
                       .rounded(8)
                       .overflow_hidden()
                       .bg(gui::rgb(0x000000))
                       .flex_row()
                       .items_center()
                       .justify_center();
    // Two things have to be there: the look itself and a picture in it. A look that has started
    // but delivered no picture yet still shows the waiting text.
    if (const auto& look = screen_rec_of(v).camera_look; look && look->picture) {
        box.child(gui::img(*look->picture).size_full().object_cover());
    } else {
        // Nothing here asks for camera access, so the wait is always for the camera itself.
        box.child(qa_probe(gui::div()
                               .p_x(px(12))
                               .text_size(px(12))
                               .text_color(kit::MUTED)
                               .child(gui::text("Opening the camera\u2026")),
                           "camera-preview-waiting"));
    }
    return qa_probe(gui::div().flex_col().gap(px(4)), "camera-preview")
        .child(std::move(box))
        .child(gui::div().text_size(px(11)).text_color(kit::DIM).child(
            gui::text("A live look, mirrored like a mirror. The bright circle is what the bubble will show.")));
}

// Gives one of three results, tested in order: a note while the cameras are being looked for, a
// note with the reason when there is no list to offer, or the full block with its chips. In the
// first two cases no chip is drawn, so the camera choice cannot be changed from here.
gui::Div camera_block(const Vexel& v) {
    const CameraPicker& c = screen_rec_of(v).camera;
    const auto note = [](std::string_view probe, std::string text) {
        return qa_probe(gui::div().text_size(px(11.5f)).text_color(kit::DIM).child(gui::text(std::move(text))), probe);
    };
    if (c.looking) return note("camera-looking", "Looking for cameras\u2026");
    if (c.list_message) return note("camera-unavailable", *c.list_message);

    gui::Div chips = gui::div().flex_row().flex_wrap().gap(px(6));
    // "None" is lit when no camera is chosen, and a click on it saves an empty choice instead of a
    // position.
    chips.child(kit::chip("record-camera-none", "None", !c.chosen).on_click(vexel_click(v, [](Vexel& x) {
        save_camera_choice(x, std::nullopt);
    })));
    // The names keep the order and the length of c.cameras. The chip callback gets a position in
    // this list and saves it as the camera's position, so leaving out or sorting entries here
    // would select the wrong camera.
    std::vector<std::string> names;
    for (const media::CameraDevice& camera : c.cameras) names.push_back(kit::shown_name(camera.label, 60));
    // The callback runs long after this render, so it holds the weak handle and not `v`, and
    // reaches the state through with_vexel.
    chips.children(
        kit::camera_chips(names, c.chosen, [weak = services_of(v).self](std::size_t i, gui::Window&, gui::App& app) {
            (void)with_vexel(app, weak, [i](Vexel& x) { save_camera_choice(x, i); });
        }));

    gui::Div block =
        qa_probe(gui::div(), "camera-choice")
            .flex_col()
            .gap(px(8))
            .p(px(12))
            .rounded(10)
            .border(1)
            .border_color(kit::HAIRLINE)
            .bg(kit::PANEL)
            .child(gui::div().text_size(px(13)).font_weight(500).child(gui::text("Camera")))
            .child(
                gui::div()
                    .text_size(px(11.5f))
                    .text_color(kit::MUTED)
                    .child(gui::text(
                        "Recorded with the screen and shown as a round bubble in the corner. You can move and resize "
                        "it afterwards.")))
            .child(std::move(chips));
    // A camera that failed shows only why: access is never left undecided here.
    if (c.chosen && !c.camera_message) block.child(camera_preview(v));
    // The message does not depend on a camera being chosen, while the preview above needs a choice
    // and no message. The two are therefore never shown together.
    if (c.camera_message)
        block.child(
            qa_probe(gui::div().flex_col().items_start().gap(px(8)), "camera-problem")
                .child(gui::div().text_size(px(12)).text_color(kit::DANGER).child(gui::text(*c.camera_message)))
                .child(plain_button("camera-open-settings", "Open Settings").on_click(vexel_click(v, [](Vexel& x) {
                    set_status_str(x, camera_settings_help_text);
                }))));
    return block;
}

}  // namespace record_setup_detail

// The empty element returned while `pending` is unset also guards the dereference on the next
// line. `with` refers into the state and is used only while the rows are built.
gui::AnyElement render_record_setup(const Vexel& v) {
    if (!screen_rec_of(v).pending) return {};
    const core::RecordWith& with = *screen_rec_of(v).pending;
    // The number is how toggle_record_option knows which option to change, so it must match the
    // row it is given to: 0 is the microphone, 1 the computer sound, 2 the cursor effects and 3
    // hiding the app. The returned handler copies the number, so it does not depend on this
    // function's locals.
    const auto flip = [&](int option) {
        return vexel_click(v, [option](Vexel& x) { toggle_record_option(x, option); });
    };

    // Only this part scrolls. The box is limited to 94% of its parent's height, and the zero
    // minimum height lets the rows shrink below their content, which keeps the title and the
    // buttons in view in a low window.
    gui::Div scroll =
        gui::div().id("screen-setup-scroll").flex_col().gap(px(12)).grow().shrink().min_h(px(0)).overflow_y_scroll();
    scroll.child(record_option_row("record-mic", "Microphone: your voice", with.mic, flip(0)));
    // The note appears only while the microphone option is off. Its margin of -6 px takes back
    // half of the 12 px gap, so it sits 6 px under the row it belongs to.
    if (screen_rec_of(v).no_microphone && !with.mic)
        scroll.child(qa_probe(gui::div().id("record-mic-missing"), "record-mic-missing")
                         .m_t(px(-6))
                         .p_x(gui::rems(0.75f))
                         .text_size(px(11.5f))
                         .text_color(kit::DIM)
                         .child(gui::text(std::string(no_microphone_note))));
    scroll.child(record_option_row("record-system", "Computer sound", with.system, flip(1)));
    scroll.child(record_option_row("record-cursor-fx", "Smooth cursor and click ripples", with.cursor_fx, flip(2)));
    scroll.child(record_option_row("record-hide-app", "Hide Korvane while recording", with.hide_app, flip(3)));
    scroll.child(record_setup_detail::camera_block(v));
    scroll.child(
        qa_probe(gui::div().flex_col().gap(px(4)), "stop-shortcut-note").child(setup_note_line(recording_stop_note)));

    // Escape, the x and Cancel share this handler, and the scrim calls the same
    // close_record_setup, so cleanup added there covers every way of dismissing the window.
    const auto close = [](Vexel& x) { close_record_setup(x); };
    // The box is a child of the scrim, whose click closes the window. Stopping propagation on the
    // box keeps a click on a row or on empty space inside it from counting as a click on the
    // scrim.
    gui::Div box = kit::press_guard(
                       qa_probe(gui::div().id("screen-setup-box").with(gui::tab_scope()).with(escape_closes(v, close)),
                                "screen-setup"))
                       .flex_col()
                       .w(px(440))
                       .max_w(gui::relative(0.94f))
                       .max_h(gui::relative(0.94f))
                       .gap(px(12))
                       .p(px(20))
                       .rounded(14)
                       .border(1)
                       .border_color(kit::HAIRLINE)
                       .bg(kit::DEEP)
                       .shadow(kit::large_shadow())
                       .text_color(kit::TEXT)
                       .on_click([](const gui::ClickEvent&, gui::Window& w, gui::App&) { w.stop_propagation(); })
                       .child(gui::div()
                                  .flex_row()
                                  .items_center()
                                  .child(gui::div().font_weight(600).child(gui::text("Record your screen")))
                                  .child(gui::div().flex_1())
                                  .child(kit::icon_button("screen-setup-x", "x", true).on_click(vexel_click(v, close))))
                       .child(gui::div()
                                  .text_size(px(12))
                                  .text_color(kit::MUTED)
                                  .child(gui::text("The whole screen is recorded, after a 3-2-1.")))
                       .child(std::move(scroll))
                       .child(gui::div()
                                  .flex_row()
                                  .gap(px(8))
                                  .child(gui::div().flex_1())
                                  .child(record_setup_detail::plain_button("screen-setup-cancel", "Cancel")
                                             .on_click(vexel_click(v, close)))
                                  .child(kit::primary_button("screen-start", std::nullopt, "Start recording")
                                             .on_click(vexel_click(v, [](Vexel& x) { start_recording(x); }))));

    // The scrim's callback is given only the App, so it goes through the weak handle where the
    // buttons use vexel_click.
    return qa_probe(kit::closing_scrim("screen-setup-scrim",
                                       [weak = services_of(v).self](gui::App& app) {
                                           (void)with_vexel(app, weak, close_record_setup);
                                       }),
                    "screen-setup-scrim")
        .child(std::move(box));
}

// The time and the two source flags come from one recording_bar_look call, so they describe the
// same moment.
gui::AnyElement render_recording_banner(const Vexel& v) {
    if (!screen_rec_of(v).active) return {};
    const RecordingBarLook look = recording_bar_look(v);
    gui::Div bar = qa_probe(gui::div(), "screen-recording-bar")
                       .flex_row()
                       .items_center()
                       .gap(px(12))
                       .p_t(px(8))
                       .p_r(px(8))
                       .p_b(px(8))
                       .p_l(px(16))
                       .rounded_full()
                       .bg(kit::RAISED)
                       .border(1)
                       .border_color(kit::DANGER)
                       .shadow(kit::large_shadow())
                       .child(gui::div().size(px(10)).flex_none().rounded_full().bg(kit::DANGER))
                       .child(gui::div().font_weight(600).child(gui::text("Recording your screen")))
                       .child(qa_probe(kit::mono_text(look.time), "screen-recording-time"));
    // The icons come from the look of the running recording, not from the options in `pending`,
    // which belong to the setup window.
    if (look.microphone)
        bar.child(qa_probe(gui::div().child(kit::glyph("mic", 14, kit::MUTED)), "screen-recording-mic"));
    if (look.computer_sound)
        bar.child(qa_probe(gui::div().child(kit::glyph("volume", 14, kit::MUTED)), "screen-recording-sound"));
    bar.child(kit::primary_button("stop-screen", std::nullopt, "Stop").on_click(vexel_click(v, [](Vexel& x) {
        stop_recording(x);
    })));
    // Anchoring both sides at 0 makes a strip as wide as the parent, in which the bar is centred
    // at its own width.
    return gui::div().absolute().top(px(12)).left(px(0)).right(px(0)).flex_row().justify_center().child(std::move(bar));
}

}  // namespace app
