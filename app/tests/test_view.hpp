#pragma once
// A test's view, made and held in one unit (test_view.cpp) so that a test reaches it as a `Vexel&`
// without the whole view's header: a change to the view then rebuilds only the units that make or
// move one. The entity helpers update and read a view held by the app the same way.
#include <cstdint>
#include <memory>

#include "base/function_ref.hpp"

namespace core {
struct Project;
}
namespace gui {
class AnyElement;
class AnyView;
class App;
template <class T>
class Entity;
template <class T>
class Context;
}  // namespace gui
namespace app {

struct VexelFakes;
struct Vexel;

// A for_tests view on the heap: moving the holder keeps the view where it is, so a `Vexel&` taken
// from it stays good. It is the view's namespace's, so that a call with the holder finds the view's
// functions (`project_of(v)`) as a call with the view does.
class TestView {
public:
    explicit TestView(core::Project project);
    TestView(core::Project project, app::VexelFakes fakes);
    TestView(TestView&&) noexcept;
    TestView& operator=(TestView&&) noexcept;
    ~TestView();

    app::Vexel& operator*() { return *view_; }
    const app::Vexel& operator*() const { return *view_; }
    // A test passes the holder where a view is asked for.
    operator app::Vexel&() { return *view_; }              // NOLINT: implicit on purpose
    operator const app::Vexel&() const { return *view_; }  // NOLINT: implicit on purpose

private:
    struct Drop {
        void operator()(app::Vexel* v) const noexcept;
    };
    std::unique_ptr<app::Vexel, Drop> view_;
};

}  // namespace app

namespace vexeltest {

// Runs `f` on the entity's view, then notifies it (a change the window redraws for).
void change_view(gui::App& app, const gui::Entity<app::Vexel>& entity, base::FunctionRef<void(app::Vexel&)> f);
// Runs `f` on the entity's view with its context; `f` notifies where it wants a redraw.
void update_view(gui::App& app, const gui::Entity<app::Vexel>& entity,
                 base::FunctionRef<void(app::Vexel&, gui::Context<app::Vexel>&)> f);
// The element `f` draws from the entity's view, inside an update of it (a window's root each frame).
[[nodiscard]] gui::AnyElement render_view(gui::App& app, const gui::Entity<app::Vexel>& entity,
                                          base::FunctionRef<gui::AnyElement(app::Vexel&)> f);
// The entity's view, read outside any update.
[[nodiscard]] const app::Vexel& read_view(const gui::App& app, const gui::Entity<app::Vexel>& entity);
// The entity's id, as the window notes the entities it drew.
[[nodiscard]] std::uint64_t view_id(const gui::Entity<app::Vexel>& entity);
// The entity as a window's root view (the editor's whole window, drawn by the view's render).
[[nodiscard]] gui::AnyView window_view(const gui::Entity<app::Vexel>& entity);

}  // namespace vexeltest
