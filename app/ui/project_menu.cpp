/*
 * Chooses and draws at most one overlay: the project menu, the recording question, the
 * unsaved-changes prompt or the delete question. What is open is held in the home, recording and
 * save state; render_project_overlays tests those fields in that order on each draw, and handlers
 * open or close an overlay by setting or clearing them. Delete in the menu, for example, fills
 * pending_delete and clears project_menu, so the next draw can move from the menu to the question.
 * The helpers give the three questions one look, and the actions themselves go to the project,
 * save and recording operations.
 */
#include "app/ui/project_menu.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "app/qa/qa.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/widgets.hpp"
#include "app/ui/view_events.hpp"
#include "gui/tab_focus.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/media/asset_menu.hpp"
#include "app/vexel/project/project_file.hpp"
#include "app/vexel/project/projects.hpp"
#include "app/vexel/project/quit.hpp"
#include "app/vexel/recording/recording_quit.hpp"
#include "app/vexel/recording/screen_recording_state.hpp"
#include "app/vexel/workspace/menu_bar_state.hpp"
#include "app/vexel/project/save_state.hpp"
#include "app/vexel/view/home_state.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

using gui::px;

namespace project_menu_detail {

// Covers its whole container and occludes what lies beneath. It sets no colour or click handler:
// centred_box darkens it, and the menu adds a click that closes.
gui::Div scrim(std::string_view id) {
    return qa_probe(gui::div().id(std::string(id)), id).absolute().inset(px(0)).occlude();
}

// The quit prompt's and the delete question's box, and the darkened scrim that centres it.
gui::Div centred_box_panel(std::string_view probe, float width) {
    // tab_scope is set here so that each question built on this panel gets it; the caller adds its
    // own Escape action, because the state that Escape must clear differs for each.
    return qa_probe(gui::div(), probe)
        .with(gui::tab_scope())
        .w(px(width))
        .flex_col()
        .gap(px(12))
        .p(px(24))
        .rounded(14)
        .border(1)
        .border_color(kit::HAIRLINE)
        .bg(kit::DEEP)
        .shadow(kit::large_shadow());
}

// No click handler is attached to the darkened part, so unlike the menu these questions aren't
// closed by a click beside the box.
gui::Div centred_box(std::string_view scrim_id, gui::Div box) {
    return scrim(scrim_id)
        .bg(gui::with_alpha(gui::rgb(0x000000), 0x99))
        .flex_row()
        .items_center()
        .justify_center()
        .child(std::move(box));
}

// step is a plain function pointer, so a lambda given here can't capture anything; each menu entry
// therefore finds its project through the state when it is pressed.
gui::Div item(const Vexel& v, std::string_view id, std::string_view label, void (*step)(Vexel&)) {
    return kit::hover_raised(qa_probe(gui::div().id(std::string(id)), id)
                                 .w_full()
                                 .p_x(px(12))
                                 .p_y(px(8))
                                 .rounded(6)
                                 .text_size(px(13))
                                 .cursor(gui::Cursor::PointingHand))
        .child(gui::text(std::string(label)))
        .on_click(vexel_click(v, step));
}

std::string home_name(const Vexel& v, const std::string& id) {
    for (const auto& p : home_of(v).home_projects)
        if (p.id == id) return p.name;
    return {};
}

// The menu's project: a Home card's id, or the open project's when the menu names none.
std::string menu_project(const Vexel& v) {
    // The menu must be open: project_menu is dereferenced without a test, so a caller that also
    // closes the menu has to call this first. An empty id means the open project, and the result
    // is a copy that outlives the menu's state.
    const std::string& id = home_of(v).project_menu->id;
    return id.empty() ? project_of(v).id : id;
}

// Asked at Exit or Ctrl+Q when the last save failed, so the edits are never lost with the process.
gui::AnyElement quit_prompt(const Vexel& v) {
    return centred_box(
        "quit-prompt-scrim",
        centred_box_panel("quit-prompt", 440)
            .with(escape_closes(v, [](Vexel& view) { save_of(view).quit_prompt = false; }))
            .child(gui::div().text_size(px(17)).font_weight(600).child(gui::text("Your latest changes aren't saved")))
            .child(gui::div()
                       .text_size(px(13))
                       .text_color(kit::MUTED)
                       .child(gui::text(
                           "The last save didn't work, so quitting now would lose them. Save them somewhere else, or "
                           "keep editing and try again.")))
            .child(gui::div()
                       .flex_row()
                       .justify_end()
                       .gap(px(8))
                       .child(kit::danger_button("quit-without-saving", std::nullopt, "Quit without saving")
                                  .on_click([weak = services_of(v).self](const gui::ClickEvent&, gui::Window&,
                                                                         gui::App& app) {
                                      (void)with_vexel(app, weak, let_go_of_unsaved_work);
                                      // The unsaved work is let go first, then the quit is
                                      // deferred, so it runs after this handler has returned
                                      // rather than in the middle of the click.
                                      app.defer([](gui::App& later) { later.quit(); });
                                  }))
                       .child(kit::quiet_button("quit-save-elsewhere", std::nullopt, "Save elsewhere…")
                                  .on_click(vexel_click(v,
                                                        [](Vexel& view) {
                                                            save_of(view).quit_prompt = false;
                                                            save_project_as(view);
                                                        })))
                       .child(kit::primary_button("quit-keep-editing", std::nullopt, "Keep editing")
                                  .on_click(vexel_click(v, [](Vexel& view) { save_of(view).quit_prompt = false; })))));
}

// Asked at Exit, Ctrl+Q or the window's close while a take or a screen recording runs, so it never
// goes unasked with the process.
gui::AnyElement recording_quit_question(const Vexel& v) {
    // quit_question must be set, which render_project_overlays checks before calling. voiceover
    // picks the title only; the text and the answers are the same for both kinds of recording.
    const bool take = screen_rec_of(v).quit_question->voiceover;
    // Makes the click handler for one answer, with its own copies of a and weak, so it can run
    // after this function has returned. answer_recording_quit needs the App as well as the view,
    // hence no vexel_click here.
    const auto answer = [weak = services_of(v).self](RecordingQuitAnswer a) {
        return [weak, a](const gui::ClickEvent&, gui::Window&, gui::App& app) {
            (void)with_vexel(app, weak, [&](Vexel& view) { answer_recording_quit(view, app, a); });
        };
    };
    return centred_box(
        "recording-quit-scrim",
        centred_box_panel("recording-quit", 560)
            .with(escape_closes(v,
                                [](Vexel& view) { screen_rec_of(view).quit_question.reset(); }))  // as "Keep recording"
            .child(gui::div().text_size(px(17)).font_weight(600).child(
                gui::text(take ? "Your voice-over is still recording" : "Your screen is still being recorded")))
            .child(gui::div()
                       .text_size(px(13))
                       .text_color(kit::MUTED)
                       .child(gui::text("Stop it and keep it: what was recorded goes on the timeline, as Stop puts it, "
                                        "and then Korvane "
                                        "quits. Or keep recording, or quit and throw the recording away.")))
            .child(gui::div()
                       .flex_row()
                       .justify_end()
                       .gap(px(8))
                       .child(kit::danger_button("recording-quit-discard", std::nullopt, "Quit and discard")
                                  .on_click(answer(RecordingQuitAnswer::QuitAndDiscard)))
                       .child(kit::quiet_button("recording-quit-go-on", std::nullopt, "Keep recording")
                                  .on_click(answer(RecordingQuitAnswer::KeepRecording)))
                       .child(kit::primary_button("recording-quit-keep", std::nullopt, "Stop and keep it")
                                  .on_click(answer(RecordingQuitAnswer::StopAndKeep)))));
}

}  // namespace project_menu_detail

