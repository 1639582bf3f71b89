#include "gui/reach.hpp"

namespace gui {

namespace {

// Half a pixel of rounding does not make a child hang out of its parent.
bool holds(const Bounds& outer, const Bounds& inner) {
    return inner.left() >= outer.left() - 0.5f && inner.top() >= outer.top() - 0.5f &&
           inner.right() <= outer.right() + 0.5f && inner.bottom() <= outer.bottom() + 0.5f;
}

}  // namespace

Bounds child_reach(const ElementNode& parent, const Bounds& parent_reach, const Bounds& bounds,
                   const Bounds& content_mask, bool absolute) {
    if (absolute && !holds(parent.layout.bounds, bounds)) return content_mask;
    return parent_reach.intersect(parent.layout.bounds).intersect(content_mask);
}

Bounds child_reach(const ElementNode& parent, const Bounds& parent_reach, const ElementNode& child) {
    return child_reach(parent, parent_reach, child.layout.bounds, child.layout.content_mask,
                       child.style.position == Position::Absolute);
}

}  // namespace gui
