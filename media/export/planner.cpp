/*
 * Plans an export one frame at a time: each layer that is showing and is not a still gets a
 * decoder, a request for a source frame and a queue entry saying where that frame lands.
 * plan_export_frame drives the rest, which size the decoder's box or decide whether layers can
 * draw from one decoder. ExportPlanState carries the choices from frame to frame. Frames have to
 * be planned in rising order, since a decoder is judged free by the last time asked of it.
 */
#include "media/export/planner.hpp"

#include "media/compose/placement.hpp"
#include "media/export/blend.hpp"
#include "media/export/layer_placement.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <stdexcept>

namespace media {

// The share of each side left after the crop: 0.25 off the left and 0.25 off the right leaves 0.5.
// The floor of 0.02 also covers NaN and a crop of everything, so decode_box never divides by zero.
std::pair<double, double> crop_visible_fraction(const Layer& layer) {
    auto share = [](double v) { return std::isnan(v) ? 0.02 : std::clamp(v, 0.02, 1.0); };
    return {share(1.0 - layer.crop.left - layer.crop.right), share(1.0 - layer.crop.top - layer.crop.bottom)};
}

// The box grows with the crop so that what remains still has enough pixels: scale 1 on a 1920
// frame with half the width cropped away asks for 3840.
std::pair<uint32_t, uint32_t> decode_box(const Layer& layer, uint32_t out_width, uint32_t out_height) {
    const double m = clip_max_scale(layer);
    const auto [fw, fh] = crop_visible_fraction(layer);
    auto side = [](double v) {
        const int64_t r = round_to_i64(v);  // NaN counts as 0
        return uint32_t(std::clamp<int64_t>(r, 2, 4294967295ll));
    };
    return {side(m * out_width / fw), side(m * out_height / fh)};
}

// A blurred layer can be decoded smaller. The blur is a share of the frame width: 0.005 of 1920
// rounds to 10 pixels and gives 2. Results must stay powers of two, because plan_export_frame
// applies them as a bit shift. A NaN blur gives 1.
uint32_t decode_reduction(const Layer& layer, uint32_t out_width) {
    if (layer.steady) return 1;
    double r = std::fmod(layer.rotation, 360.0);
    if (r < 0) r += 360.0;
    if (r >= 0.01) return 1;
    const float b = std::round(float(out_width) * layer.blur);
    if (!(b >= 6.0f)) return 1;
    if (b < 12.0f) return 2;
    if (b < 16.0f) return 4;
    return 8;
}

// True when file, timing, direction and speed all agree, so that one decoded frame can serve both
// layers. Ramps are compared by content, not by pointer.
bool clips_continue(const Layer& a, const Layer& b) {
    if (a.source_path != b.source_path || a.still || b.still) return false;
    if (!(a.start == b.start && a.duration == b.duration && a.source_in == b.source_in && a.speed == b.speed))
        return false;
    if (a.reversed != b.reversed) return false;
    if (!a.ramp && !b.ramp) return true;
    if (!a.ramp || !b.ramp) return false;
    return *a.ramp == *b.ramp;
}

// Finds an open raw decoder of the same file that layer i can take over without going back in the
// source. Of decoders last asked for 3.0 and 9.5 seconds, a start at 10.0 takes the 9.5 one, which
// has the least to skip.
std::optional<uint64_t> free_decoder_for(const std::vector<Layer>& layers, uint64_t i, double t, double t_next,
                                         double from, const ExportPlanState& state) {
    if (i >= layers.size()) return std::nullopt;
    const Layer& layer = layers[i];
    if (layer.reversed || layer.still) return std::nullopt;
    std::optional<uint64_t> best;
    double best_time = 0;
    for (const auto& [key, dec] : state.decoders) {
        // A decoder's key is the layer that opened it.
        if (!dec.raw || key >= layers.size() || layers[key].source_path != layer.source_path) continue;
        auto last = state.last_time.find(key);
        if (last == state.last_time.end() || !(last->second <= from)) continue;
        if (best && last->second <= best_time) continue;
        bool busy = false;
        for (const auto& [j, src] : state.sources) {
            if (!src.has_decoder || src.decoder != key || j >= layers.size()) continue;
            // Pieces of a split clip can meet with a rounding overlap: the earlier piece's last frame is
            // asked for first (it comes first in the stack) and never after the new piece's first one.
            const double end = layers[j].start + layers[j].duration;
            // With t 10.00 and t_next 10.03, an earlier layer ending at 10.01 leaves the decoder
            // free, while one ending at 10.05 keeps it busy.
            busy = busy || (t < end && (j >= i || t_next < end));
        }
        if (busy) continue;
        best = key;
        best_time = last->second;
    }
    return best;
}

void plan_export_frame(const PlanContext& context, uint64_t index, ExportPlanState& state) {
    const std::vector<Layer>& layers = *context.layers;
    const double t = double(index) / context.fps + context.start;
    for (uint64_t i = 0; i < layers.size(); ++i) {
        const Layer& layer = layers[i];
        if (layer.still || !(layer.start <= t && t < layer.start + layer.duration)) continue;
        if (!state.sources.contains(i)) {
            LayerSource source;
            const uint32_t d = decode_reduction(layer, context.width);
            auto [bw, bh] = decode_box(layer, context.width, context.height);
            // A reduction of 4 is a shift by 2: a box 1920 wide becomes 480.
            const int shift = std::countr_zero(d);
            bw >>= shift;
            bh >>= shift;
            if (bw < 3) bw = 2;
            if (bh < 3) bh = 2;
            bool shared = false;
            if (!layer.reversed) {
                for (uint64_t j = 0; j < i; ++j) {
                    auto src = state.sources.find(j);
                    if (src == state.sources.end() || !src->second.has_decoder || !clips_continue(layers[j], layer))
                        continue;
                    auto dec = state.decoders.find(src->second.decoder);
                    if (dec == state.decoders.end() || !dec->second.raw) continue;
                    const FrameSize s = fit_even_size(dec->second.width, dec->second.height, bw, bh, true);
                    source = LayerSource{true, src->second.decoder, s.width, s.height, d};
                    shared = true;
                    break;
                }
                if (!shared) {
                    const double t_next = double(index + 1) / context.fps + context.start;
                    if (auto key = free_decoder_for(layers, i, t, t_next, source_time_for_render(layer, t), state)) {
                        const PrefetchDecoder& dec = state.decoders.at(*key);
                        const FrameSize s = fit_even_size(dec.width, dec.height, bw, bh, true);
                        source = LayerSource{true, *key, s.width, s.height, d};
                        shared = true;
                    }
                }
            }
            if (!shared) {
                SourceFaultSink told;
                if (context.unreadable != nullptr) told = *context.unreadable;
                auto handle = spawn_prefetch_decoder(layer.source_path, bw, bh, !layer.reversed, told, context.decoded);
                if (!handle && told)
                    told(layer.source_path,
                         SourceFault{SourceFault::Kind::pictures_left_out, handle.error().code, 0, {}});
                if (handle) {
                    // The sizes are read before the handle is moved into the state. A raw
                    // decoder's size still has to be fitted to the box.
                    uint32_t w = handle->width, h = handle->height;
                    if (handle->raw) {
                        const FrameSize s = fit_even_size(w, h, bw, bh, true);
                        w = s.width;
                        h = s.height;
                    }
                    source = LayerSource{true, i, w, h, d};
                    state.decoders.emplace(i, std::move(*handle));
                    ++state.decoders_started;
                }
            }
            // Stored even when no decoder opened, so a failed file is tried and reported once for
            // the layer, not on each frame.
            state.sources.emplace(i, source);
        }
        const LayerSource& source = state.sources.at(i);
        if (!source.has_decoder) continue;
        auto dec_it = state.decoders.find(source.decoder);
        if (dec_it == state.decoders.end()) throw std::logic_error("decoder missing for a planned layer");
        PrefetchDecoder& dec = dec_it->second;
        // Placement is worked out in unreduced pixels: 4 × 480 gives 1920 again.
        auto placement = layer_placement(layer, t, source.reduction * source.width, source.reduction * source.height,
                                         context.width, context.height, dec.raw);
        if (!placement) continue;
        std::optional<SourceCrop> crop;
        if (!layer.steady) {
            const LayerPlacement& p = *placement;
            // A picture shown whole within its crop is converted whole and the crop cut from it after
            // (compose_layer), so its edges fall where the crop's values put them, not on the nearest
            // whole source pixel the converter can start at; a picture cut to its visible part is cut
            // while converting.
            const bool cut_after = dec.raw && p.src_w == p.crop_w && p.src_h == p.crop_h;
            const uint32_t sx = cut_after ? 0 : p.src_x, sy = cut_after ? 0 : p.src_y;
            const uint32_t sw = cut_after ? p.decode_w : p.src_w, sh = cut_after ? p.decode_h : p.src_h;
            // A reduced picture never counts as whole, because the crop record also carries the
            // new size to convert to.
            const bool whole =
                !p.reduced && sx == 0 && sy == 0 && uint64_t(sw) * sh == uint64_t(p.decode_w) * p.decode_h;
            if (!whole && p.decode_w > 0 && p.decode_h > 0) {
                SourceCrop c;
                if (!cut_after) {
                    const CropFractions f = *crop_fraction_rect(sx, sy, sw, sh, p.decode_w, p.decode_h, true);
                    c.rect = CropRect{f.left, f.top, f.right, f.bottom};
                }
                c.width = std::max<uint32_t>(sw / source.reduction, 2);
                c.height = std::max<uint32_t>(sh / source.reduction, 2);
                if (c.width < 3) c.width = 2;
                if (c.height < 3) c.height = 2;
                crop = c;
            }
        }
        // Layers sharing a raw decoder at the same source time take one frame.
        const double time = source_time_for_render(layer, t);
        const bool already = dec.raw && state.last_request.contains(source.decoder) &&
                             state.last_request[source.decoder] == index && state.last_time[source.decoder] == time;
        if (!already) {
            DecodeRequest request;
            request.time = time;
            // A raw decoder gets no crop with its request; the crop travels with the queued layer
            // instead.
            if (!dec.raw) request.crop = crop;
            // When the send fails the layer is left out of this frame. The last request and time
            // stay as they were, so no other layer counts on a frame that was never asked for.
            if (!dec.requests.send(std::move(request))) continue;
            state.last_request[source.decoder] = index;
            state.last_time[source.decoder] = time;
            ++state.requests_sent;
        }
        // The last value tells whether this entry has a request of its own or uses the frame an
        // earlier layer asked for.
        state.queued[i].push_back(QueuedLayer{std::move(*placement), index, crop, !already});
    }
}

}  // namespace media
