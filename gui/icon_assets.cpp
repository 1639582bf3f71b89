/*
 * Serves icons from a table built into the program; load finds a row by its bare name, and list
 * turns the names back into paths that load accepts.
 */
#include "gui/icon_assets.hpp"

namespace gui {

namespace icon_assets_detail {

struct IconRow {
    std::string_view name;
    std::string_view svg;
};

constexpr IconRow icon_rows[] = {
#include "icon_table.inc"
};

}  // namespace icon_assets_detail

std::optional<std::span<const uint8_t>> BuiltinIcons::load(std::string_view path) const {
    constexpr std::string_view prefix = "icons/";
    constexpr std::string_view suffix = ".svg";
    while (path.starts_with(prefix)) path.remove_prefix(prefix.size());
    while (path.ends_with(suffix)) path.remove_suffix(suffix.size());
    // Scans in table order, so the first row of a name wins. The span points into the constexpr
    // table's static text, which nobody has to free.
    for (const auto& row : icon_assets_detail::icon_rows)
        if (row.name == path)
            return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(row.svg.data()), row.svg.size());
    return std::nullopt;
}

std::vector<std::string> BuiltinIcons::list(std::string_view) const {
    std::vector<std::string> out;
    for (const auto& row : icon_assets_detail::icon_rows) out.push_back("icons/" + std::string(row.name) + ".svg");
    return out;
}

}  // namespace gui
