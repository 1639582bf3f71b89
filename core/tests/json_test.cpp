/*
 * Pins down the JSON layer in both directions: the exact text written for a value, and the value
 * or error message read back from a text. Reading goes by three routes: json_from_str for a whole
 * document, JsonReader for reading step by step, and read_content, whose buffered value the
 * content_ functions turn into a typed result afterwards. Several tests close the loop, writing a
 * value, reading it and comparing, so a change to the writer can break reader tests and the other
 * way round. The tests share no state, and expected texts are compared character by character,
 * spacing and error positions included.
 */
#include "core/json.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace core {
namespace {

// A number as the document writer writes it.
std::string double_text(double d) {
    // json_append_double adds to the end of the string it is given, so the helper starts from an
    // empty one.
    std::string out;
    json_append_double(out, d);
    return out;
}

// Plain digits are used from 1e-5 up to 1e15 in these rows, and an exponent at 1e-6 and below or
// at 1e16 and above. A whole number keeps ".0", so 2.0 is not written like the integer 2. Large
// exponents carry a plus sign. JSON has no form for NaN or infinity, so those become null and
// cannot be read back as numbers.
TEST(JsonText, DoubleForm) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {2.0, "2.0"},
        {0.1, "0.1"},
        {1e16, "1e+16"},
        {1.5e-7, "1.5e-7"},
        {1e-5, "0.00001"},
        {0.000125, "0.000125"},
        {1e-6, "1e-6"},
        {12.34, "12.34"},
        {100.0, "100.0"},
        {1e15, "1000000000000000.0"},
        {123456789012345.6, "123456789012345.6"},
        {1.2345678901234568e+17, "1.2345678901234568e+17"},
        {5e-324, "5e-324"},
        {1.7976931348623157e+308, "1.7976931348623157e+308"},
        {-1.5, "-1.5"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {std::nan(""), "null"},
        {inf, "null"},
        {-inf, "null"},
    };
    for (const auto& c : cases) EXPECT_EQ(double_text(c.value), c.text) << c.text;
}

// The seed is fixed, so a failing number comes up again on the next run.
TEST(JsonText, DoubleFormReadsBackToTheSameBits) {
    std::mt19937_64 gen(42);
    for (int i = 0; i < 20000; ++i) {
        // Random bits rather than random values reach subnormals and both ends of the exponent
        // range. About one pattern in 2048 is an infinity or a NaN, roughly ten of the 20000, and
        // those are skipped because they are written as null.
        const double d = std::bit_cast<double>(gen());
        if (!std::isfinite(d)) continue;
        auto v = json_from_str(double_text(d));
        ASSERT_TRUE(v.has_value()) << double_text(d);
        // A double without a fraction must still come back as a float, which depends on the ".0"
        // or the exponent in its text.
        ASSERT_TRUE(v->is_float());
        // Bits are compared because == treats 0.0 and -0.0 as equal and would hide a lost sign.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(v->as_float()), std::bit_cast<std::uint64_t>(d)) << double_text(d);
    }
}

TEST(JsonText, TextFormEscapesOnlyWhatItMust) {
    std::string out;
    static constexpr char raw[] = "q\"b\\t\tn\nc\x01/\xc3\xa9\x1b\x7f\b\f\r";
    // sizeof counts the closing zero byte of the literal; without the minus one it would be
    // written as a further control character.
    json_append_string(out, std::string_view(raw, sizeof raw - 1));
    EXPECT_EQ(out, "\"q\\\"b\\\\t\\tn\\nc\\u0001/\xc3\xa9\\u001b\x7f\\b\\f\\r\"");
}

