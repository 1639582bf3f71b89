#pragma once
// The messages between the UI side of a preview engine and its "preview-decoder" thread.
#include "base/channel.hpp"
#include "media/kernels/scopes.hpp"
#include "media/preview/preview_layer.hpp"
#include "media/preview/render_image.hpp"

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace media {

// One drawn layer.
struct LayerImage {
    std::string id;  // the layer's id
    SharedRenderImage image;
    // Set once by the UI when it lets the image go; the decoder never hands such an image out again.
    std::shared_ptr<std::atomic<bool>> released;
    // Width and height before and after turning by the layer's rotation, in pixels of a full-size
    // decode (a blurred layer decoded small reports the size it would have had).
    float drawn_width = 0.0f, drawn_height = 0.0f;
    float turned_width = 0.0f, turned_height = 0.0f;
    std::shared_ptr<const Scopes> scopes;  // only when the layer asked for scopes
    double time = 0.0;                     // source time of the decoded frame shown
    // Drawn while playing from the pictures kept ahead: the next frame's time in the source (infinity
    // after the last). Until then the decoder answers the same layer, changed in nothing but its
    // times, with this same picture. None when it would draw the layer again.
    std::optional<double> stands_until;
};

// The answer to one Render: its layers unchanged and one image per layer that could be drawn, in
// layer order (a layer whose source cannot be opened or decoded has none).
struct PreviewFrame {
    std::vector<PreviewLayer> layers;
    std::vector<LayerImage> images;
};

struct PreviewRender {
    std::vector<PreviewLayer> layers;
    // Playback runs forward through these layers: the decoder keeps the next few pictures ready.
    bool ahead = false;
};
struct PreviewPrefetch {
    std::vector<PrefetchEntry> entries;
};
// Close readers of preview copies the copy map no longer lists and forget drawn layers; answers true.
struct PreviewReleaseCopies {
    base::Sender<bool> reply;
};
// Sent by the engine when it goes away: the thread ends even if someone still holds a sender.
struct PreviewStop {};

using PreviewRequest = std::variant<PreviewRender, PreviewPrefetch, PreviewReleaseCopies, PreviewStop>;

}  // namespace media
