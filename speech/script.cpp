/*
 * Turns a script into chunks of phoneme ids with the position of each written word. script_to_ids
 * first refuses hopeless input, then normalises the text and looks up all spoken words in one
 * call. spoken_sentences walks the same tokens in the same order to pair them with the results,
 * very short sentences are merged, and add_sentence_chunks cuts what exceeds the symbol budget.
 * Word positions count phoneme characters until that last step, which converts them to places in
 * the id list.
 */
#include "speech/script.hpp"

#include <algorithm>
#include <optional>

#include "base/unicode.hpp"
#include "speech/g2p.hpp"
#include "speech/normalize.hpp"

namespace speech {

namespace {

// `end` is exclusive and leaves out punctuation that follows the word, since marks are added to
// the text after the span is recorded.
struct WordSpan {
    std::string source;
    std::size_t start = 0, end = 0;  // in characters of the phoneme text
};

// `words` always equals spans.size(): it counts tokens of the script, so "$5" is one word here
// although it is said as two.
struct Sentence {
    std::u32string text;
    std::vector<WordSpan> spans;
    std::size_t words = 0;
    ChunkEnd end = ChunkEnd::Sentence;
};

bool pause_mark(char32_t c) {
    return c == U'.' || c == U',' || c == U'!' || c == U'?' || c == U';' || c == U':' || c == U'…';
}
// A part of the pause marks: the places where a long sentence is preferably cut.
bool clause_mark(char32_t c) { return c == U',' || c == U';' || c == U':'; }

void join_onto(Sentence& into, Sentence&& more) {
    // Taken before the text grows; the 1 is for the space between. With 5 characters in `into`, a
    // span of 0 to 3 moves to 6 to 9. `end` is left for the caller to set.
    const std::size_t shift = into.text.size() + 1;
    into.text += U' ';
    into.text += more.text;
    for (auto& s : more.spans) {
        s.start += shift;
        s.end += shift;
        into.spans.push_back(std::move(s));
    }
    into.words += more.words;
}

// Why the script cannot be spoken before it is read: empty, too long, or mostly not Latin letters.
std::optional<ScriptError> script_refusal(std::string_view script) {
    using K = ScriptError::Kind;
    if (base::trim_white_space(script).empty()) return ScriptError{K::Empty};
    if (base::code_point_count(script) > max_script_chars) return ScriptError{K::TooLong};
    std::size_t letters = 0, latin = 0;
    for (auto cp : base::CodePoints(script)) {
        // Digits, marks and spaces do not count either way, so a script of numbers alone passes.
        if (!base::is_alphabetic(cp.value)) continue;
        ++letters;
        const char32_t c = cp.value;
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0x24F)) ++latin;
    }
    // Refuses when fewer than 70% of the letters are Latin: with 10 letters, 6 are too few and 8
    // are enough.
    if (letters > 0 && 0.7 * static_cast<double>(letters) > static_cast<double>(latin))
        return ScriptError{K::NotEnglish};
    return std::nullopt;
}

