/*
 * Prepares the application and then opens the main window. The set-up comes first, so that fonts,
 * key bindings and the quit handling are in place when the window draws and takes keys; the
 * personal shortcuts are read after it. The root view is created inside the window's own callback,
 * which also starts the tasks that need both the view and the application.
 */
#include "app/ui/start_gui.hpp"

#include <cstdlib>
#include <memory>
#include <utility>

#include "app/shell/app_log.hpp"
#include "app/shell/data_dir.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/window_size.hpp"
#include "app/vexel/help/launch.hpp"
#include "app/vexel/project/project_file.hpp"
#include "app/vexel/project/project_state.hpp"
#include "app/vexel/project/quit.hpp"
#include "app/vexel/recording/cut_short.hpp"
#include "app/vexel/shortcuts/actions.hpp"
#include "app/vexel/shortcuts/keymap.hpp"
#include "app/vexel/workspace/menus.hpp"
#include "gui/font_setup.hpp"
#include "gui/icon_assets.hpp"
#include "gui/keys_layer.hpp"
#include "gui/svg.hpp"
#include "gui/text_system.hpp"
#include "gui/view.hpp"
#include "app/vexel/view/window_links.hpp"
#include "app/vexel/vexel.hpp"

namespace app {

void setup_app(gui::App& app) {
    // Missing faces leave the fonts the system has; the editor goes on.
    auto text = std::make_shared<gui::TextSystem>();
    (void)gui::add_ui_fonts(*text);
    (void)text->add_fonts(gui::embedded_font_sources(fonts::Role::Title));
    (void)text->add_fonts(gui::embedded_font_sources(fonts::Role::Extra));
    // The text system is moved into the application here, so every face has to be added above this
    // line.
    app.set_text_engine(std::move(text));
    app.set_icon_engine(std::make_shared<gui::SvgIcons>(std::make_shared<gui::BuiltinIcons>()));
    gui::TextStyle base;
    base.font_size_px = 14;
    base.color = kit::TEXT;
    app.set_base_text_style(base);

    register_key_bindings(app, keymap());
    // The callback keeps a reference to the application, so it must not run after the application
    // is gone.
    keymap().on_bindings_changed = [&app] { register_key_bindings(app, keymap()); };

    gui::Keyboard& keyboard = gui::Keyboard::of(app);
    keyboard.on_action<::app::Quit>([](const ::app::Quit&, gui::KeyDispatchContext& kc) {
        gui::App* a = kc.app();
        // Without an application behind the key event there is nothing to quit, and the action is
        // dropped.
        if (!a) return;
        // The main view asks first when something records or waits to be saved.
        if (a->has_global<QuitAsker>()) {
            a->global<QuitAsker>().ask(*a);
        } else {
            a->quit();
        }
    });
    app.on_window_closed([](gui::WindowHandle, gui::App& a) {
           // Closing one of several windows leaves the rest running. The quit is deferred so that
           // it runs after this notification has returned, not in the middle of closing a window.
           if (a.windows().empty()) a.defer([](gui::App& later) { later.quit(); });
       })
        .detach();
    keyboard.set_menus(build_app_menus());
}

gui::Bounds main_window_start_bounds(const gui::App& app) {
    const std::vector<gui::DisplayInfo> displays = app.platform().displays();
    std::optional<gui::Bounds> display;
    std::optional<WorkAreaFacts> work_area;
    // The first display in the list decides size and place. With no display both optionals stay
    // empty, and the bounds are worked out from the setting alone.
    if (!displays.empty()) {
        const gui::DisplayInfo& d = displays.front();
        display = d.bounds;
        work_area = WorkAreaFacts{d.bounds.size.height, d.usable_bounds.size.height, d.dpi};
    }
    const std::optional<std::string> setting = env_text("VEXEL_WINDOW");
    std::optional<std::string_view> setting_view;
    // The view points into the string held by setting, so that string must live until
    // main_window_bounds returns.
    if (setting) setting_view = *setting;
    return main_window_bounds(display, setting_view, task_bar_reserve(work_area));
}

void start_gui(gui::App& app, OpenFilesReceiver open_files, std::size_t handed_over) {
    setup_app(app);
    install_launch_hooks(app);
    // When the store has no parent folder, no file is read and the bindings from setup_app stand.
    if (const auto folder = parent_folder(project_store_dir())) keymap().load_shortcuts(*folder / "shortcuts.json");

    const gui::Bounds bounds = main_window_start_bounds(app);
    gui::WindowOptions options;
    options.title = "Korvane";
    options.app_id = "korvane";
    options.origin = bounds.origin;
    options.size = bounds.size;
    options.min_size = min_window_size;

    // The receiver is moved into the callback and cannot be used in this function afterwards.
    auto opened =
        app.open_window(options, [open_files = std::move(open_files), handed_over](gui::Window& window, gui::App& a) {
            gui::Entity<Vexel> view =
                a.new_entity<Vexel>([&](gui::Context<Vexel>& cx) { return Vexel::create(window, cx); });
            view.update(a, [&](Vexel& v, gui::Context<Vexel>& cx) {
                start_launch_opens(v, cx, a, open_files, handed_over);
                // The task gets a weak handle, so it does not keep the view alive by itself; the
                // task object is kept with the view's links.
                links_of(v).tasks.push_back(a.foreground().spawn(keep_cut_short_recordings(cx.weak_entity(), a)));
            });
            return gui::any_view(view);
        });
    // This must come before the next line, which reads the window handle out of the result.
    if (!opened) panic("open window: " + opened.error());
    bring_to_front(app, *opened);
    log_engine_libraries(app);
}

}  // namespace app
