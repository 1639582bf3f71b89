/*
 * Paints one of six numbered placeholder pictures into a fresh square buffer. Each pixel is
 * computed on its own in three layers: a slanted two-colour gradient, a pale disc blended towards
 * white, then two wavy hills blended towards a dark blue. The digit is stamped last through
 * FreeType, blending with the bytes already there, so the picture must be finished before
 * paint_digit runs. A font that fails one of its checks leaves the picture as it is.
 */
#include "media/text/sample_picture.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "media/text/face_access.hpp"
#include "media/text/font_book.hpp"

namespace media {

namespace {

struct Colour {
    float r, g, b;
};
constexpr std::array<std::array<Colour, 2>, 6> sky{{
    {{{255, 122, 89}, {255, 209, 102}}},
    {{{31, 120, 255}, {18, 216, 250}}},
    {{{124, 58, 237}, {244, 114, 182}}},
    {{{13, 148, 136}, {167, 243, 208}}},
    {{{245, 158, 11}, {220, 38, 38}}},
    {{{51, 65, 85}, {148, 163, 184}}},
}};

// Clamps first, because casting an out-of-range float to a byte is undefined. The fraction is
// dropped: 242.6 becomes 242.
std::uint8_t byte(float c) { return static_cast<std::uint8_t>(std::clamp(c, 0.0f, 255.0f)); }

void paint_digit(std::vector<std::uint8_t>& px, int index) {
    const FontBook& book = shared_font_book();
    FT_Face face = text_detail::thread_face(book.face("bebas").bytes);
    if (face == nullptr) return;
    if (FT_Set_Pixel_Sizes(face, 380, 380) != 0) return;
    const FT_ULong ch = static_cast<FT_ULong>('1' + index);
    // FreeType would render the font's substitute glyph for a missing character, so the lookup
    // comes before the load.
    if (FT_Get_Char_Index(face, ch) == 0) return;
    if (FT_Load_Char(face, ch, FT_LOAD_RENDER) != 0) return;
    const FT_Bitmap& bm = face->glyph->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) return;
    const auto w = static_cast<int>(bm.width);
    const auto h = static_cast<int>(bm.rows);
    // Centres the glyph's bitmap, not its advance box, on (540, 432), which is the disc's centre:
    // 0.5 and 0.4 of 1080.
    const int left = 540 - w / 2;
    const int top = 432 - h / 2;
    constexpr int size = static_cast<int>(sample_picture_size);
    for (int gy = 0; gy < h; ++gy) {
        const int y = gy + top;
        if (y < 0 || y >= size) continue;
        for (int gx = 0; gx < w; ++gx) {
            const int x = gx + left;
            if (x < 0 || x >= size) continue;
            const float c = static_cast<float>(bm.buffer[gy * bm.pitch + gx]) / 255.0f;
            if (c <= 0.0f) continue;
            std::uint8_t* p = &px[(static_cast<std::size_t>(y) * size + static_cast<std::size_t>(x)) * 4];
            for (int k = 0; k < 3; ++k) {
                const float a = p[k];
                // Full coverage goes 92 percent of the way to white: 100 becomes 100 + 155 * 0.92
                // = 242.6. Alpha, the fourth byte, is not touched.
                p[k] = byte(a + (255.0f - a) * 0.92f * c);
            }
        }
    }
}

}  // namespace

std::vector<std::uint8_t> paint_sample_pixels(int index, bool digit) {
    const int i = std::clamp(index, 0, 5);
    constexpr std::uint32_t size = sample_picture_size;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(size) * size * 4);
    const Colour top = sky[static_cast<std::size_t>(i)][0];
    const Colour bottom = sky[static_cast<std::size_t>(i)][1];
    const float phase = 1.7f * static_cast<float>(i);
    for (std::uint32_t y = 0; y < size; ++y) {
        const float v = static_cast<float>(y) / 1080.0f;
        for (std::uint32_t x = 0; x < size; ++x) {
            const float u = static_cast<float>(x) / 1080.0f;
            const float t = std::min(1.0f, 0.35f * u + 0.65f * v);
            float r = top.r + (bottom.r - top.r) * t;
            float g = top.g + (bottom.g - top.g) * t;
            float b = top.b + (bottom.b - top.b) * t;
            const float d = std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.4f) * (v - 0.4f));
            if (d < 0.24f) {
                // The disc fades over its outer 0.04: strength is 0 at distance 0.24, 0.16 at 0.22
                // and 0.32 from 0.20 inwards.
                const float m = 0.32f * std::clamp((0.24f - d) / 0.04f, 0.0f, 1.0f);
                r += (255.0f - r) * m;
                g += (255.0f - g) * m;
                b += (255.0f - b) * m;
            }
            float k = 0.0f;
            // Low in the picture both tests hold, so the nearer, darker hill has to be tested
            // first.
            if (v > 0.84f + 0.04f * std::sin(11.0f * u + 2.0f * phase)) k = 0.5f;
            else if (v > 0.74f + 0.05f * std::sin(7.0f * u + phase)) k = 0.26f;
            r += (12.0f - r) * k;
            g += (16.0f - g) * k;
            b += (28.0f - b) * k;
            std::uint8_t* p = &px[(static_cast<std::size_t>(y) * size + x) * 4];
            p[0] = byte(b);
            p[1] = byte(g);
            p[2] = byte(r);
            p[3] = 255;
        }
    }
    if (digit) paint_digit(px, i);
    return px;
}

}  // namespace media
