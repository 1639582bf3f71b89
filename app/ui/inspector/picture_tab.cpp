// The Picture tab: fit and place, blend, the incoming transition, crop and the clip's effect.
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <tuple>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/qa/qa.hpp"
#include "app/ui/inspector/graphs.hpp"
#include "app/ui/inspector/parts.hpp"
#include "app/ui/effect_kinds.hpp"
#include "app/ui/kit/tips.hpp"
#include "app/ui/timeline/zoom_tool.hpp"
#include "app/ui/tools_panel.hpp"
#include "app/ui/kit/widgets.hpp"
#include "app/vexel/clips/clip_settings.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/inspector/inspector.hpp"
#include "app/vexel/look/appearance.hpp"
#include "core/forms/clip_extras.hpp"
#include "core/forms/layer_steps.hpp"
#include "core/forms/transition.hpp"
#include "core/ops/clip_props.hpp"
#include "core/ops/queries.hpp"
#include "media/effects/effects.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app::inspector_ui {

using gui::px;
using gui::rems;

namespace {

using K = core::ClipEffectKind;

// Puts the Fit and Fill chips first, then the five placing sliders, then the keyframe buttons and
// the graph of those keys. The chips are derived from the clip's scale alone, so moving the zoom
// slider can mark or unmark them without any stored mode.
Section fit_section(Vexel& v, gui::Window& window, const core::MediaClip& clip) {
    const gui::WeakEntity<Vexel> view = services_of(v).self;
    const core::Clip c(clip);
    const double scale = clip.transform.scale;
    // Scales are compared with a tolerance of 0.001, as a computed scale rarely matches to the
    // last digit: 1.0004 still counts as Fit, 1.002 does not.
    const bool fit = std::abs(scale - 1.0) < 0.001;
    // Fit is tested first and excludes Fill. When the picture has the frame's shape both scales
    // are 1, and then just the Fit chip is marked.
    const bool fill = !fit && std::abs(scale - core::fill_frame_scale(project_of(v), clip)) < 0.001;
    Section s = look_section(look_field("transform"));
    std::vector<gui::AnyElement> chips;
    chips.emplace_back(inspector_chip("insp-fit", "Fit", fit).on_click(on_view_click(view, [](Vexel& x) {
        edit_with_undo_fill_frame(x, false);
    })));
    chips.emplace_back(inspector_chip("insp-fill", "Fill", fill).on_click(on_view_click(view, [](Vexel& x) {
        edit_with_undo_fill_frame(x, true);
    })));
    s.children.push_back(chip_row(std::move(chips)));
    for (SliderKind k : {SliderKind::X, SliderKind::Y, SliderKind::Zoom, SliderKind::Rotation, SliderKind::Opacity})
        s.children.push_back(slider_row(v, window, k, c));
    s.children.push_back(render_keyframe_controls(v, clip));
    s.children.push_back(render_key_graph(v, clip));
    return s;
}

// Translates the clip's stored blend name into the code the chips work with. The click goes the
// other way, handing the chosen code to the undoable edit.
Section blend_section(Vexel& v, const core::MediaClip& clip) {
    // Code 0 stands when the clip has no blend name, and also when its name matches no row.
    std::uint8_t current = 0;
    if (const auto name = core::blend_mode(clip)) {
        for (const kit::BlendModeRow& row : kit::blend_mode_rows)
            if (row.key == *name) current = row.code;
    }
    const gui::WeakEntity<Vexel> view = services_of(v).self;
    Section s = look_section(look_field(look_key::blend));
    s.children.push_back(
        chip_row(kit::blend_mode_chips(current, [view](std::uint8_t code, gui::Window&, gui::App& app) {
            (void)with_vexel(app, view, [code](Vexel& x) { edit_with_undo_blend(x, code); });
        })));
    return s;
}

Section crop_section(Vexel& v, gui::Window& window, const core::MediaClip& clip) {
    Section s = look_section(look_field("crop"));
    const core::Clip c(clip);
    for (SliderKind k : {SliderKind::CropLeft, SliderKind::CropRight, SliderKind::CropTop, SliderKind::CropBottom})
        s.children.push_back(slider_row(v, window, k, c));
    return s;
}

// The handler keeps its own copy of the shown effect, because the reference passed in will not
// outlive the drawing. media::clip_effect_for_kind then builds the new effect from that copy and
// the clicked kind.
gui::AnyElement effect_chip(const gui::WeakEntity<Vexel>& view, K kind, const std::optional<core::ClipEffect>& shown) {
    const bool chosen = shown && shown->kind == kind;
    auto chip = inspector_chip("insp-effect-" + std::string(core::clip_effect_kind_name(kind)),
                               std::string(core::effect_kind_label(kind)), chosen);
    // A click on the chosen chip does nothing, so a redraw during a click cannot apply it twice.
    if (chosen) return chip;
    return std::move(chip).on_click(on_view_click(
        view, [kind, shown](Vexel& x) { apply_effect_choice(x, media::clip_effect_for_kind(shown, kind)); }));
}

// Builds the section from what shown_effect reports, and gives nothing when it reports nothing, so
// the tab leaves the section out. The flags `compound`, `part` and `has_part_effect` decide which
// rows appear above the effect chips.
std::optional<Section> effects_section(Vexel& v, gui::Window& window, const core::MediaClip& clip) {
    const auto shown = shown_effect(v, clip);
    if (!shown) return std::nullopt;
    const gui::WeakEntity<Vexel> view = services_of(v).self;
    const core::Clip c(clip);
    Section s = look_section(look_field(look_key::effect));
    // A compound effect gets no scope row. Otherwise both scopes are offered until a part effect
    // exists; from then on the "Whole clip" chip is left out.
    if (!shown->compound) {
        std::vector<gui::AnyElement> scope;
        if (!shown->has_part_effect) {
            scope.emplace_back(inspector_chip("insp-effect-scope-whole", "Whole clip", !shown->part)
                                   .on_click(on_view_click(view, [](Vexel& x) { set_effect_scope(x, false); })));
        }
        scope.emplace_back(
            kit::with_tip(inspector_chip("insp-effect-scope-part", "Part of the clip", shown->part)
                              .on_click(on_view_click(view, [](Vexel& x) { set_effect_scope(x, true); })),
                          kit::tip_text("The first 3 seconds of the clip, or your In and Out marks if you set them.")));
        s.children.push_back(labelled_row("Apply to", std::move(scope)));
    }
    // True while the user has picked "Part of the clip" but no part effect exists yet. In this
    // state the next effect chip creates one, so the rows below ask where it should go, and the
    // "None" chip is left out as there is nothing to clear.
    const bool choosing_part = shown->part && !shown->has_part_effect && !shown->compound;
    if (choosing_part) {
        // The whole clip may already carry an effect while a part is being chosen. It is named
        // here with its own remove button, since the "None" chip is absent in this state.
        if (const auto whole = core::clip_effect(c)) {
            std::vector<gui::AnyElement> remove;
            remove.emplace_back(
                inspector_chip("insp-effect-whole-remove", "Remove it", false)
                    .on_click(on_view_click(view, [](Vexel& x) { edit_with_undo_effect(x, std::nullopt); })));
            s.children.push_back(labelled_row(
                std::string(core::effect_kind_label(whole->kind)) + " is on the whole clip.", std::move(remove)));
        }
        const bool new_track = edit_of(v).effect_on_new_track;
        std::vector<gui::AnyElement> lanes;
        lanes.emplace_back(
            inspector_chip("insp-effect-lane-shared", "The effects track", !new_track)
                .on_click(on_view_click(view, [](Vexel& x) { edit_of(x).effect_on_new_track = false; })));
        lanes.emplace_back(
            inspector_chip("insp-effect-lane-new", "A new track", new_track).on_click(on_view_click(view, [](Vexel& x) {
                // This sets a choice in the edit state and does not touch the project, so it makes
                // no undo step. The redraw after the click moves the mark.
                edit_of(x).effect_on_new_track = true;
            })));
        s.children.push_back(labelled_row("Put it on", std::move(lanes)));
    }
    std::vector<gui::AnyElement> chips;
    if (!choosing_part) {
        // Marked when there is no effect and the scope is the whole clip. With a part effect shown
        // the chip stays available but unmarked.
        chips.emplace_back(inspector_chip("insp-effect-none", "None", !shown->effect && !shown->part)
                               .on_click(on_view_click(view, [](Vexel& x) { clear_effect_choice(x); })));
    }
    for (K kind : effect_display_order) chips.push_back(effect_chip(view, kind, shown->effect));
    s.children.push_back(chip_row(std::move(chips)));
    if (shown->effect) {
        const auto kind = static_cast<std::uint8_t>(shown->effect->kind);
        // Parameter 0 decides whether the strength slider is drawn, so kinds without it go
        // straight to the "More controls" chip.
        if (media::effect_kind_has_param(kind, 0))
            s.children.push_back(slider_row(v, window, SliderKind::EffectStrength, c));
        const bool more = inspector_of(v).effect_more_controls;
        s.children.push_back(inspector_chip("effectctl-more", more ? "Fewer controls" : "More controls", more)
                                 .on_click(on_view_click(view, [](Vexel& x) {
                                     // The fold state lives in the view's inspector state and not
                                     // with the clip, so it stays as set when another clip is
                                     // selected.
                                     inspector_of(x).effect_more_controls = !inspector_of(x).effect_more_controls;
                                 })));
        if (more) s.children.push_back(render_effect_controls(v, *shown->effect));
    }
    return s;
}

}  // namespace

