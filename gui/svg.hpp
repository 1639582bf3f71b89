#pragma once
// The icon engine: SVG text from an asset source rendered into a coverage mask once per (path, device
// pixel size), then painted in the element's colour. The built-in icons' shapes are drawn here
// (svg_shapes.hpp); librsvg, opened on first need, draws any other.

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "gui/icon.hpp"

typedef struct _cairo_surface cairo_surface_t;

namespace gui {

// Who draws an icon: the shapes here with librsvg for the rest, or one of them alone (for comparing
// the two).
enum class IconDrawer { any, shapes, librsvg };

class SvgIcons final : public IconEngine {
public:
    explicit SvgIcons(std::shared_ptr<const AssetSource> assets, IconDrawer drawer = IconDrawer::any);
    ~SvgIcons() override;
    SvgIcons(const SvgIcons&) = delete;
    SvgIcons& operator=(const SvgIcons&) = delete;

    void paint(Painter& painter, const Bounds& bounds, std::string_view path, Rgba color) const override;

    // The coverage of the icon at `path` rendered at `width` x `height` device pixels: one byte per
    // pixel (0 = nothing, 255 = covered), rows top to bottom; empty when the icon is unknown or broken.
    std::vector<uint8_t> coverage(std::string_view path, int width, int height) const;
    // How many (path, size) renderings are kept.
    size_t cached() const;

private:
    struct Entry;
    const Entry& render(std::string_view path, int width, int height) const;

    std::shared_ptr<const AssetSource> assets_;
    IconDrawer drawer_;
    mutable std::mutex mutex_;
    mutable std::map<std::pair<std::string, std::pair<int, int>>, std::unique_ptr<Entry>> cache_;
};

}  // namespace gui
