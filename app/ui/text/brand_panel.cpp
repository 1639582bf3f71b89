/*
 * Draws the brand kit window and passes each edit on to the brand operations, so the stored kit is
 * the one source for what the next draw shows. The first draw after opening makes the text fields
 * and their subscriptions, and the first draw after closing drops them; panel_built tells the two
 * apart. The picked colour slot ties the rows, the code fields and the palette together: a click
 * on a row or the keyboard entering a field sets it, and a palette circle writes to it. Handlers
 * hold a weak handle to the view, because they run after the draw that made them.
 */
#include "app/ui/text/brand_panel.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "app/qa/qa.hpp"
#include "app/ui/kit/text_fields.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/tips.hpp"
#include "app/ui/kit/widgets.hpp"
#include "app/vexel/captions/caption_styles.hpp"
#include "app/vexel/kit/text_input.hpp"
#include "app/vexel/text/brand.hpp"
#include "app/vexel/text/brand_kit_ops.hpp"
#include "app/vexel/text/text_state.hpp"
#include "gui/keys_layer.hpp"
#include "media/text/font_book.hpp"
#include "gui/tab_focus.hpp"
#include "gui/escape_layers.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/window_links.hpp"

namespace app {

using gui::px;
using gui::rems;

namespace brand_panel_detail {

// The key goes into the element ids of a colour row, and the label and tip are what the person
// reads.
struct ColourSlotRow {
    std::string_view key;
    std::string_view label;
    std::string_view tip;
};
// The position is the slot number used for the kit's colours, the input fields and the notes
// alike. Reordering these rows would attach the labels to other stored colours.
constexpr std::array<ColourSlotRow, 3> colour_slots{{
    {"text", "Text colour", "The colour of your titles"},
    {"bg", "Background (optional)", "A box behind titles; none = an outline"},
    {"accent", "Accent (optional)", "A line under titles"},
}};
// The codes are written with "#" and in lower case. swatch cuts the first character off to make an
// id and compares against lower-case literals to choose the check mark's colour.
constexpr std::array<std::string_view, 10> palette{"#ffffff", "#000000", "#ffd400", "#ff3b30", "#ff8a00",
                                                   "#34c759", "#32d4ff", "#1e6bff", "#a259ff", "#ff4fa3"};
// marked_see_through has the same four values in its own code. A value changed here and not there
// would leave no chip lit when the other one is nearest.
constexpr std::array<std::uint32_t, 4> see_through_options{30, 50, 75, 100};
// The index is cast to and from core::LogoCorner. The drawing code reads it as two choices: below
// 2 is the top edge, and even is the left side. The ids in the next array follow the same order.
constexpr std::array<std::string_view, 4> corner_names{"Top left", "Top right", "Bottom left", "Bottom right"};
constexpr std::array<std::string_view, 4> corner_ids{"top-left", "top-right", "bottom-left", "bottom-right"};

constexpr std::string_view name_placeholder = "Your name or business, e.g. Maya's Kitchen";
constexpr std::string_view colour_placeholder = "#RRGGBB";

// Wraps a step on the view as a click handler. It copies the weak handle and owns the step, so
// nothing in it refers to locals of the drawing function.
template <class F>
auto on_view(const gui::WeakEntity<Vexel>& view, F f) {
    return [view, f = std::move(f)](const gui::ClickEvent&, gui::Window&, gui::App& app) {
        (void)with_vexel(app, view, f);
    };
}

// Gives 0 to 15 for a hexadecimal digit of either case and -1 for any other character, which
// hex_colour takes as a failed read.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Leading "#" skipped, six hexadecimal digits read, the rest ignored; none for anything else.
std::optional<std::uint32_t> hex_colour(std::string_view text) {
    while (!text.empty() && text.front() == '#') text.remove_prefix(1);
    // The three-digit short form is refused here: "#fff" has 3 characters left once its "#" is
    // gone.
    if (text.size() < 6) return std::nullopt;
    std::uint32_t rgb = 0;
    for (std::size_t i = 0; i < 6; ++i) {
        const int d = hex_value(text[i]);
        if (d < 0) return std::nullopt;
        // Each digit moves the earlier ones up by four bits: "1e" goes from 1 to 1 * 16 + 14 = 30.
        // Six digits fill 24 bits, so the 32-bit number cannot overflow.
        rgb = rgb * 16 + static_cast<std::uint32_t>(d);
    }
    return rgb;
}

// For drawing only: an unreadable code shows as white and the stored text stays as it is.
gui::Rgba colour_or_white(std::string_view text) { return gui::rgb(hex_colour(text).value_or(0xFFFFFF)); }

// Finds the face by key, and takes the table's first row when the key is unknown. The table must
// not be empty, and its rows must outlive this call, because the result refers into it.
const media::FontTableRow& face_of(std::string_view key) {
    const auto table = media::font_table();
    for (const media::FontTableRow& row : table)
        if (row.id == key) return row;
    return table.front();
}

gui::Div heading(std::string_view text) {
    return gui::div().m_t(px(8)).text_size(px(11)).font_weight(600).text_color(kit::DIM).child(
        gui::text(std::string(text)));
}

gui::Div tip_line(std::string_view text) {
    return gui::div().text_size(px(11.5f)).text_color(kit::DIM).child(gui::text(std::string(text)));
}

// A small chip whose look depends only on selected. It has no click of its own; the caller adds
// one to the returned element. The id is used again for the probe, so it is copied and not moved.
gui::Div option_chip(std::string id, std::string label, bool selected, std::string_view tip) {
    gui::Div chip = gui::div()
                        .id(id)
                        .p_y(px(2))
                        .p_x(px(6))
                        .rounded(5)
                        .border(1)
                        .text_size(px(11.5f))
                        .cursor(gui::Cursor::PointingHand)
                        .border_color(selected ? kit::TEXT : kit::HAIRLINE)
                        .bg(selected ? kit::RAISED : kit::PANEL)
                        .text_color(selected ? kit::TEXT : kit::MUTED)
                        .child(gui::text(std::move(label)));
    return qa_probe(kit::with_tip(std::move(chip), kit::tip_text(tip)), id);
}

}  // namespace brand_panel_detail

// The words under a file's label: the hint while nothing is chosen, the bare file name when the
// file can be reached, and the name with a request to choose again when it cannot. It asks the
// disk at each call, so a file that is moved away shows up on a later draw.
std::string brand_file_line(const std::optional<std::string>& file, std::string_view hint) {
    if (!file) return std::string(hint);
    const std::filesystem::path path(*file);
    std::string name = path.filename().string();
    // The overloads with an error code are used so that an unreachable drive or a refused folder
    // gives an answer here instead of throwing during a draw.
    std::error_code ec;
    (void)std::filesystem::status(path, ec);
    // The order matters: the first test reads the error of the status call, then exists writes ec
    // anew, and the last test reads that. Any error at either step counts as not found.
    const bool examinable = !ec && std::filesystem::exists(path, ec) && !ec;
    // A missing "/media/logo.png" reads "logo.png (can't be found: choose it again)"; the folder
    // is left out in both cases.
    return examinable ? name : name + " (can't be found: choose it again)";
}

namespace brand_panel_detail {

// A hint is a sentence and wraps; a file name is one line, cut at its end when long.
gui::Div file_line(const std::optional<std::string>& file, std::string_view hint) {
    gui::Div line = gui::div().text_size(px(11.5f)).text_color(kit::DIM);
    if (file) line = std::move(line).overflow_hidden().text_ellipsis().whitespace_nowrap();
    return std::move(line).child(gui::text(kit::shown_name(brand_file_line(file, hint))));
}

// One row for the logo, the intro or the outro. The slot names the ids and is what the buttons
// send back; file decides between "Choose…" and "Change", and whether there is a button to clear
// it.
gui::Div file_row(const Vexel& v, BrandFileSlot slot, std::string_view label, std::string_view hint,
                  const std::optional<std::string>& file, const gui::WeakEntity<Vexel>& view) {
    const std::string name(brand_slot_name(slot));
    gui::Div box = gui::div()
                       .w(px(44))
                       .h(px(44))
                       .flex_none()
                       .border(1)
                       .border_color(kit::HAIRLINE)
                       .rounded(8)
                       .bg(kit::PANEL)
                       .overflow_hidden();
    // With no picture for the slot the framed box stays empty but keeps its 44 px, so the text
    // beside it does not move.
    if (const gui::Image* picture = brand_image(v, slot)) box.child(gui::img(*picture).size_full().object_cover());
    gui::Div row =
        gui::div()
            .id("brand-row-" + name)
            .flex_row()
            .items_center()
            .gap(px(12))
            .child(std::move(box))
            .child(gui::div()
                       .flex_col()
                       .flex_1()
                       .min_w(px(0))
                       .child(gui::div().text_size(px(13)).font_weight(500).child(gui::text(std::string(label))))
                       .child(file_line(file, hint)));
    const std::string pick = "brand-pick-" + name;
    row.child(kit::quiet_button_with_id(kit::tip_text_owned(pick), std::nullopt, file ? "Change" : "Choose\u2026")
                  .p_x(px(8))
                  .on_click(on_view(view, [slot](Vexel& x) { choose_brand_file(x, slot); })));
    // Clearing is offered only for a chosen file. A file that can no longer be found still counts
    // as chosen, so it can be cleared as well.
    if (file) {
        const std::string clear = "brand-clear-" + name;
        row.child(qa_probe(kit::icon_button_bare(clear, "x", true)
                               .on_click(on_view(view, [slot](Vexel& x) { clear_brand_file(x, slot); })),
                           clear));
    }
    return row;
}

// Draws one colour slot: its square and label, its code field, "Clear" and a note underneath. slot
// must be below 3, since it indexes colour_slots unchecked; picked only decides which row is
// highlighted.
gui::Div colour_row(const Vexel& v, std::size_t slot, std::size_t picked, const gui::WeakEntity<Vexel>& view) {
    const ColourSlotRow& row = colour_slots[slot];
    const core::BrandKit& kit = brand_of(v).kit;
    // A slot past the end of the stored list and an empty string both mean that no colour is set,
    // so a kit with a shorter list is drawn without reading past its end.
    const std::optional<std::string> value =
        slot < kit.colors.size() && !kit.colors[slot].empty() ? std::optional(kit.colors[slot]) : std::nullopt;
    gui::Div square = gui::div()
                          .w(px(28))
                          .h(px(28))
                          .flex_none()
                          .rounded(6)
                          .border(1)
                          .border_color(kit::LINE)
                          .flex()
                          .items_center()
                          .justify_center();
    // A stored code that cannot be read still counts as set: it gives a white square and a "Clear"
    // button, not the word "none".
    if (value) square = std::move(square).bg(colour_or_white(*value));
    else
        square = std::move(square)
                     .bg(kit::RAISED)
                     .child(gui::div().text_size(px(10)).text_color(kit::DIM).child(gui::text("none")));
    const std::string slot_id = "brand-slot-" + std::string(row.key);
    gui::Div pick_area = qa_probe(
        gui::div()
            .id(slot_id)
            .flex_1()
            .min_w(px(0))
            .flex_row()
            .items_center()
            .gap(px(12))
            .cursor(gui::Cursor::PointingHand)
            // A field holding the keyboard would pick its own slot again on the
            // next draw: the view takes the keyboard back.
            .on_click([view, slot](const gui::ClickEvent&, gui::Window& w, gui::App& app) {
                (void)with_vexel(app, view, [&](Vexel& x) {
                    gui::focus(w, links_of(x).focus_handle);
                    brand_of(x).colour_slot = slot;
                });
            })
            .child(std::move(square))
            .child(gui::div()
                       .flex_col()
                       .child(gui::div().text_size(px(13)).font_weight(500).child(gui::text(std::string(row.label))))
                       .child(tip_line(row.tip))),
        slot_id);
    gui::Div main = gui::div()
                        .flex_row()
                        .items_center()
                        .gap(px(8))
                        .p_y(px(4))
                        .p_x(px(8))
                        .rounded(8)
                        .border(1)
                        .border_color(slot == picked ? kit::TEXT : kit::HAIRLINE)
                        .bg(slot == picked ? kit::PANEL : kit::DEEP)
                        .child(std::move(pick_area));
    // The fields exist only after make_inputs has run. Until then the row is drawn without one.
    if (slot < brand_of(v).colour_inputs.size()) {
        const std::string hex = "brand-hex-" + std::string(row.key);
        main.child(qa_probe(gui::div()
                                .id(hex)
                                .w(px(104))
                                .flex_none()
                                .p_x(px(6))
                                .p_y(px(3))
                                .rounded(6)
                                .bg(kit::PANEL)
                                .border(1)
                                .border_color(kit::HAIRLINE)
                                .child(gui::view(brand_of(v).colour_inputs[slot].input)),
                            hex));
    }
    // The cell keeps its 52 px even when empty, so the code fields line up in rows with and
    // without "Clear".
    gui::Div clear_cell = gui::div().w(px(52)).flex_none().flex_row().justify_end();
    if (value) {
        const std::string clear = "brand-clear-slot-" + std::string(row.key);
        clear_cell.child(kit::quiet_button_with_id(kit::tip_text_owned(clear), std::nullopt, "Clear")
                             .p_x(rems(0.5f))
                             .on_click(on_view(view, [slot](Vexel& x) { set_brand_colour(x, slot, std::nullopt); })));
    }
    main.child(std::move(clear_cell));
    gui::Div stack = gui::div().flex_col().child(std::move(main));
    // The notes are indexed without a size check, unlike the inputs, so there must be one entry
    // for each slot at all times. The id carries the slot's key, which keeps the notes of two rows
    // apart.
    if (const std::optional<std::string>& note = brand_of(v).colour_notes[slot]) {
        const std::string probe = "brand-hex-error-" + std::string(row.key);
        stack.child(qa_probe(
            gui::div().id(probe).m_t(px(4)).text_size(px(11.5f)).text_color(kit::DANGER).child(gui::text(*note)),
            probe));
    }
    return stack;
}

// One palette circle, marked when its code equals the colour stored in the picked slot. A click
// stores the code in the slot that is picked at that time.
gui::Div swatch(const core::BrandKit& kit, std::string_view code, std::size_t picked,
                const gui::WeakEntity<Vexel>& view) {
    const std::string id = "brand-colour-" + std::string(code.substr(1));
    bool selected = false;
    // A picked slot the kit holds no entry for marks no circle.
    if (picked < kit.colors.size()) {
        const std::string& stored = kit.colors[picked];
        // Letter case is ignored, so a typed "#FFD400" marks the "#ffd400" circle. The sizes are
        // compared first, which rules out codes of another length before the characters are looked
        // at.
        selected =
            stored.size() == code.size() && std::ranges::equal(stored, code, [](char a, char b) {
                // The casts are needed because tolower is undefined for negative values, which a
                // plain char can hold.
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            });
    }
    gui::Div circle = gui::div()
                          .id(id)
                          .w(px(28))
                          .h(px(28))
                          .rounded_full()
                          .bg(colour_or_white(code))
                          .border(2)
                          .border_color(selected ? kit::TEXT : kit::LINE)
                          .flex()
                          .items_center()
                          .justify_center()
                          .cursor(gui::Cursor::PointingHand)
                          .on_click(on_view(view, [code = std::string(code)](Vexel& x) {
                              // The slot is read from the state at the click, not captured at the
                              // draw, so the colour goes to the row picked by then. The cap of 2
                              // keeps it within the three slots.
                              set_brand_colour(x, std::min<std::size_t>(brand_of(x).colour_slot, 2), code);
                          }));
    if (selected) {
        // White and yellow are too light for a white check mark, so these two get a black one.
        const bool dark_check = code == "#ffffff" || code == "#ffd400";
        circle.child(kit::glyph("check", 14, dark_check ? gui::rgb(0x000000) : gui::rgb(0xFFFFFF)));
    }
    return qa_probe(std::move(circle), id);
}

// A small picture of a video frame with one clickable mark in each corner; the brighter mark is
// the corner in use.
gui::Div corner_frame(const core::BrandKit& kit, const gui::WeakEntity<Vexel>& view) {
    gui::Div frame =
        gui::div().relative().w(px(52)).h(px(34)).flex_none().rounded(4).border(1).border_color(kit::LINE).bg(
            kit::PANEL);
    for (std::size_t c = 0; c < 4; ++c) {
        const bool current = static_cast<std::size_t>(kit.logo_corner) == c;
        const std::string id = "brand-logo-corner-" + std::string(corner_ids[c]);
        gui::Div mark = gui::div()
                            .id(id)
                            .absolute()
                            .w(px(14))
                            .h(px(11))
                            .rounded(2)
                            .cursor(gui::Cursor::PointingHand)
                            .bg(current ? kit::TEXT : kit::RAISED);
        // The first two indices sit at the top, and on the next line the even ones sit on the
        // left. Index 2 is therefore bottom left, which agrees with corner_names.
        mark = c < 2 ? std::move(mark).top(px(2)) : std::move(mark).bottom(px(2));
        mark = c % 2 == 0 ? std::move(mark).left(px(2)) : std::move(mark).right(px(2));
        mark = std::move(mark)
                   .hover([current](gui::StyleRefinement& r) {
                       // The current mark turns white and the others take the line colour, so it
                       // still stands out while the pointer is over it.
                       r.background = gui::Fill{current ? kit::WHITE : kit::LINE};
                   })
                   .on_click(on_view(view, [c](Vexel& x) { set_logo_corner(x, static_cast<core::LogoCorner>(c)); }));
        frame.child(qa_probe(kit::with_tip(std::move(mark), kit::tip_text(corner_names[c])), id));
    }
    return frame;
}

// The choices that apply to a logo: corner, size and see-through. Each group is a line of its own
// inside a row that wraps, so a narrow column moves whole groups down and does not split them.
gui::Div logo_options(const core::BrandKit& kit, const gui::WeakEntity<Vexel>& view) {
    auto label = [](std::string_view text) {
        return gui::div().text_size(px(11.5f)).text_color(kit::MUTED).child(gui::text(std::string(text)));
    };
    auto line = [] { return gui::div().flex_row().items_center().gap(rems(0.375f)); };
    gui::Div corner = line().child(label("Corner")).child(corner_frame(kit, view));
    // The name has a fixed width, so going from "Top left" to "Bottom right" does not shift the
    // groups after it. The remainder by 4 keeps the index within the name table.
    corner.child(
        qa_probe(gui::div()
                     .id("brand-logo-corner-name")
                     .w(px(58))
                     .text_size(px(11.5f))
                     .text_color(kit::TEXT)
                     .child(gui::text(std::string(corner_names[static_cast<std::size_t>(kit.logo_corner) % 4]))),
                 "brand-logo-corner-name"));
    gui::Div size = line().child(label("Size"));
    constexpr std::array<std::string_view, 3> size_ids{"small", "medium", "large"};
    constexpr std::array<std::string_view, 3> size_labels{"Small", "Medium", "Large"};
    constexpr std::array<std::string_view, 3> size_tips{"Small logo", "Medium logo", "Large logo"};
    // The index is the numeric value of core::LogoSize, so the three arrays above must keep the
    // enum's order.
    for (std::size_t i = 0; i < 3; ++i)
        size.child(option_chip("brand-logo-size-" + std::string(size_ids[i]), std::string(size_labels[i]),
                               static_cast<std::size_t>(kit.logo_size) == i, size_tips[i])
                       .on_click(on_view(view, [i](Vexel& x) { set_logo_size(x, static_cast<core::LogoSize>(i)); })));
    gui::Div see = line().child(label("See-through"));
    // The stored opacity can be any number, while the chips offer four. The nearest one is lit, so
    // the row shows a choice even for a value that none of the chips would set.
    const std::uint32_t marked = marked_see_through(kit.logo_opacity);
    for (std::uint32_t p : see_through_options) {
        // The last arm stands for 100 by elimination. A fifth option would get the "Solid logo"
        // tip unless it had an arm of its own.
        const std::string_view tip = p == 30   ? "Very faint logo (30%)"
                                     : p == 50 ? "Half see-through (50%)"
                                     : p == 75 ? "Slightly see-through (75%)"
                                               : "Solid logo (100%)";
        see.child(option_chip("brand-logo-opacity-" + std::to_string(p), std::to_string(p) + "%", p == marked, tip)
                      .on_click(on_view(view, [p](Vexel& x) { set_logo_see_through(x, p); })));
    }
    return qa_probe(gui::div()
                        .id("brand-logo-options")
                        .flex_row()
                        .flex_wrap()
                        .items_center()
                        .gap_x(rems(0.75f))
                        .gap_y(rems(0.25f))
                        .p_y(rems(0.25f))
                        .p_x(rems(0.5f))
                        .rounded(8)
                        .border(1)
                        .border_color(kit::HAIRLINE)
                        .bg(kit::DEEP)
                        .child(std::move(corner))
                        .child(std::move(size))
                        .child(std::move(see)),
                    "brand-logo-options");
}

// Draws a small sample of a video with the kit applied: logo, brand name as a title, accent line
// and caption. The styles come from brand_title_style and brand_caption_style, so the sample
// follows the same derivation as the kit's styles instead of reading the raw colours.
gui::Div preview(const Vexel& v) {
    const core::BrandKit& kit = brand_of(v).kit;
    const core::TextStyle title = brand_title_style(kit);
    const core::TextStyle caption = brand_caption_style(kit);
    const gui::Rgba text_colour = colour_or_white(title.color);
    // Dark title text without a box gets a light grey backdrop in place of the gradient, so that
    // it stays readable.
    const bool light = brand_preview_light(kit);
    gui::Div box = gui::div()
                       .id("brand-preview")
                       .flex_none()
                       .h(px(70))
                       .rounded(8)
                       .overflow_hidden()
                       .relative()
                       .flex_col()
                       .items_center()
                       .justify_center();
    box = light ? std::move(box).bg(gui::rgb(0xDCDCDC)) : std::move(box).bg(kit::placeholder_gradient(2));
    static constexpr std::array<float, 3> logo_sides{16, 22, 30};
    // The sides stand for small, medium and large in enum order; a size beyond the list is drawn
    // as large.
    const float side = logo_sides[std::min<std::size_t>(static_cast<std::size_t>(kit.logo_size), 2)];
    // The finite test comes first because clamp would pass a NaN straight through. A value that is
    // not finite is drawn solid, and 0.1 is raised to 0.3, so the logo cannot fade out of the
    // sample.
    const float opacity = std::clamp(std::isfinite(kit.logo_opacity) ? kit.logo_opacity : 1.0f, 0.3f, 1.0f);
    const std::size_t corner = static_cast<std::size_t>(kit.logo_corner) % 4;
    gui::Div logo = gui::div().id("brand-preview-logo").absolute().w(px(side)).h(px(side)).opacity(opacity);
    logo = corner < 2 ? std::move(logo).top(px(6)) : std::move(logo).bottom(px(6));
    logo = corner % 2 == 0 ? std::move(logo).left(px(8)) : std::move(logo).right(px(8));
    // The picture is fitted whole into its square here, whereas file_row crops it to fill the box.
    if (const gui::Image* picture = brand_image(v, BrandFileSlot::logo)) {
        logo.child(gui::img(*picture).size_full().object_contain());
    } else {
        // Without a logo picture a framed "L" holds the place, so corner, size and opacity can
        // still be judged. The letter scales with the side: 22 px gives 12.1 px text, with a floor
        // of 8 px.
        logo = std::move(logo)
                   .rounded(3)
                   .border(1)
                   .border_color(kit::LINE)
                   .bg(kit::RAISED)
                   .flex()
                   .items_center()
                   .justify_center()
                   .child(gui::div()
                              .font_weight(700)
                              .text_size(px(std::max(0.55f * side, 8.0f)))
                              .text_color(kit::DIM)
                              .child(gui::text("L")));
    }
    box.child(qa_probe(std::move(logo), "brand-preview-logo"));
    const media::FontTableRow& face = face_of(title.font);
    std::string name = kit.name;
    // Trims white space for the sample only; the stored name is untouched. For "  Maple  " the
    // first kept index is 2 and the last is 6, so 6 - 2 + 1 = 5 characters are taken. A name that
    // is empty or all blanks has no first index and shows "Your brand name".
    const auto first = name.find_first_not_of(" \t\n\r\f\v");
    name = first == std::string::npos ? "Your brand name"
                                      : name.substr(first, name.find_last_not_of(" \t\n\r\f\v") - first + 1);
    gui::Div sample = gui::div()
                          .id("brand-preview-text")
                          .p_x(rems(0.5f))
                          .rounded(5)
                          .font_family(std::string(face.family))
                          .font_weight(face.weight)
                          .text_size(px(22))
                          .text_color(text_colour)
                          .child(gui::text(kit::shown_name(name)));
    if (title.background) sample = std::move(sample).bg(colour_or_white(*title.background));
    box.child(qa_probe(std::move(sample), "brand-preview-text"));
    // The line needs both a colour and an accent kind other than None; either one missing leaves
    // it out.
    if (title.accent_color && title.accent != core::Accent::None)
        box.child(
            gui::div().m_t(rems(0.125f)).w(px(110)).h(px(3)).rounded_full().bg(colour_or_white(*title.accent_color)));
    const media::FontTableRow& caption_face = face_of(caption.font);
    gui::Div cap = gui::div()
                       .id("brand-preview-caption")
                       .m_t(rems(0.25f))
                       .p_y(px(1))
                       .p_x(rems(0.375f))
                       .rounded(3)
                       .font_family(std::string(caption_face.family))
                       .font_weight(caption_face.weight)
                       .text_size(px(11))
                       .text_color(text_colour)
                       .child(gui::text("SAMPLE CAPTION"));
    if (caption.background) cap = std::move(cap).bg(colour_or_white(*caption.background));
    box.child(qa_probe(std::move(cap), "brand-preview-caption"));
    return qa_probe(std::move(box), "brand-preview");
}

// The four inputs, made on the first draw after the panel opened, each reporting to the view.
void make_inputs(Vexel& v, gui::Window& window, const gui::WeakEntity<Vexel>& view) {
    // The application pointer is followed without a test, so the caller must have checked it;
    // render_brand_panel does.
    gui::App& app = *services_of(v).app;
    // The field starts with the stored name, and the empty braces hold the place of the
    // subscription that the next statement fills in.
    BrandInput name{kit::new_table_field(app, name_placeholder, brand_of(v).kit.name), {}};
    // The handler gets a weak handle to the field. The subscription is kept beside the field in
    // the same BrandInput, so both go when the panel's inputs are dropped, and a late event finds
    // nothing to upgrade and returns.
    name.events = app.subscribe<kit::TextInputEvent>(
        name.input.id(), [view, field = name.input.downgrade()](const kit::TextInputEvent& e, gui::App& a) {
            auto f = field.upgrade();
            if (!f) return;
            if (e == kit::TextInputEvent::Changed) {
                // The text is copied out of the field before the view is entered, and that copy is
                // moved into the kit. Every change is stored at once, so the name needs no
                // confirming step.
                std::string typed = f->read(a).str();
                (void)with_vexel(a, view, [&](Vexel& x) { set_brand_name(x, std::move(typed)); });
            } else if (e == kit::TextInputEvent::Cancelled) {
                (void)with_vexel(a, view, close_brand_panel);
            }
        });
    std::vector<BrandInput> colours;
    for (std::size_t slot = 0; slot < 3; ++slot) {
        // A kit with fewer than three stored colours gives the remaining fields an empty text,
        // which lets the placeholder show.
        const std::string stored = slot < brand_of(v).kit.colors.size() ? brand_of(v).kit.colors[slot] : std::string();
        BrandInput field{kit::new_table_field(app, colour_placeholder, stored), {}};
        // Entering a code field selects its whole text, so typing or pasting a new code replaces
        // the old one.
        field.input.update(app, [](kit::TextInput& t, kit::TextInput::Cx&) { t.select_all_on_focus = true; });
        field.events = app.subscribe<kit::TextInputEvent>(field.input.id(),
                                                          [view, slot](const kit::TextInputEvent& e, gui::App& a) {
                                                              (void)with_vexel(a, view, [&](Vexel& x) {
                                                                  switch (e) {
                                                                  case kit::TextInputEvent::Changed:
                                                                      // While the person types, the check gets false;
                                                                      // Enter or leaving the field sends true. That lets
                                                                      // check_brand_colour tell a half-typed code from a
                                                                      // finished one.
                                                                      check_brand_colour(x, slot, false);
                                                                      break;
                                                                  case kit::TextInputEvent::Submitted:
                                                                  case kit::TextInputEvent::Blurred:
                                                                      check_brand_colour(x, slot, true);
                                                                      break;
                                                                  case kit::TextInputEvent::Cancelled:
                                                                      // Escape inside a code field closes the whole panel,
                                                                      // just as it does in the name field.
                                                                      close_brand_panel(x);
                                                                      break;
                                                                  }
                                                              });
                                                          });
        colours.push_back(std::move(field));
    }
    // The keyboard goes to the name field when the panel opens. This has to come before the next
    // line, which moves the field into the state.
    gui::focus(window, name.input.read(app).focus_handle);
    brand_of(v).name_input = std::move(name);
    brand_of(v).colour_inputs = std::move(colours);
}

// The first draw after the panel closed drops its inputs and gives the keyboard back to the view.
void forget_panel(BrandState& brand, gui::Window& window, const gui::FocusHandle& view_focus) {
    // Clearing the list drops each field together with its subscription, so no handler is left for
    // a field that is gone.
    brand.colour_inputs.clear();
    brand.colour_notes = {};
    brand.name_input.reset();
    brand.colour_slot = 0;
    // Makes this run once per closing. Left true, it would have every later draw take the keyboard
    // back to the view.
    brand.panel_built = false;
    // A reset that was asked for but not answered is forgotten, so the panel opens again with its
    // plain footer.
    brand.reset_asked = false;
    gui::focus(window, view_focus);
}

// The colour row whose code field holds the keyboard is the one the circles pick for.
void follow_colour_focus(BrandState& brand, gui::Window& window, gui::App& app) {
    // When none of the code fields has the keyboard, colour_slot stays as it was. A slot picked by
    // a click on its row therefore survives the next draw.
    for (std::size_t slot = 0; slot < brand.colour_inputs.size(); ++slot)
        if (gui::focus_state(window).is_focused(brand.colour_inputs[slot].input.read(app).focus_handle))
            brand.colour_slot = slot;
}

// The frame is drawn even before the field exists, so the column keeps its box while there is no
// application to make an input with.
gui::Div name_box(const BrandState& brand) {
    gui::Div box = gui::div()
                       .id("brand-name")
                       .p_x(px(8))
                       .p_y(px(4))
                       .rounded(6)
                       .bg(kit::PANEL)
                       .border(1)
                       .border_color(kit::HAIRLINE);
    if (brand.name_input) box.child(gui::view(brand.name_input->input));
    return qa_probe(std::move(box), "brand-name");
}

// picked indexes colour_slots without a check and must be below 3; the caller caps it. The line
// above the circles names the slot they write to, since the circles themselves look the same for
// all three.
gui::Div palette_box(const core::BrandKit& kit, std::size_t picked, const gui::WeakEntity<Vexel>& view) {
    gui::Div swatches = gui::div().flex_row().flex_wrap().gap(rems(0.5f));
    for (std::string_view code : palette) swatches.child(swatch(kit, code, picked, view));
    return qa_probe(gui::div()
                        .id("brand-palette")
                        .child(gui::div()
                                   .m_b(rems(0.25f))
                                   .text_size(px(11.5f))
                                   .text_color(kit::DIM)
                                   .child(gui::text("Pick the colour for: " + std::string(colour_slots[picked].label))))
                        .child(std::move(swatches)),
                    "brand-palette");
}

// The preview, the name and the colours.
gui::Div left_column(const Vexel& v, std::size_t picked, const gui::WeakEntity<Vexel>& view) {
    gui::Div left = gui::div().flex_1().min_w(px(0)).flex_col().gap(rems(0.375f));
    left.child(preview(v));
    left.child(heading("Brand name"));
    left.child(name_box(brand_of(v)));
    left.child(tip_line("Your name, channel or business. It is the words of a \"My brand\" title."));
    left.child(heading("Colours"));
    left.child(tip_line("Click a colour, then pick it from the circles or type its code, like #1E6BFF."));
    gui::Div rows = gui::div().flex_col().gap(rems(0.25f));
    // All rows get the same picked value as the palette below, so the highlighted row and the slot
    // named over the circles agree.
    for (std::size_t slot = 0; slot < colour_slots.size(); ++slot) rows.child(colour_row(v, slot, picked, view));
    left.child(std::move(rows));
    left.child(palette_box(brand_of(v).kit, picked, view));
    return left;
}

gui::Div font_chips(const core::BrandKit& kit, const gui::WeakEntity<Vexel>& view) {
    gui::Div fonts = gui::div().flex_row().flex_wrap().gap(rems(0.25f));
    for (const media::FontTableRow& row : media::font_table()) {
        // A kit without a font of its own lights the "inter-black" chip. The stored value stays
        // empty until a chip is clicked.
        const bool selected = kit.font == row.id || (kit.font.empty() && row.id == "inter-black");
        const std::string id = "brand-font-" + std::string(row.id);
        // Each chip is written in its own face and weight, so the list doubles as a sample of the
        // fonts. The click holds a copy of the row's key.
        fonts.child(
            qa_probe(gui::div()
                         .id(id)
                         .p_y(px(3))
                         .p_x(rems(0.5f))
                         .rounded(6)
                         .border(1)
                         .cursor(gui::Cursor::PointingHand)
                         .border_color(selected ? kit::TEXT : kit::HAIRLINE)
                         .bg(selected ? kit::RAISED : kit::PANEL)
                         .text_size(px(12))
                         .font_family(std::string(row.family))
                         .font_weight(row.weight)
                         .on_click(on_view(view, [key = std::string(row.id)](Vexel& x) { set_brand_font(x, key); }))
                         .child(gui::text(std::string(row.label))),
                     id));
    }
    return fonts;
}

// The logo, intro and outro files and the title font.
gui::Div right_column(const Vexel& v, const gui::WeakEntity<Vexel>& view) {
    const core::BrandKit& kit = brand_of(v).kit;
    gui::Div right = gui::div().flex_1().min_w(px(0)).flex_col().gap(rems(0.375f));
    right.child(heading("Logo, intro and outro").m_t(px(0)));
    right.child(file_row(v, BrandFileSlot::logo, "Logo", "A picture, ideally with a see-through background (PNG)",
                         kit.logo, view));
    // Corner, size and opacity are offered only while a logo is chosen, though their stored values
    // stay in the kit.
    if (kit.logo) right.child(logo_options(kit, view));
    right.child(file_row(v, BrandFileSlot::intro, "Intro", "A short video that starts every video", kit.intro, view));
    right.child(file_row(v, BrandFileSlot::outro, "Outro", "A short video that ends every video", kit.outro, view));
    // One chosen file of the three is enough to take this line away.
    if (!kit.logo && !kit.intro && !kit.outro)
        right.child(qa_probe(tip_line("No logo, intro or outro yet: \"Add my brand\" in a video needs at least one.")
                                 .id("brand-no-files"),
                             "brand-no-files"));
    right.child(heading("Font"));
    right.child(font_chips(kit, view));
    return right;
}

// The footer's words and button while nothing is asked: the kit saves itself, and how a video uses it.
void footer_saved(gui::Div& footer, gui::Div text_block, const gui::WeakEntity<Vexel>& view) {
    // Fills the caller's footer in place, and takes the text block by value because it becomes the
    // footer's child here. The block must be added before the button to stand on its left.
    text_block.child(qa_probe(gui::div().id("brand-saved").child(gui::text("Saved automatically.")), "brand-saved"));
    text_block.child(qa_probe(
        gui::div()
            .id("brand-howto")
            .text_color(kit::DIM)
            .child(
                gui::text("In a video: Media \u2192 Add my brand (intro, outro, logo). Text \u2192 My brand (titles). "
                          "Captions \u2192 More styles \u2192 My brand.")),
        "brand-howto"));
    footer.child(std::move(text_block));
    // This button does not reset anything: it sets reset_asked, and the next draw shows the
    // question in place of these words.
    footer.child(kit::button("brand-reset", std::nullopt, "Reset kit")
                     .text_color(kit::MUTED)
                     .hover([](gui::StyleRefinement& r) {
                         r.background = gui::Fill{kit::RAISED};
                         r.text_color = kit::TEXT;
                     })
                     .on_click(on_view(view, [](Vexel& x) { brand_of(x).reset_asked = true; })));
}

// The footer after "Reset kit": what a reset clears, and the choice to keep or reset.
void footer_confirm_reset(gui::Div& footer, gui::Div text_block, const gui::WeakEntity<Vexel>& view) {
    // Names what would be lost before the person confirms. "Keep kit" takes the question back by
    // clearing reset_asked, and only the second "Reset kit" calls reset_brand_kit.
    text_block.child(qa_probe(
        gui::div()
            .id("brand-reset-note")
            .text_color(kit::TEXT)
            .child(
                gui::text("This clears your logo, intro, outro, font, colours and name. Your videos aren't touched.")),
        "brand-reset-note"));
    footer.child(std::move(text_block));
    footer.child(qa_probe(gui::div()
                              .id("brand-reset-confirm-box")
                              .flex_row()
                              .items_center()
                              .gap(rems(0.5f))
                              .child(kit::button("brand-reset-cancel", std::nullopt, "Keep kit")
                                         .text_color(kit::MUTED)
                                         .on_click(on_view(view, [](Vexel& x) { brand_of(x).reset_asked = false; })))
                              .child(kit::danger_button("brand-reset-confirm", std::nullopt, "Reset kit")
                                         .on_click(on_view(view, reset_brand_kit))),
                          "brand-reset-confirm-box"));
}

// Closes the panel and does nothing else, because edits reach the kit as they are made. It is the
// same close as the x, Escape and the scrim use.
gui::Div done_button(const gui::WeakEntity<Vexel>& view) {
    return qa_probe(gui::div()
                        .id("brand-done")
                        .flex()
                        .items_center()
                        .h(px(34))
                        .p_x(rems(1.25f))
                        .rounded(6)
                        .cursor(gui::Cursor::PointingHand)
                        .font_weight(500)
                        .bg(kit::TEXT)
                        .text_color(gui::rgb(0x0E0F12))
                        .hover([](gui::StyleRefinement& r) { r.background = gui::Fill{kit::WHITE}; })
                        .on_click(on_view(view, close_brand_panel))
                        .child(gui::text("Done")),
                    "brand-done");
}

gui::Div panel_footer(const BrandState& brand, const gui::WeakEntity<Vexel>& view) {
    gui::Div text_block =
        gui::div().flex_1().min_w(px(0)).flex_col().gap(rems(0.125f)).text_size(px(11.5f)).text_color(kit::MUTED);
    gui::Div footer = gui::div()
                          .flex_none()
                          .flex_row()
                          .items_center()
                          .gap(rems(1))
                          .p_x(rems(1.25f))
                          .p_y(rems(0.75f))
                          .border_t(1)
                          .border_color(kit::HAIRLINE);
    // Exactly one of the two footers is built, so moving text_block in both branches is sound.
    if (!brand.reset_asked) footer_saved(footer, std::move(text_block), view);
    else footer_confirm_reset(footer, std::move(text_block), view);
    // Added after either footer, so "Done" stays at the right end even while the reset question is
    // open.
    footer.child(done_button(view));
    return footer;
}

gui::Div card_header(const gui::WeakEntity<Vexel>& view) {
    return gui::div()
        .flex_none()
        .flex_row()
        .items_center()
        .justify_between()
        .p_x(rems(1.25f))
        .p_y(rems(1))
        .border_b(1)
        .border_color(kit::HAIRLINE)
        .font_weight(600)
        .child(gui::div().flex_row().items_center().gap(rems(0.5f)).child(gui::text("Brand kit")))
        .child(kit::icon_button("brand-x", "x", true).on_click(on_view(view, close_brand_panel)));
}

// Joins the finished parts into the window's card. Its header and footer keep their height while
// the body between them shrinks and scrolls. Presses and clicks are stopped at the card; otherwise
// they would reach the scrim around it, whose handler closes the panel.
gui::Div panel_card(gui::Div left, gui::Div right, gui::Div footer, const gui::WeakEntity<Vexel>& view) {
    return gui::div()
        .id("brand-window")
        .with(gui::tab_scope())
        .with(gui::closes_on_escape(
            [view](gui::Window&, gui::App& app) { (void)with_vexel(app, view, close_brand_panel); }))
        .w(px(880))
        .max_w(gui::relative(0.94f))
        .max_h(gui::relative(0.92f))
        .flex_col()
        .rounded(14)
        .border(1)
        .border_color(kit::HAIRLINE)
        .bg(kit::DEEP)
        .text_color(kit::TEXT)
        .shadow(kit::large_shadow())
        .on_mouse_down(gui::MouseButton::Left,
                       [](const gui::MouseDownEvent&, gui::Window& w, gui::App&) { w.stop_propagation(); })
        .on_click([](const gui::ClickEvent&, gui::Window& w, gui::App&) { w.stop_propagation(); })
        .child(card_header(view))
        .child(qa_probe(gui::div()
                            .id("brand-body")
                            // Grows from its content's height (a zero basis would fold
                            // the card to its header and footer) and scrolls past the cap.
                            .grow(1)
                            .shrink(1)
                            .min_h(px(0))
                            .overflow_y_scroll()
                            .p_x(rems(1.25f))
                            .p_y(rems(0.75f))
                            .flex_row()
                            .gap(rems(1.5f))
                            .child(std::move(left))
                            .child(std::move(right)),
                        "brand-body"))
        .child(std::move(footer));
}

}  // namespace brand_panel_detail

// Finds the option nearest to an opacity given as a fraction. For 0.6 the distances to 30, 50, 75
// and 100 are 30, 10, 15 and 40, so 50 is marked. The comparison is strict, so a tie keeps the
// lower option, and a NaN loses every comparison and leaves 30.
std::uint32_t marked_see_through(float opacity) {
    const float p = opacity * 100.0f;
    std::uint32_t marked = 30;
    for (std::uint32_t option : {50u, 75u, 100u})
        if (std::abs(static_cast<float>(option) - p) < std::abs(static_cast<float>(marked) - p)) marked = option;
    return marked;
}

// Tells the preview whether to use its light backdrop: true for dark title text that has no box
// behind it.
bool brand_preview_light(const core::BrandKit& kit) {
    const core::TextStyle title = brand_title_style(kit);
    // With a box the text is read against the box's colour, so the backdrop does not matter.
    if (title.background) return false;
    const std::uint32_t rgb = brand_panel_detail::hex_colour(title.color).value_or(0xFFFFFF);
    const float r = static_cast<float>((rgb >> 16) & 0xFF);
    const float g = static_cast<float>((rgb >> 8) & 0xFF);
    const float b = static_cast<float>(rgb & 0xFF);
    // The weighted sum is the perceived brightness from 0 to 255, with green counting most. For
    // #1e6bff it is 0.299 * 30 + 0.587 * 107 + 0.114 * 255, about 100.8, which is below 128 and so
    // counts as dark; #34c759 gives about 142.5 and does not.
    return 0.299f * r + 0.587f * g + 0.114f * b < 128.0f;
}

// Runs at every draw, whether the panel is open or not, since the draw after closing has to tidy
// up. It takes the view as changeable because it makes and drops the inputs as it goes.
std::optional<gui::AnyElement> render_brand_panel(Vexel& v, gui::Window& window, const gui::WeakEntity<Vexel>& view) {
    using namespace brand_panel_detail;
    BrandState& brand = brand_of(v);
    if (!frame_of(v).brand_kit_open) {
        // panel_built is true only if an earlier draw had the panel open, so this runs once after
        // a close and not on every draw without a panel.
        if (brand.panel_built) forget_panel(brand, window, links_of(v).focus_handle);
        return std::nullopt;
    }
    brand.panel_built = true;
    // name_input doubles as the sign that the fields exist. Making them on each draw would lose
    // the cursor and move the keyboard back to the name field.
    if (!brand.name_input && services_of(v).app != nullptr) make_inputs(v, window, view);
    // Must come after the fields are made and before the slot is read below, so that a field that
    // has just taken the keyboard has its row highlighted in the same draw.
    if (services_of(v).app != nullptr) follow_colour_focus(brand, window, *services_of(v).app);
    // The cap keeps the value within colour_slots, which palette_box reads without a check.
    const std::size_t picked = std::min<std::size_t>(brand.colour_slot, 2);
    gui::Div left = left_column(v, picked, view);
    gui::Div right = right_column(v, view);
    gui::Div footer = panel_footer(brand, view);
    gui::Div card = panel_card(std::move(left), std::move(right), std::move(footer), view);
    // The scrim takes up what happens outside the card: a click there closes the panel, and
    // occlude keeps the editor behind it from reacting.
    return gui::AnyElement(qa_probe(
        kit::closing_scrim("brand-scrim", [view](gui::App& app) { (void)with_vexel(app, view, close_brand_panel); })
            .occlude()
            .child(qa_probe(std::move(card), "brand-window")),
        "brand-scrim"));
}

}  // namespace app
