// The preview canvas in a headless window, driven by pointer input: drags with their dead zone, one
// undo entry per drag, Escape through the editor's dismiss order, and the overlays drawn over the
// picture (safe zones, selection outlines and handles, line handles, a group, the zoom box).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/qa/qa.hpp"
#include "app/tests/kit_fixture.hpp"
#include "app/ui/drop_ghost.hpp"
#include "app/ui/root_view.hpp"
#include "app/ui/stage.hpp"
#include "app/vexel/graphics/graphics_state.hpp"
#include "app/vexel/stage/canvas.hpp"
#include "app/vexel/stage/stage.hpp"
#include "app/vexel/stage/stage_state.hpp"
#include "app/vexel/timeline/focus_zooms.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/forms/text_style.hpp"
#include "core/graphics/diagram_record.hpp"
#include "core/ops/queries.hpp"
#include "core/tests/ops_support.hpp"
#include "gui/png.hpp"
#include "gui/test_images.hpp"
#include "app/vexel/kit/text_input.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/playback_state.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/vexel.hpp"
#include "app/tests/view_entity.hpp"

namespace canvas_ui_test {
namespace {

using namespace opstest;
using opstest::media;

// The format decides which overlays appear: the safe zones are drawn for a portrait project and
// not for a wide one, so the tests choose it to suit.
core::Project project(core::FrameFormat format) {
    core::Project p = empty_project();
    p.settings.aspect = format;
    p.tracks = {track("v1"), track("v2"), track("t1", TrackKind::Text)};
    core::Asset a = asset("v", AssetKind::Video, 10.0, false);
    a.width = 1920;
    a.height = 1080;
    p.assets.emplace("v", a);
    return p;
}

// Works on the text track "t1" with the words emptied, so that the graphic is all there is to
// outline. For a line, x and y are its start: 0.5 with a dx of 0.3 runs from 0.5 to 0.8.
core::TextClip shape_clip(std::string id, core::Graphic g, double x, double y, double rotation) {
    core::TextClip t = text(std::move(id), "t1", 0.0, 5.0);
    t.text = "";
    core::TextStyle style;
    style.graphic = g;
    t.style = core::TextStyle::to_value_opt(style);
    t.transform.x = x;
    t.transform.y = y;
    t.transform.rotation = rotation;
    return t;
}

// The stage of one view with the main window's pointer routing: moves and the release anywhere in
// the window reach a drag that began on the canvas.
struct CanvasWindow {
    // Declared before the view because members are built in this order, and the view is made from
    // this app. They are destroyed the other way round, so the view is let go while the app still
    // exists.
    kittest::KitApp k;
    gui::Entity<app::Vexel> view;
    bool tile = false;

