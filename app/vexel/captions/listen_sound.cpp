/*
 * Reads a stretch of a file's sound in stereo blocks of one second, mixes each to mono and
 * collects samples until the wanted number is reached or the file ends. read_sound_range checks
 * the range, opens and seeks; read_from runs the loop. Failures come back as sentences in the
 * error value.
 */
#include "app/vexel/captions/listen_sound.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/vexel/kit/failure_causes.hpp"
#include "media/audio_reader.hpp"

namespace app {

namespace {

// rate × seconds, cut to a whole number; negative or not-a-number gives 0, too large saturates.
std::size_t sample_count(std::uint32_t rate, double seconds) {
    // At 16000 a second, 2.5 seconds make 40000 samples.
    const double n = static_cast<double>(rate) * seconds;
    if (!(n > 0.0)) return 0;
    if (n >= static_cast<double>(std::numeric_limits<std::size_t>::max()))
        return std::numeric_limits<std::size_t>::max();
    return static_cast<std::size_t>(n);
}

std::expected<std::vector<float>, std::string> read_from(media::AudioReader& reader, std::uint32_t rate, std::size_t n,
                                                         const std::function<void(double)>& on_read) {
    std::vector<float> samples;
    // Never reserve beyond what a long file could fill: an hour of sound at most up front.
    samples.reserve(std::min<std::size_t>(n, static_cast<std::size_t>(rate) * 3600));
    // Two floats for each moment of sound, so one block holds one second.
    std::vector<float> block(2 * static_cast<std::size_t>(rate), 0.0f);
    for (;;) {
        if (samples.size() >= n) break;
        if (reader.is_finished()) break;
        if (auto read = reader.read(block); !read) return std::unexpected(failure_reason(read.error().code));
        // The block is taken whole however much of it the read filled, which is why the last
        // second can end in silence.
        push_mono_from_stereo(samples, block);
        // n is above 0 here, since a wanted count of 0 leaves the loop at its first test.
        if (on_read) on_read(std::min(1.0, static_cast<double>(samples.size()) / static_cast<double>(n)));
    }
    // Whole seconds overshoot: for 40000 samples three blocks bring 48000, and the last 8000 are
    // cut.
    if (samples.size() > n) samples.resize(n);
    return samples;
}

}  // namespace

void push_mono_from_stereo(std::vector<float>& samples, std::span<const float> block) {
    samples.reserve(samples.size() + block.size() / 2);
    // An odd float at the end has no partner and is left out.
    for (std::size_t i = 0; i + 1 < block.size(); i += 2) samples.push_back((block[i] + block[i + 1]) * 0.5f);
}

std::expected<std::vector<float>, std::string> read_sound_range(const std::filesystem::path& file, std::uint32_t rate,
                                                                double start, double end,
                                                                const std::function<void(double)>& read) {
    // Written as a negation so that a time that is not a number also gives an empty list; the file
    // isn't opened then.
    if (rate == 0 || !(end > start)) return std::vector<float>{};
    auto reader = media::AudioReader::open(file, rate);
    if (!reader) return std::unexpected(failure_reason(reader.error().code));
    if (start > 0.0) {
        if (auto sought = reader->seek(start); !sought) return std::unexpected(failure_reason(sought.error().code));
    }
    return read_from(*reader, rate, sample_count(rate, end - start), read);
}

}  // namespace app
