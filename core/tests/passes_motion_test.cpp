// Keyframe and motion helpers; focus zooms, cursor samples and camera bubbles.

#include <gtest/gtest.h>

#include <cmath>

#include "core/motion/keyframes.hpp"
#include "core/passes/key_lists.hpp"
#include "core/passes/zoom_lists.hpp"
#include "core/tests/passes_support.hpp"

namespace passtest {

namespace {

// Takes any JSON value, so tests can store a "linear" of the wrong type; without one the key is
// left out altogether.
Keyframe mo_key(double t, double v, std::optional<JsonValue> linear = std::nullopt) {
    Keyframe k{t, v, {}};
    if (linear) k.extra.set("linear", *linear);
    return k;
}

FocusZoom mo_zoom(std::string id, double start) {
    FocusZoom z;
    z.id = std::move(id);
    z.start = start;
    z.end = start + 1.0;
    return z;
}

// Keeps the list order, so a check on the ids also shows how equal starts were arranged.
std::vector<std::string> mo_zoom_ids(const std::vector<FocusZoom>& zooms) {
    std::vector<std::string> out;
    for (const FocusZoom& z : zooms) out.push_back(z.id);
    return out;
}

}  // namespace

TEST(PassesKeys, LinearOnlyForAJsonTrue) {
    const std::vector<Keyframe> keys = {mo_key(0, 1, JsonValue(true)), mo_key(1, 2, JsonValue("true")),
                                        mo_key(2, 3, JsonValue(false)), mo_key(3, 4), mo_key(4, 5, JsonValue(1))};
    const auto points = keyframes_to_points(keys);
    ASSERT_EQ(points.size(), 5u);
    EXPECT_TRUE(points[0].linear);
    // The text "true", false, a missing key and the number 1 all read as not linear.
    for (std::size_t i = 1; i < points.size(); ++i) EXPECT_FALSE(points[i].linear) << i;
    EXPECT_EQ(points[3], (KeyPoint{3, 4, false}));
}

TEST(PassesKeys, StableTimeOrders) {
    // Sorting uses a total order: -0.0 goes before 0.0, equal times keep their order and NaN goes
    // last. A plain less-than would not order NaN consistently, which a sort requires.
    std::vector<Keyframe> keys = {mo_key(1, 1), mo_key(0.0, 2), mo_key(-0.0, 3), mo_key(1, 4), mo_key(std::nan(""), 5)};
    sort_keyframes(keys);
    std::vector<double> values;
    for (const Keyframe& k : keys) values.push_back(k.v);
    EXPECT_EQ(values, (std::vector<double>{3, 2, 1, 4, 5}));
    std::vector<CursorSample> samples = {{2, 1, 0}, {1, 2, 0}, {2, 3, 0}};
    sort_key_points(samples);
    EXPECT_EQ(samples, (std::vector<CursorSample>{{1, 2, 0}, {2, 1, 0}, {2, 3, 0}}));
}

// Times are sorted and each is compared with the last one kept, not the last one seen. In the
// third row 0.01 merges into 0.0, 0.02 is more than 1/60 from 0.0 and stays, and 0.03 merges into
// 0.02.
TEST(PassesKeys, ClipKeyTimesMergeWithinOneSixtieth) {
    const struct {
        KeyframesMap keys;
        std::vector<double> times;
    } cases[] = {
        {{{"x", {mo_key(1.0, 0)}}, {"scale", {mo_key(1.01, 0)}}}, {1.0}},
        {{{"x", {mo_key(1.0, 0)}}, {"scale", {mo_key(1.02, 0)}}}, {1.0, 1.02}},
        {{{"x", {mo_key(0.03, 0), mo_key(0.0, 0), mo_key(0.01, 0), mo_key(0.02, 0)}}}, {0.0, 0.02}},
        {{{"maskX", {mo_key(0.5, 0)}}, {"volume", {mo_key(2.0, 0)}}}, {2.0}},  // only the six animated names
    };
    for (const auto& c : cases) {
        MediaClip m = media("a", "v", 0, 5);
        m.keyframes = c.keys;
        EXPECT_EQ(keyframe_times(m), c.times);
    }
    MediaClip m = media("a", "v", 0, 5);
    m.keyframes =
        KeyframesMap{{"volume", {mo_key(0.1, 0)}}, {"x", {mo_key(0.9, 0), mo_key(0.2, 0)}}, {"y", {mo_key(0.5, 0)}}};
    // Neither merged nor sorted as a whole: times are sorted within each property, and the
    // properties follow a fixed order, so the volume key at 0.1 comes last.
    EXPECT_EQ(key_times_of_clip(m), (std::vector<double>{0.2, 0.9, 0.5, 0.1}));
}

TEST(PassesKeys, PresetPropertiesAndRestKeys) {
    const std::vector<std::string_view> none;
    // The names of both presets are joined and then the further ones added. Duplicates stay, so a
    // caller that needs each name once has to remove them.
    EXPECT_EQ(preset_properties(10, 1, none),
              (std::vector<std::string_view>{"rotation", "scale", "opacity", "opacity"}));
    EXPECT_TRUE(preset_properties(0, 0, none).empty());
    EXPECT_EQ(preset_properties(5, 7, none), (std::vector<std::string_view>{"scale", "opacity", "scale", "opacity"}));
    const std::vector<std::string_view> further = {"volume"};
    EXPECT_EQ(preset_properties(3, 5, further), (std::vector<std::string_view>{"x", "y", "volume"}));
    EXPECT_TRUE(preset_properties(17, 11, none).empty());  // not a preset

    MediaClip m = media("a", "v", 0, 5);
    m.keyframes = KeyframesMap{{"x", {mo_key(1, 0.2)}}, {"y", {mo_key(2, 0.4)}}, {"scale", {}}};
    const std::vector<std::string_view> names = {"x", "y", "scale", "rotation"};
    const std::vector<std::string_view> p = {"x", "y"}, q = {"x"}, r = {"x", "y", "scale"};
    // x is in all three lists and drops out, while y, in p and r but not in q, stays. scale has an
    // empty key list and rotation none, so neither gives an entry.
    const auto rest = rest_keys_of(m, names, p, q, r);
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest[0].first, "y");
    EXPECT_EQ(rest[0].second, (std::vector<KeyPoint>{{2, 0.4, false}}));
}

