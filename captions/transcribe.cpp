/*
 * Turns sound samples into timed words with the whisper engine, and ranks the languages a
 * recording may be in. A transcription loads the model, looks for speech, splits the sound into
 * parts and leaves out those already heard; each remaining part gets its own engine state, and its
 * raw segments become words placed on the time line of the whole recording. When the language is
 * open, one part is heard alone first to settle it, and the rest then run in parallel. A single
 * tally gathers counts and words, and the words are sorted and cleaned at the end.
 */
#include "captions/transcribe.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <mutex>

#include <unistd.h>

#include "base/float.hpp"
#include "base/unicode.hpp"
#include "captions/engine.hpp"
#include "core/forms/settings_docs.hpp"

namespace captions {

namespace fs = std::filesystem;

namespace transcribe_detail {

constexpr std::uint64_t min_buffer = 17600;  // 1.1 s: the engine needs at least a second

// The engine polls this while it computes and gives up the run once the answer is true; run_part
// then sees a nonzero code and returns an error.
bool abort_when_closing(void*) { return app_closing(); }

// Bytes at the end of `bytes` that start a UTF-8 sequence the text does not finish.
std::size_t incomplete_tail(std::string_view bytes) {
    const std::size_t n = bytes.size();
    // Three bytes back is far enough, since a UTF-8 sequence has at most four bytes and an
    // unfinished one therefore at most three.
    for (std::size_t back = 1; back <= 3 && back <= n; ++back) {
        const auto c = static_cast<unsigned char>(bytes[n - back]);
        if ((c & 0xC0) == 0x80) continue;  // continuation: keep looking for the lead byte
        std::size_t need = 0;
        if ((c & 0xE0) == 0xC0) need = 2;
        else if ((c & 0xF0) == 0xE0) need = 3;
        else if ((c & 0xF8) == 0xF0) need = 4;
        // A tail is held back only if everything before it is valid. For "a" followed by E2 82,
        // the lead byte is found at back = 2 and needs 3 bytes, so 2 is returned. Otherwise the
        // result is 0 and the bytes go on to be made valid instead of waiting for a continuation.
        if (need > back && base::is_valid_utf8(bytes.substr(0, n - back))) return back;
        return 0;
    }
    return 0;
}

int engine_threads(unsigned cap) {
    const unsigned n = available_processors();
    // Leaves two processors free where there are more than two, and never goes below one thread:
    // with a cap of 4, 8 processors give 4 threads, 5 give 3 and 2 give 1. The test n > 2 also
    // keeps the unsigned subtraction from wrapping around.
    return static_cast<int>(std::min(std::max(n > 2 ? n - 2 : 1u, 1u), cap));
}

}  // namespace transcribe_detail

PartDecoding part_decoding(std::string_view language, std::uint64_t padded_samples, bool full_window) {
    PartDecoding d;
    // Only the exact code "en" is decoded greedily; any other value, "auto" included, uses beam
    // search and keeps the default audio_ctx.
    d.greedy = language == "en";
    if (d.greedy && !full_window) {
        // Sizes the encoder's window to the sound, with 1500 positions standing for 30 seconds and
        // 96 added as a margin. Ten seconds give 500 + 96 = 596; very short parts are raised to
        // 384, and a full 30 seconds give 1596, cut to 1500.
        const auto ctx =
            static_cast<long long>(std::floor(static_cast<double>(padded_samples) / sample_rate / 30.0 * 1500.0)) + 96;
        d.audio_ctx = static_cast<int>(std::clamp<long long>(ctx, 384, 1500));
    }
    return d;
}

std::vector<SegmentText> collect_segment_words(std::span<const RawSegment> segments) {
    std::vector<SegmentText> out;
    std::string carry;
    for (const RawSegment& s : segments) {
        // A character's bytes can be split between two segments, so an unfinished tail waits here
        // for the next one. The completed character then belongs to the later segment and takes
        // its times. A tail still waiting after the last segment is dropped.
        carry += s.bytes;
        const std::size_t tail = transcribe_detail::incomplete_tail(carry);
        std::string text = carry.substr(0, carry.size() - tail);
        carry.erase(0, carry.size() - tail);
        const std::string valid = base::to_valid_utf8(text);
        const std::string_view trimmed = base::trim_white_space(valid);
        // A segment left with nothing but white space gives no entry, so the result can be shorter
        // than the input.
        if (!trimmed.empty()) out.push_back({std::string(trimmed), s.t0, s.t1});
    }
    return out;
}

std::vector<SpeechWord> segment_words_in_part(std::span<const SegmentText> segments, double offset,
                                              double part_seconds) {
    std::vector<SpeechWord> words;
    for (const SegmentText& s : segments) {
        // Text opening with a bracket, such as "[Music]", describes a sound and is not speech.
        // Looking at the first character is enough because collect_segment_words has already
        // trimmed the text.
        if (s.text.empty() || s.text.front() == '(' || s.text.front() == '[') continue;
        // Engine times are hundredths of a second from the start of the part. With offset 30 and a
        // part of 20 seconds, t0 = 1990 and t1 = 2050 become 19.9 and 20, so the word lies at 49.9
        // to 50.
        const double start = std::min(static_cast<double>(s.t0) / 100.0, part_seconds);
        double end = std::min(static_cast<double>(s.t1) / 100.0, part_seconds);
        // Gives each word at least 0.05 seconds; a word that starts right at the end of the part
        // may therefore reach that much past it.
        end = std::max(end, start + 0.05);
        words.push_back({s.text, offset + start, offset + end});
    }
    return words;
}

// Replaces the words' times by sharing out the speech time according to word weight, as if the
// intervals were joined without gaps. With intervals 10–12 and 15–17 there are 4 seconds of
// speech, so two words of equal weight take 2 seconds each: the first gets 10–12, the second
// 12–17, because its end lies beyond the gap. The intervals must be in time order.
void spread_words_over_speech(std::vector<SpeechWord>& words, std::span<const std::pair<double, double>> intervals) {
    double a = 0;
    for (const auto& [s, e] : intervals) a += e - s;
    // Without words or without any speech time there is nothing to share out, and the times stay
    // as they were.
    if (words.empty() || !(a > 0)) return;
    const std::vector<double> weights = word_weights(words);
    double total = 0;
    for (double w : weights) total += w;
    const auto map = [&](double x) {
        for (const auto& [s, e] : intervals) {
            if (x <= e - s) return s + x;
            x -= e - s;
        }
        // Rounding can carry x slightly past the total; the last word then ends where the speech
        // ends.
        return intervals.back().second;
    };
    double before = 0;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const double start = map(before / total * a);
        double end = map((before + weights[i]) / total * a);
        end = std::max(end, start + 0.05);
        words[i].start = start;
        words[i].end = end;
        before += weights[i];
    }
}

