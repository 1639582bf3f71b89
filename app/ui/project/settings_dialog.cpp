/*
 * Draws the dialog from the storage page's settings and turns presses into storage operations. The
 * render function gets a const view, so changes happen later, in handlers that are given a mutable
 * Vexel and look the page up again. Rows are built from the small helpers and added to the card in
 * the order they appear. Done, Escape and the scrim all end in close_storage_settings, and a draw
 * that finds shown false returns nothing.
 */
#include "app/ui/project/settings_dialog.hpp"

#include <string>
#include <utility>

#include <fmt/format.h>

#include "app/qa/qa.hpp"
#include "app/shell/storage_settings.hpp"
#include "app/shell/voice_clean_service.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/widgets.hpp"
#include "app/ui/view_events.hpp"
#include "app/vexel/project/storage.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/interactive.hpp"

namespace app {

using gui::px;

namespace settings_dialog_detail {

gui::Div hint(std::string_view text) {
    return gui::div().text_size(px(12)).text_color(kit::MUTED).child(gui::text(std::string(text)));
}

// One name is both the element's id and its probe name. The Div comes back open to more styling,
// as the location line does with its smaller, muted text.
gui::Div probed_text(std::string name, std::string text) {
    return qa_probe(gui::div().id(name), name).child(gui::text(std::move(text)));
}

// A size row: the measured text taking the free width, then its Clear button.
gui::Div size_row(std::string probe, std::string text, gui::Div clear) {
    // The text's flex_1 pushes the button to the end of the row, so the Clear buttons line up
    // whatever the length of the sizes.
    return gui::div()
        .flex_row()
        .items_center()
        .gap(px(8))
        .child(probed_text(std::move(probe), std::move(text)).flex_1())
        .child(std::move(clear));
}

}  // namespace settings_dialog_detail

std::optional<gui::AnyElement> render_settings_dialog(const Vexel& v) {
    using namespace settings_dialog_detail;
    // A reference into the live page, used during this draw only; no handler below captures it,
    // and those that need the page read storage_of(x).page anew when they run.
    const StorageSettings& s = storage_of(v).page.settings;
    if (!s.shown) return std::nullopt;

    gui::Div card = kit::dialog_card(qa_probe(gui::div().id("settings-window"), "settings-window"))
                        .with(escape_closes(v, [](Vexel& x) { close_storage_settings(storage_of(x).page); }));
    card.w(px(460)).max_w(gui::relative(0.94f)).gap(px(12)).p(px(20));
    card.child(gui::div().font_weight(600).child(gui::text("Settings")));
    card.child(gui::div().text_size(px(11)).text_color(kit::MUTED).child(gui::text("STORAGE")));

    // This size is taken from s.used as the page holds it, while the voice size further down is
    // measured during the draw.
    card.child(size_row("storage-used", fmt::format("Preview copies: {}", size_text(s.used)),
                        kit::quiet_button("storage-clear", std::nullopt, "Clear").on_click(vexel_click(v, [](Vexel& x) {
                            clear_preview_copies(x);
                        }))));
    card.child(
        hint("Smaller copies of big videos, so the preview scrubs smoothly. Clearing them never touches "
             "your videos; Korvane makes new ones when it needs them."));
    // Walked on every draw: the clean-up worker adds copies while the dialog is open.
    const std::uint64_t voices = voice_clean_cache_bytes(storage_of(v).voice_clean_folder);
    card.child(
        size_row("storage-voice-used", fmt::format("Voice clean-up: {}", size_text(voices)),
                 kit::quiet_button("storage-voice-clear", std::nullopt, "Clear").on_click(vexel_click(v, [](Vexel& x) {
                     clear_cleaned_voices(x);
                 }))));
    card.child(
        hint("Cleaned copies of recordings that use Clean up voice. Exports use them too, so clearing makes "
             "Korvane clean those voices again the next time they are needed. Your recordings are untouched."));

    gui::Div limits = gui::div().flex_row().items_center().gap(px(8)).child(gui::text("Keep up to"));
    // The vector is a temporary that the loop keeps alive, so each chip can be moved out of it.
    // The callback receives the chosen size as gb and gets back to the view through the weak
    // handle, since it is handed no Vexel.
    for (gui::AnyElement& chip : kit::storage_limit_chips(
             s.limit_gb, [weak = services_of(v).self](std::uint32_t gb, gui::Window&, gui::App&app) {
                 (void)with_vexel(app, weak, [&](Vexel& x) { set_preview_limit(storage_of(x).page, gb); });
             }))
        limits.child(std::move(chip));
    card.child(std::move(limits));
    card.child(
        hint("When the copies are over this, the ones used longest ago are deleted first. No new copy is made "
             "while the disk has less than 5 GB free."));

    gui::Div place = gui::div().flex_row().items_center().gap(px(8));
    place.child(probed_text("storage-location", s.custom_folder
                                                    ? fmt::format("Kept in {}", s.custom_folder->string())
                                                    : std::string("Kept in the usual folder on this computer"))
                    .flex_1()
                    .text_size(px(12))
                    .text_color(kit::MUTED));
    // The way back is offered only while a custom folder is set; nullopt given to
    // set_preview_folder stands for the usual one.
    if (s.custom_folder) {
        place.child(
            kit::quiet_button("storage-usual", std::nullopt, "Use usual folder").on_click(vexel_click(v, [](Vexel& x) {
                set_preview_folder(storage_of(x).page, std::nullopt);
            })));
    }
    place.child(kit::quiet_button("storage-move", std::nullopt, "Move to another folder…")
                    .on_click(vexel_click(v, [](Vexel& x) {
                        // Without the system's windows (tests, the tool server) the button does nothing.
                        if (interactive_of(x)) choose_preview_folder(x);
                    })));
    card.child(std::move(place));
    // Notice and status are independent: either, both or neither may show, the notice first and in
    // the muted colour.
    if (s.notice) card.child(probed_text("storage-note", *s.notice).text_size(px(12)).text_color(kit::MUTED));
    if (s.status) card.child(probed_text("storage-message", *s.status).text_size(px(12)));

    card.child(
        gui::div()
            .flex_row()
            .child(gui::div().flex_1())
            .child(kit::primary_button("settings-close", std::nullopt, "Done").on_click(vexel_click(v, [](Vexel& x) {
                close_storage_settings(storage_of(x).page);
            }))));

    // The scrim's callback gets an App and no Vexel, so it closes the page through the weak
    // handle.
    return gui::AnyElement(kit::closing_scrim("settings-scrim",
                                              [weak = services_of(v).self](gui::App& app) {
                                                  (void)with_vexel(app, weak, [](Vexel& x) {
                                                      close_storage_settings(storage_of(x).page);
                                                  });
                                              })
                               .occlude()
                               .child(kit::press_guard(std::move(card))));
}

}  // namespace app