// Members come out in the order they were inserted, not sorted. Pretty is the default style, with
// two spaces per level, and an empty list or object stays on one line as [] or {}.
TEST(JsonText, PrettyAndCompactLayout) {
    JsonObject inner{
        {"b", JsonValue(JsonArray{1, -2, 2.5, JsonValue(), "s"})}, {"e", JsonObject()}, {"l", JsonArray()}};
    JsonValue root(JsonObject{{"markers", JsonArray()}, {"o", inner}, {"coverTime", 0.0}, {"t", true}});
    EXPECT_EQ(json_to_string(root),
              "{\n"
              "  \"markers\": [],\n"
              "  \"o\": {\n"
              "    \"b\": [\n"
              "      1,\n"
              "      -2,\n"
              "      2.5,\n"
              "      null,\n"
              "      \"s\"\n"
              "    ],\n"
              "    \"e\": {},\n"
              "    \"l\": []\n"
              "  },\n"
              "  \"coverTime\": 0.0,\n"
              "  \"t\": true\n"
              "}");
    EXPECT_EQ(json_to_string(root, JsonStyle::compact),
              R"({"markers":[],"o":{"b":[1,-2,2.5,null,"s"],"e":{},"l":[]},"coverTime":0.0,"t":true})");
}

// A number is held as unsigned, negative or float, and the class decides how it is written.
// Integers stay exact from -9223372036854775808 to 18446744073709551615; one step past either end
// turns into a double and loses digits. "-0" becomes a float because an integer has no negative
// zero. A number too small for a double turns into a zero with its sign kept, while one too large
// is an error.
TEST(JsonText, NumberClassesSurviveReadAndWrite) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"7", "7"},
        {"0", "0"},
        {"1e2", "100.0"},
        {"1.50", "1.5"},
        {"-0", "-0.0"},
        {"-0.0", "-0.0"},
        {"-5", "-5"},
        {"18446744073709551615", "18446744073709551615"},
        {"18446744073709551616", "1.8446744073709552e+19"},
        {"-9223372036854775808", "-9223372036854775808"},
        {"-9223372036854775809", "-9.223372036854776e+18"},
        {"1e-400", "0.0"},
        {"-1e-400", "-0.0"},
        {"2.5E+3", "2500.0"},
    };
    for (const auto& c : cases) {
        auto v = json_from_str(c.in);
        ASSERT_TRUE(v.has_value()) << c.in << ": " << v.error();
        EXPECT_EQ(json_to_string(*v), c.out) << c.in;
    }
    EXPECT_TRUE(json_from_str("7")->is_unsigned());
    EXPECT_TRUE(json_from_str("-7")->is_negative());
    EXPECT_TRUE(json_from_str("7.0")->is_float());
    // The class takes part in equality, so 7 and 7.0 differ although their numeric values are the
    // same.
    EXPECT_NE(*json_from_str("7"), *json_from_str("7.0"));
}

// Besides broken structure, the rows cover text that looks nearly right: surrogate escapes without
// a partner, an overlong UTF-8 form (c0 af), a surrogate encoded as UTF-8 (ed a0 80), a leading
// byte order mark, and anything but white space after the document.
TEST(JsonRead, MalformedTextFails) {
    const char* cases[] = {
        "007",
        "-",
        ".5",
        "1.",
        "+1",
        "NaN",
        "Infinity",
        "-Infinity",
        "1e",
        "1e+",
        "1e999",
        "-1e999",
        "[1,]",
        "[1 2]",
        "{\"a\":1,}",
        "{\"a\" 1}",
        "{a:1}",
        "{\"a\":1 \"b\":2}",
        "\"\x01\"",
        "\"\\x\"",
        "\"\\u12\"",
        "\"\\ud800\"",
        "\"\\udc00\"",
        "\"\\ud800\\u0041\"",
        "\"abc",
        "[",
        "{",
        "{\"a\"",
        "",
        "   ",
        "tru",
        "nul",
        "\"\xff\"",
        "\"\xc0\xaf\"",
        "\"\xed\xa0\x80\"",
        "\xef\xbb\xbf{}",
        "{} x",
        "{}{}",
        "{},",
    };
    for (const char* c : cases) EXPECT_FALSE(json_from_str(c).has_value()) << c;
}