    // `tile`: a media tile at the window's bottom-left corner that drags asset "v".
    explicit CanvasWindow(core::Project p, bool with_tile = false)
        : view(app::new_test_vexel(k.t.app(), std::move(p), {})) {
        // Set before the window opens, because the drawing function reads it when it builds the
        // frame.
        tile = with_tile;
        with([](app::Vexel& v) { frame_of(v).work_height = 1200; });
        // Probes are kept for the whole process, not per window. Without this a test could find an
        // outline or handle that an earlier test's window had drawn.
        app::qa_clear_probes();
        // The drawing function holds on to this object and runs for every frame, so a CanvasWindow
        // must stay where it was built: it can't be copied or moved while its window is open.
        k.open({1200, 900}, [this] {
            gui::Window* w = gui::Window::current();
            w->note_rendered_entity(view.id());
            return k.t.app().update(view, [&](app::Vexel& v, gui::Context<app::Vexel>&) {
                // The order matters: the probe frame opens first, the stage is built between the
                // start and the end of the render pass, and the element that closes the probe
                // frame is the last child below, after everything that may record a probe.
                app::qa_frame_begin();
                app::begin_render_pass(v);
                gui::AnyElement stage = app::render_stage(v, *w);
                app::end_render_pass(v);
                // The pointer handlers live on in the window's elements. A weak handle keeps them
                // from holding the view alive in turn.
                const gui::WeakEntity<app::Vexel> weak = services_of(v).self;
                // The outermost element fills the window and carries the handlers, so a drag that
                // leaves the picture still gets its moves and its release. Each move also says
                // whether the left button is down and whether Shift is held.
                return gui::AnyElement(
                    gui::div()
                        .size_full()
                        .flex_row()
                        .on_mouse_move([weak](const gui::MouseMoveEvent& e, gui::Window&, gui::App& a) {
                            (void)app::with_vexel(a, weak, [&](app::Vexel& x) {
                                (void)app::canvas_route_move(x, e.position.x, e.position.y,
                                                             e.pressed_button == gui::MouseButton::Left,
                                                             e.modifiers.shift);
                            });
                        })
                        .on_mouse_up(gui::MouseButton::Left,
                                     [weak](const gui::MouseUpEvent&, gui::Window&, gui::App& a) {
                                         (void)app::with_vexel(a, weak,
                                                               [](app::Vexel& x) { (void)app::canvas_route_up(x); });
                                     })
                        .child(std::move(stage))
                        .child(tile ? gui::AnyElement(gui::div()
                                                          .id("tile")
                                                          .absolute()
                                                          .left(gui::px(0))
                                                          .top(gui::px(860))
                                                          .size(gui::px(40))
                                                          .on_drag<app::DraggedAsset>(
                                                              app::DraggedAsset{"v", "Beach.mp4"},
                                                              [](const app::DraggedAsset& a, gui::Point, gui::Window&,
                                                                 gui::App&) { return app::render_dragged_asset(a); }))
                                    : gui::AnyElement(gui::div()))
                        .child(app::qa_frame_end_element()));
            });
        });
        k.t.run_until_parked();
        k.t.run_until_parked();  // the stage measured itself: one more frame at its size
    }
    // Changes go through here so that the frame they cause is drawn before the call returns. A
    // probe checked straight afterwards then belongs to the new state.
    template <class F>
    void with(F f) {
        vexeltest::change_view(k.t.app(), view, [&](app::Vexel& v) { f(v); });
        k.t.run_until_parked();
    }
    // For reading alone; it draws nothing, so a test that has just sent pointer input first lets
    // the window settle.
    const app::Vexel& v() { return vexeltest::read_view(k.t.app(), view); }
    // Tells whether something was drawn, by the name it recorded, without looking at pixels.
    static bool has(const std::string& probe) { return app::qa_probe_snapshot().contains(probe); }
    // A point of the canvas in window coordinates, from the preview box's probe.
    gui::Point at(float fx, float fy) {
        // Fractions run from 0 at the left or top to 1 at the right or bottom, so (0.5, 0.5) is
        // the middle of the picture. The box is read at each call, which keeps the point right
        // whatever size the stage has given the canvas.
        const auto box = app::qa_probe_snapshot().at("preview").full;
        return {box.origin.x + fx * box.size.width, box.origin.y + fy * box.size.height};
    }
    // The preview box as painted, against its reference picture in the golden folder
    // (KORVANE_UPDATE_REFERENCE=1 writes it anew).
    void expect_picture(const std::string& name) {
        const gui::BgraImage shot = k.t.snapshot();
        const auto box = app::qa_probe_snapshot().at("preview").full;
        gui::BgraImage part;
        // Sizes and origin are cut to whole pixels, so the part never asks for a fraction of a
        // pixel at its border.
        part.width = static_cast<std::uint32_t>(box.size.width);
        part.height = static_cast<std::uint32_t>(box.size.height);
        const auto x = static_cast<std::uint32_t>(box.origin.x), y = static_cast<std::uint32_t>(box.origin.y);
        // The snapshot covers the whole window, so the picture is cut out row by row. Each row
        // starts at ((y + row) × window width + x) × 4, with four bytes to a pixel.
        for (std::uint32_t row = 0; row < part.height; ++row) {
            const auto* from = shot.bytes.data() + (static_cast<std::size_t>(y + row) * shot.width + x) * 4;
            part.bytes.insert(part.bytes.end(), from, from + static_cast<std::size_t>(part.width) * 4);
        }
        const auto reference = std::filesystem::path(APP_TEST_DATA_DIR) / ("canvas_" + name + ".png");
        // It is enough for the variable to be set, whatever its value. The comparison still runs
        // afterwards, against the picture just written.
        if (std::getenv("KORVANE_UPDATE_REFERENCE")) {
            // A failed write ends this function only; the calling test carries on with its next
            // line.
            ASSERT_TRUE(gui::write_png(part, reference).has_value());
        }
        const auto verdict = gui::images_match(part, reference, 8, 0.002);
        if (!verdict) {
            const auto actual = std::filesystem::path(testing::TempDir()) / ("canvas_" + name + "_actual.png");
            (void)gui::write_png(part, actual);
            // The failure doesn't stop the test, so one run can report every overlay picture that
            // differs. The picture from this run is kept in the temporary folder for comparing by
            // eye.
            ADD_FAILURE() << name << ": " << verdict.error() << " This run's picture: " << actual;
        }
    }
    // The horizontal centre of a media or text clip as a fraction of the canvas, read from the
    // project and not from what was drawn. The id must exist.
    double x_of(const std::string& id) {
        const core::Clip& c = project_of(v()).clips.at(id);
        if (const auto* m = c.get_if<core::MediaClip>()) return m->transform.x;
        return c.get_if<core::TextClip>()->transform.x;
    }
};

// A media tile released over the stage lands at the playhead as the tile's own add puts it there: on
// the main track, selected, one undo entry; a release off the stage adds nothing.
TEST(CanvasPointer, AMediaTileDroppedOnTheStageLandsAtThePlayhead) {
    core::Project p = project(core::FrameFormat::Landscape);
    put(p, media("m", "v2", 0.0, 5.0));
    CanvasWindow w(std::move(p), true);
    // The playhead is away from 0 so that the two possible landing places, the cut at 0 and the
    // playhead at 2, can be told apart.
    w.with([](app::Vexel& v) { playback_of(v).playhead = 2.0; });
    // The middle of the tile, which is 40 px square with its top left at (0, 860).
    const gui::Point tile{20, 880};
    const auto drag_to = [&](gui::Point to) {
        // The drag takes two moves with the button down: the first takes the pointer clearly off
        // the press point so that the tile's drag begins, the second carries it to the target. The
        // release then counts as a drop and not as a click.
        w.k.t.mouse_move(tile);
        w.k.t.mouse_down(tile);
        w.k.t.mouse_move({tile.x + 30, tile.y - 30}, gui::MouseButton::Left);
        w.k.t.mouse_move(to, gui::MouseButton::Left);
        w.k.t.mouse_up(to);
        w.k.t.run_until_parked();
    };
    drag_to(w.at(0.5f, 0.5f));
    // Stops the test here if nothing was added, since the checks below look up the new clip.
    ASSERT_EQ(project_of(w.v()).clips.size(), 2u);
    EXPECT_EQ(history_of(w.v()).undo.size(), 1u);
    // An empty id stands in when nothing is selected, so the next line fails with its message
    // instead of reading an empty value.
    const std::string added = selection_of(w.v()).selected_clip.value_or("");
    ASSERT_TRUE(project_of(w.v()).clips.contains(added)) << "the new clip is selected";
    EXPECT_EQ(project_of(w.v()).clips.at(added).track_id(), *core::main_track_id(project_of(w.v())));
    // The magnet puts it at the main track's nearest cut, as a drop on that track does.
    EXPECT_DOUBLE_EQ(project_of(w.v()).clips.at(added).start(), core::magnet_on(project_of(w.v())) ? 0.0 : 2.0);
}

TEST(CanvasPointer, DragsATitleAsOneUndoEntryAndEscapeRestoresIt) {
    core::Project p = project(core::FrameFormat::Landscape);
    put(p, media("m", "v1", 0.0, 5.0));
    core::TextClip t = text("t", "t1", 0.0, 5.0);
    t.text = "Hello";
    // Off the middle on both axes, so neither the press nor the short moves start at a centre
    // line.
    t.transform.x = 0.3;
    t.transform.y = 0.3;
    put(p, t);
    CanvasWindow w(std::move(p));
    // The point is worked out once. The canvas stays put while the title moves, so later positions
    // can be given as offsets from it.
    const gui::Point from = w.at(0.3f, 0.3f);
    const std::size_t undo_before = history_of(w.v()).undo.size();

    w.k.t.mouse_down(from);
    w.k.t.run_until_parked();
    EXPECT_EQ(selection_of(w.v()).selected_clip, "t") << "the title above the video is picked";
    // The moves have to name the held button, because the window's routing passes on whether the
    // left one is down.
    w.k.t.mouse_move({from.x + 2, from.y}, gui::MouseButton::Left);
    w.k.t.run_until_parked();
    EXPECT_DOUBLE_EQ(w.x_of("t"), 0.3) << "2 px does nothing";
    w.k.t.mouse_move({from.x + 3, from.y}, gui::MouseButton::Left);
    // The first move ends the dead zone and the second carries the title along. Both belong to the
    // same press, so they share one undo entry.
    w.k.t.mouse_move({from.x + 60, from.y}, gui::MouseButton::Left);
    w.k.t.mouse_up({from.x + 60, from.y});
    w.k.t.run_until_parked();
    // Only the direction is checked: the canvas has the size the stage measured here, so 60 px
    // isn't a fixed fraction.
    EXPECT_GT(w.x_of("t"), 0.3);
    EXPECT_FALSE(stage_of(w.v()).canvas.drag);
    EXPECT_EQ(history_of(w.v()).undo.size(), undo_before + 1);
    EXPECT_TRUE(CanvasWindow::has("canvas-selection")) << "a selected title shows its outline";

    // A second drag, then Escape through the editor's dismiss order: the project as it was.
    const std::string before = core::project_to_json(project_of(w.v()));
    // The title has moved, so the press point is taken from its current x. Its height is still
    // 0.3, as the first drag was level.
    const gui::Point again = w.at(static_cast<float>(w.x_of("t")), 0.3f);
    w.k.t.mouse_down(again);
    w.k.t.mouse_move({again.x + 40, again.y + 40}, gui::MouseButton::Left);
    w.k.t.run_until_parked();
    EXPECT_NE(core::project_to_json(project_of(w.v())), before);
    // Escape arrives while the button is still down. A running drag comes first in the dismiss
    // order, before the selection is cleared.
    w.with([](app::Vexel& v) { app::dismiss(v, nullptr); });
    EXPECT_EQ(core::project_to_json(project_of(w.v())), before);
    EXPECT_EQ(selection_of(w.v()).selected_clip, "t") << "Escape took the drag back, not the selection";
    // The hand lets go after Escape. This late release has no drag left to finish, so it must
    // neither move the title nor add an entry.
    w.k.t.mouse_up({again.x + 40, again.y + 40});
    w.k.t.run_until_parked();
    EXPECT_EQ(core::project_to_json(project_of(w.v())), before);
    EXPECT_EQ(history_of(w.v()).undo.size(), undo_before + 1);
}

TEST(CanvasPointer, ADoublePressOnATitleEditsItsWordsOnThePicture) {
    core::Project p = project(core::FrameFormat::Landscape);
    core::TextClip t = text("t", "t1", 0.0, 5.0);
    t.text = "Hello";
    put(p, t);
    CanvasWindow w(std::move(p));
    const std::string before = core::project_to_json(project_of(w.v()));
    // The last argument is the click count; 2 makes this the second press of a double click.
    w.k.t.mouse_down(w.at(0.5f, 0.5f), gui::MouseButton::Left, {}, 2);
    w.k.t.mouse_up(w.at(0.5f, 0.5f));
    w.k.t.run_until_parked();
    // The press only asks for the editing; the field exists once the window has settled.
    ASSERT_TRUE(stage_of(w.v()).canvas_text_edit) << "the field over the title is made";
    EXPECT_EQ(stage_of(w.v()).canvas_text_edit->clip_id, "t");
    EXPECT_FALSE(stage_of(w.v()).canvas.drag);
    // Opening the field writes nothing, so leaving it without typing can't leave an undo entry for
    // no change.
    EXPECT_EQ(core::project_to_json(project_of(w.v())), before);
}

// An infographic is one clip drawn as several parts with their own words. A double press therefore
// leads to the input fields in the text panel, not to a single field over the picture.
TEST(CanvasPointer, ADoublePressOnAnInfographicGivesTheKeysToItsFirstPart) {
    struct Case {
        const char* name;
        bool words;
    };
    for (const Case c : {Case{"with words", true}, Case{"all parts blank", false}}) {
        // Adds the case's name to any failure below, since both rounds run the same lines.
        SCOPED_TRACE(c.name);
        core::Project p = project(core::FrameFormat::Landscape);
        core::TextClip t = text("info", "t1", 0.0, 5.0);
        core::Diagram d = core::diagram_sample_texts(core::DiagramKind::Flow);
        // The parts get two spaces and the labels nothing at all, so words made only of spaces
        // have to count as blank too.
        if (!c.words) {
            for (std::string& s : d.texts) s = "  ";
            for (std::string& s : d.labels) s.clear();
        }
        // The diagram is stored in the text clip's style, which is why the clip is found through
        // the same canvas items as a title.
        t.style = core::JsonValue(core::diagram_extras(d));
        put(p, t);
        CanvasWindow w(std::move(p));
        // Late in the clip every part is in; the press lands on the middle of the first one drawn.
        gui::Point part{};
        w.with([&](app::Vexel& v) {
            // Starts on another panel, so that "text" afterwards can only come from the double
            // press.
            panels_of(v).panel = "media";
            playback_of(v).playhead = 4.0;
            // Items are placed in canvas pixels. Dividing by the canvas size gives the fractions
            // that at() turns into a window position.
            const auto [cw, ch] = app::preview_canvas_size(v);
            for (const app::CanvasItem& item : app::canvas_items(v)) {
                // Several items may carry the clip's id, one for each part. The loop stops at the
                // first, whose field is expected to get the keys.
                if (item.id != "info") continue;
                part = {item.shape.centre_x / cw, item.shape.centre_y / ch};
                break;
            }
        });
        // The point stays at 0 when no part was found, and the press would then land on the
        // canvas's corner.
        ASSERT_GT(part.x, 0.0f) << "the infographic's parts are on the canvas";
        const gui::Point at = w.at(part.x, part.y);
        const std::string before = core::project_to_json(project_of(w.v()));
        w.k.t.mouse_down(at, gui::MouseButton::Left, {}, 2);
        w.k.t.mouse_up(at);
        w.k.t.run_until_parked();
        EXPECT_EQ(selection_of(w.v()).selected_clip, "info");
        EXPECT_FALSE(stage_of(w.v()).canvas_text_edit) << "an infographic is not edited as one title";
        EXPECT_FALSE(stage_of(w.v()).canvas.drag);
        EXPECT_EQ(core::project_to_json(project_of(w.v())), before);
        // With no words to edit the panel stays as it was, so the double press does no more than
        // select the clip.
        EXPECT_EQ(panels_of(w.v()).panel, c.words ? "text" : "media");
        // Read after the window has settled, because the field must be built before it can hold
        // the focus.
        const auto focus = gui::focused(w.k.t.main_window());
        const auto& inputs = graphics_of(w.v()).infographic_inputs;
        if (c.words) {
            // Each step is tested before the next is used: the set of inputs, its first entry and
            // that entry's field may all be absent.
            ASSERT_TRUE(inputs && !inputs->inputs.empty() && inputs->inputs.front().input);
            EXPECT_EQ(focus, std::optional(inputs->inputs.front().input->read(w.k.t.app()).focus_handle));
        } else {
            // Passes both when no fields were made and when they exist without the focus being on
            // the first one.
            EXPECT_FALSE(inputs && !inputs->inputs.empty() && inputs->inputs.front().input &&
                         focus == std::optional(inputs->inputs.front().input->read(w.k.t.app()).focus_handle));
        }
    }
}

TEST(CanvasOverlays, SafeZonesHandlesAndNothingWhilePlaying) {
    core::Project p = project(core::FrameFormat::Portrait);
    core::TextClip t = text("t", "t1", 0.0, 5.0);
    t.text = "Hello";
    put(p, t);
    CanvasWindow w(std::move(p));
    // Selected directly, without a press, so no drag is running while the overlays are looked at.
    w.with([](app::Vexel& v) { selection_of(v).selected_clip = "t"; });
    // The first and the last corner stand for all four.
    for (const char* probe : {"safe-zone", "canvas-selection", "canvas-corner-0", "canvas-corner-3"})
        EXPECT_TRUE(CanvasWindow::has(probe)) << probe;
    EXPECT_FALSE(CanvasWindow::has("canvas-rotate")) << "titles have no rotate handle";
    w.expect_picture("title_safe_zones");
    // Overlays are editing aids, so playback hides them even though the title is still selected.
    w.with([](app::Vexel& v) { playback_of(v).playing = true; });
    EXPECT_FALSE(CanvasWindow::has("safe-zone"));
    EXPECT_FALSE(CanvasWindow::has("canvas-selection"));
}

// One window goes through several selections in turn, so each step also shows that the overlays of
// the one before have gone.
TEST(CanvasOverlays, ShapesLinesGroupsAndTheZoomBox) {
    core::Project p = project(core::FrameFormat::Landscape);
    put(p, media("m", "v1", 0.0, 5.0));
    core::Graphic box;
    box.w = 0.2f, box.h = 0.2f;
    // Turned by 20 degrees, so the reference picture would show an outline or handles that fail to
    // turn with the shape.
    put(p, shape_clip("s", box, 0.3, 0.5, 20));
    core::Graphic line;
    line.kind = core::GKind::Line;
    // A bent line is needed to see the guide and the bend handle apart from the straight chord.
    line.dx = 0.3f, line.dy = 0.0f, line.bend = 0.2f;
    put(p, shape_clip("l", line, 0.5, 0.8, 0));
    CanvasWindow w(std::move(p));

    w.with([](app::Vexel& v) { selection_of(v).selected_clip = "s"; });
    // A shape can be stretched along one side, so it has edge handles besides its corners and the
    // rotate handle.
    for (const char* probe : {"canvas-selection", "canvas-corner-0", "canvas-edge-e", "canvas-edge-s", "canvas-rotate"})
        EXPECT_TRUE(CanvasWindow::has(probe)) << probe;
    EXPECT_FALSE(CanvasWindow::has("safe-zone")) << "a wide project has no safe zones";
    w.expect_picture("rotated_shape");

    w.with([](app::Vexel& v) { selection_of(v).selected_clip = "l"; });
    for (const char* probe : {"canvas-line-start", "canvas-line-end", "canvas-line-bend", "canvas-line-guide"})
        EXPECT_TRUE(CanvasWindow::has(probe)) << probe;
    // A line is edited by its two ends and its bend. Corner handles would offer a box that it
    // doesn't have.
    EXPECT_FALSE(CanvasWindow::has("canvas-corner-0"));
    w.expect_picture("line");

    w.with([](app::Vexel& v) {
        selection_of(v).selected_clip = "s";
        selection_of(v).also_selected = {"l"};
    });
    // Both members get an outline of their own, numbered from 0 with the main clip counted in, and
    // one more goes round them all.
    for (const char* probe : {"canvas-also-0", "canvas-also-1", "canvas-group"})
        EXPECT_TRUE(CanvasWindow::has(probe)) << probe;
    EXPECT_FALSE(CanvasWindow::has("canvas-corner-0")) << "a group shows no handles";
    w.expect_picture("group");

    // The video alone: its handles show only while the pointer is over the canvas.
    w.with([](app::Vexel& v) {
        selection_of(v).selected_clip = "m";
        selection_of(v).also_selected.clear();
        // Set by hand because no pointer has been moved over the stage in this test.
        stage_of(v).pointer_over_stage = false;
    });
    // The outline goes as well as the handles, unlike the shape and the line above, whose overlays
    // showed without the pointer being set over the stage.
    EXPECT_FALSE(CanvasWindow::has("canvas-selection"));
    w.with([](app::Vexel& v) { stage_of(v).pointer_over_stage = true; });
    EXPECT_TRUE(CanvasWindow::has("canvas-rotate"));

    // "Zoom on a spot": the hint, then the box while it is drawn, then a focus zoom.
    w.with([](app::Vexel& v) { app::toggle_zoom_box(v); });
    EXPECT_TRUE(CanvasWindow::has("zoom-hint"));
    // The box has no size until a press gives it a corner, so only the hint is there at first.
    EXPECT_FALSE(CanvasWindow::has("zoom-box"));
    // The video fills the canvas, so these canvas fractions are also fractions of the clip's
    // picture.
    const gui::Point a = w.at(0.2f, 0.2f), b = w.at(0.6f, 0.7f);
    w.k.t.mouse_down(a);
    w.k.t.mouse_move(b, gui::MouseButton::Left);
    w.k.t.run_until_parked();
    EXPECT_TRUE(CanvasWindow::has("zoom-box"));
    w.k.t.mouse_up(b);
    w.k.t.run_until_parked();
    EXPECT_FALSE(CanvasWindow::has("zoom-hint"));
    const auto& zooms = project_of(w.v()).clips.at("m").get_if<core::MediaClip>()->focus_zooms;
    // Stops the test unless exactly one zoom was made, as front() needs one.
    ASSERT_TRUE(zooms && zooms->size() == 1u);
    // The box starts at 0.2 and is 0.6 - 0.2 = 0.4 wide. It is drawn to the pixel of a measured
    // canvas, hence the margin of 0.01.
    EXPECT_NEAR(zooms->front().x, 0.2, 0.01);
    EXPECT_NEAR(zooms->front().w, 0.4, 0.01);
}

}  // namespace
}  // namespace canvas_ui_test
