// Typed reading of clip extras, the keyframe list helpers, the small records' value forms and
// comparisons, and the editor's small state helpers.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/forms/clip_extras.hpp"
#include "core/forms/editor_state.hpp"
#include "forms_support.hpp"

namespace forms_clip_extras_test {

using namespace core;
using forms_support::compact;
using forms_support::json;

// Builds a media clip whose only extra is the one under test. The value goes through the JSON
// parser, so its types are those a loaded project would hold.
Clip media_with(std::string_view key, std::string_view value_text, double duration = 5.0) {
    MediaClip m;
    m.id = "c";
    m.duration = duration;
    m.extra.set(std::string(key), json(value_text));
    return Clip(std::move(m));
}

// A record is read completely or not at all: missing fields take their defaults and unknown keys
// are ignored, but one known field with a bad value makes the reader return nothing, without
// saying which field it was.
TEST(FormsClipExtras, RecordReadersTakeBothFormsAndRefuseOneBadField) {
    auto mask = [](std::string_view text) { return clip_mask(media_with("mask", text)); };
    // The array form fills fields from the front, here shape and effect; the other fields keep the
    // defaults that a fresh Mask has.
    auto rect_blur = mask(R"(["rect", "blur"])");
    ASSERT_TRUE(rect_blur);
    Mask expect;
    expect.shape = MaskShape::Rect;
    expect.effect = MaskEffect::Blur;
    EXPECT_EQ(*rect_blur, expect);
    EXPECT_FALSE(mask(R"(["rect", "blur", 0.5, 0.5, 0.5, 0.5, 0.2, false, 0.5, 1])"));
    EXPECT_FALSE(mask(R"({"shape": "Rect"})"));
    // A key the record does not know is skipped, so extras with additional keys still load.
    EXPECT_EQ(mask(R"({"shape": "rect", "size": 3})")->shape, MaskShape::Rect);
    // The shape's name alone is not a mask; the record must be an object or an array.
    EXPECT_FALSE(mask("\"rect\""));

    // An empty record still means that the clip has a key, with all defaults, where green is 200.
    auto key = clip_chroma_key(media_with("chromaKey", "{}"));
    ASSERT_TRUE(key);
    EXPECT_EQ(*key, ChromaKey{});
    EXPECT_EQ(key->g, 200);
    // Colour channels are whole numbers within a byte. 300 is refused and not clamped to 255, and
    // 12.5 is not rounded.
    EXPECT_FALSE(clip_chroma_key(media_with("chromaKey", R"({"r": 300})")));
    EXPECT_FALSE(clip_chroma_key(media_with("chromaKey", R"({"r": 12.5})")));

    // Defaults apply inside nested records too: giving only x under mids leaves everything else in
    // the grade as it was.
    auto grade = clip_read_grade(media_with("grade", R"({"mids": {"x": 0.1}})"));
    ASSERT_TRUE(grade);
    Grade g;
    g.mids.x = 0.1f;
    EXPECT_EQ(*grade, g);
    EXPECT_FALSE(clip_read_grade(media_with("grade", R"({"grain_gauge": "gauge70mm"})")));

    EXPECT_FALSE(clip_effect(media_with("effect", R"({"colour": [1, 2]})")));
    EXPECT_FALSE(clip_effect(media_with("effect", R"({"kind": "sparkles"})")));
    // 4294967296 is 2 to the power of 32, one more than an unsigned 32-bit number can hold. It is
    // refused and does not wrap round to 0.
    EXPECT_FALSE(clip_effect(media_with("effect", R"({"seed": 4294967296})")));
    auto effect = clip_effect(media_with("effect", R"(["vhs", 0.5, true])"));
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->kind, ClipEffectKind::Vhs);
    EXPECT_TRUE(effect->handheld);
    EXPECT_EQ(effect->speed, 1.0f);
    EXPECT_TRUE(clip_range_effect(media_with("rangeEffect", R"({"kind": {"strobe": null}})")));
    // The range effect has its own key among the extras; a record stored under "effect" is not
    // picked up, even with a kind that the range effect knows.
    EXPECT_FALSE(clip_range_effect(media_with("effect", R"({"kind": "strobe"})")));

    // Curves: the identity (empty lists, or every point on the diagonal within 0.001) is no curves.
    EXPECT_FALSE(clip_curves(media_with("curves", "{}")));
    // The middle point is 0.0005 off the diagonal, within the tolerance, so the clip counts as
    // having no curves. The next case is 0.002 off and is kept.
    EXPECT_FALSE(clip_curves(media_with("curves", R"({"master": [[0, 0], [0.5, 0.5005], [1, 1]]})")));
    EXPECT_TRUE(clip_curves(media_with("curves", R"({"red": [[0.5, 0.502]]})")));
    EXPECT_FALSE(clip_curves(media_with("curves", R"({"red": [[0.5, 0.6, 0.7]]})")));
}

