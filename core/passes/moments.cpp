/*
 * Finds stretches of a transcript that can stand alone as short videos, rates them, and builds the
 * texts shown with them. moment_candidates cuts the words into sentences and rates runs of them
 * with score_moment_text; pick_moments then keeps the best that do not overlap.
 * best_parts_for_length uses the same text score but gathers separate parts until they come near a
 * target length. parse_moment_answer reads a score and title from a written answer, and
 * judged_moment_score blends such a score with the text score. The word lists must be in time
 * order, since gaps and lengths are taken from neighbouring entries.
 */
#include "core/passes/moments.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <compare>
#include <limits>
#include <numeric>

#include <fmt/format.h>

#include "base/unicode.hpp"
#include "core/forms/text_ops.hpp"

namespace core {

namespace moments_detail {

// The text with trailing Unicode white space removed.
std::string_view trim_end(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0) {
        // Steps back over UTF-8 continuation bytes to the lead byte, so a white space character of
        // several bytes is tested and removed whole.
        std::size_t start = end - 1;
        while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
        if (!base::is_white_space(base::decode_utf8_at(text, start).value)) break;
        end = start;
    }
    return text.substr(0, end);
}

bool ends_with_any(std::string_view text, std::initializer_list<std::string_view> endings) {
    // Trailing white space is ignored, so "done. " still ends with a full stop.
    const std::string_view t = moments_detail::trim_end(text);
    return std::ranges::any_of(endings, [&](std::string_view e) { return t.ends_with(e); });
}

bool ends_sentence(std::string_view text) { return ends_with_any(text, {".", "!", "?"}); }

// last is included, so it must be a valid index.
std::string join_words(std::span<const TimelineWord> words, std::size_t first, std::size_t last) {
    std::string out;
    for (std::size_t i = first; i <= last; ++i) {
        if (i > first) out += ' ';
        out += words[i].text;
    }
    return out;
}

template <class Range>
std::string join(const Range& pieces, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count && i < pieces.size(); ++i) {
        if (i > 0) out += ' ';
        out += pieces[i];
    }
    return out;
}

// strong_order ranks every double, NaN included, which keeps the comparisons valid for the sorts
// that use them.
bool higher_first(double a, double b) { return std::strong_order(a, b) == std::strong_ordering::greater; }
bool earlier_first(double a, double b) { return std::strong_order(a, b) == std::strong_ordering::less; }

// what must not be empty, or the search would never move on.
std::size_t count_non_overlapping(std::string_view text, std::string_view what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// Strips characters that are not letters or digits from both ends.
std::string_view strip_non_alphanumeric(std::string_view word) {
    // Starting with from past to means that a word without any letter or digit falls through to
    // the empty result. Inner characters stay: "(don't!)" becomes "don't".
    std::size_t from = word.size();
    std::size_t to = 0;
    for (std::size_t at = 0; at < word.size();) {
        const base::CodePoint cp = base::decode_utf8_at(word, at);
        if (base::is_alphanumeric(cp.value)) {
            from = std::min(from, at);
            to = at + cp.size;
        }
        at += cp.size;
    }
    return from < to ? word.substr(from, to - from) : std::string_view{};
}

// Entries here and in the two lists below must be lower case, because they are searched for as
// substrings of lowercased text.
constexpr std::array<std::string_view, 30> hook_phrases{
    "how",       "why",        "what",       "when",        "never",      "always",    "secret",     "mistake",
    "truth",     "best",       "worst",      "biggest",     "nobody",     "everyone",  "most",       "stop",
    "imagine",   "here's",     "the reason", "the problem", "the thing",  "i learned", "i realized", "i realised",
    "the first", "number one", "one thing",  "you need",    "you should", "if you"};
constexpr std::array<std::string_view, 22> feeling_words{
    "because", "money", "love",     "hate",    "crazy",     "insane",  "amazing", "terrible",
    "afraid",  "fear",  "failed",   "failure", "success",   "changed", "million", "percent",
    "free",    "story", "remember", "believe", "important", "actually"};
constexpr std::array<std::string_view, 10> filler_phrases{"you know", "kind of", "sort of", "i guess",     "i mean",
                                                          "yeah",     "um",      "uh",      "or whatever", "and stuff"};
// These are compared whole with the stripped first word, not searched for inside the text.
constexpr std::array<std::string_view, 10> connectives{"so",   "or",   "and",   "but",   "then",
                                                       "also", "yeah", "which", "right", "because"};

}  // namespace moments_detail

