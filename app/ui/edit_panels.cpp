/*
 * Builds the panel for changing the selected clips. One function tests the selection in a fixed
 * order and returns at the first section that fits, so a later test can rely on the earlier ones
 * having failed. The elements hold no state of their own: they are built from the project,
 * selection, stage and workspace, and their click handlers change those through commands. Canvas
 * text editing has to be started before the title section is asked for. In the tool list, an open
 * tool's block also carries an unpainted overlay that reports its bounds to the scroll handle.
 */
#include "app/ui/edit_panels.hpp"

#include <algorithm>
#include <any>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "app/qa/qa.hpp"
#include "app/ui/clip_tools.hpp"
#include "app/ui/graphics/graphic_section.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/tips.hpp"
#include "app/ui/text/text_tool_panel.hpp"
#include "app/ui/kit/widgets.hpp"
#include "app/ui/tools_panel.hpp"
#include "app/ui/view_events.hpp"
#include "app/vexel/edit/edit_commands.hpp"
#include "app/vexel/kit/text_input.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/stage/stage_state.hpp"
#include "app/vexel/text/titles.hpp"
#include "core/graphics/diagram_record.hpp"
#include "app/vexel/timeline/selection.hpp"
#include "app/vexel/workspace/tool_gate.hpp"
#include "app/vexel/workspace/workspace.hpp"
#include "app/vexel/workspace/workspace_state.hpp"
#include "core/forms/text_style.hpp"
#include "core/ops/bleeps.hpp"
#include "core/ops/queries.hpp"
#include "gui/view.hpp"
#include "media/text/layout.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/vexel.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

namespace edit_panels_detail {

using gui::px;

gui::AnyElement note(std::string_view text, float size, gui::Rgba color) {
    return gui::div().text_size(px(size)).text_color(color).child(gui::text(std::string(text)));
}

gui::AnyElement heading(std::string text) {
    return gui::div().text_size(px(12)).font_weight(600).text_color(kit::MUTED).child(gui::text(std::move(text)));
}

// The key is what a bleep clip's sound is compared with and what a click passes to the edit
// command; the label is only shown. Rewording a label is harmless, while a changed key no longer
// matches clips that hold the old one.
struct BleepSound {
    std::string_view key;
    std::string_view label;
};
constexpr std::array<BleepSound, 5> bleep_sounds{{{"tone", "TV beep"},
                                                  {"silence", "Silence"},
                                                  {"boing", "Boing"},
                                                  {"quack", "Quack"},
                                                  {"scratch", "Record scratch"}}};
// The key works as in BleepSound, but is compared with the clip's mute value; the tip is the
// chip's hover text.
struct BleepMute {
    std::string_view key;
    std::string_view label;
    std::string_view tip;
};
constexpr std::array<BleepMute, 2> bleep_mutes{
    {{"main", "Speech only", "Mutes the speech and the video's own sound. Music on its own track keeps playing."},
     {"all", "All sound", "Mutes everything, music too."}}};

// Gives null both for an empty id and for an id the project no longer holds, so callers need a
// single check. The result points into the project's own clips and is not a copy.
const core::Clip* clip_of(const Vexel& v, const std::optional<std::string>& id) {
    if (!id) return nullptr;
    const auto it = project_of(v).clips.find(*id);
    return it == project_of(v).clips.end() ? nullptr : &it->second;
}

// Tests only that the style has a "graphic" entry, not that its content can be read. A clip that
// is not a text clip, or whose style is not a JSON object, counts as no graphic.
bool panel_is_graphic(const core::Clip& c) {
    const auto* t = c.get_if<core::TextClip>();
    const core::JsonObject* style = t ? t->style.if_object() : nullptr;
    return style != nullptr && style->contains("graphic");
}

// The primary title's or caption's style, read over the base style of its kind.
core::TextStyle primary_style(const core::Clip& c) {
    if (const auto* t = c.get_if<core::TextClip>())
        return core::TextStyle::merge_json(core::TextStyle::default_style(), t->style);
    if (const auto* k = c.get_if<core::CaptionClip>())
        return core::TextStyle::merge_json(core::TextStyle::uppercase_default(), k->style);
    // Other kinds of clip get the plain title defaults, so the function has a result for any clip.
    return core::TextStyle::default_style();
}

// Reads the transform's y of a title or caption. Other kinds have no text position to read and get
// 0.5.
double vertical_position(const core::Clip& c) {
    if (const auto* t = c.get_if<core::TextClip>()) return t->transform.y;
    if (const auto* k = c.get_if<core::CaptionClip>()) return k->transform.y;
    return 0.5;
}

// The open state wins over the applies state when the colour is chosen: an open row is bright even
// if its tool does not fit the selection. A row that does not apply is dimmed and gets no hover
// effect, but it keeps its click handler, so it can still be opened.
gui::AnyElement tool_row_element(const Vexel& v, const ToolRow& row) {
    const std::uint8_t number = row.number();
    const bool open = open_tool_number(v) == number;
    const bool applies = tool_applies_to_selection(v, number);
    const gui::Rgba color = open ? kit::TEXT : applies ? kit::MUTED : kit::DIM;
    gui::Div r = qa_probe(gui::div().id(std::string(row.id)), row.id);
    r.w_full()
        .flex_row()
        .items_center()
        .gap(px(10))
        .p_x(px(10))
        .p_y(px(8))
        .rounded(6)
        .text_color(color)
        .cursor(gui::Cursor::PointingHand)
        .child(kit::glyph(row.icon, 18, color))
        .child(gui::div()
                   .flex_1()
                   .text_size(px(13))
                   .when(open, [](gui::Div& d) { d.font_weight(500); })
                   .child(gui::text(std::string(row.label))))
        .child(gui::div().text_size(px(11)).child(gui::text(open ? "▴" : "▾")));
    // From here the row passes through helpers that take it by value and hand it back, so their
    // result must be assigned to r again before the next step uses it.
    if (open) r.bg(kit::RAISED);
    if (applies) r = kit::hover_panel_bright(std::move(r));
    r = kit::with_table_tip(std::move(r), row.id);
    return std::move(r).on_click(vexel_click(v, [number](Vexel& view) { open_tool(view, number); }));
}

}  // namespace edit_panels_detail

