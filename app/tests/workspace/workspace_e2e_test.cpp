// The workspace in the real editor under a private X server, in a window 1179 px wide: a selected clip
// gets the side panel and no drawer, the rail's Media button brings the drawer in its place, and a
// tool in the strip gives the place back to the side panel with the tool open.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <functional>
#include <utility>

#include "core/json.hpp"
#include "core/project.hpp"
#include "core/tests/ops_support.hpp"
#include "tests/support/editor_window.hpp"
#include "tests/support/media_fixtures.hpp"
#include "app/tests/e2e_fixture.hpp"

namespace workspace_e2e_test {
namespace {

using namespace opstest;

const core::JsonValue* member(const core::JsonValue& v, std::string_view key) {
    return v.is_object() ? v.as_object().find(key) : nullptr;
}
const core::JsonValue* item(const core::JsonValue& map, std::string_view probe) {
    const core::JsonValue* items = member(map, "items");
    return items ? member(*items, probe) : nullptr;
}
std::string text_of(const core::JsonValue& v, std::string_view key) {
    const core::JsonValue* m = member(v, key);
    return m && m->is_string() ? m->as_string() : std::string();
}

// A 9:16 project with a 16:9 clip on its main track.
std::filesystem::path fixture(const std::filesystem::path& folder) {
    core::Project p = empty_project();
    p.name = "Narrow run";
    p.tracks = {track("v1", TrackKind::Video)};
    core::Asset a = asset("v", AssetKind::Video, 2.0, false);
    a.width = 320;
    a.height = 180;
    a.src = testsupport::video_file({.width = 320, .height = 180, .seconds = 2.0}).string();
    p.assets.emplace("v", a);
    put(p, opstest::media("c1", "v1", 0.0, 2.0));
    const auto path = folder / "narrow.korvane";
    std::ofstream(path) << core::project_to_json(p);
    return path;
}

TEST(WorkspaceE2E, ANarrowWindowSwapsTheSidePanelAndTheDrawer) {
    const auto folder = testsupport::own_test_folder("workspace_e2e");
    std::filesystem::create_directories(folder);
    testsupport::EditorWindow editor(
        {.program = KORVANE_EXE, .args = {fixture(folder).string()}, .env = {{"VEXEL_WINDOW", "1179x900"}}});
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();

    const auto has = [](std::string_view probe) {
        return [probe](const core::JsonValue& m) { return item(m, probe) != nullptr; };
    };
    const auto click = [&](std::string_view probe) {
        const auto map = editor.wait_for("map", [&](const core::JsonValue& m) { return item(m, probe) != nullptr; });
        if (!map) return false;
        const core::JsonArray& box = item(*map, probe)->as_array();
        const double x = box[0].as_double() + std::min(12.0, box[2].as_double() / 2);
        const double y = box[1].as_double() + box[3].as_double() / 2;
        return editor.click("Korvane", x, y);
    };

    // Nothing selected: the drawer has the place.
    ASSERT_TRUE(editor.wait_for("map", has("clip-c1")));
    ASSERT_TRUE(editor.wait_for("map", [](const core::JsonValue& m) { return !item(m, "side-panel"); }));

    ASSERT_TRUE(click("clip-c1"));
    ASSERT_TRUE(editor.wait_for("state", [](const core::JsonValue& s) { return text_of(s, "selection") == "c1"; }));
    const auto selected = editor.wait_for("map", has("tab-properties"));
    ASSERT_TRUE(selected);
    EXPECT_TRUE(item(*selected, "side-panel"));
    EXPECT_FALSE(item(*selected, "media-drawer"));
    EXPECT_EQ(text_of(*editor.qa_json("state"), "chatTab"), "Properties");

    ASSERT_TRUE(click("rail-media"));
    const auto drawer = editor.wait_for("map", has("media-drawer"));
    ASSERT_TRUE(drawer);
    EXPECT_FALSE(item(*drawer, "side-panel"));

    ASSERT_TRUE(click("ctx-crop"));
    ASSERT_TRUE(editor.wait_for("state", [](const core::JsonValue& s) { return text_of(s, "tool") == "Crop"; }));
    const auto back = editor.wait_for("map", has("tools-done"));
    ASSERT_TRUE(back);
    EXPECT_TRUE(item(*back, "side-panel"));
    EXPECT_FALSE(item(*back, "media-drawer"));
}

}  // namespace
}  // namespace workspace_e2e_test

