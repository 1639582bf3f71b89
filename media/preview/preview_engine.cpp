#include "media/preview/preview_engine.hpp"

#include "base/thread.hpp"
#include "media/export/layer_placement.hpp"
#include "media/preview/copies.hpp"
#include "media/preview/preview_draw.hpp"
#include "media/preview/preview_readers.hpp"
#include "media/preview/preview_sizes.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

namespace media {

namespace preview_engine_detail {

// Effect kinds whose look depends only on the picture and its settings, so an adjustment layer with
// one of them does not stop a picture from being shown again.
bool reusable_effect_kind(core::ClipEffectKind kind) {
  using K = core::ClipEffectKind;
  switch (kind) {
    case K::RgbSplit:
    case K::ZoomBlur:
    case K::Mirror:
    case K::MirrorFour:
    case K::ChromaticAberration:
    case K::Pixelate:
    case K::Posterize:
    case K::Duotone:
    case K::NeonGlow:
    case K::Fisheye:
    case K::LensStreak:
    case K::DreamGlow:
    case K::CinemaBars:
      return true;
    default:
      return false;
  }
}

bool layer_may_be_reused(const PreviewLayer& layer) {
  if (layer.cursor || layer.grade) return false;
  for (const PreviewAdjustment& a : layer.adjustments) {
    if (a.settings && a.settings->grade) return false;
    if (a.effect && (!reusable_effect_kind(a.effect->effect.kind) || a.effect->effect.ease > 0.0f)) return false;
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

// Everything the thread keeps between requests; a failure throws it all away.
class DecoderSession {
 public:
  DecoderSession(PreviewDecoderLink& link, uint32_t& crash_count, std::shared_ptr<SizeBoard> board)
      : link_(link), crash_count_(crash_count), board_(std::move(board)) {}

  // Returns when the thread should end.
  void run() {
    for (;;) {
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
      if (!render(std::move(std::get<PreviewRender>(*request).layers))) return;
    }
  }

 private:
  // False when the thread should end.
  bool render(std::vector<PreviewLayer> pending) {
    std::optional<std::vector<PrefetchEntry>> pending_prefetch;
    release_stale_copy_readers();
    const uint32_t height = link_.shared->render_height.load();
    if (height != previous_height_) layer_cache_.clear();

    // Only the newest Render is drawn; the older ones are dropped unanswered.
    for (;;) {
      auto next = link_.requests.try_recv();
      if (!next) break;
      if (auto* r = std::get_if<PreviewRender>(&*next)) {
        pending = std::move(r->layers);
      } else if (auto* p = std::get_if<PreviewPrefetch>(&*next)) {
        pending_prefetch = std::move(p->entries);
      } else if (auto* c = std::get_if<PreviewReleaseCopies>(&*next)) {
        release_copies(*c);
      } else {
        return false;
      }
    }

    if (link_.shared->crash_test.exchange(false)) throw std::runtime_error(std::string(kPreviewPanicMessage));

    PreviewConvertSizes sizes;
    if (board_) {
      std::lock_guard lock(board_->lock);
      sizes = board_->sizes;
    }
    std::vector<LayerImage> images;
    images.reserve(pending.size());
    for (const PreviewLayer& layer : pending) {
      std::optional<PreviewConvertSize> size;
      if (auto it = sizes.find(layer.id); it != sizes.end()) size = it->second;
      if (auto image = draw_layer(layer, height, size)) images.push_back(std::move(*image));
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

    if (!link_.frames.send(PreviewFrame{std::move(pending), std::move(images)})) return false;
    crash_count_ = 0;
    if (pending_prefetch) prefetch_readers(*pending_prefetch, link_.shared->render_height.load());
    previous_height_ = height;
    return true;
  }

  std::optional<LayerImage> draw_layer(const PreviewLayer& layer, uint32_t height,
                                       const std::optional<PreviewConvertSize>& size) {
    VideoReader* reader = reader_for(layer.source_path, height);
    if (!reader) return std::nullopt;

    bool reusable = layer_may_be_reused(layer);
    double frame_time = 0.0;
    if (reusable) {
      const auto [held, time] = reader->decode_to(layer.source_time);
      reusable = held;
      frame_time = time;
    }
    PreviewLayer key = layer;
    key.source_time = 0.0;
    // The time into the clip is an input of its effect only: without one, each picture of the
    // source is drawn once, not once per playback tick.
    if (!key.effect) key.effect_time = 0.0;
    auto cached = layer_cache_.find(layer.id);
    if (reusable && cached != layer_cache_.end() && preview_layer_eq(cached->second.key, key) &&
        cached->second.size == size &&
        std::abs(cached->second.frame_time - frame_time) < 1e-9 && !cached->second.image.released->load()) {
      return cached->second.image;
    }

    std::optional<LayerImage> image =
        size ? draw_preview_layer(layer, *reader, mask_states_, &*size, scaler_for(layer.id))
             : draw_preview_layer(layer, *reader, mask_states_);
    if (!image) return std::nullopt;
    if (reusable) {
      layer_cache_.insert_or_assign(layer.id, CachedLayer{std::move(key), size, frame_time, *image});
    } else if (cached != layer_cache_.end()) {
      layer_cache_.erase(cached);
    }
    return image;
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
  VideoReader* reader_for(const std::filesystem::path& source, uint32_t height) {
    const std::filesystem::path file = file_for(source);
    if (VideoReader* r = open_counted(file, height)) return r;
    if (path_eq(file, source)) return nullptr;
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
  std::map<std::string, CachedLayer, std::less<>> layer_cache_;
  PreviewMaskStates mask_states_;
  std::map<std::string, FrameScaler, std::less<>> scalers_;
  uint32_t previous_height_ = 0;
  std::shared_ptr<SizeBoard> board_;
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
      // A failure of one request (a kernel, a reader, the test switch): start over with empty caches.
    }
    if (crash_count < UINT32_MAX) ++crash_count;
    if (crash_count <= 5) write_log_line(link.options, kPreviewRestartLine);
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

void PreviewEngine::send_layers(std::vector<PreviewLayer> layers) {
  if (worker_->shared->restart.exchange(false)) last_layers_.clear();
  if (layers.size() == last_layers_.size() && clips_render_equal(layers, last_layers_, layers.size())) return;
  last_layers_ = layers;
  (void)worker_->requests.send(PreviewRequest{PreviewRender{std::move(layers)}});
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

std::optional<FrameSize> preview_convert_picture_size(const PreviewConvertSize& size, uint32_t width,
                                                     uint32_t height) {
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