// Starts from a base score, adds and subtracts for features of the text, its pace and its length,
// and holds the result to 1 to 10. "Why do people fail?" over 35 s gets 5.5 for the hook, 0.8 for
// the early question mark and 0.5 for its ending, and loses 1.0 for the slow pace: 5.8.
double score_moment_text(std::string_view text, double seconds) {
    const std::string lower = base::to_lower(text);
    const std::vector<std::string_view> words = base::split_white_space(lower);
    if (words.empty()) return 1.0;
    // Hooks and the question bonus look at the first 12 words only.
    const std::string opening = moments_detail::join(words, 12);
    const bool hook = std::ranges::any_of(moments_detail::hook_phrases,
                                          [&](std::string_view h) { return opening.find(h) != std::string::npos; });
    double score = hook ? 5.5 : 4.0;
    if (opening.find('?') != std::string::npos) score += 0.8;
    // Each feeling word counts once however often it occurs, and four of them reach the cap of
    // 1.4. Fillers below count per occurrence and reach their cap of 1.8 at six.
    const auto feeling = std::ranges::count_if(moments_detail::feeling_words,
                                               [&](std::string_view w) { return lower.find(w) != std::string::npos; });
    score += std::min(static_cast<double>(feeling) * 0.35, 1.4);
    std::size_t fillers = 0;
    for (std::string_view f : moments_detail::filler_phrases)
        fillers += moments_detail::count_non_overlapping(lower, f);
    score -= std::min(static_cast<double>(fillers) * 0.3, 1.8);
    if (std::ranges::any_of(lower, [](char c) { return c >= '0' && c <= '9'; })) score += 0.4;
    const std::string_view first = moments_detail::strip_non_alphanumeric(words.front());
    if (std::ranges::find(moments_detail::connectives, first) != moments_detail::connectives.end()) score -= 1.2;
    if (moments_detail::ends_with_any(text, {"?", "!", "."})) score += 0.5;
    // The floor of 1 s prevents a division by zero and keeps very short texts from getting an
    // inflated pace.
    const double rate = static_cast<double>(words.size()) / std::max(seconds, 1.0);
    if (rate >= 2.2) score += 0.6;
    else if (rate < 1.2) score -= 1.0;
    // Nothing is lost at 35 s, 0.4 at 17.5 s, and the full 0.8 at 0 s or from 70 s on.
    score -= 0.8 * std::min(std::abs(seconds - 35.0) / 35.0, 1.0);
    // A NaN length reaches the score through the term above. std::clamp would pass it on, as its
    // comparisons fail, so it is caught first.
    if (std::isnan(score)) return 1.0;
    return std::clamp(score, 1.0, 10.0);
}

std::string moment_title(std::string_view text) {
    const std::vector<std::string_view> pieces = base::split_white_space(text);
    // Seven words are kept, closing commas, stops, colons and semicolons go, and an eighth word
    // brings the ellipsis: "So, this is how we got here, eventually." becomes "So, this is how we
    // got here…".
    std::string title = moments_detail::join(pieces, 7);
    while (!title.empty() && std::string_view(",.:;").find(title.back()) != std::string_view::npos) title.pop_back();
    if (pieces.size() >= 8) title += "…";
    return title;
}

