// The clip tools' sections of the inspector: the colour wheels and the curves with their scope on the
// Colour tab, the mask and the steadying controls on the Picture tab. The widgets themselves are the
// clip tools'; these functions put them under their headings, beside the sections the tabs build.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/qa/qa.hpp"
#include "app/ui/clip_tools.hpp"
#include "app/ui/inspector/parts.hpp"
#include "app/ui/kit/tips.hpp"
#include "app/vexel/inspector/inspector_state.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/look/clip_tools_state.hpp"
#include "app/vexel/look/grading.hpp"
#include "app/vexel/look/green_screen.hpp"
#include "app/vexel/stage/stage.hpp"
#include "core/forms/mask.hpp"
#include "core/ops/queries.hpp"
#include "app/vexel/view/services.hpp"

namespace app::inspector_ui {

using gui::px;
using gui::rems;

// A namespace of its own: the tabs' files share one unity unit.
namespace clip_tool_sections_detail {

// The small outlined buttons of the colour sections.
gui::Div tool_button(std::string id, std::string label) {
    // The id is passed by copy to the element and read again for the probe, so it must not be
    // moved in the first argument.
    gui::Div b = qa_probe(gui::div().id(id).relative(), id);
    // No click handler is set here. The callers chain their own on_click to the returned Div
    // before it is stored as a plain element.
    return kit::hover_panel_bright(std::move(b)
                                       .p_y(px(5))
                                       .p_x(rems(0.625f))
                                       .rounded(6)
                                       .border(1)
                                       .border_color(kit::HAIRLINE)
                                       .text_size(px(12))
                                       .text_color(kit::MUTED)
                                       .cursor(gui::Cursor::PointingHand)
                                       .child(gui::text(std::move(label))));
}

gui::AnyElement hint(std::string_view text) { return note(std::string(text), 11, kit::DIM); }

// The chips act on the whole grade, the wheels come from grade_wheels, and the three sliders read
// the clip handed in. That is why this builder needs the window and the clip, while the curves and
// LUT builders make do with the Vexel.
Section wheels_section(Vexel& v, gui::Window& window, const core::Clip& clip) {
    // The click handlers get this weak handle and are given the Vexel again when they run, so they
    // don't hold on to the reference used for this build.
    const gui::WeakEntity<Vexel> view = services_of(v).self;
    Section s = look_section(look_field(look_key::grade));
    std::vector<gui::AnyElement> buttons;
    // The label is worked out afresh at each build while the id stays fixed, so the button can be
    // found by the same id whatever it says.
    buttons.emplace_back(kit::with_tip(
        tool_button("grade-auto", auto_colour_label(v)).on_click(on_view_click(view, [](Vexel& x) { auto_colour(x); })),
        kit::tip_text(auto_colour_tip)));
    buttons.emplace_back(kit::with_tip(tool_button("grade-match", "Match the clip before")
                                           .on_click(on_view_click(view, [](Vexel& x) { match_colour(x); })),
                                       kit::tip_text(match_colour_tip)));
    buttons.emplace_back(tool_button("grade-reset", "Reset wheels").on_click(on_view_click(view, [](Vexel& x) {
        edit_with_undo_grade(x);
    })));
    s.children.push_back(chip_row(std::move(buttons)));
    s.children.push_back(grade_wheels(v));
    s.children.push_back(hint(wheel_hint_text));
    for (SliderKind k : {SliderKind::GradeShadows, SliderKind::GradeMids, SliderKind::GradeHighlights})
        s.children.push_back(slider_row(v, window, k, clip));
    return s;
}

Section curves_section(Vexel& v) {
    const gui::WeakEntity<Vexel> view = services_of(v).self;
    Section s = look_section(look_field(look_key::curves));
    s.children.push_back(curve_channel_row(v));
    s.children.push_back(curve_box(v));
    // The button keeps its own width and the hint takes what is left of the row, so a long hint
    // doesn't squeeze the button.
    s.children.push_back(
        gui::div()
            .flex_row()
            .items_center()
            .gap(rems(0.5f))
            .child(tool_button("curves-reset", "Reset")
                       .flex_none()
                       .on_click(on_view_click(view, [](Vexel& x) { edit_with_undo_reset_curves(x); })))
            .child(gui::div().flex_1().child(hint(curve_hint_text))));
    // The tab row stays even when no scope is chosen, because it is the way to turn one on. The
    // scopes themselves are asked for only when one is to be drawn.
    s.children.push_back(scope_tab_row(v));
    if (clip_tools_of(v).scope_mode != scope_none)
        s.children.push_back(scope_box(clip_tools_of(v).scope_mode, shown_scopes(v)));
    return s;
}

// A colour look-up table from a .cube file: the picker, and the way to take it off again.
Section lut_section(Vexel& v) {
    const gui::WeakEntity<Vexel> view = services_of(v).self;
    Section s = look_section(look_field(look_key::lut));
    // One call gives both the chooser's label and whether the remove button is wanted, so the two
    // come from the same reading of the state.
    const auto [label, on] = lut_row(v);
    std::vector<gui::AnyElement> buttons;
    buttons.emplace_back(
        tool_button("lut-choose", label).on_click(on_view_click(view, [](Vexel& x) { choose_lut_file(x); })));
    if (on)
        buttons.emplace_back(tool_button("lut-remove", "\u2715 Remove LUT").on_click(on_view_click(view, [](Vexel& x) {
            // An empty optional stands for no table, so taking the LUT off goes through the same
            // function that sets one.
            set_clip_lut(x, std::nullopt);
        })));
    s.children.push_back(chip_row(std::move(buttons)));
    return s;
}

// The mask block is there for any clip that reaches this point, so a mask can be added. The
// sliders follow only once the clip has a mask, since before that there is no place, size or
// softness to set.
Section mask_section(Vexel& v, gui::Window& window, const core::Clip& clip) {
    Section s = look_section(look_field(look_key::mask));
    s.children.push_back(mask_section_block(v, false));
    if (const std::optional<core::Mask> m = core::clip_mask(clip)) {
        for (SliderKind k :
             {SliderKind::MaskX, SliderKind::MaskY, SliderKind::MaskW, SliderKind::MaskH, SliderKind::MaskSoft})
            s.children.push_back(slider_row(v, window, k, clip));
        // The amount slider is left out for Hide and shown for the other effects.
        if (m->effect != core::MaskEffect::Hide)
            s.children.push_back(slider_row(v, window, SliderKind::MaskAmount, clip));
    }
    return s;
}

Section steady_section(const Vexel& v) {
    Section s = look_section(look_field(look_key::steady));
    s.children.push_back(steady_follow_block(v));
    return s;
}

// Puts `section` right after the one titled `after`, or last when the tab has no such section.
void place_after(Sections& out, std::string_view after, Section section) {
    // Titles are compared exactly and the first match wins: [A, B, C] with `after` = B becomes [A,
    // B, new, C]. The end iterator must not be stepped past, so a missing title is handled apart
    // and the section goes last.
    auto it = std::ranges::find_if(out, [&](const Section& s) { return s.title == after; });
    out.insert(it == out.end() ? out.end() : it + 1, std::move(section));
}

}  // namespace clip_tool_sections_detail

using namespace clip_tool_sections_detail;

// The order of the calls matters: the LUT section is placed by the title of the curves section,
// which therefore has to be in `out` already. A tab with the look and cinematic sections ends up
// as look, wheels, cinematic, curves, LUT. With the last two calls swapped, the LUT section would
// find no curves title and land at the end.
void add_colour_tool_sections(Vexel& v, gui::Window& window, const core::MediaClip& clip, Sections& out) {
    // The section builders and slider rows take the general clip type, so the media clip is
    // wrapped once here and the wrapper lives until the sections are built.
    const core::Clip c(clip);
    place_after(out, look_field(look_key::look).section, wheels_section(v, window, c));
    place_after(out, look_field(look_key::cinematic).section, curves_section(v));
    place_after(out, look_field(look_key::curves).section, lut_section(v));
}

gui::AnyElement key_chip_row(const Vexel& v) { return chip_row(render_key_chips(v)); }

// An adjustment layer leaves `out` as it was. For other clips the two sections have separate
// anchors, so neither placement depends on the other.
void add_picture_tool_sections(Vexel& v, gui::Window& window, const core::MediaClip& clip, Sections& out) {
    if (clip.asset_id == core::adjustment_layer_asset) return;  // nothing of its own to mask or steady
    const core::Clip c(clip);
    place_after(out, look_field("crop").section, mask_section(v, window, c));
    place_after(out, look_field(look_key::effect).section, steady_section(v));
}

}  // namespace app::inspector_ui
