// The real editor under a private X server on the fixture project: "Add my brand" in the files drawer
// puts the brand kit's intro and logo into the project as one undo step, and Ctrl+Z takes both out.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/tests/e2e_fixture.hpp"

namespace brand_e2e_test {
namespace {

using e2e::member;
using e2e::number;

// How many clips of the QA "project" reply play the file.
int clips_playing(const core::JsonValue& project, const std::string& file) {
    const core::JsonValue* assets = member(project, "assets");
    const core::JsonValue* clips = member(project, "clips");
    if (!assets || !clips || !assets->is_object() || !clips->is_object()) return 0;
    int n = 0;
    for (const auto& [id, clip] : clips->as_object()) {
        const core::JsonValue* asset = member(*assets, e2e::text(member(clip, "assetId")));
        if (asset && e2e::text(member(*asset, "src")) == file) ++n;
    }
    return n;
}

TEST(BrandE2E, AddMyBrandPutsInTheIntroAndLogoAsOneUndoStep) {
    const auto folder = std::filesystem::path(testing::TempDir()) / "brand_e2e";
    const std::string intro = testsupport::video_file({.seconds = 1.0}).string();
    const std::string logo =
        testsupport::make_media("brand-logo.png", {"-f", "lavfi", "-i", "color=c=red:s=64x64", "-frames:v", "1"}).string();
    testsupport::EditorWindow editor(e2e::fixture_launch(e2e::fixture_project(folder)));
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();
    std::ofstream(editor.data_dir() / "brand.json")
        << R"({"intro":")" << intro << R"(","logo":")" << logo << R"(","logoCorner":"topLeft"})";

    const auto map = editor.wait_for("map", [](const core::JsonValue& m) { return e2e::probe(m, "add-brand").has_value(); });
    ASSERT_TRUE(map);
    const double undo_before = number(member(*editor.qa_json("state"), "undo"));
    const e2e::Box button = *e2e::probe(*map, "add-brand");
    ASSERT_TRUE(editor.click("Korvane", button.cx(), button.cy()));
    ASSERT_TRUE(editor.wait_for("state", [&](const core::JsonValue& s) {
        return number(member(s, "undo")) == undo_before + 1;
    })) << "the brand made no undo step";
    const auto with_brand = editor.qa_json("project");
    ASSERT_TRUE(with_brand);
    EXPECT_EQ(clips_playing(*with_brand, intro), 1);
    EXPECT_EQ(clips_playing(*with_brand, logo), 1);

    ASSERT_TRUE(editor.xdotool({"key", "ctrl+z"}));
    ASSERT_TRUE(editor.wait_for("state", [&](const core::JsonValue& s) { return number(member(s, "undo")) == undo_before; }));
    const auto undone = editor.qa_json("project");
    ASSERT_TRUE(undone);
    EXPECT_EQ(clips_playing(*undone, intro), 0);
    EXPECT_EQ(clips_playing(*undone, logo), 0);
}

}  // namespace
}  // namespace brand_e2e_test
