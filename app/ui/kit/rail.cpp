/*
 * Builds the navigation pieces as styled Divs and returns them without click handlers, which are
 * left to the caller. Apart from the plain rail container, each piece starts from marked(), which
 * gives it an element id and a probe of the same name. Colours and fills follow from the flags
 * passed in, so a changed flag shows once the caller builds the piece again.
 */
#include "app/ui/kit/rail.hpp"

#include <string>

#include "app/qa/qa.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/tips.hpp"
#include "app/ui/kit/widgets.hpp"

namespace app::kit {

using gui::px;
using gui::rems;

namespace {
gui::Div marked(std::string_view id) { return qa_probe(gui::div().id(std::string(id)), id); }
}  // namespace

// flex_none holds the rail at its 72 or 76 pixels when its neighbours compete for the space.
gui::Div side_rail(bool compact) {
    return gui::div()
        .flex_col()
        .flex_none()
        .w(px(compact ? 72 : 76))
        .gap(px(compact ? 1 : 2))
        .p_y(px(compact ? 4 : 8))
        .p_x(px(6))
        .bg(DEEP)
        .border_r(1)
        .border_color(HAIRLINE);
}

gui::Div rail_tab(bool compact, std::string_view id, std::string_view icon, std::string_view label, bool active) {
    // The icon is handed its colour separately from the text, so both take it from this one value
    // and change together.
    const gui::Rgba color = active ? TEXT : MUTED;
    gui::Div tab = marked(id);
    tab.flex_col()
        .items_center()
        .gap(px(compact ? 0 : 4))
        .p_y(px(compact ? 1 : 10))
        .text_size(px(compact ? 10.5f : 11))
        .rounded(6)
        .cursor(gui::Cursor::PointingHand)
        .text_color(color)
        .when(compact, [](gui::Div& d) { d.line_height(px(12)); })
        .when(active, [](gui::Div& d) { d.bg(RAISED); })
        .child(glyph(icon, compact ? 16 : 22, color))
        .child(gui::text(std::string(label)));
    // The tip goes by the tab's own id, so changing the id also changes which tip is found.
    return with_table_tip(hover_raised_bright(std::move(tab)), id);
}

gui::Div rail_tool(std::string_view id, std::string_view icon, std::string_view label, bool enabled) {
    const gui::Rgba color = enabled ? MUTED : DIM;
    gui::Div tool = marked(id);
    tool.min_w(px(64))
        .flex_col()
        .items_center()
        .gap(rems(0.25f))
        .p_x(rems(0.25f))
        .p_y(px(6))
        .rounded(6)
        .text_size(px(11))
        .text_color(color)
        .child(glyph(icon, 20, color))
        .child(gui::text(std::string(label)));
    if (enabled) hover_raised_bright(std::move(tool).cursor(gui::Cursor::PointingHand));
    // A tip from the table wins; without one the label serves, for instance for a new id that has
    // no entry yet. The string is handed over as owned because it is local and a view of it would
    // dangle after the return.
    auto tip = tip_for_id(id);
    return with_tip_text(std::move(tool), tip_text_owned(tip ? std::move(*tip) : std::string(label)));
}

// Unlike a rail tab, the item sets its icon beside the label and carries no tip.
gui::Div nav_item(std::string_view id, std::string_view icon, std::string_view label, bool active) {
    gui::Div item = marked(id);
    item.flex_row()
        .items_center()
        .gap(rems(0.75f))
        .p_x(rems(0.75f))
        .p_y(px(9))
        .rounded(6)
        .cursor(gui::Cursor::PointingHand)
        .text_color(active ? TEXT : MUTED)
        .when(active, [](gui::Div& d) { d.bg(RAISED); })
        .child(glyph(icon, 18, active ? TEXT : MUTED))
        .child(gui::text(std::string(label)));
    return hover_panel_bright(std::move(item));
}

gui::Div choice_card(std::string_view id, std::string_view icon, std::string_view title, std::string_view description,
                     bool popular) {
    gui::Div card = marked(id);
    // Growing from a zero basis with no minimum width gives cards in one row equal widths whatever
    // their texts; otherwise a long title would widen its own card. relative() makes the card the
    // frame for the badge below.
    card.relative()
        .grow(1)
        .shrink(1)
        .basis(px(0))
        .min_w(px(0))
        .min_h(px(190))
        .p(rems(1.5f))
        .flex_col()
        .gap(rems(0.5f))
        .rounded(16)
        .border(1)
        .cursor(gui::Cursor::PointingHand);
    // The badge is placed absolutely in the top right corner, so it takes no room in the column
    // and the icon, title and description sit the same in both kinds of card.
    if (popular) {
        card.border_color(gui::with_alpha(ACCENT, 0x80))
            .bg(card_gradient)
            .child(gui::div()
                       .absolute()
                       .top(rems(1))
                       .right(rems(1))
                       .p_x(rems(0.5f))
                       .rounded_full()
                       .bg(gui::with_alpha(ACCENT, 0x24))
                       .text_color(ACCENT_LIGHT)
                       .text_size(px(11))
                       .child(gui::text("Most popular")));
    } else {
        card.border_color(HAIRLINE).bg(DEEP);
    }
    card.child(gui::div()
                   .size(px(44))
                   .flex_none()
                   .m_b(rems(0.75f))
                   .rounded(12)
                   .flex_row()
                   .items_center()
                   .justify_center()
                   .bg(popular ? ACCENT : RAISED)
                   .child(glyph(icon, 18, TEXT)))
        .child(gui::div().text_size(px(18)).font_weight(600).child(gui::text(std::string(title))))
        .child(gui::div().text_size(px(12.5f)).text_color(MUTED).child(gui::text(std::string(description))));
    return hover_accent_border(std::move(card));
}

}  // namespace app::kit
