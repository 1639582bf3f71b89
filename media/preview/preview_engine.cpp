#include "media/preview/preview_engine.hpp"

#include "base/exception_text.hpp"
#include "base/thread.hpp"
#include "media/effects/effects.hpp"
#include "media/export/layer_placement.hpp"
#include "media/ffmpeg.hpp"
#include "media/key_frames.hpp"
#include "media/preview/copies.hpp"
#include "media/preview/preview_ahead.hpp"
#include "media/preview/preview_draw.hpp"
#include "media/preview/preview_readers.hpp"
#include "media/preview/preview_sizes.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <shared_mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

namespace media {

namespace preview_engine_detail {

void write_log_line(const PreviewDecoderOptions& options, std::string_view line);

// An adjustment layer's effect of a kind whose look does not change with time does not stop a
// picture from being shown again.
bool layer_may_be_reused(const PreviewLayer& layer) {
    if (layer.cursor || layer.grade) return false;
    for (const LayerAdjustmentAt& a : layer.adjustments) {
        if (a.settings && a.settings->grade) return false;
        if (a.effect && (!effect_kind_is_still(a.effect->effect.kind) || a.effect->effect.ease > 0.0f)) return false;
    }
    return true;
}

struct CachedLayer {
    PreviewLayer key;  // the layer as last drawn, source time set to 0
    std::optional<PreviewConvertSize> size;
    double frame_time = 0.0;
    LayerImage image;
};

// The convert sizes the stage set, read by the thread at each render.
struct SizeBoard {
    std::mutex lock;
    PreviewConvertSizes sizes;
};

// Each engine's board, by the address of the engine's shared state (which the thread and the
// engine both hold).
std::mutex& boards_lock() {
    static std::mutex m;
    return m;
}
std::map<const PreviewShared*, std::shared_ptr<SizeBoard>>& boards() {
    static std::map<const PreviewShared*, std::shared_ptr<SizeBoard>> m;
    return m;
}

// A rough picture is drawn first only when the exact one lies this far past its key frame: nearer,
// decoding forward to it costs no more than a few frames.
constexpr double kRoughDistance = 0.5;
// How far the decoder runs on towards an exact picture before it looks for newer requests.
constexpr double kDecodeStep = 0.2;
// A jump of a reader this far (a click on the ruler, the start of a sweep) gets a rough picture first
// even when the requests are not outrunning the decoder.
constexpr double kRoughJump = 2.0;
// Decoding on in steps (and dropping the way there for a newer request) starts only this far short
// of the exact picture. Playback that fell behind by less decodes straight on and shows the picture
// it reaches: chasing each newer tick in steps showed nothing until it caught up with the playhead,
// which under load took several hundred milliseconds.
constexpr double kStepFrom = 1.0;
// While the decoder chases newer requests in steps it shows the picture it has reached at least this
// often: a decoder slower than the playhead under load would otherwise show nothing until it
// caught up, seconds later. A sweep over 1080p sources with key frames seconds apart spends most of
// its time in such chases: at 100 ms they held it near 15 pictures a second, at 50 ms near 18 (one
// more conversion each time, a few milliseconds).
constexpr std::chrono::milliseconds kChaseAnswer{50};

// Everything the thread keeps between requests; a failure throws it all away.
class DecoderSession {
public:
    DecoderSession(PreviewDecoderLink& link, uint32_t& crash_count, std::shared_ptr<SizeBoard> board)
        : link_(link), crash_count_(crash_count), board_(std::move(board)) {}

