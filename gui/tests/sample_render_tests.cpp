#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "gui/element.hpp"
#include "gui/png.hpp"
#include "gui/surface.hpp"

namespace {

using namespace gui;

constexpr Rgba kAccent = rgb(0x7C5CFF);
constexpr Rgba kDeep = rgb(0x15171B);
constexpr Rgba kPage = rgb(0xC9CDD6);  // light, so the black shadows show
constexpr Rgba kHairline = rgb(0x2A2E37);
constexpr Rgba kDanger = rgb(0xFF4D5E);

// A 64 x 40 picture as B,G,R,A bytes: a colour ramp with a light diagonal band, so that a wrong
// byte order, crop or scale shows.
Image sample_photo() {
  std::vector<uint8_t> bytes;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 64; ++x) {
      const bool band = std::abs(x - y - 12) < 4;
      bytes.push_back(static_cast<uint8_t>(band ? 240 : x * 4));
      bytes.push_back(static_cast<uint8_t>(band ? 240 : y * 6));
      bytes.push_back(static_cast<uint8_t>(band ? 240 : 255 - x * 4));
      bytes.push_back(255);
    }
  }
  return Image::from_bgra({64, 40, bytes});
}

// Two black shadows at 10 %: a wide soft one and a tight one.
std::vector<BoxShadow> two_layer_shadow() {
  return {{with_alpha(black, 0x1A), {0, 10}, 15, -3}, {with_alpha(black, 0x1A), {0, 4}, 6, -4}};
}

AnyElement sample_tree() {
  return div().size_full().bg(kPage).p(px(24)).flex_row().gap(px(24)).items_start()
      .child(div().id("card").relative().w(px(200)).flex_col().gap(px(12)).p(px(16)).rounded(14)
                 .border(1).border_color(with_alpha(kAccent, 0x80))
                 .bg(linear_gradient(200, with_alpha(kAccent, 0x46), 0, kDeep, 0.6f))
                 .shadow(two_layer_shadow())
                 .child(div().flex_row().gap(px(12)).items_center()
                            .child(div().size(px(48)).rounded_full().overflow_hidden().border(2).border_color(white)
                                       .child(img(sample_photo()).size_full().object_cover()))
                            .child(div().flex_1().h(px(24)).rounded_full().bg(rgb(0x252932)).border(1)
                                       .border_color(kDanger)))
                 .child(div().h(px(28)).border_b(1).border_color(kHairline))
                 .child(div().h(px(40)).rounded(8).border(2).border_dashed().border_color(kAccent))
                 .child(div().id("badge").absolute().top(px(-8)).right(px(-8)).size(px(20)).rounded_full()
                            .bg(kDanger).border(2).border_color(kPage)))
      .child(div().w(px(200)).flex_col().gap(px(16))
                 .child(div().id("faded").relative().h(px(60)).opacity(0.5f)
                            .child(div().absolute().left(px(0)).top(px(0)).w(px(80)).h(px(44)).bg(rgb(0x3DDC97)))
                            .child(div().absolute().left(px(40)).top(px(16)).w(px(80)).h(px(44)).rounded(6)
                                       .bg(kAccent)))
                 .child(div().id("clip").relative().h(px(80)).rounded(12).overflow_hidden().bg(rgb(0x1C1C1C))
                            .border(1).border_color(kHairline)
                            .child(div().absolute().left(px(-20)).top(px(20)).w(px(260)).h(px(30))
                                       .bg(linear_gradient(90, kDanger, 0, rgb(0xFFC94D), 1)))
                            .child(div().m_l(px(120)).w(px(60)).h(px(200)).bg(with_alpha(rgb(0x3DDC97), 0x99))))
                 .child(div().h(px(32)).rounded(10).border_r(3).border_color(kAccent).bg(rgb(0x252932)))
                 .child(canvas([](const PrepaintInfo&) { return std::any(); },
                               [](const PaintInfo& info, std::any&, Painter& p) {
                                 const Point o = info.bounds.origin;
                                 auto at = [o](float x, float y) { return Point{o.x + x, o.y + y}; };
                                 Path wave;
                                 wave.move_to(at(0, 20)).curve_to(at(60, -10), at(120, 50), at(200, 14))
                                     .line_to(at(200, 36)).line_to(at(0, 36)).close();
                                 p.fill_path(wave, Fill{with_alpha(kAccent, 0xC0)});
                                 Path ridge;
                                 ridge.move_to(at(0, 20)).curve_to(at(60, -10), at(120, 50), at(200, 14));
                                 p.stroke_path(ridge, 1.5f, white);
                               })
                            .h(px(36))));
}

TEST(SampleRender, MatchesTheReferencePicture) {
  auto surface = WindowSurface::create({480, 320});
  ASSERT_TRUE(surface.has_value());
  const Frame frame = surface->draw(sample_tree());
  // Insets count from the card's padding box (inside its 1 px border).
  EXPECT_EQ(frame.bounds_of("badge"), (Bounds{{211, 17}, {20, 20}}));
  const BgraImage shot = surface->snapshot();

  const auto reference = std::filesystem::path(GUI_TEST_DATA_DIR) / "sample_render.png";
  if (std::getenv("KORVANE_UPDATE_REFERENCE")) {
    ASSERT_TRUE(write_png(shot, reference).has_value());
  }
  // Tolerance: every channel within 4 of 255 levels, and at most 0.02 % of the pixels (30 of
  // 153,600) beyond that, for anti-aliasing differences between library builds. A missing
  // border, badge or shadow changes far more pixels than that.
  const auto verdict = images_match(shot, reference, 4, 0.0002);
  if (!verdict) {
    const auto actual = std::filesystem::path(testing::TempDir()) / "sample_render_actual.png";
    (void)write_png(shot, actual);
    FAIL() << verdict.error() << " This run's picture: " << actual;
  }
}

TEST(SampleRender, ScaleTwoShowsTheSamePicture) {
  auto one = WindowSurface::create({480, 320}, 1);
  auto two = WindowSurface::create({480, 320}, 2);
  ASSERT_TRUE(one && two);
  one->draw(sample_tree());
  two->draw(sample_tree());
  const BgraImage small = one->snapshot();
  const BgraImage large = two->snapshot();
  ASSERT_EQ(large.width, 960u);
  // Each 2 x 2 block of device pixels, averaged, is the picture at scale 1 but for anti-aliased edges.
  BgraImage reduced{480, 320, std::vector<uint8_t>(small.bytes.size())};
  for (uint32_t y = 0; y < 320; ++y)
    for (uint32_t x = 0; x < 480; ++x)
      for (uint32_t k = 0; k < 4; ++k) {
        uint32_t sum = 0;
        for (uint32_t d = 0; d < 4; ++d)
          sum += large.bytes[((2 * y + d / 2) * 960 + 2 * x + d % 2) * 4 + k];
        reduced.bytes[(y * 480 + x) * 4 + k] = static_cast<uint8_t>((sum + 2) / 4);
      }
  const ImageDiff d = compare_images(reduced, small, 24);
  EXPECT_LT(d.fraction_over(), 0.002) << d.pixels_over << " pixels differ, by up to " << d.max_channel_delta;
}

}  // namespace
