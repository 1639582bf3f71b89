/*
 * Pins the phoneme vocabulary and the two pronunciation dictionaries, first on small hand-written
 * inputs and then on the data built into the program. The hand-written cases fix what the two
 * parsers skip, overwrite or reject. The stored data is checked for its size, its gzip header and
 * a few sample words. The last test joins both halves: the phonemes of a dictionary entry must be
 * found as keys in the vocabulary.
 */
#include <gtest/gtest.h>

#include "base/unicode.hpp"
#include "speech/dict.hpp"

namespace {

using speech::Dialect;

TEST(DictTest, VocabularyIsTheTable) {
    const auto vocab = speech::load_vocabulary();
    EXPECT_EQ(vocab.size(), 115u);
    // The ids have gaps: there are 115 entries, yet one id is 177, so the size of the table is no
    // upper bound for an id.
    const std::pair<char32_t, std::int64_t> rows[] = {
        {U'$', 0},   {U';', 1},   {U'—', 9},   {U'"', 11},  {U' ', 16},  {U'\u0303', 17}, {U'ꭧ', 23},
        {U'A', 24},  {U'a', 43},  {U'z', 68},  {U'ɑ', 69},  {U'ʤ', 82},  {U'ɡ', 92},      {U'ŋ', 112},
        {U'ɹ', 123}, {U'ʧ', 133}, {U'ˈ', 156}, {U'ˌ', 157}, {U'ː', 158}, {U'ᵻ', 177}};
    for (auto [c, id] : rows) {
        ASSERT_TRUE(vocab.contains(c)) << static_cast<std::uint32_t>(c);
        EXPECT_EQ(vocab.at(c), id);
    }
    EXPECT_FALSE(vocab.contains(U'g'));  // the dictionaries write that sound as U+0261
}

TEST(DictTest, VocabularyReading) {
    auto v = speech::parse_vocabulary(R"({"ab":3,"x":1,"":4,"x":2,"y":-1})");
    ASSERT_TRUE(v);
    // Keys that are not exactly one character ("ab" and the empty one) are dropped without failing
    // the parse. A repeated key keeps its last value, so x ends as 2, and negative ids are
    // allowed.
    EXPECT_EQ(*v, (speech::PhonemeVocabulary{{U'x', 2}, {U'y', -1}}));
    EXPECT_FALSE(speech::parse_vocabulary(R"({"x":1.5})"));
    // This number is 2^63, one more than a signed 64-bit id can hold. It must fail the parse, not
    // wrap to a negative id.
    EXPECT_FALSE(speech::parse_vocabulary(R"({"x":9223372036854775808})"));
    EXPECT_FALSE(speech::parse_vocabulary(R"({"x":"1"})"));
}

TEST(DictTest, DictionaryTextFormat) {
    const char* text =
        "no tab line\n"
        "\n"
        "empty\t\n"
        "close\tklˈOs\tNOUN=klˈOz\tbroken\tVERB=x=y\n"
        "Polish\tpˈQlɪʃ\n"
        "polish\tpˈɒlɪʃ\n"
        "twice\tone\n"
        "twice\ttwo\n"
        "last\tlˈɑst";
    const auto d = speech::parse_dictionary(text);
    // Six entries remain from nine lines: the line without a tab and the blank line are skipped,
    // and the two "twice" lines share one entry.
    EXPECT_EQ(d.size(), 6u);
    EXPECT_FALSE(d.get("no tab line"));
    ASSERT_TRUE(d.get("empty"));
    EXPECT_EQ(d.get("empty")->phonemes, "");
    const auto* close = d.get("close");
    ASSERT_TRUE(close);
    EXPECT_EQ(close->phonemes, "klˈOs");
    using V = std::vector<std::pair<std::string, std::string>>;
    // A field without "=" is dropped and the fields after it are still read. The split is at the
    // first "=", so VERB keeps "x=y" whole.
    EXPECT_EQ(close->variants, (V{{"NOUN", "klˈOz"}, {"VERB", "x=y"}}));
    EXPECT_EQ(d.get("twice")->phonemes, "two");
    EXPECT_EQ(d.get("last")->phonemes, "lˈɑst");
    // Exact spelling first, then the lower-case form; nothing else is folded.
    EXPECT_EQ(d.get("Polish")->phonemes, "pˈQlɪʃ");
    EXPECT_EQ(d.get("polish")->phonemes, "pˈɒlɪʃ");
    EXPECT_EQ(d.get("POLISH")->phonemes, "pˈɒlɪʃ");
    EXPECT_FALSE(d.get("closed"));
    EXPECT_FALSE(d.get(" close"));

    std::string crlf;
    for (char c : std::string_view(text)) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    // With "\r\n" line ends the "\r" must not stay on the last field, or "two" would come back as
    // "two\r".
    const auto d2 = speech::parse_dictionary(crlf);
    EXPECT_EQ(d2.size(), d.size());
    EXPECT_EQ(d2.get("close")->variants, close->variants);
    EXPECT_EQ(d2.get("twice")->phonemes, "two");

    EXPECT_FALSE(speech::parse_dictionary("").get("a"));
}

TEST(DictTest, StoredDictionaries) {
    for (Dialect dialect : {Dialect::us, Dialect::gb}) {
        const auto stream = speech::embedded_dictionary_stream(dialect);
        ASSERT_GT(stream.size(), 18u);
        // One gzip member: name field only, time 0, extra flags 2, system 255.
        EXPECT_EQ(static_cast<unsigned char>(stream[0]), 0x1f);
        EXPECT_EQ(static_cast<unsigned char>(stream[1]), 0x8b);
        EXPECT_EQ(static_cast<unsigned char>(stream[3]), 0x08);
        // The explicit length is needed: built from the bare literal, the view would end at the
        // first zero byte and be empty.
        EXPECT_EQ(stream.substr(4, 4), std::string_view("\0\0\0\0", 4));
        EXPECT_EQ(static_cast<unsigned char>(stream[8]), 2);
        EXPECT_EQ(static_cast<unsigned char>(stream[9]), 255);
        EXPECT_EQ(stream.substr(10, 7),
                  dialect == Dialect::gb ? "gb.tsv" + std::string(1, '\0') : "us.tsv" + std::string(1, '\0'));

        const auto dict = speech::load_dictionary(dialect);
        EXPECT_GT(dict.size(), 100'000u);
        const auto* read = dict.get("Read");
        ASSERT_TRUE(read);
        ASSERT_EQ(read->variants.size(), 4u);
        EXPECT_EQ(read->variants[0].first, "ADJ");
        EXPECT_EQ(read->variants[3].first, "VBP");
        EXPECT_NE(read->phonemes, read->variants[1].second);
        // Every symbol the dictionaries use has a model id.
        const auto vocab = speech::load_vocabulary();
        for (const char* word : {"the", "through", "judge", "measure", "thing", "mister", "'tis"}) {
            const auto* e = dict.get(word);
            ASSERT_TRUE(e) << word;
            // The text is decoded first because the vocabulary is keyed by code point, and most of
            // these symbols take several bytes in UTF-8.
            for (char32_t c : base::decode_utf8(e->phonemes)) EXPECT_TRUE(vocab.contains(c)) << word;
        }
    }
}

}  // namespace
