/*
 * Checks request parsing, option parsing, the choice of thread count and the cutting of text at
 * UTF-8 boundaries by direct calls, without starting the program. Most tests walk a table of
 * inputs and expected results. Error sentences are mostly compared in full, so a change of wording
 * or of a reported column shows up here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "writer/answer.hpp"
#include "writer/options.hpp"
#include "writer/request.hpp"

namespace writer {
namespace {

TEST(RequestReader, ObjectAndArrayForms) {
    auto plain = parse_request_line(R"({"user":"hi"})");
    ASSERT_TRUE(plain) << plain.error();
    EXPECT_EQ(*plain, (Request{.user = "hi"}));

    auto full = parse_request_line(
        R"(  {"system":"s","user":"u","max_tokens":7,"seed":4294967295,"grammar":"root ::= \"a\"","greedy":true,"timing":false}  )");
    ASSERT_TRUE(full) << full.error();
    // 4294967295 is the largest seed that fits 32 bits; the table of refusals holds the next
    // number up. The blanks around the object must not matter.
    EXPECT_EQ(*full, (Request{"s", "u", 7, 4294967295u, std::string("root ::= \"a\""), true, false}));

    // A key outside the seven is passed over with whatever it holds.
    auto extra = parse_request_line(R"({"x":[1,{"y":[null]}],"user":"hi","grammar":null})");
    ASSERT_TRUE(extra) << extra.error();
    EXPECT_EQ(*extra, (Request{.user = "hi"}));

    // Two elements are the shortest array accepted, since `user` is the second. The five left out
    // keep their defaults.
    auto pair = parse_request_line(R"(["sys","usr"])");
    ASSERT_TRUE(pair) << pair.error();
    EXPECT_EQ(*pair, (Request{.system = "sys", .user = "usr"}));
    auto seven = parse_request_line(R"(["a","b",0,1,null,true,true])");
    ASSERT_TRUE(seven) << seven.error();
    // The null in fifth place means no grammar, and the 0 in third place is a real value that
    // replaces the default of 300 tokens.
    EXPECT_EQ(*seven, (Request{"a", "b", 0, 1, std::nullopt, true, true}));
}

TEST(RequestReader, RefusalsNameTheFaultAndItsPlace) {
    struct Case {
        const char* line;
        const char* error;
    };
    // The column depends on the kind of fault. A wrong value is reported where it starts: in
    // {"user":null} the null begins at column 9. A repeated key is reported at its second opening
    // quote, and a missing field or a short array just past the closing bracket, so {} gives
    // column 3.
    const Case cases[] = {
        {R"({})", "missing field `user` at line 1 column 3"},
        {R"({"user":"a","user":"b"})", "duplicate field `user` at line 1 column 13"},
        {R"({"user":null})", "invalid type: null, expected a string at line 1 column 9"},
        {R"(["only"])", "invalid length 1, expected struct Request with 7 elements at line 1 column 9"},
        {R"([])", "invalid length 1, expected struct Request with 7 elements at line 1 column 3"},
        {R"("text")", "invalid type: string \"text\", expected struct Request at line 1 column 1"},
        {R"(42)", "invalid type: integer `42`, expected struct Request at line 1 column 1"},
        {R"(true)", "invalid type: boolean `true`, expected struct Request at line 1 column 1"},
        {R"({"user":"a","max_tokens":-1})", "invalid value: integer `-1`, expected u64 at line 1 column 26"},
        {R"({"user":"a","max_tokens":1.5})", "invalid type: floating point `1.5`, expected u64 at line 1 column 26"},
        {R"({"user":"a","seed":4294967296})", "invalid value: integer `4294967296`, expected u32 at line 1 column 20"},
        {R"({"user":"a","greedy":1})", "invalid type: integer `1`, expected a boolean at line 1 column 22"},
        {R"({"user":"a"} x)", "trailing characters at line 1 column 14"},
    };
    for (const Case& c : cases) {
        auto r = parse_request_line(c.line);
        // An accepted line ends the whole test, because there would be no error to compare; a
        // wrong sentence lets the other cases run.
        ASSERT_FALSE(r) << c.line;
        EXPECT_EQ(r.error(), c.error) << c.line;
    }
    auto eight = parse_request_line(R"(["a","b",0,1,null,true,true,1])");
    ASSERT_FALSE(eight);
    // Only the start is compared, so this case does not pin the place reported for an array that
    // is too long.
    EXPECT_TRUE(eight.error().starts_with("invalid length 8")) << eight.error();
}

TEST(RequestReader, BatchList) {
    auto list = parse_request_list("\n [ {\"user\":\"a\"}, [\"s\",\"b\"] ]\n");
    ASSERT_TRUE(list) << list.error();
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[1].user, "b");
    // An empty array is a valid batch with no requests, unlike an empty array standing for a
    // single request.
    auto empty = parse_request_list("[]");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
    auto object = parse_request_list(R"({"user":"a"})");
    ASSERT_FALSE(object);
    EXPECT_EQ(object.error(), "invalid type: map, expected a sequence at line 1 column 1");
    auto second = parse_request_list("[{\"user\":\"a\"},\n{}]");
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error(), "missing field `user` at line 2 column 3");
}

// A request takes the processors the machine leaves free, never fewer than one thread nor more than asked.
TEST(WriterOptions, ThreadsFollowTheIdleProcessors) {
    struct Case {
        std::int32_t asked;
        unsigned processors;
        double load;
        std::int32_t use;
    };
    // With 15 processors and a load of 11.2, 3.8 are free and 3 threads are used; with 8 and 7.5
    // only half a processor is free, yet one thread remains. Zero processors or a negative load
    // leave the number asked for unchanged, and asking for 0 still gives 1.
    for (const Case c : {Case{6, 15, 0.3, 6}, Case{6, 15, 11.2, 3}, Case{6, 15, 97.0, 1}, Case{2, 2, 4.0, 1},
                         Case{6, 8, 7.5, 1}, Case{4, 0, 3.0, 4}, Case{4, 8, -1.0, 4}, Case{0, 8, 0.0, 1}}) {
        SCOPED_TRACE(testing::Message() << c.asked << " asked, " << c.processors << " processors, load " << c.load);
        EXPECT_EQ(threads_for_load(c.asked, c.processors, c.load), c.use);
    }
}

TEST(WriterOptions, ValuesAndFaults) {
    auto read = [](std::vector<std::string_view> args, unsigned cpus = 12) { return read_options(args, cpus); };
    EXPECT_EQ(*read({"m.gguf"}), (Options{false, 4096, 8, "m.gguf"}));
    // Without --threads the processor count matters: 12 processors give 8 threads, 3 give 3, and a
    // count of 0 gives 4.
    EXPECT_EQ(read({"m.gguf"}, 3)->threads, 3);
    EXPECT_EQ(read({"m.gguf"}, 0)->threads, 4);
    // Options may stand before or after the model, and the last one counts: 16384 replaces 512 and
    // "b" replaces "a". A plus sign before a number is accepted.
    EXPECT_EQ(*read({"--threads", "+8", "--serve", "--ctx", "512", "a", "--serve", "b", "--ctx", "16384"}),
              (Options{true, 16384, 8, "b"}));
    // A single dash does not make an option, so "-" and "-x" are taken as model names.
    EXPECT_EQ(read({"-", "--threads", "1"})->model, "-");
    EXPECT_EQ(read({"x", "-x"})->model, "-x");

    struct Case {
        std::vector<std::string_view> args;
        const char* error;
    };
    // The table keeps bare pointers into these two strings, so they must stay alive and unchanged
    // until the loop is done.
    const std::string threads = "--threads needs a number from 1 to 64";
    const std::string ctx = "--ctx needs a number from 512 to 16384";
    const Case cases[] = {
        {{}, "usage: scribbon [--serve] [--ctx N] [--threads N] <model.gguf> < requests"},
        {{"--serve"}, "usage: scribbon [--serve] [--ctx N] [--threads N] <model.gguf> < requests"},
        {{"m", "--threads", "0"}, threads.c_str()},
        {{"m", "--threads", "65"}, threads.c_str()},
        {{"m", "--threads", "-3"}, threads.c_str()},
        {{"m", "--threads", "x"}, threads.c_str()},
        {{"m", "--threads"}, threads.c_str()},
        {{"m", "--threads", "99999999999"}, threads.c_str()},
        {{"m", "--ctx", "511"}, ctx.c_str()},
        {{"m", "--ctx", "16385"}, ctx.c_str()},
        {{"m", "--ctx", "-600"}, ctx.c_str()},
        {{"m", "--ctx", "4k"}, ctx.c_str()},
        {{"--ctx=4096", "m"}, "unknown option --ctx=4096"},
        {{"m", "--"}, "unknown option --"},
        // The first fault ends the reading.
        {{"--bogus", "--threads", "0"}, "unknown option --bogus"},
    };
    for (const Case& c : cases) {
        auto r = read(c.args);
        ASSERT_FALSE(r) << c.error;
        EXPECT_EQ(r.error(), c.error);
    }
}

TEST(AnswerText, OnlyWholeCharactersAreWritten) {
    struct Case {
        std::string pending;
        std::string written;
        std::string kept;
    };
    // What counts is whether more bytes could still complete the character. E0 A4 could become
    // one, so it is kept for the next call; C3 followed by "(" cannot, so the C3 is dropped and
    // the "(" written.
    const Case cases[] = {
        {"abc", "abc", ""},
        {"a\xC3", "a", "\xC3"},        // é cut after its first byte
        {"\xE0\xA4", "", "\xE0\xA4"},  // Devanagari cut after two of three bytes
        {"\xE0\xA4\x95x", "\xE0\xA4\x95x", ""},
        {"\xF0\x9F\x98", "", "\xF0\x9F\x98"},  // an emoji one byte short
        {"a\xFF"
         "b",
         "ab", ""},                // a byte that can never be UTF-8 is dropped
        {"\xC3(", "(", ""},        // a lead byte without its continuation
        {"\xED\xA0\x80", "", ""},  // a surrogate is never written
    };
    for (const Case& c : cases) {
        // The function changes its first argument, leaving only the unfinished tail there, so each
        // case works on a copy and starts with an empty output.
        std::string pending = c.pending, out;
        take_whole_characters(pending, out);
        EXPECT_EQ(out, c.written);
        EXPECT_EQ(pending, c.kept);
    }
}

}  // namespace
}  // namespace writer
