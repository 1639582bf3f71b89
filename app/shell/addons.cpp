#include "app/shell/addons.hpp"

#include <algorithm>
#include <mutex>
#include <utility>

#include "app/shell/shell_utils.hpp"
#include "core/forms/settings_docs.hpp"

namespace app {

namespace fs = std::filesystem;

namespace addons_detail {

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

std::optional<fs::path> addons_dir() {
    const std::optional<fs::path> root = content_root();
    if (!root || !root->has_parent_path() || root->parent_path() == *root) return std::nullopt;
    return root->parent_path() / "Add-ons";
}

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
    std::vector<FileStamp> stamps = stamp_paths_with_mtime(folders);
    addons_detail::Cache& c = addons_detail::cache();
    std::lock_guard guard(c.lock);
    const auto it = std::ranges::find_if(c.entries, [&](const addons_detail::Entry& e) { return e.key == key; });
    if (it != c.entries.end() && it->stamps == stamps) return it->listing;
    std::any listing = make();
    std::erase_if(c.entries, [&](const addons_detail::Entry& e) { return e.key == key; });
    c.entries.push_back({std::string(key), std::move(stamps), listing});
    return listing;
}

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
        for (const fs::path& file : list_addon_folder("looks", "json")) {
            const auto text = core::read_file_bytes(file);
            if (!text) continue;
            auto value = core::json_from_str(*text);
            if (!value) continue;
            std::string name;
            if (value->is_object()) {
                if (const core::JsonValue* n = value->as_object().find("name"); n != nullptr && n->is_string())
                    name = n->as_string();
            }
            if (name.empty()) name = file.stem().string();
            if (name.empty()) continue;
            looks.push_back({std::move(name), std::move(*value)});
        }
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
        for (const fs::path& path : list_addon_folder("luts", "cube")) luts.push_back({path.stem().string(), path});
        return std::any(std::move(luts));
    });
    if (auto* luts = std::any_cast<std::vector<AddonLut>>(&listing)) return *luts;
    return {};
}

}  // namespace app
