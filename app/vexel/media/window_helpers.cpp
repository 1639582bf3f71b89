#include "app/vexel/media/window_helpers.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/shell/storage_settings.hpp"
#include "app/vexel/edit/edit_beside.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/media/timeline_pictures.hpp"
#include "app/vexel/stage/stage_state.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "core/ops/captions.hpp"
#include "core/ops/delete.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

void remove_media(Vexel& v, std::string_view asset_id) {
    const auto asset = project_of(v).assets.find(std::string(asset_id));
    if (asset == project_of(v).assets.end()) return;
    const std::string& name = asset->second.name;
    const auto say = [&](std::string_view text) { set_status(v, fmt::format(fmt::runtime(text), name)); };
    if (!edit_of(v).open_compounds.empty()) return say(remove_media_compound_open_text);
    const auto [ids, in_compound] = core::clips_using_asset(project_of(v), asset_id);
    if (in_compound) return say(remove_media_inside_compound_text);
    if (std::ranges::any_of(ids, [&](const std::string& id) { return core::clip_is_locked(project_of(v), id); }))
        return say(remove_media_locked_text);
    if (!ids.empty()) {
        edit_of(v).pending_media_removal = std::string(asset_id);
        return;
    }
    remove_asset(v, asset_id);
}

void remove_asset(Vexel& v, std::string_view asset_id) {
    edit_of(v).pending_media_removal.reset();
    if (!project_of(v).assets.contains(std::string(asset_id))) return;
    // The clips that use it go with it: on a large project the removal is worked out beside the window,
    // and the sentence comes once it has landed. What it says is found on the project it acted on.
    struct Removal {
        bool found = false;  // false: the item was gone already
        std::string name;
        std::optional<std::size_t> removed;  // clips removed; none: refused
    };
    edit_beside_with<Removal>(
        v,
        [id = std::string(asset_id),
         words = core::words_at_a_time(panels_of(v).caption_words_choice)](core::Project& p) {
            const auto asset = p.assets.find(id);
            if (asset == p.assets.end()) return Removal{};
            Removal out{true, asset->second.name, std::nullopt};
            const bool captions_from_it =
                p.transcripts.contains(id) && std::ranges::any_of(p.clips, [](const auto& kv) {
                    return kv.second.template is<core::CaptionClip>() && kv.second.common().origin == "auto";
                });
            const auto result = core::remove_asset(p, id);
            if (!result) return out;
            out.removed = *result;
            // The transcripts changed, which the wrapper's caption refresh leaves alone: rebuild here.
            if (captions_from_it) (void)core::build_caption_clips(p, words, false);
            return out;
        },
        [](Vexel& x, Removal& done) {
            if (!done.found) return;
            if (!done.removed) {
                set_status(x, fmt::format(fmt::runtime(remove_asset_refused_text), done.name));
                return;
            }
            const std::size_t n = *done.removed;
            const std::string more =
                n == 0 ? std::string() : fmt::format(" and {} {} from the video", n, n == 1 ? "clip" : "clips");
            set_status(x, fmt::format(fmt::runtime(remove_asset_done_text), done.name, more));
        });
}

void request_asset_previews(Vexel& v, const core::Asset& asset) {
    request_waveform(v, asset);
    if (asset.kind == core::AssetKind::Audio || asset.src.empty()) return;
    if (timeline_of(v).thumbnails.contains(asset.id)) return;
    // Once per asset and state of its file: the timeline asks on every draw, so a file is read once,
    // but one that was missing is asked for when it comes and one that could not be read is asked for
    // again when it is written anew. While the picture threads can't be started nothing is sent, and
    // the next ask tries again; threads that refuse a request have ended and would refuse it again.
    const std::filesystem::path path(asset.src);
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return;
    const auto written = std::filesystem::last_write_time(path, ec);
    if (ec) return;
    std::string key = fmt::format("{}|{}|{}|{}", asset.id, asset.src, size, written.time_since_epoch().count());
    if (!timeline_of(v).pictures_asked.insert(key).second) return;
    if (!stage_of(v).asset_previews.thumbnail) start_picture_threads(v);
    const AssetPreviewRequests& send = stage_of(v).asset_previews;
    const bool video = asset.kind == core::AssetKind::Video;
    const double at = video ? std::min(asset.duration / 3.0, 1.0) : 0.0;
    if (!send.thumbnail) {
        timeline_of(v).pictures_asked.erase(key);
        return;
    }
    (void)send.thumbnail(media::ThumbnailRequest{asset.id, path, at});
    if (!video) return;
    if (storage_of(v).page.engine) (void)request_preview_copy(storage_of(v).page, asset);
    if (send.filmstrip) (void)send.filmstrip(media::FilmstripRequest{asset.id, path, asset.duration});
}

}  // namespace app
