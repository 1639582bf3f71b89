/*
 * Checks where the round camera picture sits in a frame and how it is kept in step with its clip.
 * The bubble's size, corner and the frame format give a centre and a box; setting a bubble turns
 * these into the clip's crop and transform and stores the bubble in the clip. When the format
 * changes, the stored bubbles are laid out again from that record. The last test uses such a box
 * with a zoom plan to decide when the bubble must make way.
 */
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "core/motion/bubble_layout.hpp"
#include "core/tests/motion_support.hpp"

namespace {

using namespace core;
using namespace motiontest;

Bubble bubble(Bubble::Size size, Bubble::Corner corner) {
    Bubble b;
    b.size = size;
    b.corner = corner;
    return b;
}

// Positions are shares of the frame's width and height, while the bubble and its margins are
// measured in pixels, so one margin gives different shares across and down. Margins and sizes also
// depend on the format: portrait leaves 0.2 free at the bottom, feed 0.1.
TEST(MotionBubble, CentreAndBoxPerFrameFormat) {
    using S = Bubble::Size;
    using C = Bubble::Corner;
    struct Case {
        const char* what;
        Bubble b;
        FrameFormat format;
        double x, y;
    };
    Bubble placed = bubble(S::L, C::TopLeft);
    // An explicit place replaces the one worked out from the corner, whatever the size.
    placed.at = std::array<double, 2>{0.3, 0.4};
    const Case cases[] = {
        {"portrait M bottom-right", bubble(S::M, C::BottomRight), FrameFormat::Portrait, 0.75, 0.738125},
        {"landscape S top-left", bubble(S::S, C::TopLeft), FrameFormat::Landscape, 0.0675, 0.12},
        {"square L top-right", bubble(S::L, C::TopRight), FrameFormat::Square, 1 - 0.05 - 0.15, 0.05 + 0.15},
        {"feed M bottom-left", bubble(S::M, C::BottomLeft), FrameFormat::Feed, 0.05 + 0.11, 1 - 0.1 - 0.088},
        // Custom 1000 x 2000: margins of 50 px, so 0.05 across and 0.025 down.
        {"custom S top-left", bubble(S::S, C::TopLeft), FrameFormat::Custom(1000, 2000), 0.05 + 0.08, 0.025 + 0.04},
        {"at wins", placed, FrameFormat::Landscape, 0.3, 0.4},
    };
    for (const Case& c : cases) {
        const auto [x, y] = bubble_center(c.b, c.format);
        EXPECT_NEAR(x, c.x, 1e-12) << c.what;
        EXPECT_NEAR(y, c.y, 1e-12) << c.what;
    }
    // The box is left, top, right, bottom. Half the width is 0.11 of 1080 px, and the same pixels
    // are 0.061875 of 1920 px in height.
    const auto box = bubble_layout_rect(bubble(S::M, C::BottomRight), FrameFormat::Portrait);
    EXPECT_NEAR(box[0], 0.75 - 0.11, 1e-12);
    EXPECT_NEAR(box[1], 0.738125 - 0.061875, 1e-12);
    EXPECT_NEAR(box[2], 0.75 + 0.11, 1e-12);
    EXPECT_NEAR(box[3], 0.738125 + 0.061875, 1e-12);

    // Finds the pan that centres the cut on a point. At zoom 1.2 the square covers 0.5625 / 1.2 =
    // 0.46875 of the width, leaving (1 - 0.46875) / 2 = 0.265625 to move either way; going 0.2 to
    // the right uses about 0.75 of that. Vertically the point is already the middle. A picture
    // without size gives no pan instead of dividing by zero.
    const auto [px, py] = bubble_pan_for_center(1920, 1080, 1.2, 0.7, 0.5);
    EXPECT_NEAR(px, 0.2 / 0.265625, 1e-12);
    EXPECT_EQ(py, 0.0);
    EXPECT_EQ(bubble_pan_for_center(0, 0, 1, 0.9, 0.9), (std::pair{0.0, 0.0}));
}

TEST(MotionBubble, CutFromTheCameraPicture) {
    struct Case {
        const char* what;
        double zoom;
        double pan_x;
        Crop want;
    };
    // The crops are top, right, bottom, left. A 1080 px square covers 0.5625 of a 1920 px width,
    // so 0.4375 is cut away, half on either side or wholly on the left at full pan.
    const Case cases[] = {
        {"centred", 1, 0, {0, 0.21875, 0, 0.21875}},
        {"panned fully right", 1, 1, {0, 0, 0, 0.4375}},
        {"zoom 5 used as 3", 5, 0, {1.0 / 3.0, 0.40625, 1.0 / 3.0, 0.40625}},  // a 360 px square
        {"zoom 0.5 used as 1", 0.5, 0, {0, 0.21875, 0, 0.21875}},
    };
    for (const Case& c : cases) {
        MediaClip cam = clip_of(5, "cam");
        cam.asset_id = "a1";
        // Rotation and opacity start at unusual values to show that setting a bubble puts them
        // back to 0 and 1.
        cam.transform.rotation = 30;
        cam.transform.opacity = 0.5;
        Project p = project_with(cam);
        Asset a;
        a.id = "a1";
        a.width = 1920;
        a.height = 1080;
        p.assets.emplace("a1", a);
        Bubble b;
        b.zoom = c.zoom;
        b.pan = {c.pan_x, 0};
        ASSERT_TRUE(set_camera_bubble(p, "cam", b)) << c.what;
        const MediaClip& got = media_in(p, "cam");
        EXPECT_NEAR(got.crop.top, c.want.top, 1e-12) << c.what;
        EXPECT_NEAR(got.crop.right, c.want.right, 1e-12) << c.what;
        EXPECT_NEAR(got.crop.bottom, c.want.bottom, 1e-12) << c.what;
        EXPECT_NEAR(got.crop.left, c.want.left, 1e-12) << c.what;
        EXPECT_NEAR(got.transform.x, 0.75, 1e-12);
        EXPECT_NEAR(got.transform.scale, 0.22 / 0.86, 1e-12);
        EXPECT_EQ(got.transform.rotation, 0.0);
        EXPECT_EQ(got.transform.opacity, 1.0);
        EXPECT_EQ(p.clips.at("cam").bubble(), b);
    }
}

// A bubble that is switched off still lays the clip out: the crop is cleared and the picture is
// centred and enlarged to cover the frame. For a 16:9 picture in a 9:16 frame that is 1.778 /
// 0.5625, about 3.16 times.
TEST(MotionBubble, OffFillsTheFrameAndLockedTracksRefuse) {
    MediaClip cam = clip_of(5, "cam");
    cam.crop = {0.1, 0.1, 0.1, 0.1};
    Project p = project_with(cam);
    Asset a;
    a.id = "a1";
    a.width = 1920;
    a.height = 1080;
    p.assets.emplace("a1", a);
    Bubble off;
    off.shape = Bubble::Shape::Off;
    ASSERT_TRUE(set_camera_bubble(p, "cam", off));
    const MediaClip& got = media_in(p, "cam");
    EXPECT_EQ(got.crop, Crop{});
    EXPECT_NEAR(got.transform.scale, (1920.0 / 1080.0) / (1080.0 / 1920.0), 1e-12);
    EXPECT_EQ(got.transform.x, 0.5);

    Project locked = project_with(cam, true);
    // A refused call must leave the project exactly as it was, so a copy is kept for comparing
    // whole projects.
    const Project before = locked;
    EXPECT_FALSE(set_camera_bubble(locked, "cam", off));
    EXPECT_FALSE(set_camera_bubble(locked, "missing", off));
    EXPECT_EQ(locked, before);

    // Re-laying out after the format changed: a missing asset counts as 1280 x 720.
    MediaClip other = clip_of(5, "other");
    other.asset_id = "gone";
    Bubble::store_in_clip(other, bubble(Bubble::Size::S, Bubble::Corner::TopLeft));
    other.extra.set("x", JsonValue(1));
    Project many = project_with(other);
    many.settings.aspect = FrameFormat::Landscape;
    MediaClip unreadable = clip_of(5, "bad");
    // This text cannot be read as a bubble. The clip must come through the new layout unchanged,
    // yet has_bubble still says yes because the entry is present.
    unreadable.extra.set("bubble", JsonValue("round"));
    many.clips.emplace("bad", Clip(unreadable));
    set_camera_bubbles(many);
    EXPECT_NEAR(media_in(many, "other").transform.x, 0.0675, 1e-12);
    // 1280 x 720 has the same 16:9 shape, so the square again cuts (1 - 0.5625) / 2 = 0.21875 from
    // the left.
    EXPECT_NEAR(media_in(many, "other").crop.left, (1 - 720.0 / 1280.0) / 2, 1e-12);
    EXPECT_EQ(media_in(many, "bad"), unreadable);
    EXPECT_TRUE(has_bubble(media_in(many, "bad")));
}

TEST(MotionBubble, DodgesZoomsThatCoverIt) {
    auto zoom_over = [](double x, double w) {
        FocusZoom z;
        z.start = 2;
        z.end = 4;
        z.x = x;
        z.y = 0;
        z.w = w;
        z.h = 1;
        z.zoom_in = 0.5;
        z.zoom_out = 0.5;
        return z;
    };
    // The bubble fills the right quarter. A zoom area ending at 0.7625 overlaps it by 0.0125 of
    // 0.25, which is 5 %; one ending at 0.775 overlaps by 10 %.
    const std::array<double, 4> box = {0.75, 0.0, 1.0, 1.0};
    // Covers 5 % of the bubble: it stays.
    auto little = std::make_shared<const FocusPlan>(*focus_plan_of(std::vector{zoom_over(0, 0.7625)}, Crop{}, 1, 1));
    const BubbleDodge stays = BubbleDodge::make(10, 20, little, box);
    EXPECT_EQ(stays.hide_at(13), 0.0);

    // Covers 10 %: hidden while held, in proportion while zooming.
    auto tenth = std::make_shared<const FocusPlan>(*focus_plan_of(std::vector{zoom_over(0, 0.775)}, Crop{}, 1, 1));
    // The clip runs from 10 to 20 on the timeline, so the zoom at clip time 2 to 4 is held from 12
    // to 14. Zooming in takes the half second before that and zooming out the half second after:
    // 11.75 and 14.25 are halfway, so the bubble is half hidden.
    const BubbleDodge dodge = BubbleDodge::make(10, 20, tenth, box);
    EXPECT_EQ(dodge.hide_at(9.9), 0.0);
    EXPECT_EQ(dodge.hide_at(11.5), 0.0);
    EXPECT_NEAR(dodge.hide_at(11.75), 0.5, 1e-12);
    EXPECT_EQ(dodge.hide_at(13), 1.0);
    EXPECT_NEAR(dodge.hide_at(14.25), 0.5, 1e-12);
    EXPECT_EQ(dodge.hide_at(20), 0.0);
}

}  // namespace
