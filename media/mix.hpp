#pragma once
// The mix renderer: the timeline's sound as interleaved stereo 32-bit floats, one block at a
// time, with volume keys, fades, mutes under bleeps, join ramps, reverse, speed, cleaned
// voice copies, live denoise, ducking and a limiter.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/motion/key_point.hpp"
#include "media/denoise.hpp"
#include "media/mix_source.hpp"
#include "media/source_fault.hpp"

namespace media {

struct JoinRamp {
    double from = 0;
    double to = 0;
    std::uint8_t kind = 2;  // 0 falling, 1 rising, 2 none; odd counts as rising, other even as falling
};

struct CleanedCopy {
    std::filesystem::path path;
    float amount = 0.82f;
};

enum DuckRole : std::uint8_t { kDuckPlain = 0, kDuckDucked = 1, kDuckVoice = 2 };

struct MixSource {
    std::filesystem::path path;
    std::optional<CleanedCopy> cleaned;
    JoinRamp head_ramp;
    JoinRamp tail_ramp;
    double start = 0;
    double duration = 0;
    double source_in = 0;
    double speed = 1;
    double fade_in = 0;
    double fade_out = 0;
    std::shared_ptr<const DenoiseSettings> denoise;
    std::shared_ptr<const std::vector<core::KeyPoint>> volume_keys;             // time order, from `start`
    std::shared_ptr<const std::vector<std::pair<double, double>>> mute_ranges;  // sorted, merged
    float volume = 1;
    bool reversed = false;
    bool keep_pitch = true;
    std::uint8_t duck = kDuckPlain;
    std::uint8_t bleep = 255;  // 255: a media source; else the bleep sound kind
};

struct MixSlot {
    MixSource source;
    std::unique_ptr<SoundSource> chain;  // absent: closed
};

// One slot per source, all closed.
[[nodiscard]] std::vector<MixSlot> collect_mix_sources(std::vector<MixSource> sources);

class Mix {
public:
    [[nodiscard]] static Mix create(std::vector<MixSource> sources, std::uint32_t rate, double start);

    [[nodiscard]] double time() const { return time_; }
    [[nodiscard]] std::uint32_t rate() const { return rate_; }
    // Told whenever a source's file cannot be opened (the source stays silent), and of each stretch of
    // its sound read with errors.
    void set_unreadable_sink(SourceFaultSink sink) { unreadable_ = std::move(sink); }

    // Diagnostics: how many times a source's file was opened.
    [[nodiscard]] std::uint64_t readers_opened() const { return readers_opened_; }

    friend void render_mix(Mix& mix, std::span<float> out);

private:
    friend struct TestProbe;
    struct IdleReader {
        std::filesystem::path path;
        AudioReader reader;
    };
    static constexpr std::size_t kIdleReaders = 4;

    void open_slot(MixSlot& slot, double t0);
    void close_slot(MixSlot& slot);
    [[nodiscard]] std::optional<AudioReader> take_idle_reader(const std::filesystem::path& path, std::uint32_t rate);
    void mix_source(MixSlot& slot, double t0, std::size_t frames, std::span<float> out, bool ducking);

    std::vector<MixSlot> sources_;
    std::deque<IdleReader> idle_;  // readers of ended sources, oldest first
    std::uint64_t readers_opened_ = 0;
    SourceFaultSink unreadable_;
    std::vector<float> scratch_;
    std::vector<float> voice_bus_;
    std::vector<float> music_bus_;
    double time_ = 0;
    std::uint32_t rate_ = 48000;
    float limiter_gain_ = 1.0f;
    float duck_level_ = 0.0f;
    std::uint32_t duck_hold_ = 0;
};

// Fills out (len samples) and moves the mix's time on by ⌊len / 2⌋ / rate seconds.
void render_mix(Mix& mix, std::span<float> out);

}  // namespace media
