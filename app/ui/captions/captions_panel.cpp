/*
 * Draws the captions drawer from the current state each time it is rendered: an error band that
 * stays put, and below it a scrolling column. render_captions_panel passes that column by value
 * through the block functions, and each adds its part and hands it back, so the order of calls is
 * the order on screen. The blocks read the caption settings, the listening state and the project,
 * and their click handlers change these or start work through the functions of the captions code.
 * Whether the project has spoken captions decides if the style, translation and caption list parts
 * appear at all.
 */
#include "app/ui/captions/captions_panel.hpp"

#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "app/qa/qa.hpp"
#include "app/ui/captions/caption_chips.hpp"
#include "app/ui/captions/chapters_section.hpp"
#include "app/ui/captions/lyrics_section.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/tips.hpp"
#include "app/ui/kit/widgets.hpp"
#include "app/ui/view_events.hpp"
#include "app/vexel/captions/caption_edits.hpp"
#include "app/vexel/captions/caption_ops.hpp"
#include "app/vexel/captions/caption_settings.hpp"
#include "app/vexel/captions/captions_state.hpp"
#include "app/vexel/captions/listening.hpp"
#include "app/vexel/captions/translate.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/text/brand.hpp"
#include "app/shell/settings_files.hpp"
#include "captions/graphics_card.hpp"
#include "captions/model.hpp"
#include "captions/transcribe.hpp"
#include "core/forms/style_presets.hpp"
#include "core/ops/queries.hpp"
#include "media/text/layout.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

using gui::px;

