#include "gui/reach.hpp"

namespace gui {

namespace {

// Half a pixel of rounding does not make a child hang out of its parent.
bool holds(const Bounds& outer, const Bounds& inner) {
    return inner.left() >= outer.left() - 0.5f && inner.top() >= outer.top() - 0.5f &&
           inner.right() <= outer.right() + 0.5f && inner.bottom() <= outer.bottom() + 0.5f;
}

}  // namespace

Bounds child_reach(const ElementNode& parent, const Bounds& parent_reach, const ElementNode& child) {
    const Bounds& clip = child.layout.content_mask;
    if (child.style.position == Position::Absolute && !holds(parent.layout.bounds, child.layout.bounds)) return clip;
    return parent_reach.intersect(parent.layout.bounds).intersect(clip);
}

}  // namespace gui