    // Returns when the thread should end.
    void run() {
        for (;;) {
            // While playback runs, the time until the next request converts the next pictures, one at a
            // time so a request never waits for more than one.
            if (playing_ && link_.requests.size() == 0 && convert_ahead()) continue;
            std::optional<PreviewRequest> request = link_.requests.recv();
            if (!request) return;
            if (std::holds_alternative<PreviewStop>(*request)) return;
            if (auto* prefetch = std::get_if<PreviewPrefetch>(&*request)) {
                prefetch_readers(prefetch->entries, link_.shared->render_height.load());
                continue;
            }
            if (auto* release = std::get_if<PreviewReleaseCopies>(&*request)) {
                release_copies(*release);
                continue;
            }
            auto& render_request = std::get<PreviewRender>(*request);
            playing_ = render_request.ahead;
            if (!render(std::move(render_request.layers))) return;
        }
    }

private:
    // Takes what queued meanwhile: only the newest Render is drawn, the older ones are dropped
    // unanswered (`dropped` is then set). False when the thread should end.
    bool take_newest(std::vector<PreviewLayer>& pending, std::optional<std::vector<PrefetchEntry>>& pending_prefetch,
                     bool& dropped) {
        for (;;) {
            auto next = link_.requests.try_recv();
            if (!next) return true;
            if (auto* r = std::get_if<PreviewRender>(&*next)) {
                pending = std::move(r->layers);
                playing_ = r->ahead;
                dropped = true;
            } else if (auto* p = std::get_if<PreviewPrefetch>(&*next)) {
                pending_prefetch = std::move(p->entries);
            } else if (auto* c = std::get_if<PreviewReleaseCopies>(&*next)) {
                release_copies(*c);
            } else {
                return false;
            }
        }
    }

    // Draws and sends one answer; notes whether a request was already waiting when it was done (it
    // is looked at before the send, so a request made only after the answer never counts). False when
    // nobody reads the answers any more.
    bool answer(std::vector<PreviewLayer> layers, uint32_t height) {
        PreviewConvertSizes sizes;
        if (board_) {
            std::lock_guard lock(board_->lock);
            sizes = board_->sizes;
        }
        std::vector<LayerImage> images;
        images.reserve(layers.size());
        for (const PreviewLayer& layer : layers) {
            std::optional<PreviewConvertSize> size;
            if (auto it = sizes.find(layer.id); it != sizes.end()) size = it->second;
            if (auto image = draw_layer(layer, height, size)) images.push_back(std::move(*image));
        }
        outrun_ = link_.requests.size() != 0;
        answered_at_ = std::chrono::steady_clock::now();
        const uint64_t decoded = readers_.frames_decoded();
        link_.shared->frames_decoded.fetch_add(decoded - frames_told_);
        frames_told_ = decoded;
        return link_.frames.send(PreviewFrame{std::move(layers), std::move(images)});
    }

    // False when the thread should end.
    bool render(std::vector<PreviewLayer> pending) {
        std::optional<std::vector<PrefetchEntry>> pending_prefetch;
        release_stale_copy_readers();
        const uint32_t height = link_.shared->render_height.load();
        if (height != previous_height_) {
            layer_cache_.clear();
            clear_ahead();
        }

        bool dropped = false;
        if (!take_newest(pending, pending_prefetch, dropped)) return false;

        if (link_.shared->crash_test.exchange(false)) throw std::runtime_error(std::string(kPreviewPanicMessage));

        // A jump, or requests outrunning the decoder (a person scrubbing): where the exact picture lies
        // far past its key frame, the key frame's picture goes first, drawn for the list moved to that
        // moment, at the cost of the seek alone. The decoding on towards the exact picture looks for
        // newer requests every few frames; when none came, the exact picture follows, so the last answer
        // to a list is always its exact picture.
        for (;;) {
            bool newer = false;
            bool hurry = dropped || outrun_;
            if (auto rough = rough_layers(pending, height, hurry)) {
                if (!answer(std::move(*rough), height)) return false;
                if (!take_newest(pending, pending_prefetch, newer)) return false;
                if (newer) continue;
                hurry = true;
            }
            // Otherwise requests are taken in their order, after the answer, as always.
            if (!hurry || !step_towards(pending, height)) break;
            if (!take_newest(pending, pending_prefetch, newer)) return false;
            if (!newer) break;
            dropped = true;
            if (std::chrono::steady_clock::now() - answered_at_ >= kChaseAnswer) {
                if (auto reached = reached_layers(pending, height)) {
                    if (!answer(std::move(*reached), height)) return false;
                }
            }
        }

        std::erase_if(scalers_, [&](const auto& entry) {
            for (const PreviewLayer& layer : pending) {
                if (layer.id == entry.first) return false;
            }
            return true;
        });
        std::erase_if(layer_cache_, [&](const auto& entry) {
            for (const PreviewLayer& layer : pending) {
                if (layer.id == entry.first) return false;
            }
            return true;
        });
        std::erase_if(ahead_, [&](const auto& entry) {
            for (const PreviewLayer& layer : pending) {
                if (layer.id == entry.first && path_eq(layer.source_path, entry.second.source)) return false;
            }
            return true;
        });
        if (!answer(std::move(pending), height)) return false;
        count_ahead();
        crash_count_ = 0;
        if (pending_prefetch) prefetch_readers(*pending_prefetch, link_.shared->render_height.load());
        previous_height_ = height;
        return true;
    }

