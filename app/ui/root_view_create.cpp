// The main window's view, built once inside the window's root builder: it starts the QA port, which
// reads the view, so it stands with the window and not with the state.
#include <optional>
#include <string>
#include <utility>

#include "app/qa/qa.hpp"
#include "app/qa/qa_port.hpp"
#include "app/qa/qa_state.hpp"
#include "app/ui/help/help_window.hpp"
#include "app/ui/root_view.hpp"
#include "app/ui/recording/recording_windows.hpp"
#include "app/shell/data_dir.hpp"
#include "app/shell/demo.hpp"
#include "app/shell/shell_utils.hpp"
#include "app/shell/start_options.hpp"
#include "app/shell/storage_settings.hpp"
#include "app/vexel/assistant/agent.hpp"
#include "app/vexel/assistant/agent_steps.hpp"
#include "app/vexel/captions/captions_state.hpp"
#include "app/vexel/edit/edit_beside.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/inspector/inspector.hpp"
#include "app/vexel/library/free_library.hpp"
#include "app/vexel/look/keygraph.hpp"
#include "app/vexel/look/speed_ramp.hpp"
#include "app/vexel/media/timeline_pictures.hpp"
#include "app/vexel/podcast/podcast.hpp"
#include "app/vexel/project/projects.hpp"
#include "app/vexel/project/quit.hpp"
#include "app/vexel/recording/recording_quit.hpp"
#include "app/vexel/recording/recording_services.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "platform/recording_stop.hpp"
#include "app/vexel/recording/screen_recording_state.hpp"
#include "app/vexel/recording/voiceover.hpp"
#include "app/vexel/recording/voiceover_state.hpp"
#include "app/vexel/stage/playback.hpp"
#include "app/vexel/stage/preview_copies.hpp"
#include "app/vexel/media/media.hpp"
#include "app/vexel/workspace/real_time.hpp"
#include "app/vexel/stage/stage.hpp"
#include "app/vexel/stage/stage_state.hpp"
#include "app/vexel/text/titles.hpp"
#include "app/vexel/timeline/clip_drag.hpp"
#include "app/vexel/timeline/clip_labels.hpp"
#include "app/vexel/vexel.hpp"
#include "app/vexel/voice/voice_clean.hpp"
#include "app/vexel/workspace/menu_bar_state.hpp"
#include "app/vexel/workspace/start_actions.hpp"
#include "app/vexel/workspace/ui_layout.hpp"
#include "app/vexel/shorts/make_short.hpp"
#include "app/vexel/text/brand_kit_ops.hpp"
#include "app/shell/settings_files.hpp"
#include "app/shell/store.hpp"
#include "gui/keys_layer.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/file_windows.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/home_state.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/window_links.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/interactive.hpp"
#include "app/vexel/view/service_calls.hpp"

