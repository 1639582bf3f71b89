/*
 * Spreads a lyric line's length over its words, and reads lyric lines and subtitle cues out of a
 * project's caption clips. lyric_line_words owns the running offset, and lyric_word_of advances it
 * word by word, so word times count from the start of the line. lyric_lines accepts only captions
 * that lyric_line_of recognises, while caption_cues takes caption clips of any origin. Lines and
 * cues carry the clip's own start and its start plus duration.
 */
#include "core/passes/lyrics.hpp"

#include <algorithm>

#include "base/float.hpp"
#include "base/unicode.hpp"
#include "core/passes/transcript_words.hpp"

namespace core {

namespace lyrics_detail {

bool is_lyric_caption(const Clip& clip) {
    const auto* caption = clip.get_if<CaptionClip>();
    return caption != nullptr && caption->origin == "lyrics";
}

std::string join_words(std::span<const std::string> texts) {
    std::string out;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) out += ' ';
        out += texts[i];
    }
    return out;
}

}  // namespace lyrics_detail

// The added 1 gives even an empty word a share of the time.
double lyric_word_weight(std::string_view word) { return static_cast<double>(base::code_point_count(word)) + 1.0; }

CaptionWord lyric_word_of(std::string_view text, double& offset, double length, double weight, double total_weight) {
    CaptionWord w;
    w.text = std::string(text);
    w.start = offset;
    offset += length * (weight / total_weight);
    // A NaN length keeps the running offset as the end.
    w.end = offset > length ? length : offset;
    return w;
}

// total_weight must be the sum of the words' weights for them to fill the line. "la" and "hello"
// weigh 3 and 6, so with total 9 and length 3 they run 0 to 1 and 1 to 3.
std::vector<CaptionWord> lyric_line_words(std::span<const std::string_view> words, double length, double total_weight) {
    std::vector<CaptionWord> out;
    out.reserve(words.size());
    double offset = 0.0;
    for (std::string_view w : words)
        out.push_back(lyric_word_of(w, offset, length, lyric_word_weight(w), total_weight));
    return out;
}

std::optional<LyricLine> lyric_line_of(const Clip& clip) {
    if (!lyrics_detail::is_lyric_caption(clip)) return std::nullopt;
    const auto& caption = *clip.get_if<CaptionClip>();
    // The stored words are used here, not the display words that caption_cues asks for. A lyric
    // caption without words still gives a line, with empty text.
    std::string text;
    for (std::size_t i = 0; i < caption.words.size(); ++i) {
        if (i > 0) text += ' ';
        text += caption.words[i].text;
    }
    return LyricLine{std::move(text), caption.start, caption.start + caption.duration};
}

std::vector<LyricLine> lyric_lines(const Project& project) {
    std::vector<LyricLine> out;
    for (const auto& [id, clip] : project.clips) {
        if (auto line = lyric_line_of(clip)) out.push_back(std::move(*line));
    }
    return out;
}

std::vector<LyricLine> list_lyric_lines(const Project& project) {
    std::vector<LyricLine> lines = lyric_lines(project);
    // Lines arrive in ascending clip id, so lines with equal starts stay in id order.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const LyricLine& a, const LyricLine& b) { return base::ieee_total_less(a.start, b.start); });
    return lines;
}

std::vector<CaptionCue> caption_cues(const Project& project) {
    std::vector<CaptionCue> out;
    for (const auto& [id, clip] : project.clips) {
        const auto* caption = clip.get_if<CaptionClip>();
        if (caption == nullptr) continue;
        std::string text = lyrics_detail::join_words(caption_display_words(project, *caption));
        // Trimming serves the blank test only; the cue keeps its text as joined.
        if (base::trim_white_space(text).empty()) continue;
        out.push_back({caption->start, caption->start + caption->duration, std::move(text)});
    }
    return out;
}

std::vector<CaptionCue> sort_caption_cues(std::vector<CaptionCue> cues) {
    std::stable_sort(cues.begin(), cues.end(),
                     [](const CaptionCue& a, const CaptionCue& b) { return base::ieee_total_less(a.start, b.start); });
    return cues;
}

}  // namespace core
