#pragma once
// The video map: a short plain-text summary of the project that goes with a request to a language
// model, which cannot see the video: its length, every track's clips with their kind (in the words a
// request uses for them: video, photo, music, voice-over, title, captions…) and times, what is said
// when (grouped into lines), the speaking pace, and where the pauses, fillers and markers are.

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/ops/phrase_match.hpp"
#include "core/passes/id_sets.hpp"
#include "core/passes/suggestions.hpp"
#include "core/passes/transcript_words.hpp"

namespace core {

struct SpeechLine {
    std::string text;
    double start = 0.0;
    double end = 0.0;
    friend bool operator==(const SpeechLine&, const SpeechLine&) = default;
};

struct FootageFacts {
    bool pace_known = false;
    double words_per_minute = 0.0;
    std::vector<ClipSummary> clips;  // every track's clips (a track's captions as one), by start
    std::vector<SpeechLine> speech_lines;
    std::vector<TimeSpan> pauses;
    std::vector<std::pair<double, std::string>> fillers;  // (start of its first word, text)
    std::vector<TimedLabel> markers;                      // by time
    double duration = 0.0;
    bool has_speech = false;
};

// The speech words grouped into lines: a new line after a gap of more than 0.9 s, when a word would end
// more than 12 s after the line's start, and after a word ending in ".", "!", "?" or "।".
[[nodiscard]] std::vector<SpeechLine> speech_lines_of(std::span<const TimelineWord> words);

// The facts of the project: its timeline speech words (without muted or silent clips, or with them when
// that gives none) and the hesitation fillers among them; `pauses` are copied as given.
[[nodiscard]] FootageFacts footage_facts(const Project& project, std::span<const TimeSpan> pauses);

// The facts of the project, given its timeline speech words (without muted or silent clips, or with
// them when that gives none) and the filler finds among those words.
[[nodiscard]] FootageFacts footage_facts_from_words(const Project& project, std::span<const TimelineWord> words,
                                                    std::span<const FillerHit> fillers,
                                                    std::span<const TimeSpan> pauses);

// The map of the range [a, b] within `limit` bytes (speech lines stop at limit - 300 bytes; the
// whole text is cut below `limit` without splitting a character).
[[nodiscard]] std::string footage_video_map(const FootageFacts& facts, double a, double b, std::size_t limit);

}  // namespace core
