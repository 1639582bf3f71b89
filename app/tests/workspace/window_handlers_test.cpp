// The main window's small click handlers, each clicked in the real render of a root view: the rail,
// the top bar's name and format button, the timeline bar's Track, Follow and magnet, Home's entries
// and the Paste look dialog's ways out. Each row says what the click changes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/tests/main_frame_support.hpp"
#include "app/vexel/edit/edit_commands.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/help/feedback_form.hpp"
#include "app/vexel/help/help_overlay.hpp"
#include "app/vexel/posts/posts.hpp"
#include "app/vexel/templates/templates_state.hpp"
#include "app/vexel/text/brand_kit_ops.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "app/vexel/workspace/workspace_state.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/tests/ops_support.hpp"
#include "app/vexel/view/clip_command_state.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/home_state.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/vexel/view/open_project.hpp"

namespace window_handlers_test {
namespace {

using namespace frame_test;

// A main track with a hole in it: c1 covers 0 to 2 s and c2 covers 3 to 5 s, so one second lies
// empty between them. The magnet row depends on these numbers, so moving a clip here changes the
// start it must expect.
core::Project two_clips() {
    core::Project p = project_with_media();
    // Assigned, not appended: v1 replaces whatever tracks the media project came with, so both
    // clips lie on the only track there is.
    p.tracks = {opstest::track("v1")};
    opstest::put(p, opstest::media("c1", "v1", 0.0, 2.0, "clipA"));
    opstest::put(p, opstest::media("c2", "v1", 3.0, 2.0, "clipA"));
    // Off at the start, because a click on the magnet flips it; the row that expects it on would
    // otherwise turn it off.
    p.settings.magnetic = false;
    return p;
}

// One click and its outcome. The loops below run `before` on a new frame, click `element`, then
// give `check` the state as const, so a check can only read.
struct Row {
    const char* element;
    // True draws the editor, false draws Home; the element has to be one that the chosen screen
    // shows.
    bool editor;
    std::function<void(app::Vexel&)> before;
    std::function<void(const app::Vexel&)> check;
};

TEST(WindowHandlers, EachClickChangesWhatItsRowSays) {
    // Rows that need no preparation still pass a callable, since calling an empty std::function
    // throws.
    const auto nothing = [](app::Vexel&) {};
    const std::vector<Row> rows{
        {"rail-media", true,
         [](app::Vexel& v) {
             // Both values start different from what the check wants (another panel, the drawer
             // closed), so a click that did nothing fails the row.
             panels_of(v).panel = "text";
             workspace_of(v).drawer_open = false;
         },
         [](const app::Vexel& v) {
             EXPECT_EQ(panels_of(v).panel, "media");
             EXPECT_TRUE(workspace_of(v).drawer_open);
         }},
        {"rail-audio", true, nothing, [](const app::Vexel& v) { EXPECT_EQ(panels_of(v).panel, "audio"); }},
        {"rail-stickers", true, nothing, [](const app::Vexel& v) { EXPECT_EQ(panels_of(v).panel, "stickers"); }},
        {"rail-stickers", true, [](app::Vexel& v) { panels_of(v).panel = "infographic"; },
         [](const app::Vexel& v) { EXPECT_EQ(panels_of(v).panel, "infographic") << "the diagrams page stays"; }},
        {"rail-captions", true, nothing, [](const app::Vexel& v) { EXPECT_EQ(panels_of(v).panel, "captions"); }},
        {"rail-captions", true, [](app::Vexel& v) { panels_of(v).panel = "words"; },
         [](const app::Vexel& v) { EXPECT_EQ(panels_of(v).panel, "words") << "the transcript page stays"; }},
        {"rail-text", true, nothing, [](const app::Vexel& v) { EXPECT_EQ(panels_of(v).panel, "text"); }},
        // The top bar's name opens the project menu for the open project (no id).
        {"project-name", true, nothing,
         [](const app::Vexel& v) {
             // ASSERT leaves only this lambda: it keeps the next line from reading through an
             // empty menu, and the loop still goes on to the remaining rows.
             ASSERT_TRUE(home_of(v).project_menu);
             EXPECT_TRUE(home_of(v).project_menu->id.empty());
         }},
        {"format-button", true, nothing, [](const app::Vexel& v) { EXPECT_TRUE(frame_of(v).format_menu_open); }},
        {"format-button", true, [](app::Vexel& v) { frame_of(v).format_menu_open = true; },
         [](const app::Vexel& v) { EXPECT_FALSE(frame_of(v).format_menu_open); }},
        {"tl-add-track", true, nothing, [](const app::Vexel& v) { EXPECT_TRUE(timeline_of(v).context_menu); }},
        {"tl-follow", true, [](app::Vexel& v) { timeline_of(v).follow_playhead = true; },
         [](const app::Vexel& v) { EXPECT_FALSE(timeline_of(v).follow_playhead); }},
        {"tl-magnet", true, nothing,
         [](const app::Vexel& v) {
             EXPECT_EQ(project_of(v).settings.magnetic, true);
             // Switching the setting and moving the clip count as one entry, so a single undo
             // takes back both.
             EXPECT_EQ(history_of(v).undo.size(), 1u);
             // c1 ends at 0 + 2 = 2, so c2 slides from 3 back to 2.
             EXPECT_DOUBLE_EQ(project_of(v).clips.at("c2").start(), 2.0) << "the main track's gap closed";
             EXPECT_EQ(status_of(v).text, app::magnet_on_text);
         }},
        {"nav-templates", false, nothing, [](const app::Vexel& v) { EXPECT_TRUE(templates_of(v).gallery_open); }},
        {"start-template", false, nothing, [](const app::Vexel& v) { EXPECT_TRUE(templates_of(v).gallery_open); }},
        {"nav-brand", false, nothing, [](const app::Vexel& v) { EXPECT_TRUE(frame_of(v).brand_kit_open); }},
        {"start-blank", false, nothing, [](const app::Vexel& v) { EXPECT_TRUE(frame_of(v).format_chooser_open); }},
        {"paste-look-cancel", true,
         [](app::Vexel& v) {
             // The dialog's surroundings are set by hand instead of through a copy command: the
             // look comes from c1, and c2 is the clip selected to receive it.
             clip_commands_of(v).copied_look = project_of(v).clips.at("c1");
             app::select_only(v, "c2");
             clip_commands_of(v).paste_look_open = true;
         },
         [](const app::Vexel& v) { EXPECT_FALSE(clip_commands_of(v).paste_look_open); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.element);
        // A new frame and project for each row, so rows may stand in any order and the undo count
        // of 1 includes nothing from an earlier click.
        MainFrame f({1440, 900}, row.editor, two_clips());
        // Must precede the click: paste-look-cancel, for one, belongs to a dialog that its row
        // opens here.
        f.update(row.before);
        f.click(row.element);
        row.check(f.vexel());
    }
}

// The close buttons and switches of the sheets and dialogs over the window.
TEST(WindowHandlers, SheetAndDialogSwitches) {
    // Here nearly all the work is in `before`, which opens the sheet or dialog that holds the
    // element; the check then looks at one flag or choice after a single click.
    const std::vector<Row> rows{
        {"brand-x", false, [](app::Vexel& v) { app::open_brand_panel(v); },
         [](const app::Vexel& v) { EXPECT_FALSE(frame_of(v).brand_kit_open); }},
        {"brand-done", false, [](app::Vexel& v) { app::open_brand_panel(v); },
         [](const app::Vexel& v) { EXPECT_FALSE(frame_of(v).brand_kit_open); }},
        {"posts-x", true, [](app::Vexel& v) { app::open_posts_panel(v); },
         [](const app::Vexel& v) { EXPECT_FALSE(posts_of(v).panel_open); }},
        {"post-model-account", true, [](app::Vexel& v) { app::open_posts_panel(v); },
         [](const app::Vexel& v) { EXPECT_EQ(posts_of(v).quality, app::PostQuality::Account); }},
        {"support-credits", true,
         [](app::Vexel& v) {
             // The help has to be open before its tab is chosen; the credits control is clicked
             // with tab 2 showing.
             app::open_help(v);
             app::choose_help_tab(v, 2);
         },
         [](const app::Vexel& v) { EXPECT_TRUE(help_of(v).credits_open); }},
        {"rate-share", true, [](app::Vexel& v) { app::open_rating_dialog(v); },
         [](const app::Vexel& v) {
             // Stops this check if the click closed the dialog, as the next line reads through it;
             // the two report rows guard themselves the same way.
             ASSERT_TRUE(help_of(v).rating);
             EXPECT_TRUE(help_of(v).rating->share);
         }},
        {"report-include", true, [](app::Vexel& v) { app::open_problem_report(v, ""); },
         [](const app::Vexel& v) {
             ASSERT_TRUE(help_of(v).report);
             EXPECT_FALSE(help_of(v).report->include);
         }},
        {"report-see", true, [](app::Vexel& v) { app::open_problem_report(v, ""); },
         [](const app::Vexel& v) {
             ASSERT_TRUE(help_of(v).report);
             EXPECT_TRUE(help_of(v).report->show_details);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.element);
        MainFrame f({1440, 900}, row.editor, two_clips());
        f.update(row.before);
        f.click(row.element);
        row.check(f.vexel());
    }
}

// The other direction of the tl-magnet row, which starts with the magnet off.
TEST(WindowHandlers, TheMagnetTurnedOffSaysSoAndIsOneStepToo) {
    core::Project p = two_clips();
    // Set in the project before the frame receives it, so it makes no undo entry and the one
    // counted below is the click's own.
    p.settings.magnetic = true;
    MainFrame f({1440, 900}, true, std::move(p));
    f.click("tl-magnet");
    EXPECT_EQ(project_of(f.vexel()).settings.magnetic, false);
    EXPECT_EQ(history_of(f.vexel()).undo.size(), 1u);
    // Spelled out here, while the message for switching on is compared through
    // app::magnet_on_text; rewording this one means changing the test too.
    EXPECT_EQ(status_of(f.vexel()).text, "Magnet off: clips stay where you put them, and deleting leaves a gap.");
}

}  // namespace
}  // namespace window_handlers_test
