/*
 * Checks how a layer's stored values turn into what is drawn at a given moment: the source time,
 * the placement, the masks, the crop and the size a still is prepared at. A second group of tests,
 * ComposeClipLook, covers the look and grade records in a clip's extras, including when a write
 * removes them. Times passed in are timeline times, while keys count from the layer's start, so
 * several cases use a start other than 0 to keep the two apart. The tests share only small
 * builders and no state.
 */
#include "media/compose/placement.hpp"

#include "media/compose/clip_look.hpp"
#include "media/compose/still_layer.hpp"
#include "media/tests/compose_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace compose_placement_cases {

using core::KeyPoint;

media::Layer timed_layer() {
    media::Layer l;
    l.start = 10;
    l.duration = 4;
    l.source_in = 2;
    l.speed = 1.5;
    return l;
}

TEST(ComposePlacement, SourceTimeIsHeldToTheClipAndFollowsReversalAndRamp) {
    struct Case {
        const char* name;
        bool reversed, still, ramp;
        double time, expected;
    };
    // Plain playback at 11 gives 2 + 1 × 1.5 = 3.5, and reversed it gives 2 + (4 - 1) × 1.5 = 6.5.
    // Times outside the clip are held to its ends. A ramp changes the pace in between but not the
    // ends, which stay at 2 and 8, swapped when reversed.
    const Case cases[] = {
        {"inside", false, false, false, 11, 3.5},
        {"before the start", false, false, false, 9, 2.0},
        {"after the end", false, false, false, 20, 8.0},
        {"reversed", true, false, false, 11, 6.5},
        {"ramp start", false, false, true, 10, 2.0},
        {"ramp end", false, false, true, 14, 8.0},
        {"reversed ramp start", true, false, true, 10, 8.0},
        {"still ignores the ramp", false, true, true, 11, 3.5},
    };
    for (const Case& c : cases) {
        media::Layer l = timed_layer();
        l.reversed = c.reversed;
        l.still = c.still;
        if (c.ramp) l.ramp = std::make_shared<const std::vector<double>>(std::vector<double>{0.5, 3.0});
        EXPECT_NEAR(media::source_time_for_render(l, c.time), c.expected, 1e-9) << c.name;
    }
    // A ramp that speeds up shows less of the source in the first half of the clip.
    media::Layer ramped = timed_layer();
    ramped.ramp = std::make_shared<const std::vector<double>>(std::vector<double>{0.5, 3.0});
    // Without the ramp, 12 is halfway through and lands on 2 + 2 × 1.5 = 5. A slow first half must
    // stay below that.
    EXPECT_LT(media::source_time_for_render(ramped, 12), 2.0 + 3.0);
    media::Layer still = timed_layer();
    still.still = true;
    // layer_source_time pins a still to its source_in at any time, whereas source_time_for_render
    // above still moves to 3.5 for one.
    EXPECT_EQ(media::layer_source_time(still, 13), 2.0);
    media::Layer broken = timed_layer();
    broken.duration = -1;
    EXPECT_EQ(media::source_time_for_render(broken, 11), 2.0) << "a negative length is taken as 0";
}

TEST(ComposePlacement, KeysFocusAndFadeOut) {
    media::Layer l;
    l.start = 0;
    l.duration = 5;
    l.x = 0.3;
    l.y = 0.4;
    l.scale = 1.2;
    l.rotation = 10;
    l.opacity = 1.0f;
    l.fade_out = 2;
    struct Case {
        double time;
        float opacity;
    };
    // The fade covers the last 2 of a length of 5, so it runs from 3 to 5: at 4 half is left, at 5
    // nothing, and 2.9 is just before it begins.
    for (const Case& c : {Case{4, 0.5f}, Case{5, 0.0f}, Case{2.9, 1.0f}, Case{0, 1.0f}})
        EXPECT_FLOAT_EQ(media::clip_placement_at(l, c.time).opacity, c.opacity) << c.time;

    auto keys = std::make_shared<media::TransformKeys>();
    keys->x = {KeyPoint{0, 0.0, true}, KeyPoint{2, 1.0, true}};
    l.transform_keys = keys;
    const media::Placement p = media::clip_placement_at(l, 1.0);
    // Time 1 is halfway between the keys 0.0 and 1.0. The keyed x replaces the stored 0.3, while
    // properties without keys keep the layer's own values.
    EXPECT_DOUBLE_EQ(p.x, 0.5);
    EXPECT_EQ(p.y, 0.4);
    EXPECT_EQ(p.scale, 1.2);
    EXPECT_EQ(p.rotation, 10.0);
    EXPECT_EQ(p.opacity, 1.0f);
}

