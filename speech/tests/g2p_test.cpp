/*
 * Checks how words become phonemes, from the single rules up to whole word lists. Part-of-speech
 * choice, endings, accents and letter rules are tested on their own first. Then a small lexicon is
 * used to show which of these steps answers for a given word. A result carries a flag that is
 * false when the letter rules had to guess, and many cases here depend on that flag as much as on
 * the phonemes.
 */
#include <gtest/gtest.h>

#include "speech/g2p.hpp"

namespace {

using speech::DictionaryEntry;
using speech::Lexicon;
using speech::WordPhonemes;

// A small British dictionary and an American one that knows one word more.
Lexicon small_lexicon(bool with_fallback = true) {
    auto gb = speech::parse_dictionary(
        "a\tɐ\n"
        "apple\tˈapəl\n"
        "b\tbˈiː\n"
        "bake\tbˈAk\n"
        "bus\tbˈʌs\n"
        "cafe\tkˈafA\n"
        "car\tkˈɑː\n"
        "cat\tkˈat\n"
        "church\tʧˈɜːʧ\n"
        "cry\tkɹˈI\n"
        "dog\tdˈɒɡ\n"
        "fly\tflˈI\n"
        "kind\tkˈInd\n"
        "make\tmˈAk\n"
        "pan\tpˈan\n"
        "read\tɹˈiːd\tADJ=ɹˈɛd\tVBD=ɹˈɛd\tVBN=ɹˈɛd\tVBP=ɹˈɛd\n"
        "record\tɹɪkˈɔːd\tNOUN=ɹˈɛkɔːd\tVERB=ɹɪkˈɔːd\n"
        "run\tɹˈʌn\n"
        "sing\tsˈɪŋ\n"
        "stop\tstˈɒp\n"
        "sun\tsˈʌn\n"
        "the\tðə\n"
        "want\twˈɒnt\n"
        "flower\tflˈWə\n");
    std::optional<speech::PronunciationDictionary> us;
    // "cat" is in both dictionaries with different vowels, so the result shows which one answered;
    // "elevator" is only in this one.
    if (with_fallback) us = speech::parse_dictionary("elevator\tˈɛləvˌAtəɹ\ncat\tkˈæt\n");
    return Lexicon(std::move(gb), std::move(us));
}

std::string look(const Lexicon& lex, std::string_view word, std::optional<std::string_view> prev = std::nullopt) {
    return speech::lexicon_lookup(lex, word, prev, 0).phonemes;
}

TEST(G2pTest, PartOfSpeechChoice) {
    // The two past forms are spelled differently on purpose, so the result shows which tag was
    // picked.
    const DictionaryEntry read{"ɹˈiːd", {{"VBN", "ɹˈɛd"}, {"VBD", "ɹˈɛdd"}}};
    EXPECT_EQ(speech::choose_pos_variant(read, "had"), "ɹˈɛd");
    EXPECT_EQ(speech::choose_pos_variant(read, "will"), "ɹˈiːd");  // no VB or VERB variant
    EXPECT_EQ(speech::choose_pos_variant(read, "the"), "ɹˈiːd");
    EXPECT_EQ(speech::choose_pos_variant(read, std::nullopt), "ɹˈiːd");
    const DictionaryEntry record{"ɹɪkˈɔːd", {{"ADJ", "adj"}, {"NOUN", "noun"}, {"VERB", "verb"}, {"None", "None"}}};
    // The previous word is compared without regard to case. After an article NOUN wins although
    // ADJ is listed first; ADJ is taken when there is no NOUN, as the last case of this test
    // shows.
    for (const char* prev : {"The", "THE", "the"}) EXPECT_EQ(speech::choose_pos_variant(record, prev), "noun");
    // The previous word must be bare: with a comma attached it matches nothing, and the default
    // phonemes are used.
    EXPECT_EQ(speech::choose_pos_variant(record, "the,"), "ɹɪkˈɔːd");
    EXPECT_EQ(speech::choose_pos_variant(record, "to"), "verb");
    EXPECT_EQ(speech::choose_pos_variant(record, "don't"), "verb");
    const DictionaryEntry adj_only{"x", {{"ADJ", "y"}}};
    EXPECT_EQ(speech::choose_pos_variant(adj_only, "the"), "y");
}

TEST(G2pTest, Endings) {
    // The last sound decides: after s or ʧ a vowel is put in (ᵻz), after k it is a plain s,
    // otherwise z. An empty string or a lone stress mark takes z too.
    const std::pair<const char*, const char*> plural[] = {{"bʌs", "bʌsᵻz"}, {"ʧɜːʧ", "ʧɜːʧᵻz"}, {"kat", "kats"},
                                                          {"dɒɡ", "dɒɡz"},  {"kɑː", "kɑːz"},    {"ˈ", "ˈz"},
                                                          {"", "z"}};
    for (auto [in, out] : plural) EXPECT_EQ(speech::add_plural_ending(in), out) << in;
    // Same idea for the past: ᵻd after t, then t after p, s or ʃ, and d otherwise, including for
    // an empty string.
    const std::pair<const char*, const char*> past[] = {{"wɒnt", "wɒntᵻd"}, {"stɒp", "stɒpt"}, {"pas", "past"},
                                                        {"pan", "pand"},    {"wɒʃ", "wɒʃt"},   {"", "d"}};
    for (auto [in, out] : past) EXPECT_EQ(speech::add_past_ending(in), out) << in;
}

TEST(G2pTest, LettersAndAccents) {
    // Only the lower-case accented letters are folded here; the capital É, æ and ø stay as they
    // are.
    EXPECT_EQ(speech::fold_accents("café naïve æon smørrebrød É"), "cafe naive æon smørrebrød É");
    EXPECT_EQ(speech::spell_letters("FBI"), (std::vector<std::string>{"ˈɛf", "bˈi", "ˈI"}));
    // A final e is silent and changes the vowel before it, so "make" has A where "banana" has æ.
    // Characters without a sound add nothing: "mp3" gives only "mp", and "123" gives an empty
    // string.
    const std::pair<const char*, const char*> rules[] = {
        {"make", "mˈAk"},   {"night", "nˈIt"}, {"banana", "bˈænænæ"}, {"rebate", "ɹˈɛbˈAt"},
        {"knight", "nˈIt"}, {"type", "tip"},   {"e", "ˈɛ"},           {"be", "b"},
        {"mp3", "mp"},      {"", ""},          {"123", ""},           {"church", "ʧɜɹʧ"}};
    for (auto [word, ph] : rules) EXPECT_EQ(speech::letters_to_sounds(word), ph) << word;
}

TEST(G2pTest, LookupOrder) {
    Lexicon lex = small_lexicon();
    // Inflected words are cut back to a dictionary word and the ending's sound is added again. The
    // spelling change is undone on the way: "flies" goes to fly, "stopped" loses its doubled p,
    // "baked" and "making" get their e back. "sunflower" and "catdog" are found as two dictionary
    // words side by side, and "FBI" is named letter by letter with blanks between.
    const std::pair<const char*, const char*> cases[] = {
        {"a", "ɐ"},
        {"A", "ˈA"},
        {"B", "bˈi"},   // a capital letter is named even when the dictionary knows it
        {"b", "bˈiː"},  // a lower-case letter the dictionary knows
        {"x", "ˈɛks"},
        {"TikTok", "tˈɪktˌɑk"},
        {"TIKTOK", "tˈɪktˌɑk"},
        {"elevator", "ˈɛləvˌAtəɹ"},  // only the second dictionary knows it
        {"cat", "kˈat"},             // the first dictionary wins
        {"cats", "kˈats"},
        {"dogs", "dˈɒɡz"},
        {"buses", "bˈʌsᵻz"},
        {"cat's", "kˈats"},
        {"flies", "flˈIz"},
        {"cried", "kɹˈId"},
        {"stopped", "stˈɒpt"},
        {"wanted", "wˈɒntᵻd"},
        {"baked", "bˈAkt"},
        {"making", "mˈAkɪŋ"},
        {"running", "ɹˈʌnɪŋ"},
        {"kindly", "kˈIndli"},
        {"kindness", "kˈIndnəs"},
        {"café", "kˈafA"},
        {"FBI", "ˈɛf bˈi ˈI"},
        {"sunflower", "sˈʌnflˈWə"},
        {"catdog", "kˈatdˈɒɡ"},
    };
    for (auto [word, ph] : cases) {
        const auto r = speech::lexicon_lookup(lex, word, std::nullopt, 0);
        EXPECT_EQ(r.phonemes, ph) << word;
        EXPECT_TRUE(r.known) << word;
    }
    // Neither spelled out nor split: the rules guess.
    EXPECT_FALSE(speech::lexicon_lookup(lex, "ABCDEFG", std::nullopt, 0).known);
    EXPECT_FALSE(speech::lexicon_lookup(lex, "Fbi", std::nullopt, 0).known);
    EXPECT_FALSE(speech::lexicon_lookup(lex, "sunné", std::nullopt, 0).known);  // accented words are never split
    EXPECT_EQ(look(lex, "read", "had"), "ɹˈɛd");
    EXPECT_EQ(look(lex, "record", "a"), "ɹˈɛkɔːd");
    // A four-byte word ending in "ing" is never cut.
    const Lexicon si(speech::parse_dictionary("s\tsss\n"), std::nullopt);
    // Without "ing" the word would leave "s", which this dictionary has. An unknown result
    // therefore proves that nothing was cut.
    EXPECT_FALSE(speech::lexicon_lookup(si, "sing", std::nullopt, 0).known);
    // "&" goes through every step down to the rules.
    EXPECT_EQ(speech::lexicon_lookup(lex, "&", std::nullopt, 0), (WordPhonemes{"", false}));

    Lexicon us_only = small_lexicon(false);
    EXPECT_FALSE(speech::lexicon_lookup(us_only, "elevator", std::nullopt, 0).known);
}

TEST(G2pTest, CustomPronunciations) {
    Lexicon lex = small_lexicon();
    // A value between slashes is taken as phonemes as it stands, so "//" makes a word silent. Any
    // other value is a respelling, and its words are looked up in turn, custom entries included.
    // Keys match in any letter case, as "GIF" and "Kat" show.
    lex.custom = {{"gif", "/ʤˈɪf/"}, {"kat", "cat"},      {"meow", "Meow"},
                  {"sq", "//"},      {"rec", "make rec"}, {"deep", "kat dog"}};
    EXPECT_EQ(look(lex, "GIF"), "ʤˈɪf");
    EXPECT_EQ(look(lex, "sq"), "");
    EXPECT_EQ(look(lex, "Kat"), "kˈat");
    EXPECT_EQ(look(lex, "deep"), "kˈat dˈɒɡ");  // two levels of respelling
    // Its own word again: expanded once more, then read as an ordinary word.
    EXPECT_EQ(look(lex, "rec"), "mˈAk mˈAk " + speech::letters_to_sounds("rec"));
    EXPECT_FALSE(speech::lexicon_lookup(lex, "meow", std::nullopt, 0).phonemes.empty());
    EXPECT_EQ(speech::lexicon_lookup(lex, "meow", std::nullopt, 0).known, false);  // same word: ignored
}

TEST(G2pTest, TheBeforeVowels) {
    Lexicon lex = small_lexicon();
    // The following word decides how "the" sounds: ði before "apple", ðə before "car". Apple's
    // phonemes begin with a stress mark, not with the vowel itself.
    const auto r = speech::words_to_phonemes(lex, {"The", "apple", "THE", "car", "the"});
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].phonemes, "ði");
    EXPECT_EQ(r[1].phonemes, "ˈapəl");
    EXPECT_EQ(r[2].phonemes, "ðə");
    EXPECT_EQ(r[4].phonemes, "ðə");  // last word keeps its own phonemes
    // The word before is the previous list element, across sentences.
    const auto p = speech::words_to_phonemes(lex, {"had", "read"});
    EXPECT_EQ(p[1].phonemes, "ɹˈɛd");
}

}  // namespace
