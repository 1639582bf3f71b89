#pragma once
// Best moments of a long talking video: cutting the timeline words into candidate Shorts of 15 to 58
// seconds, scoring them by their words, picking the best ones that do not overlap, keeping the best
// parts of a video for a wanted length, reading the writer's verdict on one candidate, and the texts
// that go with them (titles, card lines, Short file names, the short maker's summary and too-long note).
// Float keys compare by IEEE 754 total order; sorts are stable. Pure functions; any thread.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/frame_format.hpp"
#include "core/passes/transcript_words.hpp"

namespace core {

// One candidate Short and later one listed moment.
struct Moment {
    std::string text;     // the word texts joined with one blank
    std::string title;    // first words, or the writer's title
    double start = 0.0;   // timeline seconds: start of the first word
    double end = 0.0;     // end of the last word
    double score = 0.0;   // 1 to 10
    bool judged = false;  // the writer's score is folded in
    friend bool operator==(const Moment&, const Moment&) = default;
};

inline constexpr double moment_min_seconds = 15.0;
inline constexpr double moment_max_seconds = 58.0;

// Every run of whole sentences lasting 15 to 58 seconds, ordered by first and then last sentence.
[[nodiscard]] std::vector<Moment> moment_candidates(std::span<const TimelineWord> words);
// The word-list score of a text spoken over `seconds`, within 1 and 10.
[[nodiscard]] double score_moment_text(std::string_view text, double seconds);
// The first seven words, trailing ",.:;" removed, "…" when more words follow.
[[nodiscard]] std::string moment_title(std::string_view text);
// At most `limit` moments that do not overlap, best score first (earlier start on equal scores).
[[nodiscard]] std::vector<Moment> pick_moments(std::vector<Moment> moments, std::size_t limit);
// The index of the first moment equal to `m` (NaN fields never match).
[[nodiscard]] std::optional<std::size_t> moment_position(std::span<const Moment> moments, const Moment& m);
// The ticked moments whose exact (start, end) is not among the listened pairs.
[[nodiscard]] std::vector<Moment> unlistened_moments(std::vector<Moment> moments,
                                                     std::span<const std::pair<double, double>> listened);

// The time ranges (timeline seconds, in order, padded and merged) that keep the best spoken parts
// for about `target` seconds; empty when no part fits.
[[nodiscard]] std::vector<std::pair<double, double>> best_parts_for_length(std::span<const TimelineWord> words,
                                                                           double target);

// The writer's verdict on one candidate, read from its "Score:" and "Title:" lines.
struct MomentAnswer {
    bool has_score = false;
    double score = 0.0;
    std::optional<std::string> title;  // at most 80 characters
    friend bool operator==(const MomentAnswer&, const MomentAnswer&) = default;
};
[[nodiscard]] MomentAnswer parse_moment_answer(std::string_view answer);
// The candidate's score once the writer's score is folded in: a quarter words, three quarters writer.
[[nodiscard]] double judged_moment_score(const Moment& m, double writer_score);

// "{n+1:02} {title}.mp4": the title's letters, digits and hyphens, at most 8 words, "Short" when none.
[[nodiscard]] std::string short_file_name(std::string_view title, std::size_t position);

// The card texts: "1:02" or "1:02:03"; "{start} – {end} · {length} s · Great|Good"; the quoted words.
[[nodiscard]] std::string moment_clock_text(double seconds);
[[nodiscard]] std::string moment_meta_line(const Moment& m);
[[nodiscard]] std::string moment_quote(std::string_view text);

// What the short clean-up pass did.
struct PolishSummary {
    std::uint64_t pauses = 0;
    std::uint64_t fillers = 0;
    double removed = 0.0;  // seconds the cut took out
    std::uint64_t captions = 0;
    bool music_lowered = false;
    friend bool operator==(const PolishSummary&, const PolishSummary&) = default;
};
// "Your Short is ready: cut 1 pause (2.0 s), …. Ctrl+Z undoes each step."
[[nodiscard]] std::string short_summary_text(const PolishSummary& s);
// The note for a tall video longer than TikTok, Reels or Shorts take; none otherwise.
[[nodiscard]] std::optional<std::string> too_long_note(const FrameFormat& format, double seconds);

}  // namespace core
