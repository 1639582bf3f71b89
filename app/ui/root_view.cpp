#include "app/ui/root_view.hpp"

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <span>
#include <vector>
#include <utility>

#include <fmt/format.h>

#include "app/shell/storage_settings.hpp"
#include "app/vexel/edit/edit_beside.hpp"
#include "app/vexel/project/changed_files.hpp"
#include "app/qa/qa.hpp"
#include "app/ui/clip_actions.hpp"
#include "app/ui/help/help_window.hpp"
#include "app/vexel/captions/captions_state.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/graphics/infographic_editor.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/main_window.hpp"
#include "app/ui/playback_parts.hpp"
#include "app/ui/shortcut_editor.hpp"
#include "app/ui/workspace/welcome_sheet.hpp"
#include "app/vexel/posts/posts_state.hpp"
#include "app/vexel/recording/screen_recording_state.hpp"
#include "app/vexel/shortcuts/shortcuts_state.hpp"
#include "app/vexel/shorts/moments.hpp"
#include "app/vexel/templates/templates_state.hpp"
#include "app/vexel/text/brand_kit_ops.hpp"
#include "app/vexel/assistant/chat.hpp"
#include "app/vexel/assistant/chat_jobs.hpp"
#include "app/vexel/edit/edit_commands.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/look/effects_browser.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/vexel.hpp"
#include "app/vexel/export/export.hpp"
#include "app/vexel/help/help_overlay.hpp"
#include "app/vexel/inspector/inspector.hpp"
#include "app/vexel/inspector/inspector_state.hpp"
#include "app/vexel/library/content.hpp"
#include "app/vexel/look/paste_look.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "app/vexel/workspace/media_sheet.hpp"
#include "app/vexel/podcast/podcast.hpp"
#include "app/vexel/posts/posts.hpp"
#include "app/vexel/project/autosave.hpp"
#include "app/vexel/project/project_file.hpp"
#include "app/vexel/project/projects.hpp"
#include "app/vexel/project/quit.hpp"
#include "app/vexel/project/storage.hpp"
#include "app/vexel/recording/screen_recording.hpp"
#include "app/vexel/shorts/find_moments.hpp"
#include "app/vexel/shortcuts/actions.hpp"
#include "app/vexel/stage/canvas.hpp"
#include "app/vexel/stage/playback.hpp"
#include "app/vexel/stage/playback_tick.hpp"
#include "app/vexel/templates/templates.hpp"
#include "app/vexel/stage/stage.hpp"
#include "app/vexel/timeline/clip_drag.hpp"
#include "app/vexel/timeline/clip_labels.hpp"
#include "app/vexel/timeline/go_to_time.hpp"
#include "app/vexel/timeline/timeline_geometry.hpp"
#include "app/vexel/timeline/timeline_pointer.hpp"
#include "app/vexel/timeline/toolbar_ops.hpp"
#include "app/vexel/workspace/frame.hpp"
#include "app/vexel/help/feedback_form.hpp"
#include "app/vexel/help/tour.hpp"
#include "app/vexel/media/media.hpp"
#include "app/vexel/project/renames.hpp"
#include "app/vexel/workspace/menu_bar_state.hpp"
#include "app/vexel/workspace/pointer_routes.hpp"
#include "app/vexel/workspace/workspace_state.hpp"
#include "gui/escape_layers.hpp"
#include "gui/keys_focus.hpp"
#include "gui/keys_layer.hpp"
#include "gui/tab_focus.hpp"
#include "app/vexel/workspace/menus.hpp"
#include "app/shell/settings_files.hpp"
#include "app/vexel/project/save_state.hpp"
#include "app/shell/file_guard.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/clip_command_state.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/home_state.hpp"
#include "app/vexel/view/import_state.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/window_links.hpp"
#include "app/vexel/view/open_project.hpp"
#include "gui/app.hpp"

