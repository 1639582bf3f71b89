#pragma once
// A headless window that draws one part of the editor from a test view: `render` builds the window's
// root from the view each frame. Changes, probe checks and clicks each run until the app is parked.
#include <functional>
#include <string>
#include <utility>

#include "app/qa/qa.hpp"
#include "app/tests/kit_fixture.hpp"
#include "app/tests/shell_support.hpp"
#include "core/project.hpp"
#include "app/vexel/view/fakes.hpp"
#include "gui/app.hpp"
#include "app/tests/view_entity.hpp"

namespace app {
struct Vexel;
}  // namespace app

namespace vexeltest {

// A temporary folder made before the window's view, holding the view's projects store.
struct ViewFolder {
    shell_test::TempDir dir;
    [[nodiscard]] app::VexelFakes store_fakes() const {
        app::VexelFakes f;
        f.store_dir = dir.path / "Projects";
        return f;
    }
};

struct ElementWindow {
    kittest::KitApp kit;
    gui::Entity<app::Vexel> view;

    // The view alone; `open` makes its window once the test has set the view up.
    ElementWindow(core::Project project, app::VexelFakes fakes) {
        view = app::new_test_vexel(kit.t.app(), std::move(project), std::move(fakes));
    }
    ElementWindow(core::Project project, app::VexelFakes fakes, gui::Size size,
                  std::function<gui::AnyElement(app::Vexel&)> render)
        : ElementWindow(std::move(project), std::move(fakes)) {
        open(size, std::move(render));
    }
    void open(gui::Size size, std::function<gui::AnyElement(app::Vexel&)> render) {
        kit.t.open_window({.size = size}, [this, render = std::move(render)](gui::Window&, gui::App&) {
            return guitest::fn_view([this, render] {
                gui::Window* w = gui::Window::current();
                w->note_rendered_entity(vexeltest::view_id(view));
                return vexeltest::render_view(w->app(), view, [&](app::Vexel& v) { return render(v); });
            });
        });
        kit.t.run_until_parked();
    }
    void act(const std::function<void(app::Vexel&)>& f) {
        vexeltest::change_view(kit.t.app(), view, [&](app::Vexel& v) { f(v); });
        kit.t.run_until_parked();
    }
    const app::Vexel& v() { return vexeltest::read_view(kit.t.app(), view); }
    // The probes registered by a fresh frame.
    app::ProbeRegistry probes() {
        app::qa_clear_probes();
        kit.t.main_window().refresh();
        kit.t.run_until_parked();
        app::qa_frame_end();
        return app::qa_probe_snapshot();
    }
    bool shows(const std::string& name) { return probes().contains(name); }
    // A click at the middle of the element `id` as a fresh frame lays it out.
    void click(const std::string& id) {
        kit.t.main_window().refresh();
        kit.t.run_until_parked();
        const gui::Bounds b = guitest::bounds(kit.t, id);
        kit.t.click({b.left() + b.size.width / 2, b.top() + b.size.height / 2});
        kit.t.run_until_parked();
    }
};

}  // namespace vexeltest
