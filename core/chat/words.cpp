/*
 * Weighs chapter terms by how few documents hold them, splits a leading time from its line, and
 * stars out the letters and digits of a word. The functions share no state and need no order of
 * calls. The time reader and the starring each lean on one helper in the detail namespace.
 */
#include "core/chat/words.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/unicode.hpp"

namespace core {

namespace chat_words_ops_detail {

std::optional<double> plain_number(std::string_view piece) {
    piece = base::trim_white_space(piece);
    // Checked before the parse because from_chars would also take "-5", "1e3" or "inf".
    if (piece.empty() || !std::ranges::all_of(piece, [](char c) { return (c >= '0' && c <= '9') || c == '.'; }))
        return std::nullopt;
    double v = 0;
    const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), v);
    // The end check turns down "1.2.3", where parsing stops after "1.2".
    if (ec != std::errc{} || end != piece.data() + piece.size() || !std::isfinite(v) || v < 0) return std::nullopt;
    return v;
}

bool letter_or_digit(char32_t c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    return (c >= 0xAA && base::is_alphabetic(c)) || (c >= 0xB2 && base::is_numeric(c));
}

}  // namespace chat_words_ops_detail

std::vector<std::pair<std::string, double>> chapter_term_rarity(const TermCounts& document_counts, double n) {
    std::vector<std::pair<std::string, double>> out;
    out.reserve(document_counts.size());
    // With n = 10, a term in all 10 documents gives ln(11 / 10.5), about 0.047, which the floor
    // lifts to 0.05.
    for (const auto& [term, df] : document_counts)
        out.emplace_back(term, std::max(std::log((n + 1) / (df + 0.5)), 0.05));
    return out;
}

std::vector<std::pair<std::string, double>> chapter_term_weight(const std::set<std::string, std::less<>>& terms,
                                                                const TermCounts& counts,
                                                                const TermCounts& document_counts, double n) {
    std::vector<std::pair<std::string, double>> out;
    out.reserve(terms.size());
    for (const std::string& term : terms) {
        const auto tf_it = counts.find(term);
        const double tf = tf_it == counts.end() ? 0.0 : tf_it->second;
        // The factor jumps from 0.3 to about 1.69 at a count of 2, so repeated terms dominate.
        const double tf_factor = tf >= 2 ? 1 + std::log(tf) : 0.3;
        const auto df_it = document_counts.find(term);
        // A term with no document count is weighed as if one document held it (1 + 0.5).
        const double df = df_it == document_counts.end() ? 1.5 : df_it->second + 0.5;
        out.emplace_back(term, std::max(std::log((n + 1) / df), 0.05) * tf_factor);
    }
    return out;
}

std::optional<std::pair<std::string, double>> timestamp_line(std::string_view line) {
    line = base::trim_white_space(line);
    const auto blank = line.find_first_of(" \t\r\n\v\f");
    if (blank == std::string_view::npos) return std::nullopt;
    const std::string_view time = line.substr(0, blank);
    double seconds = 0;
    std::size_t pieces = 0, start = 0;
    while (true) {
        const auto colon = time.find(':', start);
        const auto value = chat_words_ops_detail::plain_number(
            time.substr(start, colon == std::string_view::npos ? colon : colon - start));
        // An empty piece, as in "1::2", has no number and fails the whole line.
        if (!value || ++pieces > 3) return std::nullopt;
        // "1:02:03" runs 1, 62, 3723. Pieces are not held below 60, so "0:75" gives 75 and a bare
        // "90" is 90 seconds.
        seconds = seconds * 60 + *value;
        if (colon == std::string_view::npos) break;
        start = colon + 1;
    }
    return std::pair{std::string(base::trim_white_space(line.substr(blank + 1))), seconds};
}

std::string masked_word(std::string_view word, std::size_t letter_count) {
    // The word's own bytes are kept where nothing is starred, so a caption shows what it was given.
    std::string out;
    out.reserve(word.size());
    bool first = true;
    for (const base::CodePoint c : base::CodePoints(word)) {
        if (chat_words_ops_detail::letter_or_digit(c.value)) {
            // The count comes from the caller and is not checked here: "don't" with 4 gives
            // "d**'*", while a count of 1 stars even the first letter.
            if (first && letter_count >= 2) out.append(word.substr(c.offset, c.size));
            else out += '*';
            first = false;
        } else {
            out.append(word.substr(c.offset, c.size));
        }
    }
    return out;
}

}  // namespace core
