#pragma once
// What the tests read of the media objects' inner state: seeks, queues, decoder and scaler threads,
// cached rasters, open mix slots and the last prefetch. The editor asks none of it, so it lives here as the
// objects' one friend rather than in their interfaces.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

extern "C" {
#include <libavutil/opt.h>
}

#include "media/mix.hpp"
#include "media/preview/preview_engine.hpp"
#include "media/scale.hpp"
#include "media/text/font_book.hpp"
#include "media/video_reader.hpp"

namespace media {

struct TestProbe {
    // How many repositionings the reader ran.
    static std::uint64_t seek_count(const VideoReader& r) { return r.seeks_; }
    // How many converted frames wait in the reader's queue.
    static std::size_t queued_frames(const VideoReader& r) { return r.queue_.size(); }
    // How many threads the decoder runs (0 for a still assembled from tiles).
    static int decoder_threads(const VideoReader& r) { return r.decoder_ ? r.decoder_->thread_count : 0; }
    // How many rasters the book keeps.
    static std::size_t cache_size(const FontBook& book) {
        std::lock_guard lock(book.cache_mutex_);
        return book.cache_.size();
    }
    // Whether source i of the mix has its reader open.
    static bool slot_open(const Mix& mix, std::size_t i) { return mix.sources_[i].chain != nullptr; }
    // The threads of the scaler's context set up last (0 before the first).
    static int threads_in_use(const SwsSlot& slot) {
        int64_t threads = 0;
        if (!slot.ctx_ || av_opt_get_int(slot.ctx_, "threads", 0, &threads) < 0) return 0;
        return int(threads);
    }
    // The frames the engine last asked its readers to have ready.
    static const std::vector<PrefetchEntry>& last_prefetch(const PreviewEngine& e) { return e.last_prefetch_; }
};

}  // namespace media