    // The list with each layer whose exact picture needs a seek and a long decode after it moved to
    // the key frame before it (source and effect times alike), which costs the seek and one picture;
    // none when no layer needs it. A picture a few frames past its key frame is cheap, and one later
    // in the reader's own stretch is reached by decoding on (step_towards); unless requests are
    // outrunning the decoder, a seek of less than kRoughJump (a step through frames) is left alone too,
    // and so is a new reader's first picture.
    std::optional<std::vector<PreviewLayer>> rough_layers(const std::vector<PreviewLayer>& pending, uint32_t height,
                                                          bool outrun) {
        std::vector<PreviewLayer> out = pending;
        bool any = false;
        for (PreviewLayer& layer : out) {
            if (layer.still) continue;
            std::filesystem::path file;
            if (held_ahead(layer)) continue;
            VideoReader* reader = reader_for(layer.source_path, height, &file);
            if (!reader || reader->is_still() || reader->is_tiled()) continue;
            const double t = layer.source_time;
            const std::optional<double> key = key_frames_.before(file, t);
            if (!key || !(t - *key > kRoughDistance)) continue;
            if (reader->held_frame()) {
                const double held_time = reader->held_time();
                if (held_time <= t + 1e-9 && *key <= held_time + 0.15) continue;
                if (!outrun && !(std::abs(t - held_time) > kRoughJump)) continue;
            } else if (!outrun || height != previous_height_) {
                // A new reader's first picture is exact, unless a sweep reaches a new source: a new
                // picture size (its own new readers) always starts exact.
                continue;
            }
            layer.effect_time += *key - t;
            layer.source_time = *key;
            any = true;
        }
        if (!any) return std::nullopt;
        return out;
    }

    // The list with each layer whose reader stands short of its picture moved to where the reader
    // stands (source and effect times alike, as for a rough picture), which costs one conversion;
    // none when no layer is short of its picture.
    std::optional<std::vector<PreviewLayer>> reached_layers(const std::vector<PreviewLayer>& pending, uint32_t height) {
        std::vector<PreviewLayer> out = pending;
        bool any = false;
        for (PreviewLayer& layer : out) {
            if (layer.still || held_ahead(layer)) continue;
            VideoReader* reader = reader_for(layer.source_path, height);
            if (!reader || reader->is_still() || reader->is_tiled() || !reader->held_frame()) continue;
            const double at = reader->held_time();
            // A reader the drawing will seek is not on its way to the picture: what it holds is of
            // another moment.
            if (!(at + reader->frame_duration() < layer.source_time) || reader->seeks_to_reach(layer.source_time))
                continue;
            layer.effect_time += at - layer.source_time;
            layer.source_time = at;
            any = true;
        }
        if (!any) return std::nullopt;
        return out;
    }

