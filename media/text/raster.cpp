/*
 * Draws text layers into premultiplied B, G, R, A frames. An ordinary text layer goes through
 * raster_cached, which on a miss has draw_text_layer paint it into a zeroed scratch buffer, cuts
 * the result to its tight box and keeps that box with the font book; the box is then composited on
 * the frame. Papers, graphics and connectors go to their own drawers and skip this cache. The
 * cache is shared by threads under the book's mutex, while scratch buffers belong to one thread
 * and must be handed back all zero.
 */
#include "media/text/raster.hpp"

#include <algorithm>
#include <exception>
#include <cmath>
#include <cstring>
#include <future>
#include <limits>
#include <list>
#include <unordered_map>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include "base/float.hpp"
#include "base/unicode.hpp"
#include "media/graphics/diagram_render.hpp"
#include "media/graphics/graphic_render.hpp"
#include "media/text/face_access.hpp"
#include "media/text/layout.hpp"

namespace media {

// Goes up once per rasterise_text_layer call on this thread, so a cache hit leaves it unchanged on
// the thread that hits.
thread_local std::uint64_t text_rasterisations_on_this_thread = 0;

// The layer and frame size are the key. The layer is a copy, so the entry does not depend on the
// caller's list staying alive.
struct RasterCacheEntry {
    TextLayer layer;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // Ready, or being rasterised by the thread that missed first: the export's draw threads meet a
    // caption's new state together, and the others wait for that one picture instead of each
    // drawing their own.
    std::shared_future<std::shared_ptr<const TextRaster>> raster;
};

// Gives the functions here the cache held inside a const FontBook. Whoever touches the list must
// hold the mutex of the same book.
struct FontBookCache {
    static std::mutex& mutex(const FontBook& b) { return b.cache_mutex_; }
    static std::list<std::shared_ptr<RasterCacheEntry>>& entries(const FontBook& b) { return b.cache_; }
};

namespace {

// Entries per book. The list runs from most to least recently used, so the ones beyond this number
// are dropped from the back.
constexpr std::size_t raster_cache_limit = 24;

// Returns -1 for anything but a hex digit; parse_hex_color tests for that before using the value.
int raster_hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Rounds to the nearest byte. The negated test sends NaN to 0 along with zero and negatives,
// because casting NaN to an integer is undefined.
std::uint8_t raster_clamp_byte(float v) {
    if (!(v > 0.0f)) return 0;
    if (v >= 255.0f) return 255;
    return static_cast<std::uint8_t>(v + 0.5f);
}

// One pixel, "over" with a straight colour of strength a onto premultiplied bytes (B, G, R, A).
inline void raster_blend_pixel(std::uint8_t* p, Rgb c, float a) {
    // The colour is multiplied by a here, which keeps the result premultiplied; a must lie within
    // 0..1. Half-strength white on a clear pixel gives 128 in all four bytes.
    const float inv = 1.0f - a;
    p[0] = raster_clamp_byte(static_cast<float>(p[0]) * inv + static_cast<float>(c.b) * a);
    p[1] = raster_clamp_byte(static_cast<float>(p[1]) * inv + static_cast<float>(c.g) * a);
    p[2] = raster_clamp_byte(static_cast<float>(p[2]) * inv + static_cast<float>(c.r) * a);
    p[3] = raster_clamp_byte(255.0f - (255.0f - static_cast<float>(p[3])) * inv);
}

// ----- glyph coverage -----

struct RasterGlyphBitmap {
    std::int32_t left = 0;  // pixels from the origin to the bitmap's left column
    std::int32_t top = 0;   // pixels from the baseline up to the bitmap's top row
    std::int32_t width = 0;
    std::int32_t height = 0;
    // One byte per pixel, top row first, with no padding between rows. Empty, with width 0, when
    // there is nothing to draw.
    std::vector<std::uint8_t> coverage;
};

// The scale is compared by its float bits, so equality and hash agree exactly; two scales that
// differ in the last bit get separate bitmaps.
struct RasterGlyphKey {
    std::uint32_t face;
    std::uint32_t glyph;
    std::uint32_t scale_bits;
    bool operator==(const RasterGlyphKey&) const = default;
};
struct RasterGlyphKeyHash {
    std::size_t operator()(const RasterGlyphKey& k) const noexcept {
        return (std::size_t(k.face) * 0x9E3779B97F4A7C15ull) ^ (std::size_t(k.glyph) << 20) ^ k.scale_bits;
    }
};

// The glyph's outline at `scale` pixels per font unit, rasterised to coverage.
RasterGlyphBitmap raster_glyph(std::span<const std::uint8_t> face_bytes, std::uint32_t glyph, float scale) {
    // Every early exit returns a bitmap of width 0, which blend_glyph_coverage skips, so a glyph
    // without an outline, such as a space, draws nothing.
    RasterGlyphBitmap out;
    FT_Face face = text_detail::thread_face(face_bytes);
    if (face == nullptr || !(scale > 0.0f)) return out;
    // Loads raw font units, so the free choice of scale below works without setting a size on the
    // thread's shared face.
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0) return out;
    if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return out;
    FT_Outline& outline = face->glyph->outline;
    if (outline.n_points <= 0) return out;
    // FreeType outlines count in 64ths of a pixel. At 0.05 pixels per unit the factor is 3.2, so x
    // = 1000 becomes 3200, which is 50 pixels.
    const double f = static_cast<double>(scale) * 64.0;
    for (int i = 0; i < outline.n_points; ++i) {
        outline.points[i].x = static_cast<FT_Pos>(std::llround(static_cast<double>(outline.points[i].x) * f));
        outline.points[i].y = static_cast<FT_Pos>(std::llround(static_cast<double>(outline.points[i].y) * f));
    }
    FT_BBox box;
    // The control box also encloses the curves' control points, so it may be larger than the ink
    // but does not cut it.
    FT_Outline_Get_CBox(&outline, &box);
    // The shift rounds down for negatives too: xMin = -10 gives -1, and xMax = 70 gives 2, so
    // three columns hold the glyph.
    const FT_Pos left = box.xMin >> 6;          // floor
    const FT_Pos bottom = box.yMin >> 6;        // floor
    const FT_Pos right = (box.xMax + 63) >> 6;  // ceil
    const FT_Pos top = (box.yMax + 63) >> 6;    // ceil
    const FT_Pos w = right - left;
    const FT_Pos h = top - bottom;
    // Keeps the product below, and the conversions to unsigned and int, within range.
    if (w <= 0 || h <= 0 || w > 32768 || h > 32768) return out;
    // Moves the box's lower left corner to the origin, where the bitmap begins. The move is by
    // whole pixels, so the edges keep their position within a pixel.
    FT_Outline_Translate(&outline, -left * 64, -bottom * 64);
    // Zeroed and sized first, since FreeType draws into the given buffer without allocating or
    // clearing it. The vector must not be resized while bm points into it.
    out.coverage.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    FT_Bitmap bm;
    std::memset(&bm, 0, sizeof bm);
    bm.rows = static_cast<unsigned>(h);
    bm.width = static_cast<unsigned>(w);
    // A positive pitch puts the top row first, the order blend_glyph_coverage reads in.
    bm.pitch = static_cast<int>(w);
    bm.buffer = out.coverage.data();
    bm.pixel_mode = FT_PIXEL_MODE_GRAY;
    bm.num_grays = 256;
    if (FT_Outline_Get_Bitmap(text_detail::thread_library(), &outline, &bm) != 0) return RasterGlyphBitmap{};
    out.left = static_cast<std::int32_t>(left);
    out.top = static_cast<std::int32_t>(top);
    out.width = static_cast<std::int32_t>(w);
    out.height = static_cast<std::int32_t>(h);
    return out;
}

// How one character is drawn at this moment; the defaults mean in full, at its place. With word
// set, scaling is done around that word's centre instead of the letter's own.
struct RasterLetterState {
    float alpha = 1.0f;
    float dy = 0.0f;
    float scale = 1.0f;
    std::optional<std::uint32_t> word;
};

// Borrows the bytes and does not own them: four per pixel, rows without padding.
struct RasterTarget {
    std::uint8_t* data;
    std::uint32_t width;
    std::uint32_t height;
};

// Lives for one draw_text_layer call, where the same glyph is stamped many times for outline and
// blur. The key holds a face index and not the font, so one cache must not serve two named faces.
class RasterGlyphCache {
public:
    // The reference stays valid while more glyphs are added, as std::unordered_map does not move
    // its elements when it grows.
    const RasterGlyphBitmap& get(const FontBook& book, const NamedFace& named, std::uint32_t face, std::uint16_t glyph,
                                 float scale) {
        const RasterGlyphKey key{face, glyph, std::bit_cast<std::uint32_t>(scale)};
        auto it = map_.find(key);
        if (it != map_.end()) return it->second;
        // Index 0 is the named face, so fallback face k is stored as k + 1.
        const std::span<const std::uint8_t> bytes = face == 0 ? named.bytes : book.fallback_faces()[face - 1].bytes;
        return map_.emplace(key, raster_glyph(bytes, glyph, scale)).first->second;
    }

private:
    std::unordered_map<RasterGlyphKey, RasterGlyphBitmap, RasterGlyphKeyHash> map_;
};

void blend_glyph_coverage(RasterTarget fr, const RasterGlyphBitmap& g, float corner_x, float corner_y, Rgb color,
                          float alpha, float wipe) {
    // The corner becomes whole pixels below, which lets one bitmap serve wherever the glyph lands.
    // Sums are made in 64 bits, so a glyph far outside the frame is clipped without overflow.
    if (g.width <= 0) return;
    const std::int64_t x0 = base::saturating_cast<std::int32_t>(corner_x);
    const std::int64_t y0 = base::saturating_cast<std::int32_t>(corner_y);
    const std::int64_t W = fr.width;
    const std::int64_t H = fr.height;
    for (std::int32_t j = 0; j < g.height; ++j) {
        const std::int64_t py = y0 + j;
        if (py < 0 || py >= H) continue;
        const std::uint8_t* row = g.coverage.data() + static_cast<std::size_t>(j) * static_cast<std::size_t>(g.width);
        std::uint8_t* out = fr.data + static_cast<std::size_t>(py) * static_cast<std::size_t>(W) * 4;
        for (std::int32_t i = 0; i < g.width; ++i) {
            const std::uint8_t cov = row[i];
            if (cov == 0) continue;
            const std::int64_t px = x0 + i;
            // Columns at or right of the wipe edge are left out; without a wipe the edge is
            // infinity and cuts nothing.
            if (px < 0 || px >= W || static_cast<float>(px) >= wipe) continue;
            const float a = std::min(static_cast<float>(cov) / 255.0f, 1.0f) * alpha;
            if (!(a > 0.0f)) continue;
            raster_blend_pixel(out + static_cast<std::size_t>(px) * 4, color, a);
        }
    }
}

struct RasterRunContext {
    const FontBook& book;
    const NamedFace& named;
    RasterGlyphCache& glyphs;
    RasterTarget frame;
};

void draw_glyph_run(RasterRunContext& ctx, const ShapedLine& line, float ox, float oy, Rgb color, float alpha,
                    const std::vector<RasterLetterState>* states, float wipe) {
    // Written as a negation so that a NaN strength draws nothing either.
    if (!(alpha > 0.0f)) return;
    // Word extents, for letters that scale around their word's centre.
    std::unordered_map<std::uint32_t, std::pair<float, float>> extents;
    // Needs a pass of its own before drawing, because a word's centre is known only after its last
    // glyph. The range runs from the leftmost origin to the rightmost advance.
    if (states != nullptr) {
        for (const PlacedGlyph& g : line.glyphs) {
            if (g.char_index >= states->size()) continue;
            const auto& w = (*states)[g.char_index].word;
            if (!w) continue;
            auto [it, fresh] = extents.try_emplace(*w, g.x, g.x + g.advance);
            if (!fresh) {
                it->second.first = std::min(it->second.first, g.x);
                it->second.second = std::max(it->second.second, g.x + g.advance);
            }
        }
    }
    for (const PlacedGlyph& g : line.glyphs) {
        RasterLetterState st;
        if (states != nullptr && g.char_index < states->size()) st = (*states)[g.char_index];
        // Glyphs hidden by a reveal, or shrunk to almost nothing, are skipped before a bitmap is
        // made for them.
        if (st.scale <= 0.01f || !(st.alpha > 0.0f)) continue;
        const float face_scale = line.scales[g.face];
        float gx = 0.0f;
        float gy = 0.0f;
        float px_scale = face_scale;
        // Close to full size the scale is left exactly as it is, so these glyphs share one cached
        // bitmap instead of making new ones for tiny differences.
        if (std::fabs(st.scale - 1.0f) < 0.001f) {
            gx = ox + g.x;
            gy = oy + g.y + st.dy;
        } else {
            float c = g.x + g.advance / 2.0f;
            if (st.word) {
                if (auto it = extents.find(*st.word); it != extents.end())
                    c = (it->second.first + it->second.second) / 2.0f;
            }
            // Shrinks the distance to the centre: with c = 100, g.x = 80 and scale 0.5 the origin
            // moves to 90.
            gx = ox + c + st.scale * (g.x - c);
            // The last term keeps the height of 0.35 em above the baseline fixed, so a letter
            // grows from about its middle and not from its foot.
            gy = oy + g.y + st.dy - 0.35f * line.em * (1.0f - st.scale);
            px_scale = face_scale * st.scale;
        }
        const RasterGlyphBitmap& bm = ctx.glyphs.get(ctx.book, ctx.named, g.face, g.glyph, px_scale);
        // The bitmap's top counts upwards from the baseline while y grows downwards, hence the
        // subtraction.
        blend_glyph_coverage(ctx.frame, bm, gx + static_cast<float>(bm.left), gy - static_cast<float>(bm.top), color,
                             st.alpha * alpha, wipe);
    }
}

// The same curve as overlay_back in overlay.cpp, so letters pop with the motion of a whole layer:
// 0 at the start, about 1.18 near 0.53, 1 at the end.
float raster_back_curve(float o) {
    const float m = o - 1.0f;
    return 1.0f + 3.4f * m * m * m + 2.4f * m * m;
}

// Letter states of every line; letter and word counters run on from line to line.
std::vector<std::vector<RasterLetterState>> raster_letter_states(const TextLayer& layer,
                                                                 const std::vector<std::u32string>& lines, float s,
                                                                 float L, float N) {
    // The result has one state per character of each line, spaces included, so a glyph's
    // char_index can look its state up directly. L and N are the totals over all lines and at
    // least 1.
    std::vector<std::vector<RasterLetterState>> out;
    out.reserve(lines.size());
    const float q = layer.letter_param;
    std::uint32_t h = 0;
    std::uint32_t n = 0;
    bool in_word = false;
    for (const std::u32string& line : lines) {
        std::vector<RasterLetterState> states(line.size());
        for (std::size_t i = 0; i < line.size(); ++i) {
            RasterLetterState& st = states[i];
            // A space keeps the default state and does not advance the letter counter; the first
            // one after a word moves on to the next word, further ones change nothing.
            if (is_layout_space(line[i])) {
                if (in_word) ++n;
                in_word = false;
                continue;
            }
            in_word = true;
            const float hf = static_cast<float>(h);
            const float nf = static_cast<float>(n);
            switch (layer.letter_mode) {
            // With L = 10 and q = 0.35 the letters 0 to 3 are below 3.5 and show.
            case LetterMode::Typewriter: st.alpha = hf < q * L ? 1.0f : 0.0f; break;
            // Words fade in one after another: N = 4 and q = 0.375 give 1.5, so word 0 is full,
            // word 1 half and the rest hidden.
            case LetterMode::Words: st.alpha = std::clamp(q * N - nf, 0.0f, 1.0f); break;
            case LetterMode::Rise: {
                // Each letter rises over a span of five, so neighbours overlap. Adding the 5 to L
                // lets the last letter finish: with L = 10, letter 9 starts at q = 0.6 and is done
                // at 14/15.
                const float o = std::clamp(((L + 5.0f) * q - hf) / 5.0f, 0.0f, 1.0f);
                st.alpha = 1.0f - (1.0f - o) * (1.0f - o);
                // Starts 0.6 of the text size below its place and arrives as it becomes opaque.
                st.dy = (1.0f - st.alpha) * 0.6f * s;
                break;
            }
            case LetterMode::PopLetters: {
                // As for Rise, with a span of four: L = 8 and q = 0.5 give 6, so letter 2 is done,
                // letter 4 halfway and letter 6 about to start.
                const float o = std::clamp(((L + 4.0f) * q - hf) / 4.0f, 0.0f, 1.0f);
                st.alpha = std::min(4.0f * o, 1.0f);
                st.scale = raster_back_curve(o);
                break;
            }
            case LetterMode::PopWords:
            case LetterMode::CaptionWords: {
                // PopWords spreads one progress over the words with a span of 1.5. For
                // CaptionWords q is already a sum over the spoken words from text_overlays_at: 1.5
                // means word 0 is full and word 1 halfway.
                const float o = layer.letter_mode == LetterMode::PopWords
                                    ? std::clamp(((N + 1.5f) * q - nf) / 1.5f, 0.0f, 1.0f)
                                    : std::clamp(q - nf, 0.0f, 1.0f);
                st.alpha = std::min(4.0f * o, 1.0f);
                st.scale = raster_back_curve(o);
                // Marks the letters as one group, so draw_glyph_run scales the word as a whole.
                st.word = n;
                break;
            }
            default: break;
            }
            // Each letter lags the one before by 0.7 radians, which sends a wave along the line,
            // 7% of the text size up and down. It adds to the reveal's own shift.
            if (layer.wiggle_mode == 1) st.dy += 0.07f * s * std::sin(-0.7f * hf + 7.0f * layer.wiggle_time);
            st.alpha = std::clamp(std::isnan(st.alpha) ? 0.0f : st.alpha, 0.0f, 1.0f);
            // The negated test also catches NaN.
            if (!(st.scale >= 0.0f)) st.scale = 0.0f;
            ++h;
        }
        // A line break ends the word too.
        if (in_word) ++n;
        in_word = false;
        out.push_back(std::move(states));
    }
    return out;
}

// One coat of the text: the whole text is stamped once per offset in this colour and strength.
// fill marks the coat that the highlighted word is drawn over.
struct RasterStampPass {
    std::vector<std::pair<float, float>> offsets;
    Rgb color;
    float alpha = 1.0f;
    bool fill = false;
};

// A frame-sized scratch buffer of this thread, all zero between uses, lent out while it is in use:
// a drawing that rasterises text inside itself (a shape's words, in a picture of the shape's size)
// gets a buffer of its own instead of resizing the one its caller is drawing into.
class RasterScratch {
public:
    explicit RasterScratch(std::size_t bytes) {
        // A kept buffer of the right size is used as it is, without clearing, which is why users
        // must leave it all zero.
        if (!spare().empty()) {
            buffer_ = std::move(spare().back());
            spare().pop_back();
        }
        if (buffer_.size() != bytes) {
            // Frees the old memory first, so a buffer once used for a large frame does not hold on
            // to its size for a small one.
            buffer_.clear();
            buffer_.shrink_to_fit();
            buffer_.assign(bytes, 0);
        }
    }
    ~RasterScratch() {
        // A drawing cut short by a throw may leave pixels behind; that buffer is not kept.
        if (std::uncaught_exceptions() > unwinding_) return;
        // Two at most are kept per thread, enough for a drawing and one nested inside it; further
        // ones are freed.
        if (spare().size() < 2) spare().push_back(std::move(buffer_));
    }
    RasterScratch(const RasterScratch&) = delete;
    RasterScratch& operator=(const RasterScratch&) = delete;

