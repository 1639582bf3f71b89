#pragma once
// The audio mixer: the "audio-mixer" thread renders the mix in blocks into a shared sample
// queue that the output stream's callback (SDL2 audio) drains. Driven from the UI thread with
// Play and Stop; answers the playing position and the level meters.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "media/mix.hpp"

namespace media {

struct SampleQueue {
    std::mutex mutex;
    std::deque<float> samples;  // interleaved stereo
};

// What one device callback takes from the queue (its lock held): up to `frames` whole stereo frames
// into `out`, `channels` samples a frame (one channel gets the left alone; channels past two are
// silent), and silence where the queue runs short. Returns the frames taken from the queue.
std::size_t take_sample_frames(std::deque<float>& samples, float* out, std::size_t frames, std::size_t channels);

struct PlayClock {
    std::atomic<std::uint64_t> frames_played{0};
    std::atomic<std::uint64_t> base_frames{0};
    std::atomic<std::uint64_t> start_time{0};  // bit pattern of a double
    std::atomic<std::uint64_t> requested_generation{0};
    std::atomic<std::uint64_t> playing_generation{0};
    std::atomic<std::uint64_t> latency_us{0};
    // The end of the device's last callback: frames played by then, how many it took, and when (the
    // steady clock's nanoseconds), written together under an odd `stamp_sequence`. Between callbacks
    // the clock runs on from there, so it moves smoothly rather than in steps of a device buffer.
    std::atomic<std::uint64_t> stamp_sequence{0};
    std::atomic<std::uint64_t> stamp_frames{0};
    std::atomic<std::uint64_t> stamp_taken{0};
    std::atomic<std::int64_t> stamp_ns{0};
    // The latest time answered for the playing generation: the clock never goes back within a play.
    std::atomic<std::uint64_t> answered_generation{0};
    std::atomic<std::uint64_t> answered_time{0};  // bit pattern of a double
};

// The end of a device callback as the clock saw it: frames played by then, how many that callback
// took, and when (the steady clock's nanoseconds).
struct PlayStamp {
    std::uint64_t played = 0;
    std::uint64_t taken = 0;
    std::int64_t ns = 0;
};
// The timeline time heard at `at_ns` for a play that started at `start` when `base` frames had been
// played: the stamp's frames, then on with the steady clock since it, by no more than that callback
// took (the device never plays ahead of what it was given), less the device's `latency` seconds.
[[nodiscard]] double play_clock_reading(const PlayStamp& stamp, std::uint64_t base, double start, double latency,
                                        double rate, std::int64_t at_ns);

struct LevelMeters {
    std::atomic<std::uint32_t> left{0};  // bit patterns of non-negative floats
    std::atomic<std::uint32_t> right{0};
};

class Mixer {
public:
    Mixer();
    ~Mixer();
    Mixer(Mixer&&) noexcept;
    Mixer& operator=(Mixer&&) noexcept;

    void play(double from, std::vector<MixSource> sources);
    void stop();
    // The timeline time of the sound now leaving the speakers, while a Play is sounding.
    [[nodiscard]] std::optional<double> clock() const;
    // The largest |left| and |right| rendered since the last call; resets both.
    [[nodiscard]] std::pair<float, float> take_levels();

    [[nodiscard]] std::uint32_t rate() const;
    [[nodiscard]] bool has_stream() const;
    [[nodiscard]] std::size_t queued_samples() const;
    // How many times the mixer's thread has woken (for a command, or to fill the queue again).
    [[nodiscard]] std::uint64_t turns() const;

    struct Impl;

private:
    friend Mixer start_audio_mixer();
    std::unique_ptr<Impl> impl_;
};

// A mixer that, on its first play (or when asked for its stream or rate), opens the default output
// device (a mixer without a stream at 48000 Hz when there is none) and starts the "audio-mixer"
// thread. Until then the sound system is not started.
[[nodiscard]] Mixer start_audio_mixer();

}  // namespace media