    // Decodes on towards each layer's exact picture a few frames at a time, without converting, while
    // no request waits. True when one came: a sweep is then not held up by a long decode towards a
    // moment it already left. Seeks and steps back are left to the drawing: where a key frame lies
    // between the reader and the picture (a short-GOP preview copy, a reader left far behind), the
    // drawing's seek costs a few frames and the way there all of them.
    bool step_towards(const std::vector<PreviewLayer>& pending, uint32_t height) {
        for (const PreviewLayer& layer : pending) {
            if (layer.still) continue;
            VideoReader* reader = reader_for(layer.source_path, height);
            if (!reader || reader->is_still() || reader->is_tiled() || !reader->held_frame()) continue;
            const double t = layer.source_time;
            double at = reader->held_time();
            if (!(t - at > kStepFrom) || reader->seeks_to_reach(t)) continue;
            while (at + kDecodeStep < t) {
                if (link_.requests.size() != 0) return true;
                const auto [moved, time] = reader->decode_to(at + kDecodeStep);
                if (!moved || !(time > at)) break;
                at = time;
            }
        }
        return link_.requests.size() != 0;
    }

    std::optional<LayerImage> draw_layer(const PreviewLayer& layer, uint32_t height,
                                         const std::optional<PreviewConvertSize>& size) {
        VideoReader* reader = reader_for(layer.source_path, height);
        if (!reader) return std::nullopt;

        PreviewLayer key = layer;
        key.source_time = 0.0;
        // The time into the clip is an input of its effect only: without one, each picture of the
        // source is drawn once, not once per playback tick.
        if (!key.effect) key.effect_time = 0.0;
        auto cached = layer_cache_.find(layer.id);
        const auto drawn_from = [&](double frame_time) {
            return cached != layer_cache_.end() && preview_layer_eq(cached->second.key, key) &&
                   cached->second.size == size && std::abs(cached->second.frame_time - frame_time) < 1e-9 &&
                   !cached->second.image.released->load();
        };
        bool reusable = layer_may_be_reused(layer);
        // The source picture converted ahead, or converted now to start the pictures ahead from. A
        // picture the layer is kept drawn from is handed over, not copied; one already drawn is not
        // handed out again.
        AheadHand hand = reusable ? AheadHand::bytes : AheadHand::copy;
        if (const std::optional<double> ahead = ahead_frame_time(layer); reusable && ahead && drawn_from(*ahead))
            hand = AheadHand::time_only;
        std::optional<AheadTaken> source = ahead_source(layer, *reader, size, hand);
        double frame_time = 0.0;
        std::optional<double> stands_until;
        if (source) {
            reusable = reusable && source->exact;
            frame_time = source->frame.time;
            if (reusable) stands_until = source->until;
        } else if (reusable) {
            const auto [held, time] = reader->decode_to(layer.source_time);
            reusable = held;
            frame_time = time;
        }
        if (reusable && drawn_from(frame_time)) {
            LayerImage again = cached->second.image;
            again.stands_until = stands_until;
            return again;
        }
        // Let go in between: the picture is taken again, with its bytes.
        if (source && hand == AheadHand::time_only && source->exact)
            source = ahead_source(layer, *reader, size, AheadHand::copy);

        std::optional<BgraFrame> converted;
        if (source) converted = std::move(source->frame);
        std::vector<LayerFault> faults;
        std::optional<LayerImage> image =
            size ? draw_preview_layer(layer, *reader, mask_states_, &*size, scaler_for(layer.id), std::move(converted),
                                      &faults)
                 : draw_preview_layer(layer, *reader, mask_states_, nullptr, nullptr, std::nullopt, &faults);
        tell_faults(faults);
        if (!image) return std::nullopt;
        if (reusable) {
            image->stands_until = stands_until;
            layer_cache_.insert_or_assign(layer.id, CachedLayer{std::move(key), size, frame_time, *image});
        } else if (cached != layer_cache_.end()) {
            layer_cache_.erase(cached);
        }
        return image;
    }