using namespace edit_panels_detail;

// Lays the sound chips, the mute chips and the default chip in one wrapping row. The "SILENCES"
// caption between them takes the full width, which forces a line break and parts the two groups.
gui::AnyElement render_bleep_section(Vexel& v, const core::BleepClip& bleep) {
    auto group = gui::div().flex_row().flex_wrap().gap(px(6)).items_center();
    for (const BleepSound& s : bleep_sounds) {
        const std::string key(s.key);
        group.child(option_chip("bleep-sound-" + key, std::string(s.label), bleep.sound == s.key)
                        .on_click(vexel_click(v, [key](Vexel& view) { edit_with_undo_bleep_sound(view, key); })));
    }
    group.child(gui::div()
                    .w_full()
                    .border_t(1)
                    .border_color(kit::HAIRLINE)
                    .p_t(px(4))
                    .text_size(px(10.5f))
                    .font_weight(600)
                    .text_color(kit::DIM)
                    .child(gui::text("SILENCES")));
    for (const BleepMute& m : bleep_mutes) {
        const std::string key(m.key);
        group.child(kit::with_tip(option_chip("bleep-mute-" + key, std::string(m.label), bleep.mute == m.key),
                                  kit::tip_text(m.tip))
                        .on_click(vexel_click(v, [key](Vexel& view) { edit_with_undo_bleep_mute(view, key); })));
    }
    // The last chip compares this clip's sound with the project's default. With a clip on "boing"
    // and a default of "tone" it reads "Use for new bleeps", and a click passes "boing" on as the
    // new default; once they match, it shows as selected.
    const bool is_default = bleep.sound == core::bleep_sound(project_of(v));
    const std::string sound = bleep.sound;
    group.child(
        option_chip("bleep-default", is_default ? "Used for new bleeps" : "Use for new bleeps", is_default)
            .on_click(vexel_click(v, [sound](Vexel& view) { edit_with_undo_default_bleep_sound(view, sound); })));
    return qa_probe(gui::div().id("bleep-row"), "bleep-row")
        .flex_col()
        .gap(px(8))
        .child(heading("Bleep"))
        .child(std::move(group));
}

namespace edit_panels_detail {

// The Motion or Accent chip of a title: a click opens or shuts its list (the press that just shut it
// from outside does not open it again).
gui::Div popup_chip(const Vexel& v, PopupList list, std::string_view id, const std::string& label, bool selected,
                    std::string_view tip) {
    // The handler takes the pointer position along with the click, because popup_chip_click needs
    // it besides the list to decide whether to open.
    return kit::with_tip(kit::choice_chip(id, label, selected), kit::tip_text(tip))
        .on_click(vexel_click_at(v, [list](Vexel& x, gui::Point at) { popup_chip_click(x, list, at.x, at.y); }));
}

// The panel under an open chip with its choices; a press inside it is its own, not one outside.
gui::Div choice_list() {
    return kit::press_guard(gui::div()
                                .flex_col()
                                .gap(px(2))
                                .p(px(4))
                                .rounded(8)
                                .bg(gui::rgb(0x1C1F25))
                                .border(1)
                                .border_color(kit::HAIRLINE)
                                .shadow(kit::large_shadow()));
}

}  // namespace edit_panels_detail