    std::vector<std::uint8_t>& get() { return buffer_; }

private:
    static std::vector<std::vector<std::uint8_t>>& spare() {
        thread_local std::vector<std::vector<std::uint8_t>> kept;
        return kept;
    }
    std::vector<std::uint8_t> buffer_;
    // The count when the buffer was taken. Comparing with it tells a throw during this drawing
    // from one already under way when it began.
    int unwinding_ = std::uncaught_exceptions();
};

// Does no bounds checks: the box must lie wholly inside the frame. raster_cached's boxes do when
// cut from a frame of the same size, and draw_text_boxes tests each one first.
void raster_composite(std::span<std::uint8_t> frame, std::uint32_t width, const TextRaster& r) {
    for (std::uint32_t j = 0; j < r.height; ++j) {
        const std::uint8_t* src = r.pixels.data() + static_cast<std::size_t>(j) * r.width * 4;
        std::uint8_t* dst =
            frame.data() + (static_cast<std::size_t>(r.y) + j) * width * 4 + static_cast<std::size_t>(r.x) * 4;
        for (std::uint32_t i = 0; i < r.width; ++i, src += 4, dst += 4) {
            const std::uint32_t a = src[3];
            if (a == 0) continue;
            for (int c = 0; c < 4; ++c) {
                // Division by 255 with rounding, done in shifts: a = 127 over 200 gives 128 x 200
                // = 25600, and the two lines yield 100. The source is premultiplied, so it is
                // added without a further factor.
                const std::uint32_t x = (255 - a) * dst[c] + 128;
                const std::uint32_t v = src[c] + ((x + (x >> 8)) >> 8);
                dst[c] = static_cast<std::uint8_t>(std::min<std::uint32_t>(v, 255));
            }
        }
    }
}

}  // namespace

