// The window over a test's view, apart from the holder: it draws through the view's render, which the
// sanitizer build's edit-sequence test (it takes the holder alone) does not compile.
#include "app/vexel/vexel.hpp"
#include "gui/app.hpp"
#include "gui/view.hpp"
#include "app/tests/view_entity.hpp"

namespace vexeltest {

gui::AnyView window_view(const gui::Entity<app::Vexel>& entity) { return gui::any_view(entity); }

}  // namespace vexeltest