// Two clips are looked up here: the one whose words are being edited and the primary selected one.
// The heading, position chips and letter warning read the edited clip, while the motion and accent
// values come from the primary clip. The card is left out if either is gone or is neither a title
// nor a caption.
std::optional<gui::AnyElement> render_title_section(Vexel& v) {
    const auto& edit = stage_of(v).canvas_text_edit;
    if (!edit || !services_of(v).app) return std::nullopt;
    const core::Clip* edited = clip_of(v, edit->clip_id);
    if (edited == nullptr || !(edited->is<core::TextClip>() || edited->is<core::CaptionClip>())) return std::nullopt;
    const core::Clip* primary = clip_of(v, selection_of(v).selected_clip);
    if (primary == nullptr || !(primary->is<core::TextClip>() || primary->is<core::CaptionClip>())) return std::nullopt;
    const bool advanced = panels_of(v).mode == EditorMode::Advanced;
    const bool title = edited->is<core::TextClip>();

    auto card = qa_probe(gui::div().id(std::string("text-card")), "text-card");
    card.flex_col().gap(px(8)).p(px(10)).rounded(8).bg(kit::DEEP).border(1).border_color(kit::HAIRLINE);
    card.child(heading(title ? "Text" : "Caption"));
    card.child(qa_probe(gui::div().w_full(), "title-words").child(gui::view(edit->input)));

    auto positions = gui::div().flex_row().gap(px(6));
    const double y = vertical_position(*edited);
    for (const TextPositionChoice& choice : text_position_choices) positions.child(text_position_chip(v, choice, y));
    card.child(std::move(positions));

    // The mode decides first: Advanced shows the full card whatever the "More…" flag says, so that
    // flag only matters in Simple mode. The same value, negated, asks the text tool for its
    // compact form further down.
    const bool full = advanced || workspace_of(v).title_more_open;
    if (title && full) {
        const core::TextStyle style = primary_style(*primary);
        card.child(gui::div().w_full().h(px(1)).bg(kit::HAIRLINE));
        // The two chips share a row and an open list stands under it, so a list that closes on a
        // press never moves the chip under the pointer.
        const auto motion = std::min<std::size_t>(static_cast<std::size_t>(style.motion), motion_labels.size() - 1);
        // Both indexes are capped at the last label, so a style value beyond the table cannot read
        // past its end. With five labels, for example, a value of 7 would become 4.
        const auto accent = std::min<std::size_t>(static_cast<std::size_t>(style.accent), accent_labels.size() - 1);
        card.child(
            gui::div()
                .flex_row()
                .flex_wrap()
                .gap(px(6))
                .child(popup_chip(v, PopupList::Motion, "text-motion", fmt::format("Motion: {}", motion_labels[motion]),
                                  style.motion != core::Loop::None,
                                  "Movement that carries on while the title shows: pulse, float, wiggle, shake or "
                                  "flicker."))
                .child(popup_chip(v, PopupList::Accent, "text-accent", fmt::format("Accent: {}", accent_labels[accent]),
                                  style.accent != core::Accent::None,
                                  "A line, side bar or frame that draws itself on as the title comes in.")));
        // Clears both flags, so either list can use it for Escape. It captures nothing and works
        // on the Vexel it is handed, which lets the handler run it after this render has ended.
        const auto close_lists = [](Vexel& x) {
            workspace_of(x).motion_popup_open = false;
            workspace_of(x).accent_popup_open = false;
        };
        // At most one list is drawn: if both flags were ever set, the motion list would win.
        if (workspace_of(v).motion_popup_open) {
            gui::Div list = choice_list().with(escape_closes(v, close_lists));
            // The loop index is cast straight to the enum, so the labels must stand in the order
            // of the enum's values. A label inserted in the wrong place would name one motion and
            // set another.
            for (std::size_t i = 0; i < motion_labels.size(); ++i)
                list.child(text_motion_chip(v, static_cast<core::Loop>(i), style.motion));
            card.child(std::move(list));
        } else if (workspace_of(v).accent_popup_open) {
            gui::Div list = choice_list().with(escape_closes(v, close_lists));
            // The accent labels depend on their enum's order in the same way.
            for (std::size_t i = 0; i < accent_labels.size(); ++i)
                list.child(text_accent_chip(v, static_cast<core::Accent>(i), style.accent));
            card.child(std::move(list));
        }
        // A title can ride on what moves behind it in the video; captions keep their place.
        card.child(gui::div().flex_row().child(render_follow_controls(v)));
    }
    if (!advanced) {
        // The flag lives in the workspace state and not in the card, which is rebuilt on each
        // render and would forget it.
        const bool open = workspace_of(v).title_more_open;
        card.child(qa_probe(kit::quiet_button("text-more", std::nullopt, open ? "Fewer" : "More…"), "text-more")
                       .on_click(vexel_click(v, [](Vexel& view) {
                           workspace_of(view).title_more_open = !workspace_of(view).title_more_open;
                       })));
    }
    // The warning stands just before the text tool's controls, which close the section: compact in
    // Simple mode until "More…" opens it.
    if (const auto shown = core::display_text(*edited); shown && media::has_unshowable_letters(*shown))
        card.child(qa_probe(gui::div().id(std::string("text-letters")), "text-letters")
                       .text_size(px(12))
                       .text_color(kit::DANGER)
                       .child(gui::text("Some letters in this text can't be shown in the exported video yet.")));
    // The text tool may have nothing to show; the card is then returned without it.
    if (auto tool = render_text_style_panel(v, !full)) card.child(std::move(*tool));
    return gui::AnyElement(std::move(card));
}