// Skips leading # signs and reads six digits, ignoring what follows: "#FF8000" gives 255, 128, 0.
// Shorter text, including three-digit forms, or a wrong digit gives the default Rgb.
Rgb parse_hex_color(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == '#') ++i;
    if (text.size() - i < 6) return Rgb{};
    int v[6];
    for (int k = 0; k < 6; ++k) {
        v[k] = raster_hex_digit(text[i + static_cast<std::size_t>(k)]);
        if (v[k] < 0) return Rgb{};
    }
    return Rgb{static_cast<std::uint8_t>(v[0] * 16 + v[1]), static_cast<std::uint8_t>(v[2] * 16 + v[3]),
               static_cast<std::uint8_t>(v[4] * 16 + v[5])};
}

void fill_rounded_rect(std::span<std::uint8_t> frame, std::uint32_t width, std::uint32_t height, float x, float y,
                       float w, float h, float radius, Rgb color, float alpha, float clip_x) {
    // NaN would pass through the clamps below with unclear results, and a frame shorter than its
    // size would be written past its end.
    if (std::isnan(x) || std::isnan(y) || std::isnan(w) || std::isnan(h) || std::isnan(clip_x) ||
        frame.size() < std::size_t(width) * height * 4)
        return;
    // Limits the loops to the frame, so a rectangle partly or wholly outside costs nothing there.
    // clip_x cuts whole columns, while the soft edge below still follows the real right side.
    const std::int64_t c0 = std::max<std::int64_t>(base::saturating_cast<std::int32_t>(std::floor(x)), 0);
    const std::int64_t c1 =
        std::min<std::int64_t>(base::saturating_cast<std::int32_t>(std::ceil(std::min(x + w, clip_x))), width);
    const std::int64_t r0 = std::max<std::int64_t>(base::saturating_cast<std::int32_t>(std::floor(y)), 0);
    const std::int64_t r1 = std::min<std::int64_t>(base::saturating_cast<std::int32_t>(std::ceil(y + h)), height);
    // No more than half the shorter side, so a large radius ends in a pill shape, and not below
    // zero.
    const float r = std::max(0.0f, std::min({radius, w / 2.0f, h / 2.0f}));
    for (std::int64_t py = r0; py < r1; ++py) {
        const float pyc = static_cast<float>(py) + 0.5f;
        std::uint8_t* row = frame.data() + static_cast<std::size_t>(py) * width * 4;
        for (std::int64_t px = c0; px < c1; ++px) {
            const float pxc = static_cast<float>(px) + 0.5f;
            // How far the pixel's centre lies inside the nearest side, up to one pixel. With x =
            // 10, column 10 gets 0.5 and column 11 the full 1.
            const float edge = std::clamp(std::min({pxc - x, x + w - pxc, pyc - y, y + h - pyc}), 0.0f, 1.0f);
            const float dx = std::max({pxc - (x + w - r), (x + r) - pxc, 0.0f});
            const float dy = std::max({pyc - (y + h - r), (y + r) - pyc, 0.0f});
            // Only the corner regions are rounded: inside them the distance to the corner's centre
            // decides; elsewhere the pixel is whole (a radius below half a pixel would otherwise dim
            // the whole rectangle).
            const float dist = std::sqrt(dx * dx + dy * dy);
            const float corner = dist > 0.0f ? std::clamp(r - dist + 0.5f, 0.0f, 1.0f) : 1.0f;
            const float m = edge * corner * alpha;
            if (m > 0.0f) raster_blend_pixel(row + static_cast<std::size_t>(px) * 4, color, m);
        }
    }
}

