#include "app/ui/recording/record_setup.hpp"

#include <string>
#include <utility>

#include "app/qa/qa.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/widgets.hpp"
#include "app/ui/view_events.hpp"
#include "app/vexel/recording/screen_recording.hpp"

namespace app {

using gui::px;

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
        .child(gui::div()
                   .flex_col()
                   .flex_1()
                   .min_w(px(0))
                   .child(gui::div().text_size(px(13)).font_weight(500).child(gui::text(std::string(label)))));
}

gui::Div setup_note_line(std::string_view text) {
    return gui::div().text_size(px(11.5f)).text_color(kit::DIM).child(gui::text(std::string(text)));
}

namespace record_setup_detail {

gui::Div camera_section(const Vexel& v) {
    const CameraPicker& c = v.screen_rec.camera;
    gui::Div col = gui::div().flex_col().gap(px(8));
    col.child(gui::div().text_size(px(12)).font_weight(600).text_color(kit::MUTED).child(gui::text("Camera")));
    gui::Div chips = gui::div().flex_row().flex_wrap().gap(px(6));
    chips.child(kit::choice_chip("record-camera-none", "None", !c.chosen)
                    .on_click(vexel_click(v, [](Vexel& x) { save_camera_choice(x, std::nullopt); })));
    for (std::size_t i = 0; i < c.cameras.size(); ++i) {
        const std::string id = "record-camera-" + std::to_string(i);
        chips.child(kit::choice_chip(id, c.cameras[i].label, c.chosen == i)
                        .on_click(vexel_click(v, [i](Vexel& x) { save_camera_choice(x, i); })));
    }
    col.child(std::move(chips));
    if (const auto& look = v.screen_rec.camera_look; look && look->picture) {
        col.child(gui::div()
                      .id("record-camera-preview")
                      .w(px(240))
                      .h(px(135))
                      .flex_none()
                      .rounded(8)
                      .overflow_hidden()
                      .bg(gui::rgb(0x000000))
                      .child(gui::img(*look->picture).size_full().object_cover()));
    } else if (c.opening) {
        col.child(setup_note_line("Opening the camera\u2026"));
    }
    if (c.looking) col.child(setup_note_line("Looking for cameras\u2026"));
    if (c.list_message) col.child(setup_note_line(*c.list_message));
    if (c.camera_message) col.child(setup_note_line(*c.camera_message));
    return col;
}

}  // namespace record_setup_detail

gui::AnyElement render_record_setup(const Vexel& v) {
    if (!v.screen_rec.pending) return {};
    const core::RecordWith& with = *v.screen_rec.pending;
    const auto flip = [&](int option) { return vexel_click(v, [option](Vexel& x) { toggle_record_option(x, option); }); };

    gui::Div rows = gui::div().flex_col().gap(px(8));
    rows.child(record_option_row("record-mic", "Microphone: your voice", with.mic, flip(0)));
    rows.child(record_option_row("record-system", "Computer sound", with.system, flip(1)));
    rows.child(record_option_row("record-cursor-fx", "Smooth cursor and click ripples", with.cursor_fx, flip(2)));
    rows.child(record_option_row("record-hide-app", "Hide Korvane while recording", with.hide_app, flip(3)));

    gui::Div notes = gui::div().flex_col().gap(gui::rems(0.25f));
    notes.child(setup_note_line(recording_stop_note));

    gui::Div start = kit::primary_button("screen-start", "record", "Start recording")
                         .on_click(vexel_click(v, [](Vexel& x) { start_recording(x); }));
    gui::Div cancel = kit::button("screen-cancel", std::nullopt, "Cancel")
                          .text_color(kit::MUTED)
                          .on_click(vexel_click(v, [](Vexel& x) { close_record_setup(x); }));

    gui::Div card = kit::dialog_card(qa_probe(gui::div().id("screen-setup"), "screen-setup"));
    card.w(px(440))
        .max_w(gui::relative(0.94f))
        .gap(px(14))
        .child(gui::div().text_size(px(20)).font_weight(600).child(gui::text("Record your screen")))
        .child(std::move(rows))
        .child(record_setup_detail::camera_section(v))
        .child(std::move(notes))
        .child(gui::div().flex_row().items_center().gap(px(8)).child(gui::div().flex_1()).child(std::move(cancel)).child(
            std::move(start)));

    return qa_probe(gui::div().id("screen-setup-scrim"), "screen-setup-scrim")
        .absolute()
        .inset(px(0))
        .bg(gui::with_alpha(gui::rgb(0x000000), 0x99))
        .flex_row()
        .items_center()
        .justify_center()
        .occlude()
        .on_click(vexel_click(v, [](Vexel& x) { close_record_setup(x); }))
        .child(std::move(card));
}

gui::AnyElement render_recording_banner(const Vexel& v) {
    if (!v.screen_rec.active) return {};
    return qa_probe(gui::div().id("screen-recording-bar"), "screen-recording-bar")
        .absolute()
        .top(px(12))
        .left(px(0))
        .right(px(0))
        .flex_row()
        .justify_center()
        .child(gui::div()
                   .flex_row()
                   .items_center()
                   .gap(px(10))
                   .p_x(px(14))
                   .p_y(px(8))
                   .rounded(10)
                   .border(1)
                   .border_color(kit::LINE)
                   .bg(kit::DEEP)
                   .shadow(kit::large_shadow())
                   .child(gui::div().size(px(10)).flex_none().rounded_full().bg(kit::DANGER))
                   .child(gui::div().text_size(px(13)).font_weight(600).child(gui::text("Recording your screen")))
                   .child(kit::danger_button("stop-screen", std::nullopt, "Stop")
                              .on_click(vexel_click(v, [](Vexel& x) { stop_recording(x); }))));
}

}  // namespace app
