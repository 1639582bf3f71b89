#pragma once
// What the preview decoder draws: one layer of the project at one moment, its look worked out for that
// moment by layer_at (placement on the canvas is the stage's and not part of it), and the equality
// rules that decide whether a list changed and whether a drawn picture can be shown again: the whole
// look, so nothing the look holds can change without the stage drawing again.
#include "core/forms/mask.hpp"
#include "media/compose/layer_at.hpp"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace media {

// What the stage asks of the decoder beyond the layer's look.
struct PreviewLayerOwn {
    std::string id;  // ids of a clip's blurred background copy end with ":bg"
    bool scopes = false;
    bool keep_mask_state = false;  // keep the main mask's person coverage between frames
    bool operator==(const PreviewLayerOwn&) const = default;
};

// One layer as the stage asks for it: its look at the moment (layer_at), and the stage's own.
struct PreviewLayer : LayerAt, PreviewLayerOwn {
    bool operator==(const PreviewLayer&) const = default;
};

// One source to have open and decoded up to a time while playback runs.
struct PrefetchEntry {
    std::filesystem::path path;
    double time = 0.0;
};

// Every field of the two layers equal.
[[nodiscard]] bool preview_layer_eq(const PreviewLayer& a, const PreviewLayer& b);
// The same without the source time, and without the effect's time when the layers have no effect:
// the decoder draws two such layers alike when they show the same frame of the source.
[[nodiscard]] bool preview_layer_eq_but_times(const PreviewLayer& a, const PreviewLayer& b);

// Every pair of layers at the same place among the first `count` equal. False when either list is
// shorter than `count`.
[[nodiscard]] bool clips_render_equal(std::span<const PreviewLayer> a, std::span<const PreviewLayer> b,
                                      std::size_t count);

// The first `count` masks of both lists equal in x, y, w, h, feather, amount, effect, shape and invert.
// False when either list is shorter than `count`.
[[nodiscard]] bool masks_equal(std::span<const core::Mask> a, std::span<const core::Mask> b, std::size_t count);

// Same length and every entry equal by path components and exact time.
[[nodiscard]] bool prefetch_lists_equal(std::span<const PrefetchEntry> a, std::span<const PrefetchEntry> b);

}  // namespace media
