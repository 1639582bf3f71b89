/*
 * Draws the export dialog afresh from the view's state and turns clicks on it into calls that
 * change that state. render_export_panel looks at which screen the panel's variant holds (choices,
 * running, done or failed), has the matching function build the body, and sets it between a fixed
 * header and an optional footer over a scrim. The screen functions take the view as const and keep
 * nothing between draws; changes go through click handlers that hold a weak handle, reach the view
 * through it and cause a new draw. Several helpers dereference the optional panel without testing
 * it, so they rely on render_export_panel having returned early when there is none. Two text
 * helpers at the end word the time left and shorten a folder path.
 */
#include "app/ui/export_panel.hpp"
#include "app/ui/view_events.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include "app/qa/qa.hpp"
#include "app/shell/data_dir.hpp"
#include "app/ui/kit/panel_functions.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/tips.hpp"
#include "app/ui/kit/widgets.hpp"
#include "app/vexel/edit/edit_commands.hpp"
#include "app/vexel/export/export.hpp"
#include "app/vexel/export/export_size.hpp"
#include "app/vexel/export/export_texts.hpp"
#include "app/vexel/help/support.hpp"
#include "app/vexel/stage/stage.hpp"
#include "base/unicode.hpp"
#include "core/ops/clip_index.hpp"
#include "core/ops/queries.hpp"
#include "media/export/encoder.hpp"
#include "media/ffmpeg_resources.hpp"
#include "gui/tab_focus.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/vexel.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