    // Each step that could not run is logged once per file and reason, not once per frame.
    void tell_faults(const std::vector<LayerFault>& faults) {
        for (const LayerFault& fault : faults) {
            if (!told_.insert(fault.file + '\n' + fault.reason).second) continue;
            write_log_line(link_.options,
                           "the preview drew a layer without a step: " + fault.file + ": " + fault.reason);
        }
    }

    // The layer's source picture at its convert size from the pictures kept ahead; none when they do
    // not hold it (they start again from the playhead's picture while playing) or when the layer is
    // not converted at a size of the stage's (then it is drawn as before).
    std::optional<AheadTaken> ahead_source(const PreviewLayer& layer, VideoReader& reader,
                                           const std::optional<PreviewConvertSize>& size, AheadHand hand) {
        if (!size || layer.still || reader.is_still() || reader.is_tiled()) {
            if (ahead_.erase(layer.id) > 0) count_ahead();
            return std::nullopt;
        }
        const std::optional<PreviewSourceSize> source_size = preview_source_size(reader, *size);
        FrameScaler* scaler = source_size ? scaler_for(layer.id) : nullptr;
        if (!scaler) {
            if (ahead_.erase(layer.id) > 0) count_ahead();
            return std::nullopt;
        }
        auto it = ahead_.find(layer.id);
        if (it != ahead_.end()) {
            if (!path_eq(it->second.source, layer.source_path)) {
                ahead_.erase(it);
                it = ahead_.end();
            } else if (auto taken = it->second.pictures.take(layer.source_time, *source_size, playing_, hand)) {
                link_.shared->taken_ahead.fetch_add(1);
                return taken;
            }
        }
        if (!playing_) return std::nullopt;
        MediaResult<BgraFrame> fresh = preview_source_frame(reader, layer.source_time, *source_size, *scaler);
        if (!fresh) return std::nullopt;
        if (it == ahead_.end()) it = ahead_.insert_or_assign(layer.id, AheadLayer{layer.source_path, {}}).first;
        it->second.pictures.restart(reader, *fresh, *source_size);
        // Counted now, before the answer goes out: a jump leaves none of the old pictures ahead.
        count_ahead();
        const auto& kept = it->second.pictures.pictures();
        std::optional<double> until;
        if (!kept.empty()) until = kept.front().until;
        return AheadTaken{std::move(*fresh), true, until};
    }

    // The time of the layer's picture among those kept ahead, if they hold it (its reader may stand
    // past it).
    std::optional<double> ahead_frame_time(const PreviewLayer& layer) const {
        auto it = ahead_.find(layer.id);
        if (it == ahead_.end() || !path_eq(it->second.source, layer.source_path)) return std::nullopt;
        return it->second.pictures.frame_time_at(layer.source_time);
    }
    bool held_ahead(const PreviewLayer& layer) const { return ahead_frame_time(layer).has_value(); }

    // Converts one more picture ahead for the layer with the fewest; false when none can take one.
    bool convert_ahead() {
        AheadLayer* fewest = nullptr;
        std::string_view id;
        for (auto& [layer_id, entry] : ahead_) {
            if (!entry.pictures.can_extend()) continue;
            if (!fewest || entry.pictures.ahead() < fewest->pictures.ahead()) {
                fewest = &entry;
                id = layer_id;
            }
        }
        if (!fewest) return false;
        // Only a reader already open for the pictures shown: nothing is opened ahead.
        VideoReader* reader = nullptr;
        for (const std::filesystem::path& file : {file_for(fewest->source), fewest->source}) {
            if (!readers_.contains(file, previous_height_)) continue;
            reader = readers_.get_or_open(file, previous_height_);
            break;
        }
        FrameScaler* scaler = scaler_for(std::string(id));
        if (!reader || !scaler) {
            fewest->pictures.clear();
        } else {
            // A picture that cannot be converted ahead stops the converting, not the pictures held.
            (void)fewest->pictures.extend(*reader, *scaler);
        }
        count_ahead();
        return true;
    }

