/*
 * Makes and retimes caption words, and carries hidden words between JSON arrays and structs. Times
 * are in seconds. Lyric taps can be spaced by spaced_tap_times before tapped_lyric_words pairs
 * them with texts; timeline words are moved to the clip's own clock and keep their source position
 * as extras. Each function builds its result from its arguments alone, so no state is shared.
 */
#include "core/passes/caption_words.hpp"

#include <algorithm>

namespace core {

std::vector<CaptionWord> spread_words(std::span<const std::string> texts, double a, double b) {
    // One stands in for an empty list so the step is never divided by zero; the loop then adds
    // nothing.
    const double n = texts.empty() ? 1.0 : static_cast<double>(texts.size());
    double step = (b - a) / n;
    // The negated test also catches NaN and b before a. Five texts over 0..0.5 get step 0.2
    // instead of 0.1, so the last word ends at 0.95, past b.
    if (!(step > 0.2)) step = 0.2;
    std::vector<CaptionWord> out;
    out.reserve(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        CaptionWord w;
        w.text = texts[i];
        w.start = a + static_cast<double>(i) * step;
        w.end = a + static_cast<double>(i + 1) * step - 0.05;
        out.push_back(std::move(w));
    }
    return out;
}

std::vector<CaptionWord> words_after_cut(std::vector<CaptionWord> words, double e) {
    std::vector<CaptionWord> out;
    for (CaptionWord& w : words) {
        // A word the cut runs through survives with its tail: for e = 2, a word at 1.8..2.5
        // becomes 0..0.5.
        if (w.end - e <= 1e-6) continue;
        w.start = std::max(w.start - e, 0.0);
        w.end -= e;
        out.push_back(std::move(w));
    }
    return out;
}

std::vector<TimeSpan> spoken_caption_spans(const Project& project) {
    std::vector<TimeSpan> out;
    for (const auto& [id, clip] : project.clips) {
        const auto* caption = clip.get_if<CaptionClip>();
        if (caption != nullptr && caption->origin != "lyrics")
            out.emplace_back(caption->start, caption->start + caption->duration);
    }
    return out;
}

std::optional<HiddenWord> hidden_word_from_json(const JsonValue& value) { return hidden_caption_word_from_json(value); }

JsonValue hidden_word_to_json(const HiddenWord& word) {
    return JsonValue(JsonArray{JsonValue(word.asset), JsonValue(word.src_start), JsonValue(word.src_end)});
}

std::vector<HiddenWord> hidden_caption_words(std::span<const JsonValue> elements) {
    std::vector<HiddenWord> out;
    for (const JsonValue& e : elements) {
        // Elements that don't read as a hidden word are skipped, so the result can be shorter than
        // the input.
        if (auto w = hidden_word_from_json(e)) out.push_back(std::move(*w));
    }
    return out;
}

std::vector<JsonValue> hidden_words_to_json(std::span<const HiddenWord> words) {
    std::vector<JsonValue> out;
    out.reserve(words.size());
    for (const HiddenWord& w : words) out.push_back(hidden_word_to_json(w));
    return out;
}

CaptionWord tapped_lyric_word_at(std::size_t i, std::size_t n, std::span<const double> times,
                                 std::span<const std::string> texts, double last_length, std::optional<double> limit) {
    CaptionWord w;
    w.text = texts[i];
    w.start = times[i];
    // The next word is i + 1 < n, not times.size(), because there may be more taps than texts.
    // Taps at 1.0 and 1.3 end the first word at 1.25.
    w.end = i + 1 < n ? std::max(times[i] + 0.2, times[i + 1] - 0.05) : times[i] + last_length;
    if (limit && w.end > *limit) w.end = *limit;
    return w;
}

std::vector<double> spaced_tap_times(std::span<const double> taps) {
    std::vector<double> out;
    out.reserve(taps.size());
    // Compares with the adjusted time before it, so a push carries on: taps 1.0, 1.1, 1.2 become
    // 1.0, 1.3, 1.6.
    for (double tap : taps) out.push_back(out.empty() ? tap : std::max(tap, out.back() + 0.3));
    return out;
}

std::vector<CaptionWord> tapped_lyric_words(std::span<const double> times, std::span<const std::string> texts,
                                            double last_length, std::optional<double> limit) {
    const std::size_t n = std::min(times.size(), texts.size());
    std::vector<CaptionWord> out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) out.push_back(tapped_lyric_word_at(i, n, times, texts, last_length, limit));
    return out;
}

CaptionWord caption_word_of(const TimelineWord& word, double clip_start) {
    CaptionWord w;
    w.text = word.text;
    w.start = word.start - clip_start;
    w.end = word.end - clip_start;
    // Source times are stored unshifted; only start and end are relative to the clip.
    w.extra.set("asset", JsonValue(word.asset_id));
    w.extra.set("srcStart", JsonValue(word.src_start));
    w.extra.set("srcEnd", JsonValue(word.src_end));
    return w;
}

std::vector<CaptionWord> caption_words_of(std::span<const TimelineWord> words, double clip_start) {
    std::vector<CaptionWord> out;
    out.reserve(words.size());
    for (const TimelineWord& w : words) out.push_back(caption_word_of(w, clip_start));
    return out;
}

}  // namespace core
