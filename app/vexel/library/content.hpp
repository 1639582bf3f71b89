#pragma once
// The content library's window and add-ons in the editor: the library window "Library: what's new"
// with its catalog load and installs, add-on files picked by hand, and the packs' stickers and songs
// joined to the free library. UI thread.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/shell/addons.hpp"

namespace app {

struct Vexel;

namespace content_texts {
inline constexpr std::string_view intro =
    "New templates, caption styles and sticker packs. Get one and it's ready right away (and works offline "
    "afterwards).";
inline constexpr const char* addon_added = "Added the {}. It's ready to use.";
}  // namespace content_texts

// Each item gets the pack's folder name before its file ("Retro/a.png") and `base_folder` as its
// folder, then goes at the end of `list`.
void append_pack_items(std::vector<core::LibraryItem>& list, const std::vector<core::LibraryItem>& items,
                       std::string_view pack_name, const std::optional<std::filesystem::path>& base_folder);

// The add-ons card's sentence with the counts of saved looks and LUTs.
[[nodiscard]] std::string addons_card_text(std::size_t looks, std::size_t luts);
// The window's greatest height for a window content height (0 or less: not measured yet).
[[nodiscard]] float content_sheet_max_height(float window_height);

// Shows the library window; the catalog loads when there is none and none is loading.
void open_catalog_panel(Vexel& v);
void close_catalog_panel(Vexel& v);
// "Check again": a new load whatever came before.
void retry_catalog(Vexel& v);
// "Get": installs the item in the background (one at a time).
void get_catalog_item(Vexel& v, std::string_view id);

// Copies one picked path into the add-ons folder and says how it went; the library is read again
// after a success.
void install_addon_path(Vexel& v, const std::filesystem::path& path);
// Every picked path in order: the last one's outcome stays in the status line.
void addon_paths_picked(Vexel& v, const std::vector<std::filesystem::path>& paths);
// "Add an add-on file…" (files) or "Add a sticker pack (a folder)…" (folders): the chooser, then
// addon_paths_picked. Nothing while no dialog can be shown.
void choose_addon_paths(Vexel& v, bool folders);

}  // namespace app