TEST(PassesKeys, CombinedKeysOverMergedTimes) {
    const std::vector<KeyPoint> a = {{0.0, 1.0, true}, {1.0, 3.0, true}};
    const std::vector<KeyPoint> b = {{0.5, 10.0, false}, {1.0 + 5e-7, 20.0, false}};
    // One list after the other, neither sorted nor merged. Merging then sorts them and folds 1.0 +
    // 5e-7 into 1.0.
    EXPECT_EQ(key_times_of_two(a, b), (std::vector<double>{0.0, 1.0, 0.5, 1.0 + 5e-7}));
    const std::vector<double> times = merged_key_times(a, b);
    EXPECT_EQ(times, (std::vector<double>{0.0, 0.5, 1.0}));
    // Each value is a + b less the last argument, with both lists read at the same time. At 0.5
    // the linear a is halfway at 2 and b is 10, so 2 + 10 - 0.5 = 11.5; before its first key b
    // holds 10.
    const auto combined = combined_key_points(times, a, b, 1.0, 0.5);
    const double values[] = {10.5, 11.5, 22.5};
    ASSERT_EQ(combined.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(combined[i].t, times[i]);
        EXPECT_TRUE(combined[i].linear);
        EXPECT_NEAR(combined[i].v, values[i], 1e-6);
    }
    // An empty list reads as d.
    EXPECT_EQ(combined_value_at(0.5, {}, b, 7.0, 1.0), (KeyPoint{0.5, 16.0, true}));
}