// The tools panel's new sections in the real editor under a private X server, on the fixture project:
// xdotool clicks a tool in the strip under the picture and then one of its choices; QA "project" and
// "state" show the change, and Ctrl+Z takes each back in one step. In Advanced mode the inspector's
// Tools tab, "Slow zoom" and "Fill a tall frame" are reached through QA "map".
namespace tool_sections_e2e_test {
namespace {

using e2e::member;
using e2e::number;

struct Driver {
    testsupport::EditorWindow& editor;

    void click(std::string_view name) {
        const auto map =
            editor.wait_for("map", [&](const core::JsonValue& m) { return e2e::probe(m, name).has_value(); });
        ASSERT_TRUE(map) << name << " never showed";
        const e2e::Box b = *e2e::probe(*map, name);
        ASSERT_TRUE(editor.click("Korvane", b.cx(), b.cy())) << name;
    }
    double undo_count() { return number(member(*editor.qa_json("state"), "undo")); }
    // Waits until the clip `id` of the QA "project" reply passes `check`.
    bool clip_becomes(std::string_view id, const std::function<bool(const core::JsonValue&)>& check) {
        return editor
            .wait_for("project",
                      [&](const core::JsonValue& p) {
                          const core::JsonValue* c = e2e::clip_of(p, id);
                          return c != nullptr && check(*c);
                      })
            .has_value();
    }
    // A choice that changes clip c2 as one undo entry, which Ctrl+Z takes back.
    void choice_and_undo(std::string_view tool, std::string_view choice,
                         const std::function<bool(const core::JsonValue&)>& changed) {
        ASSERT_TRUE(e2e::click_until(editor, tool, "map",
                                     [&](const core::JsonValue& m) { return e2e::probe(m, choice).has_value(); }))
            << tool << " did not open";
        const double before = undo_count();
        ASSERT_TRUE(e2e::click_until(editor, choice, "project",
                                     [&](const core::JsonValue& p) {
                                         const core::JsonValue* c = e2e::clip_of(p, "c2");
                                         return c != nullptr && changed(*c);
                                     }))
            << choice << " did not change the clip";
        ASSERT_TRUE(
            editor.wait_for("state", [&](const core::JsonValue& s) { return number(member(s, "undo")) == before + 1; }))
            << choice << " is not one undo entry";
        ASSERT_TRUE(editor.xdotool({"search", "--sync", "--name", "^Korvane$", "key", "--window", "%1", "ctrl+z"}));
        ASSERT_TRUE(clip_becomes("c2", [&](const core::JsonValue& c) { return !changed(c); }))
            << "Ctrl+Z did not take " << choice << " back";
        EXPECT_EQ(undo_count(), before);
    }
};

bool has_filter(const core::JsonValue& c, std::string_view name) {
    const core::JsonValue* look = member(c, "look");
    return look != nullptr && e2e::text(member(*look, "filter")) == name;
}

TEST(ToolSectionsE2E, FilterRewindAndAnimateChoicesAreOneUndoStepEach) {
    const auto folder = testsupport::own_test_folder("tool_sections_e2e");
    testsupport::EditorWindow editor(e2e::fixture_launch(e2e::fixture_project(folder)));
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();
    Driver run{editor};
    ASSERT_TRUE(e2e::click_until(editor, "clip-c2", "state",
                                 [](const core::JsonValue& s) { return e2e::text(member(s, "selection")) == "c2"; }));

    run.choice_and_undo("ctx-look", "filter-warm", [](const core::JsonValue& c) { return has_filter(c, "warm"); });
    run.choice_and_undo("ctx-rewind", "rewind-reverse", [](const core::JsonValue& c) {
        const auto* r = member(c, "reversed");
        return r && r->is_bool() && r->as_bool();
    });
    run.choice_and_undo("ctx-animate", "animate-zoom-in",
                        [](const core::JsonValue& c) { return e2e::text(member(c, "motionPreset")) == "zoom-in"; });
}

TEST(ToolSectionsE2E, TheInspectorReachesTheToolsTabSlowZoomAndTallFrameFill) {
    const auto folder = testsupport::own_test_folder("tool_sections_inspector_e2e");
    testsupport::EditorLaunch launch = e2e::fixture_launch(e2e::fixture_project(folder));
    launch.env.emplace_back("VEXEL_MODE", "advanced");
    launch.env.emplace_back("VEXEL_ADV_ALL_OPEN", "1");
    testsupport::EditorWindow editor(launch);
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();
    Driver run{editor};
    run.click("clip-c2");
    const auto picture = editor.wait_for("map", [](const core::JsonValue& m) {
        return e2e::probe(m, "sec-slow-zoom").has_value() && e2e::probe(m, "sec-fill-a-tall-frame").has_value();
    });
    EXPECT_TRUE(picture) << "no Slow zoom or Fill a tall frame section";
    run.click("tab-tools");
    const auto tools =
        editor.wait_for("map", [](const core::JsonValue& m) { return e2e::probe(m, "ctx-look").has_value(); });
    ASSERT_TRUE(tools) << "the Tools tab lists no tools";
    run.click("ctx-transition");
    ASSERT_TRUE(
        editor.wait_for("map", [](const core::JsonValue& m) { return e2e::probe(m, "transition-fade").has_value(); }));
}

// The Transition section's fade out at the end fades the picture and the Volume section's fade out the
// sound: each click changes its own in the project the window keeps and leaves the other as it was.
TEST(ToolSectionsE2E, ThePicturesFadeOutAndTheSoundsAreChosenApart) {
    using namespace opstest;
    const auto folder = testsupport::own_test_folder("tool_fades_e2e");
    std::filesystem::create_directories(folder);
    core::Project p = empty_project();
    p.tracks = {track("v1", TrackKind::Video)};
    core::Asset a = asset("va", AssetKind::Video, 2.0, true, "va.mp4");
    a.width = 320;
    a.height = 240;
    a.src = testsupport::video_file({.seconds = 2.0, .audio = true}).string();
    p.assets.emplace("va", a);
    put(p, opstest::media("c", "v1", 0.0, 2.0, "va"));
    const auto path = folder / "fades.korvane";
    std::ofstream(path) << core::project_to_json(p);
    testsupport::EditorWindow editor(e2e::fixture_launch(path));
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();
    // The picture's and the sound's fade out of the clip in the QA "project" reply; a document gives the
    // picture's only where it differs from the sound's.
    const auto fades = [](const core::JsonValue& project) {
        const core::JsonValue* c = e2e::clip_of(project, "c");
        if (c == nullptr) return std::pair{std::nan(""), std::nan("")};
        const double sound = number(member(*c, "fadeOut"));
        const core::JsonValue* own = member(*c, "pictureFadeOut");
        return std::pair{own != nullptr ? number(own) : sound, sound};
    };
    const auto shows = [](std::string_view probe) {
        return [probe](const core::JsonValue& m) { return e2e::probe(m, probe).has_value(); };
    };
    ASSERT_TRUE(e2e::click_until(editor, "clip-c", "state",
                                 [](const core::JsonValue& s) { return e2e::text(member(s, "selection")) == "c"; }));
    ASSERT_TRUE(e2e::click_until(editor, "ctx-transition", "map", shows("transition-fade-out")));
    const auto faded = e2e::click_until(editor, "transition-fade-out", "project",
                                        [&](const core::JsonValue& j) { return fades(j).first > 0.0; });
    ASSERT_TRUE(faded) << "the picture's fade out was never set";
    const double picture = fades(*faded).first;
    EXPECT_EQ(fades(*faded).second, 0.0) << "the picture's fade out changed the sound's";
    ASSERT_TRUE(e2e::click_until(editor, "ctx-volume", "map", shows("fade-out")));
    const auto heard = e2e::click_until(editor, "fade-out", "project",
                                        [&](const core::JsonValue& j) { return fades(j).second > 0.0; });
    ASSERT_TRUE(heard) << "the sound's fade out was never set";
    EXPECT_EQ(fades(*heard).first, picture) << "the sound's fade out changed the picture's";
}

}  // namespace
}  // namespace tool_sections_e2e_test
