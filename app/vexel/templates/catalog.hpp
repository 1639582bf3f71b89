#pragma once
// The content catalog's state in the editor: one load and at most one install at a time, each run
// off the UI thread and its result applied on it. The fetching and installing jobs themselves are
// handed in (they belong to the content library). UI thread.
#include <expected>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/forms/template.hpp"

namespace app {

struct Vexel;

namespace catalog_texts {
inline constexpr std::string_view loading = "Looking for what's new\u2026";
inline constexpr std::string_view failed =
    "Can't reach the library right now. Built-in content works offline, and more is coming soon.";
inline constexpr std::string_view empty = "Nothing new right now. Check back soon.";
inline constexpr const char* download_failed = "Couldn't download that: {}";
inline constexpr const char* ready = "\u201C{}\u201D is ready in {}.";
}  // namespace catalog_texts

using CatalogResult = std::expected<std::vector<core::CatalogItem>, std::string>;
using CatalogLoadJob = std::function<CatalogResult()>;
using CatalogInstallJob =
    std::function<std::expected<void, std::string>(const core::CatalogItem&, const std::filesystem::path& root)>;

// Starts a load; the panel shows the loading line until the result comes.
void load_catalog(Vexel& v, CatalogLoadJob job);
// Starts installing the held item with `id` into the content root; dropped while another installs,
// or when the item or the content root is unknown.
void install_catalog_item(Vexel& v, std::string_view id, CatalogInstallJob job);
void on_catalog_loaded(Vexel& v, CatalogResult result);
void on_catalog_item_installed(Vexel& v, const core::CatalogItem& item, const std::expected<void, std::string>& result);
// "Getting…" for the item being installed, "✓ Got it" when installed, else "Get".
[[nodiscard]] std::string_view catalog_item_button(const Vexel& v, const core::CatalogItem& item);

}  // namespace app
