/*
 * Turns text into positioned glyphs: it splits lines into runs by script, shapes each run with
 * HarfBuzz, wraps words to the frame and works out the background box and the box of the spoken
 * word. shape_line is the base that wrapping, fitting and measuring all rest on, and
 * lay_out_text_block joins them into one block in pixels. Words are split by is_layout_space
 * throughout, so a word index counted over the text still matches after wrapping. The only state
 * kept between calls is each thread's own set of HarfBuzz fonts for the named faces.
 */
#include "media/text/layout.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <unordered_map>

#include <harfbuzz/hb-ot.h>
#include <harfbuzz/hb.h>

#include "base/unicode.hpp"
#include "media/text/layer.hpp"

namespace media {

namespace {

// Run classes: -1 plain, 0..7 an Indic fallback face, 8 emoji.
constexpr int run_plain = -1;
constexpr int run_emoji = 8;

// The result from 0 to 8 is used directly as an index into the book's fallback faces, so the
// numbers follow the order in which that list is loaded, not the order of the code points: Bengali
// comes second here but is 3.
int layout_run_class(char32_t c) {
    if (c >= 0x0900 && c <= 0x0AFF) {
        if (c < 0x0980) return 0;  // Devanagari
        if (c < 0x0A00) return 3;  // Bengali
        if (c < 0x0A80) return 5;  // Gurmukhi
        return 4;                  // Gujarati
    }
    if (c >= 0x0B80 && c <= 0x0D7F) {
        if (c < 0x0C00) return 1;  // Tamil
        if (c < 0x0C80) return 2;  // Telugu
        if (c < 0x0D00) return 6;  // Kannada
        return 7;                  // Malayalam
    }
    // 0xFE0F, the selector that asks for the emoji form, counts as emoji itself, so it stays in
    // the run of the symbol before it instead of cutting that run in two.
    if (c == 0xFE0F || (c >= 0x2B00 && c <= 0x2BFF) || (c >= 0x231A && c <= 0x23FF) || (c >= 0x2600 && c <= 0x27BF) ||
        (c >= 0x1F000 && c <= 0x1FAFF))
        return run_emoji;
    return run_plain;
}

// Both joiners class as plain by themselves. shape_line asks here so that they can stay inside a
// fallback run, where they decide how the neighbouring characters combine.
bool layout_is_joiner(char32_t c) { return c == 0x200C || c == 0x200D; }

// HarfBuzz fonts over the named faces' bytes at one unit per font unit, made by each thread for
// itself the first time it shapes with a face.
struct LayoutShapers {
    std::unordered_map<const std::uint8_t*, hb_font_t*> fonts;
    ~LayoutShapers() {
        for (auto& [bytes, font] : fonts)
            if (font != nullptr) hb_font_destroy(font);
    }
};

// No lock is needed because the map belongs to the calling thread. A null font is remembered as
// well, so unreadable bytes are tried once per thread, and the text in that face then places no
// glyphs.
hb_font_t* layout_thread_shaper(std::span<const std::uint8_t> bytes) {
    thread_local LayoutShapers shapers;
    if (auto it = shapers.fonts.find(bytes.data()); it != shapers.fonts.end()) return it->second;
    hb_font_t* font = nullptr;
    if (!bytes.empty()) {
        hb_blob_t* blob =
            hb_blob_create(reinterpret_cast<const char*>(bytes.data()), static_cast<unsigned>(bytes.size()),
                           HB_MEMORY_MODE_READONLY, nullptr, nullptr);
        hb_face_t* hb_face = hb_face_create(blob, 0);
        hb_blob_destroy(blob);
        if (hb_face_get_glyph_count(hb_face) > 0) {
            font = hb_font_create(hb_face);
            hb_ot_font_set_funcs(font);
            const int upem = static_cast<int>(hb_face_get_upem(hb_face));
            // With the scale equal to the units per em, HarfBuzz reports positions in font units,
            // and shape_line alone converts them to pixels.
            hb_font_set_scale(font, upem, upem);
        }
        hb_face_destroy(hb_face);
    }
    shapers.fonts.emplace(bytes.data(), font);
    return font;
}

}  // namespace

// The no-break spaces 0xA0 and 0x202F are included, so words separate at them too. The joiners
// 0x200C and 0x200D are not, so they never split a word.
bool is_layout_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

namespace {

// The font size on a frame of any size, a preview's too.
float layout_font_size(float width, float height, float size, float scale) {
    // The limit of 1.6 widths only acts on tall frames. At 1920 by 1080 the base is 1080, the
    // height; at 1080 by 1920 it is 1728 instead of 1920.
    const float base = std::min(1.6f * width, height);
    const float s = base * size * scale;
    if (!(s > 0.0f)) return 0.0f;  // NaN and negative sizes draw nothing
    return std::min(s, 16384.0f);
}

}  // namespace

float layer_font_size(std::uint32_t width, std::uint32_t height, float size, float scale) {
    return layout_font_size(static_cast<float>(width), static_cast<float>(height), size, scale);
}

ShapedLine shape_line(const FontBook& book, const NamedFace& face, float size_x, float size_y, std::string_view line,
                      float letter_spacing) {
    (void)size_x;  // callers pass the same size twice; the vertical one sets the scale
    ShapedLine out;
    const FaceMetrics& m = face.metrics;
    // The size is the height from ascender to descender, not the em. With ascender 1900, descender
    // -500 and 2000 units per em, size 120 gives k = 120 / 2400 = 0.05 and an em of 100 pixels.
    const float k = size_y / (m.ascender - m.descender);
    const float e = m.units_per_em * k;
    out.em = e;
    out.scales.reserve(1 + book.fallback_faces().size());
    out.scales.push_back(k);
    // Fallback faces are matched by em, not by ascender height. With the em at 100 pixels, a face
    // of 1000 units per em gets the scale 0.1. Entry 0 is the named face and entry n + 1 is
    // fallback face n, the same numbering as PlacedGlyph::face.
    for (const FallbackFace& f : book.fallback_faces()) out.scales.push_back(e / f.metrics.units_per_em);
    const float spacing = letter_spacing * e;

    const std::u32string chars = base::decode_utf8(line);
    float pen = 0.0f;
    // Shapes chars[i, j) with `shaper` (nothing is placed without one) and places its glyphs from the
    // pen, in face `face_index`, at `scale` pixels per font unit.
    const auto place_run = [&](std::size_t i, std::size_t j, hb_font_t* shaper, std::uint32_t face_index, float scale) {
        if (shaper == nullptr) return;
        hb_buffer_t* buf = hb_buffer_create();
        // Only the run is handed over, so cluster values count from the start of the run. Adding i
        // below makes them indices into the whole line.
        hb_buffer_add_utf32(buf, reinterpret_cast<const std::uint32_t*>(chars.data() + i), static_cast<int>(j - i), 0,
                            static_cast<int>(j - i));
        hb_buffer_guess_segment_properties(buf);
        hb_shape(shaper, buf, nullptr, 0);
        unsigned n = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
        for (unsigned g = 0; g < n; ++g) {
            // The gap goes before each glyph except the first of the line, also where a new run
            // starts, so n glyphs get n - 1 gaps and the width has none at its end.
            if (!out.glyphs.empty()) pen += spacing;
            PlacedGlyph p;
            p.face = face_index;
            p.char_index = static_cast<std::uint32_t>(i + info[g].cluster);
            p.x = pen + static_cast<float>(pos[g].x_offset) * scale;
            // HarfBuzz offsets grow upwards while y in the frame grows downwards, hence the sign.
            p.y = -(static_cast<float>(pos[g].y_offset) * scale);
            p.advance = static_cast<float>(pos[g].x_advance) * scale;
            p.glyph = static_cast<std::uint16_t>(info[g].codepoint);
            out.glyphs.push_back(p);
            pen += p.advance;
        }
        hb_buffer_destroy(buf);
    };
    std::size_t i = 0;
    while (i < chars.size()) {
        // A run goes on while the class stays the same. Three plain characters followed by an
        // emoji, a joiner and another emoji make two runs: characters 0 to 2 in face 0, and 3 to 5
        // in face 9, shaped together so that the font can merge them. A space is plain, so it ends
        // an Indic run.
        const int cls = layout_run_class(chars[i]);
        std::size_t j = i + 1;
        if (cls == run_plain) {
            while (j < chars.size() && layout_run_class(chars[j]) == run_plain) ++j;
            // Shaped with the face's kerning and ligatures, as the interface shapes the same words.
            place_run(i, j, layout_thread_shaper(face.bytes), 0, k);
        } else {
            while (j < chars.size() && (layout_run_class(chars[j]) == cls || layout_is_joiner(chars[j]))) ++j;
            const FallbackFace& fb = book.fallback_faces()[static_cast<std::size_t>(cls)];
            place_run(i, j, fb.shaper, static_cast<std::uint32_t>(cls) + 1, e / fb.metrics.units_per_em);
        }
        i = j;
    }
    out.width = pen;
    return out;
}

// Greedy wrapping: a word joins the current line as long as the result fits. White space between
// words shrinks to one space and is dropped at both ends. Each newline ends a line even when
// nothing stands on it, so empty text gives one empty line and "a\n\nb" gives three.
std::vector<std::string> wrap_lines(const FontBook& book, const NamedFace& face, float size, std::string_view text,
                                    float max_width) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t nl = text.find('\n', start);
        std::string_view piece = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        if (nl != std::string_view::npos && !piece.empty() && piece.back() == '\r') piece.remove_suffix(1);