// Zeroes the samples between the ranges instead of cutting them out, so the buffer keeps its
// length and the engine's times still fit the part. The ranges count samples of the whole
// recording and must be ordered by start. For a part starting at 1000 with 500 samples, ranges
// 1100–1200 and 1150–1300 leave 100–300 of the buffer untouched.
void silence_outside_speech(std::span<float> buffer, std::uint64_t part_start, std::span<const SoundRange> ranges) {
    const std::uint64_t len = buffer.size();
    std::uint64_t cursor = 0;  // within the buffer, end of the speech seen so far
    for (const auto& [a, b] : ranges) {
        // The comparison comes first because the values are unsigned: a range starting before the
        // part would wrap around to a huge offset.
        const std::uint64_t lo = a > part_start ? std::min(a - part_start, len) : 0;
        const std::uint64_t hi = b > part_start ? std::min(b - part_start, len) : 0;
        if (hi <= lo) continue;
        if (lo > cursor)
            std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(cursor),
                      buffer.begin() + static_cast<std::ptrdiff_t>(lo), 0.0f);
        // The maximum matters when a range lies inside an earlier one; the cursor must not move
        // back, or speech already passed would be zeroed.
        cursor = std::max(cursor, hi);
    }
    if (cursor < len) std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(cursor), buffer.end(), 0.0f);
}