TEST(FormsClipExtras, ScalarReaders) {
    EXPECT_EQ(clip_lut(media_with("lut", R"("")")), std::optional<std::string>(""));
    EXPECT_EQ(clip_lut(media_with("lut", R"("film.cube")")), std::optional<std::string>("film.cube"));
    EXPECT_FALSE(clip_lut(media_with("lut", "null")));
    EXPECT_FALSE(clip_lut(Clip(MediaClip{})));

    // The picture's fade-out of a media clip is its typed field, held to 0..duration; the sound's is not it.
    struct Fade {
        double stored;
        double expect;
    };
    // The second number of each row is the expected length for a 5 second clip: negative and NaN
    // give 0, while 99 and infinity are cut to 5.
    for (const Fade& f : {Fade{-3, 0}, Fade{99, 5}, Fade{1.5, 1.5}, Fade{std::nan(""), 0},
                          Fade{std::numeric_limits<double>::infinity(), 5}}) {
        MediaClip m;
        m.duration = 5;
        m.picture_fade_out = f.stored;
        // The sound's fade is set to a length that no row expects, so reading the wrong field
        // would fail every case.
        m.fade_out = 2.0;
        EXPECT_EQ(clip_fade_out_len(Clip(m)), f.expect) << f.stored;
    }
    // Other kinds keep it among their extras; anything but a number is 0.
    auto text_clip = [](std::string_view value) {
        TextClip t;
        t.duration = 4;
        t.extra.set("fadeOut", json(value));
        return Clip(std::move(t));
    };
    EXPECT_EQ(clip_fade_out_len(text_clip("2")), 2.0);
    // The same limit holds for the extra: 9.5 is cut to the text clip's 4 seconds.
    EXPECT_EQ(clip_fade_out_len(text_clip("9.5")), 4.0);
    EXPECT_EQ(clip_fade_out_len(text_clip(R"("2")")), 0.0);
    EXPECT_EQ(clip_fade_out_len(media_with("fadeOut", "3")), 0.0);  // a media clip never reads the extra

    EXPECT_TRUE(clip_pinned(media_with("pinned", "true")));
    // Only the JSON value true pins a clip; the number 1 and the text "true" do not.
    EXPECT_FALSE(clip_pinned(media_with("pinned", "1")));
    EXPECT_FALSE(clip_pinned(media_with("pinned", R"("true")")));
    TextClip text;
    text.extra.set("pinned", JsonValue(true));
    EXPECT_TRUE(clip_pinned(Clip(text)));
    // The flag is set exactly as on the text clip above, but a caption never reads as pinned.
    CaptionClip caption;
    caption.extra.set("pinned", JsonValue(true));
    EXPECT_FALSE(clip_pinned(Clip(caption)));
}

TEST(FormsClipExtras, ReplaceAndEditKeyframeLists) {
    MediaClip m;
    const std::vector<KeyPoint> points{{0.0, 1.0, false}, {2.0, 0.8, false}};
    // Replacing makes every stored key linear, even though the points passed in have the flag off.
    clip_replace_keyframes(m, "scale", points);
    ASSERT_TRUE(m.keyframes);
    const KeyframeList& stored = m.keyframes->at("scale");
    ASSERT_EQ(stored.size(), 2u);
    for (const Keyframe& k : stored) EXPECT_EQ(compact(JsonValue(k.extra)), R"({"linear":true})");
    EXPECT_EQ(stored[1].v, 0.8);

    clip_replace_keyframes(m, "scale", {});
    EXPECT_FALSE(m.keyframes);  // the map goes with its last track
    // Clearing a track on a clip without keyframes must not leave an empty map behind, which would
    // make an untouched clip differ from its original.
    MediaClip untouched;
    clip_replace_keyframes(untouched, "x", {});
    EXPECT_FALSE(untouched.keyframes);
    clip_replace_keyframes(m, "x", points);
    clip_replace_keyframes(m, "y", points);
    // Only the named track goes. The map stays because "y" is still in it.
    clip_replace_keyframes(m, "x", {});
    ASSERT_TRUE(m.keyframes);
    EXPECT_EQ(m.keyframes->size(), 1u);

    MediaClip bare;
    // Creates the map and the list when they are missing and returns a reference into the clip, so
    // the push below changes the clip itself.
    KeyframeList& entry = clip_keyframes_entry(bare, "maskX");
    EXPECT_TRUE(entry.empty());
    entry.push_back(Keyframe{1.0, 2.0, {}});
    EXPECT_EQ(bare.keyframes->at("maskX").size(), 1u);

    // Points come back sorted, stable for equal times, -0 before +0, linear on.
    MediaClip keyed;
    keyed.keyframes.emplace();
    // The values number the keys in stored order, which makes the sort visible. By time the result
    // is -0 (5), +0 (4), the two keys at 1 in their stored order (2, 3), then 2 (1).
    keyed.keyframes->emplace("x", KeyframeList{{2, 1, {}}, {1, 2, {}}, {1, 3, {}}, {0.0, 4, {}}, {-0.0, 5, {}}});
    auto got = clip_keyframe_points(Clip(keyed), "x");
    ASSERT_EQ(got.size(), 5u);
    const std::vector<double> values{5, 4, 2, 3, 1};
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].v, values[i]);
        EXPECT_TRUE(got[i].linear);
    }
    EXPECT_TRUE(clip_keyframe_points(Clip(keyed), "y").empty());
    CaptionClip caption;
    // The caption holds the very same tracks, yet no points are read from it.
    caption.keyframes = keyed.keyframes;
    EXPECT_TRUE(clip_keyframe_points(Clip(caption), "x").empty());
}

