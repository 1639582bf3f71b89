/*
 * Small element trees are laid out and the resulting rectangles compared with worked-out numbers.
 * Most trees are entries in a table, each with a builder and the bounds expected for some of its
 * ids; a parameterized test builds the tree, runs Frame::lay_out and looks the ids up in the
 * frame. Text cases rely on a fixed measurer passed through the options. Two further tests cover
 * what the table cannot: a scroll handle that carries its offset from one layout to the next, and
 * views and custom elements that supply their own content or size.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "gui/element.hpp"
#include "gui/frame.hpp"
#include "gui/tests/fixed_text.hpp"

namespace {

using namespace gui;

// Arguments are left, top, width and height. Positions are measured from the viewport's corner,
// not from the parent: a child just inside a 2 px border of a box at 20 is expected at 22.
Bounds B(float x, float y, float w, float h) { return {{x, y}, {w, h}}; }
// Returns by value, so the result is built before the temporary div dies at the end of the
// expression.
Div box(const char* id) { return std::move(div().id(id)); }

// build is a function so that each tree is made when its test runs, not when the table is set up.
// expect may name just some of the elements; the others go unchecked.
struct LayoutCase {
    std::string name;
    std::function<AnyElement()> build;
    std::vector<std::pair<std::string, Bounds>> expect;
    // Placed last with a default so that the entries can leave it out.
    Size viewport{400, 300};
};

// Layout receives the address of this object, so it has to outlive each run. The text cases count
// on a letter being half the text size wide, for example 10 px at 20 px.
const guitest::FixedText fixed_text;

std::vector<LayoutCase> layout_cases() {
    return {
        {"row_gap_padding",
         [] {
             // The gap goes between the children and not at the ends: b starts at 10 + 40 + 5 =
             // 55.
             return div()
                 .id("root")
                 .size_full()
                 .flex_row()
                 .p(px(10))
                 .gap(px(5))
                 .child(box("a").w(px(40)).h(px(20)))
                 .child(box("b").w(px(60)).h(px(30)));
         },
         {{"root", B(0, 0, 400, 300)}, {"a", B(10, 10, 40, 20)}, {"b", B(55, 10, 60, 30)}}},
        {"column_stretch_margins",
         [] {
             // Gap and margin add up instead of merging: b's top is 10 + 20 + 4 + 6 = 40.
             // Stretching leaves room for the side margins, giving 400 - 20 - 16 = 364.
             return div()
                 .id("root")
                 .size_full()
                 .flex_col()
                 .p(px(10))
                 .gap(px(4))
                 .child(box("a").h(px(20)))
                 .child(box("b").h(px(30)).m_x(px(8)).m_t(px(6)));
         },
         {{"a", B(10, 10, 380, 20)}, {"b", B(18, 40, 364, 30)}}},
        {"block_stacks_and_stretches",
         [] {
             // The width of 200 includes the padding, so children get 190. The height is
             // automatic: 5 + 20 + 5 + 30 + 5 = 65.
             return div().id("root").w(px(200)).p(px(5)).child(box("a").h(px(20))).child(box("b").h(px(30)).m_t(px(5)));
         },
         {{"root", B(0, 0, 200, 65)}, {"a", B(5, 5, 190, 20)}, {"b", B(5, 30, 190, 30)}}},
        {"wrap_row_and_column_gaps",
         [] {
             // Three items and two gaps make 180 + 20 = 200, an exact fit that must not wrap
             // early. The fourth starts a line at 20 + 6 = 26.
             Div root = std::move(div().id("root").w(px(200)).flex_row().flex_wrap().gap_x(px(10)).gap_y(px(6)));
             for (int i = 0; i < 5; ++i) root.child(div().id(ElementId("i", i)).w(px(60)).h(px(20)));
             return root;
         },
         {{"root", B(0, 0, 200, 46)},
          {"i-0", B(0, 0, 60, 20)},
          {"i-2", B(140, 0, 60, 20)},
          {"i-3", B(0, 26, 60, 20)},
          {"i-4", B(70, 26, 60, 20)}}},
        {"wrap_lines_share_extra_height",
         [] {
             // Two items and a gap take 186 of 200, so each line holds two. The second line starts
             // at 20 + 16 + 6 = 42 and the third at 42 + 36 + 6 = 84.
             Div root = std::move(div().id("root").w(px(200)).h(px(100)).flex_row().flex_wrap().gap(px(6)));
             for (int i = 0; i < 4; ++i) root.child(div().id(ElementId("i", i)).w(px(90)).h(px(20)));
             root.child(div().id("stretchy").w(px(90)));
             return root;
         },
         // Three lines (20, 20 and 0 px) share the 48 px left over, 16 px each; an item without a
         // height fills its line.
         {{"i-1", B(96, 0, 90, 20)}, {"i-2", B(0, 42, 90, 20)}, {"stretchy", B(0, 84, 90, 16)}}},
        {"grow_from_basis_zero",
         [] {
             // c keeps its 60, and the remaining 240 is split into three shares of 80, one for a
             // and two for b. Children without a height are stretched to 50.
             return div()
                 .w(px(300))
                 .h(px(50))
                 .flex_row()
                 .child(box("a").flex_1())
                 .child(box("b").grow(2).basis(px(0)))
                 .child(box("c").w(px(60)));
         },
         {{"a", B(0, 0, 80, 50)}, {"b", B(80, 0, 160, 50)}, {"c", B(240, 0, 60, 50)}}},
        {"grow_adds_to_automatic_basis",
         [] {
             // Here the widths count as the starting sizes, so only the spare 150 is shared, 75
             // each: 125 and 175. From a zero basis both would come out at 150.
             return div()
                 .w(px(300))
                 .flex_row()
                 .child(box("a").w(px(50)).h(px(10)).grow())
                 .child(box("b").w(px(100)).grow());
         },
         {{"a", B(0, 0, 125, 10)}, {"b", B(125, 0, 175, 10)}}},
        {"shrink_weighted_by_basis",
         [] { return div().w(px(200)).flex_row().child(box("a").w(px(150))).child(box("b").w(px(100))); },
         {{"a", B(0, 0, 120, 0)}, {"b", B(120, 0, 80, 0)}}},
        {"max_width_frees_space_for_others",
         [] { return div().w(px(300)).flex_row().child(box("a").flex_1().max_w(px(50))).child(box("b").flex_1()); },
         {{"a", B(0, 0, 50, 0)}, {"b", B(50, 0, 250, 0)}}},
        {"min_width_holds_while_shrinking",
         [] {
             // The items are 100 too wide and would each give up 50, but a stops at its minimum of
             // 140. b has to absorb the rest, ending at 60 and not 100.
             return div().w(px(200)).flex_row().child(box("a").w(px(150)).min_w(px(140))).child(box("b").w(px(150)));
         },
         {{"a", B(0, 0, 140, 0)}, {"b", B(140, 0, 60, 0)}}},
        {"percent_and_rem_sizes",
         [] {
             // Percentages refer to the parent's 400 by 200. b asks for 2 rem, 32 px, but its
             // maximum of 0.05 of the parent width cuts that to 20.
             return div()
                 .w(px(400))
                 .h(px(200))
                 .flex_row()
                 .items_start()
                 .child(box("a").w(percent(25)).h(percent(50)))
                 .child(box("b").w(rems(2)).h(rems(1)).max_w(relative(0.05f)));
         },
         {{"a", B(0, 0, 100, 100)}, {"b", B(100, 0, 20, 16)}}},
        {"justify_between_items_center",
         [] {
             // The spare 150 makes two gaps of 75, so b starts at 125. Centring on the cross axis
             // gives (100 - 20) / 2 = 40.
             return div()
                 .w(px(300))
                 .h(px(100))
                 .flex_row()
                 .justify_between()
                 .items_center()
                 .child(box("a").w(px(50)).h(px(20)))
                 .child(box("b").w(px(50)).h(px(20)))
                 .child(box("c").w(px(50)).h(px(20)));
         },
         {{"a", B(0, 40, 50, 20)}, {"b", B(125, 40, 50, 20)}, {"c", B(250, 40, 50, 20)}}},
        {"justify_center_items_end_self_start",
         [] {
             // The items and their gap take 110, so the group starts at (300 - 110) / 2 = 95. b's
             // own alignment overrides the parent's and puts it at the top.
             return div()
                 .w(px(300))
                 .h(px(100))
                 .flex_row()
                 .justify_center()
                 .items_end()
                 .gap(px(10))
                 .child(box("a").w(px(50)).h(px(20)))
                 .child(box("b").w(px(50)).h(px(20)).self_align(Align::Start));
         },
         {{"a", B(95, 80, 50, 20)}, {"b", B(155, 0, 50, 20)}}},
        {"column_justify_end",
         [] { return div().w(px(100)).h(px(100)).flex_col().justify_end().child(box("a").h(px(30))); },
         {{"a", B(0, 70, 100, 30)}}},
        {"absolute_insets_including_negative",
         [] {
             // Insets count from the box's edge and ignore its padding, so cover fills all 300 by
             // 200. A negative inset pushes outwards: badge's left edge is 300 + 6 - 20 = 286.
             // Opposite insets with no width set the size, as for band: 300 - 10 - 10 = 280.
             return div()
                 .id("root")
                 .w(px(300))
                 .h(px(200))
                 .p(px(10))
                 .flex_col()
                 .child(box("flow").w(px(50)).h(px(50)))
                 .child(box("badge").absolute().top(px(-6)).right(px(-6)).w(px(20)).h(px(20)))
                 .child(box("band").absolute().left(px(10)).right(px(10)).top(percent(50)).h(px(20)))
                 .child(box("cover").absolute().inset(px(0)))
                 .child(box("corner").absolute().bottom(px(5)).left(px(-4)).size(px(10)));
         },
         // Absolute children take no room: the in-flow box stays at the content origin.
         {{"flow", B(10, 10, 50, 50)},
          {"badge", B(286, -6, 20, 20)},
          {"band", B(10, 100, 280, 20)},
          {"cover", B(0, 0, 300, 200)},
          {"corner", B(-4, 185, 10, 10)}}},
        {"absolute_inside_border_and_centred_statically",
         [] {
             // Absolute children are sized and placed inside the border: 100 - 4 = 96 for probe.
             // Without insets the parent's justify and align settings still decide the position,
             // so static lands at 22 + (96 - 10) / 2 = 65.
             return div().w(px(200)).h(px(200)).child(box("frame")
                                                          .m(px(20))
                                                          .w(px(100))
                                                          .h(px(100))
                                                          .border(2)
                                                          .flex_row()
                                                          .justify_center()
                                                          .items_center()
                                                          .child(box("probe").absolute().size_full())
                                                          .child(box("static").absolute().w(px(10)).h(px(10))));
         },
         {{"frame", B(20, 20, 100, 100)}, {"probe", B(22, 22, 96, 96)}, {"static", B(65, 65, 10, 10)}}},
        {"automatic_minimum_keeps_content_width",
         [] { return div().w(px(200)).flex_row().child(box("item").flex_1().child(box("wide").w(px(300)).h(px(10)))); },
         {{"item", B(0, 0, 300, 10)}}},
        {"explicit_minimum_zero_lets_item_shrink",
         [] {
             // In the case above, the item's content keeps it at 300. An explicit minimum of zero
             // removes that floor, so the item takes the 200 available and the wide child sticks
             // out.
             return div().w(px(200)).flex_row().child(
                 box("item").flex_1().min_w(px(0)).child(box("wide").w(px(300)).h(px(10))));
         },
         {{"item", B(0, 0, 200, 10)}, {"wide", B(0, 0, 300, 10)}}},
        {"clipping_item_has_no_automatic_minimum",
         [] {
             // Clipping removes the content floor just as the explicit zero does, with no minimum
             // given.
             return div().w(px(200)).flex_row().child(
                 box("item").flex_1().overflow_hidden().child(box("wide").w(px(300)).h(px(10))));
         },
         {{"item", B(0, 0, 200, 10)}}},
        {"automatic_minimum_in_a_column",
         [] {
             // auto cannot go below its 200 px content even though the column is 100 tall. That
             // leaves nothing for zero, which gets height 0 and starts at 200, beyond the column's
             // end.
             return div()
                 .w(px(100))
                 .h(px(100))
                 .flex_col()
                 .child(box("auto").flex_1().child(box("tall").h(px(200))))
                 .child(box("zero").flex_1().min_h(px(0)).child(box("tall2").h(px(200))));
         },
         {{"auto", B(0, 0, 100, 200)}, {"zero", B(0, 200, 100, 0)}}},
        {"text_wraps_to_its_box",
         [] { return div().w(px(100)).child(text("aaaa bbbb cccc").id("t")); },
         // 8 px per letter, 20 px lines: "aaaa bbbb" fits in 100, "cccc" goes below.
         {{"t", B(0, 0, 100, 40)}}},
        {"text_shrinks_to_its_longest_word",
         [] {
             // The fixed box leaves 20 px, but text does not shrink below its longest word, 4
             // letters at 8 px = 32. Each word then takes a line, 60 in total, and the fixed box
             // stretches to match while the row overflows.
             return div()
                 .w(px(100))
                 .flex_row()
                 .child(text("aaaa bbbb cccc").id("t"))
                 .child(box("fixed").w(px(80)).flex_none());
         },
         {{"t", B(0, 0, 32, 60)}, {"fixed", B(32, 0, 80, 60)}}},
        {"nowrap_text_keeps_one_line",
         [] { return div().w(px(40)).child(text("aaaa bbbb").id("t").whitespace_nowrap().line_height(px(24))); },
         {{"t", B(0, 0, 40, 24)}}},
        {"inherited_text_size_and_relative_line_height",
         [] { return div().w(px(40)).text_size(px(20)).line_height(percent(150)).child(text("ab cd").id("t")); },
         // 10 px per letter: "ab" and "cd" on two lines of 30 px.
         {{"t", B(0, 0, 40, 60)}}},
        {"hidden_children_and_negative_margins",
         [] {
             // A hidden child takes no width at all, so b would start at 50, and its negative
             // margin pulls it back to 40 over a.
             return div()
                 .w(px(300))
                 .flex_row()
                 .child(box("a").w(px(50)))
                 .child(box("gone").w(px(50)).hidden())
                 .child(box("b").w(px(50)).m_l(px(-10)));
         },
         {{"b", B(40, 0, 50, 0)}}},
    };
}

// Empty because it serves just to tie the parameter type to the tests.
class LayoutTable : public testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTable, ExactBounds) {
    const LayoutCase& c = GetParam();
    LayoutOptions options;
    options.text = &fixed_text;
    const Frame frame = Frame::lay_out(c.build(), c.viewport, options);
    for (const auto& [id, expected] : c.expect) {
        const auto got = frame.bounds_of(id);
        // A missing id ends this case, since the next line dereferences the result. A wrong
        // rectangle is reported without stopping, so the remaining ids are still compared.
        ASSERT_TRUE(got.has_value()) << id;
        EXPECT_EQ(*got, expected) << "element " << id;
    }
}

// The case name becomes part of the test name, so it has to be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Flex, LayoutTable, testing::ValuesIn(layout_cases()),
                         [](const testing::TestParamInfo<LayoutCase>& param_info) { return param_info.param.name; });

// The tree is rebuilt for each layout, as a new frame would do, and the handle is what persists:
// layout writes the scroll range into it and reads the offset from it.
TEST(Layout, ScrollOffsetMovesContentAndIsClamped) {
    ScrollHandle handle;
    auto tree = [&] {
        Div list = std::move(
            div().id("list").w(px(100)).h(px(100)).p_y(px(5)).flex_col().overflow_y_scroll().track_scroll(handle));
        // flex_none keeps the rows at 60 px; otherwise they could shrink to fit the list and leave
        // nothing to scroll.
        for (int i = 0; i < 3; ++i) list.child(div().id(ElementId("row", i)).h(px(60)).flex_none());
        return list;
    };
    // This layout has to come first, because max_offset() and viewport() below report what it
    // measured.
    Frame first = Frame::lay_out(tree(), {400, 300});
    EXPECT_EQ(first.bounds_of("row-0")->top(), 5);
    // Content 5 + 180 + 5 tall in a 100 px viewport.
    EXPECT_EQ(handle.max_offset(), (Point{0, 90}));
    EXPECT_EQ(handle.viewport(), B(0, 0, 100, 100));

    // Scrolling down is a negative offset: row-1 moves from 5 + 60 = 65 up to 15. The mask stays
    // on the list's own box and does not move with the rows.
    handle.set_offset({0, -50});
    Frame second = Frame::lay_out(tree(), {400, 300});
    EXPECT_EQ(second.bounds_of("row-1")->top(), 15);
    EXPECT_EQ(second.find("row-1")->layout.content_mask, B(0, 0, 100, 100));

    // Both axes go out of range. There is nothing to scroll sideways, so x returns to 0, and y
    // stops at -90. The limit already shows when the offset is read back, before the next layout.
    handle.set_offset({-30, -500});
    EXPECT_EQ(handle.offset(), (Point{0, -90}));
    Frame third = Frame::lay_out(tree(), {400, 300});
    // At the far end the last row's bottom is 5 + 180 - 90 = 95, which leaves the 5 px bottom
    // padding visible.
    EXPECT_EQ(third.bounds_of("row-2")->bottom(), 95);
}

TEST(Layout, ViewsAndCustomElementsTakePartInLayout) {
    struct Badge : View {
        AnyElement render() override { return div().id("from-view").w(px(30)).h(px(12)); }
    };
    struct Measured : CustomElement {
        // The padding in the style is added around the measured size, so the measuring function
        // returns the content alone.
        LayoutRequest request_layout(const LayoutScope& scope) override {
            Style s;
            s.padding = Edges<Length>::all(px(2));
            // Twice as tall as the inherited font size, 10 px per unit of width limit up to 50.
            const float size = scope.text.font_size_px;
            // An empty limit means the width is unconstrained, and the full 50 is used. size is
            // captured by value so that the function does not depend on scope, which is a
            // reference, still existing when it is called.
            return {s, [size](std::optional<float> limit) {
                        return Size{limit ? std::min(*limit, 50.f) : 50.f, 2 * size};
                    }};
        }
        void paint(const PaintInfo&, std::any&, Painter&) override {}
    };
    const Frame frame = Frame::lay_out(div()
                                           .id("root")
                                           .w(px(200))
                                           .flex_row()
                                           .items_start()
                                           .text_size(px(10))
                                           .child(view(std::make_shared<Badge>()))
                                           .child(custom(std::make_shared<Measured>())),
                                       {400, 300});
    // The view adds no box of its own: the element it renders sits directly in the row and pushes
    // the next child to 30.
    EXPECT_EQ(frame.bounds_of("from-view"), B(0, 0, 30, 12));
    // The custom element has no id, so it is reached by position. Its size is 50 + 4 by 2 * 10 +
    // 4, that is 54 by 24.
    EXPECT_EQ(frame.root().children[1]->layout.bounds, B(30, 0, 54, 24));
}

}  // namespace
