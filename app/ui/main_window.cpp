#include "app/ui/main_window.hpp"

#include <string>
#include <utility>

#include "app/qa/qa.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/menu_bar.hpp"
#include "app/ui/timeline/context_menu.hpp"
#include "app/ui/timeline/timeline.hpp"
#include "app/vexel/projects.hpp"

namespace app {

namespace {

// Home: the start of a new project and the menu button of short windows.
gui::AnyElement render_home(Vexel& v, const gui::WeakEntity<Vexel>& view) {
  auto home = gui::div().id("home").relative().flex_1().min_h(gui::px(0)).flex_col().gap(gui::px(16)).p(gui::px(24));
  if (auto burger = render_menu_burger(v, view)) home.child(std::move(*burger));
  home.child(gui::div().text_size(gui::px(22)).font_weight(600).child(gui::text("Home")));
  auto blank = gui::div()
                   .id("start-blank")
                   .relative()
                   .p_x(gui::px(16))
                   .p_y(gui::px(8))
                   .rounded(8)
                   .bg(kit::RAISED)
                   .cursor(gui::Cursor::PointingHand)
                   .self_align(gui::Align::Start)
                   .on_click([view](const gui::ClickEvent&, gui::Window&, gui::App& app) {
                     (void)with_vexel(app, view, [](Vexel& x) { start_new_project(x, 2); });
                   })
                   .child(gui::text("New project"));
  home.child(qa_probe(std::move(blank), "start-blank"));
  return qa_probe(std::move(home), "home");
}

// The editor: the project's name for now, and the timeline at the bottom.
gui::AnyElement render_editor(Vexel& v, const gui::WeakEntity<Vexel>& view, gui::Window& window) {
  auto editor = gui::div().id("editor").relative().flex_1().min_h(gui::px(0)).flex_col().gap(gui::px(12)).p(gui::px(24));
  if (auto burger = render_menu_burger(v, view)) editor.child(std::move(*burger));
  editor.child(gui::div().text_size(gui::px(18)).font_weight(600).child(gui::text(v.project.name)));
  editor.child(gui::div().flex_1());
  v.timeline.window_width = window.size().width;
  v.timeline.window_height = window.size().height;
  editor.child(render_timeline(v, window));
  return qa_probe(std::move(editor), "editor");
}

}  // namespace

gui::AnyElement render_main_window(Vexel& v, gui::Window& window, gui::Context<Vexel>& cx) {
  const gui::WeakEntity<Vexel> view = cx.weak_entity();
  auto body = gui::div().relative().size_full().flex_col();
  if (auto strip = render_menu_strip(v, view)) body.child(std::move(*strip));
  body.child(v.home.editor_open ? render_editor(v, view, window) : render_home(v, view));
  if (auto dropdown = render_menu_dropdown(v, view, window)) body.child(std::move(*dropdown));
  if (auto menu = render_context_menu(v)) body.child(std::move(*menu));
  return body;
}

}  // namespace app