TEST(FormsClipExtras, ThinKeyframes) {
    auto times = [](std::vector<double> ts) {
        std::vector<KeyPoint> keys;
        for (double t : ts) keys.push_back({t, t * 10, false});
        std::vector<double> out;
        for (const KeyPoint& k : thin_keyframes(keys)) out.push_back(k.t);
        return out;
    };
    // A key too close to the last kept one is dropped. 0.03 and 0.05 are too near to 0, while 0.07
    // is far enough and becomes the key that later ones are measured from.
    EXPECT_EQ(times({0, 0.03, 0.05, 0.07, 0.2}), (std::vector<double>{0, 0.07, 0.2}));
    // The last key stays even when it is close to the one before, so the motion still ends on its
    // final value.
    EXPECT_EQ(times({0, 0.01}), (std::vector<double>{0, 0.01}));
    EXPECT_EQ(times({0, 0.0625}), (std::vector<double>{0, 0.0625}));
    EXPECT_EQ(times({}), std::vector<double>{});
    EXPECT_EQ(times({3}), std::vector<double>{3});
    // A key whose time is NaN is dropped and does not disturb the spacing of those after it: 0.01
    // is still measured from 0.
    EXPECT_EQ(times({0, std::nan(""), 0.01, 1}), (std::vector<double>{0, 1}));
}

TEST(FormsClipExtras, ExtraMaskTracksKeepTheirNumbers) {
    MediaClip m;
    // "star" is not a mask shape, so the second entry is left out of the result, but it still uses
    // up its number. The person mask is third in the list and must find its keys under maskX3,
    // although it comes second in the result.
    m.extra.set("moreMasks", json(R"([{"shape": "rect"}, {"shape": "star"}, ["person"]])"));
    m.keyframes.emplace();
    m.keyframes->emplace("maskX3", KeyframeList{{0, 0.2, {}}, {1, 0.4, {}}});
    m.keyframes->emplace("maskScale1", KeyframeList{{0, 2, {}}});
    // A track name without a number does not belong to an extra mask, which is why the first mask
    // below has no x keys.
    m.keyframes->emplace("maskX", KeyframeList{{0, 9, {}}});
    const Clip clip(m);
    auto tracks = clip_extra_mask_tracks(clip);
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_EQ(tracks[0]->mask.shape, MaskShape::Rect);
    EXPECT_EQ(tracks[0]->scale_keys.size(), 1u);
    EXPECT_TRUE(tracks[0]->x_keys.empty());
    EXPECT_EQ(tracks[1]->mask.shape, MaskShape::Person);
    ASSERT_EQ(tracks[1]->x_keys.size(), 2u);
    EXPECT_EQ(tracks[1]->x_keys[1].v, 0.4);
    EXPECT_FALSE(extra_mask_track(clip, 1, json(R"({"shape": "star"})")));
}

