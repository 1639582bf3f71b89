#pragma once
// The text system: font files loaded from memory, families with aliases and weight matching, a
// fallback chain for letters a face lacks, shaping, wrapping, one line with an ellipsis, the
// position queries a text field needs, and glyph painting. It is the TextEngine that text leaves
// are measured and painted through.
//
// Byte indices are UTF-8 offsets into the text. Carets sit at cluster starts (a letter and its
// combining marks, an emoji with its modifiers are one stop); an index inside a cluster counts as
// the cluster's start. Text runs left to right. Every call may come from any thread.

#include <cstdint>
#include <expected>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "gui/color.hpp"
#include "gui/geometry.hpp"
#include "gui/style.hpp"
#include "gui/text.hpp"

namespace gui {

class Painter;
struct LoadedFace;

// One font file handed to the text system.
struct FontSource {
    std::span<const uint8_t> bytes;           // must stay valid while the text system (or `owner`) lives
    std::shared_ptr<const void> owner;        // keeps `bytes` alive when they are not the program's own
    std::optional<std::string> family_alias;  // the face also answers to this family name
    std::optional<uint16_t> weight;           // overrides the weight the file states
};

struct Font {
    std::string family;  // empty: the default family
    uint16_t weight = 400;
    friend bool operator==(const Font&, const Font&) = default;
};

// A face as the text system knows it.
struct FaceInfo {
    uint32_t id = 0;     // faces are numbered in the order they were added
    std::string family;  // the family the file names
    uint16_t weight = 400;
};

// A stretch of text in one font and colour. Runs follow each other; the last one reaches the end.
struct TextRun {
    size_t len = 0;
    Font font;
    Rgba color = black;
    bool underline = false;
};

struct ShapedGlyph {
    uint32_t face = 0;   // FaceInfo::id
    uint32_t glyph = 0;  // glyph index in its face; 0 when no face has the letter
    float x = 0;         // pen position of the glyph, px from the line's start
    float y = 0;         // vertical offset from the baseline, px, downwards
    float advance = 0;
    size_t index = 0;  // byte index of the first letter of its cluster
    uint16_t run = 0;
};

// One line of shaped text.
class ShapedLine {
public:
    std::string_view text() const { return text_; }
    size_t len() const { return text_.size(); }
    float font_size() const { return font_px_; }
    float width() const { return width_; }
    float normal_line_height() const { return ascent_ + descent_ + line_gap_; }
    std::span<const ShapedGlyph> glyphs() const { return glyphs_; }

    // The x of the caret before `index` (the end of the line for indices past it).
    float x_for_index(size_t index) const;
    // The index of the letter whose cluster covers `x`; none left of the line or at or past its end.
    std::optional<size_t> index_for_x(float x) const;
    // The caret index nearest to `x`.
    size_t closest_index_for_x(float x) const;
    // Every caret index with its x, first 0, last len().
    struct Caret {
        size_t index;
        float x;
    };
    std::span<const Caret> carets() const { return carets_; }

    // Paints the line with its line box's top-left corner at `origin`; the text sits centred
    // vertically in `line_height`.
    void paint(Painter& painter, Point origin, float line_height) const;

private:
    friend class TextSystem;
    friend class WrappedLine;
    struct RunStyle {
        Rgba color;
        bool underline;
    };
    void paint_glyphs(Painter& painter, Point origin, float line_height, size_t first, size_t last, float dx) const;

    std::string text_;
    float font_px_ = 0;
    float width_ = 0;
    float ascent_ = 0;
    float descent_ = 0;
    float line_gap_ = 0;
    float underline_offset_ = 0;
    float underline_thickness_ = 1;
    std::vector<ShapedGlyph> glyphs_;
    std::vector<Caret> carets_;
    std::vector<RunStyle> runs_;
    std::vector<std::shared_ptr<const LoadedFace>> faces_;
};

// One paragraph (text without line breaks) wrapped into lines.
class WrappedLine {
public:
    WrappedLine() = default;
    // `break_words`: a word wider than the width breaks where the width ends (text shown); off, it stays whole and
    // runs past the width (the text fields keep their lines as typed).
    WrappedLine(ShapedLine line, std::optional<float> wrap_width, bool break_words = true);
    WrappedLine(std::shared_ptr<const ShapedLine> line, std::optional<float> wrap_width, bool break_words = true);

    size_t len() const { return line_->len(); }
    size_t line_count() const { return lines_.size(); }
    // A line's width without the spaces at its end.
    float line_width(size_t line) const { return lines_[line].width; }
    // The widest line by the number of lines times `line_height`.
    Size size(float line_height) const;

    // Where the caret before `index` sits, relative to the paragraph's top-left; none past the end.
    std::optional<Point> position_for_index(size_t index, float line_height) const;
    // The caret nearest to `p`.
    size_t closest_index_for_position(Point p, float line_height) const;