namespace captions_panel_detail {

// Without a voice-activity model every part of the sound is listened to, music and noise included.
constexpr std::string_view no_voice_finder_text =
    "The voice finder isn't installed here, so music and other sounds are listened to as well and may leave a "
    "stray caption to delete.";

// Returns a plain div, so callers can still wrap it in a probe or let it grow in a row.
gui::Div note(std::string text, float size, gui::Rgba color) {
    return gui::div().text_size(px(size)).text_color(color).child(gui::text(std::move(text)));
}

gui::Div chip_row() { return gui::div().flex_row().flex_wrap().gap(px(6)); }

// The entrance animation every spoken caption shares; none when they differ or there is none.
std::optional<core::Anim> shared_entrance(const core::Project& p) {
    // A caption with no entrance of its own counts as None, so a project where none is animated
    // lights "Just appear". Pop and Pop give Pop; Pop and Fade give an empty result, and the row
    // then lights nothing.
    std::optional<core::Anim> shared;
    // Marks that no spoken caption has been met yet, so the first one sets the value and the later
    // ones are only compared with it.
    bool first = true;
    for (const auto& [id, clip] : p.clips) {
        if (!clip.is<core::CaptionClip>() || !core::is_spoken_caption(clip)) continue;
        const core::Anim a = caption_in_animation(clip).value_or(core::Anim::None);
        if (first) {
            shared = a;
            first = false;
        } else if (shared != a) {
            return std::nullopt;
        }
    }
    return shared;
}

// The phase must be set, as it is read without a check; listening_block calls this only while
// there is one. The fraction is clamped before rounding, so 0.456 reads 46% and 1.2 reads 100%.
std::string progress_text(const Vexel& v) {
    const ListenPhase& phase = *captions_of(v).listening.phase;
    const long percent = std::lround(100.0 * std::clamp(phase.fraction, 0.0, 1.0));
    // Getting ready reads as the stage's busy line says it; listening adds its parts and time left.
    if (phase.kind != ListenPhaseKind::Listening) return listening_progress_text(phase);
    return fmt::format("{} ({}%). Captions appear as each part is heard.", listening_status_text(v), percent);
}

gui::Div progress_bar(double fraction) {
    // Its own height always: a drawer short of room shrank it away.
    gui::Div track = gui::div().w_full().h(px(8)).flex_none().rounded_full().bg(kit::RAISED).overflow_hidden();
    // The fill is a share of the track's width, so the clamp keeps it within the track: 0.25 fills
    // a quarter, and anything over 1 fills it whole.
    track.child(gui::div()
                    .h_full()
                    .w(gui::relative(static_cast<float>(std::clamp(fraction, 0.0, 1.0))))
                    .rounded_full()
                    .bg(kit::ACCENT));
    return track;
}

// The quick styles' catalogue indexes, in the order of their names.
std::vector<std::size_t> quick_styles(const std::vector<core::CaptionStylePreset>& catalogue) {
    // A name the catalogue lacks is left out, and a label that occurs twice gives its first index
    // only, so the result can hold fewer than four entries. look_block uses it to test membership,
    // so the chips themselves follow the catalogue's order.
    std::vector<std::size_t> out;
    for (const std::string_view name : {"Classic", "Yellow", "Boxed", "Word pop"}) {
        for (std::size_t i = 0; i < catalogue.size(); ++i) {
            if (catalogue[i].label == name) {
                out.push_back(i);
                break;
            }
        }
    }
    return out;
}

// Adds the choices that tune listening: language, words at a time, bleeped words, and accuracy
// with the graphics card.
gui::Div language_block(const Vexel& v, gui::Div col) {
    const CaptionsSettings& s = captions_of(v).settings;
    col.child(caption_section_label("Language"));
    gui::Div langs = chip_row();
    for (std::size_t i = 0; i < caption_languages.size(); ++i)
        langs.child(caption_chip(fmt::format("lang-{}", i), caption_languages[i].label, s.language == i)
                        .on_click(vexel_click(v, [i](Vexel& x) { set_caption_language(x, i); })));
    col.child(std::move(langs));
    // The trained flag counts only when the chosen language has a model of its own. A flag left on
    // from another language then has no effect, and a general model chip is lit instead.
    const std::optional<captions::SpeechModel> own = language_own_model(s.language);
    const bool trained = own && s.trained;
    // An index past the end of the list gives an empty name instead of reading outside it.
    const std::string_view name = s.language < caption_languages.size() ? caption_languages[s.language].label : "";
    // The trained model is tested first, so an Indian language listened to with its own model
    // isn't told that it needs the most accurate setting. The first entry of the language list
    // gets no such advice, and with no hint the note is left out entirely.
    std::optional<std::string> hint;
    if (trained) {
        hint = fmt::format(
            "{0} has its own speech model, trained on {0} speech. It hears the language better than the "
            "most accurate setting, and is a smaller one-time download ({1} MB).",
            name, own->size_mb);
    } else if (s.language > 0 && s.language < caption_languages.size() &&
               captions::is_indian_language(caption_languages[s.language].code)) {
        hint = fmt::format(
            "{} needs the most accurate setting (a one-time 574 MB download), which is slower than "
            "Standard. The smaller ones get this language wrong.",
            name);
    }
    if (hint) col.child(qa_probe(note(std::move(*hint), 11.5f, kit::DIM), "captions-language-hint"));

    col.child(caption_section_label("Words at a time"));
    gui::Div lengths = chip_row();
    // The choice is kept with the panel state, not with the caption settings, and a click only
    // stores it; captions already made aren't touched here.
    for (std::size_t i = 0; i < 3; ++i)
        lengths.child(
            caption_chip(fmt::format("length-{}", i), words_at_a_time_label(i), panels_of(v).caption_words_choice == i)
                .on_click(vexel_click(v, [i](Vexel& x) { panels_of(x).caption_words_choice = i; })));
    col.child(std::move(lengths));

    col.child(caption_section_label("Bleeped words"));
    gui::Div masks = qa_probe(chip_row().id("bleep-mask"), "bleep-mask");
    for (gui::AnyElement& chip : bleep_mask_chips(v)) masks.child(std::move(chip));
    col.child(std::move(masks));

    col.child(caption_section_label("Accuracy"));
    gui::Div models = chip_row();
    if (own) {
        // The download size is part of the label only until the model is present, so the label
        // also tells whether picking it will cost a download.
        const std::string label = speech_model_present(*own)
                                      ? fmt::format("{0} (trained for {0})", name)
                                      : fmt::format("{0} (trained for {0}, {1} MB)", name, own->size_mb);
        models.child(caption_chip("model-trained", label, trained).on_click(vexel_click(v, [](Vexel& x) {
            choose_trained_model(x);
        })));
    }
    // The setting is narrowed to the three chips below, so a model value past them lights the last
    // one: 3 becomes 2.
    const std::size_t chosen = std::min<std::size_t>(static_cast<std::size_t>(s.model), 2);
    // With the trained model in use none of these is lit, so the accuracy choices never show two
    // picks at once.
    for (std::size_t i = 0; i < 3; ++i)
        models.child(caption_chip(fmt::format("model-{}", i), speech_model_choice_label(general_speech_models()[i]),
                                  !trained && chosen == i)
                         .on_click(vexel_click(v, [i](Vexel& x) { choose_general_model(x, i); })));
    if (!captions::graphics_card_found()) {
        // Nothing to switch: the speech engine found no card it can listen on.
        models.child(kit::with_tip(caption_chip("captions-graphics", "Graphics card: none found", false),
                                   kit::tip_text("No graphics card that listening can use was found on this computer, "
                                                 "so it listens on the processor.")));
    } else {
        // The state is read at render time and captured, so a click asks for the opposite of what
        // the chip showed. The switch belongs to the speech engine rather than to the Vexel, which
        // the handler therefore ignores.
        const bool gpu = captions::gpu_in_use();
        models.child(
            kit::with_tip(caption_chip("captions-graphics", gpu ? "Graphics card: on" : "Graphics card: off", gpu),
                          kit::tip_text("Listening on the graphics card is several times faster. Turn it off if "
                                        "captions come out wrong or the app closes while listening."))
                .on_click(vexel_click(v, [gpu](Vexel&) { captions::set_gpu_allowed(!gpu); })));
    }
    col.child(std::move(models));
    return col;
}

// Shows one of two faces. While a phase is set there is the bar, the progress line and Stop;
// otherwise the button that starts listening, with notes on what it will cost. `spoken` only
// changes that button's wording.
gui::Div listening_block(const Vexel& v, gui::Div col, bool spoken) {
    const ListeningState& l = captions_of(v).listening;
    const CaptionsSettings& s = captions_of(v).settings;
    const bool trained = language_own_model(s.language) && s.trained;
    if (!l.phase) {
        // Adds up the sound still to be heard. An item with a range counts only that stretch, so a
        // range from 10 to 70 adds 60 seconds however long its source is; one without a range
        // counts its whole duration.
        double seconds = 0.0;
        for (const ListenItem& item : untranscribed_sources(v))
            seconds += item.range ? item.range->second - item.range->first : item.duration;
        // Five minutes is the point where the wait is worth a warning, and exactly 300 seconds
        // already counts. Minutes are rounded to the nearest, so 320 seconds reads as 5 and 340 as
        // 6.
        if (seconds >= 300.0) {
            const long minutes = std::lround(seconds / 60.0);
            // The speed comparison is about Standard, so it is given only for the Base model with
            // no trained model in use; other choices get the plain wording.
            const std::string text =
                s.model != SpeechModel::Base || trained
                    ? fmt::format("{} minutes to listen to. Captions appear as it goes, and you can stop any time.",
                                  minutes)
                    : fmt::format(
                          "{} minutes to listen to. On most Windows computers Standard takes about half as "
                          "long as the video itself; Fast is about three times quicker and a little less "
                          "exact. Captions appear as it goes, and you can stop any time.",
                          minutes);
            col.child(qa_probe(note(text, 11.5f, kit::DIM), "captions-long-hint"));
        }
    }
    if (l.phase) {
        col.child(progress_bar(l.phase->fraction));
        col.child(qa_probe(note(progress_text(v), 12.5f, kit::MUTED), "captions-progress"));
        col.child(kit::quiet_button("captions-stop", std::nullopt, "Stop (keep what's heard)")
                      .border(1)
                      .border_color(kit::HAIRLINE)
                      .on_click(vexel_click(v, [](Vexel& x) { stop_listening(x); })));
    } else {
        // Asks for the model that listening would really use, so the download size in the note is
        // that of the model about to be fetched. Once it is on disk the note disappears.
        const captions::SpeechModel model = model_for_listening(v);
        if (!speech_model_present(model)) {
            // The language is named only for a trained model, since the general ones aren't tied
            // to one language.
            const std::string for_language =
                trained ? fmt::format(" for {}", caption_languages[s.language].label) : std::string();
            col.child(
                note(fmt::format("The first time, this downloads a {} MB speech model{}.", model.size_mb, for_language),
                     11.5f, kit::DIM));
        }
        col.child(kit::primary_button("make-captions", "cc", spoken ? "Make captions again" : "Make captions")
                      .w_full()
                      .on_click(vexel_click(v, [](Vexel& x) { make_captions(x); })));
        // An empty model means no voice finder is built in. The note sits under the button so that
        // stray captions are expected before listening starts.
        if (captions::builtin_vad_model().bytes.empty())
            col.child(note(std::string(no_voice_finder_text), 11.5f, kit::DIM));
    }
    return col;
}

// The style every spoken caption has, when they all have the same one.
std::optional<core::JsonValue> shared_caption_style(const core::Project& p) {
    // Compares the styles as stored, without filling in defaults first as caption_in_animation
    // does. One caption that differs is enough to end the search with an empty result, and no
    // style chip is then lit.
    std::optional<core::JsonValue> shared;
    for (const auto& [id, clip] : p.clips) {
        const auto* caption = clip.get_if<core::CaptionClip>();
        if (caption == nullptr || !core::is_spoken_caption(clip)) continue;
        if (!shared) shared = caption->style;
        else if (!(*shared == caption->style)) return std::nullopt;
    }
    return shared;
}

// Needs spoken captions to act on; the panel calls it only when there are some.
gui::Div look_block(Vexel& v, gui::Div col) {
    const std::vector<core::CaptionStylePreset> catalogue = caption_style_choices(current_brand_kit(v));
    const std::optional<core::JsonValue> shared = shared_caption_style(project_of(v));
    const std::vector<std::size_t> quick = quick_styles(catalogue);
    const bool expanded = captions_of(v).styles_expanded;
    col.child(caption_section_label("Caption style"));
    gui::Div styles = chip_row();
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        // While collapsed, a style outside the quick ones is skipped even if the captions use it,
        // so it can happen that no chip is lit until the list is expanded.
        if (!expanded && std::find(quick.begin(), quick.end(), i) == quick.end()) continue;
        core::TextStyle style = catalogue[i].style;
        // The preset is turned into the same JSON form the clips store, so the two can be compared
        // directly.
        const bool chosen = shared && *shared == style.to_value();
        // The id carries the catalogue index, not the position on screen, so a style keeps its id
        // when the list expands or collapses. The handler owns a copy of the style because the
        // catalogue is local to this render.
        styles.child(caption_chip(fmt::format("caption-style-{}", i), catalogue[i].label, chosen)
                         .on_click(vexel_click(v, [style](Vexel& x) { apply_caption_style(x, style); })));
    }
    // Without styles beyond the quick ones there is nothing to expand, and the chip is left out.
    if (quick.size() < catalogue.size())
        styles.child(caption_chip("caption-styles-expand", expanded ? "Fewer styles" : "More styles", false)
                         .on_click(vexel_click(
                             v, [](Vexel& x) { captions_of(x).styles_expanded = !captions_of(x).styles_expanded; })));
    col.child(std::move(styles));
    col.child(caption_section_label("How the words come in"));
    // Takes the shared entrance as the current value, so captions with mixed entrances light no
    // chip, and a click gives the picked one through set_caption_animation.
    col.child(animation_row(v, "caption-anim", false, entrance_anims(), shared_entrance(project_of(v)),
                            [](Vexel& x, core::Anim a) { set_caption_animation(x, a); }));
    col.child(note("Click a caption on the timeline to fix a word.", 11.5f, kit::DIM));
    col.child(
        kit::quiet_button("captions-off", std::nullopt, "Turn captions off").on_click(vexel_click(v, [](Vexel& x) {
            turn_captions_off(x);
        })));
    col.child(kit::quiet_button("save-srt", "export", "Save captions as .srt").on_click(vexel_click(v, [](Vexel& x) {
        save_captions_srt(x);
    })));
    return col;
}

