/*
 * Draws the toolbar row and the compound bar straight from the view's state, and keeps no state
 * here. The builders read through a const Vexel, so a change can only happen later, in a click
 * listener that on_view_click wires to a command taking the mutable view. render_timeline_toolbar
 * assembles the row from clip_tool_strip, voiceover_button and the small helpers, while
 * compound_crumb is a separate element that its caller places. What a button shows, such as lit,
 * dimmed or its tip, is worked out while drawing, so it is as old as the last redraw until the
 * view is drawn again.
 */
#include "app/ui/timeline/toolbar.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/qa/qa.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/tips.hpp"
#include "app/ui/kit/widgets.hpp"
#include "app/ui/level_meter.hpp"
#include "app/vexel/clips/compounds.hpp"
#include "app/vexel/clips/quick_tools.hpp"
#include "app/vexel/edit/edit_commands.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/recording/voiceover.hpp"
#include "app/vexel/recording/voiceover_state.hpp"
#include "app/vexel/stage/playback.hpp"
#include "app/vexel/timeline/go_to_time.hpp"
#include "app/vexel/timeline/timeline_geometry.hpp"
#include "app/vexel/timeline/toolbar_ops.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "core/ops/compound_edit.hpp"
#include "core/ops/queries.hpp"
#include "gui/color.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/playback_state.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

namespace timeline_toolbar_detail {

using gui::px;
using gui::rems;
using Weak = gui::WeakEntity<Vexel>;

// The one tint for "on": the icon toggles, Follow and the crop button use it, and so does the
// background of the compound bar.
constexpr gui::Rgba lit = gui::rgba(0x7C5CFF24);
// The value of the frame state's active_tool that means the crop panel is open. It is a different
// numbering from the quick tools, where crop is number 8, so the two must not be mixed.
constexpr std::uint8_t crop_tool_panel = 13;

// A click listener that runs `f` on the view and redraws.
template <class F>
auto on_view_click(const Vexel& v, F f) {
    // Captures the weak handle, not `v`: the listener outlives this call, and a weak handle
    // neither dangles nor keeps the view alive. `f` is stored in a non-mutable lambda, so it has
    // to be callable as const; a `mutable` lambda passed here would not compile.
    return [weak = services_of(v).self, f = std::move(f)](const gui::ClickEvent&, gui::Window& w, gui::App& app) {
        (void)with_vexel(app, weak, [&](Vexel& view) { f(view, w); });
    };
}

// `on` only sets the background for this drawing and is not passed to `f`. Plain action buttons
// such as the marker or the zoom steps pass false, while toggles pass their present state. Each
// builder step is called on the moved element, so its result has to be stored back or returned.
gui::Div toolbar_icon(const Vexel& v, std::string_view id, std::string_view icon, bool on, auto f) {
    gui::Div b = kit::icon_button(id, icon, true);
    if (on) b = std::move(b).bg(lit);
    return std::move(b).on_click(on_view_click(v, std::move(f)));
}

// flex_none keeps the one-pixel line from being squeezed away when the row runs short of width.
gui::Div separator() { return gui::div().flex_none().w(px(1)).h(px(20)).m_x(rems(0.25f)).bg(kit::HAIRLINE); }
gui::Div flexible_gap() { return gui::div().flex_1(); }

// The listener is the one in this toolbar that uses the window: it reads the mouse position at the
// moment of the click, so that the track menu opens where the user pressed.
gui::Div add_track_button(const Vexel& v) {
    gui::Div b = qa_probe(gui::div().id("tl-add-track"), "tl-add-track");
    b = std::move(b)
            .flex_row()
            .items_center()
            .gap(rems(0.25f))
            .h(px(28))
            .p_x(rems(0.5f))
            .m_l(rems(0.25f))
            .rounded(6)
            .border(1)
            .border_color(kit::HAIRLINE)
            .text_size(px(12))
            .text_color(kit::MUTED)
            .cursor(gui::Cursor::PointingHand)
            .hover([](gui::StyleRefinement& r) { r.text_color = kit::TEXT; })
            .child(kit::glyph("plus", 13, kit::MUTED))
            .child(gui::text("Track"));
    b = kit::with_tip(std::move(b), kit::tip_text("Add a track: video, text or audio"));
    return std::move(b).on_click(
        on_view_click(v, [](Vexel& view, gui::Window& w) { open_add_track_menu(view, w.mouse_position()); }));
}

// The text is a snapshot taken while drawing, so during playback it advances only as the toolbar
// is drawn again. A click opens the go-to-time entry and does not move the playhead from here.
gui::Div timecode(const Vexel& v) {
    gui::Div t = qa_probe(gui::div().id("tl-timecode"), "tl-timecode");
    t = std::move(t)
            .p_y(px(2))
            .p_x(rems(0.375f))
            .rounded(5)
            .cursor(gui::Cursor::PointingHand)
            .text_size(px(12.5f))
            .hover([](gui::StyleRefinement& r) { r.background = gui::Fill{kit::RAISED}; })
            .child(kit::mono_text(timecode_text(v)));
    t = kit::with_tip(std::move(t), kit::tip_text("Click to type a time and jump there"));
    return std::move(t).on_click(on_view_click(v, [](Vexel& view, gui::Window&) { open_go_to_time(view); }));
}

// `on` decides the text colour and the tint of this drawing, nothing more; the setting itself
// lives in the timeline state.
gui::Div follow_switch(const Vexel& v) {
    const bool on = timeline_of(v).follow_playhead;
    gui::Div f = qa_probe(gui::div().id("tl-follow"), "tl-follow");
    f = std::move(f)
            .p_y(px(3))
            .p_x(rems(0.5f))
            .rounded(6)
            .text_size(px(11))
            .cursor(gui::Cursor::PointingHand)
            .text_color(on ? kit::TEXT : kit::MUTED)
            .child(gui::text("Follow"));
    if (on) f = std::move(f).bg(lit);
    f = kit::with_tip(std::move(f), kit::tip_text("While playing, the timeline follows the red line. It stands "
                                                  "still while your pointer is over the timeline, so you can edit."));
    // Flips the value found at click time instead of writing back `!on`, so two clicks that arrive
    // before a redraw still cancel out.
    return std::move(f).on_click(on_view_click(
        v, [](Vexel& view, gui::Window&) { timeline_of(view).follow_playhead = !timeline_of(view).follow_playhead; }));
}

gui::Div zoom_readout(const Vexel& v) {
    gui::Div r = qa_probe(gui::div().id("tl-zoom-readout"), "tl-zoom-readout");
    // The minimum width holds the place for short texts: going from a two-digit to a three-digit
    // percentage doesn't shift the buttons beside it as long as the text fits in 44 pixels.
    r = std::move(r).min_w(px(44)).text_size(px(11)).text_color(kit::MUTED).child(gui::text(zoom_readout_text(v)));
    return kit::with_tip(std::move(r), kit::tip_text("How far the timeline is zoomed in. 100% shows the whole video."));
}

}  // namespace timeline_toolbar_detail

