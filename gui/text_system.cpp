/*
 * Turns UTF-8 text and font bytes into positioned glyphs, breaks them into lines and draws them.
 * Fonts are registered first, each as a HarfBuzz face filed under its family keys. Measuring and
 * painting both go through lay_out, which takes shaped lines from shape_cached, wraps them and
 * keeps the result, so a paint at the measured width reuses the same layout. The shaping behind
 * this picks a face for each letter, shapes stretches that share run, face and script, and records
 * carets that wrapping and hit-testing later read. One mutex guards the faces, families and both
 * caches; methods ending in _locked expect it to be held, and changing the fonts or the family
 * settings empties the caches.
 */
#include "gui/text_system.hpp"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "gui/paint.hpp"

namespace gui {

// A parsed font file: a HarfBuzz face for metrics and shaping, and (made on first paint) a Cairo
// face over a FreeType face of the same bytes for drawing the glyphs.
struct LoadedFace {
    // The face's position in TextSystem's faces_, so an id found in a glyph or a family member
    // leads straight back to the face.
    uint32_t id = 0;
    std::span<const uint8_t> bytes;
    // Keeps `bytes` alive: neither the HarfBuzz blob nor the FreeType face copies them.
    std::shared_ptr<const void> owner;
    hb_blob_t* blob = nullptr;
    hb_face_t* hb_face = nullptr;
    hb_font_t* hb_font = nullptr;
    // Font units per em. The HarfBuzz font's scale is set to this, so what it reports is in font
    // units, and font_px / upem turns that into pixels.
    float upem = 1000;
    float ascender = 0;   // font units, up
    float descender = 0;  // font units, down (positive)
    float line_gap = 0;
    float underline_offset = 0;  // font units below the baseline
    float underline_thickness = 0;
    // The box every glyph's outline lies in, font units from the pen, y up (x0, y0, x1, y1); none when
    // the face does not say.
    std::optional<std::array<float, 4>> ink;
    std::string family;
    uint16_t weight = 400;

    // Painting runs without TextSystem's mutex, so this flag is what keeps two threads from both
    // making the Cairo face.
    mutable std::once_flag cairo_once;
    mutable cairo_font_face_t* cairo_face = nullptr;

    LoadedFace() = default;
    LoadedFace(const LoadedFace&) = delete;
    LoadedFace& operator=(const LoadedFace&) = delete;
    // Drops this object's references only. Cairo may still hold its font face after this, which is
    // why the FreeType face has its own holder with its own share of the bytes.
    ~LoadedFace() {
        if (cairo_face) cairo_font_face_destroy(cairo_face);
        if (hb_font) hb_font_destroy(hb_font);
        if (hb_face) hb_face_destroy(hb_face);
        if (blob) hb_blob_destroy(blob);
    }

    // Glyph 0 is the face's "missing" glyph, so a mapping to it counts as not having the letter.
    bool has_glyph(uint32_t cp) const {
        hb_codepoint_t g = 0;
        return hb_font_get_nominal_glyph(hb_font, cp, &g) && g != 0;
    }
    // Makes the face on the first call. It stays null when FreeType can't open the bytes, and
    // callers then draw no glyphs.
    cairo_font_face_t* cairo() const;
};

namespace text_detail {

// FreeType faces for painting are made and freed under one lock: the library is shared by all.
std::mutex& ft_mutex() {
    static std::mutex m;
    return m;
}
FT_Library ft_library() {
    // Never freed: Cairo may release a face after every text system is gone.
    static FT_Library lib = [] {
        // A failed start leaves the library null for the rest of the program; LoadedFace::cairo
        // checks for that.
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) l = nullptr;
        return l;
    }();
    return lib;
}

// What a Cairo face carries along as user data: the FreeType face to free with it, and a share of
// the bytes that the FreeType face reads from.
struct FtHolder {
    FT_Face face = nullptr;
    std::shared_ptr<const void> owner;
};

// Called by Cairo when the last reference to a font face goes, which can be after the LoadedFace
// is gone. The holder is deleted outside the lock but after FT_Done_Face, since the bytes must
// outlive the FreeType face.
void release_ft(void* p) {
    auto* h = static_cast<FtHolder*>(p);
    {
        std::lock_guard lock(ft_mutex());
        if (h->face) FT_Done_Face(h->face);
    }
    delete h;
}

// Cairo tells user data apart by the address of its key, so the contents don't matter but there
// must be just this one object.
const cairo_user_data_key_t ft_key{};

// Makes family lookups ignore ASCII case: "Noto Sans" becomes "noto sans". Bytes outside A to Z,
// UTF-8 sequences among them, stay as they are. Both storing and looking up must go through here,
// or a name would not be found.
std::string to_key(std::string_view family) {
    std::string k(family);
    for (char& c : k)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return k;
}

// Asks first for the length alone, in English and then in whatever language the face has; an empty
// string means the name is absent. The length leaves out the terminating NUL that HarfBuzz writes,
// hence the extra byte.
std::string name_of(hb_face_t* face, hb_ot_name_id_t id) {
    unsigned len = hb_ot_name_get_utf8(face, id, hb_language_from_string("en", -1), nullptr, nullptr);
    if (len == 0) len = hb_ot_name_get_utf8(face, id, HB_LANGUAGE_INVALID, nullptr, nullptr);
    if (len == 0) return {};
    std::string s(len + 1, '\0');
    unsigned size = len + 1;
    if (hb_ot_name_get_utf8(face, id, hb_language_from_string("en", -1), &size, s.data()) == 0) {
        // The failed English call has overwritten `size`, so the buffer's capacity is set again
        // before the second call.
        size = len + 1;
        hb_ot_name_get_utf8(face, id, HB_LANGUAGE_INVALID, &size, s.data());
    }
    s.resize(size);
    return s;
}

// The head table's box round every glyph outline of the face (font units, y up); none without one.
std::optional<std::array<float, 4>> glyph_box(hb_face_t* face) {
    hb_blob_t* head = hb_face_reference_table(face, HB_TAG('h', 'e', 'a', 'd'));
    unsigned n = 0;
    const char* d = hb_blob_get_data(head, &n);
    std::optional<std::array<float, 4>> box;
    // The head table is 54 bytes long; a shorter one is treated as absent, which also keeps the
    // reads below inside the data.
    if (d != nullptr && n >= 54) {
        // Reads a big-endian signed 16-bit number: the bytes FF 38 make 0xFF38, which is -200.
        // Going through uint8_t keeps a negative char from spreading its sign into the high byte.
        const auto at = [d](unsigned i) {
            return static_cast<float>(static_cast<int16_t>(static_cast<uint16_t>(
                (static_cast<unsigned>(static_cast<uint8_t>(d[i])) << 8) | static_cast<uint8_t>(d[i + 1]))));
        };
        const std::array<float, 4> b{at(36), at(38), at(40), at(42)};
        // An empty or inverted box says nothing useful, so it is left out; painting then skips no
        // glyph of this face.
        if (b[0] < b[2] && b[1] < b[3]) box = b;
    }
    // `d` points into this blob, so the blob is released only after the numbers are read.
    hb_blob_destroy(head);
    return box;
}

struct Decoded {
    uint32_t cp;
    size_t begin;
    size_t end;
};

// Splits text into letters with their byte ranges. The ranges touch and cover the whole text: a
// byte that starts no valid sequence becomes U+FFFD, one byte long, and decoding goes on at the
// next byte. So C3 A9 gives one letter, (3 << 6) | 0x29 = 0xE9, while a lone C3 gives one
// replacement letter.
std::vector<Decoded> decode_utf8(std::string_view s) {
    std::vector<Decoded> out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        uint32_t cp = 0xFFFD;
        size_t n = 1;
        // Checks the end of the text before reading, so a sequence cut off at the end falls back
        // to the replacement letter. `at` does no such check and is used only after `cont` has
        // passed.
        auto cont = [&](size_t k) { return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80; };
        auto at = [&](size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(s[i + k]) & 0x3F); };
        if (b0 < 0x80) {
            cp = b0;
        } else if (b0 >= 0xC2 && b0 < 0xE0 && cont(1)) {
            cp = ((b0 & 0x1Fu) << 6) | at(1);
            n = 2;
        } else if (b0 >= 0xE0 && b0 < 0xF0 && cont(1) && cont(2)) {
            const uint32_t v = ((b0 & 0x0Fu) << 12) | (at(1) << 6) | at(2);
            // Refuses values that fit in a shorter sequence, and the surrogates. `n` is still 1
            // then, so the continuation bytes become replacement letters of their own.
            if (v >= 0x800 && (v < 0xD800 || v > 0xDFFF)) {
                cp = v;
                n = 3;
            }
        } else if (b0 >= 0xF0 && b0 < 0xF5 && cont(1) && cont(2) && cont(3)) {
            const uint32_t v = ((b0 & 0x07u) << 18) | (at(1) << 12) | (at(2) << 6) | at(3);
            if (v >= 0x10000 && v <= 0x10FFFF) {
                cp = v;
                n = 4;
            }
        }
        out.push_back({cp, i, i + n});
        i += n;
    }
    return out;
}

