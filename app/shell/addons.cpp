/*
 * Finds content packs, looks and LUTs on disk and copies files the user picks into the add-ons
 * folder. Listings go through one shared cache, keyed by name and checked against the modification
 * times of the folders read. Sticker and music packs come from the content root first and the
 * add-ons folder second; looks and LUTs come from the add-ons folder alone. An install recognises
 * the kind of the picked path, then copies it into that kind's folder.
 */
#include "app/shell/addons.hpp"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <utility>

#include "app/shell/shell_utils.hpp"
#include "core/forms/settings_docs.hpp"
#include "core/look_keys.hpp"
#include "media/look_files.hpp"

namespace app {

namespace fs = std::filesystem;

namespace addons_detail {

// One remembered listing, current only while the folders, stamped again, give the same stamps. The
// std::any lets lists of different element types share the cache, so a key must stand for one type
// throughout.
struct Entry {
    std::string key;
    std::vector<FileStamp> stamps;
    std::any listing;
};

struct Cache {
    std::mutex lock;
    std::vector<Entry> entries;
};

Cache& cache() {
    static Cache c;
    return c;
}

// `extension` comes without its dot. Only ASCII letters are folded, so "Warm.CUBE" matches "cube";
// a file named just ".png" has no extension for std::filesystem and does not match.
bool same_extension(const fs::path& file, std::string_view extension) {
    std::string ext = file.extension().string();
    if (ext.empty()) return false;
    ext.erase(0, 1);
    if (ext.size() != extension.size()) return false;
    for (std::size_t i = 0; i < ext.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(ext[i]) != lower(extension[i])) return false;
    }
    return true;
}

}  // namespace addons_detail

// The add-ons folder is a sibling of the content root: "/opt/app/content" gives
// "/opt/app/Add-ons". A bare "content" has no parent path, and "/" is its own parent, so both give
// nullopt.
std::optional<fs::path> addons_dir() {
    const std::optional<fs::path> root = content_root();
    if (!root || !root->has_parent_path() || root->parent_path() == *root) return std::nullopt;
    return root->parent_path() / "Add-ons";
}

// A path whose time can't be read is kept with nullopt instead of being dropped, so a missing
// folder compares equal to itself and differs once it appears.
std::vector<FileStamp> stamp_paths_with_mtime(const std::vector<fs::path>& paths) {
    std::vector<FileStamp> out;
    out.reserve(paths.size());
    for (const fs::path& p : paths) {
        std::error_code ec;
        const auto t = fs::last_write_time(p, ec);
        out.push_back({p, ec ? std::nullopt : std::optional(t)});
    }
    return out;
}

std::any cached_listing(std::string_view key, const std::vector<fs::path>& folders,
                        const std::function<std::any()>& make) {
    // Stamps are taken before `make` reads the folders: after a change during the read, the older
    // stamp is the one stored, and the next call lists again.
    std::vector<FileStamp> stamps = stamp_paths_with_mtime(folders);
    addons_detail::Cache& c = addons_detail::cache();
    std::lock_guard guard(c.lock);
    const auto it = std::ranges::find_if(c.entries, [&](const addons_detail::Entry& e) { return e.key == key; });
    if (it != c.entries.end() && it->stamps == stamps) return it->listing;
    // `make` runs with the lock held, so two callers never build a listing at once, and it must
    // not call cached_listing itself: std::mutex is not recursive. If it throws, the old entry is
    // still in place, because the erase comes later.
    std::any listing = make();
    std::erase_if(c.entries, [&](const addons_detail::Entry& e) { return e.key == key; });
    c.entries.push_back({std::string(key), std::move(stamps), listing});
    return listing;
}

