// Motion preset chips: the in-presets in their list order, the out-presets in index order.
#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "app/qa/qa.hpp"
#include "app/ui/inspector/graphs.hpp"
#include "app/vexel/look/appearance.hpp"
#include "core/motion/presets.hpp"
#include "app/vexel/view/services.hpp"

namespace app::inspector_ui {

using gui::px;
using gui::rems;

namespace motion_chips_detail {

// Index order matches the stored names; the chip labels are the panel's own.
constexpr std::string_view preset_in_labels[17] = {"None",
                                                   "Slow zoom in",
                                                   "Slow zoom out",
                                                   "Pan left",
                                                   "Pan right",
                                                   "Pop in",
                                                   "Slide in from left",
                                                   "Slide in from right",
                                                   "Slide in from below",
                                                   "Drop in",
                                                   "Spin in",
                                                   "Punch in",
                                                   "Bounce",
                                                   "Pulse",
                                                   "Spin",
                                                   "Wiggle",
                                                   "Float"};
// Holds preset indexes in display order and must name each of the 17 exactly once, or a chip goes
// missing or appears twice. Index 11, "Punch in", sits between 4, "Pan right", and 5, "Pop in";
// the rest keep their index order.
constexpr std::uint8_t preset_in_order[17] = {0, 1, 2, 3, 4, 11, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16};
// A set of indexes, used for membership; the display order still comes from preset_in_order. These
// are None, both slow zooms, Pop in, Slide in from left and Bounce.
constexpr std::uint8_t preset_in_compact[] = {0, 1, 2, 5, 6, 12};

// Indexed directly by the out-preset number, so there must be a label for each index up to
// core::MotionOutPreset::last.
constexpr std::string_view preset_out_labels[11] = {"None",        "Fade out", "Zoom out",   "Slide left",
                                                    "Slide right", "Slide up", "Slide down", "Pop out",
                                                    "Spin out",    "Drop out", "Grow out"};
// None, Fade out, Zoom out, Slide left, Pop out and Drop out.
constexpr std::uint8_t preset_out_compact[] = {0, 1, 2, 3, 7, 9};

bool preset_in_set(std::span<const std::uint8_t> set, std::uint8_t i) { return std::ranges::find(set, i) != set.end(); }

gui::AnyElement preset_row_label(const char* text) {
    return gui::div().text_size(px(10.5f)).font_weight(600).text_color(kit::DIM).child(gui::text(text));
}

}  // namespace motion_chips_detail

using namespace motion_chips_detail;

// Carries looks and the probe but no click, so the caller adds the handler to the returned div.
// The hover border replaces the border of a chosen chip as well; its tinted background still marks
// it.
gui::Div tool_chip(std::string id, std::string label, bool chosen) {
    gui::Div c = qa_probe(gui::div().id(id).relative(), id);
    return std::move(c)
        .p_y(px(5))
        .p_x(rems(0.625f))
        .border(1)
        .rounded(7)
        .text_size(px(12))
        .cursor(gui::Cursor::PointingHand)
        .border_color(chosen ? kit::ACCENT : kit::HAIRLINE)
        .bg(chosen ? gui::with_alpha(kit::ACCENT, 0x24) : kit::PANEL)
        .hover([](gui::StyleRefinement& r) { r.border_color = kit::LINE; })
        .child(gui::text(std::move(label)));
}

// Walks the display order and makes one chip per preset that passes the compact filter. A
// `current` that matches no index, such as 255, leaves them all unmarked.
std::vector<gui::AnyElement> render_in_preset_chips(const Vexel& v, std::uint8_t current, bool compact) {
    const gui::WeakEntity<Vexel> view = services_of(v).self;
    std::vector<gui::AnyElement> out;
    for (std::uint8_t i : preset_in_order) {
        // The current preset is kept even when it is not a common one, so the choice stays
        // visible. With current = 9 the compact form shows 0, 1, 2, 5, 6, 9 and 12; with 255 it
        // shows the six common ones.
        if (compact && !preset_in_set(preset_in_compact, i) && i != current) continue;
        std::string label(preset_in_labels[i]);
        // The compact form normally drops the slides from the right and from below, so this one
        // can go by the shorter name. Clicking it still applies index 6.
        if (compact && i == 6) label = "Slide in";
        // The id is built from the stored preset name and not from the label, so the shortened
        // label does not change it.
        out.emplace_back(
            tool_chip("animate-" + std::string(core::MotionInPreset::name(i)), std::move(label), i == current)
                .on_click(on_view_click(view, [i](Vexel& x) { edit_with_undo_motion_in_preset(x, i); })));
    }
    return out;
}

std::vector<gui::AnyElement> render_out_preset_chips(const Vexel& v, std::uint8_t current, bool compact) {
    const gui::WeakEntity<Vexel> view = services_of(v).self;
    std::vector<gui::AnyElement> out;
    // The bound is inclusive: `last` is itself a preset. No order table is needed, as the
    // out-presets are shown by index.
    for (std::uint8_t i = 0; i <= core::MotionOutPreset::last; ++i) {
        // With current = 5 the compact form gives 0, 1, 2, 3, 5, 7 and 9.
        if (compact && !preset_in_set(preset_out_compact, i) && i != current) continue;
        out.emplace_back(tool_chip("animate-out-" + std::string(core::MotionOutPreset::name(i)),
                                   std::string(preset_out_labels[i]), i == current)
                             .on_click(on_view_click(view, [i](Vexel& x) { edit_with_undo_motion_out_preset(x, i); })));
    }
    return out;
}

// Both rows ask for the full lists, so no preset is folded away here. The current marks are read
// from the clip at each draw.
gui::AnyElement motion_preset_rows(const Vexel& v, const core::MediaClip& clip) {
    const auto row = [](const char* label, std::vector<gui::AnyElement> chips) {
        return gui::div().flex_col().gap(rems(0.25f)).child(preset_row_label(label)).child(chip_row(std::move(chips)));
    };
    return gui::div()
        .flex_col()
        .gap(rems(0.5f))
        .child(row("IN", render_in_preset_chips(v, core::motion_in_preset(clip), false)))
        .child(row("OUT", render_out_preset_chips(v, core::motion_out_preset(clip), false)));
}

}  // namespace app::inspector_ui
