// The colour section's wheels and curves (pointer handling on headless views and drags through a
// headless window), the scope drawing against compute_scopes, the chips of the mask, key and steady
// controls, and the cinematic flag's four parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/qa/qa.hpp"
#include "app/tests/kit_fixture.hpp"
#include "app/tests/shell_support.hpp"
#include "app/ui/clip_tools.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/look/appearance_state.hpp"
#include "app/vexel/look/clip_tools_state.hpp"
#include "app/vexel/look/grading.hpp"
#include "app/vexel/look/masking.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/forms/clip_extras.hpp"
#include "core/forms/mask.hpp"
#include "core/tests/ops_support.hpp"
#include "media/compose/clip_look.hpp"
#include "media/kernels/scopes.hpp"
#include "media/video_reader.hpp"
#include "tests/support/media_fixtures.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"
#include "gui/app.hpp"
#include "app/vexel/vexel.hpp"
#include "app/tests/view_entity.hpp"

namespace clip_tool_widgets_test {
namespace {

using namespace opstest;
using opstest::media;

// Two clips on two tracks: "c" is the video clip that the grading, curve, mask and steady tests
// edit, and "title" is a text clip for the case where a tool must refuse its target.
core::Project graded_project() {
    core::Project p = empty_project();
    p.tracks = {track("t1", TrackKind::Text), track("main", TrackKind::Video)};
    core::Asset v = asset("v", AssetKind::Video, 10.0);
    v.width = 1920;
    v.height = 1080;
    p.assets.emplace("v", v);
    put(p, media("c", "main", 0.0, 4.0));
    put(p, text("title", "t1", 0.0, 2.0));
    return p;
}

// The bounds are stored by hand because nothing is painted here, and presses are turned into wheel
// or curve values through them. The three wheels share one box, so for any of them the centre is
// (139, 139) and the radius 39. In the curve box, x runs 0 to 1 over pixels 0 to 200, and y runs 1
// to 0 over pixels 300 to 500.
app::TestView selected_view(const std::string& id = "c") {
    app::TestView v = app::TestView(graded_project());
    app::select_only(v, id);
    // A 78 px wheel at (100, 100) and the 200 px curve box at (0, 300), as the canvases would record.
    for (std::uint8_t i = 0; i < 3; ++i) app::store_wheel_bounds(v, i, {{100.0f, 100.0f}, {78.0f, 78.0f}});
    app::store_curve_bounds(v, {{0.0f, 300.0f}, {200.0f, 200.0f}});
    return v;
}

// Reads clip "c" whatever is selected. Empty when the clip has no readable grade, so a caller that
// dereferences it must first have made an edit that stores one.
std::optional<core::Grade> grade(const app::Vexel& v) { return media::read_clip_grade(project_of(v).clips.at("c")); }
// A clip without stored curves reads as empty channels, so a test can check a channel after its
// last point has gone.
core::Curves curves(const app::Vexel& v) {
    return core::clip_curves(project_of(v).clips.at("c")).value_or(core::Curves{});
}

// ----- wheels -----

TEST(GradeWheels, PointerToWheelPoint) {
    const gui::Bounds b{{100.0f, 100.0f}, {78.0f, 78.0f}};
    struct Row {
        gui::Point p;
        float x, y;
    };
    // The centre is (139, 139) and the radius 39, with y pointing up. An offset of 3 px is 3/39 =
    // 0.077, inside the dead zone, so it gives zero. An offset of 19.5 px gives 0.5. The corner is
    // (-1, 1), of length 1.41, and is scaled back to 0.707 a side. The last point is 361 px below
    // the centre and is held at -1.
    for (const Row& r : {Row{{139.0f + 3.0f, 139.0f}, 0.0f, 0.0f},                  // within 0.08 of the radius
                         Row{{139.0f + 19.5f, 139.0f - 19.5f}, 0.5f, 0.5f},         // up and right
                         Row{{100.0f, 100.0f}, -std::sqrt(0.5f), std::sqrt(0.5f)},  // the corner: on the rim
                         Row{{139.0f, 500.0f}, 0.0f, -1.0f}}) {
        const auto [x, y] = app::wheel_point(b, r.p);
        EXPECT_NEAR(x, r.x, 1e-5) << r.p.x << "," << r.p.y;
        EXPECT_NEAR(y, r.y, 1e-5) << r.p.x << "," << r.p.y;
    }
    // Never painted yet: no infinity.
    const auto [x, y] = app::wheel_point(gui::Bounds{}, {5.0f, 5.0f});
    // Empty bounds have a radius of zero, which a plain division would turn into infinity or NaN.
    // The test asks for finite numbers and leaves their values open.
    EXPECT_TRUE(std::isfinite(x) && std::isfinite(y));
}

TEST(GradeWheels, DragIsOneUndoStepAndDoubleClickCentres) {
    app::TestView v = selected_view();
    // The press lands where the puck already is, so the grade doesn't change and finishing the
    // drag must not leave an empty undo step.
    app::wheel_press(v, 1, {139.0f, 139.0f}, 1);  // at the centre of a centred wheel
    app::finish_wheel_drag(v);
    EXPECT_TRUE(history_of(v).undo.empty());

    app::wheel_press(v, 0, {139.0f, 139.0f}, 1);
    // 158.5 is 19.5 px right of the centre, or 0.5, and the next move to 178 reaches the rim at
    // 1.0. The result is true because a wheel drag is under way.
    ASSERT_TRUE(app::grading_pointer_move(v, {158.5f, 139.0f}));
    app::grading_pointer_move(v, {178.0f, 139.0f});
    EXPECT_TRUE(history_of(v).undo.empty()) << "moves record nothing";
    // The undo entry is written here, when the drag ends, so two moves cost one step. Without this
    // call the change would have no entry in the list.
    EXPECT_TRUE(app::finish_grading_drags(v));
    ASSERT_EQ(history_of(v).undo.size(), 1u);
    EXPECT_FLOAT_EQ(grade(v)->shadows.x, 1.0f);

    // Double press: centred, level kept, one full edit.
    app::edit_with_undo(v, [](core::Project& p) {
        // The dereference relies on the drag above having stored a grade. Level and grain are set
        // so the reset can be seen to touch the puck's position and leave the level alone.
        core::Grade g = *media::read_clip_grade(p.clips.at("c"));
        g.shadows.level = 0.4f;
        g.grain = 0.3f;
        media::set_clip_grade(p.clips.at("c"), g);
    });
    // (150, 150) is 11 px off centre each way, about 0.28 of the radius and outside the dead zone,
    // so a zero x can come from the double press but not from the pointer's place.
    app::wheel_press(v, 0, {150.0f, 150.0f}, 2);
    EXPECT_FLOAT_EQ(grade(v)->shadows.x, 0.0f);
    EXPECT_FLOAT_EQ(grade(v)->shadows.level, 0.4f);
    // Three entries: the drag, the edit that set level and grain, and the double press.
    EXPECT_EQ(history_of(v).undo.size(), 3u);

    // A text clip is never graded.
    app::select_only(v, "title");
    // On a video clip this press would move the puck to the right rim and add a fourth entry.
    app::wheel_press(v, 0, {178.0f, 139.0f}, 1);
    app::finish_wheel_drag(v);
    EXPECT_EQ(history_of(v).undo.size(), 3u);
}

// ----- curves -----

TEST(CurveBox, ClickAddsAPointDragKeepsItBetweenItsNeighboursDoubleClickRemoves) {
    app::TestView v = selected_view();
    // The channel picks which list the presses edit: 1 is red here, 2 is green further down, and 3
    // is blue in the window test.
    clip_tools_of(v).curve_channel = 1;
    // x is 50/200 = 0.25. y counts up from the bottom edge at 500, so (500 - 400)/200 = 0.5. The
    // point is off the diagonal, so it is a real change and gets stored.
    app::curve_press(v, {50.0f, 300.0f + 100.0f}, 1);  // (0.25, 0.5)
    app::finish_grading_drags(v);
    app::curve_press(v, {150.0f, 300.0f + 20.0f}, 1);  // (0.75, 0.9)
    app::finish_grading_drags(v);
    ASSERT_EQ(curves(v).red.size(), 2u);
    EXPECT_EQ(history_of(v).undo.size(), 2u);

    // Near the first point: picks it rather than adding one; dragged past its neighbour it stops 0.01 short.
    app::curve_press(v, {55.0f, 300.0f + 105.0f}, 1);
    // The pointer asks for (0.95, 1.2). The neighbour sits at 0.75, so x stops at 0.74, which
    // keeps the points in order, and y is held at the top of the box, 1.
    app::move_curve_point(v, {190.0f, 300.0f - 40.0f});  // right of the neighbour, above the box
    EXPECT_NEAR(curves(v).red[0][0], 0.74f, 1e-5);
    EXPECT_FLOAT_EQ(curves(v).red[0][1], 1.0f);
    // Still the same press, so the same point moves: (-0.15, -0.3) is held at (0, 0).
    app::move_curve_point(v, {-30.0f, 300.0f + 260.0f});  // left of and below the box
    EXPECT_FLOAT_EQ(curves(v).red[0][0], 0.0f);
    EXPECT_FLOAT_EQ(curves(v).red[0][1], 0.0f);
    app::finish_grading_drags(v);
    // Two adding presses and one drag. The two moves of that drag share its single entry.
    EXPECT_EQ(history_of(v).undo.size(), 3u);
    EXPECT_TRUE(curves(v).green.empty()) << "other channels stay as they were";

    // A double press on a point removes it as one more undo entry; on empty space it does nothing.
    app::curve_press(v, {150.0f, 320.0f}, 2);
    // The double press took away (0.75, 0.9) and left (0, 0), which the drag had put on the
    // diagonal. A curve that changes nothing isn't kept, so the remaining point goes too.
    EXPECT_TRUE(curves(v).red.empty()) << "(0, 0) alone is the identity: the key goes";
    EXPECT_EQ(history_of(v).undo.size(), 4u);
    app::curve_press(v, {100.0f, 400.0f}, 2);
    EXPECT_EQ(history_of(v).undo.size(), 4u);

    // A first point on the diagonal of an empty channel stores nothing.
    clip_tools_of(v).curve_channel = 2;
    // (100, 400) is (0.5, 0.5), exactly on the diagonal. The curve would still be the identity, so
    // neither a point nor an undo entry is left behind.
    app::curve_press(v, {100.0f, 400.0f}, 1);
    app::finish_grading_drags(v);
    EXPECT_TRUE(curves(v).green.empty());
    EXPECT_EQ(history_of(v).undo.size(), 4u);
}

// The wheels and the curve box in a headless window, driven by injected pointer events.
class Host final : public gui::View {
public:
    explicit Host(gui::Entity<app::Vexel> e) : entity_(std::move(e)) {}
    gui::AnyElement render() override {
        gui::Window* w = gui::Window::current();
        w->note_rendered_entity(entity_.id());
        // The elements are built inside an update, which lends the Vexel as a mutable reference
        // for the length of the lambda. The reference must not be kept after it returns.
        return w->app().update(entity_, [&](app::Vexel& v, gui::Context<app::Vexel>&) {
            return gui::AnyElement(gui::div()
                                       .size_full()
                                       .flex_col()
                                       .gap(gui::px(8))
                                       .p(gui::px(10))
                                       .child(app::grade_wheels(v))
                                       .child(app::curve_channel_row(v))
                                       .child(app::curve_box(v))
                                       .child(app::scope_tab_row(v)));
        });
    }

private:
    // A handle to the same entity the test holds, so what the pointer events change here is what
    // the test reads back.
    gui::Entity<app::Vexel> entity_;
};

TEST(GradingWindow, WheelAndCurveDragsThroughPointerEvents) {
    // Declared first so that it is destroyed last: the project store lies inside it and the app
    // must be gone before the directory is.
    shell_test::TempDir dir;
    kittest::KitApp kit;
    app::VexelFakes fakes;
    fakes.store_dir = dir.path / "Projects";
    gui::Entity<app::Vexel> entity = app::new_test_vexel(kit.t.app(), graded_project(), std::move(fakes));
    vexeltest::update_view(kit.t.app(), entity,
                           [](app::Vexel& v, gui::Context<app::Vexel>&) { app::select_only(v, "c"); });
    kit.t.open_window({.size = {400, 500}},
                      [e = entity](gui::Window&, gui::App&) { return gui::AnyView(std::make_shared<Host>(e)); });
    // The first frame has to be laid out and painted before any bounds can be looked up or any
    // pointer event can hit a wheel.
    kit.t.run_until_parked();
    // Bound once and read again after later events, so the checks below rely on it referring to
    // the live Vexel.
    const app::Vexel& v = vexeltest::read_view(kit.t.app(), entity);

    const gui::Bounds wheel = guitest::bounds(kit.t, "wheel-1");
    EXPECT_FLOAT_EQ(wheel.size.width, 78.0f);
    // Pointer positions are converted through these recorded bounds, so they must agree with where
    // the wheel was really laid out.
    EXPECT_EQ(clip_tools_of(v).wheel_bounds[1].origin.x, wheel.origin.x) << "the canvas recorded its bounds";
    const gui::Point centre{wheel.origin.x + 39.0f, wheel.origin.y + 39.0f};
    // 35 px of a 39 px radius gives 0.897, short of the rim, so nothing is clamped. Up on the
    // screen is a smaller y but a positive wheel value.
    kit.t.drag(centre, {centre.x, centre.y - 35.0f});  // straight up
    EXPECT_EQ(history_of(v).undo.size(), 1u);
    EXPECT_NEAR(grade(v)->mids.y, 35.0f / 39.0f, 1e-4);
    EXPECT_NEAR(grade(v)->mids.x, 0.0f, 1e-5);

    // The channel has to be chosen before the drag, as the new point goes into the chosen
    // channel's list. The 4 px offset puts the click inside the chip rather than on its corner.
    kit.t.click(guitest::bounds(kit.t, "curve-ch-Blue").origin + gui::Point{4.0f, 4.0f});
    EXPECT_EQ(clip_tools_of(v).curve_channel, 3);
    const gui::Bounds box = guitest::bounds(kit.t, "curve-box");
    // The press adds a point at (0.5, 0.5), and letting go 40 px below the top leaves it at (200 -
    // 40)/200 = 0.8. Adding and moving it in one gesture is one undo step, the second after the
    // wheel's.
    kit.t.drag({box.origin.x + 100.0f, box.origin.y + 100.0f}, {box.origin.x + 100.0f, box.origin.y + 40.0f});
    EXPECT_EQ(history_of(v).undo.size(), 2u);
    ASSERT_EQ(curves(v).blue.size(), 1u);
    EXPECT_NEAR(curves(v).blue[0][1], 0.8f, 0.02f);
    EXPECT_FALSE(appearance_of(v).curve_drag);

    kit.t.click(guitest::bounds(kit.t, "scope-vector").origin + gui::Point{4.0f, 4.0f});
    EXPECT_EQ(clip_tools_of(v).scope_mode, app::scope_vectorscope);
}

// ----- scopes -----

std::size_t cells_over(const std::vector<float>& values, float floor) {
    // The comparison is strict, as in the drawing these counts are checked against: a cell exactly
    // at the floor isn't counted.
    return static_cast<std::size_t>(std::ranges::count_if(values, [&](float x) { return x > floor; }));
}

TEST(ScopeDrawing, QuadsFollowComputeScopesOnAFixtureFrame) {
    const auto path = testsupport::video_file({.width = 320, .height = 240, .seconds = 0.5});
    auto reader = ::media::VideoReader::open(path, 320, 240);
    ASSERT_TRUE(reader);
    auto frame = reader->frame_at(0.2);
    ASSERT_TRUE(frame);
    const ::media::Scopes s = ::media::compute_scopes(*frame);
    const gui::Bounds wave_box{{10.0f, 20.0f}, {200.0f, 120.0f}};

    const auto wave = app::scope_quads(wave_box, s, app::scope_waveform);
    // One quad for each cell above 0.02; fainter cells are left out of the drawing.
    ASSERT_EQ(wave.size(), cells_over(s.waveform, 0.02f));
    // The first drawn cell sits where its row and column put it, its alpha from its value.
    std::size_t first = 0;
    while (!(s.waveform[first] > 0.02f)) ++first;
    // Cells are stored row by row, 128 to a row and 64 rows, with row 0 at the bottom. Cell 130
    // would be column 2, row 1: x = 10 + 2 * 1.5625 = 13.125 and y = 140 - 2 * 1.875 = 136.25. The
    // + 1 is there because a quad's origin is its top edge.
    EXPECT_FLOAT_EQ(wave[0].bounds.origin.x, 10.0f + (first % 128) * 200.0f / 128.0f);
    EXPECT_FLOAT_EQ(wave[0].bounds.origin.y, 20.0f + 120.0f - (first / 128 + 1) * 120.0f / 64.0f);
    // Alpha is worked out in whole steps of 255, so 0.5 gives 115. The factor 230 keeps a value of
    // 1 a little short of opaque, and larger values are capped at 255.
    EXPECT_NEAR(std::get<gui::Rgba>(*wave[0].fill).a * 255.0f, std::floor(std::min(255.0f, s.waveform[first] * 230.0f)),
                0.01f);

    const auto vec = app::scope_quads({{0.0f, 0.0f}, {200.0f, 200.0f}}, s, app::scope_vectorscope);
    // Two quads come before the cells whatever the picture holds, which is why the black picture's
    // first cell is at index 2.
    EXPECT_EQ(vec.size(), 2 + cells_over(s.vectorscope, 0.02f));

    const auto hist = app::scope_quads(wave_box, s, app::scope_histogram);
    // The floor is half a pixel in a box 120 px high, about 0.0042: a bar shorter than that isn't
    // drawn. The three channels are counted apart because each draws its own bars.
    EXPECT_EQ(hist.size(), cells_over(s.hist_red, 0.5f / 120.0f) + cells_over(s.hist_green, 0.5f / 120.0f) +
                               cells_over(s.hist_blue, 0.5f / 120.0f));
}

TEST(ScopeDrawing, ABlackPictureSitsAtTheBottomAndTheCentre) {
    ::media::BgraFrame black;
    black.width = 64;
    black.height = 32;
    black.data.assign(std::size_t{64} * 32 * 4, 0);
    // The fourth byte of a BGRA pixel is alpha, so this makes the picture opaque black rather than
    // fully transparent.
    for (std::size_t i = 3; i < black.data.size(); i += 4) black.data[i] = 255;
    const ::media::Scopes s = ::media::compute_scopes(black);
    // At 128 by 64 px a waveform cell is exactly one pixel, so the bottom row's top edge is at 63.
    const gui::Bounds b{{0.0f, 0.0f}, {128.0f, 64.0f}};
    for (const gui::Quad& q : app::scope_quads(b, s, app::scope_waveform))
        EXPECT_FLOAT_EQ(q.bounds.origin.y, 63.0f);  // the darkest row, at the bottom
    const auto vec = app::scope_quads({{0.0f, 0.0f}, {64.0f, 64.0f}}, s, app::scope_vectorscope);
    // The two fixed quads and one cell: black has no colour, so all its pixels fall in the same
    // cell, at the middle of the box.
    ASSERT_EQ(vec.size(), 3u);
    EXPECT_FLOAT_EQ(vec[2].bounds.origin.x, 32.0f);
    EXPECT_FLOAT_EQ(vec[2].bounds.origin.y, 32.0f);
}

// ----- chips -----

std::vector<std::string> chosen(const std::vector<app::ToolChip>& chips) {
    // The ids come out in the order of the chips, so the lists expected below depend on that order
    // as well as on which chips are chosen.
    std::vector<std::string> out;
    for (const auto& c : chips)
        if (c.selected) out.push_back(c.id);
    return out;
}

TEST(MaskSection, ChipsFollowTheMaskAndTheJobs) {
    app::TestView v = selected_view();
    EXPECT_EQ(chosen(app::mask_section_chips(v, false)), std::vector<std::string>{"mask-none"});
    EXPECT_FALSE(app::mask_hint(v));

    // This mask lights three chips because shape, effect and inversion are shown separately: a
    // person, blurred, inverted.
    app::edit_with_undo_set_mask(v, app::background_blur_mask());
    EXPECT_EQ(chosen(app::mask_section_chips(v, false)),
              (std::vector<std::string>{"mask-person-blur", "mask-blur", "mask-invert"}));
    EXPECT_EQ(app::mask_hint(v), std::optional(app::person_finder_missing_text));

    // Changing the shape keeps the rest of the mask, so blur and invert stay chosen. The hint
    // about the person finder goes with the person shape.
    app::set_mask_shape(v, core::MaskShape::Ellipse);
    EXPECT_EQ(chosen(app::mask_section_chips(v, false)),
              (std::vector<std::string>{"mask-ellipse", "mask-blur", "mask-invert"}));
    EXPECT_EQ(app::mask_hint(v), std::optional(app::mask_hint_text));

    std::vector<std::string> compact;
    for (const auto& c : app::mask_section_chips(v, true)) compact.push_back(c.id);
    EXPECT_EQ(compact,
              (std::vector<std::string>{"mask-person-blur", "mask-person-remove", "mask-face", "mask-ellipse"}));

    // The chips look at whether a job is present, so empty ones are enough to change the labels
    // and no real work is started.
    clip_tools_of(v).face_job.emplace();
    clip_tools_of(v).tracking_job.emplace();
    for (const auto& c : app::mask_section_chips(v, false)) {
        if (c.id == "mask-face") {
            EXPECT_EQ(c.label, "Finding the face\u2026");
        }
        if (c.id == "mask-follow") {
            EXPECT_EQ(c.label, "Following\u2026");
        }
    }
}

TEST(SteadyControl, ChosenLevelAndWorkingLabel) {
    app::TestView v = selected_view();
    // Writes the steady record straight into the clip, past the undo list, and returns the chips
    // chosen for it. A second call replaces the record of the first.
    auto steady = [&](double strength) {
        project_of(v).clips.at("c").extra().insert(
            "steady", core::JsonValue(
                          core::JsonObject{{"zoom", core::JsonValue(1.02)}, {"strength", core::JsonValue(strength)}}));
        return chosen(app::steady_chips(v));
    };
    EXPECT_EQ(chosen(app::steady_chips(v)), std::vector<std::string>{"steady-off"});
    // The strength is matched with a small tolerance, so a rounding error still finds its level.
    // 0.46 is too far from any level, and as the clip is steadied "off" isn't chosen either.
    EXPECT_EQ(steady(0.4500001), std::vector<std::string>{"steady-medium"});
    EXPECT_TRUE(steady(0.46).empty());
    // With the record gone the clip would show "off" as chosen, as at the start of the test, so
    // the unselected first chip below is the running job's doing.
    project_of(v).clips.at("c").extra().remove("steady");
    clip_tools_of(v).tracking_job.emplace();
    const auto chips = app::steady_chips(v);
    EXPECT_EQ(chips[0].label, "Working\u2026");
    EXPECT_FALSE(chips[0].selected);
    // The same tracking job drives this label, so a single job shows in both controls.
    EXPECT_EQ(app::pin_button_label(v), "Following\u2026");
}

// ----- cinematic -----

TEST(CinematicFlag, FollowsTheFourPartsAndTheBackgroundBlur) {
    struct Case {
        const char* name;
        std::function<void(core::Clip&)> set;
        bool cinematic;
    };
    // The inner lambda copies glow and grain, since it runs later from the table, when the outer
    // call's arguments are gone.
    auto grade_with = [](float glow, float grain) {
        return [=](core::Clip& c) {
            core::Grade g = media::zero_grade();
            g.glow = glow;
            g.grain = grain;
            c.extra().insert("grade", g.to_value());
        };
    };
    // A null filter leaves the field unset, so the bars can be tested without a filter.
    auto look_with = [](const char* filter, float bars) {
        return [=](core::Clip& c) {
            core::ClipLook l;
            if (filter) l.filter = filter;
            l.adjust.bars = bars;
            c.extra().insert("look", l.to_value());
        };
    };
    // Starts from the real background blur and changes shape and inversion, so a case differs from
    // it in nothing else.
    auto mask_with = [](core::MaskShape shape, bool invert) {
        return [=](core::Clip& c) {
            core::Mask m = app::background_blur_mask();
            m.shape = shape;
            m.invert = invert;
            c.extra().insert("mask", m.to_value());
        };
    };
    // The rows sit on the edges of the rule. Glow has to be above 0.001, while bars count even at
    // 0.0001. The filter's name is matched by case. The blur needs both the person shape and the
    // inversion, and a grade that can't be read counts as no grade.
    const Case cases[] = {
        {"nothing", [](core::Clip&) {}, false},
        {"glow of exactly 0.001", grade_with(0.001f, 0.0f), false},
        {"glow 0.0011", grade_with(0.0011f, 0.0f), true},
        {"grain 0.002", grade_with(0.0f, 0.002f), true},
        {"bars 0.0001", look_with(nullptr, 0.0001f), true},
        {"filter cinematic", look_with("cinematic", 0.0f), true},
        {"filter Cinematic", look_with("Cinematic", 0.0f), false},
        {"background blur", mask_with(core::MaskShape::Person, true), true},
        {"person blur not inverted", mask_with(core::MaskShape::Person, false), false},
        {"rect blur inverted", mask_with(core::MaskShape::Rect, true), false},
        {"unreadable grade", [](core::Clip& c) { c.extra().insert("grade", core::JsonValue("x")); }, false},
    };
    for (const Case& c : cases) {
        core::Clip clip = media("c", "main", 0.0, 1.0);
        clip.extra().insert("cinematic", core::JsonValue(3.0));  // not true: replaced either way
        c.set(clip);
        app::refresh_cinematic_flag(clip);
        const core::JsonValue* flag = clip.extra().find("cinematic");
        // "Not cinematic" is stored as a missing key, never as false, so the old 3.0 must be gone
        // in those cases.
        EXPECT_EQ(flag != nullptr, c.cinematic) << c.name;
        if (flag) {
            EXPECT_TRUE(flag->is_bool() && flag->as_bool()) << c.name;
        }
        const bool any_part =
            media::film_part_on(clip, media::FilmPart::Cinematic) || media::film_part_on(clip, media::FilmPart::Glow) ||
            media::film_part_on(clip, media::FilmPart::Grain) || media::film_part_on(clip, media::FilmPart::Bars);
        const auto mask = core::clip_mask(clip);
        // Checks the flag a second way, against the parts themselves, so the rule in
        // refresh_cinematic_flag can't drift from film_part_on and is_background_blur. The mask is
        // tested first because a clip may have none.
        EXPECT_EQ(c.cinematic, any_part || (mask && app::is_background_blur(*mask))) << c.name;
    }
}

}  // namespace
}  // namespace clip_tool_widgets_test