TEST(PassesKeys, PanOffsetsMedianAndLinearKeys) {
    // The offset is 0.5 + z x (0.5 - p), held within (z - 1) / 2 of the middle so that the picture
    // still covers the frame. For z = 3 and p = 0.9 that is 0.5 - 1.2 = -0.7, held at -0.5. At z =
    // 1 there is no room to move, and a NaN zoom also gives the middle.
    const struct {
        double z, p, offset;
    } cases[] = {{2, 0.5, 0.5}, {2, 0, 1.0},      {2, 1, 0.0},    {2, -1, 1.0}, {1, 0, 0.5},
                 {1, 1, 0.5},   {qnan, 0.2, 0.5}, {3, 0.9, -0.5}, {3, 0.6, 0.2}};
    for (const auto& c : cases) {
        const std::vector<PathSample> track = {{0.0, c.p}};
        EXPECT_NEAR(pan_offsets(track, c.z)[0], c.offset, 1e-12) << c.z << " " << c.p;
    }
    const std::vector<double> values = {0, 10, 0, 10, 0};
    for (std::size_t i = 0; i < values.size(); ++i) EXPECT_EQ(median_at(values, i), 0.0) << i;
    // The window reaches two values to each side and is cut off at the ends of the list. Here it
    // holds 1, 5, 2, 8; with an even count the lower middle value is taken, 2 and not 3.5.
    EXPECT_EQ(median_at(std::vector<double>{1, 5, 2, 8, 3}, 1), 2.0);
    EXPECT_EQ(median_at(std::vector<double>{4, qnan, 1}, 1), 4.0);  // NaN sorts last
    const std::vector<PathSample> path = {{0, 0.1}, {1, 0.2}};
    EXPECT_EQ(linear_key_points(path), (std::vector<KeyPoint>{{0, 0.1, true}, {1, 0.2, true}}));
}

TEST(PassesZooms, OrderRemovalAndCropMapping) {
    std::vector<FocusZoom> zooms = {mo_zoom("a", 3), mo_zoom("b", 1), mo_zoom("c", 1)};
    sort_focus_zooms(zooms);
    EXPECT_EQ(mo_zoom_ids(zooms), (std::vector<std::string>{"b", "c", "a"}));
    zooms.push_back(mo_zoom("b", 5));
    // An id that is not there changes nothing, while a known one removes every zoom with that id,
    // both "b" entries here.
    remove_focus_zoom(zooms, "none");
    EXPECT_EQ(zooms.size(), 4u);
    remove_focus_zoom(zooms, "b");
    EXPECT_EQ(mo_zoom_ids(zooms), (std::vector<std::string>{"c", "a"}));

    FocusZoom z = mo_zoom("z", 0);
    z.x = 0.5;
    z.y = 0.2;
    z.w = 0.004;
    z.h = 0.5;
    z.path = {{0.4, 0.51, 1.5}};
    z.extra.set("note", JsonValue(1));
    Crop crop;
    crop.left = 0.5;
    crop.right = 0.49;  // 0.01 left across: held at 0.02
    crop.top = 0.1;
    // Positions become (value - crop edge) / size left, held in 0 to 1: the path point's x is 0.01
    // / 0.02 = 0.5, and its y of 1.5 ends at 1.0. Times and extra fields pass through unchanged.
    const auto mapped = focus_plan_zooms(std::vector<FocusZoom>{z}, crop);
    ASSERT_EQ(mapped.size(), 1u);
    EXPECT_NEAR(mapped[0].x, 0.0, 1e-12);
    EXPECT_NEAR(mapped[0].w, 0.2, 1e-9);  // 0.004 / 0.02
    EXPECT_NEAR(mapped[0].y, 0.1 / 0.9, 1e-12);
    EXPECT_NEAR(mapped[0].path[0].x, 0.5, 1e-9);
    EXPECT_EQ(mapped[0].path[0].t, 0.4);
    EXPECT_EQ(mapped[0].path[0].y, 1.0);
    EXPECT_EQ(mapped[0].extra, z.extra);
    // A box that maps to nothing keeps a width of 0.01.
    FocusZoom outside = z;
    outside.x = 0.9;
    // The sizes passed in are those left after cropping, with the width already held at 0.02.
    EXPECT_EQ(zoom_in_crop(outside, crop, 0.02, 0.9).w, 0.01);
}

