#pragma once
// The style record of one element: box model, flex layout, painting and inherited text style.
// Boxes size as border boxes (width and height include padding and border).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gui/color.hpp"
#include "gui/geometry.hpp"
#include "gui/length.hpp"

namespace gui {

enum class Display : unsigned char { Block, Flex, None };  // Block: children stacked top to bottom, stretched
enum class FlexDirection : unsigned char { Row, Column };
enum class Align : unsigned char { Stretch, Start, Center, End };
enum class Justify : unsigned char { Start, Center, End, SpaceBetween, SpaceAround, SpaceEvenly };
enum class AlignContent : unsigned char { Stretch, Start, Center, End, SpaceBetween, SpaceAround };
enum class Position : unsigned char { Relative, Absolute };
enum class Overflow : unsigned char { Visible, Hidden, Scroll };
enum class BorderStyle : unsigned char { Solid, Dashed };
enum class Cursor : unsigned char {
    Arrow,
    PointingHand,
    IBeam,
    ResizeLeftRight,
    ResizeUpDown,
    ResizeRow,
    Crosshair,
    NotAllowed,
};
enum class TextAlign : unsigned char { Left, Center, Right };
enum class WhiteSpace : unsigned char { Normal, NoWrap };
enum class ObjectFit : unsigned char { Fill, Contain, Cover };

struct BoxShadow {
    Rgba color;
    Point offset;
    float blur = 0;    // blur radius in px (the shadow's edge is a Gaussian of sigma blur / 2)
    float spread = 0;  // grows (or, negative, shrinks) the shadow's shape before blurring
    friend bool operator==(const BoxShadow&, const BoxShadow&) = default;
};

// Text properties: set on any element, inherited by the text below it. Unset fields inherit.
struct TextStyleRefinement {
    std::optional<std::string> font_family;
    std::optional<Length> font_size;
    std::optional<uint16_t> font_weight;
    std::optional<Length> line_height;  // px/rem, or a percentage of the font size (115 % = 1.15 x size)
    std::optional<Rgba> color;
    std::optional<TextAlign> align;
    std::optional<WhiteSpace> white_space;
    std::optional<bool> ellipsis;
    std::optional<bool> underline;
    friend bool operator==(const TextStyleRefinement&, const TextStyleRefinement&) = default;
};

// Text properties after inheritance, in pixels.
struct TextStyle {
    std::string font_family;  // empty: the text engine's default family
    float font_size_px = 16;
    uint16_t font_weight = 400;
    std::optional<float> line_height_px;  // none: the text engine's normal line height for the font
    Rgba color = black;
    TextAlign align = TextAlign::Left;
    WhiteSpace white_space = WhiteSpace::Normal;
    bool ellipsis = false;
    bool underline = false;

    // This style with `r` laid over it; `rem_px` resolves rem sizes.
    TextStyle refined(const TextStyleRefinement& r, float rem_px) const;
};

struct Style {
    Display display = Display::Block;
    FlexDirection direction = FlexDirection::Row;
    bool wrap = false;
    Length gap_x = px(0);  // between items of a row / between columns of a wrapping column
    Length gap_y = px(0);  // between items of a column / between lines of a wrapping row
    float grow = 0;
    float shrink = 1;
    Length basis;  // automatic: the main size, else the content size
    Align align_items = Align::Stretch;
    std::optional<Align> align_self;
    AlignContent align_content = AlignContent::Stretch;
    Justify justify = Justify::Start;

    Length width, height;
    Length min_width, min_height;  // automatic: the content-based minimum of flex items
    Length max_width, max_height;  // automatic: none
    Edges<Length> padding = Edges<Length>::all(px(0));
    Edges<Length> margin = Edges<Length>::all(px(0));
    Edges<float> border_widths;
    Rgba border_color = transparent_black;
    BorderStyle border_style = BorderStyle::Solid;

    Position position = Position::Relative;
    Edges<Length> inset;  // absolute placement inside the parent's padding box; automatic = unset

    Overflow overflow_x = Overflow::Visible;
    Overflow overflow_y = Overflow::Visible;

    std::optional<Fill> background;
    Corners<float> corner_radii;     // px; radii too large for the box shrink together (9999 = fully round)
    std::vector<BoxShadow> shadows;  // the first one is painted on top
    float opacity = 1;               // applies to the element and its children as one group
    std::optional<Cursor> cursor;

    ObjectFit object_fit = ObjectFit::Fill;  // images only
    TextStyleRefinement text;

    bool clips() const { return overflow_x != Overflow::Visible || overflow_y != Overflow::Visible; }
    friend bool operator==(const Style&, const Style&) = default;
};

// A partial style laid over an element's own (hover and drag-over styles). Unset fields keep the
// element's value.
struct StyleRefinement {
    std::optional<Fill> background;
    std::optional<Rgba> border_color;
    std::optional<Rgba> text_color;
    std::optional<float> opacity;
    std::optional<std::vector<BoxShadow>> shadows;
    std::optional<Cursor> cursor;

    void apply_to(Style& s) const;
};

}  // namespace gui