namespace export_panel_detail {

namespace fs = std::filesystem;
using gui::px;
using gui::rems;
using namespace kit;

using ViewHandle = gui::WeakEntity<Vexel>;

// A click handler that runs `f` on the view and redraws it; nothing when the view is gone.
kit::ClickHandler on_view(const ViewHandle& view, std::function<void(Vexel&)> f) {
    // The handler runs long after the draw that made it, so it owns a copy of the weak handle and
    // of `f`. For the same reason `f` has to capture by value: a reference to a local of the
    // drawing function would dangle by the time of the click.
    return [view, f = std::move(f)](const gui::ClickEvent&, gui::Window&, gui::App& app) {
        (void)with_vexel(app, view, f);
    };
}

// Together with choice_fill this gives chips, cards and the sound-only row one selected look, so a
// change here shows on all of them.
gui::Rgba choice_border(bool selected) { return selected ? ACCENT : HAIRLINE; }
// Alpha 0x24 is 36 of 255, about 14% of the accent colour, so the text on a selected card stays
// readable over it.
gui::Rgba choice_fill(bool selected) { return selected ? gui::with_alpha(ACCENT, 0x24) : PANEL; }

gui::Text label(std::string text, float size, gui::Rgba colour) {
    return std::move(gui::text(std::move(text)).text_size(px(size))).text_color(colour);
}

// Returns the box still open for more children; callers add the text and any buttons. The probe
// name is what tells one note from another in QA, so each caller passes its own.
gui::Div note_box(std::string_view probe) {
    return qa_probe(gui::div().rounded(8).border(1).border_color(LINE).p(px(12)).flex_col().gap(px(8)), probe);
}

gui::Div plain_button(std::string_view id, Icon icon, std::string_view text) {
    return hover_raised_bright(button(id, icon, text).text_color(MUTED));
}

gui::Div right_row() { return gui::div().flex_row().justify_end().items_center().gap(px(8)); }

// ----- choice rows -----

// "1080×1920, 10 min" in a narrow chip: at 10 px the longest size line stays whole in a fifth of the
// panel; should one still not fit, it breaks after the size, never inside "3 min".
gui::Div size_limit_line(std::size_t index, const std::string& line) {
    // Splits the line into two labels that cannot wrap inside themselves, within a row that may
    // wrap between them. "1080×1920, 10 min" becomes "1080×1920," and "10 min", so the one
    // possible break falls after the comma.
    gui::Div row = gui::div()
                       .id(gui::ElementId("platform-limits", static_cast<int64_t>(index)))
                       .flex_row()
                       .flex_wrap()
                       .justify_center();
    // Searches for the two ASCII bytes of ", ", so multi-byte characters such as "×" before it do
    // not disturb the cut. A line without that pair stays a single label.
    const std::size_t comma = line.find(", ");
    if (comma == std::string::npos) return std::move(row).child(label(line, 10, DIM).whitespace_nowrap());
    // `comma + 1` keeps the comma and `comma + 2` skips the space after it. The no-break space
    // takes the place of the skipped one, so the two labels still read as one line when they share
    // a row.
    return std::move(row)
        .child(label(line.substr(0, comma + 1) + "\u00a0", 10, DIM).whitespace_nowrap())
        .child(label(line.substr(comma + 2), 10, DIM).whitespace_nowrap());
}

// Builds the look of a chip but gives it no click handler; platform_chips adds that, because a
// preset and "Other / custom" lead to different calls. `compact` is set while the quality section
// is open: the badge shrinks from 34 to 24 px, the padding halves, and the quality and size lines
// are left out.
gui::Div platform_chip(std::size_t index, std::string_view name, std::string_view badge, gui::Rgba badge_colour,
                       std::string quality_line, std::string size_line, bool selected, bool compact) {
    // The index serves as element id and as part of the probe names, so it must differ between the
    // chips of one draw. "Other / custom" gets the number of presets, one past the last preset.
    const gui::ElementId id("platform", static_cast<int64_t>(index));
    gui::Div chip = gui::div()
                        .id(id)
                        .flex_1()
                        .flex_col()
                        .items_center()
                        .gap(px(compact ? 4 : 6))
                        .p_y(px(compact ? 8 : 16))
                        .p_x(px(4))
                        .rounded(10)
                        .border(1)
                        .border_color(choice_border(selected))
                        .bg(choice_fill(selected))
                        .cursor(gui::Cursor::PointingHand)
                        .child(gui::div()
                                   .size(px(compact ? 24 : 34))
                                   .rounded(10)
                                   .bg(badge_colour)
                                   .flex()
                                   .items_center()
                                   .justify_center()
                                   .text_size(px(12))
                                   .font_weight(800)
                                   .text_color(WHITE)
                                   .child(gui::text(std::string(badge))))
                        // 12 px: "Other / custom", the longest name, fits one line of a fifth of the panel.
                        .child(label(std::string(name), 12, TEXT).font_weight(500).whitespace_nowrap());
    if (!compact) {
        chip = std::move(chip)
                   .child(label(std::move(quality_line), 10.5f, DIM))
                   .child(qa_probe(size_limit_line(index, size_line), fmt::format("platform-limits-{}", index)));
    }
    return qa_probe(std::move(chip), fmt::format("platform-{}", index));
}

// Thin wrapper that attaches the click to the kit's chip, so range chips and quality pills are
// made the same way.
gui::Div choice_chip(std::string id, std::string text, bool selected, kit::ClickHandler click) {
    return kit::choice_chip(id, text, selected).on_click(std::move(click));
}

// The name sits in a column of 84 px that may not shrink, so the first option starts at the same x
// in each row. Options are added by the caller and wrap when the row is full. The "Save as" row in
// simple_details repeats the same width by hand.
gui::Div option_row(std::string_view name) {
    return gui::div()
        .flex_row()
        .flex_wrap()
        .items_center()
        .gap(rems(0.375f))
        .child(gui::div().w(px(84)).flex_none().child(label(std::string(name), 12, MUTED)));
}

// A card for one picture size. It is never shown as selected while the format is sound only:
// `short_side` keeps its old value then, and without the format test a picture size would light up
// for a file that has no picture.
gui::Div quality_card(const core::Project& project, const core::Quality& current, std::uint32_t short_side,
                      std::string id, std::string text, const ViewHandle& view) {
    const bool selected = current.format != core::ExportFormat::Audio && current.short_side == short_side;
    // The size shown follows the project's aspect, so the same card reads differently for a tall
    // and a wide project.
    const auto [w, h] = core::export_frame_size(project.settings.aspect, short_side);
    gui::Div card = gui::div()
                        .id(id)
                        .flex_1()
                        .basis(px(0))
                        .flex_col()
                        .gap(px(2))
                        .p_x(rems(0.75f))
                        .p_y(rems(0.5f))
                        .rounded(8)
                        .border(1)
                        .border_color(choice_border(selected))
                        .bg(choice_fill(selected))
                        .cursor(gui::Cursor::PointingHand)
                        .child(label(std::move(text), 12.5f, TEXT).font_weight(500))
                        .child(label(fmt::format("{} × {}", w, h), 11, DIM))
                        .on_click(on_view(view, [short_side](Vexel& v) {
                            // The panel may have closed between the draw and the click, so it is
                            // tested again before it is read.
                            if (!exporting_of(v).panel) return;
                            // Starts from the quality at the time of the click, not the one drawn,
                            // and changes just the size, so the frame rate, level and file type
                            // stay as they are.
                            core::Quality q = exporting_of(v).panel->quality;
                            q.short_side = short_side;
                            // Choosing a picture size asks for a picture, so sound only gives way
                            // to MP4. HEVC and ProRes are kept.
                            if (q.format == core::ExportFormat::Audio) q.format = core::ExportFormat::Mp4;
                            set_export_quality(v, q);
                        }));
    return qa_probe(std::move(card), id);
}

// A card for one file type in the simple view. `key` goes into the element id and probe name,
// while `title` and `subtitle` are what the person reads, so wording can change without changing
// the ids.
gui::Div save_type_card(core::ExportFormat current, bool hevc_unavailable, core::ExportFormat value,
                        std::string_view key, std::string_view title, std::string_view subtitle,
                        const ViewHandle& view) {
    const std::string id = fmt::format("savetype-{}", key);
    const bool selected = current == value;
    // Only HEVC can be switched off here. `selected` is worked out apart from this, so a panel
    // already set to HEVC still shows the card as chosen even when it cannot be clicked.
    const bool disabled = value == core::ExportFormat::Hevc && hevc_unavailable;
    gui::Div card = gui::div()
                        .id(gui::ElementId(id))
                        .flex_row()
                        .items_center()
                        .gap(rems(0.375f))
                        .p_x(rems(0.625f))
                        .p_y(px(5))
                        .rounded(7)
                        .border(1)
                        .border_color(choice_border(selected))
                        .bg(choice_fill(selected))
                        .child(label(std::string(title), 12, disabled ? DIM : TEXT).font_weight(500))
                        .child(label(std::string(subtitle), 11, DIM));
    // An unavailable card stays visible with a tip that says why, but gets neither the pointing
    // hand nor a click handler, so it cannot set a format the computer cannot make.
    if (disabled) {
        card = with_tip(std::move(card), tip_text("This computer can't make HEVC files. MP4 plays everywhere."));
    } else {
        card = std::move(card).cursor(gui::Cursor::PointingHand).on_click(on_view(view, [value](Vexel& v) {
            if (!exporting_of(v).panel) return;
            core::Quality q = exporting_of(v).panel->quality;
            q.format = value;
            set_export_quality(v, q);
        }));
    }
    return qa_probe(std::move(card), id);
}

// `value` is the complete quality to set, fixed when the pill is drawn. A click replaces all the
// settings with it, unlike the cards of the simple view, which read the current quality on click
// and change a part of it.
gui::Div quality_pill(std::string id, std::string text, bool selected, core::Quality value, const ViewHandle& view) {
    return choice_chip(std::move(id), std::move(text), selected,
                       on_view(view, [value](Vexel& v) { set_export_quality(v, value); }));
}

// ----- the choices screen -----

gui::Div advanced_details(const Vexel& v, const core::Quality& q, bool hevc_unavailable, const ViewHandle& view) {
    // Each pill below carries a copy of the current quality with one field changed. With 1080p at
    // 25 fps chosen, the "720p" pill holds 720 and 25 fps with the same level and file type, so a
    // click in one row leaves the other rows alone.
    gui::Div details = gui::div().flex_col().gap(px(10));
    gui::Div res = option_row("Resolution");
    // The number is the short side of the frame, which is why one list fits tall and wide projects
    // alike; "4K" is 2160 on that side.
    for (auto [side, text] : {std::pair<std::uint32_t, const char*>{480, "480p"},
                              {720, "720p"},
                              {1080, "1080p"},
                              {1440, "1440p"},
                              {2160, "4K"}}) {
        core::Quality value = q;
        value.short_side = side;
        res = std::move(res).child(quality_pill(fmt::format("res-{}", side), text, q.short_side == side, value, view));
    }
    gui::Div rate = option_row("Frame rate");
    // Zero means "follow the project" and is labelled with the project's own rate, such as
    // "Project (30)". The other values get their text from fps_text, while the pill ids use the
    // raw number.
    for (std::uint32_t fps : {0u, 23976u, 24u, 25u, 29970u, 30u, 50u, 59940u, 60u}) {
        core::Quality value = q;
        value.fps = fps;
        const std::string text = fps == 0 ? fmt::format("Project ({})", project_of(v).settings.fps) : fps_text(fps);
        rate = std::move(rate).child(quality_pill(fmt::format("fps-{}", fps), text, q.fps == fps, value, view));
    }
    gui::Div level = option_row("Quality");
    // The third item is the stable part of the id; the second is the text on screen.
    for (auto [l, text, key] : {std::tuple{core::QualityLevel::Smaller, "Smaller", "smaller"},
                                std::tuple{core::QualityLevel::Standard, "Standard", "standard"},
                                std::tuple{core::QualityLevel::High, "High", "high"}}) {
        core::Quality value = q;
        value.level = l;
        level = std::move(level).child(quality_pill(fmt::format("level-{}", key), text, q.level == l, value, view));
    }
    gui::Div file = option_row("File");
    for (auto [f, text, key] : {std::tuple{core::ExportFormat::Mp4, "MP4 (H.264)", "mp4"},
                                std::tuple{core::ExportFormat::Hevc, "MP4 (HEVC, smaller)", "hevc"},
                                std::tuple{core::ExportFormat::ProRes, "ProRes 422 (.mov)", "prores"},
                                std::tuple{core::ExportFormat::Audio, "Sound only (M4A)", "audio"}}) {
        // Without HEVC support a plain box with a tip takes the pill's place. It has no click
        // handler, and `continue` skips the pill that would otherwise be added as well.
        if (f == core::ExportFormat::Hevc && hevc_unavailable) {
            gui::Div off = gui::div().rounded(7).p_x(px(10)).p_y(px(5)).border(1).border_color(HAIRLINE).child(
                label(text, 12, DIM));
            off = with_tip(std::move(off),
                           tip_text("This computer can't make HEVC files. MP4 (H.264) plays everywhere."));
            file = std::move(file).child(qa_probe(std::move(off), "format-hevc"));
            continue;
        }
        core::Quality value = q;
        value.format = f;
        file = std::move(file).child(quality_pill(fmt::format("format-{}", key), text, q.format == f, value, view));
    }
    details =
        std::move(details).child(std::move(res)).child(std::move(rate)).child(std::move(level)).child(std::move(file));
    // Sound only has no picture, so the line with bitrate, frame rate and codec is left out for
    // it.
    if (q.format != core::ExportFormat::Audio) {
        // The bitrate comes from the same aspect, project rate and quality that the pills edit.
        // Dividing by a million turns a value of 8,000,000 into "8.0 Mbps".
        const double mbps =
            double(core::video_bitrate(project_of(v).settings.aspect, project_of(v).settings.fps, q)) / 1'000'000.0;
        // MP4 is the one format left for the last case, since sound only is ruled out by the
        // condition above.
        const std::string codec = q.format == core::ExportFormat::ProRes ? "ProRes 422"
                                  : q.format == core::ExportFormat::Hevc ? "HEVC"
                                                                         : "H.264";
        // A chosen rate of zero is shown as the project's number here, so the line names a real
        // rate and not "0 fps".
        const std::string rate_text = q.fps == 0 ? std::to_string(project_of(v).settings.fps) : fps_text(q.fps);
        details =
            std::move(details).child(label(fmt::format("{:.1f} Mbps · {} fps · {}", mbps, rate_text, codec), 11, DIM));
    }
    return details;
}

// The simple counterpart of advanced_details. Its cards set the size and file type; frame rate and
// level have no control here and stay as the platform or the advanced view left them. Sound only
// is not among the file types, because choices_screen has its own card for it; while that is
// chosen, no card in this section is highlighted.
gui::Div simple_details(const Vexel& v, const core::Quality& q, bool hevc_unavailable, const ViewHandle& view) {
    // Builds a new row on each call, since adding a child consumes the element it is called on.
    auto row = [] { return gui::div().flex_row().gap(px(8)); };
    return gui::div()
        .flex_col()
        .gap(px(8))
        .child(row()
                   .child(quality_card(project_of(v), q, 1080, "quality-high", "Best (1080p)", view))
                   .child(quality_card(project_of(v), q, 720, "quality-standard", "Smaller file (720p)", view))
                   .child(quality_card(project_of(v), q, 480, "quality-480", "Tiny (480p)", view)))
        .child(row().child(quality_card(project_of(v), q, 2160, "quality-4k", "Extra sharp (4K)", view)))
        .child(qa_probe(row()
                            .items_center()
                            .child(gui::div().w(px(84)).flex_none().child(label("Save as", 12, MUTED)))
                            .child(save_type_card(q.format, hevc_unavailable, core::ExportFormat::Mp4, "mp4", "MP4",
                                                  "plays everywhere", view))
                            .child(save_type_card(q.format, hevc_unavailable, core::ExportFormat::Hevc, "hevc", "HEVC",
                                                  "smaller file", view))
                            .child(save_type_card(q.format, hevc_unavailable, core::ExportFormat::ProRes, "prores",
                                                  "ProRes", "for other editors", view)),
                        "export-save-as"));
}

// The two halves are returned apart because render_export_panel puts the content in the scrolling
// area and the footer below it, so the buttons stay in view however long the choices get.
struct ChoicesParts {
    gui::Div content;
    gui::Div footer;
};

// The chips of the platforms the frame suits, each with its quality and size, and "Other / custom".
gui::Div platform_chips(const Vexel& v, const ViewHandle& view) {
    const ExportPanel& panel = *exporting_of(v).panel;
    const core::Quality& q = panel.quality;
    const auto list = platform_presets(project_of(v).settings.aspect);
    // 4 px between the chips leaves each one room for its size line on one row.
    gui::Div chips = gui::div().flex_row().gap(px(4));
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The chosen chip shows the settings as they are now, including changes made by hand; the
        // others show what their preset would give. The file type is taken from the current
        // quality for all of them, so a platform is described for the kind of file already picked.
        const core::Quality shown =
            i == panel.platform ? q : core::Quality{list[i].short_side, list[i].fps, list[i].level, q.format};
        chips = std::move(chips).child(
            platform_chip(i, list[i].name, list[i].badge, gui::rgb(list[i].colour), quality_label(project_of(v), shown),
                          export_size_label(project_of(v), shown, &list[i]), i == panel.platform, panel.more_open)
                .on_click(on_view(view, [i](Vexel& vx) { on_platform_click(vx, i); })));
    }
    {
        // "Other / custom" has no entry in the list. It is stored as the index just past the end,
        // so with five presets `panel.platform == 5` means it is chosen.
        const std::size_t n = list.size();
        const bool selected = panel.platform == n;
        // While another chip is chosen, this one previews 1080 at the project's own rate (0) and
        // Standard quality.
        const core::Quality shown = selected ? q : core::Quality{1080, 0, core::QualityLevel::Standard, q.format};
        chips = std::move(chips).child(
            platform_chip(n, "Other / custom", "…", RAISED, quality_label(project_of(v), shown),
                          export_size_label(project_of(v), shown, nullptr), selected, panel.more_open)
                .on_click(on_view(view, [](Vexel& vx) { on_other_platform_click(vx); })));
    }
    return chips;
}

