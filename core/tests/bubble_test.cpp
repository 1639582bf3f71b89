// The camera bubble and the cursor effects a media clip keeps in its open keys.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "core/clip.hpp"

namespace {

using core::Bubble;

std::optional<core::JsonValue> json(std::string_view text) {
    auto v = core::json_from_str(text);
    // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that returns
    // void; the check below then ends the call.
    EXPECT_TRUE(v.has_value()) << text;
    if (!v) return std::nullopt;
    return *v;
}

std::string compact(const core::JsonValue& v) { return core::json_to_string(v, core::JsonStyle::compact); }

core::Clip media_with_extra(std::string_view key, std::string_view value_text) {
    core::MediaClip m;
    // Another key comes first, so the value has to be found by its name and not by its place. A
    // text that doesn't parse has already failed the test and is stored as a default value.
    m.extra.set("motionBlur", core::JsonValue(true));
    m.extra.set(std::string(key), json(value_text).value_or(core::JsonValue()));
    return m;
}

TEST(BubbleValue, ClipBubbleReadsTheOpenKey) {
    const Bubble defaults{};
    Bubble rounded_large = defaults;
    rounded_large.shape = Bubble::Shape::Rounded;
    rounded_large.size = Bubble::Size::L;
    // The place and the zoom lie outside any sensible range on purpose: reading must hand them on
    // unchanged, without clamping.
    Bubble full{Bubble::Shape::Off, Bubble::Size::S, Bubble::Corner::TopLeft, std::array<double, 2>{-1.0, 2.0}, -2.0,
                {0.0, 0.1}};

    // An object may leave out fields and hold unknown keys; names are case-sensitive, so "Shape"
    // is skipped. An array gives the fields in order and may stop early, but a seventh element is
    // refused. A choice is a string or an object with one key whose value is null. One bad value
    // refuses the whole bubble instead of falling back to a default.
    const std::pair<std::string_view, std::optional<Bubble>> cases[] = {
        {"{}", defaults},
        {R"({"Shape":"off","extra":[1,2]})", defaults},
        {"[]", defaults},
        {R"(["rounded","L"])", rounded_large},
        {R"({"shape":{"off":null},"size":"S","corner":"top-left","at":[-1,2],"zoom":-2,"pan":[0,0.1]})", full},
        {R"(["off","S","top-left",[-1,2],-2,[0,0.1]])", full},
        {R"({"at":null,"zoom":2})",
         [] {
             // A null place counts as none given, and the whole number 2 is taken as 2.0. For pan
             // and shape null is refused.
             Bubble b;
             b.zoom = 2.0;
             return b;
         }()},
        {R"(["circle","M","bottom-right",null,1,[0,0],7])", std::nullopt},
        {R"({"shape":{"off":{}}})", std::nullopt},
        {R"({"shape":{"off":null,"circle":null}})", std::nullopt},
        {R"({"size":"XL"})", std::nullopt},
        {R"({"size":"m"})", std::nullopt},
        {R"({"shape":null})", std::nullopt},
        {R"({"at":[1]})", std::nullopt},
        {R"({"pan":null})", std::nullopt},
        {R"({"zoom":"2"})", std::nullopt},
        {"null", std::nullopt},
        {"\"circle\"", std::nullopt},
        {"3", std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(media_with_extra("bubble", text).bubble(), expected) << text;

    // Without the key there is no bubble, which differs from an empty object, where all defaults
    // apply.
    EXPECT_EQ(core::Clip(core::MediaClip{}).bubble(), std::nullopt);
    core::TextClip text;
    text.extra.set("bubble", core::JsonValue(core::JsonObject{}));
    EXPECT_EQ(core::Clip(text).bubble(), std::nullopt);  // only media clips carry a bubble
}

TEST(BubbleValue, ToValueLeavesOutAbsentAtAndZeroPan) {
    Bubble b;
    EXPECT_EQ(compact(b.to_value()), R"({"shape":"circle","size":"M","corner":"bottom-right","zoom":1.0})");
    b.pan = {0.0, 0.1};
    b.at = std::array<double, 2>{0.25, 0.5};
    EXPECT_EQ(compact(b.to_value()),
              R"({"shape":"circle","size":"M","corner":"bottom-right","at":[0.25,0.5],"zoom":1.0,"pan":[0.0,0.1]})");
    EXPECT_EQ(Bubble::from_value(b.to_value()), b);
    // NaN is not zero, so the pan is written; JSON has no NaN, so it becomes null.
    b.pan = {std::numeric_limits<double>::quiet_NaN(), 0.0};
    EXPECT_NE(compact(b.to_value()).find(R"("pan":[null,0.0])"), std::string::npos);
}

TEST(BubbleValue, StoreInClipReplacesInPlaceOrAppends) {
    core::MediaClip m;
    m.extra.set("a", core::JsonValue(1));
    Bubble b;
    Bubble::store_in_clip(m, b);
    // Put in behind the bubble, so the second store shows whether the key keeps its place: it must
    // stay at index 1 of three, not be added again at the end.
    m.extra.set("z", core::JsonValue(2));
    b.corner = Bubble::Corner::TopRight;
    Bubble::store_in_clip(m, b);
    ASSERT_EQ(m.extra.size(), 3u);
    EXPECT_EQ(m.extra.at_index(1).first, "bubble");
    EXPECT_EQ(core::Clip(m).bubble(), b);
}

TEST(BubbleValue, MovedToHoldsTheWholeBubbleInsideTheFrame) {
    Bubble b;  // size M: radius 1080 * 0.22 / 2 = 118.8 px in a 1080 x 1920 frame
    // The place is the bubble's centre as a share of the frame, so the same radius is 0.11 of the
    // width but 0.061875 of the height. The centre is held between those shares and 1 minus them.
    const double hx = 118.8 / 1080.0;
    const double hy = 118.8 / 1920.0;
    auto top_left = b.moved_to(core::FrameFormat::Portrait, 0.0, 0.0).at.value();
    auto bottom_right = b.moved_to(core::FrameFormat::Portrait, 1.0, 1.0).at.value();
    EXPECT_DOUBLE_EQ(top_left[0], hx);
    EXPECT_DOUBLE_EQ(top_left[1], hy);
    EXPECT_DOUBLE_EQ(bottom_right[0], 1.0 - hx);
    EXPECT_DOUBLE_EQ(bottom_right[1], 1.0 - hy);
    // Farther from each edge than the radius (0.3 and 0.6), so the point is kept exactly.
    auto inside = b.moved_to(core::FrameFormat::Portrait, 0.3, 0.6);
    EXPECT_EQ(inside.at, (std::array<double, 2>{0.3, 0.6}));
    EXPECT_EQ(inside.shape, b.shape);

    // A frame without area or a point that is not a number never gives a centre that is not finite.
    for (auto format : {core::FrameFormat::Custom(0, 500), core::FrameFormat::Custom(0, 0)}) {
        // A zero width or height would make the radius shares divide by zero, and NaN passes
        // through plain comparisons, so both need care before the clamp.
        auto at = b.moved_to(format, 2.0, std::numeric_limits<double>::quiet_NaN()).at.value();
        EXPECT_TRUE(std::isfinite(at[0]) && std::isfinite(at[1]));
        EXPECT_LE(at[0], 1.0);
    }
}

TEST(CursorFxValue, ReadsObjectsAndShortArrays) {
    core::CursorFx huge;
    huge.size = core::CursorSize::Huge;
    core::CursorFx all{true, core::CursorSize::Large, core::ClickFx::Spotlight, true, true};
    // The array order is smooth, size, click, highlight, hideStill; a sixth element is refused. As
    // with the bubble, unknown object keys are skipped and names are case-sensitive, and 1 is not
    // taken for true.
    const std::pair<std::string_view, std::optional<core::CursorFx>> cases[] = {
        {"[]", core::CursorFx{}},
        {R"({"size":"huge","other":1})", huge},
        {R"([true,"large",{"spotlight":null},true,true])", all},
        {R"([false,"normal","none",false,false,false])", std::nullopt},
        {R"({"smooth":1})", std::nullopt},
        {R"({"click":"Ripple"})", std::nullopt},
        {R"({"click":{"ripple":{}}})", std::nullopt},
        {"null", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(media_with_extra("cursorFx", text).cursor_fx(), expected) << text;
    EXPECT_EQ(core::CursorFx::from_value(all.to_value()), all);
}

TEST(CursorFxValue, StoreInClipRemovesEffectsThatAreOff) {
    core::MediaClip m;
    m.extra.set("a", core::JsonValue(1));
    core::CursorFx fx;
    fx.click = core::ClickFx::Ripple;
    core::CursorFx::store_in_clip(m, fx);
    m.extra.set("b", core::JsonValue(2));
    // Stored a second time after "b" was added: the value changes but "cursorFx" stays between "a"
    // and "b".
    fx.smooth = true;
    core::CursorFx::store_in_clip(m, fx);
    EXPECT_EQ(
        compact(core::JsonValue(m.extra)),
        R"({"a":1,"cursorFx":{"smooth":true,"size":"normal","click":"ripple","highlight":false,"hideStill":false},"b":2})");

    fx = core::CursorFx{};
    fx.size = core::CursorSize::Huge;  // size and hideStill alone do not count as effects
    fx.hide_still = true;
    // The key is there from the stores above, so it must be taken out, not just left unwritten;
    // the order of the other keys stays.
    core::CursorFx::store_in_clip(m, fx);
    EXPECT_EQ(compact(core::JsonValue(m.extra)), R"({"a":1,"b":2})");
}

}  // namespace
