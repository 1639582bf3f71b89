#include "media/text/layout.hpp"

#include <algorithm>
#include <cmath>

#include <harfbuzz/hb.h>

#include "base/unicode.hpp"
#include "media/text/face_access.hpp"
#include "media/text/layer.hpp"

#include FT_FREETYPE_H
#include FT_ADVANCES_H

namespace media {

namespace {

// Run classes: -1 plain, 0..7 an Indic fallback face, 8 emoji.
constexpr int run_plain = -1;
constexpr int run_emoji = 8;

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
    if (c == 0xFE0F || (c >= 0x2B00 && c <= 0x2BFF) || (c >= 0x231A && c <= 0x23FF) || (c >= 0x2600 && c <= 0x27BF) ||
        (c >= 0x1F000 && c <= 0x1FAFF))
        return run_emoji;
    return run_plain;
}

bool layout_is_joiner(char32_t c) { return c == 0x200C || c == 0x200D; }

}  // namespace

bool is_layout_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

float layer_font_size(std::uint32_t width, std::uint32_t height, float size, float scale) {
    const float base = std::min(1.6f * static_cast<float>(width), static_cast<float>(height));
    const float s = base * size * scale;
    if (!(s > 0.0f)) return 0.0f;  // NaN and negative sizes draw nothing
    return std::min(s, 16384.0f);
}

ShapedLine shape_line(const FontBook& book, const NamedFace& face, float size_x, float size_y, std::string_view line,
                      float letter_spacing) {
    (void)size_x;  // callers pass the same size twice; the vertical one sets the scale
    ShapedLine out;
    const FaceMetrics& m = face.metrics;
    const float k = size_y / (m.ascender - m.descender);
    const float e = m.units_per_em * k;
    out.em = e;
    out.scales.reserve(1 + book.fallback_faces().size());
    out.scales.push_back(k);
    for (const FallbackFace& f : book.fallback_faces()) out.scales.push_back(e / f.metrics.units_per_em);
    const float spacing = letter_spacing * e;

    const std::u32string chars = base::decode_utf8(line);
    FT_Face named = text_detail::thread_face(face.bytes);
    float pen = 0.0f;
    std::size_t i = 0;
    while (i < chars.size()) {
        const int cls = layout_run_class(chars[i]);
        std::size_t j = i + 1;
        if (cls == run_plain) {
            while (j < chars.size() && layout_run_class(chars[j]) == run_plain) ++j;
            std::uint32_t prev = 0;
            for (std::size_t c = i; c < j; ++c) {
                const std::uint32_t glyph = named != nullptr ? FT_Get_Char_Index(named, chars[c]) : 0;
                if (c > i) {
                    FT_Vector kern{0, 0};
                    if (named != nullptr && FT_HAS_KERNING(named))
                        FT_Get_Kerning(named, prev, glyph, FT_KERNING_UNSCALED, &kern);
                    pen += static_cast<float>(kern.x) * k + spacing;
                } else if (!out.glyphs.empty()) {
                    pen += spacing;
                }
                FT_Fixed adv = 0;
                if (named != nullptr) FT_Get_Advance(named, glyph, FT_LOAD_NO_SCALE, &adv);
                PlacedGlyph g;
                g.face = 0;
                g.char_index = static_cast<std::uint32_t>(c);
                g.x = pen;
                g.y = 0.0f;
                g.advance = static_cast<float>(adv) * k;
                g.glyph = static_cast<std::uint16_t>(glyph);
                out.glyphs.push_back(g);
                pen += g.advance;
                prev = glyph;
            }
        } else {
            while (j < chars.size() && (layout_run_class(chars[j]) == cls || layout_is_joiner(chars[j]))) ++j;
            const FallbackFace& fb = book.fallback_faces()[static_cast<std::size_t>(cls)];
            const float f = e / fb.metrics.units_per_em;
            hb_buffer_t* buf = hb_buffer_create();
            hb_buffer_add_utf32(buf, reinterpret_cast<const std::uint32_t*>(chars.data() + i), static_cast<int>(j - i),
                                0, static_cast<int>(j - i));
            hb_buffer_guess_segment_properties(buf);
            hb_shape(fb.shaper, buf, nullptr, 0);
            unsigned n = 0;
            const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
            const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
            for (unsigned g = 0; g < n; ++g) {
                if (!out.glyphs.empty()) pen += spacing;
                PlacedGlyph p;
                p.face = static_cast<std::uint32_t>(cls) + 1;
                p.char_index = static_cast<std::uint32_t>(i + info[g].cluster);
                p.x = pen + static_cast<float>(pos[g].x_offset) * f;
                p.y = -(static_cast<float>(pos[g].y_offset) * f);
                p.advance = static_cast<float>(pos[g].x_advance) * f;
                p.glyph = static_cast<std::uint16_t>(info[g].codepoint);
                out.glyphs.push_back(p);
                pen += p.advance;
            }
            hb_buffer_destroy(buf);
        }
        i = j;
    }
    out.width = pen;
    return out;
}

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
            if (current.empty()) {
                current.assign(word);
                continue;
            }
            std::string candidate = current;
            candidate.push_back(' ');
            candidate.append(word);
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

std::optional<std::pair<float, float>> TextLayer::measure_box(const FontBook& book, std::uint32_t width,
                                                              std::uint32_t height) const {
    if (!style.background) return std::nullopt;
    const float W = static_cast<float>(width);
    const float H = static_cast<float>(height);
    const NamedFace& face = book.face(style.font);
    const float s = layer_font_size(width, height, style.size, scale);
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
    return std::make_pair(bw / W, bh / H);
}

float TextLayer::fit_width_scale(std::uint32_t width, std::uint32_t height) const {
    const FontBook& book = shared_font_book();
    const NamedFace& face = book.face(style.font);
    const float s = layer_font_size(width, height, style.size, scale) / std::max(scale, 0.05f);
    const std::string shown = style.uppercase ? base::to_upper(text) : text;
    const float m = layout_max_word_width(book, face, s, shown);
    const float limit = 0.88f * static_cast<float>(width);
    return m > limit ? limit / m : 1.0f;
}

bool text_layer_key_eq(const TextLayer& a, const TextLayer& b) {
    const bool letters = a.letter_mode == b.letter_mode &&
                         (a.letter_mode == LetterMode::None || a.letter_param == b.letter_param);
    const bool wiggle = a.wiggle_mode == b.wiggle_mode && (a.wiggle_mode == 0 || a.wiggle_time == b.wiggle_time);
    return a.current_word == b.current_word && a.clip_id == b.clip_id && a.text == b.text && a.style == b.style &&
           letters && wiggle && a.accent_progress == b.accent_progress && a.blur == b.blur && a.glitch == b.glitch &&
           a.draw == b.draw && a.x == b.x && a.y == b.y && a.opacity == b.opacity && a.scale == b.scale &&
           a.dy == b.dy;
}

}  // namespace media