namespace ttd = timeline_toolbar_detail;

// Builds one quick tool in one of two looks: tools 0 to 3 get an icon with a word, tools 4 to 8 a
// bare icon. `tool` indexes the fixed tables below without a check, so it must be 0 to 8, and a
// new tool needs an entry in the matching table. `crop_open` matters for tool 8 alone.
gui::Div clip_tool_button(const Vexel& v, std::uint8_t tool, bool crop_open) {
    using gui::px;
    // An empty optional means the tool can be used. Otherwise the reason R both dims the button
    // and extends its tip to "tip (not now: R)", so the user can read why it is dimmed.
    const std::optional<std::string> reason = tool_unavailable_reason(v, tool);
    const bool enabled = !reason;
    std::string tip(quick_tool_tip(tool));
    if (reason) tip += " (not now: " + *reason + ")";
    const std::string_view id = quick_tool_info(tool).element_id;
    gui::Div b;
    if (tool <= 3) {
        static constexpr const char* icons[] = {"scissors", "trash", "volume", "music"};
        static constexpr const char* labels[] = {"Split", "Delete", "Split audio", "Sync audio"};
        const gui::Rgba color = enabled ? kit::MUTED : kit::DIM;
        b = qa_probe(gui::div().id(std::string(id)), id);
        b = std::move(b)
                .h(px(34))
                .p_x(px(8))
                .flex_row()
                .items_center()
                .gap(px(6))
                .rounded(6)
                .text_size(px(12.5f))
                .text_color(color)
                .child(kit::glyph(icons[tool], 18, color))
                .child(gui::text(labels[tool]));
        // The hand cursor and the hover brightening are left off a dimmed button, so it doesn't
        // look clickable.
        if (enabled) b = kit::hover_raised_bright(std::move(b).cursor(gui::Cursor::PointingHand));
    } else {
        static constexpr const char* icons[] = {"freeze", "reverse", "mirror", "rotate", "crop"};
        // The second table starts at tool 4, hence the offset: tool 4 takes icons[0], "freeze",
        // and tool 8 takes icons[4], "crop".
        b = kit::icon_button_bare(id, icons[tool - 4], enabled);
        if (tool == 8 && crop_open) b = std::move(b).bg(ttd::lit);
    }
    b = kit::with_tip(std::move(b), kit::tip_text(tip));
    // Attached to dimmed buttons as well, so a click on one still reaches run_quick_tool. `tool`
    // is captured by value because the listener runs long after this call has returned.
    return std::move(b).on_click(
        ttd::on_view_click(v, [tool](Vexel& view, gui::Window&) { run_quick_tool(view, tool); }));
}

