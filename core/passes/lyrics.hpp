#pragma once
// Lines of caption clips: sharing a lyric line's time among its words, listing the lyric lines, and
// the subtitle cues of the caption clips. A lyric caption is a caption clip whose origin is exactly
// "lyrics".

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/project.hpp"

namespace core {

struct LyricLine {
    std::string text;  // the words' texts joined with one blank
    double start = 0.0;
    double end = 0.0;
    friend bool operator==(const LyricLine&, const LyricLine&) = default;
};

struct CaptionCue {
    double start = 0.0;
    double end = 0.0;
    std::string text;  // the words as the captions show them, joined with one blank
    friend bool operator==(const CaptionCue&, const CaptionCue&) = default;
};

// Characters (Unicode scalar values) + 1.
[[nodiscard]] double lyric_word_weight(std::string_view word);
// Word i starts at the running offset and takes L x weight / W of the line; its end is held to L.
[[nodiscard]] CaptionWord lyric_word_of(std::string_view text, double& offset, double length, double weight,
                                        double total_weight);
[[nodiscard]] std::vector<CaptionWord> lyric_line_words(std::span<const std::string_view> words, double length,
                                                        double total_weight);
[[nodiscard]] std::optional<LyricLine> lyric_line_of(const Clip& clip);
// One line per lyric caption, ascending clip id.
[[nodiscard]] std::vector<LyricLine> lyric_lines(const Project& project);
// lyric_lines sorted by start (stable, total order), as the captions panel lists them.
[[nodiscard]] std::vector<LyricLine> list_lyric_lines(const Project& project);
// One cue per caption clip whose shown text is not blank, ascending clip id.
[[nodiscard]] std::vector<CaptionCue> caption_cues(const Project& project);
[[nodiscard]] std::vector<CaptionCue> sort_caption_cues(std::vector<CaptionCue> cues);

}  // namespace core
