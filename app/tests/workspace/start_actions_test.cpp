// The start options' actions: VEXEL_OPEN's files into a new project with VEXEL_PANEL's panel, the
// VEXEL_TOOL words on the first clip of the main track (an unknown word changes nothing), VEXEL_MENU's
// words, and on the window's clock the tool 2 seconds after the start, once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/tests/main_frame_support.hpp"
#include "app/vexel/shortcuts/shortcuts_state.hpp"
#include "app/vexel/templates/templates_state.hpp"
#include "app/vexel/workspace/start_actions.hpp"
#include "app/vexel/workspace/tool_gate.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/forms/transition.hpp"
#include "core/tests/ops_support.hpp"
#include "media/compose/clip_look.hpp"
#include "tests/support/media_fixtures.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"

namespace start_actions_test {
namespace {

// Two clips on the main track ("c1" at 0 s, "c2" at 4 s) and a picture not yet on the timeline.
core::Project two_clips() {
    core::Project p = core::new_project("Start");
    p.assets.emplace("v", opstest::asset("v", core::AssetKind::Video, 10.0));
    p.assets.emplace("pic", opstest::asset("pic", core::AssetKind::Image, 0.0, false));
    opstest::put(p, opstest::media("c2", p.tracks[1].id, 4.0, 4.0, "v"));
    opstest::put(p, opstest::media("c1", p.tracks[1].id, 0.0, 4.0, "v"));
    return p;
}

app::TestView view(core::Project p = two_clips()) { return app::TestView(std::move(p)); }

std::uint8_t tool(app::Tool t) { return static_cast<std::uint8_t>(t); }

TEST(StartActions, OpenFilesMakeANewProjectAndPickThePanel) {
    const std::vector<std::filesystem::path> files{testsupport::video_file({.seconds = 1.0}),
                                                   testsupport::video_file({.seconds = 1.0, .audio = true})};
    const std::pair<const char*, const char*> panels[] = {
        {"stickers", "stickers"}, {"audio", "audio"}, {"words", "words"}, {"Words", "media"}, {"", "media"}};
    for (const auto& [word, panel] : panels) {
        app::TestView v = view();
        const std::string before = project_of(v).id;
        EXPECT_EQ(app::open_start_files(v, files, word), std::string_view(word) == "words") << word;
        EXPECT_EQ(panels_of(v).panel, panel) << word;
        EXPECT_EQ(project_of(v).assets.size(), 2u) << word;
        EXPECT_NE(project_of(v).id, before) << word;  // a new project, not the one open before
    }
    // Without files nothing happens, whatever the panel.
    app::TestView idle = view();
    EXPECT_FALSE(app::open_start_files(idle, {}, "words"));
    EXPECT_EQ(project_of(idle).name, "Start");
    EXPECT_EQ(panels_of(idle).panel, "media");
}

TEST(StartActions, ToolWordsActOnTheFirstClipOfTheMainTrack) {
    {
        app::TestView v = view();
        EXPECT_TRUE(app::apply_start_tool(v, "speed"));
        EXPECT_EQ(selection_of(v).selected_clip, "c1");
        EXPECT_EQ(app::open_tool_number(v), tool(app::Tool::Speed));
    }
    {
        app::TestView v = view();
        ASSERT_TRUE(app::apply_start_tool(v, "effect"));
        EXPECT_EQ(app::open_tool_number(v), tool(app::Tool::Effects));
        EXPECT_EQ(history_of(v).undo.size(), 1u);
    }
    {
        app::TestView v = view();
        ASSERT_TRUE(app::apply_start_tool(v, "transition"));
        EXPECT_EQ(selection_of(v).selected_clip, "c2");
        EXPECT_EQ(app::open_tool_number(v), tool(app::Tool::Transition));
        EXPECT_DOUBLE_EQ(playhead_of(v), 4.5);
        EXPECT_EQ(history_of(v).undo.size(), 1u);
    }
    {
        // "look" gives the first clip the vintage look.
        app::TestView v = view();
        ASSERT_TRUE(app::apply_start_tool(v, "look"));
        EXPECT_EQ(media::read_clip_look(project_of(v).clips.at("c1")).filter, "vintage");
        EXPECT_EQ(history_of(v).undo.size(), 1u);
    }
    {
        app::TestView v = view();
        ASSERT_TRUE(app::apply_start_tool(v, "overlay"));
        EXPECT_EQ(project_of(v).clips.size(), 3u);
        EXPECT_EQ(project_of(v).clips.at(*selection_of(v).selected_clip).get_if<core::MediaClip>()->asset_id, "pic");
    }
    {
        // With one clip, "transition" only opens the framing tool.
        core::Project one = two_clips();
        one.clips.erase("c2");
        app::TestView v = view(std::move(one));
        ASSERT_TRUE(app::apply_start_tool(v, "transition"));
        EXPECT_EQ(app::open_tool_number(v), tool(app::Tool::FitFill));
        EXPECT_TRUE(history_of(v).undo.empty());
    }
    {
        // An empty main track: nothing is selected and the tool says why it cannot open.
        core::Project empty = two_clips();
        empty.clips.clear();
        app::TestView v = view(std::move(empty));
        ASSERT_TRUE(app::apply_start_tool(v, "speed"));
        EXPECT_FALSE(selection_of(v).selected_clip);
        EXPECT_EQ(app::open_tool_number(v), app::no_tool);
        EXPECT_FALSE(status_of(v).text.empty());
    }
    // A word it does not know (the comparison is exact) changes nothing.
    for (const char* word : {"Speed", "zoom", " speed"}) {
        app::TestView v = view();
        selection_of(v).selected_clip = "c2";
        EXPECT_FALSE(app::apply_start_tool(v, word)) << word;
        EXPECT_EQ(selection_of(v).selected_clip, "c2") << word;
        EXPECT_EQ(app::open_tool_number(v), app::no_tool) << word;
    }
}

TEST(StartActions, MenuWordsOpenTheirPart) {
    app::TestView v = view();
    app::StartOptions o;
    o.help_overlay = true;
    o.templates_page = true;
    app::apply_start_menu(v, o);
    EXPECT_TRUE(shortcuts_of(v).help_open);
    EXPECT_TRUE(templates_of(v).gallery_open);
    EXPECT_FALSE(frame_of(v).brand_kit_open);
    EXPECT_FALSE(frame_of(v).format_menu_open);
}

TEST(StartActions, TheToolWaitsTwoSecondsOnTheWindowsClockAndRunsOnce) {
    frame_test::MainFrame f({1440, 900}, true, two_clips());
    app::StartOptions o;
    o.tool = "volume";
    f.update([&](app::Vexel& v) { app::run_start_actions(v, o); });
    f.wait(std::chrono::milliseconds(1900));
    EXPECT_EQ(app::open_tool_number(f.vexel()), app::no_tool);
    f.wait(std::chrono::milliseconds(200));
    EXPECT_EQ(app::open_tool_number(f.vexel()), tool(app::Tool::Volume));
    // Closed by hand, it stays closed: the action ran once.
    f.update([](app::Vexel& v) { frame_of(v).active_tool.reset(); });
    f.wait(std::chrono::seconds(5));
    EXPECT_EQ(app::open_tool_number(f.vexel()), app::no_tool);
}

}  // namespace
}  // namespace start_actions_test