namespace {

// The stamps the text is drawn in, bottom first: shadow, outline, the glitch's two colours and the
// fill, each spread over the blur's offsets when the text is blurred.
std::vector<RasterStampPass> text_stamp_passes(const TextLayer& layer, float s) {
    const core::TextStyle& style = layer.style;
    std::vector<RasterStampPass> passes;
    // One black copy, shifted right and down by 6% of the text size.
    if (style.shadow) passes.push_back({{{0.06f * s, 0.06f * s}}, Rgb{0, 0, 0}, 0.55f, false});
    if (style.outline) {
        // Sixteen black copies on a circle, 22.5 degrees apart; the fill drawn over them leaves
        // the rim showing.
        RasterStampPass p{{}, Rgb{0, 0, 0}, 1.0f, false};
        const float d = 0.09f * s;
        for (int i = 0; i < 16; ++i) {
            const float a = static_cast<float>(i) * 22.5f * 0.017453292f;
            p.offsets.emplace_back(d * std::cos(a), d * std::sin(a));
        }
        passes.push_back(std::move(p));
    }
    // Two tinted copies pulled apart sideways; distance and strength both shrink as the glitch
    // dies away.
    if (layer.glitch > 0.02f) {
        const float g = layer.glitch;
        passes.push_back({{{0.07f * s * g, 0.0f}}, Rgb{60, 40, 255}, 0.85f * g, false});
        passes.push_back({{{-0.07f * s * g, 0.0f}}, Rgb{255, 230, 40}, 0.85f * g, false});
    }
    passes.push_back({{{0.0f, 0.0f}}, parse_hex_color(style.color), 1.0f, true});

    if (layer.blur > 0.01f) {
        // Eighteen points on a spiral that turns by the golden angle. The square root spreads them
        // evenly over the disc instead of crowding its centre.
        const float R = layer.blur * 0.22f * s;
        std::pair<float, float> blur[18];
        for (int i = 0; i < 18; ++i) {
            const float rr = R * std::sqrt((static_cast<float>(i) + 0.5f) / 18.0f);
            const float a = static_cast<float>(i) * 137.5078f * 0.017453292f;
            blur[i] = {rr * std::cos(a), rr * std::sin(a)};
        }
        for (RasterStampPass& p : passes) {
            std::vector<std::pair<float, float>> kept;
            // Every offset is multiplied by the 18 blur points, so the outline keeps every second
            // one: 8 x 18 = 144 stamps instead of 288.
            if (p.offsets.size() > 4) {
                for (std::size_t i = 0; i < p.offsets.size(); i += 2) kept.push_back(p.offsets[i]);
            } else {
                kept = p.offsets;
            }
            std::vector<std::pair<float, float>> sums;
            sums.reserve(kept.size() * 18);
            for (const auto& o : kept)
                for (const auto& bo : blur) sums.emplace_back(o.first + bo.first, o.second + bo.second);
            p.offsets = std::move(sums);
            // Chosen so that 18 stamps on the same spot add up to the pass's strength: 0.55
            // becomes about 0.043 each. The cap matters for full strength, where the power would
            // be 0, each stamp would be opaque and the blur would have hard edges.
            p.alpha = 1.0f - std::pow(1.0f - std::min(p.alpha, 0.999f), 1.0f / 18.0f);
        }
    }
    return passes;
}

// The accent line grown to the layer's progress, never cut by the wipe.
void draw_text_accent(std::span<std::uint8_t> frame_bytes, std::uint32_t width, std::uint32_t height,
                      const TextLayer& layer, const TextBlock& block) {
    const core::TextStyle& style = layer.style;
    const float opacity = layer.opacity;
    const float s = block.size;
    const float w = block.width;
    const float left = block.cx - w / 2.0f;
    const float cy = block.cy;
    const float b = block.block_height();
    const float top = block.top;
    // The background's margin around the text: the accent moves outwards by it, so it does not sit
    // on the box.
    const float e = style.background ? 0.35f * s : 0.0f;
    const float p = std::clamp(std::isnan(layer.accent_progress) ? 0.0f : layer.accent_progress, 0.0f, 1.0f);
    if (style.accent != core::Accent::None && p > 0.0f) {
        const Rgb ac = parse_hex_color(style.accent_color ? *style.accent_color : style.color);
        const float t = std::max(0.09f * s, 1.5f);
        const float inf = std::numeric_limits<float>::infinity();
        // Passes infinity as the cut, which is what keeps the wipe from touching the accent.
        const auto rect = [&](float rx, float ry, float rw, float rh) {
            fill_rounded_rect(frame_bytes, width, height, rx, ry, rw, rh, t / 2.0f, ac, opacity, inf);
        };
        switch (style.accent) {
        case core::Accent::Underline: rect(left, top + b + 0.06f * s + 0.4f * e, p * w, t); break;
        case core::Accent::Bar: {
            // Grows from the middle up and down, as its top is placed half its present height
            // above the centre.
            const float hb = p * (b + 0.24f * s);
            rect(left - e - 0.3f * s, cy - hb / 2.0f, 0.13f * s, hb);
            break;
        }
        case core::Accent::Frame: {
            const float fw = w + 1.1f * s;
            const float fh = b + 0.64f * s;
            const float fx = left - 0.55f * s;
            const float fy = top - 0.32f * s;
            const float t2 = std::max(0.06f * s, 1.5f);
            // The top edge grows from the left, the bottom one from the right, the left side from
            // the top and the right side from the bottom, so the frame closes at progress 1.
            rect(fx, fy, p * fw, t2);
            rect(fx + (1.0f - p) * fw, fy + fh - t2, p * fw, t2);
            rect(fx, fy, t2, p * fh);
            rect(fx + fw - t2, fy + (1.0f - p) * fh, t2, p * fh);
            break;
        }
        case core::Accent::None: break;
        }
    }
}

}  // namespace