// Takes files directly in the sub-folder, sorted because directory order is unspecified. A missing
// folder sets `ec` and gives an empty list; an error midway ends the loop and keeps what was found
// so far.
std::vector<fs::path> list_addon_folder(std::string_view sub_folder, std::string_view extension) {
    std::vector<fs::path> files;
    const std::optional<fs::path> dir = addons_dir();
    if (!dir) return files;
    std::error_code ec;
    for (fs::directory_iterator it(*dir / sub_folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kind_error;
        if (!it->is_regular_file(kind_error) || kind_error) continue;
        if (addons_detail::same_extension(it->path(), extension)) files.push_back(it->path());
    }
    std::ranges::sort(files);
    return files;
}

std::vector<AddonLook> list_addon_looks() {
    std::vector<fs::path> folders;
    if (const auto dir = addons_dir()) folders.push_back(*dir / "looks");
    std::any listing = cached_listing("addon looks", folders, [] {
        std::vector<AddonLook> looks;
        for (const fs::path& file : list_addon_folder("looks", "json"))
            if (auto entry = media::look_file_entry(file))
                looks.push_back({std::move(entry->name), std::move(entry->document)});
        return std::any(std::move(looks));
    });
    return std::any_cast<std::vector<AddonLook>>(std::move(listing));
}

std::vector<AddonLut> list_addon_luts() {
    std::vector<fs::path> folders;
    if (const auto dir = addons_dir()) folders.push_back(*dir / "luts");
    // The tools panel asks on every redraw: the folder is read again only when it changes.
    std::any listing = cached_listing("addon luts", folders, [] {
        std::vector<AddonLut> luts;
        for (const fs::path& path : list_addon_folder("luts", "cube"))
            if (auto entry = media::lut_file_entry({path})) luts.push_back({std::move(entry->name), path});
        return std::any(std::move(luts));
    });
    if (auto* luts = std::any_cast<std::vector<AddonLut>>(&listing)) return *luts;
    return {};
}

// ----- kinds, packs -----

namespace addons_detail {

// Entries of a folder sorted by path; unreadable entries and folders give nothing.
std::vector<fs::path> sorted_entries(const fs::path& folder) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) out.push_back(it->path());
    std::ranges::sort(out);
    return out;
}

// The items of a pack.json list, without those whose file would leave the pack folder.
std::optional<std::vector<core::LibraryItem>> pack_list(const fs::path& folder, std::string_view key) {
    // Callers tell two results apart: nullopt when no list can be read under `key`, and an empty
    // vector when the list is there but holds no allowed item.
    const auto text = core::read_file_bytes(folder / "pack.json", 16u << 20);
    if (!text) return std::nullopt;
    auto doc = core::json_from_str(*text);
    if (!doc || !doc->is_object()) return std::nullopt;
    const core::JsonValue* list = doc->as_object().find(key);
    if (list == nullptr || !list->is_array()) return std::nullopt;
    auto items = core::LibraryItem::list_from_values(list->as_array());
    if (!items) return std::nullopt;
    std::erase_if(*items, [](const core::LibraryItem& i) { return !pack_file_allowed(i.file); });
    return std::move(*items);
}

// Reads each entry of the kind's folders with `read` and keeps those that give a pack. The folder
// name doubles as cache key, so it must differ per kind. Packs of one name in both folders are
// both kept.
template <class Read>
std::vector<ContentPack> packs_of(core::CatalogKind kind, Read read) {
    const std::vector<fs::path> folders = kind_folders(kind);
    std::any listing = cached_listing(kind_folder_name(kind), folders, [&] {
        std::vector<ContentPack> packs;
        for (const fs::path& folder : folders)
            for (const fs::path& entry : sorted_entries(folder))
                if (auto pack = read(entry)) packs.push_back(std::move(*pack));
        return std::any(std::move(packs));
    });
    if (auto* packs = std::any_cast<std::vector<ContentPack>>(&listing)) return *packs;
    return {};
}

