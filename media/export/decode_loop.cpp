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
                                                      const UnreadableSource& unreadable) {
    const auto [w, h] = decode_box(layer, width, height);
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
        damaged.damage.add_errors(std::max<uint64_t>(reader->read_errors(), 1));
        unreadable(layer.source_path, damaged);
    }
    return std::make_shared<const BgraFrame>(std::move(*picture));
}

}  // namespace

MediaResult<void> export_decode_loop(const ExportJob& job, DecodeLoopOutput output, int64_t total_frames,
                                     const std::atomic<bool>& cancel, ExportProgress* progress,
                                     const base::Sender<FrameJob>& work, const base::Receiver<ExportToken>& tokens,
                                     int64_t look_ahead, const std::function<MediaResult<void>()>& start_drawing) {
    const double start = std::max(job.start, 0.0);
    const PlanContext context{&job.layers, start, output.fps, output.width, output.height, &job.unreadable};
    ExportPlanState plan;
    std::unordered_map<uint64_t, std::shared_ptr<const BgraFrame>> stills;
    // A decoder's latest frame and the layer it was for: shown again when the decoder has nothing,
    // but never to the next cut the decoder went on to serve.
    struct LastRaw {
        uint64_t layer = 0;
        SharedRawFrame frame;
    };
    std::unordered_map<uint64_t, LastRaw> last_raw;
    std::unordered_map<uint64_t, BgraFrame> last_picture;

    const int64_t first = std::min(total_frames, look_ahead);
    for (int64_t n = 0; n < first; ++n) plan_export_frame(context, uint64_t(n), plan);
    if (start_drawing) {
        auto started = start_drawing();
        if (!started) return started;
    }

    for (int64_t n = 0; n < total_frames; ++n) {
        const auto wait_from = LoopClock::now();
        for (;;) {
            if (cancel.load(std::memory_order_acquire)) return fail(AVERROR_EXIT);
            auto token = tokens.recv_timeout(std::chrono::milliseconds(100));
            if (token) break;
            if (token.error() == base::RecvTimeoutError::closed) return {};
        }
        export_timing_since(ExportCounter::blocked_on_writer, wait_from);
        if (n + look_ahead < total_frames) plan_export_frame(context, uint64_t(n + look_ahead), plan);

        const double t = double(n) / output.fps + start;
        FrameJob frame;
        frame.index = uint64_t(n);
        frame.time = t;
        std::unordered_map<uint64_t, SharedRawFrame> frame_raw;
        LoopClock::duration decode_wait{};

        for (uint64_t i = 0; i < job.layers.size(); ++i) {
            const Layer& layer = job.layers[i];
            if (t < layer.start) continue;
            if (t >= layer.start + layer.duration) {
                // Ended: let go of what the layer holds once its queue is drained.
                auto q = plan.queued.find(i);
                if (q != plan.queued.end() && !q->second.empty()) continue;
                last_picture.erase(i);
                stills.erase(i);
                auto src = plan.sources.find(i);
                if (src == plan.sources.end()) continue;
                const LayerSource removed = src->second;
                plan.sources.erase(src);
                if (!removed.has_decoder) continue;
                bool used = false;
                for (const auto& [_, other] : plan.sources)
                    used = used || (other.has_decoder && other.decoder == removed.decoder);
                if (!used) {
                    plan.decoders.erase(removed.decoder);
                    last_raw.erase(removed.decoder);
                    plan.last_request.erase(removed.decoder);
                    plan.last_time.erase(removed.decoder);
                }
                continue;
            }
            if (layer.still) {
                auto it = stills.find(i);
                if (it == stills.end()) {
                    const auto from = LoopClock::now();
                    it = stills.emplace(i, decode_still_picture(layer, output.width, output.height, job.unreadable))
                             .first;
                    decode_wait += LoopClock::now() - from;
                }
                if (!it->second) continue;
                auto placement = layer_placement(layer, t, it->second->width, it->second->height, output.width,
                                                 output.height, false);
                if (!placement) continue;
                frame.layers.push_back(LayerInput{StillPicture{it->second}, std::move(*placement), i, 1});
                continue;
            }
            auto q = plan.queued.find(i);
            if (q == plan.queued.end() || q->second.empty() || q->second.front().index != uint64_t(n)) continue;
            QueuedLayer entry = std::move(q->second.front());
            q->second.pop_front();
            auto src = plan.sources.find(i);
            if (src == plan.sources.end() || !src->second.has_decoder) continue;
            const LayerSource source = src->second;
            auto dec = plan.decoders.find(source.decoder);
            if (dec == plan.decoders.end()) throw std::logic_error("decoder missing for a queued layer");
            const auto from = LoopClock::now();
            std::optional<LayerPicture> picture;
            if (dec->second.raw) {
                SharedRawFrame got;
                if (!entry.asked) {
                    if (auto it = frame_raw.find(source.decoder); it != frame_raw.end()) got = it->second;
                } else {
                    auto answer = dec->second.frames.recv();
                    if (answer) {
                        if (auto* raw = std::get_if<SharedRawFrame>(&*answer)) got = *raw;
                    }
                    frame_raw[source.decoder] = got;
                }
                if (got) {
                    last_raw[source.decoder] = LastRaw{i, got};
                } else if (auto it = last_raw.find(source.decoder);
                           it != last_raw.end() && it->second.layer < job.layers.size() &&
                           (it->second.layer == i || clips_continue(job.layers[it->second.layer], layer))) {
                    got = it->second.frame;
                }
                if (got) {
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
                    picture = std::move(raw);
                }
            } else {
                auto answer = dec->second.frames.recv();
                BgraFrame* got = answer ? std::get_if<BgraFrame>(&*answer) : nullptr;
                if (got) {
                    last_picture[i] = *got;
                    picture = DecodedPicture{std::move(*got)};
                } else if (auto it = last_picture.find(i); it != last_picture.end()) {
                    picture = DecodedPicture{it->second};
                }
            }
            decode_wait += LoopClock::now() - from;
            if (!picture) continue;
            frame.layers.push_back(LayerInput{std::move(*picture), std::move(entry.placement), i, source.reduction});
        }
        if (ExportTimingCounters* timing = export_timing())
            export_timing_add(*timing, ExportCounter::decode_wait,
                              std::chrono::duration_cast<std::chrono::nanoseconds>(decode_wait));
        if (!work.send(std::move(frame))) return {};
        if (progress) progress->report(double(n + 1) / double(total_frames));
    }
    return {};
}

}  // namespace media