// Letters that belong to the letter before them: marks, joiners, variation selectors, skin tones,
// tag letters and the keycap.
bool joins_previous(hb_unicode_funcs_t* uf, uint32_t cp) {
    switch (hb_unicode_general_category(uf, cp)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK: return true;
    default: break;
    }
    return cp == 0x200C || cp == 0x200D || (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0xE0100 && cp <= 0xE01EF) ||
           (cp >= 0x1F3FB && cp <= 0x1F3FF) || (cp >= 0xE0020 && cp <= 0xE007F) || cp == 0x20E3;
}

// Only these two bytes count as space for wrapping and trimming. A no-break space is two other
// bytes in UTF-8, so it neither allows a break nor gets trimmed at a line's end.
bool is_space(char c) { return c == ' ' || c == '\t'; }

}  // namespace text_detail

cairo_font_face_t* LoadedFace::cairo() const {
    // The body runs once even if it gives up early; a face that failed is not tried again at the
    // next paint.
    std::call_once(cairo_once, [this] {
        std::lock_guard lock(text_detail::ft_mutex());
        FT_Library lib = text_detail::ft_library();
        if (!lib) return;
        FT_Face face = nullptr;
        if (FT_New_Memory_Face(lib, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face) != 0) return;
        // From here the bytes have a second owner, so the FreeType face can be used for as long as
        // Cairo keeps the font face.
        auto* holder = new text_detail::FtHolder{face, owner};
        cairo_font_face_t* cf = cairo_ft_font_face_create_for_ft_face(face, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
        // On success Cairo owns the holder and release_ft will free it. On failure nothing is
        // attached, so the three parts are freed by hand; FT_Done_Face is called directly because
        // the FreeType lock is already held here.
        if (cairo_font_face_set_user_data(cf, &text_detail::ft_key, holder, text_detail::release_ft) !=
            CAIRO_STATUS_SUCCESS) {
            cairo_font_face_destroy(cf);
            FT_Done_Face(face);
            delete holder;
            return;
        }
        cairo_face = cf;
    });
    return cairo_face;
}

// ---- ShapedLine

float ShapedLine::x_for_index(size_t index) const {
    // Gives the x of the last caret at or before `index`. With carets (0, 0), (1, 6) and (3, 14),
    // index 2 lies inside a letter and gives 6; an index past the end gives the last caret's x,
    // the line's width.
    if (carets_.empty()) return 0;
    auto it =
        std::upper_bound(carets_.begin(), carets_.end(), index, [](size_t i, const Caret& c) { return i < c.index; });
    if (it == carets_.begin()) return 0;
    return std::prev(it)->x;
}

std::optional<size_t> ShapedLine::index_for_x(float x) const {
    // Finds the letter under x, not the nearest edge: with carets at 0, 6 and 14, x = 13 still
    // belongs to the letter at 6. Left of the line, or at its width and beyond, there is no
    // letter.
    if (carets_.size() < 2 || x < 0 || x >= width_) return std::nullopt;
    auto it = std::upper_bound(carets_.begin(), carets_.end(), x, [](float v, const Caret& c) { return v < c.x; });
    if (it == carets_.begin()) return carets_.front().index;
    --it;
    if (it->index >= text_.size()) return std::nullopt;
    return it->index;
}

size_t ShapedLine::closest_index_for_x(float x) const {
    // Finds the nearest caret, the end of the text included, so it suits placing a cursor. A tie
    // goes to the earlier caret: x = 10 between carets at 6 and 14 picks the one at 6.
    if (carets_.empty()) return 0;
    size_t best = carets_.front().index;
    float best_d = std::abs(carets_.front().x - x);
    for (const Caret& c : carets_) {
        const float d = std::abs(c.x - x);
        if (d < best_d) {
            best_d = d;
            best = c.index;
        }
    }
    return best;
}

void ShapedLine::paint(Painter& painter, Point origin, float line_height) const {
    paint_glyphs(painter, origin, line_height, 0, glyphs_.size(), 0);
}

void ShapedLine::paint_glyphs(Painter& painter, Point origin, float line_height, size_t first, size_t last,
                              float dx) const {
    // Draws glyphs first up to but not including last, with `origin` at the top left of the line
    // box. WrappedLine passes the part of the shared line that one visual line shows, and a `dx`
    // that shifts it into place.
    if (first >= last) return;
    cairo_t* cr = painter.cairo();
    const float scale = painter.scale_factor();
    // The start and the baseline are rounded to whole device pixels, then turned back into user
    // units; glyphs keep their fractional distances from that start.
    const float x0 = std::round((origin.x + dx) * scale) / scale;
    // Centres ascent plus descent in the line box. With a line height of 20, ascent 12 and descent
    // 4, the baseline lies (20 - 16) / 2 + 12 = 14 below the origin.
    const float baseline = std::round((origin.y + (line_height - (ascent_ + descent_)) / 2 + ascent_) * scale) / scale;

    cairo_save(cr);
    // Made once: cairo copies the options it is given, and every text paints with the same ones.
    static const cairo_font_options_t* const options = [] {
        cairo_font_options_t* o = cairo_font_options_create();
        cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
        return o;
    }();
    cairo_set_font_options(cr, options);
    cairo_set_font_size(cr, font_px_);

    // Only the glyphs that can reach the pixels the clip leaves are painted: a pass that repaints a
    // few columns under a long line would otherwise draw every glyph of it, for nothing. A glyph's
    // pixels lie in its face's glyph box at its pen, and a pixel more where the outline is rounded out.
    double cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;
    cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
    // Two device pixels in user units, so rounding and antialiasing at a glyph's edge don't get it
    // dropped at the clip's border.
    const double slack = 2.0 / scale;
    // Reused: a frame paints a few hundred texts.
    thread_local std::vector<cairo_glyph_t> batch;
    size_t i = first;
    while (i < last) {
        const ShapedGlyph& g0 = glyphs_[i];
        const LoadedFace* face = nullptr;
        for (const auto& f : faces_)
            if (f->id == g0.face) face = f.get();
        // Pixels per font unit for this face. It differs between faces, so it is worked out for
        // each batch.
        const double k = face ? font_px_ / face->upem : 0;
        // Glyph boxes have y going up and Cairo has y going down, so the box's top is subtracted
        // from the pen. At k = 0.016 and pen y 50, a box from -200 to 900 covers 35.6 to 53.2.
        const auto reaches_clip = [&](const cairo_glyph_t& g) {
            if (!face || !face->ink) return true;
            const auto& [ix0, iy0, ix1, iy1] = *face->ink;
            return g.x + ix1 * k + slack > cx0 && g.x + ix0 * k - slack < cx1 && g.y - iy0 * k + slack > cy0 &&
                   g.y - iy1 * k - slack < cy1;
        };
        size_t j = i;
        batch.clear();
        // A batch ends where the face or the run changes, because Cairo draws a whole batch with
        // one font face and one colour. `j` moves on for clipped glyphs too, so none is looked at
        // twice.
        while (j < last && glyphs_[j].face == g0.face && glyphs_[j].run == g0.run) {
            const ShapedGlyph& g = glyphs_[j];
            const cairo_glyph_t placed{g.glyph, static_cast<double>(x0 + g.x), static_cast<double>(baseline + g.y)};
            if (reaches_clip(placed)) batch.push_back(placed);
            ++j;
        }
        const RunStyle& style = runs_[g0.run];
        cairo_set_source_rgba(cr, style.color.r, style.color.g, style.color.b, style.color.a);
        // Asking for the Cairo face may make it here. Without one the glyphs are skipped, but the
        // underlines below are still drawn.
        if (face && face->cairo() && !batch.empty()) {
            cairo_set_font_face(cr, face->cairo());
            cairo_set_font_size(cr, font_px_);
            cairo_show_glyphs(cr, batch.data(), static_cast<int>(batch.size()));
        }
        i = j;
    }
    // Underlines, one stretch per run.
    i = first;
    while (i < last) {
        // Grouped by run alone, unlike the glyphs, so an underline goes on unbroken where a
        // fallback face takes over inside a run.
        size_t j = i;
        while (j < last && glyphs_[j].run == glyphs_[i].run) ++j;
        const RunStyle& style = runs_[glyphs_[i].run];
        if (style.underline) {
            const float left = x0 + glyphs_[i].x;
            const float right = x0 + glyphs_[j - 1].x + glyphs_[j - 1].advance;
            // Rounded to whole device pixels but never less than one, so a thin underline doesn't
            // vanish: 0.3 at scale 1 rounds to 0 and is drawn as 1.
            const float thickness = std::max(1.f / scale, std::round(underline_thickness_ * scale) / scale);
            const float top = std::round((baseline + underline_offset_) * scale) / scale;
            cairo_set_source_rgba(cr, style.color.r, style.color.g, style.color.b, style.color.a);
            cairo_rectangle(cr, left, top, right - left, thickness);
            cairo_fill(cr);
        }
        i = j;
    }
    cairo_restore(cr);
}

// ---- WrappedLine

WrappedLine::WrappedLine(ShapedLine line, std::optional<float> wrap_width, bool break_words)
    : WrappedLine(std::make_shared<const ShapedLine>(std::move(line)), wrap_width, break_words) {}

WrappedLine::WrappedLine(std::shared_ptr<const ShapedLine> shared, std::optional<float> wrap_width, bool break_words)
    : line_(std::move(shared)) {
    // Nothing is shaped again here: the lines are byte and glyph ranges into the shared line.
    // Possible breaks are gathered first, lines are then filled greedily, and at the end each line
    // gets its glyphs.
    const ShapedLine& line = *line_;
    const std::string_view t = line.text();
    const size_t n = t.size();
    // Width without the spaces at the end, so a space that falls at a line's end hangs over and
    // never pushes a word to the next line.
    auto trimmed_width = [&](size_t start, size_t end) {
        size_t e = end;
        while (e > start && text_detail::is_space(t[e - 1])) --e;
        return line.x_for_index(e) - line.x_for_index(start);
    };
    // Where a line may start: after spaces, after a zero-width space, after a hyphen inside a word.
    std::vector<size_t> breaks;
    if (wrap_width) {
        // Only caret positions are considered, so a line can't begin in the middle of a letter or
        // between a letter and its marks.
        for (const auto& c : line.carets()) {
            const size_t b = c.index;
            if (b == 0 || b >= n) continue;
            const char prev = t[b - 1];
            const bool after_space = text_detail::is_space(prev) && !text_detail::is_space(t[b]);
            const bool after_zwsp = b >= 3 && t.substr(b - 3, 3) == "\xE2\x80\x8B";
            const bool after_hyphen =
                prev == '-' && b >= 2 && !text_detail::is_space(t[b - 2]) && !text_detail::is_space(t[b]);
            if (after_space || after_zwsp || after_hyphen) breaks.push_back(b);
        }
    }
    // The end of the text is a break as well, so the last word is tested like the others. Without
    // a wrap width it is the only one, which gives a single line.
    breaks.push_back(n);

    std::vector<std::pair<size_t, size_t>> spans;
    size_t start = 0;
    size_t last_fit = 0;  // the furthest break that fits; not past `start`: none yet
    // A little room for float rounding: text wrapped at exactly its own measured width must not
    // break.
    const float limit = wrap_width.value_or(0) + 0.001f;
    for (size_t k = 0; k < breaks.size();) {
        const size_t b = breaks[k];
        if (!wrap_width || trimmed_width(start, b) <= limit) {
            last_fit = b;
            ++k;
            continue;
        }
        if (last_fit > start) {
            spans.emplace_back(start, last_fit);
            start = last_fit;
            continue;  // the same break again, from the new start
        }
        // A word wider than the width breaks where the width ends (after the last letter that fits, at least one
        // letter a line), so nothing of it runs past the box; measured at its narrowest (width 0) it stays whole.
        size_t cut = b;
        // With letters 10 wide and a width of 25, "abcdef" is cut at 2 and 4, and the remaining
        // "ef" then fits as a normal line.
        if (break_words && *wrap_width > 0) {
            // The carets are in the order of the text: walk from the line's start while the letters fit.
            const auto carets = line.carets();
            auto c = std::upper_bound(carets.begin(), carets.end(), start,
                                      [](size_t i, const ShapedLine::Caret& caret) { return i < caret.index; });
            if (c != carets.end() && c->index < b) cut = c->index;  // one letter a line at least
            for (c = c == carets.end() ? c : c + 1;
                 c < carets.end() && c->index < b && trimmed_width(start, c->index) <= limit; ++c)
                cut = c->index;
        }
        spans.emplace_back(start, cut);
        start = cut;
        // After a cut inside the word the same break is tried again for the rest of it; only when
        // the word was taken whole does the loop move on. `start` has advanced either way, so the
        // loop ends.
        if (cut == b) ++k;
    }
    // Writes the line still open when the breaks ran out. Empty text gets one empty line, so it
    // still has a height and a place for a caret.
    if (start < n || spans.empty()) spans.emplace_back(start, n);

    const auto glyphs = line.glyphs();
    // Glyphs are in text order, so one pass hands them out: each line takes those whose index lies
    // before its end, and the next line begins where this one stopped.
    size_t g = 0;
    for (const auto& [s, e] : spans) {
        const size_t first = g;
        while (g < glyphs.size() && glyphs[g].index < e) ++g;
        lines_.push_back({s, e, first, g, line.x_for_index(s), trimmed_width(s, e)});
    }
}

// The widest line without its trailing spaces, and at least one line's height.
Size WrappedLine::size(float line_height) const {
    float w = 0;
    for (const Line& l : lines_) w = std::max(w, l.width);
    return {w, line_height * static_cast<float>(std::max<size_t>(1, lines_.size()))};
}

size_t WrappedLine::line_at(size_t index) const {
    size_t k = 0;
    while (k + 1 < lines_.size() && lines_[k + 1].start <= index) ++k;
    return k;
}

std::optional<Point> WrappedLine::position_for_index(size_t index, float line_height) const {
    // An index equal to the length is allowed and gives the place after the last letter. The point
    // returned is the top of the line, not its baseline.
    if (index > len() || lines_.empty()) return std::nullopt;
    const size_t k = line_at(index);
    return Point{line_->x_for_index(index) - lines_[k].x0, line_height * static_cast<float>(k)};
}

size_t WrappedLine::closest_index_for_position(Point p, float line_height) const {
    if (lines_.empty()) return 0;
    size_t k = 0;
    if (p.y > 0 && line_height > 0) k = std::min(lines_.size() - 1, static_cast<size_t>(p.y / line_height));
    const Line& l = lines_[k];
    const bool last = k + 1 == lines_.size();
    size_t best = l.start;
    float best_d = std::abs(p.x);
    for (const auto& c : line_->carets()) {
        // The end of a line that isn't the last is the next line's start, and position_for_index
        // would put it there; leaving it out keeps the cursor on the line that was pointed at.
        if (c.index < l.start || c.index > l.end || (!last && c.index == l.end)) continue;
        const float d = std::abs(c.x - l.x0 - p.x);
        if (d < best_d) {
            best_d = d;
            best = c.index;
        }
    }
    return best;
}

void WrappedLine::paint(Painter& painter, Point origin, float line_height, TextAlign align, float align_width) const {
    for (size_t k = 0; k < lines_.size(); ++k) {
        const Line& l = lines_[k];
        float dx = -l.x0;
        if (align == TextAlign::Center) dx += (align_width - l.width) / 2;
        if (align == TextAlign::Right) dx += align_width - l.width;
        line_->paint_glyphs(painter, {origin.x, origin.y + line_height * static_cast<float>(k)}, line_height,
                            l.first_glyph, l.last_glyph, dx);
    }
}

// ---- TextSystem

TextSystem::TextSystem() = default;
TextSystem::~TextSystem() = default;

// Takes in the fonts that can be read even when others are refused, so an error here doesn't mean
// that nothing was added.
std::expected<void, std::string> TextSystem::add_fonts(std::span<const FontSource> sources) {
    std::lock_guard lock(mutex_);
    std::string refused;
    size_t position = 0;
    for (const FontSource& src : sources) {
        ++position;
        std::shared_ptr<const LoadedFace> face;
        // Faces are compared by the address and size of their bytes, not by content. Giving the
        // same bytes again adds no face, but can add another alias or weight for it.
        for (const auto& f : faces_)
            if (f->bytes.data() == src.bytes.data() && f->bytes.size() == src.bytes.size()) face = f;
        if (!face) {
            auto made = std::make_shared<LoadedFace>();
            made->bytes = src.bytes;
            made->owner = src.owner;
            made->blob =
                hb_blob_create(reinterpret_cast<const char*>(src.bytes.data()), static_cast<unsigned>(src.bytes.size()),
                               HB_MEMORY_MODE_READONLY, nullptr, nullptr);
            made->hb_face = hb_face_create(made->blob, 0);
            // HarfBuzz returns an empty face rather than null for bytes it can't read, so a face
            // without glyphs is how a bad file shows.
            if (src.bytes.empty() || hb_face_get_glyph_count(made->hb_face) == 0 ||
                hb_face_get_upem(made->hb_face) == 0) {
                // Positions in the message count from 1, refused and accepted fonts alike: "font
                // 2, font 4".
                refused += (refused.empty() ? "" : ", ") + std::string("font ") + std::to_string(position);
                continue;
            }
            made->hb_font = hb_font_create(made->hb_face);
            hb_ot_font_set_funcs(made->hb_font);
            made->upem = static_cast<float>(hb_face_get_upem(made->hb_face));
            // Must come before the font is made immutable, as later changes would be ignored.
            hb_font_set_scale(made->hb_font, static_cast<int>(made->upem), static_cast<int>(made->upem));
            hb_font_make_immutable(made->hb_font);
            hb_font_extents_t ext{};
            hb_font_get_h_extents(made->hb_font, &ext);
            made->ascender = static_cast<float>(ext.ascender);
            // HarfBuzz gives the descender as a negative number; it is stored as a positive
            // distance so that ascent + descent is the text's height.
            made->descender = static_cast<float>(-ext.descender);
            made->line_gap = static_cast<float>(ext.line_gap);
            hb_position_t pos = 0;
            // The sign is turned here too, from up to down. A face without this metric gets a
            // tenth of its em, and a twentieth as the thickness.
            made->underline_offset = hb_ot_metrics_get_position(made->hb_font, HB_OT_METRICS_TAG_UNDERLINE_OFFSET, &pos)
                                         ? static_cast<float>(-pos)
                                         : made->upem * 0.1f;
            made->underline_thickness =
                hb_ot_metrics_get_position(made->hb_font, HB_OT_METRICS_TAG_UNDERLINE_SIZE, &pos)
                    ? static_cast<float>(pos)
                    : made->upem * 0.05f;
            made->ink = text_detail::glyph_box(made->hb_face);
            // The typographic family is tried first, since it can group weights that the older
            // family name splits into families of their own.
            made->family = text_detail::name_of(made->hb_face, HB_OT_NAME_ID_TYPOGRAPHIC_FAMILY);
            if (made->family.empty()) made->family = text_detail::name_of(made->hb_face, HB_OT_NAME_ID_FONT_FAMILY);
            const float w = hb_style_get_value(made->hb_font, HB_STYLE_TAG_WEIGHT);
            made->weight = static_cast<uint16_t>(std::clamp(std::lround(w), 1L, 1000L));
            made->id = static_cast<uint32_t>(faces_.size());
            faces_.push_back(made);
            face = made;
        }
        // A weight given with the source decides only how this member is matched; the face keeps
        // the weight it states itself, and resolve reports that one.
        const uint16_t weight = src.weight.value_or(face->weight);
        auto add_member = [&](const std::string& family) {
            if (family.empty()) return;
            auto& members = families_[text_detail::to_key(family)];
            // Keeps a family free of doubles, for example when the alias equals the face's own
            // name or the same source is added twice.
            for (const Member& m : members)
                if (m.face == face->id && m.weight == weight) return;
            members.push_back({face->id, weight});
        };
        add_member(face->family);
        if (src.family_alias) add_member(*src.family_alias);
    }
    // A new font can change which face an older text gets, so nothing shaped before may be reused.
    // Layouts hold shaped lines and must go as well.
    cache_.clear();
    layouts_.clear();
    if (!refused.empty()) return std::unexpected("These font files could not be read: " + refused + ".");
    return {};
}

void TextSystem::set_fallback_families(std::vector<std::string> families) {
    std::lock_guard lock(mutex_);
    fallback_.clear();
    // The order is the order of preference. A family that isn't loaded may stand in the list; it
    // is passed over until a font for it is added.
    for (const auto& f : families) fallback_.push_back(text_detail::to_key(f));
    cache_.clear();
    layouts_.clear();
}

void TextSystem::set_default_family(std::string family) {
    std::lock_guard lock(mutex_);
    default_family_ = text_detail::to_key(family);
    cache_.clear();
    layouts_.clear();
}

// Returns the member of a family nearest in weight, or null when the family is unknown. `key` must
// already have been through to_key.
const LoadedFace* TextSystem::match_family_locked(const std::string& key, uint16_t weight) const {
    auto it = families_.find(key);
    if (it == families_.end() || it->second.empty()) return nullptr;
    const auto& members = it->second;
    // Order of preference: exact, then by the direction rules, nearest first.
    auto rank = [weight](uint16_t w) -> std::pair<int, int> {
        const int d = static_cast<int>(w) - static_cast<int>(weight);
        if (d == 0) return {0, 0};
        if (weight >= 400 && weight <= 500) {
            if (d > 0 && w <= 500) return {1, d};
            if (d < 0) return {2, -d};
            return {3, d};
        }
        if (weight < 400) return d < 0 ? std::pair{1, -d} : std::pair{2, d};
        return d > 0 ? std::pair{1, d} : std::pair{2, -d};
    };
    const Member* best = &members.front();
    // Only a strictly better rank replaces the choice, so among equal weights the one registered
    // first stays.
    for (const Member& m : members)
        if (rank(m.weight) < rank(best->weight)) best = &m;
    return faces_[best->face].get();
}

// Tries the font's family, then the default family, then the first face loaded, so the result is
// null only when there are no faces at all. shape_locked relies on that.
const LoadedFace* TextSystem::resolve_locked(const Font& font) const {
    if (faces_.empty()) return nullptr;
    if (!font.family.empty())
        if (const LoadedFace* f = match_family_locked(text_detail::to_key(font.family), font.weight)) return f;
    if (const LoadedFace* f = match_family_locked(default_family_, font.weight)) return f;
    return faces_.front().get();
}

std::optional<FaceInfo> TextSystem::resolve(const Font& font) const {
    std::lock_guard lock(mutex_);
    const LoadedFace* f = resolve_locked(font);
    if (!f) return std::nullopt;
    return FaceInfo{f->id, f->family, f->weight};
}

std::optional<FaceInfo> TextSystem::face(uint32_t id) const {
    std::lock_guard lock(mutex_);
    if (id >= faces_.size()) return std::nullopt;
    const LoadedFace& f = *faces_[id];
    return FaceInfo{f.id, f.family, f.weight};
}

std::vector<std::string> TextSystem::families() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    // These are the lowercased lookup keys, aliases included, not the names as the fonts spell
    // them.
    for (const auto& [k, v] : families_) out.push_back(k);
    return out;
}

