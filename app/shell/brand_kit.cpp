/*
 * Fills the slots of a brand kit and turns the files they name into thumbnail requests or project
 * assets. A slot change goes into memory first and then to disk. Thumbnail requests are built only
 * for paths that exist at that moment, while asset_for_file reuses an asset before it probes the
 * file for a new one.
 */
#include "app/shell/brand_kit.hpp"

#include <system_error>

#include "app/shell/data_dir.hpp"
#include "app/shell/settings_files.hpp"
#include "base/unicode.hpp"
#include "core/ids.hpp"
#include "media/probe.hpp"

namespace app {

namespace fs = std::filesystem;

void set_brand_slot(core::BrandKit& kit, std::uint32_t slot, std::string path) {
    if (slot == 0) {
        kit.logo = std::move(path);
    } else if (slot == 1) {
        kit.intro = std::move(path);
    } else {
        kit.outro = std::move(path);
    }
}

void set_brand_file(core::BrandKit& kit, std::uint32_t slot, std::string path, const fs::path& file) {
    set_brand_slot(kit, slot, std::move(path));
    (void)write_brand_file(file, kit);
}

std::vector<BrandThumbnailRequest> brand_thumbnail_requests(const core::BrandKit& kit) {
    std::vector<BrandThumbnailRequest> out;
    const std::pair<const char*, const std::optional<std::string>*> slots[] = {
        {"brand:logo", &kit.logo}, {"brand:intro", &kit.intro}, {"brand:outro", &kit.outro}};
    for (const auto& [key, slot] : slots) {
        // An empty path counts as an unset slot.
        if (!*slot || slot->value().empty()) continue;
        std::error_code ec;
        (void)fs::symlink_status(fs::path(**slot), ec);
        // exists follows links, so a link whose target is gone gets no request.
        if (ec || !fs::exists(fs::path(**slot), ec)) continue;
        out.push_back({key, fs::path(**slot), 0.5});
    }
    return out;
}

std::optional<std::string> asset_for_file(core::Project& project, const fs::path& file) {
    // The same conversion makes the stored src, so a second call with this path finds the asset
    // added by the first.
    const std::string src = base::to_valid_utf8(file.native());
    for (const auto& [id, asset] : project.assets) {
        if (asset.src == src) return id;
    }
    auto info = media::probe_media(file);
    if (!info) return std::nullopt;
    core::Asset a;
    a.id = core::new_id();
    a.name = base::to_valid_utf8(file.filename().native());
    // Kinds other than 1 and 2 are taken as video.
    a.kind = info->kind == 1   ? core::AssetKind::Audio
             : info->kind == 2 ? core::AssetKind::Image
                               : core::AssetKind::Video;
    a.duration = info->duration;
    a.has_audio = info->has_audio;
    if (a.kind != core::AssetKind::Audio) {
        // Clamped before the cast: -1 would otherwise become 4294967295.
        a.width = static_cast<std::uint32_t>(std::max(info->width, 0));
        a.height = static_cast<std::uint32_t>(std::max(info->height, 0));
    }
    a.src = src;
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    if (!ec) a.size = size;
    // Copied first, because the asset is moved into the map.
    const std::string id = a.id;
    project.assets.emplace(id, std::move(a));
    return id;
}

}  // namespace app