void draw_text_layer(const FontBook& book, std::span<std::uint8_t> frame_bytes, std::uint32_t width,
                     std::uint32_t height, const TextLayer& layer) {
    // Everything below writes into the frame by these sizes, so a buffer that is too short is
    // refused here.
    if (width == 0 || height == 0 || frame_bytes.size() < std::size_t(width) * height * 4) return;
    if (book.named_faces().empty()) return;
    const core::TextStyle& style = layer.style;
    const NamedFace& face = book.face(style.font);
    const float W = static_cast<float>(width);
    const float H = static_cast<float>(height);
    const float opacity = layer.opacity;

    // Size, lines and places: the rule the stage's live text follows too.
    const TextBlock block = lay_out_text_block(book, layer, W, H);
    const float s = block.size;
    const std::vector<ShapedLine>& shaped = block.shaped;
    // Decoded to code points because char_index counts those and not bytes; the letter states are
    // indexed the same way.
    std::vector<std::u32string> chars;
    chars.reserve(block.lines.size());
    for (const std::string& l : block.lines) chars.push_back(base::decode_utf8(l));
    const float w = block.width;
    const float cx = block.cx;
    const float left = cx - w / 2.0f;
    const float e = style.background ? 0.35f * s : 0.0f;
    const auto baseline = [&](std::size_t i) { return block.line_top(i) + block.baseline; };
    // The edge runs from the left to the right margin of the box: with left = 100, w = 200 and no
    // background, a parameter of 0.25 cuts at 150.
    const float wipe = layer.letter_mode == LetterMode::Wipe ? (left - e) + (w + 2.0f * e) * layer.letter_param
                                                             : std::numeric_limits<float>::infinity();

    // Counted over all wrapped lines by the same space test as the counters in
    // raster_letter_states, so a reveal ends with the last letter. The minimum of 1 below covers a
    // text without letters.
    float letters = 0.0f;
    float words = 0.0f;
    for (const std::u32string& l : chars) {
        for (char32_t c : l)
            if (!is_layout_space(c)) letters += 1.0f;
        words += static_cast<float>(count_line_words(l));
    }
    const auto states = raster_letter_states(layer, chars, s, std::max(letters, 1.0f), std::max(words, 1.0f));

    // Background box.
    if (block.box) {
        const TextBlock::Rect& r = *block.box;
        fill_rounded_rect(frame_bytes, width, height, r.x, r.y, r.w, r.h, r.radius, parse_hex_color(*style.background),
                          opacity, wipe);
    }

    // The spoken word.
    const std::optional<TextBlock::Word>& current = block.word;
    if (current && style.highlight_box) {
        const TextBlock::Rect r = *block.word_box();
        fill_rounded_rect(frame_bytes, width, height, r.x, r.y, r.w, r.h, r.radius,
                          parse_hex_color(*style.highlight_box), opacity, wipe);
    }

    const std::vector<RasterStampPass> passes = text_stamp_passes(layer, s);

    RasterGlyphCache glyphs;
    RasterRunContext ctx{book, face, glyphs, RasterTarget{frame_bytes.data(), width, height}};
    // The word is shaped again by itself, so it can be stamped in its own colour over the fill at
    // the place the block gives.
    std::optional<ShapedLine> word_alone;
    if (current && style.highlight) {
        const std::u32string& l = chars[current->line];
        word_alone =
            shape_line(book, face, s, s, base::encode_utf8(l.substr(current->first, current->last - current->first)),
                       style.letter_spacing);
    }
    // The passes form the outer loop, so the shadow or outline of one line cannot cover the fill
    // of another.
    for (const RasterStampPass& p : passes) {
        for (std::size_t i = 0; i < shaped.size(); ++i) {
            const float lx = block.line_left(i);
            const float by = baseline(i);
            for (const auto& o : p.offsets) {
                draw_glyph_run(ctx, shaped[i], lx + o.first, by + o.second, p.color, p.alpha * opacity, &states[i],
                               wipe);
                if (p.fill && word_alone && current->line == i)
                    draw_glyph_run(ctx, *word_alone, current->left + o.first, by + o.second,
                                   parse_hex_color(*style.highlight), p.alpha * opacity, nullptr, wipe);
            }
        }
    }

    // Comes last, so the accent lies on top of the text.
    draw_text_accent(frame_bytes, width, height, layer, block);
}

