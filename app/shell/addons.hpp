#pragma once
// The add-ons folder ("Add-ons" beside the content root), the content packs and files of both folders,
// and the listings read from them. Listings
// are kept in one process-wide cache and read again only when the modification time of one of the
// folders they came from changes (a file rewritten in place keeps the old listing until then).
#include <any>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/forms/template.hpp"
#include "core/json.hpp"

namespace app {

// None while the content root is unset or has no parent.
[[nodiscard]] std::optional<std::filesystem::path> addons_dir();

// One examined folder: its path and modification time (none when it cannot be examined).
struct FileStamp {
    std::filesystem::path path;
    std::optional<std::filesystem::file_time_type> time;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
[[nodiscard]] std::vector<FileStamp> stamp_paths_with_mtime(const std::vector<std::filesystem::path>& paths);

// The listing under `key`: the cached one while the folders' stamps are unchanged, else `make()`'s,
// which is then kept. One listing is made at a time in the whole process. Any thread.
[[nodiscard]] std::any cached_listing(std::string_view key, const std::vector<std::filesystem::path>& folders,
                                      const std::function<std::any()>& make);

// The files of (add-ons folder)/`sub_folder` with `extension` (ASCII case ignored), sorted by path.
[[nodiscard]] std::vector<std::filesystem::path> list_addon_folder(std::string_view sub_folder,
                                                                   std::string_view extension);

// A saved look: its "name" (or the file's stem) and the object read from its file.
struct AddonLook {
    std::string name;
    core::JsonValue value;
};
// The looks of the "looks" folder in file order; unreadable files are left out.
[[nodiscard]] std::vector<AddonLook> list_addon_looks();

// A LUT of the "luts" folder: the file's stem and its path.
struct AddonLut {
    std::string name;
    std::filesystem::path path;
};
// The .cube files of the "luts" folder, sorted by path.
[[nodiscard]] std::vector<AddonLut> list_addon_luts();

// The sub-folder of a kind, in the content root and in the add-ons folder alike; also its cache key.
[[nodiscard]] std::string_view kind_folder_name(core::CatalogKind kind);
// The kind's folder in the content root, then in the add-ons folder (each only when its base exists).
[[nodiscard]] std::vector<std::filesystem::path> kind_folders(core::CatalogKind kind);

// Whether an item's `file` stays inside its pack folder: not absolute, no ".." step, no backslash or NUL.
[[nodiscard]] bool pack_file_allowed(std::string_view file);

// One listed sticker or music pack: its folder and its items in pack.json (or picture) order.
struct ContentPack {
    std::filesystem::path folder;
    std::vector<core::LibraryItem> entries;
};
// title = the name before its last ".", file = the name, group = the pack; none without a ".".
[[nodiscard]] std::optional<core::LibraryItem> sticker_item_from_file(std::string_view file_name,
                                                                      std::string_view pack_name);
// pack.json's "stickers" (at least one), else the folder's .png pictures in byte order.
[[nodiscard]] std::optional<ContentPack> read_sticker_pack(const std::filesystem::path& folder);
// pack.json's "music" list (it may be empty); none without one.
[[nodiscard]] std::optional<ContentPack> read_music_pack(const std::filesystem::path& folder);
// The packs of the content root's kind folder, then the add-ons folder's, each in name order.
[[nodiscard]] std::vector<ContentPack> sticker_packs();
[[nodiscard]] std::vector<ContentPack> music_packs();

// What a picked path is taken for; the first row that holds decides.
enum class AddonKind : std::uint8_t { StickerPack, Lut, Template, CaptionStyle, Look };
// "sticker pack", "LUT", "template", "caption style", "look".
[[nodiscard]] std::string_view addon_kind_label(AddonKind kind);
// The kind's sub-folder of the add-ons folder.
[[nodiscard]] std::string_view addon_kind_folder(AddonKind kind);
inline constexpr std::string_view addon_not_understood =
    "That isn't an add-on this version understands: a template, caption style or look (.json), a LUT (.cube), or "
    "a folder of sticker pictures (.png).";
inline constexpr std::string_view addon_no_folder = "There's no add-ons folder yet.";
inline constexpr std::string_view addon_no_name = "That file has no name.";
// The kind of `path`, or none.
[[nodiscard]] std::optional<AddonKind> recognise_addon(const std::filesystem::path& path);
// Copies the path into its kind's sub-folder of the add-ons folder (a sticker folder's regular files,
// links left alone). The kind, or the sentence saying why not.
[[nodiscard]] std::expected<AddonKind, std::string> install_addon_file(const std::filesystem::path& path);

}  // namespace app