        std::string current;
        std::size_t w = 0;
        while (w < piece.size()) {
            // Skip white space, then take one word.
            base::CodePoint c = base::decode_utf8_at(piece, w);
            if (is_layout_space(c.value)) {
                w += c.size;
                continue;
            }
            std::size_t end = w;
            while (end < piece.size()) {
                const base::CodePoint d = base::decode_utf8_at(piece, end);
                if (is_layout_space(d.value)) break;
                end += d.size;
            }
            const std::string_view word = piece.substr(w, end - w);
            w = end;
            // The first word of a line is taken unmeasured, so a word wider than max_width stands
            // alone and whole rather than being cut.
            if (current.empty()) {
                current.assign(word);
                continue;
            }
            std::string candidate = current;
            candidate.push_back(' ');
            candidate.append(word);
            // The whole candidate is shaped again instead of adding up word widths, because
            // kerning and the space count towards the width. A NaN width compares false and keeps
            // the line going.
            if (shape_line(book, face, size, size, candidate, 0.0f).width > max_width) {
                lines.push_back(std::move(current));
                current.assign(word);
            } else {
                current = std::move(candidate);
            }
        }
        lines.push_back(std::move(current));
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return lines;
}

// The result is a byte range [begin, end) into the text. For "ab  cd" and n = 1 it is 4 to 6. A
// text with n words or fewer gives none, which callers use to end their loop.
std::optional<std::pair<std::size_t, std::size_t>> nth_word_range(std::string_view text, std::size_t n) {
    std::size_t index = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        base::CodePoint c = base::decode_utf8_at(text, pos);
        if (is_layout_space(c.value)) {
            pos += c.size;
            continue;
        }
        const std::size_t begin = pos;
        while (pos < text.size()) {
            c = base::decode_utf8_at(text, pos);
            if (is_layout_space(c.value)) break;
            pos += c.size;
        }
        if (index == n) return std::make_pair(begin, pos);
        ++index;
    }
    return std::nullopt;
}

