/*
 * Turns one channel of samples into the list of parts to transcribe, and works out how many of
 * them to take at once. Splitting flags 0.1 s chunks as loud or quiet, joins the loud ones into
 * runs and cuts long runs where the sound is weakest. Voice-activity times become sample ranges,
 * which decide the parts that are kept, and parts already done are dropped by exact comparison.
 * Positions are unsigned sample indexes, so a subtraction that could wrap below zero is tested
 * first. The functions share no state.
 */
#include "captions/sound.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "base/pool.hpp"
#include "base/unicode.hpp"

namespace captions {

namespace sound_detail {

// The negated test sends NaN, zero and negatives to 0. The cap comes before the cast because
// converting a double beyond the integer range is undefined. 0.25 s gives 4000.
std::uint64_t samples_of(double seconds) {
    const double v = seconds * sample_rate;
    if (!(v > 0)) return 0;
    if (v >= 18446744073709551615.0) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(v);
}

// A full window must fit after from; split_into_parts keeps to that by ending each window before
// its limit.
double window_energy(std::span<const float> samples, std::uint64_t from) {
    double sum = 0;
    for (std::uint64_t i = from; i < from + loudness_chunk; ++i) sum += static_cast<double>(samples[i]) * samples[i];
    return sum;
}

}  // namespace sound_detail

std::vector<bool> part_loudness_flags(std::span<const float> samples, std::size_t chunk) {
    std::vector<bool> flags;
    if (samples.empty() || chunk == 0) return flags;
    // Rounds up: 4000 samples in chunks of 1600 give 3 flags, the last for 800 samples.
    flags.reserve((samples.size() + chunk - 1) / chunk);
    for (std::size_t from = 0; from < samples.size(); from += chunk) {
        const std::size_t n = std::min(chunk, samples.size() - from);
        float sum = 0;
        for (std::size_t i = from; i < from + n; ++i) sum += samples[i] * samples[i];
        const float rms = std::sqrt(sum / static_cast<float>(n));
        flags.push_back(rms >= loud_rms);  // NaN compares false: quiet
    }
    return flags;
}

std::vector<SoundPart> split_into_parts(std::span<const float> samples, double part_seconds) {
    using sound_detail::samples_of;
    const std::uint64_t n = samples.size();
    // Below a quarter second the search span cannot hold one window; such lengths are not offered.
    if (!(part_seconds >= 0.25)) part_seconds = 0.25;
    const std::uint64_t longest = samples_of(part_seconds);
    // The cut is looked for in the last 40% of a part, at most 8 s: a 10 s part searches 4 s, a 30
    // s part 8 s.
    const std::uint64_t span = samples_of(std::min(0.4 * part_seconds, 8.0));

    const std::vector<bool> loud = part_loudness_flags(samples);
    std::vector<std::pair<std::uint64_t, std::uint64_t>> runs;
    for (std::uint64_t k = 0; k < loud.size(); ++k) {
        if (!loud[k]) continue;
        // The second number is one past the run, so the difference counts the quiet chunks
        // between: after an end of 10, loud chunk 40 is joined and 41 starts a new run.
        if (runs.empty() || k - runs.back().second > 30) runs.emplace_back(k, k + 1);
        else runs.back().second = k + 1;
    }

    std::vector<SoundPart> parts;
    for (const auto& [first, last] : runs) {
        // Chunk 2 starts at 3200, less than the 4800 of widening, so its run begins at 0 instead
        // of wrapping.
        std::uint64_t pos = first * loudness_chunk >= 4800 ? first * loudness_chunk - 4800 : 0;
        const std::uint64_t stop = std::min(last * loudness_chunk + 4800, n);
        while (pos < stop) {
            const std::uint64_t limit = pos + longest;
            const std::uint64_t m = std::min(limit, stop);
            if (limit >= stop) {
                parts.push_back({pos, stop});
                break;
            }
            std::uint64_t cut = m;
            const std::uint64_t w0 = m > span ? m - span : 0;
            if (m >= loudness_chunk) {
                double best = std::numeric_limits<double>::infinity();
                // Windows overlap by half. With pos 0 and 10 s parts the starts run from 96000 to
                // 157600, so the cut falls between 96800 and 158400.
                for (std::uint64_t w = w0; w < m - loudness_chunk; w += 800) {
                    const double e = sound_detail::window_energy(samples, w);
                    if (e < best) {
                        best = e;
                        cut = w + 800;
                    }
                }
            }
            // A cut at or before pos would give an empty part and keep the loop from moving on.
            if (cut <= pos) cut = m;
            parts.push_back({pos, cut});
            pos = cut;
        }
    }
    return parts;
}

std::vector<std::pair<double, double>> part_speech_ranges(std::span<const SoundRange> ranges, std::uint64_t start,
                                                          std::uint64_t end, double rate) {
    std::vector<std::pair<double, double>> out;
    for (const auto& [a, b] : ranges) {
        if (!(b > start && a < end)) continue;
        out.emplace_back(static_cast<double>(std::max(a, start)) / rate, static_cast<double>(std::min(b, end)) / rate);
    }
    return out;
}

std::vector<SoundRange> vad_segments_to_ranges(std::span<const std::pair<float, float>> segments,
                                               std::uint64_t samples) {
    // 250 centiseconds become sample 40000; NaN and negatives become 0, and times past the end
    // become the end.
    const auto index = [&](float centiseconds) {
        const double v = std::floor(static_cast<double>(centiseconds) / 100.0 * sample_rate);
        std::uint64_t i = 0;
        if (v >= 18446744073709551615.0) i = std::numeric_limits<std::uint64_t>::max();
        else if (v > 0) i = static_cast<std::uint64_t>(v);
        return std::min(i, samples);
    };
    std::vector<SoundRange> out;
    out.reserve(segments.size());
    for (const auto& [t0, t1] : segments) out.emplace_back(index(t0), index(t1));
    return out;
}

std::vector<SoundPart> parts_with_speech(std::span<const SoundPart> parts,
                                         const std::optional<std::vector<SoundRange>>& speech) {
    if (!speech) return {parts.begin(), parts.end()};
    std::vector<SoundPart> kept;
    for (const SoundPart& p : parts) {
        std::uint64_t overlap = 0;
        for (const auto& [a, b] : *speech) {
            const std::uint64_t lo = std::max(a, p.start);
            const std::uint64_t hi = std::min(b, p.end);
            if (hi > lo) overlap += hi - lo;
        }
        // 0.4 s is 6400 samples, added up over the ranges, so two stretches of 3200 suffice.
        if (static_cast<double>(overlap) / sample_rate >= 0.4) kept.push_back(p);
    }
    return kept;
}

std::vector<SoundPart> parts_to_hear(std::span<const SoundPart> parts, std::span<const SoundRange> skip) {
    std::vector<SoundPart> out;
    for (const SoundPart& p : parts) {
        const bool done = std::any_of(skip.begin(), skip.end(),
                                      [&](const SoundRange& r) { return r.first == p.start && r.second == p.end; });
        if (!done) out.push_back(p);
    }
    return out;
}

std::optional<TranscriptionPlan> parse_transcription_plan(std::string_view text) {
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    std::string_view w_text = text.substr(0, x);
    std::string_view t_text = text.substr(x + 1);
    // from_chars takes no plus sign, so one is removed by hand; a second one fails the parse.
    if (!w_text.empty() && w_text.front() == '+') w_text.remove_prefix(1);
    if (!t_text.empty() && t_text.front() == '+') t_text.remove_prefix(1);
    unsigned w = 0;
    int t = 0;
    if (w_text.empty() || t_text.empty()) return std::nullopt;
    auto r1 = std::from_chars(w_text.data(), w_text.data() + w_text.size(), w);
    if (r1.ec != std::errc() || r1.ptr != w_text.data() + w_text.size()) return std::nullopt;
    auto r2 = std::from_chars(t_text.data(), t_text.data() + t_text.size(), t);
    // The pointer must reach the end, or trailing text such as a second x would pass.
    if (r2.ec != std::errc() || r2.ptr != t_text.data() + t_text.size()) return std::nullopt;
    // No work can be done with no workers or no threads; such a value counts as not given.
    if (w < 1 || t < 1) return std::nullopt;
    return TranscriptionPlan{w, t};
}

// Two processors are left free when there are more than 3. So 8 give 1 worker with 6 threads, 10
// give 2 with 4, 16 give 3 with 4, and 64 give 3 with 8.
TranscriptionPlan plan_for_processors(unsigned processors) {
    const unsigned f = processors > 3 ? processors - 2 : 1;
    unsigned w = 1;
    if (f <= 3) w = 1;
    else if (f < 12) w = f / 4;
    else w = 3;
    unsigned t = f / w;
    if (t < 3) t = 2;
    t = std::min(t, 8u);
    return {w, static_cast<int>(t)};
}

unsigned available_processors() { return static_cast<unsigned>(base::available_processors().value_or(4)); }

TranscriptionPlan transcription_plan() {
    if (const char* v = std::getenv("VEXEL_CAPTION_WORKERS"); v && base::is_valid_utf8(v))
        if (auto plan = parse_transcription_plan(v)) return *plan;
    return plan_for_processors(available_processors());
}

}  // namespace captions
