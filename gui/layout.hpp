#pragma once
// Flex layout of an element tree. Boxes are flex containers (row or column, optional wrapping,
// gaps, grow/shrink/basis, min/max, alignment) or blocks (children stacked and stretched);
// absolutely positioned children sit inside their parent's padding box by their insets.

#include <memory>

#include "gui/element.hpp"
#include "gui/icon.hpp"
#include "gui/text.hpp"

namespace gui {

struct LayoutOptions {
    float rem_px = 16;
    const TextEngine* text = nullptr;   // none: text measures 0 x 0
    const IconEngine* icons = nullptr;  // none: icons draw nothing
    TextStyle base_text;                // the text style at the root
};

// Replaces an embedded view in `slot` by what it renders, again while that is a view. `depth` counts
// the nesting; past its limit, or for a view that is gone, the slot becomes an empty box.
void render_views_in_place(std::unique_ptr<ElementNode>& slot, int& depth);

// Makes a tree ready for layout: embedded views are replaced by what they render, custom elements
// are asked for their layout request, inherited text styles are resolved.
void prepare_tree(std::unique_ptr<ElementNode>& root, const LayoutOptions& options);

// Lays out a prepared tree in a window of `viewport`: every node's layout.bounds (border box,
// window coordinates, scrolling applied) and layout.content_mask are set, and scroll handles learn
// their viewport and content size. The root is as wide as the window unless its style says
// otherwise, and as tall as its style or its content.
void compute_layout(ElementNode& root, Size viewport, const LayoutOptions& options);

// For a subtree put in the place of another in a laid-out tree: prepares it as prepare_tree does
// under the text style `inherited`, then lays it out in the border box `bounds` (percentages against
// `percent_base`, clipped to `content_mask`), whatever its own style would size it.
void prepare_subtree(std::unique_ptr<ElementNode>& slot, const TextStyle& inherited, const LayoutOptions& options);
void lay_out_in(ElementNode& node, Bounds bounds, std::optional<float> percent_base, Bounds content_mask,
                const LayoutOptions& options);

}  // namespace gui
