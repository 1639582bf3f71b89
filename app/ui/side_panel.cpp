/*
 * Builds the editor's right-hand column anew on each render: a row of two tabs, and below it the
 * chat, the Advanced inspector or the Simple edit panel, chosen from the current tab and mode.
 * Rendering reads its state through accessors on Vexel, and clicks change that state or run
 * commands for a later render to show. The click handlers capture only small values such as a tab
 * or tool number and are handed the view when they run, so they hold no reference to render
 * arguments. The edit column, the open tool's block and the scrollbar share one scroll handle,
 * edit_scroll in the workspace state.
 */
#include "app/ui/side_panel.hpp"

#include <string>
#include <utility>

#include "app/qa/qa.hpp"
#include "app/ui/assistant/ask_tab.hpp"
#include "app/vexel/assistant/chat.hpp"
#include "app/ui/edit_panels.hpp"
#include "app/ui/inspector/inspector.hpp"
#include "app/ui/kit/rail.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/widgets.hpp"
#include "app/ui/tools_panel.hpp"
#include "app/ui/view_events.hpp"
#include "app/vexel/clips/clip_commands.hpp"
#include "app/vexel/clips/quick_tools.hpp"
#include "app/vexel/timeline/selection.hpp"
#include "app/vexel/stage/playback_tick.hpp"
#include "app/vexel/workspace/frame.hpp"
#include "app/vexel/workspace/tool_gate.hpp"
#include "app/vexel/workspace/workspace.hpp"
#include "app/ui/workspace/tour.hpp"
#include "app/vexel/workspace/workspace_state.hpp"
#include "gui/tab_focus.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/selection_state.hpp"