// The order of the tests below carries meaning. A graphic or an infographic may itself be a text
// clip, so both are tried before the title section, which would otherwise take them as plain
// titles.
std::vector<gui::AnyElement> render_edit_panel(Vexel& v, gui::Window& window, std::size_t placed_before,
                                               const gui::ScrollHandle& scroller, float gap) {
    (void)placed_before;  // the tool rows need no position of their own in this column
    std::vector<gui::AnyElement> out;
    const std::vector<std::string> ids = selected_clip_ids(v);
    const std::size_t n = ids.size();
    std::size_t graphics = 0;
    bool some_not_text = false;
    for (const std::string& id : ids) {
        // The lookup with at() throws for an unknown id, so the selected ids must be clips that
        // are still in the project.
        const core::Clip& c = project_of(v).clips.at(id);
        if (panel_is_graphic(c)) ++graphics;
        if (!c.is<core::TextClip>()) some_not_text = true;
    }
    // Mixed needs at least two clips, with some but not all of them graphics, and one that is no
    // text clip. A graphic with a video clip is mixed. A graphic with a plain title is not, as
    // both are text clips, and neither are two graphics.
    const bool mixed = n >= 2 && graphics > 0 && graphics < n && some_not_text;
    if (mixed) out.push_back(note(mixed_selection_text, 12.5f, kit::MUTED));

    const core::Clip* primary = clip_of(v, selection_of(v).selected_clip);
    // The bleep test stands before the return for a mixed selection, so a mixed selection whose
    // primary clip is a bleep shows the message with the bleep section under it.
    if (primary != nullptr) {
        if (const auto* bleep = primary->get_if<core::BleepClip>()) {
            out.push_back(render_bleep_section(v, *bleep));
            return out;
        }
    }
    if (mixed) return out;
    // An empty result means that the graphic section does not take this selection, and the search
    // goes on.
    if (auto graphic = render_graphic_section(v, window)) {
        out.push_back(std::move(*graphic));
        return out;
    }
    // Only a diagram its editor can read: a title whose "diagram" entry is no diagram stays a title.
    if (core::edited_diagram(project_of(v), selection_of(v).selected_clip)) {
        auto column = gui::div().flex_col().gap(px(8));
        column.child(note(infographic_note, 12.5f, kit::MUTED));
        column.child(kit::primary_button("infographic-edit", std::nullopt, "Edit its words and layout")
                         .on_click(vexel_click(v, [](Vexel& view) { open_infographic_editor(view); })));
        out.push_back(std::move(column));
        return out;
    }
    // The words box follows the selected title or caption wherever this panel is drawn, so a layout
    // that shows the panel on its own still has the field the typing goes to.
    start_canvas_text_edit(v, window);
    // This relies on the call just above: without a canvas text edit on the stage the section is
    // empty, and a selected title would fall through to the hints below.
    if (auto section = render_title_section(v)) {
        out.push_back(std::move(*section));
        return out;
    }
    // Reached only when the sections above had nothing to show. The test is on the primary id
    // itself, not on whether the clip was found.
    if (!selection_of(v).selected_clip) {
        out.push_back(note(nothing_selected_text, 12.5f, kit::MUTED));
        return out;
    }
    // Simple mode ends here. The hint about picking a tool is added only for a media clip, while
    // the hint about Advanced mode is shown in either case.
    if (panels_of(v).mode != EditorMode::Advanced) {
        if (selected_media_clip(v) != nullptr) out.push_back(note(simple_tools_hint, 12.5f, kit::MUTED));
        out.push_back(note(advanced_hint, 11.5f, kit::DIM));
        return out;
    }
    // A title or caption has its own section above; a shape lists the tools too, those it does not take
    // dimmed with their reason a click away.
    if (primary == nullptr || !(primary->is<core::MediaClip>() || primary->is<core::ShapeClip>())) return out;
    // The list is a temporary that the loop keeps alive, so its elements can be moved out instead
    // of copied.
    for (gui::AnyElement& e : render_tool_list(v, window, scroller, gap)) out.push_back(std::move(e));
    return out;
}

