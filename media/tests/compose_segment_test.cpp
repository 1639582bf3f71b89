#include "media/compose/segment.hpp"

#include "media/compose/masks.hpp"
#include "media/tests/compose_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace compose_segment_cases {

using composetest::Pixel;

constexpr int kSide = 256;

// A raw map of `background` with rectangles [x0, x1) × [y0, y1) of `value`.
struct Box {
    int x0, y0, x1, y1;
    float value;
};
std::vector<float> raw_map(float background, std::initializer_list<Box> boxes) {
    std::vector<float> m(size_t(kSide) * kSide, background);
    for (const Box& b : boxes)
        for (int y = b.y0; y < b.y1; ++y)
            for (int x = b.x0; x < b.x1; ++x) m[size_t(y) * kSide + x] = b.value;
    return m;
}
float at(const media::PersonMap& m, int x, int y) { return m.values[size_t(y) * kSide + x]; }

TEST(ComposeSegment, CleanUpKeepsThePersonAndDropsTheRest) {
    // Nothing above 0.45: no foreground at all, every cell at most 0.15.
    const media::PersonMap none = media::clean_person_map(raw_map(0.4f, {}));
    EXPECT_TRUE(std::all_of(none.values.begin(), none.values.end(), [](float v) { return v <= 0.15f; }));

    // A person standing on the bottom border, a tiny blob (100 cells), a blob under a sixth of the
    // person (400 < 2500 × 1/6 … 6 × 400 < 3200), a hole inside the person and a 3-cell gap the closing bridges.
    const media::PersonMap m = media::clean_person_map(
        raw_map(0.1f, {{100, 176, 150, 256, 0.9f},     // person, 50 × 80 = 4000 cells, touching the border
                       {115, 200, 130, 215, 0.0f},     // a 15 × 15 hole inside it
                       {10, 10, 20, 20, 0.9f},         // tiny blob
                       {200, 20, 220, 40, 0.9f},       // 400-cell blob: kept by size, dropped against the person
                       {150, 180, 153, 230, 0.2f}}));  // gap beside the person: closed, and 0.2 is not above 0.45
    EXPECT_EQ(at(m, 120, 250), 0.9f) << "person at the border is foreground";
    EXPECT_EQ(at(m, 122, 207), 0.85f) << "hole filled";
    EXPECT_EQ(at(m, 15, 15), 0.15f) << "tiny blob dropped";
    EXPECT_EQ(at(m, 210, 30), 0.15f) << "blob under a sixth of the largest dropped";
    EXPECT_EQ(at(m, 5, 5), 0.1f) << "background keeps values under 0.15";

    // Weak cells inside the person are raised to 0.6; two blobs of similar size are both kept.
    const media::PersonMap two = media::clean_person_map(
        raw_map(0.0f, {{20, 20, 70, 70, 0.5f}, {150, 150, 195, 195, 0.95f}, {151, 151, 152, 152, 0.3f}}));
    EXPECT_EQ(at(two, 40, 40), 0.6f);
    EXPECT_EQ(at(two, 170, 170), 0.95f);
    EXPECT_EQ(at(two, 151, 151), 0.85f) << "a one-cell gap inside is bridged by the closing";
}

TEST(ComposeSegment, BoxMeanAndGuidedFilter) {
    EXPECT_EQ(media::box_mean({0, 3, 6}, 3, 1, 1), (std::vector<float>{1.5f, 3.0f, 4.5f}));
    const std::vector<float> grid{1, 2, 3, 4, 5, 6, 7, 8, 9};
    const auto m = media::box_mean(grid, 3, 3, 1);
    EXPECT_FLOAT_EQ(m[4], 5.0f);
    EXPECT_FLOAT_EQ(m[0], 3.0f);  // mean of 1, 2, 4, 5

    // A flat input stays flat; a guide equal to the input is followed closely.
    std::vector<float> guide(64);
    for (size_t i = 0; i < guide.size(); ++i) guide[i] = float(i % 8) / 8.0f;
    for (float v : media::guided_filter(guide, std::vector<float>(64, 0.25f), 8, 8, 2, 0.002f))
        EXPECT_NEAR(v, 0.25f, 1e-5f);
    const auto q = media::guided_filter(guide, guide, 8, 8, 2, 0.002f);
    for (size_t i = 0; i < q.size(); ++i) EXPECT_NEAR(q[i], guide[i], 0.03f);
}