namespace app {

void end_what_is_under_way(Vexel& v) {
    (void)finish_clip_drag(v);
    finish_edit_beside(v);
    run_edits_after_drag(v);
    end_slider_drag(v);
    (void)finish_key_graph_drag(v);
    (void)finish_ramp_drag(v);
}

void start_result_loops(Vexel& v) {
    // The main preview's engine is made here and nowhere else: it marks the loops as started.
    if (stage_of(v).engine) return;
    start_voice_cleaning(v);
    start_waveforms(v);
    start_preview_services(v);
    start_camera_preview(v);
    start_preview_copy_progress(v);
    start_picture_threads(v);
}

namespace {

// What earlier runs left: the projects folder, the storage page, the captions' settings and the
// welcome tour.
void load_stored_settings(Vexel& v) {
    store_of(v) = editor_project_store();
    // The timeline height chosen in an earlier run.
    if (const auto ui = ui_layout_path(v)) timeline_of(v).custom_height = read_timeline_height(*ui);
    storage_of(v).page.data_folder = parent_folder(store_of(v).dir);
    // Library downloads and add-ons live beside the projects folder.
    if (store_of(v).dir.has_parent_path()) set_content_root(store_of(v).dir.parent_path() / "Library downloads");
    storage_of(v).page.usual_folder = usual_preview_folder();
    storage_of(v).page.settings = load_storage_settings();
    captions_of(v).settings = load_captions_settings();
    storage_of(v).voice_clean_folder = cache_root() / "Voice clean-up";
    check_welcome(tour_of(v), store_of(v).dir);
}

// The screen, mode and project the window opens on.
void open_start_screen(Vexel& v, const StartOptions& options, core::Project demo) {
    home_of(v).editor_open = options.editor_screen;
    panels_of(v).mode = options.advanced_mode ? EditorMode::Advanced : EditorMode::Simple;
    inspector_of(v).all_sections_open = options.all_advanced_open;
    project_of(v) = std::move(demo);
    playhead_of(v) = 12.0;
    timeline_of(v).timeline_zoom = 28.0f;
    timeline_of(v).pending_fit = true;
    interactive_of(v) = true;
    menus_of(v).menu_bar_on = true;
}

void connect_services(Vexel& v, gui::Window& window, gui::Context<Vexel>& cx) {
    gui::App& app = cx.app();
    services_of(v).app = &app;
    services_of(v).self = cx.weak_entity();
    services_of(v).file_windows = system_file_windows();
    raise_group_while_waited_on(v, cx);
    close_file_windows_with_their_windows(v, cx);
    voiceover_of(v).open_microphone = voiceover_microphone(RecordingServices::default_set());
    screen_rec_of(v).services = RecordingServices::default_set();
    screen_rec_of(v).take_stop_request = [] { return platform::recording_stop_requested.exchange(false); };
    install_recording_windows(v, app, window.handle());
    install_help_services(v, app, window.handle(), cx);
    gui::focus(window, links_of(v).focus_handle);
}

void start_qa_and_frame_timing(Vexel& v, gui::WindowHandle handle, gui::Context<Vexel>& cx) {
    gui::App& app = cx.app();
    // The QA port answers from the view as the window last showed it.
    auto qa = start_qa_port(
        app, handle, [weak = cx.weak_entity(), &app, handle](const std::string& command) -> std::optional<std::string> {
            auto strong = weak.upgrade();
            gui::Window* w = app.window(handle);
            if (!strong || !w) return std::nullopt;
            return handle_qa_command(strong->read(app), *w, command);
        });
    if (qa) {
        links_of(v).qa = std::make_shared<QaPortTasks>(std::move(*qa));
        services_of(v).picture_shown = [](std::uint64_t source_frames) { qa_picture_shown(source_frames); };
        listen_to_pictures_behind_sound(
            [](double seconds, bool left_out) { qa_picture_behind_sound(seconds * 1000.0, left_out); });
    }

    // A picture's lateness counts when the window puts it on screen, not when it arrives.
    links_of(v).subscriptions.push_back(
        app.on_frame_presented([weak = cx.weak_entity(), &app, handle](gui::WindowHandle shown) {
            if (shown == handle)
                (void)weak.update(app, [](Vexel& x, gui::Context<Vexel>&) { stage_frame_presented(x); });
        }));
}

void ask_before_quitting(Vexel& v, gui::WindowHandle handle, gui::Context<Vexel>& cx) {
    gui::App& app = cx.app();
    // A take or a screen recording running when the window is closed, or when Quit comes from
    // another of the program's windows, is asked about first.
    links_of(v).subscriptions.push_back(ask_before_closing_while_recording(app, handle, cx.weak_entity()));
    app.set_global(QuitAsker{[weak = cx.weak_entity()](gui::App& a) {
        if (!with_vexel(a, weak, [&](Vexel& x) { request_quit(x, a); })) a.quit();
    }});

    // A changed project is written before the process ends. The hook keeps the view: closing the
    // last window drops the window's hold on it before the application quits.
    app.on_app_quit([view = cx.entity()](gui::App& a) {
           view.update(a, [](Vexel& x, gui::Context<Vexel>&) {
               save_before_quit(x);
               // Copies being written stop now and leave no partial files behind.
               stop_preview_copies(x);
               // Account requests still running are asked to stop and given a bounded time to
               // end, so none runs on into the end of the program.
               (void)captions_of(x).requests.finish();
           });
       })
        .detach();
}

// Each engine's thread is a turn on a core before the first frame, which draws Home and needs none
// of them: they start once that frame is on the screen. Whatever asks for them sooner starts them
// itself, so nothing it posts waits on a thread that was never made.
void start_result_loops_after_first_frame(Vexel& v, gui::WindowHandle handle, gui::Context<Vexel>& cx) {
    gui::App& app = cx.app();
    auto waiting = std::make_shared<bool>(true);
    links_of(v).subscriptions.push_back(
        app.on_frame_presented([waiting, weak = cx.weak_entity(), &app, handle](gui::WindowHandle shown) {
            if (!*waiting || shown != handle) return;
            *waiting = false;
            // Posted, so that what was asked while the frame was drawn (an input, a question on the
            // QA port) is answered first.
            app.foreground().post([weak, &app] {
                (void)weak.update(app, [](Vexel& x, gui::Context<Vexel>& c) {
                    start_result_loops(x);
                    c.notify();  // a loop that could not start says so on the status line
                });
            });
        }));
}

void run_start_options(Vexel& v, const StartOptions& options, gui::Context<Vexel>& cx) {
    apply_start_menu(v, options);
    if (!options.open_paths.empty() || !options.tool.empty()) {
        cx.defer([options](Vexel& x, gui::Context<Vexel>& c) {
            start_result_loops(x);
            run_start_actions(x, options);
            c.notify();
        });
    }
    if (!options.short_paths.empty()) {
        cx.defer([paths = options.short_paths](Vexel& x, gui::Context<Vexel>& c) {
            start_result_loops(x);
            start_new_project(x, 2);
            make_short_from_files(x, paths);
            c.notify();
        });
    }
    if (options.add_title) {
        cx.defer([](Vexel& x, gui::Context<Vexel>& c) {
            start_result_loops(x);
            (void)seek_to(x, 2.0);
            panels_of(x).panel = "text";
            (void)add_title(x, core::TextStyle::default_style(), new_title_text);
            c.notify();
        });
    }
}

}  // namespace

Vexel Vexel::create(gui::Window& window, gui::Context<Vexel>& cx) {
    const StartOptions options = read_start_options();

    Vexel v;
    leave_project_steps(v);
    install_room_hooks(v);
    core::Project demo = demo_project();
    if (options.aspect) demo.settings.aspect = *options.aspect;

    load_stored_settings(v);
    open_start_screen(v, options, std::move(demo));
    connect_services(v, window, cx);
    const gui::WindowHandle handle = window.handle();
    start_qa_and_frame_timing(v, handle, cx);
    // The control API is off at every start; a connection file left by an earlier run goes, unless
    // another editor's API still answers on its port.
    check_agent_file_at_start(v);
    attach_agent_step_runner(v);
    reload_project_lists(v);
    reload_library_lists(v);
    load_brand(v);
    // A window that opens on the editor shows the stage in its first frame.
    if (home_of(v).editor_open) start_result_loops(v);
    else start_result_loops_after_first_frame(v, handle, cx);
    // Undo, Redo, adoption and every edit first finish a clip drag in progress, so history never
    // runs ahead of what the person sees; a slider drag becomes its own entry the same way.
    edit_of(v).commit_pending_drags = end_what_is_under_way;
    edit_of(v).let_go_of_project = let_go_of_project_beside;
    ask_before_quitting(v, handle, cx);
    run_start_options(v, options, cx);
    return v;
}

}  // namespace app
