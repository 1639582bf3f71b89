#pragma once
// The downloadable content catalog: its address, fetching it and the items' files (https, or plain
// http only from this computer; "file://" only for a catalog on disk), reading it with every id and
// file name checked once, and installing one item into the content root. Any thread; nothing here
// touches a view.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/forms/template.hpp"

namespace app {

inline constexpr std::uint64_t catalog_max_bytes = 52'428'800;
inline constexpr long catalog_timeout_seconds = 20;
inline constexpr long music_file_timeout_seconds = 300;
inline constexpr std::string_view catalog_unreadable = "The library's list isn't readable.";

// VEXEL_CATALOG_URL when set (even empty), else the built-in https address.
[[nodiscard]] std::string catalog_url();
// The bytes at `address`: a "file://" path read from disk, else an HTTP GET with a time-out over the
// whole request and a body of at most catalog_max_bytes. VEXEL_CATALOG_CA_FILE adds a trusted
// certificate (the tests' own server).
[[nodiscard]] std::expected<std::string, std::string> fetch_catalog_bytes(const std::string& address,
                                                                          long timeout_seconds);
// An id or a file name a catalog may use: not empty, no leading ".", no "/", "\", NUL or control
// character.
[[nodiscard]] bool catalog_name_allowed(std::string_view name);
// The catalog's items; a document with any unreadable item, id or file name is refused whole.
[[nodiscard]] std::expected<std::vector<core::CatalogItem>, std::string> read_catalog(std::string_view bytes);
// Fetches and reads the catalog at `address`.
[[nodiscard]] std::expected<std::vector<core::CatalogItem>, std::string> load_catalog_task(const std::string& address);
// The address of one `files` entry: a full address as it is, else beside the catalog. A "file://"
// entry of a catalog that is not on disk is refused.
[[nodiscard]] std::expected<std::string, std::string> resolve_catalog_file(std::string_view catalog,
                                                                           std::string_view entry);
// Writes the item into its kind folder of `root`: a template or caption style file, or a pack folder
// whose files are each checked against their SHA-256 (when listed) before they take their names,
// with pack.json written last.
[[nodiscard]] std::expected<void, std::string> install_catalog_item_job(const core::CatalogItem& item,
                                                                        const std::string& catalog,
                                                                        const std::filesystem::path& root);

}  // namespace app
