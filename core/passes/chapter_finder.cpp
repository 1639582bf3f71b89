// Finding chapters in spoken words and titling them from their own words.

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "base/float.hpp"
#include "base/unicode.hpp"
#include "core/passes/chapters.hpp"
#include "core/passes/id_sets.hpp"

namespace core {

namespace chapter_finder_detail {

// Compared with the word_key of a section's first word, so entries must be lower case without
// outer apostrophes. A match adds 0.1 to that section's boundary score.
constexpr std::string_view cue_words[] = {"ok",    "now",    "let",    "next",   "okay",    "lets",    "let's",
                                          "third", "lastly", "moving", "second", "finally", "alright", "another"};
// The only stemless words a title phrase may contain, and only between two words that have stems.
constexpr std::string_view connectors[] = {"with", "to", "of", "in", "on", "for", "and"};

bool among(std::span<const std::string_view> list, std::string_view key) {
    return std::find(list.begin(), list.end(), key) != list.end();
}

// Text must not be empty, since size() - 1 would wrap around. Continuation bytes are stepped over
// backwards to reach the lead byte.
char32_t last_code_point(std::string_view text) {
    std::size_t at = text.size() - 1;
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
    return base::decode_utf8_at(text, at).value;
}

std::string_view drop_last_code_point(std::string_view text) {
    std::size_t at = text.size() - 1;
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
    return text.substr(0, at);
}

// A word ends a sentence when, closing quotes and brackets taken off, it ends in a stop mark.
bool ends_sentence(std::string_view text) {
    // Several closing marks may follow the stop mark, so they come off one by one: for a word
    // written as done.") the bracket and the quote go first, then the point decides. A word made
    // only of such marks ends nothing.
    while (!text.empty()) {
        const char32_t c = last_code_point(text);
        if (c != U'"' && c != U'\'' && c != U')' && c != U']' && c != 0x201D && c != 0x2019) break;
        text = drop_last_code_point(text);
    }
    if (text.empty()) return false;
    switch (last_code_point(text)) {
    case U'.':
    case U'!':
    case U'?':
    case 0x061F:
    case 0x0964:
    case 0x2026:
    case 0x3002:
    case 0xFF01:
    case 0xFF1F: return true;
    default: return false;
    }
}

using StemCounts = std::map<std::string, double>;

// Counts every mention in sections from..to-1, repeats included; boundary_scores needs the repeats
// to count pairs.
StemCounts stem_counts(std::span<const TranscriptSection> sections, std::size_t from, std::size_t to) {
    StemCounts out;
    for (std::size_t i = from; i < to; ++i) {
        for (const std::string& stem : sections[i].stems) out[stem] += 1.0;
    }
    return out;
}

// One distinct phrase of a chapter. The forms are the spelling of its first occurrence, count is
// how often it was said, and stems holds the stems of its words in spoken order, connectors left
// out.
struct PhraseCandidate {
    std::vector<std::string> forms;
    std::size_t count = 0;
    std::vector<std::string> stems;
};

// Gathers every run of two to four words, merges those with equal keys, then keeps the best score.
// Tokens come as one list per section, so a phrase never crosses a section boundary. Every stem in
// the tokens must have an entry in weight, because at() throws otherwise. Gives nullopt when no
// phrase qualifies.
std::optional<std::string> phrase_title(std::span<const std::vector<ChapterToken>> tokens,
                                        const std::map<std::string, double>& weight,
                                        std::span<const std::string_view> top) {
    std::map<std::string, PhraseCandidate> candidates;
    for (const auto& t : tokens) {
        const std::size_t m = t.size();
        for (std::size_t u = 0; u < m; ++u) {
            if (!t[u].stem) continue;
            for (std::size_t n = 2; n <= 4 && u + n <= m; ++n) {
                // Both ends must carry a stem, so a phrase never starts or ends on a connector or
                // a stop word.
                if (!t[u + n - 1].stem) continue;
                std::size_t stemless = 0;
                bool broken = false;
                for (std::size_t k = u; k < u + n; ++k) {
                    if (t[k].stem) continue;
                    ++stemless;
                    if (!among(connectors, t[k].key)) broken = true;
                }
                // At most one connector is allowed, and any other stemless word rules the run out.
                // Two stems joined by "of" pass; two stems joined by "of the" don't.
                if (broken || stemless > 1) continue;
                std::string key;
                for (std::size_t k = u; k < u + n; ++k) key += (k > u ? " " : "") + t[k].key;
                auto [it, fresh] = candidates.try_emplace(std::move(key));
                if (fresh) {
                    for (std::size_t k = u; k < u + n; ++k) {
                        it->second.forms.push_back(t[k].display);
                        if (t[k].stem) it->second.stems.push_back(*t[k].stem);
                    }
                }
                ++it->second.count;
            }
        }
    }
    const PhraseCandidate* best = nullptr;
    double best_score = 0.0;
    for (const auto& [key, c] : candidates) {
        const bool telling =
            std::any_of(c.stems.begin(), c.stems.end(), [&](const std::string& s) { return among(top, s); });
        std::vector<std::string> distinct = c.stems;
        std::sort(distinct.begin(), distinct.end());
        // A phrase needs one of the chapter's top stems and must not use the same stem twice.
        // Sorting a copy brings equal stems together and leaves the spoken order in c.stems alone.
        if (!telling || std::adjacent_find(distinct.begin(), distinct.end()) != distinct.end()) continue;
        double sum = 0.0;
        for (const std::string& s : c.stems) sum += weight.at(s);
        const double repeats = static_cast<double>(std::min<std::size_t>(c.count - 1, 3));
        // Repeats raise the score up to 2.5 times, and the divisor keeps longer phrases from
        // winning on length alone. Two words of weight 1 said three times score 2 x 2 / 2^0.7,
        // about 2.46; the same stems around a connector said once score 2 / 3^0.7, about 0.93.
        const double score = sum * (1.0 + 0.5 * repeats) / std::pow(static_cast<double>(c.forms.size()), 0.7);
        // The margin keeps rounding noise from deciding. On a tie the phrase whose key sorts first
        // stays, so the same words give the same title.
        if (best == nullptr || score > best_score + 1e-9) {
            best = &c;
            best_score = score;
        }
    }
    if (best == nullptr) return std::nullopt;
    return title_case_join(best->forms);
}

}  // namespace chapter_finder_detail

// Groups words into sentence-like sections, the units that boundaries are later picked from. A
// section opens at a word's start and closes after the word that meets one of the conditions
// below; the last word closes whatever is open, so no word is lost.
std::vector<TranscriptSection> transcript_sections(std::span<const ChapterWord> words) {
    std::vector<TranscriptSection> out;
    std::optional<TranscriptSection> open;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const ChapterWord& w = words[i];
        if (!open) {
            open.emplace();
            open->start = w.start;
        }
        open->end = w.end;
        // Marks without any word character extend the section's time but add no shown word.
        if (const std::string_view shown = display_word(w.text); !shown.empty()) open->words.emplace_back(shown);
        std::string key = word_key(w.text);
        if (is_content_word(key) && !is_stop_word(key)) {
            // The stem is taken before the key is moved away. Both lists grow together, so
            // stems[i] belongs to keys[i].
            open->stems.push_back(light_stem(key));
            open->keys.push_back(std::move(key));
        }
        const double gap = i + 1 < words.size() ? words[i + 1].start - w.end : std::numeric_limits<double>::infinity();
        // A pause of 1.2 s always cuts. A pause of 0.4 s cuts only once 30 words are shown, which
        // breaks up speech that was transcribed without stop marks.
        if (chapter_finder_detail::ends_sentence(w.text) || i + 1 == words.size() || gap >= 1.2 ||
            (gap >= 0.4 && open->words.size() >= 30)) {
            out.push_back(std::move(*open));
            open.reset();
        }
    }
    return out;
}