    void count_ahead() {
        std::size_t n = 0;
        for (const auto& [id, entry] : ahead_) n += entry.pictures.ahead();
        link_.shared->pictures_ahead.store(uint32_t(std::min<std::size_t>(n, UINT32_MAX)));
    }

    void clear_ahead() {
        ahead_.clear();
        count_ahead();
    }

    // The layer's own scaler for converting at the export's size, with the export's filter (kept per
    // layer: a scaler set up for one size is used again at the next frame).
    FrameScaler* scaler_for(const std::string& id) {
        auto it = scalers_.find(id);
        if (it == scalers_.end()) {
            auto made = new_scaler_pair(SWS_BILINEAR);
            if (!made) return nullptr;
            it = scalers_.emplace(id, std::move(*made)).first;
        }
        return &it->second;
    }

    // The file to read for a source: its finished preview copy when the map lists one.
    std::filesystem::path file_for(const std::filesystem::path& source) const {
        if (!link_.copy_map) return source;
        if (auto copy = current_copy_for_source(*link_.copy_map, source)) return *copy;
        return source;
    }

    // Opens (or finds) the reader of the layer's source or its copy. A copy that cannot be opened (trimmed
    // away, deleted) falls back to the source, so the layer never goes blank for want of a copy.
    // `read` (when given) is set to the file the reader reads.
    VideoReader* reader_for(const std::filesystem::path& source, uint32_t height,
                            std::filesystem::path* read = nullptr) {
        const std::filesystem::path file = file_for(source);
        if (VideoReader* r = open_counted(file, height)) {
            if (read) *read = file;
            return r;
        }
        if (path_eq(file, source)) return nullptr;
        if (read) *read = source;
        return open_counted(source, height);
    }

    VideoReader* open_counted(const std::filesystem::path& file, uint32_t height) {
        const bool had = readers_.contains(file, height);
        VideoReader* reader = readers_.get_or_open(file, height);
        if (reader && !had) link_.shared->readers_opened.fetch_add(1);
        return reader;
    }

    void prefetch_readers(const std::vector<PrefetchEntry>& entries, uint32_t height) {
        for (const PrefetchEntry& entry : entries) {
            const std::filesystem::path file = file_for(entry.path);
            if (readers_.contains(file, height)) continue;
            VideoReader* reader = open_counted(file, height);
            if (!reader && !path_eq(file, entry.path)) {
                if (readers_.contains(entry.path, height)) continue;
                reader = open_counted(entry.path, height);
            }
            if (reader) (void)reader->decode_to(entry.time);
        }
    }

    void release_copies(const PreviewReleaseCopies& request) {
        release_stale_copy_readers();
        layer_cache_.clear();
        clear_ahead();
        (void)request.reply.try_send(true);
    }

    // Closes readers of preview-copy files that the copy map no longer lists.
    void release_stale_copy_readers() {
        if (!link_.copy_map) return;
        const PreviewCopyMap& map = *link_.copy_map;
        std::shared_lock lock(map.lock);
        readers_.remove_if([&](const std::filesystem::path& file) {
            if (!is_preview_copy_file(file)) return false;
            for (const auto& [source, copy] : map.ready) {
                if (path_eq(copy, file)) return false;
            }
            return true;
        });
    }