ShapedLine TextSystem::shape_line(std::string_view text, float font_px, std::span<const TextRun> runs) const {
    std::lock_guard lock(mutex_);
    return shape_locked(text, font_px, runs);
}

namespace {

// Each letter's face and script, its run, and whether it starts a caret stop.
struct LetterFaces {
    // The four lists run in parallel, one entry for each decoded letter.
    std::vector<const LoadedFace*> face_of;
    std::vector<hb_script_t> script_of;
    std::vector<size_t> run_index;
    std::vector<bool> stop;
};

// A letter joined to the one before keeps its face; spaces and punctuation inside text of another
// script stay in its face; otherwise the run's face when it has the letter, else the first fallback
// family that does.
template <class Letters, class RunOf, class MatchFamily>
LetterFaces letter_faces(hb_unicode_funcs_t* uf, const Letters& cps, const std::vector<TextRun>& runs,
                         const std::vector<const LoadedFace*>& run_face, const RunOf& run_of,
                         const std::vector<std::string>& fallback, const MatchFamily& match_family) {
    LetterFaces out;
    std::vector<const LoadedFace*>& face_of = out.face_of;
    std::vector<hb_script_t>& script_of = out.script_of;
    std::vector<size_t>& run_index = out.run_index;
    std::vector<bool>& stop = out.stop;
    face_of.resize(cps.size());
    script_of.resize(cps.size());
    run_index.resize(cps.size());
    stop.resize(cps.size());
    std::vector<bool> in_script_fallback(cps.size());  // drawn by a fallback face for its script
    for (size_t i = 0; i < cps.size(); ++i) {
        const uint32_t cp = cps[i].cp;
        const size_t r = run_of(cps[i].begin);
        run_index[i] = r;
        const LoadedFace* primary = run_face[r];
        const bool joins = text_detail::joins_previous(uf, cp);
        // The letter after a zero-width joiner belongs to the same visible letter, as in joined
        // emoji, so it gets no caret stop of its own.
        const bool after_zwj = i > 0 && cps[i - 1].cp == 0x200D;
        stop[i] = i == 0 || !(joins || after_zwj);
        const hb_script_t sc = hb_unicode_script(uf, cp);
        const bool neutral = sc == HB_SCRIPT_COMMON || sc == HB_SCRIPT_INHERITED || sc == HB_SCRIPT_UNKNOWN;
        const LoadedFace* chosen = nullptr;
        // HarfBuzz can place a mark on its letter only when both are shaped with one face. Across
        // a run boundary this doesn't hold, and the letter is matched by its own run.
        if (i > 0 && run_index[i - 1] == r && (joins || after_zwj)) {
            chosen = face_of[i - 1];
        } else if (neutral && i > 0 && run_index[i - 1] == r && in_script_fallback[i - 1] &&
                   face_of[i - 1]->has_glyph(cp)) {
            chosen = face_of[i - 1];  // spaces and punctuation inside text of another script stay in its face
        } else if (primary->has_glyph(cp) || cp == '\t' || cp < 0x20) {
            chosen = primary;
        } else {
            for (const std::string& fam : fallback) {
                // The fallback family is asked for the run's weight, so bold text gets the nearest
                // weight the family has.
                const LoadedFace* f = match_family(fam, runs[r].font.weight);
                if (f && f->has_glyph(cp)) {
                    chosen = f;
                    break;
                }
            }
            // No face has the letter, so the run's face draws its missing-glyph box.
            if (!chosen) chosen = primary;
        }
        face_of[i] = chosen;
        script_of[i] = sc;
        // Only a letter with a script of its own starts this, and neutral ones carry it on. Emoji
        // are neutral, so a space after an emoji from a fallback face goes back to the run's face.
        in_script_fallback[i] = chosen != primary && (!neutral || (i > 0 && in_script_fallback[i - 1]));
    }
    return out;
}

// Neutral letters take the script of the strong letter before them (or after, at the start).
void settle_neutral_scripts(std::vector<hb_script_t>& script_of) {
    // Without this, a space between two words would be a script of its own and cut the shaping
    // into pieces. The first pass carries scripts forward, the second fills what stood before the
    // first strong letter: neutral, Latin, neutral, Cyrillic becomes Latin, Latin, Latin,
    // Cyrillic. Text with no strong letter becomes Latin.
    hb_script_t last = HB_SCRIPT_INVALID;
    for (size_t i = 0; i < script_of.size(); ++i) {
        const hb_script_t sc = script_of[i];
        if (sc == HB_SCRIPT_COMMON || sc == HB_SCRIPT_INHERITED || sc == HB_SCRIPT_UNKNOWN) {
            script_of[i] = last;
        } else {
            last = sc;
        }
    }
    hb_script_t next = HB_SCRIPT_LATIN;
    for (size_t i = script_of.size(); i-- > 0;) {
        if (script_of[i] == HB_SCRIPT_INVALID) {
            script_of[i] = next;
        } else {
            next = script_of[i];
        }
    }
}

// The carets in byte order, one a byte, from 0 to the end of the text at `width`.
void settle_carets(std::vector<ShapedLine::Caret>& carets, size_t end, float width) {
    std::sort(carets.begin(), carets.end(),
              [](const ShapedLine::Caret& a, const ShapedLine::Caret& b) { return a.index < b.index; });
    carets.erase(std::unique(carets.begin(), carets.end(),
                             [](const ShapedLine::Caret& a, const ShapedLine::Caret& b) { return a.index == b.index; }),
                 carets.end());
    // Lookups count on a caret at 0 and on rising byte order. The end is added last and can't be a
    // double, since shaping makes carets only where a letter begins.
    if (carets.empty() || carets.front().index != 0) carets.insert(carets.begin(), {0, 0});
    carets.push_back({end, width});
}

}  // namespace