// Flips the same flag that render_captions_panel reads to decide whether the chapters and
// translation parts follow. The arrow points up while they are open and down while they are
// closed.
gui::Div options_toggle(const Vexel& v) {
    const bool open = captions_of(v).options_open;
    gui::Div row = qa_probe(gui::div().id("captions-options"), "captions-options");
    return kit::hover_border_line(std::move(row))
        .flex_row()
        .items_center()
        .p_x(px(10))
        .p_y(px(7))
        .rounded(8)
        .border(1)
        .border_color(kit::HAIRLINE)
        .cursor(gui::Cursor::PointingHand)
        .child(gui::div().flex_1().text_size(px(12.5f)).child(gui::text("Options")))
        .child(note(open ? "\u25b4" : "\u25be", 12.5f, kit::DIM))
        .on_click(vexel_click(v, [](Vexel& x) { captions_of(x).options_open = !captions_of(x).options_open; }));
}

// A target is lit only while its translation runs, so the chips show work in progress and not a
// lasting choice.
gui::Div translation_row(const Vexel& v, gui::Div col) {
    col.child(caption_section_label("Translate the captions to"));
    gui::Div row = chip_row();
    for (std::size_t i = 0; i < translate_targets.size(); ++i)
        row.child(caption_chip(fmt::format("translate-{}", i), translate_targets[i].shown,
                               captions_of(v).translation.running && captions_of(v).translation.target == i)
                      .on_click(vexel_click(v, [i](Vexel& x) {
                          // Checked again at the click, because a translation may have started
                          // since the row was drawn; a second one is not started on top of it.
                          if (!captions_of(x).translation.running) start_translation(x, i);
                      })));
    col.child(std::move(row));
    col.child(note("Uses your own AI account (Claude, ChatGPT or Gemini). Only the caption words are sent.", 11.5f,
                   kit::DIM));
    return col;
}

