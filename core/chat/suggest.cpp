/*
 * Turns a person's request into an edit step, a question for what that step still lacks, or
 * suggestions to choose from. For suggestions, the request is cut at sequence words and each part
 * is scored against a corpus of known phrases. The best action then has its value or name read
 * from the same words. The scoring uses one shared index, built on first use, and a request must
 * be weighed with that index's own rarity weights for the scores to mean anything. Text is matched
 * in a prepared copy, while words to be shown or spoken are taken from the request as typed.
 */
#include "core/chat/suggest.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <cstdint>
#include <unordered_map>

#include "base/unicode.hpp"
#include "core/chat_rule_words.hpp"
#include "core/chat/clip_reference.hpp"
#include "core/chat_rules.hpp"
#include "core/ops/phrase_match.hpp"

namespace core {

namespace chat_suggest_detail {

using chat_rule_words::Words;

// Expects text that has already been through prepare_text, as has_word looks for the listed words
// in it as they stand. One hit is enough, and an empty list gives false.
bool says_any(std::string_view p, Words words) {
    return std::ranges::any_of(words, [&](std::string_view w) { return has_word(p, w); });
}

// The three readers get nothing but the question's own text and one shared list of choices. What
// is offered therefore depends on the wording, and rewording a question elsewhere in this file can
// change its choices.
ChatChoiceQuestion choice_question(std::string_view question) {
    ChatChoiceQuestion q{std::string(question), {}};
    choices_from_names(question, q.choices);
    choices_from_labelled_values(question, q.choices);
    choices_from_numbers(question, q.choices);
    return q;
}

// Picks a direction only when the words point one way. "make it faster" asks "How much faster?",
// while a request with both "fast" and "slow", or with neither, gets the neutral question.
std::string_view speed_question(std::string_view p) {
    const bool faster =
        says_any(p, {"faster", "fast", "quicker", "speed up", "tez", "teez", "badha", "badhao", "\u0924\u0947\u095B",
                     "\u092C\u0922\u093C\u093E", "\u092C\u0922\u093C\u093E\u0913", "\u0924\u0947\u095B\u0940"});
    const bool slower = says_any(p, {"slower", "slow", "dheere", "dhire", "\u0927\u0940\u092E\u093E",
                                     "\u0927\u0940\u0930\u0947", "half", "slowmo", "slow motion"});
    if (faster && !slower) return "How much faster?";
    if (slower && !faster) return "How much slower?";
    return "What speed?";
}

// Works as speed_question does: "turn it up" gives "How loud?", and "up" together with "down"
// gives "What volume?". Some words, such as "badhao", are in both functions' lists, so the action
// must be known before either is called.
std::string_view volume_question(std::string_view p) {
    const bool louder = says_any(p, {"louder", "loud", "increase", "boost", "raise", "badhao", "badha",
                                     "\u092C\u0922\u093C\u093E", "\u092C\u0922\u093C\u093E\u0913", "up"});
    const bool quieter =
        says_any(p, {"quieter", "lower", "decrease", "softer", "kam", "\u0915\u092E", "down", "low", "quiet"});
    if (louder && !quieter) return "How loud?";
    if (quieter && !louder) return "How quiet?";
    return "What volume?";
}

bool blank(std::string_view s) { return base::trim_white_space(s).empty(); }

}  // namespace chat_suggest_detail

using namespace chat_suggest_detail;

// The view points into the question passed in, so that question must outlive it. A temporary
// passed here would leave the view dangling after the statement ends.
std::string_view question_text(const ChatQuestion& question) {
    return std::visit([](const auto& q) -> std::string_view { return q.question; }, question);
}

// A step is asked about only when the one detail its action needs is missing. For speed and volume
// the test is whether a value is present, so a value of 0 counts as an answer. The request serves
// only to choose the wording of those two questions.
std::optional<ChatQuestion> follow_up_question(const ChatStep& step, std::string_view request) {
    switch (step.a) {
    case ChatAction::Speed:
        if (!step.v) return choice_question(speed_question(prepare_text(request)));
        break;
    case ChatAction::Volume:
        if (!step.v) return choice_question(volume_question(prepare_text(request)));
        break;
    case ChatAction::Ramp:
        if (step.s.empty()) return choice_question("Which speed ramp?");
        break;
    case ChatAction::Effect:
        if (step.s.empty()) return choice_question("Which effect?");
        break;
    case ChatAction::Movement:
        if (step.s.empty()) return choice_question("Which movement?");
        break;
    case ChatAction::Look:
        if (step.s.empty()) return choice_question("Which look?");
        break;
    case ChatAction::Format:
        if (step.s.empty()) return choice_question("Which shape?");
        break;
    case ChatAction::Text:
        // Tested with blank and not empty(), so words made of white space alone also lead to the
        // question.
        if (blank(step.s)) return ChatFreeTextQuestion{"What should it say?", ChatAction::Text};
        break;
    case ChatAction::Narrate:
        if (blank(step.s)) return ChatFreeTextQuestion{"What should the voice say?", ChatAction::Narrate};
        break;
    // Actions with no case above go ahead as they are. A transition with no name or a split with
    // no time gets no question here.
    default: break;
    }
    return std::nullopt;
}

// Stops at the first step that lacks something and returns its index, so the caller knows which
// step the answer belongs to. Later steps may lack details too, so the check has to be run again
// once this one is filled in.
std::optional<std::pair<std::size_t, ChatQuestion>> first_follow_up_question(std::span<const ChatStep> steps,
                                                                             std::string_view request) {
    for (std::size_t i = 0; i < steps.size(); ++i)
        if (auto q = follow_up_question(steps[i], request)) return std::pair{i, std::move(*q)};
    return std::nullopt;
}

// Takes the words after one of the markers and rejects those that belong to the command and not to
// the text. The result keeps the person's own letters, since the prepared copy is used only for
// checking.
std::optional<std::string> spoken_text_from_request(std::string_view request,
                                                    std::span<const std::string_view> markers) {
    std::string t = text_after_phrase(request, markers);
    if (!is_usable_text(t)) return std::nullopt;
    const std::string prepared = prepare_text(t);
    const auto words = base::split_white_space(prepared);
    // A first word like these points at something else or finishes the verb: "saying this" gives
    // no words to show. The empty check must come first, as words[0] needs at least one word.
    if (!words.empty() && (words[0] == "it" || words[0] == "out" || words[0] == "this" || words[0] == "that"))
        return std::nullopt;
    // Checked anywhere in the text and without case, so "Hello Out Loud" is turned down as well.
    if (base::to_lower(t).find("out loud") != std::string::npos) return std::nullopt;
    return t;
}

// Fills in the one detail the action takes, then lets follow_up_question decide between the step
// and a question. Most cases read the prepared copy p, but Text and Narrate need the raw request
// to keep capitals and punctuation.
std::variant<ChatStep, ChatQuestion> step_from_request(ChatAction action, std::string_view request) {
    std::string p = prepare_text(request);
    // Joins the phrase into one word so that later matching sees a single name. The pattern is 16
    // characters with its leading space, which is the length replaced. The replacement does not
    // contain the pattern, so searching on from at + 1 ends.
    for (auto at = p.find(" black and white"); at != std::string::npos; at = p.find(" black and white", at + 1))
        p.replace(at, 16, " blackandwhite ");
    ChatStep step{action, std::nullopt, {}};
    switch (action) {
    case ChatAction::Speed: step.v = speed_factor(p); break;
    case ChatAction::Freeze: {
        const auto numbers = numbers_in(p);
        // Digits win over a spelled number, and with neither the freeze gets 2.0. The value is
        // therefore set in every case, which is why follow_up_question has no case for it.
        step.v = !numbers.empty() ? numbers.front() : spelled_number_value(p).value_or(2.0);
        break;
    }
    case ChatAction::Volume: {
        const auto numbers = numbers_in(p);
        // A bare number below 2 is not taken as a level unless a percent is said. "volume 50"
        // gives 50, but "volume 1" leaves the value unset and leads to the volume question, while
        // "1%" gives 1.
        if (!numbers.empty() && (p.find('%') != std::string::npos || has_word(p, "percent") || numbers.front() >= 2))
            step.v = numbers.front();
        break;
    }
    case ChatAction::FadeIn:
    case ChatAction::FadeOut: step = fade_step(action, p); break;
    // The time with its unit, in any language of the phrases ("3 second pe", "3 सेकंड पर").
    case ChatAction::SplitAt:
    case ChatAction::GoTo: step.v = request_seconds(request); break;
    case ChatAction::Captions:
        // Hindi is tested first, so a request naming both languages gives "hi". With neither named
        // the string stays empty, and no question follows.
        step.s = says_any(p, {"hindi", "hinglish", "\u0939\u093F\u0902\u0926\u0940"})           ? "hi"
                 : says_any(p, {"english", "\u0905\u0902\u0917\u094D\u0930\u0947\u091C\u0940"}) ? "en"
                                                                                                : "";
        break;
    case ChatAction::Text: {
        static constexpr std::string_view markers[] = {"that says", "saying", "says", "reads", ":"};
        step.s = spoken_text_from_request(request, markers).value_or(std::string{});
        break;
    }
    case ChatAction::Narrate: {
        static constexpr std::string_view markers[] = {"out loud:", "saying", "says", "that says", "read out:", ":"};
        step.s = spoken_text_from_request(request, markers).value_or(std::string{});
        break;
    }
    case ChatAction::Transition:
    case ChatAction::TransitionAll:
        // No match leaves the name empty. For a transition the step is returned that way, whereas
        // an effect, movement or look with an empty name becomes a question.
        step.s = best_phrase_match(p, chat_list(ChatList::Transitions), transition_synonyms()).value_or("");
        break;
    case ChatAction::Effect:
        step.s = best_phrase_match(p, chat_list(ChatList::Effects), effect_synonyms()).value_or("");
        break;
    case ChatAction::Movement:
        step.s = best_phrase_match(p, chat_list(ChatList::Movements), movement_synonyms()).value_or("");
        break;
    case ChatAction::Look: {
        struct LookRow {
            Words words;
            std::string_view look;
        };
        // Rows are tried from the top and the first hit wins, so "warm vintage" gives "vintage".
        // The joined "blackandwhite" must stay in the first row, because the phrase has been
        // rewritten to it in p by this point.
        static const LookRow looks[] = {
            {{"blackandwhite", "black and white", "monochrome",
              "\u092C\u094D\u0932\u0948\u0915 \u090F\u0902\u0921 \u0935\u094D\u0939\u093E\u0907\u091F"},
             "black and white"},
            {{"cinematic", "\u0938\u093F\u0928\u0947\u092E\u0948\u091F\u093F\u0915"}, "cinematic"},
            {{"vintage", "\u0935\u093F\u0902\u091F\u0947\u091C",
              "\u092A\u0941\u0930\u093E\u0928\u0940 \u092B\u093C\u093F\u0932\u094D\u092E"},
             "vintage"},
            {{"warm", "\u0935\u093E\u0930\u094D\u092E"}, "warm"},
            {{"cool"}, "cool"}};
        for (const LookRow& row : looks)
            if (says_any(p, row.words)) {
                step.s = row.look;
                break;
            }
        break;
    }
    case ChatAction::Format:
        // The order settles requests that fit two shapes. "youtube shorts" holds a word from the
        // vertical list and one from the wide list, and it becomes 9:16 because the vertical list
        // is tested first.
        if (says_any(p, {"9:16", "vertical", "portrait", "reels", "reel", "tiktok", "shorts",
                         "\u0935\u0930\u094D\u091F\u093F\u0915\u0932", "\u0930\u0940\u0932\u094D\u0938",
                         "\u0930\u0940\u0932", "\u092A\u094B\u0930\u094D\u091F\u094D\u0930\u0947\u091F", "tall"}))
            step.s = "9:16";
        else if (says_any(p, {"1:1", "square", "\u091A\u094C\u0915\u094B\u0930",
                              "\u0938\u094D\u0915\u094D\u0935\u093E\u092F\u0930"}))
            step.s = "1:1";
        else if (has_word(p, "4:5")) step.s = "4:5";
        else if (says_any(p, {"16:9", "widescreen", "landscape", "youtube",
                              "\u0935\u093E\u0907\u0921\u0938\u094D\u0915\u094D\u0930\u0940\u0928",
                              "\u0932\u0948\u0902\u0921\u0938\u094D\u0915\u0947\u092A", "wide"}))
            step.s = "16:9";
        break;
    case ChatAction::Export:
        if (has_word(p, "4k")) {
            step.s = "4k";
        } else {
            // Small numbers are passed over as counts of something else. In "export 2 clips at
            // 1080" the 2 is below 360, so 1080 is taken, with any fraction cut off.
            for (double n : numbers_in(p))
                if (n >= 360) {
                    step.s = format_step_number(std::trunc(n));
                    break;
                }
        }
        break;
    default: break;
    }
    if (auto q = follow_up_question(step, request)) return std::move(*q);
    return step;
}

// A suggestion has to be a step, so a question is dropped here and the bare action stands in for
// it, with no value and no name.
ChatStep step_for_suggestion(ChatAction action, std::string_view request) {
    auto made = step_from_request(action, request);
    if (auto* step = std::get_if<ChatStep>(&made)) return std::move(*step);
    return ChatStep{action, std::nullopt, {}};
}

// ---------------------------------------------------------------------------------------------
// Suggestions.

namespace chat_suggest_detail {

// One of these anywhere in the request stops chat_suggest from offering anything, even when
// another part of the request asks for a plain edit.
constexpr std::string_view suggest_negations[] = {"dont",
                                                  "do not",
                                                  "never",
                                                  "not",
                                                  "without",
                                                  "instead of",
                                                  "except",
                                                  "unless",
                                                  "no",
                                                  "stop",
                                                  "cancel",
                                                  "wont",
                                                  "shouldnt",
                                                  "doesnt",
                                                  "didnt",
                                                  "isnt",
                                                  "arent",
                                                  "cant",
                                                  "cannot",
                                                  "wouldnt",
                                                  "havent",
                                                  "hasnt",
                                                  "never mind",
                                                  "nevermind",
                                                  "mat",
                                                  "nahi",
                                                  "nahin",
                                                  "nhi",
                                                  "nai",
                                                  "bina",
                                                  "\u0928\u0939\u0940\u0902",
                                                  "\u092E\u0924",
                                                  "\u092C\u093F\u0928\u093E",
                                                  "\u0928"};

// Longer separators come before the shorter ones they begin with. If " and " were tried before "
// and then ", it would use up the space before "then", and "then" would be left at the head of the
// next part.
constexpr std::u32string_view sequence_separators[] = {
    U" and then ",   U" then ", U" and also ", U" and ",  U" also ",         U" after that ",
    U" afterwards ", U" aur ",  U" fir ",      U" phir ", U" \u0914\u0930 ", U" \u092B\u093F\u0930 "};

// The request cut at the sequence words, compared without case, each part in the person's own letters.
std::vector<std::string> sequence_parts(std::string_view request) {
    // Positions found in lower are used to cut chars, so both must have one character for each
    // character of the request. A lowercasing that changes the length would shift each later cut.
    const std::u32string chars = base::decode_utf8(request);
    const std::u32string lower = lower_first_chars(chars);
    std::vector<std::string> parts;
    std::size_t part_start = 0, i = 0;
    while (i < chars.size()) {
        bool cut = false;
        for (std::u32string_view sep : sequence_separators) {
            if (lower.compare(i, sep.size(), sep) != 0) continue;
            // Keeps the look's name whole. In "make it black and white and louder" the first " and
            // " sits between "black" and "white" and is skipped, and the second one cuts, giving
            // "make it black and white" and "louder".
            if (sep == U" and " && i >= 5 && lower.compare(i - 5, 5, U"black") == 0 &&
                lower.compare(i + sep.size(), 5, U"white") == 0)
                continue;
            parts.push_back(base::encode_utf8(std::u32string_view(chars).substr(part_start, i - part_start)));
            i += sep.size();
            part_start = i;
            cut = true;
            break;
        }
        if (!cut) ++i;
    }
    parts.push_back(base::encode_utf8(std::u32string_view(chars).substr(part_start)));
    return trim_non_blank_pieces(parts);
}

// Lowest score at which an action is offered. Raising it makes chat_suggest return nothing more
// often, since one part without a passing action ends a whole sequence.
constexpr float confident = 0.2f;

bool passes(const ScoredAction& s) {
    return s.score >= confident && s.action != ChatAction::Help && s.action != ChatAction::Unknown;
}

bool help_or_unknown(ChatAction a) { return a == ChatAction::Help || a == ChatAction::Unknown; }

}  // namespace chat_suggest_detail

// Returns one suggestion holding all the steps for a request with several parts, or up to three
// alternatives for a request with one. An empty list means that nothing fitted well enough.
std::vector<ChatSuggestion> chat_suggest(std::string_view request) {
    if (base::trim_white_space(request).empty()) return {};
    const std::string p = prepare_text(request);
    if (std::ranges::any_of(suggest_negations, [&](std::string_view w) { return has_word(p, w); })) return {};
    const std::vector<std::string> parts = sequence_parts(request);
    const StepPlanText plan = [](const ChatStep& s) { return chat_step_plan_text(s); };
    if (parts.size() > 1) {
        std::vector<ChatStep> steps;
        // At most the first four parts are read. If a part ranks help or unknown first, or has no
        // action that passes, the whole request gives nothing, so a sequence is not offered with a
        // gap in it.
        for (std::size_t i = 0; i < parts.size() && i < 4; ++i) {
            const auto ranked = rank_actions(parts[i]);
            if (ranked.empty() || help_or_unknown(ranked.front().action)) return {};
            const auto best = std::ranges::find_if(ranked, passes);
            if (best == ranked.end()) return {};
            ChatStep step = step_for_suggestion(best->action, parts[i]);
            // Only neighbouring steps are compared, so the same step may return later in the
            // sequence. Both values must be present or both absent before they are compared, which
            // keeps the dereference valid.
            const bool repeat = !steps.empty() && steps.back().a == step.a && steps.back().s == step.s &&
                                steps.back().v.has_value() == step.v.has_value() &&
                                (!step.v || *steps.back().v == *step.v);
            if (!repeat) steps.push_back(std::move(step));
        }
        std::string label;
        for (const std::string& text : plan_texts_for_sequence(steps, plan))
            label += (label.empty() ? "" : ", then ") + text;
        return {ChatSuggestion{std::move(label), std::move(steps)}};
    }
    // The whole request stands in when cutting left no part, so front() is not called on an empty
    // list.
    const auto ranked = rank_actions(parts.empty() ? std::string(request) : parts.front());
    if (ranked.empty() || help_or_unknown(ranked.front().action)) return {};
    std::vector<ScoredAction> kept;
    for (const ScoredAction& s : ranked)
        if (passes(s) && kept.size() < 3) kept.push_back(s);
    return first_suggestions<ChatSuggestion>(kept, 3, request, [&](ChatAction action, std::string_view text) {
        ChatStep step = step_for_suggestion(action, text);
        // The label has to be made before the step is moved into the suggestion.
        std::string label = plan(step);
        return ChatSuggestion{std::move(label), {std::move(step)}};
    });
}

// ---------------------------------------------------------------------------------------------
// Phrase index.

PhraseCounts phrase_features(std::string_view key) {
    // Counts pieces of two to four characters, plus whole words. The two spaces on each side give
    // a word's first and last letters pieces of their own: "cut" becomes 7 characters, with 6, 5
    // and 4 pieces of the three lengths.
    PhraseCounts counts;
    const std::string padded = "  " + std::string(key) + "  ";
    std::vector<std::size_t> starts;
    for (const base::CodePoint c : base::CodePoints(padded)) starts.push_back(c.offset);
    // The extra end offset lets a piece that reaches the last character find its end at starts[i +
    // n]. Cutting at these offsets, not at bytes, keeps characters of several bytes whole.
    starts.push_back(padded.size());
    const std::size_t n_chars = starts.size() - 1;
    for (std::size_t n = 2; n <= 4; ++n)
        for (std::size_t i = 0; i + n <= n_chars; ++i) ++counts[padded.substr(starts[i], starts[i + n] - starts[i])];
    // A whole word adds 2, so sharing it counts for more than sharing one piece. The prefix keeps
    // the word "cut" apart from the three-letter piece "cut".
    for (std::string_view w : base::split_white_space(key)) counts["W:" + std::string(w)] += 2;
    return counts;
}

namespace chat_suggest_detail {

// A phrase's position in entries is the number its postings use, so entries must not be reordered
// after the build. An action appears once for each of its phrases.
struct PhraseIndex {
    std::vector<ChatAction> entries;  // corpus order
    // Each feature's (entry, weight) pairs, so a request only visits the phrases it shares a piece with.
    std::unordered_map<std::string, std::vector<std::pair<std::uint32_t, float>>> postings;
    PhraseWeights rarity;
    float unseen = 0.0f;
};

// Needs two passes: the rarity of a feature depends on how many phrases hold it, so all phrases
// are counted before one is weighted. Each phrase adds at most 1 to a feature's count, however
// often the feature occurs in it.
PhraseIndex build_phrase_index() {
    PhraseIndex index;
    std::vector<std::pair<ChatAction, PhraseCounts>> counted;
    for (const CorpusEntry& entry : corpus_entries(chat_phrase_corpus()))
        counted.emplace_back(entry.action, phrase_features(entry.phrase));
    DocumentFrequencies df;
    for (const auto& [action, counts] : counted)
        for (const auto& [feature, count] : counts) ++df[feature];
    const float n = static_cast<float>(counted.size());
    phrase_idf_weights(df, n, index.rarity);
    // Weight for a feature that no phrase holds. With 100 phrases it is ln(101), about 4.62.
    index.unseen = std::log(n + 1.0f);
    // The counts are moved out here, so counted must not be read for them after this loop.
    for (auto& [action, counts] : counted) {
        const auto entry = static_cast<std::uint32_t>(index.entries.size());
        index.entries.push_back(action);
        for (const auto& [feature, weight] : unit_phrase_vector(std::move(counts), index.rarity, index.unseen))
            index.postings[feature].emplace_back(entry, weight);
    }
    return index;
}

const PhraseIndex& phrase_index() {
    static const PhraseIndex index = build_phrase_index();  // built once; magic statics serialise first callers
    return index;
}

}  // namespace chat_suggest_detail

std::vector<ScoredAction> rank_actions(std::string_view text) {
    const PhraseIndex& index = phrase_index();
    // The query goes through the same key, features and weights as the index, and a change to one
    // side alone would make the scores meaningless.
    const PhraseWeights query = unit_phrase_vector(phrase_features(phrase_key(text)), index.rarity, index.unseen);
    // Each entry's sum runs over the query's features in one order, as a dot product with it would.
    std::vector<float> scores(index.entries.size(), 0.0f);
    // Features that no phrase holds have no postings and add nothing to a score.
    for (const auto& [feature, weight] : query)
        if (const auto it = index.postings.find(feature); it != index.postings.end())
            for (const auto& [entry, entry_weight] : it->second) scores[entry] += weight * entry_weight;
    // Keeps each action's best phrase, not a sum, so having many phrases gives no advantage in
    // itself: scores of 0.1, 0.6 and 0.3 give 0.6. Actions that share nothing with the request are
    // still entered, with 0, so callers must apply their own threshold.
    std::map<ChatAction, float> best;
    for (std::size_t i = 0; i < index.entries.size(); ++i) {
        const float score = std::max(scores[i], 0.0f);
        auto [it, fresh] = best.emplace(index.entries[i], score);
        if (!fresh && score > it->second) it->second = score;
    }
    std::vector<ScoredAction> ranked = scored_action_list(best);
    // chat_suggest relies on this order: it reads front() as the best action and takes the first
    // ones that pass.
    sort_actions_by_score(ranked);
    return ranked;
}

}  // namespace core
