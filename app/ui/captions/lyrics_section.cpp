/*
 * Draws the lyrics box in one of three shapes: only its header when folded, a small tapping view
 * while a timing runs, or the full set of controls. All of them read the LyricsState kept with the
 * captions, so a click changes that state, or calls a command on the Vexel, and the next render
 * picks the shape. The pasted text reaches the state through a subscription on the text box, and
 * the lines counted and tapped come from lyric_lines. The motion chips and the mixing rows show
 * the same style, so they agree on what is chosen.
 */
#include "app/ui/captions/lyrics_section.hpp"

#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "app/qa/qa.hpp"
#include "app/ui/captions/caption_chips.hpp"
#include "app/ui/kit/text_fields.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/widgets.hpp"
#include "app/ui/view_events.hpp"
#include "app/vexel/captions/caption_edits.hpp"
#include "app/vexel/captions/captions_state.hpp"
#include "app/vexel/captions/lyrics.hpp"
#include "app/vexel/text/brand.hpp"
#include "core/passes/lyrics.hpp"
#include "gui/view.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

using gui::px;

namespace lyrics_section_detail {

gui::Div line(std::string text, float size, gui::Rgba color) {
    return gui::div().text_size(px(size)).text_color(color).child(gui::text(std::move(text)));
}

gui::Div heading(std::string_view text) { return line(std::string(text), 11, kit::DIM).font_weight(600); }

gui::Div chip_row() { return gui::div().flex_row().flex_wrap().gap(px(6)); }

// Makes the paste box the first time it is needed and leaves it alone afterwards. The stored text
// only seeds it; from then on text flows from the box to the state, and nothing here writes back
// into the box.
void keep_box(Vexel& v) {
    LyricsState& l = captions_of(v).lyrics;
    if (l.box || services_of(v).app == nullptr) return;
    gui::App& app = *services_of(v).app;
    auto input = kit::new_table_field(app, "Paste the lyrics, one line per line.", l.text);
    // The subscription is kept in the state next to the box. The callback reaches the box through
    // a downgraded handle and stops if it can no longer be upgraded, so it does not hold the box
    // in memory.
    l.box_changes = app.subscribe<kit::TextInputEvent>(
        input.id(), [view = services_of(v).self, box = input.downgrade()](const kit::TextInputEvent& e, gui::App& a) {
            if (e != kit::TextInputEvent::Changed) return;
            auto held = box.upgrade();
            if (!held) return;
            const std::string typed = held->read(a).str();
            (void)with_vexel(a, view, [&](Vexel& x) { captions_of(x).lyrics.text = typed; });
        });
    l.box = std::move(input);
}

}  // namespace lyrics_section_detail

