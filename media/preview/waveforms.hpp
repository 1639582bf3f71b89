#pragma once
// The "waveforms" thread: peak envelopes of the sound of media assets for the timeline.
#include "base/channel.hpp"
#include "base/thread.hpp"
#include "media/ffmpeg.hpp"

#include <expected>
#include <filesystem>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

namespace media {

struct WaveformRequest {
    std::string key;
    std::filesystem::path source;
};

struct WaveformReply {
    std::string key;
    std::shared_ptr<const std::vector<float>> peaks;
};

// Peaks of the file's sound, `rate` a second (1 to 8000; 0 counts as 1): each the largest absolute
// sample of both channels over its span, capped at 1; trailing zero peaks are dropped. A stop
// request ends the reading early with AVERROR_EXIT.
[[nodiscard]] MediaResult<std::vector<float>> compute_waveform(const std::filesystem::path& path, uint32_t rate,
                                                               const std::stop_token& stop = {});

// The thread body: one reply per request at 20 peaks a second, none when the sound cannot be read.
void waveform_worker(base::Receiver<WaveformRequest> requests, base::Sender<WaveformReply> replies,
                     std::stop_token stop = {});

// The thread with its channels; dropping it closes them and waits for the thread.
class WaveformThread {
public:
    WaveformThread(const WaveformThread&) = delete;
    WaveformThread& operator=(const WaveformThread&) = delete;
    ~WaveformThread();

    bool request(WaveformRequest r) const { return requests_.send(std::move(r)); }
    [[nodiscard]] const base::Receiver<WaveformReply>& replies() const { return replies_; }

private:
    friend std::expected<std::unique_ptr<WaveformThread>, std::string> start_waveform_thread();
    WaveformThread() = default;
    base::Sender<WaveformRequest> requests_;
    base::Receiver<WaveformReply> replies_;
    base::Thread thread_;
};

// Starts "waveforms" (below-normal priority); the error begins "start waveform thread".
[[nodiscard]] std::expected<std::unique_ptr<WaveformThread>, std::string> start_waveform_thread();

}  // namespace media