    PreviewDecoderLink& link_;
    uint32_t& crash_count_;
    ReaderCache readers_;
    uint64_t frames_told_ = 0;  // of readers_.frames_decoded(), added to the shared count
    std::map<std::string, CachedLayer, std::less<>> layer_cache_;
    // Per layer id, while playing: its source's pictures converted ahead of the playhead.
    struct AheadLayer {
        std::filesystem::path source;
        AheadPictures pictures;
    };
    std::map<std::string, AheadLayer, std::less<>> ahead_;
    bool playing_ = false;  // the newest Render asked for pictures ahead
    PreviewMaskStates mask_states_;
    std::map<std::string, FrameScaler, std::less<>> scalers_;
    std::shared_ptr<SizeBoard> board_;
    KeyFrames key_frames_;
    uint32_t previous_height_ = 0;
    std::chrono::steady_clock::time_point answered_at_{};
    bool outrun_ = false;         // a request was already waiting when the last answer went out
    std::set<std::string> told_;  // faults already logged, as file and reason
};

void write_log_line(const PreviewDecoderOptions& options, std::string_view line) {
    if (options.log) {
        options.log(line);
        return;
    }
    const std::string who = base::current_thread_name();
    std::fprintf(stderr, "[%s] %.*s\n", who.c_str(), int(line.size()), line.data());
}

}  // namespace preview_engine_detail

namespace preview_engine_detail {

void decoder_loop(PreviewDecoderLink link, const std::shared_ptr<SizeBoard>& board) {
    uint32_t crash_count = 0;  // failures in a row without a frame sent in between
    for (;;) {
        try {
            DecoderSession session(link, crash_count, board);
            session.run();
            return;
        } catch (...) {
            // A failure of one request (a kernel, a reader, the test switch): start over with empty caches,
            // and say what it was.
            if (crash_count < UINT32_MAX) ++crash_count;
            if (crash_count <= 5)
                write_log_line(link.options, std::string(kPreviewRestartLine) + ": " + base::current_exception_text());
        }
        link.shared->restart.store(true);
        const std::chrono::milliseconds pause(crash_count >= 25 ? 2000 : 40);
        if (link.options.pause) {
            link.options.pause(pause);
        } else {
            std::this_thread::sleep_for(pause);
        }
    }
}

}  // namespace preview_engine_detail

void preview_decoder_loop(PreviewDecoderLink link) { preview_engine_detail::decoder_loop(std::move(link), nullptr); }

struct PreviewEngine::Worker {
    std::shared_ptr<PreviewShared> shared;
    base::Sender<PreviewRequest> requests;
    base::Receiver<PreviewFrame> frames;
    base::Thread thread;