// Why there is nothing to export yet: an empty timeline, or files that are missing with a way to
// find each.
gui::Div with_export_problem(const Vexel& v, const ViewHandle& view, gui::Div content) {
    // Adds at most one note and returns the content otherwise unchanged. An empty timeline comes
    // first: missing files are not mentioned until there is something to export.
    const ExportPanel& panel = *exporting_of(v).panel;
    // Read on every draw: the drawn project's index knows its end without walking its clips.
    const std::shared_ptr<const core::ClipIndex> drawn = current_clip_index(v);
    // Written as "not greater than zero" so that a NaN duration counts as empty too. Without a
    // drawn index the duration is worked out from the project itself.
    if (!((drawn ? drawn->duration() : core::duration(project_of(v))) > 0.0)) {
        content = std::move(content).child(
            note_box("export-problem").child(label(std::string(export_texts::nothing_to_export), 12.5f, TEXT)));
    } else if (auto message = missing_files_message(panel.missing_files)) {
        gui::Div box = note_box("export-problem").child(label(std::move(*message), 12.5f, TEXT));
        // The message covers the whole list, but at most five files get a row with a button: with
        // eight missing, rows 0 to 4 are drawn. The button keeps a copy of the file's id, not its
        // position, so it still means the same file if the list changes before the click.
        for (std::size_t n = 0; n < panel.missing_files.size() && n < 5; ++n) {
            box = std::move(box).child(
                gui::div()
                    .flex_row()
                    .justify_between()
                    .items_center()
                    .gap(rems(0.5f))
                    .child(gui::text(panel.missing_files[n].name))
                    .child(plain_button(fmt::format("export-find-{}", n), {}, "Find it…")
                               .on_click(on_view(
                                   view, [id = panel.missing_files[n].id](Vexel& vx) { find_missing_file(vx, id); }))));
        }
        content = std::move(content).child(std::move(box));
    }
    return content;
}