namespace {

// What a frame-sized scratch buffer holds, cut to its tight box; the scratch is left all zero.
std::shared_ptr<TextRaster> raster_cut_scratch(std::vector<std::uint8_t>& scratch, std::uint32_t width,
                                               std::uint32_t height) {
    auto out = std::make_shared<TextRaster>();
    const std::size_t stride = std::size_t(width) * 4;
    std::int64_t row0 = -1;
    std::int64_t row1 = -1;
    // Starts as an inverted range, so the first row with ink sets both ends.
    std::size_t col0 = width;
    std::size_t col1 = 0;
    // Whole 8-byte words (two pixels) at a time: most of a frame's rows are clear.
    auto clear_pair = [](const std::uint8_t* at) {
        // Copied out because the address need not be aligned for a 64-bit read.
        std::uint64_t word = 0;
        std::memcpy(&word, at, 8);
        return word == 0;
    };
    auto clear_pixel = [](const std::uint8_t* at) { return std::memcmp(at, "\0\0\0\0", 4) == 0; };
    for (std::size_t y = 0; y < height; ++y) {
        const std::uint8_t* row = scratch.data() + y * stride;
        std::size_t first = 0;
        while (first + 2 <= width && clear_pair(row + first * 4)) first += 2;
        while (first < width && clear_pixel(row + first * 4)) ++first;
        if (first == width) continue;
        // Needs no lower bound check: the pixel at first is known to hold something and stops the
        // search. Ink in columns 5 to 9 gives col0 = 5 and col1 = 10, a width of 5.
        std::size_t last = width - 1;
        while (last >= first + 2 && clear_pair(row + (last - 1) * 4)) last -= 2;
        while (clear_pixel(row + last * 4)) --last;
        if (row0 < 0) row0 = static_cast<std::int64_t>(y);
        row1 = static_cast<std::int64_t>(y);
        col0 = std::min(col0, first);
        col1 = std::max(col1, last + 1);
    }
    // Nothing was drawn, so the raster goes back as constructed and the scratch is already clear.
    if (row0 < 0) return out;
    out->x = static_cast<std::int32_t>(col0);
    out->y = static_cast<std::int32_t>(row0);
    out->width = static_cast<std::uint32_t>(col1 - col0);
    out->height = static_cast<std::uint32_t>(row1 - row0 + 1);
    out->pixels.resize(std::size_t(out->width) * out->height * 4);
    for (std::uint32_t j = 0; j < out->height; ++j) {
        std::uint8_t* src = scratch.data() + (static_cast<std::size_t>(row0) + j) * stride + col0 * 4;
        std::memcpy(out->pixels.data() + std::size_t(j) * out->width * 4, src, std::size_t(out->width) * 4);
        // Clearing the box is enough, since it encloses all pixels that are not zero.
        // RasterScratch relies on this for its next user.
        std::memset(src, 0, std::size_t(out->width) * 4);
    }
    return out;
}

// Paper, graphics and line shapes, drawn by their own drawers.
bool raster_drawn_by_shape(const TextLayer& layer) {
    return layer.style.paper || layer.style.graphic || layer.style.line;
}

void raster_draw_shape(const FontBook& book, std::span<std::uint8_t> frame, std::uint32_t width, std::uint32_t height,
                       const TextLayer& layer) {
    // Tested in this order, so a style with more than one of them is drawn as the first that
    // applies.
    if (layer.style.paper) {
        fill_paper(frame, width, height, layer.opacity);
    } else if (layer.style.graphic) {
        draw_graphic(frame, width, height, layer, *layer.style.graphic, book);
    } else if (layer.style.line) {
        const Rgb c = parse_hex_color(layer.style.color);
        draw_connector(frame, width, height, layer, c.r, c.g, c.b);
    }
}

// A text layer's box from the book's cache, rasterised and kept there when it is not in it.
std::shared_ptr<const TextRaster> raster_cached(const FontBook& book, std::uint32_t width, std::uint32_t height,
                                                const TextLayer& layer) {
    std::promise<std::shared_ptr<const TextRaster>> mine;
    std::shared_ptr<RasterCacheEntry> entry;
    std::shared_future<std::shared_ptr<const TextRaster>> found;
    {
        // Search and insertion share one lock, so two threads that miss together cannot both add
        // the same layer.
        std::lock_guard lock(FontBookCache::mutex(book));
        auto& entries = FontBookCache::entries(book);
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            const RasterCacheEntry& en = **it;
            if (en.width == width && en.height == height && text_layer_key_eq(en.layer, layer)) {
                found = en.raster;
                // Moves the entry to the front, which makes the back the least recently used. The
                // future was copied out before, so a later eviction does not affect the waiting
                // caller.
                entries.splice(entries.begin(), entries, it);
                break;
            }
        }
        if (!found.valid()) {
            entry =
                std::make_shared<RasterCacheEntry>(RasterCacheEntry{layer, width, height, mine.get_future().share()});
            // Entered before it is drawn, so others find it and wait. If it is pushed out
            // meanwhile, they still hold the future and get their picture.
            entries.push_front(entry);
            while (entries.size() > raster_cache_limit) entries.pop_back();
        }
    }
    // Waited for outside the lock: the one drawing it needs the lock if it fails.
    if (found.valid()) return found.get();
    try {
        // Runs without the lock, so the other threads can use the rest of the cache during the
        // drawing.
        std::shared_ptr<const TextRaster> raster = rasterise_text_layer(book, width, height, layer);
        mine.set_value(raster);
        return raster;
    } catch (...) {
        // Those waiting hear of the failure; the next to ask tries again.
        {
            std::lock_guard lock(FontBookCache::mutex(book));
            // Removed before the exception is published, so a waiter that wakes and asks again
            // does not meet the failed entry. If it was evicted already, nothing matches and
            // nothing happens.
            FontBookCache::entries(book).remove(entry);
        }
        mine.set_exception(std::current_exception());
        throw;
    }
}

}  // namespace