std::vector<Moment> moment_candidates(std::span<const TimelineWord> words) {
    const std::size_t n = words.size();
    // Sentences: (first, last) word indexes.
    std::vector<std::pair<std::size_t, std::size_t>> sentences;
    std::size_t begin = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const bool last = i + 1 == n;
        // The test for the last word comes first so that words[i + 1] is never read past the end.
        // A pause of 0.7 s closes a sentence even without punctuation.
        if (last || moments_detail::ends_sentence(words[i].text) || words[i + 1].start - words[i].end >= 0.7) {
            sentences.emplace_back(begin, i);
            begin = i + 1;
        }
    }
    std::vector<Moment> out;
    for (std::size_t s = 0; s < sentences.size(); ++s) {
        const std::size_t first = sentences[s].first;
        for (std::size_t k = s; k < sentences.size(); ++k) {
            const std::size_t last = sentences[k].second;
            const double d = words[last].end - words[first].start;
            // Adding later sentences only makes the run longer, so the search from this start can
            // end. A run that is still too short goes on growing instead.
            if (d > moment_max_seconds) break;
            if (d < moment_min_seconds) continue;
            Moment m;
            m.text = moments_detail::join_words(words, first, last);
            m.title = moment_title(m.text);
            m.start = words[first].start;
            m.end = words[last].end;
            double score = 0.0;
            // A clean entry, after a pause or at the very start, earns 0.8. On the way out only a
            // real pause earns 0.5; the end of the transcript does not.
            if (first == 0 || words[first].start - words[first - 1].end >= 0.7) score += 0.8;
            score += score_moment_text(m.text, d);
            if (last + 1 < n && words[last + 1].start - words[last].end >= 0.7) score += 0.5;
            // The text score alone can reach 10, so the pause bonuses need this cap.
            m.score = std::min(score, 10.0);
            out.push_back(std::move(m));
        }
    }
    return out;
}

// Takes moments greedily, best score first and earlier start on ties, and returns them in that
// order rather than by time. With A 0–30 at 9, B 20–50 at 8 and C 30–60 at 7, A and C are kept: B
// overlaps A, while C merely touches it.
std::vector<Moment> pick_moments(std::vector<Moment> moments, std::size_t limit) {
    std::ranges::stable_sort(moments, [](const Moment& a, const Moment& b) {
        if (std::strong_order(a.score, b.score) != std::strong_ordering::equal)
            return moments_detail::higher_first(a.score, b.score);
        return moments_detail::earlier_first(a.start, b.start);
    });
    std::vector<Moment> kept;
    for (Moment& m : moments) {
        if (kept.size() >= limit) break;
        const bool free = std::ranges::all_of(
            kept, [&](const Moment& k) { return m.end <= k.start + 1e-6 || m.start >= k.end - 1e-6; });
        if (free) kept.push_back(std::move(m));
    }
    return kept;
}

std::optional<std::size_t> moment_position(std::span<const Moment> moments, const Moment& m) {
    for (std::size_t i = 0; i < moments.size(); ++i)
        if (moments[i] == m) return i;
    return std::nullopt;
}

std::vector<Moment> unlistened_moments(std::vector<Moment> moments,
                                       std::span<const std::pair<double, double>> listened) {
    std::erase_if(moments, [&](const Moment& m) {
        // The times are compared exactly, so listened must hold the very values of the moments;
        // rounded ones would not match.
        return std::ranges::any_of(listened, [&](const auto& r) { return r.first == m.start && r.second == m.end; });
    });
    return moments;
}

namespace moments_detail {

// A word that starts a new sentence after a long run: a capital, but not "I" or "I'…".
bool starts_with_capital(std::string_view text) {
    if (text.empty()) return false;
    const char32_t c = base::decode_utf8_at(text, 0).value;
    const bool capital = (c >= U'A' && c <= U'Z') || (c >= 0xC0 && base::is_uppercase(c));
    if (!capital) return false;
    if (text.size() > 1 && text.starts_with("I'")) return false;
    // Stripping first makes "I," count as "I" too.
    return moments_detail::strip_non_alphanumeric(text) != "I";
}

}  // namespace moments_detail

