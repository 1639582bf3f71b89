// The diagram record in a clip, the sample diagrams, the fixed layouts and where connectors run.
#include <gtest/gtest.h>

#include <cmath>

#include "core/graphics/diagram_layout.hpp"
#include "core/graphics/diagram_record.hpp"
#include "core/json.hpp"

namespace core_graphics_diagram_cases {

// Checks the path a diagram takes through a clip: it is read out of the clip's open JSON keys into
// a record, written back, looked up from a clip or a project, and turned by kind and orientation
// into fixed boxes, connectors and a drawing order. The extras are built from literal JSON text,
// so a test states exactly what a stored project would hold. Connector ends come last because they
// depend on a finished layout as well as on the frame's pixel size.
core::JsonObject extras_of(std::string_view json_text) {
    auto v = core::json_from_str(json_text);
    EXPECT_TRUE(v.has_value()) << json_text;
    return v && v->is_object() ? v->as_object() : core::JsonObject();
}

// An absent "diagram" key gives nothing, while an empty object gives a record of defaults. Callers
// can thus tell "no diagram" from "a diagram with nothing set". Unknown keys inside the object,
// such as "note", do not spoil the reading.
TEST(GraphicsDiagramRecord, ReadingFromExtras) {
    EXPECT_FALSE(core::diagram_from_extras(extras_of(R"({"note": 1})")));
    const auto empty = core::diagram_from_extras(extras_of(R"({"diagram": {}})"));
    ASSERT_TRUE(empty);
    EXPECT_EQ(*empty, core::Diagram{});
    EXPECT_EQ(empty->kind, core::DiagramKind::Flow);
    EXPECT_FALSE(empty->paper);

    const auto seven = core::diagram_from_extras(extras_of(R"({"diagram": {"palette": 7, "note": 1}})"));
    ASSERT_TRUE(seven);
    EXPECT_EQ(seven->palette, 7u);

    // One bad field refuses the whole record instead of falling back to that field's default. Kind
    // names are case-sensitive, and a palette must be written as a plain non-negative integer: 2e0
    // is refused although its value is 2.
    for (const char* bad :
         {R"({"diagram": {"kind": "Flow"}})", R"({"diagram": {"kind": "grid"}})", R"({"diagram": {"palette": -1}})",
          R"({"diagram": {"palette": 1.5}})", R"({"diagram": {"palette": 2e0}})", R"({"diagram": {"texts": ["A", 2]}})",
          R"({"diagram": {"paper": null}})", R"({"diagram": ["flow"]})", R"({"diagram": null})"})
        EXPECT_FALSE(core::diagram_from_extras(extras_of(bad))) << bad;
}

TEST(GraphicsDiagramRecord, WrittenExtrasReadBackAndDropOtherKeys) {
    core::Diagram d;
    d.kind = core::DiagramKind::Compare;
    d.texts = {"Before", "After", "vs"};
    d.palette = 9;
    d.paper = true;
    const core::JsonObject extras = core::diagram_extras(d);
    ASSERT_EQ(extras.size(), 1u);
    // The compact text pins the key order and shows that an empty list is still written, here as
    // "labels":[].
    EXPECT_EQ(core::json_to_string(core::JsonValue(extras), core::JsonStyle::compact),
              R"({"diagram":{"kind":"compare","texts":["Before","After","vs"],"labels":[],"palette":9,"paper":true}})");
    EXPECT_EQ(core::diagram_from_extras(extras), d);
    // The cast walks the seven kinds by number, so the enum values must stay contiguous from 0. A
    // kind added at the end is not covered until the bound grows.
    for (int k = 0; k < 7; ++k) {
        const core::Diagram s = core::diagram_sample_texts(static_cast<core::DiagramKind>(k));
        EXPECT_EQ(core::diagram_from_extras(core::diagram_extras(s)), s);
        EXPECT_TRUE(s.paper);
        EXPECT_EQ(s.palette, 0u);
    }
    const core::Diagram flow = core::diagram_sample_texts(core::DiagramKind::Flow);
    EXPECT_EQ(flow.labels, (std::vector<std::string>{"", "Transition"}));
}

TEST(GraphicsDiagramRecord, TheStyleObjectHoldsTheDiagramBeforeTheOpenKeys) {
    core::TextClip clip;
    EXPECT_EQ(core::diagram_holder(clip), nullptr);
    clip.extra = extras_of(R"({"diagram": {"kind": "steps"}})");
    ASSERT_NE(core::diagram_holder(clip), nullptr);
    EXPECT_EQ(core::diagram_from_extras(*core::diagram_holder(clip))->kind, core::DiagramKind::Steps);
    // Both places now hold a diagram, steps in the extras and cycle in the style, and the style's
    // wins. The extras are a fallback for a style that holds none.
    clip.style = core::JsonValue(extras_of(R"({"size": 0.05, "diagram": {"kind": "cycle"}})"));
    EXPECT_EQ(core::diagram_from_extras(*core::diagram_holder(clip))->kind, core::DiagramKind::Cycle);
}

TEST(GraphicsDiagramRecord, EditedDiagramIsTheSelectedTextClipsReadableDiagram) {
    core::Project project;
    const auto add = [&](core::Clip clip) { project.clips.emplace(clip.id(), std::move(clip)); };
    core::TextClip info;
    info.id = "info";
    info.extra = extras_of(R"({"diagram": {"kind": "flow"}})");
    add(core::Clip(info));
    core::TextClip broken;
    broken.id = "broken";
    broken.extra = extras_of(R"({"diagram": {"kind": 7}})");
    add(core::Clip(broken));
    // The caption carries the same readable diagram as "info", so its refusal below can only come
    // from the clip's type.
    core::CaptionClip caption;
    caption.id = "cap";
    caption.extra = extras_of(R"({"diagram": {"kind": "flow"}})");
    add(core::Clip(caption));
    const auto edited = core::edited_diagram(project, std::string("info"));
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->first, "info");
    EXPECT_EQ(edited->second.kind, core::DiagramKind::Flow);
    EXPECT_FALSE(core::edited_diagram(project, std::nullopt));
    EXPECT_FALSE(core::edited_diagram(project, std::string("missing")));
    EXPECT_FALSE(core::edited_diagram(project, std::string("broken")));  // unreadable: never repaired
    EXPECT_FALSE(core::edited_diagram(project, std::string("cap")));     // not a text clip
}