TEST(ComposePlacement, MaskKeysAndFurtherMasks) {
    media::Layer l;
    l.start = 1;
    core::Mask m;
    m.w = 0.5f;
    m.h = 0.25f;
    l.mask = m;
    EXPECT_FALSE(media::mask_at(media::Layer{}, 0));
    EXPECT_EQ(media::mask_at(l, 3)->w, 0.5f) << "no keys: the stored mask";
    struct Case {
        double scale;
        float w, h;
    };
    // The key scales both sides, and each is then limited to 0.01 to 2 by itself. A scale of 10
    // turns 0.5 × 0.25 into 5 × 2.5 and so into 2 × 2, which loses the shape; a scale of 2 gives
    // 1.0 × 0.5 and meets no limit.
    for (const Case& c : {Case{10, 2.0f, 2.0f}, Case{0, 0.01f, 0.01f}, Case{2, 1.0f, 0.5f}}) {
        auto keys = std::make_shared<media::MaskKeys>();
        keys->x = {KeyPoint{0, 0.7, true}};
        keys->scale = {KeyPoint{0, c.scale, true}};
        l.mask_keys = keys;
        const auto got = media::mask_at(l, 2);
        EXPECT_EQ(got->w, c.w) << c.scale;
        EXPECT_EQ(got->h, c.h) << c.scale;
        EXPECT_EQ(got->x, 0.7f);
        EXPECT_EQ(got->y, 0.5f) << "no maskY keys: y stays";
    }
    core::Mask extra;
    // A further mask exists only around its keys, here layer time 1 to 2. Time 2.5 is layer time
    // 1.5 and gives x = 0.3, but time 4 is layer time 3, where the mask is gone. The main mask
    // differs: its single key at 0 still applies at layer time 1.
    l.more_masks = {std::make_shared<const core::MaskTrack>(
        core::MaskTrack{extra, {KeyPoint{1, 0.2, true}, KeyPoint{2, 0.4, true}}, {}, {}})};
    ASSERT_EQ(media::more_masks_at(l, 2.5).size(), 1u);  // layer time 1.5
    EXPECT_FLOAT_EQ(media::more_masks_at(l, 2.5)[0].x, 0.3f);
    EXPECT_TRUE(media::more_masks_at(l, 4).empty());
}

TEST(ComposePlacement, CropFractions) {
    // A rectangle equal to the whole picture needs no crop and gives no value, unless the last
    // argument asks for one anyway.
    EXPECT_FALSE(media::crop_fraction_rect(0, 0, 100, 200, 100, 200, false));
    EXPECT_EQ(media::crop_fraction_rect(0, 0, 100, 200, 100, 200, true), (media::CropFractions{0, 0, 1, 1, 100, 200}));
    // The fractions are edges, not sizes: right is (10 + 30) / 100 = 0.4 and bottom is (20 + 40) /
    // 200 = 0.3. The size in pixels follows them unchanged.
    EXPECT_EQ(media::crop_fraction_rect(10, 20, 30, 40, 100, 200, false),
              (media::CropFractions{0.1, 0.1, 0.4, 0.3, 30, 40}));
}

TEST(ComposePlacement, StillLayerSize) {
    struct Case {
        const char* name;
        double scale;
        std::vector<double> scale_keys;
        core::Crop crop;
        uint32_t src_w, src_h, canvas_w, canvas_h;
        media::FrameSize expected;
    };
    // Row one fits 3840 × 2160 into 1080 × 1920 as 1080 × 607.5, and three times that is 3240 ×
    // 1822.5, rounded up to 1823; the NaN key is ignored. In row two the crops leave less than
    // nothing, so 0.02 of each side is assumed visible, and 100 / 0.02 = 5000. In the last row
    // 40000 × 20000 is reduced to a width of 16384, and the height shrinks with it.
    const Case cases[] = {
        {"scale keys reach 3", 1, {1, 3, NAN}, {}, 3840, 2160, 1080, 1920, {3240, 1823}},
        {"crop keeps at least 0.02", 1, {}, {0.6, 0.6, 0.6, 0.6}, 100, 100, 100, 100, {5000, 5000}},
        {"tiny needs still 2 × 2", 0.0001, {}, {}, 1920, 1080, 1080, 1920, {2, 2}},
        {"capped at the picture limit, shape kept", 40, {}, {}, 2000, 1000, 1000, 1000, {16384, 8192}},
    };
    for (const Case& c : cases) {
        media::Layer l;
        l.scale = c.scale;
        l.crop = c.crop;
        if (!c.scale_keys.empty()) {
            auto keys = std::make_shared<media::TransformKeys>();
            for (double v : c.scale_keys) keys->scale.push_back(KeyPoint{0, v, true});
            l.transform_keys = keys;
        }
        EXPECT_EQ(media::still_layer_size(l, c.src_w, c.src_h, c.canvas_w, c.canvas_h), c.expected) << c.name;
    }

    const media::RgbaFrame src = composetest::noise(40, 20);
    media::Layer l;
    l.scale = 0.5;
    const auto prepared = media::prepare_still_layer(
        l, src, 40, 40, 1.0, 7,
        [](const media::Layer&, double, uint32_t w, uint32_t h, uint32_t, uint32_t) -> std::optional<media::Placement> {
            // The callback receives the prepared size, not the source size: 40 × 20 fits the 40 ×
            // 40 canvas as it is, and scale 0.5 makes it 20 × 10.
            EXPECT_EQ(w, 20u);
            EXPECT_EQ(h, 10u);
            return media::Placement{};
        });
    ASSERT_TRUE(prepared);
    EXPECT_EQ(prepared->index, 7u);
    EXPECT_EQ(prepared->frame->width, 20u);
    // When the callback yields no placement, no still is prepared either, so a caller must be
    // ready for an empty result.
    EXPECT_FALSE(media::prepare_still_layer(l, src, 40, 40, 1.0, 7,
                                            [](const media::Layer&, double, uint32_t, uint32_t, uint32_t, uint32_t) {
                                                return std::optional<media::Placement>{};
                                            }));
}