// The file's name and size, a note on a long export, and the buttons.
gui::Div choices_footer(const Vexel& v, const ViewHandle& view, double start, double end) {
    // `start` and `end` come from choices_screen, so the size and the long-export note speak of
    // the same range as the notes above.
    const core::Quality& q = exporting_of(v).panel->quality;
    const double length = end - start;
    // The size row is drawn even while there is no text for it yet; an empty label stands in, so
    // the element and its probe are there from the first draw.
    gui::Div footer =
        gui::div()
            .flex_col()
            .border_t(1)
            .border_color(HAIRLINE)
            .p_t(px(12))
            .p_x(px(20))
            .p_b(px(20))
            .gap(px(12))
            .child(label(default_export_file_name(project_of(v).name, q.format), 13, MUTED))
            .child(qa_probe(gui::div().id("export-size").child(label(export_size_text(v).value_or(""), 13, TEXT)),
                            "export-size"));
    // `known` travels with `bytes` into the note, so that a size not yet worked out can be told
    // from a real one.
    const auto [known, bytes] = cached_export_size(v, q, start, end);
    if (auto note = long_export_note(project_of(v), q, length, known, bytes))
        footer =
            std::move(footer).child(qa_probe(gui::div().child(label(std::move(*note), 12, MUTED)), "export-long-note"));
    // "Export" does not start the export directly: it opens the save window, where the name shown
    // above is still just the default.
    footer = std::move(footer).child(
        right_row()
            .child(hover_raised_bright(button("export-cancel", {}, "Cancel").text_color(MUTED))
                       .on_click(on_view(view, [](Vexel& vx) { on_export_close_click(vx); })))
            .child(primary_button("export-go", "export", "Export").on_click(on_view(view, [](Vexel& vx) {
                open_save_window(vx);
            }))));
    return footer;
}

