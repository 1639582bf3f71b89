#pragma once
// Collection helpers of the assistant's suggester and of its video map: the phrase corpus with its
// character grams, the order of scored actions, the first suggestions, and the time-ordered clip,
// marker, filler and pause lines of the map ("mm:ss" times, minutes uncapped).

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/function_ref.hpp"
#include "core/passes/id_sets.hpp"
#include "core/phrase.hpp"

namespace core {

struct CorpusEntry {
    ChatAction action = ChatAction::Unknown;
    std::string phrase;  // normalised
    friend bool operator==(const CorpusEntry&, const CorpusEntry&) = default;
};

using PhraseGrams = std::set<std::string, std::less<>>;

struct ScoredAction {
    ChatAction action = ChatAction::Unknown;
    float score = 0.0f;
    friend bool operator==(const ScoredAction&, const ScoredAction&) = default;
};

struct ClipSummary {
    std::string name;
    std::string kind;  // "video", "photo", or "clip" when the asset is missing
    double start = 0.0;
    double end = 0.0;
    friend bool operator==(const ClipSummary&, const ClipSummary&) = default;
};

struct TimedLabel {
    double time = 0.0;
    std::string text;
    friend bool operator==(const TimedLabel&, const TimedLabel&) = default;
};

// One entry per line "<action name>\t<phrase>" (CR before LF removed); other lines skipped.
[[nodiscard]] std::vector<CorpusEntry> corpus_entries(std::string_view corpus);
// The character 2-, 3- and 4-grams of a phrase.
[[nodiscard]] PhraseGrams phrase_grams(std::string_view phrase);
[[nodiscard]] std::vector<PhraseGrams> phrase_gram_sets(std::span<const CorpusEntry> entries);
// One weighted entry per (entry, grams) pair, up to the shorter list; the weighting is the caller's.
template <class V>
[[nodiscard]] std::vector<V> corpus_vectors(std::span<const CorpusEntry> entries, std::span<const PhraseGrams> grams,
                                            base::FunctionRef<V(const CorpusEntry&, const PhraseGrams&)> vector_of) {
    std::vector<V> out;
    const std::size_t n = entries.size() < grams.size() ? entries.size() : grams.size();
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) out.push_back(vector_of(entries[i], grams[i]));
    return out;
}
// Each character replaced by the first character of its lower-case mapping.
[[nodiscard]] std::u32string lower_first_chars(std::u32string_view chars);
[[nodiscard]] std::vector<ScoredAction> scored_action_list(const std::map<ChatAction, float>& scores);
// Score descending; equal or unordered (NaN) scores by action name ascending.
void sort_actions_by_score(std::vector<ScoredAction>& actions);
// The first min(n, size) actions made into suggestions by the caller's step.
template <class S>
[[nodiscard]] std::vector<S> first_suggestions(std::span<const ScoredAction> actions, std::size_t n,
                                               std::string_view request,
                                               base::FunctionRef<S(ChatAction, std::string_view)> suggestion_for) {
    std::vector<S> out;
    for (std::size_t i = 0; i < actions.size() && i < n; ++i) out.push_back(suggestion_for(actions[i].action, request));
    return out;
}

// A media clip on the main track of the map (the first track holding a media clip): its asset's
// name and kind; none for any other clip.
[[nodiscard]] std::optional<ClipSummary> clip_summary(const Project& project, const Clip& clip);
[[nodiscard]] std::vector<ClipSummary> clip_summaries(const Project& project);
void sort_summaries_by_start(std::vector<ClipSummary>& summaries);
[[nodiscard]] std::vector<TimedLabel> marker_labels(std::span<const Marker> markers);
void sort_labels_by_time(std::vector<TimedLabel>& labels);
// "mm:ss" of round(max(t, 0)) whole seconds, at least two digits each.
[[nodiscard]] std::string minutes_seconds_text(double seconds);
// "mm:ss label" for a <= time <= b.
[[nodiscard]] std::vector<std::string> timed_label_lines(std::span<const TimedLabel> labels, double a, double b);
// "mm:ss-mm:ss" for pauses with end > a and start < b.
[[nodiscard]] std::vector<std::string> pause_range_lines(std::span<const TimeSpan> pauses, double a, double b);

}  // namespace core