// Appends sections in the order they are shown. An adjustment layer has no picture of its own to
// place, crop or blend, so it gets the effects and the tool sections and skips the others.
void build_picture_tab(Vexel& v, gui::Window& window, const core::MediaClip& clip, Sections& out) {
    if (clip.asset_id != core::adjustment_layer_asset) {
        out.push_back(fit_section(v, window, clip));
        out.push_back(Section{"Slow zoom", render_zoom_tool(v, core::Clip(clip))});
        // Blending needs something underneath, so the section appears when there is a video track
        // below the clip's own.
        if (core::has_video_track_below(project_of(v), clip.id)) out.push_back(blend_section(v, clip));
        out.push_back(transition_section(v, clip));
        out.push_back(crop_section(v, window, clip));
    }
    if (auto effects = effects_section(v, window, clip)) out.push_back(std::move(*effects));
    // Runs after the tab's own sections are in `out`, because the tools look for the section they
    // belong behind.
    add_picture_tool_sections(v, window, clip, out);
    if (clip.asset_id == core::adjustment_layer_asset) return;
    // The tools panel's Fit & Fill choices, for a picture whose shape is not the frame's.
    if (auto fill = render_tools_panel(v, static_cast<std::uint8_t>(Tool::FitFill), window)) {
        Section s = look_section(look_field(look_key::blur_fill));
        s.children.push_back(std::move(*fill));
        out.push_back(std::move(s));
    }
}

}  // namespace app::inspector_ui