// Scores how likely each section is to open a new subject, by comparing the stems on both sides of
// its start and adding the pause and cue words. The parts add up to at most 1: 0.2 for the pause,
// 0.5 cohesion, 0.2 contrast and 0.1 for a cue. Section 0 keeps score 0 because nothing comes
// before it.
std::vector<double> boundary_scores(std::span<const TranscriptSection> s) {
    using namespace chapter_finder_detail;
    const std::size_t n = s.size();
    std::vector<double> score(n, 0.0);
    if (n < 2) return score;
    KeywordCounts held;
    for (const TranscriptSection& section : s) {
        const std::vector<std::string>* stems = &section.stems;
        // Counts the sections that hold a stem, not its mentions, so a stem found in many sections
        // gets a low weight.
        for (std::string_view stem : distinct_texts(std::span(&stems, 1))) ++held[std::string(stem)];
    }
    const std::map<std::string_view, double> idf = word_weights(held, n);
    for (std::size_t i = 1; i < n; ++i) {
        const double t = s[i].start;
        // The window is the same length on both sides, so near either end of the transcript it
        // shrinks to what the shorter side offers.
        const double w = std::min({30.0, t - s[0].start, s[n - 1].end - t});
        std::size_t left = 0;
        if (i >= 3) {
            // From the third boundary on, the left side takes at least two sections and grows
            // while its whole span fits in w. Earlier boundaries take everything from section 0.
            left = i - 2;
            while (left > 0 && s[i - 1].end - s[left - 1].start <= w) --left;
        }
        std::size_t right = n;
        if (i + 1 < n) {
            for (std::size_t j = i + 1; j + 2 <= n; ++j) {
                // The first section ending past the window is still included, and the search
                // starts at i + 1, so the right side has at least two sections wherever two exist.
                if (s[j].end - t > w) {
                    right = j + 1;
                    break;
                }
            }
        }
        const StemCounts cl = stem_counts(s, left, i);
        const StemCounts cr = stem_counts(s, i, right);
        double within = 0.0;
        double across = 0.0;
        double dot = 0.0;
        double norm_l = 0.0;
        double norm_r = 0.0;
        for (const auto& [stem, c] : cl) {
            // A stem said c times on one side forms c(c-1)/2 pairs there: 3 mentions make 3 pairs.
            // Pairs across the boundary are counted below as the product of both counts.
            within += c * (c - 1.0) / 2.0 * idf.at(stem);
            norm_l += (c * idf.at(stem)) * (c * idf.at(stem));
        }
        for (const auto& [stem, c] : cr) {
            within += c * (c - 1.0) / 2.0 * idf.at(stem);
            norm_r += (c * idf.at(stem)) * (c * idf.at(stem));
        }
        for (const auto& [stem, c] : cl) {
            const auto other = cr.find(stem);
            if (other == cr.end()) continue;
            across += c * other->second * idf.at(stem);
            dot += (c * idf.at(stem)) * (other->second * idf.at(stem));
        }
        // The share of repeated pairs that stay on one side, halved. One stem said twice on each
        // side gives 2 within and 4 across, so 0.17; two different stems said twice each give 0.5.
        // Without any repeats a middling 0.15 is used.
        const double cohesion = within + across > 1e-9 ? 0.5 * within / (within + across) : 0.15;
        // One minus the cosine of the two weighted stem counts: 0 for the same mix, 0.2 for
        // nothing in common. A side without stems can't be compared and gets 0.06.
        const double contrast = !cl.empty() && !cr.empty()
                                    ? 0.2 * (1.0 - dot / std::max(std::sqrt(norm_l) * std::sqrt(norm_r), 1e-12))
                                    : 0.06;
        const double g = std::max(0.0, t - s[i - 1].end);
        // Rises to 0.5 at a gap of 1.2 s and on to 1 at 3.2 s. Overlapping sections were already
        // held to a gap of 0.
        const double pause = g >= 1.2 ? 0.5 + 0.5 * std::min((g - 1.2) * 0.5, 1.0) : 0.5 * g / 1.2;
        const double cue = !s[i].words.empty() && among(cue_words, word_key(s[i].words.front())) ? 0.1 : 0.0;
        // Word evidence counts in full only from a 20 s window; with w = 10 it is halved, since
        // few words prove little.
        score[i] = 0.2 * pause + std::min(w / 20.0, 1.0) * (cohesion + contrast) + cue;
    }
    return score;
}

