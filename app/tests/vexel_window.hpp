#pragma once
// A headless window over one test view, with what every panel test does to it: change the view and
// redraw, read it, find a probe, click a probe's centre. The host view (what the window shows) is the
// test's own.
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/qa/qa.hpp"
#include "app/tests/kit_fixture.hpp"
#include "app/tests/shell_support.hpp"
#include "gui/test_app.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/tests/view_entity.hpp"
#include "core/project.hpp"

namespace app {
struct Vexel;
}  // namespace app

namespace vexeltest {

// The inspector at the window's right, with the main window's pointer routing: drags follow the
// pointer and end at the release.
class InspectorHost final : public gui::View {
public:
    explicit InspectorHost(gui::Entity<app::Vexel> e) : entity_(std::move(e)) {}
    gui::AnyElement render() override;  // vexel_window.cpp

private:
    gui::Entity<app::Vexel> entity_;
};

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
        kit.t.open_window({.size = size}, [e = entity](gui::Window&, gui::App&) {
            return gui::AnyView(std::make_shared<HostView>(e));
        });
        kit.t.run_until_parked();
    }
    void act(const std::function<void(app::Vexel&)>& f) {
        vexeltest::change_view(kit.t.app(), entity, [&](app::Vexel& v) { f(v); });
        kit.t.run_until_parked();
    }
    const app::Vexel& vexel() { return vexeltest::read_view(kit.t.app(), entity); }
    static std::optional<gui::Bounds> probe(const std::string& name) {
        const app::ProbeRegistry r = app::qa_probe_snapshot();
        const auto it = r.find(name);
        return it == r.end() ? std::nullopt : std::optional(it->second.full);
    }
    static gui::Point centre(const gui::Bounds& b) {
        return {b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2};
    }
    // Like a person, scrolls the panel under the element until the element is inside the window; then
    // clicks its centre.
    void click(const std::string& name) {
        auto b = probe(name);
        ASSERT_TRUE(b) << name;
        const float height = kit.t.main_window().size().height;
        for (int i = 0; i < 20 && centre(*b).y > height - 8; ++i) {
            const float by = std::min(centre(*b).y - height / 2, height / 2);
            kit.t.scroll({centre(*b).x, height / 2}, gui::ScrollDelta{{0, -by}});
            kit.t.run_until_parked();
            b = probe(name);
            ASSERT_TRUE(b) << name;
        }
        kit.t.click(centre(*b));
        kit.t.run_until_parked();
    }
};

}  // namespace vexeltest
