/*
 * Turns text into lines by arithmetic on byte counts, so expected sizes can be worked out by hand
 * without a font. Both measuring and painting go through the same wrapping and line height, so
 * text painted at the width it was measured for breaks in the same places. The class keeps no
 * state of its own.
 */
#pragma once
// A text engine for tests: every byte advances half the font size, lines are 1.25 x the font
// size tall (or the style's line height), and text wraps at spaces. Painting draws one bar per line.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "gui/paint.hpp"
#include "gui/text.hpp"

namespace guitest {

class FixedText : public gui::TextEngine {
public:
    // At 16 px a byte is 8 wide, so "ab cde f" wrapped at 40 gives "ab" and "cde f": "ab cde"
    // needs 48, while "cde f" needs exactly 40 and fits.
    std::vector<std::string> lines(std::string_view text, const gui::TextStyle& style,
                                   std::optional<float> wrap_width) const {
        std::vector<std::string> out;
        std::vector<std::string> words;
        size_t start = 0;
        // With <=, empty text still yields one empty word, hence one line of full height and zero
        // width.
        while (start <= text.size()) {
            const size_t sp = text.find(' ', start);
            const size_t end = sp == std::string_view::npos ? text.size() : sp;
            words.emplace_back(text.substr(start, end - start));
            start = end + 1;
        }
        const float adv = style.font_size_px / 2;
        std::string line;
        for (const std::string& w : words) {
            const std::string candidate = line.empty() ? w : line + " " + w;
            const bool fits = !wrap_width || style.white_space == gui::WhiteSpace::NoWrap ||
                              static_cast<float>(candidate.size()) * adv <= *wrap_width;
            // A word wider than the wrap width is kept whole on its own line and overflows;
            // without the empty check a blank line would come before it.
            if (fits || line.empty()) {
                line = candidate;
            } else {
                out.push_back(line);
                line = w;
            }
        }
        out.push_back(line);
        return out;
    }
    float line_height(const gui::TextStyle& style) const {
        return style.line_height_px.value_or(style.font_size_px * 1.25f);
    }

    gui::Size measure(std::string_view text, const gui::TextStyle& style,
                      std::optional<float> wrap_width) const override {
        const auto ls = lines(text, style, wrap_width);
        size_t widest = 0;
        for (const auto& l : ls) widest = std::max(widest, l.size());
        return {static_cast<float>(widest) * style.font_size_px / 2,
                static_cast<float>(ls.size()) * line_height(style)};
    }
    void paint(gui::Painter& painter, const gui::Bounds& bounds, std::string_view text,
               const gui::TextStyle& style) const override {
        const auto ls = lines(text, style, bounds.size.width);
        const float lh = line_height(style);
        for (size_t i = 0; i < ls.size(); ++i) {
            // For a line height of 20, the second bar starts 25 below the top and is 10 tall,
            // leaving a quarter of the line free on either side.
            const gui::Bounds bar{{bounds.left(), bounds.top() + lh * static_cast<float>(i) + lh / 4},
                                  {static_cast<float>(ls[i].size()) * style.font_size_px / 2, lh / 2}};
            painter.quad({bar, {}, gui::Fill{style.color}});
        }
    }
};

}  // namespace guitest
