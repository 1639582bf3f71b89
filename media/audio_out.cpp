/*
 * Play and stop travel as commands to the mixer thread, which renders blocks into the sample queue
 * until it is full and then sleeps. The SDL callback drains that queue, stamps the clock and wakes
 * the thread when it has asked for room. Generation numbers tie the clock to the latest request,
 * so a position is answered only once the thread has taken up that very play. The queue has its
 * own mutex, while clock and meters are atomics that the threads read without it. The device and
 * the thread start together, once, on first need.
 */
#include "media/audio_out.hpp"

#include <SDL.h>
#include <pthread.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <variant>

#include "base/thread.hpp"
#include "base/thread_failure.hpp"

namespace media {

// Named (not anonymous) because Mixer::Impl holds these.
namespace audio_out_detail {

struct PlayCommand {
    std::vector<MixSource> sources;
    double from = 0;
    std::uint64_t generation = 0;
};
struct StopCommand {};
using MixerCommand = std::variant<PlayCommand, StopCommand>;

// An unbounded channel the mixer sleeps on; closed when the Mixer is dropped. The device's callback
// also wakes it, through `room`, when it has taken sound the mixer waits to replace.
struct CommandChannel {
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<MixerCommand> items;
    bool closed = false;
    bool room = false;

    // Commands sent after closing are dropped. The lock is released before the notify, so the
    // woken thread doesn't run straight into a held mutex.
    void send(MixerCommand c) {
        {
            std::lock_guard lock(mutex);
            if (closed) return;
            items.push_back(std::move(c));
        }
        ready.notify_one();
    }
    void make_room() {
        {
            std::lock_guard lock(mutex);
            // A flag rather than a queued item: several callbacks before the mixer wakes still
            // cause one refill.
            room = true;
        }
        ready.notify_one();
    }
    enum class Got { Item, Room, Closed };
    Got receive(MixerCommand& out) {
        std::unique_lock lock(mutex);
        ready.wait(lock, [&] { return closed || room || !items.empty(); });
        // Commands go first, even after closing, so what was queued is still handed out before
        // Closed. A pending room flag stays set meanwhile and is answered by a later call.
        if (!items.empty()) {
            out = std::move(items.front());
            items.pop_front();
            return Got::Item;
        }
        if (closed) return Got::Closed;
        room = false;
        return Got::Room;
    }
    void close() {
        {
            std::lock_guard lock(mutex);
            closed = true;
        }
        ready.notify_all();
    }
};

// Owned jointly by the Impl and the mixer thread. The device callback holds only a raw pointer, so
// the device must be closed before the Impl lets go.
struct Shared {
    SampleQueue queue;
    PlayClock clock;
    LevelMeters meters;
    CommandChannel commands;
    int channels = 2;
    // Set by the mixer while a play's queue stands full: the next callback wakes it to fill it again.
    // At rest nothing is set, and the callbacks of the idle device wake nobody.
    std::atomic<bool> wants_room{false};
    std::atomic<std::uint64_t> turns{0};
};

void audio_out_raise(std::atomic<std::uint32_t>& meter, float v) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(v);
    std::uint32_t cur = meter.load();
    // A failed exchange reloads cur, so the loop ends either with v stored or with another value
    // at least as large in place. A NaN compares false and leaves the meter alone.
    while (std::bit_cast<float>(cur) < v && !meter.compare_exchange_weak(cur, bits)) {}
}

}  // namespace audio_out_detail

std::size_t take_sample_frames(std::deque<float>& samples, float* out, std::size_t frames, std::size_t channels) {
    // Taken in one run, not a sample at a time: the callback holds the queue's lock the mixer waits on.
    const std::size_t taken = std::min(frames, samples.size() / 2);
    const auto end = samples.begin() + static_cast<std::ptrdiff_t>(2 * taken);
    if (channels == 2) {
        std::copy(samples.begin(), end, out);
    } else {
        auto it = samples.begin();
        for (std::size_t f = 0; f < taken; ++f, it += 2) {
            float* frame = out + f * channels;
            frame[0] = it[0];
            if (channels > 1) frame[1] = it[1];
            // For mono both ends of this fill are frame + 1, so nothing is written; with six
            // channels it silences channels 2 to 5.
            std::fill(frame + std::min<std::size_t>(channels, 2), frame + channels, 0.0f);
        }
    }
    samples.erase(samples.begin(), end);
    // When 1024 frames are asked for and 600 are queued, the last 424 are silence. They aren't in
    // the returned count, so the play clock doesn't advance over them.
    std::fill(out + taken * channels, out + frames * channels, 0.0f);
    return taken;
}