// Works in stages: cut the words into units, merge tiny ones, score them, pick by score up to the
// target, then return padded ranges in time order. The result is empty when there are no words or
// no part fits.
std::vector<std::pair<double, double>> best_parts_for_length(std::span<const TimelineWord> words, double target) {
    const std::size_t n = words.size();
    if (n == 0) return {};
    using Unit = std::pair<std::size_t, std::size_t>;
    std::vector<Unit> units;
    std::size_t begin = 0;
    for (std::size_t i = 0; i < n; ++i) {
        bool end = i + 1 == n || moments_detail::ends_with_any(words[i].text, {".", "!", "?", "।"});
        // end is already true for the last word, so this test and the next can read words[i + 1].
        if (!end && words[i + 1].start - words[i].end >= 1.5) end = true;
        // A capital splits only a unit that has run for more than 10 s, so a name early in a
        // sentence does not cut it.
        if (!end && moments_detail::starts_with_capital(words[i + 1].text) && words[i].end - words[begin].start > 10.0)
            end = true;
        if (end) {
            units.emplace_back(begin, i);
            begin = i + 1;
        }
    }
    std::vector<Unit> merged;
    for (const Unit& u : units) {
        // A difference below 3 means at most three words, and such a part absorbs the next unit.
        // Units (0,1), (2,9), (10,14) become (0,9), (10,14). A tiny unit at the very end can
        // remain.
        if (!merged.empty() && merged.back().second - merged.back().first < 3) merged.back().second = u.second;
        else merged.push_back(u);
    }
    const std::size_t count = merged.size();
    struct Scored {
        double start, end, score;
    };
    std::vector<Scored> scored;
    for (std::size_t p = 0; p < count; ++p) {
        const auto [first, last] = merged[p];
        const std::string text = moments_detail::join_words(words, first, last);
        const double start = words[first].start;
        const double end = words[last].end;
        const double d = end - start;
        double bonus = 0.0;
        double penalty = 0.0;
        if (moments_detail::ends_sentence(text)) {
            // A finished opening of up to 12 s gains most. A longer opening gains 1.0 only when it
            // is the sole part, and a finished closing part gains 1.0.
            if (p == 0) bonus = d <= 12.0 ? 2.0 : (count == 1 ? 1.0 : 0.0);
            else if (p + 1 == count) bonus = 1.0;
        } else if (d > 12.0) {
            penalty = 2.5;
        }
        // Bonus and penalty are applied outside the text score's own limits, so this ranking value
        // can fall below 1 or rise above 10.
        scored.push_back({start, end, bonus + score_moment_text(text, std::max(d, 1.0)) - penalty});
    }
    // Indexes are sorted instead of the parts, so that time order can be restored later.
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::ranges::stable_sort(order, [&](std::size_t a, std::size_t b) {
        if (std::strong_order(scored[a].score, scored[b].score) != std::strong_ordering::equal)
            return moments_detail::higher_first(scored[a].score, scored[b].score);
        return moments_detail::earlier_first(scored[a].start, scored[b].start);
    });
    std::vector<std::size_t> kept;
    double total = 0.0;
    for (std::size_t p : order) {
        // Each part is charged 0.25 s on top of its length. For a target of 30 the ceiling is 32.4
        // and picking stops from 27.6: parts of 20, 15 and 8 s in score order give 20.25, then
        // 35.5, which is skipped, then 28.5, which ends the loop.
        const double t = total + (scored[p].end - scored[p].start) + 0.25;
        if (t > 1.08 * target) continue;
        kept.push_back(p);
        total = t;
        if (total >= 0.92 * target) break;
    }
    // Part indexes rise with time, so this puts the picks back in playing order, which the joining
    // below depends on.
    std::ranges::sort(kept);
    std::vector<std::pair<double, double>> ranges;
    for (std::size_t p : kept) {
        const auto [first, last] = merged[p];
        // At most half the pause is taken on each side, so the padding of two neighbouring parts
        // cannot overlap. A pause of 0.16 s gives 0.08 to each. Overlapping words count as no
        // pause.
        const double lead =
            first == 0 ? 0.05 : std::min(std::max(words[first].start - words[first - 1].end, 0.0) / 2.0, 0.1);
        const double tail =
            last + 1 == n ? 0.075 : std::min(std::max(words[last + 1].start - words[last].end, 0.0) / 2.0, 0.15);
        const std::pair<double, double> range{std::max(scored[p].start - lead, 0.0), scored[p].end + tail};
        // Ranges 0.3 s apart or less become one, avoiding a tiny cut: an end at 10.0 and a start
        // at 10.25 are joined.
        if (!ranges.empty() && ranges.back().second + 0.3 >= range.first)
            ranges.back().second = std::max(ranges.back().second, range.second);
        else ranges.push_back(range);
    }
    return ranges;
}