bool is_folder(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

// Copies `from` to `to` through a private name beside it, so a half copy never carries the real name.
std::optional<std::string> copy_in(const fs::path& from, const fs::path& to) {
    // For "warm.cube" and process 42 the part file is ".warm.cube.part-42". It sits in the
    // target's own folder so that the rename stays within one file system, where it replaces an
    // existing `to` in one step.
    const fs::path part = to.parent_path() / fmt::format(".{}.part-{}", to.filename().string(), ::getpid());
    std::error_code ec;
    // A stale part (or a link put in its place) is removed, never written through: the copy makes a new file.
    fs::remove(part, ec);
    fs::copy_file(from, part, fs::copy_options::none, ec);
    if (!ec) fs::rename(part, to, ec);
    // Reached after a failed copy or a failed rename; the clean-up uses a separate error code so
    // that the first error is the one returned.
    if (ec) {
        std::error_code ignored;
        fs::remove(part, ignored);
        return ec.message();
    }
    return std::nullopt;
}

}  // namespace addons_detail

std::string_view kind_folder_name(core::CatalogKind kind) {
    switch (kind) {
    case core::CatalogKind::Template: return "templates";
    case core::CatalogKind::CaptionStyle: return "caption styles";
    case core::CatalogKind::Stickers: return "stickers";
    case core::CatalogKind::Music: return "music";
    }
    return "templates";
}

std::vector<fs::path> kind_folders(core::CatalogKind kind) {
    std::vector<fs::path> out;
    if (const auto root = content_root(); root && !root->empty()) out.push_back(*root / kind_folder_name(kind));
    if (const auto dir = addons_dir()) out.push_back(*dir / kind_folder_name(kind));
    return out;
}

// Accepts a relative path in which no component is exactly "..": "cats/../x.png" fails at its
// second piece, while "cats/a..b.png" passes.
bool pack_file_allowed(std::string_view file) {
    if (file.empty() || file.front() == '/' || file.find('\\') != std::string_view::npos ||
        file.find('\0') != std::string_view::npos)
        return false;
    std::size_t start = 0;
    while (start <= file.size()) {
        // For the last piece find gives npos, which min turns into the size; `start` then ends one
        // past the size and stops the loop.
        const std::size_t slash = std::min(file.find('/', start), file.size());
        if (file.substr(start, slash - start) == "..") return false;
        start = slash + 1;
    }
    return true;
}

std::optional<core::LibraryItem> sticker_item_from_file(std::string_view file_name, std::string_view pack_name) {
    const std::size_t dot = file_name.rfind('.');
    if (dot == std::string_view::npos) return std::nullopt;
    core::LibraryItem item;
    item.title = std::string(file_name.substr(0, dot));
    item.file = std::string(file_name);
    item.group = std::string(pack_name);
    return item;
}

std::optional<ContentPack> read_sticker_pack(const fs::path& folder) {
    if (!addons_detail::is_folder(folder)) return std::nullopt;
    // A usable list in pack.json decides alone: even when it is empty, the PNG files are not
    // looked at. Without such a list the folder's PNG names are taken, sorted.
    if (auto listed = addons_detail::pack_list(folder, "stickers")) {
        if (listed->empty()) return std::nullopt;
        return ContentPack{folder, std::move(*listed)};
    }
    const std::string pack_name = folder.filename().string();
    if (pack_name.empty()) return std::nullopt;
    std::error_code ec;
    fs::directory_iterator listing(folder, ec);
    if (ec) return std::nullopt;
    std::vector<std::string> names;
    while (auto name = png_file_names(listing)) names.push_back(std::move(*name));
    std::ranges::sort(names);
    ContentPack pack{folder, {}};
    for (const std::string& name : names)
        if (auto item = sticker_item_from_file(name, pack_name)) pack.entries.push_back(std::move(*item));
    if (pack.entries.empty()) return std::nullopt;
    return pack;
}

// Music has no fallback to the files in the folder, and unlike stickers an empty list still gives
// a pack, one without entries.
std::optional<ContentPack> read_music_pack(const fs::path& folder) {
    if (!addons_detail::is_folder(folder)) return std::nullopt;
    auto listed = addons_detail::pack_list(folder, "music");
    if (!listed) return std::nullopt;
    return ContentPack{folder, std::move(*listed)};
}

std::vector<ContentPack> sticker_packs() {
    return addons_detail::packs_of(core::CatalogKind::Stickers, [](const fs::path& p) { return read_sticker_pack(p); });
}