namespace audio_out_detail {

void SDLCALL audio_out_callback(void* user, Uint8* stream, int len) {
    auto* shared = static_cast<Shared*>(user);
    auto* out = reinterpret_cast<float*>(stream);
    const auto channels = static_cast<std::size_t>(shared->channels);
    const std::size_t frames = static_cast<std::size_t>(len) / sizeof(float) / channels;
    // Held to the end of the callback, so the mixer can't clear the queue or move the base frame
    // count between the taking and the stamp.
    std::lock_guard lock(shared->queue.mutex);
    const std::uint64_t played_before = shared->clock.frames_played.load();
    shared->clock.frames_played.fetch_add(take_sample_frames(shared->queue.samples, out, frames, channels));
    PlayClock& c = shared->clock;
    const std::uint64_t played = c.frames_played.load();
    // The sequence is odd from here until the second increment, which tells a reader that the
    // three values may not belong together yet.
    c.stamp_sequence.fetch_add(1);
    c.stamp_frames.store(played);
    c.stamp_taken.store(played - played_before);
    c.stamp_ns.store(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
    c.stamp_sequence.fetch_add(1);
    // The exchange takes the request back as it is read, so one request from the mixer causes one
    // wake-up and not one per callback.
    if (shared->wants_room.exchange(false)) shared->commands.make_room();
}

void mixer_thread(std::shared_ptr<Shared> shared, std::uint32_t rate) {
    std::vector<float> block(1024);
    // Counted in samples, for 0.08 s of stereo: at 48000 Hz that is 3840 frames or 7680 samples.
    // The level is tested before a block is added, so the queue can end above it: seven blocks of
    // 1024 make 7168, and the eighth brings it to 8192.
    const std::size_t high_water = 2 * static_cast<std::size_t>(std::floor(rate * 0.08));
    std::optional<Mix> mix;
    for (;;) {
        MixerCommand cmd;
        // Woken by a command or by the device having taken sound, never by a clock: a full queue
        // that nothing drains (no device) keeps the thread asleep.
        const auto got = shared->commands.receive(cmd);
        shared->turns.fetch_add(1);
        if (got == CommandChannel::Got::Closed) return;
        if (got == CommandChannel::Got::Item) {
            if (auto* play = std::get_if<PlayCommand>(&cmd)) {
                {
                    // Emptying the queue and moving the base happen under one lock, so no callback
                    // can count old sound towards the new play. frames_played is never reset; the
                    // base is subtracted from it instead.
                    std::lock_guard lock(shared->queue.mutex);
                    shared->queue.samples.clear();
                    shared->clock.base_frames.store(shared->clock.frames_played.load());
                    shared->clock.start_time.store(std::bit_cast<std::uint64_t>(play->from));
                    shared->clock.playing_generation.store(play->generation);
                }
                // Built after the lock is released, so preparing the sources doesn't hold up the
                // device callback.
                mix.emplace(Mix::create(std::move(play->sources), rate, play->from));
            } else {
                // Withdraws an outstanding request, otherwise the next callback would wake the
                // thread with nothing to render.
                shared->wants_room.store(false);
                std::lock_guard lock(shared->queue.mutex);
                shared->queue.samples.clear();
                mix.reset();
            }
        }
        // Commands are looked at again only once the queue is full. Without a mix a wake-up falls
        // straight through to the next wait.
        while (mix) {
            {
                std::lock_guard lock(shared->queue.mutex);
                if (shared->queue.samples.size() >= high_water) {
                    // Asked under the queue's lock: a callback that takes sound after this sees it.
                    shared->wants_room.store(true);
                    break;
                }
            }
            // Rendered without the queue's lock, which is taken again just for the copy, so the
            // callback waits as little as possible.
            render_mix(*mix, block);
            for (std::size_t i = 0; i + 1 < block.size(); i += 2) {
                audio_out_raise(shared->meters.left, std::fabs(block[i]));
                audio_out_raise(shared->meters.right, std::fabs(block[i + 1]));
            }
            std::lock_guard lock(shared->queue.mutex);
            shared->queue.samples.insert(shared->queue.samples.end(), block.begin(), block.end());
        }
    }
}

}  // namespace audio_out_detail

using namespace audio_out_detail;

struct Mixer::Impl {
    std::shared_ptr<Shared> shared = std::make_shared<Shared>();
    SDL_AudioDeviceID device = 0;
    bool sdl_audio = false;
    std::uint32_t rate = 48000;
    base::Thread thread;
    std::once_flag started;
    // Lets stop() tell whether a device was ever asked for, without starting one itself.
    std::atomic<bool> opened{false};

