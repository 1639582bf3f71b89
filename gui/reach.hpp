#pragma once
// Where an element of a laid-out frame is seen and takes input: its reach. That is the content mask
// (the clips around it), and no further than the box of each element around it, except where it was
// placed to hang out of that box (an absolutely placed pop-up or badge, held back only by the clips).
// What overflows a box in the flow lies under whatever paints there (a later sibling, the next
// panel): it never takes a press, a wheel or a hover, and a probe reports it as not visible.

#include "gui/element.hpp"
#include "gui/geometry.hpp"

namespace gui {

// The reach of the frame's root: its content mask, the window.
[[nodiscard]] inline Bounds root_reach(const ElementNode& root) { return root.layout.content_mask; }

// The reach of `child`, laid out inside `parent` whose own reach is `parent_reach`.
[[nodiscard]] Bounds child_reach(const ElementNode& parent, const Bounds& parent_reach, const ElementNode& child);
// The same for a child laid out at `bounds` under the clips `content_mask`.
[[nodiscard]] Bounds child_reach(const ElementNode& parent, const Bounds& parent_reach, const Bounds& bounds,
                                 const Bounds& content_mask, bool absolute);

}  // namespace gui
