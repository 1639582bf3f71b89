/*
 * Turns the sound of media files into lists of peaks on a background thread. Requests enter
 * through one channel; the worker takes the newest per key, decodes the sound in blocks and sends
 * the peaks back on a second channel. The work pauses while playback holds a claim. Teardown asks
 * for a stop before it joins the thread.
 */
#include "media/preview/waveforms.hpp"

#include "media/audio_reader.hpp"
#include "media/export/progress.hpp"
#include "media/preview/thumbnails.hpp"

#include <algorithm>
#include <cmath>

namespace media {

MediaResult<std::vector<float>> compute_waveform(const std::filesystem::path& path, uint32_t rate,
                                                 const std::stop_token& stop) {
    auto reader = AudioReader::open(path, 8000);
    if (!reader) return std::unexpected(reader.error());
    // Samples per channel behind one peak. The clamp keeps the divisor above zero and the result
    // at least 1. At rate 20 this is 400, so the buffer holds 64 chunks of 800 interleaved values,
    // 3.2 s of sound.
    const size_t per_peak = 8000 / std::clamp<uint32_t>(rate, 1, 8000);
    std::vector<float> buffer(128 * per_peak);
    std::vector<float> peaks;
    while (true) {
        if (stop.stop_requested()) return fail(AVERROR_EXIT);
        yield_to_playback(stop);  // a long sound is many reads: each waits while a claim holds
        auto read = reader->read(buffer);
        if (!read) return std::unexpected(read.error());
        for (size_t chunk = 0; chunk < 64; ++chunk) {
            float peak = 0.0f;
            const float* values = buffer.data() + chunk * 2 * per_peak;
            for (size_t i = 0; i < 2 * per_peak; ++i) {
                const float v = std::fabs(values[i]);
                if (v > peak) peak = v;  // a NaN never compares greater: ignored
            }
            peaks.push_back(std::min(peak, 1.0f));
        }
        if (reader->is_finished()) break;
    }
    while (!peaks.empty() && peaks.back() == 0.0f) peaks.pop_back();
    return peaks;
}

void waveform_worker(base::Receiver<WaveformRequest> requests, base::Sender<WaveformReply> replies,
                     std::stop_token stop) {
    lower_thread_priority();
    NewestPerKey<WaveformRequest> queue;
    while (auto request = queue.next(requests, stop)) {
        yield_to_playback(stop);
        auto peaks = compute_waveform(request->source, 20, stop);
        // A stop in mid-file also lands here as an error; next() then sees the same stop and ends
        // the loop.
        if (!peaks) continue;
        WaveformReply reply{request->key, std::make_shared<const std::vector<float>>(std::move(*peaks))};
        if (!replies.send(std::move(reply))) return;
    }
}

std::expected<std::unique_ptr<WaveformThread>, std::string> start_waveform_thread() {
    std::unique_ptr<WaveformThread> thread(new WaveformThread());
    auto [request_tx, request_rx] = base::Channel<WaveformRequest>::unbounded();
    auto [reply_tx, reply_rx] = base::Channel<WaveformReply>::unbounded();
    thread->requests_ = std::move(request_tx);
    thread->replies_ = std::move(reply_rx);
    auto started = base::spawn_named(
        "waveforms",
        [rx = std::move(request_rx), tx = std::move(reply_tx)](std::stop_token st) mutable {
            waveform_worker(std::move(rx), std::move(tx), std::move(st));
        },
        "start waveform thread");
    if (!started) return std::unexpected(started.error());
    thread->thread_ = std::move(*started);
    return thread;
}

WaveformThread::~WaveformThread() {
    // The stop comes first because it also wakes a worker asleep in yield_to_playback; closing the
    // channels alone would leave it there until the claim ran out.
    thread_.request_stop();
    requests_.reset();
    replies_.reset();
    if (thread_.joinable()) thread_.join();
}

}  // namespace media
