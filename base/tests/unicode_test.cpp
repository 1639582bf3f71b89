/*
 * Checks the UTF-8 and Unicode helpers against tables of input and expected output. The inputs mix
 * several scripts with ill-formed bytes, because these functions take any byte string and must
 * still give a defined result. Sizes and boundaries are counted in bytes of the input, not in
 * characters. The last test repeats the grapheme split on four threads at once.
 */
#include "base/unicode.hpp"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(Unicode, NormalisationTable) {
    struct Case {
        const char* in;
        const char* nfd;
    };
    // The last row is split into several literals because a hex escape takes every hex digit that
    // follows: written in one piece, the "b" would become part of the escape.
    const Case cases[] = {
        {"\u00E9", "e\u0301"},  // é
        {"Caf\u00E9 au lait", "Cafe\u0301 au lait"},
        {"\u0958", "\u0915\u093C"},                                            // Devanagari qa decomposes to ka + nukta
        {"\u0939\u093F\u0902\u0926\u0940", "\u0939\u093F\u0902\u0926\u0940"},  // already NFD
        {"\uAC00", "\u1100\u1161"},                                            // Hangul syllable
        {"\u1E69", "s\u0323\u0307"},                                           // canonical order of marks
        {"", ""},
        {"a\xFF"
         "b",
         "a\uFFFD"
         "b"},  // bad byte becomes U+FFFD
    };
    for (const Case& c : cases) {
        EXPECT_EQ(base::nfd(c.in), c.nfd) << c.in;
        // Compared with nfc(in) and not with the input itself, since composing need not restore
        // it: U+0958 is excluded from composition and stays ka + nukta in NFC too.
        EXPECT_EQ(base::nfc(base::nfd(c.in)), base::nfc(c.in)) << c.in;
    }
    // The composing direction on its own: e plus a combining acute becomes the single code point.
    EXPECT_EQ(base::nfc("e\u0301"), "\u00E9");
}

