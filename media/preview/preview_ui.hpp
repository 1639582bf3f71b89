#pragma once
// The UI side of a preview frame's arrival: accept or reject it against the layers last asked for,
// keep showing the last picture of a layer the decoder could not draw, and let go of the images no
// longer shown (the window frees their graphics memory). Everything here runs on the UI thread; the
// only state shared with the decoder is each image's released flag.
#include "media/compose/layers.hpp"
#include "media/preview/preview_frame.hpp"

#include <functional>
#include <span>
#include <vector>

namespace media {

// What playback should have open soon: for each layer starting after the playhead and no later than
// 2 × max(rate, 1) seconds after it, its source with the source time at the layer's start; one entry
// per source (compared by path components), the first found kept.
[[nodiscard]] std::vector<PrefetchEntry> preview_prefetch_list(std::span<const LayerItem> layers, double playhead,
                                                               double rate);

// An image the UI released after the decoder had sent it gets a fresh picture (same pixels, new image
// id) and a new clear released flag; id, sizes, scopes and time stay. Others come back unchanged.
[[nodiscard]] LayerImage renew_released_image(LayerImage image);

// One image per layer of the arriving frame that has one, in layer order: the layer's own arriving
// image, else the image it showed before, else the picture of a vanished layer reading the same file
// (":bg" copies only stand in for ":bg" copies), else none.
[[nodiscard]] std::vector<LayerImage> merge_layer_images(std::span<const PreviewLayer> layers,
                                                         std::span<const LayerImage> arriving,
                                                         std::span<const LayerImage> shown_images,
                                                         std::span<const PreviewLayer> shown_layers);

// The pictures of `replaced` that `now` no longer shows, each once, marked released; a picture
// already marked released before is not returned again.
[[nodiscard]] std::vector<SharedRenderImage> collect_stale_images(std::vector<LayerImage> replaced,
                                                                  std::span<const LayerImage> now);

// What the window shows of one engine.
struct PreviewShownState {
    std::vector<PreviewLayer> layers;  // layers of the last accepted frame (main engine only)
    std::vector<LayerImage> images;
};

// Whether asking for `wanted` would bring back the pictures shown: the shown frame answers
// `last_sent`, `wanted` differs from it in nothing but its times (preview_layer_eq_but_times), and each
// layer's shown picture stands at its new source time (LayerImage::stands_until).
[[nodiscard]] bool shown_pictures_stand(std::span<const PreviewLayer> wanted, std::span<const PreviewLayer> last_sent,
                                        const PreviewShownState& shown);

// Drops one picture from the window's image cache.
using DropRenderImage = std::function<void(const SharedRenderImage&)>;

// Main engine: the frame is accepted when it was drawn for `last_sent` (the engine's last layer list)
// or while playback runs. Accepted: the shown state is replaced and the pictures no longer shown are
// dropped; true (the caller notes a picture was shown and redraws). Rejected: its own pictures that
// are not shown are dropped; false.
bool accept_preview_frame(PreviewShownState& shown, PreviewFrame frame, std::span<const PreviewLayer> last_sent,
                          bool playing, const DropRenderImage& drop);
// Main engine: a frame not to be shown at all (it came too late); its own pictures that are not
// shown are dropped.
void discard_preview_frame(const PreviewShownState& shown, PreviewFrame frame, const DropRenderImage& drop);

// Second engine: the same without the playback exception and without standing in for missing layers
// (its renewed images become the shown images as they are); shown layers are not kept.
bool accept_second_preview_frame(PreviewShownState& shown, PreviewFrame frame, std::span<const PreviewLayer> last_sent,
                                 const DropRenderImage& drop);

}  // namespace media