TEST(FormsClipExtras, ValueFormsAndComparisons) {
    // The floats are written as doubles, so 0.4f shows its exact float value, while 0.5 can be
    // held exactly and stays short.
    EXPECT_EQ(compact(ChromaKey{}.to_value()), R"({"r":0,"g":200,"b":60,"strength":0.5,"soft":0.4000000059604645})");
    Curves c;
    c.red = {{0.25f, 0.5f}};
    EXPECT_EQ(compact(c.to_value()), R"({"master":[],"red":[[0.25,0.5]],"green":[],"blue":[]})");

    // The records compare field by field: floats numerically (NaN never equal, -0 equals +0),
    // optionals and lists by presence, length and element.
    Mask a, b;
    a.feather = b.feather = std::nanf("");
    EXPECT_FALSE(a == b);
    a.feather = 0.0f;
    b.feather = -0.0f;
    EXPECT_TRUE(a == b);
    Curves longer = c;
    longer.red.push_back({1, 1});
    EXPECT_FALSE(c == longer);
    EXPECT_TRUE(c == Curves(c));
    ClipEffect e1, e2;
    // The angle is optional, and an angle of 0 differs from no angle. Once both are present they
    // compare as numbers, so -0 equals 0.
    e2.angle = 0.0f;
    EXPECT_FALSE(e1 == e2);
    e1.angle = -0.0f;
    EXPECT_TRUE(e1 == e2);
    Grade g1, g2;
    g2.highlights.level = 0.1f;
    EXPECT_FALSE(g1 == g2);
    Look l1, l2;
    l2.log_profile = LogProfile::AppleLog;
    EXPECT_FALSE(l1 == l2);
    Bubble bub1, bub2;
    bub2.at = std::array<double, 2>{0.5, 0.5};
    EXPECT_FALSE(bub1 == bub2);
    EXPECT_TRUE(bub1 == Bubble{});

    EXPECT_EQ(bubble_corner_from_value(json(R"("top-left")")), Bubble::Corner::TopLeft);
    EXPECT_EQ(bubble_corner_from_value(json(R"({"bottom-right": null})")), Bubble::Corner::BottomRight);
    auto caps = bubble_corner_from_value(json(R"("Top-Left")"));
    ASSERT_FALSE(caps);
    EXPECT_NE(caps.error().find("unknown variant"), std::string::npos);
    auto number = bubble_corner_from_value(JsonValue(2));
    ASSERT_FALSE(number);
    EXPECT_NE(number.error().find("string or map"), std::string::npos) << number.error();
    EXPECT_FALSE(bubble_size_from_value(json(R"("s")")));
    EXPECT_EQ(bubble_size_from_value(json(R"("L")")), Bubble::Size::L);
    EXPECT_EQ(bubble_shape_from_value(json(R"({"off": null})")), Bubble::Shape::Off);
    // The bubble's corner takes only the hyphenated names, unlike the logo corner, which also
    // reads the camel-case ones.
    EXPECT_FALSE(bubble_corner_from_value(json(R"("topLeft")")));
}

TEST(FormsClipExtras, EditorStateHelpers) {
    using K = ChatEntryStatus::Kind;
    ChatEntryStatus applied{K::PlanCard, true, false, false, std::nullopt};
    ChatEntryStatus answered{K::ChoiceQuestion, false, false, false, std::size_t{1}};
    ChatEntryStatus waiting_plan{K::PlanCard, false, false, false, std::nullopt};
    ChatEntryStatus outdated_choice{K::ChoiceQuestion, false, false, true, std::nullopt};
    ChatEntryStatus message{};
    // The order matters: only the last entry waits. Before it stand an applied plan, an answered
    // question, a plain message and an outdated question, none of which may hold up the chat.
    const std::vector<ChatEntryStatus> chat{applied, answered, message, outdated_choice, waiting_plan};
    EXPECT_TRUE(entry_awaiting_answer(chat, 0));
    // Without the fifth entry nothing is waiting.
    EXPECT_FALSE(entry_awaiting_answer(std::span(chat).first(4), 0));
    // The second argument is where the search starts. 5 is just past the last entry and 99 far
    // beyond it; both must give false and not read outside the list.
    EXPECT_FALSE(entry_awaiting_answer(chat, 5));
    EXPECT_FALSE(entry_awaiting_answer(chat, 99));
    EXPECT_TRUE(entry_waits({K::ChoiceQuestion, false, false, false, std::nullopt}));

    std::map<std::string, std::array<float, 8>> probes{{"b", {1, 2, 3, 4, 5, 6, 7, 0.1f}}, {"a", {}}};
    // Keys come out in name order. The numbers are written as doubles, so whole ones carry ".0"
    // and 0.1f shows its widened value.
    EXPECT_EQ(compact(map_to_json_object(probes)),
              R"({"a":[0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0],"b":[1.0,2.0,3.0,4.0,5.0,6.0,7.0,0.10000000149011612]})");
    KeyframesMap keys{{"y", {{0, 1, {}}}}, {"x", {}}};
    // A track without keys is still written, as an empty list, and a key without extras has only
    // its time and value.
    EXPECT_EQ(compact(json_object_of_keyframe_lists(keys)), R"({"x":[],"y":[{"t":0.0,"v":1.0}]})");
}

}  // namespace forms_clip_extras_test
