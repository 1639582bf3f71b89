/*
 * Mixes timed sources into blocks of interleaved stereo, one render_mix call after another.
 * open_slot builds a slot's chain of stages up to about a second ahead of its start, mix_source
 * pulls sound from it for each block it overlaps, and close_slot drops it after its end, keeping a
 * reusable reader for later slots. Ducked sources gather on a bus of their own, which is lowered
 * by the voice level before it joins the output, and a peak limiter comes last. Time, duck level,
 * hold count and limiter gain carry over between calls, so blocks must be rendered in order.
 */
#include "media/mix.hpp"

#include <algorithm>
#include <cmath>
#include <deque>
#include <numbers>

#include "media/audio_helpers.hpp"
#include "media/audio_reader.hpp"
#include "media/bleep.hpp"
#include "media/stretch.hpp"

namespace media {

namespace {

// Half away from zero; negative gives 0, too large the largest count.
std::uint64_t mix_round_count(double v) {
    // Written as a negated test so that NaN also gives 0.
    if (!(v > 0)) return 0;
    const double r = std::round(v);
    // As a double this constant is 2^64, the first value the cast below could not hold.
    if (r >= 18446744073709551615.0) return UINT64_MAX;
    return static_cast<std::uint64_t>(r);
}

// A non-finite sample could lodge in state that outlives the block, such as the duck level.
void mix_sanitise(std::span<float> s) {
    for (float& v : s)
        if (!std::isfinite(v)) v = 0.0f;
}

// A failed read gives a whole block of silence, so one bad file does not stop the mix. The same
// happens after the reader has been taken.
class DecoderSource : public SoundSource {
public:
    explicit DecoderSource(AudioReader reader) : reader_(std::move(reader)) {}
    void read(std::span<float> out) override {
        if (!reader_ || !reader_->read(out)) std::fill(out.begin(), out.end(), 0.0f);
        mix_sanitise(out);
    }
    std::optional<AudioReader> take_reader() override {
        std::optional<AudioReader> r = std::move(reader_);
        // Moving out of an optional leaves it engaged, so the reset is what makes a later read see
        // that the reader is gone.
        reader_.reset();
        return r;
    }

private:
    std::optional<AudioReader> reader_;
};

// Plays backwards by reading forward chunks of up to one second that end at the cursor, then
// queueing their frames last to first. With the cursor at 5.0 and the floor at 2.5 it reads 4–5,
// 3–4 and 2.5–3, then gives silence.
class ReversedSource : public SoundSource {
public:
    ReversedSource(AudioReader reader, double cursor, double floor)
        : reader_(std::move(reader)), cursor_(cursor), floor_(floor) {}
    void read(std::span<float> out) override {
        std::vector<float> chunk;
        while (queue_.size() < out.size()) {
            // The tolerance stops rounding left over from the repeated subtraction from starting
            // one more tiny chunk.
            if (cursor_ <= floor_ + 1e-6) break;
            const double len = std::min(cursor_ - floor_, 1.0);
            const std::uint64_t n = mix_round_count(static_cast<double>(reader_.rate()) * len);
            chunk.assign(2 * n, 0.0f);
            // A failed chunk becomes silence of the same length, so the sound after it keeps its
            // place in time.
            if (!reader_.seek(cursor_ - len) || !reader_.read(chunk)) std::fill(chunk.begin(), chunk.end(), 0.0f);
            mix_sanitise(chunk);
            // Whole frames are reversed, not single floats, which keeps left and right on their
            // own sides.
            for (std::uint64_t f = n; f-- > 0;) {
                queue_.push_back(chunk[2 * f]);
                queue_.push_back(chunk[2 * f + 1]);
            }
            cursor_ -= len;
        }
        const std::size_t take = std::min(queue_.size(), out.size());
        for (std::size_t i = 0; i < take; ++i) {
            out[i] = queue_.front();
            queue_.pop_front();
        }
        std::fill(out.begin() + static_cast<std::ptrdiff_t>(take), out.end(), 0.0f);
    }

private:
    AudioReader reader_;
    std::deque<float> queue_;
    double cursor_;
    double floor_;
};

// The position counts floats, not frames, and must not exceed the sample count, since read
// subtracts the two unsigned; open_slot clamps it.
class BufferSource : public SoundSource {
public:
    BufferSource(std::vector<float> samples, std::size_t position)
        : samples_(std::move(samples)), position_(position) {}
    void read(std::span<float> out) override {
        const std::size_t n = std::min(samples_.size() - position_, out.size());
        std::copy_n(samples_.begin() + static_cast<std::ptrdiff_t>(position_), n, out.begin());
        std::fill(out.begin() + static_cast<std::ptrdiff_t>(n), out.end(), 0.0f);
        position_ += n;
    }

private:
    std::vector<float> samples_;
    std::size_t position_;
};

class ChannelBlend : public SoundSource {
public:
    ChannelBlend(std::unique_ptr<SoundSource> inner, float amount) : inner_(std::move(inner)), amount_(amount) {}
    void read(std::span<float> out) override {
        inner_->read(out);
        for (std::size_t i = 0; i + 1 < out.size(); i += 2) {
            // An amount of 1 takes only the first channel and 0 only the second. This is the
            // formula measure_loudness applies for its blend, so both must change together.
            const float m = out[i] * amount_ + out[i + 1] * (1.0f - amount_);
            out[i] = out[i + 1] = 2.0f * m;
        }
    }

private:
    std::unique_ptr<SoundSource> inner_;
    float amount_;
};

// The outermost stage of every chain open_slot builds; without denoisers it passes the sound
// through. Each channel has a Denoiser of its own, so the two sides never share one.
class DenoiseStage : public SoundSource {
public:
    DenoiseStage(std::unique_ptr<SoundSource> inner, std::optional<std::pair<Denoiser, Denoiser>> denoisers)
        : inner_(std::move(inner)), denoisers_(std::move(denoisers)) {}
    void read(std::span<float> out) override {
        inner_->read(out);
        if (!denoisers_) return;
        const std::size_t frames = out.size() / 2;
        left_ = stereo_channel(out, StereoSide::left, 0, frames);
        right_ = stereo_channel(out, StereoSide::right, 0, frames);
        denoisers_->first.process(left_);
        denoisers_->second.process(right_);
        for (std::size_t i = 0; i < frames; ++i) {
            out[2 * i] = left_[i];
            out[2 * i + 1] = right_[i];
        }
    }
    // close_slot sees only this outer stage, so the request has to be handed inwards to reach the
    // reader.
    std::optional<AudioReader> take_reader() override { return inner_->take_reader(); }

private:
    std::unique_ptr<SoundSource> inner_;
    std::optional<std::pair<Denoiser, Denoiser>> denoisers_;
    std::vector<float> left_, right_;
};

// Kind 2 means no ramp; other even kinds fall and odd ones rise. The quarter sine keeps the power
// of a crossfade steady: halfway, both sides are at 0.707, and their squares add up to 1.
float mix_ramp_factor(const JoinRamp& r, double t) {
    if (r.kind == 2) return 1.0f;
    // The tiny minimum length turns a zero-length ramp into a step instead of a division by zero.
    double q = std::clamp((t - r.from) / std::max(r.to - r.from, 1e-9), 0.0, 1.0);
    if (r.kind % 2 == 0) q = 1.0 - q;
    return static_cast<float>(std::sin(q * std::numbers::pi / 2));
}

}  // namespace

std::vector<MixSlot> collect_mix_sources(std::vector<MixSource> sources) {
    std::vector<MixSlot> slots;
    slots.reserve(sources.size());
    // A null chain marks a slot that is not open.
    for (auto& s : sources) slots.push_back(MixSlot{std::move(s), nullptr});
    return slots;
}

Mix Mix::create(std::vector<MixSource> sources, std::uint32_t rate, double start) {
    Mix m;
    m.sources_ = collect_mix_sources(std::move(sources));
    m.rate_ = rate;
    m.time_ = start;
    return m;
}

// The chain is stored only at the very end, or in the bleep branch, so a failed open or seek
// leaves it null; render_mix then skips the slot and tries again on its next call.
void Mix::open_slot(MixSlot& slot, double t0) {
    const MixSource& src = slot.source;
    // Seconds of the source already past at t0; 0 when the slot is opened ahead of its start.
    const double before = std::max(t0, src.start) - src.start;
    if (src.bleep != kBleepMediaSource) {
        auto mono = bleep_sound(src.bleep, rate_, src.duration);
        std::vector<float> stereo(2 * mono.size());
        for (std::size_t i = 0; i < mono.size(); ++i) stereo[2 * i] = stereo[2 * i + 1] = mono[i];
        // Twice the frame count, as the buffer is interleaved: 0.5 s at 48000 is float 48000,
        // always an even index.
        const std::size_t pos = static_cast<std::size_t>(std::min<std::uint64_t>(
            2 * mix_round_count(static_cast<double>(rate_) * std::max(before, 0.0)), stereo.size()));
        slot.chain =
            std::make_unique<DenoiseStage>(std::make_unique<BufferSource>(std::move(stereo), pos), std::nullopt);
        return;
    }
    // Outside this range, or within 0.001 of normal speed, the speed change is left to the
    // decoding rate below.
    const bool stretch = src.keep_pitch && src.speed >= 0.5 && src.speed <= 2.0 && std::fabs(src.speed - 1.0) > 0.001;
    std::uint32_t dr = rate_;
    if (!stretch) {
        // Speed comes from decoding at another rate and playing at rate_: speed 2 at 48000 decodes
        // 24000 frames per source second, which then last half a second, with the pitch raised.
        // NaN is replaced first because clamp would let it through.
        const double d = std::round(static_cast<double>(rate_) / std::max(src.speed, 0.05));
        dr = static_cast<std::uint32_t>(std::clamp(std::isnan(d) ? 1000.0 : d, 1000.0, 4294967295.0));
    }
    std::optional<AudioReader> reader;
    bool from_cleaned = false;
    // If the cleaned copy does not open, the source's own file is used, and from_cleaned stays
    // false so that its real left and right are not blended.
    if (src.cleaned) {
        if (auto r = AudioReader::open(src.cleaned->path, dr)) {
            reader.emplace(std::move(*r));
            from_cleaned = true;
        }
    }
    // A forward source seeks before its first read, which with a new decoder leaves a reader as a
    // fresh one: an ended source's reader of the same file and rate serves it without opening and
    // reading the file's header again.
    if (!reader && !src.reversed) reader = take_idle_reader(src.path, dr);
    if (!reader) {
        auto r = AudioReader::open(src.path, dr);
        if (!r) {
            if (unreadable_)
                unreadable_(src.path, SourceFault{SourceFault::Kind::sound_left_out, r.error().code, 0, {}});
            return;
        }
        reader.emplace(std::move(*r));
        ++readers_opened_;
        // The file's own stretches read with errors (a cleaned copy's are the clean-up's business).
        if (unreadable_) {
            // Sink and path are captured by value because the reader can outlive this slot on the
            // idle list.
            reader->on_damage([sink = unreadable_, path = src.path](double from, double to, uint64_t errors) {
                SourceFault damaged{SourceFault::Kind::damaged, 0, 0, {}};
                damaged.damage.add(from, to, errors);
                sink(path, damaged);
            });
        }
    }
    reader->set_follow_timestamps(true);
    const bool live = src.denoise && !src.cleaned;
    std::unique_ptr<SoundSource> chain;
    double p = 0;
    bool pre_roll = false;
    if (src.reversed) {
        // Starts from the far end of what is still to play: source_in 10, duration 4, speed 2 and
        // 1 s past give 10 + 3 × 2 = 16.
        const double cursor = src.source_in + std::max(src.duration - before, 0.0) * src.speed;
        chain = std::make_unique<ReversedSource>(std::move(*reader), cursor, src.source_in);
    } else {
        p = src.source_in + before * src.speed;
        pre_roll = live && !stretch;
        // Starts up to 1024 frames early, so that the new denoisers have run on real sound before
        // the first frame that is heard.
        const double at = pre_roll ? std::max(p - 1024.0 / dr, 0.0) : p;
        if (!reader->seek(at)) return;
        chain = std::make_unique<DecoderSource>(std::move(*reader));
    }
    if (from_cleaned) {
        const float amount = std::isnan(src.cleaned->amount) ? 0.0f : std::clamp(src.cleaned->amount, 0.0f, 1.0f);
        chain = std::make_unique<ChannelBlend>(std::move(chain), amount);
    }
    // When stretching, dr equals rate_, so the stretcher's input and output share one rate.
    if (stretch) chain = std::make_unique<TimeStretcher>(std::move(chain), src.speed, rate_);
    std::optional<std::pair<Denoiser, Denoiser>> denoisers;
    if (live) denoisers.emplace(Denoiser::create(*src.denoise, dr), Denoiser::create(*src.denoise, dr));
    chain = std::make_unique<DenoiseStage>(std::move(chain), std::move(denoisers));
    if (pre_roll) {
        // Must match the early seek above, or the source would start out of place. Near the file's
        // start fewer frames exist: p = 1/64 s at 48000 leaves 750, so 1500 floats are read and
        // dropped.
        const double frames_before = std::floor(p * dr);
        const std::size_t count = 2 * static_cast<std::size_t>(std::min(1024.0, std::max(frames_before, 0.0)));
        std::vector<float> warm(count);
        chain->read(warm);
    }
    slot.chain = std::move(chain);
}

std::optional<AudioReader> Mix::take_idle_reader(const std::filesystem::path& path, std::uint32_t rate) {
    for (auto it = idle_.begin(); it != idle_.end(); ++it) {
        if (it->path != path || it->reader.rate() != rate) continue;
        std::optional<AudioReader> r = std::move(it->reader);
        idle_.erase(it);
        // The reader has already left the list, so one that cannot be renewed is dropped and the
        // caller opens the file afresh.
        if (!r->renew_decoder()) return std::nullopt;
        return r;
    }
    return std::nullopt;
}

void Mix::close_slot(MixSlot& slot) {
    if (!slot.chain) return;
    // Only a plain media source's chain gives its reader up (not a reversed one, a cleaned copy's
    // blend, a time-stretched one or a bleep), and that reader reads `path`.
    if (slot.source.bleep == kBleepMediaSource && !slot.source.reversed) {
        if (auto r = slot.chain->take_reader()) {
            idle_.push_back(IdleReader{slot.source.path, std::move(*r)});
            // The front has waited longest and goes first.
            if (idle_.size() > kIdleReaders) idle_.pop_front();
        }
    }
    slot.chain.reset();
}

// Reads exactly the frames of this block in which the source sounds, so the chain advances in step
// with the timeline. The chain must be open.
void Mix::mix_source(MixSlot& slot, double t0, std::size_t frames, std::span<float> out, bool ducking) {
    const MixSource& src = slot.source;
    const double end = src.start + src.duration;
    // a and b bound the sounding frames within the block: at 48000, a source starting 5 ms after
    // t0 has a = 240.
    const std::uint64_t a = mix_round_count(std::max(src.start - t0, 0.0) * rate_);
    const std::uint64_t b = std::min<std::uint64_t>(frames, mix_round_count((end - t0) * rate_));
    if (b <= a) return;
    const std::size_t n = 2 * static_cast<std::size_t>(b - a);
    if (scratch_.size() < n) scratch_.resize(n, 0.0f);
    std::span<float> buf(scratch_.data(), n);
    slot.chain->read(buf);
    const bool has_keys = src.volume_keys && !src.volume_keys->empty();
    for (std::size_t i = 0; i < b - a; ++i) {
        const std::size_t k = static_cast<std::size_t>(a) + i;
        const double t = static_cast<double>(k) / rate_ + t0;
        const double d = t - src.start;
        float v = src.volume;
        // A key value replaces the source's volume rather than scaling it.
        if (has_keys)
            if (auto kv = core::keyframes_value_at(*src.volume_keys, d)) v = static_cast<float>(*kv);
        double f = 1.0;
        // Where the fades overlap the lower one wins: 0.8 s fades on a 1 s source both give 0.625
        // at its middle.
        if (src.fade_in > 0) f = std::min(d / src.fade_in, 1.0);
        if (src.fade_out > 0) {
            const double r = (src.duration - d) / src.fade_out;
            if (!std::isnan(r)) f = std::min(f, r);
        }
        f = std::clamp(f, 0.0, 1.0);
        float m = 1.0f;
        if (src.mute_ranges)
            for (const auto& [from, to] : *src.mute_ranges) {
                if (t < from - 0.008 || t > to + 0.008) continue;
                // The 8 ms edges lie outside the range, which is itself fully silent. 4 ms before
                // it x is 0.5 and the factor 0.5; the cosine shape avoids a click.
                const double x = t < from ? (from - t) / 0.008 : t > to ? (t - to) / 0.008 : 0.0;
                m *= static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * std::clamp(x, 0.0, 1.0)));
            }
        const float j = mix_ramp_factor(src.head_ramp, t) * mix_ramp_factor(src.tail_ramp, t);
        const float g = v * static_cast<float>(f) * m * j;
        const float l = g * buf[2 * i], r = g * buf[2 * i + 1];
        // Ducked sound has to wait on its bus, because its gain depends on the voices of all slots
        // in the block.
        if (src.duck == kDuckDucked) {
            music_bus_[2 * k] += l;
            music_bus_[2 * k + 1] += r;
            continue;
        }
        out[2 * k] += l;
        out[2 * k + 1] += r;
        // The voice bus only measures level, as the sound itself is already in out. It has no room
        // unless ducking is on.
        if (src.duck == kDuckVoice && ducking) {
            voice_bus_[2 * k] += l;
            voice_bus_[2 * k + 1] += r;
        }
    }
}