std::shared_ptr<const TextRaster> rasterise_text_layer(const FontBook& book, std::uint32_t width, std::uint32_t height,
                                                       const TextLayer& layer) {
    ++text_rasterisations_on_this_thread;
    const std::size_t bytes = std::size_t(width) * height * 4;
    // A frame without pixels gets an empty raster and no scratch buffer.
    if (bytes == 0) return std::make_shared<TextRaster>();
    RasterScratch scratch(bytes);
    // Paints on clear pixels, so the result is a premultiplied picture that can be laid over any
    // frame.
    draw_text_layer(book, scratch.get(), width, height, layer);
    return raster_cut_scratch(scratch.get(), width, height);
}

void draw_text_premultiplied(const FontBook& book, std::span<std::uint8_t> frame, std::uint32_t width,
                             std::uint32_t height, std::span<const TextLayer> layers) {
    if (width == 0 || height == 0 || frame.size() < std::size_t(width) * height * 4) return;
    for (const TextLayer& layer : layers) {
        // Nearly transparent layers are skipped, and by the negated test those with a NaN opacity
        // too.
        if (!(layer.opacity > 0.01f)) continue;
        if (raster_drawn_by_shape(layer)) {
            raster_draw_shape(book, frame, width, height, layer);
            continue;
        }
        const std::shared_ptr<const TextRaster> raster = raster_cached(book, width, height, layer);
        // The box was cut from a frame of this same size, so it fits without a test.
        if (raster->width > 0) raster_composite(frame, width, *raster);
    }
}

