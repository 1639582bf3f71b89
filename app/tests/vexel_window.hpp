#pragma once
// A headless window over one test view, with what every panel test does to it: change the view and
// redraw, read it, find a probe, click a probe's centre. The host view (what the window shows) is the
// test's own.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/qa/qa.hpp"
#include "app/tests/kit_fixture.hpp"
#include "app/tests/shell_support.hpp"
#include "app/vexel/vexel.hpp"
#include "gui/test_app.hpp"

namespace vexeltest {

struct VexelWindow {
    shell_test::TempDir dir;
    kittest::KitApp kit;
    gui::Entity<app::Vexel> entity;

    // Makes the view over `project` in the temporary data folder, runs `setup` on it, then opens a
    // window of `size` that shows `HostView` (constructed from the view's entity).
    template <class HostView>
    void open(core::Project project, gui::Size size, const std::function<void(app::Vexel&)>& setup) {
        app::VexelFakes fakes;
        fakes.store_dir = dir.path / "Projects";
        entity = app::new_test_vexel(kit.t.app(), std::move(project), std::move(fakes));
        act(setup);
        kit.t.open_window({.size = size},
                          [e = entity](gui::Window&, gui::App&) { return gui::AnyView(std::make_shared<HostView>(e)); });
        kit.t.run_until_parked();
    }
    void act(const std::function<void(app::Vexel&)>& f) {
        entity.update(kit.t.app(), [&](app::Vexel& v, gui::Context<app::Vexel>& cx) {
            f(v);
            cx.notify();
        });
        kit.t.run_until_parked();
    }
    const app::Vexel& vexel() { return entity.read(kit.t.app()); }
    static std::optional<gui::Bounds> probe(const std::string& name) {
        const app::ProbeRegistry r = app::qa_probe_snapshot();
        const auto it = r.find(name);
        return it == r.end() ? std::nullopt : std::optional(it->second.full);
    }
    static gui::Point centre(const gui::Bounds& b) {
        return {b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2};
    }
    void click(const std::string& name) {
        const auto b = probe(name);
        ASSERT_TRUE(b) << name;
        kit.t.click(centre(*b));
        kit.t.run_until_parked();
    }
};

}  // namespace vexeltest
