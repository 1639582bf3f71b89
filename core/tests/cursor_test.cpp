// Reading the cursor file of a screen recording.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/cursor.hpp"

namespace {

// Fields the text leaves out take the values of a default CursorTrack, and white space around the
// value is allowed.
TEST(CursorTrackText, ReadsBothFormsWithDefaults) {
    auto empty = core::cursor_track_json_from_str(" {}\n");
    ASSERT_TRUE(empty.has_value()) << empty.error();
    EXPECT_EQ(*empty, core::CursorTrack{});

    // In the list form the position gives the meaning: version, samples, clicks, clicksCaptured. A
    // list of one number sets the version and leaves the rest at their defaults.
    auto version_only = core::cursor_track_json_from_str("[3]");
    ASSERT_TRUE(version_only.has_value());
    EXPECT_EQ(version_only->version, 3u);
    EXPECT_TRUE(version_only->samples.empty());

    // The recorder's form, with keys in another order, a click in each form and keys read over.
    auto track = core::cursor_track_json_from_str(
        R"({"clicks":[[1,0.5,0.5],{"y":0.25,"note":{"a":[1]},"t":2,"x":1}],"extra":[[{}]],)"
        R"("samples":[[0,0.1,0.2],[0.5,1e-1,2]],"clicksCaptured":true,"version":1})");
    ASSERT_TRUE(track.has_value()) << track.error();
    EXPECT_EQ(track->version, 1u);
    EXPECT_TRUE(track->clicks_captured);
    EXPECT_EQ(track->samples, (std::vector<core::CursorSample>{{0.0, 0.1, 0.2}, {0.5, 0.1, 2.0}}));
    // The second click was written as an object with its keys in the order y, note, t, x, yet it
    // reads as t 2, x 1, y 0.25.
    EXPECT_EQ(track->clicks, (std::vector<core::Click>{{1.0, 0.5, 0.5}, {2.0, 1.0, 0.25}}));

    auto arrays = core::cursor_track_json_from_str(R"([1, [[0,0,0]], [], false])");
    ASSERT_TRUE(arrays.has_value());
    EXPECT_EQ(arrays->samples.size(), 1u);

    EXPECT_EQ(core::CursorTrack::from_text(R"({"version":2})")->version, 2u);
    EXPECT_FALSE(core::CursorTrack::from_text("{").has_value());
}

TEST(CursorTrackText, RefusesMalformedTracks) {
    // 4294967296 is 2^32, one more than a u32 holds, and 1.0 is refused although it is a whole
    // number. A sample of five elements reports length 5, so the surplus is counted to its end,
    // nested list included.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", "EOF"},
        {" \n ", "EOF"},
        {"3", "expected struct CursorTrack"},
        {R"({"version":1.0})", "u32"},
        {R"({"version":-1})", "u32"},
        {R"({"version":4294967296})", "u32"},
        {R"({"version":1,"version":1})", "duplicate field `version`"},
        {R"({"samples":null})", "expected a sequence"},
        {R"({"samples":[[0,1]]})", "invalid length 2"},
        {R"({"samples":[[0,1,2,3,[4]]]})", "invalid length 5"},
        {R"({"samples":[[0,"1",2]]})", "f64"},
        {R"({"clicks":[{"t":1,"x":0.5}]})", "missing field `y`"},
        {R"({"clicks":[{"t":1,"t":1}]})", "duplicate field `t`"},
        {R"({"clicks":[[1,2]]})", "invalid length 2"},
        {R"({"clicks":["x"]})", "expected struct Click"},
        {R"({"clicksCaptured":null})", "a boolean"},
        {"[1,[],[],true,5]", "invalid length 5"},
        {"{} x", "trailing characters"},
        {"{},", "trailing characters"},
    };
    for (auto [text, message] : cases) {
        auto r = core::cursor_track_json_from_str(text);
        ASSERT_FALSE(r.has_value()) << text;
        // Only a part of the message is compared, so text around it may change without breaking
        // the row.
        EXPECT_NE(r.error().find(message), std::string::npos) << text << "\n  gave: " << r.error();
    }
}

TEST(CursorTrackText, NestingLimitCountsValuesReadOver) {
    // The outer object counts as a level too: 126 lists make 127 levels and pass, 127 lists make
    // 128 and are refused.
    auto nested = [](int depth) { return R"({"skip":)" + std::string(depth, '[') + std::string(depth, ']') + "}"; };
    EXPECT_TRUE(core::cursor_track_json_from_str(nested(126)).has_value());
    auto deep = core::cursor_track_json_from_str(nested(127));
    ASSERT_FALSE(deep.has_value());
    EXPECT_NE(deep.error().find("recursion limit"), std::string::npos) << deep.error();
    // None of the brackets is closed. The reader has to come back with an error here and not go
    // one call deeper for each bracket until the stack runs out.
    EXPECT_FALSE(core::cursor_track_json_from_str(R"({"skip":)" + std::string(200000, '[')).has_value());
}

}  // namespace