std::expected<PartHeard, std::string> run_part(const LoadedSpeechModel& model, std::span<const float> samples,
                                               SoundPart part, const std::string& language, int threads,
                                               bool own_language,
                                               const std::optional<std::vector<SoundRange>>& speech) {
    auto api = engine::whisper();
    if (!api) return std::unexpected(api.error());
    const engine::WhisperApi* w = *api;
    // The model context is shared by parts running at the same time, while results live in the
    // state, so each call needs its own. The owner below frees it on every return path.
    whisper_state* state = w->init_state(model.context.get());
    if (!state) return std::unexpected(std::string("Failed to create a new whisper context."));
    std::unique_ptr<whisper_state, decltype(w->free_state)> state_owner(state, w->free_state);

    const std::uint64_t end = std::min<std::uint64_t>(part.end, samples.size());
    const std::uint64_t start = std::min(part.start, end);
    std::vector<float> buffer(samples.begin() + static_cast<std::ptrdiff_t>(start),
                              samples.begin() + static_cast<std::ptrdiff_t>(end));
    // Measured before the padding below, so that words the engine places in the added silence are
    // pulled back to the real end of the part.
    const double length = static_cast<double>(end - start) / sample_rate;
    const double offset = static_cast<double>(start) / sample_rate;
    if (speech) silence_outside_speech(buffer, start, *speech);
    if (buffer.size() < transcribe_detail::min_buffer) buffer.resize(transcribe_detail::min_buffer, 0.0f);

    const PartDecoding decoding =
        part_decoding(language, buffer.size(), std::getenv("VEXEL_CAPTION_FULL_WINDOW") != nullptr);
    whisper_full_params p =
        w->full_default_params(decoding.greedy ? WHISPER_SAMPLING_GREEDY : WHISPER_SAMPLING_BEAM_SEARCH);
    if (decoding.greedy) {
        p.greedy.best_of = 1;
    } else {
        p.beam_search.beam_size = 5;
        p.beam_search.patience = -1.0f;
    }
    p.language = language.c_str();
    p.n_threads = threads;
    p.audio_ctx = decoding.audio_ctx;
    // With own_language the engine is not asked for timestamps; spread_words_over_speech works out
    // the times afterwards.
    p.no_timestamps = own_language;
    p.token_timestamps = true;
    // A length limit of 1 together with split_on_word makes the engine cut a segment at each word,
    // which is why later steps can treat one segment as one word. The limit relies on
    // token_timestamps being on.
    p.max_len = 1;
    p.split_on_word = true;
    p.suppress_blank = true;
    p.suppress_nst = true;
    p.temperature = 0.0f;
    // When a result misses the entropy or log probability threshold, the engine tries again at a
    // temperature 0.2 higher.
    p.temperature_inc = 0.2f;
    p.entropy_thold = 2.4f;
    p.logprob_thold = -1.0f;
    p.no_speech_thold = 0.6f;
    p.no_context = true;
    p.print_special = false;
    p.print_progress = false;
    p.print_realtime = false;
    p.print_timestamps = false;
    p.abort_callback = transcribe_detail::abort_when_closing;
    p.abort_callback_user_data = nullptr;

    const int rc = w->full_with_state(model.context.get(), state, p, buffer.data(), static_cast<int>(buffer.size()));
    if (rc != 0)
        return std::unexpected(
            "speech recognition failed: Generic whisper error. Varies depending on the function. Error code: " +
            std::to_string(rc));

    PartHeard heard;
    const int n = w->n_segments(state);
    bool speechless = false;
    // One segment above 0.85 is enough to discard the words of the whole part. The part still
    // succeeds, with no words, and counts as done.
    for (int i = 0; i < n && !speechless; ++i) speechless = w->segment_no_speech_prob(state, i) > 0.85f;
    if (!speechless) {
        std::vector<RawSegment> raw;
        raw.reserve(static_cast<std::size_t>(std::max(n, 0)));
        for (int i = 0; i < n; ++i) {
            const char* text = w->segment_text(state, i);
            if (!text) return std::unexpected(std::string("Whisper returned a null pointer."));
            raw.push_back({text, w->segment_t0(state, i), w->segment_t1(state, i)});
        }
        heard.words = segment_words_in_part(collect_segment_words(raw), offset, length);
        if (own_language) {
            auto intervals =
                speech ? part_speech_ranges(*speech, start, end) : std::vector<std::pair<double, double>>{};
            // With no speech ranges for this part, the words are spread over its full length.
            if (intervals.empty()) intervals.emplace_back(offset, offset + length);
            spread_words_over_speech(heard.words, intervals);
        }
    }
    // If the language passed in was "auto", this is the one the engine detected; transcribe_parts
    // uses it for the remaining parts.
    if (const char* code = w->lang_str(w->lang_id(state))) heard.language = code;
    return heard;
}

