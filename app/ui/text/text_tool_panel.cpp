/*
 * Builds the controls that restyle the selected title or caption, the animation list and the
 * template tiles, as element trees made from the current state. Drawing takes a const Vexel and
 * only reads; changes come later, when a click or hover handler is given the mutable Vexel and
 * calls an operation on it. primary_style turns the selected clip's stored style into a complete
 * one, which decides what the style panel marks. The position, motion, accent and template
 * functions get the current value from their caller instead.
 */
#include "app/ui/text/text_tool_panel.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "app/qa/qa.hpp"
#include "app/ui/clip_tools.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/tips.hpp"
#include "app/ui/kit/widgets.hpp"
#include "app/ui/view_events.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/text/anim_picker.hpp"
#include "app/vexel/text/brand.hpp"
#include "app/vexel/text/text_state.hpp"
#include "app/vexel/text/text_tool.hpp"
#include "app/vexel/text/titles.hpp"
#include "app/vexel/workspace/workspace.hpp"
#include "app/vexel/workspace/workspace_state.hpp"
#include "base/unicode.hpp"
#include "media/text/font_book.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

using gui::px;
using gui::rems;

namespace text_tool_panel_detail {

// Ties an optional part of a text style to its row of swatches. The key does three jobs: it picks
// the style field in render_text_style_panel, starts the swatch ids, and names the slot handed to
// edit_with_undo_text_slot_colour, so a change to it must be made in all of those places.
struct PartColourRow {
    std::string_view key;
    std::string_view label;
};
// The order here is the order of the rows on screen.
constexpr std::array<PartColourRow, 3> part_colour_rows{{{"hl", "Spoken word"}, {"hlbox", "Word box"}, {"box", "Box"}}};

// Compares codes without regard to letter case, so a stored "#FFD400" marks the "#ffd400" swatch.
// A leading "#" counts as a character, so "ffd400" does not match it. The casts keep bytes above
// 127 from reaching tolower as negative values, which is undefined.
bool same_code(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::ranges::equal(a, b, [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Makes a code fit for use in an element id: "#ffd400" gives "ffd400", and the swatch becomes
// "colour-ffd400".
std::string without_hashes(std::string_view code) {
    while (!code.empty() && code.front() == '#') code.remove_prefix(1);
    return std::string(code);
}

// The value 0 to 15 of one hex digit in either case, or -1 for another character, which colour_of
// takes as the sign to give up.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#RRGGBB" with any number of leading "#"; white for a text that is no such code.
gui::Rgba colour_of(std::string_view text) {
    while (!text.empty() && text.front() == '#') text.remove_prefix(1);
    // Short forms such as "#fff" end here and come out white, since exactly six digits are read
    // below.
    if (text.size() < 6) return kit::WHITE;
    std::uint32_t rgb = 0;
    for (std::size_t i = 0; i < 6; ++i) {
        const int d = hex_value(text[i]);
        if (d < 0) return kit::WHITE;
        // Each digit moves the earlier ones up by four bits: "ff" gives 15, then 15 * 16 + 15 =
        // 255. Six digits fill 24 bits, so the 32-bit value cannot overflow.
        rgb = rgb * 16 + static_cast<std::uint32_t>(d);
    }
    return gui::rgb(rgb);
}

// Finds the font row for a style's font key by a linear search. An unknown key gets the first row,
// so a tile can still be drawn for a style that names a font the table lacks; this relies on the
// table having at least one row.
const media::FontTableRow& face_of(std::string_view key) {
    const auto table = media::font_table();
    for (const media::FontTableRow& row : table)
        if (row.id == key) return row;
    return table.front();
}

// One round colour button, shared by the text colour row and the part colour rows. Selection
// changes only the border colour and not its width, so marking a swatch does not shift its
// neighbours. The id has to differ between rows, which is why callers put "colour-" or the part
// key in front of the code.
gui::Div swatch(const Vexel& v, std::string id, std::string_view code, bool selected,
                gui::Interactivity::ClickFn click) {
    (void)v;
    return qa_probe(gui::div()
                        .id(id)
                        .w(px(22))
                        .h(px(22))
                        .flex_none()
                        .rounded_full()
                        .bg(colour_of(code))
                        .border(2)
                        .border_color(selected ? kit::ACCENT_LIGHT : kit::LINE)
                        .cursor(gui::Cursor::PointingHand)
                        .on_click(std::move(click)),
                    id);
}

// The primary clip's style over its kind's base, and whether it is a caption; none for other kinds.
std::optional<std::pair<core::TextStyle, bool>> primary_style(const Vexel& v) {
    if (!selection_of(v).selected_clip) return std::nullopt;
    auto it = project_of(v).clips.find(*selection_of(v).selected_clip);
    // The selection holds an id and not the clip itself, so the lookup is checked before the clip
    // is read.
    if (it == project_of(v).clips.end()) return std::nullopt;
    // A title starts from default_style and a caption from uppercase_default. The two bases must
    // stay apart, because a field the clip does not store is shown, and marked in the panel, with
    // the base's value. A stored style that is not a JSON object counts as no style at all.
    if (const auto* t = it->second.get_if<core::TextClip>())
        return std::pair{t->style.is_object() ? core::TextStyle::merge_json(core::TextStyle::default_style(), t->style)
                                              : core::TextStyle::default_style(),
                         false};
    if (const auto* k = it->second.get_if<core::CaptionClip>())
        return std::pair{k->style.is_object()
                             ? core::TextStyle::merge_json(core::TextStyle::uppercase_default(), k->style)
                             : core::TextStyle::uppercase_default(),
                         true};
    return std::nullopt;
}

// A value past the end of the label table reads as the first label, so the In and Out chips have a
// text to show whatever number was stored.
std::string_view anim_label(core::Anim a) {
    const auto i = static_cast<std::size_t>(a);
    return i < core::anim_labels.size() ? core::anim_labels[i] : core::anim_labels[0];
}

// Turns a label into an id part without spaces: "side bar" becomes "side-bar". The label shown to
// the person is left as it is.
std::string dashed(std::string_view label) {
    std::string out(label);
    std::ranges::replace(out, ' ', '-');
    return out;
}

// The shared look of the motion and accent choices. A selected chip has the heavier weight and
// keeps the raised background that the others get only under the pointer.
gui::Div loop_or_accent_chip(const Vexel& v, std::string id, std::string_view label, bool selected,
                             gui::Interactivity::ClickFn click) {
    (void)v;
    gui::Div chip =
        gui::div()
            .id(id)
            .flex()
            .items_center()
            .rounded(5)
            .p_x(rems(0.75f))
            .p_y(rems(0.375f))
            .cursor(gui::Cursor::PointingHand)
            .hover([](gui::StyleRefinement& r) { r.background = gui::Fill{kit::RAISED}; })
            .on_click(std::move(click))
            .child(gui::div().text_size(px(12)).font_weight(selected ? 600 : 400).child(gui::text(std::string(label))));
    if (selected) chip = std::move(chip).bg(kit::RAISED);
    return qa_probe(std::move(chip), id);
}

}  // namespace text_tool_panel_detail

std::optional<gui::AnyElement> render_text_style_panel(const Vexel& v, bool compact) {
    using namespace text_tool_panel_detail;
    // The style is worked out again on each call, so after an edit the next draw marks the new
    // values without any state kept here.
    const auto found = primary_style(v);
    if (!found) return std::nullopt;
    const core::TextStyle& style = found->first;
    const bool caption = found->second;
    gui::Div row = qa_probe(gui::div().id("text-style-panel"), "text-style-panel")
                       .flex_row()
                       .flex_wrap()
                       .items_center()
                       .justify_center()
                       .gap(rems(0.375f))
                       .p_x(rems(0.25f));
    for (const media::FontTableRow& font : media::font_table()) {
        // Each chip is set in its own family and weight, so the row doubles as a sample of the
        // fonts. The click handler outlives this loop and therefore owns a copy of the key.
        const std::string id = "font-" + std::string(font.id);
        row.child(kit::choice_chip(id, font.label, style.font == font.id)
                      .font_family(std::string(font.family))
                      .font_weight(font.weight)
                      .on_click(vexel_click(
                          v, [key = std::string(font.id)](Vexel& x) { edit_with_undo_text_set_font(x, key); })));
    }
    row.child(kit::chip_divider());
    // The size buttons are steps and not states, so they are never marked as selected.
    row.child(kit::choice_chip("text-smaller", "A\u2212", false).on_click(vexel_click(v, edit_with_undo_text_smaller)));
    row.child(kit::choice_chip("text-bigger", "A+", false).on_click(vexel_click(v, edit_with_undo_text_bigger)));
    row.child(kit::chip_divider());
    // A text colour that is not among the swatches leaves the whole row unmarked.
    for (std::string_view code : text_swatch_colours)
        row.child(swatch(v, "colour-" + without_hashes(code), code, same_code(style.color, code),
                         vexel_click(v, [c = std::string(code)](Vexel& x) { edit_with_undo_text_colour(x, c); })));
    // The compact form ends here with fonts, sizes and text colours; what follows belongs to the
    // full form only.
    if (compact) return gui::AnyElement(std::move(row));

    for (const PartColourRow& part : part_colour_rows) {
        // The last branch takes any key other than "hl" and "hlbox" as the box, so a fourth row in
        // part_colour_rows would need its own case here.
        const std::optional<std::string>& field =
            part.key == "hl" ? style.highlight : (part.key == "hlbox" ? style.highlight_box : style.background);
        // A part the style does not have gets no row. The "Box" swatches, for example, appear only
        // while the background is set, which is also when the Box chip below is marked.
        if (!field) continue;
        row.child(kit::chip_divider());
        row.child(gui::div().text_size(px(11)).text_color(kit::DIM).child(gui::text(std::string(part.label))));
        for (std::string_view code : text_swatch_colours)
            row.child(swatch(v, std::string(part.key) + "-" + without_hashes(code), code, same_code(*field, code),
                             vexel_click(v, [k = std::string(part.key), c = std::string(code)](Vexel& x) {
                                 edit_with_undo_text_slot_colour(x, k, c);
                             })));
    }
    row.child(kit::chip_divider());
    row.child(kit::choice_chip("text-box", "Box", style.background.has_value())
                  .on_click(vexel_click(v, edit_with_undo_text_toggle_box)));
    row.child(kit::choice_chip("text-outline", "Outline", style.outline)
                  .on_click(vexel_click(v, edit_with_undo_text_toggle_outline)));
    row.child(kit::choice_chip("text-shadow", "Shadow", style.shadow)
                  .on_click(vexel_click(v, edit_with_undo_text_toggle_shadow)));
    row.child(kit::choice_chip("text-caps", "CAPS", style.uppercase)
                  .on_click(vexel_click(v, edit_with_undo_text_toggle_caps)));
    row.child(kit::chip_divider());
    // The chip is marked when an animation other than None is set. Its click opens or closes the
    // list for that side and leaves the style alone; the edit comes from choosing in
    // render_anim_picker.
    row.child(kit::with_tip(
        kit::choice_chip("anim-in", "In: " + std::string(anim_label(style.anim_in)), style.anim_in != core::Anim::None)
            .on_click(vexel_click(v, [](Vexel& x) { toggle_anim_picker(x, AnimSide::in); })),
        kit::tip_text("How it comes in: pick from every animation; the preview plays it")));
    row.child(kit::with_tip(kit::choice_chip("anim-out", "Out: " + std::string(anim_label(style.anim_out)),
                                             style.anim_out != core::Anim::None)
                                .on_click(vexel_click(v, [](Vexel& x) { toggle_anim_picker(x, AnimSide::out); })),
                            kit::tip_text("How it goes out: pick from every animation; the preview plays it")));
    // This note is the only thing in the panel that depends on the clip being a caption; the
    // controls are the same for both kinds.
    if (caption)
        row.child(qa_probe(gui::div()
                               .id("text-captions-note")
                               .text_size(px(11))
                               .text_color(kit::DIM)
                               .m_l(rems(0.5f))
                               .child(gui::text("Applies to all captions")),
                           "text-captions-note"));
    return gui::AnyElement(std::move(row));
}

// One of the fixed heights for the text. The caller supplies the current height, and the click
// stores the choice's own y, so a chip is marked after its own click once the new height is passed
// back in.
gui::Div text_position_chip(const Vexel& v, const TextPositionChoice& choice, double current_y) {
    const std::string id = "text-pos-" + base::to_lower(std::string(choice.label));
    // Heights are doubles, so they are compared with a tolerance: 0.505 still marks Middle at 0.5,
    // while 0.52 marks nothing. The choices 0.2, 0.5 and 0.75 lie far enough apart that two chips
    // cannot be marked together.
    const bool selected = std::abs(current_y - choice.y) < 0.01;
    const double y = choice.y;
    return qa_probe(gui::div()
                        .id(id)
                        .rounded(8)
                        .border(1)
                        .p_x(rems(0.75f))
                        .p_y(px(7))
                        .cursor(gui::Cursor::PointingHand)
                        .text_size(px(12.5f))
                        .border_color(selected ? kit::ACCENT : kit::HAIRLINE)
                        .bg(selected ? gui::with_alpha(kit::ACCENT, 0x24) : kit::PANEL)
                        .on_click(vexel_click(v, [y](Vexel& x) { edit_with_undo_text_position(x, y); }))
                        .child(gui::text(std::string(choice.label))),
                    id);
}

gui::Div text_motion_chip(const Vexel& v, core::Loop value, core::Loop current) {
    // The enum value doubles as the index into motion_labels, so both must keep the same order. A
    // value past the end is held to the last index, 6, which keeps the read inside the table.
    const auto i = std::min<std::size_t>(static_cast<std::size_t>(value), motion_labels.size() - 1);
    return text_tool_panel_detail::loop_or_accent_chip(
        v, "text-motion-" + std::string(motion_labels[i]), motion_labels[i], value == current,
        vexel_click(v, [value](Vexel& x) {
            edit_with_undo_text_motion(x, value);
            workspace_of(x).motion_popup_open = false;  // a choice closes its list
        }));
}

gui::Div text_accent_chip(const Vexel& v, core::Accent value, core::Accent current) {
    // As with the motions, the value is the label index, here held to 3. The id uses the dashed
    // label because "side bar" contains a space.
    const auto i = std::min<std::size_t>(static_cast<std::size_t>(value), accent_labels.size() - 1);
    return text_tool_panel_detail::loop_or_accent_chip(
        v, "text-accent-" + text_tool_panel_detail::dashed(accent_labels[i]), accent_labels[i], value == current,
        vexel_click(v, [value](Vexel& x) {
            edit_with_undo_text_accent(x, value);
            // The list closes after the edit, in the same handler, so the next draw shows the new
            // accent with the list gone.
            workspace_of(x).accent_popup_open = false;
        }));
}

// Draws the card for the side held in the text tool state. Two things must hold: a side is open,
// and selected_anim gives an animation for it. If the selection changes to something without one,
// the card vanishes even though the open side is still stored.
std::optional<gui::AnyElement> render_anim_picker(const Vexel& v) {
    using namespace text_tool_panel_detail;
    const std::optional<AnimSide> side = text_tool_of(v).anim_picker;
    if (!side) return std::nullopt;
    const std::optional<core::Anim> current = selected_anim(v, *side);
    if (!current) return std::nullopt;
    const AnimSide s = *side;
    gui::Div options = gui::div().flex_row().flex_wrap().gap(rems(0.375f));
    const gui::WeakEntity<Vexel> view = services_of(v).self;
    // The entries set the order on screen, while each index is both the core::Anim value and the
    // position in core::anim_labels. Reordering the list is therefore harmless to the choice made,
    // but those two must stay in step.
    for (std::uint8_t index : anim_picker_order) {
        const auto anim = static_cast<core::Anim>(index);
        const std::string id = "anim-choice-" + dashed(core::anim_labels[index]);
        // Hovering reports both entering and leaving, so hover_text_animation learns when the
        // pointer goes as well as when it comes. Clicking goes through choose_text_animation
        // instead. Both handlers copy the side and the animation, since they run after this
        // function has returned.
        options.child(qa_probe(gui::div()
                                   .id(id)
                                   .rounded(7)
                                   .border(1)
                                   .p_x(rems(0.625f))
                                   .p_y(px(5))
                                   .cursor(gui::Cursor::PointingHand)
                                   .text_size(px(12))
                                   .border_color(anim == *current ? kit::ACCENT : kit::HAIRLINE)
                                   .bg(anim == *current ? gui::with_alpha(kit::ACCENT, 0x24) : kit::PANEL)
                                   .hover([](gui::StyleRefinement& r) { r.border_color = kit::LINE; })
                                   .on_hover([view, s, anim](bool entered, gui::Window&, gui::App& app) {
                                       (void)with_vexel(app, view,
                                                        [&](Vexel& x) { hover_text_animation(x, s, anim, entered); });
                                   })
                                   .on_click(vexel_click(v, [s, anim](Vexel& x) { choose_text_animation(x, s, anim); }))
                                   .child(gui::text(std::string(core::anim_labels[index]))),
                               id));
    }
    // The card stops left presses from travelling on, so a press on its padding or title does not
    // act on what lies behind it.
    gui::Div card =
        gui::div()
            .id("anim-picker")
            .flex_col()
            .gap(rems(0.5f))
            .p(px(12))
            .w(px(420))
            .rounded(10)
            .bg(kit::DEEP)
            .border(1)
            .border_color(kit::HAIRLINE)
            .text_color(kit::TEXT)
            .shadow(kit::large_shadow())
            .on_mouse_down(gui::MouseButton::Left,
                           [](const gui::MouseDownEvent&, gui::Window& w, gui::App&) { w.stop_propagation(); })
            .child(
                gui::div()
                    .flex_row()
                    .items_center()
                    .justify_between()
                    .font_weight(600)
                    .child(gui::text(s == AnimSide::in ? "How it comes in" : "How it goes out"))
                    .child(qa_probe(
                        kit::icon_button_bare("anim-picker-x", "x", true).on_click(vexel_click(v, close_anim_picker)),
                        "anim-picker-x")))
            .child(std::move(options));
    return gui::AnyElement(qa_probe(std::move(card), "anim-picker"));
}

// Keeps long names small enough for a tile: 8 characters give 119 / 8 = 14.875, 7 or fewer give
// the top size 17, and 12 would give about 9.9 and is raised to 10. An empty name counts as one
// character, which avoids a division by zero.
float template_name_size(std::string_view shown_name) {
    std::size_t chars = 0;
    for (char c : shown_name)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++chars;
    return std::clamp(119.0f / static_cast<float>(std::max<std::size_t>(chars, 1)), 10.0f, 17.0f);
}

// Shows a template's name in the template's own font, colour and box. The click handler owns
// copies of the style and the text, so it does not depend on the preset reference after the draw.
gui::Div text_template_tile(const Vexel& v, std::size_t index, const core::CaptionStylePreset& tmpl,
                            const std::optional<core::TextStyle>& current) {
    using namespace text_tool_panel_detail;
    const core::TextStyle& style = tmpl.style;
    const media::FontTableRow& face = face_of(style.font);
    // Only this copy is put in capitals, and only its letters a to z. The label itself stays
    // unchanged for title_tile_text below.
    std::string shown = tmpl.label;
    if (style.uppercase)
        for (char& c : shown) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    // The whole style has to be equal, so changing a single field of a title takes the mark off
    // its template. Without a current style no tile is marked.
    const bool matched = current && *current == style;
    const std::string id = "template-" + std::to_string(index);
    gui::Div inner = gui::div().rounded(4).p_x(rems(0.375f));
    if (style.background) inner = std::move(inner).bg(colour_of(*style.background));
    inner.child(gui::div()
                    .font_family(std::string(face.family))
                    .font_weight(face.weight)
                    .text_size(px(template_name_size(shown)))
                    .text_color(colour_of(style.color))
                    .whitespace_nowrap()
                    .child(gui::text(shown)));
    // The text is settled while drawing, from the label and the brand name of that moment, and the
    // click passes on exactly this text.
    const std::string text = title_tile_text(tmpl.label, brand_of(v).kit.name);
    const gui::WeakEntity<Vexel> view = services_of(v).self;
    return qa_probe(gui::div()
                        .id("template" + std::to_string(index))
                        .flex_none()
                        .w(px(128))
                        .h(px(72))
                        .overflow_hidden()
                        .rounded(8)
                        .border(matched ? 2 : 1)
                        .border_color(matched ? kit::ACCENT : kit::HAIRLINE)
                        .bg(kit::placeholder_gradient(index))
                        .flex()
                        .items_center()
                        .justify_center()
                        .cursor(gui::Cursor::PointingHand)
                        .hover([](gui::StyleRefinement& r) { r.border_color = kit::LINE; })
                        .on_click([view, style, text](const gui::ClickEvent&, gui::Window& w, gui::App& app) {
                            (void)with_vexel(app, view, [&](Vexel& x) { apply_title_style(x, style, text, &w); });
                        })
                        .child(std::move(inner)),
                    id);
}

}  // namespace app
