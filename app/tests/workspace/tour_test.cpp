// The guided tour: where its card stands for targets near each edge, beside a target right of the
// stage, in a small window, in the lower half and without a target; over the real window, the first
// project starting it, the card following the bounds its targets report, Next through the four steps,
// Skip, Done and Escape ending it with its marker, and the editor under it staying usable.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "app/shell/settings_files.hpp"
#include "app/tests/main_frame_support.hpp"
#include "app/ui/root_view.hpp"
#include "app/vexel/shortcuts/actions.hpp"
#include "app/vexel/project/projects.hpp"
#include "app/vexel/shortcuts/shortcuts_state.hpp"
#include "app/vexel/workspace/frame.hpp"
#include "app/vexel/help/tour.hpp"
#include "app/vexel/media/media.hpp"
#include "app/vexel/workspace/workspace_state.hpp"
#include "core/ops/transcript.hpp"
#include "tests/support/media_fixtures.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/home_state.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/open_project.hpp"

namespace tour_test {
namespace {

using namespace frame_test;

TEST(TourCard, PlacedBesideItsTargetAndHeldInsideTheWindow) {
    struct Case {
        const char* what;
        std::optional<gui::Bounds> target;
        float width;
        float height;
        float left;
        float top;
        std::optional<gui::Bounds> stage = std::nullopt;
    };
    const Case cases[] = {
        {"under a target near the right edge", gui::Bounds{{950, 100}, {40, 30}}, 1000, 800, 678, 144},
        {"beside a target near the left edge", gui::Bounds{{0, 100}, {40, 30}}, 1000, 800, 54, 100},
        {"beside a drawer's button, held 8 px over the work area's foot", gui::Bounds{{60, 700}, {240, 32}}, 1440, 800,
         314, 642},
        {"under a left target when the card does not fit beside it", gui::Bounds{{0, 100}, {40, 30}}, 340, 800, 12,
         144},
        {"centred under a target in the middle", gui::Bounds{{400, 50}, {200, 20}}, 1000, 800, 345, 84},
        {"over a target in the lower half", gui::Bounds{{400, 700}, {80, 30}}, 1000, 800, 285, 536},
        {"never closer than 8 px to the top", gui::Bounds{{400, 160}, {80, 30}}, 1000, 300, 285, 8},
        {"a 200 px window counts as 334 px", gui::Bounds{{150, 40}, {40, 20}}, 200, 200, 12, 74},
        {"no target: centred", std::nullopt, 1000, 800, 345, 325},
        {"no target in a tiny window: centred in 334 x 300", std::nullopt, 100, 0, 12, 75},
        {"beside the side panel on its left, over the stage", gui::Bounds{{980, 120}, {300, 400}}, 1280, 668, 656, 120,
         gui::Bounds{{376, 52}, {604, 434}}},
        {"beside Export on its left, under the stage's full-screen button", gui::Bounds{{1166, 10}, {102, 32}}, 1280,
         668, 656, 100, gui::Bounds{{376, 52}, {604, 434}}},
        {"a stage too narrow for the card: under Export", gui::Bounds{{1166, 10}, {102, 32}}, 1280, 668, 958, 56,
         gui::Bounds{{376, 52}, {300, 434}}},
    };
    for (const Case& c : cases) {
        const app::TourCardPlace p = app::place_tour_card(c.target, c.width, c.height, 0.0f, c.stage);
        EXPECT_FLOAT_EQ(p.left, c.left) << c.what;
        EXPECT_FLOAT_EQ(p.top, c.top) << c.what;
        EXPECT_EQ(p.ring, c.target) << c.what;
    }
}

// The editor of a first start: the tour waits for the first project and its marker is missing.
struct TourFrame : MainFrame {
    shell_test::EnvGuard env{{"VEXEL_NO_WELCOME", std::nullopt}};
    fs::path marker = app::tour_marker_path(store_dir);
    TourFrame() : MainFrame({1440, 900}) {
        update([](app::Vexel& v) {
            tour_of(v).tour_waiting = true;
            app::start_new_project(v, app::start_kind::undecided);
        });
    }
    std::string title() {
        for (const std::string& t : texts())
            for (const app::TourStep& s : app::tour_steps)
                if (t == s.title) return t;
        return {};
    }
};

// Every step that asks for an action moves on once the person did it, as the person does it, so its
// card never stays over what the action brought up (the framing offer after an import, a tool's
// choices, the export panel); the last one ends the tour.
TEST(GuidedTour, EachStepMovesOnOnceItsActionIsDone) {
    const auto video = testsupport::video_file({.width = 320, .height = 240, .seconds = 1.0, .audio = true});
    const auto import = [&](TourFrame& f) {
        f.update([&](app::Vexel& v) { app::import_files(v, {video}, {}); });
        f.kit.t.run_until_parked();
        f.update([](app::Vexel&) {});
    };
    const std::map<app::TourAction, std::function<void(TourFrame&)>> doing{
        {app::TourAction::Import, import},
        {app::TourAction::OpenTool,
         [](TourFrame& f) {
             f.click("clip-" + project_of(f.vexel()).clips.begin()->first);
             f.click("ctx-speed");
         }},
        {app::TourAction::MakeCaptions,
         [](TourFrame& f) {
             // The words are heard already, so the press makes the captions at once.
             f.update([](app::Vexel& v) {
                 const std::string asset = project_of(v).assets.begin()->first;
                 core::words_to_json(project_of(v), asset, std::vector<core::TranscriptWord>{{"Hello", 0.1, 0.5}},
                                     "en");
             });
             f.click("rail-captions");
             f.click("make-captions");
         }},
        {app::TourAction::OpenExport, [](TourFrame& f) { f.click("export"); }},
    };
    for (std::size_t i = 0; i < app::tour_steps.size(); ++i) {
        const app::TourStep& step = app::tour_steps[i];
        SCOPED_TRACE(std::string(step.title));
        TourFrame f;
        if (i > 0) import(f);  // the later steps work on an imported video
        f.update([&](app::Vexel& v) { tour_of(v).tour_step = static_cast<std::uint32_t>(i); });
        ASSERT_EQ(f.title(), step.title);
        ASSERT_TRUE(doing.contains(step.action)) << "no way to do this step's action";
        doing.at(step.action)(f);
        if (i + 1 < app::tour_steps.size()) {
            EXPECT_EQ(tour_of(f.vexel()).tour_step, i + 1);
            EXPECT_EQ(f.title(), app::tour_steps[i + 1].title);
        } else {
            EXPECT_FALSE(tour_of(f.vexel()).tour_step);
            EXPECT_FALSE(f.probe("tour"));
        }
    }
}

TEST(GuidedTour, TheFirstProjectStartsItAndNextWalksItsStepsToDone) {
    TourFrame f;
    ASSERT_EQ(tour_of(f.vexel()).tour_step, 0u);
    EXPECT_EQ(f.title(), "Add your videos here");
    // The card stands beside the import button it talks about, clear of the drawer's other buttons,
    // with the ring around it.
    const gui::Bounds import = *f.bounds("import");
    EXPECT_EQ(workspace_of(f.vexel()).named_bounds.at("import"), import);
    const gui::Bounds card = *f.bounds("tour-card");
    EXPECT_FLOAT_EQ(card.top(), import.top());
    EXPECT_FLOAT_EQ(card.left(), import.right() + 14.0f);
    EXPECT_FLOAT_EQ(card.size.width, 310.0f);
    const gui::Bounds ring = *f.bounds("tour-ring");
    EXPECT_FLOAT_EQ(ring.left(), import.left() - 3.0f);
    EXPECT_FLOAT_EQ(ring.size.height, import.size.height + 6.0f);
    kittest::expect_reference_picture(f.kit.t, "tour_import");

    // Each step points at its own part of the window; the last one's button says Done.
    const char* titles[] = {"Click a clip, then pick a tool", "Make captions in one click", "Export when you're done"};
    for (std::size_t step = 1; step < 4; ++step) {
        f.click("tour-next");
        EXPECT_EQ(tour_of(f.vexel()).tour_step, step);
        EXPECT_EQ(f.title(), titles[step - 1]);
        const std::string target(app::tour_steps[step].target);
        ASSERT_TRUE(workspace_of(f.vexel()).named_bounds.contains(target)) << target;
        EXPECT_EQ(*f.bounds("tour-ring"), workspace_of(f.vexel()).named_bounds.at(target).outset(3.0f)) << target;
    }
    EXPECT_TRUE(f.shows("Done"));
    EXPECT_FALSE(fs::exists(f.marker));
    f.click("tour-next");
    EXPECT_FALSE(tour_of(f.vexel()).tour_step);
    EXPECT_FALSE(f.probe("tour"));
    EXPECT_EQ(shell_test::read_text(f.marker), "seen");

    // With the marker written, the next run's first project starts no tour.
    f.update([](app::Vexel& v) {
        tour_of(v).tour_waiting = true;
        app::start_new_project(v, app::start_kind::undecided);
    });
    EXPECT_FALSE(tour_of(f.vexel()).tour_step);
}

TEST(GuidedTour, SkipAndEscapeEndItAndTheEditorUnderItStaysUsable) {
    TourFrame f;
    // The layer takes no presses of its own: the rail under it still answers.
    f.click("rail-captions");
    EXPECT_EQ(panels_of(f.vexel()).panel, "captions");
    EXPECT_EQ(tour_of(f.vexel()).tour_step, 0u);

    f.click("tour-skip");
    EXPECT_FALSE(tour_of(f.vexel()).tour_step);
    EXPECT_EQ(shell_test::read_text(f.marker), "seen");

    // Escape ends it after the welcome sheet; on Home a running tour waits, undrawn, and Escape leaves it.
    fs::remove(f.marker);
    f.update([](app::Vexel& v) {
        tour_of(v).tour_step = 9;  // past the end: the last step shows
        home_of(v).editor_open = false;
    });
    EXPECT_FALSE(f.probe("tour"));
    f.dispatch(vexel::Dismiss{});
    EXPECT_EQ(tour_of(f.vexel()).tour_step, 9u);
    f.update([](app::Vexel& v) { home_of(v).editor_open = true; });
    EXPECT_EQ(f.title(), "Export when you're done");
    EXPECT_TRUE(f.shows("Done"));
    f.dispatch(vexel::Dismiss{});
    EXPECT_FALSE(tour_of(f.vexel()).tour_step);
    EXPECT_TRUE(fs::exists(f.marker));
}

TEST(GuidedTour, ATargetNeverPaintedCentresTheCardWithoutARing) {
    TourFrame f;
    // In big preview the rail is not drawn, so the captions step has nothing to point at.
    f.update([](app::Vexel& v) {
        frame_of(v).big_preview = true;
        tour_of(v).tour_step = 2;
        workspace_of(v).named_bounds.clear();
    });
    EXPECT_EQ(f.title(), "Make captions in one click");
    EXPECT_FALSE(workspace_of(f.vexel()).named_bounds.contains("rail-captions"));
    EXPECT_FALSE(f.bounds("tour-ring"));
    const gui::Bounds card = *f.bounds("tour-card");
    EXPECT_FLOAT_EQ(card.left(), (1440.0f - 310.0f) / 2.0f);
    EXPECT_FLOAT_EQ(card.top(), frame_of(f.vexel()).work_height / 2.0f - 75.0f);

    // "Show the Tour Again" from Home opens a project and starts over at the first step.
    f.update([](app::Vexel& v) {
        frame_of(v).big_preview = false;
        app::end_tour(v);
        home_of(v).editor_open = false;
        shortcuts_of(v).help_open = true;
        app::show_tour(v);
    });
    EXPECT_TRUE(home_of(f.vexel()).editor_open);
    EXPECT_FALSE(shortcuts_of(f.vexel()).help_open);
    EXPECT_EQ(tour_of(f.vexel()).tour_step, 0u);
    EXPECT_EQ(f.title(), "Add your videos here");
}

}  // namespace
}  // namespace tour_test
