#include "app/ui/main_window.hpp"

#include <string>
#include <utility>

#include "app/qa/qa.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/keymap.hpp"
#include "app/ui/menu_bar.hpp"
#include "app/ui/root_view.hpp"
#include "app/ui/shortcut_editor.hpp"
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

// The editor: the project's name for now.
gui::AnyElement render_editor(Vexel& v, const gui::WeakEntity<Vexel>& view) {
  auto editor = gui::div().id("editor").relative().flex_1().min_h(gui::px(0)).flex_col().gap(gui::px(12)).p(gui::px(24));
  if (auto burger = render_menu_burger(v, view)) editor.child(std::move(*burger));
  editor.child(gui::div().text_size(gui::px(18)).font_weight(600).child(gui::text(v.project.name)));
  return qa_probe(std::move(editor), "editor");
}

// The shortcuts overlay: the preset chips and a row per command, grouped.
gui::AnyElement render_shortcuts_overlay(Vexel& v, const gui::WeakEntity<Vexel>& view) {
  auto close = gui::div()
                   .id("help-close")
                   .relative()
                   .p_x(gui::px(10))
                   .p_y(gui::px(4))
                   .rounded(6)
                   .bg(kit::RAISED)
                   .cursor(gui::Cursor::PointingHand)
                   .self_align(gui::Align::End)
                   .on_click([view](const gui::ClickEvent&, gui::Window&, gui::App& app) {
                     (void)with_vexel(app, view, close_help_overlay);
                   })
                   .child(gui::text("Close"));
  auto presets = gui::div().flex_row().items_center().gap(gui::px(8)).child(gui::text("Keys:"));
  for (std::size_t i = 0; i < shortcut_presets().size(); ++i) presets.child(preset_chip(view, i));
  if (!keymap().active_preset()) presets.child(gui::div().text_color(kit::DIM).child(gui::text("Your own set")));
  auto list = gui::div().flex_col().gap(gui::px(6)).overflow_y_scroll().flex_1().min_h(gui::px(0));
  for (std::string_view group : {"Playback", "Editing", "Clipboard", "Timeline", "Project"}) {
    list.child(gui::div().m_t(gui::px(8)).font_weight(600).child(gui::text(std::string(group))));
    for (gui::AnyElement& row : shortcut_row(v, view, group)) list.child(std::move(row));
  }
  auto card = gui::div()
                  .id("help-overlay")
                  .relative()
                  .flex_col()
                  .gap(gui::px(12))
                  .p(gui::px(20))
                  .w(gui::px(720))
                  .h(gui::relative(0.9f))
                  .rounded(12)
                  .bg(kit::PANEL)
                  .border(1)
                  .border_color(kit::LINE)
                  // Presses on the card do not reach the dimmed area around it.
                  .on_mouse_down(gui::MouseButton::Left,
                                 [](const gui::MouseDownEvent&, gui::Window& w, gui::App&) { w.stop_propagation(); })
                  .child(std::move(close))
                  .child(std::move(presets))
                  .child(std::move(list));
  return gui::div()
      .id("help-scrim")
      .absolute()
      .top(gui::px(0))
      .left(gui::px(0))
      .size_full()
      .flex_row()
      .items_center()
      .justify_center()
      .bg(gui::rgba(0x00000099))
      .on_mouse_down(gui::MouseButton::Left,
                     [view](const gui::MouseDownEvent&, gui::Window&, gui::App& app) {
                       (void)with_vexel(app, view, close_help_overlay);
                     })
      .child(qa_probe(std::move(card), "help-overlay"));
}

}  // namespace

gui::AnyElement render_main_window(Vexel& v, gui::Window& window, gui::Context<Vexel>& cx) {
  const gui::WeakEntity<Vexel> view = cx.weak_entity();
  auto body = gui::div().relative().size_full().flex_col();
  if (auto strip = render_menu_strip(v, view)) body.child(std::move(*strip));
  body.child(v.home.editor_open ? render_editor(v, view) : render_home(v, view));
  if (v.shortcuts.help_open) body.child(render_shortcuts_overlay(v, view));
  if (auto dropdown = render_menu_dropdown(v, view, window)) body.child(std::move(*dropdown));
  return body;
}

}  // namespace app
