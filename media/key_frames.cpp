/*
 * Finds key-frame times through the index that libavformat holds for an opened input. Both public
 * lookups go through nearest, which turns seconds into stream ticks and back, and entry_for, which
 * keeps a short list of opened inputs with the most recently used first. A file that failed to
 * open keeps its entry too, with a null input, so it is not tried again while that entry lasts.
 */
#include "media/key_frames.hpp"

#include <cmath>
#include <cstdint>

#include "media/preview/copy_map.hpp"

namespace media {

std::optional<double> KeyFrames::before(const std::filesystem::path& file, double t) {
    return nearest(file, t, AVSEEK_FLAG_BACKWARD);
}

std::optional<double> KeyFrames::after(const std::filesystem::path& file, double t) { return nearest(file, t, 0); }

std::optional<double> KeyFrames::nearest(const std::filesystem::path& file, double t, int flags) {
    Entry* e = entry_for(file);
    if (!e || !e->input) return std::nullopt;
    AVStream* st = e->input->streams[e->stream];
    // Rounding follows the search direction, so the key found cannot fall on the wrong side of t:
    // with 0.04 s ticks and no start offset, t = 0.1 is 2.5 ticks, which gives 2 backward and 3
    // forward.
    const double ts = flags == 0 ? std::ceil((t + e->start) / e->time_base) : std::floor((t + e->start) / e->time_base);
    // Up to about 9.007e15 (2^53) a double holds every whole number exactly, so the cast below
    // stays exact and in range.
    if (!std::isfinite(ts) || std::abs(ts) > 9.0e15) return std::nullopt;
    const AVIndexEntry* key = avformat_index_get_entry_from_timestamp(st, int64_t(ts), flags);
    if (!key || key->timestamp == AV_NOPTS_VALUE) return std::nullopt;
    return double(key->timestamp) * e->time_base - e->start;
}

KeyFrames::Entry* KeyFrames::entry_for(const std::filesystem::path& file) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (!path_eq(it->file, file)) continue;
        // Splicing relinks the node without copying it, so the open input stays where it is.
        entries_.splice(entries_.begin(), entries_, it);
        return &entries_.front();
    }
    Entry e{file, nullptr};
    if (auto input = open_input(file, nullptr, StreamInfo::for_decoding)) {
        const int stream = av_find_best_stream(input->get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (stream >= 0 && (*input)->streams[stream]->time_base.num > 0) {
            e.stream = stream;
            e.time_base = av_q2d((*input)->streams[stream]->time_base);
            e.start = start_offset_of(input->get());
            e.input = std::move(*input);
        }
    }
    entries_.push_front(std::move(e));
    // The back is the least recently used entry; the one just added is at the front and survives.
    if (entries_.size() > 8) entries_.pop_back();
    return &entries_.front();
}

}  // namespace media
