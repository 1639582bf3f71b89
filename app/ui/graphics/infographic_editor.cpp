/*
 * Draws the side panel that edits the selected infographic: a text field for each part, then chips
 * for its colours, background and layout. It reads the diagram from the project and takes the
 * fields from the graphics state, where they are built beforehand; without either it gives
 * nothing. A chip's click hands a choice or an index to a command on the view, and the marks come
 * from the diagram on the next render. The tables here must therefore keep the order of the
 * indices that the diagram stores.
 */
#include "app/ui/graphics/infographic_editor.hpp"

#include <array>
#include <string>
#include <string_view>

#include "app/qa/qa.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/widgets.hpp"
#include "app/ui/view_events.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/graphics/graphics_state.hpp"
#include "app/vexel/look/appearance.hpp"
#include "core/graphics/diagram_record.hpp"
#include "core/graphics/search_and_times.hpp"
#include "media/text/raster.hpp"
#include "app/vexel/kit/text_input.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

namespace infographic_editor_ui_detail {

using gui::px;
using gui::rems;

// A named set of colours for the palette chips. All six belong to the set, but a chip shows only
// the first four as dots.
struct Palette {
    std::string_view name;
    std::array<std::string_view, 6> colours;
};
// The position is the palette's identity: the diagram's palette number is compared with it and the
// click sends it. Reordering the rows would put the wrong name and dots on existing infographics.
constexpr std::array<Palette, 3> palettes{{
    {"Warm", {"#F2C933", "#E8852B", "#5E8B2E", "#9FCFE6", "#4FA9D8", "#1F5FA6"}},
    {"Bold", {"#7C3AED", "#DB2777", "#2563EB", "#0D9488", "#EA580C", "#334155"}},
    {"Calm", {"#5B7C99", "#7FA38C", "#C9A66B", "#A5889B", "#6C8EAD", "#475569"}},
}};
// Endings for the chip ids, indexed by the numeric value of the layout kind. They must stay in
// step with that enum and with core::diagram_layout_labels, which is read at the same index.
constexpr std::array<std::string_view, 7> kind_suffixes{"flow",  "branch",   "one-to-four", "compare",
                                                        "steps", "timeline", "cycle"};

gui::Div section_label(std::string_view text) {
    return gui::div()
        .m_t(rems(0.25f))
        .text_size(px(11))
        .font_weight(600)
        .text_color(kit::DIM)
        .child(gui::text(std::string(text)));
}

// The chip is made a row so that the dots which the palette chips add stand beside the label.
gui::Div infographic_chip(std::string id, std::string label, bool selected) {
    return kit::chip(std::move(id), std::move(label), selected).flex_row().items_center();
}

gui::Rgba colour_of(std::string_view text) {
    // The channels are joined as 0xRRGGBB: "#F2C933" parses to 242, 201 and 51 and gives 0xF2C933.
    const media::Rgb c = media::parse_hex_color(text);
    return gui::rgb((std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b);
}

}  // namespace infographic_editor_ui_detail

std::optional<gui::Div> render_infographic_editor(Vexel& v) {
    using namespace infographic_editor_ui_detail;
    const auto edited = core::edited_diagram(project_of(v), selection_of(v).selected_clip);
    const auto& inputs = graphics_of(v).infographic_inputs;
    // Both are needed: an infographic can be selected while its inputs are not there yet, and then
    // there are no fields to draw.
    if (!edited || !inputs) return std::nullopt;
    // Refers into `edited`, so it is good only during this render. The click handlers below carry
    // just an index or nothing at all.
    const core::Diagram& d = edited->second;

    gui::Div panel = qa_probe(gui::div().id("infographic-editor"), "infographic-editor");
    // The width is fixed, and the zero minimum height lets the panel become shorter than its
    // content, which then scrolls.
    panel.w(px(300))
        .flex_none()
        .min_h(px(0))
        .overflow_y_scroll()
        .flex_col()
        .gap(rems(0.5f))
        .p(rems(1.0f))
        .bg(kit::DEEP)
        .border_r(1)
        .border_color(kit::HAIRLINE);
    panel.child(gui::div().font_weight(600).child(gui::text("Infographic")));
    panel.child(gui::div().text_size(px(11.5f)).text_color(kit::DIM).child(gui::text(
        "Each part comes in on its own, in order. Drag its ends on the timeline to change how long it shows.")));

    panel.child(section_label("Words"));
    for (const InfographicInput& part : inputs->inputs) {
        // Ids count from 0 and the visible labels from 1: the first box is "infographic-box-0"
        // beside "Box 1". Boxes and arrows are told apart by the word in the id, so the same index
        // may occur in both.
        const std::string probe =
            std::string("infographic-") + (part.is_label ? "label-" : "box-") + std::to_string(part.index);
        gui::Div holder = qa_probe(gui::div().id(probe), probe)
                              .flex_1()
                              .min_w(px(0))
                              .p_x(rems(0.5f))
                              .p_y(rems(0.25f))
                              .rounded(6)
                              .bg(kit::PANEL);
        // A part without an input keeps its row and label, with an empty holder.
        if (part.input) holder.child(gui::view(*part.input));
        panel.child(gui::div()
                        .flex_row()
                        .items_center()
                        .gap(rems(0.5f))
                        .child(gui::div().w(px(56)).flex_none().text_size(px(11)).text_color(kit::DIM).child(
                            gui::text(std::string(part.is_label ? "Arrow " : "Box ") + std::to_string(part.index + 1))))
                        .child(std::move(holder)));
    }

    panel.child(section_label("Colours"));
    gui::Div colours = gui::div().flex_row().flex_wrap().gap(rems(0.375f));
    for (std::size_t i = 0; i < palettes.size(); ++i) {
        gui::Div dots = gui::div().flex_row().gap(px(2)).m_l(rems(0.375f));
        // Four dots of the six colours; the bound must not exceed the palette's size.
        for (std::size_t c = 0; c < 4; ++c)
            dots.child(gui::div().w(px(9)).h(px(9)).rounded(9999).bg(colour_of(palettes[i].colours[c])));
        colours.child(
            infographic_chip("infographic-palette-" + std::to_string(i), std::string(palettes[i].name), d.palette == i)
                .child(std::move(dots))
                .on_click(vexel_click(v, [i](Vexel& x) { edit_with_undo_infographic_palette(x, i); })));
    }
    panel.child(std::move(colours));

    panel.child(section_label("Behind it"));
    // Both chips read the one `paper` flag, one of them negated, so exactly one is marked.
    panel.child(
        gui::div()
            .flex_row()
            .gap(rems(0.375f))
            .child(infographic_chip("infographic-paper", "Paper", d.paper)
                       .on_click(vexel_click(v, [](Vexel& x) { edit_with_undo_infographic_on_paper(x); })))
            .child(infographic_chip("infographic-video", "The video", !d.paper).on_click(vexel_click(v, [](Vexel& x) {
                edit_with_undo_infographic_over_video(x);
            }))));

    panel.child(section_label("Layout"));
    gui::Div kinds = gui::div().flex_row().flex_wrap().gap(rems(0.375f));
    // Counts in the byte type that the kind is cast to and that the command receives. The label
    // table must have at least as many entries as the suffixes.
    for (std::uint8_t k = 0; k < kind_suffixes.size(); ++k) {
        kinds.child(infographic_chip("infographic-kind-" + std::string(kind_suffixes[k]),
                                     std::string(core::diagram_layout_labels[k]),
                                     static_cast<std::uint8_t>(d.kind) == k)
                        .on_click(vexel_click(v, [k](Vexel& x) { edit_with_undo_infographic_kind(x, k); })));
    }
    panel.child(std::move(kinds));

    // Creates nothing by itself. It clears the selection, and with no infographic selected this
    // function gives none, so the drawer shows its own content again.
    panel.child(kit::hover_raised(kit::button("infographic-add-another", "plus", "Add another infographic")
                                      .text_color(kit::MUTED)
                                      .m_t(rems(0.5f))
                                      .border(1)
                                      .border_color(kit::HAIRLINE))
                    .on_click(vexel_click(v, [](Vexel& x) { clear_selection(x); })));
    return panel;
}

}  // namespace app
