/*
 * Builds the small pieces the captions panel is assembled from, and the click handlers that carry
 * a choice back into the app. The tables at the top tie each stored value to its label and to the
 * slug or key used in ids. The chip rows walk those tables or a list of values and compare each
 * entry with the current value to decide which chip is lit. The caption list works in two steps:
 * caption_row_items copies what it needs out of the project, and caption_row draws one of those
 * items against the playhead. Handlers capture copies and receive the Vexel to change as an
 * argument.
 */
#include "app/ui/captions/caption_chips.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "app/qa/qa.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/widgets.hpp"
#include "app/ui/view_events.hpp"
#include "app/vexel/edit/edit_commands.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/stage/playback.hpp"
#include "app/vexel/timeline/clip_labels.hpp"
#include "core/graphics/caption_words.hpp"
#include "core/ops/queries.hpp"
#include "app/vexel/view/playback_state.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

using gui::px;
using gui::rems;

namespace caption_chips_detail {

using core::Anim;

// The None entry has to stay first, because anim_choice returns the front entry for a value it
// can't find. The slug becomes the end of a chip's id, so two entries must not share one.
constexpr std::array<AnimChoice, 19> anim_table{{
    {Anim::None, "Just appear", "Just cut", "none"},
    {Anim::Fade, "Fade", "Fade out", "fade"},
    {Anim::Pop, "Pop", "Shrink", "pop"},
    {Anim::Slide, "Slide", "Slide down", "slide"},
    {Anim::Typewriter, "Typewriter", "Typewriter", "typewriter"},
    {Anim::Words, "Word by word", "Word by word", "word-by-word"},
    {Anim::Rise, "Letters rise", "Letters rise", "letters-rise"},
    {Anim::Bounce, "Bounce", "Bounce", "bounce"},
    {Anim::Drop, "Drop", "Drop", "drop"},
    {Anim::Zoom, "Zoom", "Zoom", "zoom"},
    {Anim::Wipe, "Wipe", "Wipe", "wipe"},
    {Anim::Draw, "Draws on", "Draws on", "draws-on"},
    {Anim::PopLetters, "Letters pop", "Letters pop", "letters-pop"},
    {Anim::PopWords, "Words pop", "Words pop", "words-pop"},
    {Anim::Blur, "Blur in", "Blur out", "blur-in"},
    {Anim::SlideLeft, "From left", "From left", "from-left"},
    {Anim::SlideRight, "From right", "From right", "from-right"},
    {Anim::Glitch, "Glitch", "Glitch", "glitch"},
    {Anim::RollUp, "Rolls up", "Rolls up", "rolls-up"},
}};

// The order here is the order of the chips on screen. Pop and Zoom, for example, are in anim_table
// but not offered here, so a caption that has one of them lights no chip in the entrance row. A
// value added here needs an anim_table entry too, or its chip would read "Just appear".
constexpr std::array<Anim, 12> entrances{Anim::PopWords,   Anim::Words, Anim::PopLetters, Anim::Rise,
                                         Anim::Typewriter, Anim::Drop,  Anim::Bounce,     Anim::Fade,
                                         Anim::Slide,      Anim::Blur,  Anim::Glitch,     Anim::None};
// Labels for these come from the `leaving` column of anim_table, so None reads "Just cut" here and
// Pop reads "Shrink".
constexpr std::array<Anim, 6> leavings{Anim::None, Anim::Fade, Anim::RollUp, Anim::Slide, Anim::Pop, Anim::Blur};

// The key is what the project's mask is compared with and what a click stores; the label is only
// shown. Changing a key therefore changes saved meaning, while changing a label doesn't.
struct MaskChoice {
    std::string_view key;
    std::string_view label;
};
constexpr std::array<MaskChoice, 3> masks{{{"first", "f***"}, {"tag", "[bleep]"}, {"none", "As said"}}};

}  // namespace caption_chips_detail

gui::Div caption_section_label(std::string_view text) {
    return gui::div().text_size(px(11)).font_weight(600).text_color(kit::DIM).child(gui::text(std::string(text)));
}

// Selection only changes the border and background, so a chip keeps its size when it is picked. No
// click handler is attached here; the caller adds one, or leaves it out for a chip that only
// informs.
gui::Div caption_chip(std::string id, std::string_view label, bool selected) {
    gui::Div c = qa_probe(gui::div().id(id), id);
    return std::move(c)
        .border(1)
        .rounded(7)
        .p_x(px(10))
        .p_y(px(5))
        .text_size(px(12))
        .border_color(selected ? kit::ACCENT : kit::HAIRLINE)
        .bg(selected ? gui::with_alpha(kit::ACCENT, 0x24) : kit::PANEL)
        .cursor(gui::Cursor::PointingHand)
        .child(gui::text(std::string(label)));
}

gui::Div unshowable_letters_warning(std::string_view id) {
    return qa_probe(gui::div().id(std::string(id)), std::string(id))
        .text_size(px(12))
        .text_color(kit::DANGER)
        .child(gui::text("Some letters in this text can't be shown in the exported video yet."));
}

// A linear search through the table. The reference points into a constant table, so callers may
// keep it.
const AnimChoice& anim_choice(core::Anim value) {
    for (const AnimChoice& c : caption_chips_detail::anim_table)
        if (c.value == value) return c;
    return caption_chips_detail::anim_table.front();
}