// Puts the choices together from top to bottom: platforms, range, notes on shape and length, sound
// only, quality details, then anything that prevents an export. It reads the state and changes
// nothing itself.
ChoicesParts choices_screen(const Vexel& v, const ViewHandle& view) {
    const ExportPanel& panel = *exporting_of(v).panel;
    const core::Quality& q = panel.quality;
    const PlatformPreset* preset = chosen_preset(v);
    const auto [start, end] = export_range(v);
    const double length = end - start;
    // The probe has three outcomes: no answer yet, works, does not work. HEVC is held back only on
    // a definite "does not work", so it stays on offer while the answer is still out.
    const auto probe = media::hevc_probe_result();
    const bool hevc_unavailable = probe.has_value() && !*probe;

    gui::Div content = gui::div().flex_col().p(px(20)).gap(px(16));
    content = std::move(content).child(label("Where will you post it?", 13, MUTED));

    content = std::move(content).child(platform_chips(v, view));

    // The range chips appear only when a range is marked; without one there is nothing to choose
    // between. `whole_video` lights one chip or the other, never both.
    if (const auto marked = marked_range(v)) {
        content = std::move(content).child(
            gui::div()
                .flex_row()
                .items_center()
                .gap(px(8))
                .child(label("Export", 12, MUTED))
                .child(choice_chip("range-in-out", range_chip_label(marked->first, marked->second), !panel.whole_video,
                                   on_view(view, [](Vexel& vx) { on_range_click(vx, false); })))
                .child(choice_chip("range-whole", "Whole video", panel.whole_video,
                                   on_view(view, [](Vexel& vx) { on_range_click(vx, true); }))));
    }

    // The 1080 size serves to tell a wide project from a tall one and to fill in the note's text;
    // the chosen resolution plays no part. A 1920 × 1080 frame with a preset for tall video gets
    // the note, while a square one does not, since its width is not greater than its height.
    const auto [w1080, h1080] = core::export_frame_size(project_of(v).settings.aspect, 1080);
    if (preset != nullptr && preset->tall && w1080 > h1080) {
        gui::Div make_tall =
            hover_raised_bright(
                button("export-make-tall", {}, "Make it 9:16").text_color(MUTED).border(1).border_color(HAIRLINE))
                .on_click(on_view(view, [](Vexel& vx) { on_make_tall_click(vx); }));
        make_tall = with_tip(std::move(make_tall),
                             tip_text("Changes the project to tall (9:16) and fits the pictures to it, like the "
                                      "Format button. Undo puts it back."));
        content = std::move(content).child(note_box("export-shape-note")
                                               .child(label(wide_video_note(w1080, h1080, preset->name), 12.5f, TEXT))
                                               .child(gui::div().flex_row().child(std::move(make_tall))));
    }
    // `length` is that of the range to export, so marking a shorter part can clear this note
    // without a cut to the project.
    if (auto note = platform_length_note(preset, length))
        content = std::move(content).child(note_box("export-too-long").child(label(std::move(*note), 12.5f, TEXT)));

    // The sound-only card stands outside the "Quality and file size" section, so it can be reached
    // while that is closed. The section's own picture cards refuse the highlight when this is
    // chosen.
    const bool audio = q.format == core::ExportFormat::Audio;
    content =
        std::move(content).child(qa_probe(gui::div()
                                              .id("quality-audio")
                                              .flex_col()
                                              .gap(px(2))
                                              .rounded(8)
                                              .border(1)
                                              .border_color(choice_border(audio))
                                              .bg(choice_fill(audio))
                                              .p_x(px(12))
                                              .p_y(px(8))
                                              .cursor(gui::Cursor::PointingHand)
                                              .child(label("Just the sound (.m4a)", 12.5f, TEXT).font_weight(500))
                                              .child(label("No picture", 11, DIM))
                                              .on_click(on_view(view, [](Vexel& vx) { on_sound_only_click(vx); })),
                                          "quality-audio"));
    content = std::move(content).child(qa_probe(gui::div()
                                                    .id("export-more")
                                                    .flex_row()
                                                    .justify_between()
                                                    .items_center()
                                                    .cursor(gui::Cursor::PointingHand)
                                                    .child(label("Quality and file size", 13, TEXT))
                                                    .child(label(panel.more_open ? "Hide" : "Show", 13, DIM))
                                                    .on_click(on_view(view, [](Vexel& vx) { on_more_click(vx); })),
                                                "export-more"));
    if (panel.more_open) {
        // The editor's mode picks the detailed or the simple controls; both edit the same quality,
        // so a switch of mode loses no setting.
        gui::Div details = panels_of(v).mode == EditorMode::Advanced ? advanced_details(v, q, hevc_unavailable, view)
                                                                     : simple_details(v, q, hevc_unavailable, view);
        content = std::move(content).child(qa_probe(std::move(details), "export-choices"));
    }

    content = with_export_problem(v, view, std::move(content));

    gui::Div footer = choices_footer(v, view, start, end);
    return {std::move(content), std::move(footer)};
}

