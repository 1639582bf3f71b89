#pragma once
// A test's view, made and held in one unit (test_view.cpp) so that a test reaches it as a `Vexel&`
// without the whole view's header: a change to the view then rebuilds only the units that make or
// move one. A view held by the app is updated and read through view_entity.hpp.
#include <memory>

namespace core {
struct Project;
}
namespace app {

struct Vexel;
struct VexelFakes;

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