// Needs mutex_ held. It resolves a face for each run, gives each letter a face and script, shapes
// stretch by stretch with one pen running through them, and then puts the carets in order.
ShapedLine TextSystem::shape_locked(std::string_view text, float font_px, std::span<const TextRun> runs_in) const {
    ShapedLine out;
    out.text_ = std::string(text);
    out.font_px_ = font_px;
    std::vector<TextRun> runs(runs_in.begin(), runs_in.end());
    if (runs.empty()) runs.push_back({text.size(), {}, black, false});
    for (const TextRun& r : runs) out.runs_.push_back({r.color, r.underline});

    // Run of each byte and each run's own face.
    std::vector<const LoadedFace*> run_face;
    for (const TextRun& r : runs) run_face.push_back(resolve_locked(r.font));
    // Adds up run lengths until one passes the byte: with lengths 3 and 2, byte 3 is in the second
    // run. Bytes beyond the last run count as part of it, so runs that are too short still cover
    // the text.
    auto run_of = [&](size_t byte) {
        size_t end = 0;
        for (size_t r = 0; r < runs.size(); ++r) {
            end += runs[r].len;
            if (byte < end) return r;
        }
        return runs.size() - 1;
    };

    const LoadedFace* first = run_face.front();
    // The line shares ownership of the faces it uses, because painting looks them up by id in the
    // line itself, without TextSystem.
    auto use_face = [&](const LoadedFace* f) {
        if (!f) return;
        for (const auto& have : out.faces_)
            if (have.get() == f) return;
        out.faces_.push_back(faces_[f->id]);
    };
    // The line's metrics come from the first run's own face alone, so a letter from a fallback
    // face doesn't change the line height.
    if (first) {
        const float s = font_px / first->upem;
        out.ascent_ = first->ascender * s;
        out.descent_ = first->descender * s;
        out.line_gap_ = first->line_gap * s;
        out.underline_offset_ = first->underline_offset * s;
        out.underline_thickness_ = first->underline_thickness * s;
    } else {
        // Without a single font the text still gets a height, 0.8 + 0.2 of the font size, but no
        // glyphs.
        out.ascent_ = font_px * 0.8f;
        out.descent_ = font_px * 0.2f;
    }
    // The shaping below needs a face and at least one letter. The carets still cover both ends of
    // the text, so the lookups work.
    if (!first || text.empty()) {
        out.carets_.push_back({0, 0});
        if (!text.empty()) out.carets_.push_back({text.size(), 0});
        return out;
    }

    hb_unicode_funcs_t* uf = hb_unicode_funcs_get_default();
    const auto cps = text_detail::decode_utf8(text);

    // Face and script of every letter.
    LetterFaces letters =
        letter_faces(uf, cps, runs, run_face, run_of, fallback_,
                     [this](const std::string& fam, uint16_t weight) { return match_family_locked(fam, weight); });
    const std::vector<const LoadedFace*>& face_of = letters.face_of;
    std::vector<hb_script_t>& script_of = letters.script_of;
    const std::vector<size_t>& run_index = letters.run_index;
    const std::vector<bool>& stop = letters.stop;
    settle_neutral_scripts(script_of);

    // Shape each stretch of one run, face and script.
    hb_buffer_t* buf = hb_buffer_create();
    float pen = 0;
    for (size_t i = 0; i < cps.size();) {
        size_t j = i + 1;
        // HarfBuzz shapes a buffer with one font and one script. The run is compared too, so a
        // ligature can't join letters of different colours.
        while (j < cps.size() && face_of[j] == face_of[i] && script_of[j] == script_of[i] &&
               run_index[j] == run_index[i])
            ++j;
        const LoadedFace* f = face_of[i];
        use_face(f);
        const size_t begin = cps[i].begin;
        const size_t end = cps[j - 1].end;
        hb_buffer_clear_contents(buf);
        // The whole text is passed with the stretch marked in it, so HarfBuzz sees the letters
        // around it and its cluster values are byte offsets into the whole text. Carets and glyph
        // indices rely on that.
        hb_buffer_add_utf8(buf, text.data(), static_cast<int>(text.size()), static_cast<unsigned>(begin),
                           static_cast<int>(end - begin));
        // Left to right is fixed for each stretch, so clusters rise with the pen; the cluster ends
        // below and the glyph ranges in WrappedLine depend on that order.
        hb_buffer_set_direction(buf, HB_DIRECTION_LTR);
        hb_buffer_set_script(buf, script_of[i]);
        hb_buffer_set_language(buf, hb_language_get_default());
        hb_shape(f->hb_font, buf, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
        const float s = font_px / f->upem;

        // Clusters of this stretch, each split evenly between its caret stops.
        size_t g = 0;
        while (g < count) {
            const size_t cluster = info[g].cluster;
            const float cluster_x = pen;
            size_t h = g;
            while (h < count && info[h].cluster == cluster) {
                // Offsets move the glyph without moving the pen. The y offset is negated because
                // HarfBuzz counts up and Cairo counts down.
                out.glyphs_.push_back({f->id, info[h].codepoint, pen + static_cast<float>(pos[h].x_offset) * s,
                                       -static_cast<float>(pos[h].y_offset) * s,
                                       static_cast<float>(pos[h].x_advance) * s, cluster,
                                       static_cast<uint16_t>(run_index[i])});
                pen += static_cast<float>(pos[h].x_advance) * s;
                ++h;
            }
            // A cluster reaches to the start of the next one, or to the end of the stretch if it
            // is the last.
            const size_t cluster_end = h < count ? static_cast<size_t>(info[h].cluster) : end;
            std::vector<size_t> stops;
            // Finds the letters inside the cluster where a cursor may stand. An "fi" ligature 12
            // wide at x = 20 has two, giving carets at 20 and 26; a letter with a combining mark
            // has one.
            for (size_t k = i; k < j; ++k)
                if (cps[k].begin >= cluster && cps[k].begin < cluster_end && (stop[k] || cps[k].begin == cluster))
                    stops.push_back(cps[k].begin);
            if (stops.empty() || stops.front() != cluster) stops.insert(stops.begin(), cluster);
            const float cluster_w = pen - cluster_x;
            for (size_t k = 0; k < stops.size(); ++k)
                out.carets_.push_back(
                    {stops[k], cluster_x + cluster_w * static_cast<float>(k) / static_cast<float>(stops.size())});
            g = h;
        }
        i = j;
    }
    hb_buffer_destroy(buf);
    out.width_ = pen;
    settle_carets(out.carets_, text.size(), pen);
    return out;
}

std::vector<WrappedLine> TextSystem::shape_wrapped(std::string_view text, float font_px, std::span<const TextRun> runs,
                                                   std::optional<float> wrap_width, bool break_words) const {
    std::vector<WrappedLine> out;
    size_t start = 0;
    // Splits at newlines, which belong to neither side. Text ending in a newline gives an empty
    // last line, and empty text gives one line.
    while (true) {
        const size_t nl = text.find('\n', start);
        const size_t end = nl == std::string_view::npos ? text.size() : nl;
        // The runs cut to this paragraph.
        std::vector<TextRun> part;
        size_t pos = 0;
        for (const TextRun& r : runs) {
            const size_t rb = pos;
            const size_t re = pos + r.len;
            pos = re;
            // Cuts each run to the paragraph. For "abc\ndef" with runs of 4 and 3, the second
            // paragraph is bytes 4 to 7: the first run leaves nothing there and the second all 3
            // bytes.
            const size_t b = std::max(rb, start);
            const size_t e = std::min(re, end);
            if (b < e) {
                TextRun c = r;
                c.len = e - b;
                part.push_back(c);
            }
        }
        // An empty paragraph overlaps no run, so it borrows the last one; its line height then
        // comes from that font rather than from the default.
        if (part.empty() && !runs.empty()) {
            part.push_back(runs.back());
            part.back().len = end - start;
        }
        out.emplace_back(shape_line(text.substr(start, end - start), font_px, part), wrap_width, break_words);
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return out;
}

ShapedLine TextSystem::truncate(const ShapedLine& line, float max_width, std::span<const TextRun> runs) const {
    // A line that fits comes back unchanged, without taking the lock or shaping anything.
    if (line.width() <= max_width + 0.001f) return line;
    std::lock_guard lock(mutex_);
    return truncate_locked(line, max_width, runs);
}

ShapedLine TextSystem::truncate_locked(const ShapedLine& line, float max_width, std::span<const TextRun> runs) const {
    TextRun last = runs.empty() ? TextRun{} : runs.back();
    // The ellipsis, U+2026, is three bytes long in UTF-8, and run lengths count bytes.
    last.len = 3;
    const ShapedLine ellipsis = shape_locked("\xE2\x80\xA6", line.font_size(), std::span<const TextRun>(&last, 1));
    const std::string_view t = line.text();
    size_t keep = 0;
    // Keeps the furthest caret that leaves room for the ellipsis. With letters and ellipsis 10
    // wide and a maximum of 50, carets up to 40 pass, so four letters stay. If not even the
    // ellipsis fits, it is still returned on its own.
    for (const auto& c : line.carets())
        if (c.index < t.size() && c.x + ellipsis.width() <= max_width + 0.001f) keep = c.index;
    while (keep > 0 && text_detail::is_space(t[keep - 1])) --keep;
    std::string cut(t.substr(0, keep));
    cut += "\xE2\x80\xA6";
    std::vector<TextRun> part;
    size_t pos = 0;
    for (const TextRun& r : runs) {
        if (pos >= keep) break;
        TextRun c = r;
        // The last run kept is shortened to end at the cut, so the run lengths add up to `keep`
        // before the ellipsis is counted.
        c.len = std::min(r.len, keep - pos);
        pos += r.len;
        part.push_back(c);
    }
    if (part.empty()) {
        part.push_back(last);
        part.back().len = 0;
    }
    // The ellipsis joins the last run kept and so takes the style of the text it follows. When no
    // text is kept, the run made above holds just these three bytes.
    part.back().len += 3;
    // Shaped anew rather than cut from the old glyphs, since the cut may fall inside a ligature.
    return shape_locked(cut, line.font_size(), part);
}

// ---- text leaves

namespace text_detail {

TextRun run_for(const TextStyle& style, size_t len) {
    return {len, {style.font_family, style.font_weight}, style.color, style.underline};
}

}  // namespace text_detail

namespace text_detail {

// Copies the value's memory as it is, so it suits only plain types without padding; padding bytes
// could make the keys of equal values differ.
template <class T>
void append_bytes(std::string& key, const T& v) {
    key.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// The family, then the fixed-size fields as raw bytes, then the text: the family's terminating NUL
// keeps two keys from running into each other. Built for every measure and paint, so no formatting.
std::string cache_key(std::string_view text, const TextStyle& style, std::optional<float> cut_width) {
    std::string key;
    key.reserve(text.size() + style.font_family.size() + 48);
    key.append(style.font_family).push_back('\0');
    append_bytes(key, style.font_weight);
    append_bytes(key, style.font_size_px);
    append_bytes(key, style.color);
    key.push_back(style.underline ? '1' : '0');
    // Widths are not negative, so -1 can stand for "no width" without meeting a real one.
    append_bytes(key, cut_width.value_or(-1.f));
    // The text comes last and needs no length or end mark, because all before it has a fixed size
    // once the family has ended.
    key.append(text);
    return key;
}

// A laid-out text also depends on how it wraps and its line height.
std::string layout_key(std::string_view text, const TextStyle& style, std::optional<float> wrap_width) {
    // Holds everything lay_out reads from the style except the alignment, which is applied while
    // painting and so needs no layout of its own. A style field that starts to affect the layout
    // must be added here.
    std::string key;
    key.reserve(text.size() + style.font_family.size() + 64);
    key.append(style.font_family).push_back('\0');
    append_bytes(key, style.font_weight);
    append_bytes(key, style.font_size_px);
    append_bytes(key, style.color);
    key.push_back(style.underline ? '1' : '0');
    key.push_back(style.ellipsis ? '1' : '0');
    key.push_back(static_cast<char>(style.white_space));
    append_bytes(key, style.line_height_px.value_or(-1.f));
    append_bytes(key, wrap_width.value_or(-1.f));
    key.append(text);
    return key;
}

}  // namespace text_detail

std::shared_ptr<const ShapedLine> TextSystem::shape_cached(std::string_view text, const TextStyle& style,
                                                           std::optional<float> cut_width) const {
    // Returns the text on one line, cut with an ellipsis when `cut_width` is given and too small.
    // The lock is held from the lookup to the insertion, so two threads don't shape the same text
    // twice.
    std::string key = text_detail::cache_key(text, style, cut_width);
    std::lock_guard lock(mutex_);
    if (const auto* hit = cache_.find(key)) return *hit;
    const TextRun run = text_detail::run_for(style, text.size());
    std::shared_ptr<const ShapedLine> shaped;
    if (cut_width) {
        // The uncut line has an entry of its own, so cutting one text to 80 and later to 60 shapes
        // the full text once.
        std::string full_key = text_detail::cache_key(text, style, std::nullopt);
        std::shared_ptr<const ShapedLine> full;
        if (const auto* hit = cache_.find(full_key)) {
            full = *hit;
        } else {
            full = std::make_shared<const ShapedLine>(shape_locked(text, style.font_size_px, std::span(&run, 1)));
            cache_.put(std::move(full_key), full);
        }
        // When the text fits, both keys share one line object. Otherwise the version that expects
        // the lock is called, as the lock is already held here.
        shaped = full->width() <= *cut_width + 0.001f
                     ? full
                     : std::make_shared<const ShapedLine>(truncate_locked(*full, *cut_width, std::span(&run, 1)));
    } else {
        shaped = std::make_shared<const ShapedLine>(shape_locked(text, style.font_size_px, std::span(&run, 1)));
    }
    cache_.put(std::move(key), shaped);
    return shaped;
}

std::shared_ptr<const TextSystem::Layout> TextSystem::lay_out(std::string_view text, const TextStyle& style,
                                                              std::optional<float> wrap_width) const {
    // Text that never wraps looks the same at any width, so the width is dropped from the key and
    // all widths share one layout. With an ellipsis the width still matters, as the place to cut.
    const std::optional<float> wrap =
        !style.ellipsis && style.white_space == WhiteSpace::NoWrap ? std::nullopt : wrap_width;
    std::string key = text_detail::layout_key(text, style, wrap);
    {
        // Released before shaping, because shape_cached takes the same mutex. Two threads may
        // therefore build one layout at the same time; the results are equal, so only work is
        // lost.
        std::lock_guard lock(mutex_);
        if (const auto* hit = layouts_.find(key)) return *hit;
    }
    auto out = std::make_shared<Layout>();
    if (style.ellipsis) {
        std::string one(text);
        // An ellipsis text is one line, so newlines become spaces, one byte for one byte.
        std::replace(one.begin(), one.end(), '\n', ' ');
        auto shaped = shape_cached(one, style, wrap);
        out->line_height = style.line_height_px.value_or(shaped->normal_line_height());
        // The width has already been used for the cut, so the line is not wrapped again.
        out->paragraphs.emplace_back(shaped, std::nullopt);
    } else {
        size_t start = 0;
        while (true) {
            const size_t nl = text.find('\n', start);
            const size_t end = nl == std::string_view::npos ? text.size() : nl;
            auto shaped = shape_cached(text.substr(start, end - start), style, std::nullopt);
            // The first paragraph sets the line height for all of them, so the lines keep an even
            // distance.
            if (out->paragraphs.empty()) out->line_height = style.line_height_px.value_or(shaped->normal_line_height());
            out->paragraphs.emplace_back(shaped, wrap);
            if (nl == std::string_view::npos) break;
            start = nl + 1;
        }
    }
    std::lock_guard lock(mutex_);
    layouts_.put(std::move(key), out);
    return out;
}

void TextSystem::clear_cache() const {
    std::lock_guard lock(mutex_);
    cache_.clear();
    layouts_.clear();
}

Size TextSystem::measure(std::string_view text, const TextStyle& style, std::optional<float> wrap_width) const {
    // Paragraphs stack: the widest gives the width and the heights add up, so 120 by 40 and 90 by
    // 20 give 120 by 60.
    const auto l = lay_out(text, style, wrap_width);
    Size s;
    for (const WrappedLine& p : l->paragraphs) {
        const Size ps = p.size(l->line_height);
        s.width = std::max(s.width, ps.width);
        s.height += ps.height;
    }
    return s;
}

void TextSystem::paint(Painter& painter, const Bounds& bounds, std::string_view text, const TextStyle& style) const {
    // The box's width is the wrap width. A box narrower than the text was measured for wraps again
    // and can need more lines than the height allows for.
    const auto l = lay_out(text, style, bounds.size.width);
    float y = bounds.top();
    for (const WrappedLine& p : l->paragraphs) {
        p.paint(painter, {bounds.left(), y}, l->line_height, style.align, bounds.size.width);
        // Moves down by the paragraph's whole wrapped height, the same sum measure makes, so
        // painted and measured heights agree.
        y += p.size(l->line_height).height;
    }
}

}  // namespace gui
