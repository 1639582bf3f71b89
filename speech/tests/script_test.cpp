/*
 * Drives script_to_ids from raw text to chunks of phoneme ids and checks what it accepts, how it
 * groups sentences and where it cuts them. A script first has to pass the checks for emptiness,
 * length and English; after that its words become ids, and each chunk carries its text, its words'
 * id ranges and the kind of end it has. Short sentences are joined, while sentences over the
 * symbol budget are split. The cutting test fixes word lengths through custom pronunciations, so
 * its counts do not depend on the dictionary.
 */
#include <gtest/gtest.h>

#include "base/unicode.hpp"
#include "speech/dict.hpp"
#include "speech/g2p.hpp"
#include "speech/script.hpp"

namespace {

using speech::ChunkEnd;
using speech::Dialect;
using speech::ScriptError;

// Lives at namespace scope because the default argument of ids_of binds a reference to it.
const std::unordered_map<std::string, std::string> no_custom;

auto ids_of(std::string_view script, Dialect d = Dialect::us,
            const std::unordered_map<std::string, std::string>& custom = no_custom) {
    return speech::script_to_ids(script, d, custom);
}

TEST(ScriptTest, Refusals) {
    // Ten letters each, so the pair brackets the limit on the Latin share: 7 of 10 is accepted
    // below and 6 of 10 is refused.
    const std::string latin7_greek3 = "abcdefg αβγ";
    const std::string latin6_greek4 = "abcdef αβγδ";
    // The row of 30,001 spaces and an "a" shows that blanks count towards the length, so padding
    // is not trimmed before the limit is applied.
    const std::pair<std::string, ScriptError::Kind> cases[] = {
        {"", ScriptError::Kind::Empty},
        {"   ", ScriptError::Kind::Empty},
        {"?!...", ScriptError::Kind::Empty},
        {std::string(30'001, 'a'), ScriptError::Kind::TooLong},
        {std::string(30'001, ' ') + "a", ScriptError::Kind::TooLong},
        {latin6_greek4, ScriptError::Kind::NotEnglish},
        {"Это не английский текст", ScriptError::Kind::NotEnglish},
    };
    // The failure text is cut to 40 characters because two of the scripts are over 30,000 long.
    for (const auto& [script, kind] : cases) {
        auto r = ids_of(script);
        ASSERT_FALSE(r) << script.substr(0, 40);
        EXPECT_EQ(r.error().kind, kind) << script.substr(0, 40);
    }
    EXPECT_TRUE(ids_of(latin7_greek3));
    // Accented letters and ß count as Latin, and digits do not count against a script.
    EXPECT_TRUE(ids_of("çé ß 42"));
    EXPECT_EQ(ScriptError{ScriptError::Kind::Empty}.message(), "There is nothing to say yet: type or paste a script.");
    EXPECT_EQ(ScriptError{ScriptError::Kind::TooLong}.message(),
              "That script is too long (about 30,000 characters at most). Split it in two.");
    EXPECT_EQ(ScriptError{ScriptError::Kind::NotEnglish}.message(),
              "That doesn't look like English. The voices only speak English for now.");
}

TEST(ScriptTest, LimitAndGuessCheck) {
    // 30,000 characters exactly (two-byte ones count once) are accepted.
    std::string script;
    while (base::code_point_count(script) + 6 <= 30'000) script += "cafés ";
    while (base::code_point_count(script) < 30'000) script += "a";
    // "cafés " is 6 code points but 7 bytes, so 5,000 copies reach the limit exactly at 35,000
    // bytes. A limit counted in bytes would refuse this script.
    ASSERT_EQ(base::code_point_count(script), 30'000u);
    EXPECT_TRUE(ids_of(script));

    // 10 words, 7 distinct guesses: more than 60 % guessed.
    auto refused = ids_of("the zzqx qqzv xqzz vvqz zvqx qxvz xzvq cat dog");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, ScriptError::Kind::NotEnglish);
    // Fewer than 8 words pass; a guessed word written twice is listed once, in order.
    auto few = ids_of("Zzqx qqzv zzqx Zzqx xqzz vvqz zvqx");
    ASSERT_TRUE(few);
    // Guesses are compared with their case, so "Zzqx" and "zzqx" are two entries, while the second
    // "Zzqx" adds none. The script has seven words, one below the count at which the guess share
    // matters.
    EXPECT_EQ(few->guessed_words, (std::vector<std::string>{"Zzqx", "qqzv", "zzqx", "xqzz", "vvqz", "zvqx"}));
}

TEST(ScriptTest, SentencesJoinAndChunkEnds) {
    auto hello = ids_of("Hello.");
    ASSERT_TRUE(hello);
    ASSERT_EQ(hello->chunks.size(), 1u);
    EXPECT_EQ(hello->chunks[0].words.size(), 1u);
    EXPECT_EQ(hello->chunks[0].end, ChunkEnd::Sentence);

    // Three short sentences end up in one chunk, and its text holds the words without their
    // punctuation.
    auto joined = ids_of("Hi. Thanks. See you soon.");
    ASSERT_TRUE(joined);
    ASSERT_EQ(joined->chunks.size(), 1u);
    EXPECT_EQ(joined->chunks[0].text, "Hi Thanks See you soon");

    // A paragraph break keeps a short title apart: "Title" stays a chunk of one word instead of
    // joining the sentence that follows.
    auto paragraph = ids_of("Title\n\nBody of the text.");
    ASSERT_TRUE(paragraph);
    ASSERT_EQ(paragraph->chunks.size(), 2u);
    EXPECT_EQ(paragraph->chunks[0].words.size(), 1u);
    EXPECT_EQ(paragraph->chunks[0].end, ChunkEnd::Paragraph);
    EXPECT_EQ(paragraph->chunks[1].end, ChunkEnd::Sentence);

    auto two = ids_of("Great. Thanks.");
    ASSERT_TRUE(two);
    ASSERT_EQ(two->chunks.size(), 1u);
    EXPECT_EQ(two->chunks[0].words.size(), 2u);
    EXPECT_EQ(two->chunks[0].end, ChunkEnd::Sentence);

    // A short last sentence joins the one before and keeps that one's end.
    auto tail = ids_of("This is the first one.\n\nOk.");
    ASSERT_TRUE(tail);
    ASSERT_EQ(tail->chunks.size(), 1u);
    // The blank line came after the first sentence, so the joined chunk reports Paragraph although
    // its last words are "Ok".
    EXPECT_EQ(tail->chunks[0].end, ChunkEnd::Paragraph);
}

TEST(ScriptTest, WorkedExampleIds) {
    auto r = ids_of("Hi. I'm here, and it works.");
    ASSERT_TRUE(r);
    ASSERT_EQ(r->chunks.size(), 1u);
    const auto& c = r->chunks[0];
    EXPECT_EQ(c.text, "Hi I'm here and it works");
    ASSERT_EQ(c.words.size(), 6u);
    // Every chunk checked here is framed by an id 0 at the front and the back, which is why the
    // first word starts at index 1.
    EXPECT_EQ(c.ids.front(), 0);
    EXPECT_EQ(c.ids.back(), 0);
    EXPECT_EQ(c.words[0].id_start, 1u);
    // id_end is one past the word's last id. It therefore indexes the full stop, id_end + 1 the
    // space, and id_end + 2 the next word.
    EXPECT_EQ(c.words[1].id_start, c.words[0].id_end + 2);  // "." and the space
    EXPECT_EQ(c.ids[c.words[0].id_end], 4);                 // "."
    EXPECT_EQ(c.ids[c.words[0].id_end + 1], 16);            // the space
    EXPECT_EQ(c.ids[c.words[2].id_end], 3);                 // "," after "here"
    EXPECT_EQ(c.ids[c.ids.size() - 2], 4);                  // the final "."

    // The ids are the vocabulary's ids of the words' phonemes, in order.
    const auto vocab = speech::load_vocabulary();
    speech::Lexicon lex(Dialect::us);
    const auto hi = speech::lexicon_lookup(lex, "Hi", std::nullopt, 0).phonemes;
    std::vector<std::int64_t> want;
    // Phoneme symbols without a vocabulary entry are skipped, so the expected length is counted
    // from the ids found, not from the length of the phoneme string.
    for (char32_t ch : base::decode_utf8(hi))
        if (vocab.contains(ch)) want.push_back(vocab.at(ch));
    EXPECT_EQ(
        std::vector<std::int64_t>(c.ids.begin() + 1, c.ids.begin() + 1 + static_cast<std::ptrdiff_t>(want.size())),
        want);
    // The word starts at index 1, after the opening 0, so its exclusive end is 1 plus its number
    // of ids.
    EXPECT_EQ(c.words[0].id_end, 1 + want.size());
}

TEST(ScriptTest, MoneyWordCoversBothWords) {
    auto r = ids_of("It costs $5 today.");
    ASSERT_TRUE(r);
    const auto& c = r->chunks[0];
    ASSERT_EQ(c.words.size(), 4u);
    EXPECT_EQ(c.words[2].text, "$5");
    // five, a space, dollars: the space id lies inside the word's range.
    const std::vector<std::int64_t> span(c.ids.begin() + static_cast<std::ptrdiff_t>(c.words[2].id_start),
                                         c.ids.begin() + static_cast<std::ptrdiff_t>(c.words[2].id_end));
    // Id 16 is the space. Finding exactly one inside the range shows that "five dollars" is held
    // as one written word, so both spoken words map back to "$5".
    EXPECT_EQ(std::count(span.begin(), span.end(), 16), 1);
    EXPECT_EQ(c.words[3].id_start, c.words[2].id_end + 1);
}

TEST(ScriptTest, LongSentencesAreCut) {
    // Custom pronunciations fix each word's length: 20 symbols a word, 21 with the space.
    std::unordered_map<std::string, std::string> custom;
    // Slashes enclose a pronunciation given as phonemes. Twenty-six entries, "wa" to "wz", are
    // enough because word() wraps around with i % 26.
    for (char c = 'a'; c <= 'z'; ++c) custom[std::string("w") + c] = "/" + std::string(20, 'k') + "/";
    auto word = [](int i) { return std::string("w") + static_cast<char>('a' + i % 26); };

    std::string plain;
    for (int i = 0; i < 30; ++i) plain += (i ? " " : "") + word(i);
    plain += ".";
    auto r = ids_of(plain, Dialect::us, custom);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->chunks.size(), 2u);
    // 19 words are 19 * 21 - 1 = 398 symbols; the 20th would pass 400.
    EXPECT_EQ(r->chunks[0].words.size(), 19u);
    EXPECT_EQ(r->chunks[0].end, ChunkEnd::Cut);
    EXPECT_EQ(r->chunks[1].words.size(), 11u);
    EXPECT_EQ(r->chunks[1].end, ChunkEnd::Sentence);
    // The two extra ids are the zeros that frame the chunk; they do not count towards the 400
    // symbols.
    EXPECT_EQ(r->chunks[0].ids.size(), 398u + 2);

    std::string commas;
    // The comma goes after the tenth word. The whole sentence is over budget, so the cut falls at
    // that comma, at 10 * 21 - 1 + 1 = 210 symbols, and not at the last word that would still fit.
    for (int i = 0; i < 30; ++i) commas += (i ? (i == 10 ? ", " : " ") : "") + word(i);
    commas += ".";
    auto c = ids_of(commas, Dialect::us, custom);
    ASSERT_TRUE(c);
    ASSERT_EQ(c->chunks.size(), 3u);
    EXPECT_EQ(c->chunks[0].words.size(), 10u);                    // cut after the comma
    EXPECT_EQ(c->chunks[0].ids[c->chunks[0].ids.size() - 2], 3);  // the comma ends the first piece
    EXPECT_EQ(c->chunks[0].end, ChunkEnd::Cut);
    // The 20 words after the comma are again too long at 20 * 21 - 1 = 419 symbols. 19 of them
    // fill this chunk and the last one stands alone.
    EXPECT_EQ(c->chunks[1].words.size(), 19u);
    // Id positions start again in each chunk; they are not offsets into the whole script.
    EXPECT_EQ(c->chunks[1].words[0].id_start, 1u);
    EXPECT_EQ(c->chunks[2].words.size(), 1u);
    EXPECT_EQ(c->chunks[2].end, ChunkEnd::Sentence);

    // One word longer than the budget is a chunk of its own.
    custom["huge"] = "/" + std::string(450, 'k') + "/";
    auto h = ids_of("wa wb huge wc wd.", Dialect::us, custom);
    ASSERT_TRUE(h);
    ASSERT_EQ(h->chunks.size(), 3u);
    EXPECT_EQ(h->chunks[0].words.size(), 2u);
    ASSERT_EQ(h->chunks[1].words.size(), 1u);
    EXPECT_EQ(h->chunks[1].words[0].text, "huge");
    // 450 symbols and the two framing zeros. A word is not split, so this chunk may pass the
    // budget, and its neighbours keep chunks of their own.
    EXPECT_EQ(h->chunks[1].ids.size(), 452u);
    EXPECT_EQ(h->chunks[2].words.size(), 2u);
}

// The same sentence must give different ids per dialect, and the British reading must find every
// word without guessing.
TEST(ScriptTest, BritishVoiceUsesBothDictionaries) {
    auto gb = ids_of("I read the record.", Dialect::gb);
    auto us = ids_of("I read the record.", Dialect::us);
    ASSERT_TRUE(gb);
    ASSERT_TRUE(us);
    EXPECT_NE(gb->chunks[0].ids, us->chunks[0].ids);
    EXPECT_TRUE(gb->guessed_words.empty());
}

}  // namespace
