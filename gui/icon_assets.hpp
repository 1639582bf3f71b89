#pragma once
// The editor's built-in icons (gui/icons/*.svg, compiled into the program) as an asset source.

#include "gui/icon.hpp"

namespace gui {

class BuiltinIcons final : public AssetSource {
public:
    // The SVG text of an icon. The path may carry any number of leading "icons/" and trailing ".svg";
    // what is left must equal an icon's name exactly ("icons/play.svg", "play.svg" and "play" all
    // give the play icon; "icons/Play.svg" gives none).
    std::optional<std::span<const uint8_t>> load(std::string_view path) const override;
    // "icons/<name>.svg" of every icon in table order, whatever the path.
    std::vector<std::string> list(std::string_view path) const override;
};

}  // namespace gui