std::vector<ContentPack> music_packs() {
    return addons_detail::packs_of(core::CatalogKind::Music, [](const fs::path& p) { return read_music_pack(p); });
}

// ----- add-on files picked by hand -----

std::string_view addon_kind_label(AddonKind kind) {
    switch (kind) {
    case AddonKind::StickerPack: return "sticker pack";
    case AddonKind::Lut: return "LUT";
    case AddonKind::Template: return "template";
    case AddonKind::CaptionStyle: return "caption style";
    case AddonKind::Look: return "look";
    }
    return "look";
}

std::string_view addon_kind_folder(AddonKind kind) {
    switch (kind) {
    case AddonKind::StickerPack: return "stickers";
    case AddonKind::Lut: return "luts";
    case AddonKind::Template: return "templates";
    case AddonKind::CaptionStyle: return "caption styles";
    case AddonKind::Look: return "looks";
    }
    return "looks";
}

std::optional<AddonKind> recognise_addon(const fs::path& path) {
    if (addons_detail::is_folder(path)) {
        std::error_code ec;
        for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
            if (addons_detail::same_extension(it->path(), "png")) return AddonKind::StickerPack;
        return std::nullopt;
    }
    if (addons_detail::same_extension(path, "cube")) return AddonKind::Lut;
    if (!addons_detail::same_extension(path, "json")) return std::nullopt;
    const auto text = core::read_file_bytes(path, 16u << 20);
    if (!text) return std::nullopt;
    const auto doc = core::json_from_str(*text);
    if (!doc || !doc->is_object()) return std::nullopt;
    const core::JsonObject& o = doc->as_object();
    // The order decides documents that fit several kinds: one with "slots", "key" and "style" is a
    // template, and one with "style" and a colour key is a caption style.
    if (o.contains("slots") && o.contains("key")) return AddonKind::Template;
    if (o.contains("style")) return AddonKind::CaptionStyle;
    if (std::ranges::any_of(core::look_key::colour, [&](const char* k) { return o.contains(k); }))
        return AddonKind::Look;
    return std::nullopt;
}

std::expected<AddonKind, std::string> install_addon_file(const fs::path& path) {
    const std::optional<fs::path> dir = addons_dir();
    if (!dir) return std::unexpected(std::string(addon_no_folder));
    const std::optional<AddonKind> kind = recognise_addon(path);
    if (!kind) return std::unexpected(std::string(addon_not_understood));
    // "pictures/" names the folder "pictures" too.
    const fs::path name = path.has_filename() ? path.filename() : path.parent_path().filename();
    // A path such as "/" yields an empty name, and ".." would make the target the parent of the
    // kind's folder, so both are refused before anything is created.
    if (name.empty() || name == "." || name == "..") return std::unexpected(std::string(addon_no_name));
    const fs::path folder = *dir / addon_kind_folder(*kind);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return std::unexpected(ec.message());
    if (*kind != AddonKind::StickerPack) {
        if (auto failed = addons_detail::copy_in(path, folder / name)) return std::unexpected(*failed);
        return *kind;
    }
    // Installing over a pack of the same name merges: files with equal names are replaced, the
    // others stay. A failure partway returns its message and leaves the files already copied.
    const fs::path pack = folder / name;
    fs::create_directories(pack, ec);
    if (ec) return std::unexpected(ec.message());
    // Only the folder's own regular files; a link is never followed out of the picked folder.
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kind_error;
        // is_regular_file follows links, so a link to a regular file passes the first test and
        // needs the second. Sub-folders are skipped too.
        if (!it->is_regular_file(kind_error) || it->is_symlink(kind_error)) continue;
        if (auto failed = addons_detail::copy_in(it->path(), pack / it->path().filename()))
            return std::unexpected(*failed);
    }
    // The loop also ends when the listing itself fails; without this check a partly copied pack
    // would count as installed.
    if (ec) return std::unexpected(ec.message());
    return *kind;
}

}  // namespace app
