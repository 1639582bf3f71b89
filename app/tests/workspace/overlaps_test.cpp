// What covers what, at the three window sizes people use most: boxes that stand over the stage,
// the panels or a dialog keep clear of the buttons and pictures they would hide, and what must show
// whole is not cut by the window's edge or its panel.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/qa/qa.hpp"
#include "app/shell/store.hpp"
#include "app/tests/main_frame_support.hpp"
#include "app/tests/workspace_support.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/export/export.hpp"
#include "app/vexel/project/projects.hpp"
#include "app/vexel/stage/stage_state.hpp"
#include "app/vexel/templates/templates.hpp"
#include "app/vexel/text/brand.hpp"
#include "app/vexel/workspace/frame.hpp"
#include "app/tests/workspace/framing_support.hpp"
#include "app/vexel/workspace/framing_offer.hpp"
#include "app/vexel/workspace/workspace.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "app/shell/settings_files.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/project_revision.hpp"

namespace overlaps_test {
namespace {

using frame_test::MainFrame;

// One layout situation to check. The test builds a new window for it at each size, runs `setup`,
// then compares the boxes of the named probes, so a new situation needs only a new entry in
// `cases()`.
struct Case {
    const char* what;
    // Handed to the `MainFrame` constructor as its editor flag; the entry about Home's recent card
    // is the one that passes false.
    bool editor;
    std::function<void(MainFrame&)> setup;
    // The order in a pair matters: the first probe must be in the map or the test fails, while a
    // missing second probe just skips the pair.
    std::vector<std::pair<const char*, const char*>> apart;  // probes that must not overlap
    std::vector<const char*> whole;                          // probes shown uncut
    // In window units, compared with the window's height: 900 leaves out 1280x720 and keeps
    // 1440x900 and 1920x1080, and the default 0 leaves out none.
    float least_height = 0;                                  // shorter windows scroll to it
};

// The list is built once, on the first call, and shared by every window size. The setups therefore
// keep no state of their own and work only on the frame they are given.
const std::vector<Case>& cases() {
    static const std::vector<Case> all{
        {"the framing offer over a tall picture while preview copies are made",
         true,
         [](MainFrame& f) {
             f.update([](app::Vexel& v) {
                 // The format is written straight into the project's settings, so the revision is
                 // raised by hand here, before the framing call that works on the changed project.
                 project_of(v).settings.aspect = core::FrameFormat::Portrait;
                 ++project_revision_of(v);
                 const std::vector<std::string> added{"video"};
                 framingtest::frame_imported_clips(v, added);
                 stage_of(v).preview_copy_progress = {{"a.mp4", 0.25}};
             });
         },
         {{"framing-offer", "preview-copy"}, {"framing-offer", "preview"}},
         {}},
        {"the template's samples bar",
         true,
         [](MainFrame& f) {
             f.update([](app::Vexel& v) {
                 templates_of(v).sample_apply = app::SampleApply{"t", 0, history_of(v).undo.size(), std::nullopt};
             });
         },
         {{"sample-bar", "mode-simple"},
          {"sample-bar", "mode-advanced"},
          {"sample-bar", "record"},
          {"sample-bar", "top-bar"}},
         {"sample-bar"}},
        {"an error while the Exported dialog shows",
         true,
         [](MainFrame& f) {
             f.update([](app::Vexel& v) {
                 // The panel has to be opened first, because the next line reaches through `panel`
                 // to replace its screen with the finished one.
                 app::open_export_panel(v);
                 exporting_of(v).panel->screen = app::ExportDone{"/tmp/out.mp4"};
                 app::set_status(v, "Couldn't show the folder: no file manager.");
             });
         },
         {{"notice", "export-window"}},
         {"notice", "export-window"}},
        {"the first tour card beside the files drawer",
         true,
         [](MainFrame& f) {
             f.update([](app::Vexel& v) {
                 app::set_drawer_page(v, app::DrawerPage::Media);
                 workspace_of(v).drawer_open = true;
                 tour_of(v).tour_step = 0;
             });
         },
         {{"tour", "image-sequence"}, {"tour", "record-screen"}, {"tour", "template-insert"}, {"tour", "add-brand"}},
         {"tour"}},
        {"the captions tour card beside the rail, with the files drawer open",
         true,
         [](MainFrame& f) {
             f.update([](app::Vexel& v) {
                 app::set_drawer_page(v, app::DrawerPage::Media);
                 workspace_of(v).drawer_open = true;
                 tour_of(v).tour_step = 2;
             });
         },
         {{"tour", "import"},
          {"tour", "image-sequence"},
          {"tour", "record-screen"},
          {"tour", "template-insert"},
          {"tour", "add-brand"}},
         {"tour"}},
        {"Home's first recent card",
         false,
         [](MainFrame& f) {
             // `ASSERT_TRUE` returns from the function it stands in, so it needs a lambda that
             // returns void; a failure ends this setup, not the test body that called it.
             ASSERT_TRUE(
                 app::project_store_save(app::ProjectStore{f.store_dir}, frame_test::project_with_media("Trip")));
             // The lists are reloaded only after the project is saved into this frame's own store
             // folder, so that the reload can find it.
             f.update([](app::Vexel& v) { app::reload_home_lists(v); });
         },
         {},
         {"recent-0"},
         900},
        {"the brand kit's notice carried to Home over the recent projects",
         true,
         [](MainFrame& f) {
             // Four saved projects, to match the four probes `recent-0` to `recent-3` that the
             // notice is compared with below.
             for (const char* name : {"Trip", "Party", "Beach", "Run"})
                 ASSERT_TRUE(
                     app::project_store_save(app::ProjectStore{f.store_dir}, frame_test::project_with_media(name)));
             // "Add my brand" with an empty kit says to open the kit on Home, and the person goes there.
             f.update([](app::Vexel& v) { app::on_add_brand(v); });
             f.update([](app::Vexel& v) {
                 app::go_home(v);
                 app::reload_home_lists(v);
             });
             // Checked after the move to Home: the case is about a notice that outlives the change
             // of screen, so an empty status text here would leave nothing to measure.
             ASSERT_FALSE(status_of(f.vexel()).text.empty());
         },
         {{"notice", "recent-0"},
          {"notice", "recent-1"},
          {"notice", "recent-2"},
          {"notice", "recent-3"},
          {"notice", "home-open-file"},
          {"notice", "home-drop-area"}},
         {"notice"}},
    };
    return all;
}

TEST(Overlaps, NothingCoversWhatThePersonNeedsAtTheUsualWindowSizes) {
    for (const gui::Size size : {gui::Size{1280, 720}, gui::Size{1440, 900}, gui::Size{1920, 1080}}) {
        for (const Case& c : cases()) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(static_cast<int>(size.width)) + "x" +
                         std::to_string(static_cast<int>(size.height)));
            if (size.height < c.least_height) continue;
            // A new frame for each size and case, so an open drawer, dialog or notice from one
            // case can't reach the next.
            MainFrame f(size, c.editor, workspace_test::every_kind_project());
            c.setup(f);
            // Taken once, after the setup, so all the comparisons below look at the same layout.
            const app::ProbeRegistry reg = app::qa_probe_snapshot();
            for (const auto& [a, b] : c.apart) {
                const auto ia = reg.find(a);
                const auto ib = reg.find(b);
                ASSERT_NE(ia, reg.end()) << "no probe " << a;
                // Some buttons stand elsewhere at other sizes: only one that is drawn can be covered.
                if (ib == reg.end()) continue;
                const gui::Bounds overlap = ia->second.visible.intersect(ib->second.visible);
                // Boxes overlap only if they share both width and height, so one side under half a
                // unit is enough to pass. A shared strip of 40 x 0.3 counts as touching edges,
                // while 40 x 3 fails.
                EXPECT_TRUE(overlap.size.width < 0.5f || overlap.size.height < 0.5f)
                    << a << " covers " << b << " by " << overlap.size.width << " x " << overlap.size.height;
            }
            for (const char* name : c.whole) {
                const auto it = reg.find(name);
                ASSERT_NE(it, reg.end()) << "no probe " << name;
                const gui::Bounds& shown = it->second.visible;
                const gui::Bounds& full = it->second.full;
                // A box 200 high with only 180 visible differs by 20 and fails; the half unit
                // absorbs rounding.
                EXPECT_NEAR(shown.size.height, full.size.height, 0.5) << name << " is cut";
                EXPECT_NEAR(shown.size.width, full.size.width, 0.5) << name << " is cut";
                // Tests the full box, not the visible part: in a 720-high window, a box that
                // starts at 600 and is 121 high ends at 721, past the 720.5 limit.
                EXPECT_LE(full.origin.y + full.size.height, size.height + 0.5f) << name << " runs below the window";
            }
        }
    }
}

}  // namespace
}  // namespace overlaps_test
