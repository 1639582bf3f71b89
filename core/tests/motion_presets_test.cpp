/*
 * Checks how motion presets turn into keyframes and how they are undone. Setting a preset number
 * writes keys into the transform tracks and records the choice in the clip's `extra` map, next to
 * the rest transform in `motionRest`. Later calls depend on those entries: changing, clearing or
 * reapplying a preset starts from the stored rest and not from the animated values. Entrances are
 * timed from the clip's start and exits from its end, so a new duration needs
 * reapply_motion_presets. Most tests compare complete key lists through expect_all, which also
 * catches keys left on other transform tracks.
 */
#include <cmath>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "core/motion/keyframes.hpp"
#include "core/motion/presets.hpp"
#include "core/tests/motion_support.hpp"

namespace {

using namespace core;
using namespace motiontest;

using Keys = std::map<std::string, std::vector<KeyPoint>>;

// Every transform property's keys; properties without keys are left out.
Keys all_keys(const MediaClip& clip) {
    // Only transform tracks are read, so volume keys would go unnoticed here. Leaving out empty
    // tracks lets expect_all find stray ones by comparing sizes.
    Keys keys;
    for (std::string_view name : transform_properties) {
        std::vector<KeyPoint> k = keyframes_of(clip, name);
        if (!k.empty()) keys[std::string(name)] = std::move(k);
    }
    return keys;
}

// Equal sizes plus every wanted name being present mean that both sides hold the same tracks. A
// failed ASSERT leaves only this helper, so the calling test carries on with its next check. The
// contains check also keeps at() from throwing.
void expect_all(const MediaClip& clip, const Keys& want, const std::string& what) {
    const Keys got = all_keys(clip);
    ASSERT_EQ(got.size(), want.size()) << what;
    for (const auto& [name, keys] : want) {
        ASSERT_TRUE(got.contains(name)) << what << " " << name;
        expect_keys(got.at(name), keys, (what + " " + name).c_str());
    }
}

// Alternating keys of a repeat: value a at even steps, b at odd ones, every `period` up to `d`.
std::vector<KeyPoint> alternating(double period, int steps, double a, double b, double last_value, double d) {
    std::vector<KeyPoint> keys;
    // The last step may pass the clip's end and is pulled back to `d`: 14 steps of 0.3 s reach 4.2
    // and land on 4. `steps` must not be negative, or back() below would read an empty list.
    for (int m = 0; m <= steps; ++m) keys.push_back({std::min(d, m * period), m % 2 == 0 ? a : b, false});
    // A shortened last step ends partway through its swing, so the caller supplies the value
    // reached there.
    keys.back().v = last_value;
    return keys;
}

TEST(MotionPresets, NamesAndReaders) {
    EXPECT_EQ(MotionInPreset::from_name("float"), 16);
    EXPECT_EQ(MotionInPreset::from_name("none"), 0);
    // 255 stands for a name that is not in the table. The match is exact: capitals, a trailing
    // space or an empty name all miss.
    EXPECT_EQ(MotionInPreset::from_name("Zoom-in"), 255);
    EXPECT_EQ(MotionOutPreset::from_name("fade-out"), 1);
    EXPECT_EQ(MotionOutPreset::from_name("grow-out"), 10);
    EXPECT_EQ(MotionOutPreset::from_name("fade-out "), 255);
    EXPECT_EQ(MotionOutPreset::from_name(""), 255);
    EXPECT_EQ(MotionInPreset::name(12), "bounce");

    struct Case {
        const char* what;
        JsonObject extra;
        bool keyed;
        std::uint8_t in;
        std::uint8_t out;
    };
    // A missing name reads as 0 if the clip has no keys or the other preset has an entry;
    // otherwise the keys are taken as custom, 255. An entry that is not a string counts as missing
    // for its own side, yet its presence still makes the other side 0.
    const Case cases[] = {
        {"plain", {}, false, 0, 0},
        {"custom keys", {}, true, 255, 255},
        {"only an out-preset", {{"motionOutPreset", JsonValue("fade-out")}}, true, 0, 1},
        {"only an in-preset", {{"motionPreset", JsonValue("bounce")}}, false, 12, 0},
        {"capitalised name", {{"motionPreset", JsonValue("ZOOM-IN")}}, false, 255, 0},
        {"number with keys", {{"motionPreset", JsonValue(3)}}, true, 255, 0},
        {"number without keys", {{"motionPreset", JsonValue(3)}}, false, 0, 0},
    };
    for (const Case& c : cases) {
        MediaClip clip = clip_of(5);
        clip.extra = c.extra;
        // set_keyframe leaves the preset entries alone, so the names set just above are still
        // there to be read.
        if (c.keyed) set_keyframe(clip, "rotation", 1, 10);
        EXPECT_EQ(motion_in_preset(clip), c.in) << c.what;
        EXPECT_EQ(motion_out_preset(clip), c.out) << c.what;
    }
}

// Every in-preset on a 4 s clip with the default transform (x 0.5, y 0.5, scale 1, rotation 0, opacity 1).
TEST(MotionPresets, EveryInPresetAsKeys) {
    struct Case {
        std::uint8_t in;
        Keys want;
        double base_scale = 1.0;
    };
    // Short entrances place their inner keys at fixed shares of their length: pop-in lasts 0.35 s,
    // overshoots at 0.7 of it (0.245) and is opaque at 0.6 of it (0.21). Slides last 0.45 s and
    // overshoot by 0.025 at 0.72 of it (0.324). The zooms and pans stretch over the whole clip
    // instead. Preset 9 has too many keys for this table and is tested on its own below.
    std::vector<Case> cases = {
        {1, {{"scale", {{0, 1, false}, {4, 1.2, false}}}}},
        {2, {{"scale", {{0, 1.2, false}, {4, 1, false}}}}},
        {3, {{"x", {{0, 0.61, false}, {4, 0.39, false}}}}, 1.3},
        {4, {{"x", {{0, 0.39, false}, {4, 0.61, false}}}}, 1.3},
        {5,
         {{"scale", {{0, 0.5, false}, {0.245, 1.08, false}, {0.35, 1, false}}},
          {"opacity", {{0, 0, false}, {0.21, 1, false}}}}},
        {6, {{"x", {{0, -0.5, false}, {0.324, 0.525, false}, {0.45, 0.5, false}}}}},
        {7, {{"x", {{0, 1.5, false}, {0.324, 0.475, false}, {0.45, 0.5, false}}}}},
        {8, {{"y", {{0, 1.5, false}, {0.324, 0.48, false}, {0.45, 0.5, false}}}}},
        {10,
         {{"rotation", {{0, -180, false}, {0.5, 0, false}}},
          {"scale", {{0, 0.2, false}, {0.375, 1.06, false}, {0.5, 1, false}}},
          {"opacity", {{0, 0, false}, {0.2, 1, false}}}}},
        {11, {{"scale", {{0, 1, false}, {0.25, 1.25, false}}}}},
        // 14 steps of 0.3 s; the last reaches a third of the way from 0.465 back to 0.5.
        {12, {{"y", alternating(0.3, 14, 0.5, 0.465, 0.465 + 0.035 / 3.0, 4)}}},
        {13, {{"scale", alternating(0.4, 10, 1, 1.15, 1, 4)}}},
        {14, {{"rotation", {{0, 0, true}, {2, 360, true}, {4, 720, true}}}}},
        {15, {{"rotation", alternating(0.25, 16, -9, 9, -9, 4)}}},
        // The last half-swing of float is 0.7 of 1.1 s long.
        {16, {{"y", alternating(1.1, 4, 0.512, 0.488, 0.488 + 0.024 * (0.7 / 1.1), 4)}}},
    };
    for (const Case& c : cases) {
        MediaClip clip = clip_of(4);
        set_motion_in_preset(clip, c.in);
        const std::string what = std::string(MotionInPreset::name(c.in));
        expect_all(clip, c.want, what);
        // The pans raise the base scale to 1.3 and move x by 0.11 to each side of 0.5. That is
        // less than the 0.15 by which the larger picture overhangs on each side.
        EXPECT_NEAR(clip.transform.scale, c.base_scale, 1e-12) << what;
        EXPECT_EQ(clip.extra.find("motionPreset")->as_string(), what);
        EXPECT_EQ(motion_in_preset(clip), c.in);
        // The rest is the transform from before the preset, so for the pans it still has scale 1
        // although the base is now 1.3.
        EXPECT_EQ(Transform::from_value(*clip.extra.find("motionRest")), Transform{}) << what;
    }
}

TEST(MotionPresets, DropInFallsReboundsAndSettlesInStraightKeys) {
    MediaClip clip = clip_of(4);
    set_motion_in_preset(clip, 9);
    const std::vector<KeyPoint> y = keyframes_of(clip, "y");
    // T = 0.6: fall to 0.33, rebound to 0.45, settle to 0.6; the runs share their end keys.
    ASSERT_EQ(y.size(), 19u);
    for (const KeyPoint& k : y) EXPECT_TRUE(k.linear) << k.t;
    EXPECT_NEAR(y[0].v, -0.5, 1e-12);
    EXPECT_NEAR(y[3].t, 0.165, 1e-12);
    // Half the fall time covers a quarter of the distance: -0.5 + 0.5^2 * 1.0 = -0.25.
    EXPECT_NEAR(y[3].v, -0.25, 1e-12);
    EXPECT_NEAR(y[6].t, 0.33, 1e-12);
    EXPECT_NEAR(y[6].v, 0.5, 1e-12);
    EXPECT_NEAR(y[12].t, 0.45, 1e-12);
    EXPECT_NEAR(y[12].v, 0.465, 1e-12);
    EXPECT_NEAR(y[18].t, 0.6, 1e-12);
    EXPECT_NEAR(y[18].v, 0.5, 1e-12);
}

// Every out-preset on a 4 s clip: the exit starts at A = 3.55, overshoot at M = 3.676, margin e = 0.52.
TEST(MotionPresets, EveryOutPresetAsKeys) {
    std::vector<KeyPoint> drop;
    // The drop speeds up with the square of time, from 0.5 at 3.55 to 0.5 + 1.2 = 1.7 at the
    // clip's end.
    for (int k = 0; k <= 6; ++k) drop.push_back({3.55 + 0.075 * k, 0.5 + (k / 6.0) * (k / 6.0) * 1.2, true});
    const std::vector<KeyPoint> fade = {{3.55, 1, false}, {4, 0, false}};
    // The slides first move 0.025 away from their exit side and then leave by the margin: to -0.52
    // on one side, or 1 + 0.52 = 1.52 on the other.
    const std::vector<std::pair<std::uint8_t, Keys>> cases = {
        {1, {{"opacity", fade}}},
        {2, {{"scale", {{3.55, 1, false}, {4, 0.1, false}}}, {"opacity", fade}}},
        {3, {{"x", {{3.55, 0.5, false}, {3.676, 0.525, false}, {4, -0.52, false}}}}},
        {4, {{"x", {{3.55, 0.5, false}, {3.676, 0.475, false}, {4, 1.52, false}}}}},
        {5, {{"y", {{3.55, 0.5, false}, {3.676, 0.525, false}, {4, -0.52, false}}}}},
        {6, {{"y", {{3.55, 0.5, false}, {3.676, 0.475, false}, {4, 1.52, false}}}}},
        {7, {{"scale", {{3.55, 1, false}, {3.685, 1.08, false}, {4, 0.5, false}}}, {"opacity", fade}}},
        {8,
         {{"rotation", {{3.55, 0, false}, {4, 180, false}}},
          {"scale", {{3.55, 1, false}, {4, 0.2, false}}},
          {"opacity", fade}}},
        {9, {{"y", drop}}},
        {10, {{"scale", {{3.55, 1, false}, {4, 1.15, false}}}, {"opacity", fade}}},
    };
    for (const auto& [out, want] : cases) {
        MediaClip clip = clip_of(4);
        set_motion_out_preset(clip, out);
        expect_all(clip, want, std::string(MotionOutPreset::name(out)));
        EXPECT_EQ(motion_out_preset(clip), out);
        // The clip now has keys but no in-preset name. It reads as none and not as custom because
        // the out-preset accounts for the keys.
        EXPECT_EQ(motion_in_preset(clip), 0);
    }
}

TEST(MotionPresets, InAndOutTogether) {
    MediaClip clip = clip_of(10);
    clip.transform.scale = 2.0;
    set_motion_in_preset(clip, 1);
    // Preset scales multiply the rest scale: 2 * 1.2 = 2.4.
    expect_all(clip, {{"scale", {{0, 2, false}, {10, 2.4, false}}}}, "zoom-in alone");
    set_motion_out_preset(clip, 2);
    // The in-key at 10 is cut; the exit starts from the eased value at 9.55.
    expect_all(clip,
               {{"scale", {{0, 2, false}, {9.55, 2 * 1.19882145, false}, {10, 2 * 0.119882145, false}}},
                {"opacity", {{9.55, 1, false}, {10, 0, false}}}},
               "zoom-in with zoom-out");

    // Neither part may take more than half the clip, so 0.4 s leaves 0.2 s for each. Pop-in's
    // inner keys shrink along: 0.7 * 0.2 = 0.14 and 0.6 * 0.2 = 0.12.
    MediaClip tiny = clip_of(0.4);
    set_motion_in_preset(tiny, 5);
    set_motion_out_preset(tiny, 1);
    // T = 0.2 and A = 0.2: pop-in's opacity key at 0.12 stays, the fade writes 0.2 and 0.4.
    expect_all(tiny,
               {{"scale", {{0, 0.5, false}, {0.14, 1.08, false}, {0.2, 1, false}}},
                {"opacity", {{0, 0, false}, {0.12, 1, false}, {0.2, 1, false}, {0.4, 0, false}}}},
               "pop-in with fade-out");

    MediaClip one = clip_of(1);
    set_motion_in_preset(one, 12);
    expect_keys(keyframes_of(one, "y"),
                {{0, 0.5, false},
                 {0.3, 0.465, false},
                 {0.6, 0.5, false},
                 {0.9, 0.465, false},
                 {1.0, 0.465 + 0.035 * (0.1 / 0.3), false}},
                "bounce 1 s");

    MediaClip spin = clip_of(5);
    set_motion_in_preset(spin, 14);
    // The fifth second is half a turn of 2 s, so the last key adds 180 to 720.
    expect_keys(keyframes_of(spin, "rotation"), {{0, 0, true}, {2, 360, true}, {4, 720, true}, {5, 900, true}},
                "spin 5 s");

    MediaClip pulse = clip_of(300);
    set_motion_in_preset(pulse, 13);
    const std::vector<KeyPoint> scale = keyframes_of(pulse, "scale");
    // Filling 300 s at 0.4 s a step would take 750 steps. The list stops at 400, which is 160 s,
    // and the last value holds from there on.
    ASSERT_EQ(scale.size(), 401u);
    EXPECT_NEAR(scale.back().t, 160, 1e-9);
    EXPECT_EQ(value_at(pulse, "scale", 250), scale.back().v);
}

TEST(MotionPresets, NoneRestoresRestTransformAndKeys) {
    MediaClip clip = clip_of(6);
    clip.transform.x = 0.3;
    clip.transform.opacity = 0.8;
    set_keyframe(clip, "rotation", 2, 15);  // custom keys of a property no preset here owns
    set_motion_in_preset(clip, 3);          // pan-left scales the base up
    EXPECT_NEAR(clip.transform.scale, 1.3, 1e-12);
    clip.transform.x = 0.9;  // a base value moved while the preset is active returns at the next run
    set_motion_in_preset(clip, 0);
    // The rest transform was read at t = 0, where the rotation key's value already shows.
    EXPECT_EQ(clip.transform, (Transform{0.3, 0.5, 1.0, 15.0, 0.8}));
    expect_all(clip, {{"rotation", {{2, 15, false}}}}, "custom keys stay");
    for (const char* k : {"motionPreset", "motionOutPreset", "motionRest", "motionZoom"}) {
        EXPECT_FALSE(clip.extra.contains(k)) << k;
    }

    // A previous preset of 255 (custom) clears nothing by itself.
    MediaClip custom = clip_of(6);
    set_keyframe(custom, "scale", 1, 3);
    custom.extra.set("motionPreset", JsonValue("pulse?"));
    set_motion_out_preset(custom, 1);
    // The unknown name does not tell which tracks the preset wrote, so the scale key is kept.
    EXPECT_EQ(keyframes_of(custom, "scale").size(), 1u);
}

TEST(MotionPresets, MovementAddedOntoTrackedKeysAndTakenOffAgain) {
    MediaClip clip = clip_of(4);
    const std::vector<KeyPoint> tracked = {{0.1, 0.4, true}, {0.3, 0.6, true}, {2, 0.5, true}};
    set_keyframes(clip, "x", tracked);
    set_motion_in_preset(clip, 6);  // slide-in-left: x 0: X - 1, 0.324: X + 0.025, 0.45: X (X = 0.4)

    // This pointer looks into `clip.extra`, so it is read before the next preset call removes the
    // entry.
    const JsonValue* follow = clip.extra.find("motionFollow");
    ASSERT_NE(follow, nullptr);
    ASSERT_TRUE(follow->as_object().contains("x"));
    EXPECT_EQ(follow->as_object().find("x")->as_array().size(), 3u);
    // The sum of both movements is not recorded under the preset's name, so it reads as custom.
    // The tracked keys kept in `motionFollow` are what make it possible to undo.
    EXPECT_FALSE(clip.extra.contains("motionPreset"));
    EXPECT_TRUE(clip.extra.contains("motionRest"));
    EXPECT_EQ(motion_in_preset(clip), 255);

    // Keys at the union of both time sets, each the tracked value plus the slide's offset from X.
    const double X = 0.4;
    const auto slide = [X](double t) -> double {
        const std::vector<KeyPoint> k = {{0, X - 1, false}, {0.324, X + 0.025, false}, {0.45, X, false}};
        return *keyframes_value_at(k, t);
    };
    std::vector<KeyPoint> want;
    for (double t : {0.0, 0.1, 0.3, 0.324, 0.45, 2.0}) {
        // At t = 0 the tracked value is held at 0.4 and the slide is at -0.6, giving 0.4 - 0.6 -
        // 0.4 = -0.6. From 0.45 on the slide equals X and the sum is the tracked value alone.
        want.push_back({t, *keyframes_value_at(tracked, t) + slide(t) - X, true});
    }
    expect_keys(keyframes_of(clip, "x"), want, "summed x");

    // Choosing none gives the tracked keys back exactly.
    set_motion_in_preset(clip, 0);
    expect_keys(keyframes_of(clip, "x"), tracked, "restored x");
    EXPECT_EQ(clip.transform, (Transform{0.4, 0.5, 1.0, 0.0, 1.0}));  // the rest x, read at t = 0
    EXPECT_FALSE(clip.extra.contains("motionFollow"));
    EXPECT_FALSE(clip.extra.contains("motionRest"));
}

TEST(MotionPresets, ReapplyAfterDurationChange) {
    MediaClip clip = clip_of(4);
    set_motion_out_preset(clip, 3);
    clip.duration = 2;
    EXPECT_TRUE(reapply_motion_presets(clip));
    // The exit keeps its 0.45 s length and moves with the end, from 3.55 to 1.55. No keys may
    // remain at the old times.
    expect_keys(keyframes_of(clip, "x"), {{1.55, 0.5, false}, {1.676, 0.525, false}, {2, -0.52, false}}, "exit moved");
    const MediaClip once = clip;
    EXPECT_TRUE(reapply_motion_presets(clip));
    EXPECT_EQ(clip, once);  // rebuilding with the same presets and duration changes nothing

    MediaClip only_zoom = clip_of(3);
    only_zoom.extra.set("motionZoom", JsonValue(2.0));
    only_zoom.extra.set("motionRest", JsonValue(Transform{}.to_value()));
    const MediaClip before = only_zoom;
    // An amount and a rest transform without a preset name give nothing to rebuild, so the call
    // reports false and leaves the clip as it was.
    EXPECT_FALSE(reapply_motion_presets(only_zoom));
    EXPECT_EQ(only_zoom, before);
}

TEST(MotionPresets, ZoomAmount) {
    MediaClip clip = clip_of(10);
    set_zoom_motion(clip, false, 1.5);
    EXPECT_EQ(*clip.extra.find("motionZoom"), JsonValue(1.5));
    EXPECT_EQ(clip.extra.find("motionPreset")->as_string(), "zoom-out");
    expect_keys(keyframes_of(clip, "scale"), {{0, 1.5, false}, {10, 1, false}}, "zoom-out 1.5");

    set_zoom_motion(clip, true, 3.0);  // stored as given, animated with 1.2
    EXPECT_EQ(*clip.extra.find("motionZoom"), JsonValue(3.0));
    // An amount of 3.0 is not held to some upper limit but replaced by the default of 1.2.
    expect_keys(keyframes_of(clip, "scale"), {{0, 1, false}, {10, 1.2, false}}, "zoom-in 3");

    set_zoom_motion(clip, true, 2.0);
    set_motion_in_preset(clip, 3);  // pan-left drops the amount
    EXPECT_FALSE(clip.extra.contains("motionZoom"));
    set_motion_in_preset(clip, 1);
    // The keys start from 1 and not from the pan's 1.3, as the rest transform is restored before
    // the new preset is written. The end at 1.2 shows that the earlier amount of 2.0 is gone.
    expect_keys(keyframes_of(clip, "scale"), {{0, 1, false}, {10, 1.2, false}}, "zoom-in again");

    set_zoom_motion(clip, true, std::nan(""));
    // JSON has no NaN, so the amount is stored as null.
    EXPECT_TRUE(clip.extra.find("motionZoom")->is_null());

    const MediaClip before = clip;
    set_motion_in_preset(clip, 17);  // outside the table: refused
    EXPECT_EQ(clip, before);
}

TEST(MotionPresets, ClearingKeepsBetweenModeAndKeys) {
    MediaClip clip = clip_of(4);
    clip.extra.set("motionBetween", JsonValue("hold"));
    set_motion_in_preset(clip, 11);
    const auto keys = clip.keyframes;
    clear_motion_presets(clip);
    EXPECT_EQ(clip.keyframes, keys);
    EXPECT_EQ(clip.extra, (JsonObject{{"motionBetween", JsonValue("hold")}}));
    // The keys outlive the names, so the clip now counts as having custom motion.
    EXPECT_EQ(motion_in_preset(clip), 255);
}

}  // namespace