gui::Div clip_tool_strip(const Vexel& v) {
    const bool crop_open = frame_of(v).active_tool == ttd::crop_tool_panel;
    // The count cuts the strip from the front of the numbering, so Simple mode shows tools 0 and
    // 1. That works only while Split and Delete keep the first two numbers; reordering the tools
    // would change what Simple mode offers.
    const std::uint8_t count = panels_of(v).mode == EditorMode::Simple ? 2 : 9;
    gui::Div strip = gui::div().flex_row().items_center().flex_none();
    for (std::uint8_t tool = 0; tool < count; ++tool)
        strip = std::move(strip).child(clip_tool_button(v, tool, crop_open));
    return strip;
}

// Whether a recorder object exists is what separates the two looks; there is no extra flag. Idle,
// the button is a square of 34 by 34 pixels; while recording its width follows its contents.
gui::Div voiceover_button(const Vexel& v) {
    using namespace ttd;
    gui::Div b = qa_probe(gui::div().id("tl-mic"), "tl-mic");
    b = std::move(b)
            .flex_row()
            .items_center()
            .justify_center()
            .gap(rems(0.375f))
            .h(px(34))
            .rounded(6)
            .cursor(gui::Cursor::PointingHand);
    if (const AudioRecorder* rec = voiceover_of(v).recorder.get()) {
        const float level = rec->meter_level();
        const double seconds = voiceover_counter_seconds(v);
        // Maps the level to a dot of 8 to 14 pixels: 0 gives 8, 0.5 gives 11, and 1 or more gives
        // 14. NaN is replaced before the clamp because std::clamp would hand it back unchanged,
        // and the dot would then have no valid size.
        const float dot = 8.0f + 6.0f * std::clamp(std::isnan(level) ? 0.0f : level, 0.0f, 1.0f);
        b = std::move(b)
                .p_x(rems(0.625f))
                .bg(gui::rgba(0xFF4D5E28))
                .border(1)
                .border_color(kit::DANGER)
                .text_size(px(12))
                .child(qa_probe(gui::div().w(px(dot)).h(px(dot)).rounded_full().bg(kit::DANGER), "tl-mic-level"))
                .child(kit::mono_text(toolbar_time_text(seconds)))
                .child(gui::text("Stop"));
        b = kit::with_tip(std::move(b), kit::tip_text("Recording a voiceover from where the playhead was. Click to "
                                                      "stop; it lands on the Voiceover track."));
    } else {
        b = kit::hover_raised(std::move(b).w(px(34)).child(kit::glyph("mic", 18, kit::MUTED)));
        b = kit::with_tip(std::move(b), kit::tip_text("Record a voiceover from the playhead. Use headphones so the "
                                                      "microphone doesn't pick up the video's sound."));
    }
    // Both looks share this listener; toggle_voiceover goes by the state at click time, not by the
    // look that was drawn.
    return std::move(b).on_click(on_view_click(v, [](Vexel& view, gui::Window&) { toggle_voiceover(view); }));
}

std::optional<std::string> compound_path_text(const Vexel& v) {
    if (edit_of(v).open_compounds.empty()) return std::nullopt;
    std::string path = "Inside ";
    // Walks the list from its first entry, and puts the separator before each name except the
    // first, so a single open compound gives just "Inside A". Names are looked up by id on each
    // call, so a renamed compound shows its new name at the next redraw.
    for (std::size_t i = 0; i < edit_of(v).open_compounds.size(); ++i) {
        if (i) path += "  ›  ";
        path += core::compound_name(project_of(v), edit_of(v).open_compounds[i].compound_id);
    }
    return path;
}

