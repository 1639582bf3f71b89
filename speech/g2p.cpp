/*
 * Turns words into phoneme strings by trying one source after another until one answers.
 * words_to_phonemes runs lexicon_lookup on each word with the word before it as context, then goes
 * over the results again to fit "the" to the word after it. lexicon_lookup goes from custom
 * entries and special words through the dictionaries, suffix rules, accent folding, spelled
 * capitals and compounds down to letters_to_sounds. The first hit wins, so moving a step changes
 * pronunciations. Lookups only read the Lexicon; the keys of its custom map must be lower case,
 * since the lowered word is what is searched for.
 */
#include "speech/g2p.hpp"

#include <array>
#include <span>
#include <utility>

#include "base/unicode.hpp"

namespace speech {

namespace {

// Keys must be lower case, because they are matched against the lowered word. These entries win
// over the dictionaries in both dialects, but a custom entry wins over them.
constexpr std::pair<std::string_view, std::string_view> special_word_table[] = {
    {"tiktok", "tˈɪktˌɑk"},    {"youtube", "jˈutˌub"},      {"youtuber", "jˈutˌubəɹ"}, {"instagram", "ˈɪnstəɡɹˌæm"},
    {"capcut", "kˈæpkˌʌt"},    {"iphone", "ˈIfˌOn"},        {"ipad", "ˈIpˌæd"},        {"android", "ˈændɹˌɔɪd"},
    {"wifi", "wˈIfˌI"},        {"facebook", "fˈAsbˌʊk"},    {"whatsapp", "wˈɑtsˌæp"},  {"snapchat", "snˈæpʧˌæt"},
    {"linkedin", "lˈɪŋktˌɪn"}, {"twitch", "twˈɪʧ"},         {"reddit", "ɹˈɛdɪt"},      {"spotify", "spˈɑtəfˌI"},
    {"netflix", "nˈɛtflˌɪks"}, {"chatgpt", "ʧˈætʤˌipitˌi"}, {"openai", "ˈOpənˌAˈI"},   {"vlog", "vlˈɑɡ"},
    {"vlogger", "vlˈɑɡəɹ"},    {"vlogging", "vlˈɑɡɪŋ"},     {"podcast", "pˈɑdkˌæst"},  {"emoji", "əmˈOʤi"},
    {"hashtag", "hˈæʃtˌæɡ"},   {"reels", "ɹˈilz"},          {"offline", "ˌɔflˈIn"},    {"online", "ˌɑnlˈIn"},
    {"korvane", "kˈɔɹvˌAn"},   {"tessivar", "tˈɛsɪvˌɑɹ"}};

// Indexed by letter minus 'A', so the order must stay alphabetical.
constexpr std::array<std::string_view, 26> letter_names = {
    "ˈA",  "bˈi", "sˈi", "dˈi",  "ˈi",  "ˈɛf", "ʤˈi", "ˈAʧ", "ˈI",  "ʤˈA",       "kˈA",  "ˈɛl", "ˈɛm",
    "ˈɛn", "ˈO",  "pˈi", "kjˈu", "ˈɑɹ", "ˈɛs", "tˈi", "jˈu", "vˈi", "dˈʌbəljˌu", "ˈɛks", "wˈI", "zˈi"};

// The first row that matches wins, so a longer spelling must stand before its own beginnings:
// "augh" before "au" before "a". The single letters at the end cover a to z, which guarantees that
// letters_to_sounds moves forward on every lower-case letter.
constexpr std::pair<std::string_view, std::string_view> sound_rules[] = {
    {"tch", "ʧ"}, {"sch", "sk"}, {"ough", "ˈO"}, {"igh", "ˈI"}, {"eigh", "ˈA"}, {"augh", "ˈɔ"}, {"sh", "ʃ"},
    {"ch", "ʧ"},  {"th", "θ"},   {"ph", "f"},    {"wh", "w"},   {"ck", "k"},    {"ng", "ŋ"},    {"qu", "kw"},
    {"gh", ""},   {"kn", "n"},   {"wr", "ɹ"},    {"mb", "m"},   {"ee", "ˈi"},   {"ea", "ˈi"},   {"oo", "ˈu"},
    {"ou", "ˈW"}, {"ow", "ˈW"},  {"oi", "ˈY"},   {"oy", "ˈY"},  {"ai", "ˈA"},   {"ay", "ˈA"},   {"au", "ˈɔ"},
    {"aw", "ˈɔ"}, {"oa", "ˈO"},  {"ie", "ˈi"},   {"ue", "ˈu"},  {"er", "əɹ"},   {"ir", "ɜɹ"},   {"ur", "ɜɹ"},
    {"or", "ɔɹ"}, {"ar", "ɑɹ"},  {"a", "ˈæ"},    {"e", "ˈɛ"},   {"i", "ˈɪ"},    {"o", "ˈɑ"},    {"u", "ˈʌ"},
    {"y", "i"},   {"b", "b"},    {"c", "k"},     {"d", "d"},    {"f", "f"},     {"g", "ɡ"},     {"h", "h"},
    {"j", "ʤ"},   {"k", "k"},    {"l", "l"},     {"m", "m"},    {"n", "n"},     {"p", "p"},     {"q", "k"},
    {"r", "ɹ"},   {"s", "s"},    {"t", "t"},     {"v", "v"},    {"w", "w"},     {"x", "ks"},    {"z", "z"}};

constexpr std::string_view primary_stress = "ˈ";
constexpr std::string_view secondary_stress = "ˌ";

std::unordered_map<std::string, std::string> make_special_words() {
    std::unordered_map<std::string, std::string> m;
    for (auto [k, v] : special_word_table) m.emplace(k, v);
    return m;
}

// The last code point of a phoneme string; `fallback` when empty.
char32_t last_symbol(std::string_view s, char32_t fallback) {
    if (s.empty()) return fallback;
    std::size_t i = s.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    return base::decode_utf8_at(s, i).value;
}

bool is_sibilant(char32_t c) { return c == U's' || c == U'z' || c == U'ʃ' || c == U'ʒ' || c == U'ʧ' || c == U'ʤ'; }
// Leaves out s, ʃ and ʧ: add_plural_ending has dealt with them as sibilants before asking, and
// add_past_ending names them itself.
bool is_voiceless(char32_t c) { return c == U'p' || c == U'f' || c == U't' || c == U'k' || c == U'θ'; }

bool contains(std::initializer_list<std::string_view> list, std::string_view w) {
    for (auto x : list)
        if (x == w) return true;
    return false;
}

bool same_ascii_pair_at_end(std::string_view s) {
    if (s.size() < 2) return false;
    const unsigned char a = static_cast<unsigned char>(s[s.size() - 2]), b = static_cast<unsigned char>(s.back());
    // The ASCII test keeps two equal bytes of multi-byte characters from passing as a doubled
    // letter.
    return a < 0x80 && a == b;
}

}  // namespace

// Only British gets a fallback; for American the primary dictionary is already the American one.
Lexicon::Lexicon(Dialect dialect)
    : primary(load_dictionary(dialect)),
      special_words(make_special_words()),
      fallback(dialect == Dialect::gb ? std::optional<PronunciationDictionary>(load_dictionary(Dialect::us))
                                      : std::nullopt) {}

Lexicon::Lexicon(PronunciationDictionary p, std::optional<PronunciationDictionary> f)
    : primary(std::move(p)), special_words(make_special_words()), fallback(std::move(f)) {}

// The primary dictionary is asked for both the given and the lower-case form before the fallback
// is tried, so any primary entry hides the fallback's. Null when neither has the word.
const DictionaryEntry* Lexicon::find(std::string_view word) const {
    if (const auto* e = primary.get(word)) return e;
    return fallback ? fallback->get(word) : nullptr;
}

// Guesses the part of speech from the previous word alone: after "to" a verb is likely, after
// "was" a participle, after "the" a noun or adjective. With no previous word, one on no list, or
// no variant with a wanted tag, the default phonemes stand.
std::string choose_pos_variant(const DictionaryEntry& entry, std::optional<std::string_view> previous) {
    if (entry.variants.empty() || !previous) return entry.phonemes;
    const std::string prev = base::to_lower(*previous);
    static constexpr std::string_view verb_tags[] = {"VB", "VERB"};
    static constexpr std::string_view participle_tags[] = {"VBN", "VBD", "VERB"};
    static constexpr std::string_view noun_tags[] = {"NOUN", "ADJ"};
    std::span<const std::string_view> tags;
    if (contains({"to",    "will",  "would",  "could", "should", "must",    "might",  "may",
                  "shall", "can",   "won't",  "can't", "don't",  "doesn't", "didn't", "not",
                  "let",   "let's", "please", "just",  "i",      "you",     "we",     "they"},
                 prev)) {
        tags = verb_tags;
    } else if (contains({"is", "are", "be", "being", "been", "was", "were", "have", "has", "had", "ever", "never",
                         "already"},
                        prev)) {
        tags = participle_tags;
    } else if (contains({"the",  "a",    "an",    "my",    "your", "his", "her",   "our",   "their",
                         "this", "that", "these", "those", "some", "any", "no",    "every", "each",
                         "its",  "new",  "old",   "great", "good", "big", "first", "last",  "next"},
                        prev)) {
        tags = noun_tags;
    } else {
        return entry.phonemes;
    }
    // Tags are the outer loop, so their order decides and not the order of the entry's variants:
    // after "was", a VBN variant is taken before a VBD one even if it is listed later.
    for (auto tag : tags)
        for (const auto& [t, ph] : entry.variants)
            if (t == tag) return ph;
    return entry.phonemes;
}

std::string add_plural_ending(std::string_view phonemes) {
    const char32_t last = last_symbol(phonemes, U' ');
    std::string out(phonemes);
    // The sound decides, not the spelling: "ɹˈɛdɪt" ends in t and gets "s", "twˈɪʧ" ends in a
    // sibilant and gets "ᵻz". Empty phonemes count as a space and get "z".
    out += is_sibilant(last) ? "ᵻz" : is_voiceless(last) ? "s" : "z";
    return out;
}

std::string add_past_ending(std::string_view phonemes) {
    std::string out(phonemes);
    if (phonemes.empty()) return out + "d";
    const char32_t last = last_symbol(phonemes, U' ');
    // Must come before the voiceless test, because t is voiceless too and would get a bare "t".
    if (last == U'd' || last == U't') out += "ᵻd";
    else if (is_voiceless(last) || last == U'ʃ' || last == U'ʧ' || last == U's') out += "t";
    else out += "d";
    return out;
}

// Maps lower-case accented letters to their plain ones; capitals such as É are not in the list, so
// callers lower the text first. An accent stored as a separate combining character is left as it
// is.
std::string fold_accents(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (auto cp : base::CodePoints(text)) {
        char32_t c = cp.value;
        switch (c) {
        case U'à':
        case U'á':
        case U'â':
        case U'ã':
        case U'ä':
        case U'å': c = U'a'; break;
        case U'ç': c = U'c'; break;
        case U'è':
        case U'é':
        case U'ê':
        case U'ë': c = U'e'; break;
        case U'ì':
        case U'í':
        case U'î':
        case U'ï': c = U'i'; break;
        case U'ñ': c = U'n'; break;
        case U'ò':
        case U'ó':
        case U'ô':
        case U'õ':
        case U'ö': c = U'o'; break;
        case U'ù':
        case U'ú':
        case U'û':
        case U'ü': c = U'u'; break;
        // Everything else is copied as its original bytes; the continue belongs to the loop and
        // skips the append below.
        default: out.append(text.substr(cp.offset, cp.size)); continue;
        }
        base::append_utf8(out, c);
    }
    return out;
}

std::vector<std::string> spell_letters(std::string_view capitals) {
    std::vector<std::string> out;
    for (char c : capitals)
        if (c >= 'A' && c <= 'Z') out.emplace_back(letter_names[static_cast<std::size_t>(c - 'A')]);
    return out;
}

// Reads the word left to right, one spelling rule at a time, after folding accents and dropping
// everything but ASCII letters. The rules know only lower-case letters, so the word must come
// lowered, as lexicon_lookup passes it. A word without such letters gives an empty string.
std::string letters_to_sounds(std::string_view lower_word) {
    std::string letters;
    for (char c : fold_accents(lower_word))
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) letters += c;
    auto vowel = [](char c) { return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u'; };
    std::string out;
    bool stress_placed = false;
    std::size_t i = 0;
    while (i < letters.size()) {
        const std::size_t left = letters.size() - i;
        const char c = letters[i];
        // Vowel, consonant and final e make the long vowel. In "make" this gives "ˈA" for the a,
        // the k follows by its own rule, and the last e is dropped below: "mˈAk".
        if (left == 3 && (c == 'a' || c == 'i' || c == 'o' || c == 'u') && !vowel(letters[i + 1]) &&
            letters[i + 2] == 'e') {
            out += c == 'a' ? "ˈA" : c == 'i' ? "ˈI" : c == 'o' ? "ˈO" : "ˈu";
            stress_placed = true;
            ++i;
            continue;
        }
        // The i > 0 test keeps a lone "e" from turning into nothing.
        if (left == 1 && c == 'e' && i > 0) {
            ++i;
            continue;
        }
        for (auto [from, to] : sound_rules) {
            if (std::string_view(letters).substr(i, from.size()) != from) continue;
            std::string_view ph = to;
            const bool stressed = ph.starts_with(primary_stress);
            // Only the first stressed vowel keeps its mark: "rabbit" gives "ɹˈæbbɪt", where the i
            // has lost the mark its rule carries.
            if (ph.size() >= 2 && stressed && stress_placed)
                while (ph.starts_with(primary_stress)) ph.remove_prefix(primary_stress.size());
            if (stressed) stress_placed = true;
            out += ph;
            i += from.size();
            break;
        }
    }
    return out;
}

// Depth counts how many custom replacements led here; callers outside start at 0. The result is
// marked known on every path but the last, even when a custom text's own words had to be guessed.
WordPhonemes lexicon_lookup(const Lexicon& lexicon, std::string_view word, std::optional<std::string_view> previous,
                            unsigned depth) {
    const std::string lw = base::to_lower(word);
    if (!lexicon.custom.empty()) {
        if (auto it = lexicon.custom.find(lw); it != lexicon.custom.end()) {
            const std::string& v = it->second;
            // Text between slashes is phonemes to be used as they are. The size test keeps a
            // single "/" from counting as both ends.
            if (v.size() >= 2 && v.front() == '/' && v.back() == '/') return {v.substr(1, v.size() - 2), true};
            // Other text is a respelling whose words are looked up in turn. The depth limit ends
            // circles such as two entries that name each other, and an entry equal to its own word
            // falls through to the normal lookup.
            if (depth < 2 && base::to_lower(v) != lw) {
                std::string joined;
                bool first = true;
                for (auto piece : base::split_white_space(v)) {
                    if (!first) joined += ' ';
                    // Only the first piece has the real previous word before it; the others are
                    // looked up without context.
                    joined += lexicon_lookup(lexicon, piece, first ? previous : std::nullopt, depth + 1).phonemes;
                    first = false;
                }
                return {std::move(joined), true};
            }
        }
    }
    if (auto it = lexicon.special_words.find(lw); it != lexicon.special_words.end()) return {it->second, true};
    // Only the lower-case article is caught here; a capital "A" goes on to be read as a letter
    // name.
    if (word == "a") return {"ɐ", true};
    if (word.size() == 1 && ((word[0] >= 'a' && word[0] <= 'z') || (word[0] >= 'A' && word[0] <= 'Z'))) {
        const char c = word[0];
        // In ASCII the capitals come before the small letters, so c <= 'Z' means a capital.
        // Capitals are always named, small letters only when no dictionary has them.
        if (c <= 'Z' || !lexicon.find(word))
            return {std::string(letter_names[static_cast<std::size_t>((c <= 'Z' ? c - 'A' : c - 'a'))]), true};
    }
    if (const auto* e = lexicon.find(word)) return {choose_pos_variant(*e, previous), true};

    // Suffix rules: a found stem plus its ending.
    auto stem_with = [&](std::string_view stem, auto&& ending) -> std::optional<std::string> {
        const auto* e = lexicon.find(stem);
        if (!e) return std::nullopt;
        return ending(choose_pos_variant(*e, previous));
    };
    const std::string_view l = lw;
    const std::size_t L = l.size();
    auto plural = [](const std::string& s) { return add_plural_ending(s); };
    auto past = [](const std::string& s) { return add_past_ending(s); };
    auto fixed = [](std::string_view tail) { return [tail](const std::string& s) { return s + std::string(tail); }; };
    if (l.ends_with("'s"))
        if (auto r = stem_with(l.substr(0, L - 2), plural)) return {*r, true};
    // "cities" is looked up as "city". The ending is fixed at "z" because such stems are taken to
    // end in a vowel sound.
    if (L >= 3 && l.ends_with("ies"))
        if (auto r = stem_with(std::string(l.substr(0, L - 3)) + "y", fixed("z"))) return {*r, true};
    // "boxes" finds "box" here, while "makes" finds no "mak" and is left to the plain s rule,
    // which finds "make".
    if (l.ends_with("es"))
        if (auto r = stem_with(l.substr(0, L - 2), plural)) return {*r, true};
    if (l.ends_with("s") && !l.ends_with("ss"))
        if (auto r = stem_with(l.substr(0, L - 1), plural)) return {*r, true};
    if (L >= 3 && l.ends_with("ied"))
        if (auto r = stem_with(std::string(l.substr(0, L - 3)) + "y", fixed("d"))) return {*r, true};
    if (l.ends_with("ed")) {
        // Cuts "ed" first and then only "d": "jumped" gives "jump", "baked" finds no "bak" and
        // then "bake". A doubled last letter is also tried single, so "stopped" reaches "stop".
        // The length test leaves a stem of at least three letters.
        for (std::size_t n : {2u, 1u}) {
            if (!(L > n + 2)) continue;
            const std::string_view stem = l.substr(0, L - n);
            if (auto r = stem_with(stem, past)) return {*r, true};
            if (stem.size() >= 4 && same_ascii_pair_at_end(stem))
                if (auto r = stem_with(stem.substr(0, stem.size() - 1), past)) return {*r, true};
        }
    }
    if (L >= 5 && l.ends_with("ing")) {
        const std::string_view stem = l.substr(0, L - 3);
        if (auto r = stem_with(stem, fixed("ɪŋ"))) return {*r, true};
        // "making" needs the dropped e back to find "make"; "running" fails with "runn" and
        // "runne" and is found as "run" by the next rule.
        if (auto r = stem_with(std::string(stem) + "e", fixed("ɪŋ"))) return {*r, true};
        if (stem.size() > 2 && same_ascii_pair_at_end(stem))
            if (auto r = stem_with(stem.substr(0, stem.size() - 1), fixed("ɪŋ"))) return {*r, true};
    }
    if (l.ends_with("ly"))
        if (auto r = stem_with(l.substr(0, L - 2), fixed("li"))) return {*r, true};
    static constexpr std::pair<std::string_view, std::string_view> suffixes[] = {
        {"er", "əɹ"}, {"est", "ɪst"}, {"ness", "nəs"}, {"less", "ləs"}, {"ful", "fəl"}, {"ment", "mənt"}};
    for (auto [suffix, ph] : suffixes)
        if (l.ends_with(suffix))
            if (auto r = stem_with(l.substr(0, L - suffix.size()), fixed(ph))) return {*r, true};

    // Accents are folded only after the accented spelling has failed, so a dictionary entry with
    // accents is preferred.
    if (const std::string folded = fold_accents(lw); folded != lw)
        if (const auto* e = lexicon.find(folded)) return {e->phonemes, true};
    // Short words all in capitals that nothing above knew are read letter by letter: "FBI" gives
    // "ˈɛf bˈi ˈI". Capitals the dictionary has are read as words.
    if (word.size() >= 2 && word.size() <= 6) {
        bool capitals = true;
        for (char c : word) capitals = capitals && c >= 'A' && c <= 'Z';
        if (capitals) {
            std::string joined;
            for (const auto& name : spell_letters(word)) {
                if (!joined.empty()) joined += ' ';
                joined += name;
            }
            return {std::move(joined), true};
        }
    }
    if (auto c = split_compound(lexicon, word)) return {std::move(*c), true};
    return {letters_to_sounds(lw), false};
}

// Looks for two dictionary words of at least three letters each, hence the minimum of six. The
// shortest first part that works wins: "sunlight" is tried as "sun" and "light" first. Default
// phonemes are used for both halves.
std::optional<std::string> split_compound(const Lexicon& lexicon, std::string_view word) {
    const std::string lw = base::to_lower(word);
    const std::size_t L = lw.size();
    if (L < 6) return std::nullopt;
    for (unsigned char c : lw)
        if (c >= 0x80) return std::nullopt;
    for (std::size_t i = 3; i + 3 <= L; ++i) {
        const auto* a = lexicon.find(std::string_view(lw).substr(0, i));
        if (!a) continue;
        const auto* b = lexicon.find(std::string_view(lw).substr(i));
        if (b) return a->phonemes + b->phonemes;
    }
    return std::nullopt;
}

std::vector<WordPhonemes> words_to_phonemes(const Lexicon& lexicon, const std::vector<std::string>& words) {
    std::vector<WordPhonemes> out;
    out.reserve(words.size());
    for (std::size_t i = 0; i < words.size(); ++i)
        out.push_back(lexicon_lookup(lexicon, words[i],
                                     i == 0 ? std::nullopt : std::optional<std::string_view>(words[i - 1]), 0));
    // A second pass, because the form of "the" depends on the phonemes of the next word. A "the"
    // at the very end keeps what the lookup gave.
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        const std::string& w = words[i];
        if (w.size() != 3 || !out[i].known) continue;
        // Setting bit 0x20 lowers an ASCII letter, so "The" and "THE" match too.
        if (((w[0] | 0x20) != 't') || ((w[1] | 0x20) != 'h') || ((w[2] | 0x20) != 'e')) continue;
        std::string_view next = out[i + 1].phonemes;
        while (true) {
            if (next.starts_with(primary_stress)) next.remove_prefix(primary_stress.size());
            else if (next.starts_with(secondary_stress)) next.remove_prefix(secondary_stress.size());
            else break;
        }
        // A next word without phonemes counts as starting with a consonant.
        const char32_t first = next.empty() ? U'b' : base::decode_utf8_at(next, 0).value;
        static constexpr std::u32string_view vowels = U"aeiouæɑɔɛɪʊʌəɜɐAEIOUWYᵻ";
        out[i].phonemes = vowels.find(first) != std::u32string_view::npos ? "ði" : "ðə";
    }
    return out;
}

}  // namespace speech