// Stops at the first hit. Text clips are searched as well as captions, so a title on the timeline
// can bring up the warning with every caption fine.
bool unshowable_letters(const core::Project& p) {
    for (const auto& [id, clip] : p.clips) {
        if (const auto* c = clip.get_if<core::CaptionClip>()) {
            for (const core::CaptionWord& w : c->words)
                if (media::has_unshowable_letters(w.text)) return true;
        } else if (const auto* t = clip.get_if<core::TextClip>()) {
            if (media::has_unshowable_letters(t->text)) return true;
        }
    }
    return false;
}

// Empty when there is nothing to tell, so the drawer gets no padded blank strip. Caption and
// chapter errors come from separate states and can stand here together, captions first.
std::optional<gui::Div> errors_band(Vexel& v) {
    const std::optional<std::string>& caption_error = captions_of(v).caption_error;
    const std::optional<std::string>& chapter_error = edit_of(v).chapter_error;
    if (!caption_error && !chapter_error) return std::nullopt;
    gui::Div band = gui::div().flex_none().flex_col().gap(px(6)).p_x(px(12)).p_t(px(12));
    if (caption_error) {
        gui::Div row = gui::div().flex_row().items_center().gap(px(8));
        row.child(qa_probe(note(*caption_error, 12, kit::DANGER), "captions-error").flex_1());
        // The button is offered only when a model is noted for download, and only beside a caption
        // error; other failures show their text alone.
        if (captions_of(v).model_to_download)
            row.child(kit::quiet_button("captions-model-download", std::nullopt, "Download")
                          .flex_none()
                          .border(1)
                          .border_color(kit::HAIRLINE)
                          .on_click(vexel_click(v, [](Vexel& x) { download_model_again(x); })));
        band.child(std::move(row));
    }
    if (chapter_error) band.child(qa_probe(note(*chapter_error, 12, kit::DANGER), "chapters-error"));
    return band;
}

}  // namespace captions_panel_detail