namespace app {

namespace side_panel_detail {

using gui::px;

// Draws itself as chosen when its number equals right_panel_tab, the same field that
// render_side_panel branches on, so highlight and content agree: 0 is Properties, 1 is Ask.
gui::AnyElement tab_button(const Vexel& v, std::string_view id, std::string_view label, std::uint8_t number) {
    const bool chosen = frame_of(v).right_panel_tab == number;
    gui::Div tab = qa_probe(gui::div().id(std::string(id)), id);
    tab.flex_1()
        .flex_row()
        .items_center()
        .justify_center()
        .p_y(px(8))
        .text_size(px(12))
        .font_weight(600)
        .cursor(gui::Cursor::PointingHand)
        .bg(chosen ? kit::ACCENT : kit::DEEP)
        .text_color(chosen ? kit::TEXT : kit::MUTED)
        .gap(px(4))
        .child(gui::text(std::string(label)));
    // The Ask tab tells from afar that the assistant is working, or that a plan waits for Apply.
    if (number == 1) {
        const ChatState& chat = assistant_of(v).chat;
        // One waiting plan anywhere in the chat is enough, not just the latest entry.
        const bool waiting_plan = std::ranges::any_of(chat.entries, [](const ChatEntry& e) {
            return e.kind == ChatEntryKind::Plan && e.plan_state == PlanState::Waiting;
        });
        // Work in progress wins over a waiting plan: with the chat busy and a plan waiting, the
        // ellipsis shows and the dot appears only once the work and any model download are over.
        const char* badge = chat.busy || chat.download.stage == ModelDownload::Stage::Downloading ? "\u2026"
                            : waiting_plan                                                        ? "\u25cf"
                                                                                                  : nullptr;
        if (badge)
            tab.child(qa_probe(gui::div().id(std::string(id) + "-badge"), std::string(id) + "-badge")
                          .text_color(kit::ACCENT_LIGHT)
                          .child(gui::text(badge)));
    }
    // Ask goes through open_ask_tab instead of setting the field here; a plain assignment would
    // skip whatever else that call does.
    return std::move(tab).on_click(vexel_click(v, [number](Vexel& view) {
        if (number == 1) open_ask_tab(view, false);
        else frame_of(view).right_panel_tab = number;
    }));
}

// Where a panel another part of the editor draws goes, until it draws there.
gui::AnyElement slot(std::string_view name) {
    return qa_probe(gui::div().id(std::string(name)), name).flex_1().min_h(px(0)).w_full();
}

gui::AnyElement quick_tile(const Vexel& v, QuickTool tool, std::string_view id, std::string_view icon,
                           std::string_view label) {
    // Only whether a reason exists matters here; its text is dropped. The click handler is
    // attached either way.
    const bool available = !tool_unavailable_reason(v, tool);
    return kit::rail_tool(id, icon, label, available).on_click(vexel_click(v, [tool](Vexel& view) {
        run_quick_tool(view, tool);
    }));
}

// Heads the tool's panel with its icon, label and buttons. When render_tools_panel returns
// nothing, the block is the header alone, so Done can still be reached.
gui::AnyElement open_tool_block(Vexel& v, gui::Window& window, const ToolRow& row) {
    const std::uint8_t number = row.number();
    auto header = gui::div().flex_row().items_center().gap(px(8));
    header.child(kit::glyph(row.icon, 20, kit::TEXT));
    header.child(gui::div().flex_1().text_size(px(15)).font_weight(600).text_color(kit::TEXT).child(
        gui::text(std::string(row.label))));
    if (tool_has_reset(number))
        header.child(
            kit::quiet_button("tool-reset", std::nullopt, "Reset").on_click(vexel_click(v, [number](Vexel& view) {
                reset_tool(view, static_cast<Tool>(number));
            })));
    // Done hands open_tool the number of the tool that is already open; there is no separate close
    // call here.
    header.child(kit::quiet_button("tools-done", std::nullopt, "Done").on_click(vexel_click(v, [number](Vexel& view) {
        open_tool(view, number);
    })));
    auto block = gui::div().relative().flex_col().gap(px(10)).child(std::move(header));
    // The fixed 274 px has to fit the column: 300 px less 12 px of padding on each side leaves
    // 276.
    if (auto panel = render_tools_panel(v, number, window))
        block.child(gui::div().w(px(274)).flex_none().child(std::move(*panel)));
    // This must be the scroll handle tracked by the column that holds the block, or the wrong area
    // would be scrolled to show it.
    return block.child(tool_block_into_view(v, number, workspace_of(v).edit_scroll));
}

}  // namespace side_panel_detail

using namespace side_panel_detail;

// Stacks the title, the basic tiles, the quick tools when the selection takes them, and then
// either the open tool's block or the rows of render_edit_panel. It checks for Advanced mode
// itself, although render_side_panel calls it only outside that mode.
gui::AnyElement render_simple_edit_panel(Vexel& v, gui::Window& window) {
    gui::Div column = qa_probe(gui::div().id(std::string("edit-panel")), "edit-panel");
    constexpr float column_gap = 12.0f;
    column.flex_col()
        .gap(px(column_gap))
        .p(px(12))
        .flex_1()
        .min_h(px(0))
        .w_full()
        .overflow_y_scroll()
        .track_scroll(workspace_of(v).edit_scroll);
    column = tour_target(std::move(column), v, "tools");
    // Counts the children already in the column, for render_edit_panel: 2 after the title and
    // basics, 3 with the quick tools. A new row above that call must raise it too.
    std::size_t placed = 0;
    column.child(qa_probe(gui::div()
                              .text_size(px(12))
                              .font_weight(600)
                              .text_color(kit::MUTED)
                              .child(gui::text("Edit · " + selection_label(v))),
                          "edit-title"));
    ++placed;
    auto basics = gui::div().flex_row().flex_wrap().gap(px(6));
    basics.child(quick_tile(v, 0, "ctx-split", "scissors", "Split"));
    // Needs a selected clip to show as available, while Bleep beside it is offered at all times.
    basics.child(kit::rail_tool("ctx-delete", "trash", "Delete", selection_of(v).selected_clip.has_value())
                     .on_click(vexel_click(v, [](Vexel& view) { delete_selection(view); })));
    basics.child(kit::rail_tool("ctx-bleep", "volume", "Bleep", true).on_click(vexel_click(v, [](Vexel& view) {
        (void)bleep_here(view);
    })));
    column.child(std::move(basics));
    ++placed;
    const bool tools_clip = selection_takes_tools(v);
    if (tools_clip) {
        auto quick = gui::div().flex_row().flex_wrap().gap(px(6));
        // The tool number appears twice in each of these calls, once for the action and once for
        // the element id, and the two must match.
        quick.child(quick_tile(v, 4, quick_tool_info(4).element_id, "freeze", "Freeze"));
        quick.child(quick_tile(v, 5, quick_tool_info(5).element_id, "reverse", "Reverse"));
        quick.child(quick_tile(v, 6, quick_tool_info(6).element_id, "mirror", "Mirror"));
        quick.child(quick_tile(v, 7, quick_tool_info(7).element_id, "rotate", "Rotate"));
        column.child(std::move(quick));
        ++placed;
    }
    const ToolRow* open = tool_row(open_tool_number(v));
    // An open tool alone is not enough: if the selection stops taking tools, its block gives way
    // to the ordinary rows even though the tool number is still set.
    if (panels_of(v).mode != EditorMode::Advanced && open != nullptr && tools_clip) {
        column.child(open_tool_block(v, window, *open));
    } else {
        // Advanced's tool list keeps its own block in view (render_tool_list).
        if (panels_of(v).mode != EditorMode::Advanced) workspace_of(v).edit_scroll.forget_block();
        // The rows join the column directly, not in a box of their own, so the same gap separates
        // them and the count of earlier siblings holds.
        for (gui::AnyElement& e : render_edit_panel(v, window, placed, workspace_of(v).edit_scroll, column_gap))
            column.child(std::move(e));
    }
    // The scrollbar is a sibling of the scrolling column inside this wrapper; as a child of the
    // column it would be part of the scrolled content.
    auto wrapper = gui::div().relative().flex_1().min_h(px(0)).w_full().flex_col().child(std::move(column));
    if (auto bar = kit::vertical_scrollbar(workspace_of(v).edit_scroll, "edit-scrollbar"))
        wrapper.child(std::move(*bar));
    return wrapper;
}

// The Ask tab is tested first, so the chat shows in either mode. Any tab number other than 1 falls
// through to the mode's own panel.
gui::AnyElement render_side_panel(Vexel& v, gui::Window& window) {
    auto tabs = gui::div().flex_row().w_full().bg(kit::DEEP).border_l(1).border_b(1).border_color(kit::HAIRLINE);
    tabs.child(tab_button(v, "tab-properties", "Properties", 0));
    tabs.child(tab_button(v, "tab-ask", "Ask", 1));
    gui::Div panel = qa_probe(gui::div().id(std::string("side-panel")), "side-panel").with(gui::tab_region());
    panel.flex_col().flex_none().w(px(side_panel_width)).h_full().min_h(px(0)).bg(kit::PANEL).child(std::move(tabs));
    if (frame_of(v).right_panel_tab == 1) {
        panel.child(render_chat(v, window));
    } else if (panels_of(v).mode == EditorMode::Advanced) {
        // The inspector fills the rest below the tabs, never past the panel's bottom (under the timeline).
        panel.child(gui::div().flex_1().min_h(px(0)).w_full().flex_col().child(render_inspector(v, window)));
    } else panel.child(render_simple_edit_panel(v, window));
    return panel;
}

}  // namespace app