// The tokens' sentences in phonemes, each word's span in its sentence; words no dictionary knows are
// added to `guessed_words` once.
std::vector<Sentence> spoken_sentences(const std::vector<TextToken>& tokens, const std::vector<WordPhonemes>& phonemes,
                                       std::vector<std::string>& guessed_words) {
    std::vector<Sentence> sentences;
    Sentence cur;
    // Runs through the spoken words of all tokens and is not reset between sentences. It is right
    // only while script_to_ids collects the words in this same order.
    std::size_t cursor = 0;
    auto finish = [&](ChunkEnd end) {
        cur.end = end;
        sentences.push_back(std::move(cur));
        cur = Sentence{};
    };
    for (const auto& t : tokens) {
        switch (t.kind) {
        case TextToken::Kind::word: {
            // The word begins behind the space that is added further down, and only when the text
            // is not empty.
            const std::size_t start = cur.text.size() + (cur.text.empty() ? 0 : 1);
            std::string spoken;
            for (std::size_t k = 0; k < t.words.size(); ++k, ++cursor) {
                const WordPhonemes& wp = phonemes[cursor];
                // Records the script's own text, so a token said as several words is listed once
                // even if more than one is unknown.
                if (!wp.known &&
                    std::find(guessed_words.begin(), guessed_words.end(), t.source_text) == guessed_words.end())
                    guessed_words.push_back(t.source_text);
                if (k > 0) spoken += ' ';
                spoken += wp.phonemes;
            }
            if (!cur.text.empty()) cur.text += U' ';
            cur.text += base::decode_utf8(spoken);
            cur.spans.push_back({t.source_text, start, cur.text.size()});
            ++cur.words;
            break;
        }
        case TextToken::Kind::punctuation:
            // Marks before the first word are dropped. In "?!" the first mark closes the sentence,
            // so the second meets an empty one and disappears.
            if (cur.words > 0) cur.text += t.mark;
            if ((t.mark == U'.' || t.mark == U'!' || t.mark == U'?') && cur.words > 0) finish(ChunkEnd::Sentence);
            break;
        case TextToken::Kind::paragraph:
            if (cur.words > 0) finish(ChunkEnd::Paragraph);
            else if (!sentences.empty()) sentences.back().end = ChunkEnd::Paragraph;
            break;
        }
    }
    // Keeps a last sentence that has no closing mark.
    if (cur.words > 0) finish(ChunkEnd::Sentence);
    return sentences;
}

// Very short sentences ride along with their neighbours.
std::vector<Sentence> joined_short_sentences(std::vector<Sentence> sentences) {
    std::vector<Sentence> accepted;
    std::optional<Sentence> pending;
    for (auto& s : sentences) {
        Sentence candidate;
        if (pending) {
            candidate = std::move(*pending);
            pending.reset();
            const ChunkEnd end = s.end;
            join_onto(candidate, std::move(s));
            candidate.end = end;
        } else {
            candidate = std::move(s);
        }
        if (candidate.words > 2 || candidate.end == ChunkEnd::Paragraph) accepted.push_back(std::move(candidate));
        else pending = std::move(candidate);
    }
    if (pending) {
        if (accepted.empty()) {
            pending->end = ChunkEnd::Sentence;
            accepted.push_back(std::move(*pending));
        } else {
            const ChunkEnd end = accepted.back().end;
            // A short rest at the end of the script has no successor, so it joins the sentence
            // before, which keeps its own end.
            join_onto(accepted.back(), std::move(*pending));
            accepted.back().end = end;
        }
    }
    return accepted;
}

