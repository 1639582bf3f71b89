/*
 * Lays partial styles over complete ones: a field the refinement leaves unset keeps the value
 * beneath, so when several are applied in turn, the last to set a field wins.
 */
#include "gui/style.hpp"

namespace gui {

TextStyle TextStyle::refined(const TextStyleRefinement& r, float rem_px) const {
    TextStyle t = *this;
    if (r.font_family) t.font_family = *r.font_family;
    // Both pixel arguments are this style's own size, from before the refinement, not one already
    // changed in the copy.
    if (r.font_size) t.font_size_px = r.font_size->resolve_or(rem_px, font_size_px, font_size_px);
    if (r.font_weight) t.font_weight = *r.font_weight;
    // A line height in percent follows the element's own font size, so resolve it after the size.
    if (r.line_height) t.line_height_px = r.line_height->resolve(rem_px, t.font_size_px);
    if (r.color) t.color = *r.color;
    if (r.align) t.align = *r.align;
    if (r.white_space) t.white_space = *r.white_space;
    if (r.ellipsis) t.ellipsis = *r.ellipsis;
    if (r.underline) t.underline = *r.underline;
    return t;
}

void StyleRefinement::apply_to(Style& s) const {
    if (background) s.background = *background;
    if (border_color) s.border_color = *border_color;
    // Lands in the nested text style, in the same field TextStyle::refined sets from its own
    // colour.
    if (text_color) s.text.color = *text_color;
    if (opacity) s.opacity = *opacity;
    if (shadows) s.shadows = *shadows;
    if (cursor) s.cursor = *cursor;
}

}  // namespace gui