std::expected<std::vector<SpeechWord>, std::string> transcribe_parts(
    const std::string& model_path, std::span<const float> samples, const std::optional<std::string>& language,
    double part_seconds, bool own_language, std::span<const SoundRange> skip, const ProgressCallback& progress) {
    auto loaded = load_speech_model(model_path);
    if (!loaded) return std::unexpected(loaded.error());
    const LoadedSpeechModel& model = *loaded;

    std::optional<std::vector<SoundRange>> speech;
    if (std::getenv("VEXEL_CAPTION_NO_VAD") == nullptr) {
        auto found = run_on_named_thread<std::optional<std::vector<SoundRange>>>(
            "captions-voice", [&]() -> std::expected<std::optional<std::vector<SoundRange>>, std::string> {
                return find_speech(samples);
            });
        // Failing to find speech is not an error: speech stays empty, and run_part then silences
        // nothing.
        if (found) speech = std::move(*found);
    }

    const std::vector<SoundPart> kept = parts_with_speech(split_into_parts(samples, part_seconds), speech);
    RunTally tally;
    tally.total = kept.size();
    for (const SoundPart& p : kept) tally.seconds_total += p.seconds();
    std::vector<SoundPart> remaining = parts_to_hear(kept, skip);
    // Skipped parts count as done from the start, in number and in seconds. With 10 parts kept and
    // 3 skipped, the first report says 3 of 10.
    tally.done = kept.size() - remaining.size();
    for (const SoundPart& p : kept)
        if (std::find(remaining.begin(), remaining.end(), p) == remaining.end()) tally.seconds_done += p.seconds();

    TranscriptionPlan plan = transcription_plan();
    // On the graphics card one worker hears the parts in turn, with at least 4 threads: a plan of
    // 2 threads becomes 4, and one of 6 stays 6.
    if (model.on_gpu()) plan = {1, plan.threads >= 5 ? plan.threads : 4};

    // Used by every successful exit, early stops included, because parallel parts deliver their
    // words in the order they finish, not in time order.
    const auto finish = [&]() -> std::vector<SpeechWord> {
        sort_speech_words(tally.words);
        return clean_words(std::move(tally.words));
    };

    if (tally.done > 0 && !remaining.empty()) {
        CaptionsProgress report{std::nullopt,        {},          tally.done, tally.total, tally.seconds_done,
                                tally.seconds_total, std::nullopt};
        if (!progress(report)) return finish();
    }

    tally.language = language.value_or("auto");
    const auto hear = [&](const SoundPart& part, const std::string& lang, int threads) {
        return run_on_named_thread<PartHeard>(
            "captions-part", [&] { return run_part(model, samples, part, lang, threads, own_language, speech); });
    };
    if (*tally.language == "auto") {
        if (remaining.empty()) return finish();
        // Heard alone so that the remaining parts can be told its language rather than each
        // detecting one. Nothing else is being heard meanwhile, so it gets the threads of all
        // workers, up to 8: 3 workers with 4 threads make 12, cut to 8.
        const SoundPart first = remaining.front();
        remaining.erase(remaining.begin());
        const int threads =
            static_cast<int>(std::min<long long>(static_cast<long long>(plan.workers) * plan.threads, 8));
        auto heard = hear(first, "auto", threads);
        if (!heard) return std::unexpected(heard.error());
        // If the engine names no language, "auto" stays and each later part detects its own.
        if (heard->language) tally.language = heard->language;
        tally.done += 1;
        tally.seconds_done += first.seconds();
        CaptionsProgress report{
            first, heard->words, tally.done, tally.total, tally.seconds_done, tally.seconds_total, tally.language};
        const bool go_on = progress(report);
        tally.words.insert(tally.words.end(), heard->words.begin(), heard->words.end());
        if (!go_on) return finish();
    }

    if (!remaining.empty()) {
        // A copy, so that the jobs on other threads do not read the tally.
        const std::string lang = *tally.language;
        const PartJob job = [&](const SoundPart& part, const std::atomic<bool>&) {
            // Calls run_part directly and not through hear, since the parallel runner already
            // gives each job a "captions-part" thread. The job ignores the stop flag, so a part
            // under way is not cut short by it.
            return run_part(model, samples, part, lang, plan.threads, own_language, speech);
        };
        ParallelOutcome outcome = run_parts_in_parallel(remaining, plan.workers, job, tally, progress);
        // A failure is returned only when there are no words at all; otherwise the caller gets the
        // words heard so far, without the error.
        if (outcome.error && tally.words.empty()) return std::unexpected(*outcome.error);
    }
    return finish();
}