// The sentence's chunks of phoneme ids, cut at clauses (else between words) to stay within the
// symbol budget.
void add_sentence_chunks(const Sentence& s, const PhonemeVocabulary& vocab, std::vector<PhonemeChunk>& chunks) {
    const std::u32string& chars = s.text;
    const std::size_t len = chars.size();
    // p[i] counts the characters before i that the vocabulary knows, so any stretch from x to y
    // costs p[y] - p[x] symbols without another scan.
    std::vector<std::size_t> p(len + 1, 0);
    for (std::size_t i = 0; i < len; ++i) p[i + 1] = p[i] + (vocab.contains(chars[i]) ? 1 : 0);
    const std::size_t n = s.spans.size();
    auto past_marks = [&](std::size_t pos) {
        while (pos < len && pause_mark(chars[pos])) ++pos;
        return pos;
    };
    // Takes the words from `a` up to but not including `b`, and needs at least one. Marks behind
    // the last word go into the chunk with it.
    auto make_chunk = [&](std::size_t a, std::size_t b, ChunkEnd end) {
        PhonemeChunk chunk;
        const std::size_t from = s.spans[a].start;
        const std::size_t to = past_marks(s.spans[b - 1].end);
        chunk.ids.push_back(0);
        for (std::size_t i = from; i < to; ++i)
            if (auto it = vocab.find(chars[i]); it != vocab.end()) chunk.ids.push_back(it->second);
        chunk.ids.push_back(0);
        for (std::size_t k = a; k < b; ++k) {
            // Positions index `ids`: characters without an id are not counted, and the 1 makes
            // room for the leading 0. The first word therefore starts at 1.
            chunk.words.push_back(
                {s.spans[k].source, p[s.spans[k].start] - p[from] + 1, p[std::min(s.spans[k].end, len)] - p[from] + 1});
            if (k > a) chunk.text += ' ';
            chunk.text += s.spans[k].source;
        }
        chunk.end = end;
        chunks.push_back(std::move(chunk));
    };
    if (p[len] <= chunk_symbol_budget) {
        make_chunk(0, n, s.end);
        return;
    }
    std::size_t a = 0;
    while (a < n) {
        const std::size_t base_count = p[s.spans[a].start];
        std::optional<std::size_t> clause;
        std::size_t stop_at = n;
        for (std::size_t e = a + 1;; ++e) {
            const std::size_t stop = past_marks(s.spans[e - 1].end);
            // The first word is taken even if it exceeds the budget alone; otherwise the loop
            // would never advance. When a later word no longer fits, the cut goes to the last
            // clause seen, else just before that word.
            if (e - 1 > a && p[stop] - base_count > chunk_symbol_budget) {
                stop_at = clause ? *clause : e - 1;
                break;
            }
            const std::size_t after = s.spans[e - 1].end;
            // Looks at the mark right behind the word and at the last of a run of marks, so a
            // comma after "…" counts too.
            if ((after < len && clause_mark(chars[after])) || (stop > 0 && clause_mark(chars[stop - 1]))) clause = e;
            if (e == n) {
                stop_at = n;
                break;
            }
        }
        // Only the last piece carries the sentence's real end; the earlier ones are marked as
        // cuts.
        make_chunk(a, stop_at, stop_at == n ? s.end : ChunkEnd::Cut);
        a = stop_at;
    }
}

}  // namespace

std::string ScriptError::message() const {
    switch (kind) {
    case Kind::Empty: return "There is nothing to say yet: type or paste a script.";
    case Kind::TooLong: return "That script is too long (about 30,000 characters at most). Split it in two.";
    case Kind::NotEnglish: return "That doesn't look like English. The voices only speak English for now.";
    }
    return {};
}

std::expected<ScriptIds, ScriptError> script_to_ids(
    std::string_view script, Dialect dialect,
    const std::unordered_map<std::string, std::string>& custom_pronunciations) {
    using K = ScriptError::Kind;
    if (const std::optional<ScriptError> refused = script_refusal(script)) return std::unexpected(*refused);

    Lexicon lexicon(dialect);
    // Keys are lowered, so entries that differ only in case share one place.
    for (const auto& [word, text] : custom_pronunciations) lexicon.custom[base::to_lower(word)] = text;
    const PhonemeVocabulary vocab = load_vocabulary();
    const std::vector<TextToken> tokens = normalize_text(script, dialect);

    std::vector<std::string> all_words;
    for (const auto& t : tokens)
        if (t.kind == TextToken::Kind::word) all_words.insert(all_words.end(), t.words.begin(), t.words.end());
    // Result k belongs to word k of the list, which is what the cursor in spoken_sentences relies
    // on.
    const std::vector<WordPhonemes> phonemes = words_to_phonemes(lexicon, all_words);

    ScriptIds result;
    std::vector<Sentence> sentences = spoken_sentences(tokens, phonemes, result.guessed_words);
    // A script can pass the first check and still hold nothing to say, as "***" does.
    if (sentences.empty()) return std::unexpected(ScriptError{K::Empty});

    for (const Sentence& s : joined_short_sentences(std::move(sentences))) add_sentence_chunks(s, vocab, result.chunks);

    std::size_t total_words = 0;
    for (const auto& c : result.chunks) total_words += c.words.size();
    // A second check for other languages in Latin letters: more than 60% guessed words is refused,
    // so of 10 words 6 pass and 7 do not. Repeats count in the total but not among the guessed,
    // and under 8 words there is too little to judge.
    if (total_words >= 8 && 10 * result.guessed_words.size() > 6 * total_words)
        return std::unexpected(ScriptError{K::NotEnglish});
    return result;
}

}  // namespace speech
