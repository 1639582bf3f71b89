#pragma once
// The library window "Library: what's new" over the editor: the add-on buttons, the catalog's
// loading, failure or sections by kind, and each item's Get, "Getting…" or "✓ Got it".
#include <optional>
#include <string>

#include "core/forms/template.hpp"
#include "gui/element.hpp"

namespace app {

struct Vexel;

// What a row shows after the item's name: " · 5 stickers" for a sticker pack, " · n songs" for a
// music pack, nothing for the others.
[[nodiscard]] std::string catalog_row_detail(const core::CatalogItem& item);
// Drawn while the window is open.
[[nodiscard]] std::optional<gui::AnyElement> render_catalog_panel(Vexel& v);

}  // namespace app
