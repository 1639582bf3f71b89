#pragma once
// The frame planner: for one output frame, which video layers are visible, which decoder serves
// each, at what size and crop their frames are decoded; it sends each decoder its request and
// queues what the decode loop needs when that frame's turn comes.
#include "media/export/export_job.hpp"

#include <deque>
#include <unordered_map>

namespace media {

struct LayerSource {
    bool has_decoder = false;
    uint64_t decoder = 0;  // key in `decoders`: this layer or an earlier one sharing its decoder
    uint32_t width = 0, height = 0;
    uint32_t reduction = 1;
};

struct QueuedLayer {
    LayerPlacement placement;
    uint64_t index = 0;
    std::optional<SourceCrop> crop;
    bool asked = true;  // a request was sent for it; else it shows the frame its decoder gives another layer
};

struct ExportPlanState {
    std::unordered_map<uint64_t, PrefetchDecoder> decoders;
    std::unordered_map<uint64_t, LayerSource> sources;
    std::unordered_map<uint64_t, uint64_t> last_request;
    std::unordered_map<uint64_t, double> last_time;  // source seconds of each decoder's latest request
    std::unordered_map<uint64_t, std::deque<QueuedLayer>> queued;
    uint64_t decoders_started = 0;  // diagnostics: spawn_prefetch_decoder calls that gave a handle
    uint64_t requests_sent = 0;     // diagnostics
};

struct PlanContext {
    const std::vector<Layer>* layers = nullptr;
    double start = 0;  // at least 0
    double fps = 30;
    uint32_t width = 0, height = 0;
    const UnreadableSource* unreadable = nullptr;  // told about sources that cannot be opened
    std::shared_ptr<DecodedPictureStore> decoded;  // the job's, may be null
};

// (share of width, share of height) left by the crop, each held to 0.02..1.
[[nodiscard]] std::pair<double, double> crop_visible_fraction(const Layer& layer);
// The size at which the layer's source must be decoded to stay sharp at its largest scale.
[[nodiscard]] std::pair<uint32_t, uint32_t> decode_box(const Layer& layer, uint32_t out_width, uint32_t out_height);
// 1, 2, 4 or 8: strong blur hides detail, so such layers decode smaller.
[[nodiscard]] uint32_t decode_reduction(const Layer& layer, uint32_t out_width);
// Same file with the same timing: one raw-mode decoder can serve both.
[[nodiscard]] bool clips_continue(const Layer& a, const Layer& b);

// Layer `i` starting at project time t (first showing source time `from`; the next frame at
// `t_next`) takes over a raw-mode decoder of its file whose layers have ended by t, or end with this
// frame and come earlier in the stack, and whose last request was not later in the source than
// `from`: the cut goes on reading where the previous cut of the file stopped, without opening the
// file again and, when it continues that cut, without a seek. The decoder's key, the one closest
// behind `from`, or none.
[[nodiscard]] std::optional<uint64_t> free_decoder_for(const std::vector<Layer>& layers, uint64_t i, double t,
                                                       double t_next, double from, const ExportPlanState& state);

void plan_export_frame(const PlanContext& context, uint64_t index, ExportPlanState& state);

}  // namespace media