std::span<const core::Anim> entrance_anims() { return caption_chips_detail::entrances; }
std::span<const core::Anim> leaving_anims() { return caption_chips_detail::leavings; }

// An empty `current` lights no chip, which is how a mix of different animations is shown.
// `leaving` picks the label but not the slug, so an entrance row and a leaving row on screen
// together need different prefixes to keep their ids apart. Each handler holds its own copy of
// `set` and of the value.
gui::Div animation_row(const Vexel& v, std::string_view prefix, bool leaving, std::span<const core::Anim> values,
                       std::optional<core::Anim> current, std::function<void(Vexel&, core::Anim)> set) {
    gui::Div row = gui::div().flex_row().flex_wrap().gap(px(6));
    for (const core::Anim value : values) {
        const AnimChoice& c = anim_choice(value);
        row.child(caption_chip(fmt::format("{}-{}", prefix, c.slug), leaving ? c.leaving : c.entrance,
                               current && *current == value)
                      .on_click(vexel_click(v, [set, value](Vexel& x) { set(x, value); })));
    }
    return row;
}

// A stored mask that matches none of the three keys leaves every chip unlit.
std::vector<gui::AnyElement> bleep_mask_chips(const Vexel& v) {
    const std::string_view current = core::bleep_mask(project_of(v));
    std::vector<gui::AnyElement> out;
    for (const auto& m : caption_chips_detail::masks) {
        const std::string id = fmt::format("bleep-mask-{}", m.key);
        const bool selected = current == m.key;
        const std::string key(m.key);
        out.emplace_back(qa_probe(gui::div().id(id), id)
                             .p_y(px(6))
                             .p_x(rems(0.75f))
                             .rounded(6)
                             .border(1)
                             .border_color(selected ? kit::ACCENT : kit::HAIRLINE)
                             .bg(selected ? gui::with_alpha(kit::ACCENT, 0x24) : kit::PANEL)
                             .text_size(px(12))
                             .cursor(gui::Cursor::PointingHand)
                             .child(gui::text(std::string(m.label)))
                             .on_click(vexel_click(v, [key](Vexel& x) { edit_with_undo_bleep_mask(x, key); })));
    }
    return out;
}

// Rounding to whole tenths comes before the split, so a carry reaches the minutes: 59.96 becomes
// 600 tenths and reads "1:00.0", not "0:60.0". For 62.3 the 623 tenths give 1, 02 and 3. Negative
// and non-finite times read "0:00.0", and minutes run on past an hour, so 3600 seconds is
// "60:00.0".
std::string caption_time_text(double seconds) {
    const double t = std::isfinite(seconds) ? std::max(seconds, 0.0) : 0.0;
    const auto tenths = static_cast<long long>(std::llround(t * 10.0));
    return fmt::format("{}:{:02}.{}", tenths / 600, (tenths / 10) % 60, tenths % 10);
}

std::vector<CaptionRowItem> caption_row_items(const core::Project& project) {
    std::vector<CaptionRowItem> items;
    for (const auto& [id, clip] : project.clips) {
        if (!clip.is<core::CaptionClip>()) continue;
        // A caption with no display text still gets a row, with empty text, so it can be found and
        // clicked.
        items.push_back({id, clip.start(), clip.start() + clip.duration(), core::display_text(clip).value_or("")});
    }
    // strong_order gives a total order even for NaN, which a plain < on doubles would not, and
    // sorting requires one. Captions with equal starts keep the order of the project's clips.
    std::ranges::stable_sort(items, [](const CaptionRowItem& a, const CaptionRowItem& b) {
        return std::strong_order(a.start, b.start) < 0;
    });
    return items;
}

gui::Div caption_row(const Vexel& v, const CaptionRowItem& item, std::size_t index, double playhead) {
    const std::string id = fmt::format("caption-row-{}", index);
    // The end is excluded, so when one caption ends at 4.0 and the next starts at 4.0, only the
    // second is lit at 4.0.
    const bool current = item.start <= playhead && playhead < item.end;
    gui::Div row = qa_probe(gui::div().id(id), id);
    row.flex_row()
        .gap(px(6))
        .p_x(px(8))
        .p_y(px(4))
        .rounded(6)
        .cursor(gui::Cursor::PointingHand)
        .hover([](gui::StyleRefinement& r) { r.background = gui::Fill{kit::RAISED}; });
    if (current) row.bg(gui::with_alpha(kit::ACCENT, 0x24));
    // The handler outlives the item, which belongs to a list built for one render, so the id and
    // start are copied.
    const std::string clip_id = item.clip_id;
    const double start = item.start;
    return std::move(row)
        .child(kit::mono_text(fmt::format("{} \u2013 {}", caption_time_text(item.start), caption_time_text(item.end)))
                   .text_size(px(11))
                   .text_color(kit::DIM))
        .child(gui::div().flex_1().min_w(px(0)).text_size(px(12)).child(gui::text(item.text)))
        .on_click(vexel_click(v, [clip_id, start](Vexel& x) {
            // The rate goes back to normal and running playback is stopped before the jump, so the
            // playhead is moved with playback at rest.
            playback_of(x).playback_rate = 1.0;
            if (playback_of(x).playing) stop_playback(x);
            select_only(x, clip_id);
            (void)seek_to(x, start);
        }));
}

}  // namespace app