// The answer comes from fixed code point ranges and not from the glyphs in the fonts, so adding a
// face for a further script means changing these ranges as well. The first match ends the search.
bool has_unshowable_letters(std::string_view text) {
    for (base::CodePoint cp : base::CodePoints(text)) {
        const char32_t c = cp.value;
        if (layout_run_class(c) != run_plain) continue;
        if ((c >= 0x0590 && c <= 0x08FF) || (c >= 0x0D80 && c <= 0x0DFF) || (c >= 0x0E00 && c <= 0x0EFF) ||
            (c >= 0x0F00 && c <= 0x109F) || (c >= 0x10A0 && c <= 0x11FF) || (c >= 0x1780 && c <= 0x18AF) ||
            (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDFF) ||
            (c >= 0xFE70 && c <= 0xFEFF) || (c >= 0xFF66 && c <= 0xFFDC) || (c >= 0x20000 && c <= 0x2FFFF))
            return true;
    }
    return false;
}

// ----- TextLayer -----

namespace {

// Each word is shaped alone and without letter spacing. Text without words gives 0, which never
// triggers shrinking.
float layout_max_word_width(const FontBook& book, const NamedFace& face, float size, std::string_view text) {
    float widest = 0.0f;
    std::size_t n = 0;
    while (auto r = nth_word_range(text, n)) {
        const float w = shape_line(book, face, size, size, text.substr(r->first, r->second - r->first), 0.0f).width;
        if (w > widest) widest = w;
        ++n;
    }
    return widest;
}

}  // namespace

namespace {

// The range of characters [first, last) of the n-th word of a line, or none.
std::optional<std::pair<std::uint32_t, std::uint32_t>> layout_line_word_chars(const std::u32string& line,
                                                                              std::size_t n) {
    // These are character positions, unlike the byte positions of nth_word_range, because they are
    // compared with PlacedGlyph::char_index.
    std::size_t index = 0;
    std::size_t i = 0;
    while (i < line.size()) {
        if (is_layout_space(line[i])) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < line.size() && !is_layout_space(line[j])) ++j;
        if (index == n) return std::make_pair(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j));
        ++index;
        i = j;
    }
    return std::nullopt;
}

}  // namespace