// Takes its decision from compound_path_text, so the bar and its text can't disagree on whether a
// compound is open. The caller gets no element at all at the top level, rather than an empty bar
// that would still take up height.
std::optional<gui::Div> compound_crumb(const Vexel& v) {
    using namespace ttd;
    const auto path = compound_path_text(v);
    if (!path) return std::nullopt;
    gui::Div back = qa_probe(gui::div().id("compound-back"), "compound-back");
    back = std::move(back)
               .p_y(px(2))
               .p_x(rems(0.5f))
               .rounded(6)
               .bg(kit::ACCENT)
               .text_size(px(12))
               .font_weight(600)
               .cursor(gui::Cursor::PointingHand)
               .child(gui::text("‹ Back"))
               .on_click(on_view_click(v, [](Vexel& view, gui::Window&) { (void)close_compound(view); }));
    gui::Div bar = gui::div()
                       .flex_row()
                       .flex_none()
                       .items_center()
                       .gap(rems(0.75f))
                       .p_y(px(5))
                       .p_x(rems(0.75f))
                       .bg(lit)
                       .border_b(1)
                       .border_color(kit::ACCENT)
                       .child(std::move(back))
                       .child(gui::div().text_size(px(12.5f)).child(gui::text(*path)))
                       .child(gui::div()
                                  .text_size(px(12))
                                  .text_color(kit::MUTED)
                                  .child(gui::text("Changes here show wherever this compound clip is used.")));
    return qa_probe(std::move(bar), "compound-bar");
}

gui::Div render_timeline_toolbar(const Vexel& v) {
    using namespace ttd;
    const TimelineState& tl = timeline_of(v);
    // The two toggles have different homes: the magnet is read from the project, snapping from the
    // timeline state of the view.
    const bool magnet = core::magnet_on(project_of(v));
    // A height of 0 stands for a size not yet known and doesn't count as small. So 900 brings
    // play/pause and the level meter into this row, while 0 and 1080 leave them out.
    const bool small_window = tl.window_height > 0.0f && tl.window_height < 1080.0f;
    gui::Div row = gui::div()
                       .id("tl-toolbar")
                       .flex_row()
                       .flex_none()
                       .h(px(40))
                       .items_center()
                       .gap(rems(0.25f))
                       .p_x(rems(0.75f))
                       .border_b(1)
                       .border_color(kit::HAIRLINE)
                       .child(clip_tool_strip(v))
                       .child(separator())
                       .child(toolbar_icon(v, "tl-magnet", "magnet", magnet,
                                           [](Vexel& view, gui::Window&) { toggle_magnet(view); }))
                       .child(toolbar_icon(v, "tl-snap", "snap", tl.snapping,
                                           [](Vexel& view, gui::Window&) { toggle_snapping(view); }));
    // The words spell out the two toggles in Simple mode if there is room. Here a width of 0
    // counts as wide enough: 0 and 1360 show them, 1359 does not.
    if (panels_of(v).mode == EditorMode::Simple && (tl.window_width == 0.0f || tl.window_width >= 1360.0f)) {
        std::string words =
            std::string("Magnet ") + (magnet ? "on" : "off") + " · Snap " + (tl.snapping ? "on" : "off");
        row = std::move(row).child(qa_probe(
            gui::div().text_size(px(11)).text_color(kit::DIM).child(gui::text(std::move(words))), "tl-toggle-words"));
    }
    // The gap that ends this group pairs with the one after the timecode. Both grow by the same
    // share, so the free width is split evenly on either side of the play, timecode and meter
    // group; removing one would push that group to an edge.
    row = std::move(row)
              .child(toolbar_icon(v, "tl-marker", "flag", false,
                                  [](Vexel& view, gui::Window&) { edit_with_undo_add_marker(view); }))
              .child(voiceover_button(v))
              .child(add_track_button(v))
              .child(flexible_gap());
    if (small_window)
        row = std::move(row).child(toolbar_icon(v, "tl-play", playback_of(v).playing ? "pause" : "play", false,
                                                [](Vexel& view, gui::Window&) { toggle_play_pause(view); }));
    row = std::move(row).child(timecode(v));
    if (small_window) row = std::move(row).child(render_level_meter(v));
    // Fit is lit only if the zoom fits and the view also stands at its start. The margin below 1
    // lets a leftover scroll of, say, 0.4 still count as the start.
    const bool fit_lit = timeline_fitted(v) && tl.timeline_scroll_x < 1.0f;
    return std::move(row)
        .child(flexible_gap())
        .child(follow_switch(v))
        .child(zoom_readout(v))
        .child(toolbar_icon(v, "tl-zoom-out", "zoomout", false,
                            [](Vexel& view, gui::Window&) { zoom_timeline_step(view, zoom_out_factor); }))
        .child(toolbar_icon(v, "tl-zoom-in", "zoomin", false,
                            [](Vexel& view, gui::Window&) { zoom_timeline_step(view, zoom_in_factor); }))
        .child(toolbar_icon(v, "tl-fit", "fit", fit_lit,
                            [](Vexel& view, gui::Window&) { fit_timeline_or_restore(view); }));
}

}  // namespace app