// ----- progress screens -----

gui::Div progress_bar(double fraction) {
    // std::clamp hands NaN back unchanged, so it is replaced by 0 first and cannot become the
    // bar's width. Out-of-range values are held at the ends: 1.2 fills the bar exactly.
    const double held = std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
    return qa_probe(gui::div().w_full().h(px(8)).rounded_full().bg(RAISED).overflow_hidden().child(
                        gui::div().h_full().w(gui::relative(float(held))).rounded_full().bg(ACCENT)),
                    "export-progress");
}

// `now` is passed in by the caller, so the function reads no clock of its own. It has to come from
// the same clock as `running.started`, or the time left would be meaningless.
gui::Div running_screen(const ExportPanel& panel, const ExportRunning& running, gui::Instant now,
                        const ViewHandle& view) {
    const std::chrono::duration<double> elapsed = now - running.started;
    gui::Div col = gui::div()
                       .flex_col()
                       .p(px(20))
                       .gap(px(12))
                       .child(progress_bar(running.progress))
                       .child(gui::div()
                                  .flex_row()
                                  .justify_between()
                                  .text_size(px(13))
                                  .text_color(MUTED)
                                  .child(gui::text(fmt::format("Exporting… {:.0f}%", running.progress * 100.0)))
                                  .child(gui::text(export_time_left_text(running.progress, elapsed))));
    // Waits for both a known encoder and some progress, so an export still at zero says nothing
    // about graphics card or processor.
    if (media::last_export_encoder() && running.progress > 0) {
        col = std::move(col).child(
            label(media::last_export_used_gpu() ? "Using the graphics card" : "Using the processor", 11, DIM));
    }
    col = std::move(col).child(right_row().child(
        plain_button("export-stop", {}, "Stop").on_click(on_view(view, [](Vexel& v) { on_export_stop_click(v); }))));
    // The question is added below the bar instead of replacing it, so progress stays visible while
    // the person decides. Stop and the two answers are three separate calls.
    if (panel.confirm_stop) {
        col = std::move(col).child(qa_probe(
            gui::div()
                .flex_col()
                .gap(px(10))
                .p(px(12))
                .rounded(8)
                .border(1)
                .border_color(LINE)
                .child(label("Stop the export? The video won't be saved.", 13, TEXT))
                .child(right_row()
                           .child(plain_button("export-keep", {}, "Keep exporting")
                                      .on_click(on_view(view, [](Vexel& v) { on_export_keep_click(v); })))
                           .child(primary_button("export-stop-close", {}, "Stop and close")
                                      .on_click(on_view(view, [](Vexel& v) { on_export_stop_close_click(v); })))),
            "export-confirm"));
    }
    return col;
}

// Another export wrote the chosen name while this one ran: this video lies beside it, and the person
// chooses which to keep before the usual done screen.
gui::Div taken_screen(const ExportDone& done, const ViewHandle& view) {
    // Needs `done.taken` to be set, which done_screen checks before it calls this. File names can
    // hold bytes that are not valid UTF-8, so they are converted for display; the paths themselves
    // are untouched.
    const std::string taken = base::to_valid_utf8(done.taken->filename().string());
    const std::string output = base::to_valid_utf8(done.output.filename().string());
    // The texts are templates kept elsewhere, and fmt::runtime means their placeholders are not
    // checked at compile time. The title is given one name, the text two, the taken name before
    // this export's; a template that asks for more would throw while drawing.
    return gui::div()
        .flex_col()
        .p(px(20))
        .gap(px(10))
        .child(
            qa_probe(gui::div().child(
                         label(fmt::format(fmt::runtime(export_texts::taken_title), taken), 14, TEXT).font_weight(600)),
                     "export-taken"))
        .child(label(fmt::format(fmt::runtime(export_texts::taken_text), taken, output), 12.5f, MUTED))
        .child(right_row()
                   .w_full()
                   .child(plain_button("export-keep-theirs", {}, export_texts::keep_theirs)
                              .on_click(on_view(view, [](Vexel& vx) { on_export_keep_theirs_click(vx); })))
                   .child(plain_button("export-replace-theirs", {}, export_texts::replace_theirs)
                              .on_click(on_view(view, [](Vexel& vx) { on_export_replace_theirs_click(vx); })))
                   .child(primary_button("export-keep-both", {}, export_texts::keep_both)
                              .on_click(on_view(view, [](Vexel& vx) { on_export_keep_both_click(vx); }))));
}