TEST(JsonRead, AcceptsEscapesAndTrailingWhiteSpace) {
    auto v = json_from_str("\"\\u0041\\u00e9\\ud83d\\ude00\\/\\b\" \r\n\t ");
    ASSERT_TRUE(v.has_value()) << v.error();
    EXPECT_EQ(v->as_string(), "A\xc3\xa9\xf0\x9f\x98\x80/\b");
}

TEST(JsonRead, ErrorsCarryLineAndColumn) {
    struct Case {
        const char* in;
        const char* error;
    };
    const Case cases[] = {
        {"", "EOF while parsing a value at line 1 column 1"},
        {"{}\n x", "trailing characters at line 2 column 2"},
        {"{\n  \"a\": 007}", "invalid number at line 2 column 9"},
        {"[1,\n2,]", "trailing comma at line 2 column 3"},
        {"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
        {"\"a\nb\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
        {"1e400", "number out of range at line 1 column 1"},
    };
    for (const auto& c : cases) {
        auto v = json_from_str(c.in);
        ASSERT_FALSE(v.has_value()) << c.in;
        EXPECT_EQ(v.error(), c.error) << c.in;
    }
}

std::string nested(int depth, char open, char close) { return std::string(depth, open) + std::string(depth, close); }

// 127 open brackets are accepted and the 128th is refused at its own position, hence column 128.
// Objects count the same way as lists.
TEST(JsonRead, NestingLimit) {
    EXPECT_TRUE(json_from_str(nested(127, '[', ']')).has_value());
    auto deep = json_from_str(nested(128, '[', ']'));
    ASSERT_FALSE(deep.has_value());
    EXPECT_EQ(deep.error(), "recursion limit exceeded at line 1 column 128");

    std::string objects;
    for (int i = 0; i < 127; ++i) objects += "{\"a\":";
    objects += "1" + std::string(127, '}');
    EXPECT_TRUE(json_from_str(objects).has_value());

    // Skipped values count as well, and crafted depth never recurses without bound.
    for (int depth : {127, 128, 100000}) {
        // The outer pair plus depth - 1 inner ones gives exactly depth levels, so 127 passes and
        // 128 fails. The 100000 case shows that the limit stops the reader before the call stack
        // can run out.
        std::string text = "[" + nested(depth - 1, '[', ']') + "]";
        JsonReader r(text);
        auto s = r.skip_value();
        EXPECT_EQ(s.has_value(), depth <= 127) << depth;
        JsonReader r2(text);
        EXPECT_EQ(r2.read_content().has_value(), depth <= 127) << depth;
    }
}

// Setting a key that exists changes its value in place. Removing a key moves the last entry into
// the gap, so "a", "b", "c", "d" without "a" becomes "d", "b", "c". Code that relies on member
// order must allow for this after a removal.
TEST(JsonObjectTest, SetKeepsPlaceRemoveMovesLastIntoHole) {
    // Small objects scan, large ones use an index: both must keep the same order rules.
    for (int extra : {0, 40}) {
        JsonObject o;
        for (const char* k : {"a", "b", "c", "d"}) o.set(k, JsonValue(k));
        for (int i = 0; i < extra; ++i) o.set("k" + std::to_string(i), i);
        auto old = o.insert("b", 2);
        ASSERT_TRUE(old.has_value());
        EXPECT_EQ(*old, JsonValue("b"));
        EXPECT_EQ(o.at_index(1).first, "b");
        EXPECT_EQ(*o.find("b"), JsonValue(2));

        // Copied before the removal, because that entry is about to move.
        const std::string last = o.at_index(o.size() - 1).first;
        auto removed = o.remove("a");
        ASSERT_TRUE(removed.has_value());
        EXPECT_EQ(o.at_index(0).first, last);
        EXPECT_EQ(o.at_index(1).first, "b");
        EXPECT_EQ(o.find("a"), nullptr);
        EXPECT_NE(o.find(last), nullptr);
        EXPECT_FALSE(o.remove("a").has_value());
        // The moved key must be found at its new place, and the other keys at their old ones; an
        // index not updated by remove fails here.
        for (std::size_t i = 0; i < o.size(); ++i) EXPECT_EQ(o.index_of(o.at_index(i).first), i);
        // A copy finds every key and is changed apart from the original.
        JsonObject copy = o;
        copy.set("b", 3);
        EXPECT_EQ(*o.find("b"), JsonValue(2));
        for (std::size_t i = 0; i < o.size(); ++i) EXPECT_EQ(copy.index_of(o.at_index(i).first), i);
    }
    // An object emptied is the empty object, also when written and copied.
    JsonObject one{{"x", 1}};
    // Taking out the last member must leave nothing behind that comparing, copying, writing or
    // iterating could notice, and the object must still accept new keys.
    one.remove("x");
    EXPECT_TRUE(one.empty());
    EXPECT_EQ(one, JsonObject());
    EXPECT_EQ(JsonObject(one), JsonObject());
    EXPECT_EQ(json_to_string(JsonValue(one), JsonStyle::compact), "{}");
    EXPECT_EQ(one.begin(), one.end());
    one["y"] = JsonValue(2);
    EXPECT_EQ(json_to_string(JsonValue(one), JsonStyle::compact), R"({"y":2})");
}

// On a repeat the later value replaces the earlier one but stays where the key first appeared: x,
// y, x gives x = 3 before y. The same holds in nested objects.
TEST(JsonObjectTest, RepeatedKeysKeepFirstPlaceAndLastValue) {
    auto v = json_from_str(R"({"x": 1, "y": {"b": 1, "a": 2, "b": 3}, "x": 3})");
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(json_to_string(*v, JsonStyle::compact), R"({"x":3,"y":{"b":3,"a":2}})");

    JsonReader r(R"({"x": 1, "y": 2, "x": [3]})");
    auto content = r.read_content();
    ASSERT_TRUE(content.has_value());
    ASSERT_EQ(content->if_entries()->size(), 3u);  // buffered values keep repeats
    // Merging happens in this step rather than while buffering: three entries go in and two
    // members come out, by the same rule as above. The entries are moved, so content is not used
    // again.
    auto extra = collect_extra_fields(std::move(*content->if_entries()));
    ASSERT_TRUE(extra.has_value());
    EXPECT_EQ(json_to_string(JsonValue(*extra), JsonStyle::compact), R"({"x":[3],"y":2})");
}

// Uses EXPECT because ASSERT cannot return from a function that has a result. On a failed read the
// caller gets a default value and its own checks go on.
BufferedValue content_of(std::string_view text) {
    JsonReader r(text);
    auto v = r.read_content();
    EXPECT_TRUE(v.has_value()) << text;
    return v ? *v : BufferedValue();
}

// Integers are accepted where a double is wanted, but not the reverse: "5.0" and "5e0" are refused
// for u32 although both are whole. Nor are strings or booleans converted to numbers.
TEST(JsonRead, ValuesByKeyType) {
    EXPECT_EQ(*content_double(content_of("5")), 5.0);
    EXPECT_EQ(*content_double(content_of("-5")), -5.0);
    EXPECT_EQ(*content_u32(content_of("4294967295")), 4294967295u);
    EXPECT_EQ(*content_u64(content_of("18446744073709551615")), 18446744073709551615u);
    for (const char* bad : {"5.0", "5e0", "-1", "4294967296", "null", "\"5\"", "true"})
        EXPECT_FALSE(content_u32(content_of(bad)).has_value()) << bad;
    for (const char* bad : {"null", "\"5\"", "true", "[]", "{}"})
        EXPECT_FALSE(content_double(content_of(bad)).has_value()) << bad;
    EXPECT_FALSE(content_string(content_of("null")).has_value());
    // Two layers are at work: the outer result says the read succeeded, the inner optional is
    // empty because the value was null. The plain string reader above treats null as an error.
    EXPECT_FALSE(content_opt_string(content_of("null"))->has_value());
    EXPECT_EQ(**content_opt_double(content_of("2")), 2.0);
    EXPECT_EQ(*content_double_or_null(content_of("null"), 1.0), 1.0);
    // A buffered value remembers where it stood in the text, so a type error found later still has
    // a position.
    EXPECT_EQ(content_bool(content_of("1")).error(),
              "invalid type: integer `1`, expected a boolean at line 1 column 1");

    // begin_object and next_key must come before the value is read. The string starts at column 9,
    // after two spaces, the brace, the key, the colon and a space. The name given to begin_object
    // appears in its error message, as the second reader shows.
    JsonReader r("  {\"a\": \"5\"}");
    ASSERT_TRUE(r.begin_object("struct X").has_value());
    ASSERT_TRUE(r.next_key().has_value());
    EXPECT_EQ(r.read_double().error(), "invalid type: string \"5\", expected f64 at line 1 column 9");
    JsonReader root("[1]");
    EXPECT_EQ(root.begin_object("struct Marker").error(),
              "invalid type: sequence, expected struct Marker at line 1 column 1");
}

// A variant is written as its name or as an object with that name as the one key and null as its
// value. Names are matched with their case, and the result is the position in names.
TEST(JsonRead, EnumerationForms) {
    constexpr std::string_view names[] = {"gentle", "normal", "snappy"};
    struct Case {
        const char* text;
        bool from_clip;  // buffered inside a clip: an empty object may stand for null
        int index;       // -1: fails
    };
    const Case cases[] = {
        {"\"gentle\"", false, 0},
        {R"({"snappy": null})", false, 2},
        {R"({"snappy": {}})", true, 2},
        {R"({"snappy": {}})", false, -1},
        {R"({"snappy": 1})", true, -1},
        {R"({"a": null, "b": null})", true, -1},
        {"{}", true, -1},
        {"\"Gentle\"", false, -1},
        {"2", false, -1},
    };
    for (const auto& c : cases) {
        auto v = content_enum(content_of(c.text), names, c.from_clip);
        EXPECT_EQ(v.has_value() ? static_cast<int>(*v) : -1, c.index) << c.text;
        // read_enum takes no clip flag, so the two routes are compared just for the strict rows.
        if (!c.from_clip) {
            JsonReader r(c.text);
            auto t = r.read_enum(names);
            EXPECT_EQ(t.has_value() ? static_cast<int>(*t) : -1, c.index) << c.text;
        }
    }
    EXPECT_EQ(content_enum(content_of("2"), names, false).error(),
              "invalid type: integer `2`, expected variant identifier at line 1 column 1");
    EXPECT_EQ(content_enum(content_of("\"fast\""), names, false).error(),
              "unknown variant `fast`, expected one of `gentle`, `normal`, `snappy` at line 1 column 1");
}

// member adds a key and its value together; key names whatever is begun next, here the list. take
// comes after both containers are closed. NaN is stored as null, just as the text writer does it.
TEST(JsonValueTest, BuilderAndConverters) {
    JsonValueBuilder b;
    b.begin_object();
    b.member("x", 0.5);
    b.member("bad", std::nan(""));
    b.key("list");
    b.begin_list();
    b.element(1);
    b.end_list();
    b.end_object();
    EXPECT_EQ(json_to_string(b.take(), JsonStyle::compact), R"({"x":0.5,"bad":null,"list":[1]})");
    EXPECT_EQ(json_to_string(json_pair_to_value(1, std::nan("")), JsonStyle::compact), "[1.0,null]");
    const JsonValue values[] = {7, 7.0, "s"};
    EXPECT_EQ(json_to_string(json_array_from_values_core(values), JsonStyle::compact), R"([7,7.0,"s"])");

    auto v = json_from_str(R"({"a": [1, -2, 3.5, "t", null, true], "b": {"c": {}}})");
    ASSERT_TRUE(v.has_value());
    // Turning a value into buffered content and back must keep number classes, nulls and empty
    // objects, since the comparison tells them apart.
    auto back = json_value_from_content(content_from_value(*v));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, *v);
}

}  // namespace
}  // namespace core
