/*
 * Builds the panel that edits the selected graphics, as three wrapping rows under each other:
 * words, look and arrangement. A render takes one snapshot of the edited graphic, works out which
 * kinds the whole selection holds, and hands both to the row builders. The kinds decide which
 * controls appear, while the marked chip or swatch follows the edited graphic alone. Nothing is
 * changed while drawing: each click runs a command on the view, and a later render shows the
 * result.
 */
#include "app/ui/graphics/graphic_section.hpp"

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/qa/qa.hpp"
#include "app/ui/kit/panel_functions.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/tips.hpp"
#include "app/ui/kit/widgets.hpp"
#include "app/ui/view_events.hpp"
#include "app/vexel/clips/clip_commands.hpp"
#include "app/vexel/graphics/arrange.hpp"
#include "app/vexel/graphics/graphic_style.hpp"
#include "app/vexel/graphics/graphics.hpp"
#include "app/vexel/graphics/graphics_state.hpp"
#include "app/vexel/stage/stage_state.hpp"
#include "app/vexel/text/anim_picker.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/text/text_state.hpp"
#include "app/vexel/timeline/selection.hpp"
#include "core/forms/text_style.hpp"
#include "media/text/font_book.hpp"
#include "media/text/raster.hpp"
#include "app/vexel/kit/text_input.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