void render_mix(Mix& mix, std::span<float> out) {
    std::fill(out.begin(), out.end(), 0.0f);
    const std::size_t frames = out.size() / 2;
    const double t0 = mix.time_;
    const double t1 = t0 + static_cast<double>(frames) / mix.rate_;
    // Checks all sources, not just those sounding now, so the duck level keeps following the voice
    // before the music starts.
    const bool ducking =
        std::ranges::any_of(mix.sources_, [](const MixSlot& s) { return s.source.duck == kDuckDucked; });
    if (ducking) {
        mix.voice_bus_.assign(out.size(), 0.0f);
        mix.music_bus_.assign(out.size(), 0.0f);
    } else {
        mix.voice_bus_.clear();
        mix.music_bus_.clear();
    }
    for (auto& slot : mix.sources_) {
        const double end = slot.source.start + slot.source.duration;
        // Closing within this loop lets a slot further down the list take over the reader in the
        // same call.
        if (t0 >= end) {
            mix.close_slot(slot);
            continue;
        }
        // Opening up to a second ahead keeps that work out of the block where the source is first
        // heard.
        if (slot.source.start > t1 + 1.0) continue;
        if (!slot.chain) {
            mix.open_slot(slot, t0);
            if (!slot.chain || slot.source.start >= t1) continue;
        }
        // A chain opened early must not be read yet, or its first frames would be lost.
        if (slot.source.start >= t1) continue;
        mix.mix_source(slot, t0, frames, out, ducking);
    }
    const float rate = static_cast<float>(mix.rate_);
    if (ducking) {
        // Per-frame smoothing factors with time constants of 20 ms for the rise and 250 ms for the
        // fall.
        const float attack = std::exp(-1.0f / (0.02f * rate));
        const float release = std::exp(-1.0f / (0.25f * rate));
        const auto hold = static_cast<std::uint32_t>(std::floor(0.35f * rate));
        for (std::size_t k = 0; k < frames; ++k) {
            const float level = std::max(std::fabs(mix.voice_bus_[2 * k]), std::fabs(mix.voice_bus_[2 * k + 1]));
            // Each frame above 0.02 restarts the 0.35 s hold, so shorter pauses in the speech do
            // not let the music come back up.
            if (level > 0.02f) mix.duck_hold_ = hold;
            if (level > mix.duck_level_) {
                mix.duck_level_ += (level - mix.duck_level_) * (1.0f - attack);
            } else if (mix.duck_hold_ > 0) {
                mix.duck_hold_ -= 1;
            } else {
                mix.duck_level_ += (level - mix.duck_level_) * (1.0f - release);
            }
            // A level of 0.02 or less leaves the music alone, 0.035 gives 0.625, and from 0.05 on
            // it stays at 0.25.
            const float duck = 1.0f - 0.75f * std::clamp((mix.duck_level_ - 0.02f) / 0.03f, 0.0f, 1.0f);
            out[2 * k] += mix.music_bus_[2 * k] * duck;
            out[2 * k + 1] += mix.music_bus_[2 * k + 1] * duck;
        }
    }
    // Recovery is linear and would take 0.15 s from 0 to full gain.
    const float step = 1.0f / (0.15f * rate);
    for (std::size_t k = 0; k < frames; ++k) {
        const float peak = std::max(std::fabs(out[2 * k]), std::fabs(out[2 * k + 1]));
        // The gain drops at once, on the very frame that is too loud: a peak of 1.78 sets it to
        // 0.5. Both channels share it, so the stereo image does not shift.
        if (mix.limiter_gain_ * peak > 0.89f) mix.limiter_gain_ = 0.89f / peak;
        else mix.limiter_gain_ = std::min(mix.limiter_gain_ + step, 1.0f);
        out[2 * k] = std::clamp(out[2 * k] * mix.limiter_gain_, -1.0f, 1.0f);
        out[2 * k + 1] = std::clamp(out[2 * k + 1] * mix.limiter_gain_, -1.0f, 1.0f);
    }
    mix.time_ = t1;
}

}  // namespace media
