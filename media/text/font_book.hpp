#pragma once
// The fonts stored in the program, loaded for drawing texts into frames: thirty named faces a style
// can choose by id, nine fallback faces for Indic scripts and emoji, and the raster cache of the text
// drawing.
//
// A book is read-only after it is built, apart from its cache, which has its own mutex; one book may
// be shared by every rendering thread. Glyph outlines are read through FreeType faces that each thread
// opens for itself over the shared font bytes (FreeType faces must not be used by two threads at once).

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct hb_font_t;

namespace media {

struct TextLayer;
struct TextRaster;

// Metrics of a face in font units.
struct FaceMetrics {
    float ascender = 0.0f;
    float descender = 0.0f;  // negative
    float units_per_em = 1000.0f;
};

struct NamedFace {
    std::string id;      // the value stored in TextStyle::font
    std::string label;   // shown in font choosers
    std::string family;  // the family name the interface knows it by
    std::uint16_t weight = 400;
    std::span<const std::uint8_t> bytes;
    FaceMetrics metrics;
};

struct FallbackFace {
    std::span<const std::uint8_t> bytes;
    FaceMetrics metrics;
    hb_font_t* shaper = nullptr;  // immutable HarfBuzz font over the bytes, safe on any thread
};

// One cached raster: the layer, the frame size it was drawn for and its pixels.
struct RasterCacheEntry;

class FontBook {
public:
    FontBook(const FontBook&) = delete;
    FontBook& operator=(const FontBook&) = delete;
    ~FontBook();

    [[nodiscard]] const std::vector<NamedFace>& named_faces() const { return named_; }
    [[nodiscard]] const std::vector<FallbackFace>& fallback_faces() const { return fallback_; }
    // Index of the first named face whose id equals `id` exactly; 0 (Inter Display Black) when none.
    [[nodiscard]] std::size_t face_index(std::string_view id) const;
    [[nodiscard]] const NamedFace& face(std::string_view id) const { return named_[face_index(id)]; }

private:
    friend struct TestProbe;
    FontBook() = default;
    friend std::unique_ptr<FontBook> load_bundled_fonts();
    friend struct FontBookCache;

    std::vector<NamedFace> named_;
    std::vector<FallbackFace> fallback_;
    mutable std::mutex cache_mutex_;
    mutable std::list<std::shared_ptr<RasterCacheEntry>> cache_;  // most recently used first
};

// A new book over the embedded fonts, in table order, with an empty cache. The fonts are part of the
// program: a face that does not parse stops the program with "bundled font".
[[nodiscard]] std::unique_ptr<FontBook> load_bundled_fonts();

// The program-wide book, made by whichever thread first asks.
[[nodiscard]] const FontBook& shared_font_book();

// The labels and ids of the named faces in table order, for font choosers.
struct FontTableRow {
    std::string_view id;
    std::string_view label;
    std::string_view family;
    std::uint16_t weight;
};
[[nodiscard]] std::span<const FontTableRow> font_table();

}  // namespace media