TEST(GraphicsDiagramLayout, PartCountsAndOrders) {
    struct Counts {
        core::DiagramKind kind;
        bool portrait;
        std::size_t boxes, connectors, steps;
    };
    // Steps equal boxes plus connectors in each row, for example 5 + 7 = 12 for OneToFour in
    // landscape. That kind appears twice because its connector count depends on orientation: 4 in
    // portrait, 7 in landscape.
    const Counts table[] = {
        {core::DiagramKind::Flow, true, 3, 2, 5},      {core::DiagramKind::Branch, false, 3, 2, 5},
        {core::DiagramKind::OneToFour, true, 5, 4, 9}, {core::DiagramKind::OneToFour, false, 5, 7, 12},
        {core::DiagramKind::Compare, true, 3, 0, 3},   {core::DiagramKind::Steps, false, 8, 3, 11},
        {core::DiagramKind::Timeline, true, 8, 1, 9},  {core::DiagramKind::Cycle, false, 4, 4, 8},
    };
    for (const Counts& c : table) {
        const core::DiagramLayout l = core::diagram_layout(c.kind, c.portrait);
        EXPECT_EQ(l.boxes.size(), c.boxes) << int(c.kind);
        EXPECT_EQ(l.connectors.size(), c.connectors) << int(c.kind);
        ASSERT_EQ(l.order.size(), c.steps) << int(c.kind);
        // Every part comes in exactly once.
        std::vector<int> seen_boxes(c.boxes), seen_links(c.connectors);
        // Each step bumps the tally of the list it points into, and .at() throws on an index
        // outside that list. A repeated part would show as a 2 and a forgotten one as a 0, which
        // the total alone could not tell apart.
        for (const core::LayoutStep& s : l.order)
            ++(s.part == core::LayoutStep::Part::Box ? seen_boxes : seen_links).at(s.index);
        for (int n : seen_boxes) EXPECT_EQ(n, 1);
        for (int n : seen_links) EXPECT_EQ(n, 1);
    }
    const core::DiagramLayout compare = core::diagram_layout(core::DiagramKind::Compare, true);
    EXPECT_EQ(compare.order[1], (core::LayoutStep{core::LayoutStep::Part::Box, 2}));  // the badge comes second
    const core::DiagramLayout timeline = core::diagram_layout(core::DiagramKind::Timeline, false);
    EXPECT_EQ(timeline.order[0].part, core::LayoutStep::Part::Connector);  // the axis first
    EXPECT_EQ(timeline.boxes[3].y, 0.7f);                                  // events alternate in landscape
    const core::DiagramLayout steps = core::diagram_layout(core::DiagramKind::Steps, true);
    EXPECT_EQ(steps.boxes[6].text, core::BoxText::literal("4"));
    const core::DiagramLayout flow = core::diagram_layout(core::DiagramKind::Flow, false);
    EXPECT_EQ(flow.boxes[0].x, 0.17f);
    // This value is compared within a few float steps, while its neighbours must match their
    // literals exactly.
    EXPECT_FLOAT_EQ(flow.boxes[0].box_min, 0.119f);
    EXPECT_EQ(flow.boxes[0].size, 0.05f);
    EXPECT_DOUBLE_EQ(core::diagram_step_time(2), 1.2);
}