// A 320 × 240 frame with a red "person" (probability = red ÷ 255 in the stand-in network) in a centred
// rectangle on a blue background.
media::RgbaFrame person_frame() {
    return composetest::picture(320, 240, [](uint32_t x, uint32_t y) {
        const bool in = x >= 100 && x < 220 && y >= 40;
        return in ? Pixel{0, 0, 255, 255} : Pixel{255, 0, 0, 255};
    });
}

TEST(ComposeSegment, StandInNetworkGivesTheMatteAndCoverage) {
    const auto dir = composetest::segment_models();
    auto model = media::SegmentationModel::load(composetest::read_file(dir / "red.onnx"));
    ASSERT_TRUE(model) << model.error();
    const media::RgbaFrame frame = person_frame();

    // The input planes are red, green, blue: a blue background reads as no person at all.
    const auto map = media::segment_person(frame, model->get());
    ASSERT_TRUE(map);
    EXPECT_EQ(at(*map, 128, 128), 1.0f);
    EXPECT_EQ(at(*map, 20, 128), 0.0f);
    EXPECT_EQ(at(*map, 128, 10), 0.0f);

    const auto matte = media::person_matte(frame, model->get());
    ASSERT_TRUE(matte);
    ASSERT_EQ(matte->size(), 320u * 240u);
    EXPECT_EQ((*matte)[size_t(150) * 320 + 160], 255);
    EXPECT_EQ((*matte)[size_t(150) * 320 + 20], 0);
    EXPECT_EQ((*matte)[size_t(5) * 320 + 160], 0);

    // Feather 0 keeps the matte; a feather softens its edge into in-between values.
    const auto hard = media::person_coverage(frame, 0.0f, core::MaskShape::Person, 320.0f, model->get());
    ASSERT_TRUE(hard);
    EXPECT_EQ(*hard, *matte);
    const auto soft = media::person_coverage(frame, 1.0f, core::MaskShape::Person, 320.0f, model->get());
    ASSERT_TRUE(soft);
    const uint8_t edge = (*soft)[size_t(150) * 320 + 100];
    EXPECT_GT(edge, 30);
    EXPECT_LT(edge, 225);
    EXPECT_FALSE(media::person_coverage(frame, 0.0f, core::MaskShape::Ellipse, 320.0f, model->get()));
}

TEST(ComposeSegment, WithoutAUsableModelAPersonMaskCoversEverything) {
    const auto dir = composetest::segment_models();
    auto short_model = media::SegmentationModel::load(composetest::read_file(dir / "short.onnx"));
    ASSERT_TRUE(short_model) << short_model.error();
    const media::RgbaFrame frame = person_frame();
    EXPECT_FALSE(media::segment_person(frame, short_model->get())) << "16,384 outputs are refused";
    EXPECT_FALSE(media::segment_person(frame, nullptr));
    EXPECT_FALSE(media::segment_person(media::RgbaFrame{}, nullptr));
    const media::SegmentationModel* unusable[] = {short_model->get(), nullptr};
    for (const media::SegmentationModel* m : unusable) {
        const auto plane = media::person_coverage(frame, 0.5f, core::MaskShape::Person, 320.0f, m);
        ASSERT_TRUE(plane);
        EXPECT_EQ(plane->size(), 320u * 240u);
        EXPECT_TRUE(std::all_of(plane->begin(), plane->end(), [](uint8_t v) { return v == 255; }));
    }
    EXPECT_FALSE(media::SegmentationModel::load("not a model"));

    if (!std::getenv("KORVANE_SEGMENT_MODEL")) {
        // No network beside the test program: the process-wide slot stays empty and masks cover all.
        EXPECT_EQ(media::segmentation_model(), nullptr);
        media::RgbaFrame f = frame;
        core::Mask m;
        m.shape = core::MaskShape::Person;
        m.effect = core::MaskEffect::Hide;
        media::apply_mask_plain(f, m, 0, 0, 320, 240);
        EXPECT_EQ(f.data, frame.data);
    }
}

}  // namespace compose_segment_cases
