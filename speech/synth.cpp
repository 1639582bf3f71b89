/*
 * Speaks a script's chunks in order and writes them as one WAV in two passes, because the loudness
 * gain depends on all of the speech. The first pass runs the backend on each chunk, trims, doubles
 * and fades its sound, and appends it as raw floats to a side file, while adding up the energy,
 * the sample count and the word times. The second pass reads that file back, levels the samples
 * and writes the WAV, its header last. Start times, the size check and the header all come from
 * the one running sample count.
 */
#include "speech/synth.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

#include <unistd.h>

#include "base/file_errors.hpp"

namespace speech {

// The first id lasts 8 and the others base / speed, at 600 samples per unit. Three ids at base 2
// and speed 1 give 8 + 2 + 2 = 12, so 7,200 samples; no ids give no sound.
SpeechResult FakeVoiceEngine::run(const std::vector<std::int64_t>& ids, const std::string&, float speed) const {
    SpeechResult r;
    // std::max would hand a NaN back, since comparing with it is false, so it is caught first. The
    // floor of 0.1 keeps zero and negative speeds out of the division.
    const float s = std::isnan(speed) ? 0.1f : std::max(speed, 0.1f);
    const float d = base / s;
    r.durations.assign(ids.size(), d);
    if (!r.durations.empty()) r.durations[0] = 8.0f;
    float sum = 0.0f;
    for (float x : r.durations) sum += x;
    const double count = static_cast<double>(sum) * 600.0;
    // A negative or NaN count has no valid cast to an unsigned size, so it becomes 0.
    const std::size_t n = count > 0 ? static_cast<std::size_t>(count) : 0;
    r.samples.resize(n);
    // The first id ends at sample 4,800 (8 * 600), so it stays silent and the tone belongs to the
    // ids after it.
    for (std::size_t j = 4800; j < n; ++j) r.samples[j] = 0.3f * std::sin(0.07f * static_cast<float>(j));
    return r;
}

// The engine's words pass through unchanged, while a save failure has its cause set in brackets.
std::string SynthError::message() const {
    switch (kind) {
    case Kind::Cancelled: return "Cancelled.";
    case Kind::Engine: return text;
    case Kind::Save: return "The voice could not be saved (" + text + ").";
    }
    return text;
}

// A pause other than 0 or 2 counts as the middle choice. There a sentence gives 0.3 s or 14,400
// samples and a paragraph twice that, 28,800; a cut gives 3,840 whatever the choice.
std::size_t pause_samples(ChunkEnd end, int pause) {
    if (end == ChunkEnd::Cut) return static_cast<std::size_t>(0.08 * wav_rate);
    const double sentence = pause == 0 ? 0.15 : pause == 2 ? 0.55 : 0.3;
    const double seconds = end == ChunkEnd::Paragraph ? sentence * 2 : sentence;
    return static_cast<std::size_t>(seconds * wav_rate);
}

// Even outputs copy the input; odd ones are the points halfway between, from a windowed sinc over
// 16 samples on either side. Past both ends the input counts as silence.
std::vector<float> upsample_2x(const std::vector<float>& in) {
    static const auto taps = [] {
        std::array<float, 32> h{};
        const float pi = std::numbers::pi_v<float>;
        for (int k = 0; k < 32; ++k) {
            // The half offset centres the taps on the midpoint and keeps x from being 0, where the
            // sinc would divide 0 by 0.
            const float x = static_cast<float>(k) - 15.5f;
            h[static_cast<std::size_t>(k)] =
                std::sin(pi * x) / (pi * x) *
                (0.42f + 0.5f * std::cos(pi * x / 16.0f) + 0.08f * std::cos(2.0f * pi * x / 16.0f));
        }
        return h;
    }();
    // Dividing by the taps' sum keeps a steady input at the same level in the odd outputs as in
    // the copied even ones.
    float c = 0.0f;
    for (float t : taps) c += t;
    const std::ptrdiff_t m = static_cast<std::ptrdiff_t>(in.size());
    std::vector<float> out(in.size() * 2);
    for (std::ptrdiff_t i = 0; i < m; ++i) {
        out[static_cast<std::size_t>(2 * i)] = in[static_cast<std::size_t>(i)];
        float acc = 0.0f;
        for (std::ptrdiff_t k = 0; k < 32; ++k) {
            // Taps 15 and 16 fall on in[i] and in[i + 1]. The index is signed because it starts
            // below zero for the first 15 samples.
            const std::ptrdiff_t j = i - 15 + k;
            if (j >= 0 && j < m) acc += taps[static_cast<std::size_t>(k)] * in[static_cast<std::size_t>(j)];
        }
        out[static_cast<std::size_t>(2 * i + 1)] = acc / c;
    }
    return out;
}

std::filesystem::path synth_sample_path(const std::filesystem::path& output) {
    auto p = output;
    p.replace_extension("raw");
    return p;
}

namespace {

std::string errno_text(int e) { return base::write_error_words(e); }

// A file written through an 8,192-byte buffer; every failure keeps its words (base::write_error_words).
class BufferedFile {
public:
    // Closes the file on early error returns. A failure here is lost, so a writer that must know
    // calls close() itself.
    ~BufferedFile() {
        if (f_) std::fclose(f_);
    }
    std::expected<void, std::string> open(const std::filesystem::path& p, const char* mode) {
        // A file written is made new ("x": never through a link or over a file made meanwhile).
        const bool writes = mode[0] == 'w';
        // Nothing to remove is fine; another failure ends the open, as the exclusive create below
        // needs the name to be free.
        if (writes && ::unlink(p.c_str()) != 0 && errno != ENOENT) return std::unexpected(errno_text(errno));
        f_ = std::fopen(p.c_str(), writes ? "wbx" : mode);
        if (!f_) return std::unexpected(errno_text(errno));
        if (std::setvbuf(f_, nullptr, _IOFBF, 8192) != 0) return std::unexpected(errno_text(errno));
        return {};
    }
    std::expected<void, std::string> write(const void* data, std::size_t n) {
        if (n > 0 && std::fwrite(data, 1, n, f_) != n) return std::unexpected(errno_text(errno));
        return {};
    }
    std::expected<std::size_t, std::string> read(void* data, std::size_t n) {
        // A short count without the error mark means the end of the file, which the caller sees as
        // fewer bytes than it asked for.
        const std::size_t got = std::fread(data, 1, n, f_);
        if (got < n && std::ferror(f_)) return std::unexpected(errno_text(errno));
        return got;
    }
    std::expected<void, std::string> flush() {
        if (std::fflush(f_) != 0) return std::unexpected(errno_text(errno));
        return {};
    }
    std::expected<void, std::string> seek_start() {
        if (std::fseek(f_, 0, SEEK_SET) != 0) return std::unexpected(errno_text(errno));
        return {};
    }
    std::expected<void, std::string> sync() {
        // fsync covers only what the kernel already has, so flush() has to come first or the
        // buffered bytes are left out.
        if (::fsync(fileno(f_)) != 0) return std::unexpected(errno_text(errno));
        return {};
    }
    std::expected<void, std::string> close() {
        // fclose ends the stream even when it fails, so the pointer is taken out first and the
        // destructor can't close it again.
        std::FILE* f = std::exchange(f_, nullptr);
        if (std::fclose(f) != 0) return std::unexpected(errno_text(errno));
        return {};
    }

private:
    std::FILE* f_ = nullptr;
};

// Lowest byte first whatever the machine's own order, as WAV fields need and as the second pass
// expects of the stored floats.
void put_u32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
void put_u16(unsigned char* p, std::uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

}  // namespace

// Up to 0.95 the level is linear; above it tanh squeezes the excess into the last 0.05 without a
// step at the join. A levelled 0.5 becomes 16,384, and 1.0 becomes about 0.988, or 32,376.
std::int16_t level_sample(float x, float gain) {
    float q = x * gain;
    const float w = 1.0f - 0.95f;
    if (std::fabs(q) > 0.95f) q = std::copysign(0.95f + w * std::tanh((std::fabs(q) - 0.95f) / w), q);
    q = std::clamp(q, -1.0f, 1.0f) * 32767.0f;
    const float r = std::round(q);  // half away from zero
    return static_cast<std::int16_t>(std::clamp(r, -32768.0f, 32767.0f));
}

namespace {

// A chunk's sound with its leading boundary id's sound and its trailing quiet cut off, at the WAV's
// rate with 6 ms fades, and where its ids fall: the ids' ends in model steps, their total, the
// samples per step and the samples cut at the start.
struct ChunkSound {
    std::vector<float> samples;
    std::vector<double> ends;
    double total = 0, rate = 1;
    std::size_t lead = 0;
};

// Ten ids from the fake engine at its defaults make 15,600 samples; cutting 4,320 at the start
// leaves 11,280, doubled to 22,560, or 0.47 s.
ChunkSound chunk_sound(const std::vector<float>& s, const std::vector<float>& d) {
    const std::size_t S = s.size();
    ChunkSound out;
    std::vector<double>& c = out.ends;
    c.assign(d.size() + 1, 0.0);
    // ends[k] is where id k starts and ends[k + 1] where it stops, so a word's id_start and id_end
    // both index it directly.
    for (std::size_t k = 0; k < d.size(); ++k) c[k + 1] = c[k] + static_cast<double>(d[k]) * 600.0;
    const double T = out.total = c.back();
    // Fits the ids' ends to the samples that really came when the durations add up to a different
    // length.
    const double R = out.rate = T > 0 ? static_cast<double>(S) / T : 1.0;
    // The leading boundary id's sound, all but its last 20 ms.
    const double lead = (d.empty() ? 0.0 : c[1]) * R - 480.0;
    // At most half the sound goes: of 7,200 samples with a first id of 4,800, the cut is 3,600 and
    // not 4,320.
    const std::size_t L = out.lead = std::min(lead > 0 ? static_cast<std::size_t>(lead) : std::size_t{0}, S / 2);
    const std::size_t m = S - L;
    // The search back through the quiet stops halfway, and up to 720 samples (30 ms) after the
    // last louder one are kept.
    std::size_t W = m;
    while (W > m / 2 && std::fabs(s[L + W - 1]) < 0.002f) --W;
    const std::vector<float> kept(s.begin() + static_cast<std::ptrdiff_t>(L),
                                  s.begin() + static_cast<std::ptrdiff_t>(L + std::min(m, W + 720)));
    std::vector<float>& u = out.samples;
    u = upsample_2x(kept);
    const std::size_t X = u.size();
    // The limit of X / 2 keeps the two fades from overlapping; an empty sound gets a length of 0
    // and skips the loop.
    const std::size_t f = std::min<std::size_t>(X / 2, 288);
    for (std::size_t j = 0; j < f; ++j) {
        const float g = static_cast<float>(j) / static_cast<float>(f);
        u[j] *= g;
        u[X - 1 - j] *= g;
    }
    return out;
}

// The chunk's words and its segment, at `t0` seconds and `D` long in the WAV.
void add_chunk_times(SynthResult& result, const PhonemeChunk& chunk, const ChunkSound& sound, double t0, double D) {
    // Positions are counted at the model's 24 kHz, before the doubling. With an end at 4,800, a
    // rate of 1 and a lead of 4,320, the id starts 480 / 24,000 = 0.02 s after t0. The clamp keeps
    // words inside the trimmed sound.
    auto time_of = [&](std::size_t k) {
        const double ck = k < sound.ends.size() ? sound.ends[k] : sound.total;
        return t0 + std::min(std::max((ck * sound.rate - static_cast<double>(sound.lead)) / 24000.0, 0.0), D);
    };
    for (const ChunkWord& w : chunk.words) {
        const double start = time_of(w.id_start);
        result.words.push_back({w.text, start, std::max(time_of(w.id_end), start)});
    }
    result.segments.push_back({chunk.text, t0, t0 + D});
}

// The WAV's 44-byte header for `n_total` mono 16-bit samples.
void wav_header(unsigned char* header, std::uint64_t n_total) {
    std::memcpy(header, "RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes, hence 36 and not 44. One second of sound
    // gives 96,036 here and 96,000 in the data field. The casts rely on the caller's check of the
    // total.
    put_u32(header + 4, static_cast<std::uint32_t>(2 * n_total + 36));
    std::memcpy(header + 8, "WAVEfmt ", 8);
    put_u32(header + 16, 16);
    put_u16(header + 20, 1);
    put_u16(header + 22, 1);
    put_u32(header + 24, wav_rate);
    put_u32(header + 28, wav_rate * 2);
    put_u16(header + 32, 2);
    put_u16(header + 34, 16);
    std::memcpy(header + 36, "data", 4);
    put_u32(header + 40, static_cast<std::uint32_t>(2 * n_total));
}

// The float samples in `sample_path` levelled by `gain` into a 16-bit WAV at `output`, synced.
std::expected<void, std::string> write_levelled_wav(const std::filesystem::path& sample_path,
                                                    const std::filesystem::path& output, float gain,
                                                    std::uint64_t n_total) {
    BufferedFile in;
    if (auto o = in.open(sample_path, "rb"); !o) return std::unexpected(o.error());
    BufferedFile out;
    if (auto o = out.open(output, "wb"); !o) return std::unexpected(o.error());
    const unsigned char zeros[44] = {};
    // Holds the header's place; the real one goes over it only after the samples, so a file cut
    // short before that has no valid header.
    if (auto w = out.write(zeros, 44); !w) return std::unexpected(w.error());
    // The block size is a multiple of 4, so no float is split between two full reads.
    std::vector<unsigned char> block(16384);
    std::vector<unsigned char> pcm(block.size() / 2);
    while (true) {
        auto got = in.read(block.data(), block.size());
        if (!got) return std::unexpected(got.error());
        const std::size_t count = *got / 4;
        for (std::size_t j = 0; j < count; ++j) {
            std::uint32_t bits = 0;
            for (int b = 3; b >= 0; --b) bits = (bits << 8) | block[4 * j + static_cast<std::size_t>(b)];
            float x = 0;
            std::memcpy(&x, &bits, 4);
            put_u16(&pcm[2 * j], static_cast<std::uint16_t>(level_sample(x, gain)));
        }
        if (auto w = out.write(pcm.data(), count * 2); !w) return std::unexpected(w.error());
        // When the data fills the last block exactly, one more read returns 0 bytes and ends the
        // loop here.
        if (*got < block.size()) break;
    }
    if (auto fl = out.flush(); !fl) return std::unexpected(fl.error());
    unsigned char header[44];
    wav_header(header, n_total);
    if (auto s = out.seek_start(); !s) return std::unexpected(s.error());
    if (auto w = out.write(header, 44); !w) return std::unexpected(w.error());
    if (auto fl = out.flush(); !fl) return std::unexpected(fl.error());
    if (auto sy = out.sync(); !sy) return std::unexpected(sy.error());
    if (auto cl = out.close(); !cl) return std::unexpected(cl.error());
    return {};
}

}  // namespace

std::expected<SynthResult, SynthError> synthesize_to_wav(
    const std::vector<PhonemeChunk>& chunks, const SynthOptions& options, VoiceBackend& backend,
    const std::filesystem::path& output, const std::shared_ptr<std::atomic<bool>>& cancel,
    const std::function<void(std::size_t done, std::size_t total)>& progress) {
    using K = SynthError::Kind;
    const auto sample_path = synth_sample_path(output);
    auto drop_samples = [&] {
        std::error_code ec;
        std::filesystem::remove(sample_path, ec);
    };
    // Removing the side file while it is still open works on POSIX; its handle closes as the block
    // is left.
    auto save_error = [&](std::string text) {
        drop_samples();
        return std::unexpected(SynthError{K::Save, std::move(text)});
    };

    SynthResult result;
    std::uint64_t n_total = 0, voiced = 0;
    double voiced_sum = 0.0;
    {
        BufferedFile samples_file;
        if (auto o = samples_file.open(sample_path, "wb"); !o) return save_error(o.error());
        const std::size_t n = chunks.size();
        for (std::size_t i = 0; i < n; ++i) {
            const PhonemeChunk& chunk = chunks[i];
            // Cancel is looked at between chunks, so one that is being spoken runs to its end
            // first. A null flag means no cancelling.
            if (cancel && cancel->load()) {
                drop_samples();
                return std::unexpected(SynthError{K::Cancelled, {}});
            }
            if (progress) progress(i, n);
            auto spoken = backend.run(chunk.ids, options.voice, options.speed);
            if (!spoken) {
                drop_samples();
                return std::unexpected(SynthError{K::Engine, spoken.error()});
            }
            const ChunkSound sound = chunk_sound(spoken->samples, spoken->durations);
            const std::vector<float>& u = sound.samples;
            const std::size_t X = u.size();
            std::vector<unsigned char> bytes(X * 4);
            for (std::size_t j = 0; j < X; ++j) {
                const float x = u[j];
                std::uint32_t bits = 0;
                std::memcpy(&bits, &x, 4);
                put_u32(&bytes[4 * j], bits);
                // Only samples above 0.01 count towards the loudness, so pauses and quiet gaps
                // don't raise the gain.
                if (std::fabs(x) > 0.01f) {
                    ++voiced;
                    voiced_sum += static_cast<double>(x) * static_cast<double>(x);
                }
            }
            if (auto w = samples_file.write(bytes.data(), bytes.size()); !w) return save_error(w.error());

            // Taken from the whole sample count and not by adding up seconds, so rounding doesn't
            // build up over many chunks.
            const double t0 = static_cast<double>(n_total) / wav_rate;
            const double D = static_cast<double>(X) / wav_rate;
            add_chunk_times(result, chunk, sound, t0, D);
            n_total += X;
            // Pauses go between chunks only; the last one ends the recording.
            if (i + 1 < n) {
                const std::vector<unsigned char> silence(pause_samples(chunk.end, options.pause) * 4, 0);
                if (auto w = samples_file.write(silence.data(), silence.size()); !w) return save_error(w.error());
                n_total += silence.size() / 4;
            }
        }
        if (auto fl = samples_file.flush(); !fl) return save_error(fl.error());
        if (auto cl = samples_file.close(); !cl) return save_error(cl.error());
        if (progress) progress(n, n);
    }

    // The WAV's 32-bit size fields must hold the data.
    if (2 * n_total + 36 > 0xFFFF'FFFFull) return save_error("the recording is too long for a WAV file");

    // With nothing voiced, rms stays 1 and the gain is 0.1. Otherwise the gain brings the voiced
    // rms to 0.1: an rms of 0.2 gives 0.5.
    float rms = 1.0f;
    if (voiced > 0) rms = static_cast<float>(std::sqrt(voiced_sum / static_cast<double>(voiced)));
    const float gain = rms > 0.00001f ? 0.1f / rms : 1.0f;

    if (auto w = write_levelled_wav(sample_path, output, gain, n_total); !w) return save_error(w.error());
    drop_samples();
    result.duration = static_cast<double>(n_total) / wav_rate;
    return result;
}

}  // namespace speech
