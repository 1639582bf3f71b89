#pragma once
// Words of transcripts and of the timeline, and the bleep clips: reading a transcript's word list,
// ordering and thinning timeline words, the letters-only form used to match fillers, ordering timed
// text, picking bleeps and hand-made captions, and the caption text as it shows under bleeps.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/motion/text_helpers.hpp"
#include "core/passes/id_sets.hpp"

namespace core {

// One transcript word: trimmed, non-blank text and its source times.
using TranscriptWord = WordEntry;

// A spoken word placed on the timeline.
struct TimelineWord {
    std::string text;
    std::string clip_id;
    std::string asset_id;
    double start = 0.0;  // timeline seconds
    double end = 0.0;
    double src_start = 0.0;  // seconds in the asset
    double src_end = 0.0;
    friend bool operator==(const TimelineWord&, const TimelineWord&) = default;
};

// A text with a time span: a word, or a lyric line.
struct TimedSpan {
    std::string text;
    double start = 0.0;
    double end = 0.0;
    friend bool operator==(const TimedSpan&, const TimedSpan&) = default;
};

// One caption word matched to the timeline: (matched, start, end).
struct WordSpanMatch {
    bool matched = false;
    double start = 0.0;
    double end = 0.0;
    friend bool operator==(const WordSpanMatch&, const WordSpanMatch&) = default;
};

// The readable words of a transcript record's "words" array, in order; malformed ones skipped.
[[nodiscard]] std::vector<TranscriptWord> transcript_word_list(const JsonValue* record);
// The words of the asset's transcript; empty without one.
[[nodiscard]] std::vector<TranscriptWord> transcript_words(const Project& project, std::string_view asset_id);
// Whether the asset carries speech (video: yes; a voice-over name or a transcript with words: yes; ...).
[[nodiscard]] bool asset_has_speech(const Project& project, std::string_view asset_id);

// Stable sort by timeline start (total order).
void sort_timeline_words(std::vector<TimelineWord>& words);
// Drops a word whose text equals the last kept word's and starts less than 0.05 s from it.
void dedup_timeline_words(std::vector<TimelineWord>& words);
// The Alphabetic characters, "'" and U+0900..U+0DFF except the dandas, in order.
[[nodiscard]] std::string filler_match_form(std::string_view lower_word);
void sort_spans_by_start(std::vector<TimedSpan>& spans);
// Drops spans whose trimmed text is empty.
void drop_blank_words(std::vector<TimedSpan>& spans);

[[nodiscard]] std::vector<const BleepClip*> bleep_clip_list(const Project& project);
void sort_bleeps_by_start(std::vector<const BleepClip*>& bleeps);
// (start, start + duration) of the bleeps; only those whose mute is "all" when asked.
[[nodiscard]] std::vector<TimeSpan> bleep_ranges_of(std::span<const BleepClip* const> bleeps, bool only_all);
// Bleeps with start < e - 1e-6 and end > s + 1e-6, ascending id.
[[nodiscard]] std::vector<std::string> bleeps_overlapping(const Project& project, double s, double e);
// Caption clips whose origin is absent or neither "lyrics" nor "auto", ascending id.
[[nodiscard]] std::vector<std::string> manual_caption_ids(const Project& project);
// (asset, srcStart) of a caption word made from a spoken word: "asset" a text and "srcStart" a number.
[[nodiscard]] std::optional<std::pair<std::string, double>> source_anchor(const CaptionWord& word);
// The first timeline word of the anchor's asset whose source start is less than 0.001 s from the
// anchor's.
[[nodiscard]] WordSpanMatch caption_word_matcher(const CaptionWord& word, std::span<const TimelineWord> timeline);
[[nodiscard]] std::vector<WordSpanMatch> caption_word_spans(std::span<const CaptionWord> words,
                                                            std::span<const TimelineWord> timeline);
// caption_word_matcher over one timeline for many words: the timeline's words sorted by asset and
// source start once, so each look-up is a search instead of a walk over every word.
class CaptionWordIndex {
public:
    explicit CaptionWordIndex(std::span<const TimelineWord> timeline);
    [[nodiscard]] WordSpanMatch match(const CaptionWord& word) const;

private:
    std::span<const TimelineWord> timeline_;
    std::vector<std::size_t> order_;  // finite source starts only: no other start is ever near an anchor
};

// The texts of the caption's words as the captions show them: masked_caption_words
// (core/graphics/caption_words.hpp), which masks a word a bleep covers for at least half its length.
[[nodiscard]] std::vector<std::string> caption_display_words(const Project& project, const CaptionClip& clip);

}  // namespace core
