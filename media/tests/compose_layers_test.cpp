/*
 * Builds small projects in memory, turns them into draw lists with media::build_layers and checks
 * the order, kind and values of the items that come back. Clips get their less common settings as
 * JSON extras, are added to a project and are then read back as layers. Two later cases go past
 * the project: one turns adjustment clips straight into records, the other runs an adjustment on
 * pixels. No test shares a project with another, so they can run alone and in any order. Within a
 * test, an index such as items[1] is used only after the list or its size has been asserted.
 */
#include "media/compose/layers.hpp"

#include "core/forms/layer_steps.hpp"
#include "media/compose/adjustment.hpp"
#include "media/compose/placement.hpp"
#include "media/kernels/adjust.hpp"
#include "media/tests/compose_support.hpp"

#include <gtest/gtest.h>

namespace compose_layers_cases {

using composetest::add;
using composetest::clip;
using composetest::json;
using composetest::track;

// Turns an item list into one text per item, so that a single comparison covers count, order and
// role. A clip gives "c1", its blurred background "c1:fill" and the copy that leaves through a
// transition "c1:out".
std::vector<std::string> describe(const std::vector<media::LayerItem>& items) {
    std::vector<std::string> out;
    for (const auto& i : items) out.push_back(i.clip_id + (i.is_fill ? ":fill" : "") + (i.is_outgoing ? ":out" : ""));
    return out;
}

TEST(ComposeLayers, OneClipAndItsBlurredFill) {
    core::Project p = composetest::project({track("t1")});
    core::MediaClip c = clip("c1", "t1", "v", 0, 3);
    add(p, c);
    auto items = media::build_layers(p);
    ASSERT_EQ(describe(items), (std::vector<std::string>{"c1"}));
    EXPECT_EQ(items[0].layer.source_path, "/media/v.mp4");
    EXPECT_EQ(items[0].layer.transition.side, media::TransitionSide::None);

    c.extra.insert("blurFill", core::JsonValue(true));
    c.extra.insert("blurFillAmount", core::JsonValue(std::uint64_t{1}));
    // The mask is there to tell the two items apart: the clip proper must keep it, while the fill
    // must not, or the backdrop would be cut to the same shape.
    c.extra.insert("mask", json(R"({"shape":"rect"})"));
    // The clip goes in again under the same id and takes the place of the first one. If both were
    // kept, the list below would have another c1 in it.
    add(p, c);
    items = media::build_layers(p);
    // The fill must come before its clip, because items are drawn in list order and the backdrop
    // belongs underneath.
    ASSERT_EQ(describe(items), (std::vector<std::string>{"c1:fill", "c1"}));
    const media::Layer& fill = items[0].layer;
    EXPECT_EQ(fill.scale, core::fill_frame_scale(p, c) * 1.12);
    EXPECT_EQ(fill.blur, 1.0f) << "an integer amount reads as a number";
    EXPECT_EQ(fill.look.exposure, -0.25f);
    EXPECT_FALSE(fill.mask);
    EXPECT_TRUE(items[1].layer.mask);
}

// Each clip except "not-bool" has its own reason to stay out of the draw list: a hidden track, a
// true disabled flag, media without a picture to draw, an adjustment, an unknown media id, or an
// audio track. The clips on t1 start 2 apart and never overlap, so none is missing because of
// another.
TEST(ComposeLayers, ClipsThatDrawNothing) {
    core::Project p = composetest::project({track("hidden"), track("t1"), track("snd", core::TrackKind::Audio)});
    p.tracks[0].hidden = true;
    add(p, clip("on-hidden", "hidden", "v", 0, 2));
    core::MediaClip disabled = clip("disabled", "t1", "v", 0, 2);
    disabled.extra.insert("disabled", core::JsonValue(true));
    add(p, disabled);
    core::MediaClip not_bool = clip("not-bool", "t1", "v", 2, 2);
    not_bool.extra.insert("disabled", core::JsonValue("yes"));  // only a JSON true counts
    add(p, not_bool);
    add(p, clip("sound", "t1", "a", 4, 2));
    add(p, clip("adjust", "t1", "adjustment-layer", 6, 2));
    add(p, clip("missing", "t1", "nope", 8, 2));
    add(p, clip("on-audio-track", "snd", "v", 0, 2));
    EXPECT_EQ(describe(media::build_layers(p)), (std::vector<std::string>{"not-bool"}));
}

TEST(ComposeLayers, TransitionsBetweenNeighbours) {
    // One row per pair of neighbours. The first clip always runs from 0 to 2, so second_start
    // alone decides whether the two count as touching.
    struct Case {
        const char* name;
        double second_start, second_length;
        const char* transition;
        std::vector<std::string> items;
        core::TransitionKind kind;
        core::TransitionDirection direction;
        // The length expected after limiting, which may differ from the duration in the JSON: 5 is
        // cut to the clip's length of 1.0, and 0.01 is raised to one frame, 1/30.
        double length;
    };
    // A gap of 0.02 is below one frame (1/30, about 0.033) and still yields an outgoing copy; a
    // gap of 0.2 does not, so the second clip comes in alone and its fade turns into a dissolve.
    // Rows without a direction in the JSON show the default of their kind: right for wipe, up for
    // roll, left for slide and zoom.
    const Case cases[] = {
        {"adjacent wipe",
         2.0,
         3.0,
         R"({"kind":"wipe","duration":0.5})",
         {"c1", "c1:out", "c2"},
         core::TransitionKind::Wipe,
         core::TransitionDirection::Right,
         0.5},
        {"within a frame counts as adjacent",
         2.02,
         3.0,
         R"({"kind":"roll","duration":0.5})",
         {"c1", "c1:out", "c2"},
         core::TransitionKind::Roll,
         core::TransitionDirection::Up,
         0.5},
        {"gap: fade drawn alone as dissolve",
         2.2,
         3.0,
         R"({"kind":"fade","duration":0.5,"direction":"down"})",
         {"c1", "c2"},
         core::TransitionKind::Dissolve,
         core::TransitionDirection::Down,
         0.5},
        {"longer than the clip",
         2.0,
         1.0,
         R"({"kind":"slide","duration":5})",
         {"c1", "c1:out", "c2"},
         core::TransitionKind::Slide,
         core::TransitionDirection::Left,
         1.0},
        {"shorter than a frame",
         2.0,
         3.0,
         R"({"kind":"zoom","duration":0.01})",
         {"c1", "c1:out", "c2"},
         core::TransitionKind::Zoom,
         core::TransitionDirection::Left,
         1.0 / 30.0},
    };
    for (const Case& c : cases) {
        core::Project p = composetest::project({track("t1")});
        core::MediaClip first = clip("c1", "t1", "v", 0, 2);
        // A source offset and a speed other than 1 make the freeze point distinctive: 2 of
        // timeline at speed 2 uses 4 of source, so the clip stops at 1 + 4 = 5. Forgetting either
        // the offset or the speed would give 4 or 3.
        first.source_in = 1.0;
        first.speed = 2.0;
        add(p, first);
        core::MediaClip second = clip("c2", "t1", "v", c.second_start, c.second_length);
        second.transition_in = json(c.transition);
        add(p, second);
        const auto items = media::build_layers(p);
        ASSERT_EQ(describe(items), c.items) << c.name;
        // The incoming clip is last in both shapes of the list, with or without an outgoing copy,
        // so back() finds it in every row.
        const media::Layer& in = items.back().layer;
        EXPECT_EQ(in.transition.kind, c.kind) << c.name;
        EXPECT_EQ(in.transition.direction, c.direction) << c.name;
        EXPECT_NEAR(in.transition.duration, c.length, 1e-12) << c.name;
        EXPECT_EQ(in.transition.side, media::TransitionSide::Incoming);
        EXPECT_EQ(in.transition.strength, core::TransitionStrength::Normal);
        // Three items mean that an outgoing copy exists, and it sits between the two clips.
        if (items.size() == 3) {
            const media::Layer& out = items[1].layer;
            EXPECT_EQ(out.transition.side, media::TransitionSide::Outgoing) << c.name;
            EXPECT_EQ(out.transition.kind, c.kind);
            // The copy starts where the second clip starts, not where the first one ended; with
            // the 0.02 gap that is 2.02 rather than 2.0. It lasts just as long as the transition.
            EXPECT_EQ(out.start, c.second_start);
            EXPECT_NEAR(out.duration, c.length, 1e-12);
            EXPECT_EQ(out.source_in, 1.0 + 2.0 * 2.0) << "the source point where the first clip stopped";
        }
    }
}

// The outgoing copy takes over the state its clip had at the cut. Position keys are resolved to
// one fixed value there, because the copy has a new start and the old key times would no longer
// fit it.
TEST(ComposeLayers, OutgoingCopyIsFrozenAtTheEnd) {
    core::Project p = composetest::project({track("t1")});
    core::MediaClip first = clip("c1", "t1", "v", 0, 2);
    first.keyframes = core::KeyframesMap{{"x", {core::Keyframe{0.0, 0.2, {}}, core::Keyframe{2.0, 0.8, {}}}}};
    first.reversed = true;
    // Played in reverse, the clip reaches its source_in at the cut, so the copy needs source from
    // before that point. Only 0.3 is left where 0.5 is wanted, which would give -0.2 without the
    // lower limit of 0.
    first.source_in = 0.3;
    first.extra.insert("effect", json(R"({"kind":"vhs","ease":0.5})"));
    add(p, first);
    core::MediaClip second = clip("c2", "t1", "v", 2, 2);
    second.transition_in = json(R"({"kind":"dissolve","duration":0.5})");
    add(p, second);
    const auto items = media::build_layers(p);
    ASSERT_EQ(describe(items), (std::vector<std::string>{"c1", "c1:out", "c2"}));
    const media::Layer& out = items[1].layer;
    EXPECT_DOUBLE_EQ(out.x, 0.8);
    EXPECT_FALSE(out.transform_keys);
    EXPECT_FALSE(out.effect) << "an eased effect is dropped";
    // The original item keeps the eased effect, so the drop applies to the copy alone and must not
    // change the clip it was made from.
    EXPECT_TRUE(items[0].layer.effect);
    EXPECT_EQ(out.source_in, 0.0) << "reversed: max(0, 0.3 - 1 × 0.5)";
}

TEST(ComposeLayers, ValuesReadFromExtras) {
    core::Project p = composetest::project({track("t1")});
    core::MediaClip c = clip("c1", "t1", "v", 0, 3);
    c.crop.left = 0.1;
    // The value is longer than the clip on purpose: 5 is held to the length of 3. The second clip
    // covers the other end, where -1 becomes 0.
    c.picture_fade_out = 5;  // the picture fades by its own, not by its sound's
    c.fade_out = 1;
    c.extra.insert("flipH", core::JsonValue(true));
    // An integer is accepted for a number, and a negative angle passes through unchanged. A clip
    // without the key gets 180, as c2 shows.
    c.extra.insert("shutterAngle", core::JsonValue(std::int64_t{-90}));
    c.extra.insert("motionBlur", core::JsonValue(1.0));  // not a boolean: off
    c.extra.insert("grade", json(R"({"mids":{"x":0,"y":0,"level":0}})"));
    c.extra.insert("lut", core::JsonValue("/luts/a.cube"));
    c.extra.insert("look", json(R"({"filter":"warm","strength":1})"));
    c.extra.insert("steady", json(R"({"zoom":2})"));
    c.extra.insert("blend", core::JsonValue("screen"));
    add(p, c);
    core::MediaClip d = clip("c2", "t1", "i", 3, 2);
    d.picture_fade_out = -1;
    d.extra.insert("grade", json(R"({"glow":0.002})"));
    d.extra.insert("steady", json(R"({"zoom":"2"})"));
    add(p, d);
    const auto items = media::build_layers(p);
    ASSERT_EQ(items.size(), 2u);
    const media::Layer& a = items[0].layer;
    EXPECT_TRUE(a.mirror);
    // Mirroring swaps the side crops as well: 0.1 cut from the left becomes 0.1 cut from the
    // right, so the same part of the source is hidden after the flip.
    EXPECT_EQ(a.crop.left, 0.0);
    EXPECT_EQ(a.crop.right, 0.1);
    EXPECT_EQ(a.fade_out, 3.0);
    EXPECT_EQ(a.shutter_angle, -90.0);
    EXPECT_FALSE(a.motion_blur);
    EXPECT_FALSE(a.grade) << "all zero";
    EXPECT_EQ(a.lut_path, "/luts/a.cube");
    EXPECT_FLOAT_EQ(a.look.temperature, 0.35f);
    ASSERT_TRUE(a.steady);
    EXPECT_EQ(a.steady->zoom, 2.0);
    EXPECT_EQ(a.blend, media::BlendMode::Screen);
    EXPECT_FALSE(a.still);
    const media::Layer& b = items[1].layer;
    EXPECT_EQ(b.fade_out, 0.0);
    EXPECT_TRUE(b.grade) << "a single value of 0.002 keeps the grade";
    EXPECT_FALSE(b.steady) << "zoom must be a number";
    EXPECT_TRUE(b.still);
    EXPECT_EQ(b.shutter_angle, 180.0);
}

// Covers two orders at once: tracks are listed top to bottom but drawn bottom to top, and an
// adjustment reaches only tracks below its own.
TEST(ComposeLayers, TracksDrawBottomFirstAndAdjustmentsActOnLowerTracks) {
    // List order top → bottom; the bottom track is visited first.
    core::Project p = composetest::project({track("top"), track("middle"), track("bottom")});
    add(p, clip("b", "bottom", "v", 0, 10));
    add(p, clip("m", "middle", "v", 0, 10));
    add(p, clip("late", "bottom", "v", 20, 5));
    core::MediaClip only = clip("adj-only-bottom", "top", "adjustment-layer", 2, 3);
    only.extra.insert("onlyTracks", json(R"(["bottom"])"));
    add(p, only);
    core::MediaClip all = clip("adj-all", "top", "adjustment-layer", 0, 1);
    // The 3 makes the whole list invalid rather than being skipped. Were "bottom" still honoured,
    // the middle clip would lose this adjustment and the last check on starts would fail.
    all.extra.insert("onlyTracks", json(R"(["bottom", 3])"));  // not all texts: counts as absent
    add(p, all);
    // Sits on the same track as "b" and overlaps it fully, yet must not act on it. Its start of 0
    // would show up as an extra 0.0 in the lists below, as would that of "adj-off".
    add(p, clip("adj-same", "bottom", "adjustment-layer", 0, 10));
    core::MediaClip off = clip("adj-off", "top", "adjustment-layer", 0, 10);
    off.extra.insert("disabled", core::JsonValue(true));
    add(p, off);

    const auto items = media::build_layers(p);
    ASSERT_EQ(describe(items), (std::vector<std::string>{"b", "late", "m"}));
    // Stands for each adjustment by its start time, which is enough to tell the two expected ones
    // apart: 0 for adj-all and 2 for adj-only-bottom.
    auto starts = [](const media::Layer& l) {
        std::vector<double> s;
        for (const auto& a : l.adjustments) s.push_back(a->start);
        return s;
    };
    EXPECT_EQ(starts(items[0].layer), (std::vector<double>{0.0, 2.0})) << "both top adjustments, in list order";
    EXPECT_EQ(starts(items[1].layer), std::vector<double>{}) << "no overlap in time";
    EXPECT_EQ(starts(items[2].layer), (std::vector<double>{0.0})) << "onlyTracks excludes the middle track";

    // Index 1 is the adjustment that runs from 2 for 3. Its span is half open: 2.0 belongs to it,
    // 5.0 no longer does, so back-to-back adjustments never both apply at the boundary.
    const media::AdjustmentLayer& a = *items[0].layer.adjustments[1];
    EXPECT_TRUE(a.active_at(2.0));
    EXPECT_TRUE(a.active_at(4.99));
    EXPECT_FALSE(a.active_at(5.0));
}

TEST(ComposeLayers, AdjustmentRecordAndItsEasedEffect) {
    core::MediaClip c = clip("adj", "t", "adjustment-layer", 2, 1.5);
    c.extra.insert("rangeEffect", json(R"({"kind":"vhs","ease":1})"));
    c.extra.insert("effect", json(R"({"kind":"glitch"})"));  // an adjustment reads only rangeEffect
    c.extra.insert("grade", json(R"({"grain":0})"));
    c.extra.insert("lut", core::JsonValue("/no/such.cube"));
    const auto a = media::adjustment_layer_of(core::Clip(c));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->end, 3.5);
    EXPECT_FALSE(a->grade);
    ASSERT_TRUE(a->effect);
    EXPECT_EQ(a->effect->kind, core::ClipEffectKind::Vhs);
    // The three times lie in the fade in, at the exact middle and in the fade out of a record that
    // spans 2 to 3.5. An ease of 1 at both ends cannot fit into 1.5, yet the mix must still reach
    // full strength at 2.75, which is 0.75 from either end.
    const auto early = media::adjustment_effect_at(*a, 2.375);
    const auto middle = media::adjustment_effect_at(*a, 2.75);
    const auto late = media::adjustment_effect_at(*a, 3.4);
    ASSERT_TRUE(early && middle && late);
    EXPECT_LT(early->effect.mix, 1.0f);
    EXPECT_EQ(middle->effect.mix, 1.0f);
    EXPECT_LT(late->effect.mix, 1.0f);
    // Effect time counts from the start of the adjustment: 2.75 - 2 = 0.75.
    EXPECT_DOUBLE_EQ(middle->time, 0.75);
    EXPECT_FALSE(media::adjustment_layer_of(core::Clip(clip("x", "t", "v", 0, 1))));