// Gives the pictures that draw_text_premultiplied would lay down, in the same order, for drawing
// later with draw_text_boxes. The pointers are shared, so a box outlives its eviction from the
// cache.
TextBoxes text_boxes(const FontBook& book, std::uint32_t width, std::uint32_t height,
                     std::span<const TextLayer> layers) {
    TextBoxes out;
    const std::size_t bytes = std::size_t(width) * height * 4;
    if (bytes == 0) return out;
    for (const TextLayer& layer : layers) {
        if (!(layer.opacity > 0.01f)) continue;
        std::shared_ptr<const TextRaster> raster;
        if (raster_drawn_by_shape(layer)) {
            // Shapes are not cached: they are drawn afresh into a scratch buffer and cut out,
            // which also clears it.
            RasterScratch scratch(bytes);
            raster_draw_shape(book, scratch.get(), width, height, layer);
            raster = raster_cut_scratch(scratch.get(), width, height);
        } else {
            raster = raster_cached(book, width, height, layer);
        }
        if (raster->width > 0) out.push_back(std::move(raster));
    }
    return out;
}

void draw_text_boxes(std::span<std::uint8_t> frame, std::uint32_t width, std::uint32_t height,
                     std::span<const std::shared_ptr<const TextRaster>> boxes) {
    if (frame.size() < std::size_t(width) * height * 4) return;
    for (const auto& box : boxes) {
        // The boxes may have been made for another frame size, so each is tested and one that does
        // not fit is left out whole. The sums are made in 64 bits to avoid wrapping, after the
        // signs are known to be positive.
        if (box && box->width > 0 && box->x >= 0 && box->y >= 0 && std::uint64_t(box->x) + box->width <= width &&
            std::uint64_t(box->y) + box->height <= height)
            raster_composite(frame, width, *box);
    }
}

BgraFrame render_text_rgba(const FontBook& book, std::uint32_t width, std::uint32_t height,
                           std::span<const TextLayer> layers) {
    BgraFrame out;
    out.width = width;
    out.height = height;
    // Starts fully clear, so what is drawn carries its own alpha.
    out.data.assign(std::size_t(width) * height * 4, 0);
    draw_text_premultiplied(book, std::span<std::uint8_t>(out.data.data(), out.data.size()), width, height, layers);
    // Divides the alpha back out for users of straight colour: a = 128 with 64 gives 127. Clear
    // pixels would divide by zero and opaque ones need no change, so both are skipped. The bytes
    // stay in B, G, R, A order.
    for (std::size_t i = 0; i < out.data.size(); i += 4) {
        const std::uint32_t a = out.data[i + 3];
        if (a == 0 || a == 255) continue;
        for (int c = 0; c < 3; ++c)
            out.data[i + c] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, out.data[i + c] * 255u / a));
    }
    return out;
}

}  // namespace media
