#include "app/ui/recording/record_setup.hpp"
#include "app/ui/main_window.hpp"

#include <utility>

#include "app/qa/qa.hpp"
#include "app/ui/export_panel.hpp"
#include "app/ui/format_chooser.hpp"
#include "app/ui/go_to_time_box.hpp"
#include "app/ui/rename_box.hpp"
#include "app/ui/shorts/moments_window.hpp"
#include "app/ui/home.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/media_sheet.hpp"
#include "app/ui/menu_bar.hpp"
#include "app/ui/paste_look_dialog.hpp"
#include "app/ui/templates/template_gallery.hpp"
#include "app/ui/posts/posts_panel.hpp"
#include "app/ui/captions/language_question.hpp"
#include "app/ui/project_menu.hpp"
#include "app/ui/root_view.hpp"
#include "app/ui/shortcut_editor.hpp"
#include "app/ui/stage.hpp"
#include "app/ui/status_notice.hpp"
#include "app/ui/timeline/context_menu.hpp"
#include "app/ui/timeline/timeline.hpp"
#include "app/ui/top_bar.hpp"
#include "app/ui/workspace.hpp"
#include "app/vexel/project/projects.hpp"
#include "app/vexel/shortcuts/keymap.hpp"

namespace app {

namespace main_window_detail {

gui::AnyElement menu_button(const Vexel& v, const gui::WeakEntity<Vexel>& view) {
  auto burger = render_menu_burger(v, view);
  return burger ? std::move(*burger) : gui::AnyElement();
}

// Home, the editor, or the editor's big preview, taking the height the strips above leave.
gui::AnyElement main_area(Vexel& v, const gui::WeakEntity<Vexel>& view, gui::Window& window) {
  gui::Div area = gui::div().flex_1().min_h(gui::px(0)).w_full().flex();
  if (!v.home.editor_open) return area.child(render_home(v, menu_button(v, view)));
  return area.child(render_workspace(v, window, menu_button(v, view)));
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

}  // namespace main_window_detail

gui::AnyElement render_main_window(Vexel& v, gui::Window& window, gui::Context<Vexel>& cx) {
  const gui::WeakEntity<Vexel> view = cx.weak_entity();
  // Later children stand over earlier ones; an overlay that is closed adds nothing.
  std::vector<gui::AnyElement> layers;
  if (auto strip = render_menu_strip(v, view)) layers.push_back(std::move(*strip));
  layers.push_back(main_window_detail::main_area(v, view, window));
  // After the main area: the sheet stands above the height the timeline just gave itself.
  layers.push_back(render_media_sheet(v));
  layers.push_back(render_project_overlays(v));
  layers.push_back(render_format_chooser(v));
  layers.push_back(render_record_setup(v));
  layers.push_back(render_recording_banner(v));
  if (auto panel = render_export_panel(v, window)) layers.push_back(std::move(*panel));
  if (v.shortcuts.help_open) layers.push_back(main_window_detail::render_shortcuts_overlay(v, view));
  if (auto moments = render_moments_window(v)) layers.push_back(std::move(*moments));
  if (auto paste = render_paste_look_dialog(v, view)) layers.push_back(std::move(*paste));
  if (auto banner = render_template_samples_banner(v))
    layers.push_back(gui::AnyElement(gui::div()
                                         .absolute()
                                         .top(gui::px(60))
                                         .left(gui::px(0))
                                         .w_full()
                                         .flex_row()
                                         .justify_center()
                                         .child(std::move(*banner))));
  if (auto gallery = render_template_gallery(v)) layers.push_back(std::move(*gallery));
  if (auto posts = render_posts_panel(v)) layers.push_back(std::move(*posts));
  if (auto ask = render_language_question(v)) layers.push_back(std::move(*ask));
  if (auto menu = render_context_menu(v)) layers.push_back(std::move(*menu));
  if (auto box = render_go_to_time_box(v, window)) layers.push_back(std::move(*box));
  if (auto box = render_rename_box(v, window)) layers.push_back(std::move(*box));
  if (auto dropdown = render_menu_dropdown(v, view, window)) layers.push_back(std::move(*dropdown));
  layers.push_back(render_status_notice(v));
  return gui::div().relative().size_full().flex_col().children(std::move(layers));
}

}  // namespace app

// ----- the best-moments window -----

#include "app/ui/shorts/moments_window.hpp"

#include <string>
#include <utility>

#include <fmt/format.h>

#include "app/qa/qa.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/tips.hpp"
#include "app/ui/kit/widgets.hpp"
#include "app/ui/view_events.hpp"
#include "app/vexel/captions/listening.hpp"
#include "app/vexel/shorts/find_moments.hpp"
#include "app/vexel/shorts/shorts_export.hpp"

namespace app {

using gui::px;
using gui::rems;

namespace moments_window_detail {

gui::Div tick_box(bool ticked) {
    gui::Div box = gui::div()
                       .w(px(18))
                       .h(px(18))
                       .flex_none()
                       .m_t(px(2))
                       .rounded(5)
                       .border(1)
                       .flex()
                       .items_center()
                       .justify_center();
    if (!ticked) return std::move(box).border_color(kit::LINE).bg(kit::DEEP);
    return std::move(box)
        .border_color(kit::ACCENT)
        .bg(kit::ACCENT)
        .child(gui::div().text_size(px(12)).text_color(kit::WHITE).child(gui::text("✓")));
}

gui::Div card(const Vexel& v, std::size_t i) {
    const Moment& m = v.moments.moments[i];
    const bool ticked = i < v.moments.chosen.size() && v.moments.chosen[i];
    const std::string id = fmt::format("moment-{}", i);
    gui::Div preview = kit::with_tip_text(
        kit::quiet_button_indexed("moment-show", static_cast<std::int64_t>(i), std::nullopt, "Preview")
                           .flex_none()
                           .border(1)
                           .border_color(kit::HAIRLINE)
                           // The card behind it keeps its tick.
                           .on_mouse_down(gui::MouseButton::Left,
                                          [](const gui::MouseDownEvent&, gui::Window& w, gui::App&) { w.stop_propagation(); })
                           .on_click([weak = v.services.self, i](const gui::ClickEvent&, gui::Window& w, gui::App& app) {
                               w.stop_propagation();
                               (void)with_vexel(app, weak, [i](Vexel& view) { preview_moment(view, i); });
                           }),
        kit::tip_text("Jump to this moment in the video (behind this window)."));
    gui::Div text = gui::div()
                        .flex_1()
                        .min_w(px(0))
                        .flex_col()
                        .gap(rems(0.25f))
                        .child(gui::div().font_weight(600).child(gui::text(kit::shown_name(m.title))))
                        .child(gui::div().text_size(px(11.5f)).text_color(kit::MUTED).child(gui::text(core::moment_meta_line(m))))
                        .child(gui::div().text_size(px(12)).text_color(kit::DIM).child(gui::text(core::moment_quote(m.text))));
    gui::Div c = gui::div()
                     .id(id)
                     .flex_row()
                     .p(rems(0.75f))
                     .gap(rems(0.75f))
                     .rounded(10)
                     .border(1)
                     .border_color(ticked ? kit::ACCENT : kit::HAIRLINE)
                     .bg(ticked ? gui::rgba(0x7C5CFF24) : kit::PANEL)
                     .cursor(gui::Cursor::PointingHand)
                     .on_click(vexel_click(v, [i](Vexel& view) { toggle_moment(view, i); }))
                     .child(tick_box(ticked))
                     .child(std::move(text))
                     .child(std::move(preview));
    return qa_probe(std::move(c), id);
}

std::size_t ticked_count(const MomentsState& m) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < m.moments.size() && i < m.chosen.size(); ++i) n += m.chosen[i];
    return n;
}

// What runs now, as one line; empty when nothing does.
std::string progress_text(const Vexel& v) {
    const MomentsState& m = v.moments;
    if (m.find_after_listening) return "Listening to the video first, to find what is said… " + listening_status_text(v);
    if (m.find_after_import) return "Bringing in the video…";
    if (!m.job) return {};
    switch (m.job->phase) {
    case MomentsPhase::Downloading: return fmt::format("Getting the writer ready… {:.0f}%", m.job->fraction * 100.0);
    case MomentsPhase::Finding: return fmt::format("Finding the best moments… {} of {}", m.job->done, m.job->total);
    case MomentsPhase::Listening: return "Listening closely to the moments you ticked, for their captions… ";
    case MomentsPhase::Exporting: return fmt::format("Exporting Short {} of {}…", m.job->done + 1, m.job->total);
    }
    return {};
}

}  // namespace moments_window_detail