TextBlock lay_out_text_block(const FontBook& book, const TextLayer& layer, float W, float H) {
    TextBlock out;
    // FontBook::face falls back to entry 0, which an empty book does not have.
    if (book.named_faces().empty()) return out;
    const core::TextStyle& style = layer.style;
    const NamedFace& face = book.face(style.font);
    float s = layout_font_size(W, H, style.size, layer.scale);
    // Wrapping and fitting ignore the layer's scale, so a title that pops in keeps its line breaks.
    const float unscale = std::max(layer.scale, 0.05f);
    // The widest word is measured with the scale divided out; the floor of 0.05 keeps that
    // division away from zero. On a frame 1000 wide the limit is 880, so a widest word of 1100
    // multiplies s by 0.8. This comes before wrapping, which then uses the reduced size.
    const float widest = layout_max_word_width(book, face, s / unscale, layer.text);
    if (widest > 0.88f * W) s *= 0.88f * W / widest;
    out.size = s;
    out.lines = wrap_lines(book, face, s / unscale, layer.text, 0.88f * W);
    out.shaped.reserve(out.lines.size());
    for (const std::string& l : out.lines) {
        // Lines are broken at the unscaled size but shaped here at the size that is drawn, now
        // with the style's letter spacing.
        out.shaped.push_back(shape_line(book, face, s, s, l, style.letter_spacing));
        if (out.shaped.back().width > out.width) out.width = out.shaped.back().width;  // NaN never wins
    }
    const FaceMetrics& m = face.metrics;
    const float k = s / (m.ascender - m.descender);
    out.em = m.units_per_em * k;
    out.line_height = 1.15f * s;
    // Centres the span from ascender to descender in the line; the descender is negative. With s =
    // 100, an ascender of 80 and a descender of -20 pixels, the line is 115 high and the baseline
    // lies at 87.5, leaving 7.5 above and below.
    out.baseline = (out.line_height + m.ascender * k + m.descender * k) / 2.0f;
    out.cx = layer.x * W;
    out.cy = (layer.y + layer.dy) * H;
    out.top = out.cy - out.block_height() / 2.0f;

    if (style.background) {
        const float b = out.block_height();
        // box_min is a fraction of the frame width and grows with the layer's scale. It sets the
        // least box width, and through a fixed ratio the least height.
        const float c = layer.scale * W * style.box_min;
        TextBlock::Rect r;
        if (style.shape == core::StyleShape::Circle) {
            r.w = r.h = std::max({out.width + 0.9f * s, b + 0.9f * s, c});
            r.radius = r.w / 2.0f;
        } else {
            const bool pill = style.shape == core::StyleShape::Pill;
            // For a pill with c = 400, s = 50, a text width of 200 and a block height of 57.5, the
            // width is max(235, 400) = 400, the height max(69.5, 88) = 88 and the radius 44.
            r.w = std::max(out.width + 0.7f * s, c);
            r.h = std::max(b + 0.24f * s, (pill ? 0.22f : 0.55f) * c);
            r.radius = pill ? r.h / 2.0f : (c > 0.0f ? std::max(0.25f * s, 0.18f * r.h) : 0.25f * s);
        }
        r.x = out.cx - r.w / 2.0f;
        r.y = out.cy - r.h / 2.0f;
        out.box = r;
    }

    // current_word counts over the whole text, so the words of earlier lines are subtracted. With
    // lines of three and four words, word 4 fails 4 < 3, then passes 4 < 7 and becomes word 1 of
    // the second line.
    if (layer.current_word && (style.highlight || style.highlight_box)) {
        std::size_t before = 0;
        for (std::size_t i = 0; i < out.lines.size() && !out.word; ++i) {
            const std::u32string chars = base::decode_utf8(out.lines[i]);
            const std::size_t nw = count_line_words(chars);
            if (*layer.current_word < before + nw) {
                if (auto r = layout_line_word_chars(chars, *layer.current_word - before)) {
                    // Starting from reversed infinities means that a word without glyphs leaves x0
                    // above x1, and no word is set. Minimum and maximum are used because glyph
                    // offsets can move an edge out of glyph order.
                    float x0 = std::numeric_limits<float>::infinity();
                    float x1 = -std::numeric_limits<float>::infinity();
                    for (const PlacedGlyph& g : out.shaped[i].glyphs) {
                        if (g.char_index < r->first || g.char_index >= r->second) continue;
                        x0 = std::min(x0, g.x);
                        x1 = std::max(x1, g.x + g.advance);
                    }
                    if (x0 <= x1) out.word = TextBlock::Word{i, r->first, r->second, out.line_left(i) + x0, x1 - x0};
                }
            }
            before += nw;
        }
    }
    return out;
}

