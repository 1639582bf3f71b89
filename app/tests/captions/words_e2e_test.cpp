// The Words page and the captions panel in the real editor under a private X server: a word clicked
// on the Words page (found through QA "map") and Delete cut it out as one more undo entry; Shift+Delete
// does the same while the Captions page is open; the open captions panel against its reference picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/tests/e2e_fixture.hpp"
#include "core/ops/transcript.hpp"
#include "gui/png.hpp"
#include "gui/test_images.hpp"

namespace words_e2e_test {
namespace {

namespace fs = std::filesystem;
using e2e::member;
using e2e::number;

// A 4 s talking video with its words heard, the captions page open.
fs::path talking_project(const fs::path& folder) {
    using namespace opstest;
    fs::create_directories(folder);
    core::Project p = empty_project();
    p.id = "words";
    p.name = "Words";
    p.tracks = {track("t1", TrackKind::Text), track("v1", TrackKind::Video)};
    core::Asset a = asset("v", AssetKind::Video, 4.0, true, "talk.mp4");
    a.src = testsupport::video_file({.seconds = 4.0, .audio = true}).string();
    a.width = 320;
    a.height = 240;
    p.assets.emplace("v", a);
    put(p, opstest::media("c1", "v1", 0.0, 4.0, "v"));
    core::words_to_json(p, "v",
                        std::vector<core::TranscriptWord>{
                            {"hello", 0.2, 0.6}, {"big", 1.0, 1.4}, {"world", 2.0, 2.5}, {"again", 3.0, 3.5}},
                        "en");
    core::JsonObject view;
    view.set("panel", core::JsonValue(std::string("captions")));
    p.extra.set("view", core::JsonValue(std::move(view)));
    const fs::path path = folder / "words.korvane";
    std::ofstream(path) << core::project_to_json(p);
    return path;
}

TEST(WordsE2E, DeleteCutsTheClickedWordAndShiftDeleteWorksFromCaptions) {
    const fs::path folder = testsupport::own_test_folder("words_e2e");
    fs::remove_all(folder);
    testsupport::EditorLaunch launch = e2e::fixture_launch(talking_project(folder));
    launch.env.emplace_back("VEXEL_MODEL_DIR", (folder / "Models").string());
    launch.env.emplace_back("VEXEL_NO_GPU", "1");
    testsupport::EditorWindow editor(std::move(launch));
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();
    const auto undo_count = [&] { return number(member(*editor.qa_json("state"), "undo")); };
    const auto click_probe = [&](const std::string& name) {
        const auto map =
            editor.wait_for("map", [&](const core::JsonValue& m) { return e2e::probe(m, name).has_value(); });
        if (!map) return false;
        const e2e::Box b = *e2e::probe(*map, name);
        return editor.click("Korvane", b.cx(), b.cy());
    };

    // The open captions panel, as drawn.
    const auto map =
        editor.wait_for("map", [](const core::JsonValue& m) { return e2e::probe(m, "captions-drawer").has_value(); });
    ASSERT_TRUE(map);
    const e2e::Box panel = *e2e::probe(*map, "captions-drawer");
    const auto origin = editor.window_origin("Korvane");
    ASSERT_TRUE(origin);
    const auto shot = editor.screenshot();
    ASSERT_TRUE(shot);
    gui::BgraImage crop;
    crop.width = static_cast<std::uint32_t>(panel.w);
    crop.height = static_cast<std::uint32_t>(std::min(panel.h, 600.0));
    for (std::uint32_t y = 0; y < crop.height; ++y) {
        const auto row =
            static_cast<std::size_t>((origin->second + static_cast<int>(panel.y) + static_cast<int>(y)) * shot->width +
                                     origin->first + static_cast<int>(panel.x)) *
            4;
        crop.bytes.insert(crop.bytes.end(), shot->bgra.begin() + static_cast<std::ptrdiff_t>(row),
                          shot->bgra.begin() + static_cast<std::ptrdiff_t>(row + crop.width * 4));
    }
    const fs::path reference = fs::path(APP_TEST_DATA_DIR) / "e2e_captions_panel.png";
    if (std::getenv("KORVANE_UPDATE_REFERENCE")) {
        ASSERT_TRUE(gui::write_png(crop, reference).has_value());
    }
    const auto verdict = gui::images_match(crop, reference, 8, 0.002);
    if (!verdict) {
        (void)gui::write_png(crop, fs::path(testing::TempDir()) / "e2e_captions_panel_actual.png");
        ADD_FAILURE() << verdict.error();
    }

    // The Words page, a word, Delete.
    ASSERT_TRUE(click_probe("seg-transcript"));
    const double before = undo_count();
    ASSERT_TRUE(click_probe("word-1"));
    ASSERT_TRUE(editor.xdotool({"key", "Delete"}));
    ASSERT_TRUE(
        editor.wait_for("state", [&](const core::JsonValue& s) { return number(member(s, "undo")) == before + 1; }));
    const auto project = editor.qa_json("project");
    ASSERT_TRUE(project);
    EXPECT_NE(project->as_object().find("clips"), nullptr);

    // A word chosen, then the Captions page: Shift+Delete still cuts the words.
    ASSERT_TRUE(click_probe("word-1"));
    ASSERT_TRUE(click_probe("seg-captions"));
    ASSERT_TRUE(
        editor.wait_for("map", [](const core::JsonValue& m) { return e2e::probe(m, "make-captions").has_value(); }));
    ASSERT_TRUE(editor.xdotool({"key", "shift+Delete"}));
    ASSERT_TRUE(
        editor.wait_for("state", [&](const core::JsonValue& s) { return number(member(s, "undo")) == before + 2; }));
    // The clip is still there: the words were cut, not the clip.
    const auto after = editor.qa_json("project");
    ASSERT_TRUE(after);
    EXPECT_NE(e2e::clip_of(*after, "c1"), nullptr);
}

}  // namespace
}  // namespace words_e2e_test