gui::Div done_screen(const Vexel& v, const ExportPanel& panel, const ExportDone& done, const ViewHandle& view) {
    // A name clash has to be settled first; the usual done screen is drawn once `taken` is empty.
    if (done.taken) return taken_screen(done, view);
    // Copied into a local because the "Show in folder" handler keeps the path and may run after
    // this panel state is gone.
    const fs::path output = done.output;
    const std::string file_name = base::to_valid_utf8(output.filename().string());
    // A bare file name has no folder to show and gives an empty line. When HOME is not set, the
    // folder is passed on without a home and so is not abbreviated with "~".
    const std::string folder =
        output.has_parent_path()
            ? short_folder_text(output.parent_path(),
                                env_text("HOME").transform([](std::string h) { return fs::path(h); }))
            : std::string();
    gui::Div col = gui::div()
                       .flex_col()
                       .items_center()
                       .p(px(20))
                       .gap(px(10))
                       .child(gui::div()
                                  .size(px(36))
                                  .rounded_full()
                                  .bg(gui::with_alpha(ACCENT, 0x24))
                                  .flex()
                                  .items_center()
                                  .justify_center()
                                  .child(glyph("check", 18, ACCENT_LIGHT)))
                       .child(label("Your video is ready", 14, TEXT).font_weight(600))
                       .child(label(file_name, 12.5f, MUTED))
                       .child(qa_probe(gui::div().child(label(folder, 11.5f, DIM)), "export-folder"));
    if (panel.notice)
        col = std::move(col).child(qa_probe(gui::div().child(label(*panel.notice, 12, MUTED)), "export-note"));
    // The prompt's flag belongs to the export state as a whole, not to the panel.
    if (exporting_of(v).rate_prompt) {
        col = std::move(col).child(
            qa_probe(gui::div()
                         .flex_row()
                         .items_center()
                         .gap(px(10))
                         .child(label("Enjoying Korvane?", 12.5f, MUTED))
                         .child(plain_button("export-rate-link", {}, "Rate us")
                                    .on_click(on_view(view, [](Vexel& vx) { rate_from_export_panel(vx); }))),
                     "export-rate"));
    }
    // "Make another" opens the panel again through the same call that opens it elsewhere, while
    // "Done" shares its close call with Cancel.
    col = std::move(col).child(
        right_row()
            .w_full()
            .child(plain_button("export-reveal", "folder", "Show in folder")
                       .on_click(on_view(view, [output](Vexel& vx) { on_export_reveal_click(vx, output); })))
            .child(plain_button("export-another", {}, "Make another")
                       .on_click(on_view(view, [](Vexel& vx) { open_export_panel(vx); })))
            .child(primary_button("export-done", {}, "Done").on_click(on_view(view, [](Vexel& vx) {
                on_export_close_click(vx);
            }))));
    return col;
}

// The plain sentence comes from the error code and is always shown; the raw message appears only
// after a click on "Details", whose state lives in the panel and so survives a redraw.
gui::Div failed_screen(const ExportPanel& panel, const ExportFailed& failed, const ViewHandle& view) {
    gui::Div col = gui::div()
                       .flex_col()
                       .p(px(20))
                       .gap(px(10))
                       .child(label("The export didn't finish", 14, TEXT).font_weight(600))
                       .child(label(export_failure_sentence(failed.code), 12.5f, MUTED))
                       .child(gui::div().flex_row().child(
                           plain_button("export-details", {}, panel.show_error_details ? "Hide details" : "Details")
                               .on_click(on_view(view, [](Vexel& v) { on_export_details_click(v); }))));
    if (panel.show_error_details)
        col =
            std::move(col).child(qa_probe(gui::div().child(label(failed.message, 11.5f, DIM)), "export-error-details"));
    return std::move(col).child(
        right_row()
            .child(plain_button("export-close", {}, "Close")
                       .on_click(on_view(view, [](Vexel& v) { on_export_close_click(v); })))
            .child(primary_button("export-retry", {}, "Try again").on_click(on_view(view, [](Vexel& v) {
                on_export_retry_click(v);
            }))));
}

}  // namespace export_panel_detail

using namespace export_panel_detail;

// Assumes the rest goes at the average pace so far. At 25% after 30 s the whole would take 120 s,
// which leaves 90 s and reads "about 2 min left"; at 50% after 40 s it reads "40s left".
std::string export_time_left_text(double progress, std::chrono::duration<double> elapsed) {
    // Up to and including 5% the estimate would jump about too much to show. The negated test also
    // catches NaN and zero, so the division below never has a zero divisor.
    if (!(progress > 0.05)) return "Starting…";
    const double e = elapsed.count();
    // Rounded before the comparison with 60, so 59.7 s becomes "about 1 min left" and not "60s
    // left". The lower bound of zero covers progress slightly above 1, where the difference turns
    // negative.
    const double remaining = std::max(0.0, std::round(e / progress - e));
    if (remaining < 60.0) return fmt::format("{:.0f}s left", remaining);
    return fmt::format("about {:.0f} min left", std::ceil(remaining / 60.0));
}

// Shortens in two steps: the home folder becomes "~", and if the text is still long, only its last
// two folder names are kept. With home /home/u, /home/u/Videos gives "~/Videos" and /home/u itself
// gives "~".
std::string short_folder_text(const fs::path& folder, const std::optional<fs::path>& home) {
    std::string text = base::to_valid_utf8(folder.string());
    if (home && !home->empty()) {
        // Works on the text of the paths alone, without touching the disk, so links are not
        // followed. The result is empty when the two cannot be related, such as an absolute and a
        // relative path.
        const fs::path rel = folder.lexically_relative(*home);
        // A first component of ".." means the folder lies outside home, and the full path is kept.
        // Comparing the whole component lets a folder inside home with a name like "..old" still
        // count as inside.
        if (!rel.empty() && *rel.begin() != "..") {
            text = rel == "." ? std::string("~") : "~/" + base::to_valid_utf8(rel.string());
        }
    }
    // Counts code points, not bytes, so names in scripts that take several bytes a letter are not
    // cut early. Texts of up to 56 are returned whole.
    if (base::code_point_count(text) < 57) return text;
    // Takes the parts from the full path, not from the "~" text, and drops the root so that it
    // cannot count as a folder name. A long path ending in /projects/summer becomes
    // "…/projects/summer".
    std::vector<std::string> parts = kit::path_component_texts(folder, std::numeric_limits<std::size_t>::max());
    std::erase(parts, "/");
    // With fewer than two names there is nothing to leave out, so the text is returned at its full
    // length.
    if (parts.size() < 2) return text;
    return "…/" + parts[parts.size() - 2] + "/" + parts.back();
}

