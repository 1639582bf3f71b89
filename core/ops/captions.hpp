#pragma once
// Caption clips the program lays out itself: automatic captions from spoken words (kept clear of the
// person's own captions) and lyrics captions from pasted lines, timed by taps or spread over a span; the
// questions the captions panel asks about them; and rebuilding a caption's words when its text is typed over.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/ops/hidden_words.hpp"
#include "core/ops/queries.hpp"
#include "core/passes/lyrics.hpp"

namespace core {

// One planned automatic caption; times in timeline seconds.
struct CaptionChunk {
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
[[nodiscard]] bool is_own_caption(const Clip& clip);

// Removes every automatic caption and places one per usable chunk on the "Captions" text track (made at the
// top when missing), clear of own captions. Returns the track's id. Captions on locked tracks stay, and a
// locked captions track takes no new ones.
std::string replace_auto_captions(Project& project, std::span<const CaptionChunk> chunks, const JsonValue& style);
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
[[nodiscard]] std::size_t own_caption_count(const Project& project);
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

}  // namespace core