    // Which grades are neutral: wheels by magnitude, grain, glow and halation only upwards.
    const std::pair<const char*, bool> grades[] = {{R"({"shadows":{"x":0.0009,"y":-0.0009,"level":0}})", false},
                                                   {R"({"mids":{"x":-0.001,"y":0,"level":0}})", true},
                                                   {R"({"grain":-0.5})", false},
                                                   {R"({"grain_size":2,"halation_threshold":0.5})", false},
                                                   {R"({"glow":0.001})", true},
                                                   {R"({"halation":0.0009})", false}};
    // A neutral grade leaves the record itself in place; only its grade field is empty. The limit
    // is inclusive, so 0.001 is kept and 0.0009 is not.
    for (const auto& [text, kept] : grades) {
        core::MediaClip g = clip("adj", "t", "adjustment-layer", 0, 1);
        g.extra.insert("grade", json(text));
        const auto layer = media::adjustment_layer_of(core::Clip(g));
        ASSERT_TRUE(layer) << text;
        EXPECT_EQ(layer->grade.has_value(), kept) << text;
    }
}

}  // namespace compose_layers_cases

namespace compose_layers_cases {

TEST(ComposeLayers, AdjustmentStepsRunWithoutAnUnreadableLut) {
    media::AdjustmentLayer a;
    a.start = 0;
    a.end = 2;
    a.look.brightness = 0.3f;
    a.lut_path = "/no/such/file.cube";
    const media::RgbaFrame src = composetest::noise(24, 16);
    media::RgbaFrame got = src;
    // A true result stands for a returned error here, not for success.
    EXPECT_TRUE(media::apply_adjustment_layer(a, got, 0, 0, 24, 16, 1.0, media::adjustment_effect_at(a, 1.0)))
        << "the unreadable LUT's failure comes back for the caller to report";
    media::RgbaFrame want = src;
    media::apply_basic_adjustments_region(want, a.look, 0, 0, 24, 16);
    // Guards the next check: if the look changed no pixel, the two frames would match even with
    // the look never run.
    EXPECT_NE(want.data, src.data);
    EXPECT_EQ(got.data, want.data) << "the LUT step is left out, the look still runs";
}

}  // namespace compose_layers_cases