// ----- look and grade records of a clip -----

core::Clip look_clip() { return core::Clip(core::MediaClip{}); }

TEST(ComposeClipLook, ReadAndWriteLook) {
    core::Clip c = look_clip();
    core::ClipLook none = media::read_clip_look(c);
    EXPECT_FALSE(none.filter);
    EXPECT_EQ(none.strength, 1.0f);
    EXPECT_EQ(none.adjust.film_strength, 0.8f);
    c.extra().insert("look", core::JsonValue("warm"));
    EXPECT_EQ(media::read_clip_look(c), none) << "a text is not a look";

    core::ClipLook weak = none;
    weak.strength = 0.5f;
    // The text "warm" from above is still stored at this point, so the missing key shows that
    // writing a neutral look erases the old entry instead of just skipping the write.
    media::write_clip_look(c, weak);
    EXPECT_FALSE(c.extra().contains("look")) << "strength alone is not kept";

    core::ClipLook bars = none;
    bars.adjust.bars = 1.0f;
    // Strength survives this time because the bars give the record a reason to exist.
    bars.strength = 0.4f;
    media::write_clip_look(c, bars);
    const core::ClipLook back = media::read_clip_look(c);
    EXPECT_EQ(back.adjust.bars, 1.0f);
    EXPECT_EQ(back.strength, 0.4f);
}

TEST(ComposeClipLook, GradeIsRemovedWhenNeutral) {
    struct Case {
        const char* name;
        core::Grade grade;
        bool stored;
    };
    core::Grade tiny;
    tiny.shadows.level = 0.0009f;
    core::Grade small;
    small.shadows.level = 0.001f;
    core::Grade threshold;
    threshold.halation_threshold = 0.3f;
    core::Grade negative;
    negative.grain = -0.5f;
    for (const Case& c :
         {Case{"0.0009", tiny, false}, Case{"0.001", small, true},
          Case{"only the halation threshold", threshold, false}, Case{"negative grain", negative, false}}) {
        core::Clip clip = look_clip();
        // An old entry is planted first, so that a neutral grade has to remove it and cannot pass
        // merely because nothing was there.
        clip.extra().insert("grade", core::JsonValue("old"));
        media::set_clip_grade(clip, c.grade);
        EXPECT_EQ(clip.extra().contains("grade"), c.stored) << c.name;
    }
}

TEST(ComposeClipLook, FilmParts) {
    core::Clip c = look_clip();
    media::set_film_part(c, media::FilmPart::Grain, true);
    auto g = media::read_clip_grade(c);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->grain, 0.28f);
    EXPECT_EQ(g->grain_gauge, core::GrainGauge::Gauge35mm);
    media::set_film_part(c, media::FilmPart::Grain, false);
    EXPECT_FALSE(c.extra().contains("grade")) << "grain 0 with the 35 mm gauge is neutral";

    media::set_film_part(c, media::FilmPart::Cinematic, true);
    // The copy holds all extras, so the comparison covers the look and the grade together.
    const core::JsonObject once = c.extra();
    media::set_film_part(c, media::FilmPart::Cinematic, true);
    EXPECT_EQ(c.extra(), once) << "on twice is on once";
    EXPECT_EQ(media::read_clip_look(c).filter, "cinematic");
    EXPECT_EQ(media::read_clip_look(c).strength, 0.7f);

    // The person moved the shadows wheel: switching off keeps it and still clears the highlights.
    core::Grade moved = *media::read_clip_grade(c);
    // Cinematic sets both a look and a grade. Changing one wheel by hand must protect that wheel
    // alone when the part is switched off.
    moved.shadows.x = 0.3f;
    media::set_clip_grade(c, moved);
    media::set_film_part(c, media::FilmPart::Cinematic, false);
    g = media::read_clip_grade(c);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->shadows.x, 0.3f);
    EXPECT_EQ(g->highlights, core::Wheel{});
    EXPECT_FALSE(media::read_clip_look(c).filter);

    core::Clip warm = look_clip();
    core::ClipLook w = media::read_clip_look(warm);
    w.filter = "warm";
    w.strength = 0.6f;
    media::write_clip_look(warm, w);
    // Switching off a part that is not on must leave another filter and its strength alone.
    media::set_film_part(warm, media::FilmPart::Cinematic, false);
    EXPECT_EQ(media::read_clip_look(warm).filter, "warm");
    EXPECT_EQ(media::read_clip_look(warm).strength, 0.6f);
    media::set_film_part(warm, media::FilmPart::Bars, true);
    EXPECT_EQ(media::read_clip_look(warm).adjust.bars, 1.0f);
}

}  // namespace compose_placement_cases
