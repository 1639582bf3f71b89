// The graphic section of the edit panel and the infographic editor in a headless window: the rows
// each kind of selection shows (pictures and probe names), clicks that reach the operations, typing
// into an infographic's parts as undo steps, and the one-after-another preview on the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "app/qa/qa.hpp"
#include "app/tests/kit_fixture.hpp"
#include "app/tests/vexel_window.hpp"
#include "app/ui/drawer/media_drawer.hpp"
#include "app/ui/graphics/graphic_section.hpp"
#include "app/ui/graphics/infographic_editor.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/graphics/arrange.hpp"
#include "app/vexel/graphics/graphic_style.hpp"
#include "app/vexel/graphics/graphics.hpp"
#include "app/vexel/graphics/graphics_state.hpp"
#include "app/vexel/graphics/infographic_editor.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/stage/playback.hpp"
#include "app/vexel/text/text_state.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/forms/text_style.hpp"
#include "core/graphics/diagram_record.hpp"
#include "core/tests/ops_support.hpp"
#include "gui/test_keys.hpp"
#include "app/vexel/view/playback_state.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/vexel.hpp"
#include "app/vexel/view/project_revision.hpp"

namespace graphics_panel_test {
namespace {

using namespace opstest;
using namespace std::chrono_literals;

// The infographic editor (when one is edited) at the left and the graphic section at the right, synced
// before each draw as the main window does.
class GraphicsHost final : public gui::View {
public:
    explicit GraphicsHost(gui::Entity<app::Vexel> e) : entity_(std::move(e)) {}
    gui::AnyElement render() override {
        gui::Window* w = gui::Window::current();
        w->note_rendered_entity(entity_.id());
        // Opens the frame that qa_frame_end_element closes as the root's last child, so both the
        // editor and the section are built between the two calls.
        app::qa_frame_begin();
        return w->app().update(entity_, [&](app::Vexel& v, gui::Context<app::Vexel>&) {
            // Has to run before the editor is rendered: it brings infographic_inputs in line with
            // the current selection, so a selection or layout changed since the last draw doesn't
            // show the inputs of the previous one.
            app::sync_infographic_inputs(v);
            auto root =
                gui::div().relative().size_full().flex_row().bg(gui::rgb(0x0E0F12)).text_color(gui::rgb(0xECEEF3));
            // Both render calls return an optional. An empty one adds no child, and that is how
            // the tests see a part as absent.
            if (auto editor = app::render_infographic_editor(v)) root.child(std::move(*editor));
            auto right = gui::div().flex_1().flex_col().justify_end();
            if (auto section = app::render_graphic_section(v, *w)) right.child(std::move(*section));
            root.child(std::move(right));
            return gui::AnyElement(std::move(root).child(app::qa_frame_end_element()));
        });
    }

private:
    gui::Entity<app::Vexel> entity_;
};

// Builds a graphic as a text clip with no words, 5 s long from `start`, whose style carries the
// graphic. The style is stored as a JSON value, so tests that read it back merge it over the
// default style first.
core::TextClip graphic_clip(std::string id, std::string track_id, core::Graphic g, double start = 0.0) {
    core::TextClip t = text(std::move(id), std::move(track_id), start, 5.0);
    t.text = "";
    core::TextStyle style = core::TextStyle::default_style();
    style.graphic = g;
    t.style = style.to_value();
    return t;
}

// Gives each kind the paint it can have: a line gets a white stroke and no fill, a counting
// graphic gets neither, and other shapes get a blue fill and no stroke. So make(Rect, false, true)
// has no fill although it is a Rect. `heads` sets just the head at the end.
core::Graphic make(core::GKind kind, bool heads = false, bool count = false) {
    core::Graphic g;
    g.kind = kind;
    g.fill = kind == core::GKind::Line || count ? std::nullopt : std::optional<std::string>("#3b9cff");
    g.stroke = kind == core::GKind::Line ? std::optional<std::string>("#ffffff") : std::nullopt;
    g.head_end = heads;
    g.count = count;
    return g;
}

// Two tracks hold two clips each, spaced so that they don't overlap: on "a" the box covers 0 to 5
// s and the count starts at 6, on "b" the line covers 0 to 5 s and the title runs from 6 to 8.
core::Project graphics_project() {
    core::Project p = empty_project();
    p.tracks = {track("a", TrackKind::Text), track("b", TrackKind::Text), track("c", TrackKind::Text),
                track("d", TrackKind::Text)};
    put(p, graphic_clip("box", "a", make(core::GKind::Rect)));
    put(p, graphic_clip("line", "b", make(core::GKind::Line)));
    put(p, graphic_clip("circle", "c", make(core::GKind::Ellipse)));
    put(p, graphic_clip("arrow", "d", make(core::GKind::Line, true)));
    put(p, graphic_clip("count", "a", make(core::GKind::Rect, false, true), 6.0));
    put(p, text("title", "b", 6.0, 2.0));
    return p;
}

struct Window : vexeltest::VexelWindow {
    explicit Window(core::Project p, gui::Size size = {760, 420}) {
        // The last argument is the setup step run on the editor; these tests need none, as they
        // select and edit through act() once the window is open.
        open<GraphicsHost>(std::move(p), size, [](app::Vexel&) {});
    }
    bool shows(const std::string& name) { return probe(name).has_value(); }
};

// Runs a table of selections, each checked by probe names that must be there, names that must not,
// and a reference picture stored under the case's name.
TEST(GraphicSection, TheRowsFollowWhatIsSelected) {
    struct Case {
        const char* picture;
        std::vector<std::string> selection;
        std::string title;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    // An empty title marks the selection for which the whole section must stay away. The other
    // cases pin how mixed kinds combine: circle with arrow has no gfx-square, while box, line and
    // circle do, so one rectangle in the selection is enough to bring that row. The alignment row
    // is there for several graphics and absent for a single line.
    const Case cases[] = {
        {"graphic_section_title", {"title"}, "", {}, {"graphic-tools"}},
        {"graphic_section_lines",
         {"line"},
         "Line",
         {"gfx-fill-ffffff", "gfx-thinner", "gfx-ends-none", "gfx-dashed", "anim-in", "gfx-delete"},
         {"gfx-fill-none", "gfx-outline-ffffff", "gfx-square", "colour-ffffff", "gfx-align-left"}},
        {"graphic_section_count",
         {"count"},
         "Number",
         {"gfx-fill-ffd23f", "gfx-see-100"},
         {"gfx-fill-none", "colour-ffffff", "gfx-outline-none", "gfx-thinner", "gfx-round", "gfx-ends-end"}},
        {"graphic_section_circle_arrow",
         {"circle", "arrow"},
         "Graphics",
         {"colour-ffffff", "gfx-outline-none", "gfx-thicker", "gfx-ends-both", "gfx-align-middle", "gfx-sequence"},
         {"gfx-square"}},
        {"graphic_section_two_more",
         {"box", "line", "circle"},
         "Graphics",
         {"gfx-square", "gfx-round", "gfx-fill-none", "gfx-align-bottom", "gfx-sequence", "gfx-forward"},
         {"text-words"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        // A new window per case, so no selection or open picker carries over into the next
        // picture.
        Window w(graphics_project());
        w.act([&](app::Vexel& v) { app::select_clips(v, c.selection); });
        EXPECT_EQ(w.shows("graphic-tools"), !c.title.empty());
        for (const std::string& id : c.present) EXPECT_TRUE(w.shows(id)) << id;
        for (const std::string& id : c.absent) EXPECT_FALSE(w.shows(id)) << id;
        if (!c.title.empty()) {
            const auto edited = app::edited_graphic(w.vexel());
            ASSERT_TRUE(edited);
        }
        kittest::expect_reference_picture(w.kit.t, c.picture);
    }
}

// One window serves the whole test and the steps build on each other: box and circle stay selected
// from the first click until the delete.
TEST(GraphicSection, ClicksReachTheOperations) {
    Window w(graphics_project());
    w.act([](app::Vexel& v) { app::select_clips(v, {"box", "circle"}); });
    w.click("gfx-fill-ff4d5e");
    // Reads the fill from the project rather than from the panel, so it proves that the click
    // reached the clip. The id must name an existing text clip with a graphic, since nothing here
    // is checked before it is dereferenced.
    const auto fill_of = [&](const char* id) {
        return core::TextStyle::merge_json(core::TextStyle::default_style(),
                                           project_of(w.vexel()).clips.at(id).get_if<core::TextClip>()->style)
            .graphic->fill;
    };
    EXPECT_EQ(fill_of("box"), "#ff4d5e");
    EXPECT_EQ(fill_of("circle"), "#ff4d5e");
    // Two clips changed but there is one undo entry: a click on a selection is a single step.
    EXPECT_EQ(history_of(w.vexel()).undo.size(), 1u);

    // The words of a shape grow to 0.4 of the frame, past the 0.2 a title stops at.
    w.act([](app::Vexel& v) {
        // Writes the size straight into the project instead of clicking up to it, so the next
        // click starts from exactly 0.2.
        auto* t = project_of(v).clips.at("circle").get_if<core::TextClip>();
        core::TextStyle style = core::TextStyle::merge_json(core::TextStyle::default_style(), t->style);
        style.size = 0.2f;
        t->style = style.to_value();
    });
    w.click("text-bigger");
    const auto size_of = [&](const char* id) {
        return core::TextStyle::merge_json(core::TextStyle::default_style(),
                                           project_of(w.vexel()).clips.at(id).get_if<core::TextClip>()->style)
            .size;
    };
    // One click multiplies the size by 1.15, so 0.2 becomes 0.23. A limit of 0.2 would have left
    // it unchanged.
    EXPECT_FLOAT_EQ(size_of("circle"), 0.2f * 1.15f);

    w.click("gfx-see-50");
    EXPECT_DOUBLE_EQ(project_of(w.vexel()).clips.at("circle").get_if<core::TextClip>()->transform.opacity, 0.5);
    // The two buttons share one picker: the first click opens it for "in", a click on the other
    // side switches it, and a second click on the open side closes it.
    w.click("anim-in");
    EXPECT_EQ(text_tool_of(w.vexel()).anim_picker, app::AnimSide::in);
    w.click("anim-out");
    EXPECT_EQ(text_tool_of(w.vexel()).anim_picker, app::AnimSide::out);
    w.click("anim-out");
    EXPECT_FALSE(text_tool_of(w.vexel()).anim_picker);

    // The same size and the box higher: lining up the tops lifts the circle to it.
    w.act([](app::Vexel& v) { project_of(v).clips.at("box").get_if<core::TextClip>()->transform.y = 0.3; });
    w.click("gfx-align-top");
    // With equal sizes, equal tops mean equal y, so comparing transform.y is enough here. It would
    // not be for shapes of different heights.
    EXPECT_NEAR(project_of(w.vexel()).clips.at("circle").get_if<core::TextClip>()->transform.y, 0.3, 1e-6);

    w.click("gfx-delete");
    EXPECT_FALSE(project_of(w.vexel()).clips.contains("box"));
    EXPECT_FALSE(w.shows("graphic-tools"));
}

// Covers both ways the preview can finish: by running to its end, which restores the playhead, and
// by being stopped early, which must not.
TEST(StaggerPreview, PlaysOnceThenStopsAndPutsThePlayheadBack) {
    core::Project p = empty_project();
    p.tracks = {track("a", TrackKind::Text), track("b", TrackKind::Text), track("c", TrackKind::Text)};
    // A and B start together and C starts 3 s later, so the sequence has to part two clips that
    // tie and pull the third one forward.
    put(p, graphic_clip("A", "a", make(core::GKind::Rect), 2.0));
    put(p, graphic_clip("B", "b", make(core::GKind::Rect), 2.0));
    put(p, graphic_clip("C", "c", make(core::GKind::Rect), 5.0));
    Window w(p);
    w.act([](app::Vexel& v) {
        // Set before the click, because this is the position the preview has to return to. At 7.0
        // it lies well away from the stretch that is played.
        playback_of(v).playhead = 7.0;
        app::select_clips(v, {"A", "B", "C"});
    });
    w.click("gfx-sequence");
    EXPECT_TRUE(playback_of(w.vexel()).playing);
    // C is third in line, two steps of 0.4 s after the earliest start: 2.0 + 0.8 = 2.8.
    EXPECT_NEAR(project_of(w.vexel()).clips.at("C").start(), 2.8, 1e-9);
    // Playback begins 0.2 s before the first clip, at 2.0 - 0.2 = 1.8. The tolerance allows for
    // playback that is already running when this is read.
    EXPECT_NEAR(playback_of(w.vexel()).playhead, 1.8, 0.05);
    // 3.1 s on, the playhead near the end of the last entrance (4.8 s): playback ends there.
    w.kit.t.advance_clock(3000ms);
    // std::max only moves the playhead forward, so the test doesn't depend on how far it travelled
    // during the 3 s. 4.7 is still short of 4.8, so playback must be on at the next check.
    w.act([](app::Vexel& v) { playback_of(v).playhead = std::max(playback_of(v).playhead, 4.7); });
    EXPECT_TRUE(playback_of(w.vexel()).playing);
    // Brings the virtual clock to 3.2 s, just past the end of the wait; run_until_parked then lets
    // the work that became due finish.
    w.kit.t.advance_clock(200ms);
    w.kit.t.run_until_parked();
    EXPECT_FALSE(playback_of(w.vexel()).playing);
    EXPECT_DOUBLE_EQ(playback_of(w.vexel()).playhead, 7.0);

    // Stopped by the person before the end: the wait leaves the playhead where they put it.
    w.click("gfx-sequence");
    // Stops and moves the playhead while the wait is still pending. 1.0 differs from the 7.0 that
    // a restore would bring back, so the last check can tell the two apart.
    w.act([](app::Vexel& v) {
        app::stop_playback(v);
        playback_of(v).playhead = 1.0;
    });
    w.kit.t.advance_clock(3200ms);
    w.kit.t.run_until_parked();
    EXPECT_DOUBLE_EQ(playback_of(w.vexel()).playhead, 1.0);
}

// One infographic from 0 to 8 s and, after it on the same track, an ordinary text clip for the
// case where the editor must stay closed.
core::Project infographic_project() {
    core::Project p = empty_project();
    p.tracks = {track("a", TrackKind::Text)};
    core::TextClip t = text("info", "a", 0.0, 8.0);
    core::Diagram d = core::diagram_sample_texts(core::DiagramKind::Flow);
    // Two empty labels give label rows 0 and 1, which makes 2 the first label index without a
    // part. Later tests rely on that.
    d.labels = {"", ""};
    t.style = core::JsonValue(core::diagram_extras(d));
    put(p, t);
    put(p, text("plain", "a", 9.0, 2.0));
    return p;
}

// Returns a copy of the part texts, so a result taken before an edit stays as it was. The clip
// "info" must exist and still be an infographic, as the lookup is dereferenced unchecked.
std::vector<std::string> texts_of(const app::Vexel& v) {
    return core::edited_diagram(project_of(v), std::string("info"))->second.texts;
}

TEST(InfographicEditor, OneRowPerPartAndOnlyForAnInfographic) {
    Window w(infographic_project(), {900, 620});
    w.act([](app::Vexel& v) { app::select_only(v, "plain"); });
    EXPECT_FALSE(w.shows("infographic-editor"));
    EXPECT_FALSE(graphics_of(w.vexel()).infographic_inputs);

    w.act([](app::Vexel& v) { app::select_only(v, "info"); });
    // The number of boxes comes from the clip itself, so the test holds whatever number of parts
    // the sample has.
    const std::size_t boxes = texts_of(w.vexel()).size();
    for (std::size_t i = 0; i < boxes; ++i) EXPECT_TRUE(w.shows("infographic-box-" + std::to_string(i))) << i;
    EXPECT_TRUE(w.shows("infographic-label-0"));
    EXPECT_TRUE(w.shows("infographic-label-1"));
    EXPECT_FALSE(w.shows("infographic-label-2"));
    kittest::expect_reference_picture(w.kit.t, "infographic_editor_flow");

    // A palette and a layout are one step each; a new layout builds new inputs.
    w.click("infographic-palette-2");
    EXPECT_EQ(history_of(w.vexel()).undo.size(), 1u);
    w.click("infographic-kind-cycle");
    EXPECT_EQ(history_of(w.vexel()).undo.size(), 2u);
    EXPECT_EQ(graphics_of(w.vexel()).infographic_inputs->kind, core::DiagramKind::Cycle);
    w.click("infographic-add-another");
    // Adding another starts by clearing the selection, and with nothing selected the editor goes
    // too.
    EXPECT_FALSE(selection_of(w.vexel()).selected_clip);
    EXPECT_FALSE(w.shows("infographic-editor"));
}

TEST(InfographicEditor, TypingIsOneStepUntilEnterAndUndoSparesTheFocusedInput) {
    Window w(infographic_project(), {900, 620});
    w.act([](app::Vexel& v) { app::select_only(v, "info"); });
    // Taken before any typing, to compare with after the last undo.
    const std::vector<std::string> original = texts_of(w.vexel());
    w.click("infographic-box-0");
    // Selects all the words in the box so that typing replaces them; without it the letters would
    // join the sample text and the result would not be "xyz".
    ASSERT_TRUE(gui::simulate_keystrokes(w.kit.t, "secondary-a").has_value());
    // The letters arrive one by one, as separate changes to the clip, which is what makes the
    // single undo entry below worth checking.
    for (const char* letter : {"x", "y", "z"}) gui::simulate_typing(w.kit.t, letter);
    w.kit.t.run_until_parked();
    EXPECT_EQ(texts_of(w.vexel())[0], "xyz");
    EXPECT_EQ(history_of(w.vexel()).undo.size(), 1u);

    // Enter ends the typing run. The box is then clicked again and the caret moved to the end, so
    // "!" follows "xyz" and counts as a second step.
    ASSERT_TRUE(gui::simulate_keystrokes(w.kit.t, "enter").has_value());
    w.click("infographic-box-0");
    ASSERT_TRUE(gui::simulate_keystrokes(w.kit.t, "end").has_value());
    gui::simulate_typing(w.kit.t, "!");
    w.kit.t.run_until_parked();
    EXPECT_EQ(texts_of(w.vexel())[0], "xyz!");
    EXPECT_EQ(history_of(w.vexel()).undo.size(), 2u);

    // The editor's Undo while box 0 has the focus: the clip goes back, the typed words stay in the box.
    w.act([](app::Vexel& v) { app::undo(v); });
    EXPECT_EQ(texts_of(w.vexel())[0], "xyz");
    // Refers to the live inputs rather than a copy, so later reads see later changes. This works
    // because the layout stays the same from here on: a new one would build new inputs.
    const auto& inputs = graphics_of(w.vexel()).infographic_inputs->inputs;
    EXPECT_EQ(inputs[0].input->read(w.kit.t.app()).str(), "xyz!");
    w.act([](app::Vexel& v) { app::undo(v); });
    // The second undo skips "xy" and "x" and lands on the sample text, which proves that the first
    // run was one step.
    EXPECT_EQ(texts_of(w.vexel()), original);
    // Another box without the focus takes the clip's words.
    w.act([](app::Vexel& v) { app::set_infographic_text(v, false, 1, "second"); });
    // The words went into the clip alone; the sync before the next draw copied them into box 1,
    // which it may do because box 0 has the focus.
    EXPECT_EQ(inputs[1].input->read(w.kit.t.app()).str(), "second");
}

TEST(InfographicEditor, BadPartsAndSameWordsChangeNothing) {
    // There is no window here and so no draw to sync the inputs, which is why the test calls
    // sync_infographic_inputs itself.
    app::TestView v = app::TestView(infographic_project());
    app::select_only(v, "info");
    app::sync_infographic_inputs(v);
    ASSERT_TRUE(graphics_of(v).infographic_inputs);
    // The revision is compared as well as the JSON, because a write of identical words would leave
    // the JSON equal and still count as a change.
    const std::uint64_t revision = project_revision_of(v);
    const std::string before = core::project_to_json(project_of(v));
    // Three edits that must do nothing: a box index far out of range, the first label index past
    // the two that exist, and the words box 0 already has.
    app::set_infographic_text(v, false, 99, "nowhere");
    app::set_infographic_text(v, true, 2, "nowhere");
    app::set_infographic_text(v, false, 0, texts_of(v)[0]);
    EXPECT_EQ(core::project_to_json(project_of(v)), before);
    EXPECT_EQ(project_revision_of(v), revision);
    EXPECT_TRUE(history_of(v).undo.empty());

    // Headless typing: one run is one step, byte for byte.
    app::set_infographic_text(v, false, 0, "a");
    app::set_infographic_text(v, false, 0, "ab");
    EXPECT_EQ(history_of(v).undo.size(), 1u);
    // Submitted stands in for Enter and closes the run "a", "ab". The following "abc" therefore
    // opens a second step, and two undos are needed to get back to `before`.
    app::infographic_input_event(v, false, 0, app::kit::TextInputEvent::Submitted, "ab");
    app::set_infographic_text(v, false, 0, "abc");
    EXPECT_EQ(history_of(v).undo.size(), 2u);
    app::undo(v);
    app::undo(v);
    EXPECT_EQ(core::project_to_json(project_of(v)), before);
}

TEST(InfographicEditor, AnInfographicOnALockedTrackStays) {
    core::Project p = infographic_project();
    // Locked before the view is made. The clip can still be selected and its inputs synced; it is
    // the edits that are refused.
    p.tracks[0].locked = true;
    app::TestView v = app::TestView(p);
    app::select_only(v, "info");
    app::sync_infographic_inputs(v);
    const std::string before = core::project_to_json(project_of(v));
    // Tries the three ways to change an infographic: words, palette and layout. Each has to leave
    // the project and the undo list untouched, and the status line then tells the person that the
    // track is locked.
    app::set_infographic_text(v, false, 0, "changed");
    app::edit_with_undo_infographic_palette(v, 1);
    app::edit_with_undo_infographic_kind(v, 6);
    EXPECT_EQ(core::project_to_json(project_of(v)), before);
    EXPECT_TRUE(history_of(v).undo.empty());
    EXPECT_EQ(status_of(v).text, app::locked_track_notice);
}

}  // namespace
}  // namespace graphics_panel_test
