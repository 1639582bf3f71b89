/*
 * Decides which decoded pictures the window shows and which it lets go. An arriving frame is
 * checked against the layers last sent; if accepted, its released pictures are renewed and it
 * replaces the shown images, directly or merged with the old ones. Stale pictures are collected
 * after that replacement, because a picture is stale only in relation to what is shown now.
 * Collecting marks them released, and only then does the drop callback get them.
 */
#include "media/preview/preview_ui.hpp"

#include "media/compose/placement.hpp"
#include "media/preview/copy_map.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

namespace media {

namespace preview_ui_detail {

bool is_fill_id(std::string_view id) { return id.ends_with(":bg"); }

bool frame_matches(std::span<const PreviewLayer> frame_layers, std::span<const PreviewLayer> last_sent) {
    // The sizes are compared first because clips_render_equal looks at a prefix and would accept a
    // longer last_sent.
    return frame_layers.size() == last_sent.size() && clips_render_equal(frame_layers, last_sent, frame_layers.size());
}

void drop_all(const std::vector<SharedRenderImage>& images, const DropRenderImage& drop) {
    // Calling an empty std::function throws. The pictures have been marked released by then,
    // callback or not.
    if (!drop) return;
    for (const SharedRenderImage& image : images) drop(image);
}

}  // namespace preview_ui_detail

std::vector<PrefetchEntry> preview_prefetch_list(std::span<const LayerItem> layers, double playhead, double rate) {
    // At rate 1 or slower the window is 2 seconds; at rate 3 it is 6, so with the playhead at 10
    // the layers starting after 10 and up to 16 are listed. A NaN rate counts as 1, since fmax
    // returns the other operand.
    const double until = playhead + 2.0 * std::fmax(rate, 1.0);
    std::vector<PrefetchEntry> list;
    for (const LayerItem& item : layers) {
        const Layer& layer = item.layer;
        if (!(layer.start > playhead && layer.start <= until)) continue;
        const std::filesystem::path path = layer.source_path;
        const bool listed =
            std::any_of(list.begin(), list.end(), [&](const PrefetchEntry& e) { return path_eq(e.path, path); });
        if (!listed) list.push_back({path, layer_source_time(layer, layer.start)});
    }
    return list;
}

LayerImage renew_released_image(LayerImage image) {
    // An image without a flag counts as not released.
    if (!image.released || !image.released->load() || !image.image) return image;
    BgraFrame frame;
    frame.width = std::max<uint32_t>(image.image->width(), 1);
    frame.height = std::max<uint32_t>(image.image->height(), 1);
    const auto pixels = image.image->pixels();
    // Copied, not moved: the old picture is immutable and others may still hold it.
    frame.data.assign(pixels.begin(), pixels.end());
    frame.time = image.time;
    image.image = frame_to_render_image(std::move(frame));
    // A new flag instead of clearing the old one, which is shared with other holders of the
    // released image and has to stay set for them.
    image.released = std::make_shared<std::atomic<bool>>(false);
    return image;
}

std::vector<LayerImage> merge_layer_images(std::span<const PreviewLayer> layers, std::span<const LayerImage> arriving,
                                           std::span<const LayerImage> shown_images,
                                           std::span<const PreviewLayer> shown_layers) {
    using namespace preview_ui_detail;
    std::vector<LayerImage> out;
    out.reserve(layers.size());
    std::size_t next = 0;
    for (const PreviewLayer& layer : layers) {
        // One pass is enough while arriving images keep layer order. For layers A, B, C with
        // images A and C, B finds C waiting and falls back to an older picture, then C takes its
        // own. An image out of order, or with an id not in the layers, would hold up those after
        // it.
        if (next < arriving.size() && arriving[next].id == layer.id) {
            out.push_back(arriving[next++]);
            continue;
        }
        auto same = std::find_if(shown_images.begin(), shown_images.end(),
                                 [&](const LayerImage& s) { return s.id == layer.id; });
        if (same != shown_images.end()) {
            out.push_back(*same);
            continue;
        }
        // A layer that is new in this frame shows the picture of a vanished layer of the same file.
        auto stand_in = std::find_if(shown_images.begin(), shown_images.end(), [&](const LayerImage& s) {
            // A shown image whose layer is still in the list belongs to that layer and is not lent
            // to another.
            const bool still_there =
                std::any_of(layers.begin(), layers.end(), [&](const PreviewLayer& l) { return l.id == s.id; });
            if (still_there || is_fill_id(s.id) != is_fill_id(layer.id)) return false;
            // Images carry no path, so the file is looked up through the layer that was shown with
            // them.
            auto old = std::find_if(shown_layers.begin(), shown_layers.end(),
                                    [&](const PreviewLayer& l) { return l.id == s.id; });
            return old != shown_layers.end() && path_eq(old->source_path, layer.source_path);
        });
        if (stand_in != shown_images.end()) {
            // The copy shares the picture and its released flag with the original, so several new
            // layers can show one picture.
            LayerImage copy = *stand_in;
            copy.id = layer.id;
            out.push_back(std::move(copy));
        }
    }
    return out;
}

std::vector<SharedRenderImage> collect_stale_images(std::vector<LayerImage> replaced, std::span<const LayerImage> now) {
    std::vector<SharedRenderImage> out;
    for (LayerImage& entry : replaced) {
        // Pictures are the same when they are the same object, not when their pixels match. One
        // picture can sit in several entries after standing in, and must be dropped once, and not
        // while any entry still shows it.
        const auto same = [&](const SharedRenderImage& image) { return image == entry.image; };
        if (std::any_of(now.begin(), now.end(), [&](const LayerImage& n) { return same(n.image); }) ||
            std::any_of(out.begin(), out.end(), same)) {
            continue;
        }
        // The exchange sets the flag and reads its old value in one step, so a picture whose flag
        // was already set is not dropped a second time.
        const bool was_released = entry.released ? entry.released->exchange(true) : false;
        if (!was_released) out.push_back(entry.image);
    }
    return out;
}

bool accept_preview_frame(PreviewShownState& shown, PreviewFrame frame, std::span<const PreviewLayer> last_sent,
                          bool playing, const DropRenderImage& drop) {
    using namespace preview_ui_detail;
    if (!frame_matches(frame.layers, last_sent) && !playing) {
        // Compared with the shown images because a rejected frame can carry a picture that is on
        // screen.
        drop_all(collect_stale_images(std::move(frame.images), shown.images), drop);
        return false;
    }
    for (LayerImage& image : frame.images) image = renew_released_image(std::move(image));
    std::vector<LayerImage> merged = merge_layer_images(frame.layers, frame.images, shown.images, shown.layers);
    // Replaced only after the merge, which needs the old layers to find the file of a vanished
    // one.
    shown.layers = std::move(frame.layers);
    std::vector<LayerImage> old = std::exchange(shown.images, std::move(merged));
    drop_all(collect_stale_images(std::move(old), shown.images), drop);
    return true;
}

void discard_preview_frame(const PreviewShownState& shown, PreviewFrame frame, const DropRenderImage& drop) {
    using namespace preview_ui_detail;
    drop_all(collect_stale_images(std::move(frame.images), shown.images), drop);
}

bool shown_pictures_stand(std::span<const PreviewLayer> wanted, std::span<const PreviewLayer> last_sent,
                          const PreviewShownState& shown) {
    using namespace preview_ui_detail;
    // The equal sizes also keep last_sent[i] in range below.
    if (wanted.empty() || wanted.size() != last_sent.size() || !frame_matches(shown.layers, last_sent)) return false;
    // As the reader counts it: a time this close to a frame's start shows that frame.
    constexpr double eps = 0.000001;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        const PreviewLayer& layer = wanted[i];
        if (!preview_layer_eq_but_times(layer, last_sent[i])) return false;
        const auto image = std::find_if(shown.images.begin(), shown.images.end(),
                                        [&](const LayerImage& l) { return l.id == layer.id && l.image; });
        // A picture with time 1.00 that stands until 1.04 covers 1.00 and 1.03. It does not cover
        // 1.0399995, which the tolerance carries past 1.04 to the next frame.
        if (image == shown.images.end() || !image->stands_until) return false;
        // The picture shown for the last list stands for both its time and the new one.
        for (const double t : {last_sent[i].source_time, layer.source_time})
            if (!(image->time <= t + eps && t + eps < *image->stands_until)) return false;
    }
    return true;
}

bool accept_second_preview_frame(PreviewShownState& shown, PreviewFrame frame, std::span<const PreviewLayer> last_sent,
                                 const DropRenderImage& drop) {
    using namespace preview_ui_detail;
    if (!frame_matches(frame.layers, last_sent)) {
        drop_all(collect_stale_images(std::move(frame.images), shown.images), drop);
        return false;
    }
    for (LayerImage& image : frame.images) image = renew_released_image(std::move(image));
    // The shown layers are left as they were. If they are empty, shown_pictures_stand answers
    // false for this state.
    std::vector<LayerImage> old = std::exchange(shown.images, std::move(frame.images));
    drop_all(collect_stale_images(std::move(old), shown.images), drop);
    return true;
}

}  // namespace media
