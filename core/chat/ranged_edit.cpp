#include "core/chat/ranged_edit.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/unicode.hpp"
#include "core/chat.hpp"
#include "core/chat/hinglish.hpp"
#include "core/chat/request_words.hpp"
#include "core/chat_rule_words.hpp"
#include "core/chat_rules.hpp"

namespace core {

namespace ranged_edit_detail {

using chat_rule_words::is_one;

bool is_unit(std::string_view w) { return is_one(w, {"s", "sec", "secs", "second", "seconds"}); }

std::optional<double> time_word(std::string_view w) {
    if (const auto n = number_word_value(w)) return n;
    for (const request_words::NumberWord& n : request_words::numbers)
        if (!n.english.empty() && n.english == w) return n.value;
    return std::nullopt;
}

// The edits a part of a clip can take: its sound, its speed, and a fade at the time.
bool takes_a_range(ChatAction a) {
    return a == ChatAction::Mute || a == ChatAction::Volume || a == ChatAction::Speed || a == ChatAction::FadeIn ||
           a == ChatAction::FadeOut;
}

}  // namespace ranged_edit_detail

std::optional<RangedEdit> read_ranged_edit(std::string_view request) {
    namespace d = ranged_edit_detail;
    const std::optional<std::string> hindi = english_form(request);
    const std::string e = hindi.value_or(prepare_text(request));
    if (!chat_rule_words::any(e, {"after", "before"})) return std::nullopt;
    const std::vector<std::string_view> w = base::split_white_space(e);
    // The time is the one "after"/"before" marks: English puts the word before it ("after 20
    // seconds"), Hindi after it ("20 second ke baad" reads "20 seconds after"). Another time in the
    // request is the edit's own amount ("fade in over 2 seconds after 20 seconds"), so the
    // language's own order is tried over the whole request before the other.
    auto side_of = [&](std::size_t i, bool word_first) -> std::optional<std::size_t> {
        if (word_first && i > 0 && chat_rule_words::is_one(w[i - 1], {"after", "before"})) return i - 1;
        if (!word_first && i + 2 < w.size() && chat_rule_words::is_one(w[i + 2], {"after", "before"})) return i + 2;
        return std::nullopt;
    };
    for (const bool word_first : {!hindi.has_value(), hindi.has_value()}) {
        for (std::size_t i = 0; i + 1 < w.size(); ++i) {
            if (!d::is_unit(w[i + 1])) continue;
            const std::optional<double> t = d::time_word(w[i]);
            if (!t || !std::isfinite(*t) || *t < 0) continue;
            const std::optional<std::size_t> side = side_of(i, word_first);
            if (!side) continue;
            std::string rest = " ";
            for (std::size_t k = 0; k < w.size(); ++k)
                if (k != *side && k != i && k != i + 1) rest += std::string(w[k]) + " ";
            // "mute" said with no clip reads as "mute it", as the step on the clips the time names.
            std::optional<std::vector<ChatStep>> steps = chat_rule_parse(rest);
            if (!steps) steps = chat_rule_parse(rest + "it ");
            if (!steps || steps->size() != 1 || !d::takes_a_range(steps->front().a)) return std::nullopt;
            // Hindi's "sabhi clip" reads as "all clip": every clip, as the rule parser reads it.
            for (auto at = rest.find(" all clip "); at != std::string::npos; at = rest.find(" all clip "))
                rest.replace(at, 10, " every clip ");
            return RangedEdit{std::move(steps->front()), *t, w[*side] == "after", read_clip_reference(rest)};
        }
    }
    return std::nullopt;
}

}  // namespace core
