#include "app/ui/root_view.hpp"

#include <algorithm>
#include <limits>
#include <utility>

#include "app/qa/qa.hpp"
#include "app/ui/actions.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/main_window.hpp"
#include "app/vexel/autosave.hpp"
#include "app/vexel/clip_labels.hpp"
#include "app/vexel/edit_commands.hpp"
#include "app/vexel/project_file.hpp"
#include "app/vexel/projects.hpp"
#include "app/vexel/status.hpp"
#include "app/vexel/storage.hpp"
#include "app/vexel/timeline_geometry.hpp"
#include "app/vexel/timeline_pointer.hpp"
#include "app/vexel/undo.hpp"
#include "gui/keys_layer.hpp"

namespace app {

bool dismiss_overlay(Vexel& v) {
  if (v.menus.open_menu) {
    v.menus.open_menu.reset();
    return true;
  }
  if (v.storage.page.settings.shown) {
    close_storage_settings(v.storage.page);
    return true;
  }
  return false;
}

void dismiss_in_editor(Vexel& v) {
  if (dismiss_timeline_pointer(v)) return;
  clear_selection(v);
}

bool view_has_key_focus(const Vexel& v, const std::optional<gui::FocusHandle>& focused) {
  return !focused || *focused == v.links.focus_handle;
}

void zoom_timeline_by(Vexel& v, float factor) { zoom_timeline_step(v, factor); }

namespace {

using Op = void (*)(Vexel&);

// A handler that runs `f(view, dispatch)` with the view borrowed for writing, then redraws.
template <class A, class F>
void handle(gui::Div& root, const gui::WeakEntity<Vexel>& view, F f) {
  root.with(gui::on_action<A>([view, f = std::move(f)](const A&, gui::KeyDispatchContext& kc) {
    if (!kc.app()) return;
    (void)view.update(*kc.app(), [&](Vexel& v, gui::Context<Vexel>& cx) {
      f(v, kc);
      cx.notify();
    });
  }));
}

template <class A>
void handle_op(gui::Div& root, const gui::WeakEntity<Vexel>& view, Op op) {
  handle<A>(root, view, [op](Vexel& v, gui::KeyDispatchContext&) { op(v); });
}

// The clipboard and selection actions leave a focused text field alone.
template <class A>
void handle_focused_op(gui::Div& root, const gui::WeakEntity<Vexel>& view, Op op) {
  handle<A>(root, view, [op](Vexel& v, gui::KeyDispatchContext& kc) {
    if (kc.window() && !view_has_key_focus(v, gui::focused(*kc.window()))) return;
    op(v);
  });
}

void seek_by(Vexel& v, double seconds) { seek_to(v, v.playback.playhead + seconds); }
double frame_length(const Vexel& v) {
  return 1.0 / static_cast<double>(std::max<std::uint32_t>(1, v.project.settings.fps));
}

}  // namespace

void attach_action_handlers(gui::Div& root, const Vexel& v, const gui::WeakEntity<Vexel>& view) {
  // Window-wide: on Home and in the editor.
  handle_op<vexel::ShowSettings>(root, view, open_storage_settings);
  handle_op<vexel::NewProject>(root, view, [](Vexel& x) { start_new_project(x, 2); });
  handle_op<vexel::OpenProject>(root, view, open_project_window);
  handle_op<vexel::SaveProject>(root, view, save_project_action);
  handle_op<vexel::SaveProjectAs>(root, view, [](Vexel& x) {
    if (x.home.editor_open) save_project_as(x);
  });
  handle_op<vexel::ShowProjectsFolder>(root, view, show_projects_folder);
  handle_op<vexel::GoHome>(root, view, [](Vexel& x) {
    if (x.home.editor_open) go_home(x);
  });
  handle<vexel::Dismiss>(root, view, [](Vexel& x, gui::KeyDispatchContext& kc) {
    // A drag in progress is undone first, then the menu on top closes, then the overlays.
    if (cancel_clip_drag(x)) return;
    if (x.timeline.context_menu) {
      x.timeline.context_menu.reset();
      return;
    }
    if (!dismiss_overlay(x)) kc.propagate();
  });

  if (!v.home.editor_open) return;
  root.with(gui::key_context("Editor"));
  handle_op<vexel::Split>(root, view, split_at_playhead);
  handle_op<vexel::Undo>(root, view, undo);
  handle_op<vexel::Redo>(root, view, redo);
  handle_op<vexel::StepBack>(root, view, [](Vexel& x) { seek_by(x, -frame_length(x)); });
  handle_op<vexel::StepForward>(root, view, [](Vexel& x) { seek_by(x, frame_length(x)); });
  handle_op<vexel::JumpBack>(root, view, [](Vexel& x) { seek_by(x, -1.0); });
  handle_op<vexel::JumpForward>(root, view, [](Vexel& x) { seek_by(x, 1.0); });
  handle_op<vexel::GoToStart>(root, view, [](Vexel& x) { seek_to(x, 0.0); });
  handle_op<vexel::GoToEnd>(root, view, [](Vexel& x) { seek_to(x, std::numeric_limits<double>::max()); });
  handle_op<vexel::PrevEdit>(root, view, [](Vexel& x) { jump_to_edit_point(x, false); });
  handle_op<vexel::NextEdit>(root, view, [](Vexel& x) { jump_to_edit_point(x, true); });
  handle_op<vexel::AddMarker>(root, view, edit_with_undo_add_marker);
  handle_op<vexel::ZoomIn>(root, view, [](Vexel& x) { zoom_timeline_by(x, 1.5f); });
  handle_op<vexel::ZoomOut>(root, view, [](Vexel& x) { zoom_timeline_by(x, 0.6666667f); });
  handle_op<vexel::MarkIn>(root, view, edit_with_undo_mark_in);
  handle_op<vexel::MarkOut>(root, view, edit_with_undo_mark_out);
  handle_op<vexel::ClearInOut>(root, view, edit_with_undo_clear_in_out);
  handle_op<vexel::Dismiss>(root, view, dismiss_in_editor);
}

gui::AnyElement Vexel::render(gui::Window& window, gui::Context<Vexel>& cx) {
  qa_frame_begin();
  menus.window_height = window.size().height;
  menus.window_width = window.size().width;
  schedule_autosave(*this);

  gui::Div root = gui::div()
                      .id("root")
                      .relative()
                      .size_full()
                      .flex_col()
                      .bg(kit::DEEP)
                      .text_color(kit::TEXT)
                      .text_size(gui::px(14))
                      .with(gui::track_focus(links.focus_handle));
  attach_action_handlers(root, *this, cx.weak_entity());
  root.child(render_main_window(*this, window, cx));
  if (qa_enabled()) root.child(qa_frame_end_element());
  return root;
}

}  // namespace app
