#pragma once
// One frame of a window: the element tree after layout, its prepaint step and its paint step.
// Every prepaint of the frame runs before anything of the frame is painted.

#include <memory>
#include <optional>
#include <string_view>

#include "gui/element.hpp"
#include "gui/layout.hpp"
#include "gui/paint.hpp"

namespace gui {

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

 private:
  Frame() = default;
  std::unique_ptr<ElementNode> root_;
  Size viewport_;
  LayoutOptions options_;
  bool prepainted_ = false;
};

}  // namespace gui
