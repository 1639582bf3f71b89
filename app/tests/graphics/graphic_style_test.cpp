// The style edits of the selected graphics on headless views: what each changes on shapes, lines and
// numbers, one undo step each (none when nothing changes), and graphics on locked tracks left alone.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/graphics/graphic_style.hpp"
#include "app/vexel/graphics/graphics.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/forms/text_style.hpp"
#include "core/tests/ops_support.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"

namespace graphic_style_test {
namespace {

using namespace opstest;

// The clip's own style is the complete default style with `g` and the word colour put in, so an
// edit that rewrites the style in full form adds no other difference. The colour of the words
// (`style.color`) is separate from the graphic's fill and stroke, and the cases below tell the two
// apart.
core::TextClip graphic_clip(std::string id, std::string track_id, core::Graphic g, std::string colour = "#ffffff") {
    core::TextClip t = text(std::move(id), std::move(track_id), 0.0, 5.0);
    core::TextStyle style = core::TextStyle::default_style();
    style.graphic = g;
    style.color = std::move(colour);
    t.style = style.to_value();
    return t;
}

// An empty `fill` or `stroke` means the shape has none. Corners start square, so the 0.4 expected
// after rounding can only come from the edit; the thickness stays at the default of
// `core::Graphic`.
core::Graphic shape(core::GKind kind, std::optional<std::string> fill, std::optional<std::string> stroke = {}) {
    core::Graphic g;
    g.kind = kind;
    g.fill = std::move(fill);
    g.stroke = std::move(stroke);
    g.round = 0.0f;
    return g;
}

// A line carries its colour in the stroke and has no fill, which is why setting a fill on it is
// expected to change `stroke`.
core::Graphic line() {
    core::Graphic g = shape(core::GKind::Line, std::nullopt, "#ffffff");
    g.thick = 0.014f;
    return g;
}

// A number is a rectangle with neither fill nor stroke whose `count` flag is set; its visible
// colour is that of its words.
core::Graphic number() {
    core::Graphic g = shape(core::GKind::Rect, std::nullopt);
    g.count = true;
    return g;
}

// Reads the style back by merging the clip's stored value over the defaults. `id` must name a text
// clip: `at` throws for an unknown id, and the result of `get_if` is dereferenced unchecked.
core::TextStyle style_of(const app::Vexel& v, const std::string& id) {
    return core::TextStyle::merge_json(core::TextStyle::default_style(),
                                       project_of(v).clips.at(id).get_if<core::TextClip>()->style);
}

// One graphic clip "g" on one text track, already selected, since the edits take no clip id and
// work on the selection.
app::TestView view_with(core::Graphic g, std::string colour = "#ffffff", bool locked = false) {
    core::Project p = empty_project();
    p.tracks = {track("t", TrackKind::Text, locked)};
    put(p, graphic_clip("g", "t", g, std::move(colour)));
    app::TestView v = app::TestView(p);
    app::select_only(v, "g");
    return v;
}

// Each row gives a starting graphic and word colour, one edit and a check of the result; the loop
// at the end adds the same undo and redo checks to every row.
TEST(GraphicStyle, EachEditChangesWhatItsGraphicKindHas) {
    struct Case {
        const char* what;
        core::Graphic graphic;
        std::string colour;
        std::function<void(app::Vexel&)> edit;
        std::function<void(const core::TextStyle&, const core::Graphic&)> check;
    };
    using core::GKind;
    const Case cases[] = {
        {"fill on a shape follows automatic words", shape(GKind::Rect, "#ffd23f"), "#15171B",
         [](app::Vexel& v) { app::set_graphic_fill(v, "#3b9cff"); },
         [](const core::TextStyle& s, const core::Graphic& g) {
             EXPECT_EQ(g.fill, "#3b9cff");
             // The dark words on yellow count as automatic although their colour is written with a
             // capital B, so they turn white on the blue fill. The next row starts from #ff4d5e,
             // which is not an automatic colour, and keeps it.
             EXPECT_EQ(s.color, "#ffffff");
         }},
        {"a chosen word colour stays", shape(GKind::Rect, "#ffd23f"), "#ff4d5e",
         [](app::Vexel& v) { app::set_graphic_fill(v, "#3b9cff"); },
         [](const core::TextStyle& s, const core::Graphic&) { EXPECT_EQ(s.color, "#ff4d5e"); }},
        {"green keeps white words", shape(GKind::Ellipse, "#3b9cff"), "#ffffff",
         [](app::Vexel& v) { app::set_graphic_fill(v, "#2ecc8f"); },
         [](const core::TextStyle& s, const core::Graphic&) { EXPECT_EQ(s.color, "#ffffff"); }},
        {"orange gets dark words", shape(GKind::Ellipse, "#3b9cff"), "#ffffff",
         [](app::Vexel& v) { app::set_graphic_fill(v, "#ff9f43"); },
         [](const core::TextStyle& s, const core::Graphic&) { EXPECT_EQ(s.color, "#15171b"); }},
        {"no fill adds a white outline", shape(GKind::Star, "#3b9cff"), "#ffffff",
         [](app::Vexel& v) { app::set_graphic_fill(v, std::nullopt); },
         [](const core::TextStyle&, const core::Graphic& g) {
             // With its only fill gone and no outline, the star would have nothing left to draw,
             // so the same edit has to supply the stroke.
             EXPECT_FALSE(g.fill);
             EXPECT_EQ(g.stroke, "#ffffff");
         }},
        {"fill on a line is its colour", line(), "#ffffff", [](app::Vexel& v) { app::set_graphic_fill(v, "#ff4d5e"); },
         [](const core::TextStyle&, const core::Graphic& g) { EXPECT_EQ(g.stroke, "#ff4d5e"); }},
        {"fill on a number colours its words", number(), "#ffffff",
         [](app::Vexel& v) { app::set_graphic_fill(v, "#ffd23f"); },
         [](const core::TextStyle& s, const core::Graphic& g) {
             EXPECT_EQ(s.color, "#ffd23f");
             // The colour must go to the words alone; a fill here would put a coloured box behind
             // the number.
             EXPECT_FALSE(g.fill);
         }},
        {"no outline on an empty shape fills it", shape(GKind::Ellipse, std::nullopt, "#ffd23f"), "#ffffff",
         [](app::Vexel& v) { app::set_graphic_outline(v, std::nullopt); },
         [](const core::TextStyle&, const core::Graphic& g) {
             EXPECT_FALSE(g.stroke);
             // The new fill is #3b9cff, not the #ffd23f of the outline just removed.
             EXPECT_EQ(g.fill, "#3b9cff");
         }},
        {"thicker gives an outline", shape(GKind::Rect, "#3b9cff"), "#ffffff",
         [](app::Vexel& v) { app::step_graphic_thickness(v, 1.0f); },
         [](const core::TextStyle&, const core::Graphic& g) {
             EXPECT_EQ(g.stroke, "#ffffff");
             // A step of 1 adds 1/360 to the thickness: 0.008 + 0.00278 is about 0.0108.
             EXPECT_FLOAT_EQ(g.thick, 0.008f + 1.0f / 360.0f);
         }},
        {"round corners", shape(GKind::Rect, "#3b9cff"), "#ffffff",
         [](app::Vexel& v) { app::set_graphic_corners(v, true); },
         [](const core::TextStyle&, const core::Graphic& g) { EXPECT_FLOAT_EQ(g.round, 0.4f); }},
        {"arrow at both ends", line(), "#ffffff", [](app::Vexel& v) { app::set_graphic_arrow_ends(v, true, true); },
         [](const core::TextStyle&, const core::Graphic& g) {
             EXPECT_TRUE(g.head_start);
             EXPECT_TRUE(g.head_end);
         }},
        {"dashed", line(), "#ffffff", [](app::Vexel& v) { app::toggle_graphic_dashed(v); },
         [](const core::TextStyle&, const core::Graphic& g) { EXPECT_TRUE(g.dashed); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new view for each row keeps the undo list free of earlier rows' steps, so a count of
        // one belongs to this edit.
        app::TestView v = view_with(c.graphic, c.colour);
        // The whole project is compared as JSON, so undo must also restore whatever the edit
        // changed besides the field that the row checks.
        const std::string before = core::project_to_json(project_of(v));
        c.edit(v);
        // Asserted because the single undo below returns to `before` only if the edit recorded
        // exactly one step. A failure ends the whole test, and later rows don't run.
        ASSERT_EQ(history_of(v).undo.size(), 1u);
        const core::TextStyle s = style_of(v, "g");
        ASSERT_TRUE(s.graphic);
        c.check(s, *s.graphic);
        // Taken before the undo, so that redo has the edited state to be compared with.
        const std::string after = core::project_to_json(project_of(v));
        app::undo(v);
        EXPECT_EQ(core::project_to_json(project_of(v)), before);
        app::redo(v);
        EXPECT_EQ(core::project_to_json(project_of(v)), after);
    }
}

TEST(GraphicStyle, EditsWithNothingToDoRecordNoStep) {
    // Thickness at its ends stays, once the style is in its full form.
    core::Graphic thin = line();
    // 1/360 is exactly one step, so stepping down by 1 would reach 0; the thickness is expected to
    // stay and the undo list to remain empty.
    thin.thick = 1.0f / 360.0f;
    app::TestView v = view_with(thin);
    app::step_graphic_thickness(v, -1.0f);
    EXPECT_TRUE(history_of(v).undo.empty());
    // Count graphics have no thickness, and ellipses no corners.
    app::TestView n = view_with(number());
    app::step_graphic_thickness(n, 1.0f);
    // Unlike the empty ellipse above, a number without an outline gets no fill in its place, so
    // nothing changes.
    app::set_graphic_outline(n, std::nullopt);
    EXPECT_TRUE(history_of(n).undo.empty());
    // Nothing selected.
    app::TestView none = view_with(shape(core::GKind::Rect, "#3b9cff"));
    // `view_with` selects the clip, so the selection has to be cleared first.
    app::clear_selection(none);
    app::set_graphic_fill(none, "#ff4d5e");
    app::set_graphic_opacity(none, 0.5);
    EXPECT_TRUE(history_of(none).undo.empty());
    EXPECT_FALSE(app::edited_graphic(none));
}

TEST(GraphicStyle, SeeThroughAppliesToEverySelectedGraphicButLockedOnesStay) {
    core::Project p = empty_project();
    // Only the third track is locked; "kept" lies on it and is selected along with the rest.
    p.tracks = {track("a", TrackKind::Text), track("b", TrackKind::Text), track("locked", TrackKind::Text, true)};
    put(p, graphic_clip("line", "a", line()));
    put(p, graphic_clip("num", "b", number()));
    put(p, graphic_clip("kept", "locked", shape(core::GKind::Rect, "#3b9cff")));
    // Plain text without a graphic: it is selected too, but the opacity edit must pass it by.
    put(p, text("title", "b", 6.0, 1.0));
    app::TestView v = app::TestView(p);
    app::select_clips(v, {"line", "num", "kept", "title"});
    // Copies, not references, because the edit below changes the project they are compared with.
    const core::Clip kept = project_of(v).clips.at("kept");
    const core::Clip title = project_of(v).clips.at("title");
    app::set_graphic_opacity(v, 0.25);
    // Two clips change, yet one undo step covers both.
    EXPECT_EQ(history_of(v).undo.size(), 1u);
    EXPECT_DOUBLE_EQ(project_of(v).clips.at("line").get_if<core::TextClip>()->transform.opacity, 0.25);
    EXPECT_DOUBLE_EQ(project_of(v).clips.at("num").get_if<core::TextClip>()->transform.opacity, 0.25);
    EXPECT_EQ(project_of(v).clips.at("kept"), kept);
    EXPECT_EQ(project_of(v).clips.at("title"), title);
    // The notice appears even though the other selected graphics were changed.
    EXPECT_EQ(status_of(v).text, app::locked_track_notice);

    // The primary line is solid: all lines become dashed; pressed again, solid.
    app::toggle_graphic_dashed(v);
    EXPECT_TRUE(style_of(v, "line").graphic->dashed);
    app::toggle_graphic_dashed(v);
    EXPECT_FALSE(style_of(v, "line").graphic->dashed);

    const auto edited = app::edited_graphic(v);
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->graphic.kind, core::GKind::Line);
    // The graphic is handed over beside the style, and the style's own `graphic` is left empty.
    EXPECT_FALSE(edited->style.graphic);
    EXPECT_DOUBLE_EQ(edited->opacity, 0.25);
}

}  // namespace
}  // namespace graphic_style_test
