/*
 * Turns three constant tables of text looks into lists of labelled, complete styles. Each public
 * function hands its table to build, which starts every row from the default text style,
 * overwrites the fields that have a column and passes the optional colours through colour. The
 * rows are filled by position, so the order of PresetRow's fields is part of the tables: moving a
 * field means moving that value in every row, and swapping two neighbours of the same type still
 * compiles. The tables hold only views of string literals, and build copies these into owned
 * strings, so a caller can change its result without touching the tables.
 */
#include "core/forms/style_presets.hpp"

#include <string_view>

namespace core {

namespace style_presets_detail {

// One row of a table: the columns it sets over the default style; an empty colour leaves it unset.
struct PresetRow {
    // Labels are unique within a table but not across them: "Neon" is both a caption and a title
    // row, and "Comic" both a caption and a plain look. A label therefore identifies a row only
    // together with its table.
    std::string_view label;
    // Handed on as text without any lookup here, so a misspelt font name compiles and build does
    // not notice it.
    std::string_view font;
    // Ranges from 0.038 ("Minimal") to 0.09 ("Red pulse") over the three tables and is copied
    // without scaling or clamping.
    float size;
    // The one colour that must be filled in each row. It does not go through colour, so an empty
    // cell would become an empty string in the style and not an unset value.
    std::string_view color;
    // Optional: "Boxed" fills it with "#000000", while "Classic" leaves it empty and so ends up
    // with no background value.
    std::string_view background;
    // Filled in the caption table only; the title and plain look rows leave both this column and
    // the next one empty.
    std::string_view highlight;
    // No row fills this together with highlight: "Word pop" sets only highlight, "Pop box" only
    // highlight_box. Nothing in build enforces that, so a row with both would pass both on.
    std::string_view highlight_box;
    // Independent of shadow: "Cyber wave" sets both, "Boxed" sets neither. The three flags stand
    // side by side with the same type, so check their order when adding a row.
    bool outline;
    bool shadow;
    // Only a flag in the style; neither the label nor any other text is converted here.
    bool uppercase;
    // Shares its type with anim_out, so two swapped values would compile and exchange the entry
    // and exit animations.
    Anim anim_in;
    // None in the whole caption table. Where a look animates both ways, both columns are written
    // out, as in "Smooth slide left" with SlideLeft twice; the exit is not derived from the entry.
    Anim anim_out;
    // Differs from None only in title rows, for example Flicker in "Neon" and Drift in the three
    // "Cinematic" rows. It is separate from anim_in, and "Wavy" has a motion without any entry
    // animation.
    Loop motion;
    // Also used by title rows only; caption and plain look rows write None.
    Accent accent;
    // An accent does not require a colour: "Framed" asks for Accent::Frame and leaves this empty,
    // so its style carries the frame with accent_color unset. Code that reads the style has to
    // cope with that pair.
    std::string_view accent_color;
    // The rows with Pill all set a background as well. The other rows write Rounded whether they
    // have a background or not.
    StyleShape shape;
    // Nonzero only in the three "Cinematic" rows, at 0.2. As the last column it would silently
    // become 0 in a row that left it out, so the rows spell out the zero.
    float letter_spacing;
};

// label, font, size, color, background, highlight, highlightBox, outline, shadow, uppercase, animIn, animOut,
// motion, accent, accentColor, shape, letterSpacing
constexpr PresetRow caption_rows[] = {
    {"Classic", "inter-black", 0.044f, "#ffffff", "", "", "", true, false, true, Anim::None, Anim::None, Loop::None,
     Accent::None, "", StyleShape::Rounded, 0.0f},
    {"Yellow", "inter-black", 0.044f, "#ffd400", "", "", "", true, false, true, Anim::None, Anim::None, Loop::None,
     Accent::None, "", StyleShape::Rounded, 0.0f},
    {"Boxed", "inter", 0.04f, "#ffffff", "#000000", "", "", false, false, false, Anim::None, Anim::None, Loop::None,
     Accent::None, "", StyleShape::Rounded, 0.0f},
    {"Big", "bebas", 0.07f, "#ffffff", "", "", "", false, true, true, Anim::None, Anim::None, Loop::None, Accent::None,
     "", StyleShape::Rounded, 0.0f},
    {"Spoken word yellow", "anton", 0.055f, "#ffffff", "", "#ffd400", "", true, false, true, Anim::None, Anim::None,
     Loop::None, Accent::None, "", StyleShape::Rounded, 0.0f},
    {"Word pop", "anton", 0.06f, "#ffffff", "", "#ffd400", "", true, false, true, Anim::PopWords, Anim::None,
     Loop::None, Accent::None, "", StyleShape::Rounded, 0.0f},
    {"Pop box", "inter-black", 0.052f, "#ffffff", "", "", "#1e6bff", true, false, true, Anim::PopWords, Anim::None,
     Loop::None, Accent::None, "", StyleShape::Rounded, 0.0f},
    {"Green box", "inter-black", 0.05f, "#ffffff", "", "", "#22c55e", true, false, true, Anim::None, Anim::None,
     Loop::None, Accent::None, "", StyleShape::Rounded, 0.0f},
    {"Red box", "anton", 0.055f, "#ffffff", "", "", "#ef4444", true, false, true, Anim::None, Anim::None, Loop::None,
     Accent::None, "", StyleShape::Rounded, 0.0f},
    {"Karaoke pink", "inter-black", 0.05f, "#ffffff", "", "#ff4fd8", "", true, false, true, Anim::None, Anim::None,
     Loop::None, Accent::None, "", StyleShape::Rounded, 0.0f},
    {"Neon", "inter-black", 0.048f, "#ffffff", "", "#39ff14", "", false, true, true, Anim::None, Anim::None, Loop::None,
     Accent::None, "", StyleShape::Rounded, 0.0f},
    {"Comic", "bangers", 0.065f, "#ffffff", "", "#00e5ff", "", true, false, true, Anim::Pop, Anim::None, Loop::None,
     Accent::None, "", StyleShape::Rounded, 0.0f},
    {"Minimal", "inter", 0.038f, "#ffffff", "", "", "", false, true, false, Anim::None, Anim::None, Loop::None,
     Accent::None, "", StyleShape::Rounded, 0.0f},
    {"Story", "inter-black", 0.042f, "#111111", "#ffffff", "#e11d48", "", false, false, false, Anim::None, Anim::None,
     Loop::None, Accent::None, "", StyleShape::Rounded, 0.0f},
    {"Bold punch yellow", "oswald", 0.065f, "#ffffff", "", "#ffd400", "", true, false, true, Anim::PopWords, Anim::None,
     Loop::None, Accent::None, "", StyleShape::Rounded, 0.0f},
    {"Block highlight cyan", "rubik", 0.055f, "#ffffff", "", "", "#00e5ff", true, false, true, Anim::PopWords,
     Anim::None, Loop::None, Accent::None, "", StyleShape::Rounded, 0.0f},
    {"Heavy stroke", "archivo-black", 0.06f, "#ffffff", "", "#ff3b30", "", true, false, true, Anim::None, Anim::None,
     Loop::None, Accent::None, "", StyleShape::Rounded, 0.0f},
    {"Chunky bounce", "titan-one", 0.065f, "#ffffff", "", "#ffd400", "", true, false, true, Anim::Bounce, Anim::None,
     Loop::None, Accent::None, "", StyleShape::Rounded, 0.0f},
    {"Rounded friendly", "fredoka", 0.055f, "#ffffff", "", "#32d4ff", "", true, false, false, Anim::None, Anim::None,
     Loop::None, Accent::None, "", StyleShape::Rounded, 0.0f},
    {"Soft bubble", "comfortaa", 0.052f, "#ffffff", "#222222", "", "#ff9f1c", true, false, false, Anim::None,
     Anim::None, Loop::None, Accent::None, "", StyleShape::Rounded, 0.0f},
    {"Marker emphasis", "permanent-marker", 0.058f, "#ffffff", "", "#ffd400", "", true, false, true, Anim::None,
     Anim::None, Loop::None, Accent::None, "", StyleShape::Rounded, 0.0f},
    {"Karaoke gold", "bebas", 0.065f, "#d8d8d8", "", "#ffd400", "", true, false, true, Anim::None, Anim::None,
     Loop::None, Accent::None, "", StyleShape::Rounded, 0.0f},
    {"Karaoke blue", "montserrat", 0.052f, "#d8d8d8", "", "#32d4ff", "", true, false, true, Anim::None, Anim::None,
     Loop::None, Accent::None, "", StyleShape::Rounded, 0.0f},
    {"Teal pop box", "rubik", 0.052f, "#ffffff", "", "", "#0f9d8a", true, false, true, Anim::PopWords, Anim::None,
     Loop::None, Accent::None, "", StyleShape::Rounded, 0.0f},
    {"Orange pop box", "inter-black", 0.052f, "#ffffff", "", "", "#f97316", true, false, true, Anim::PopWords,
     Anim::None, Loop::None, Accent::None, "", StyleShape::Rounded, 0.0f},
    {"Dark pill", "montserrat", 0.045f, "#ffffff", "#000000", "#ffd400", "", true, false, true, Anim::None, Anim::None,
     Loop::None, Accent::None, "", StyleShape::Pill, 0.0f},
    {"Tech mono", "space-mono", 0.045f, "#ffffff", "#111111", "#22c55e", "", false, false, false, Anim::None,
     Anim::None, Loop::None, Accent::None, "", StyleShape::Rounded, 0.0f},
    {"Compact uppercase", "fjalla", 0.07f, "#ffffff", "", "#ffd400", "", false, true, true, Anim::None, Anim::None,
     Loop::None, Accent::None, "", StyleShape::Rounded, 0.0f},
    {"Poster outline", "league-spartan", 0.06f, "#ffffff", "", "#ff4d3d", "", true, false, true, Anim::None, Anim::None,
     Loop::None, Accent::None, "", StyleShape::Rounded, 0.0f},
    {"Cyber wave", "orbitron", 0.05f, "#32d4ff", "", "#ffffff", "", true, true, true, Anim::None, Anim::None,
     Loop::None, Accent::None, "", StyleShape::Rounded, 0.0f},
};

// Same columns as the caption table, with both highlight columns empty throughout. This is the
// table that uses accents, repeating motions and letter spacing. Colours are copied as written, so
// "#F0EDE6" keeps its capitals and would not match a lower-case spelling in a plain text
// comparison. As panels remember a look by position, append new rows at the end: a row inserted
// before "Typewriter", now at index 1, would shift that look and each one after it.
constexpr PresetRow title_rows[] = {
    {"Lower third", "inter", 0.04f, "#ffffff", "#000000", "", "", false, false, false, Anim::Wipe, Anim::Fade,
     Loop::None, Accent::Bar, "#ffd400", StyleShape::Rounded, 0.0f},
    {"Typewriter", "inter", 0.045f, "#ffffff", "", "", "", false, true, false, Anim::Typewriter, Anim::None, Loop::None,
     Accent::None, "", StyleShape::Rounded, 0.0f},
    {"Word by word", "inter-black", 0.06f, "#ffffff", "", "", "", true, false, true, Anim::Words, Anim::None,
     Loop::None, Accent::None, "", StyleShape::Rounded, 0.0f},
    {"Rising", "bebas", 0.08f, "#ffffff", "", "", "", false, true, true, Anim::Rise, Anim::Fade, Loop::None,
     Accent::None, "", StyleShape::Rounded, 0.0f},
    {"Neon", "pacifico", 0.06f, "#32d4ff", "", "", "", false, true, false, Anim::Fade, Anim::None, Loop::Flicker,
     Accent::None, "", StyleShape::Rounded, 0.0f},
    {"Breaking", "anton", 0.055f, "#ffffff", "#ff3b30", "", "", false, false, true, Anim::Wipe, Anim::None, Loop::None,
     Accent::None, "", StyleShape::Rounded, 0.0f},
    {"Underlined", "inter-black", 0.055f, "#ffffff", "", "", "", true, false, false, Anim::Fade, Anim::None, Loop::None,
     Accent::Underline, "#ffd400", StyleShape::Rounded, 0.0f},
    {"Framed", "bebas", 0.07f, "#ffffff", "", "", "", false, false, true, Anim::Zoom, Anim::None, Loop::None,
     Accent::Frame, "", StyleShape::Rounded, 0.0f},
    {"Bouncy", "bangers", 0.075f, "#ffd400", "", "", "", true, false, false, Anim::Bounce, Anim::None, Loop::Pulse,
     Accent::None, "", StyleShape::Rounded, 0.0f},
    {"Drop in", "anton", 0.07f, "#ffffff", "", "", "", true, false, true, Anim::Drop, Anim::None, Loop::None,
     Accent::None, "", StyleShape::Rounded, 0.0f},
    {"Wavy", "pacifico", 0.06f, "#ff3b30", "", "", "", true, false, false, Anim::None, Anim::None, Loop::Wiggle,
     Accent::None, "", StyleShape::Rounded, 0.0f},
    {"Shaky", "bangers", 0.07f, "#ff3b30", "", "", "", true, false, false, Anim::Pop, Anim::None, Loop::Shake,
     Accent::None, "", StyleShape::Rounded, 0.0f},
    {"Subscribe", "rubik", 0.048f, "#ffffff", "#cc0000", "", "", false, false, false, Anim::Pop, Anim::Fade, Loop::None,
     Accent::None, "", StyleShape::Pill, 0.0f},
    {"Like", "rubik", 0.048f, "#ffffff", "#1a73e8", "", "", false, false, false, Anim::Bounce, Anim::Fade, Loop::None,
     Accent::None, "", StyleShape::Pill, 0.0f},
    {"Follow", "fredoka", 0.048f, "#ffffff", "#e91e63", "", "", false, false, false, Anim::Pop, Anim::Fade, Loop::None,
     Accent::None, "", StyleShape::Pill, 0.0f},
    {"News bar", "montserrat", 0.042f, "#ffffff", "#111111", "", "", false, false, false, Anim::Slide, Anim::Slide,
     Loop::None, Accent::Bar, "#ff3b30", StyleShape::Rounded, 0.0f},
    {"Corporate third", "montserrat", 0.038f, "#ffffff", "#002244", "", "", false, false, false, Anim::Wipe, Anim::Fade,
     Loop::None, Accent::Bar, "#32d4ff", StyleShape::Rounded, 0.0f},
    {"Minimal lower third", "inter", 0.038f, "#ffffff", "", "", "", true, false, false, Anim::Wipe, Anim::Fade,
     Loop::None, Accent::Underline, "#ffffff", StyleShape::Rounded, 0.0f},
    {"Chapter title", "bebas", 0.08f, "#ffffff", "", "", "", false, false, true, Anim::Rise, Anim::Fade, Loop::None,
     Accent::Underline, "#ffd400", StyleShape::Rounded, 0.0f},
    {"Chapter card", "syne", 0.065f, "#ffffff", "#0a0a0a", "", "", false, false, false, Anim::Zoom, Anim::Fade,
     Loop::None, Accent::Frame, "#ffffff", StyleShape::Rounded, 0.0f},
    {"Quote card", "playfair", 0.05f, "#ffffff", "#1e1e1e", "", "", false, true, false, Anim::Fade, Anim::Fade,
     Loop::None, Accent::None, "", StyleShape::Rounded, 0.0f},
    {"Quote pill", "caveat", 0.055f, "#ffd400", "#000000", "", "", false, false, false, Anim::Slide, Anim::Fade,
     Loop::None, Accent::None, "", StyleShape::Pill, 0.0f},
    {"Red pulse", "orbitron", 0.09f, "#ff3b30", "", "", "", false, true, false, Anim::Pop, Anim::None, Loop::Pulse,
     Accent::None, "", StyleShape::Rounded, 0.0f},
    {"Glitch pop", "rubik", 0.065f, "#32d4ff", "", "", "", true, false, false, Anim::Glitch, Anim::Fade, Loop::None,
     Accent::None, "", StyleShape::Rounded, 0.0f},
    {"Pulse alert", "archivo-black", 0.06f, "#ffffff", "#ff3b30", "", "", false, false, false, Anim::Bounce, Anim::None,
     Loop::Pulse, Accent::None, "", StyleShape::Pill, 0.0f},
    {"Float subtle", "quicksand", 0.055f, "#ffffff", "", "", "", false, true, false, Anim::Fade, Anim::Fade,
     Loop::Float, Accent::None, "", StyleShape::Rounded, 0.0f},
    {"Fast pop words", "anton", 0.07f, "#ffffff", "", "", "", true, false, true, Anim::PopWords, Anim::None, Loop::None,
     Accent::None, "", StyleShape::Rounded, 0.0f},
    {"Letter pop", "titan-one", 0.065f, "#ffd400", "", "", "", true, false, false, Anim::PopLetters, Anim::None,
     Loop::None, Accent::None, "", StyleShape::Rounded, 0.0f},
    {"Smooth slide left", "league-spartan", 0.06f, "#ffffff", "", "", "", true, false, false, Anim::SlideLeft,
     Anim::SlideLeft, Loop::None, Accent::None, "", StyleShape::Rounded, 0.0f},
    {"Zoom landing", "oswald", 0.085f, "#ffffff", "", "", "", false, true, true, Anim::Zoom, Anim::Fade, Loop::None,
     Accent::None, "", StyleShape::Rounded, 0.0f},
    {"Cinematic Classic", "cinzel", 0.065f, "#F0EDE6", "", "", "", false, true, true, Anim::Fade, Anim::Fade,
     Loop::Drift, Accent::None, "", StyleShape::Rounded, 0.2f},
    {"Cinematic Modern", "montserrat", 0.055f, "#F0EDE6", "", "", "", false, true, true, Anim::Fade, Anim::Fade,
     Loop::Drift, Accent::None, "", StyleShape::Rounded, 0.2f},
    {"Cinematic Editorial", "playfair", 0.06f, "#F0EDE6", "", "", "", false, true, true, Anim::Fade, Anim::Fade,
     Loop::Drift, Accent::None, "", StyleShape::Rounded, 0.2f},
    {"Editorial", "playfair", 0.065f, "#ffffff", "", "", "", true, true, false, Anim::None, Anim::None, Loop::None,
     Accent::None, "", StyleShape::Rounded, 0.0f},
    {"Cinema Gold", "cinzel", 0.06f, "#d4af37", "", "", "", true, true, true, Anim::None, Anim::None, Loop::None,
     Accent::None, "", StyleShape::Rounded, 0.0f},
    {"Clean Modern", "montserrat", 0.055f, "#ffffff", "", "", "", true, false, true, Anim::None, Anim::None, Loop::None,
     Accent::None, "", StyleShape::Rounded, 0.0f},
    {"Heavy Punch", "archivo-black", 0.07f, "#ffffff", "", "", "", true, false, true, Anim::None, Anim::None,
     Loop::None, Accent::None, "", StyleShape::Rounded, 0.0f},
    {"Tech Terminal", "space-mono", 0.045f, "#34c759", "#000000", "", "", false, false, false, Anim::None, Anim::None,
     Loop::None, Accent::None, "", StyleShape::Rounded, 0.0f},
    {"Rounded Tag", "fredoka", 0.05f, "#000000", "#32d4ff", "", "", false, false, false, Anim::None, Anim::None,
     Loop::None, Accent::None, "", StyleShape::Pill, 0.0f},
    {"Chunky Bubble", "titan-one", 0.075f, "#ffd400", "", "", "", true, false, false, Anim::None, Anim::None,
     Loop::None, Accent::None, "", StyleShape::Rounded, 0.0f},
    {"Cyber Neon", "orbitron", 0.055f, "#32d4ff", "", "", "", true, true, true, Anim::None, Anim::None, Loop::None,
     Accent::None, "", StyleShape::Rounded, 0.0f},
    {"Book Quote", "merriweather", 0.045f, "#f5f5f5", "", "", "", true, true, false, Anim::None, Anim::None, Loop::None,
     Accent::None, "", StyleShape::Rounded, 0.0f},
    {"Marker Note", "permanent-marker", 0.06f, "#ff3b30", "", "", "", false, true, false, Anim::None, Anim::None,
     Loop::None, Accent::None, "", StyleShape::Rounded, 0.0f},
    {"Soft Rounded", "quicksand", 0.055f, "#000000", "#ffffff", "", "", false, false, false, Anim::None, Anim::None,
     Loop::None, Accent::None, "", StyleShape::Pill, 0.0f},
    {"Retro Poster", "righteous", 0.07f, "#ff9500", "", "", "", true, true, false, Anim::None, Anim::None, Loop::None,
     Accent::None, "", StyleShape::Rounded, 0.0f},
    {"Slab Stomp", "alfa-slab", 0.065f, "#ffffff", "#ff3b30", "", "", false, false, false, Anim::None, Anim::None,
     Loop::None, Accent::None, "", StyleShape::Rounded, 0.0f},
    {"Compact Tall", "fjalla", 0.08f, "#ffffff", "", "", "", true, true, true, Anim::None, Anim::None, Loop::None,
     Accent::None, "", StyleShape::Rounded, 0.0f},
};

// Plain looks with no highlight, motion or accent; what sets them apart is font, size, colours,
// flags and a few animations. Only "Script" animates both in and out, and only "Label" has a
// background.
constexpr PresetRow look_rows[] = {
    {"Big bold", "inter-black", 0.06f, "#ffffff", "", "", "", true, false, false, Anim::None, Anim::None, Loop::None,
     Accent::None, "", StyleShape::Rounded, 0.0f},
    {"Headline", "bebas", 0.085f, "#ffffff", "", "", "", false, true, true, Anim::None, Anim::None, Loop::None,
     Accent::None, "", StyleShape::Rounded, 0.0f},
    {"Label", "inter", 0.04f, "#ffffff", "#000000", "", "", false, false, false, Anim::Slide, Anim::None, Loop::None,
     Accent::None, "", StyleShape::Rounded, 0.0f},
    {"Yellow pop", "anton", 0.065f, "#ffd400", "", "", "", true, false, true, Anim::Pop, Anim::None, Loop::None,
     Accent::None, "", StyleShape::Rounded, 0.0f},
    {"Comic", "bangers", 0.07f, "#ffffff", "", "", "", true, false, false, Anim::Pop, Anim::None, Loop::None,
     Accent::None, "", StyleShape::Rounded, 0.0f},
    {"Script", "pacifico", 0.055f, "#ffffff", "", "", "", false, true, false, Anim::Fade, Anim::Fade, Loop::None,
     Accent::None, "", StyleShape::Rounded, 0.0f},
};

// Maps an empty cell to an unset value, so that "no colour" reaches the style as absence and not
// as an empty string. "#ffd400" becomes a string holding the same text; the format is not checked,
// so a malformed colour would pass through unchanged.
std::optional<std::string> colour(std::string_view c) {
    return c.empty() ? std::nullopt : std::optional<std::string>(std::string(c));
}

// Produces one preset per row, in table order, which is what keeps a remembered position valid. An
// empty span would give an empty list.
std::vector<CaptionStylePreset> build(std::span<const PresetRow> rows) {
    std::vector<CaptionStylePreset> out;
    // The final count is known, so the list allocates its storage once and does not move finished
    // styles while growing.
    out.reserve(rows.size());
    for (const PresetRow& r : rows) {
        // A fresh default for each row keeps one row's settings from leaking into the next. Any
        // style field without a column keeps its default value, so a change to the default style
        // reaches all the presets through those fields.
        TextStyle s = TextStyle::default_style();
        // The style gets its own string, since the row holds only a view.
        s.font = std::string(r.font);
        s.size = r.size;
        s.color = std::string(r.color);
        // An empty cell overwrites the default with unset; it does not mean "keep the default".
        // Should the default style ever gain a background, "Classic" would still come out without
        // one. The same holds for the two highlights and the accent colour below.
        s.background = colour(r.background);
        s.highlight = colour(r.highlight);
        s.highlight_box = colour(r.highlight_box);
        s.outline = r.outline;
        s.shadow = r.shadow;
        s.uppercase = r.uppercase;
        s.anim_in = r.anim_in;
        s.anim_out = r.anim_out;
        s.motion = r.motion;
        s.accent = r.accent;
        // Set independently of accent, so a row could also carry a colour with Accent::None;
        // nothing here drops it.
        s.accent_color = colour(r.accent_color);
        s.shape = r.shape;
        s.letter_spacing = r.letter_spacing;
        // The style is moved because s ends with this iteration, which spares a second copy of its
        // strings. The label is copied out of the table.
        out.push_back({std::string(r.label), std::move(s)});
    }
    return out;
}

}  // namespace style_presets_detail

// The array converts to a span that carries its own length, so an added row needs no count changed
// here. The header's comment does state the counts and the last labels, and has to be kept in
// step.
std::vector<CaptionStylePreset> caption_style_presets() {
    return style_presets_detail::build(style_presets_detail::caption_rows);
}
// Titles use the same preset type as captions, so only the function called tells a caller which
// table a list came from.
std::vector<CaptionStylePreset> title_style_presets() {
    return style_presets_detail::build(style_presets_detail::title_rows);
}
// The table is converted anew on each call, strings included, so code that needs the list
// repeatedly does better to keep the result.
std::vector<CaptionStylePreset> text_look_presets() {
    return style_presets_detail::build(style_presets_detail::look_rows);
}

}  // namespace core