gui::AnyElement render_lyrics_section(Vexel& v) {
    namespace d = lyrics_section_detail;
    LyricsState& l = captions_of(v).lyrics;
    gui::Div col = qa_probe(gui::div(), "lyrics-section");
    col.flex_col().gap(px(8)).p_t(px(8)).border_t(1).border_color(kit::HAIRLINE);
    col.child(
        qa_probe(gui::div().id("lyrics-toggle"), "lyrics-toggle")
            .flex_row()
            .gap(px(6))
            .cursor(gui::Cursor::PointingHand)
            .child(gui::div().font_weight(600).child(gui::text("Lyrics")))
            .child(d::line(l.open ? "\u25b4" : "\u25be", 14, kit::DIM))
            .on_click(vexel_click(v, [](Vexel& x) { captions_of(x).lyrics.open = !captions_of(x).lyrics.open; })));
    // Folded, the section ends after its header, and the text box is not made until the first time
    // it is opened outside a timing.
    if (!l.open) return col;
    const std::vector<std::string> lines = lyric_lines(v);
    // The presence of the taps list, even an empty one, is what marks a running timing. The box
    // and the style controls are left out meanwhile, so the lyrics cannot be edited here between
    // taps.
    if (l.taps) {
        // The number of taps so far is also the index of the next line. With 2 taps of 5 lines the
        // view quotes lines[2] and the button reads "Tap when it starts (3 of 5)".
        const std::size_t t = l.taps->size();
        gui::Div tapping = qa_probe(gui::div(), "lyrics-tapping");
        tapping.flex_col().gap(px(8));
        // The bounds test gives an empty quote instead of reading past the end when there are as
        // many taps as lines, which includes having no lines at all.
        tapping.child(
            d::line(fmt::format("Next: \u201c{}\u201d", t < lines.size() ? lines[t] : std::string()), 12, kit::TEXT));
        tapping.child(kit::primary_button_owned("lyrics-tap", std::nullopt,
                                                fmt::format("Tap when it starts ({} of {})", t + 1, lines.size()))
                          .on_click(vexel_click(v, [](Vexel& x) { tap_lyric_line(x); })));
        tapping.child(
            kit::quiet_button("lyrics-tap-cancel", std::nullopt, "Cancel").on_click(vexel_click(v, [](Vexel& x) {
                cancel_lyrics_timing(x);
            })));
        col.child(std::move(tapping));
        return col;
    }
    // Called before the box is drawn below. With no App it makes nothing, and the test on l.box
    // then leaves the box out.
    d::keep_box(v);
    col.child(d::line("Words that follow a song, a line at a time, with the sung word lit up.", 12, kit::MUTED));
    if (l.box) col.child(qa_probe(gui::div().child(gui::view(*l.box)), "lyrics-box"));
    col.child(qa_probe(d::line(fmt::format("{} line{}", lines.size(), lines.size() == 1 ? "" : "s"), 11.5f, kit::DIM),
                       "lyrics-count"));
    col.child(kit::primary_button("lyrics-spread", std::nullopt, "Spread evenly over the song")
                  .on_click(vexel_click(v, [](Vexel& x) { spread_lyrics_evenly(x); })));
    col.child(
        kit::quiet_button("lyrics-tap-begin", std::nullopt, "Tap to time it").on_click(vexel_click(v, [](Vexel& x) {
            begin_lyrics_timing(x);
        })));

    // Read once and used for both the ready-made chips and the mixing rows, so a choice made in
    // one shows in the other.
    const core::TextStyle style = lyric_style(v);
    col.child(d::heading("READY-MADE MOTION"));
    gui::Div motions = d::chip_row();
    // A chip is lit only when its entrance and its exit both match the style. A mix such as the
    // entrance of one motion with the exit of another may therefore light none of them.
    for (std::size_t i = 0; i < lyric_motions.size(); ++i)
        motions.child(caption_chip(fmt::format("lyrics-motion-{}", i), lyric_motions[i].label,
                                   style.anim_in == lyric_motions[i].in && style.anim_out == lyric_motions[i].out)
                          .on_click(vexel_click(v, [i](Vexel& x) { set_lyrics_motion(x, i); })));
    col.child(std::move(motions));
    col.child(qa_probe(gui::div().id("lyrics-fine"), "lyrics-fine")
                  .cursor(gui::Cursor::PointingHand)
                  .child(d::line(l.mix_open ? "Fewer choices \u25b4" : "Mix your own \u25be", 11.5f, kit::DIM))
                  .on_click(vexel_click(
                      v, [](Vexel& x) { captions_of(x).lyrics.mix_open = !captions_of(x).lyrics.mix_open; })));
    if (l.mix_open) {
        col.child(d::heading("HOW THE WORDS COME IN"));
        col.child(animation_row(v, "lyrics-anim", false, entrance_anims(), style.anim_in,
                                [](Vexel& x, core::Anim a) { set_lyrics_anim_in(x, a); }));
        col.child(d::heading("HOW A LINE LEAVES"));
        col.child(animation_row(v, "lyrics-leave", true, leaving_anims(), style.anim_out,
                                [](Vexel& x, core::Anim a) { set_lyrics_anim_out(x, a); }));
    }
    col.child(d::heading("LOOK AND PLACE"));
    const std::vector<core::CaptionStylePreset> catalogue = caption_style_choices(current_brand_kit(v));
    gui::Div looks = d::chip_row();
    // Picks four looks by label, in this order, out of the whole catalogue. The chip carries the
    // catalogue index p, which is also what l.style is compared with, so a look at index 7 stays 7
    // even when it is the second chip in the row. A label the catalogue lacks gives no chip.
    for (const std::string_view name : {"Classic", "Yellow", "Boxed", "Word pop"}) {
        for (std::size_t p = 0; p < catalogue.size(); ++p) {
            if (catalogue[p].label != name) continue;
            looks.child(caption_chip(fmt::format("lyrics-style-{}", p), catalogue[p].label, l.style == p)
                            .on_click(vexel_click(v, [p](Vexel& x) { set_lyrics_look(x, p); })));
            // The first preset with the label wins, so a second one of the same name does not add
            // another chip.
            break;
        }
    }
    col.child(std::move(looks));
    gui::Div places = d::chip_row();
    // The stored place is capped at 2 before the comparison, so a value of 5 lights the chip at
    // index 2 instead of leaving the row with none lit.
    for (std::size_t i = 0; i < lyric_places.size(); ++i)
        places.child(
            caption_chip(fmt::format("lyrics-pos-{}", i), lyric_places[i].label, std::min<std::size_t>(l.place, 2) == i)
                .on_click(vexel_click(v, [i](Vexel& x) { set_lyrics_place(x, i); })));
    col.child(std::move(places));
    // Counted from the project and not from the pasted text, so this number can differ from the
    // line count under the box.
    const std::size_t made = core::list_lyric_lines(project_of(v)).size();
    if (made > 0)
        col.child(qa_probe(
            d::line(fmt::format("{} line{} on the timeline. Click one to fix a word.", made, made == 1 ? "" : "s"),
                    11.5f, kit::DIM),
            "lyrics-made"));
    return col;
}

}  // namespace app
