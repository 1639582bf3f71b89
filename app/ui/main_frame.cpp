/*
 * Composes the whole window from the view's state and connects key actions and dropped files to
 * it. main_view wraps the entity in a MainView, whose render borrows the view and calls
 * render_vexel; that starts the frame, binds the actions and then adds the menu strip, the home
 * screen or the editor, and the overlays. The actions are bound to a new root on every render, so
 * which of them exist depends on the state at that time. Their handlers run after the render is
 * over and therefore reach the view through a weak handle.
 */
#include "app/ui/main_frame.hpp"

#include <limits>

#include "app/qa/qa.hpp"
#include "app/ui/actions.hpp"
#include "app/ui/format_chooser.hpp"
#include "app/ui/home.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/project_menu.hpp"
#include "app/ui/status_notice.hpp"
#include "app/ui/top_bar.hpp"
#include "app/vexel/clip_labels.hpp"
#include "app/vexel/edit_commands.hpp"
#include "app/vexel/frame.hpp"
#include "app/vexel/project_file.hpp"
#include "app/vexel/projects.hpp"
#include "app/vexel/status.hpp"
#include "app/vexel/storage.hpp"
#include "app/vexel/undo.hpp"
#include "gui/keys_layer.hpp"
#include "gui/view.hpp"

namespace app {

using gui::px;

namespace main_frame_detail {

using Weak = gui::WeakEntity<Vexel>;

// A handler of action A that runs `step(view, dispatch)` on the view and redraws.
template <class A, class F>
auto act(const Weak& weak, F step) {
    // The step also gets the dispatch context, for the actions that look at the focus or pass the
    // key on. Without an app there is no way into the view, and the action is dropped.
    return gui::on_action<A>([weak, step = std::move(step)](const A&, gui::KeyDispatchContext& cx) {
        if (!cx.app()) return;
        (void)with_vexel(*cx.app(), weak, [&](Vexel& v) { step(v, cx); });
    });
}

// Editing keys that also mean something in a text field act only while no text field has the focus.
bool focus_is_free(const Vexel& v, gui::KeyDispatchContext& cx) {
    // Without a window no text field can hold the focus. The editor's own handle counts as free
    // because render_vexel gives it to the root, not to a field.
    if (!cx.window()) return true;
    const auto held = gui::focused(*cx.window());
    return !held || *held == v.frame.focus_handle;
}

// At 25 fps, one step back from 2.0 asks for 2.0 - 1/25 = 1.96. A rate of 0 or less is taken as
// 30, which also avoids a division by zero. Nothing is held to the timeline here; the jumps and
// GoToEnd, which passes the greatest double, leave that to seek_to as well.
void seek_frames(Vexel& v, double frames) {
    const double fps = v.project.settings.fps > 0 ? static_cast<double>(v.project.settings.fps) : 30.0;
    seek_to(v, v.playback.playhead + frames / fps);
}

void stop_playback(Vexel& v) {
    // The rate is reset along with the flag, so a speed other than normal is not left behind for
    // the next start.
    v.playback.playback_rate = 1.0;
    v.playback.playing = false;
}

// Bound on the home screen and in the editor alike, which is why several of these steps test
// editor_open before they act.
void application_actions(gui::Div& root, const Weak& weak) {
    root.with(act<vexel::ShowSettings>(weak, [](Vexel& v, auto&) { open_storage_settings(v); }))
        .with(act<vexel::NewProject>(weak, [](Vexel& v, auto&) { start_new_project(v, start_kind::undecided); }))
        .with(act<vexel::OpenProject>(weak, [](Vexel& v, auto&) {
            if (v.interactive) open_project_window(v);
        }))
        .with(act<vexel::SaveProject>(weak, [](Vexel& v, auto&) { save_project_action(v); }))
        .with(act<vexel::SaveProjectAs>(weak, [](Vexel& v, auto&) {
            if (v.home.editor_open) save_project_as(v);
        }))
        .with(act<vexel::ImportMedia>(weak, [](Vexel& v, auto&) {
            // On the home screen there is no open project to take the files, so one is started
            // first. The drop handler in render_vexel does the same.
            if (!v.home.editor_open) start_new_project(v, start_kind::undecided);
            ask_files_to_add(v);
        }))
        .with(act<vexel::ExportVideo>(weak, [](Vexel& v, auto&) {
            if (v.home.editor_open) v.frame.export_panel_open = true;
        }))
        .with(act<vexel::ShowProjectsFolder>(weak, [](Vexel& v, auto&) { show_projects_folder(v); }))
        .with(act<vexel::GoHome>(weak, [](Vexel& v, auto&) {
            if (v.home.editor_open) go_home(v);
        }))
        .with(act<vexel::ShowShortcuts>(weak, [](Vexel& v, auto&) { v.frame.help_open = true; }))
        .with(act<vexel::Dismiss>(weak, [](Vexel& v, gui::KeyDispatchContext& cx) {
            // When dismiss_top closed nothing, the key is passed on for another handler to use.
            if (!dismiss_top(v)) cx.propagate();
        }));
}

void editor_actions(gui::Div& root, const Weak& weak) {
    root.with(gui::key_context("Editor"))
        .with(act<vexel::PlayPause>(weak, [](Vexel& v, auto&) {
            // Starting playback belongs to the playback engine; here it only stops.
            if (v.playback.playing) stop_playback(v);
        }))
        .with(act<vexel::Split>(weak, [](Vexel& v, auto&) { split_at_playhead(v); }))
        .with(act<vexel::DeleteSelection>(weak, [](Vexel& v, gui::KeyDispatchContext& cx) {
            if (!focus_is_free(v, cx)) return;
            if (v.edit.selected_gap) {
                // The gap is copied before the selection is cleared, because reset destroys the
                // value that the edit below still needs.
                const SelectedGap gap = *v.edit.selected_gap;
                v.edit.selected_gap.reset();
                edit_with_undo_close_gap(v, gap.track_id, gap.start, gap.end);
            }
        }))
        .with(act<vexel::Undo>(weak, [](Vexel& v, auto&) {
            if (!v.history.undo.empty()) undo(v);
        }))
        .with(act<vexel::Redo>(weak, [](Vexel& v, auto&) {
            if (!v.history.redo.empty()) redo(v);
        }))
        .with(act<vexel::StepBack>(weak, [](Vexel& v, auto&) { seek_frames(v, -1); }))
        .with(act<vexel::StepForward>(weak, [](Vexel& v, auto&) { seek_frames(v, 1); }))
        .with(act<vexel::JumpBack>(weak, [](Vexel& v, auto&) { seek_to(v, v.playback.playhead - 1); }))
        .with(act<vexel::JumpForward>(weak, [](Vexel& v, auto&) { seek_to(v, v.playback.playhead + 1); }))
        .with(act<vexel::GoToStart>(weak, [](Vexel& v, auto&) { seek_to(v, 0); }))
        .with(act<vexel::GoToEnd>(weak, [](Vexel& v, auto&) { seek_to(v, std::numeric_limits<double>::max()); }))
        .with(act<vexel::ShuttleStop>(weak, [](Vexel& v, auto&) { stop_playback(v); }))
        .with(act<vexel::AddMarker>(weak, [](Vexel& v, auto&) { edit_with_undo_add_marker(v); }))
        .with(act<vexel::ToggleSnapping>(weak, [](Vexel& v, auto&) { v.frame.snapping_on = !v.frame.snapping_on; }))
        .with(act<vexel::ToggleLoop>(weak, [](Vexel& v, auto&) {
            const bool was_on = v.frame.loop_playback;
            v.frame.loop_playback = !was_on;
            set_status_str(v, was_on ? "Loop off." : "Loop on: playback repeats (the In–Out part, if marked).");
        }))
        .with(act<vexel::MarkIn>(weak, [](Vexel& v, auto&) { edit_with_undo_mark_in(v); }))
        .with(act<vexel::MarkOut>(weak, [](Vexel& v, auto&) { edit_with_undo_mark_out(v); }))
        .with(act<vexel::ClearInOut>(weak, [](Vexel& v, auto&) {
            // With neither point marked, no edit is made and no message appears, so the key leaves
            // the undo history alone.
            if (!mark_in(v) && !mark_out(v)) return;
            edit_with_undo_clear_in_out(v);
            set_status_str(v, "In and out points cleared");
        }))
        .with(act<vexel::ToggleBigPreview>(weak, [](Vexel& v, auto&) { v.frame.big_preview = !v.frame.big_preview; }))
        .with(act<vexel::Dismiss>(weak, [](Vexel& v, auto&) {
            // One press closes one thing, in this order. With the big preview on and a gap
            // selected, the first press ends the preview and the second drops the gap; the clip
            // selection is cleared only when nothing earlier in the chain applied.
            if (dismiss_top(v)) return;
            if (v.frame.big_preview) {
                v.frame.big_preview = false;
            } else if (v.edit.selected_gap) {
                v.edit.selected_gap.reset();
            } else if (v.frame.format_menu_open) {
                v.frame.format_menu_open = false;
            } else {
                clear_selection(v);
            }
        }));
}

gui::AnyElement main_area(Vexel& v, gui::Window& window, const MenuPieces& menus) {
    auto menu_button = [&]() -> gui::AnyElement {
        // The button stands in for the strip: the same test decides in render_vexel whether the
        // strip is drawn, so the two do not appear together. A caller that gave no builder gets an
        // empty element.
        if (!menus.button || menu_strip_shown(v.frame.menu_bar_on, v.frame.window_height)) return {};
        return menus.button(v, window);
    };
    gui::Div area = gui::div().flex_1().min_h(px(0)).w_full().flex();
    if (!v.home.editor_open) return area.child(render_home(v, menu_button()));
    // The stage and the side panel are drawn by their own builders once they exist; until then the
    // editor is the top bar over an empty stage area.
    return area.child(gui::div()
                          .size_full()
                          .flex_col()
                          .child(render_top_bar(v, menu_button()))
                          .child(qa_probe(gui::div().id("stage-area").flex_1().min_h(px(0)).flex(), "stage-area")));
}

}  // namespace main_frame_detail

// Closes at most one thing per call and tells whether it did, which both Dismiss handlers depend
// on. The format chooser counts only while the editor is closed, and it goes before the help.
bool dismiss_top(Vexel& v) {
    if (v.frame.format_chooser_open && !v.home.editor_open) {
        v.frame.format_chooser_open = false;
        return true;
    }
    if (v.frame.help_open) {
        v.frame.help_open = false;
        return true;
    }
    return false;
}

gui::AnyElement render_vexel(Vexel& v, gui::Window& window, const MenuPieces& menus) {
    using namespace main_frame_detail;
    qa_frame_begin();
    const gui::Size size = window.size();
    // begin_frame gets the window's size and scale before any piece is built, since the pieces
    // below read v.frame, for example its window_height for the menu strip.
    begin_frame(v, size.width, size.height, window.scale_factor());

    gui::Div root = gui::div();
    root.relative()
        .size_full()
        .flex_col()
        .bg(gui::rgb(0x0E0F12))
        .text_color(kit::TEXT)
        .font_family("Segoe UI")
        .text_size(px(14))
        .with(gui::track_focus(v.frame.focus_handle));
    const Weak weak = v.services.self;
    root.on_drop_paths([weak](const std::vector<std::filesystem::path>& paths, gui::Window&, gui::App& app) {
        (void)with_vexel(app, weak, [&](Vexel& view) {
            if (!view.home.editor_open) start_new_project(view, start_kind::undecided);
            import_files(view, paths);
        });
    });
    application_actions(root, weak);
    // The editing keys are left out while the export panel is open, so they cannot change the
    // project behind it.
    if (v.home.editor_open && !v.frame.export_panel_open) editor_actions(root, weak);

    // The strip has to be added before the main area to stand at the top of the column; the main
    // area then grows into the height that is left.
    if (menus.strip && menu_strip_shown(v.frame.menu_bar_on, v.frame.window_height)) root.child(menus.strip(v, window));
    root.child(main_area(v, window, menus));
    root.child(render_project_overlays(v));
    root.child(render_format_chooser(v));
    if (menus.dropdown) root.child(menus.dropdown(v, window));
    root.child(render_status_notice(v));
    if (qa_enabled()) root.child(qa_frame_end_element());
    return root;
}

namespace main_frame_detail {

// Holds the entity and the menu builders between renders. render_vexel gets the builders by const
// reference because each render uses them again.
class MainView final : public gui::View {
public:
    MainView(gui::Entity<Vexel> entity, MenuPieces menus) : entity_(std::move(entity)), menus_(std::move(menus)) {}
    gui::AnyElement render() override {
        gui::Window* w = gui::Window::current();
        if (!w) return {};
        w->note_rendered_entity(entity_.id());
        // update gives render_vexel a mutable view for the length of the call, which it needs
        // because drawing also runs begin_frame on it.
        return w->app().update(entity_,
                               [&](Vexel& v, gui::Context<Vexel>&) { return render_vexel(v, *w, menus_); });
    }

private:
    gui::Entity<Vexel> entity_;
    MenuPieces menus_;
};

}  // namespace main_frame_detail

gui::AnyView main_view(gui::Entity<Vexel> entity, MenuPieces menus) {
    return gui::AnyView(std::make_shared<main_frame_detail::MainView>(std::move(entity), std::move(menus)));
}

}  // namespace app
