/*
 * Builds a headless main window for a test: a view over fakes with a fixed clock is put into its
 * Home or editor state, then drawn by a window, and pending work is run until none is left.
 */
#include "app/tests/main_frame_support.hpp"

#include <cstdint>
#include <string>
#include <utility>

#include "app/qa/qa.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/home_state.hpp"
#include "app/vexel/workspace/menu_bar_state.hpp"
#include "app/tests/view_entity.hpp"

namespace frame_test {

MainFrame::MainFrame(gui::Size size, bool editor, core::Project project, std::shared_ptr<app::FileWindows> windows,
                     bool menu_bar) {
    fs::create_directories(store_dir);
    app::VexelFakes f;
    f.store_dir = store_dir;
    f.app = &kit.t.app();
    f.file_windows = std::move(windows);
    f.now_iso8601 = [] { return std::string(frame_now); };
    f.local_hour_minute = [] { return std::pair<std::uint16_t, std::uint16_t>{9, 5}; };
    view = app::new_test_vexel(kit.t.app(), std::move(project), f);
    vexeltest::update_view(kit.t.app(), view, [&](app::Vexel& v, gui::Context<app::Vexel>&) {
        home_of(v).editor_open = editor;
        menus_of(v).menu_bar_on = menu_bar;
    });
    // The callback reads `view` through `this`, so the view must exist by now; setting its state
    // first means the window's first drawing already shows Home or the editor.
    kit.t.open_window({.size = size}, [this](gui::Window&, gui::App&) { return vexeltest::window_view(view); });
    kit.t.run_until_parked();
}

bool MainFrame::probe(const std::string& name) { return app::qa_probe_snapshot().contains(name); }

}  // namespace frame_test