    // The sound system is started by the first call that needs a device: started at launch, its
    // driver's hot-plug thread wakes the idle editor ten times a second though nothing plays.
    void start() {
        std::call_once(started, [this] {
            open_device();
            opened.store(true);
        });
    }
    void open_device();

    ~Impl() {
        // The order matters: closing the channel lets the thread return, or the join would wait
        // for ever. The device is closed while the shared state still exists, because its callback
        // uses it.
        shared->commands.close();
        if (thread.joinable()) thread.join();
        if (device) SDL_CloseAudioDevice(device);
        if (sdl_audio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

Mixer::Mixer() = default;
Mixer::~Mixer() = default;
Mixer::Mixer(Mixer&&) noexcept = default;
Mixer& Mixer::operator=(Mixer&&) noexcept = default;

void Mixer::Impl::open_device() {
    auto& impl = *this;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        impl.sdl_audio = true;
        SDL_AudioSpec config{};
        char* name = nullptr;
        SDL_AudioSpec want{};
        bool have_config = SDL_GetDefaultAudioInfo(&name, &config, 0) == 0 && config.channels > 0 && config.freq > 0;
        SDL_free(name);
        if (have_config) {
            want.freq = config.freq;
            want.channels = config.channels;
        } else {
            // Some drivers cannot describe their default device; let the device pick.
            want.freq = 48000;
            want.channels = 2;
        }
        want.format = AUDIO_F32SYS;
        want.samples = 1024;
        want.callback = audio_out_callback;
        want.userdata = impl.shared.get();
        SDL_AudioSpec have{};
        // With a known configuration no changes are allowed, so SDL converts to what was asked
        // for. Otherwise the device's own frequency and channel count are accepted and read back
        // from have.
        const int changes = have_config ? 0 : SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE;
        impl.shared->channels = want.channels;
        impl.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, changes);
        if (impl.device != 0 && have.channels > 0) {
            impl.shared->channels = have.channels;
            impl.rate = static_cast<std::uint32_t>(have.freq);
            // The buffer now being filled is heard after one device buffer.
            const double latency = std::min(static_cast<double>(have.samples) / have.freq, 0.5);
            impl.shared->clock.latency_us.store(static_cast<std::uint64_t>(latency * 1e6));
            // SDL opens devices paused, so the callback first runs here, after the channel count
            // and latency are settled.
            SDL_PauseAudioDevice(impl.device, 0);
        } else {
            if (impl.device) SDL_CloseAudioDevice(impl.device);
            impl.device = 0;
            impl.rate = 48000;
        }
    }
    // Started even without a device, when it fills the queue once and sleeps. The rate is copied,
    // so it must be final by now.
    auto thread =
        base::spawn_named("audio-mixer", [shared = impl.shared, rate = impl.rate] { mixer_thread(shared, rate); });
    // Without its thread the mixer plays nothing, as without a device; the editor goes on.
    if (thread) impl.thread = std::move(*thread);
    else base::tell_current_thread_failure("the sound can't be played: " + thread.error());
}

Mixer start_audio_mixer() {
    Mixer m;
    m.impl_ = std::make_unique<Mixer::Impl>();
    return m;
}

void Mixer::play(double from, std::vector<MixSource> sources) {
    impl_->start();
    // Raised before the command is sent, so clock() gives nothing from here until the mixer takes
    // up this play. The first generation is 1, which leaves 0 to mean that nothing has played.
    const std::uint64_t g = impl_->shared->clock.requested_generation.fetch_add(1) + 1;
    impl_->shared->commands.send(PlayCommand{std::move(sources), from, g});
}

void Mixer::stop() {
    if (!impl_->opened.load()) return;  // nothing has played
    impl_->shared->clock.requested_generation.fetch_add(1);
    impl_->shared->commands.send(StopCommand{});
    // Cleared here so the device falls silent without waiting for the thread. A block being
    // rendered now may still be added, and the thread clears again when it reaches the command.
    std::lock_guard lock(impl_->shared->queue.mutex);
    impl_->shared->queue.samples.clear();
}

double play_clock_reading(const PlayStamp& stamp, std::uint64_t base, double start, double latency, double rate,
                          std::int64_t at_ns) {
    const std::uint64_t heard = stamp.played > base ? stamp.played - base : 0;
    const double since = static_cast<double>(at_ns - stamp.ns) / 1e9;
    const double on = std::clamp(since, 0.0, static_cast<double>(std::min(stamp.taken, heard)) / rate);
    // With start 10, base 48000, played 50048, 0.01 s since the stamp, a latency of 0.0213 and a
    // rate of 48000, this is 10 + 0.0427 + 0.01 - 0.0213, about 10.031. Until the latency has
    // passed, the result stays at start.
    return std::max(start + static_cast<double>(heard) / rate + on - latency, start);
}

std::optional<double> Mixer::clock() const {
    if (!impl_->device) return std::nullopt;
    auto& c = impl_->shared->clock;
    const std::uint64_t playing = c.playing_generation.load();
    if (playing == 0 || playing != c.requested_generation.load()) return std::nullopt;
    PlayStamp stamp;
    // Retries while a callback is writing (odd) or when one wrote during the read (sequence
    // changed), so the three values come from the same callback.
    for (;;) {
        const std::uint64_t before = c.stamp_sequence.load();
        if (before % 2 == 0) {
            stamp = {c.stamp_frames.load(), c.stamp_taken.load(), c.stamp_ns.load()};
            if (c.stamp_sequence.load() == before) break;
        }
        std::this_thread::yield();
    }
    const std::uint64_t base = c.base_frames.load();
    // The mixer has taken up the play, but the device has taken none of its sound yet.
    if (stamp.played <= base) return std::nullopt;
    double t = play_clock_reading(
        stamp, base, std::bit_cast<double>(c.start_time.load()), static_cast<double>(c.latency_us.load()) / 1e6,
        impl_->rate,
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
    // Within one play the time only moves on (a callback that came late or short must not step it back).
    if (c.answered_generation.load() == playing) t = std::max(t, std::bit_cast<double>(c.answered_time.load()));
    // The time is stored before its generation, so whoever sees the generation match also finds a
    // time that belongs to it.
    c.answered_time.store(std::bit_cast<std::uint64_t>(t));
    c.answered_generation.store(playing);
    return t;
}

std::pair<float, float> Mixer::take_levels() {
    auto& m = impl_->shared->meters;
    // Zero bits are 0.0f. Reading and resetting in one exchange means a peak raised meanwhile
    // counts in this reading or the next and isn't lost.
    return {std::bit_cast<float>(m.left.exchange(0)), std::bit_cast<float>(m.right.exchange(0))};
}

std::uint32_t Mixer::rate() const {
    // The rate is known only after the device has been opened, so even this query starts it.
    impl_->start();
    return impl_->rate;
}
bool Mixer::has_stream() const {
    impl_->start();
    return impl_->device != 0;
}

std::uint64_t Mixer::turns() const { return impl_->shared->turns.load(); }

std::size_t Mixer::queued_samples() const {
    std::lock_guard lock(impl_->shared->queue.mutex);
    // Counts single floats, two for each stereo frame.
    return impl_->shared->queue.samples.size();
}

}  // namespace media