    // Paints the lines one under the other; `align` places each line in `align_width`.
    void paint(Painter& painter, Point origin, float line_height, TextAlign align = TextAlign::Left,
               float align_width = 0) const;

private:
    friend struct TestProbe;
    struct Line {
        size_t start;  // first byte
        size_t end;    // one past the last byte, trailing spaces included
        size_t first_glyph;
        size_t last_glyph;  // one past
        float x0;           // x of `start` in the unwrapped line
        float width;
    };
    size_t line_at(size_t index) const;
    std::shared_ptr<const ShapedLine> line_ = std::make_shared<const ShapedLine>();
    std::vector<Line> lines_;
};

namespace text_detail {

// A string-keyed store that holds at most twice its limit: when the newer half is full the older
// half is dropped and the newer takes its place, so what every frame asks for stays and a text seen
// once ages out. A hit in the older half moves the entry forward. Not locked: its owner locks.
template <class V>
class GenerationCache {
public:
    explicit GenerationCache(size_t limit) : limit_(limit) {}
    const V* find(const std::string& key) {
        if (auto it = young_.find(key); it != young_.end()) return &it->second;
        auto it = old_.find(key);
        if (it == old_.end()) return nullptr;
        auto node = old_.extract(it);
        return &put(std::move(node.key()), std::move(node.mapped()));
    }
    const V& put(std::string key, V value) {
        if (young_.size() >= limit_) {
            old_ = std::move(young_);
            young_.clear();
        }
        return young_.insert_or_assign(std::move(key), std::move(value)).first->second;
    }
    void clear() {
        young_.clear();
        old_.clear();
    }
    size_t size() const { return young_.size() + old_.size(); }

private:
    size_t limit_;
    std::unordered_map<std::string, V> young_, old_;
};

}  // namespace text_detail

class TextSystem final : public TextEngine {
public:
    // How many shaped lines, and separately how many laid-out texts, each half of the caches holds.
    static constexpr size_t cache_limit = 4096;

    TextSystem();
    ~TextSystem() override;
    TextSystem(const TextSystem&) = delete;
    TextSystem& operator=(const TextSystem&) = delete;

    // Adds every file it can parse (a file already added only gains the new alias); the error names
    // the files it refused.
    [[nodiscard]] std::expected<void, std::string> add_fonts(std::span<const FontSource> sources);
    // Families tried in order for letters the asked face lacks.
    void set_fallback_families(std::vector<std::string> families);
    // The family used for an empty or unknown family name.
    void set_default_family(std::string family);

    // The face that draws `font`: the family (names compare without regard to ASCII case; an unknown
    // one means the default family) and within it the nearest weight: for 400 to 500 the weights
    // above up to 500 first, then those below, then those above 500; below 400 lighter ones first;
    // above 500 heavier ones first. None when no font was added.
    std::optional<FaceInfo> resolve(const Font& font) const;
    std::optional<FaceInfo> face(uint32_t id) const;
    // Every family name faces answer to, in lower case.
    std::vector<std::string> families() const;

    ShapedLine shape_line(std::string_view text, float font_px, std::span<const TextRun> runs) const;
    // One wrapped paragraph per line of the text (split at "\n").
    std::vector<WrappedLine> shape_wrapped(std::string_view text, float font_px, std::span<const TextRun> runs,
                                           std::optional<float> wrap_width, bool break_words = true) const;
    // The line cut to fit `max_width` with "…" after what is kept; the line itself when it fits.
    ShapedLine truncate(const ShapedLine& line, float max_width, std::span<const TextRun> runs) const;

    // TextEngine: text leaves. A style with an ellipsis shows one line (line breaks become spaces)
    // cut to the leaf's width; NoWrap keeps each line of the text whole.
    Size measure(std::string_view text, const TextStyle& style, std::optional<float> wrap_width) const override;
    void paint(Painter& painter, const Bounds& bounds, std::string_view text, const TextStyle& style) const override;

    // Forgets every shaped line and laid-out text (a benchmark's cold reference).
    void clear_cache() const;

private:
    friend struct TestProbe;
    struct Layout {
        std::vector<WrappedLine> paragraphs;
        float line_height = 0;
    };
    // A text's paragraphs for `wrap_width` (the cut width for one line with an ellipsis), kept between
    // calls: layout measures a text several times and paints it once more at one of those widths.
    std::shared_ptr<const Layout> lay_out(std::string_view text, const TextStyle& style,
                                          std::optional<float> wrap_width) const;
    // One line of `text` in `style`, cut with an ellipsis to `cut_width` when given; kept between calls.
    std::shared_ptr<const ShapedLine> shape_cached(std::string_view text, const TextStyle& style,
                                                   std::optional<float> cut_width) const;
    ShapedLine shape_locked(std::string_view text, float font_px, std::span<const TextRun> runs) const;
    ShapedLine truncate_locked(const ShapedLine& line, float max_width, std::span<const TextRun> runs) const;
    const LoadedFace* resolve_locked(const Font& font) const;
    const LoadedFace* match_family_locked(const std::string& key, uint16_t weight) const;

    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<const LoadedFace>> faces_;
    struct Member {
        uint32_t face;
        uint16_t weight;
    };
    std::map<std::string, std::vector<Member>> families_;  // lower-case family name -> faces
    std::vector<std::string> fallback_;
    std::string default_family_ = "segoe ui";
    mutable text_detail::GenerationCache<std::shared_ptr<const ShapedLine>> cache_{cache_limit};
    mutable text_detail::GenerationCache<std::shared_ptr<const Layout>> layouts_{cache_limit};
};

}  // namespace gui
