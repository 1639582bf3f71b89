/*
 * Draws a 40-pixel row of tool buttons from the view's present selection, each time
 * render_tool_strip runs. When the selected clip takes no tools, the row holds one sentence
 * instead and the function returns early. Otherwise it walks tool_table, drops the tools that
 * neither apply nor are always offered, and hands the rest to strip_button. That works out a
 * button's look, tip and click from the view and keeps no state of its own.
 */
#include "app/ui/tool_strip.hpp"

#include <string>

#include "app/qa/qa.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/tips.hpp"
#include "app/ui/kit/widgets.hpp"
#include "app/ui/view_events.hpp"
#include "app/vexel/timeline/selection.hpp"
#include "app/vexel/workspace/menu_bar_state.hpp"
#include "app/vexel/workspace/tool_gate.hpp"
#include "app/vexel/workspace/workspace.hpp"
#include "gui/tab_focus.hpp"
#include "app/vexel/view/selection_state.hpp"

namespace app {

namespace tool_strip_detail {

using gui::px;

gui::Div strip_button(const Vexel& v, const ToolRow& row, bool wide) {
    const std::uint8_t number = row.number();
    const bool applies = tool_applies_to_selection(v, number);
    // An open tool with no clip to work on is not drawn open: nothing it shows acts on anything.
    const bool open = open_tool_number(v) == number && applies;
    // Three looks: an open tool is bright on a tint, a usable one is muted, and one that does not
    // apply is dim with no hand cursor or hover. The dim one still passes its click to
    // tool_strip_click.
    const gui::Rgba color = open ? kit::TEXT : applies ? kit::MUTED : kit::DIM;
    gui::Div b = qa_probe(gui::div().id(std::string(row.id)), row.id);
    b.h(px(30))
        .min_w(px(wide ? 78 : 60))
        .flex_none()
        .flex_row()
        .items_center()
        .justify_center()
        .gap(px(6))
        .p_x(px(10))
        .rounded(6)
        .text_size(px(wide ? 12.5f : 11.5f))
        .text_color(color);
    if (open) b.bg(gui::with_alpha(kit::ACCENT, 0x24)).font_weight(500);
    if (wide) b.child(kit::glyph(row.icon, 16, color));
    b.child(gui::text(std::string(row.strip_label())));
    if (applies) b = kit::hover_raised_bright(std::move(b).cursor(gui::Cursor::PointingHand));
    auto tip = kit::tip_for_id(row.id);
    b = kit::with_tip_text(std::move(b), kit::tip_text_owned(tip ? std::move(*tip) : std::string(row.strip_label())));
    return std::move(b).on_click(vexel_click(v, [number](Vexel& view) { tool_strip_click(view, number); }));
}

std::string strip_lower(std::string text) {
    // Lowers A to Z and leaves other bytes alone, so UTF-8 text in a label stays intact.
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace tool_strip_detail

using namespace tool_strip_detail;

gui::AnyElement render_tool_strip(Vexel& v) {
    gui::Div strip = qa_probe(gui::div().id(std::string("tool-strip")), "tool-strip").with(gui::tab_region());
    strip.h(px(40))
        .flex_none()
        .w_full()
        .flex_row()
        .items_center()
        .gap(px(4))
        .p_x(px(12))
        .bg(kit::DEEP)
        .border_t(1)
        .border_color(kit::HAIRLINE)
        .overflow_x_scroll();
    // With nothing selected the strip goes on to the buttons.
    if (selection_of(v).selected_clip && !selection_takes_tools(v)) {
        const std::string sentence = "These tools are for videos and photos. Change this " +
                                     strip_lower(selection_label(v)) +
                                     " in the panel on the right, or click a video or photo.";
        return std::move(strip).child(qa_probe(
            gui::div().text_size(px(13)).text_color(kit::MUTED).child(gui::text(sentence)), "tool-strip-hint"));
    }
    const bool wide = menus_of(v).window_width >= 1200.0f;
    for (const ToolRow& row : tool_table) {
        // tool_always_offered keeps a button in place, dimmed, when its tool does not apply.
        if (!tool_always_offered(row.number()) && !tool_applies_to_selection(v, row.number())) continue;
        strip.child(strip_button(v, row, wide));
    }
    return strip;
}

}  // namespace app
