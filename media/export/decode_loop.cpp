/*
 * Feeds the draw side of an export from one sequential loop whose memory between frames is
 * DecodeLoopState. plan_export_frame fills the plan with queued entries, sources and decoders some
 * frames ahead; frame_job later takes the entries for its frame and receives the decoders'
 * answers, while stills are decoded in the loop itself on first use. Answers carry no frame number
 * that is checked here, so they must be received in the order they were asked for. Once a layer
 * has ended and its queue is empty, its pictures go, and its decoder too when no other planned
 * source uses it.
 */
#include "media/export/decode_loop.hpp"

#include "media/export/layer_placement.hpp"
#include "media/export/timing.hpp"

#include <chrono>
#include <stdexcept>
#include <unordered_map>

namespace media {

namespace {

using LoopClock = std::chrono::steady_clock;

// The one picture of a still layer at the largest size it needs; none when it cannot be read.
std::shared_ptr<const BgraFrame> decode_still_picture(const Layer& layer, uint32_t width, uint32_t height,
                                                      const UnreadableSource& unreadable, DecodedPictureStore* store) {
    // The box size is part of the store's key, so a still kept at another size is not taken for
    // this one.
    const auto [w, h] = decode_box(layer, width, height);
    if (store != nullptr) {
        if (auto kept = store->still(layer.source_path, layer.source_in, w, h)) return kept;
    }
    const auto left_out = [&](int code) {
        if (unreadable) unreadable(layer.source_path, SourceFault{SourceFault::Kind::pictures_left_out, code, 0, {}});
        return nullptr;
    };
    auto reader = VideoReader::open(layer.source_path, w, h);
    if (!reader) return left_out(reader.error().code);
    reader->allow_upscale(true);
    auto picture = reader->frame_at(layer.source_in);
    if (!picture) return left_out(picture.error().code);
    // A picture read with errors is used as it came; being one picture, its damage has no stretch.
    if (reader->held_damaged() && unreadable) {
        SourceFault damaged{SourceFault::Kind::damaged, 0, 0, {}};
        // A picture flagged as damaged is reported with at least one error, even when the reader
        // counted none.
        damaged.damage.add_errors(std::max<uint64_t>(reader->read_errors(), 1));
        unreadable(layer.source_path, damaged);
    }
    auto read = std::make_shared<const BgraFrame>(std::move(*picture));
    // A hit in the store returns before any fault is reported, so a damaged picture is not kept:
    // whoever took it from there would never hear of the damage.
    if (store != nullptr && !reader->held_damaged()) store->keep_still(layer.source_path, layer.source_in, w, h, read);
    return read;
}

// A decoder's latest frame and the layer it was for: shown again when the decoder has nothing,
// but never to the next cut the decoder went on to serve.
struct LastRaw {
    uint64_t layer = 0;
    SharedRawFrame frame;
};

// What the loop holds from one frame to the next.
struct DecodeLoopState {
    ExportPlanState plan;
    // Keyed by layer index. A null entry means the still could not be read.
    std::unordered_map<uint64_t, std::shared_ptr<const BgraFrame>> stills;
    // Keyed by decoder, not layer, because successive cuts can share one decoder.
    std::unordered_map<uint64_t, LastRaw> last_raw;
    std::unordered_map<uint64_t, BgraFrame> last_picture;
};

// Waits for the writer to take another frame; a result when the loop is to end with it.
std::optional<MediaResult<void>> wait_for_writer(const std::atomic<bool>& cancel,
                                                 const base::Receiver<ExportToken>& tokens) {
    const auto wait_from = LoopClock::now();
    for (;;) {
        // Checked before each wait of at most 100 ms, so a cancel is noticed even while no token
        // arrives.
        if (cancel.load(std::memory_order_acquire)) return fail(AVERROR_EXIT);
        auto token = tokens.recv_timeout(std::chrono::milliseconds(100));
        if (token) break;
        // A closed token channel ends the loop with success, not an error. A timeout goes round
        // again.
        if (token.error() == base::RecvTimeoutError::closed) return MediaResult<void>{};
    }
    export_timing_since(ExportCounter::blocked_on_writer, wait_from);
    return std::nullopt;
}

// Ended: let go of what the layer holds once its queue is drained.
void release_ended_layer(DecodeLoopState& state, uint64_t i) {
    ExportPlanState& plan = state.plan;
    auto q = plan.queued.find(i);
    // Entries still queued need the source and decoder, so nothing is released yet. The call comes
    // again on each later frame, which is why every lookup here accepts that the entry is already
    // gone.
    if (q != plan.queued.end() && !q->second.empty()) return;
    state.last_picture.erase(i);
    state.stills.erase(i);
    auto src = plan.sources.find(i);
    if (src == plan.sources.end()) return;
    // Copied, since the erase below destroys the entry, and erased before the search so that this
    // layer does not count as a user of its own decoder.
    const LayerSource removed = src->second;
    plan.sources.erase(src);
    if (!removed.has_decoder) return;
    bool used = false;
    for (const auto& [_, other] : plan.sources) used = used || (other.has_decoder && other.decoder == removed.decoder);
    if (!used) {
        plan.decoders.erase(removed.decoder);
        state.last_raw.erase(removed.decoder);
        plan.last_request.erase(removed.decoder);
        plan.last_time.erase(removed.decoder);
    }
}

std::optional<LayerInput> still_layer_input(const ExportJob& job, const DecodeLoopOutput& output,
                                            DecodeLoopState& state, uint64_t i, double t,
                                            LoopClock::duration& decode_wait) {
    const Layer& layer = job.layers[i];
    auto it = state.stills.find(i);
    // The result is stored even when it is null, so an unreadable still is tried and reported
    // once, not on every frame.
    if (it == state.stills.end()) {
        const auto from = LoopClock::now();
        it =
            state.stills
                .emplace(i, decode_still_picture(layer, output.width, output.height, job.unreadable, job.decoded.get()))
                .first;
        decode_wait += LoopClock::now() - from;
    }
    if (!it->second) return std::nullopt;
    // The picture is shared between frames, but the placement depends on t and is worked out anew
    // for each.
    auto placement =
        layer_placement(layer, t, it->second->width, it->second->height, output.width, output.height, false);
    if (!placement) return std::nullopt;
    return LayerInput{StillPicture{it->second}, std::move(*placement), i, 1};
}

// The decoder's raw frame for this layer: the one already taken for this frame when the layer did not
// ask, else the decoder's answer, else its last frame when that was for this layer or one it continues.
std::optional<LayerPicture> raw_layer_picture(const ExportJob& job, DecodeLoopState& state, PrefetchDecoder& decoder,
                                              const LayerSource& source, const QueuedLayer& entry, uint64_t i,
                                              std::unordered_map<uint64_t, SharedRawFrame>& frame_raw) {
    SharedRawFrame got;
    // A layer that did not ask shares the frame another layer received from this decoder.
    // Receiving here as well would take an answer meant for a later request.
    if (!entry.asked) {
        if (auto it = frame_raw.find(source.decoder); it != frame_raw.end()) got = it->second;
    } else {
        auto answer = decoder.frames.recv();
        if (answer) {
            if (auto* raw = std::get_if<SharedRawFrame>(&*answer)) got = *raw;
        }
        // Stored even when empty, so the layers sharing this decoder see the same outcome within
        // the frame.
        frame_raw[source.decoder] = got;
    }
    if (got) {
        state.last_raw[source.decoder] = LastRaw{i, got};
    } else if (auto it = state.last_raw.find(source.decoder);
               it != state.last_raw.end() && it->second.layer < job.layers.size() &&
               (it->second.layer == i || clips_continue(job.layers[it->second.layer], job.layers[i]))) {
        // If layer 3 continues layer 2 on the same decoder, it may show layer 2's last frame; an
        // unrelated cut gets nothing and is left out.
        got = it->second.frame;
    }
    if (!got) return std::nullopt;
    RawPicture raw;
    if (entry.crop) {
        raw.crop = entry.crop->rect;
        raw.width = entry.crop->width;
        raw.height = entry.crop->height;
    } else {
        raw.crop = CropRect{};
        raw.width = source.width;
        raw.height = source.height;
    }
    raw.frame = std::move(got);
    return raw;
}

// The decoder's converted picture for this layer, or the layer's last one when it has none.
std::optional<LayerPicture> decoded_layer_picture(DecodeLoopState& state, PrefetchDecoder& decoder, uint64_t i) {
    auto answer = decoder.frames.recv();
    BgraFrame* got = answer ? std::get_if<BgraFrame>(&*answer) : nullptr;
    if (got) {
        // The copy must come before the move below, or the map would keep an emptied picture to
        // repeat.
        state.last_picture[i] = *got;
        return DecodedPicture{std::move(*got)};
    }
    if (auto it = state.last_picture.find(i); it != state.last_picture.end()) return DecodedPicture{it->second};
    return std::nullopt;
}

// A video layer's picture for frame n, when one was queued for it.
std::optional<LayerInput> queued_layer_input(const ExportJob& job, DecodeLoopState& state, uint64_t i, int64_t n,
                                             std::unordered_map<uint64_t, SharedRawFrame>& frame_raw,
                                             LoopClock::duration& decode_wait) {
    ExportPlanState& plan = state.plan;
    auto q = plan.queued.find(i);
    // The front entry may belong to a later frame; it then stays queued and the layer is missing
    // from this one.
    if (q == plan.queued.end() || q->second.empty() || q->second.front().index != uint64_t(n)) return std::nullopt;
    QueuedLayer entry = std::move(q->second.front());
    q->second.pop_front();
    auto src = plan.sources.find(i);
    if (src == plan.sources.end() || !src->second.has_decoder) return std::nullopt;
    const LayerSource source = src->second;
    auto dec = plan.decoders.find(source.decoder);
    // A source that claims a decoder must have one in the plan. A mismatch is a broken invariant,
    // so it throws rather than dropping the layer.
    if (dec == plan.decoders.end()) throw std::logic_error("decoder missing for a queued layer");
    const auto from = LoopClock::now();
    std::optional<LayerPicture> picture = dec->second.raw
                                              ? raw_layer_picture(job, state, dec->second, source, entry, i, frame_raw)
                                              : decoded_layer_picture(state, dec->second, i);
    decode_wait += LoopClock::now() - from;
    if (!picture) return std::nullopt;
    return LayerInput{std::move(*picture), std::move(entry.placement), i, source.reduction};
}

// Frame n with every layer that shows in it.
FrameJob frame_job(const ExportJob& job, const DecodeLoopOutput& output, DecodeLoopState& state, double start,
                   int64_t n) {
    // Computed from n rather than summed up, so rounding does not build up: frame 45 at 30 fps
    // with start 2 is at 3.5 s.
    const double t = double(n) / output.fps + start;
    FrameJob frame;
    frame.index = uint64_t(n);
    frame.time = t;
    std::unordered_map<uint64_t, SharedRawFrame> frame_raw;
    LoopClock::duration decode_wait{};

    for (uint64_t i = 0; i < job.layers.size(); ++i) {
        const Layer& layer = job.layers[i];
        if (t < layer.start) continue;
        // The end is excluded: a layer starting at 1 and lasting 2 shows from 1 up to, not at, 3,
        // so a cut starting at 3 does not overlap it.
        if (t >= layer.start + layer.duration) {
            release_ended_layer(state, i);
            continue;
        }
        std::optional<LayerInput> input = layer.still ? still_layer_input(job, output, state, i, t, decode_wait)
                                                      : queued_layer_input(job, state, i, n, frame_raw, decode_wait);
        if (input) frame.layers.push_back(std::move(*input));
    }
    if (ExportTimingCounters* timing = export_timing())
        export_timing_add(*timing, ExportCounter::decode_wait,
                          std::chrono::duration_cast<std::chrono::nanoseconds>(decode_wait));
    return frame;
}

}  // namespace

MediaResult<void> export_decode_loop(const ExportJob& job, DecodeLoopOutput output, int64_t total_frames,
                                     const std::atomic<bool>& cancel, ExportProgress* progress,
                                     const base::Sender<FrameJob>& work, const base::Receiver<ExportToken>& tokens,
                                     int64_t look_ahead, const std::function<MediaResult<void>()>& start_drawing) {
    const double start = std::max(job.start, 0.0);
    // The context points into job, which must outlive the loop.
    const PlanContext context{&job.layers,   start,           output.fps, output.width,
                              output.height, &job.unreadable, job.decoded};
    DecodeLoopState state;

    // With look_ahead 8 and 100 frames, frames 0 to 7 are planned here and frame n + 8 in each
    // turn below, up to 99, so each is planned once. With 5 frames in total, all are planned here.
    const int64_t first = std::min(total_frames, look_ahead);
    for (int64_t n = 0; n < first; ++n) plan_export_frame(context, uint64_t(n), state.plan);
    if (start_drawing) {
        auto started = start_drawing();
        if (!started) return started;
    }

    for (int64_t n = 0; n < total_frames; ++n) {
        // The token comes before the planning, so a slow writer also holds back how far ahead
        // sources are opened and decoded.
        if (auto ended = wait_for_writer(cancel, tokens)) return std::move(*ended);
        if (n + look_ahead < total_frames) plan_export_frame(context, uint64_t(n + look_ahead), state.plan);
        // A refused send ends the loop with success, like a closed token channel.
        if (!work.send(frame_job(job, output, state, start, n))) return {};
        if (progress) progress->report(double(n + 1) / double(total_frames));
    }
    return {};
}

}  // namespace media