    ~Worker() {
        // Ending the thread here keeps it from outliving the engine (and from running during static
        // destruction at exit): it stops at PreviewStop or, when blocked on a full frame channel, as soon
        // as that channel has no reader.
        (void)requests.send(PreviewRequest{PreviewStop{}});
        frames.reset();
        requests.reset();
        if (thread.joinable()) thread.join();
        std::lock_guard lock(preview_engine_detail::boards_lock());
        preview_engine_detail::boards().erase(shared.get());
    }
};

PreviewEngine::PreviewEngine(std::unique_ptr<Worker> worker) : worker_(std::move(worker)) {}
PreviewEngine::PreviewEngine(PreviewEngine&&) noexcept = default;
PreviewEngine& PreviewEngine::operator=(PreviewEngine&&) noexcept = default;
PreviewEngine::~PreviewEngine() = default;

void PreviewEngine::send_layers(std::vector<PreviewLayer> layers, bool ahead) {
    if (worker_->shared->restart.exchange(false)) last_layers_.clear();
    if (ahead == last_ahead_ && layers.size() == last_layers_.size() &&
        clips_render_equal(layers, last_layers_, layers.size()))
        return;
    last_layers_ = layers;
    last_ahead_ = ahead;
    (void)worker_->requests.send(PreviewRequest{PreviewRender{std::move(layers), ahead}});
}

void PreviewEngine::send_prefetch(std::vector<PrefetchEntry> entries) {
    if (prefetch_lists_equal(entries, last_prefetch_)) return;
    last_prefetch_ = entries;
    if (entries.empty()) return;
    (void)worker_->requests.send(PreviewRequest{PreviewPrefetch{std::move(entries)}});
}

void PreviewEngine::set_render_height(uint32_t height) {
    if (worker_->shared->render_height.exchange(height) != height) last_layers_.clear();
}

uint32_t PreviewEngine::render_height() const { return worker_->shared->render_height.load(); }

const base::Receiver<PreviewFrame>& PreviewEngine::frames() const { return worker_->frames; }

base::Sender<PreviewRequest> PreviewEngine::request_sender() const { return worker_->requests; }

uint64_t PreviewEngine::readers_opened() const { return worker_->shared->readers_opened.load(); }

void PreviewEngine::request_crash_test() { worker_->shared->crash_test.store(true); }

const std::shared_ptr<PreviewShared>& PreviewEngine::shared() const { return worker_->shared; }

PreviewEngine start_preview_decoder(SharedCopyMap copy_map, PreviewDecoderOptions options) {
    auto worker = std::make_unique<PreviewEngine::Worker>();
    worker->shared = std::make_shared<PreviewShared>();
    auto [request_tx, request_rx] = base::Channel<PreviewRequest>::unbounded();
    auto [frame_tx, frame_rx] = base::Channel<PreviewFrame>::bounded(2);
    PreviewDecoderLink link{std::move(request_rx), std::move(copy_map), worker->shared, std::move(frame_tx),
                            std::move(options)};
    auto board = std::make_shared<preview_engine_detail::SizeBoard>();
    {
        std::lock_guard lock(preview_engine_detail::boards_lock());
        preview_engine_detail::boards().insert_or_assign(worker->shared.get(), board);
    }
    auto thread = base::spawn_named(
        "preview-decoder",
        [link = std::move(link), board]() mutable { preview_engine_detail::decoder_loop(std::move(link), board); },
        "start preview thread");
    if (!thread) {
        // The editor cannot show anything without it.
        std::fprintf(stderr, "%s\n", thread.error().c_str());
        std::abort();
    }
    worker->requests = std::move(request_tx);
    worker->frames = std::move(frame_rx);
    worker->thread = std::move(*thread);
    return PreviewEngine(std::move(worker));
}

void set_preview_convert_sizes(PreviewEngine& engine, PreviewConvertSizes sizes) {
    std::shared_ptr<preview_engine_detail::SizeBoard> board;
    {
        std::lock_guard lock(preview_engine_detail::boards_lock());
        auto it = preview_engine_detail::boards().find(engine.shared().get());
        if (it == preview_engine_detail::boards().end()) return;
        board = it->second;
    }
    std::lock_guard lock(board->lock);
    if (board->sizes == sizes) return;
    board->sizes = std::move(sizes);
    engine.clear_last_layers();
}

std::optional<FrameSize> preview_convert_picture_size(const PreviewConvertSize& size, uint32_t width, uint32_t height) {
    // As the export plans it: the source fitted into the box, enlarged when smaller; converted at
    // the current scale straight away when the export does so.
    FrameSize s = fit_even_size(width, height, size.box_width, size.box_height, true);
    if (size.reduced) {
        const double r = std::clamp(size.scale_share, 0.0, 1.0);
        const auto side = [r](uint32_t v) {
            const double x = std::round(double(v) * r);
            const uint32_t n = x >= 4294967295.0 ? 4294967295u : x > 0.0 ? uint32_t(x) : 0u;
            return n < 3 ? 2u : n;
        };
        s = {side(s.width), side(s.height)};
    }
    if (!picture_converted_whole(uint64_t(s.width) * s.height, size.canvas_width, size.canvas_height))
        return std::nullopt;
    return s;
}

uint32_t preview_render_height_for(double canvas_side, double scale) {
    const double side = canvas_side * scale * 1.5;
    if (side <= 360.0) return 360;
    if (side <= 540.0) return 540;
    if (side <= 720.0) return 720;
    return 1080;
}

bool release_preview_copies(const base::Sender<PreviewRequest>& requests, std::chrono::milliseconds timeout) {
    auto [reply_tx, reply_rx] = base::Channel<bool>::bounded(1);
    if (!requests.send(PreviewRequest{PreviewReleaseCopies{std::move(reply_tx)}})) return false;
    auto answer = reply_rx.recv_timeout(timeout);
    return answer.has_value() && *answer;
}

}  // namespace media
