/*
 * Draws one row per held settings file, with a button to take the other program's version and one
 * to overwrite it, and gives nothing when no file is held. A click passes the row's path to
 * use_their_settings or replace_their_settings.
 */
#include "app/ui/workspace/settings_file_bar.hpp"

#include <fmt/format.h>

#include "app/qa/qa.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/widgets.hpp"
#include "app/ui/view_events.hpp"
#include "app/vexel/workspace/settings_file_choice.hpp"
#include "app/shell/file_guard.hpp"

namespace app {

using gui::px;

std::optional<gui::AnyElement> render_settings_file_bar(const Vexel& v) {
    const std::vector<HeldSettingsFile> held = held_settings_of(v);
    if (held.empty()) return std::nullopt;
    gui::Div bar = qa_probe(gui::div().id("settings-file-changed"), "settings-file-changed");
    bar.flex_col().gap(px(6)).p_x(px(12)).p_y(px(8)).rounded(10).bg(kit::PANEL).border(1).border_color(kit::HAIRLINE);
    for (std::size_t i = 0; i < held.size(); ++i) {
        // Both handlers keep their own copy of the path, because the local list is gone by the
        // time a button is pressed. A path, unlike a row number, still means the same file if the
        // list has changed since.
        const std::filesystem::path file = held[i].file;
        // The row number keeps the button ids apart: two held files give settings-use-theirs-0 and
        // settings-use-theirs-1.
        bar.child(
            gui::div()
                .flex_row()
                .items_center()
                .gap(px(8))
                .text_color(kit::TEXT)
                .child(gui::div().text_size(px(13)).child(
                    gui::text(fmt::format(fmt::runtime(settings_file_changed_text), file.filename().string()))))
                .child(kit::quiet_button(fmt::format("settings-use-theirs-{}", i), std::nullopt, "Use theirs")
                           .on_click(vexel_click(v, [file](Vexel& view) { use_their_settings(view, file); })))
                .child(kit::danger_button(fmt::format("settings-replace-theirs-{}", i), std::nullopt,
                                          "Replace theirs with mine")
                           .on_click(vexel_click(v, [file](Vexel& view) { replace_their_settings(view, file); }))));
    }
    return gui::AnyElement(std::move(bar));
}

}  // namespace app
