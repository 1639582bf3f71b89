/*
 * Creates and deletes the view that a test's holder owns, and wraps an entity's update and read in
 * plain functions for tests. Calls that may change the view run inside Entity::update, where the
 * passed function gets the view by reference; plain reading takes a const app and skips the
 * update.
 */
#include "app/tests/test_view.hpp"

#include <utility>

#include "app/tests/view_entity.hpp"
#include "app/vexel/vexel.hpp"
#include "app/vexel/view/fakes.hpp"
#include "core/project.hpp"
#include "gui/app.hpp"
#include "gui/element.hpp"

namespace app {

TestView::TestView(core::Project project) : TestView(std::move(project), app::VexelFakes{}) {}
TestView::TestView(core::Project project, app::VexelFakes fakes)
    : view_(new app::Vexel(app::Vexel::for_tests(std::move(project), std::move(fakes)))) {}
TestView::TestView(TestView&&) noexcept = default;
TestView& TestView::operator=(TestView&&) noexcept = default;
TestView::~TestView() = default;

// Vexel is a complete type here, which the delete needs to run its destructor; the header only
// declares it.
void TestView::Drop::operator()(app::Vexel* v) const noexcept { delete v; }

}  // namespace app

namespace vexeltest {

// The notify comes after f, so it follows the finished change; update_view leaves that call to f.
void change_view(gui::App& app, const gui::Entity<app::Vexel>& entity, base::FunctionRef<void(app::Vexel&)> f) {
    entity.update(app, [&](app::Vexel& v, gui::Context<app::Vexel>& cx) {
        f(v);
        cx.notify();
    });
}

void update_view(gui::App& app, const gui::Entity<app::Vexel>& entity,
                 base::FunctionRef<void(app::Vexel&, gui::Context<app::Vexel>&)> f) {
    entity.update(app, [&](app::Vexel& v, gui::Context<app::Vexel>& cx) { f(v, cx); });
}

gui::AnyElement render_view(gui::App& app, const gui::Entity<app::Vexel>& entity,
                            base::FunctionRef<gui::AnyElement(app::Vexel&)> f) {
    return entity.update(app, [&](app::Vexel& v, gui::Context<app::Vexel>&) { return f(v); });
}

std::uint64_t view_id(const gui::Entity<app::Vexel>& entity) { return entity.id(); }

const app::Vexel& read_view(const gui::App& app, const gui::Entity<app::Vexel>& entity) { return entity.read(app); }

}  // namespace vexeltest
