// The clip tools in the real main window on the headless back end: where the inspector places the
// colour wheels, curves, scope, mask and steadying sections, a wheel drag that leaves its box, the
// mask sliders that follow the mask, and the mask tool's short form in the Simple panel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/tests/main_frame_support.hpp"
#include "app/tests/workspace_support.hpp"
#include "app/vexel/inspector/inspector.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/look/clip_tools_state.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/forms/clip_extras.hpp"
#include "core/forms/mask.hpp"
#include "media/compose/clip_look.hpp"
#include "app/qa/qa.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/open_project.hpp"

namespace clip_tool_sections_test {
namespace {

struct Editor : frame_test::MainFrame {
    explicit Editor(app::EditorMode mode) : MainFrame({1600, 1100}, true, workspace_test::every_kind_project()) {
        update([&](app::Vexel& v) {
            panels_of(v).mode = mode;
            selection_of(v).selected_clip = "video";
        });
    }
    const core::Clip& clip(const std::string& id) { return project_of(vexel()).clips.at(id); }
    // The probes' tops, which must grow in the order given.
    void expect_in_order(const std::vector<std::string>& ids) {
        float last = -1.0f;
        for (const std::string& id : ids) {
            const auto b = bounds(id);
            ASSERT_TRUE(b) << id;
            EXPECT_GT(b->origin.y, last) << id;
            last = b->origin.y;
        }
    }
};

TEST(ClipToolSections, TheColourTabPlacesTheWheelsAndCurvesAndAWheelDragFollowsThePointerOutOfItsBox) {
    Editor f(app::EditorMode::Advanced);
    f.update([](app::Vexel& v) {
        inspector_of(v).tab = app::InspectorTab::Colour;
        inspector_of(v).all_sections_open = true;
    });
    f.expect_in_order({"sec-colour", "sec-colour-wheels", "sec-film-look", "sec-curves---scopes", "sec-green-screen"});
    for (const char* id : {"key-off", "key-auto", "key-green", "key-blue"}) EXPECT_TRUE(f.probe(id)) << id;

    f.update([](app::Vexel& v) {
        inspector_of(v).all_sections_open = false;
        inspector_of(v).open_section = "Colour wheels";
    });
    for (const char* id : {"grade-auto", "grade-match", "grade-reset", "wheel-0", "wheel-1", "wheel-2",
                           "slider-grade-shadows", "slider-grade-mids", "slider-grade-highlights"})
        EXPECT_TRUE(f.probe(id)) << id;
    EXPECT_FALSE(f.probe("curve-box"));
    // Pressed at its centre and carried right, far past the 78 px box: the puck ends on the rim.
    const gui::Point c = f.centre("wheel-2");
    f.kit.t.mouse_down(c);
    for (float dx : {10.0f, 30.0f, 60.0f, 120.0f}) f.kit.t.mouse_move({c.x + dx, c.y}, gui::MouseButton::Left);
    f.kit.t.mouse_up({c.x + 120.0f, c.y});
    f.kit.t.run_until_parked();
    const auto grade = media::read_clip_grade(f.clip("video"));
    ASSERT_TRUE(grade);
    EXPECT_NEAR(grade->highlights.x, 1.0f, 1e-3f);
    EXPECT_NEAR(grade->highlights.y, 0.0f, 0.03f);
    EXPECT_EQ(history_of(f.vexel()).undo.size(), 1u);
    EXPECT_FALSE(clip_tools_of(f.vexel()).wheel_drag);
    f.click("grade-reset");
    EXPECT_FALSE(media::read_clip_grade(f.clip("video")));

    f.update([](app::Vexel& v) { inspector_of(v).open_section = "Curves & scopes"; });
    for (const char* id : {"curve-ch-All", "curve-ch-Blue", "curve-box", "curves-reset", "scope-off", "scope-hist"})
        EXPECT_TRUE(f.probe(id)) << id;
    EXPECT_FALSE(f.probe("wheel-0"));
    EXPECT_FALSE(f.probe("scope"));  // no scope chosen
    f.click("scope-vector");
    const app::ProbeRegistry probes = app::qa_probe_snapshot();
    ASSERT_TRUE(probes.contains("scope"));
    EXPECT_NEAR(probes.at("scope").full.size.height, 200.0f, 2.0f);  // inside its border
    f.click("scope-off");
    EXPECT_FALSE(f.probe("scope"));
}

TEST(ClipToolSections, ThePictureTabPlacesTheMaskAndSteadySectionsAndTheMaskSlidersFollowTheMask) {
    Editor f(app::EditorMode::Advanced);
    f.update([](app::Vexel& v) { inspector_of(v).all_sections_open = true; });
    f.expect_in_order({"sec-crop", "sec-mask---blur", "sec-effects", "sec-steady---follow"});
    for (const char* id : {"steady-off", "steady-light", "pin-follow", "mask-rect", "mask-follow"})
        EXPECT_TRUE(f.probe(id)) << id;

    f.update([](app::Vexel& v) {
        inspector_of(v).all_sections_open = false;
        inspector_of(v).open_section = "Mask & blur";
    });
    EXPECT_FALSE(f.probe("slider-mask-x"));
    f.click("mask-ellipse");
    ASSERT_TRUE(core::clip_mask(f.clip("video")));
    // A mask that hides outside has no strength; one that blurs inside has.
    for (const char* id : {"slider-mask-x", "slider-mask-y", "slider-mask-w", "slider-mask-h", "slider-mask-soft"})
        EXPECT_TRUE(f.probe(id)) << id;
    EXPECT_FALSE(f.probe("slider-mask-amount"));
    f.click("mask-blur");
    EXPECT_EQ(core::clip_mask(f.clip("video"))->effect, core::MaskEffect::Blur);
    EXPECT_TRUE(f.probe("slider-mask-amount"));

    // An adjustment layer has nothing of its own to mask or steady.
    f.update([](app::Vexel& v) {
        selection_of(v).selected_clip = "adjust";
        inspector_of(v).all_sections_open = true;
    });
    EXPECT_FALSE(f.probe("sec-mask---blur"));
    EXPECT_FALSE(f.probe("sec-steady---follow"));
}

TEST(ClipToolSections, TheSimplePanelsMaskToolShowsTheShortFormOfTheMaskChips) {
    Editor f(app::EditorMode::Simple);
    f.click("ctx-mask");
    ASSERT_TRUE(f.probe("tools-done"));
    for (const char* id : {"mask-person-blur", "mask-person-remove", "mask-face", "mask-ellipse"})
        EXPECT_TRUE(f.probe(id)) << id;
    EXPECT_FALSE(f.probe("mask-rect"));
    f.click("mask-person-blur");
    const auto mask = core::clip_mask(f.clip("video"));
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->shape, core::MaskShape::Person);
    // No person finder is installed for these tests: the panel says what the choice does without it.
    const std::string without =
        "The person finder isn't installed here, so the picture stays as it is: nothing is blurred or removed.";
    EXPECT_TRUE(f.shows(without));
    f.click("mask-person-remove");
    EXPECT_TRUE(f.shows(without));
    f.click("mask-ellipse");
    EXPECT_FALSE(f.shows(without));
    // The Cinematic tool's background blur is the same person mask, and says the same.
    f.update([](app::Vexel& v) { app::edit_with_undo_set_mask(v, std::nullopt); });
    f.click("ctx-cinematic");
    EXPECT_FALSE(f.shows(without));
    f.click("cinematic-blur-soft");
    EXPECT_TRUE(f.shows(without));
}

}  // namespace
}  // namespace clip_tool_sections_test