std::vector<gui::AnyElement> moment_cards(const Vexel& v) {
    std::vector<gui::AnyElement> cards;
    for (std::size_t i = 0; i < v.moments.moments.size(); ++i) cards.emplace_back(moments_window_detail::card(v, i));
    return cards;
}

std::optional<gui::AnyElement> render_moments_window(const Vexel& v) {
    const MomentsState& m = v.moments;
    if (!m.window_open) return std::nullopt;
    const bool busy = m.job.has_value() || m.find_after_listening || m.find_after_import;
    const std::size_t ticked = moments_window_detail::ticked_count(m);

    gui::Div buttons = gui::div().flex_row().items_center().gap(rems(0.5f));
    if (busy) {
        buttons.child(kit::button("moments-stop", std::nullopt, "Stop").on_click(vexel_click(v, [](Vexel& x) { stop_moments(x); })));
    } else {
        buttons.child(kit::button("moments-find", std::nullopt, m.moments.empty() ? "Find the best moments" : "Look again")
                          .on_click(vexel_click(v, [](Vexel& x) { find_moments(x); })));
    }
    // Word scores alone, without the writer's rating: quicker, rougher.
    buttons.child(kit::with_tip_text(kit::chip("moments-quick", "Quick look", m.quick_look)
                                         .on_click(vexel_click(v, [](Vexel& x) { x.moments.quick_look = !x.moments.quick_look; })),
                                     kit::tip_text("Rank by the words alone, without the writer. Quicker, less exact.")));
    buttons.child(gui::div().flex_1());
    const std::string make_label = ticked == 1 ? "Make 1 Short" : fmt::format("Make {} Shorts", ticked);
    gui::Div make = kit::primary_button_owned("moments-make", std::nullopt, make_label);
    // Nothing ticked: the button shows it cannot act, and does not.
    if (ticked > 0) make.on_click(vexel_click(v, [](Vexel& x) { make_moment_shorts(x); }));
    else make.opacity(0.5f);
    gui::Div export_button = kit::button("moments-export", std::nullopt, "Make and export…");
    if (ticked > 0 && !busy) export_button.on_click(vexel_click(v, [](Vexel& x) { choose_shorts_folder(x); }));
    else export_button.opacity(0.5f);
    buttons.child(std::move(export_button)).child(std::move(make));

    gui::Div list = qa_probe(gui::div()
                                 .id("moments-list")
                                 .flex_col()
                                 .gap(rems(0.5f))
                                 .flex_1()
                                 .min_h(px(0))
                                 .overflow_y_scroll()
                                 .children(moment_cards(v)),
                             "moments-list");
    gui::Div card = gui::div()
                        .flex_col()
                        .gap(rems(0.75f))
                        .w(px(640))
                        .h(gui::relative(0.85f))
                        .p(px(20))
                        .rounded(12)
                        .bg(kit::PANEL)
                        .border(1)
                        .border_color(kit::HAIRLINE)
                        .text_color(kit::TEXT)
                        .on_mouse_down(gui::MouseButton::Left,
                                       [](const gui::MouseDownEvent&, gui::Window& w, gui::App&) { w.stop_propagation(); })
                        .on_click([](const gui::ClickEvent&, gui::Window& w, gui::App&) { w.stop_propagation(); });
    card.child(gui::div()
                   .flex_row()
                   .items_center()
                   .child(gui::div().flex_1().text_size(px(16)).font_weight(600).child(gui::text("Best moments")))
                   .child(kit::icon_button("moments-x", "x", true)
                              .on_click(vexel_click(v, [](Vexel& x) { close_moments_window(x); }))));
    card.child(gui::div().text_size(px(12)).text_color(kit::DIM).child(gui::text(
        "Each ticked moment becomes a Short of its own: a new project on the Home screen, with the pauses cut and captions added.")));
    if (const std::string progress = moments_window_detail::progress_text(v); !progress.empty())
        card.child(qa_probe(gui::div().id("moments-status").text_size(px(12.5f)).text_color(kit::MUTED).child(gui::text(progress)),
                            "moments-status"));
    if (m.message)
        card.child(qa_probe(gui::div().id("moments-error").text_size(px(12.5f)).text_color(kit::DANGER).child(gui::text(*m.message)),
                            "moments-error"));
    if (m.saved_count > 0 && !busy) {
        const std::string made =
            m.export_folder
                ? fmt::format("{} Shorts exported to {}. Each is also a project on the Home screen, to fine-tune.", m.saved_count,
                              m.export_folder->string())
                : fmt::format("{} Shorts made. They're on the Home screen, ready to open, fine-tune and export.", m.saved_count);
        card.child(qa_probe(gui::div().id("moments-made").text_size(px(12.5f)).text_color(kit::MUTED).child(gui::text(made)),
                            "moments-made"));
    }
    card.child(std::move(list)).child(std::move(buttons));
    return gui::AnyElement(qa_probe(gui::div()
                                        .id("moments-scrim")
                                        .absolute()
                                        .inset(px(0))
                                        .bg(gui::rgba(0x00000099))
                                        .flex()
                                        .items_center()
                                        .justify_center()
                                        // Clicks end here: nothing under the window may act.
                                        .on_click([](const gui::ClickEvent&, gui::Window& w, gui::App&) { w.stop_propagation(); })
                                        .child(qa_probe(std::move(card).id("moments-window"), "moments-window")),
                                    "moments-scrim"));
}

}  // namespace app