namespace graphic_section_detail {

using gui::px;
using gui::rems;

// These strings are compared character by character with the style's colour, so a colour stored in
// another spelling, such as capitals, marks no swatch.
constexpr std::array<std::string_view, 7> words_colours{"#ffffff", "#ffd400", "#ff3b30", "#34c759",
                                                        "#32d4ff", "#a259ff", "#000000"};
// Shared by the fill and outline swatches. The name appears only in the tip; the hex text makes
// the element id, is compared with the graphic's colour and is what the click sets.
constexpr std::array<std::pair<std::string_view, std::string_view>, 8> named_colours{{
    {"white", "#ffffff"},
    {"black", "#15171b"},
    {"purple", "#7c5cff"},
    {"red", "#ff4d5e"},
    {"orange", "#ff9f43"},
    {"yellow", "#ffd23f"},
    {"green", "#2ecc8f"},
    {"blue", "#3b9cff"},
}};

// Makes a colour usable inside an element id: "#ffd400" gives "ffd400". Only leading hashes go,
// and a text that is empty or all hashes gives an empty string.
std::string without_hashes(std::string_view colour) {
    const auto first = colour.find_first_not_of('#');
    return first == std::string_view::npos ? std::string() : std::string(colour.substr(first));
}

gui::Div tipped(gui::Div element, std::string_view tip) {
    return kit::with_tip(std::move(element), kit::tip_text(tip));
}

// `step` runs on the view at the click, not during the render, so it must own whatever it
// captures.
gui::Div chip(const Vexel& v, std::string id, std::string label, bool selected, std::string_view tip,
              std::function<void(Vexel&)> step) {
    return tipped(kit::choice_chip(id, label, selected).on_click(vexel_click(v, std::move(step))), tip);
}

// A row with its small title first and its controls after it.
gui::Div section_row(std::string_view title) {
    return gui::div()
        .flex_row()
        .flex_wrap()
        .items_center()
        .gap(rems(0.375f))
        .child(
            gui::div().text_size(px(10.5f)).font_weight(600).text_color(kit::DIM).child(gui::text(std::string(title))));
}

// The border is 2 wide in both states and only its colour changes, so selecting a swatch does not
// shift its neighbours.
gui::Div swatch_frame(std::string id, bool selected) {
    gui::Div s = qa_probe(gui::div().id(id), id);
    return std::move(s)
        .w(px(20))
        .h(px(20))
        .flex_none()
        .rounded(9999)
        .flex_row()
        .items_center()
        .justify_center()
        .border(2)
        .border_color(selected ? kit::ACCENT_LIGHT : kit::LINE)
        .cursor(gui::Cursor::PointingHand);
}

gui::Div colour_swatch(const Vexel& v, std::string id, std::string_view colour, bool selected, std::string tip,
                       std::function<void(Vexel&)> step) {
    // The three channels are packed as 0xRRGGBB: "#ffd400" parses to 255, 212 and 0 and gives
    // 0xFFD400.
    const media::Rgb c = media::parse_hex_color(colour);
    gui::Div s = swatch_frame(std::move(id), selected)
                     .bg(gui::rgb((std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b));
    return kit::with_tip(std::move(s).on_click(vexel_click(v, std::move(step))), kit::tip_text_owned(std::move(tip)));
}

// Stands for having no colour at all, so it shows the empty-set sign on the panel colour instead
// of a fill. Its step is expected to clear the value, as both callers do by passing nullopt.
gui::Div none_swatch(const Vexel& v, std::string id, bool selected, std::string_view tip,
                     std::function<void(Vexel&)> step) {
    gui::Div s = swatch_frame(std::move(id), selected)
                     .bg(kit::PANEL)
                     .text_size(px(11))
                     .text_color(kit::DANGER)
                     .child(gui::text("\u2205"));
    return tipped(std::move(s).on_click(vexel_click(v, std::move(step))), tip);
}

std::string_view title_of(std::size_t n, const core::Graphic& g) {
    // The order of the tests matters: several selected clips hide the kind of the primary one, and
    // a graphic with a count is a "Number" whatever its shape.
    if (n >= 2) return "Graphics";
    if (g.count) return "Number";
    switch (g.kind) {
    // A pill is a rectangle whose rounding is practically full. The limit of 0.99 rather than 1
    // lets a value a little short of 1 still count: 0.995 is a "Pill", 0.5 a "Box".
    case core::GKind::Rect: return g.round < 0.99f ? "Box" : "Pill";
    case core::GKind::Ellipse: return "Circle";
    case core::GKind::Triangle: return "Triangle";
    case core::GKind::Diamond: return "Diamond";
    case core::GKind::Star: return "Star";
    case core::GKind::Line: return g.head_start || g.head_end ? "Arrow" : "Line";
    }
    // Reached only by a kind outside the cases above.
    return "Graphic";
}

std::string_view font_label(std::string_view id) {
    const auto& faces = media::shared_font_book().named_faces();
    for (const auto& face : faces)
        if (face.id == id) return face.label;
    // An id that the book does not know is shown under the first face's label, and "Bold" stands
    // in when the book has no faces, so the chip has a label in either case.
    return faces.empty() ? std::string_view("Bold") : std::string_view(faces.front().label);
}

std::string_view anim_label(core::Anim a) {
    // The enum value is the index into the label table, so the two must keep the same order. A
    // value past the table's end reads as "none" instead of going out of bounds.
    const auto i = static_cast<std::size_t>(a);
    return i < core::anim_labels.size() ? core::anim_labels[i] : std::string_view("none");
}

// Halves away from zero, held to an unsigned 32-bit range.
std::uint32_t whole_percent(double opacity) {
    // 0.125 becomes 12.5 and rounds to 13.
    const double r = std::round(opacity * 100.0);
    // Written as a negated comparison so that NaN ends here too, together with zero and negative
    // values.
    if (!(r > 0.0)) return 0;
    // The limit is tested before the cast because converting a double that does not fit the
    // integer type is undefined.
    return r >= 4294967295.0 ? std::numeric_limits<std::uint32_t>::max() : static_cast<std::uint32_t>(r);
}

gui::Div flex_block(float gap_x, float gap_y) {
    // Separate gaps are needed because the row wraps: gap_x parts the controls on a line, gap_y
    // the lines.
    return gui::div()
        .flex_row()
        .flex_wrap()
        .items_center()
        .justify_center()
        .gap_x(rems(gap_x))
        .gap_y(rems(gap_y))
        .p_x(rems(0.25f));
}

// What kinds of graphic the selection holds.
struct SelectedKinds {
    // True when at least one graphic is neither a line nor a number. It brings up the word
    // colours, the outline and the "no fill" swatch.
    bool has_shape = false;
    bool has_line = false;
    // Starts true and is cleared by the first number found, so it stays true for a selection
    // without graphics.
    bool no_count = true;
    // Covers pills as well, since those are rectangles with more rounding. It implies has_shape.
    bool has_box = false;
};

// Combines the whole selection, so one matching graphic is enough to bring up a control. A box
// selected with an arrow sets has_shape, has_box and has_line together.
SelectedKinds selected_kinds(const Vexel& v, const std::vector<std::string>& ids) {
    SelectedKinds k;
    for (const std::string& id : ids) {
        // The lookup goes through at, so each id must name a clip of the open project.
        const auto g = graphic_of_clip(project_of(v).clips.at(id));
        // The selection may mix graphics with other clips; those add nothing to the flags.
        if (!g) continue;
        if (g->kind != core::GKind::Line && !g->count) k.has_shape = true;
        if (g->kind == core::GKind::Line) k.has_line = true;
        if (g->count) k.no_count = false;
        if (g->kind == core::GKind::Rect && !g->count) k.has_box = true;
    }
    return k;
}

// Row A: what it is, its words, font and size.
gui::Div words_row(Vexel& v, const EditedGraphic& edited, std::size_t n, const SelectedKinds& k) {
    const core::Graphic& primary = edited.graphic;
    const core::TextStyle& style = edited.style;
    gui::Div row_a = flex_block(0.5f, 0.5f);
    row_a.child(qa_probe(gui::div().id("gfx-title"), "gfx-title")
                    .text_size(px(12))
                    .font_weight(600)
                    .text_color(kit::MUTED)
                    .m_r(rems(0.25f))
                    .child(gui::text(std::string(title_of(n, primary)))));
    // The words can be typed here only for a single selection with a text edit running on the
    // stage. The field drawn is the stage's own input, so there is no second copy of the text to
    // keep in step.
    if (n < 2 && stage_of(v).canvas_text_edit) {
        row_a.child(
            qa_probe(gui::div(), "text-words").w(px(250)).child(gui::view(stage_of(v).canvas_text_edit->input)));
    }
    // Passed as not selected on purpose of its role: the chip performs a step and has no on state.
    // The size chips after it work the same way.
    row_a.child(chip(v, "gfx-font", "Font: " + std::string(font_label(style.font)), false,
                     "The look of the words inside. Click to try the next one.",
                     [](Vexel& x) { edit_with_undo_text_font(x); }));
    row_a.child(
        chip(v, "text-smaller", "A\u2212", false, "Smaller words", [](Vexel& x) { edit_with_undo_text_smaller(x); }));
    row_a.child(
        chip(v, "text-bigger", "A+", false, "Bigger words", [](Vexel& x) { edit_with_undo_graphic_text_bigger(x); }));
    // With only lines or numbers selected this group is left out; for numbers alone, the "Colour"
    // group of the next row shows the style's colour instead.
    if (k.has_shape) {
        gui::Div words = section_row("Words");
        for (const std::string_view colour : words_colours) {
            // The id takes the colour without its hash, as in "colour-ffd400", while the
            // comparison and the click use the full text.
            words.child(colour_swatch(v, "colour-" + without_hashes(colour), colour, style.color == colour,
                                      "Colour of the words: " + std::string(colour),
                                      [c = std::string(colour)](Vexel& x) { edit_with_undo_text_colour(x, c); }));
        }
        row_a.child(std::move(words));
    }
    return row_a;
}

// Row B: colours, outline, thickness, corners, arrow ends, see-through.
gui::Div look_row(Vexel& v, const EditedGraphic& edited, const SelectedKinds& k) {
    const core::Graphic& primary = edited.graphic;
    const core::TextStyle& style = edited.style;
    gui::Div row_b = flex_block(1.0f, 0.375f);
    {
        // The same swatches serve both titles: "Fill" as soon as one shape is selected, "Colour"
        // when there are only lines or numbers.
        const std::string_view t = k.has_shape ? "Fill" : "Colour";
        // Stays empty when the graphic has no such colour, and then no swatch is marked.
        std::optional<std::string> current;
        // Picks the value that the swatches are compared with. A line has no inside, so its stroke
        // counts; other graphics use their fill. Only a selection that has numbers and no shape
        // falls through to the text colour: a number alone gives style.color, but a number
        // selected with a box gives the fill of the edited graphic.
        if (k.has_shape || k.no_count) current = primary.kind == core::GKind::Line ? primary.stroke : primary.fill;
        else current = style.color;
        gui::Div fill = section_row(t);
        for (const auto& [name, colour] : named_colours) {
            fill.child(colour_swatch(v, "gfx-fill-" + without_hashes(colour), colour, current && *current == colour,
                                     std::string(t) + ": " + std::string(name),
                                     [c = std::string(colour)](Vexel& x) { set_graphic_fill(x, c); }));
        }
        // Offered only where a shape can go without a fill. The mark also needs a selection free
        // of numbers, so a number selected along with an unfilled box leaves it unmarked.
        if (k.has_shape)
            fill.child(none_swatch(v, "gfx-fill-none", k.no_count && !primary.fill, "No fill: you see through it",
                                   [](Vexel& x) { set_graphic_fill(x, std::nullopt); }));
        row_b.child(std::move(fill));
    }
    if (k.has_shape) {
        gui::Div outline = section_row("Outline");
        // The stroke is optional, so each swatch tests that it is there before comparing; without
        // one, only the "none" swatch below is marked.
        for (const auto& [name, colour] : named_colours) {
            outline.child(colour_swatch(v, "gfx-outline-" + without_hashes(colour), colour,
                                        primary.stroke && *primary.stroke == colour, "Outline: " + std::string(name),
                                        [c = std::string(colour)](Vexel& x) { set_graphic_outline(x, c); }));
        }
        outline.child(none_swatch(v, "gfx-outline-none", !primary.stroke, "No outline",
                                  [](Vexel& x) { set_graphic_outline(x, std::nullopt); }));
        row_b.child(std::move(outline));
    }
    if (k.has_shape || k.has_line) {
        // Turns the stored thickness into a whole number for display: 0.01 times 360 is 3.6, shown
        // as 4. The result is only shown; the chips send a direction of -1 or 1, not this rounded
        // number.
        const auto steps = static_cast<long>(std::lround(static_cast<double>(primary.thick) * 360.0));
        row_b.child(section_row("Thickness")
                        .child(chip(v, "gfx-thinner", "\u2212", false, "Thinner line",
                                    [](Vexel& x) { step_graphic_thickness(x, -1.0f); }))
                        .child(qa_probe(gui::div(), "gfx-thickness")
                                   .min_w(px(18))
                                   .flex_row()
                                   .justify_center()
                                   .text_size(px(12))
                                   .child(gui::text(std::to_string(steps))))
                        .child(chip(v, "gfx-thicker", "+", false, "Thicker line",
                                    [](Vexel& x) { step_graphic_thickness(x, 1.0f); })));
    }
    // One limit, 0.05, splits the two chips, so they are not marked together: 0.04 marks "Square",
    // and 0.05 or more marks "Round", a full pill included.
    if (k.has_box) {
        row_b.child(section_row("Corners")
                        .child(chip(v, "gfx-square", "Square", primary.round < 0.05f, "Sharp corners",
                                    [](Vexel& x) { set_graphic_corners(x, false); }))
                        .child(chip(v, "gfx-round", "Round", primary.round >= 0.05f, "Soft, rounded corners",
                                    [](Vexel& x) { set_graphic_corners(x, true); })));
    }
    if (k.has_line) {
        // The three end chips cover no point, end only and both. A line with a point only at its
        // start marks none of them, though its title is still "Arrow". "Dashed" is an independent
        // switch and can be marked beside any of the three.
        const bool s = primary.head_start;
        const bool e = primary.head_end;
        row_b.child(section_row("Arrow ends")
                        .child(chip(v, "gfx-ends-none", "None", !s && !e, "A plain line, no points",
                                    [](Vexel& x) { set_graphic_arrow_ends(x, false, false); }))
                        .child(chip(v, "gfx-ends-end", "End", e && !s, "A point at the end",
                                    [](Vexel& x) { set_graphic_arrow_ends(x, false, true); }))
                        .child(chip(v, "gfx-ends-both", "Both", s && e, "A point at both ends",
                                    [](Vexel& x) { set_graphic_arrow_ends(x, true, true); }))
                        .child(chip(v, "gfx-dashed", "Dashed", primary.dashed, "Turn the line into dashes",
                                    [](Vexel& x) { toggle_graphic_dashed(x); })));
    }
    {
        // The chips compare with the rounded percentage, so an opacity of 0.6 shows as 60 and
        // marks none of the four.
        const std::uint32_t shown = whole_percent(edited.opacity);
        gui::Div see = section_row("See-through");
        for (const std::uint32_t p : {100u, 75u, 50u, 25u}) {
            const std::string tip = p == 100 ? std::string("Solid: you can't see through it")
                                             : std::to_string(p) + "% solid: the video shows through";
            // Dividing as a double keeps the fraction: 75 gives 0.75, which whole_percent turns
            // back into 75, so a chip and the opacity it sets agree.
            see.child(chip(v, "gfx-see-" + std::to_string(p), std::to_string(p) + "%", shown == p, tip,
                           [p](Vexel& x) { set_graphic_opacity(x, static_cast<double>(p) / 100.0); }));
        }
        row_b.child(std::move(see));
    }
    return row_b;
}

// Row C: animation, order, copies and, for several, lining up.
gui::Div arrange_row(Vexel& v, const EditedGraphic& edited, std::size_t n) {
    const core::TextStyle& style = edited.style;
    gui::Div row_c = flex_block(1.0f, 0.375f);
    // Each chip names its side's current animation and is marked when there is one. The click only
    // toggles the picker for that side; it does not change the style itself.
    row_c.child(
        section_row("Animation")
            .child(chip(v, "anim-in", "In: " + std::string(anim_label(style.anim_in)),
                        style.anim_in != core::Anim::None, "How it comes in. Pick one and the preview plays it.",
                        [](Vexel& x) { toggle_anim_picker(x, AnimSide::in); }))
            .child(chip(v, "anim-out", "Out: " + std::string(anim_label(style.anim_out)),
                        style.anim_out != core::Anim::None, "How it goes away. Pick one and the preview plays it.",
                        [](Vexel& x) { toggle_anim_picker(x, AnimSide::out); })));
    // Both directions use one command; true moves forward, false back.
    row_c.child(section_row("Order")
                    .child(chip(v, "gfx-forward", "Forward", false,
                                "Move in front of the other graphics and titles it overlaps",
                                [](Vexel& x) { arrange_graphics(x, true); }))
                    .child(chip(v, "gfx-back", "Back", false, "Move behind the other graphics and titles it overlaps",
                                [](Vexel& x) { arrange_graphics(x, false); })));
    row_c.child(gui::div()
                    .flex_row()
                    .flex_wrap()
                    .items_center()
                    .gap(rems(0.375f))
                    .child(chip(v, "gfx-duplicate", "Duplicate", false, "Make a copy next to it",
                                [](Vexel& x) { duplicate_graphics(x); }))
                    .child(chip(v, "gfx-delete", "Delete", false, "Remove it (Delete key)",
                                [](Vexel& x) { delete_selected_clips(x, true); })));
    // `n` counts the selected clips, not just the graphics among them, so a graphic selected with
    // one other clip already brings up these controls.
    if (n >= 2) {
        gui::Div line_up = section_row("Line up");
        // The loop number is both the button's mode and, after the cast, the AlignMode, so the
        // enum must keep the values 0 to 5 in the order that the buttons draw them. The button
        // calls back with its mode, which is why this goes through with_vexel and not the usual
        // click helper.
        for (int mode = 0; mode < 6; ++mode) {
            line_up.child(kit::gfx_align_button(mode, [weak = services_of(v).self](int m, gui::Window&, gui::App& app) {
                (void)with_vexel(app, weak, [m](Vexel& x) { align_graphics(x, static_cast<AlignMode>(m)); });
            }));
        }
        row_c.child(std::move(line_up));
        row_c.child(chip(v, "gfx-sequence", "One after another", false,
                         "Make them appear one by one, 0.4 seconds apart, in the order they start. Then plays it.",
                         [](Vexel& x) { stagger_graphics(x); }));
    }
    return row_c;
}

}  // namespace graphic_section_detail

std::optional<gui::AnyElement> render_graphic_section(Vexel& v, gui::Window& window) {
    using namespace graphic_section_detail;
    (void)window;
    // One snapshot is taken for the whole render, so the three rows describe the same graphic.
    // Without it there is nothing to edit and no card.
    const std::optional<EditedGraphic> edited = edited_graphic(v);
    if (!edited) return std::nullopt;
    const std::vector<std::string> ids = selected_clip_ids(v);
    const std::size_t n = ids.size();
    // Worked out once and shared by the first two rows, which keeps the word colours and the fill
    // title in agreement.
    const SelectedKinds kinds = selected_kinds(v, ids);

    gui::Div row_a = words_row(v, *edited, n, kinds);
    gui::Div row_b = look_row(v, *edited, kinds);
    gui::Div row_c = arrange_row(v, *edited, n);

    // The rows are moved into the card below, so anything to be added to a row must be added
    // before that.
    gui::Div card = qa_probe(gui::div().id("graphic-tools"), "graphic-tools");
    card.flex_col()
        .flex_none()
        .gap(rems(0.5f))
        .p_y(rems(0.5f))
        .bg(kit::DEEP)
        .border_t(1)
        .border_color(kit::HAIRLINE)
        .child(std::move(row_a))
        .child(std::move(row_b))
        .child(std::move(row_c));
    return gui::AnyElement(std::move(card));
}

}  // namespace app
