// The inspector's motion preset chips, speed-ramp buttons and graphs in a headless window: which
// chips show and which is marked, what a click changes, and a mouse drag on the ramp graph carried
// by the window's pointer routing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/qa/qa.hpp"
#include "app/tests/kit_fixture.hpp"
#include "app/tests/shell_support.hpp"
#include "app/tests/vexel_window.hpp"
#include "app/ui/inspector/inspector.hpp"
#include "app/vexel/inspector/inspector.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/motion/presets.hpp"
#include "core/tests/ops_support.hpp"
#include "gui/test_app.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/open_project.hpp"

namespace clip_graphs_ui_test {
namespace {

using namespace opstest;
using opstest::media;

// The inspector at the right of a tall window, so both graphs fit.
struct GraphsWindow : ::testing::Test, vexeltest::VexelWindow {
    // Both clips cover 0 to 4 s, so they stand on separate tracks. c1 is the main selection and c2
    // the additional one, which lets a test tell an edit of the whole selection from an edit of
    // the main clip alone.
    void SetUp() override {
        core::Project p = empty_project();
        p.tracks = {track("v1", TrackKind::Video), track("v2", TrackKind::Video)};
        p.assets.emplace("v", asset("v", AssetKind::Video, 20.0, false));
        put(p, media("c1", "v1", 0.0, 4.0));
        put(p, media("c2", "v2", 0.0, 4.0));
        open<vexeltest::InspectorHost>(std::move(p), {1000, 2400}, [](app::Vexel& v) {
            panels_of(v).mode = app::EditorMode::Advanced;
            selection_of(v).selected_clip = "c1";
            selection_of(v).also_selected = {"c2"};
        });
    }
    // The reference points into the view's live project, so fetch the clip again after each click
    // instead of holding on to it.
    const core::MediaClip& clip(const std::string& id) { return media_of(project_of(vexel()), id); }
    // Tells a marked chip by its pixels: it samples 5 px in from the left edge at half height, and
    // any colour but the plain fill 0x1C1F25 counts as marked. A chip that is not on screen fails
    // the test here, so an EXPECT_FALSE on the result cannot hide its absence.
    bool chosen(const std::string& name) {
        const auto b = probe(name);
        EXPECT_TRUE(b) << name;
        if (!b) return false;
        // The mask below drops the top byte of the pixel, leaving 24 bits of colour to compare.
        const gui::BgraImage shot = kit.t.snapshot();
        return (shot.pixel(static_cast<std::uint32_t>(b->origin.x) + 5,
                           static_cast<std::uint32_t>(b->origin.y + b->size.height / 2)) &
                0xFFFFFF) != 0x1C1F25;
    }
};

TEST_F(GraphsWindow, MotionPresetChipsShowEveryPresetAndSetTheSelection) {
    std::vector<std::string> in, out;
    // `last` is itself a valid preset, hence the `<=`: 17 names mean numbers 0 to 16.
    for (std::uint8_t i = 0; i <= core::MotionInPreset::last; ++i) in.emplace_back(core::MotionInPreset::name(i));
    for (std::uint8_t i = 0; i <= core::MotionOutPreset::last; ++i) out.emplace_back(core::MotionOutPreset::name(i));
    ASSERT_EQ(in.size(), 17u);
    ASSERT_EQ(out.size(), 11u);
    for (const std::string& n : in) EXPECT_TRUE(probe("animate-" + n)) << n;
    for (const std::string& n : out) EXPECT_TRUE(probe("animate-out-" + n)) << n;
    // "Punch in" sits between "Pan right" and "Pop in" in the wrapping row.
    const auto punch = probe("animate-punch-in"), pan = probe("animate-pan-right"), pop = probe("animate-pop-in");
    ASSERT_TRUE(punch && pan && pop);
    // Reading order in a wrapping row: the higher chip comes first, and at equal height the one
    // further left. It holds wherever the row happens to break.
    const auto order = [](const gui::Bounds& a, const gui::Bounds& b) {
        return a.origin.y < b.origin.y || (a.origin.y == b.origin.y && a.origin.x < b.origin.x);
    };
    EXPECT_TRUE(order(*pan, *punch) && order(*punch, *pop));

    EXPECT_TRUE(chosen("animate-none"));
    // Taken before the first click, so the closing count covers just the three clicks.
    const std::size_t undo = history_of(vexel()).undo.size();
    click("animate-wiggle");
    EXPECT_EQ(core::motion_in_preset(clip("c1")), 15);
    EXPECT_EQ(core::motion_in_preset(clip("c2")), 15);  // every selected media clip
    EXPECT_TRUE(chosen("animate-wiggle"));
    EXPECT_FALSE(chosen("animate-none"));
    click("animate-out-fade-out");
    EXPECT_EQ(core::motion_out_preset(clip("c1")), 1);
    EXPECT_TRUE(chosen("animate-out-fade-out"));
    click("animate-none");
    EXPECT_EQ(core::motion_in_preset(clip("c2")), 0);
    // Three clicks give three entries although each click can change two clips: an edit of the
    // whole selection is one step.
    EXPECT_EQ(history_of(vexel()).undo.size(), undo + 3);
}

TEST_F(GraphsWindow, RampButtonsAndAMouseDragOnTheRampGraph) {
    // With c2 out of the selection the ramp edits concern c1 alone.
    act([](app::Vexel& v) {
        selection_of(v).also_selected.clear();
        inspector_of(v).tab = app::InspectorTab::Speed;
        inspector_of(v).open_section = "Speed ramp";
    });
    EXPECT_TRUE(chosen("ramp-none"));
    click("ramp-bullet");
    EXPECT_EQ(clip("c1").speed_ramp, (std::vector<double>{1.6, 0.3, 0.3, 0.3, 1.6}));
    EXPECT_TRUE(chosen("ramp-bullet"));
    EXPECT_FALSE(chosen("ramp-none"));

    const auto g = probe("ramp-graph");
    ASSERT_TRUE(g);
    // Read after the bullet click, so what follows counts the drag alone.
    const std::size_t undo = history_of(vexel()).undo.size();
    // The middle of the width falls on the third of the five ramp points.
    const float x = g->origin.x + g->size.width / 2;
    kit.t.mouse_down({x, g->origin.y + g->size.height / 2});
    // The press alone already moves the point. Half height gives 1.0 while the top gives 5.0, so
    // height is not a plain share of the highest speed.
    EXPECT_EQ(clip("c1").speed_ramp, (std::vector<double>{1.6, 0.3, 1.0, 0.3, 1.6}));
    for (int i = 1; i <= 3; ++i)
        kit.t.mouse_move({x + 40.0f * i, g->origin.y + g->size.height / 2 - 30.0f * i}, gui::MouseButton::Left);
    kit.t.run_until_parked();
    EXPECT_EQ(clip("c1").speed_ramp,
              (std::vector<double>{1.6, 0.3, 5.0, 0.3, 1.6}));  // the pressed point, held at the top
    // The clip follows the pointer live, but the undo entry is only made on release; otherwise one
    // drag would leave an entry for each move.
    EXPECT_EQ(history_of(vexel()).undo.size(), undo);
    // The release comes 40 px above the graph's top edge, so the drag has to end even with the
    // pointer outside the graph.
    kit.t.mouse_up({x + 120.0f, g->origin.y - 40.0f});
    kit.t.run_until_parked();
    EXPECT_EQ(history_of(vexel()).undo.size(), undo + 1);
    EXPECT_FALSE(chosen("ramp-bullet"));
    click("ramp-none");
    // Without a ramp the field is empty, not a list of five 1.0 speeds.
    EXPECT_FALSE(clip("c1").speed_ramp);
}

}  // namespace
}  // namespace clip_graphs_ui_test