TEST(PassesZooms, FollowSamplesWindowAndClamp) {
    MediaClip m = media("a", "v", 0, 10);
    m.source_in = 0.0;
    const std::vector<CursorSample> samples = {{1.69, 0.5, 0.5}, {1.71, 1.2, -0.1}, {5.0, 0.3, 0.3}, {10.5, 0.1, 0.1}};
    // The window opens 0.3 s early, at 1.7, so 1.71 is in and 1.69 is not. Positions are held in 0
    // to 1, but the sample keeps its own time.
    EXPECT_EQ(follow_samples(samples, m, 2.0, 3.0), (std::vector<CursorSample>{{1.71, 1.0, 0.0}}));
    m.reversed = true;
    // Reversed footage runs from the end: source second 5 plays at 10 - 5 = 5, inside the window,
    // and source second 1 plays at 9.
    EXPECT_EQ(follow_samples(samples, m, 4.0, 5.0), (std::vector<CursorSample>{{5.0, 0.3, 0.3}}));
    EXPECT_EQ(clip_time_at_source(m, 1.0), 9.0);
    m.source_in = 2.0;
    m.speed = 2.0;
    m.reversed.reset();
    // (6 - 2) / 2 = 2. At double speed the 10 s clip covers source seconds 2 to 22, so 1 and 23
    // have no clip time.
    EXPECT_EQ(clip_time_at_source(m, 6.0), 2.0);
    EXPECT_EQ(clip_time_at_source(m, 1.0), std::nullopt);   // before the clip's source
    EXPECT_EQ(clip_time_at_source(m, 23.0), std::nullopt);  // after it
}

TEST(PassesZooms, SmoothedSamplesWeighTheirNeighbours) {
    const std::vector<CursorSample> samples = {{0.0, 0.0, 0.0}, {0.1, 1.0, 1.0}, {0.2, 0.0, 0.5}, {5.0, 0.7, 0.7}};
    const auto smoothed = smoothed_cursor_samples(samples, 0.15, 0.05);
    ASSERT_EQ(smoothed.size(), 4u);
    // The neighbours' weight, exp(-0.5 x (0.1 / 0.05)^2). Dividing by the sum of weights keeps the
    // result an average, and it is built from the original samples, not from ones already
    // smoothed.
    const double e = std::exp(-0.5 * 4.0);  // a neighbour 0.1 s away at sigma 0.05
    EXPECT_NEAR(smoothed[1].x, 1.0 / (1.0 + 2.0 * e), 1e-12);
    EXPECT_NEAR(smoothed[1].y, (1.0 + 0.5 * e) / (1.0 + 2.0 * e), 1e-12);
    EXPECT_EQ(smoothed[1].t, 0.1);
    EXPECT_EQ(smoothed[3], samples[3]);  // alone in its window
}

TEST(PassesZooms, CameraBubblesOfMediaClipsOnly) {
    Project p = project();
    p.tracks = {track("v"), track("t", TrackKind::Text)};
    Bubble b;
    b.corner = Bubble::Corner::TopLeft;
    MediaClip good = media("b", "v", 0, 1);
    good.extra.set("bubble", b.to_value());
    MediaClip bad = media("a", "v", 2, 1);
    bad.extra.set("bubble", JsonValue("round"));
    CaptionClip cap = caption("c", "t", 0, 1, "auto");
    cap.extra.set("bubble", b.to_value());
    put(p, good);
    put(p, bad);
    put(p, cap);
    put(p, media("d", "v", 4, 1));
    // Only "b" is listed: the text "round" is not a bubble, the caption's valid one is ignored
    // because of its kind, and "d" has none.
    EXPECT_EQ(camera_bubbles(p), (std::vector<BubbleEntry>{{"b", b}}));
}

}  // namespace passtest
