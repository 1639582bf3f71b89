#pragma once
// Caption clips the program lays out itself: automatic captions from spoken words (grouped, re-timed
// onto their words after edits and kept clear of the person's own captions) and lyrics captions from pasted lines,
// timed by taps or spread over a span; the questions the captions panel asks about them; and rebuilding a caption's
// words when its text is typed over.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/ops/hidden_words.hpp"
#include "core/ops/queries.hpp"
#include "core/passes/lyrics.hpp"
#include "core/passes/transcript_words.hpp"
#include "core/passes/transcript_words.hpp"

namespace core {

// A heard word: text and start and end in seconds.
using SpeechWord = TimedSpan;

// One caption of a run of words: a consecutive slice of the words, from the first's start to the last's end.
struct CaptionLine {
    std::vector<SpeechWord> words;
    double start = 0.0;
    double end = 0.0;
    friend bool operator==(const CaptionLine&, const CaptionLine&) = default;
};

// One planned automatic caption; times in timeline seconds.
struct PlannedCaption {
    struct Word {
        std::string text;
        double start = 0.0;
        double end = 0.0;
    };
    struct Source {
        std::string asset;
        double src_start = 0.0;
        double src_end = 0.0;
    };
    std::vector<Word> words;
    std::vector<Source> sources;  // entry i belongs to word i; may be shorter than words
    double start = 0.0;
    double end = 0.0;
};

// A caption clip whose origin is missing or neither "auto" nor "lyrics".
[[nodiscard]] bool is_edited_caption(const Clip& clip);

// Puts every caption whose words remember their spoken words back on those words as they now lie on the
// timeline: unplaced words share the gaps, the clip spans its words (frame-snapped), and a caption none
// of whose remembered words is heard any more is removed. Captions without anchors and captions on
// locked tracks stay as they are.
// With `keep_auto_times`, automatic captions off locked tracks are only removed when gone, not moved:
// the caption build makes them again anyway.
void retime_anchored_captions(Project& project, bool keep_auto_times = false);

// Groups one run of words (in time order) into captions of at most `most_words` words and `longest`
// seconds, closed at pauses over 0.6 s and after closing punctuation; a caption ending less than 0.3 s
// before the next is stretched to it.
[[nodiscard]] std::vector<CaptionLine> group_caption_lines(std::span<const SpeechWord> words, std::size_t most_words,
                                                           double longest);

// Makes the automatic captions again from the words on the timeline (`words_at_a_time` per caption at
// most), after re-timing the anchored ones; edited and lyric captions stay, edited ones keep their span
// free, hidden words get none (the list is emptied first with `clear_hidden`). Returns the number of
// edited captions.
std::size_t build_caption_clips(Project& project, std::size_t words_at_a_time, bool clear_hidden);

// The spoken words on the timeline as a cut-free timeline would have them (a split leaves them as they
// were); which clip holds a word is left out. What the automatic captions follow.
[[nodiscard]] std::vector<TimelineWord> placed_spoken_words(const Project& project);

// Whether an edit from `before` to `after` leaves the automatic captions stale: the project has spoken
// captions, its transcripts did not change, and the words on the timeline did.
[[nodiscard]] bool auto_captions_stale(const Project& before, const Project& after);

// The most words one caption holds for each words-at-a-time choice ("1 word", "3 words", "Full lines");
// a choice past the table takes the last row.
[[nodiscard]] std::size_t words_at_a_time(std::size_t choice);

// After an edit from `before`: makes the automatic captions again, `words_per_caption` words at most,
// when the edit moved or changed the spoken words on the timeline (auto_captions_stale). Hidden words
// stay hidden; a change of transcripts is left to the command that made it. Returns whether it rebuilt.
bool refresh_auto_captions(const Project& before, Project& project, std::size_t words_per_caption);

// Removes every automatic caption and places one per usable planned caption on the "Captions" text track (made at the
// top when missing), clear of own captions. Returns the track's id. Captions on locked tracks stay, and a
// locked captions track takes no new ones.
std::string place_auto_captions(Project& project, std::span<const PlannedCaption> chunks, const JsonValue& style);
// Removes every lyrics caption and places one per usable line on the "Lyrics" text track, words timed by
// their letters. Returns the track's id and the number placed. Locked tracks are left as they are.
std::pair<std::string, std::size_t> replace_lyrics(Project& project, std::span<const LyricLine> lines,
                                                   const JsonValue& style, double y);
// Gives every lyrics caption a copy of the style and the height y.
void restyle_lyrics(Project& project, const JsonValue& style, double y);
// Lines from tapped moments: each at least 0.3 s after the previous, ending 0.05 s before the next; the
// last lasts `last_length`; ends held to `limit`.
[[nodiscard]] std::vector<LyricLine> lyric_lines_from_taps(std::span<const std::string> texts,
                                                           std::span<const double> taps, double last_length,
                                                           std::optional<double> limit);
// Lines spread evenly over [from, to], steps of at least 0.2 s, 0.05 s apart.
[[nodiscard]] std::vector<LyricLine> spread_lyric_lines(std::span<const std::string> texts, double from, double to);
// Caption clips for which is_edited_caption holds.
[[nodiscard]] std::size_t count_edited_captions(const Project& project);
// The stored hidden words, elements of another form skipped.
[[nodiscard]] std::vector<HiddenCaptionWord> hidden_caption_words(const Project& project);
void clear_hidden_caption_words(Project& project);
// One cue per caption with visible text, by start.
[[nodiscard]] std::vector<CaptionCue> subtitle_cues(const Project& project);

// Words in a row, each `per_word` seconds long from the caption's start, with no further data.
[[nodiscard]] std::vector<CaptionWord> caption_words_evenly(std::span<const std::string> words, double per_word);

// Rebuilds the caption's words from typed text: words that stay keep their times, corrected words take over
// the times of the words they replace, new words are spread over the free time. Marks the caption "edited"
// (a lyrics caption stays "lyrics") unless the words are unchanged.
void set_text(CaptionClip& clip, std::string_view text);

// A caption clip as one line of text for translation: its id and its words' texts in stored order,
// joined by single blanks, none skipped or trimmed.
struct CaptionTextLine {
    std::string clip_id;
    std::string text;
    friend bool operator==(const CaptionTextLine&, const CaptionTextLine&) = default;
};
[[nodiscard]] CaptionTextLine caption_line(const CaptionClip& clip);
// The spoken caption clips (id order, then a stable sort by start) as lines.
[[nodiscard]] std::vector<CaptionTextLine> caption_lines(const Project& project);

}  // namespace core