// Each test returns early, so an overlay further down waits until those before it are cleared:
// with both quit_question and pending_delete set, the recording question shows, and the delete
// question follows once quit_question is cleared.
gui::AnyElement render_project_overlays(const Vexel& v) {
    using namespace project_menu_detail;
    const float w = menus_of(v).window_width;
    const float h = menus_of(v).window_height;
    if (home_of(v).project_menu) {
        const ProjectMenu& menu = *home_of(v).project_menu;
        // Keeps the 170 px menu inside the window with 10 px to spare: in a 1000 px window a menu
        // asked for at 900 goes to 820. max is applied last, so in a window only 150 px wide,
        // where min gives -30, the left edge still stays at 4.
        const float left = std::max(4.0f, std::min(menu.x, w - 180.0f));
        // The menu's height isn't measured; 120 px is set aside for it. In a 700 px window a y of
        // 690 becomes 580.
        const float top = std::max(4.0f, std::min(menu.y, h - 120.0f));
        // A click that reaches this scrim closes the menu; the menu box stops its own clicks from
        // travelling on, so one on its padding leaves it open.
        return scrim("project-menu-scrim")
            .on_click(vexel_click(v, [](Vexel& view) { home_of(view).project_menu.reset(); }))
            .child(qa_probe(gui::div(), "project-menu")
                       .with(gui::tab_scope())
                       .with(gui::arrow_walk())
                       .with(escape_closes(v, [](Vexel& view) { home_of(view).project_menu.reset(); }))
                       .absolute()
                       .left(px(left))
                       .top(px(top))
                       .w(px(170))
                       .p(px(4))
                       .rounded(10)
                       .border(1)
                       .border_color(kit::HAIRLINE)
                       .bg(kit::PANEL)
                       .shadow(kit::large_shadow())
                       .on_click([](const gui::ClickEvent&, gui::Window& win, gui::App&) { win.stop_propagation(); })
                       .child(item(v, "project-rename", "Rename",
                                   [](Vexel& view) {
                                       // An empty id, the mark for the open project, is passed on
                                       // as nullopt; otherwise the optional holds its own copy of
                                       // the id.
                                       const ProjectMenu& at = *home_of(view).project_menu;
                                       // The box opens where the menu was.
                                       begin_rename(view, at.id.empty() ? std::nullopt : std::optional(at.id), at.x,
                                                    at.y);
                                   }))
                       .child(item(v, "project-duplicate", "Duplicate",
                                   [](Vexel& view) { duplicate_project(view, menu_project(view)); }))
                       .child(item(v, "project-delete", "Delete…", [](Vexel& view) {
                           // Order matters: menu_project reads the id from project_menu, so the
                           // menu may be cleared only after pending_delete has been filled.
                           // Clearing it is also what lets the question appear, as an open menu is
                           // drawn first.
                           home_of(view).pending_delete = menu_project(view);
                           home_of(view).project_menu.reset();
                       })));
    }
    if (screen_rec_of(v).quit_question) return recording_quit_question(v);
    if (save_of(v).quit_prompt) return quit_prompt(v);
    if (!home_of(v).pending_delete) return {};
    // Copied, because the Delete handler runs after this draw and must act on the project the
    // question named, even if pending_delete has changed by then.
    const std::string id = *home_of(v).pending_delete;
    return centred_box(
        "delete-project-scrim",
        centred_box_panel("delete-project", 380)
            .with(escape_closes(v, [](Vexel& view) { home_of(view).pending_delete.reset(); }))
            .child(gui::div().text_size(px(17)).font_weight(600).child(
                gui::text(fmt::format("Delete “{}”?", home_name(v, id)))))
            .child(
                gui::div()
                    .text_size(px(13))
                    .text_color(kit::MUTED)
                    .child(gui::text(
                        "It moves to Recently deleted at the bottom of Home, where you can bring it back. Your video "
                        "files aren't touched.")))
            .child(gui::div()
                       .flex_row()
                       .justify_end()
                       .gap(px(8))
                       .child(kit::quiet_button("delete-cancel", std::nullopt, "Keep it")
                                  .on_click(vexel_click(v, [](Vexel& view) { home_of(view).pending_delete.reset(); })))
                       .child(kit::danger_button("delete-confirm", std::nullopt, "Delete")
                                  .on_click(vexel_click(v, [id](Vexel& view) { delete_project(view, id); })))));
}

}  // namespace app
