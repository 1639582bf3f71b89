// The tooltip table by element id and key symbols written out in words: plain text, shared by the
// tooltips and the status line.
#include "app/vexel/kit/tip_texts.hpp"

#include <array>

namespace app::kit {

namespace {

// The modifier of the rows built from a template.
constexpr std::string_view tip_modifier = "Ctrl+";

// The tip is `before` alone, or `before`, the shared modifier and `after` joined: "Undo (" and
// "Z)" become "Undo (Ctrl+Z)". The views point at string literals, which live for the whole run.
struct TipRow {
    std::string_view id;
    std::string_view before;  // text, or the part before the modifier
    std::string_view after;   // the part after the modifier; empty for rows without one
    // This flag, not an empty `after`, decides the joining in tip_for_id: a row with `after`
    // filled but the flag left false would lose its ending.
    bool with_modifier = false;
};

// Rows are searched from the top and the first equal id wins, so a second row with the same id
// would never show. The size is deduced, so a new row needs no count changed.
constexpr std::array tip_rows = {
    TipRow{"undo", "Undo (", "Z)", true},
    TipRow{"redo", "Redo (", "\u21E7Z)", true},
    TipRow{"play", "Play / pause (Space)"},
    TipRow{"to-start", "Go to the start (Home)"},
    TipRow{"to-end", "Go to the end (End)"},
    TipRow{"record", "Record a voiceover while the video plays"},
    TipRow{"export", "Save your video as a file (", "E)", true},
    TipRow{"shortcuts", "Help: every feature and keyboard shortcut (?)"},
    TipRow{"format-button", "Change the shape of your video: YouTube, Shorts, square or portrait"},
    TipRow{"tl-fit", "Show the whole video (\u21E7Z)"},
    TipRow{"tl-zoom-in", "Zoom in (", "+)", true},
    TipRow{"tl-zoom-out", "Zoom out (", "\u2212)", true},
    TipRow{"tl-snap", "Snapping: clips stick to the playhead and other clips (N)"},
    TipRow{"tl-magnet",
           "Magnet: when on (lit), the main track's clips stay together with no gaps. Turn it off to place clips "
           "freely; deleting then leaves a gap."},
    TipRow{"tl-marker", "Add a marker at the playhead (M)"},
    TipRow{"tl-split", "Split at the playhead (S)"},
    TipRow{"tl-delete", "Delete the selected clips (\u232B)"},
    TipRow{"tl-freeze", "Freeze frame: hold the picture under the playhead for 2 seconds"},
    TipRow{"tl-reverse", "Reverse: play the selected clip backwards (click again for forwards)"},
    TipRow{"tl-mirror", "Mirror: flip the selected picture left to right"},
    TipRow{"tl-rotate", "Rotate the selected picture a quarter turn"},
    TipRow{"ctx-split", "Cut the clip in two at the playhead (S)"},
    TipRow{"ctx-delete", "Delete the selected clips (\u232B)"},
    TipRow{"ctx-bleep",
           "Hides a word or a detail with a beep: over the part marked with I and O, or half a second at the "
           "playhead (B)"},
    TipRow{"ctx-mask", "Show only part of the clip, or blur or pixelate part of it (a face, a number plate)"},
    TipRow{"ctx-zoom", "Zoom in slowly, zoom out, or zoom in on one spot"},
    TipRow{"ctx-crop", "Cut away the edges of the picture"},
    TipRow{"ctx-look", "Colour filters"},
    TipRow{"ctx-beats", "Find the beat in this sound and cut your clips to it"},
    TipRow{"ctx-speed", "Faster or slower"},
    TipRow{"ctx-bubble", "The camera bubble: its shape, size and corner (or drag it on the preview)"},
    TipRow{"ctx-cursor", "The cursor of this screen recording: a smooth one, bigger, a ripple on each click"},
    TipRow{"ctx-rewind", "Play part of the clip backwards, or rewind it like a tape"},
    TipRow{"ctx-volume", "Louder, quieter, mute, fade"},
    TipRow{"ctx-effect", "Glitch, VHS, old film and more"},
    TipRow{"ctx-animate", "Make the clip move: slow zoom, pan or pop in"},
    TipRow{"ctx-framing", "Make the video fit the frame, fill it, or follow a face"},
    TipRow{"ctx-cinematic", "Blur the background behind the person, add film bars and grain"},
    TipRow{"ctx-transition", "How this clip starts after the one before"},
    TipRow{"rail-media", "Your videos, photos and music"},
    TipRow{"rail-text", "Titles and text styles"},
    TipRow{"rail-captions", "Automatic captions from speech"},
    TipRow{"rail-stickers", "Stickers, shapes, arrows and diagrams"},
};

}  // namespace

// The result is a new string that the caller owns. An unknown id gives nullopt, not an empty text,
// so a caller can tell "no tip" apart.
std::optional<std::string> tip_for_id(std::string_view id) {
    for (const TipRow& row : tip_rows) {
        if (row.id != id) continue;
        std::string out(row.before);
        if (row.with_modifier) {
            out += tip_modifier;
            out += row.after;
        }
        return out;
    }
    return std::nullopt;
}

// One pass from left to right; the words put in are not scanned again. "Redo (Ctrl+⇧Z)" becomes
// "Redo (Ctrl+Shift+Z)".
std::string key_symbols_to_words(std::string_view text) {
    // No symbol is the beginning of another, so the order of the pairs does not matter.
    static constexpr std::pair<std::string_view, std::string_view> words[] = {
        {"\u21E7", "Shift+"}, {"\u2318", "Ctrl+"}, {"\u2325", "Alt+"}, {"\u232B", "Backspace"}};
    // Every symbol starts with the same first byte; most texts hold none.
    if (text.find('\xE2') == std::string_view::npos) return std::string(text);
    std::string out;
    // The spare 8 bytes cover one replacement of any kind: the longest, "Backspace", takes 9 bytes
    // for the symbol's 3, so it adds 6. With more symbols the string just grows by itself.
    out.reserve(text.size() + 8);
    size_t i = 0;
    while (i < text.size()) {
        bool replaced = false;
        for (const auto& [symbol, word] : words) {
            // `substr` on a view copies nothing, and `i` is below the size here, so it cannot
            // throw. A symbol cut off at the end of the text does not match and is kept as it is.
            if (text.substr(i).starts_with(symbol)) {
                out += word;
                i += symbol.size();
                replaced = true;
                break;
            }
        }
        // Copies one byte, not one character. A longer character such as "−", which shares the
        // symbols' first byte, comes through whole over three rounds, and no match can start
        // inside it, since the later bytes of a UTF-8 character never equal a first byte.
        if (!replaced) out += text[i++];
    }
    return out;
}

}  // namespace app::kit
