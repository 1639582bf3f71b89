// Keyframes and transforms kept as JSON values by the motion code: the converters to and from JsonValue.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <string_view>

#include "core/transform.hpp"

namespace {

// Text that does not parse fails the test with that text in the message and yields a null value,
// so the caller can go on without dereferencing an empty result.
core::JsonValue json(std::string_view text) {
    auto v = core::json_from_str(text);
    EXPECT_TRUE(v.has_value()) << text;
    return v ? *v : core::JsonValue();
}

// Comparing compact text checks key order and number form as well as the values; whole doubles
// keep their ".0".
std::string compact(const core::JsonValue& v) { return core::json_to_string(v, core::JsonStyle::compact); }

TEST(TransformValue, ToValueAndBack) {
    // The five numbers are x, y, scale, rotation and opacity, the same order in which to_value
    // writes them and the array form lists them.
    const core::Transform t{0.25, 0.75, 2.0, -90.0, 0.5};
    EXPECT_EQ(compact(t.to_value()), R"({"x":0.25,"y":0.75,"scale":2.0,"rotation":-90.0,"opacity":0.5})");
    EXPECT_EQ(core::Transform::from_value(t.to_value()), t);

    // The array form and integers are taken; other keys are kept and written back after the five.
    EXPECT_EQ(core::Transform::from_value(json("[0.5, 0.5, 1, 0, 1]")), core::Transform{});
    // The keys arrive shuffled with a foreign "z" among them; the five known ones return to their
    // fixed order.
    auto open = core::Transform::from_value(json(R"({"opacity":1,"z":3,"rotation":0,"scale":1,"y":0.5,"x":0.5})"));
    ASSERT_TRUE(open.has_value());
    EXPECT_EQ(compact(open->to_value()), R"({"x":0.5,"y":0.5,"scale":1.0,"rotation":0.0,"opacity":1.0,"z":3})");

    // A non-finite number becomes null, which does not read back here.
    const core::Transform bad{0.5, 0.5, 1.0, 0.0, std::numeric_limits<double>::quiet_NaN()};
    EXPECT_EQ(compact(bad.to_value()), R"({"x":0.5,"y":0.5,"scale":1.0,"rotation":0.0,"opacity":null})");
    EXPECT_FALSE(core::Transform::from_value(bad.to_value()).has_value());

    // The array form needs exactly five elements, and the object form needs every one of the five
    // keys: there are no defaults for missing ones.
    const std::pair<std::string_view, std::string_view> refused[] = {
        {"[0.5, 0.5, 1, 0]", "invalid length 4, expected struct Transform with 5 elements"},
        {"[0.5, 0.5, 1, 0, 1, 7]", "invalid length 6"},
        {R"({"x":0.5,"y":0.5,"scale":1,"rotation":0})", "missing field `opacity`"},
        {"null", "expected struct Transform"},
        {"\"x\"", "expected struct Transform"},
    };
    for (auto [text, message] : refused) {
        auto r = core::Transform::from_value(json(text));
        ASSERT_FALSE(r.has_value()) << text;
        // Looks for the expected text anywhere in the error, so the shorter entries pin down just
        // the part that matters.
        EXPECT_NE(r.error().find(message), std::string::npos) << r.error();
    }
}

TEST(KeyframeValue, ToValueKeepsOpenKeysAfterTV) {
    // Keys other than t and v are stored on the keyframe and written after those two in their own
    // order, so data attached to a keyframe survives a round trip.
    core::Keyframe k{1.0, 0.5, core::JsonObject{{"tag", core::JsonValue("a")}, {"linear", core::JsonValue(true)}}};
    EXPECT_EQ(compact(k.to_value()), R"({"t":1.0,"v":0.5,"tag":"a","linear":true})");
    EXPECT_EQ(core::keyframe_from_value(k.to_value()), k);

    auto reordered = core::keyframe_from_value(json(R"({"tag":"a","v":0.5,"t":1})"));
    ASSERT_TRUE(reordered.has_value());
    EXPECT_EQ(compact(reordered->to_value()), R"({"t":1.0,"v":0.5,"tag":"a"})");

    // Unlike a Transform, a keyframe has no array form. Its t must be a number, and key names are
    // case-sensitive, so "T" does not stand in for "t".
    EXPECT_FALSE(core::keyframe_from_value(json("[1, 0.5]")).has_value());
    EXPECT_FALSE(core::keyframe_from_value(json(R"({"t":null,"v":1})")).has_value());
    EXPECT_FALSE(core::keyframe_from_value(json(R"({"T":1,"v":1})")).has_value());
}

TEST(KeyframeValue, KeyframesMapFromValue) {
    auto map = core::keyframes_from_value(json(R"({"y":[{"t":0,"v":1},{"t":0,"v":2}],"x":[]})"));
    ASSERT_TRUE(map.has_value()) << map.error();
    ASSERT_EQ(map->size(), 2u);
    // The map orders its properties by name, so "x" comes first although the text lists "y" first.
    // The empty list under "x" still counts as an entry.
    EXPECT_EQ(map->begin()->first, "x");
    EXPECT_EQ(map->at("y").size(), 2u);  // list order kept, repeated times kept
    EXPECT_EQ(map->at("y")[1].v, 2.0);

    // An empty object is a valid map without entries, whereas null and an array are refused below.
    EXPECT_TRUE(core::keyframes_from_value(json("{}")).value().empty());
    // One bad list or keyframe makes the whole conversion fail; there is no partial map with the
    // bad entry left out.
    for (auto text : {R"({"x":{}})", R"({"x":[1]})", R"({"x":[{"t":0}]})", "[]", "null"})
        EXPECT_FALSE(core::keyframes_from_value(json(text)).has_value()) << text;
}

}  // namespace
