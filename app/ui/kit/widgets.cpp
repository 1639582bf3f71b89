/*
 * Assembles the kit's buttons, chips, scrollbar thumb, logo and dialog layers from plain gui
 * elements. The button variants share one base and then recolour it, and the chip rows build on
 * one chip whose click passes its own value to a shared callback. A scrim, its press guard and the
 * dialog card work as a set, each stopping the mouse events that must not reach the layer around
 * it. Nothing is kept between calls; what the widgets show comes from the arguments and the
 * constant tables.
 */
#include "app/ui/kit/widgets.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <fmt/format.h>

#include "app/qa/qa.hpp"
#include "app/ui/kit/theme.hpp"
#include "base/unicode.hpp"
#include "gui/tab_focus.hpp"
#include "gui/tab_focus.hpp"

namespace app::kit {

// Counts code points, not bytes, and cuts at the offset where one begins, so no UTF-8 sequence is
// split. With most = 3, "abcde" becomes "abc…" while "abc" comes back whole.
std::string shown_name(std::string_view name, std::size_t most) {
    std::size_t count = 0;
    for (const base::CodePoint c : base::CodePoints(name)) {
        // True only once a character beyond the limit exists, so a name of exactly `most`
        // characters gets no ellipsis. Returning here also spares walking the rest of a very long
        // name.
        if (count++ == most) return std::string(name.substr(0, c.offset)) + "\u2026";
    }
    return std::string(name);
}

// Hours fold into the minutes, which may grow past two digits: 3725.9 gives 62:05.
std::string minutes_seconds_down(double seconds) {
    // Infinity reads as 00:00 too. The upper bound keeps the cast to an integer below in range,
    // since converting a double too large for the type is undefined.
    const double held = std::isfinite(seconds) ? std::clamp(seconds, 0.0, 1e15) : 0.0;
    const auto whole = static_cast<std::uint64_t>(std::floor(held));
    return fmt::format("{:02}:{:02}", whole / 60, whole % 60);
}

using gui::px;
using gui::rems;

std::string icon_path(std::string_view name) { return "icons/" + std::string(name) + ".svg"; }

// flex_none keeps the icon square when its row runs short of room.
gui::Svg glyph(std::string_view icon, float size, gui::Rgba color) {
    return gui::svg(icon_path(icon)).size(px(size)).flex_none().text_color(color);
}

namespace {

// The plain button every variant starts from.
gui::Div base_button(std::string id_text, Icon icon, std::string label) {
    // The id is copied rather than moved, because the probe and the tooltip lookup at the end
    // still need it.
    gui::Div b = qa_probe(gui::div().id(id_text), id_text);
    b.flex_row()
        .items_center()
        .justify_center()
        .gap(rems(0.5f))
        .h(px(34))
        // A column short of room never squashes a button below its own height (its words would be cut).
        .min_h(px(34))
        .p_x(rems(1))
        .rounded(6)
        .font_weight(500)
        .cursor(gui::Cursor::PointingHand);
    // The glyph carries its own colour, so the text_color a variant sets later recolours the label
    // and not the icon.
    if (icon) b.child(glyph(*icon, 18, TEXT));
    b.child(gui::text(std::move(label)));
    return with_table_tip(std::move(b), id_text);
}

// No background of its own: muted words at rest, bright words on a raised fill under the pointer.
gui::Div quiet(gui::Div b) { return hover_raised_bright(std::move(b).text_color(MUTED)); }
// A dialog's primary button is what Enter presses in it.
gui::Div primary(gui::Div b) {
    return hover_primary(std::move(b).bg(PRIMARY).text_color(WHITE).with(gui::main_control()));
}

// Shared by both icon buttons and leaves the tooltip to them. `enabled` decides the cursor, hover
// and glyph colour only; whether a click handler is chained on is up to the caller.
gui::Div icon_box(std::string_view id, std::string_view icon, bool enabled) {
    gui::Div b = qa_probe(gui::div().id(std::string(id)), id);
    b.size(px(34)).flex_row().items_center().justify_center().rounded(6);
    // The builder calls change `b` in place and hand back a reference to it, so the result can be
    // dropped and `b` used further.
    if (enabled) hover_raised(std::move(b).cursor(gui::Cursor::PointingHand));
    b.child(glyph(icon, 18, enabled ? MUTED : DIM));
    return b;
}

}  // namespace

gui::Div button(std::string_view id, Icon icon, std::string_view label) {
    return base_button(std::string(id), icon, std::string(label));
}
// Takes the label by value and moves it along, which saves a copy for text put together at run
// time.
gui::Div button_owned(std::string_view id, Icon icon, std::string label) {
    return base_button(std::string(id), icon, std::move(label));
}
gui::Div quiet_button(std::string_view id, Icon icon, std::string_view label) { return quiet(button(id, icon, label)); }
// A null id is read as an empty one instead of being dereferenced.
gui::Div quiet_button_with_id(const SharedText& id, Icon icon, std::string_view label) {
    return quiet(base_button(id ? *id : std::string(), icon, std::string(label)));
}
// The name and index together form the id, so rows of a list can share a name and still have
// distinct buttons.
gui::Div quiet_button_indexed(std::string_view name, int64_t index, Icon icon, std::string_view label) {
    return quiet(base_button(gui::ElementId(std::string(name), index).text(), icon, std::string(label)));
}
gui::Div primary_button(std::string_view id, Icon icon, std::string_view label) {
    return primary(button(id, icon, label));
}
gui::Div primary_button_owned(std::string_view id, Icon icon, std::string label) {
    return primary(button_owned(id, icon, std::move(label)));
}
// The hover style changes the background alone, so the label stays white. Unlike primary, this
// adds no main_control.
gui::Div danger_button(std::string_view id, Icon icon, std::string_view label) {
    return hover_danger(button(id, icon, label).bg(DANGER).text_color(WHITE));
}

gui::Div icon_button(std::string_view id, std::string_view icon, bool enabled) {
    return with_table_tip(icon_box(id, icon, enabled), id);
}
gui::Div icon_button_bare(std::string_view id, std::string_view icon, bool enabled) {
    return icon_box(id, icon, enabled);
}

// Selected means an accent border over a faint accent fill; otherwise a hairline border over the
// panel colour. No table tooltip is looked up here, so a row that wants tips attaches them itself.
gui::Div chip(std::string id, std::string label, bool selected) {
    gui::Div c = qa_probe(gui::div().id(id), id);
    return std::move(c)
        .p_x(rems(0.625f))
        .p_y(px(5))
        .rounded(7)
        .border(1)
        .border_color(selected ? ACCENT : HAIRLINE)
        .bg(selected ? gui::with_alpha(ACCENT, 0x24) : PANEL)
        .text_size(px(12))
        .cursor(gui::Cursor::PointingHand)
        .child(gui::text(std::move(label)));
}

// Only the border is overridden, so a selected chip keeps its accent fill while hovered.
gui::Div choice_chip(std::string_view id, std::string_view label, bool selected) {
    return chip(std::string(id), std::string(label), selected).hover([](gui::StyleRefinement& r) {
        r.border_color = LINE;
    });
}

gui::Div chip_divider() { return gui::div().w(px(1)).h(px(20)).flex_none().m_x(rems(0.25f)).bg(HAIRLINE); }

// A figure (a time, a length) reads as one piece: it never breaks across lines and its row gives
// it the width its text needs rather than a guessed one.
gui::Div mono_text(std::string text) {
    return gui::div().font_family("Consolas").whitespace_nowrap().flex_none().child(gui::text(std::move(text)));
}

// Each layer is pinned to the same corner, so the layers stack instead of lining up; the parent
// must be the positioned box, as in logo_mark.
gui::Svg logo_layer(float size, std::string_view icon, uint32_t rrggbb) {
    return glyph(icon, size, gui::rgb(rrggbb)).absolute().top(px(0)).left(px(0));
}

// Everything scales with `size`: at 50 px the corner radius is 14 and the layers are 31 px square.
gui::Div logo_mark(float size) {
    const float inner = 0.62f * size;
    return gui::div()
        .size(px(size))
        .flex_none()
        .rounded(0.28f * size)
        .bg(logo_gradient)
        .flex_row()
        .items_center()
        .justify_center()
        .child(gui::div()
                   .relative()
                   .size(px(inner))
                   .flex_none()
                   .child(logo_layer(inner, "mark-top", 0x6E4BFF))
                   .child(logo_layer(inner, "mark-mid", 0xC04CF5))
                   .child(logo_layer(inner, "mark-bot", 0xFF6A6A)));
}

// The thumb takes the share of the viewport that the viewport takes of the content, whose height
// is max_offset + viewport. With a viewport of 300 and a max_offset of 900 it is 300 * 300 / 1200
// = 75 high; at offset -450, halfway, its top is (300 - 75) * 0.5 = 112.5.
std::optional<ThumbPlace> scrollbar_thumb(float max_offset, float viewport, float offset) {
    // Written as negated comparisons so that a NaN also ends here, before the divisions.
    if (!(max_offset >= 1) || !(viewport >= 1)) return std::nullopt;
    // At least 28 px, to stay visible over long content, but the viewport cap comes last: in a 20
    // px viewport the thumb is 20 px and its top stays 0 rather than going negative.
    const float length = std::min(std::max(viewport * viewport / (max_offset + viewport), 28.f), viewport);
    // Offsets run from 0 down to -max_offset, hence the sign change; the clamp holds the thumb
    // inside its track when the offset lies outside that range.
    const float f = std::clamp(-offset / max_offset, 0.f, 1.f);
    return ThumbPlace{(viewport - length) * f, length};
}

// Positioned absolutely against the right edge of its container. No mouse handler is attached, so
// the thumb only shows the position.
std::optional<gui::Div> vertical_scrollbar(const gui::ScrollHandle& scroll, std::string_view probe_name) {
    const auto place = scrollbar_thumb(scroll.max_offset().y, scroll.viewport().size.height, scroll.offset().y);
    if (!place) return std::nullopt;
    return qa_probe(
        gui::div().absolute().right(px(2)).top(px(place->top)).w(px(6)).h(px(place->height)).rounded_full().bg(DIM),
        probe_name);
}

// Steps count from zero; a `current` of `count` or more leaves every dot unlit.
std::vector<gui::AnyElement> step_dots(size_t count, size_t current) {
    std::vector<gui::AnyElement> dots;
    for (size_t i = 0; i < count; ++i)
        dots.emplace_back(gui::div().size(px(6)).flex_none().rounded_full().bg(i == current ? ACCENT : LINE));
    return dots;
}

// Ids come from the position, so cameras with equal names still get separate chips. An empty
// `chosen` equals no index and selects none.
std::vector<gui::AnyElement> camera_chips(const std::vector<std::string>& camera_names, std::optional<size_t> chosen,
                                          std::function<void(size_t, gui::Window&, gui::App&)> choose) {
    // The click handlers run after this function has returned, so they share ownership of one
    // callback instead of referring to the parameter.
    auto shared = std::make_shared<decltype(choose)>(std::move(choose));
    std::vector<gui::AnyElement> out;
    for (size_t i = 0; i < camera_names.size(); ++i)
        out.emplace_back(
            chip(gui::ElementId("record-camera", static_cast<int64_t>(i)).text(), camera_names[i], chosen == i)
                .on_click([shared, i](const gui::ClickEvent&, gui::Window& w, gui::App& a) { (*shared)(i, w, a); }));
    return out;
}

// Reports the limit itself, not its position: the chip "8 GB" has the id storage-limit-8 and
// passes 8. A current value outside the list selects no chip.
std::vector<gui::AnyElement> storage_limit_chips(uint32_t current_gb,
                                                 std::function<void(uint32_t, gui::Window&, gui::App&)> choose) {
    auto shared = std::make_shared<decltype(choose)>(std::move(choose));
    std::vector<gui::AnyElement> out;
    for (uint32_t gb : preview_limits_gb)
        out.emplace_back(
            chip("storage-limit-" + std::to_string(gb), std::to_string(gb) + " GB", gb == current_gb)
                .on_click([shared, gb](const gui::ClickEvent&, gui::Window& w, gui::App& a) { (*shared)(gb, w, a); }));
    return out;
}

// Row order is the order of the chips. Selection and the callback go by `code`, and `key` becomes
// part of the element id, as in insp-blend-screen.
const BlendModeRow blend_mode_rows[7] = {
    {0, "normal", "Normal", "The clip covers what is under it."},
    {1, "screen", "Screen",
     "Lightens: black disappears and light adds to what is under. Good for light leaks, glow, fire and sparks."},
    {2, "multiply", "Multiply",
     "Darkens: white disappears and dark parts darken what is under. Good for shadows and textures."},
    {3, "overlay", "Overlay", "Adds contrast: the light parts of what is under get lighter, the dark parts darker."},
    {4, "add", "Add", "Adds the colours together, like two lights shining on one wall. Brighter than Screen."},
    {5, "darken", "Darken", "Keeps the darker of the clip and what is under it, colour by colour."},
    {6, "softlight", "Soft light", "A gentle Overlay: lightens or darkens softly. Good for a tint or texture."},
};

// The code is copied into each handler, and the tip comes from the row rather than from the table
// of tips by id.
std::vector<gui::AnyElement> blend_mode_chips(uint8_t current,
                                              std::function<void(uint8_t, gui::Window&, gui::App&)> choose) {
    auto shared = std::make_shared<decltype(choose)>(std::move(choose));
    std::vector<gui::AnyElement> out;
    for (const BlendModeRow& row : blend_mode_rows)
        out.emplace_back(
            with_tip(chip("insp-blend-" + std::string(row.key), std::string(row.label), row.code == current)
                         .on_click([shared, code = row.code](const gui::ClickEvent&, gui::Window& w, gui::App& a) {
                             (*shared)(code, w, a);
                         }),
                     tip_text(row.tooltip)));
    return out;
}

// Alpha 0x99 is 153 of 255, so the layer is 60% black. It fills the container it is added to and
// centres its child by flex.
gui::Div scrim(std::string_view id) {
    // A layer above the panels: the pointer stops at it, nothing under it is pressed or hovered.
    return gui::div()
        .id(std::string(id))
        .absolute()
        .inset(px(0))
        .occlude()
        .bg(gui::rgba(0x00000099))
        .flex()
        .items_center()
        .justify_center();
}

// Closes on the press, not on the click, so a press that starts inside a guarded box and is
// released over the dimmed part doesn't close it. The click handler keeps the click from
// travelling on to elements around the scrim.
gui::Div closing_scrim(std::string_view id, std::function<void(gui::App&)> close) {
    return scrim(id)
        .on_mouse_down(gui::MouseButton::Left, [close = std::move(close)](const gui::MouseDownEvent&, gui::Window&,
                                                                          gui::App& app) { close(app); })
        .on_click([](const gui::ClickEvent&, gui::Window& w, gui::App&) { w.stop_propagation(); });
}

// Guards the left button alone, the one closing_scrim listens to.
gui::Div press_guard(gui::Div card) {
    return std::move(card).on_mouse_down(
        gui::MouseButton::Left, [](const gui::MouseDownEvent&, gui::Window& w, gui::App&) { w.stop_propagation(); });
}

// Stops clicks but not presses, so a card placed in a closing_scrim still has to go through
// press_guard.
gui::Div dialog_card(gui::Div card) {
    return std::move(card)
        .with(gui::tab_scope())
        .flex_col()
        .p(px(24))
        .rounded(14)
        .border(1)
        .border_color(HAIRLINE)
        .bg(DEEP)
        .shadow(large_shadow())
        .on_click([](const gui::ClickEvent&, gui::Window& w, gui::App&) { w.stop_propagation(); });
}

}  // namespace app::kit
