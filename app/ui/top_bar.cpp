/*
 * Builds the editor's top bar from left to right on each redraw, reading the view's state and
 * attaching clicks that change it later through the weak handle `vexel_click` keeps. The window's
 * width picks between full, icon-only and left-out buttons, and a width of 0 counts as not known
 * and gets the wide layout. A template preview replaces everything after the menu button with its
 * own bar. Save status, undo and redo show the state of this render, so a change to them appears
 * with the next redraw.
 */
#include "app/ui/top_bar.hpp"

#include <fmt/format.h>

#include "app/qa/qa.hpp"
#include "app/vexel/assistant/chat.hpp"
#include "app/shell/project_files.hpp"
#include "app/ui/format_button.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/tips.hpp"
#include "app/ui/kit/widgets.hpp"
#include "app/ui/templates/template_gallery.hpp"
#include "app/ui/view_events.hpp"
#include "app/vexel/edit/edit_beside.hpp"
#include "app/vexel/export/export.hpp"
#include "app/vexel/project/project_file.hpp"
#include "app/vexel/posts/posts.hpp"
#include "app/vexel/project/projects.hpp"
#include "app/vexel/shortcuts/shortcuts_state.hpp"
#include "app/vexel/templates/templates_state.hpp"
#include "app/vexel/workspace/frame.hpp"
#include "app/ui/workspace/tour.hpp"
#include "app/vexel/workspace/menu_bar_state.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "app/vexel/project/save_state.hpp"
#include "gui/tab_focus.hpp"
#include "app/vexel/view/home_state.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

using gui::px;

namespace top_bar_detail {

// Takes the button by value and hands it back restyled: muted text at rest, raised face and full
// text colour under the pointer. The hover style is a refinement, so it sets just these two
// properties and leaves the button's others as they were.
gui::Div quiet(gui::Div b) {
    return kit::with_hover(std::move(b).text_color(kit::MUTED), [] {
        gui::StyleRefinement r;
        r.background = gui::Fill{kit::RAISED};
        r.text_color = kit::TEXT;
        return r;
    }());
}

// One half of the Simple/Advanced switch. The chosen half gets a solid face and no hover effect;
// the other brightens under the pointer. `id` serves both as the element's id and as its QA probe
// name.
gui::Div mode_segment(const Vexel& v, std::string_view id, std::string_view label, EditorMode mode) {
    const bool selected = panels_of(v).mode == mode;
    gui::Div s = qa_probe(gui::div().id(std::string(id)), id);
    s.p_x(px(14)).p_y(px(5)).rounded_full().text_size(px(12.5f)).cursor(gui::Cursor::PointingHand);
    if (selected) s.bg(kit::TEXT).text_color(gui::rgb(0x0E0F12)).font_weight(600);
    else s = kit::hover_bright_text(std::move(s).text_color(kit::MUTED));
    return s.child(gui::text(std::string(label))).on_click(vexel_click(v, [mode](Vexel& view) {
        // The old mode has to be compared before it is overwritten. A real switch closes the open
        // tool, while a press on the half already chosen leaves that tool open.
        if (panels_of(view).mode != mode) frame_of(view).active_tool.reset();
        panels_of(view).mode = mode;
    }));
}

// The order of the cases matters: a failed save comes first, so its retry hint shows even when the
// project has a file. Next comes the project with a file, whose path is named, and last the one
// without.
std::string save_tip(const Vexel& v) {
    if (save_of(v).save_failed)
        return "The last save didn't work (is the disk full, or the folder missing?). Click to try again.";
    if (auto file = project_file_of(project_of(v)))
        return fmt::format(
            "Save as a draft to finish later. (It's also saved automatically after every change, to {} "
            "and to Home → Recent projects.)",
            file->string());
    return "Save as a draft to finish later. It's also saved automatically after every change: find it on Home → "
           "Recent projects, just as you left it. File → Save As… also keeps it as a .korvane file you can "
           "double-click, move or back up.";
}

// Holds the longest save text, "⚠ Couldn't save · Retry", with the box's padding.
constexpr float save_status_width = 150.0f;

}  // namespace top_bar_detail

