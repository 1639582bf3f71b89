// Painting with damage against painting whole: a 1440 x 900 window of 200 clip boxes with titles,
// rounded, bordered and shadowed panels, where each frame moves a playhead by a few pixels. Both
// surfaces paint the same frames; the ratio is the partial paint's median time over the whole one's.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gui/element.hpp"
#include "gui/font_setup.hpp"
#include "gui/surface.hpp"
#include "gui/text_system.hpp"

namespace {

using namespace gui;
using Clock = std::chrono::steady_clock;

AnyElement window_tree(float playhead) {
  Div lanes = div().flex_col().gap(px(6)).p(px(8)).relative().overflow_hidden().flex_1().bg(rgb(0x1B1D22));
  for (int row = 0; row < 5; ++row) {
    Div lane = div().relative().h(px(48)).bg(rgb(0x25282F)).rounded(6);
    for (int i = 0; i < 40; ++i)
      lane = std::move(lane).child(div().absolute().left(px(i * 34.f + row * 5)).top(px(4)).w(px(31)).h(px(40))
                                      .rounded(5).border(1).border_color(rgb(0x6A7CFF)).bg(rgb(0x3A4470))
                                      .text_size(px(10)).text_color(rgb(0xE0E4FF)).p(px(3))
                                      .child(text("clip " + std::to_string(row * 40 + i))));
    lanes = std::move(lanes).child(std::move(lane));
  }
  lanes = std::move(lanes).child(div().absolute().top(px(0)).bottom(px(0)).left(px(playhead)).w(px(2)).bg(rgb(0xFF4060)));
  Div side = div().w(px(320)).flex_col().gap(px(10)).p(px(12)).bg(rgb(0x202228));
  for (int i = 0; i < 12; ++i)
    side = std::move(side).child(div().h(px(44)).rounded(8).bg(rgb(0x2C2F37))
                                     .shadow({BoxShadow{rgba(0x00000050), {0, 4}, 6, -2}})
                                     .p(px(8)).text_color(rgb(0xCCCCCC)).child(text("Inspector row " + std::to_string(i))));
  return div().size_full().flex_col().bg(rgb(0x16171B))
      .child(div().h(px(420)).flex_row().child(div().flex_1().bg(rgb(0x000000))).child(std::move(side)))
      .child(std::move(lanes));
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main() {
  TextSystem text;
  if (!add_ui_fonts(text)) return 1;
  auto partial = WindowSurface::create({1440, 900});
  auto whole = WindowSurface::create({1440, 900});
  if (!partial || !whole) return 1;
  DrawOptions o;
  o.layout.text = &text;
  DrawOptions w = o;
  w.whole = true;
  std::vector<double> tp, tw;
  int64_t repainted = 0;
  bool same = true;
  const int frames = 120;
  for (int f = 0; f < frames + 1; ++f) {
    const float at = 200 + static_cast<float>(f % 60) * 3.3f;
    Frame a = Frame::lay_out(window_tree(at), partial->logical_size(), o.layout);
    Frame b = Frame::lay_out(window_tree(at), whole->logical_size(), w.layout);
    auto t0 = Clock::now();
    partial->paint(a, o);
    auto t1 = Clock::now();
    whole->paint(b, w);
    auto t2 = Clock::now();
    if (f == 0) continue;  // the first frame is whole in both
    tp.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    tw.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    for (const PixelBox& d : partial->last_damage()) repainted += d.area();
    const auto pa = partial->pixels(), pb = whole->pixels();
    same = same && pa.size() == pb.size() && std::memcmp(pa.data(), pb.data(), pa.size()) == 0;
  }
  const double mp = median(tp), mw = median(tw);
  std::printf("playhead moving, 1440 x 900, 200 clips (median of %d frames, ms):\n", frames);
  std::printf("  paint with damage %6.3f   whole %6.3f   ratio %.3f\n", mp, mw, mp / mw);
  std::printf("  repainted %.2f %% of the window per frame; pictures %s\n",
              100.0 * static_cast<double>(repainted) / frames / (1440.0 * 900.0), same ? "identical" : "DIFFER");
  return same ? 0 : 1;
}