// Goes through the tool table in order. A closed tool adds just its row, and the open one adds a
// single block, so its row, choices and Reset count as one child of the caller's column.
std::vector<gui::AnyElement> render_tool_list(Vexel& v, gui::Window& window, const gui::ScrollHandle& scroller,
                                              float gap) {
    std::vector<gui::AnyElement> out;
    bool block_shown = false;
    for (const ToolRow& row : tool_table) {
        // A tool that is offered regardless stays listed, dimmed if it does not apply; another is
        // skipped until it fits the selection.
        if (!tool_always_offered(row.number()) && !tool_applies_to_selection(v, row.number())) continue;
        if (open_tool_number(v) != row.number()) {
            out.push_back(tool_row_element(v, row));
            continue;
        }
        auto panel = render_tools_panel(v, row.number(), window);
        if (!panel) {  // no choices: the open row stands alone
            out.push_back(tool_row_element(v, row));
            continue;
        }
        // The row, its choices and Reset as one block, spaced as the column spaces its children.
        auto block = gui::div().relative().flex_col().gap(px(gap)).child(tool_row_element(v, row));
        block.child(std::move(*panel));
        if (tool_has_reset(row.number())) {
            // The click handler runs after this loop has moved on, so it captures a copy of the
            // tool and not the row.
            const Tool tool = row.tool;
            block.child(
                kit::hover_raised_bright(kit::button("tool-reset", std::nullopt, "Reset").text_color(kit::MUTED))
                    .on_click(vexel_click(v, [tool](Vexel& view) { reset_tool(view, tool); })));
        }
        // The overlay is positioned absolutely, and the block is marked relative so that the
        // overlay spans the block. It is given the row's number so the scroll handle can tell one
        // tool's block from another's.
        block.child(tool_block_into_view(v, row.number(), scroller));
        out.push_back(std::move(block));
        block_shown = true;
    }
    // Without an open block there is no overlay to report one, so the handle is told here to drop
    // what it remembers. The parameter is const, so the call goes through a copy, which relies on
    // copies of a handle sharing their state.
    if (!block_shown) gui::ScrollHandle(scroller).forget_block();
    return out;
}

// A canvas serves as the probe because its prepaint callback receives the final bounds, which are
// not known while the elements are being built. The paint callback is empty, so nothing is drawn
// over the controls.
gui::AnyElement tool_block_into_view(const Vexel& v, std::uint8_t number, gui::ScrollHandle scroller) {
    gui::Canvas reporter = gui::canvas(
        [weak = services_of(v).self, number, scroller](const gui::PrepaintInfo& info) -> std::any {
            // With no current window there is no app to reach, so this pass reports nothing to the
            // handle.
            gui::Window* w = gui::Window::current();
            if (w == nullptr) return {};
            // A new render is requested only when reveal_block returns true. Notifying on each
            // prepaint would make every frame ask for another. The view is held weakly and the
            // result of the update is ignored, so a view that is already gone is no error here.
            if (gui::ScrollHandle(scroller).reveal_block(number, info.bounds))
                (void)weak.update(w->app(), [](Vexel&, gui::Context<Vexel>& cx) { cx.notify(); });
            return {};
        },
        [](const gui::PaintInfo&, std::any&, gui::Painter&) {});
    // Pinning the canvas to the top left at full size makes its bounds equal to the block's, and
    // being absolute it takes no room in the column.
    reporter.absolute().top(px(0)).left(px(0)).size_full().paints_nothing();
    return gui::AnyElement(std::move(reporter));
}

}  // namespace app