// The box reaches 0.18 of the size past the word on either side. Vertically it starts 0.08 of the
// line height down and covers 0.88, which leaves 0.04 free below.
std::optional<TextBlock::Rect> TextBlock::word_box() const {
    if (!word) return std::nullopt;
    return Rect{word->left - 0.18f * size, line_top(word->line) + 0.08f * line_height, word->width + 0.36f * size,
                0.88f * line_height, 0.18f * size};
}

std::optional<std::pair<float, float>> TextLayer::measure_box(const FontBook& book, std::uint32_t width,
                                                              std::uint32_t height) const {
    if (!style.background) return std::nullopt;
    const float W = static_cast<float>(width);
    const float H = static_cast<float>(height);
    const NamedFace& face = book.face(style.font);
    const float s = layer_font_size(width, height, style.size, scale);
    // Line breaks are found with the scale divided out and widths are then taken at the scaled
    // size, so a growing layer keeps its lines while its box grows.
    const float wrap_size = s / std::max(scale, 0.05f);
    const std::vector<std::string> lines = wrap_lines(book, face, wrap_size, text, 0.88f * W);
    float w = 0.0f;
    for (const std::string& l : lines) {
        const float lw = shape_line(book, face, s, s, l, 0.0f).width;
        if (lw > w) w = lw;  // NaN widths never win
    }
    const float b = static_cast<float>(lines.size()) * 1.15f * s;
    const float c = scale * style.box_min * W;
    float bw = 0.0f;
    float bh = 0.0f;
    if (style.shape == core::StyleShape::Circle) {
        bw = bh = std::max({w + 0.9f * s, b + 0.9f * s, c});
    } else {
        const float k = style.shape == core::StyleShape::Pill ? 0.22f : 0.55f;
        bw = std::max(w + 0.7f * s, c);
        bh = std::max(b + 0.24f * s, k * c);
    }
    // Each side is divided by its own frame side, so a circle rarely gives equal numbers: 540
    // pixels at 1920 by 1080 become 0.28125 and 0.5.
    return std::make_pair(bw / W, bh / H);
}

float TextLayer::fit_width_scale(std::uint32_t width, std::uint32_t height) const {
    const FontBook& book = shared_font_book();
    const NamedFace& face = book.face(style.font);
    const float s = layer_font_size(width, height, style.size, scale) / std::max(scale, 0.05f);
    // Capitals have other widths than small letters, so the text is measured in the form that is
    // shown.
    const std::string shown = style.uppercase ? base::to_upper(text) : text;
    const float m = layout_max_word_width(book, face, s, shown);
    const float limit = 0.88f * static_cast<float>(width);
    // A widest word of 1100 against a limit of 880 gives 0.8. Text without words measures 0 and
    // gives 1.
    return m > limit ? limit / m : 1.0f;
}

// The fields are listed by hand, so a field added to TextLayer has to be added here too, or layers
// that differ only in it would count as equal.
bool text_layer_key_eq(const TextLayer& a, const TextLayer& b) {
    const bool letters =
        a.letter_mode == b.letter_mode && (a.letter_mode == LetterMode::None || a.letter_param == b.letter_param);
    const bool wiggle = a.wiggle_mode == b.wiggle_mode && (a.wiggle_mode == 0 || a.wiggle_time == b.wiggle_time);
    return a.current_word == b.current_word && a.clip_id == b.clip_id && a.text == b.text && a.style == b.style &&
           letters && wiggle && a.accent_progress == b.accent_progress && a.blur == b.blur && a.glitch == b.glitch &&
           a.draw == b.draw && a.x == b.x && a.y == b.y && a.opacity == b.opacity && a.scale == b.scale && a.dy == b.dy;
}

// Counts the steps from space to non-space, so "  ab  cd " gives 2. It must agree with
// layout_line_word_chars on what a word is, since lay_out_text_block picks the line by this count
// and then looks the word up there.
std::size_t count_line_words(const std::u32string& line) {
    std::size_t n = 0;
    bool in = false;
    for (char32_t c : line) {
        const bool sp = is_layout_space(c);
        if (!sp && !in) ++n;
        in = !sp;
    }
    return n;
}

}  // namespace media
