#pragma once
// Transcripts of a project and the spoken words on its timeline: storing and reading the per-asset
// records (under "transcripts": words in the asset's own time, the settings they were made with, the
// part of the asset heard), the speech test of assets and clips, placing the words on the edited
// timeline, and the finders of fillers, pauses and word cuts that the transcript panel and the
// assistant cut with. Pure functions of the project; any thread that holds it.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/passes/transcript_words.hpp"

namespace core {

// ---- records ----

// Replaces the asset's record by {"words": [...], "language": ...}; an earlier madeWith or covers goes.
void words_to_json(Project& project, std::string_view asset_id, std::span<const TranscriptWord> words,
                   std::optional<std::string_view> language);
// Adds the words at the end of the asset's record when it holds `count` words and its language is
// `language` (absent for none): what words_to_json of the longer list would write, without writing
// the words already there again. False, and nothing changed, when the record is not like that.
bool append_transcript_words(Project& project, std::string_view asset_id, std::size_t count,
                             std::span<const TranscriptWord> words, std::optional<std::string_view> language);
// Sets madeWith {language ("detect" without one), model} in place or last; nothing without a record.
void set_transcript(Project& project, std::string_view asset_id, std::optional<std::string_view> language,
                    std::string_view model);
// Sets covers [start, end] in place or last, or removes it; nothing without a record.
void set_transcript_covers(Project& project, std::string_view asset_id,
                           std::optional<std::pair<double, double>> covers);
[[nodiscard]] std::optional<std::pair<double, double>> transcript_covers(const Project& project,
                                                                         std::string_view asset_id);
// (language, model) when madeWith holds both as texts.
[[nodiscard]] std::optional<std::pair<std::string, std::string>> transcript_made_with(const Project& project,
                                                                                      std::string_view asset_id);
// An unlinked media clip with sound whose asset does not count as speech (music, say).
[[nodiscard]] bool clip_is_non_speech(const Project& project, const Clip& clip);

// ---- timeline words ----

// The transcript words of the media clips placed on the timeline, sorted by start, near repeats (a
// linked sound clip of the same asset) dropped. Reversed and frozen clips give none; muted ones only
// with include_silent.
[[nodiscard]] std::vector<TimelineWord> collect_timeline_words(const Project& project, bool include_silent);
// The heard clips' words, or every media clip's when the heard ones have none.
[[nodiscard]] std::vector<TimelineWord> timeline_words(const Project& project);
// How often timeline_words walked a project on this thread: for the tests that hold what a frame draws
// to no walk of the clips.
inline thread_local std::size_t timeline_words_walks = 0;
// Equal lengths expected; every field equal (times as numbers: NaN never equal, 0 equals -0).
[[nodiscard]] bool transcript_words_eq(std::span<const TimelineWord> a, std::span<const TimelineWord> b);
// Runs of word indices split where a pause exceeds 1.2 s.
[[nodiscard]] std::vector<std::vector<std::size_t>> word_paragraphs(std::span<const TimelineWord> words);

// ---- fillers, pauses, word cuts ----

// One filler among the words: its text (phrase words joined with a blank), first and last word index,
// and whether it is a filler only in some uses ("like", "you know") rather than a hesitation ("um").
struct FillerHit {
    std::string text;
    std::size_t first = 0;
    std::size_t last = 0;
    bool optional = false;
    friend bool operator==(const FillerHit&, const FillerHit&) = default;
};

struct SilenceParams {
    double min_len = 0.0;       // shortest quiet run, seconds
    double pad = 0.0;           // left in place at each inner edge
    float threshold_db = 0.0f;  // levels below this are quiet
};

// Phrases first, then single words; ascending, no word in two hits.
[[nodiscard]] std::vector<FillerHit> find_filler_words(std::span<const TimelineWord> words);
// Quiet runs of a linear level envelope sampled `rate` times a second, padded inside, in time order.
[[nodiscard]] std::vector<std::pair<double, double>> find_silences(std::span<const float> envelope, double rate,
                                                                   const SilenceParams& params);
// The range to remove for words first..last with a little breathing room, never into the neighbours.
[[nodiscard]] std::pair<double, double> word_cut_span(std::span<const TimelineWord> words, std::size_t first,
                                                      std::size_t last);

}  // namespace core
