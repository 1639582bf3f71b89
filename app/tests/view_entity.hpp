#pragma once
// A view held by the app's entity, updated and read in one unit (test_view.cpp) so that a test need
// not see the whole view's header to change a window's view.
#include <cstdint>

#include "base/function_ref.hpp"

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
struct Vexel;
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