// Reads the answer line by line, ignoring list marks and lines without a known label. A later
// valid score or title replaces an earlier one, and has_score stays at its default if no valid
// score appears.
MomentAnswer parse_moment_answer(std::string_view answer) {
    MomentAnswer out;
    std::vector<std::string_view> lines;
    std::size_t at = 0;
    while (at < answer.size()) {
        const std::size_t lf = answer.find('\n', at);
        std::string_view line = answer.substr(at, lf == std::string_view::npos ? std::string_view::npos : lf - at);
        if (lf != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        if (lf == std::string_view::npos) break;
        at = lf + 1;
    }
    for (std::string_view line : lines) {
        std::string_view rest = base::trim_white_space(line);
        while (!rest.empty() &&
               (rest.front() == '-' || rest.front() == '*' || rest.front() == ' ' || rest.front() == '\t'))
            rest.remove_prefix(1);
        const std::string lower = base::to_lower(rest);
        if (lower.size() < 5) continue;
        if (lower.starts_with("score")) {
            const std::string number = first_number_text(std::string_view(lower).substr(5));
            if (number.empty()) continue;
            double value = 0.0;
            const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
            if (ec != std::errc() || ptr != number.data() + number.size()) continue;
            // A value outside the range is ignored rather than clamped, so an earlier valid score
            // stands.
            if (value >= 1.0 && value <= 10.0) {
                out.has_score = true;
                out.score = value;
            }
        } else if (lower.starts_with("title")) {
            // The label was matched on the lowercased copy, but the title is cut from the original
            // line to keep its capitals.
            std::string_view title = rest.substr(5);
            while (!title.empty() &&
                   (title.front() == ' ' || title.front() == '\t' || title.front() == '*' || title.front() == ':'))
                title.remove_prefix(1);
            title = base::trim_white_space(title);
            // Repeats until a pass removes nothing, so nested marks such as *"Title"* come off in
            // any order.
            for (bool stripped = true; stripped;) {
                stripped = false;
                for (std::string_view q : {"\"", "*", "“", "”"}) {
                    if (title.starts_with(q)) title.remove_prefix(q.size()), stripped = true;
                    if (title.ends_with(q)) title.remove_suffix(q.size()), stripped = true;
                }
            }
            title = base::trim_white_space(title);
            if (!title.empty()) out.title = take_chars(title, 80);
        }
    }
    return out;
}

// A text score of 6 and a writer score of 8 give 1.5 + 6 = 7.5. writer_score must lie in 1 to 10
// for the result to do so.
double judged_moment_score(const Moment& m, double writer_score) {
    return 0.25 * score_moment_text(m.text, m.end - m.start) + 0.75 * writer_score;
}

std::string short_file_name(std::string_view title, std::size_t position) {
    std::string cleaned;
    for (std::size_t at = 0; at < title.size();) {
        const base::CodePoint cp = base::decode_utf8_at(title, at);
        // Other characters, slashes and colons among them, become blanks, and the split and join
        // below collapse those. "Why: it/works?" at position 0 gives "01 Why it works.mp4".
        if (cp.value == U'-' || base::is_alphanumeric(cp.value)) cleaned += title.substr(at, cp.size);
        else cleaned += ' ';
        at += cp.size;
    }
    std::string name = moments_detail::join(base::split_white_space(cleaned), 8);
    if (name.empty()) name = "Short";
    return fmt::format("{:02} {}.mp4", position + 1, name);
}

namespace moments_detail {

// Whole seconds, at least 0, halves away from zero, NaN as 0, saturating.
std::uint64_t whole_seconds(double seconds) {
    if (!(seconds > 0.0)) return 0;
    const double r = std::round(seconds);
    // The largest 64-bit integer rounds up to 2^64 as a double, so >= is needed to catch values
    // whose cast would be undefined.
    if (r >= static_cast<double>(std::numeric_limits<std::uint64_t>::max()))
        return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(r);
}

}  // namespace moments_detail

std::string moment_clock_text(double seconds) {
    // Rounding comes before the split into units, so 59.6 shows as 1:00 and not 0:60. 3725 shows
    // as 1:02:05.
    const std::uint64_t s = moments_detail::whole_seconds(seconds);
    if (s < 3600) return fmt::format("{}:{:02}", s / 60, s % 60);
    return fmt::format("{}:{:02}:{:02}", s / 3600, s / 60 % 60, s % 60);
}

std::string moment_meta_line(const Moment& m) {
    const char* grade = m.score >= 7.5 ? "Great" : "Good";
    // The clock times and the length are rounded separately and may disagree by a second: 0.4 to
    // 1.6 reads 0:00 – 0:02 with 1 s.
    return fmt::format("{} – {} · {:.0f} s · {}", moment_clock_text(m.start), moment_clock_text(m.end), m.end - m.start,
                       grade);
}

std::string moment_quote(std::string_view text) {
    std::string out = "“" + take_chars(text, 150);
    // Judged on the whole text, so exactly 150 characters get no ellipsis.
    if (base::code_point_count(text) > 150) out += "…";
    return out + "”";
}

std::string short_summary_text(const PolishSummary& s) {
    std::vector<std::string> cuts;
    if (s.pauses > 0) cuts.push_back(fmt::format("{} {}", s.pauses, s.pauses == 1 ? "pause" : "pauses"));
    if (s.fillers > 0) cuts.push_back(fmt::format("{} {}", s.fillers, s.fillers == 1 ? "“um”" : "“um”s"));
    std::vector<std::string> clauses;
    if (!cuts.empty()) {
        std::string joined = cuts[0];
        for (std::size_t i = 1; i < cuts.size(); ++i) joined += " and " + cuts[i];
        clauses.push_back(fmt::format("cut {} ({:.1f} s)", joined, s.removed));
    }
    if (s.captions > 0)
        clauses.push_back("added " + fmt::format("{} {}", s.captions, s.captions == 1 ? "caption" : "captions"));
    if (s.music_lowered) clauses.emplace_back("turned the music down under your voice");
    std::string sentence = "Your Short is ready";
    if (!clauses.empty()) {
        sentence += ": " + clauses[0];
        for (std::size_t i = 1; i < clauses.size(); ++i) sentence += ", " + clauses[i];
    }
    return fmt::format("{}. {}Z undoes each step.", sentence, "Ctrl+");
}

std::optional<std::string> too_long_note(const FrameFormat& format, double seconds) {
    struct Row {
        std::string_view name;
        double limit;
    };
    static constexpr std::array<Row, 3> vertical{{{"TikTok", 600.0}, {"Reels", 180.0}, {"Shorts", 180.0}}};
    using Kind = FrameFormat::Kind;
    const bool tall = format.kind() == Kind::Portrait ||
                      (format.kind() == Kind::Custom && format.custom_width() < format.custom_height());
    // Square and feed shapes go to Instagram and Facebook, which set no limit; wide videos get no note.
    if (!tall) return std::nullopt;
    std::vector<std::string> over;
    for (const Row& row : vertical)
        if (seconds > row.limit + 0.5)
            over.push_back(fmt::format("{} ({} min)", row.name, std::llround(row.limit / 60.0)));
    if (over.empty()) return std::nullopt;
    std::string joined = over[0];
    for (std::size_t i = 1; i < over.size(); ++i) joined += " and " + over[i];
    const std::uint64_t s = moments_detail::whole_seconds(seconds);
    // Minutes do not roll over into hours here: 3700 s reads 61:40.
    const std::string length = fmt::format("{:02}:{:02}", s / 60, s % 60);
    return fmt::format(
        "It's {} long, which is too long for {}. Trim it, or use Best moments to cut it into several Shorts.", length,
        joined);
}

}  // namespace core
