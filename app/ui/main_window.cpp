#include "app/ui/main_window.hpp"

#include <utility>

#include "app/qa/qa.hpp"
#include "app/ui/export_panel.hpp"
#include "app/ui/format_chooser.hpp"
#include "app/ui/home.hpp"
#include "app/ui/menu_bar.hpp"
#include "app/ui/project_menu.hpp"
#include "app/ui/status_notice.hpp"
#include "app/ui/top_bar.hpp"

namespace app {

namespace main_window_detail {

gui::AnyElement menu_button(const Vexel& v, const gui::WeakEntity<Vexel>& view) {
  auto burger = render_menu_burger(v, view);
  return burger ? std::move(*burger) : gui::AnyElement();
}

// Home, the editor, or the editor's big preview, taking the height the strips above leave.
gui::AnyElement main_area(Vexel& v, const gui::WeakEntity<Vexel>& view) {
  gui::Div area = gui::div().flex_1().min_h(gui::px(0)).w_full().flex();
  if (!v.home.editor_open) return area.child(render_home(v, menu_button(v, view)));
  // The stage and the side panel come from their own builders once they exist; until then the
  // editor (normal or big preview) is the top bar over the stage's area.
  return area.child(gui::div()
                        .size_full()
                        .flex_col()
                        .child(render_top_bar(v, menu_button(v, view)))
                        .child(qa_probe(gui::div().id("stage-area").flex_1().min_h(gui::px(0)).flex(), "stage-area")));
}

}  // namespace main_window_detail

gui::AnyElement render_main_window(Vexel& v, gui::Window& window, gui::Context<Vexel>& cx) {
  const gui::WeakEntity<Vexel> view = cx.weak_entity();
  // Later children stand over earlier ones; an overlay that is closed adds nothing.
  std::vector<gui::AnyElement> layers;
  if (auto strip = render_menu_strip(v, view)) layers.push_back(std::move(*strip));
  layers.push_back(main_window_detail::main_area(v, view));
  layers.push_back(render_project_overlays(v));
  layers.push_back(render_format_chooser(v));
  if (auto panel = render_export_panel(v, window)) layers.push_back(std::move(*panel));
  if (auto dropdown = render_menu_dropdown(v, view, window)) layers.push_back(std::move(*dropdown));
  layers.push_back(render_status_notice(v));
  return gui::div().relative().size_full().flex_col().children(std::move(layers));
}

}  // namespace app