TEST(Unicode, FullCaseMappingInRootLocale) {
    struct Case {
        const char* in;
        const char* lower;
        const char* upper;
    };
    // One character may map to several, so the result can be longer than the input: ß becomes SS
    // and the fi ligature becomes FI. Sigma depends on its place: the last one in a word lowers to
    // U+03C2, not U+03C3. The bad byte turns into U+FFFD while the letters around it are still
    // mapped.
    const Case cases[] = {
        {"Stra\u00DFe", "stra\u00DFe", "STRASSE"},
        {"\u0130", "i\u0307", "\u0130"},  // İ keeps its dot as a combining mark (not Turkish)
        {"I", "i", "I"},                  // and dotless i is not used
        {"\u039F\u0394\u039F\u03A3", "\u03BF\u03B4\u03BF\u03C2", "\u039F\u0394\u039F\u03A3"},  // final sigma
        {"\uFB01", "\uFB01", "FI"},                                                            // ligature fi
        {"\u0915\u093C", "\u0915\u093C", "\u0915\u093C"},                                      // no case
        {"ABC\xC0xyz", "abc\uFFFDxyz", "ABC\uFFFDXYZ"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(base::to_lower(std::string_view(c.in)), c.lower) << c.in;
        EXPECT_EQ(base::to_upper(std::string_view(c.in)), c.upper) << c.in;
    }
    // The single-character overloads return a string as well, because ß alone already needs two
    // letters.
    EXPECT_EQ(base::to_upper(U'\u00DF'), "SS");
    EXPECT_EQ(base::to_lower(U'\u0130'), "i\u0307");
}

TEST(Unicode, DecodingReplacesEachIllFormedSubsequence) {
    struct Case {
        // A std::string and not a const char*, so that the row with an embedded NUL keeps all
        // three of its bytes.
        std::string in;
        std::u32string out;
    };
    // One U+FFFD stands for the longest start of a valid sequence, or for a single byte if there
    // is none. E2 82 could begin a three-byte character, so together they give one. E0 must be
    // followed by A0 to BF, so in E0 80 80 no two bytes belong together and three come out.
    const Case cases[] = {
        {"h\u00E9\u0939\U0001F600", U"h\u00E9\u0939\U0001F600"},
        {"\xC0\xAF", U"\uFFFD\uFFFD"},                      // overlong lead is never valid
        {"\xE0\x80\x80", U"\uFFFD\uFFFD\uFFFD"},            // overlong 3-byte form
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},            // surrogate
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
        {"\xE2\x82"
         "A",
         U"\uFFFDA"},                 // truncated sequence counts once
        {"\xF0\x9F\x98", U"\uFFFD"},  // truncated at end of text
        {"\x80"
         "a",
         U"\uFFFDa"},
        {std::string("a\0b", 3), std::u32string(U"a\0b", 3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(base::decode_utf8(c.in), c.out);
        // Counting must follow the same replacement rule as decoding, or sizes taken from one
        // would not fit the other.
        EXPECT_EQ(base::code_point_count(c.in), c.out.size());
        // Repairing the bytes has to equal decoding and encoding again; the next check makes sure
        // that the result is itself valid.
        EXPECT_EQ(base::to_valid_utf8(c.in), base::encode_utf8(c.out));
        EXPECT_TRUE(base::is_valid_utf8(base::to_valid_utf8(c.in)));
    }
    EXPECT_TRUE(base::is_valid_utf8("\uFFFD is fine when written"));
    EXPECT_FALSE(base::is_valid_utf8("\xE2\x82"));
    // A lone surrogate and a value above U+10FFFF have no UTF-8 form, so the encoder writes U+FFFD
    // for each.
    EXPECT_EQ(base::encode_utf8(std::u32string{0xD800, 0x110000}), "\uFFFD\uFFFD");

    std::string offsets;
    // Offset and size describe the source bytes: the bad byte at offset 3 has size 1, although the
    // U+FFFD that replaces it would take three bytes. The emoji therefore starts at 4.
    for (base::CodePoint cp : base::CodePoints("a\u00E9\xFF\U0001F600")) {
        offsets += std::to_string(cp.offset) + ":" + std::to_string(cp.size) + " ";
    }
    EXPECT_EQ(offsets, "0:1 1:2 3:1 4:4 ");
}

TEST(Unicode, PropertiesTable) {
    struct Case {
        char32_t c;
        bool alphabetic, numeric, white_space, upper;
    };
    // The properties are independent of one another: U+2167 is alphabetic, numeric and uppercase
    // at once, while the nukta has none of the four. A value past the end of Unicode answers false
    // throughout.
    const Case cases[] = {
        {U'a', true, false, false, false},
        {U'Q', true, false, false, true},
        {U'7', false, true, false, false},
        {U'\u0966', false, true, false, false},  // Devanagari 0
        {U'\u2167', true, true, false, true},    // Roman numeral eight: Nl, and Alphabetic, Uppercase
        {U'\u00B2', false, true, false, false},  // superscript two: No
        {U'\u0915', true, false, false, false},
        {U'\u093C', false, false, false, false},  // nukta: mark
        {U' ', false, false, true, false},
        {U'\u00A0', false, false, true, false},
        {U'\u0085', false, false, true, false},
        {U'\u3000', false, false, true, false},
        {U'\u200B', false, false, false, false},  // zero width space is not White_Space
        {U'\u0130', true, false, false, true},
        {U'%', false, false, false, false},
        {char32_t(0x110000), false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.c));
        EXPECT_EQ(base::is_alphabetic(c.c), c.alphabetic);
        EXPECT_EQ(base::is_numeric(c.c), c.numeric);
        // Alphanumeric means either property, so the expected value is derived and needs no column
        // of its own.
        EXPECT_EQ(base::is_alphanumeric(c.c), c.alphabetic || c.numeric);
        EXPECT_EQ(base::is_white_space(c.c), c.white_space);
        EXPECT_EQ(base::is_uppercase(c.c), c.upper);
    }
    EXPECT_TRUE(base::is_mark(U'\u093C'));
    EXPECT_TRUE(base::is_lowercase(U'\u00DF'));
}

TEST(Unicode, WhiteSpaceTrimAndSplit) {
    EXPECT_EQ(base::trim_white_space("\u00A0\t hello world\u3000\n"), "hello world");
    EXPECT_EQ(base::trim_white_space(" \u2003 "), "");
    // The zero width space is not White_Space, so trimming leaves it at both ends.
    EXPECT_EQ(base::trim_white_space("\u200Bx\u200B"), "\u200Bx\u200B");
    // Any White_Space character separates, including U+00A0 and U+0085. Runs count as one
    // separator, and those at the ends produce no empty words.
    const auto words = base::split_white_space("  one\u00A0two\t\tthree\u0085");
    ASSERT_EQ(words.size(), 3u);
    EXPECT_EQ(words[0], "one");
    EXPECT_EQ(words[1], "two");
    EXPECT_EQ(words[2], "three");
    EXPECT_TRUE(base::split_white_space(" \n ").empty());
}

TEST(Unicode, GraphemeClusters) {
    struct Case {
        const char* text;
        std::vector<std::string> clusters;
    };
    // Four regional indicators pair up from the left into two flags, and a zero width joiner holds
    // woman and laptop together. Clusters are slices of the input, so the bad byte comes back as
    // FF and not as U+FFFD.
    const Case cases[] = {
        {"", {}},
        {"ab", {"a", "b"}},
        {"e\u0301x", {"e\u0301", "x"}},
        {"\r\n", {"\r\n"}},
        {"\u0915\u094D\u0937\u093F", {"\u0915\u094D\u0937\u093F"}},  // conjunct stays whole
        {"\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7", {"\U0001F1E9\U0001F1EA", "\U0001F1EB\U0001F1F7"}},
        {"\U0001F469\u200D\U0001F4BB!", {"\U0001F469\u200D\U0001F4BB", "!"}},
        {"a\xFF\u0301", {"a", "\xFF\u0301"}},  // a bad byte is a character; the mark joins it
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        // The views are copied into strings so that the whole list can be compared at once.
        for (std::string_view g : base::graphemes(c.text)) got.emplace_back(g);
        EXPECT_EQ(got, c.clusters) << c.text;
    }
    // "e" is one byte and U+0301 two, so the first cluster ends at 3 and "x" at 4.
    const std::string s = "e\u0301x";  // boundaries 0, 3, 4
    EXPECT_EQ(base::grapheme_boundaries(s), (std::vector<std::size_t>{0, 3, 4}));
    EXPECT_EQ(base::previous_grapheme_boundary(s, 3), 0u);
    // Offset 2 lies within the bytes of U+0301. An offset inside a cluster moves to that cluster's
    // start or end, and the text's own ends stay where they are.
    EXPECT_EQ(base::previous_grapheme_boundary(s, 2), 0u);
    EXPECT_EQ(base::previous_grapheme_boundary(s, 4), 3u);
    EXPECT_EQ(base::previous_grapheme_boundary(s, 0), 0u);
    EXPECT_EQ(base::next_grapheme_boundary(s, 0), 3u);
    EXPECT_EQ(base::next_grapheme_boundary(s, 1), 3u);
    EXPECT_EQ(base::next_grapheme_boundary(s, 4), 4u);
}

TEST(Unicode, GraphemesFromManyThreads) {
    // The break iterator is per thread; several threads at once must not share state.
    std::vector<std::jthread> threads;
    // Sized before any thread starts and never resized, so each thread can write its own element
    // without a lock.
    std::vector<int> ok(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&ok, t] {
            int good = 0;
            for (int i = 0; i < 200; ++i) {
                // Three clusters are expected: e with its accent, the flag, and z.
                good += base::graphemes("e\u0301\U0001F1E9\U0001F1EAz").size() == 3 ? 1 : 0;
            }
            ok[static_cast<std::size_t>(t)] = good;
        });
    }
    // Destroying the jthreads joins them, which must come before the results are read.
    threads.clear();
    for (int v : ok) EXPECT_EQ(v, 200);
}

}  // namespace
