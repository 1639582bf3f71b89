#pragma once
// Text leaves are measured and painted through this interface, so layout does not depend on
// any font machinery. The window's text system (gui/text_system.hpp) implements it; layout tests
// use simple fakes.

#include <optional>
#include <string_view>

#include "gui/geometry.hpp"
#include "gui/style.hpp"

namespace gui {

class Painter;

class TextEngine {
public:
    virtual ~TextEngine() = default;
    // The size of `text` laid out in `style`. `wrap_width`: none = one line per paragraph (the
    // widest the text can be); 0 = wrapped at every opportunity (its narrowest, the longest word);
    // otherwise wrapped to fit that width where it can. With white_space NoWrap the text never wraps.
    virtual Size measure(std::string_view text, const TextStyle& style, std::optional<float> wrap_width) const = 0;
    // Paints `text` inside `bounds` (the text leaf's content box, wrap width = its width).
    virtual void paint(Painter& painter, const Bounds& bounds, std::string_view text, const TextStyle& style) const = 0;
};

}  // namespace gui
