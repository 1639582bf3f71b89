#pragma once
// Icons: SVG assets looked up by path through an asset source and painted as masks in one colour.
// Layout never needs them, so elements reach the drawing code only through this interface.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gui/color.hpp"
#include "gui/geometry.hpp"

namespace gui {

class Painter;

// Where the application's assets come from. Both calls may come from any thread.
class AssetSource {
public:
    virtual ~AssetSource() = default;
    // The bytes at `path`, or none. The bytes stay valid for the life of the source.
    virtual std::optional<std::span<const uint8_t>> load(std::string_view path) const = 0;
    virtual std::vector<std::string> list(std::string_view path) const = 0;
};

class IconEngine {
public:
    virtual ~IconEngine() = default;
    // Paints the icon at `path` scaled into `bounds`, every shape in `color` (its own colours only
    // decide coverage). An unknown or broken icon paints nothing.
    virtual void paint(Painter& painter, const Bounds& bounds, std::string_view path, Rgba color) const = 0;
};

}  // namespace gui