gui::AnyElement render_top_bar(Vexel& v, gui::AnyElement menu_button) {
    using namespace top_bar_detail;
    // A width of 0 means none is known yet, so each test below checks for it before comparing. At
    // 1400 px the bar is compact but keeps the 12 px gap and the shortcuts icon; at 1250 px the
    // gap is 8 px and that icon goes; at 1100 px Ask is an icon as well.
    const float w = menus_of(v).window_width;
    const bool compact = w > 0.0f && w < 1520.0f;
    gui::Div bar = qa_probe(gui::div().id("top-bar"), "top-bar").with(gui::tab_region());
    bar.flex_none()
        .h(px(52))
        .flex_row()
        .items_center()
        .p_x(px(12))
        .bg(kit::DEEP)
        .border_b(1)
        .border_color(kit::HAIRLINE)
        .gap(px(w > 0.0f && w < 1300.0f ? 8.0f : 12.0f))
        .child(std::move(menu_button));
    // A template preview's own bar: back to the gallery, or make it the person's.
    if (auto preview = render_template_preview_bar(v)) return std::move(bar).child(std::move(*preview));
    bar.child(quiet(kit::button("back", "back", "Home")).on_click(vexel_click(v, [](Vexel& view) { go_home(view); })));

    // The name may shrink to 72 px and then ends in an ellipsis, so a long project name doesn't
    // push the buttons out. The click needs the pointer's position because the project menu opens
    // there.
    bar.child(kit::with_tip(kit::with_hover(qa_probe(gui::div().id("project-name"), "project-name")
                                                .min_w(px(72))
                                                .whitespace_nowrap()
                                                .overflow_hidden()
                                                .text_ellipsis()
                                                .font_weight(600)
                                                .cursor(gui::Cursor::PointingHand),
                                            [] {
                                                gui::StyleRefinement r;
                                                r.text_color = kit::ACCENT;
                                                return r;
                                            }()),
                            kit::tip_text("Click to rename"))
                  .child(gui::text(kit::shown_name(project_of(v).name)))
                  .on_click(vexel_click_at(v, [](Vexel& view, gui::Point at) {
                      // No id: the menu acts on the open project.
                      home_of(view).project_menu = ProjectMenu{std::string(), at.x, at.y};
                  })));

    // Colour, tip and label all come from the same save state, so a failed save shows in red with
    // the retry tip. The click is the same in every state: it saves the draft, which is also what
    // a retry does.
    bar.child(kit::with_tip(kit::hover_bright_text(qa_probe(gui::div().id("save-status"), "save-status")
                                                       // One box for every save text, so the mode switch
                                                       // never moves when "Saving…" turns into "Saved 13:37 ✓".
                                                       .w(px(save_status_width))
                                                       .flex_none()
                                                       .whitespace_nowrap()
                                                       .text_size(px(11))
                                                       .p_x(px(8))
                                                       .p_y(px(4))
                                                       .rounded(6)
                                                       .cursor(gui::Cursor::PointingHand)
                                                       .text_color(save_of(v).save_failed ? kit::DANGER : kit::MUTED)),
                            kit::tip_text(save_tip(v)))
                  .child(gui::text(save_state_label(v)))
                  .on_click(vexel_click(v, [](Vexel& view) { save_draft(view); })));

    // This spacer and its twin after the switch share the free width equally. The switch therefore
    // sits midway between the left and right groups, which is the bar's centre only when both
    // groups are equally wide.
    bar.child(gui::div().flex_1());
    bar.child(gui::div()
                  .flex_row()
                  .flex_none()
                  .p(px(3))
                  .rounded_full()
                  .bg(kit::PANEL)
                  .border(1)
                  .border_color(kit::HAIRLINE)
                  .child(mode_segment(v, "mode-simple", "Simple", EditorMode::Simple))
                  .child(mode_segment(v, "mode-advanced", "Advanced", EditorMode::Advanced)));
    bar.child(gui::div().flex_1());

    // A work height of 0 is treated as unknown and keeps this group out. The voice-over and format
    // controls join the bar only when the height is below `short_work_height` and the big preview
    // is off.
    const float work = frame_of(v).work_height;
    if (work > 0.0f && work < short_work_height && !frame_of(v).big_preview) {
        bar.child(render_voiceover_bar(v, compact));
        bar.child(render_format_button(v, compact));
    }
    auto open_help = [](Vexel& view) { shortcuts_of(view).help_open = true; };
    // Both forms share the id and the click, and just the label differs. Between 1300 and 1520 px
    // it is an icon, from 1520 px or with no known width it has its words, and below 1300 px it is
    // left out.
    if (w >= 1300.0f || w <= 0.0f) {
        if (compact) bar.child(kit::icon_button("shortcuts", "zoomin", true).on_click(vexel_click(v, open_help)));
        else bar.child(quiet(kit::button("shortcuts", "zoomin", "Find a tool")).on_click(vexel_click(v, open_help)));
    }

    gui::Div ask = (w > 0.0f && w < 1180.0f) ? kit::icon_button("topbar-ask", "sparkle", true)
                                             : quiet(kit::button("topbar-ask", "sparkle", "Ask"));
    // The wrapper is `relative` so that the dot below is placed against the button's corner and
    // not the bar's. The dot shows until `ask_seen` holds.
    gui::Div ask_wrapper = gui::div().relative().flex_none().child(
        std::move(ask).on_click(vexel_click(v, [](Vexel& view) { open_ask_tab(view, true); })));
    if (!ask_seen(v))
        ask_wrapper.child(
            qa_probe(gui::div().absolute().top(px(5)).right(px(5)).size(px(7)).rounded_full().bg(kit::ACCENT),
                     "topbar-ask-new"));
    bar.child(std::move(ask_wrapper));

    // The flag tells the button whether there is a step to undo at this render. The click is
    // attached either way, so `undo_key_pressed` is what meets an empty list. Redo follows the
    // same pattern with its own list.
    bar.child(
        kit::with_tip(kit::icon_button("undo", "undo", !history_of(v).undo.empty()), kit::tip_text("Undo (Ctrl+Z)"))
            .on_click(vexel_click(v, [](Vexel& view) { undo_key_pressed(view); })));
    bar.child(kit::with_tip(kit::icon_button("redo", "redo", !history_of(v).redo.empty()),
                            kit::tip_text("Redo (Ctrl+Shift+Z)"))
                  .on_click(vexel_click(v, [](Vexel& view) { redo_key_pressed(view); })));
    bar.child(kit::with_tip(quiet(kit::button("posts-open", std::nullopt, compact ? "Post" : "Write post")),
                            kit::tip_text("Writes the caption for Instagram, TikTok, YouTube, X or LinkedIn from "
                                          "what's said in the video, on this computer."))
                  .on_click(vexel_click(v, [](Vexel& view) { open_posts_panel(view); })));
    // Wrapped as a tour target, so the tour can find this button by the name "export". The click
    // drops the action's result on purpose, hence the cast to void.
    bar.child(kit::with_tip(tour_target(kit::primary_button("export", "export", "Export"), v, "export"),
                            kit::tip_text("Save your video as a file (Ctrl+E)"))
                  .on_click(vexel_click(v, [](Vexel& view) { (void)on_export_video_action(view); })));
    return bar;
}

}  // namespace app
