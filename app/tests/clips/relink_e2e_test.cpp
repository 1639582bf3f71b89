// The real editor under a private X server finding a moved file: the project's only video was moved
// after it was saved, so its tile says it is missing; the tile's menu points it at the new place
// (a stand-in `zenity` answers), the clip's asset follows, and the clip plays.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/tests/e2e_fixture.hpp"
#include "tests/support/editor_window.hpp"

namespace relink_e2e_test {
namespace {

namespace fs = std::filesystem;

TEST(RelinkE2E, AMovedFileIsFoundFromItsTileMenuAndTheClipPlays) {
    const fs::path folder = testsupport::own_test_folder("relink_e2e");
    fs::remove_all(folder);
    const fs::path project = e2e::one_clip_project(folder, "relink.korvane", 320, 240);
    // The project names a copy of the video in "before"; the copy then moves to "after".
    const fs::path before = folder / "before" / "clip.mp4", after = folder / "after" / "clip.mp4";
    fs::create_directories(before.parent_path());
    fs::create_directories(after.parent_path());
    {
        std::ifstream in(project);
        std::string json((std::istreambuf_iterator<char>(in)), {});
        auto p = core::project_from_json(json);
        ASSERT_TRUE(p);
        fs::copy_file(p->assets.at("v").src, before);
        p->assets.at("v").src = before.string();
        std::ofstream(project, std::ios::trunc) << core::project_to_json(*p);
    }
    fs::rename(before, after);

    testsupport::EditorLaunch launch = e2e::fixture_launch(project);
    launch.env.emplace_back("PATH", e2e::path_with_chooser(folder, after));
    testsupport::EditorWindow editor(launch);
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();

    const auto box_of = [&](std::string_view probe) {
        const auto map =
            editor.wait_for("map", [&](const core::JsonValue& m) { return e2e::probe(m, probe).has_value(); });
        return map ? e2e::probe(*map, probe) : std::nullopt;
    };
    // The start says a file is missing; the notice is closed first, as it stands over everything.
    ASSERT_TRUE(editor.wait_for("state",
                                [](const core::JsonValue& s) { return !e2e::text(e2e::member(s, "notice")).empty(); }));
    const auto close = box_of("notice-close");
    ASSERT_TRUE(close);
    ASSERT_TRUE(editor.click("Korvane", close->cx(), close->cy()));
    ASSERT_TRUE(
        editor.wait_for("state", [](const core::JsonValue& s) { return e2e::text(e2e::member(s, "notice")).empty(); }));
    const auto tile = box_of("asset-v");
    ASSERT_TRUE(tile) << "the media drawer shows the project's video";
    ASSERT_TRUE(editor.click("Korvane", tile->cx(), tile->cy(), 3));
    const auto item = box_of("menu-find-this-missing-file");
    ASSERT_TRUE(item) << "a missing file's menu offers to find it";
    ASSERT_TRUE(editor.click("Korvane", item->cx(), item->cy()));

    const auto relinked = editor.wait_for("project", [&](const core::JsonValue& p) {
        const core::JsonValue* assets = e2e::member(p, "assets");
        const core::JsonValue* v = assets ? e2e::member(*assets, "v") : nullptr;
        return v && e2e::text(e2e::member(*v, "src")) == after.string();
    });
    ASSERT_TRUE(relinked) << editor.qa("project").value_or("") << "\n"
                          << editor.qa("state").value_or("") << "\n"
                          << editor.stderr_text();
    ASSERT_TRUE(e2e::clip_of(*relinked, "c1"));
    EXPECT_EQ(e2e::text(e2e::member(*e2e::clip_of(*relinked, "c1"), "assetId")), "v");

    // Playing shows the file's own pictures ("perf" counts the new ones since it was last asked).
    (void)editor.qa("perf");
    ASSERT_TRUE(editor.xdotool({"search", "--sync", "--name", "^Korvane$", "key", "--window", "%1", "space"}));
    double pictures = 0;
    ASSERT_TRUE(editor.wait_until([&] {
        const auto perf = editor.qa_json("perf");
        pictures += perf ? e2e::number(e2e::member(*perf, "pictures")) : 0.0;
        return pictures >= 5;
    })) << "the relinked clip never played: "
        << pictures << " pictures, " << editor.qa("state").value_or("");
}

}  // namespace
}  // namespace relink_e2e_test