// ---------------------------------------------------------------------------------------------

VadModelBytes builtin_vad_model() {
    // No voice-activity model in the engine's own format can be shipped yet; without one every
    // part is heard.
    return {};
}

std::optional<fs::path> prepare_vad_model(const fs::path& folder, VadModelBytes model) {
    if (model.bytes.empty()) return std::nullopt;
    const fs::path path = folder / vad_model_file_name;
    std::error_code ec;
    // The error_code form makes a missing file an ordinary case instead of an exception. Comparing
    // sizes first avoids hashing a file that cannot match.
    const auto size = fs::file_size(path, ec);
    if (!ec && size == model.bytes.size()) {
        auto hex = file_sha256_hex(path);
        if (hex && *hex == model.sha256) return path;
    }
    // Through a fresh temp file renamed over the model: a link in either place is never written through.
    const std::string_view bytes(reinterpret_cast<const char*>(model.bytes.data()), model.bytes.size());
    if (!core::write_file_safely(path, bytes)) return std::nullopt;
    // Hashes what is now on disk, so the path is returned only if the file holds the expected
    // bytes.
    auto hex = file_sha256_hex(path);
    if (!hex || *hex != model.sha256) return std::nullopt;
    return path;
}

std::optional<std::vector<SoundRange>> find_speech(std::span<const float> samples) {
    // Lets one search run at a time, from preparing the model file to the end of detection.
    static std::mutex vad_lock;
    std::lock_guard lock(vad_lock);
    const VadModelBytes model = builtin_vad_model();
    // An empty model ends the search here, before any folder is made.
    if (model.bytes.empty()) return std::nullopt;
    // A private folder of this process, so that no other user can swap the model under us.
    static const std::optional<fs::path> folder = []() -> std::optional<fs::path> {
        std::string tmpl =
            (fs::temp_directory_path() / ("korvane-voice-" + std::to_string(::getpid()) + "-XXXXXX")).string();
        // mkdtemp replaces the X's inside tmpl with the name it made, so tmpl holds the real path
        // afterwards. The static runs once per process: a failure is remembered too, and later
        // calls also return nothing.
        if (::mkdtemp(tmpl.data()) == nullptr) return std::nullopt;
        return fs::path(tmpl);
    }();
    if (!folder) return std::nullopt;
    const auto path = prepare_vad_model(*folder, model);
    if (!path) return std::nullopt;
    return find_speech_with_model(samples, *path);
}

std::optional<std::vector<SoundRange>> find_speech_with_model(std::span<const float> samples, const fs::path& model) {
    auto api = engine::whisper();
    if (!api) return std::nullopt;
    const engine::WhisperApi* w = *api;
    const std::string path = model.string();
    if (!base::is_valid_utf8(path)) return std::nullopt;
    whisper_vad_context_params cp = w->vad_default_context_params();
    cp.n_threads = transcribe_detail::engine_threads(4);
    cp.use_gpu = false;
    cp.gpu_device = 0;
    whisper_vad_context* vctx = w->vad_init(path.c_str(), cp);
    if (!vctx) return std::nullopt;
    whisper_vad_params vp = w->vad_default_params();
    vp.threshold = 0.5f;
    vp.min_speech_duration_ms = 250;
    vp.min_silence_duration_ms = 300;
    // The largest float means that long speech is never split for its length alone.
    vp.max_speech_duration_s = std::numeric_limits<float>::max();
    vp.speech_pad_ms = 150;
    vp.samples_overlap = 0.1f;
    whisper_vad_segments* segs = w->vad_segments(vctx, vp, samples.data(), static_cast<int>(samples.size()));
    if (!segs) {
        w->vad_free(vctx);
        return std::nullopt;
    }
    std::vector<std::pair<float, float>> times;
    const int n = w->vad_n_segments(segs);
    // The times are copied out before the segments are freed; after that only the copies are used.
    for (int i = 0; i < n; ++i) times.emplace_back(w->vad_t0(segs, i), w->vad_t1(segs, i));
    w->vad_free_segments(segs);
    w->vad_free(vctx);
    return vad_segments_to_ranges(times, samples.size());
}

