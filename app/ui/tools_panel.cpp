#include "app/ui/tools_panel.hpp"

#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "app/qa/qa.hpp"
#include "app/ui/clip_tools.hpp"
#include "app/ui/inspector/inspector.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/tips.hpp"
#include "app/ui/kit/widgets.hpp"
#include "app/ui/timeline/zoom_tool.hpp"
#include "app/ui/view_events.hpp"
#include "app/vexel/clips/clip_settings.hpp"
#include "app/vexel/edit/edit_commands.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/look/reframe.hpp"
#include "app/vexel/timeline/focus_zooms.hpp"
#include "app/vexel/timeline/selection.hpp"
#include "app/vexel/workspace/framing_offer.hpp"
#include "app/vexel/workspace/tool_edits.hpp"
#include "app/vexel/voice/loudness.hpp"
#include "app/vexel/voice/noise.hpp"
#include "app/vexel/workspace/tool_gate.hpp"
#include "app/vexel/workspace/workspace.hpp"
#include "core/bubble.hpp"
#include "core/chat.hpp"
#include "core/cursor.hpp"
#include "core/forms/layer_steps.hpp"
#include "core/motion/keyframes.hpp"
#include "core/project.hpp"

namespace app {

namespace tools_panel_detail {

using gui::px;
using gui::rems;


// A full-width line of text.
gui::AnyElement note_line(std::string text, float size, gui::Rgba colour, bool centred = false) {
    auto line = gui::div().w_full().text_size(px(size)).text_color(colour);
    if (centred) line.flex().justify_center();
    return line.child(gui::text(std::move(text)));
}

gui::AnyElement section_label(std::string text) {
    return gui::div().text_size(px(12)).text_color(kit::MUTED).child(gui::text(std::move(text)));
}

// Separates groups of chips on one line.
gui::AnyElement divider() { return gui::div().w(px(1)).h(px(24)).bg(kit::HAIRLINE).m_x(rems(0.25f)); }

// A chip that runs `step` on the view.
template <class F>
gui::AnyElement chip(const Vexel& v, std::string id, std::string label, bool chosen, F step) {
    return option_chip(std::move(id), std::move(label), chosen).on_click(vexel_click(v, std::move(step)));
}
// The kit's plain chip, which the cursor and bubble choices use.
template <class F>
gui::AnyElement kit_chip(const Vexel& v, std::string id, std::string label, bool chosen, F step) {
    return kit::chip(std::move(id), std::move(label), chosen).on_click(vexel_click(v, std::move(step)));
}
template <class F>
gui::AnyElement tipped_chip(const Vexel& v, std::string id, std::string label, bool chosen, std::string_view tip,
                            F step) {
    return kit::with_tip(option_chip(std::move(id), std::move(label), chosen).on_click(vexel_click(v, std::move(step))),
                         kit::tip_text(tip));
}

// The "More…" / "Fewer" button of the folded sections.
gui::AnyElement more_button(const Vexel& v) {
    const bool open = v.inspector.show_all_filters;
    gui::Div b = qa_probe(gui::div().id(std::string("tool-more")), "tool-more");
    b.p_x(rems(0.75f))
        .p_y(px(6))
        .rounded(8)
        .border(1)
        .border_color(kit::LINE)
        .text_size(px(12.5f))
        .text_color(kit::MUTED)
        .cursor(gui::Cursor::PointingHand)
        .child(gui::text(open ? "Fewer" : "More…"));
    return kit::hover_border_muted_bright_text(std::move(b))
        .on_click(vexel_click(v, [](Vexel& view) { view.inspector.show_all_filters = !view.inspector.show_all_filters; }));
}

bool advanced(const Vexel& v) { return v.panels.mode == EditorMode::Advanced; }

using Body = gui::Div;

// ----- Speed -----

struct ToolSpeedChoice {
    double value;
    std::string_view label;
    bool common;
};
constexpr std::array<ToolSpeedChoice, 8> tool_speed_choices{{{0.25, "0.25×", false},
                                                    {0.5, "0.5×", true},
                                                    {0.75, "0.75×", false},
                                                    {1.0, "Normal", true},
                                                    {1.25, "1.25×", false},
                                                    {1.5, "1.5×", true},
                                                    {2.0, "2×", true},
                                                    {3.0, "3×", false}}};

void speed_section(Body& body, Vexel& v, const core::MediaClip& clip) {
    const bool all = advanced(v) || v.inspector.show_all_filters;
    for (const ToolSpeedChoice& s : tool_speed_choices) {
        const bool current = std::abs(clip.speed - s.value) < 1e-6;
        if (!s.common && !all && !current) continue;
        const double value = s.value;
        body.child(chip(v, "speed-" + chip_number(value), std::string(s.label), current,
                        [value](Vexel& view) { edit_with_undo_speed(view, value); }));
    }
    // The ramps have no panel of their own here yet: the toggle only unfolds the rarer speeds.
    if (!advanced(v)) body.child(more_button(v));
}

// ----- Volume -----

struct VolumePreset {
    double value;
    std::string_view label;
};
constexpr std::array<VolumePreset, 4> volume_presets{{{0.5, "50%"}, {1.0, "100%"}, {1.5, "150%"}, {2.0, "200%"}}};

void volume_section(Body& body, Vexel& v, const core::MediaClip& frame_clip) {
    const core::MediaClip& clip = sound_clip_of(v.project, frame_clip);
    body.child(chip(v, "volume-mute", "Mute", clip.audio_muted, [](Vexel& view) { edit_with_undo_toggle_mute(view); }));
    for (const VolumePreset& p : volume_presets) {
        const double value = p.value;
        const bool chosen = !clip.audio_muted && std::abs(clip.volume - value) < 1e-6;
        body.child(chip(v, "volume-" + chip_number(value), std::string(p.label), chosen,
                        [value](Vexel& view) { edit_with_undo_mute(view, true, value); }));
    }
    body.child(divider());
    body.child(chip(v, "fade-in", "Fade in", clip.fade_in > 0.0, [](Vexel& view) { edit_with_undo_sound_fade(view, true); }));
    body.child(
        chip(v, "fade-out", "Fade out", clip.fade_out > 0.0, [](Vexel& view) { edit_with_undo_sound_fade(view, false); }));
    body.child(divider());
    body.child(render_volume_keyframe_button(v, clip));
    body.child(tipped_chip(v, "even-loudness", "Even out loudness", false,
                           "Sets the selected clips to −14 LUFS, the loudness YouTube, TikTok and Instagram play at.",
                           [](Vexel& view) { even_out_loudness(view); }));
    if (const auto whole = v.project.clips.find(clip.id); whole != v.project.clips.end()) {
        body.child(divider());
        for (const NoiseChip& c : noise_chips(v, whole->second)) {
            const bool on = c.amount.has_value() && !c.chosen;
            const float amount = c.amount.value_or(0.0f);
            body.child(chip(v, c.id, c.label, c.chosen,
                            [on, amount](Vexel& view) { set_noise_reduction(view, on, amount, false); }));
        }
    }
    const core::JsonValue* duck = clip.extra.find("duck");
    body.child(tipped_chip(v, "duck-under-voices", "Lower under voices", duck && duck->is_bool() && duck->as_bool(),
                           "The music goes quieter while someone is talking, and comes back after. Works while you "
                           "play and in the exported video.",
                           [](Vexel& view) { edit_with_undo_duck(view); }));
    body.child(tipped_chip(v, "bleep-here", "Bleep", false,
                           "Covers the marked part (I and O), or half a second at the playhead, with a beep. B does "
                           "the same.",
                           [](Vexel& view) { add_bleep_from_panel(view); }));
}

// ----- Fit & Fill -----

struct BlurStrength {
    std::string_view name;
    std::string_view id;
    float amount;
};
constexpr std::array<BlurStrength, 3> blur_strengths{
    {{"Light", "blur-amount-light", 0.012f}, {"Medium", "blur-amount-medium", 0.022f}, {"Strong", "blur-amount-strong", 0.04f}}};

void fit_fill_section(Body& body, Vexel& v, const core::MediaClip& clip) {
    const auto asset = v.project.assets.find(clip.asset_id);
    const double scale = clip.transform.scale;
    const bool scaled = std::abs(scale - 1.0) >= 0.001;
    const bool following = core::has_keyframes(clip, "x") && scaled;
    const bool at_fill = scaled && std::abs(scale - core::fill_frame_scale(v.project, clip)) < 0.001;
    const core::JsonValue* blur_flag = clip.extra.find("blurFill");
    const bool blur = blur_flag && blur_flag->is_bool() && blur_flag->as_bool();

    if (asset != v.project.assets.end() && asset->second.kind == core::AssetKind::Video) {
        std::string label = "Follow the face";
        if (v.clip_tools.reframe_job)
            label = fmt::format("Finding the face… {:.0f}%", v.clip_tools.reframe_job->progress * 100.0);
        const std::string id = clip.id;
        body.child(chip(v, "framing-follow", std::move(label), following, [id](Vexel& view) {
            const std::string ids[] = {id};
            start_reframe(view, ids, false);
        }));
    }
    body.child(chip(v, "framing-fit", "Show everything (black bars)", !blur && !scaled,
                    [](Vexel& view) { edit_with_undo_fill_frame(view, false); }));
    body.child(tipped_chip(v, "framing-layout", "Headline layout", has_headline_layout(v.project),
                           "One click: the whole video in the middle with a blurred copy behind it, a headline above "
                           "and a call to action below (captions use the space below if you have them). Best for wide "
                           "videos and screen recordings in a tall frame. Click again to take it off.",
                           [](Vexel& view) { edit_with_undo_headline_layout(view); }));
    body.child(tipped_chip(v, "framing-blur", "Blurred background", blur,
                           "The whole picture stays visible, and the empty space around it is filled with a soft, "
                           "enlarged copy of it instead of black. Good for wide videos and screen recordings in a "
                           "tall frame.",
                           [](Vexel& view) { edit_with_undo_blurred_background(view); }));
    body.child(chip(v, "framing-fill", "Fill the frame (crops the sides)", at_fill,
                    [](Vexel& view) { edit_with_undo_fill_frame(view, true); }));
    body.child(divider());
    body.child(chip(v, "framing-rotate", fmt::format("Rotate 90° · now {:.0f}°", clip.transform.rotation), false,
                    [](Vexel& view) { edit_with_undo_quarter_turn(view); }));
    if (blur) {
        const core::MediaClip* primary = selected_media_clip(v);
        const float current = primary ? core::blur_fill_amount(*primary) : 0.0f;
        auto row = gui::div().w_full().flex_row().items_center().justify_center().gap(rems(0.5f));
        row.child(section_label("Blur"));
        for (const BlurStrength& s : blur_strengths) {
            const float amount = s.amount;
            row.child(chip(v, std::string(s.id), std::string(s.name), std::abs(current - amount) < 0.0001f,
                           [amount](Vexel& view) {
                               const std::vector<std::string> ids = selected_clip_ids(view);
                               edit_with_undo_blur_fill(view, ids, amount);
                           }));
        }
        body.child(std::move(row));
    }
    const auto& no_face = v.clip_tools.reframe_no_face;
    if (no_face && no_face->first == clip.id && no_face->second == v.project_revision && !following)
        body.child(note_line("No face found in this clip. Pick another fit, or drag the picture to place it.", 12.0f,
                             kit::MUTED, true));
}

// ----- Crop, Zoom, Mask & blur -----

void crop_section(Body& body, Vexel& v, gui::Window& window, const core::MediaClip& clip) {
    const core::Clip c(clip);
    for (SliderKind k : {SliderKind::CropLeft, SliderKind::CropRight, SliderKind::CropTop, SliderKind::CropBottom})
        body.child(gui::div().w_full().child(slider_row(v, window, k, c)));
    body.child(chip(v, "crop-reset", "Reset", false, [](Vexel& view) { edit_with_undo_reset_crop(view); }));
}

void zoom_section(Body& body, Vexel& v, const core::MediaClip& clip) {
    for (gui::AnyElement& e : render_zoom_tool(v, core::Clip(clip))) body.child(std::move(e));
}

// Animate: of its rows only the automatic zooms on recorded clicks are built. Simple mode offers them
// only for a recording with clicks; Advanced mode always.
bool animate_section(Body& body, Vexel& v, const core::MediaClip& clip) {
    const core::Clip c(clip);
    if (!advanced(v) && !clip_has_cursor_clicks(v, c)) return false;
    for (gui::AnyElement& e : render_focus_zoom_section(v, c)) body.child(std::move(e));
    return true;
}

void mask_section(Body& body, Vexel& v) {
    const bool compact = !advanced(v) && !v.inspector.show_all_filters;
    for (gui::AnyElement& e : render_mask_section(v, compact)) body.child(std::move(e));
    if (!advanced(v)) body.child(more_button(v));
}

// ----- Cursor -----

void cursor_section(Body& body, Vexel& v, const core::MediaClip& clip) {
    const std::optional<CursorTarget> target = selected_cursor_fx(v);
    if (!target) return;
    const core::CursorFx& fx = target->fx;
    const auto asset = v.project.assets.find(clip.asset_id);
    const core::JsonValue* hidden_flag =
        asset != v.project.assets.end() ? asset->second.extra.find("pointerHidden") : nullptr;
    const bool pointer_hidden = hidden_flag && hidden_flag->is_bool() && hidden_flag->as_bool();
    body.child(kit_chip(v, "cursor-smooth", "Smooth cursor", fx.smooth,
                    [](Vexel& view) { edit_with_undo_toggle_cursor_smooth(view); }));
    body.child(divider());
    body.child(section_label("Size"));
    constexpr std::array<std::pair<core::CursorSize, std::string_view>, 3> sizes{
        {{core::CursorSize::Normal, "Normal"}, {core::CursorSize::Large, "Large"}, {core::CursorSize::Huge, "Extra large"}}};
    for (const auto& [size, label] : sizes)
        body.child(kit_chip(v, "cursor-size-" + std::string(core::cursor_size_name(size)), std::string(label), fx.size == size,
                        [size](Vexel& view) { edit_with_undo_cursor_size(view, size); }));
    body.child(divider());
    body.child(section_label("Click"));
    constexpr std::array<std::pair<core::ClickFx, std::string_view>, 3> clicks{
        {{core::ClickFx::None, "None"}, {core::ClickFx::Ripple, "Ripple"}, {core::ClickFx::Spotlight, "Spotlight"}}};
    for (const auto& [click, label] : clicks)
        body.child(kit_chip(v, "cursor-click-" + std::string(core::click_fx_name(click)), std::string(label),
                        fx.click == click, [click](Vexel& view) { edit_with_undo_cursor_click(view, click); }));
    body.child(divider());
    body.child(kit_chip(v, "cursor-highlight", "Highlight", fx.highlight,
                    [](Vexel& view) { edit_with_undo_toggle_cursor_highlight(view); }));
    body.child(kit_chip(v, "cursor-hide-still", "Hide when still", fx.hide_still,
                    [](Vexel& view) { edit_with_undo_toggle_cursor_hide_still(view); }));
    body.child(divider());
    const bool all_off = !fx.smooth && !fx.highlight && fx.click == core::ClickFx::None;
    body.child(kit_chip(v, all_off ? "cursor-on" : "cursor-off", all_off ? "Smooth cursor + Ripple" : "Turn all off", false,
                    [](Vexel& view) { edit_with_undo_toggle_cursor_effects(view); }));
    if (pointer_hidden)
        body.child(note_line("This recording was made without the pointer, so the cursor only shows while Smooth "
                             "cursor is on.",
                             11.5f, kit::DIM));
    else if (fx.smooth)
        body.child(note_line("This recording has its own pointer too; the smooth one is drawn over it.", 11.5f, kit::DIM));
}

// ----- Camera bubble -----

void bubble_section(Body& body, Vexel& v) {
    const std::optional<BubbleTarget> target = selected_bubble(v);
    if (!target) return;
    const core::Bubble& b = target->bubble;
    using Shape = core::Bubble::Shape;
    using Size = core::Bubble::Size;
    using Corner = core::Bubble::Corner;
    body.child(section_label("Shape"));
    constexpr std::array<std::tuple<Shape, std::string_view, std::string_view>, 3> shapes{
        {{Shape::Circle, "circle", "Circle"}, {Shape::Rounded, "rounded", "Rounded square"}, {Shape::Off, "off", "Off (full frame)"}}};
    for (const auto& [shape, name, label] : shapes)
        body.child(kit_chip(v, "bubble-shape-" + std::string(name), std::string(label), b.shape == shape,
                        [shape](Vexel& view) { edit_with_undo_bubble_shape(view, shape); }));
    if (b.shape == Shape::Off) return;
    body.child(divider());
    body.child(section_label("Size"));
    constexpr std::array<std::pair<Size, std::string_view>, 3> sizes{{{Size::S, "S"}, {Size::M, "M"}, {Size::L, "L"}}};
    for (const auto& [size, label] : sizes)
        body.child(kit_chip(v, "bubble-size-" + std::string(label), std::string(label), b.size == size,
                        [size](Vexel& view) { edit_with_undo_bubble_size(view, size); }));
    body.child(divider());
    body.child(section_label("Corner"));
    constexpr std::array<std::tuple<Corner, std::string_view, std::string_view>, 4> corners{
        {{Corner::TopLeft, "topleft", "Top left"},
         {Corner::TopRight, "topright", "Top right"},
         {Corner::BottomLeft, "bottomleft", "Bottom left"},
         {Corner::BottomRight, "bottomright", "Bottom right"}}};
    for (const auto& [corner, name, label] : corners)
        body.child(kit_chip(v, "bubble-corner-" + std::string(name), std::string(label), b.corner == corner && !b.at,
                        [corner](Vexel& view) { edit_with_undo_bubble_corner(view, corner); }));
    body.child(divider());
    body.child(section_label("Picture"));
    body.child(kit_chip(v, "bubble-zoom-out", "−", false, [](Vexel& view) { edit_with_undo_bubble_zoom(view, -0.1); }));
    body.child(gui::div().text_size(px(12)).child(gui::text(fmt::format("{:.1f}×", b.zoom))));
    body.child(kit_chip(v, "bubble-zoom-in", "+", false, [](Vexel& view) { edit_with_undo_bubble_zoom(view, 0.1); }));
    constexpr std::array<std::tuple<std::string_view, std::string_view, double, double>, 4> pans{
        {{"left", "←", -1.0, 0.0}, {"right", "→", 1.0, 0.0}, {"up", "↑", 0.0, -1.0}, {"down", "↓", 0.0, 1.0}}};
    for (const auto& [name, arrow, dx, dy] : pans) {
        const double x = dx * 0.25;
        const double y = dy * 0.25;
        body.child(kit_chip(v, "bubble-pan-" + std::string(name), std::string(arrow), false,
                        [x, y](Vexel& view) { edit_with_undo_bubble_pan(view, x, y); }));
    }
    body.child(kit_chip(v, "bubble-frame-reset", "Reset", false,
                    [](Vexel& view) { edit_with_undo_bubble_reset_framing(view); }));
    body.child(gui::div().text_size(px(11.5f)).text_color(kit::DIM).child(gui::text("or drag it on the preview")));
}

}  // namespace tools_panel_detail

using namespace tools_panel_detail;

std::string chip_number(double x) { return core::format_step_number(x); }

gui::Div option_chip(std::string id, std::string label, bool chosen) {
    gui::Div c = qa_probe(gui::div().id(id), id);
    c.p_y(px(7))
        .p_x(rems(0.75f))
        .rounded(8)
        .border(1)
        .border_color(chosen ? kit::ACCENT : kit::HAIRLINE)
        .bg(chosen ? gui::with_alpha(kit::ACCENT, 0x24) : kit::PANEL)
        .text_size(px(12.5f))
        .cursor(gui::Cursor::PointingHand)
        .child(gui::text(std::move(label)));
    if (chosen) c.font_weight(500);
    return kit::hover_border_line(std::move(c));
}

std::optional<gui::AnyElement> render_tools_panel(Vexel& v, std::uint8_t tool, gui::Window& window) {
    const core::MediaClip* selected = selected_media_clip(v);
    if (selected == nullptr || !v.project.assets.contains(selected->asset_id)) return std::nullopt;
    // The sections read a copy: their clicks change the project, which this redraw must not see move.
    const core::MediaClip clip = *selected;
    Body body = gui::div();
    body.w_full().flex_row().flex_wrap().items_center().gap(rems(0.5f));
    switch (static_cast<Tool>(tool)) {
        case Tool::Speed: speed_section(body, v, clip); break;
        case Tool::Volume: volume_section(body, v, clip); break;
        case Tool::FitFill: fit_fill_section(body, v, clip); break;
        case Tool::Crop: crop_section(body, v, window, clip); break;
        case Tool::Zoom: zoom_section(body, v, clip); break;
        case Tool::Mask: mask_section(body, v); break;
        case Tool::Cursor: cursor_section(body, v, clip); break;
        case Tool::Bubble: bubble_section(body, v); break;
        case Tool::Animate:
            if (!animate_section(body, v, clip)) return std::nullopt;
            break;
        // The other tools' choices are not part of this editor yet.
        default: return std::nullopt;
    }
    gui::Div panel = qa_probe(gui::div().id(std::string("tool-panel")), "tool-panel");
    return gui::AnyElement(std::move(panel).w_full().flex_none().child(std::move(body)));
}

}  // namespace app
