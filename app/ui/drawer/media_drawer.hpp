#pragma once
// The media drawer: the 300 px column left of the stage with the drawer the side panel chose, and
// the files drawer's pieces (the project's files as tiles, one "Adding…" card per file on its way).
// Builders only; their clicks call the operations of app/vexel/media/media.hpp.
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "app/vexel/kit/search_field.hpp"
#include "core/asset.hpp"
#include "core/forms/settings_docs.hpp"
#include "core/forms/text_style.hpp"
#include "gui/element.hpp"

namespace app {

struct Vexel;

inline constexpr float drawer_width = 300.0f;

enum class TileSize { Small, Large };

// The drawer's element for the open drawer (the files drawer for "media" and for any drawer not
// built here).
[[nodiscard]] gui::AnyElement render_media_drawer(Vexel& v);
// The column every drawer stands in: 300 px on the deep ground, a hairline on its right.
[[nodiscard]] gui::Div drawer_column(std::string_view id);
// The titles drawer ("text-drawer") with the person's brand kit.
[[nodiscard]] gui::Div render_titles_drawer(const Vexel& v, const core::BrandKit& kit);
// The files drawer ("media-drawer").
[[nodiscard]] gui::Div render_files_drawer(const Vexel& v);
// One asset's tile: "asset-{id}" with "add-{id}", "del-{id}" and (not for sound) "on-top-{id}";
// `index` is its place in the list, which picks the placeholder's grey.
[[nodiscard]] gui::Div render_asset_row(const Vexel& v, const core::Asset& asset, std::size_t index, TileSize size);
// One "Adding…" card per file still being imported.
[[nodiscard]] std::vector<gui::AnyElement> adding_placeholders(const Vexel& v);

// The free library's music and sounds drawer ("audio-drawer") and stickers drawer ("stickers-drawer").
[[nodiscard]] gui::Div render_audio_drawer(Vexel& v);
[[nodiscard]] gui::Div render_stickers_drawer(Vexel& v);
// The shapes and diagrams drawer ("infographic-drawer"); brings the thumbnail caches up to date first.
[[nodiscard]] gui::Div render_shapes_drawer(Vexel& v);
// A drawer's search field ("audio-search", "gfx-search"), made on the first render with an app;
// what is typed goes to `search.text`.
[[nodiscard]] gui::AnyElement render_search_field(Vexel& v, DrawerSearch& search, std::string_view id,
                                                  std::string_view placeholder);

// "00:45", "75:00": whole seconds (negative as 0) as minutes and seconds, each at least two digits.
[[nodiscard]] std::string tile_length_text(double seconds);

}  // namespace app
