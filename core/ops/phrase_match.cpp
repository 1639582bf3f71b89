/*
 * Small steps for matching phrases and answering in chat: folding text, weighing and comparing
 * words, wording plans, and offering choices for a question. The three choice functions each look
 * the question up, by exact text, in their own table and append to the caller's list. A question
 * stands in just one table, so they can be run in turn on one list, and an unknown question adds
 * nothing.
 */
#include "core/ops/phrase_match.hpp"

#include <cmath>

#include "base/unicode.hpp"
#include "core/passes/assistant_text.hpp"

namespace core {

namespace phrase_match_detail {

// Choices whose label is made from the name itself, unlike the labelled ones below, which carry
// both.
struct NamedChoices {
    std::string_view question;
    ChatAction action;
    std::span<const std::string_view> names;
};
// The label is what the choice shows; the value is the text that goes into its step.
struct LabelledValue {
    std::string_view label;
    std::string_view value;
};
struct LabelledChoices {
    std::string_view question;
    ChatAction action;
    std::span<const LabelledValue> entries;
};
// Holds a function rather than a list, so the entries are built only when their question is asked.
struct NumberChoices {
    std::string_view question;
    std::vector<ChoiceEntry> (*entries)();
};

constexpr std::string_view effects[] = {"glitch", "vhs", "camera-shake", "light-leak", "old-film", "sparkle"};
constexpr std::string_view movements[] = {"zoom-in", "zoom-out", "pan-left", "pan-right", "pop-in", "bounce"};
constexpr NamedChoices named[] = {{"Which effect?", ChatAction::Effect, effects},
                                  {"Which movement?", ChatAction::Movement, movements}};

constexpr LabelledValue looks[] = {
    {"Warm", "warm"}, {"Vintage", "vintage"}, {"Cinematic", "cinematic"}, {"Black and white", "black and white"}};
constexpr LabelledValue ramps[] = {
    {"Hero moment", "hero"}, {"Slow → fast", "slow-fast"}, {"Fast → slow", "fast-slow"}, {"Bullet time", "bullet"}};
constexpr LabelledValue shapes[] = {{"Vertical 9:16", "9:16"}, {"Square 1:1", "1:1"}, {"Widescreen 16:9", "16:9"}};
// The spans point into the arrays above, which must therefore live as long as this table.
constexpr LabelledChoices labelled[] = {{"Which look?", ChatAction::Look, looks},
                                        {"Which speed ramp?", ChatAction::Ramp, ramps},
                                        {"Which shape?", ChatAction::Format, shapes}};

// The plain speed and volume questions offer the keyword readers' own chips; the others their own steps.
std::vector<ChoiceEntry> faster() {
    static constexpr ChoiceRow rows[] = {{"1.5×", 1.5}, {"2×", 2}, {"3×", 3}, {"4×", 4}};
    return choice_entries(rows, ChatAction::Speed);
}
std::vector<ChoiceEntry> slower() {
    static constexpr ChoiceRow rows[] = {{"0.75×", 0.75}, {"0.5× (half)", 0.5}, {"0.25×", 0.25}};
    return choice_entries(rows, ChatAction::Speed);
}
// Volume values are percentages, so 150 is one and a half times, where the speed rows hold plain
// factors such as 1.5.
std::vector<ChoiceEntry> louder() {
    static constexpr ChoiceRow rows[] = {{"120%", 120}, {"150%", 150}, {"200%", 200}};
    return choice_entries(rows, ChatAction::Volume);
}
std::vector<ChoiceEntry> quieter() {
    static constexpr ChoiceRow rows[] = {{"80%", 80}, {"50%", 50}, {"25%", 25}};
    return choice_entries(rows, ChatAction::Volume);
}
constexpr NumberChoices numbers[] = {{"What speed?", speed_chips}, {"How much faster?", faster},
                                     {"How much slower?", slower}, {"What volume?", volume_chips},
                                     {"How loud?", louder},        {"How quiet?", quieter}};

// Devanagari nasal signs and the nukta, and the zero-width joiners: spellings that differ only in
// these fold to the same text.
bool dropped(char32_t c) { return c == 0x0901 || c == 0x0902 || c == 0x093C || c == 0x200C || c == 0x200D; }

}  // namespace phrase_match_detail

// Appends to `output` without clearing it. Decomposing comes first because it splits a letter with
// a built-in nukta into letter and mark, and only a separate mark can be dropped.
void fold_decomposed_chars(std::string_view input, std::string& output) {
    const std::string decomposed = base::nfd(input);
    for (const base::CodePoint cp : base::CodePoints(decomposed)) {
        if (phrase_match_detail::dropped(cp.value)) continue;
        // Devanagari digits become ASCII ones: U+0969 is 3 past U+0966, so it gives '3'.
        if (cp.value >= 0x0966 && cp.value <= 0x096F) {
            output += static_cast<char>('0' + (cp.value - 0x0966));
            continue;
        }
        output.append(decomposed, cp.offset, cp.size);
    }
}

// Rare words weigh more: with 9 phrases, a word found in 1 gets log(10 / 2), about 1.61, and a
// word found in all 9 gets log(1) = 0. Adding one keeps a count of 0 from dividing by zero. Words
// already in `weights` are overwritten; others there stay.
void phrase_idf_weights(const DocumentFrequencies& frequencies, float phrase_count, PhraseWeights& weights) {
    for (const auto& [word, df] : frequencies) {
        weights[word] = std::log((phrase_count + 1.0f) / (static_cast<float>(df) + 1.0f));
    }
}

// Nothing is divided by length here, so the result is a cosine only for maps already scaled to
// unit length. The cost follows the size of `a`, with one lookup in `b` for each of its words.
float sparse_dot(const PhraseWeights& a, const PhraseWeights& b) {
    float sum = -0.0f;
    for (const auto& [word, weight] : a) {
        // A word B lacks adds nothing, so maps with no word in common keep the -0.0 start.
        if (const auto it = b.find(word); it != b.end()) sum += weight * it->second;
    }
    return sum;
}

// Gives one text for each step, empty ones included, so positions match the steps. Texts after the
// first start in lower case, to read on from the one before.
std::vector<std::string> plan_texts_for_sequence(std::span<const ChatStep> steps, const StepPlanText& plan_text) {
    std::vector<std::string> out;
    out.reserve(steps.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        std::string text = plan_text(steps[i]);
        if (i > 0 && !text.empty()) {
            const base::CodePoint first = base::decode_utf8_at(text, 0);
            // Cuts by the first character's byte size, so one of several bytes is replaced whole.
            text = base::to_lower(first.value) + text.substr(first.size);
        }
        out.push_back(std::move(text));
    }
    return out;
}

// Trimming serves only as the test here: " a " is kept with its spaces, and "  " is dropped.
std::vector<std::string> keep_non_blank_pieces(std::span<const std::string> pieces) {
    std::vector<std::string> out;
    for (const std::string& piece : pieces) {
        if (!base::trim_white_space(piece).empty()) out.push_back(piece);
    }
    return out;
}

// Unlike the function above, this keeps the trimmed text, so " a " comes out as "a".
std::vector<std::string> trim_non_blank_pieces(std::span<const std::string> pieces) {
    std::vector<std::string> out;
    for (const std::string& piece : pieces) {
        const std::string_view trimmed = base::trim_white_space(piece);
        if (!trimmed.empty()) out.emplace_back(trimmed);
    }
    return out;
}

void choices_from_names(std::string_view question, std::vector<ChatChoice>& out) {
    for (const auto& q : phrase_match_detail::named) {
        if (q.question != question) continue;
        for (const std::string_view name : q.names) {
            // Only the label loses its hyphens: "camera-shake" is shown as "camera shake", while
            // the step keeps the name as it is in the table.
            std::string label(name);
            for (char& ch : label) {
                if (ch == '-') ch = ' ';
            }
            out.push_back({std::move(label), ChatStep{q.action, std::nullopt, std::string(name)}});
        }
    }
}

void choices_from_labelled_values(std::string_view question, std::vector<ChatChoice>& out) {
    for (const auto& q : phrase_match_detail::labelled) {
        if (q.question != question) continue;
        for (const auto& e : q.entries) {
            out.push_back({std::string(e.label), ChatStep{q.action, std::nullopt, std::string(e.value)}});
        }
    }
}

void choices_from_numbers(std::string_view question, std::vector<ChatChoice>& out) {
    for (const auto& q : phrase_match_detail::numbers) {
        if (q.question != question) continue;
        // The entries are a fresh list made for this call, so their strings can be moved out.
        for (ChoiceEntry& e : q.entries())
            out.push_back({std::move(e.label), ChatStep{e.action, e.value, std::move(e.text)}});
    }
}

// Pairs each filler's text with the start time of its first word, in the order of the hits.
std::vector<std::pair<double, std::string>> footage_sure_fillers(std::span<const FillerHit> hits,
                                                                 std::span<const TimelineWord> words) {
    std::vector<std::pair<double, std::string>> out;
    for (const FillerHit& hit : hits) {
        // Optional hits are left out, and so is a hit whose index lies past the words given, which
        // would otherwise be read out of range below.
        if (hit.optional || hit.first >= words.size()) continue;
        out.emplace_back(words[hit.first].start, hit.text);
    }
    return out;
}

}  // namespace core