// ---------------------------------------------------------------------------------------------

std::vector<LanguageCandidate> language_candidates(std::span<const float> probabilities,
                                                   const std::function<const char*(int)>& code_of) {
    std::vector<LanguageCandidate> out;
    // The position in the list is the engine's language id. Ids without a code are left out, so
    // positions in the result no longer match ids.
    for (std::size_t id = 0; id < probabilities.size(); ++id)
        if (const char* code = code_of(static_cast<int>(id))) out.push_back({code, probabilities[id]});
    return out;
}

void sort_language_candidates(std::vector<LanguageCandidate>& candidates) {
    std::stable_sort(candidates.begin(), candidates.end(), [](const LanguageCandidate& a, const LanguageCandidate& b) {
        // The swapped arguments put the highest probability first. A total order gives even NaN a
        // fixed place, which the sort needs, and equal values keep their id order.
        return base::ieee_total_less(b.probability, a.probability);
    });
}

std::expected<std::vector<LanguageCandidate>, std::string> detect_language(const std::string& model_path,
                                                                           std::span<const float> samples) {
    return run_on_named_thread<std::vector<LanguageCandidate>>(
        "captions-language", [&]() -> std::expected<std::vector<LanguageCandidate>, std::string> {
            const std::vector<SoundPart> parts = split_into_parts(samples, 30);
            // No sound gives an empty list, not an error, and the model is not loaded for it.
            if (parts.empty()) return std::vector<LanguageCandidate>{};
            auto loaded = load_speech_model(model_path);
            if (!loaded) return std::unexpected(loaded.error());
            auto api = engine::whisper();
            if (!api) return std::unexpected(api.error());
            const engine::WhisperApi* w = *api;
            whisper_state* state = w->init_state(loaded->context.get());
            if (!state) return std::unexpected(std::string("Failed to create a new whisper context."));
            std::unique_ptr<whisper_state, decltype(w->free_state)> owner(state, w->free_state);
            std::vector<float> buffer(samples.begin() + static_cast<std::ptrdiff_t>(parts[0].start),
                                      samples.begin() + static_cast<std::ptrdiff_t>(parts[0].end));
            if (buffer.size() < transcribe_detail::min_buffer) buffer.resize(transcribe_detail::min_buffer, 0.0f);
            const int threads = transcribe_detail::engine_threads(8);
            const auto generic = [](int rc) {
                return "couldn't hear which language it is: Generic whisper error. Varies depending on the function. "
                       "Error code: " +
                       std::to_string(rc);
            };
            // Detection reads the spectrogram stored in the state, so this must succeed before
            // lang_auto_detect is called.
            const int mel =
                w->pcm_to_mel(loaded->context.get(), state, buffer.data(), static_cast<int>(buffer.size()), threads);
            if (mel == -1)
                return std::unexpected(std::string(
                    "couldn't hear which language it is: Failed to calculate the spectrogram for some reason."));
            if (mel != 0) return std::unexpected(generic(mel));
            // The engine fills this array by language id, and lang_max_id is the highest id, hence
            // one more element.
            std::vector<float> probs(static_cast<std::size_t>(w->lang_max_id()) + 1, 0.0f);
            const int rc = w->lang_auto_detect(loaded->context.get(), state, 0, threads, probs.data());
            // Only negative codes are failures; otherwise the value is the id of the likeliest
            // language, which is not needed because the sort below finds it.
            if (rc < 0) return std::unexpected(generic(rc));
            auto candidates = language_candidates(probs, [w](int id) { return w->lang_str(id); });
            sort_language_candidates(candidates);
            if (candidates.size() > 5) candidates.resize(5);
            return candidates;
        });
}

}  // namespace captions
