#pragma once
// A change of the view from a callback that holds only its weak handle (a task, a timer, an element's
// listener), with the view and the app only named: the update runs out of line, where the view is whole.

namespace gui {
class App;
template <class T>
class WeakEntity;
}  // namespace gui

namespace app {

struct Vexel;

namespace vexel_detail {
// with_vexel's update, out of line: an update of the entity needs the whole view.
bool update_view(gui::App& app, const gui::WeakEntity<Vexel>& weak, void (*run)(void*, Vexel&), void* f);
}  // namespace vexel_detail

// Runs `f(vexel)` when the entity still exists, then notifies it; false when it is gone.
template <class F>
bool with_vexel(gui::App& app, const gui::WeakEntity<Vexel>& weak, F&& f) {
    auto step = [&f](Vexel& v) { f(v); };
    return vexel_detail::update_view(
        app, weak, [](void* s, Vexel& v) { (*static_cast<decltype(step)*>(s))(v); }, &step);
}

}  // namespace app