std::string range_chip_label(double start, double end) {
    return "In to Out (" + length_text(start) + " – " + length_text(end) + ")";
}

// Returns nothing when no panel is open, which is what lets the functions above dereference the
// panel. It must be called anew for each draw, as the element it returns is a snapshot of the
// state.
std::optional<gui::AnyElement> render_export_panel(Vexel& v, gui::Window& window) {
    if (!exporting_of(v).panel) return std::nullopt;
    // Both calls are made on each draw of the choices screen, so they run again after any change
    // of settings. They take the view as mutable and come before `panel` is bound below, so the
    // drawing sees the state they leave behind.
    if (std::holds_alternative<ExportChoices>(exporting_of(v).panel->screen)) {
        start_size_estimate(v);
        start_file_check(v);
    }
    const ExportPanel& panel = *exporting_of(v).panel;
    const ViewHandle view = services_of(v).self;
    const gui::Size size = window.size();
    const bool choices = std::holds_alternative<ExportChoices>(panel.screen);
    // The wider panel is used only for open quality details in a window of more than 760 px; at
    // exactly 760 it stays at 560.
    const float width = choices && panel.more_open && size.width > 760 ? 680.f : 560.f;
    // From 790 px upwards another 30 px are held back. A 700 px window allows 700 - 24 = 676, an
    // 800 px one 770 - 24 = 746. A very low window still gets 300, and a height of zero or less,
    // which gives nothing to measure by, gets 900.
    const float usable_height = size.height > 0 && size.height < 790 ? size.height : size.height - 30;
    const float max_height = size.height <= 0 ? 900.f : std::max(usable_height - 24.f, 300.f);

    gui::Div content;
    // Filled for the choices screen alone; the other screens carry their buttons inside the
    // scrolling content.
    std::optional<gui::Div> footer;
    if (choices) {
        ChoicesParts parts = choices_screen(v, view);
        content = std::move(parts.content);
        footer = std::move(parts.footer);
    } else if (const auto* running = std::get_if<ExportRunning>(&panel.screen)) {
        content = running_screen(panel, *running, window.app().foreground().state()->now(), view);
    } else if (const auto* done = std::get_if<ExportDone>(&panel.screen)) {
        content = done_screen(v, panel, *done, view);
    } else {
        // The last branch takes for granted that a failure is all that remains. If a new screen
        // type joined the variant without a branch here, std::get would throw.
        content = failed_screen(panel, std::get<ExportFailed>(panel.screen), view);
    }

    const bool is_done = std::holds_alternative<ExportDone>(panel.screen);
    gui::Div header =
        gui::div()
            .flex_row()
            .justify_between()
            .items_center()
            .p_x(px(20))
            .p_y(px(12))
            .border_b(1)
            .border_color(HAIRLINE)
            .child(label(is_done ? "Exported" : "Export your video", 15, TEXT).font_weight(600))
            .child(
                icon_button("export-x", "x", true).on_click(on_view(view, [](Vexel& vx) { on_export_x_click(vx); })));
    // The zero minimum height together with shrinking lets this part become smaller than its
    // content. Without it the content would push the panel past its maximum height and the header
    // or footer would be clipped instead of the middle scrolling.
    gui::Div scroll = qa_probe(
        gui::div().id("export-scroll").flex_col().shrink(1).min_h(px(0)).overflow_y_scroll().child(std::move(content)),
        "export-scroll");
    // A running export keeps its panel (its own Stop ends it), and Escape closes nothing behind it.
    gui::Div panel_window = gui::div()
                                .with(gui::tab_scope())
                                .with(escape_closes(v, [](Vexel& x) { (void)dismiss_export_panel(x); }))
                                .flex_col()
                                .w(px(width))
                                .max_h(px(max_height))
                                .bg(DEEP)
                                .border(1)
                                .border_color(HAIRLINE)
                                .rounded(14)
                                .overflow_hidden()
                                .text_color(TEXT)
                                .on_mouse_down(gui::MouseButton::Left, [](const gui::MouseDownEvent&, gui::Window& w,
                                                                          gui::App&) { w.stop_propagation(); })
                                .child(std::move(header))
                                .child(std::move(scroll));
    if (footer) panel_window = std::move(panel_window).child(std::move(*footer));
    // Updates the view directly instead of through on_view, because on_export_scrim_click reports
    // whether it changed anything, and a redraw is asked for only then.
    gui::Div scrim = kit::scrim("export-scrim")
                         .on_mouse_down(gui::MouseButton::Left,
                                        [view](const gui::MouseDownEvent&, gui::Window&, gui::App& app) {
                                            (void)view.update(app, [](Vexel& vx, gui::Context<Vexel>& cx) {
                                                if (on_export_scrim_click(vx)) cx.notify();
                                            });
                                        })
                         .child(qa_probe(std::move(panel_window), "export-window"));
    return gui::AnyElement(std::move(scrim));
}

}  // namespace app
