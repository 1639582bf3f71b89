#include "core/passes/assistant_text.hpp"

#include <algorithm>
#include <charconv>

#include "base/unicode.hpp"
#include "core/forms/text_ops.hpp"
#include "core/ops/phrase_match.hpp"

namespace core {

namespace assistant_text_detail {

inline constexpr std::string_view verbs[] = {"apply", "start", "use", "put"};
inline constexpr std::string_view verb_fillers[] = {"a", "my", "on", "it", "the", "from", "this"};
inline constexpr std::string_view sequence_list[] = {" and then ", " then ",       " and also ",   " and ",
                                                     " also ",     " after that ", " afterwards ", " aur ",
                                                     " fir ",      " phir ",       " और ",         " फिर "};

bool listed(std::span<const std::string_view> list, std::string_view word) {
    return std::find(list.begin(), list.end(), word) != list.end();
}

// Every occurrence of `from` replaced by `to`.
std::string replace_all(std::string text, std::string_view from, std::string_view to) {
    std::size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        at += to.size();
    }
    return text;
}

// The pieces between occurrences of `separator` (empty pieces kept).
std::vector<std::string_view> cut(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> out;
    while (true) {
        const std::size_t at = text.find(separator);
        out.push_back(text.substr(0, at));
        if (at == std::string_view::npos) break;
        text.remove_prefix(at + separator.size());
    }
    return out;
}

std::string_view trim_non_alphanumeric(std::string_view text) {
    while (!text.empty()) {
        const base::CodePoint c = base::decode_utf8_at(text, 0);
        if (base::is_alphanumeric(c.value)) break;
        text.remove_prefix(c.size);
    }
    while (!text.empty()) {
        std::size_t at = text.size() - 1;
        while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
        if (base::is_alphanumeric(base::decode_utf8_at(text, at).value)) break;
        text.remove_suffix(text.size() - at);
    }
    return text;
}

}  // namespace assistant_text_detail

std::optional<double> number_token_value(std::string_view token) {
    while (!token.empty() && std::string_view("kpsx%").find(token.back()) != std::string_view::npos) {
        token.remove_suffix(1);
    }
    if (token.empty()) return std::nullopt;
    if (!std::all_of(token.begin(), token.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; })) {
        return std::nullopt;
    }
    double value = 0.0;
    const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value, std::chars_format::fixed);
    if (ec != std::errc() || end != token.data() + token.size()) return std::nullopt;
    return value;
}

std::vector<double> numbers_in_text(std::string_view text) {
    std::vector<double> out;
    for (std::string_view piece : assistant_text_detail::cut(text, " ")) {
        if (auto v = number_token_value(piece)) out.push_back(*v);
    }
    return out;
}

std::vector<std::string_view> words_after_verb(std::string_view text) {
    using namespace assistant_text_detail;
    const std::vector<std::string_view> words = base::split_white_space(text);
    const auto verb = std::find_if(words.begin(), words.end(), [](std::string_view w) { return listed(verbs, w); });
    if (verb == words.end()) return {};
    auto first = verb + 1;
    while (first != words.end() && listed(verb_fillers, *first)) ++first;
    return {first, words.end()};
}

std::vector<std::string> split_parts_on(std::span<const std::string> parts, std::string_view separator) {
    std::vector<std::string> out;
    for (const std::string& part : parts) {
        for (std::string_view piece : assistant_text_detail::cut(part, separator)) {
            out.push_back(" " + std::string(base::trim_white_space(piece)) + " ");
        }
    }
    return out;
}

std::span<const std::string_view> sequence_words() { return assistant_text_detail::sequence_list; }

std::vector<std::string> split_request_parts(std::string_view clause) {
    using assistant_text_detail::replace_all;
    std::string text = " " + std::string(clause) + " ";
    text = replace_all(std::move(text), " black and white ", " blackandwhite ");
    text = replace_all(std::move(text), " ums and uhs ", " ums uhs ");
    text = replace_all(std::move(text), " um and uh ", " um uh ");
    std::vector<std::string_view> words = base::split_white_space(text);
    // "between 5 and 10" is a range, not two requests.
    for (std::size_t i = 0; i + 3 < words.size(); ++i) {
        if (words[i] == "between" && words[i + 2] == "and" && !numbers_in_text(words[i + 1]).empty() &&
            !numbers_in_text(words[i + 3]).empty()) {
            words[i + 2] = "to";
        }
    }
    std::string joined = " ";
    for (std::string_view w : words) {
        joined += w;
        joined += ' ';
    }
    if (words.empty()) joined = "  ";
    std::vector<std::string> parts{std::move(joined)};
    for (std::string_view separator : sequence_words()) parts = split_parts_on(parts, separator);
    return keep_non_blank_pieces(parts);
}

std::vector<std::string> short_list_items(std::string_view text) {
    std::vector<std::string> out;
    for (std::string_view piece : assistant_text_detail::cut(text, ",")) {
        const std::string_view item = assistant_text_detail::trim_non_alphanumeric(base::trim_white_space(piece));
        if (item.empty()) continue;
        out.push_back(take_chars(item, 24));
        if (out.size() == 6) break;
    }
    return out;
}

std::string replace_byte(std::string_view text, char from, char to) {
    std::string out(text);
    std::replace(out.begin(), out.end(), from, to);
    return out;
}

std::vector<std::string> request_clauses(std::string_view request, TextNormaliser normalise_clause) {
    std::vector<std::string> out;
    const std::string commas = replace_byte(request, ';', ',');
    for (std::string_view piece : assistant_text_detail::cut(commas, ",")) {
        for (std::string& part : split_request_parts(normalise_clause(piece))) out.push_back(std::move(part));
    }
    return out;
}

std::vector<std::string> choice_items(std::string_view text) {
    std::vector<std::string> out;
    for (std::string_view piece : assistant_text_detail::cut(text, ";")) {
        const std::string_view item = base::trim_white_space(piece);
        if (!item.empty()) out.emplace_back(item);
    }
    return out;
}

std::pair<std::string, std::vector<std::string>> read_choice_text(std::string_view text) {
    const std::size_t bar = text.find('|');
    std::string question(base::trim_white_space(text.substr(0, bar)));
    if (bar == std::string_view::npos) return {std::move(question), {}};
    return {std::move(question), choice_items(text.substr(bar + 1))};
}

std::vector<std::string> normalised_phrases(std::span<const std::string_view> phrases,
                                            TextNormaliser normalise_request_text) {
    std::vector<std::string> out;
    out.reserve(phrases.size());
    for (std::string_view p : phrases) out.push_back(normalise_request_text(p));
    return out;
}

std::vector<ChoiceEntry> choice_entries(std::span<const ChoiceRow> rows, ChatAction action) {
    std::vector<ChoiceEntry> out;
    out.reserve(rows.size());
    for (const ChoiceRow& r : rows) out.push_back({std::string(r.label), r.value, std::string(), action});
    return out;
}

std::vector<ChoiceEntry> speed_chips() {
    static constexpr ChoiceRow rows[] = {{"0.5× (half)", 0.5}, {"1.5×", 1.5}, {"2×", 2.0}, {"3×", 3.0}};
    return choice_entries(rows, ChatAction::Speed);
}

std::vector<ChoiceEntry> volume_chips() {
    static constexpr ChoiceRow rows[] = {{"50%", 50.0}, {"100%", 100.0}, {"150%", 150.0}};
    return choice_entries(rows, ChatAction::Volume);
}

}  // namespace core