// Titles one chapter from its own sections. Tries "Intro" for the first chapter, then a telling
// phrase, then the two strongest keywords, then the opening words, and last a numbered part. stats
// must cover all chapters, because a word's weight depends on how many of them use it.
std::string local_chapter_title(std::span<const TranscriptSection* const> sections, double start, double end,
                                std::size_t number, const ChapterStats& stats) {
    std::size_t total = 0;
    std::size_t stop = 0;
    for (const TranscriptSection* s : sections) {
        if (!(start <= s->start && s->start < end)) continue;
        for (const std::string& w : s->words) {
            ++total;
            if (is_english_stop_word(word_key(w))) ++stop;
        }
    }
    // Stop words making up 18% of the words mark the speech as English. Stems and keyword titles
    // are used only then, as light_stem has English endings only.
    const bool english = total > 0 && static_cast<double>(stop) / static_cast<double>(total) >= 0.18;
    if (number == 0) {
        if (end - start < 40.0) return "Intro";
        std::size_t seen = 0;
        for (const TranscriptSection* s : sections) {
            for (const std::string& w : s->words) {
                // seen runs on across sections, so once 30 words have been looked at, each later
                // section stops at its first word.
                if (seen++ >= 30) break;
                if (is_greeting_word(w)) return "Intro";
            }
        }
    }
    std::string title;
    if (english) {
        std::vector<std::vector<ChapterToken>> tokens;
        KeywordCounts tf;
        std::map<std::string, KeywordCounts> forms;
        for (const TranscriptSection* s : sections) {
            tokens.push_back(chapter_tokens(s->words));
            for (const ChapterToken& t : tokens.back()) {
                if (!t.stem) continue;
                ++tf[*t.stem];
                ++forms[*t.stem][t.key];
            }
        }
        std::vector<ScoredKeyword> keywords = keyword_scores(tf, stats.stem_chapters, stats.chapters);
        std::map<std::string, double> weight;
        for (const ScoredKeyword& k : keywords) weight[std::string(k.keyword)] = k.score;
        sort_keywords_by_score(keywords);
        const std::vector<std::string_view> top = top_keywords(keywords, 3);
        if (auto phrase = chapter_finder_detail::phrase_title(tokens, weight, top)) {
            title = std::move(*phrase);
        } else {
            // The two strongest keywords, in the order they are first said, each by its most said form.
            const std::vector<std::string_view> two = top_keywords(keywords, 2);
            std::vector<std::string> said;
            std::vector<std::string_view> met;
            for (const auto& list : tokens) {
                for (const ChapterToken& t : list) {
                    // Skips stems already taken, so each keyword appears once, in the order of
                    // first mention.
                    if (!t.stem || !chapter_finder_detail::among(two, *t.stem) ||
                        chapter_finder_detail::among(met, *t.stem)) {
                        continue;
                    }
                    met.push_back(*t.stem);
                    const KeywordCounts& counts = forms.at(*t.stem);
                    // Shows a form that was really said rather than the stem, which may be cut
                    // short, such as "mak". On equal counts the form that sorts first wins.
                    const auto most = std::max_element(
                        counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
                    said.push_back(most->first);
                }
            }
            if (said.size() == 1) title = title_case_join(said);
            else if (said.size() == 2) title = title_case_join(std::vector<std::string>{said[0], "and", said[1]});
            else title = first_words_title(sections, true);
        }
    } else {
        title = first_words_title(sections, false);
    }
    if (base::trim_white_space(title).empty()) title = fmt::format("Part {}", number + 1);
    return title;
}

namespace {

// The score a change of subject needs: half a deviation above the mean of enough candidates, 0.3 at least.
double boundary_threshold(const std::vector<BoundaryCandidate>& candidates) {
    // With fewer than 8 candidates, mean and deviation say little, so the fixed 0.3 stands. With
    // mean 0.4 and deviation 0.2 the threshold is 0.5.
    double threshold = 0.3;
    if (candidates.size() >= 8) {
        double sum = 0.0;
        for (const auto& c : candidates) sum += c.score;
        const double mean = sum / static_cast<double>(candidates.size());
        double var = 0.0;
        for (const auto& c : candidates) var += (c.score - mean) * (c.score - mean);
        const double sd = std::sqrt(var / static_cast<double>(candidates.size()));
        threshold = std::max(mean + 0.5 * sd, 0.3);
    }
    return threshold;
}

// Long stretches without a chapter get the best start inside them, whatever its score.
void fill_long_gaps(std::vector<double>& picks, const std::vector<BoundaryCandidate>& candidates, double len,
                    double duration) {
    // A 10-minute video has len 120: stretches over 180 s are filled, since 222 is capped, and a
    // new start stays at least 48 s from both ends of the stretch.
    const double max_gap = std::min(len * 1.6 + 30.0, 180.0);
    const double margin = std::max(len * 0.4, 10.0);
    for (int round = 0; round < 200 && !candidates.empty(); ++round) {
        std::optional<std::pair<double, double>> gap;
        for (std::size_t j = 0; j < picks.size() && !gap; ++j) {
            const double b = j + 1 < picks.size() ? picks[j + 1] : duration;
            if (b - picks[j] > max_gap) gap = std::pair{picks[j], b};
        }
        if (!gap) break;
        const BoundaryCandidate* best = nullptr;
        for (const BoundaryCandidate& c : candidates) {
            if (!(gap->first + margin <= c.time && c.time <= gap->second - margin)) continue;
            // The list is ordered by falling score and rising time, so >= gives the later start
            // among equal scores.
            if (best == nullptr || base::total_cmp(c.score, best->score) >= 0) best = &c;
        }
        if (best == nullptr) break;
        picks.push_back(best->time);
        // The search for the next gap compares neighbours, so the new start must be sorted in
        // before the next round.
        std::sort(picks.begin(), picks.end());
    }
}

// Fewer than three chapters: the widest is halved until there are three, or all are spaced evenly;
// the note that says so.
std::optional<std::string> fill_to_three(std::vector<double>& picks, std::size_t changes_found, double duration,
                                         const std::vector<TranscriptSection>& sections) {
    std::optional<std::string> note;
    while (picks.size() < 3) {
        const std::vector<double> even = evenly_spaced_starts(0, 3, duration, sections);
        note = changes_found == 0
                   ? std::string(
                         "No clear change of subject was found, so the chapters are spaced evenly through "
                         "the video.")
                   : fmt::format(
                         "Only {} clear change{} of subject {} found, so the other chapters are spaced "
                         "evenly through the video.",
                         changes_found, changes_found == 1 ? "" : "s", changes_found == 1 ? "was" : "were");
        if (picks.size() == 1) {
            picks = even;
            break;
        }
        std::size_t widest = 0;
        double widest_d = -std::numeric_limits<double>::infinity();
        for (std::size_t j = 0; j < picks.size(); ++j) {
            const double d = (j + 1 < picks.size() ? picks[j + 1] : duration) - picks[j];
            if (d >= widest_d) {
                widest_d = d;
                widest = j;
            }
        }
        // Halving under 20 s would leave chapters below 10 s, so all starts are replaced by even
        // ones.
        if (widest_d < 20.0) {
            picks = even;
            break;
        }
        // The closer the halves come to 10 s, the less the middle may move to a section start: a
        // 24 s chapter allows 1 s, a 40 s chapter the full 2.5 s.
        const double tol = std::clamp((widest_d / 2.0 - 10.0) * 0.5, 0.0, 2.5);
        picks.push_back(snap_to_section(base::round_half_away(picks[widest] + widest_d / 2.0), tol, sections));
        std::sort(picks.begin(), picks.end());
    }
    return note;
}

// Each chapter's mark with its title, a repeated title numbered.
void add_titled_marks(std::vector<ChapterMark>& marks, const std::vector<double>& picks,
                      const std::vector<TranscriptSection>& sections, double duration) {
    const auto per_chapter = segments_per_chapter(picks, sections, 0, picks.size());
    ChapterStats stats;
    stats.chapters = picks.size();
    // The counts must be finished for all chapters before the first title is made, hence a loop of
    // its own.
    for (const auto& chapter : per_chapter) {
        std::vector<const std::vector<std::string>*> lists;
        for (const TranscriptSection* s : chapter) lists.push_back(&s->stems);
        for (std::string_view stem : distinct_texts(lists)) ++stats.stem_chapters[std::string(stem)];
    }
    std::map<std::string, std::size_t> seen;
    for (std::size_t j = 0; j < picks.size(); ++j) {
        const double end = j + 1 < picks.size() ? picks[j + 1] : duration;
        std::string title = local_chapter_title(per_chapter[j], picks[j], end, j, stats);
        // Compared in lower case, so titles that differ only in capitals count as repeats. The
        // second "Cooking Rice" becomes "Cooking Rice 2".
        const std::size_t count = ++seen[base::to_lower(title)];
        if (count > 1) title += fmt::format(" {}", count);
        marks.push_back({std::move(title), picks[j]});
    }
}

}  // namespace

// Cuts the words into sections, scores their starts, picks the strong ones that lie far enough
// apart, fills long stretches, brings the count up to three and titles the result. Too short a
// video or an empty word list comes back as a message for the user.
std::expected<ChapterResult, std::string> find_chapters(std::span<const ChapterWord> words, double duration) {
    // Written as a negation so that NaN is refused too. The 30 s minimum also keeps most at 3 or
    // more, which std::clamp needs below.
    if (!(duration >= 30.0)) {
        return std::unexpected(
            std::string("This video is under 30 seconds. YouTube needs at least 3 chapters of at least "
                        "10 seconds each, so it can't have chapters."));
    }
    if (words.empty()) {
        return std::unexpected(
            std::string("There are no words to make chapters from yet. Make captions first (or listen "
                        "to the video in the Words panel)."));
    }
    const std::vector<TranscriptSection> sections = transcript_sections(words);
    const std::size_t n = sections.size();
    const double len = std::clamp(duration / 5.0, 30.0, 150.0);
    const double most = std::floor(duration / 10.0);
    // For 600 s, len is 120 and k is 5. For 3600 s, len is held at 150 and k is 24.
    const auto k = static_cast<std::size_t>(std::clamp(base::round_half_away(duration / len), 3.0, most));

    const std::vector<double> scores = boundary_scores(sections);
    std::vector<BoundaryCandidate> candidates = boundary_candidates(sections, scores, 1, n, duration);
    sort_boundaries_by_score(candidates);
    const double threshold = boundary_threshold(candidates);

    const double spacing = std::max(len * 0.5, 10.0);
    std::vector<double> picks{0.0};
    for (const BoundaryCandidate& c : candidates) {
        if (picks.size() >= k) break;
        if (!(c.score >= threshold)) continue;
        // Candidates come strongest first, so a weaker one is dropped when it falls too close to a
        // start already taken. The fixed 0.0 counts as well, so nothing is picked within the
        // spacing of the beginning.
        if (std::all_of(picks.begin(), picks.end(), [&](double p) { return std::abs(c.time - p) >= spacing; })) {
            picks.push_back(c.time);
        }
    }
    std::sort(picks.begin(), picks.end());
    // Counted before the filling below, so the note and the result report only starts that passed
    // the threshold; the fixed 0.0 is taken off.
    const std::size_t changes_found = picks.size() - 1;

    fill_long_gaps(picks, candidates, len, duration);

    std::optional<std::string> note = fill_to_three(picks, changes_found, duration, sections);
    if (picks.size() < 3) {
        return std::unexpected(std::string("There aren't enough sections to make 3 chapters of at least 10 seconds."));
    }

    ChapterResult result;
    result.note = std::move(note);
    result.changes_found = changes_found;
    add_titled_marks(result.marks, picks, sections, duration);
    return result;
}

}  // namespace core
