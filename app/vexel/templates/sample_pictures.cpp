/*
 * Paints the sample pictures into the cache folder when they are not there yet, and probes them
 * into assets for a template to use. A picture that fails at either step is left out, and the rest
 * keep their order.
 */
#include "app/vexel/templates/sample_pictures.hpp"

#include <fmt/format.h>

#include <system_error>

#include "app/shell/data_dir.hpp"
#include "app/vexel/media/media.hpp"
#include "core/ids.hpp"
#include "gui/png.hpp"
#include "media/probe.hpp"
#include "media/text/sample_picture.hpp"

namespace app {

namespace fs = std::filesystem;

fs::path template_sample_folder() { return cache_root() / "Template preview"; }

std::optional<fs::path> paint_sample_picture(const fs::path& folder, int i) {
    const fs::path path = folder / fmt::format("sample-{}.png", i + 1);
    std::error_code ec;
    // A picture that is there is never painted again.
    (void)fs::status(path, ec);
    // Any status error, a missing file included, leads to painting; i = 0 looks for
    // "sample-1.png".
    if (!ec && fs::exists(path, ec)) return path;
    gui::BgraImage image;
    image.width = media::sample_picture_size;
    image.height = media::sample_picture_size;
    image.bytes = media::paint_sample_pixels(i, true);
    if (!gui::write_png(image, path)) return std::nullopt;
    return path;
}

std::vector<fs::path> template_sample_pictures() {
    const fs::path folder = template_sample_folder();
    std::error_code ec;
    fs::create_directories(folder, ec);  // a failure shows as pictures that cannot be written
    std::vector<fs::path> out;
    for (int i = 0; i < 6; ++i)
        if (auto path = paint_sample_picture(folder, i)) out.push_back(std::move(*path));
    return out;
}

std::vector<core::Asset> sample_picture_assets(const std::vector<fs::path>& pictures) {
    std::vector<core::Asset> out;
    // n counts positions in the given list, and a picture that does not probe still uses up its
    // number: if the second of three fails, the assets are "Sample 1" and "Sample 3".
    for (std::size_t n = 0; n < pictures.size(); ++n) {
        auto info = media::probe_media(pictures[n]);
        if (!info) continue;
        core::Asset a = media_detail::asset_from_probe(pictures[n], *info, n);
        a.name = fmt::format("Sample {}", n + 1);
        out.push_back(std::move(a));
    }
    return out;
}

}  // namespace app