// A square frame counts as portrait; only a width greater than the height makes it landscape.
TEST(GraphicsDiagramLayout, OrientationFollowsTheNominalFrame) {
    EXPECT_TRUE(core::is_portrait_size(1080, 1080));
    EXPECT_TRUE(core::is_portrait_size(1000, 1000));
    EXPECT_FALSE(core::is_portrait_size(1200, 1000));
    EXPECT_EQ(core::nominal_frame_size(core::FrameFormat::Feed), std::make_pair(1080u, 1350u));
    EXPECT_EQ(core::nominal_frame_size(core::FrameFormat::Custom(1200, 1000)), std::make_pair(1200u, 1000u));
}

TEST(GraphicsDiagramLayout, ConnectorEndsStopShortOfTheBoxes) {
    const core::DiagramLayout flow = core::diagram_layout(core::DiagramKind::Flow, true);
    const auto c0 = core::connector_ends(flow.connectors[0], flow.boxes, true, 1080, 1920);
    const auto c1 = core::connector_ends(flow.connectors[1], flow.boxes, true, 1080, 1920);
    // Both ends are optional, so this must stop the test before they are dereferenced below.
    ASSERT_TRUE(c0 && c1);
    // The connector runs straight down the middle, so x stays at 0.5 and only y is shortened. The
    // expected y values are rounded to four decimals, which is why their tolerance is 5e-5.
    EXPECT_NEAR(c0->x0, 0.5f, 1e-6f);
    EXPECT_NEAR(c0->y0, 0.2722f, 5e-5f);
    EXPECT_NEAR(c0->y1, 0.4238f, 5e-5f);
    EXPECT_NEAR(c1->y0, 0.5717f, 5e-5f);
    EXPECT_NEAR(c1->y1, 0.7038f, 5e-5f);

    // Two boxes whose ellipses (with the gaps) overlap give no connector.
    std::vector<core::LayoutBox> close(2);
    close[0].box_min = close[1].box_min = 0.3f;
    close[1].x = 0.6f;
    core::Connector link;
    // The explicit std::size_t makes an end an index into the box list, unlike the timeline's axis
    // below, whose ends are points.
    link.from = std::size_t{0};
    link.to = std::size_t{1};
    EXPECT_FALSE(core::connector_ends(link, close, true, 1080, 1920));

    // A point end is cut back by 0.012 + 0.0001 at the start.
    const core::DiagramLayout tl = core::diagram_layout(core::DiagramKind::Timeline, false);
    const auto axis = core::connector_ends(tl.connectors[0], tl.boxes, false, 1920, 1080);
    ASSERT_TRUE(axis);
    EXPECT_NEAR(axis->x0, 0.08f + 0.0121f, 1e-6f);
    // The far end is cut back further than the start, by 0.0201 against 0.0121, so the axis runs
    // from 0.0921 to 0.8999.
    EXPECT_NEAR(axis->x1, 0.92f - 0.0201f, 1e-6f);
    EXPECT_FLOAT_EQ(axis->y0, 0.5f);
}

}  // namespace core_graphics_diagram_cases