// The stored style may hold only some fields, so it is laid over the default caption style before
// the entrance is read. A caption that doesn't name an entrance thus reports the default one. A
// clip that isn't a caption gives an empty result.
std::optional<core::Anim> caption_in_animation(const core::Clip& clip) {
    const auto* c = clip.get_if<core::CaptionClip>();
    if (c == nullptr) return std::nullopt;
    return core::TextStyle::merge_json(core::TextStyle::uppercase_default(), c->style).anim_in;
}

gui::AnyElement render_captions_panel(Vexel& v) {
    namespace d = captions_panel_detail;
    gui::Div drawer = qa_probe(gui::div().id(std::string("captions-drawer")), "captions-drawer");
    // The width is fixed and may not shrink, so the drawer keeps its 300 pixels when the window
    // gets narrow.
    drawer.w(px(300)).h_full().flex_none().flex_col().bg(kit::DEEP).border_r(1).border_color(kit::HAIRLINE);
    // What went wrong stands above the scrolling content, so it is in view however far the drawer
    // was scrolled when it happened.
    if (std::optional<gui::Div> told = d::errors_band(v)) drawer.child(std::move(*told));
    gui::Div col = gui::div().id(std::string("captions-drawer-body"));
    // The zero minimum height lets the column become shorter than its content. Without it the
    // column would grow to fit everything and have nothing to scroll.
    col.flex_1().min_h(px(0)).flex_col().gap(px(10)).p(px(12)).overflow_y_scroll();
    const bool spoken = has_spoken_captions(v);
    col.child(gui::div().font_weight(600).child(gui::text("Automatic captions")));
    col.child(d::note("Made on your computer from the video's sound. Nothing is uploaded.", 12, kit::MUTED));
    // The main action comes before the choices that tune it, so it is in view without scrolling.
    col = d::listening_block(v, std::move(col), spoken);
    col = d::language_block(v, std::move(col));
    // The count is about spoken captions, so it is hidden when none are left, even if the number
    // is still set.
    if (spoken && captions_of(v).kept_captions > 0) {
        const std::size_t n = captions_of(v).kept_captions;
        const std::string text = n == 1 ? std::string("1 caption you had edited was kept as they were.")
                                        : fmt::format("{} captions you had edited were kept as they were.", n);
        col.child(qa_probe(d::note(text, 12, kit::MUTED), "captions-kept"));
    }
    if (spoken && d::unshowable_letters(project_of(v))) col.child(unshowable_letters_warning("captions-letters"));
    if (spoken) col = d::look_block(v, std::move(col));
    col.child(d::options_toggle(v));
    // The chapters part is there with or without captions, but translation needs spoken captions
    // to work on.
    if (captions_of(v).options_open) {
        col.child(render_chapters_section(v));
        if (spoken) col = d::translation_row(v, std::move(col));
    }
    col.child(render_lyrics_section(v));
    if (spoken) {
        col.child(caption_section_label("Every caption"));
        gui::Div rows = qa_probe(gui::div().id("caption-rows"), "caption-rows");
        rows.flex_col().gap(px(2));
        const std::vector<CaptionRowItem> items = caption_row_items(project_of(v));
        // Only the rows below use the playhead in this function, to light the current caption, so
        // an empty list doesn't report it as shown.
        if (!items.empty()) note_playhead_shown_outside(v);
        // The list also holds lyrics, since caption_row_items takes every caption clip, yet it
        // appears only when spoken captions exist. The row number becomes part of the row's id, so
        // ids follow the position in time order and not the clip.
        for (std::size_t i = 0; i < items.size(); ++i) rows.child(caption_row(v, items[i], i, playhead_of(v)));
        col.child(std::move(rows));
    }
    return drawer.child(std::move(col));
}

}  // namespace app
