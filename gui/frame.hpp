#pragma once
// One frame of a window: the element tree after layout, its prepaint step and its paint step.
// Every prepaint of the frame runs before anything of the frame is painted.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "gui/element.hpp"
#include "gui/layout.hpp"
#include "gui/paint.hpp"

namespace gui {

// What one element painted in a frame: where it sits in the tree and in painting order (`key`),
// a hash of everything that decides its pixels (`look`: its kind, bounds, style, text, picture,
// and the clips and opacity groups around it) and the device pixels it can reach (`area`).
struct PaintedPart {
  uint64_t key = 0;
  uint64_t look = 0;
  PixelBox area;
  bool every_frame = false;  // a canvas that cannot say what it paints
  // Painted whole or not at all: a resampled picture takes other code paths in pixman when only
  // part of it is drawn, and they round differently.
  bool whole_only = false;
};

// Everything a frame painted, to compare with the next one.
struct PaintRecord {
  uint64_t setup = 0;  // window size, scale, clear colour, text and icon engines
  std::vector<PaintedPart> parts;  // sorted by key
};

// The device pixels where the frame recorded in `now` can differ from the one in `before`: the old
// and new areas of every part that changed, appeared or vanished, merged into a few boxes inside
// `window`. Empty when nothing changed.
[[nodiscard]] std::vector<PixelBox> paint_damage(const PaintRecord& before, const PaintRecord& now, PixelBox window);

class Frame {
 public:
  // Prepares `root` (views rendered, custom layout requests, text styles) and lays it out for a
  // window of `viewport` logical pixels.
  static Frame lay_out(AnyElement root, Size viewport, const LayoutOptions& options = {});

  Frame(Frame&&) noexcept = default;
  Frame& operator=(Frame&&) noexcept = default;

  const ElementNode& root() const { return *root_; }
  Size viewport() const { return viewport_; }
  // The first element in tree order whose id has this text form.
  const ElementNode* find(std::string_view id) const;
  // Its laid-out border box in window coordinates.
  std::optional<Bounds> bounds_of(std::string_view id) const;

  // Runs the prepaint step of every canvas and custom element, in tree order. Once per frame.
  void prepaint();
  // Paints the whole tree (running prepaint() first if it has not run).
  void paint(Painter& painter);
  // Paints only the subtrees that reach the box `damage[box]`, into a painter that covers that box
  // alone. Painting every box of the damage in turn, then run_reports(), makes the partial frame;
  // the paint steps of the subtrees that reach no box (they may do more than paint) run once over
  // all the boxes. No damage: runs every paint step that does more than paint, drawing nothing.
  void paint(Painter& painter, std::span<const PixelBox> damage, size_t box);
  // Runs the canvases that paint nothing (they report), in painting order, after the boxes.
  void run_reports(Painter& painter);
  // What each element paints at `scale_factor` (device pixels per logical pixel) in a surface of
  // `window` pixels; also sets every node's layout.painted. `setup` is kept in the record as it is.
  PaintRecord record(float scale_factor, PixelBox window, uint64_t setup);

 private:
  Frame() = default;
  std::unique_ptr<ElementNode> root_;
  Size viewport_;
  LayoutOptions options_;
  bool prepainted_ = false;
};

}  // namespace gui
