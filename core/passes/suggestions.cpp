/*
 * Turns corpus text, scores and project data into the ordered lists and text lines that the
 * assistant works from. Corpus text is parsed into entries, and each phrase is then cut into a
 * gram set at the same index as its entry. Clips and markers are first gathered unsorted; the
 * separate sort functions must run before a caller relies on time or score order. The line
 * builders keep the order of their input and only filter by a time window.
 */
#include "core/passes/suggestions.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "base/float.hpp"
#include "base/unicode.hpp"

namespace core {

namespace suggestions_detail {

// A stable insertion sort that stays within the list whatever the comparison answers, so ties and
// unordered values (NaN scores) can never make it misbehave.
template <class T, class Less>
void stable_insertion_sort(std::vector<T>& items, Less less) {
    for (std::size_t i = 1; i < items.size(); ++i) {
        std::size_t j = i;
        while (j > 0 && less(items[i], items[j - 1])) --j;
        // Rotating puts item i at position j and moves the items between up by one, so their order
        // is kept: scores 0.9, 0.5, 0.7 become 0.9, 0.7, 0.5.
        if (j != i)
            std::rotate(items.begin() + static_cast<std::ptrdiff_t>(j), items.begin() + static_cast<std::ptrdiff_t>(i),
                        items.begin() + static_cast<std::ptrdiff_t>(i + 1));
    }
}

// The first track, in track order, that holds a media clip.
const Track* map_main_track(const Project& project) {
    // Tracks are the outer loop because their order decides, not the order of the clips. The
    // result points into project.tracks and is valid only while that list is unchanged.
    for (const Track& t : project.tracks) {
        for (const auto& [id, clip] : project.clips) {
            if (clip.is<MediaClip>() && clip.track_id() == t.id) return &t;
        }
    }
    return nullptr;
}

std::optional<ClipSummary> summary_on(const Project& project, const Clip& clip, const Track* main) {
    const auto* media = clip.get_if<MediaClip>();
    // main is null when no track holds a media clip, so it is tested before its id is read.
    if (media == nullptr || main == nullptr || media->track_id != main->id) return std::nullopt;
    ClipSummary out{"clip", "clip", media->start, media->start + media->duration};
    if (const auto asset = project.assets.find(media->asset_id); asset != project.assets.end()) {
        out.name = asset->second.name;
        out.kind = asset->second.kind == AssetKind::Image ? "photo" : "video";
    }
    return out;
}

}  // namespace suggestions_detail

std::vector<CorpusEntry> corpus_entries(std::string_view corpus) {
    std::vector<CorpusEntry> out;
    while (!corpus.empty()) {
        const std::size_t lf = corpus.find('\n');
        std::string_view line = corpus.substr(0, lf);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (auto row = parse_phrase_row(line)) out.push_back({row->first, std::move(row->second)});
        // A last line without a line feed has been parsed by now. Going on would remove npos + 1
        // characters, which wraps to 0, and the loop would never end.
        if (lf == std::string_view::npos) break;
        corpus.remove_prefix(lf + 1);
    }
    return out;
}

PhraseGrams phrase_grams(std::string_view phrase) {
    std::vector<std::size_t> starts;
    // Collects the byte offset of each character, with the end of the phrase added last, so that
    // no gram cuts a multi-byte character. For "añb" the offsets are 0, 1, 3, 4 and the grams
    // "añ", "ñb" and "añb".
    for (const base::CodePoint c : base::CodePoints(phrase)) starts.push_back(c.offset);
    starts.push_back(phrase.size());
    const std::size_t count = starts.size() - 1;
    PhraseGrams out;
    for (std::size_t n = 2; n <= 4; ++n) {
        // A phrase shorter than n gives no n-gram, so an empty or one-character phrase has an
        // empty set; repeated grams are stored once.
        for (std::size_t i = 0; i + n <= count; ++i) out.emplace(phrase.substr(starts[i], starts[i + n] - starts[i]));
    }
    return out;
}

std::vector<PhraseGrams> phrase_gram_sets(std::span<const CorpusEntry> entries) {
    std::vector<PhraseGrams> out;
    out.reserve(entries.size());
    for (const CorpusEntry& e : entries) out.push_back(phrase_grams(e.phrase));
    return out;
}

std::u32string lower_first_chars(std::u32string_view chars) {
    std::u32string out;
    out.reserve(chars.size());
    for (char32_t c : chars) {
        const std::string lower = base::to_lower(c);
        // Exactly one character goes out for each one that comes in, so positions in the result
        // match those in the input.
        out.push_back(lower.empty() ? c : base::decode_utf8_at(lower, 0).value);
    }
    return out;
}

std::vector<ScoredAction> scored_action_list(const std::map<ChatAction, float>& scores) {
    std::vector<ScoredAction> out;
    out.reserve(scores.size());
    for (const auto& [action, score] : scores) out.push_back({action, score});
    return out;
}

void sort_actions_by_score(std::vector<ScoredAction>& actions) {
    suggestions_detail::stable_insertion_sort(actions, [](const ScoredAction& a, const ScoredAction& b) {
        // A NaN score fails both tests and falls through to the names. Such ties are not
        // transitive, which std::stable_sort would require of its comparison.
        if (a.score > b.score) return true;
        if (b.score > a.score) return false;
        return chat_action_name(a.action) < chat_action_name(b.action);
    });
}

std::optional<ClipSummary> clip_summary(const Project& project, const Clip& clip) {
    return suggestions_detail::summary_on(project, clip, suggestions_detail::map_main_track(project));
}

std::vector<ClipSummary> clip_summaries(const Project& project) {
    // Looked up once for the whole list, because the search may walk the clips again for each
    // track.
    const Track* main = suggestions_detail::map_main_track(project);
    std::vector<ClipSummary> out;
    for (const auto& [id, clip] : project.clips) {
        if (auto s = suggestions_detail::summary_on(project, clip, main)) out.push_back(std::move(*s));
    }
    return out;
}

void sort_summaries_by_start(std::vector<ClipSummary>& summaries) {
    std::stable_sort(summaries.begin(), summaries.end(), [](const ClipSummary& a, const ClipSummary& b) {
        // A plain < would not give a valid sort order if a start were NaN; the total order gives
        // NaN a fixed place.
        return base::ieee_total_less(a.start, b.start);
    });
}

std::vector<TimedLabel> marker_labels(std::span<const Marker> markers) {
    std::vector<TimedLabel> out;
    out.reserve(markers.size());
    for (const Marker& m : markers) out.push_back({m.time, m.label});
    return out;
}

void sort_labels_by_time(std::vector<TimedLabel>& labels) {
    std::stable_sort(labels.begin(), labels.end(),
                     [](const TimedLabel& a, const TimedLabel& b) { return base::ieee_total_less(a.time, b.time); });
}

std::string minutes_seconds_text(double seconds) {
    // NaN counts as 0; a value too large for 64 bits as the largest count.
    const auto whole = base::round_to<std::uint64_t>(seconds > 0.0 ? seconds : 0.0);
    // Rounding comes before the split, so the seconds never read 60: 59.6 becomes 60 and prints
    // "01:00", and 6000 prints "100:00".
    return fmt::format("{:02}:{:02}", whole / 60, whole % 60);
}

std::vector<std::string> timed_label_lines(std::span<const TimedLabel> labels, double a, double b) {
    std::vector<std::string> out;
    for (const TimedLabel& l : labels) {
        // Both ends count, so a label at exactly 10 shows in the window 0..10 and again in 10..20.
        // A NaN time matches no window.
        if (a <= l.time && l.time <= b) out.push_back(minutes_seconds_text(l.time) + " " + l.text);
    }
    return out;
}

std::vector<std::string> pause_range_lines(std::span<const TimeSpan> pauses, double a, double b) {
    std::vector<std::string> out;
    for (const auto& [start, end] : pauses) {
        // An overlapping pause is printed whole, not cut to the window: 8..12 in the window 10..20
        // gives "00:08-00:12". One that ends at exactly 10 is left out.
        if (end > a && start < b) out.push_back(minutes_seconds_text(start) + "-" + minutes_seconds_text(end));
    }
    return out;
}

}  // namespace core
