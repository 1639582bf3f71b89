/*
 * Checks keyframe tracks on clips: reading a value at a time, adding, removing and toggling keys,
 * and choosing how values move between them. Each clip test builds a clip in memory, calls free
 * functions on it, then reads back its key lists, base values or `extra` entries. Those places
 * depend on each other: a keyed track hides the base value, and removing its last key writes the
 * shown value back to the base. Toggles and property edits on transform tracks also drop preset
 * entries from `extra`. The last test covers key triples and zoom rectangles mapped into a cropped
 * picture.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "core/motion/keyframes.hpp"
#include "core/passes/zoom_lists.hpp"
#include "core/tests/motion_support.hpp"

namespace {

using namespace core;
using namespace motiontest;

// Builds a 10 s clip with one track. `keyframes` is an optional map, so it must be emplaced before
// it is indexed. The keys go in exactly in the order given, which lets callers pass unsorted
// lists.
MediaClip with_keys(std::string name, KeyframeList keys) {
    MediaClip c = clip_of(10);
    c.keyframes.emplace();
    (*c.keyframes)[std::move(name)] = std::move(keys);
    return c;
}

TEST(MotionKeyframes, ValueAtEasesStraightensAndHolds) {
    struct Case {
        const char* what;
        bool first_linear;
        const char* between;  // "motionBetween" value, or nullptr
        double t;
        double want;
    };
    // The keys run from 0 to 10 over one second, so an eased quarter is 10 * (3 * 0.25^2 - 2 *
    // 0.25^3) = 1.5625 and a straight one is 2.5. Hold stays at 0 up to 0.9999 and crosses to 10
    // in the remaining 0.0001 s, so 0.99995 is halfway.
    const Case cases[] = {
        {"before the first key", false, nullptr, -1.0, 0.0},
        {"eased quarter", false, nullptr, 0.25, 1.5625},
        {"eased half", false, nullptr, 0.5, 5.0},
        {"after the last key", false, nullptr, 3.0, 10.0},
        {"straight quarter", true, nullptr, 0.25, 2.5},
        {"steady overrides flags", false, "steady", 0.25, 2.5},
        {"hold keeps the first value", false, "hold", 0.5, 0.0},
        {"hold until just before the key", false, "hold", 0.9999, 0.0},
        {"hold moves in the last 0.1 ms", false, "hold", 0.99995, 5.0},
        {"hold reaches the key", false, "hold", 1.0, 10.0},
        {"capitalised Hold is not hold", false, "Hold", 0.25, 1.5625},
        {"NaN time takes the last key", false, nullptr, std::nan(""), 10.0},
    };
    for (const Case& c : cases) {
        // The linear flag goes on the key at 0 because the key that starts a segment decides its
        // shape. A fresh clip per case keeps one case's between mode out of the next.
        MediaClip clip = with_keys("x", {key(1, 10), key(0, 0, c.first_linear)});  // stored out of order
        if (c.between != nullptr) clip.extra.set("motionBetween", JsonValue(c.between));
        EXPECT_NEAR(value_at(clip, "x", c.t), c.want, 1e-6) << c.what;
    }
}

TEST(MotionKeyframes, BaseValuesOneKeyAndRepeatedTimes) {
    MediaClip plain = clip_of(5);
    plain.transform.scale = 2.0;
    plain.volume = 0.7;
    EXPECT_EQ(value_at(plain, "scale", 3), 2.0);
    EXPECT_EQ(value_at(plain, "volume", 3), 0.7);
    EXPECT_EQ(value_at(plain, "maskX", 3), plain.transform.opacity);  // other names read the opacity

    MediaClip one = with_keys("y", {key(2, 0.3)});
    EXPECT_EQ(value_at(one, "y", 0), 0.3);
    EXPECT_EQ(value_at(one, "y", 9), 0.3);

    // Two keys at t = 1: the first gives the value there, the segment after starts from the last.
    MediaClip same = with_keys("x", {key(1, 3, true), key(1, 4, true), key(2, 8, true)});
    EXPECT_EQ(value_at(same, "x", 1.0), 3.0);
    // Halfway from 4 to 8 is 6; a segment starting from the first key at t = 1 would give 5.5.
    EXPECT_NEAR(value_at(same, "x", 1.5), 6.0, 1e-12);

    // "volume" ignores the between mode; a linear key of it is still straight.
    MediaClip vol = with_keys("volume", {key(0, 0, true), key(1, 1)});
    vol.extra.set("motionBetween", JsonValue("hold"));
    // A held value would read 0 here and an eased one 0.15625, so 0.25 rules out both.
    EXPECT_NEAR(volume_at(vol, 0.25), 0.25, 1e-12);

    // A `motionBetween` that is not a string is passed over, and the `motionSteady` flag decides
    // instead.
    vol.extra.set("motionBetween", JsonValue(1.0));
    vol.extra.set("motionSteady", JsonValue(true));
    EXPECT_EQ(between_mode(vol), BetweenMode::Steady);
}

TEST(MotionKeyframes, SetKeyframeReplacesWithinOneFrameAndClampsTime) {
    MediaClip clip = clip_of(10);
    set_keyframe(clip, "x", 0, 1);
    set_keyframe(clip, "x", 0.01, 2);  // replaces the key at 0
    // The replaced key takes the new time as well as the new value, so the next call at 0.03 is
    // measured from 0.01, not from 0.
    expect_keys(keyframes_of(clip, "x"), {{0.01, 2, false}}, "replaced");
    set_keyframe(clip, "x", 0.03, 3);  // 0.02 away: both stay
    EXPECT_EQ(keyframes_of(clip, "x").size(), 2u);

    MediaClip neg = clip_of(10);
    set_keyframe(neg, "y", 0, 1);
    set_keyframe(neg, "y", -1, 5);  // stored at 0; the key at 0 is 1 s from the asked time and stays
    expect_keys(keyframes_of(neg, "y"), {{0, 1, false}, {0, 5, false}}, "negative time");

    set_keyframe(neg, "y", std::nan(""), 7);
    // A NaN time must not end up in the list: it would compare unequal to everything and fail
    // here.
    EXPECT_EQ(keyframes_of(neg, "y").back().t, 0.0);
    // A non-finite value would be saved as null and could not be read back: nothing is stored.
    const auto before = neg.keyframes;
    set_keyframe(neg, "y", 2, std::numeric_limits<double>::infinity());
    EXPECT_EQ(neg.keyframes, before);
}

TEST(MotionKeyframes, RemoveLastKeyStoresShownValueAndDropsMap) {
    MediaClip clip = with_keys("scale", {key(0, 1), key(2, 3)});
    // The key at 0 lies within the tolerance of 0.005 and goes. One key is left, so the map has to
    // survive this call; only the next removal empties it and moves the shown value, 3, into the
    // base scale.
    remove_keyframe(clip, "scale", 0.005);
    ASSERT_TRUE(clip.keyframes.has_value());
    remove_keyframe(clip, "scale", 2);
    EXPECT_FALSE(clip.keyframes.has_value());
    EXPECT_EQ(clip.transform.scale, 3.0);

    MediaClip vol = with_keys("volume", {key(1, 0.25)});
    remove_keyframe(vol, "volume", 1);
    EXPECT_EQ(vol.volume, 0.25);
    EXPECT_FALSE(vol.keyframes.has_value());

    MediaClip other = with_keys("x", {key(1, 0.9)});
    remove_keyframe(other, "y", 1);  // not keyed: the base y stays
    EXPECT_EQ(other.transform.y, 0.5);
    EXPECT_TRUE(has_keyframes(other, "x"));
}

TEST(MotionKeyframes, TimesAndNeighbours) {
    MediaClip clip = clip_of(10);
    clip.keyframes.emplace();
    (*clip.keyframes)["x"] = {key(0, 0), key(0.02, 0)};
    (*clip.keyframes)["volume"] = {key(0.01, 1), key(0.03, 1)};
    (*clip.keyframes)["maskX"] = {key(5, 1)};  // not a transform or volume track
    // Merged, the times are 0, 0.01, 0.02 and 0.03. Each is compared with the last one kept, not
    // the last one seen: 0.01 is dropped as too near 0, 0.02 is far enough from 0 to stay, and
    // 0.03 is too near 0.02.
    const std::vector<double> times = keyframe_times(clip);
    ASSERT_EQ(times.size(), 2u);
    EXPECT_EQ(times[0], 0.0);
    EXPECT_EQ(times[1], 0.02);

    MediaClip two = with_keys("x", {key(2, 0), key(1, 0)});
    EXPECT_EQ(adjacent_keyframe_time(two, "x", 1.01, true), 2.0);
    // The key at 1 is only 0.01 s away, so it counts as the current key and not as an earlier one.
    // From 1.02 it is far enough away to be a neighbour.
    EXPECT_EQ(adjacent_keyframe_time(two, "x", 1.01, false), std::nullopt);
    EXPECT_EQ(adjacent_keyframe_time(two, "x", 1.02, false), 1.0);
    // The reach lies between 0.016 and 0.017 s, which brackets one frame at 60 frames per second.
    EXPECT_TRUE(has_keyframe_at(two, "x", 2.016));
    EXPECT_FALSE(has_keyframe_at(two, "x", 2.017));
}

TEST(MotionKeyframes, ToggleButtons) {
    MediaClip clip = with_keys("opacity", {key(3, 0.5)});
    (*clip.keyframes)["x"] = {key(0, 0.2), key(6, 0.8)};
    clip.extra.set("motionPreset", JsonValue("zoom-in"));
    clip.extra.set("motionRest", JsonValue(Transform{}.to_value()));
    toggle_transform_keyframe(clip, 3);  // only opacity has a key there: all five lose theirs at 3
    // The key at 3 was the only one opacity had, so its track disappears, while the x keys at 0
    // and 6 are out of reach and stay.
    EXPECT_FALSE(has_keyframes(clip, "opacity"));
    EXPECT_EQ(keyframes_of(clip, "x").size(), 2u);
    EXPECT_FALSE(clip.extra.contains("motionPreset"));
    EXPECT_FALSE(clip.extra.contains("motionRest"));

    toggle_transform_keyframe(clip, 4.5);  // adds five keys holding the values shown there
    for (std::string_view name : transform_properties) EXPECT_TRUE(has_keyframe_at(clip, name, 4.5)) << name;
    // The new x key falls between those at 0 and 6, hence index 1.
    EXPECT_NEAR(keyframes_of(clip, "x")[1].v, value_at(clip, "x", 4.5), 1e-12);

    MediaClip vol = clip_of(4);
    vol.volume = 0.6;
    vol.extra.set("motionPreset", JsonValue("pulse"));
    toggle_volume_keyframe(vol, 1);
    expect_keys(keyframes_of(vol, "volume"), {{1, 0.6, false}}, "volume key");
    EXPECT_TRUE(vol.extra.contains("motionPreset"));  // volume keys never touch the presets
    // 1.01 is within a frame of the key at 1, so this removes that key instead of adding a second
    // one, and the emptied map goes with it.
    toggle_keyframe(vol, "volume", 1.01);
    EXPECT_FALSE(vol.keyframes.has_value());
    EXPECT_TRUE(vol.extra.contains("motionPreset"));
    toggle_keyframe(vol, "rotation", 1);
    EXPECT_FALSE(vol.extra.contains("motionPreset"));
}

TEST(MotionKeyframes, PropertyEditsGoToKeysOrBase) {
    MediaClip clip = clip_of(4);
    set_property_at(clip, "scale", 1, 1.5);
    EXPECT_EQ(clip.transform.scale, 1.5);
    EXPECT_FALSE(clip.keyframes.has_value());
    set_property_at(clip, "volume", 1, 0.3);  // only transform names: "volume" lands on the opacity
    EXPECT_EQ(clip.transform.opacity, 0.3);
    set_volume_at(clip, 1, 0.8);
    EXPECT_EQ(clip.volume, 0.8);

    set_keyframe(clip, "x", 0, 0.1);
    clip.extra.set("motionOutPreset", JsonValue("fade-out"));
    // x already has a key, so the edit adds one at 2 and leaves the base alone. Changing a
    // transform track by hand also drops the preset name, which no longer describes the keys.
    set_property_at(clip, "x", 2, 0.9);
    expect_keys(keyframes_of(clip, "x"), {{0, 0.1, false}, {2, 0.9, false}}, "keyed x");
    EXPECT_FALSE(clip.extra.contains("motionOutPreset"));
}

TEST(MotionKeyframes, SetKeyframesReplacesListAndClearsPresets) {
    MediaClip clip = with_keys("x", {key(0, 1)});
    clip.extra.set("motionPreset", JsonValue("bounce"));
    clip.extra.set("motionBetween", JsonValue("hold"));
    set_keyframes(clip, "x", {{2, 5, true}, {1, 4, false}});  // kept in the given order
    ASSERT_TRUE(clip.keyframes.has_value());
    // This reference points into the clip's map and must not be used after the empty set_keyframes
    // call below, which drops the map.
    const KeyframeList& list = clip.keyframes->at("x");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].t, 2.0);
    // A straight key is stored as a `linear` entry, an eased one as no entry at all.
    EXPECT_EQ(list[0].extra, JsonObject({{"linear", JsonValue(true)}}));
    EXPECT_TRUE(list[1].extra.empty());
    EXPECT_FALSE(clip.extra.contains("motionPreset"));

    set_keyframes(clip, "x", {});
    EXPECT_FALSE(clip.keyframes.has_value());
    EXPECT_TRUE(clip.extra.contains("motionBetween"));  // the between mode is no preset key
}

TEST(MotionKeyframes, BetweenModeSwitchesAndSwapRemove) {
    MediaClip clip = clip_of(1);
    clip.extra.set("a", JsonValue(1));
    clip.extra.set("motionSteady", JsonValue(false));
    clip.extra.set("c", JsonValue(3));
    // Setting the mode also removes the `motionSteady` entry, which is what frees index 1.
    set_between_mode(clip, BetweenMode::Hold);
    EXPECT_EQ(between_mode(clip), BetweenMode::Hold);
    EXPECT_EQ(clip.extra.at_index(1).first, "c");  // the last key moved into the freed place
    set_steady(clip, true);
    EXPECT_EQ(between_mode(clip), BetweenMode::Steady);
    set_steady(clip, false);
    EXPECT_EQ(between_mode(clip), BetweenMode::Smooth);
    EXPECT_FALSE(clip.extra.contains("motionBetween"));

    JsonObject extras{{"a", JsonValue(1)}, {"b", JsonValue(2)}, {"c", JsonValue(3)}, {"d", JsonValue(4)}};
    EXPECT_EQ(json_map_remove(extras, "b"), JsonValue(2));
    // Removing "b" moves the last entry, "d", into its place instead of shifting "c" and "d" down,
    // so the order changes.
    EXPECT_EQ(extras, (JsonObject{{"a", JsonValue(1)}, {"d", JsonValue(4)}, {"c", JsonValue(3)}}));
    EXPECT_EQ(json_map_remove(extras, "zz"), std::nullopt);
}

TEST(MotionKeyframes, TransformOfAnyClipKind) {
    TextClip text;
    text.transform.y = 0.2;
    text.keyframes.emplace();
    (*text.keyframes)["x"] = {key(0, 0, true), key(2, 1)};
    // x is halfway along its straight segment from 0 to 1; y has no keys, so its base value shows
    // through.
    const Transform t = transform_at(Clip(text), 1.0);
    EXPECT_NEAR(t.x, 0.5, 1e-12);
    EXPECT_EQ(t.y, 0.2);
}

}  // namespace

TEST(MotionKeyframes, TriplesAndZoomsInACrop) {
    const std::vector<core::KeyPoint> triples{{0.0, 1.0, false}, {1.0, 2.0, true}};
    const core::KeyframeList keys = core::keyframes_from_triples(triples);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_TRUE(keys[0].extra.empty());
    EXPECT_EQ(keys[1].extra.size(), 1u);
    EXPECT_TRUE(keys[1].extra.find("linear")->as_bool());

    core::FocusZoom plain;
    plain.x = 1.2;
    plain.y = 0.25;
    plain.w = 0.0;
    plain.h = 0.5;
    core::FocusZoom left = plain;
    left.x = 0.05;
    left.w = 0.1;
    core::Crop crop;
    crop.left = 0.2;
    const std::vector<core::FocusZoom> zooms{plain, left};
    const auto uncropped = core::focus_zooms_in_crop(zooms, core::Crop{}, 1.0, 1.0);
    EXPECT_EQ(uncropped[0].x, 1.0);   // held to the picture
    EXPECT_EQ(uncropped[0].w, 0.01);  // never narrower than 0.01
    EXPECT_EQ(uncropped[0].h, 0.5);
    // With 0.2 cut from the left, x = 0.05 maps to (0.05 - 0.2) / 0.8 = -0.1875 and is held to 0.
    // Scaling the width alone would give 0.125; as nothing of the rectangle is visible, the 0.01
    // floor applies.
    const auto cropped = core::focus_zooms_in_crop(zooms, crop, 0.8, 1.0);
    EXPECT_EQ(cropped[1].x, 0.0);  // wholly in the cropped-away strip
    EXPECT_EQ(cropped[1].w, 0.01);
}