namespace app {

void dismiss_in_editor(Vexel& v, gui::Window* window) {
    // What is open without being drawn over the window, in this order; with none, the keyboard walk
    // of the window ends, then the selection clears.
    if (frame_of(v).big_preview) {
        frame_of(v).big_preview = false;
    } else if (timeline_of(v).focus.zoom_box.mode != ZoomBoxState::Mode::Idle) {
        // The zoom-box mode ends without making a zoom.
        (void)dismiss_canvas(v);
    } else if (cancel_clip_drag(v)) {
        // A clip dragged on the timeline went back.
    } else if (cancel_canvas_drag(v)) {
        // A clip dragged on the preview went back.
    } else if (dismiss_timeline_pointer(v)) {
        // A press on the timeline's background was dropped.
    } else if (edit_of(v).selected_gap) {
        edit_of(v).selected_gap.reset();
    } else if (window && gui::let_go_of_window_walk(*window)) {
        // Space plays again; the selection waits for the next Escape.
    } else if (!selection_of(v).selected_clip && selection_of(v).also_selected.empty() &&
               !selection_of(v).selected_zoom && template_preview_of(v).has_value()) {
        // A template's preview stands in for the gallery it was opened from: it goes back there, as
        // "Back to templates" does.
        back_to_templates(v);
    } else {
        clear_selection(v);
    }
}

void dismiss(Vexel& v, gui::Window* window) {
    if (home_of(v).editor_open) {
        dismiss_in_editor(v, window);
        return;
    }
    if (cancel_clip_drag(v) || dismiss_canvas(v)) return;
    if (window) (void)gui::let_go_of_window_walk(*window);
}

void escape_pressed(gui::Window& window, gui::App& app, const gui::WeakEntity<Vexel>& view) {
    // A file dragged within the window is dropped nowhere first; then what is drawn on top closes,
    // and only that; with nothing drawn over the window, the view's own steps run.
    if (window.cancel_drag() || gui::close_front_layer(window)) return;
    (void)with_vexel(app, view, [&](Vexel& x) { dismiss(x, &window); });
}

bool view_has_key_focus(const Vexel& v, gui::Window& window) {
    const std::optional<gui::FocusHandle> focused = gui::focused(window);
    return !focused || *focused == links_of(v).focus_handle || !gui::focus_shown(window);
}

std::string layout_key(const Vexel& v) {
    return fmt::format("{}/{}/{}/{}/{}/{}", static_cast<int>(panels_of(v).mode), frame_of(v).right_panel_tab,
                       panels_of(v).panel, workspace_of(v).drawer_open, static_cast<int>(inspector_of(v).tab),
                       frame_of(v).big_preview);
}

void note_keys_field(Vexel& v, gui::Window& window) {
    // The last frame was built at the last render: its layout and selection are the ones kept then.
    const std::optional<gui::FocusHandle> focused = gui::focused(window);
    if (focused && *focused != links_of(v).focus_handle && gui::focus_shown(window))
        panels_of(v).keys_field =
            PanelState::KeysField{*focused, panels_of(v).layout_drawn, panels_of(v).selection_drawn};
    panels_of(v).layout_drawn = layout_key(v);
    panels_of(v).selection_drawn = selection_of(v).selected_clip;
}

bool keys_stranded_by_switch(const Vexel& v, gui::Window& window) {
    const auto& held = panels_of(v).keys_field;
    if (!held || held->selection != selection_of(v).selected_clip || held->layout == layout_key(v)) return false;
    const std::optional<gui::FocusHandle> focused = gui::focused(window);
    return focused && *focused == held->field && !gui::focus_shown(window);
}

void zoom_timeline_by(Vexel& v, float factor) { zoom_timeline_step(v, factor); }

namespace {

using Op = void (*)(Vexel&);

// A handler that runs `f(view, dispatch)` with the view borrowed for writing, then redraws.
template <class A, class F>
void handle(gui::Div& root, const gui::WeakEntity<Vexel>& view, F f) {
    root.with(gui::on_action<A>([view, f = std::move(f)](const A&, gui::KeyDispatchContext& kc) {
        if (!kc.app()) return;
        (void)view.update(*kc.app(), [&](Vexel& v, gui::Context<Vexel>& cx) {
            f(v, kc);
            cx.notify();
        });
    }));
}

template <class A>
void handle_op(gui::Div& root, const gui::WeakEntity<Vexel>& view, Op op) {
    handle<A>(root, view, [op](Vexel& v, gui::KeyDispatchContext&) { op(v); });
}

// An edit of the project: a drag under way ends first.
template <class A>
void handle_edit_op(gui::Div& root, const gui::WeakEntity<Vexel>& view, Op op) {
    handle<A>(root, view, [op](Vexel& v, gui::KeyDispatchContext&) { edit_after_drag(v, op); });
}

// The clipboard and selection actions leave a focused text field alone.
template <class A>
void handle_focused_op(gui::Div& root, const gui::WeakEntity<Vexel>& view, Op op) {
    handle<A>(root, view, [op](Vexel& v, gui::KeyDispatchContext& kc) {
        if (kc.window() && !view_has_key_focus(v, *kc.window())) return;
        edit_after_drag(v, op);
    });
}

void seek_by(Vexel& v, double seconds) { seek_to(v, playhead_of(v) + seconds); }
double frame_length(const Vexel& v) {
    return 1.0 / static_cast<double>(std::max<std::uint32_t>(1, project_of(v).settings.fps));
}

void attach_window_handlers(gui::Div& root, const gui::WeakEntity<Vexel>& view) {
    handle_op<vexel::ShowSettings>(root, view, open_storage_settings);
    handle_op<vexel::NewProject>(root, view, [](Vexel& x) { start_new_project(x, 2); });
    handle_op<vexel::OpenProject>(root, view, open_project_window);
    handle_op<vexel::SaveProject>(root, view, save_project_action);
    handle_op<vexel::SaveProjectAs>(root, view, [](Vexel& x) {
        if (home_of(x).editor_open) save_project_as(x);
    });
    handle_op<vexel::ShowProjectsFolder>(root, view, show_projects_folder);
    handle_op<vexel::GoHome>(root, view, [](Vexel& x) {
        if (home_of(x).editor_open) go_home(x);
    });
    handle_op<vexel::ImportMedia>(root, view, [](Vexel& x) {
        if (!home_of(x).editor_open) start_new_project(x, start_kind::undecided);
        ask_files_to_add(x);
    });
    handle_op<vexel::ExportVideo>(root, view, [](Vexel& x) { (void)on_export_video_action(x); });
    handle_op<vexel::ShowShortcuts>(root, view, open_help);
    handle_op<vexel::ShowTour>(root, view, show_tour);
    attach_help_actions(root, view);
}

// An open menu (the menu bar's list, a context menu, the project and format menus) has the keys, also
// when a text field drawn behind it kept the focus: no field, binding or the project behind gets them.
bool menu_holds_keys(const Vexel& v) {
    return menus_of(v).open_menu.has_value() || timeline_of(v).context_menu != nullptr ||
           home_of(v).project_menu.has_value() || frame_of(v).format_menu_open;
}

// The application's keys (those bound in no key context: Escape, Quit, New, Open, Save, Export, the
// help) work whatever is open; the editor's wait behind it.
bool key_passes_overlay(gui::Window& window, gui::App& app, const gui::Keystroke& key) {
    const std::vector<gui::KeyContext> path = gui::context_path(window);
    const gui::KeyMatch match = gui::Keyboard::of(app).keymap().match(std::span(&key, 1), path);
    return match.kind == gui::KeyMatch::Kind::Fire && match.binding && match.binding->action && !match.binding->context;
}

// The key that fires Escape's action where no field has the keys.
bool is_dismiss_key(gui::App& app, const gui::Keystroke& key) {
    const gui::KeyMatch match = gui::Keyboard::of(app).keymap().match(std::span(&key, 1), {});
    return match.kind == gui::KeyMatch::Kind::Fire && match.binding && match.binding->action &&
           match.binding->action->type_id() == gui::action_type_id<vexel::Dismiss>();
}

void close_menus(Vexel& v) {
    menus_of(v).open_menu.reset();
    timeline_of(v).context_menu.reset();
    home_of(v).project_menu.reset();
    frame_of(v).format_menu_open = false;
}

// F10, or Alt on its own, opens the menu bar's first menu (again: closes it); while a menu is open
// Left and Right move to the menu beside it. True when the key was the menu bar's.
bool menu_bar_key(Vexel& v, const gui::Keystroke& key) {
    if (!menus_of(v).menu_bar_on || key.modifiers.any()) return false;
    if (key.key == "f10" || key.key == "alt") {
        if (menus_of(v).open_menu) menus_of(v).open_menu.reset();
        else menus_of(v).open_menu = 0;
        menus_of(v).opened_by_hover = false;
        return true;
    }
    if (!menus_of(v).open_menu || (key.key != "left" && key.key != "right")) return false;
    const std::size_t count = app_menus().size();
    const std::size_t at = *menus_of(v).open_menu;
    menus_of(v).open_menu = key.key == "right" ? (at + 1) % count : (at + count - 1) % count;
    return true;
}

void attach_dismiss_and_capture(gui::Div& root, const gui::WeakEntity<Vexel>& view) {
    // The shortcut editor's capture takes every press while it runs (no binding is registered then).
    root.with(gui::on_key_down([view](const gui::KeyDownEvent& e, gui::KeyDispatchContext& kc) {
        if (!kc.app()) return;
        bool close_layer = false;
        (void)view.update(*kc.app(), [&](Vexel& x, gui::Context<Vexel>& cx) {
            if (capture_shortcut_key(x, e.keystroke)) {
                kc.stop_propagation();
                cx.notify();
                return;
            }
            if (menu_bar_key(x, e.keystroke)) {
                // Another menu's list: its keys start at its first entry.
                if (kc.window()) gui::start_scope_over(*kc.window());
                kc.stop_propagation();
                cx.notify();
                return;
            }
            // The root's listeners run after the focused field's, but before any binding: whatever
            // field has the focus (one in the layer or one behind it), Escape closes the layer drawn
            // on top, and only it.
            if (kc.window() && is_dismiss_key(*kc.app(), e.keystroke) && gui::escape_layer_drawn(*kc.window())) {
                close_layer = true;
                kc.stop_propagation();
                return;
            }
            // An open menu has the keys, also over a field that kept the focus: the application's keys
            // close it and go on, the others stop here.
            if (kc.window() && menu_holds_keys(x)) {
                if (!key_passes_overlay(*kc.window(), *kc.app(), e.keystroke)) kc.stop_propagation();
                else close_menus(x);
                cx.notify();
                return;
            }
            // The field the person typed into went away with a switch of the layout: what they type
            // next is meant for it, never for a command, until they pick something else or press.
            if (kc.window() && keys_stranded_by_switch(x, *kc.window()) &&
                !key_passes_overlay(*kc.window(), *kc.app(), e.keystroke)) {
                kc.stop_propagation();
                return;
            }
            // An open overlay takes the keys: only the application's go past it. A text field inside
            // the overlay has the focus and gets its typing before this runs; a field that kept the
            // focus but is no longer drawn gets nothing, and the keys start here.
            if (kc.window() && overlay_holds_keys(x) && view_has_key_focus(x, *kc.window()) &&
                !key_passes_overlay(*kc.window(), *kc.app(), e.keystroke))
                kc.stop_propagation();
        });
        if (close_layer) (void)gui::close_front_layer(*kc.window());
    }));
    // Exit and Ctrl+Q save first; a failed save asks before the edits go.
    handle<Quit>(root, view, [](Vexel& x, gui::KeyDispatchContext& kc) {
        if (kc.app()) request_quit(x, *kc.app());
    });
    // One handler for Escape on Home and in the editor alike; the layers it closes update the view
    // themselves.
    root.with(gui::on_action<vexel::Dismiss>([view](const vexel::Dismiss&, gui::KeyDispatchContext& kc) {
        if (kc.app() && kc.window()) escape_pressed(*kc.window(), *kc.app(), view);
    }));
}

}  // namespace

bool overlay_holds_keys(const Vexel& v) {
    // The tour's card is left out: it does not block the window, so the keys stay the person's.
    return keys_held_by_overlay(v) || menus_of(v).open_menu.has_value() || exporting_of(v).panel.has_value() ||
           moments_of(v).window_open || imports_of(v).media_big_view || help_of(v).rating.has_value() ||
           help_of(v).report.has_value() || tour_of(v).welcome_step.has_value();
}

bool keys_held_by_overlay(const Vexel& v) {
    // The menu bar's own list is left out: its entries run through these same handlers.
    return storage_of(v).page.settings.shown || home_of(v).pending_delete || home_of(v).project_menu ||
           timeline_of(v).context_menu || timeline_of(v).go_to_time || frame_of(v).format_chooser_open ||
           frame_of(v).format_menu_open || shortcuts_of(v).help_open || clip_commands_of(v).paste_look_open ||
           save_of(v).quit_prompt || screen_rec_of(v).quit_question ||
           (save_of(v).conflict && save_of(v).conflict->shown) || edit_of(v).pending_rename ||
           edit_of(v).pending_track_rename || screen_rec_of(v).pending || podcast_of(v).setup.has_value() ||
           templates_of(v).gallery_open || templates_of(v).catalog_panel_open || frame_of(v).brand_kit_open ||
           writing_of(v).pending_download || captions_of(v).listening.language_question;
}

// The window keeps what this builds for each value of handler_state (below): a new choice made
// here from the view's state must join it.
void attach_action_handlers(gui::Div& root, const Vexel& v, const gui::WeakEntity<Vexel>& view) {
    // An open menu, dialog or overlay takes every editor key until it closes: a key meant for it must
    // never edit the project hidden behind it. The application's answer in every state.
    const bool held = keys_held_by_overlay(v);
    attach_window_handlers(root, view);
    attach_dismiss_and_capture(root, view);
    if (held) return;
    // The editor's keys wait while no project is open or the export panel holds the window.
    if (!home_of(v).editor_open || exporting_of(v).panel) return;
    root.with(gui::key_context("Editor"));
    handle_op<vexel::StepBack>(root, view, [](Vexel& x) { seek_by(x, -frame_length(x)); });
    handle_op<vexel::StepForward>(root, view, [](Vexel& x) { seek_by(x, frame_length(x)); });
    handle_op<vexel::JumpBack>(root, view, [](Vexel& x) { seek_by(x, -1.0); });
    handle_op<vexel::JumpForward>(root, view, [](Vexel& x) { seek_by(x, 1.0); });
    handle_op<vexel::GoToStart>(root, view, [](Vexel& x) { seek_to(x, 0.0); });
    handle_op<vexel::GoToEnd>(root, view, [](Vexel& x) { seek_to(x, std::numeric_limits<double>::max()); });
    handle_op<vexel::PlayPause>(root, view, toggle_play_pause);
    handle_op<vexel::ShuttleBack>(root, view, shuttle_back);
    handle_op<vexel::ShuttleForward>(root, view, shuttle_forward);
    handle_op<vexel::ShuttleStop>(root, view, shuttle_stop);
    handle_op<vexel::ToggleLoop>(root, view, toggle_loop);
    handle_op<vexel::ToggleBigPreview>(root, view, toggle_big_preview);
    root.with(clip_command_actions(view));
    handle_edit_op<vexel::Split>(root, view, split_at_playhead);
    handle_edit_op<vexel::Undo>(root, view, undo_key_pressed);
    handle_edit_op<vexel::Redo>(root, view, redo_key_pressed);
    handle_op<vexel::GoToTime>(root, view, open_go_to_time);
    handle_op<vexel::AskKorvane>(root, view, [](Vexel& x) { open_ask_tab(x, true); });
    handle_op<vexel::PrevEdit>(root, view, [](Vexel& x) { jump_to_edit_point(x, false); });
    handle_op<vexel::NextEdit>(root, view, [](Vexel& x) { jump_to_edit_point(x, true); });
    handle_edit_op<vexel::AddMarker>(root, view, edit_with_undo_add_marker);
    handle_edit_op<vexel::BleepHere>(root, view, [](Vexel& x) { (void)bleep_here(x); });
    handle_focused_op<vexel::Camera1>(root, view, [](Vexel& x) { cut_to_camera(x, 0); });
    handle_focused_op<vexel::Camera2>(root, view, [](Vexel& x) { cut_to_camera(x, 1); });
    handle_focused_op<vexel::Camera3>(root, view, [](Vexel& x) { cut_to_camera(x, 2); });
    handle_focused_op<vexel::Camera4>(root, view, [](Vexel& x) { cut_to_camera(x, 3); });
    handle_op<vexel::ZoomIn>(root, view, [](Vexel& x) { zoom_timeline_by(x, 1.5f); });
    handle_op<vexel::ZoomOut>(root, view, [](Vexel& x) { zoom_timeline_by(x, 0.6666667f); });
    handle_edit_op<vexel::MarkIn>(root, view, edit_with_undo_mark_in);
    handle_edit_op<vexel::MarkOut>(root, view, edit_with_undo_mark_out);
    handle_edit_op<vexel::ClearInOut>(root, view, [](Vexel& x) {
        if (!mark_in(x) && !mark_out(x)) return;
        edit_with_undo_clear_in_out(x);
        set_status_str(x, "In and out points cleared");
    });
    handle_op<vexel::ToggleSnapping>(root, view, toggle_snapping);
    handle_op<vexel::ZoomToFit>(root, view, fit_timeline_or_restore);
}

namespace {

// The root's keyboard data for one state of the choices attach_action_handlers makes, kept by the
// window: building the sixty-odd handlers anew every frame allocated each of them.
struct KeptRootKeys {
    gui::KeyContext context;
    std::vector<gui::KeyDownListener> key_down;
    std::shared_ptr<const std::vector<gui::ElementKeys::ActionEntry>> actions;
};

struct KeptRootHandlers final : gui::WindowExtension {
    gui::EntityId view = 0;
    std::map<unsigned, KeptRootKeys> by_state;
};

// Everything attach_action_handlers looks at.
unsigned handler_state(const Vexel& v) {
    return (keys_held_by_overlay(v) ? 1u : 0u) | (home_of(v).editor_open ? 2u : 0u) | (exporting_of(v).panel ? 4u : 0u);
}

}  // namespace

void attach_kept_action_handlers(gui::Div& root, const Vexel& v, const gui::WeakEntity<Vexel>& view,
                                 gui::Window& window) {
    auto& kept = window.extension<KeptRootHandlers>();
    // The handlers hold the view: another view in the same window starts over.
    if (kept.view != view.id()) {
        kept.by_state.clear();
        kept.view = view.id();
    }
    const unsigned state = handler_state(v);
    auto it = kept.by_state.find(state);
    if (it == kept.by_state.end()) {
        gui::Div scratch = gui::div();
        attach_action_handlers(scratch, v, view);
        gui::ElementKeys& built = scratch.node().extension<gui::ElementKeys>();
        KeptRootKeys keys{built.context, std::move(built.key_down),
                          std::make_shared<const std::vector<gui::ElementKeys::ActionEntry>>(std::move(built.actions))};
        it = kept.by_state.emplace(state, std::move(keys)).first;
    }
    gui::ElementKeys& keys = root.node().extension<gui::ElementKeys>();
    if (!it->second.context.empty()) keys.context = it->second.context;
    keys.key_down.insert(keys.key_down.end(), it->second.key_down.begin(), it->second.key_down.end());
    keys.action_table = it->second.actions;
}

void forget_kept_action_handlers(gui::Window& window) { window.extension<KeptRootHandlers>().by_state.clear(); }

gui::AnyElement Vexel::render(gui::Window& window, gui::Context<Vexel>& cx) {
    qa_frame_begin();
    note_keys_field(*this, window);
    begin_frame(*this, window.size().width, window.size().height, window.scale_factor());
    // A job the chat started that has ended gets its sentence, whichever tab shows.
    report_ended_chat_jobs(*this);
    sync_infographic_inputs(*this);

    gui::Div root = gui::div()
                        .id("root")
                        .relative()
                        .size_full()
                        .flex_col()
                        .bg(gui::rgb(0x0E0F12))
                        .text_color(kit::TEXT)
                        .font_family("Segoe UI")
                        .text_size(gui::px(14))
                        .with(gui::track_focus(links_of(*this).focus_handle));
    // Files dropped on the window: on Home they start a new project first.
    root.on_drop_paths(
        [view = cx.weak_entity()](const std::vector<std::filesystem::path>& paths, gui::Window&, gui::App& app) {
            (void)with_vexel(app, view, [&](Vexel& x) {
                if (!home_of(x).editor_open) start_new_project(x, start_kind::undecided);
                import_files(x, paths);
            });
        });
    attach_kept_action_handlers(root, *this, cx.weak_entity(), window);
    // Drags begun on a panel (the inspector's sliders) follow the pointer over the whole window and
    // end at the release, wherever it happens; a move without the button ends one released outside.
    sync_effect_scope(*this);
    root.on_mouse_move([view = cx.weak_entity()](const gui::MouseMoveEvent& e, gui::Window&, gui::App& app) {
        (void)view.update(app, [&](Vexel& x, gui::Context<Vexel>& vcx) {
            const bool held = e.pressed_button == gui::MouseButton::Left;
            const bool canvas = canvas_route_move(x, e.position.x, e.position.y, held, e.modifiers.shift);
            if (route_pointer_move(x, e.position.x, e.position.y, held) || canvas) vcx.notify();
        });
    });
    root.on_mouse_down(gui::MouseButton::Left,
                       [view = cx.weak_entity()](const gui::MouseDownEvent&, gui::Window& w, gui::App& app) {
                           (void)view.update(app, [&](Vexel& x, gui::Context<Vexel>&) {
                               // A press once the field is gone gives the keys back to the editor.
                               if (!gui::focus_shown(w)) panels_of(x).keys_field.reset();
                           });
                       });
    root.on_mouse_up(gui::MouseButton::Left,
                     [view = cx.weak_entity()](const gui::MouseUpEvent&, gui::Window&, gui::App& app) {
                         (void)view.update(app, [&](Vexel& x, gui::Context<Vexel>& vcx) {
                             if (finish_drags(x)) vcx.notify();
                         });
                     });
    root.child(render_main_window(*this, window, cx));
    note_playback_drawn_whole(*this, window);
    set_playback_parts_redraw(&redraw_playback_parts);
    // The probes are complete here; the frame is counted once the window presented it (the QA port's
    // frame watch).
    if (qa_enabled()) root.child(qa_frame_end_element());
    return root;
}

}  // namespace app
